// The image object: conversion to 16 bits, its cache file and its factory.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include "ZMR_Image.h"
#include "image/zmr_image_local.h"
#include "img_fixture.h"

namespace {

// Reads the pixel through memcpy because GetPixels is addressed in bytes. The index counts pixels
// in stored order, so in a picture of several rows index 0 lies in the bottom row. Nothing checks
// the range.
uint16_t Packed(PZMR_IMAGE image, int i) {
  uint16_t v;
  memcpy(&v, image->GetPixels() + i * 2, 2);
  return v;
}

// A 1 x 1 24-bit TGA of one colour.
Bytes OnePixelTga(BYTE r, BYTE g, BYTE b) {
  Bytes file = TgaHeader(2, 1, 1, 24, 0);
  // TGA keeps its colour bytes blue first, so the arguments are turned round here.
  file.insert(file.end(), {b, g, r});
  return file;
}

// Expected value for opaque, unkeyed pixels, worked out apart from the packer under test. The low
// 3, 2 and 3 bits are dropped, not rounded: 10, 20, 30 becomes 1, 5, 3 and packs to 0x08A3.
uint16_t Rgb565(int r, int g, int b) { return (uint16_t)(r >> 3 << 11 | g >> 2 << 5 | b >> 3); }

// Counts the regular files directly inside the directory. Subdirectories are neither counted nor
// entered.
size_t FilesIn(const std::string& dir) {
  size_t n = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) n += e.is_regular_file();
  return n;
}

// Depth and key together choose the layout: depth 4 gives 4444, depth 3 gives 5551 with a key and
// 565 with key 0. The blue 0x0F in the third case tells truncation from rounding: 15 >> 3 is 1,
// while scaling to 0..31 and rounding would give 2. The two magenta 5551 cases share their
// five-bit channels, so they show that the key is compared with all 24 bits before any are
// dropped; only bit 0 differs.
TEST(ImagePacking, HighBitsOfEachChannel) {
  struct Case {
    BYTE rgba[4];
    // Depth is the channel count of the source picture, not the stride: the input takes four bytes
    // per pixel in either case.
    INT depth, key, type;
    uint16_t packed;
  } cases[] = {
      {{255, 255, 255, 255}, 3, 0, ZMR_IMG_TYPE_565, 0xFFFF},
      {{255, 0, 0, 255}, 3, 0, ZMR_IMG_TYPE_565, 0xF800},
      {{0x87, 0x46, 0x0F, 255}, 3, 0, ZMR_IMG_TYPE_565, (0x10 << 11) | (0x11 << 5) | 0x01},
      {{255, 0, 0, 128}, 4, 0, ZMR_IMG_TYPE_4444, 0xF008},
      {{255, 0, 255, 7}, 4, 0xFF00FF, ZMR_IMG_TYPE_4444, 0xF0F0},  // key ignored
      {{255, 0, 255, 255}, 3, 0xFF00FF, ZMR_IMG_TYPE_5551, 0xF83E},
      {{255, 0, 254, 255}, 3, 0xFF00FF, ZMR_IMG_TYPE_5551, 0xF83F},
      {{0, 0, 0, 255}, 3, 0x000001, ZMR_IMG_TYPE_5551, 0x0001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.packed);
    // Nine pixels: eight through the vector path, one through the scalar tail.
    BYTE rgba[9 * 4];
    for (int i = 0; i < 9; ++i) memcpy(rgba + i * 4, c.rgba, 4);
    uint16_t out[9] = {};
    INT fmt = 0, type = 0;
    KzImg_PackRgba(out, rgba, 9, c.depth, c.key, &fmt, &type);
    for (uint16_t v : out) EXPECT_EQ(c.packed, v);
    EXPECT_EQ(c.type, type);
    // Only 565 is reported as RGB. Both layouts that spend low bits on alpha or on the key count
    // as RGBA.
    EXPECT_EQ(c.type == ZMR_IMG_TYPE_565 ? ZMR_IMG_FMT_RGB : ZMR_IMG_FMT_RGBA, fmt);
  }
}

