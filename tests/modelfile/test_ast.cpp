// The text dump and hierarchy files: their lines, names and number formats.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "model/files/zmx_model_files.h"
#include "../model/model_fixture.h"

namespace {

// The first three rows of a printed matrix, each number 12 wide with 6 decimals. The fourth row is
// left to Moved.
const std::string kIdentity =
    "\t\t    1.000000     0.000000     0.000000     0.000000\n"
    "\t\t    0.000000     1.000000     0.000000     0.000000\n"
    "\t\t    0.000000     0.000000     1.000000     0.000000\n";

// Adds the fourth row, which holds the translation. With it the fixture's matrices are complete,
// as they differ from the identity nowhere else.
std::string Moved(const char* row4) { return kIdentity + "\t\t" + row4 + "\n"; }

}  // namespace

TEST(TextDump, HierarchyFileListsEveryGeometryWithItsParent) {
  ScratchDir dir;
  CZmxAseTxt m;
  FillModel(&m, dir / "scene.ase");
  ASSERT_EQ(m.WriteCnf(), 0);
  // Parents are stored as indices but written as names: Lid's parent 0 becomes "Box", and -1
  // becomes an empty name.
  EXPECT_EQ(ReadText(dir / "sceneCnf.txt"),
            "*GEOMOBJECT {\n\t*NODE_NAME\t\"Box\"\n\t*NODE_PARENT\t\"\"\n}\n\n"
            "*GEOMOBJECT {\n\t*NODE_NAME\t\"Lid\"\n\t*NODE_PARENT\t\"Box\"\n}\n\n"
            "*GEOMOBJECT {\n\t*NODE_NAME\t\"Helper\"\n\t*NODE_PARENT\t\"\"\n}\n\n");

  // Having no geometries is not an error: the call succeeds and the text is empty.
  CZmxAseTxt empty;
  ZmrStr_Copy(empty.m_sFile, sizeof(empty.m_sFile), (dir / "empty.ase").c_str());
  ASSERT_EQ(empty.WriteCnf(), 0);
  EXPECT_EQ(ReadText(dir / "emptyCnf.txt"), "");
}

TEST(TextDump, DumpShowsHeaderMaterialsRenderArraysMatricesAndKeys) {
  ScratchDir dir;
  CZmxAseTxt m;
  FillModel(&m, dir / "scene.ase");
  ASSERT_EQ(m.WriteAst(), 0);

  // The dump shows the model as it is in memory, unlike the binary file: Helper keeps its material
  // 7 rather than -1, and the long texture name appears uncut. Vertices have 5 decimals in 10
  // columns, matrices and keys 6 in 12. A geometry without faces or keys still gets the headings.
  const std::string expected =
      "Version: KzAsm00.01\n"
      "FrameBeginEndFpsTick:   0 100  30 160\n\n"
      "MaterialGeometryNum:   2   3\n\n"
      "\nMaterial:   0\n\tTextureDif: \"box.png\"\n"
      "\nMaterial:   1\n\tTextureDif: \"" +
      kLongTexture +
      "\"\n"
      "\n\n"
      "\nGeoIdxPrnMtl:  0 -1  0 \"Box\"\t\"\"\n"
      "\tFaceVtxFVFStride:   2    4 0x9 20\n"
      "\tFaces:\n"
      "\t   0    1    2\n"
      "\t   2    3    0\n"
      "\tVertices:\n"
      "\t   0.00000    0.00000    0.00000      0.00000    0.00000\n"
      "\t   1.50000    0.00000    0.00000      1.00000    0.00000\n"
      "\t   1.50000   -2.25000    0.00000      1.00000    1.00000\n"
      "\t   0.00000   -2.25000    0.12500      0.00000    1.00000\n"
      "\nGeoIdxPrnMtl:  1  0 -1 \"Lid\"\t\"Box\"\n"
      "\tFaceVtxFVFStride:   1    3 0x1 12\n"
      "\tFaces:\n"
      "\t   0    1    2\n"
      "\tVertices:\n"
      "\t   0.00000    0.00000    4.00000\n"
      "\t  -1.00000    0.00000    4.00000\n"
      "\t   0.00000    1.00000    4.00000\n"
      "\nGeoIdxPrnMtl:  2 -1  7 \"Helper\"\t\"\"\n"
      "\tFaceVtxFVFStride:   0    0 0x0 0\n"
      "\tFaces:\n"
      "\tVertices:\n"
      "\n\n"
      "AniGeoIdx_RotTransNum:  0   2   1  \"Box\"\n"
      "\tWorldMatrix:\n" +
      Moved("    1.000000     2.000000     3.000000     1.000000") + "\tLocalMatrix:\n" +
      Moved("    1.000000     2.000000     3.000000     1.000000") + "\tTM:\n" +
      Moved("    1.000000     2.000000     3.000000     1.000000") +
      "\n"
      "\tRotation:\n"
      "\t   0     0.000000     0.000000     0.000000     1.000000\n"
      "\t  10     0.000000     0.000000     0.500000     0.750000\n"
      "\tTranslation:\n"
      "\t   5     1.000000     2.000000     3.000000\n"
      "\n"
      "AniGeoIdx_RotTransNum:  1   0   2  \"Lid\"\n"
      "\tWorldMatrix:\n" +
      Moved("    1.000000     2.000000     7.000000     1.000000") + "\tLocalMatrix:\n" +
      Moved("    0.000000     0.000000     4.000000     1.000000") + "\tTM:\n" +
      Moved("    0.000000     0.000000     4.000000     1.000000") +
      "\n"
      "\tRotation:\n"
      "\tTranslation:\n"
      "\t   0     0.000000     0.000000     4.000000\n"
      "\t  20     0.000000     0.000000     8.000000\n"
      "\n"
      "AniGeoIdx_RotTransNum:  2   0   0  \"Helper\"\n"
      "\tWorldMatrix:\n" +
      Moved("    0.000000     0.000000     0.000000     1.000000") + "\tLocalMatrix:\n" +
      Moved("    0.000000     0.000000     0.000000     1.000000") + "\tTM:\n" +
      Moved("    0.000000     0.000000     0.000000     1.000000") +
      "\n"
      "\tRotation:\n"
      "\tTranslation:\n"
      "\n"
      "\n\n";
  EXPECT_EQ(ReadText(dir / "scene.ast"), expected);
}

