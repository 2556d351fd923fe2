// The binary model file: its layout byte by byte, reading it back, and refused files.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "ZMX_Base.h"
#include "../model/model_fixture.h"

namespace {

// Copies the bytes out because a byte buffer may not be read through an INT pointer. Nothing
// checks the range: off + 4 must lie within the buffer, so callers settle the size first.
INT IntAt(const std::vector<BYTE>& b, size_t off) {
  INT v;
  memcpy(&v, &b[off], 4);
  return v;
}

void SetInt(std::vector<BYTE>* b, size_t off, INT v) { memcpy(&(*b)[off], &v, 4); }

// Offsets of the hand-built model's blocks (two materials, three geometries).
const size_t kGeo = 64 + 128 * 2;
// The two materials end at 64 + 256 = 320, where the 256-byte geometry entries begin; three of
// them put the mesh data at 320 + 768 = 1088.
const size_t kMesh = kGeo + 256 * 3;
// Box has 2 faces of 6 bytes and 4 vertices of 20, Lid 1 face and 3 vertices of 12, Helper
// nothing: 1088 + 92 + 42 = 1222.
const size_t kKeys = kMesh + (6 * 2 + 4 * 20) + (6 * 1 + 3 * 12);
// Rotation and translation keys take 20 bytes alike. Box has 2 and 1, Lid 0 and 2, so the file
// ends at 1222 + 100 = 1322. A change to FillModel must be carried into these sums.
const size_t kSize = kKeys + 20 * (2 + 1 + 0 + 2);

// Leaves m filled, so that callers can compare the bytes with the model they came from. EXPECT is
// used because ASSERT cannot leave a function that returns a value.
std::vector<BYTE> WriteFixture(const ScratchDir& dir, CZmxAseTxt* m) {
  FillModel(m, dir / "scene.ase");
  EXPECT_EQ(m->WriteAsb(), 0);
  return ReadBytes(dir / "scene.asb");
}

}  // namespace

