// Every suite ASE file through the binary model file and back, and the side files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "ZMX_Base.h"
#include "../model/model_fixture.h"

namespace fs = std::filesystem;

namespace {

// One triangle with no material, parent or animation, so the sizes and texts expected below can be
// worked out by hand. Users pass sizeof minus 1 to leave out the terminator.
const char kTinyAse[] =
    "*3DSMAX_ASCIIEXPORT\t200\n"
    "*SCENE {\n\t*SCENE_FIRSTFRAME 0\n\t*SCENE_LASTFRAME 10\n\t*SCENE_FRAMESPEED 30\n"
    "\t*SCENE_TICKSPERFRAME 160\n}\n"
    "*GEOMOBJECT {\n\t*NODE_NAME \"Tri\"\n"
    "\t*MESH {\n\t\t*MESH_NUMVERTEX 3\n\t\t*MESH_NUMFACES 1\n"
    "\t\t*MESH_VERTEX_LIST {\n"
    "\t\t\t*MESH_VERTEX 0 0.0 0.0 0.0\n\t\t\t*MESH_VERTEX 1 1.0 0.0 0.0\n\t\t\t*MESH_VERTEX 2 0.0 "
    "1.0 0.0\n"
    "\t\t}\n"
    "\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1\n\t\t}\n"
    "\t}\n}\n";

// Every ASE file of the shared suite, relative to its folder.
std::vector<std::string> SuiteFiles() {
  std::vector<std::string> files;
  const fs::path root = fs::path(ZMR_TESTDATA) / "ase";
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    std::string ext = e.path().extension().string();
    // Lower-casing the extension lets files ending in ".ASE" count too on file systems that tell
    // case apart.
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (e.is_regular_file() && ext == ".ase")
      files.push_back(fs::relative(e.path(), root).string());
  }
  // Directory iteration has no set order; sorting keeps the order of the tests the same between
  // machines.
  std::sort(files.begin(), files.end());
  return files;
}

// Gives null when the load fails. The EXPECT records the failure but does not stop the caller,
// which therefore has to check the pointer itself.
IZMX_Model* Load(const char* kind, const std::string& path) {
  IZMX_Model* p = nullptr;
  EXPECT_EQ(ZMX_CreateModel(kind, &p, nullptr, (void*)path.c_str()), 0) << kind << " " << path;
  return p;
}

}  // namespace

// The parameter is a path relative to the suite's "ase" folder, as SuiteFiles lists it.
class SuiteFile : public testing::TestWithParam<std::string> {};

TEST_P(SuiteFile, BinaryFileReadsBackIntoTheSameModel) {
  ScratchDir dir;
  const fs::path src = fs::path(ZMR_TESTDATA) / "ase" / GetParam();
  const std::string base = src.stem().string();
  const std::string copy = dir / src.filename().string();
  // Loading a text model writes side files next to it, so the test loads a copy and leaves the
  // shared test data as it was.
  fs::copy_file(src, copy);

  IZMX_Model* txt = Load("Ase Txt", copy);
  ASSERT_NE(txt, nullptr);
  CZmxAseTxt* t = dynamic_cast<CZmxAseTxt*>(txt);
  ASSERT_NE(t, nullptr);
  EXPECT_GT(t->m_Header.nGeo, 0);

  // No write is asked for here: loading the text model has already made the side files.
  EXPECT_TRUE(fs::is_regular_file(dir / (base + "Cnf.txt")));
  EXPECT_EQ(ReadText(dir / (base + ".ast")).rfind("Version: KzAsm00.01\nFrameBeginEndFpsTick: ", 0),
            0u);
  const std::string asb = dir / (base + ".asb");
  // The size is worked out from the model in memory, so a block left out or written twice shows up
  // before the file is read back.
  EXPECT_EQ(fs::file_size(asb), AsbSize(*t));

  IZMX_Model* bin = Load("Ase Bin", asb);
  ASSERT_NE(bin, nullptr);
  ExpectSameModel(*t, *dynamic_cast<CZmxAseBin*>(bin));
  ZMX_DestroyModel(&bin);
  ZMX_DestroyModel(&txt);
}

// SuiteFiles runs while tests are being registered, before the first of them starts.
INSTANTIATE_TEST_SUITE_P(Ase, SuiteFile, testing::ValuesIn(SuiteFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           // GoogleTest allows letters, digits and underscores in these names, so
                           // "a/b.ase" becomes "a_b_ase". Two paths must not become the same name,
                           // as duplicates are refused. The cast is needed because isalnum is
                           // undefined for negative char values.
                           for (char& c : name)
                             if (!isalnum((unsigned char)c)) c = '_';
                           return name;
                         });

