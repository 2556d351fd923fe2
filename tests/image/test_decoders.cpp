// The decoders, the .qmtf file and the front end, on fixtures made in the test.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <zlib.h>
#include "ZMR_Image.h"
#include "img_fixture.h"

namespace {

struct Decoded {
  BYTE* pixels = nullptr;
  INT w = 0, h = 0, d = 0;
  ~Decoded() { KzImg_Free(pixels); }
  Bytes Data() const { return Bytes(pixels, pixels + (size_t)w * h * d); }
};

typedef INT (*Loader)(BYTE**, INT*, INT*, INT*, const char*);

INT Load(Loader load, const std::string& path, Decoded* out) {
  return load(&out->pixels, &out->w, &out->h, &out->d, path.c_str());
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---- .qmtf ----

TEST(Qmtf, TwoByTwoFileIsSeventyTwoBytesAndReadsBack) {
  ScratchDir dir;
  std::string path = dir.Path("t.qmtf");
  const uint16_t px[4] = {0x1234, 0xF800, 0x07E0, 0xFFFF};
  ASSERT_EQ(0, KzImg_SaveQmt(px, 0x1907, 0x8363, 2, 2, 2, 0x00FF00FF, path.c_str()));

  Bytes file = ReadBytes(path);
  Bytes expect;
  for (uint32_t v : {0x00020000u, 0x1907u, 0x8363u, 2u, 2u, 2u, 0x00FF00FFu}) PutLe32(&expect, v);
  expect.resize(64, 0);
  expect = Concat(expect, {0x34, 0x12, 0x00, 0xF8, 0xE0, 0x07, 0xFF, 0xFF});
  EXPECT_EQ(expect, file);

  file[0] = 0x77;  // the version word is not checked
  WriteBytes(path, file);
  BYTE* pixels = nullptr;
  INT fmt, type, w, h, d, key;
  ASSERT_EQ(0, KzImg_LoadQmt(&pixels, &fmt, &type, &w, &h, &d, &key, path.c_str()));
  EXPECT_EQ(0, memcmp(pixels, px, 8));
  EXPECT_EQ(std::vector<INT>({0x1907, 0x8363, 2, 2, 2, 0x00FF00FF}),
            std::vector<INT>({fmt, type, w, h, d, key}));
  KzImg_Free(pixels);
}

TEST(Qmtf, RewritingALongerFileLeavesOnlyTheNewContents) {
  ScratchDir dir;
  std::string path = dir.Path("t.qmtf");
  const uint16_t big[16] = {0xAAAA};
  const uint16_t small[1] = {0x1234};
  ASSERT_EQ(0, KzImg_SaveQmt(big, 0x1908, 0x8033, 4, 4, 2, 0, path.c_str()));
  ASSERT_EQ(0, KzImg_SaveQmt(small, 0x1907, 0x8363, 1, 1, 2, 0, path.c_str()));

  ASSERT_EQ(0, KzImg_SaveQmt(small, 0x1907, 0x8363, 1, 1, 2, 0, dir.Path("fresh.qmtf").c_str()));
  EXPECT_EQ(66u, ReadBytes(path).size());
  EXPECT_EQ(ReadBytes(dir.Path("fresh.qmtf")), ReadBytes(path));
}

// Small files are read, large ones mapped: both give every pixel back, the last included.
TEST(Qmtf, SmallAndLargeFilesReadBackWhole) {
  ScratchDir dir;
  for (INT side : {3, 1024}) {
    SCOPED_TRACE(side);
    std::vector<uint16_t> px((size_t)side * side);
    for (size_t i = 0; i < px.size(); ++i) px[i] = (uint16_t)(i * 40503u);
    std::string path = dir.Path("big.qmtf");
    ASSERT_EQ(0, KzImg_SaveQmt(px.data(), 0x1907, 0x8363, side, side, 2, 0, path.c_str()));
    BYTE* pixels = nullptr;
    INT fmt, type, w, h, d, key;
    ASSERT_EQ(0, KzImg_LoadQmt(&pixels, &fmt, &type, &w, &h, &d, &key, path.c_str()));
    EXPECT_EQ(0, memcmp(pixels, px.data(), px.size() * 2));
    KzImg_Free(pixels);
  }
}

TEST(Qmtf, ReaderRefusesHeadersTheFileDoesNotBack) {
  struct Case {
    const char* what;
    INT fmt, type, w, h, d;
    size_t pixelBytes;
  } cases[] = {
      {"negative width", 0x1907, 0x8363, -2, -2, 2, 8},
      {"overflowing size", 0x1907, 0x8363, 0x40000000, 0x40000000, 2, 8},
      {"depth overflowing 64 bits", 0x1907, 0x8363, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 8},
      {"pixels missing", 0x1907, 0x8363, 4, 4, 2, 31},
      {"depth unlike type", 0x1907, 0x8363, 2, 2, 3, 12},
      {"format unlike type", 0x1907, 0x8033, 2, 2, 2, 8},
      {"unknown type", 0x1908, 0x1234, 2, 2, 2, 8},
      {"zero size", 0x1907, 0x8363, 0, 2, 2, 8},
  };
  ScratchDir dir;
  std::string path = dir.Path("bad.qmtf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file;
    for (INT v : {0x00020000, c.fmt, c.type, c.w, c.h, c.d, 0}) PutLe32(&file, (uint32_t)v);
    file.resize(64 + c.pixelBytes, 0xAB);
    WriteBytes(path, file);
    BYTE* pixels = nullptr;
    INT fmt = 7, type, w, h, d, key;
    EXPECT_EQ(-1, KzImg_LoadQmt(&pixels, &fmt, &type, &w, &h, &d, &key, path.c_str()));
    EXPECT_EQ(nullptr, pixels);
    EXPECT_EQ(7, fmt);
  }
}

TEST(Qmtf, EmptyMissingAndZeroSizedFiles) {
  ScratchDir dir;
  BYTE* pixels = nullptr;
  INT fmt, type, w, h, d, key;

  WriteBytes(dir.Path("empty.qmtf"), {});
  testing::internal::CaptureStdout();
  EXPECT_EQ(-1,
            KzImg_LoadQmt(&pixels, &fmt, &type, &w, &h, &d, &key, dir.Path("empty.qmtf").c_str()));
  EXPECT_EQ("", testing::internal::GetCapturedStdout());

  testing::internal::CaptureStdout();
  EXPECT_EQ(-1,
            KzImg_LoadQmt(&pixels, &fmt, &type, &w, &h, &d, &key, dir.Path("none.qmtf").c_str()));
  EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("QMT File Open Err:" +
                                                                           dir.Path("none.qmtf")));

  uint16_t px = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(-1, KzImg_SaveQmt(&px, 0x1907, 0x8363, 0, 1, 2, 0, dir.Path("zero.qmtf").c_str()));
  EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("QMT File Size 0.\n"));
  EXPECT_FALSE(FileExists(dir.Path("zero.qmtf")));
}

