// The converter as a user runs it: on copies of the real scenes and images of tests/data,
// on bad and clashing names, its options, and its progress lines on a terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "../common/scratch_dir.h"
#include "run_zmrconv.h"
#include "ZMR_Image.h"
#include "ZMR_Util.h"
#include "ZMX_Base.h"

namespace fs = std::filesystem;

namespace {

void CopyTree(const std::string& from, const std::string& to) {
  fs::copy(from, to, fs::copy_options::recursive);
}

int32_t Int32At(const std::vector<uint8_t>& b, size_t at) {
  int32_t v = 0;
  if (b.size() >= at + 4) memcpy(&v, &b[at], 4);
  return v;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

// Every real scene converts, its three files land beside it and are those the kit's own
// text loader writes; the binary model's header carries the scene's values.
TEST(Zmrconv, ConvertsTheRealScenesBesideThemselves) {
  ScratchDir dir;
  CopyTree(std::string(ZMR_TESTDATA) + "/ase", dir.Path("ase"));
  std::vector<std::string> scenes;
  for (const auto& e : fs::recursive_directory_iterator(dir.Path("ase")))
    if (KzStr_CompareNoCase(e.path().extension().c_str(), ".ase") == 0)
      scenes.push_back(fs::relative(e.path(), dir.Dir()).string());
  ASSERT_EQ(scenes.size(), 13u);

  Result r = RunConv(dir.Dir(), scenes);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("zmrconv: 13 of 13 files converted\n"), std::string::npos) << r.out;
  EXPECT_EQ(Count(r.out, "[1/13]"), 0u) << "no progress lines off a terminal";

  ScratchDir ref;
  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    // The same scene loaded by the kit directly, elsewhere.
    std::string copy = ref.Path(fs::path(scene).filename().string());
    fs::copy_file(dir.Path(scene), copy, fs::copy_options::overwrite_existing);
    IZMX_Model* model = nullptr;
    ASSERT_EQ(
        ZMX_CreateModel("Ase Txt", &model, nullptr, (ZMR_HANDLE)copy.c_str(), nullptr, nullptr), 0);
    ZMX_DestroyModel(&model);
    fs::path stem = fs::path(dir.Path(scene)).replace_extension();
    fs::path refStem = fs::path(copy).replace_extension();
    for (const char* tail : {".asb", ".ast", "Cnf.txt"}) {
      std::vector<uint8_t> got = ReadBytes(stem.string() + tail);
      EXPECT_FALSE(got.empty()) << tail;
      EXPECT_EQ(got, ReadBytes(refStem.string() + tail)) << tail;
    }
  }

  // Scene values, material and geometry counts of the binary models, as the files state them.
  struct Case {
    const char* stem;
    int32_t first, last, speed, ticks, materials, geometries;
  };
  const Case cases[] = {
      {"ase/assimp/models/ASE/MotionCaptureROM", 0, 1358, 30, 160, 0, 26},
      {"ase/unvanquished-map-vega/models/mapobjects/vega/plant/plant1", 1, 250, 30, 160, 4, 4},
      {"ase/assimp/models-nonbsd/ASE/Rifle", 0, 100, 30, 160, 21, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stem);
    std::vector<uint8_t> asb = ReadBytes(dir.Path(std::string(c.stem) + ".asb"));
    ASSERT_GE(asb.size(), 40u);
    EXPECT_STREQ((const char*)asb.data(), "KzAsm00.01");
    EXPECT_EQ(Int32At(asb, 16), c.first);
    EXPECT_EQ(Int32At(asb, 20), c.last);
    EXPECT_EQ(Int32At(asb, 24), c.speed);
    EXPECT_EQ(Int32At(asb, 28), c.ticks);
    EXPECT_EQ(Int32At(asb, 32), c.materials);
    EXPECT_EQ(Int32At(asb, 36), c.geometries);
  }
}

