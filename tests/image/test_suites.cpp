// Every file of the real-file suites through the front end and the image object,
// compared with the suites' reference decodes (images/SOURCES.md).
#include <gtest/gtest.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <openssl/evp.h>
#include <png.h>
#include <sstream>
#include "ZMR_Image.h"
#include "img_fixture.h"

namespace {

// Runs each row of a suite's manifest through two routes. The first decodes the file into a
// Decoded, turns its pixels into top-first RGBA and compares a SHA-256 with the row's reference;
// PNG files go through CheckPng, which allows for gamma and background. The second creates an
// image object from a scratch copy and compares the cache file with the pixels in memory. The
// expect column chooses the checks in both: "decode", "reject", or anything else, where only
// surviving counts.
const std::string IMAGES = std::string(ZMR_TESTDATA) + "/images/";

struct Row {
  std::string path, suite, kind, notes, expect, sha, ref;
  int w = 0, h = 0, channels = 0;
  // True when one of the "; "-separated notes is exactly note.
  bool Has(const std::string& note) const {
    // The added separators make the ends match like the middle: "bKGD; gAMA=1.0" has the note
    // bKGD, but gAMA alone is not found because "=" follows it, not ";".
    std::string all = "; " + notes + ";";
    return all.find("; " + note + ";") != std::string::npos;
  }
  bool IsPng() const { return path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0; }
};

std::vector<Row> Manifest(const std::string& suite) {
  std::ifstream in(IMAGES + "manifest.tsv");
  std::string line;
  std::getline(in, line);
  std::vector<Row> rows;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string cell; std::getline(ss, cell, '\t');) f.push_back(cell);
    // A line with trailing empty columns yields fewer cells; padding to twelve keeps f[11]
    // readable, and a blank line then has an empty suite and is skipped.
    f.resize(12);
    if (f[1] != suite) continue;
    Row r;
    r.path = f[0], r.suite = f[1], r.kind = f[2], r.notes = f[6], r.expect = f[7];
    r.sha = f[10], r.ref = f[11];
    r.w = atoi(f[3].c_str()), r.h = atoi(f[4].c_str()), r.channels = atoi(f[5].c_str());
    rows.push_back(r);
  }
  return rows;
}

// The first string value of "key" in the row's reference JSON, "" when absent.
std::string RefValue(const Row& row, const std::string& key) {
  std::ifstream in(IMAGES + row.ref);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = text.find("\"" + key + "\": \"");
  if (at == std::string::npos) return "";
  // Skips the key and five characters (two quotes, colon, space and the value's opening quote), so
  // at stands on the value's first character.
  at += key.size() + 5;
  return text.substr(at, text.find('"', at) - at);
}

std::string Sha256(const Bytes& b) {
  unsigned char md[32];
  unsigned int n = 0;
  EVP_Digest(b.data(), b.size(), md, &n, EVP_sha256(), nullptr);
  char hex[65];
  for (int i = 0; i < 32; ++i) snprintf(hex + i * 2, 3, "%02x", md[i]);
  return hex;
}

// Owns the decoder's pixels until destruction, so pass it by reference: a copy would free the same
// buffer again.
struct Decoded {
  BYTE* pixels = nullptr;
  INT kind = 0, fmt = 0, type = 0, w = 0, h = 0, d = 0, key = 0;
  INT result = 0;
  explicit Decoded(const std::string& path) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    result = KzImg_CreateImageFromFile(&pixels, &kind, &fmt, &type, &w, &h, &d, &key, path.c_str());
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
  }
  ~Decoded() { KzImg_Free(pixels); }

  // RGBA, top row first, as the references are.
  Bytes TopRgba() const {
    bool bgrBottomUp = kind == ZMR_IMG_BMP || kind == ZMR_IMG_TGA;
    Bytes out((size_t)w * h * 4);
    for (INT y = 0; y < h; ++y) {
      // Rows are packed, w * d bytes each. With h = 3, a bottom-up picture supplies its row 2 for
      // y = 0 and row 0 for y = 2.
      const BYTE* s = pixels + (size_t)w * d * (bgrBottomUp ? h - 1 - y : y);
      BYTE* o = out.data() + (size_t)w * 4 * y;
      for (INT x = 0; x < w; ++x, s += d, o += 4) {
        if (d == 1) {
          o[0] = o[1] = o[2] = s[0];
        } else {
          o[0] = s[bgrBottomUp ? 2 : 0];
          o[1] = s[1];
          o[2] = s[bgrBottomUp ? 0 : 2];
        }
        o[3] = d == 4 ? s[3] : 255;
      }
    }
    return out;
  }
};