// Tests that keep their picture in the member leave its release to TearDown, which runs before the
// fixture's members are destroyed. Tests that load in a loop destroy each picture themselves
// before the next load.
class ImageObject : public testing::Test {
 protected:
  // Loads a file of the scratch directory by the null command, with the path in a local string
  // because the factory takes a writable char pointer. The caller owns the result.
  PZMR_IMAGE Load(const std::string& name, INT* key = nullptr, INT* hr = nullptr) {
    std::string path = dir.Path(name);
    // Starts from a non-null junk pointer, so a null result shows that the factory cleared it on
    // failure.
    PZMR_IMAGE image = reinterpret_cast<PZMR_IMAGE>(1);
    INT r = ZMR_CreateImage(nullptr, &image, &path[0], nullptr, key, nullptr);
    if (hr) *hr = r;
    return image;
  }
  // Also runs when the member is null, as after a refused load or an explicit destroy, which
  // resets the pointer.
  void TearDown() override { ZMR_DestroyImage(&image); }

  ScratchDir dir;
  PZMR_IMAGE image = nullptr;
};

TEST_F(ImageObject, KeyedTgaClearsTheBitOfKeyedPixelsOnly) {
  // 2 x 1, blue-first: pure magenta, then almost magenta.
  Bytes file = TgaHeader(2, 2, 1, 24, 0);
  // In red, green, blue order the pixels are 255, 0, 255 and 255, 0, 254. Both truncate to the
  // same five-bit channels, so only the key bit can tell them apart.
  file.insert(file.end(), {255, 0, 255, 254, 0, 255});
  WriteBytes(dir.Path("tex.tga"), file);
  INT key = 0x00FF00FF;
  image = Load("tex.tga", &key);
  ASSERT_NE(nullptr, image);
  // The object reports the cache's type, not that of the TGA it was made from.
  EXPECT_EQ(ZMR_IMG_QMTF, image->GetFileType());
  EXPECT_EQ(ZMR_IMG_TYPE_5551, image->GetType());
  EXPECT_EQ(0x00FF00FF, image->GetImgC());
  EXPECT_EQ(0, Packed(image, 0) & 1);
  EXPECT_EQ(1, Packed(image, 1) & 1);

  Bytes cache = ReadBytes(dir.Path("tex.qmtf"));
  // A 64-byte header, then two pixels of two bytes each.
  ASSERT_EQ(64u + 4, cache.size());
  EXPECT_EQ(0, memcmp(cache.data() + 64, image->GetPixels(), 4));
}

TEST_F(ImageObject, ThirtyTwoBitTgaIs4444WhateverTheKey) {
  Bytes file = TgaHeader(2, 1, 1, 32, 8);
  file.insert(file.end(), {0, 0, 255, 128});
  WriteBytes(dir.Path("a.tga"), file);
  // The key equals the pixel's own red, so a keyed conversion would have to show here. Instead the
  // alpha of 128 is kept as its high four bits, giving 0xF008.
  INT key = 0x00FF0000;
  image = Load("a.tga", &key);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(ZMR_IMG_TYPE_4444, image->GetType());
  EXPECT_EQ(0xF008, Packed(image, 0));
}

TEST_F(ImageObject, PngRowsAreStoredBottomFirstAs565) {
  const uint8_t px[] = {255, 0, 0, 0, 0, 255};  // 1 x 2: red above blue
  WritePng(dir.Path("tex.png"), px, 1, 2, 3);
  image = Load("tex.png");
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(ZMR_IMG_FMT_RGB, image->GetFormat());
  EXPECT_EQ(ZMR_IMG_TYPE_565, image->GetType());
  // Depth after conversion is bytes per packed pixel, not the three channels of the PNG.
  EXPECT_EQ(2, image->GetImgD());
  EXPECT_EQ(0x001F, Packed(image, 0));
  EXPECT_EQ(0xF800, Packed(image, 1));
  EXPECT_TRUE(FileExists(dir.Path("tex.qmtf")));
}