// Every image of the suites that decodes becomes the .qmtf of its size that the kit's image
// object makes of it; every one meant to be refused fails with its own message while the
// others are still converted; no file crashes the converter.
TEST(Zmrconv, ConvertsTheRealImagesAndRefusesTheBadOnes) {
  ScratchDir dir;
  CopyTree(std::string(ZMR_TESTDATA) + "/images", dir.Path("images"));
  struct Row {
    std::string path, expect;
    int width, height;
  };
  std::vector<Row> rows;
  std::ifstream manifest(dir.Path("images/manifest.tsv"));
  std::string line;
  std::getline(manifest, line);  // column names
  while (std::getline(manifest, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string cell; std::getline(ss, cell, '\t');) f.push_back(cell);
    ASSERT_GE(f.size(), 8u) << line;
    rows.push_back({"images/" + f[0], f[7], atoi(f[3].c_str()), atoi(f[4].c_str())});
  }
  ASSERT_GT(rows.size(), 300u);

  std::vector<std::string> args = {"--key", "FF00FF"};
  for (const Row& row : rows) args.push_back(row.path);
  Result r = RunConv(dir.Dir(), args);
  EXPECT_EQ(r.status, 1) << "some files of the suites are bad";

  size_t converted = 0;
  std::set<std::string> outputs;
  ScratchDir ref;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    std::string qmtf = fs::path(dir.Path(row.path)).replace_extension(".qmtf").string();
    const bool reported = r.err.find("zmrconv: " + row.path + ": ") != std::string::npos;
    // testorig.jpg and testorig.png: the second may not replace the first one's texture file.
    if (!outputs.insert(qmtf).second) {
      EXPECT_NE(r.err.find("zmrconv: " + row.path + ": " + fs::path(qmtf).filename().string() +
                           " was already written for "),
                std::string::npos);
      continue;
    }
    const bool made = fs::exists(qmtf);
    EXPECT_NE(made, reported) << "each file is either converted or reported";
    converted += made;
    if (row.expect == "reject") {
      EXPECT_FALSE(made);
    }
    if (row.expect != "decode") continue;
    ASSERT_TRUE(made) << r.err;
    std::vector<uint8_t> b = ReadBytes(qmtf);
    ASSERT_GE(b.size(), 64u);
    EXPECT_EQ(Int32At(b, 12), row.width);
    EXPECT_EQ(Int32At(b, 16), row.height);
    EXPECT_EQ(Int32At(b, 20), 2);
    EXPECT_EQ(Int32At(b, 24), 0xFF00FF);
    // The very file the kit's image object writes for the same picture and key.
    std::string copy = ref.Path("x" + fs::path(row.path).extension().string());
    fs::copy_file(dir.Path(row.path), copy, fs::copy_options::overwrite_existing);
    IZMR_Image* image = nullptr;
    INT key = 0xFF00FF;
    ASSERT_GE(ZMR_CreateImage(nullptr, &image, copy.data(), nullptr, &key, nullptr), 0);
    ZMR_DestroyImage(&image);
    EXPECT_EQ(b, ReadBytes(ref.Path("x.qmtf")));
  }
  std::ostringstream summary;
  summary << "zmrconv: " << converted << " of " << rows.size() << " files converted, "
          << rows.size() - converted << " failed\n";
  EXPECT_LT(outputs.size(), rows.size()) << "the suites have two pictures of one name";
  EXPECT_NE(r.out.find(summary.str()), std::string::npos) << r.out;
}