// ---- TGA ----

// Pixels of a 2 x 2 picture, bottom row first: blue-first bytes 1..12.
const Bytes TGA_BOTTOM_UP = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

TEST(Tga, EveryOriginGivesBottomRowFirstLeftToRight) {
  // The same picture as stored from each corner.
  struct Case {
    uint8_t descriptor;
    Bytes stored;
  } cases[] = {
      {0x00, TGA_BOTTOM_UP},
      {0x20, {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}},
      {0x10, {4, 5, 6, 1, 2, 3, 10, 11, 12, 7, 8, 9}},
      {0x30, {10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3}},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.descriptor);
    std::string path = dir.Path("o.tga");
    WriteBytes(path, Concat(TgaHeader(2, 2, 2, 24, c.descriptor), c.stored));
    Decoded img;
    ASSERT_EQ(0, Load(KzImg_LoadTga, path, &img));
    EXPECT_EQ(2, img.w);
    EXPECT_EQ(2, img.h);
    EXPECT_EQ(3, img.d);
    EXPECT_EQ(TGA_BOTTOM_UP, img.Data());
  }
}

TEST(Tga, RunLengthPackets) {
  struct Case {
    const char* what;
    uint16_t w, h;
    Bytes packets;
    Bytes expect;
    uint8_t descriptor = 0;
  } cases[] = {
      {"run of four", 4, 1, {0x83, 1, 2, 3}, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}},
      {"raw of three", 3, 1, {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"run cut at the end", 2, 1, {0xFF, 9, 8, 7}, {9, 8, 7, 9, 8, 7}},
      {"raw cut at the end", 1, 1, {0x01, 1, 2, 3, 4, 5, 6}, {1, 2, 3}},
      {"incomplete packet stops", 3, 1, {0x80, 1, 2, 3, 0x81, 4}, {1, 2, 3, 0, 0, 0, 0, 0, 0}},
      {"short raw packet", 3, 1, {0x02, 1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 0, 0, 0}},
      // Stored top row first: packets run on into the row that goes out before theirs.
      {"run into the next row, top origin",
       2,
       2,
       {0x82, 1, 2, 3, 0x00, 4, 5, 6},
       {1, 2, 3, 4, 5, 6, 1, 2, 3, 1, 2, 3},
       0x20},
      {"incomplete packet stops, top origin",
       2,
       2,
       {0x81, 1, 2, 3, 0x81},
       {0, 0, 0, 0, 0, 0, 1, 2, 3, 1, 2, 3},
       0x20},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir.Path("r.tga");
    WriteBytes(path, Concat(TgaHeader(10, c.w, c.h, 24, c.descriptor), c.packets));
    Decoded img;
    ASSERT_EQ(0, Load(KzImg_LoadTga, path, &img));
    EXPECT_EQ(c.expect, img.Data());
  }
}