// libpng's own decode of a PNG with no gamma and no background: RGBA top row first,
// 8- or 16-bit values.
std::vector<uint16_t> PlainPng(const std::string& path, int* bitDepth) {
  std::vector<uint16_t> out;
  FILE* fp = fopen(path.c_str(), "rb");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Both vectors live outside the setjmp branch because a longjmp would not run the destructors of
  // objects created inside it. On a libpng error out is still empty, which CheckPng's size
  // assertion reports.
  std::vector<BYTE> block;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, fp);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    *bitDepth = png_get_bit_depth(png, info) == 16 ? 16 : 8;
    png_set_add_alpha(png, *bitDepth == 16 ? 0xFFFF : 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    // Asked after the update, which takes the transformations into account: a 32-pixel row of
    // 1-bit grey grows from 4 bytes to 128.
    size_t rowBytes = png_get_rowbytes(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    block.resize(rowBytes * h);
    for (png_uint_32 y = 0; y < h; ++y) rows.push_back(block.data() + y * rowBytes);
    png_read_image(png, rows.data());
    if (*bitDepth == 16)
      for (size_t i = 0; i + 1 < block.size(); i += 2)
        out.push_back((uint16_t)(block[i] << 8 | block[i + 1]));
    else
      out.assign(block.begin(), block.end());
  }
  png_destroy_read_struct(&png, &info, nullptr);
  fclose(fp);
  return out;
}

double FileGamma(const Row& row) {
  size_t at = row.notes.find("gAMA=");
  return at == std::string::npos ? 0 : atof(row.notes.c_str() + at + 5);
}

// The decoder corrects for a 2.2 screen when the file's gamma is far enough from it.
bool GammaApplies(const Row& row) {
  double g = FileGamma(row);
  // A gamma of 0.45455 gives about 1.0 and is left alone; 1.0 gives 2.2, which is 1.2 off, and is
  // corrected. A row without gamma reads as 0 and never applies.
  return g > 0 && std::fabs(g * 2.2 - 1) >= 0.05;
}

void CheckPng(const Row& row, const Decoded& img) {
  bool background = row.Has("bKGD");
  bool alpha = row.channels == 2 || row.channels == 4;  // tRNS counts as alpha
  // Composing over a background uses the alpha up, so a four-channel file with bKGD must come out
  // with depth 3; grey files widen to 3 as well.
  EXPECT_EQ(alpha && !background ? 4 : 3, img.d);
  if (!GammaApplies(row)) {
    // Over a background, opaque pictures stay as they are.
    std::string expect = row.sha;
    if (background && alpha) {
      // The 16-bit composite is preferred, then the 8-bit one; when the reference has neither,
      // expect stays empty and the pixels are not compared.
      expect = RefValue(row, "composited16_then_strip8_sha256");
      if (expect.empty()) expect = RefValue(row, "composited_rgba8_sha256");
    }
    if (!expect.empty()) {
      EXPECT_EQ(expect, Sha256(img.TopRgba()));
    }
    return;
  }
  if (background) return;  // composed in linear light: sizes only

  // Gamma files: libpng's plain decode must be the reference; ours is that corrected.
  int bits = 8;
  std::vector<uint16_t> plain = PlainPng(IMAGES + row.path, &bits);
  // The last loop indexes ours by plain's size, so a failed or wrongly sized decode must stop
  // here.
  ASSERT_EQ((size_t)row.w * row.h * 4, plain.size());
  Bytes plain8(plain.size());
  for (size_t i = 0; i < plain.size(); ++i)
    plain8[i] = (BYTE)(bits == 16 ? plain[i] >> 8 : plain[i]);
  EXPECT_EQ(row.sha, Sha256(plain8));

  // For gamma 1.0 the exponent is 0.4545: an 8-bit 64 becomes 255 * (64 / 255)^0.4545, about 136.
  // Sixteen-bit files are corrected from their full values, not from plain8.
  double exponent = 1.0 / (FileGamma(row) * 2.2), top = bits == 16 ? 65535.0 : 255.0;
  Bytes ours = img.TopRgba();
  int worst = 0;
  for (size_t i = 0; i < plain.size(); ++i) {
    // Every fourth value is alpha, which gamma leaves alone.
    int expect =
        i % 4 == 3 ? plain8[i] : (int)std::floor(255 * std::pow(plain[i] / top, exponent) + 0.5);
    worst = std::max(worst, std::abs(expect - ours[i]));
  }
  EXPECT_LE(worst, 1);
}

