// Case-blind comparison and path splitting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ZMR_Util.h"

// Checks the case-blind comparisons and the path splitter against tables of expected results, then
// probes the splitter's edges. The comparison table is judged by sign, with two exact return
// values checked separately. The splitter gets ordinary paths first, then null arguments, then
// parts longer than its output buffers, where bytes filled in beforehand reveal a write past the
// end.
TEST(KzStrCompare, SignFollowsFirstLoweredDifference) {
  struct Case {
    const char* a;
    const char* b;
    // Zero picks the function without a limit; other values, -1 included, go to
    // KzStr_CompareNoCaseN. "*MESH_VERTEX" has 12 characters, so a limit of 12 gives equality,
    // while 13 compares '_' with the terminator and gives a positive result.
    INT n;
    int sign;
  } cases[] = {
      {"Grid", "gRID", 0, 0},
      {"Grid", "Grids", 0, -1},
      {"Grids", "Grid", 0, 1},
      {"abc", "ABD", 0, -1},
      {"", "", 0, 0},
      {"*MESH_VERTEX_LIST {", "*MESH_VERTEX", 12, 0},
      {"*MESH_VERTEX_LIST {", "*MESH_VERTEX", 13, 1},
      {"*mesh_vertex_list", "*MESH_VERTEX", -1, 1},  // n <= 0: no limit
      {"abc", "abd", 2, 0},
      // Bytes above 0x7F compare unsigned and are not lowered.
      {"\xC4", "a", 0, 1},
      {"\xC4", "\xE4", 0, -1},
      // Only A..Z are lowered: '[' (0x5B) is not '{' (0x7B).
      {"[", "{", 0, -1},
  };
  for (const Case& c : cases) {
    INT r = c.n ? KzStr_CompareNoCaseN(c.a, c.b, c.n) : KzStr_CompareNoCase(c.a, c.b);
    int sign = (r > 0) - (r < 0);
    EXPECT_EQ(sign, c.sign) << c.a << " vs " << c.b << " n=" << c.n;
  }
  EXPECT_EQ(KzStr_CompareNoCase("abc", "ABD"), 'c' - 'd');
  // The shorter string's terminator counts as 0, so the result is 0 - 's'.
  EXPECT_EQ(KzStr_CompareNoCase("Grid", "Grids"), -'s');
}

TEST(KzStrSplitPath, SplitsDriveDirNameExt) {
  struct Case {
    const char* path;
    const char* drive;
    const char* dir;
    const char* name;
    // Includes the dot and starts at the last one after the final separator, so "../a.b/file" has
    // none.
    const char* ext;
  } cases[] = {
      {"C:\\data\\tex.png", "C:", "\\data\\", "tex", ".png"},
      {"../a.b/file", "", "../a.b/", "file", ""},
      {"archive.tar.gz", "", "", "archive.tar", ".gz"},
      {"media/model/mong.ase", "", "media/model/", "mong", ".ase"},
      {"dir/", "", "dir/", "", ""},
      {".hidden", "", "", "", ".hidden"},
      {"", "", "", "", ""},
      {"x", "", "", "x", ""},
      {"C:", "C:", "", "", ""},
  };
  for (const Case& c : cases) {
    char drive[KZSTR_DRIVE_MAX], dir[KZSTR_DIR_MAX], name[KZSTR_NAME_MAX], ext[KZSTR_EXT_MAX];
    KzStr_SplitPath(c.path, drive, dir, name, ext);
    EXPECT_STREQ(drive, c.drive) << c.path;
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
  }
}

TEST(KzStrSplitPath, NullOutputsAreSkipped) {
  char name[KZSTR_NAME_MAX];
  KzStr_SplitPath("a/b/c.txt", nullptr, nullptr, name, nullptr);
  EXPECT_STREQ(name, "c");
  // A null path still writes the name, replacing the "c" left by the call before.
  KzStr_SplitPath(nullptr, nullptr, nullptr, name, nullptr);
  EXPECT_STREQ(name, "");
}

// Long parts are cut to the output sizes; a guard after each buffer must stay intact.
TEST(KzStrSplitPath, LongPartsAreCutToBufferSizes) {
  std::string longDir(500, 'd'), longName(500, 'n'), longExt(50, 'e');
  std::string path = "Z:" + longDir + "/" + longName + "." + longExt;

  // Every buffer has the directory size, so an overrun of the smaller drive or extension limit
  // lands inside data, where it can be checked.
  struct Buf {
    char data[KZSTR_DIR_MAX];
    char guard[16];
  };
  Buf drive, dir, name, ext;
  // 0x7E is neither a terminator nor a character of the path, so an overwritten byte shows.
  for (Buf* b : {&drive, &dir, &name, &ext}) memset(b, 0x7E, sizeof(Buf));

  KzStr_SplitPath(path.c_str(), drive.data, dir.data, name.data, ext.data);
  EXPECT_STREQ(drive.data, "Z:");
  EXPECT_EQ(strlen(dir.data), KZSTR_DIR_MAX - 1u);
  EXPECT_EQ(std::string(dir.data), longDir.substr(0, KZSTR_DIR_MAX - 1));
  EXPECT_EQ(std::string(name.data), longName.substr(0, KZSTR_NAME_MAX - 1));
  // The dot takes one of the KZSTR_EXT_MAX - 1 characters.
  EXPECT_EQ(std::string(ext.data), ("." + longExt).substr(0, KZSTR_EXT_MAX - 1));
  // Nothing written past the documented sizes.
  EXPECT_EQ((unsigned char)drive.data[KZSTR_DRIVE_MAX], 0x7E);
  EXPECT_EQ((unsigned char)ext.data[KZSTR_EXT_MAX], 0x7E);
  for (Buf* b : {&dir, &name}) EXPECT_EQ((unsigned char)b->guard[0], 0x7E);
}