TEST(Tga, ShortRawFileKeepsItsSizeWithTheRestZero) {
  ScratchDir dir;
  for (uint8_t descriptor : {0x00, 0x20}) {
    SCOPED_TRACE(descriptor);
    WriteBytes(dir.Path("s.tga"),
               Concat(TgaHeader(2, 2, 2, 24, descriptor), {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    Decoded img;
    ASSERT_EQ(0, Load(KzImg_LoadTga, dir.Path("s.tga"), &img));
    EXPECT_EQ(descriptor ? Bytes({7, 8, 9, 0, 0, 0, 1, 2, 3, 4, 5, 6})
                         : Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}),
              img.Data());
  }
}

TEST(Tga, IdentificationFieldAndColourMapAreSkipped) {
  ScratchDir dir;
  Bytes file = TgaHeader(2, 2, 2, 32, 0x08, 5, 256, 24);
  file.resize(file.size() + 5 + 768, 0xEE);
  Bytes px = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  WriteBytes(dir.Path("m.tga"), Concat(file, px));
  Decoded img;
  ASSERT_EQ(0, Load(KzImg_LoadTga, dir.Path("m.tga"), &img));
  EXPECT_EQ(4, img.d);
  EXPECT_EQ(px, img.Data());
}

TEST(Tga, RefusedFiles) {
  ScratchDir dir;
  struct Case {
    const char* what;
    Bytes file;
    const char* message;
  } cases[] = {
      {"colour-mapped", Concat(TgaHeader(1, 2, 2, 8, 0), Bytes(4)), "true-color(2 or 10)"},
      {"grey", Concat(TgaHeader(3, 2, 2, 8, 0), Bytes(4)), "true-color(2 or 10)"},
      {"short header", {0, 0, 2, 0}, "true-color(2 or 10)"},
      {"hostile size", Concat(TgaHeader(2, 65535, 65535, 32, 0), Bytes(64)), ""},
      {"zero width", Concat(TgaHeader(10, 0, 5, 24, 0), Bytes(64)), ""},
      {"zero depth", Concat(TgaHeader(2, 2, 2, 4, 0), Bytes(64)), ""},
      {"raw pixels mostly missing", Concat(TgaHeader(2, 100, 100, 24, 0), Bytes(600)), ""},
      {"RLE beyond what packets can fill",
       Concat(TgaHeader(10, 4096, 4096, 24, 0), Bytes(100, 0xFF)), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(dir.Path("x.tga"), c.file);
    Decoded img;
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, Load(KzImg_LoadTga, dir.Path("x.tga"), &img));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find(c.message));
    EXPECT_EQ(nullptr, img.pixels);
  }
  Decoded img;
  testing::internal::CaptureStdout();
  EXPECT_EQ(-1, Load(KzImg_LoadTga, dir.Path("none.tga"), &img));
  EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("TGA File Open Err:"));
}

