// Loading a 512 x 512 photo: the bare libraries, the image object (decode, convert,
// write the cache, read it back), the cache file alone, and the 16-bit packing.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <vector>
#include "ZMR_Image.h"
#include "image/zmr_image_local.h"
#include "img_fixture.h"

namespace {

const int SIDE = 512;
ScratchDir* g_dir;

std::string Path(const char* name) { return g_dir->Path(name); }

// A 512 x 512 crop of a real photo, rows past its bottom mirrored back; RGBA, top first.
std::vector<uint8_t> MakePhoto() {
  BYTE* src = nullptr;
  INT w, h, d;
  std::string file = std::string(ZMR_TESTDATA) + "/images/jpeg-imagers/progressive/3.jpg";
  if (KzImg_LoadJpg(&src, &w, &h, &d, file.c_str()) != 0 || w < SIDE || d != 3) abort();
  std::vector<uint8_t> rgba((size_t)SIDE * SIDE * 4);
  for (int y = 0; y < SIDE; ++y) {
    int sy = y < h ? y : 2 * h - 1 - y;
    for (int x = 0; x < SIDE; ++x) {
      const BYTE* s = src + ((size_t)sy * w + x) * 3;
      uint8_t* o = &rgba[((size_t)y * SIDE + x) * 4];
      o[0] = s[0], o[1] = s[1], o[2] = s[2], o[3] = (uint8_t)(x ^ y);
    }
  }
  KzImg_Free(src);
  return rgba;
}

void WriteFixtures() {
  std::vector<uint8_t> rgba = MakePhoto();
  std::vector<uint8_t> rgb;
  for (size_t i = 0; i < rgba.size(); i += 4)
    rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
  WritePng(Path("photo.png"), rgb.data(), SIDE, SIDE, 3);
  WriteJpeg(Path("photo.jpg"), rgb.data(), SIDE, SIDE, 3, 90);

  Bytes tga = TgaHeader(2, SIDE, SIDE, 32, 0x28);  // top-left origin, 8 alpha bits
  for (size_t i = 0; i < rgba.size(); i += 4)
    tga.insert(tga.end(), {rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]});
  WriteBytes(Path("photo.tga"), tga);

  // The cache file of the PNG, for the fast path.
  PZMR_IMAGE image = nullptr;
  std::string png = Path("photo.png");
  if (ZMR_CreateImage(nullptr, &image, &png[0], nullptr, nullptr, nullptr) != 0) abort();
  ZMR_DestroyImage(&image);
}

void BareLibpng(benchmark::State& state) {
  std::vector<BYTE> block((size_t)SIDE * SIDE * 3);
  std::vector<png_bytep> rows(SIDE);
  for (int y = 0; y < SIDE; ++y) rows[y] = block.data() + (size_t)y * SIDE * 3;
  for (auto _ : state) {
    FILE* fp = fopen(Path("photo.png").c_str(), "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
      png_init_io(png, fp);
      png_read_info(png, info);
      png_read_update_info(png, info);
      png_read_image(png, rows.data());
      png_read_end(png, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(fp);
    benchmark::DoNotOptimize(block.data());
  }
}

void BareLibjpeg(benchmark::State& state) {
  std::vector<BYTE> block((size_t)SIDE * SIDE * 3);
  for (auto _ : state) {
    FILE* fp = fopen(Path("photo.jpg").c_str(), "rb");
    jpeg_decompress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_stdio_src(&c, fp);
    jpeg_read_header(&c, TRUE);
    jpeg_start_decompress(&c);
    while (c.output_scanline < c.output_height) {
      JSAMPROW row = block.data() + (size_t)c.output_scanline * SIDE * 3;
      jpeg_read_scanlines(&c, &row, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    fclose(fp);
    benchmark::DoNotOptimize(block.data());
  }
}

void BareTga(benchmark::State& state) {
  for (auto _ : state) {
    BYTE* pixels = nullptr;
    INT w, h, d;
    KzImg_LoadTga(&pixels, &w, &h, &d, Path("photo.tga").c_str());
    KzImg_Free(pixels);
  }
}

void CreateImage(benchmark::State& state, const char* name) {
  std::string path = Path(name);
  for (auto _ : state) {
    PZMR_IMAGE image = nullptr;
    if (ZMR_CreateImage(nullptr, &image, &path[0], nullptr, nullptr, nullptr) != 0)
      state.SkipWithError("load failed");
    ZMR_DestroyImage(&image);
  }
}

void Pack(benchmark::State& state, INT depth, INT key) {
  std::vector<uint8_t> rgba = MakePhoto();
  std::vector<uint16_t> out((size_t)SIDE * SIDE);
  INT format, type;
  for (auto _ : state) {
    KzImg_PackRgba(out.data(), rgba.data(), out.size(), depth, key, &format, &type);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed((int64_t)state.iterations() * SIDE * SIDE);
  state.SetBytesProcessed((int64_t)state.iterations() * SIDE * SIDE * 6);
}

}  // namespace

BENCHMARK(BareLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CreateImage, png, "photo.png")->Unit(benchmark::kMillisecond);
BENCHMARK(BareLibjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CreateImage, jpg, "photo.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK(BareTga)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CreateImage, tga, "photo.tga")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CreateImage, qmtf, "photo.qmtf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pack, rgb565, 3, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Pack, rgba5551, 3, 0xFF00FF)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Pack, rgba4444, 4, 0)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  ScratchDir dir;
  g_dir = &dir;
  WriteFixtures();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