TEST(AsbLayout, HeaderMaterialsGeometriesMeshThenKeys) {
  ScratchDir dir;
  CZmxAseTxt m;
  std::vector<BYTE> b = WriteFixture(dir, &m);
  // A wrong size ends the test here, since the fixed offsets below could otherwise read past the
  // buffer.
  ASSERT_EQ(b.size(), kSize);
  ASSERT_EQ(b.size(), AsbSize(m));

  // Ten characters and six zeros make up the 16 bytes, so the padding is checked too.
  EXPECT_EQ(memcmp(b.data(), "KzAsm00.01\0\0\0\0\0\0", 16), 0);
  // These six INTs fill bytes 16 to 39. The last two are the material count at 32 and the geometry
  // count at 36, which the damaged-file cases overwrite.
  const INT head[] = {0, 100, 30, 160, 2, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(IntAt(b, 16 + 4 * i), head[i]) << "header field " << i;
  EXPECT_EQ(std::vector<BYTE>(b.begin() + 40, b.begin() + 64), std::vector<BYTE>(24, 0));

  // Names are zero-filled; a long one is cut so that it stays terminated.
  EXPECT_EQ(std::string((const char*)&b[64], 128), std::string("box.png") + std::string(121, '\0'));
  EXPECT_EQ(std::string((const char*)&b[192], 128), std::string(127, 'a') + '\0');

  // One expected geometry entry. Lid's world matrix is its local one moved by its parent Box, so
  // its z is 4 + 3 = 7.
  struct Entry {
    const char* name;
    INT prnt, mtl, f, v, fvf, strd, r, p;
    ZMXMATRIX w, l, tm;
  } entries[] = {
      {"Box", -1, 0, 2, 4, 9, 20, 2, 1, Translation(1, 2, 3), Translation(1, 2, 3),
       Translation(1, 2, 3)},
      {"Lid", 0, -1, 1, 3, 1, 12, 0, 2, Translation(1, 2, 7), Translation(0, 0, 4),
       Translation(0, 0, 4)},
      // material 7 of a two-material list: written as none
      {"Helper", -1, -1, 0, 0, 0, 0, 0, 0, ZMXMATRIX(), ZMXMATRIX(), ZMXMATRIX()},
  };
  for (int i = 0; i < 3; ++i) {
    const Entry& e = entries[i];
    const size_t at = kGeo + 256 * i;
    SCOPED_TRACE(e.name);
    // Built with an explicit length, the string keeps the bytes after the terminator, so leftovers
    // there fail the comparison.
    std::string name((const char*)&b[at], 32);
    EXPECT_EQ(name, std::string(e.name) + std::string(32 - strlen(e.name), '\0'));
    const INT ints[] = {e.prnt, e.mtl, e.f, e.v, e.fvf, e.strd};
    for (int k = 0; k < 6; ++k)
      EXPECT_EQ(IntAt(b, at + 32 + 4 * k), ints[k]) << "entry field " << k;
    // Three 64-byte matrices follow the name and the six INTs: 56 + 3 * 64 = 248, where the two
    // key counts start.
    EXPECT_EQ(memcmp(&b[at + 56], &e.w, 64), 0);
    EXPECT_EQ(memcmp(&b[at + 120], &e.l, 64), 0);
    EXPECT_EQ(memcmp(&b[at + 184], &e.tm, 64), 0);
    EXPECT_EQ(IntAt(b, at + 248), e.r);
    EXPECT_EQ(IntAt(b, at + 252), e.p);
  }

  const ZMXASE_GEO& box = m.m_pGeo[0];
  const ZMXASE_GEO& lid = m.m_pGeo[1];
  // Mesh data runs geometry by geometry, faces before vertices. Box takes 12 + 80 = 92 bytes, so
  // Lid's faces start at 92 and its vertices at 98.
  EXPECT_EQ(memcmp(&b[kMesh], box.pRfce, 12), 0);
  EXPECT_EQ(memcmp(&b[kMesh + 12], box.pRvtx, 80), 0);
  EXPECT_EQ(memcmp(&b[kMesh + 92], lid.pRfce, 6), 0);
  EXPECT_EQ(memcmp(&b[kMesh + 98], lid.pRvtx, 36), 0);
  // Keys follow the same order, rotations before translations. Lid has no rotations, so its
  // translations come straight after Box's 40 + 20 bytes.
  EXPECT_EQ(memcmp(&b[kKeys], box.vRot.data(), 40), 0);
  EXPECT_EQ(memcmp(&b[kKeys + 40], box.vTrs.data(), 20), 0);
  EXPECT_EQ(memcmp(&b[kKeys + 60], lid.vTrs.data(), 40), 0);
}

TEST(AsbLayout, ModelWithoutGeometryIsHeaderAndMaterials) {
  ScratchDir dir;
  CZmxAseTxt m;
  // This model was never loaded from a file, so it needs a path by hand: WriteAsb takes the output
  // name from it.
  ZmrStr_Copy(m.m_sFile, sizeof(m.m_sFile), (dir / "empty.ase").c_str());
  m.m_Header.nMtl = 1;
  m.m_pMtl = new ZMXASE_MTL[1];
  ZmrStr_Copy(m.m_pMtl[0].sTex, ZMXASE_TEX_LEN, "floor.bmp");
  ASSERT_EQ(m.WriteAsb(), 0);
  EXPECT_EQ(ReadBytes(dir / "empty.asb").size(), 64u + 128u);

  IZMX_Model* p = nullptr;
  ASSERT_EQ(ZMX_CreateModel("Ase Bin", &p, nullptr, (void*)(dir / "empty.asb").c_str()), 0);
  CZmxAseBin* bin = dynamic_cast<CZmxAseBin*>(p);
  ASSERT_NE(bin, nullptr);
  EXPECT_EQ(bin->m_Header.nGeo, 0);
  ASSERT_EQ(bin->m_Header.nMtl, 1);
  EXPECT_STREQ(bin->m_pMtl[0].sTex, "floor.bmp");
  ZMX_DestroyModel(&p);
}

TEST(AsbRead, ReadsBackWhatWasWritten) {
  ScratchDir dir;
  CZmxAseTxt m;
  WriteFixture(dir, &m);
  IZMX_Model* p = nullptr;
  ASSERT_EQ(ZMX_CreateModel("Ase Bin", &p, nullptr, (void*)(dir / "scene.asb").c_str()), 0);
  CZmxAseBin* bin = dynamic_cast<CZmxAseBin*>(p);
  ASSERT_NE(bin, nullptr);
  ExpectSameModel(m, *bin);
  // Helper names material 7 of two in the source model; the file stores -1 for it, and that is
  // what comes back.
  EXPECT_EQ(bin->m_pGeo[2].nMtl, -1);
  ZMX_DestroyModel(&p);
}

TEST(AsbRead, RejectsFilesThatDoNotHoldTogether) {
  ScratchDir dir;
  CZmxAseTxt m;
  const std::vector<BYTE> good = WriteFixture(dir, &m);
  ASSERT_EQ(good.size(), kSize);
  // Within an entry the cases use these offsets: parent 32, material 36, faces 40, vertices 44,
  // format 48, stride 52, key counts 248 and 252.
  const size_t box = kGeo, lid = kGeo + 256, helper = kGeo + 512;

  using Edit = std::function<void(std::vector<BYTE>*)>;
  auto cut = [](size_t n) { return Edit([n](std::vector<BYTE>* b) { b->resize(n); }); };
  // Overwrites one field and keeps the length, so that the refusal comes from the value and not
  // from a short file.
  auto put = [](size_t off, INT v) {
    return Edit([off, v](std::vector<BYTE>* b) { SetInt(b, off, v); });
  };
  // Each case breaks one thing and names the words its message must hold. The huge key count is
  // chosen with care: 0x40000000 * 20 is 5 * 2^32, which wraps to 0 in 32 bits. Byte kMesh + 6
  // begins Box's second face, and 4 is the first index past its four vertices.
  struct Case {
    const char* what;
    Edit edit;
    const char* reason;
  } cases[] = {
      {"empty", cut(0), "shorter than its header"},
      {"cut in the header", cut(63), "shorter than its header"},
      {"cut in the materials", cut(100), "more materials or geometries"},
      {"cut in the geometries", cut(kMesh - 1), "more materials or geometries"},
      {"cut in the mesh data", cut(kMesh + 50), "more faces, vertices or keys"},
      {"cut in the last key", cut(kSize - 1), "more faces, vertices or keys"},
      {"one byte too many", [](std::vector<BYTE>* b) { b->push_back(0); },
       "longer than its contents"},
      {"other version", [](std::vector<BYTE>* b) { (*b)[5] = 'X'; }, "version"},
      {"negative material count", put(32, -1), "negative material or geometry count"},
      {"huge geometry count", put(36, 0x7FFFFFFF), "more materials or geometries"},
      {"parent past the list", put(lid + 32, 3), "parent index out of range"},
      {"parent below -1", put(lid + 32, -2), "parent index out of range"},
      {"material past the list", put(box + 36, 2), "material index out of range"},
      {"negative face count", put(box + 40, -1), "negative face, vertex or key count"},
      {"huge face count", put(box + 40, 0x7FFFFFFF), "more faces, vertices or keys"},
      {"huge vertex count", put(lid + 44, 0x7FFFFFFF), "more faces, vertices or keys"},
      {"unknown vertex format", put(box + 48, 5), "unknown vertex format"},
      {"stride of the other format", put(box + 52, 12), "stride does not match"},
      {"vertices without a format", put(helper + 44, 1),
       "faces or vertices without a vertex format"},
      {"negative key count", put(lid + 248, -1), "negative face, vertex or key count"},
      {"huge key count", put(lid + 252, 0x40000000), "more faces, vertices or keys"},
      {"index past the vertices", [](std::vector<BYTE>* b) { (*b)[kMesh + 6] = 4; },
       "vertex index out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> b = good;
    c.edit(&b);
    const std::string path = dir / "bad.asb";
    WriteBytes(path, b.data(), b.size());

    // Starts as a non-null pointer that is never followed, so the null check below proves that a
    // failed load clears it.
    IZMX_Model* p = reinterpret_cast<IZMX_Model*>(&b);
    testing::internal::CaptureStdout();
    INT hr = ZMX_CreateModel("Ase Bin", &p, nullptr, (void*)path.c_str());
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(hr, (INT)0xF0000002);
    EXPECT_EQ(p, nullptr);
    // rfind with position 0 can match at the start alone, which makes this a test for the prefix.
    EXPECT_EQ(out.rfind("Err: ", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(out.back(), '\n');
    EXPECT_NE(out.find(" \t"), std::string::npos) << out;
    EXPECT_NE(out.find(path), std::string::npos) << out;
    EXPECT_NE(out.find(c.reason), std::string::npos) << out;
  }
}

// The code returned is the same as for a damaged file; what tells the two apart is that nothing is
// printed.
TEST(AsbRead, MissingFileFailsWithoutMessage) {
  ScratchDir dir;
  IZMX_Model* p = nullptr;
  testing::internal::CaptureStdout();
  INT hr = ZMX_CreateModel("Ase Bin", &p, nullptr, (void*)(dir / "none.asb").c_str());
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(hr, (INT)0xF0000002);
  EXPECT_EQ(p, nullptr);
}

TEST(AsbWrite, UnwritableFileIsSkipped) {
  ScratchDir dir;
  // A directory of the same name makes opening the file for writing fail, whatever rights the user
  // running the test has.
  std::filesystem::create_directory(dir / "scene.asb");
  CZmxAseTxt m;
  FillModel(&m, dir / "scene.ase");
  EXPECT_LT(m.WriteAsb(), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "scene.asb"));
}