// A JPEG is packed row by row while it decodes; the result must be the decoder's own
// output packed by the rules, bottom row first.
TEST_F(ImageObject, JpegIsPackedFromWhatTheDecoderGives) {
  struct Case {
    const char* file;
    bool keyed;
  } cases[] = {
      {"jpeg-libjpeg-turbo/testorig.jpg", false},   // 4:2:0, odd width
      {"jpeg-libjpeg-turbo/testimgari.jpg", true},  // arithmetic coding
      {"jpeg-imagers/progressive/test.jpg", true},  // progressive, 4:4:4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string src = std::string(ZMR_TESTDATA) + "/images/" + c.file;
    BYTE* rgb = nullptr;
    INT w = 0, h = 0, d = 0;
    ASSERT_EQ(0, KzImg_LoadJpg(&rgb, &w, &h, &d, src.c_str()));
    // The decoder's buffer passes to the caller. Holding it here frees it even when a later
    // assertion leaves the test early.
    std::unique_ptr<BYTE[]> own(rgb);
    ASSERT_EQ(3, d);
    // The top-left pixel's colour as the key: at least that pixel is keyed out.
    INT key = c.keyed ? rgb[0] << 16 | rgb[1] << 8 | rgb[2] : 0;

    // The source is copied because the cache is written beside the picture. Each round reuses the
    // name, so a p.qmtf left by the round before must not be taken for the new picture.
    WriteBytes(dir.Path("p.jpg"), ReadBytes(src));
    PZMR_IMAGE img = Load("p.jpg", c.keyed ? &key : nullptr);
    ASSERT_NE(nullptr, img);
    EXPECT_EQ(c.keyed ? ZMR_IMG_TYPE_5551 : ZMR_IMG_TYPE_565, img->GetType());
    ASSERT_EQ(w, img->GetImgW());
    ASSERT_EQ(h, img->GetImgH());
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const BYTE* p = rgb + ((size_t)y * w + x) * 3;
        int r = p[0], g = p[1], b = p[2];
        // The keyed layout gives green five bits, not six, and leaves bit 0 for the key: 0 where
        // the full 24-bit colour equals it, 1 elsewhere.
        uint16_t want =
            c.keyed ? (r >> 3 << 11 | g >> 3 << 6 | b >> 3 << 1 | ((r << 16 | g << 8 | b) != key))
                    : (r >> 3 << 11 | g >> 2 << 5 | b >> 3);
        // The decoder's rows run top first and the stored ones bottom first: with h = 2, decoded
        // row 0 is found in stored row 1.
        uint16_t got = Packed(img, (h - 1 - y) * w + x);
        // Counts every mismatch but prints only the first, so a wrong picture doesn't flood the
        // log.
        if (got != want && wrong++ == 0)
          ADD_FAILURE() << "first at " << x << "," << y << ": " << std::hex << got << " for "
                        << want;
      }
    EXPECT_EQ(0, wrong);
    // The top-left pixel opens the last stored row. Without a key the mask is 0, since bit 0 of a
    // 565 pixel belongs to blue.
    EXPECT_EQ(0, Packed(img, (h - 1) * w) & (c.keyed ? 1 : 0));
    ZMR_DestroyImage(&img);
  }
}

TEST_F(ImageObject, QmtfIsReadUnchangedAndNothingIsWritten) {
  const uint16_t px[2] = {0xABCD, 0x1234};
  KzImg_SaveQmt(px, ZMR_IMG_FMT_RGBA, ZMR_IMG_TYPE_4444, 2, 1, 2, 0, dir.Path("t.qmtf").c_str());
  INT key = 0x000102;
  image = Load("t.qmtf", &key);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(ZMR_IMG_TYPE_4444, image->GetType());
  EXPECT_EQ(0x000102, image->GetImgC());  // the file has none
  EXPECT_EQ(0, memcmp(px, image->GetPixels(), 4));
  EXPECT_EQ(1u, FilesIn(dir.Dir()));

  // Any type but QMTF used here would be a conversion: asking for PNG returns 0 and still writes
  // no file, so success alone doesn't prove that one exists.
  EXPECT_EQ(0, image->SaveToFile(dir.Path("other.qmtf").c_str(), ZMR_IMG_PNG));
  EXPECT_EQ(1u, FilesIn(dir.Dir()));
  EXPECT_EQ(0, image->SaveToFile(dir.Path("copy.qmtf").c_str(), ZMR_IMG_QMTF));
  EXPECT_EQ(64u + 4, ReadBytes(dir.Path("copy.qmtf")).size());
}

TEST_F(ImageObject, CacheNameReplacesOnlyTheLastExtension) {
  std::string cwd = std::filesystem::current_path();
  ASSERT_EQ(0, chdir(dir.Dir().c_str()));
  Bytes file = TgaHeader(2, 1, 1, 24, 0);
  file.insert(file.end(), {1, 2, 3});
  // The first name is a single file name here, since backslash is no separator on POSIX. That is
  // why the test works from inside the scratch directory with relative names.
  for (const char* name : {"C:\\data\\tex.tga", "a.b.tga"}) {
    SCOPED_TRACE(name);
    WriteBytes(name, file);
    std::string path = name;
    PZMR_IMAGE img = nullptr;
    ASSERT_EQ(0, ZMR_CreateImage(nullptr, &img, &path[0], nullptr, nullptr, nullptr));
    ZMR_DestroyImage(&img);
    EXPECT_EQ(nullptr, img);
  }
  EXPECT_TRUE(FileExists("C:\\data\\tex.qmtf"));
  EXPECT_TRUE(FileExists("a.b.qmtf"));
  // The working directory belongs to the whole process, so later tests would inherit the change.
  ASSERT_EQ(0, chdir(cwd.c_str()));
}