// ---- BMP ----

TEST(Bmp, EightBitPaletteWithColoursUsedZeroReads256Entries) {
  Bytes file = BmpHeader(2, 1, 8, 54 + 1024);
  for (int i = 0; i < 256; ++i) file.insert(file.end(), {(uint8_t)i, (uint8_t)(255 - i), 7, 0});
  file.insert(file.end(), {200, 3, 0, 0});  // one row, padded to 4
  ScratchDir dir;
  WriteBytes(dir.Path("p.bmp"), file);
  Decoded img;
  ASSERT_EQ(0, Load(KzImg_LoadBmp, dir.Path("p.bmp"), &img));
  EXPECT_EQ(3, img.d);
  EXPECT_EQ(Bytes({200, 55, 7, 3, 252, 7}), img.Data());
}

TEST(Bmp, IndexBeyondThePaletteIsBlack) {
  Bytes file = BmpHeader(3, 1, 8, 54 + 8, 0, 2);
  file.insert(file.end(), {10, 20, 30, 0, 40, 50, 60, 0});
  file.insert(file.end(), {1, 2, 255, 0});
  ScratchDir dir;
  WriteBytes(dir.Path("p.bmp"), file);
  Decoded img;
  ASSERT_EQ(0, Load(KzImg_LoadBmp, dir.Path("p.bmp"), &img));
  EXPECT_EQ(Bytes({40, 50, 60, 0, 0, 0, 0, 0, 0}), img.Data());
}

TEST(Bmp, RowPaddingGoesAndTopDownFilesComeOutBottomRowFirst) {
  // 3 x 2 at 24 bits: rows of 9 bytes padded to 12; the file-size field is a lie.
  Bytes rowA = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xAA, 0xAA, 0xAA};
  Bytes rowB = {11, 12, 13, 14, 15, 16, 17, 18, 19, 0xBB, 0xBB, 0xBB};
  Bytes expect = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  ScratchDir dir;

  WriteBytes(dir.Path("up.bmp"), Concat(Concat(BmpHeader(3, 2, 24, 54, 0, 0, 10), rowA), rowB));
  Decoded up;
  ASSERT_EQ(0, Load(KzImg_LoadBmp, dir.Path("up.bmp"), &up));
  EXPECT_EQ(expect, up.Data());

  WriteBytes(dir.Path("down.bmp"), Concat(Concat(BmpHeader(3, -2, 24, 54), rowB), rowA));
  Decoded down;
  ASSERT_EQ(0, Load(KzImg_LoadBmp, dir.Path("down.bmp"), &down));
  EXPECT_EQ(2, down.h);
  EXPECT_EQ(expect, down.Data());

  // The last row cut short: what the file lacks is zero.
  Bytes cut = Concat(Concat(BmpHeader(3, 2, 24, 54), rowA), {11, 12, 13, 14});
  WriteBytes(dir.Path("cut.bmp"), cut);
  Decoded part;
  ASSERT_EQ(0, Load(KzImg_LoadBmp, dir.Path("cut.bmp"), &part));
  EXPECT_EQ(Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 0, 0, 0, 0, 0}), part.Data());
}