void CheckDecoded(const Row& row, const Decoded& img) {
  ASSERT_EQ(0, img.result);
  EXPECT_EQ(row.w, img.w);
  EXPECT_EQ(row.h, img.h);
  if (row.IsPng()) return CheckPng(row, img);

  Bytes rgba = img.TopRgba();
  std::string expect = row.sha;
  if (row.suite == "bmpsuite") {
    EXPECT_EQ(row.Has("bpp32") ? 4 : 3, img.d);
    // The reference takes a 32-bit file's fourth byte as padding; the decoder
    // keeps it as alpha, so only colour is compared.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  } else {
    EXPECT_EQ(row.channels, img.d);
  }
  EXPECT_EQ(expect, Sha256(rgba));
}

class Suite : public testing::TestWithParam<const char*> {};

TEST_P(Suite, FrontEndAgreesWithReferences) {
  std::vector<Row> rows = Manifest(GetParam());
  // Without this, a missing manifest or a misspelt suite would pass with nothing tested.
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path + " (" + row.expect + ")");
    Decoded img(IMAGES + row.path);
    if (row.expect == "decode") {
      CheckDecoded(row, img);
    } else if (row.expect == "reject") {
      // Refused by the decoder, or (16-bit TGA) handed on at a depth the image
      // object refuses.
      if (img.result == 0)
        EXPECT_TRUE(img.d != 3 && img.d != 4) << "depth " << img.d;
      else
        EXPECT_EQ(ZMR_ECREATE, img.result);
    }
  }
}

// Turns a/b.bmp into a_b.bmp so that one scratch folder holds the copies. The names must stay
// distinct, since copy_file fails on an existing target.
std::string Flat(const Row& row) {
  std::string name = row.path;
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

TEST_P(Suite, ImageObjectWritesItsCacheAndReadsItBack) {
  ScratchDir dir;
  for (const Row& row : Manifest(GetParam())) {
    SCOPED_TRACE(row.path + " (" + row.expect + ")");
    std::string src = dir.Path(Flat(row));
    std::filesystem::copy_file(IMAGES + row.path, src);
    // The cache is looked for beside its source, hence the scratch copy: x.bmp gives x.qmtf.
    std::string cache = src.substr(0, src.rfind('.')) + ".qmtf";

    PZMR_IMAGE image = nullptr;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    INT hr = ZMR_CreateImage(nullptr, &image, &src[0], nullptr, nullptr, nullptr);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    if (row.expect != "decode" && row.expect != "reject") {
      ZMR_DestroyImage(&image);  // corrupt or optional files: surviving them is the test
      continue;
    }
    if (row.expect == "reject") {
      EXPECT_LT(hr, 0);
      EXPECT_EQ(nullptr, image);
      EXPECT_FALSE(FileExists(cache));
      continue;
    }
    ASSERT_EQ(0, hr);
    EXPECT_EQ(ZMR_IMG_QMTF, image->GetFileType());
    EXPECT_EQ(2, image->GetImgD());
    EXPECT_EQ(row.w, image->GetImgW());
    Bytes file = ReadBytes(cache);
    // 64 bytes come before the pixels, then two bytes a pixel: 32 x 32 gives 2112. The size must
    // hold before memcmp reads that far into the image's pixels.
    ASSERT_EQ(64 + (size_t)row.w * row.h * 2, file.size());
    EXPECT_EQ(0, memcmp(file.data() + 64, image->GetPixels(), file.size() - 64));
    ZMR_DestroyImage(&image);
  }
}

INSTANTIATE_TEST_SUITE_P(Images, Suite,
                         testing::Values("pngsuite", "bmpsuite", "tga-ftrvxmtrx", "tga-pillow",
                                         "jpeg-libjpeg-turbo", "jpeg-imagers"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Test names may hold only letters, digits and underscores, so
                           // tga-pillow becomes tga_pillow.
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