TEST_F(ImageObject, GreyJpegIsRefusedWithoutACacheFile) {
  std::vector<uint8_t> grey(8 * 8, 40);
  WriteJpeg(dir.Path("g.jpg"), grey.data(), 8, 8, 1, 90);
  INT hr = 0;
  image = Load("g.jpg", nullptr, &hr);
  EXPECT_EQ(-1, hr);
  EXPECT_EQ(nullptr, image);
  EXPECT_FALSE(FileExists(dir.Path("g.qmtf")));
}

// A null command is the one that loads from a file; the word "File" is unknown. The odd capitals
// of "bUFFER" show that case doesn't matter in a command name.
TEST_F(ImageObject, FactoryFailures) {
  std::string missing = dir.Path("none.png");
  struct Case {
    const char* cmd;
    char* file;
    INT result;
    const char* message;
  } cases[] = {
      {"Resource", &missing[0], ZMR_EUNSERVED, ""},
      {"bUFFER", &missing[0], ZMR_EUNSERVED, ""},
      {"File", &missing[0], ZMR_EUNKNOWN, ""},
      {nullptr, &missing[0], ZMR_EFILE, "Image Failed: "},
      {nullptr, nullptr, ZMR_EFILE, "Image Failed: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmd ? c.cmd : "(null)");
    PZMR_IMAGE img = reinterpret_cast<PZMR_IMAGE>(1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.result, ZMR_CreateImage(c.cmd, &img, c.file, nullptr, nullptr, nullptr));
    // An empty message is found in any output, so those rows check only the result and the
    // pointer.
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find(c.message));
    EXPECT_EQ(nullptr, img);
  }
  EXPECT_EQ(0, ZMR_DestroyImage(nullptr));
}

// A name too long to split whole would name some other cache file: none is written and
// the picture is used from memory.
TEST_F(ImageObject, PathTooLongToSplitWholeWritesNoCache) {
  std::string sub = dir.Path(std::string(170, 'd'));
  std::filesystem::create_directory(sub);
  std::string path = sub + "/t.tga";
  WriteBytes(path, OnePixelTga(8, 4, 8));
  PZMR_IMAGE img = nullptr;
  testing::internal::CaptureStdout();
  INT hr = ZMR_CreateImage(nullptr, &img, &path[0], nullptr, nullptr, nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(0, hr);
  EXPECT_NE(std::string::npos, out.find("not written (File name too long)")) << out;
  ASSERT_NE(nullptr, img);
  EXPECT_EQ(Rgb565(8, 4, 8), Packed(img, 0));
  ZMR_DestroyImage(&img);
  // The one file is the source itself. The conversion was still used, as the packed value 0x0821
  // above shows.
  EXPECT_EQ(1u, FilesIn(sub));
}

// Whatever stands under the cache name, the cache is written as a file of its own and
// nothing another name leads to changes.
TEST_F(ImageObject, CacheIsNeverWrittenThroughALink) {
  const std::string kept = "fourteen bytes";
  struct Case {
    const char* what;
    void (*make)(const std::string& target, const std::string& cache);
  } cases[] = {
      {"symbolic link",
       [](const std::string& t, const std::string& c) { std::filesystem::create_symlink(t, c); }},
      {"hard link",
       [](const std::string& t, const std::string& c) { std::filesystem::create_hard_link(t, c); }},
      {"dangling link",
       [](const std::string& t, const std::string& c) {
         std::filesystem::create_symlink(t + ".none", c);
       }},
  };
  WriteBytes(dir.Path("tex.tga"), OnePixelTga(10, 20, 30));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the name itself, never what a link points to. In the first round there is nothing to
    // remove, which is no error.
    std::filesystem::remove(dir.Path("tex.qmtf"));
    WriteBytes(dir.Path("target"), kept.data(), kept.size());
    c.make(dir.Path("target"), dir.Path("tex.qmtf"));
    testing::internal::CaptureStdout();
    image = Load("tex.tga");
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(Rgb565(10, 20, 30), Packed(image, 0));
    ZMR_DestroyImage(&image);
    // The cache would be 66 bytes, so a write through either live link would show in this text.
    // For the hard link this is the deciding check, since both names are regular files anyway.
    EXPECT_EQ(kept, ReadText(dir.Path("target")));
    EXPECT_FALSE(std::filesystem::exists(dir.Path("target.none")));
    // symlink_status doesn't follow links, so a link left in place would be seen as one.
    EXPECT_TRUE(
        std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.Path("tex.qmtf"))));
    EXPECT_EQ(64u + 2, ReadBytes(dir.Path("tex.qmtf")).size());
  }
}