TEST(Bmp, ThirtyTwoBitFourthByteIsAlphaUnlessAllZero) {
  ScratchDir dir;
  WriteBytes(dir.Path("a.bmp"), Concat(BmpHeader(2, 1, 32, 54), {1, 2, 3, 0, 4, 5, 6, 128}));
  Decoded alpha;
  ASSERT_EQ(0, Load(KzImg_LoadBmp, dir.Path("a.bmp"), &alpha));
  EXPECT_EQ(4, alpha.d);
  EXPECT_EQ(Bytes({1, 2, 3, 0, 4, 5, 6, 128}), alpha.Data());

  WriteBytes(dir.Path("z.bmp"), Concat(BmpHeader(2, 1, 32, 54), {1, 2, 3, 0, 4, 5, 6, 0}));
  Decoded opaque;
  ASSERT_EQ(0, Load(KzImg_LoadBmp, dir.Path("z.bmp"), &opaque));
  EXPECT_EQ(Bytes({1, 2, 3, 255, 4, 5, 6, 255}), opaque.Data());
}

TEST(Bmp, RefusedFiles) {
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"under 40 bytes", Bytes(39, 0)},
      {"RLE8", Concat(BmpHeader(2, 1, 8, 54, 1), Bytes(1028))},
      {"bit fields", Concat(BmpHeader(2, 1, 32, 54, 3), Bytes(8))},
      {"1-bit", Concat(BmpHeader(8, 1, 1, 54), Bytes(12))},
      {"4-bit", Concat(BmpHeader(8, 1, 4, 54), Bytes(70))},
      {"16-bit", Concat(BmpHeader(2, 1, 16, 54), Bytes(4))},
      {"zero height", Concat(BmpHeader(2, 0, 24, 54), Bytes(8))},
      {"hostile size", Concat(BmpHeader(3000000, 2000000, 24, 54), Bytes(64))},
      {"2^31 rows", Concat(BmpHeader(1, INT32_MIN, 24, 54), Bytes(64))},
      {"pixels mostly missing", Concat(BmpHeader(100, 100, 24, 54), Bytes(600))},
      {"pixel offset past the end", Concat(BmpHeader(1, 1, 24, 5000), Bytes(4))},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(dir.Path("x.bmp"), c.file);
    Decoded img;
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, Load(KzImg_LoadBmp, dir.Path("x.bmp"), &img));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(nullptr, img.pixels);
  }
}

// ---- PNG and JPEG ----

TEST(Jpeg, GreyFileIsOneChannelAndMissingFileSaysSo) {
  ScratchDir dir;
  std::vector<uint8_t> grey(16 * 8, 90);
  WriteJpeg(dir.Path("g.jpg"), grey.data(), 16, 8, 1, 95);
  Decoded img;
  ASSERT_EQ(0, Load(KzImg_LoadJpg, dir.Path("g.jpg"), &img));
  EXPECT_EQ(16, img.w);
  EXPECT_EQ(8, img.h);
  EXPECT_EQ(1, img.d);
  EXPECT_NEAR(90, img.pixels[0], 1);

  testing::internal::CaptureStderr();
  Decoded none;
  EXPECT_EQ(-1, Load(KzImg_LoadJpg, dir.Path("no.jpg"), &none));
  EXPECT_EQ("can't open " + dir.Path("no.jpg") + "\n", testing::internal::GetCapturedStderr());

  // Cut after the header: the library's error ends the decoder cleanly.
  Bytes file = ReadBytes(dir.Path("g.jpg"));
  file.resize(file.size() / 3);
  WriteBytes(dir.Path("cut.jpg"), file);
  Decoded cut;
  testing::internal::CaptureStderr();
  INT hr = Load(KzImg_LoadJpg, dir.Path("cut.jpg"), &cut);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(hr == -1 || (hr == 0 && cut.w == 16));
}