TEST(SideFiles, WrittenBesideTheFileReplacingOlderOnes) {
  ScratchDir dir;
  WriteBytes(dir / "tiny.ase", kTinyAse, sizeof(kTinyAse) - 1);
  WriteBytes(dir / "tinyCnf.txt", "stale", 5);
  WriteBytes(dir / "tiny.ast", "stale", 5);
  // Far longer than the new file, so writing over it without truncating would leave 4096 bytes and
  // fail the size check below.
  std::vector<BYTE> stale(4096, 0xEE);
  WriteBytes(dir / "tiny.asb", stale.data(), stale.size());

  IZMX_Model* p = Load("Ase Txt", dir / "tiny.ase");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(ReadText(dir / "tinyCnf.txt"),
            "*GEOMOBJECT {\n\t*NODE_NAME\t\"Tri\"\n\t*NODE_PARENT\t\"\"\n}\n\n");
  EXPECT_EQ(
      ReadText(dir / "tiny.ast")
          .rfind("Version: KzAsm00.01\nFrameBeginEndFpsTick:   0  10  30 160\n\n"
                 "MaterialGeometryNum:   0   1\n\n\n\n\nGeoIdxPrnMtl:  0 -1 -1 \"Tri\"\t\"\"\n"
                 "\tFaceVtxFVFStride:   1    3 0x1 12\n",
                 0),
      0u);
  // Header, one geometry entry, one face and three vertices of 12 bytes: 64 + 256 + 6 + 36 = 362.
  // There are no materials and no keys.
  EXPECT_EQ(ReadBytes(dir / "tiny.asb").size(), 64u + 256u + 6u + 3u * 12u);
  ZMX_DestroyModel(&p);
}

TEST(SideFiles, OneThatCannotBeWrittenIsSkipped) {
  ScratchDir dir;
  WriteBytes(dir / "tiny.ase", kTinyAse, sizeof(kTinyAse) - 1);
  // Directories take the names of two side files. The load must still succeed and write the third.
  fs::create_directory(dir / "tiny.asb");
  fs::create_directory(dir / "tiny.ast");

  IZMX_Model* p = Load("Ase Txt", dir / "tiny.ase");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(fs::is_regular_file(dir / "tinyCnf.txt"));
  EXPECT_TRUE(fs::is_directory(dir / "tiny.asb"));
  ZMX_DestroyModel(&p);
}

// Counts that the file's lists do not back make no output: a scene that declares a
// billion of everything writes the side files of the scene it holds.
TEST(SideFiles, DeclaredCountsBeyondTheContentWriteNothingMore) {
  ScratchDir dir;
  std::string honest(kTinyAse, sizeof(kTinyAse) - 1);
  std::string inflated = honest;
  for (const char* count : {"*MESH_NUMVERTEX 3", "*MESH_NUMFACES 1"}) {
    // The key keeps its trailing space, so "*MESH_NUMVERTEX 3" turns into "*MESH_NUMVERTEX
    // 1000000000". The strings must occur in kTinyAse exactly as spelled: replace throws when find
    // comes back empty-handed.
    std::string key(count, strchr(count, ' ') + 1);
    inflated.replace(inflated.find(count), strlen(count), key + "1000000000");
  }
  // Replaces nothing and inserts 100000 empty lines: the file grows, but the content it holds does
  // not.
  inflated.replace(inflated.find("\t\t*MESH_FACE_LIST"), 0, std::string(100000, '\n'));
  const std::string sides[] = {".asb", ".ast", "Cnf.txt"};
  std::map<std::string, std::string> want;
  // The honest text has to come first, because its side files fill want, which the inflated run is
  // compared with. Both use one file name, so names inside the outputs cannot differ.
  for (const std::string* text : {&honest, &inflated}) {
    WriteBytes(dir / "tiny.ase", text->data(), text->size());
    IZMX_Model* p = Load("Ase Txt", dir / "tiny.ase");
    ASSERT_NE(p, nullptr);
    ZMX_DestroyModel(&p);
    for (const std::string& side : sides) {
      std::string got = ReadText(dir / ("tiny" + side));
      if (text == &honest)
        want[side] = got;
      else
        EXPECT_EQ(got, want[side]) << side;
    }
  }
  // Two runs that both wrote nothing would also compare equal; the exact size of 362 bytes rules
  // that out.
  EXPECT_EQ(ReadBytes(dir / "tiny.asb").size(), 64u + 256u + 6u + 3u * 12u);
}