TEST_F(ImageObject, DirectoryOfTheCacheNameIsLeftAloneAndReported) {
  std::filesystem::create_directory(dir.Path("tex.qmtf"));
  WriteBytes(dir.Path("tex.qmtf/inside"), "x", 1);
  WriteBytes(dir.Path("tex.tga"), OnePixelTga(10, 20, 30));
  testing::internal::CaptureStdout();
  image = Load("tex.tga");
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(Rgb565(10, 20, 30), Packed(image, 0));
  // The type is QMTF even though no cache file could be written: it describes the converted
  // picture in memory.
  EXPECT_EQ(ZMR_IMG_QMTF, image->GetFileType());
  EXPECT_EQ("Texture cache " + dir.Path("tex.qmtf") +
                " not written (Is a directory): the picture is used from memory.\n",
            out);
  EXPECT_EQ("x", ReadText(dir.Path("tex.qmtf/inside")));
}

// A game installed read-only: its pictures load from memory, one line each says why
// the cache was not written, and an older cache file there is neither read nor changed.
TEST_F(ImageObject, ReadOnlyFolderLoadsFromMemory) {
  WriteBytes(dir.Path("tex.tga"), OnePixelTga(10, 20, 30));
  // Differs from 0x08A3, which the source packs to, so the pixel check below reveals whether the
  // old cache was read.
  const uint16_t stale = 0x1234;
  KzImg_SaveQmt(&stale, ZMR_IMG_FMT_RGB, ZMR_IMG_TYPE_565, 1, 1, 2, 0,
                dir.Path("old.qmtf").c_str());
  WriteBytes(dir.Path("old.tga"), OnePixelTga(10, 20, 30));
  Bytes staleFile = ReadBytes(dir.Path("old.qmtf"));
  // Everything the test has to write comes before this point.
  ReadOnlyFolder readOnly(dir.Dir());
  ASSERT_EQ("", readOnly.Error());

  for (const char* name : {"tex", "old"}) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStdout();
    image = Load(std::string(name) + ".tga");
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(Rgb565(10, 20, 30), Packed(image, 0));
    EXPECT_EQ(ZMR_IMG_TYPE_565, image->GetType());
    EXPECT_EQ(2, image->GetImgD());
    ZMR_DestroyImage(&image);
    EXPECT_EQ("Texture cache " + dir.Path(std::string(name) + ".qmtf") + " not written (" +
                  readOnly.Reason() + "): the picture is used from memory.\n",
              out);
  }
  EXPECT_FALSE(FileExists(dir.Path("tex.qmtf")));
  EXPECT_EQ(staleFile, ReadBytes(dir.Path("old.qmtf")));
}

// A game that ships only the converted files names the source pictures all the same.
TEST_F(ImageObject, AbsentSourceLoadsItsQmtf) {
  const uint16_t px[2] = {0xABCD, 0x1234};
  KzImg_SaveQmt(px, ZMR_IMG_FMT_RGBA, ZMR_IMG_TYPE_5551, 2, 1, 2, 0xFF00FF,
                dir.Path("tex.qmtf").c_str());
  // All three names lead to the same tex.qmtf, and the extension may be in capitals.
  for (const char* name : {"tex.png", "tex.TGA", "tex.jpg"}) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStdout();
    image = Load(name);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(ZMR_IMG_QMTF, image->GetFileType());
    EXPECT_EQ(ZMR_IMG_TYPE_5551, image->GetType());
    // No key was passed to Load, so this one comes from the file.
    EXPECT_EQ(0xFF00FF, image->GetImgC());
    EXPECT_EQ(0, memcmp(px, image->GetPixels(), 4));
    ZMR_DestroyImage(&image);
  }
  EXPECT_EQ(1u, FilesIn(dir.Dir()));

  // A name no decoder takes stays refused, cache or not.
  INT hr = 0;
  EXPECT_EQ(nullptr, Load("tex.jpeg", nullptr, &hr));
  EXPECT_EQ(ZMR_EFILE, hr);

  // Neither the source nor its cache: the source's failure, as before.
  testing::internal::CaptureStdout();
  Load("other.png", nullptr, &hr);
  EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("Image Failed: "));
  EXPECT_EQ(ZMR_EFILE, hr);
}

}  // namespace