TEST(Png, RgbaRowsComeTopFirstAndBackgroundIsReported) {
  ScratchDir dir;
  const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 128};  // 1 x 2: red over green
  WritePng(dir.Path("a.png"), px, 1, 2, 4);
  BYTE* pixels = nullptr;
  INT w, h, d;
  BYTE r = 1, g = 2, b = 3;
  ASSERT_EQ(0, KzImg_LoadPng(&pixels, &w, &h, &d, &r, &g, &b, dir.Path("a.png").c_str()));
  EXPECT_EQ(4, d);
  EXPECT_EQ(0, memcmp(px, pixels, sizeof px));
  EXPECT_EQ(1, r);  // no background chunk: left alone
  KzImg_Free(pixels);

  WriteBytes(dir.Path("bad.png"), {0x89, 'P', 'N', 'G', 1, 2, 3, 4});
  EXPECT_EQ(-1, KzImg_LoadPng(&pixels, &w, &h, &d, &r, &g, &b, dir.Path("bad.png").c_str()));
}

TEST(Png, SuiteKindsDecodeToTheirDepths) {
  struct Case {
    const char* file;
    INT depth;
    BYTE bkg[3];
  } cases[] = {
      {"pngsuite/tm3n3p02.png", 4, {}},               // 2-bit palette with transparency chunk
      {"pngsuite/tbrn2c08.png", 3, {255, 0, 0}},      // RGB, transparency and background
      {"pngsuite/tp1n3p08.png", 4, {}},               // palette with transparency chunk
      {"pngsuite/basn0g08.png", 3, {}},               // grey
      {"pngsuite/bgwn6a08.png", 3, {255, 255, 255}},  // alpha over a white background
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = std::string(ZMR_TESTDATA) + "/images/" + c.file;
    BYTE* pixels = nullptr;
    INT w, h, d;
    BYTE bkg[3] = {};
    ASSERT_EQ(0, KzImg_LoadPng(&pixels, &w, &h, &d, &bkg[0], &bkg[1], &bkg[2], path.c_str()));
    EXPECT_EQ(c.depth, d);
    EXPECT_EQ(0, memcmp(c.bkg, bkg, 3));
    KzImg_Free(pixels);
  }
}

// A PNG taken apart into its chunks and put together again with fresh CRCs.
struct PngChunk {
  std::string type;
  Bytes data;
};

uint32_t Be32(const BYTE* p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

std::vector<PngChunk> PngChunks(const Bytes& file) {
  std::vector<PngChunk> chunks;
  for (size_t at = 8; at + 12 <= file.size(); at += 12 + chunks.back().data.size()) {
    uint32_t len = Be32(&file[at]);
    chunks.push_back({std::string(file.begin() + at + 4, file.begin() + at + 8),
                      Bytes(file.begin() + at + 8, file.begin() + at + 8 + len)});
  }
  return chunks;
}

Bytes PngFile(const std::vector<PngChunk>& chunks) {
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto put32 = [&](uint32_t v) {
    file.insert(file.end(), {(BYTE)(v >> 24), (BYTE)(v >> 16), (BYTE)(v >> 8), (BYTE)v});
  };
  for (const PngChunk& c : chunks) {
    put32((uint32_t)c.data.size());
    size_t body = file.size();
    file.insert(file.end(), c.type.begin(), c.type.end());
    file.insert(file.end(), c.data.begin(), c.data.end());
    put32(crc32(0, &file[body], (uInt)(file.size() - body)));
  }
  return file;
}

// A small real picture (f00n2c08, 32 x 32 RGB) taken apart into its chunks, to be put
// together again in other ways and decoded from the scratch folder.
class PngRebuilt : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string source = std::string(ZMR_TESTDATA) + "/images/pngsuite/f00n2c08.png";
    ASSERT_EQ(0, KzImg_LoadPng(&expect.pixels, &expect.w, &expect.h, &expect.d, &r, &g, &b,
                               source.c_str()));
    chunks = PngChunks(ReadBytes(source));
  }
  // The file decoded, the library's warnings kept off the console.
  INT Load(const Bytes& file, Decoded* got) {
    WriteBytes(dir.Path("t.png"), file);
    testing::internal::CaptureStderr();
    INT hr = KzImg_LoadPng(&got->pixels, &got->w, &got->h, &got->d, &r, &g, &b,
                           dir.Path("t.png").c_str());
    testing::internal::GetCapturedStderr();
    return hr;
  }

  ScratchDir dir;
  Decoded expect;
  BYTE r = 0, g = 0, b = 0;
  std::vector<PngChunk> chunks;
};