// No output may be a file named on the command line, also not through a link; such a file
// fails, the others are still done, and the source is left as it was.
TEST(Zmrconv, NeverWritesOverASourceFile) {
  ScratchDir dir;
  const std::string png = std::string(ZMR_TESTDATA) + "/images/pngsuite/basn2c08.png";
  fs::copy_file(png, dir.Path("a.png"));
  fs::copy_file(png, dir.Path("b.png"));
  fs::copy_file(png, dir.Path("c.png"));
  fs::create_symlink("c.png", dir.Path("c.qmtf"));
  WriteBytes(dir.Path("a.qmtf"), "mine", 4);
  // The scene's hierarchy file is named too: its binary model from an earlier run stays.
  const std::string ase = std::string(ZMR_TESTDATA) + "/ase/assimp/models/ASE/RotatingCube.ASE";
  fs::copy_file(ase, dir.Path("d.ase"));
  WriteBytes(dir.Path("d.asb"), "old", 3);
  WriteBytes(dir.Path("dCnf.txt"), "mine", 4);
  Result r = RunConv(dir.Dir(), {"a.png", "a.qmtf", "b.png", "c.png", "d.ase", "dCnf.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("zmrconv: a.png: would write over a.qmtf, which is also a source file"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("zmrconv: a.qmtf: not an ASE scene"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("zmrconv: c.png: would write over c.qmtf"), std::string::npos) << r.err;
  EXPECT_EQ(ReadText(dir.Path("a.qmtf")), "mine");
  EXPECT_EQ(ReadBytes(dir.Path("c.png")), ReadBytes(png));
  EXPECT_NE(r.err.find("zmrconv: d.ase: would write over dCnf.txt"), std::string::npos) << r.err;
  EXPECT_EQ(ReadText(dir.Path("dCnf.txt")), "mine");
  EXPECT_EQ(ReadText(dir.Path("d.asb")), "old");
  EXPECT_TRUE(fs::exists(dir.Path("b.qmtf")));
  EXPECT_NE(r.out.find("zmrconv: 1 of 6 files converted, 5 failed\n"), std::string::npos) << r.out;
}

// Outputs that cannot be written, files that are missing or of an unknown kind, and a
// scene that is not one: each its own message, and the good file between them still done.
TEST(Zmrconv, ReportsEachFailingFileAndGoesOn) {
  ScratchDir dir;
  const std::string ase = std::string(ZMR_TESTDATA) + "/ase/assimp/models/ASE/RotatingCube.ASE";
  fs::copy_file(ase, dir.Path("cube.ase"));
  fs::copy_file(ase, dir.Path("blocked.ase"));
  fs::create_directory(dir.Path("blocked.ast"));
  fs::create_directory(dir.Path("sub"));
  fs::copy_file(ase, dir.Path("sub/cube.ase"));
  WriteBytes(dir.Path("notes.txt"), "x", 1);
  // Files named .ase with nothing of ASE in them: the kit loads each as an empty model.
  const std::string page = "<!DOCTYPE html>\n<html><body>Not found</body></html>\n";
  WriteBytes(dir.Path("page.ase"), page.data(), page.size());
  WriteBytes(dir.Path("empty.ase"), "", 0);
  const std::string readme = "Scenes for the level.\n*The* cube is in cube.ase.\n";
  WriteBytes(dir.Path("README.ase"), readme.data(), readme.size());
  Result r = RunConv(dir.Dir(), {"missing.ase", "blocked.ase", "notes.txt", "sub/cube.ase", "sub",
                                 "page.ase", "empty.ase", "README.ase"});
  EXPECT_EQ(r.status, 1);
  for (const char* name : {"page", "empty", "README"}) {
    EXPECT_NE(r.err.find("zmrconv: " + std::string(name) + ".ase: holds no ASE scene"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir.Path(std::string(name) + ".asb"))) << name;
  }
  EXPECT_NE(r.err.find("zmrconv: missing.ase: No such file or directory\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("zmrconv: blocked.ase: cannot replace blocked.ast: "), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("zmrconv: notes.txt: not an ASE scene (.ase), a scene to import"),
            std::string::npos);
  EXPECT_NE(r.err.find("zmrconv: sub: not an ASE scene"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.Path("blocked.asb"))) << "a failing file writes nothing";
  for (const char* out : {"sub/cube.asb", "sub/cube.ast", "sub/cubeCnf.txt"})
    EXPECT_TRUE(fs::exists(dir.Path(out))) << out << ": written beside its source";
  EXPECT_FALSE(fs::exists(dir.Path("cube.asb")));
  EXPECT_NE(r.out.find("zmrconv: 1 of 8 files converted, 7 failed\n"), std::string::npos) << r.out;
}

TEST(Zmrconv, ProgressLinesOnATerminal) {
  ScratchDir dir;
  const std::string ase = std::string(ZMR_TESTDATA) + "/ase/assimp/models/ASE/RotatingCube.ASE";
  fs::copy_file(ase, dir.Path("cube.ASE"));
  fs::copy_file(std::string(ZMR_TESTDATA) + "/images/pngsuite/basn2c08.png", dir.Path("tex.png"));
  Result r = RunOnTerminal(dir.Dir(), {"cube.ASE", "tex.png", "gone.png"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("[1/3] cube.ASE -> cube.asb cube.ast cubeCnf.txt\r\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("[2/3] tex.png -> tex.qmtf\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("zmrconv: gone.png: No such file or directory\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("zmrconv: 2 of 3 files converted, 1 failed\r\n"), std::string::npos);
}

TEST(Zmrconv, CommandLine) {
  ScratchDir dir;
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;  // expected in the standard output
    const char* err;  // expected in the error output
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: zmrconv [--key RRGGBB] [--qmtf] [--anim NAME] [--] FILE...\n", ""},
      {{"-h"}, 0, "Usage: zmrconv", ""},
      {{"--version"}, 0, "zmrconv " ZMRCONV_VERSION "\n", ""},
      {{}, 2, "", "zmrconv: no files given\n"},
      {{"--key", "FF00F"}, 2, "", "--key takes RRGGBB, six hex digits: FF00F\n"},
      {{"--key=GG0000", "a.png"}, 2, "", "six hex digits: GG0000\n"},
      {{"--key"}, 2, "", "six hex digits: \n"},
      {{"--frobnicate", "a.png"}, 2, "", "zmrconv: unknown option --frobnicate\n"},
      {{"--anim"}, 2, "", "zmrconv: --anim takes the name of an animation\n"},
      {{"--anim=", "a.glb"}, 2, "", "zmrconv: --anim takes the name of an animation\n"},
      {{"--", "--help"}, 1, "0 of 1 files converted", "zmrconv: --help: not an ASE scene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    Result r = RunConv(dir.Dir(), c.args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

// The colour key makes the key colour's pixels transparent; without one, 5-6-5.
TEST(Zmrconv, ColourKey) {
  ScratchDir dir;
  const std::string png = std::string(ZMR_TESTDATA) + "/images/pngsuite/basn2c08.png";
  fs::copy_file(png, dir.Path("plain.png"));
  fs::copy_file(png, dir.Path("keyed.png"));
  ASSERT_EQ(RunConv(dir.Dir(), {"plain.png"}).status, 0);
  ASSERT_EQ(RunConv(dir.Dir(), {"--key", "ffffff", "keyed.png"}).status, 0);
  std::vector<uint8_t> plain = ReadBytes(dir.Path("plain.qmtf"));
  std::vector<uint8_t> keyed = ReadBytes(dir.Path("keyed.qmtf"));
  ASSERT_GE(plain.size(), 64u);
  ASSERT_EQ(keyed.size(), plain.size());
  EXPECT_EQ(Int32At(plain, 8), 0x8363);
  EXPECT_EQ(Int32At(plain, 24), 0);
  EXPECT_EQ(Int32At(keyed, 8), 0x8034);
  EXPECT_EQ(Int32At(keyed, 24), 0xFFFFFF);
}

// The manual page is the help text: every line that --help prints stands in the page.
TEST(Zmrconv, ManualPageIsTheHelpText) {
  ScratchDir dir;
  Result help = RunConv(dir.Dir(), {"--help"});
  ASSERT_EQ(help.status, 0);
  std::string page = ReadText(ZMRCONV_MAN);
  ASSERT_NE(page.find(".TH ZMRCONV 1"), std::string::npos) << page;
  // Back from roff: "\-" is "-", "\e" a backslash, "\&" before a leading dot nothing.
  std::string text;
  for (size_t i = 0; i < page.size(); ++i) {
    if (page[i] == '\\' && i + 1 < page.size()) {
      char c = page[++i];
      if (c == 'e')
        text += '\\';
      else if (c != '&')
        text += c;
    } else {
      text += page[i];
    }
  }
  std::istringstream lines(help.out);
  std::string line;
  std::getline(lines, line);  // the synopsis, without its "Usage: "
  EXPECT_NE(text.find(line.substr(strlen("Usage: "))), std::string::npos) << line;
  while (std::getline(lines, line)) EXPECT_NE(text.find(line + "\n"), std::string::npos) << line;
}