TEST(TextDump, SideFileNames) {
  // drive tells whether a leading "C:" is kept. The last case shows that an extension is looked
  // for in the file name alone: the dot in "dir.v2" stays and the tail is simply added.
  struct Case {
    const char* file;
    const char* tail;
    bool drive;
    const char* out;
  } cases[] = {
      {"../../media/model/mong.ase", ".asb", true, "../../media/model/mong.asb"},
      {"mong.ase", "Cnf.txt", false, "mongCnf.txt"},
      // The hierarchy file drops the drive, the dump and the binary file keep it.
      {"C:\\data\\scene.ase", "Cnf.txt", false, "\\data\\sceneCnf.txt"},
      {"C:\\data\\scene.ase", ".ast", true, "C:\\data\\scene.ast"},
      {"dir.v2/noext", ".ast", true, "dir.v2/noext.ast"},
  };
  for (const Case& c : cases) {
    char out[64];
    EXPECT_EQ(ZmxAse_SidePath(out, sizeof(out), c.file, c.tail, c.drive), 0) << c.file;
    EXPECT_STREQ(out, c.out);
  }
  // A name that does not fit is refused rather than cut into some other file's name.
  char small[12] = "x";
  // "sceneCnf.txt" has 12 characters and needs 13 bytes with its terminator, so this buffer is one
  // byte short.
  EXPECT_LT(ZmxAse_SidePath(small, sizeof(small), "scene.ase", "Cnf.txt", false), 0);
  // The buffer held "x" before the call, so an empty string shows that a refusal clears it.
  EXPECT_STREQ(small, "");
}

TEST(TextDump, NumbersMatchPrintf) {
  // PutFixed returns the end of what it wrote, and the terminator is stored there before
  // comparing. A failed ASSERT leaves just this lambda, so the loops go on to the next value.
  auto expectFixed = [](FLOAT v, int width, int prec) {
    char want[400], got[400];
    snprintf(want, sizeof(want), "%*.*f", width, prec, (double)v);
    *ZmxAst_PutFixed(got, v, width, prec) = 0;
    ASSERT_STREQ(got, want) << "value " << v << " %" << width << "." << prec << "f";
  };
  const FLOAT inf = std::numeric_limits<FLOAT>::infinity();
  // Ties go to the even digit: 2.5 with no decimals gives 2, and 0.125 with two gives 0.12, but
  // 0.375 gives 0.38. Negative zero keeps its sign. 2147483520 and 2147483648 are neighbouring
  // floats on either side of the signed 32-bit limit.
  const FLOAT special[] = {
      0.0f,      -0.0f,       1.0f,          -1.0f,          0.5f,
      2.5f,      0.125f,      0.375f,        1.03125f,  // exact ties round to even
      0.000005f, -0.000005f,  0.0000049f,    1e-7f,          -1e-7f,
      1e-40f,    -1e-45f,  // below the last digit
      99999.99f, 123456.789f, 2147483520.0f, -2147483520.0f, 2147483648.0f,
      3.4e38f,   -3.4e38f,    inf,           -inf,           std::nanf(""),
  };
  // Six decimals go with width 12 and five with width 10, the pairs the dump uses; 0 and 2 add
  // coarser rounding.
  for (FLOAT v : special)
    for (int prec : {0, 2, 5, 6}) expectFixed(v, prec == 6 ? 12 : 10, prec);

  // Random bit patterns cover every exponent; random values of mesh size the common case.
  std::mt19937 rng(20261220);
  // The seed is fixed, so a value that fails comes up again on the next run.
  for (int i = 0; i < 200000; ++i) {
    uint32_t bits = rng();
    FLOAT v;
    memcpy(&v, &bits, 4);
    // The raw bits include infinities, NaNs and denormals, so those must match printf as well.
    expectFixed(v, 10, 5);
    // A random signed integer divided by a power of two from 2^0 to 2^39 gives both large values
    // and small fractions.
    expectFixed(std::ldexp((FLOAT)(int32_t)rng(), -(int)(rng() % 40)), 12, 6);
  }

  // The lowest INT is written as a difference because 2147483648 does not fit an int before the
  // minus is applied. Width 4 is a minimum: longer numbers are written in full.
  for (INT v : {0, 7, -7, 65535, 1000000, -2147483647 - 1, 2147483647}) {
    char want[32], got[32];
    snprintf(want, sizeof(want), "%4d", v);
    *ZmxAst_PutInt(got, v, 4) = 0;
    EXPECT_STREQ(got, want);
  }
}