// The same image data cut into other chunks, or not quite the same: a small picture decodes
// exactly as before, and whatever is wrong with its file fails it as before.
TEST_F(PngRebuilt, ImageDataInAnyChunksDecodesAndDamageFails) {
  ASSERT_EQ(3u, chunks.size());
  const Bytes& stream = chunks[1].data;
  Bytes rows(expect.h * (1 + expect.w * 3));
  uLongf rowsLen = rows.size();
  ASSERT_EQ(Z_OK, uncompress(rows.data(), &rowsLen, stream.data(), stream.size()));
  ASSERT_EQ(rows.size(), rowsLen);
  auto withRows = [&](size_t n) {  // the rows compressed again, cut or repeated to n bytes
    Bytes raw(n);
    for (size_t i = 0; i < n; ++i) raw[i] = rows[i % rows.size()];
    Bytes out(compressBound(n));
    uLongf outLen = out.size();
    compress(out.data(), &outLen, raw.data(), n);
    out.resize(outLen);
    return std::vector<PngChunk>{chunks[0], {"IDAT", out}, chunks[2]};
  };
  size_t row = 1 + expect.w * 3;

  std::vector<PngChunk> bytewise = {chunks[0], {"IDAT", {}}};
  for (BYTE c : stream) bytewise.push_back({"IDAT", {c}});
  bytewise.push_back(chunks[2]);
  std::vector<PngChunk> twoRuns = chunks;
  twoRuns[1].data.resize(stream.size() / 2);
  twoRuns.insert(
      twoRuns.begin() + 2,
      {{"tEXt", {'a', 0, 'b'}}, {"IDAT", Bytes(stream.begin() + stream.size() / 2, stream.end())}});

  struct Case {
    const char* what;
    Bytes file;
    bool decodes;
  } cases[] = {
      {"a byte an IDAT, an empty one first", PngFile(bytewise), true},
      {"the same rows compressed again", PngFile(withRows(rows.size())), true},
      {"a row short", PngFile(withRows(rows.size() - row)), false},
      {"a row too many", PngFile(withRows(rows.size() + row)), true},
      {"image data in two runs", PngFile(twoRuns), false},
  };
  Bytes badIdat = PngFile(chunks), badIhdr = badIdat;
  badIdat[8 + 25 + 8 + stream.size()] ^= 1;  // the first byte of each CRC
  badIhdr[8 + 8 + 13] ^= 1;
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back({"an IDAT's CRC wrong", badIdat, false});
  all.push_back({"the header's CRC wrong", badIhdr, false});

  for (const Case& c : all) {
    SCOPED_TRACE(c.what);
    Decoded got;
    ASSERT_EQ(c.decodes ? 0 : -1, Load(c.file, &got));
    if (c.decodes) {
      EXPECT_EQ(expect.Data(), got.Data());
    }
  }
}

// The most address space this process has held (VmPeak), in bytes.
size_t PeakAddressSpace() {
  FILE* fp = fopen("/proc/self/status", "r");
  size_t kb = 0;
  char line[256];
  while (fp && fgets(line, sizeof line, fp))
    if (sscanf(line, "VmPeak: %zu kB", &kb) == 1) break;
  if (fp) fclose(fp);
  return kb << 10;
}

// A few hundred bytes must not make the decoder ask for gigabytes: a text chunk declaring a
// length far beyond the file fails the file without it. A compressed text chunk larger than
// the decoder keeps is dropped, and the picture around it decodes.
TEST_F(PngRebuilt, ChunksCannotMakeTheDecoderAllocateBeyondABound) {
  Bytes longChunk = PngFile({chunks[0]});
  const BYTE declared[] = {0x7F, 0xFF, 0xFF, 0xF0, 'i', 'T', 'X', 't', 0, 0, 0, 0};
  longChunk.insert(longChunk.end(), std::begin(declared), std::end(declared));

  Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};  // keyword, compression method
  {
    z_stream z{};
    ASSERT_EQ(Z_OK, deflateInit(&z, Z_BEST_COMPRESSION));
    const Bytes zeros(1 << 20);
    Bytes out(1 << 16);
    for (int i = 0; i <= 16; ++i) {
      z.next_in = const_cast<BYTE*>(zeros.data());
      z.avail_in = i < 16 ? (uInt)zeros.size() : 0;
      do {
        z.next_out = out.data();
        z.avail_out = (uInt)out.size();
        deflate(&z, i < 16 ? Z_NO_FLUSH : Z_FINISH);
        text.insert(text.end(), out.data(), z.next_out);
      } while (z.avail_out == 0);
    }
    deflateEnd(&z);
  }
  std::vector<PngChunk> withText = chunks;
  withText.insert(withText.begin() + 1, {"zTXt", text});

  const struct {
    const char* what;
    Bytes file;
    bool decodes;
  } cases[] = {{"a text chunk declaring 2 GiB", longChunk, false},
               {"a text chunk inflating to 16 MiB", PngFile(withText), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = PeakAddressSpace();
    Decoded got;
    const INT hr = Load(c.file, &got);
    EXPECT_LT(PeakAddressSpace() - before, (size_t)32 << 20);
    ASSERT_EQ(c.decodes ? 0 : -1, hr);
    if (c.decodes) {
      EXPECT_EQ(expect.Data(), got.Data());
    }
  }
}

// ---- front end ----

TEST(FrontEnd, ExtensionPicksTheDecoderInAnyCase) {
  struct Case {
    const char* name;
    INT result;
  } cases[] = {
      {"TEX.PNG", ZMR_ECREATE},
      {"tex.Png", ZMR_ECREATE},
      {"tex.png", ZMR_ECREATE},
      {"tex.jpeg", ZMR_EFILE},
      {"tex", ZMR_EFILE},
      {"../media/tex", ZMR_EFILE},
      {"a.0123456789abcdefg", ZMR_EFILE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BYTE* pixels = nullptr;
    INT kind = 77, fmt, type, w, h, d, key;
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.result,
              KzImg_CreateImageFromFile(&pixels, &kind, &fmt, &type, &w, &h, &d, &key, c.name));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(77, kind);
    if (c.result == ZMR_EFILE)
      EXPECT_EQ("", out);
    else
      EXPECT_NE(std::string::npos,
                out.find(std::string("Failed KzImg_CreateImageFromFile: ") + c.name));
  }
}

TEST(FrontEnd, ReportsKindAndQmtfFieldsOnly) {
  ScratchDir dir;
  WriteBytes(dir.Path("t.TGA"), Concat(TgaHeader(2, 2, 2, 24, 0), TGA_BOTTOM_UP));
  const uint16_t px[2] = {1, 2};
  KzImg_SaveQmt(px, 0x1908, 0x8034, 1, 2, 2, 0x123456, dir.Path("t.qmtf").c_str());

  struct Case {
    const char* name;
    std::vector<INT> fields;  // kind, format, type, width, height, depth, key
  } cases[] = {
      {"t.TGA", {3, 0, 0, 2, 2, 3, 0}},
      {"t.qmtf", {6, 0x1908, 0x8034, 1, 2, 2, 0x123456}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BYTE* pixels = nullptr;
    std::vector<INT> f(7, -5);
    ASSERT_EQ(0, KzImg_CreateImageFromFile(&pixels, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6],
                                           dir.Path(c.name).c_str()));
    EXPECT_EQ(c.fields, f);
    KzImg_Free(pixels);
  }
}

}  // namespace
