// Image loading side by side with the decoders a game programmer would call instead. Each
// pair does the same work: one file's pixels into a fresh block, with the same transforms
// (stb_image asked for the kit's channel count; libpng and libjpeg-turbo called as the kit
// calls them). Then the .qmtf load against its floor, and the image object's whole path
// with each of its parts. Real files from tests/data, and one large picture of each kind
// made from a real photo. Medians:
//   bench_image --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "bench_run.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

#include "ZMR_Image.h"
#include "image/img_local.h"
#include "image/zmr_image_local.h"
#include "img_fixture.h"

namespace {

// Set by main before RegisterAll runs. The fixture writers and the cache-write benchmark take
// their paths from it, so the directory has to outlive the whole run.
ScratchDir* g_dir;

std::string Data(const char* name) { return std::string(ZMR_TESTDATA) + "/images/" + name; }

// Returns void so that a benchmark can write "return Fail(...)" and leave its timing loop in the
// same statement. ZmrBench_Run then counts the run as failed and the program exits with 1.
void Fail(benchmark::State& state, const char* what) { state.SkipWithError(what); }

// ---- the kit's decoders and their anchors ----

void Kit(benchmark::State& state, const std::string& file, INT kind) {
  for (auto _ : state) {
    BYTE* px = nullptr;
    INT w, h, d;
    // Starts negative so that a kind outside the four cases ends as a failed decode, not as a use
    // of the null block.
    INT hr = -1;
    BYTE r, g, b;
    switch (kind) {
      case ZMR_IMG_BMP: hr = KzImg_LoadBmp(&px, &w, &h, &d, file.c_str()); break;
      case ZMR_IMG_TGA: hr = KzImg_LoadTga(&px, &w, &h, &d, file.c_str()); break;
      case ZMR_IMG_PNG: hr = KzImg_LoadPng(&px, &w, &h, &d, &r, &g, &b, file.c_str()); break;
      case ZMR_IMG_JPG: hr = KzImg_LoadJpg(&px, &w, &h, &d, file.c_str()); break;
    }
    if (hr < 0) return Fail(state, "kit decode failed");
    benchmark::DoNotOptimize(px);
    // Freed inside the loop, so each pass pays for a fresh block and its release, as the other
    // decoders here do.
    KzImg_Free(px);
  }
}

// The channel count comes from KitChannels. Passing it makes stb_image convert to the same bytes
// per pixel as the kit; n still receives the file's own count, which is not needed.
void Stb(benchmark::State& state, const std::string& file, int channels) {
  for (auto _ : state) {
    int w, h, n;
    stbi_uc* px = stbi_load(file.c_str(), &w, &h, &n, channels);
    if (!px) return Fail(state, "stbi_load failed");
    benchmark::DoNotOptimize(px);
    stbi_image_free(px);
  }
}

// libpng as the kit uses it: 8-bit RGB or RGBA out, palette and low-bit grey expanded,
// transparency as alpha, the background composed in, gamma corrected.
void Libpng(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    FILE* fp = fopen(file.c_str(), "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    BYTE* block = nullptr;
    std::vector<png_bytep> rows;
    // The direct call returns 0 and the decode runs. With no error handler given, libpng reports
    // an error by jumping back here with a nonzero value, which leads past the decode to the
    // destroy call.
    if (setjmp(png_jmpbuf(png)) == 0) {
      png_init_io(png, fp);
      png_read_info(png, info);
      int bitDepth = png_get_bit_depth(png, info), colorType = png_get_color_type(png, info);
      if (bitDepth == 16) png_set_strip_16(png);
      if (colorType == PNG_COLOR_TYPE_PALETTE || bitDepth < 8 ||
          png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
      if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
      png_color_16p background;
      // The background colour is stored in the file's own form, so it is taken as being in the
      // file's gamma, and the 1 asks for it to be expanded along with the pixels.
      if (png_get_bKGD(png, info, &background))
        png_set_background(png, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
      double gamma;
      // 2.2 is the screen's gamma. A file without a gAMA chunk gets no correction.
      if (png_get_gAMA(png, info, &gamma)) png_set_gamma(png, 2.2, gamma);
      png_set_interlace_handling(png);
      // The transforms count in the row size only after this call, so png_get_rowbytes has to
      // follow it. An 8-bit palette row of 32 pixels without transparency goes from 32 bytes to
      // 96; a block sized before the call would be too small.
      png_read_update_info(png, info);
      size_t rowBytes = png_get_rowbytes(png, info);
      png_uint_32 h = png_get_image_height(png, info);
      block = new BYTE[rowBytes * h];
      rows.resize(h);
      // One block holds the picture with the top row first, and libpng writes through these row
      // pointers into it.
      for (png_uint_32 y = 0; y < h; ++y) rows[y] = block + y * rowBytes;
      png_read_image(png, rows.data());
      png_read_end(png, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(fp);
    benchmark::DoNotOptimize(block);
    delete[] block;
  }
}

// libjpeg-turbo with its default output, as many rows a call as it will take.
void Libjpeg(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    FILE* fp = fopen(file.c_str(), "rb");
    jpeg_decompress_struct c;
    jpeg_error_mgr err;
    // The error manager has to be in place before jpeg_create_decompress, which may already report
    // through it. The standard one ends the process on a fatal error, so no failure branch
    // follows.
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_stdio_src(&c, fp);
    jpeg_read_header(&c, TRUE);
    jpeg_start_decompress(&c);
    // The output width and component count are final only once decompression has started.
    size_t row = (size_t)c.output_width * c.output_components;
    BYTE* block = new BYTE[row * c.output_height];
    std::vector<JSAMPROW> rows(c.output_height);
    for (JDIMENSION y = 0; y < c.output_height; ++y) rows[y] = block + y * row;
    // A call may return fewer rows than asked for. Each one advances output_scanline, so the next
    // continues at the first row still missing. All rows must be read before
    // jpeg_finish_decompress, which otherwise raises an error.
    while (c.output_scanline < c.output_height)
      jpeg_read_scanlines(&c, rows.data() + c.output_scanline, c.output_height - c.output_scanline);
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    fclose(fp);
    benchmark::DoNotOptimize(block);
    delete[] block;
  }
}

// ---- the .qmtf file and its floor ----

void KitQmtf(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    BYTE* px = nullptr;
    INT f, t, w, h, d, k;
    if (KzImg_LoadQmt(&px, &f, &t, &w, &h, &d, &k, file.c_str()) < 0)
      return Fail(state, "load failed");
    benchmark::DoNotOptimize(px);
    KzImg_Free(px);
  }
}

// What no loader can beat: open, map, one copy into a fresh block.
void MappedCopy(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    int fd = open(file.c_str(), O_RDONLY);
    struct stat st;
    fstat(fd, &st);
    size_t size = (size_t)st.st_size;
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // Only the bytes after the header are copied, so the file has to be longer than the header;
    // the size is unsigned and would wrap round.
    BYTE* block = new BYTE[size - ZMR_QMTF_HEADER];
    // The mapping is filled page by page as it is touched, so the cost of getting at the file's
    // data falls mostly in this copy.
    memcpy(block, (const BYTE*)map + ZMR_QMTF_HEADER, size - ZMR_QMTF_HEADER);
    munmap(map, size);
    close(fd);
    benchmark::DoNotOptimize(block);
    delete[] block;
  }
}

// ---- the image object: the whole path, then each part ----

void ObjectWhole(benchmark::State& state, const std::string& file) {
  // A local copy gives &path[0] as a writable pointer, which the const file name could not.
  std::string path = file;
  for (auto _ : state) {
    PZMR_IMAGE image = nullptr;
    if (ZMR_CreateImage(nullptr, &image, &path[0], nullptr, nullptr, nullptr) != 0)
      return Fail(state, "load failed");
    ZMR_DestroyImage(&image);
  }
}

// Also serves ObjectReadBack, which hands it a .qmtf path: the same call takes both kinds of file
// and reports the kind it found.
void ObjectDecode(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    BYTE* px = nullptr;
    INT k, f, t, w, h, d, c;
    if (KzImg_CreateImageFromFile(&px, &k, &f, &t, &w, &h, &d, &c, file.c_str()) < 0)
      return Fail(state, "decode failed");
    benchmark::DoNotOptimize(px);
    KzImg_Free(px);
  }
}

// Decoded pixels in a block of their own, w * h * d bytes without row padding and in the decoder's
// own order. The kind is kept because ObjectConvert works out the channel and row order from it.
struct Decoded {
  std::vector<BYTE> pixels;
  INT kind = 0, w = 0, h = 0, d = 0;
};

Decoded Decode(const std::string& file) {
  Decoded out;
  BYTE* px = nullptr;
  INT f, t, c;
  if (KzImg_CreateImageFromFile(&px, &out.kind, &f, &t, &out.w, &out.h, &out.d, &c, file.c_str()) <
      0)
    abort();
  out.pixels.assign(px, px + (size_t)out.w * out.h * out.d);
  KzImg_Free(px);
  return out;
}

// Decoded rows to RGBA and 16 bits, as the object does it, into a fresh block.
void ObjectConvert(benchmark::State& state, const std::string& file) {
  // Decoded once before the loop, so that only the conversion is timed.
  Decoded src = Decode(file);
  // The flag settles two things: blue comes before red, and the rows are already in the output's
  // order. Other kinds are turned upside down. With h = 3 and y = 0, a PNG's source row 0 goes to
  // output row 2, while a BMP's source row 2 goes to output row 2.
  bool blueFirst = src.kind == ZMR_IMG_BMP || src.kind == ZMR_IMG_TGA;
  std::vector<BYTE> rgba((size_t)src.w * 4);
  size_t row = (size_t)src.w * src.d;
  for (auto _ : state) {
    uint16_t* out = new uint16_t[(size_t)src.w * src.h];
    INT format, type;
    for (INT y = 0; y < src.h; ++y) {
      const BYTE* s = src.pixels.data() + row * (size_t)(blueFirst ? src.h - 1 - y : y);
      // The inner call runs first and returns the row to pack. The scratch row is reused for every
      // y, so each row must be packed before the next is converted.
      KzImg_PackRgba(out + (size_t)src.w * (src.h - 1 - y),
                     KzImg_ToRgbaRow(rgba.data(), s, blueFirst, src.w, src.d), src.w, src.d, 0,
                     &format, &type);
    }
    benchmark::DoNotOptimize(out);
    delete[] out;
  }
}

void ObjectCacheWrite(benchmark::State& state, const std::string& file) {
  Decoded src = Decode(file);
  // Only the picture's size matters here: the pixels are one constant value, and w * h * 2 bytes
  // are written whatever the file shows.
  std::vector<uint16_t> packed((size_t)src.w * src.h, 0x1234);
  std::string cache = g_dir->Path("write.qmtf");
  for (auto _ : state)
    if (KzImg_WriteQmt(packed.data(), ZMR_IMG_FMT_RGB, ZMR_IMG_TYPE_565, src.w, src.h, 2, 0,
                       cache.c_str()) != 0)
      return Fail(state, "write failed");
}

void ObjectReadBack(benchmark::State& state, const std::string& file) {
  // Swaps the last extension, so r24.tga is read back from r24.qmtf. That file has to exist before
  // the run, which is why RegisterAll loads each picture once.
  std::string cache = file.substr(0, file.rfind('.')) + ".qmtf";
  ObjectDecode(state, cache);
}

// ---- fixtures ----

// A real photo (650 x 470) mirrored out to w x h; RGBA, top row first, alpha a pattern.
std::vector<BYTE> Photo(int w, int h) {
  BYTE* src = nullptr;
  INT sw, sh, sd;
  if (KzImg_LoadJpg(&src, &sw, &sh, &sd, Data("jpeg-imagers/progressive/3.jpg").c_str()) != 0)
    abort();
  auto mirror = [](int v, int n) {
    // The pattern repeats every 2n pixels and shows the edge pixel twice, so copies meet without a
    // seam. For n = 650, 649 and 650 both give 649, 651 gives 648, and 1299 and 1300 both give 0.
    v %= 2 * n;
    return v < n ? v : 2 * n - 1 - v;
  };
  std::vector<BYTE> rgba((size_t)w * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The factor 3 relies on the photo decoding to three bytes per pixel.
      const BYTE* s = src + ((size_t)mirror(y, sh) * sw + mirror(x, sw)) * 3;
      BYTE* o = &rgba[((size_t)y * w + x) * 4];
      o[0] = s[0], o[1] = s[1], o[2] = s[2], o[3] = (BYTE)(x ^ y);
    }
  KzImg_Free(src);
  return rgba;
}

// Keeps the first n channels of each pixel after an optional swap of red and blue; n is at most 4.
// The pixel 10, 20, 30, 40 with n = 3 and blue first becomes 30, 20, 10.
std::vector<BYTE> Channels(const std::vector<BYTE>& rgba, int n, bool blueFirst) {
  std::vector<BYTE> out;
  out.reserve(rgba.size() / 4 * n);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    BYTE px[4] = {rgba[i + (blueFirst ? 2 : 0)], rgba[i + 1], rgba[i + (blueFirst ? 0 : 2)],
                  rgba[i + 3]};
    out.insert(out.end(), px, px + n);
  }
  return out;
}

// Bottom-left origin rows (bottom row first) from top-first pixels of n bytes.
Bytes BottomUp(const std::vector<BYTE>& px, int w, int h, int n, size_t stride) {
  Bytes out;
  for (int y = h - 1; y >= 0; --y) {
    out.insert(out.end(), px.begin() + (size_t)y * w * n, px.begin() + (size_t)(y + 1) * w * n);
    // Pads the row with zero bytes up to the stride, which must be at least w * n.
    out.resize(out.size() + stride - (size_t)w * n);
  }
  return out;
}

// RLE packets of one row at a time: runs of equal pixels, raw packets between.
Bytes TgaRle(const Bytes& px, int w, int h, int n) {
  Bytes out;
  for (int y = 0; y < h; ++y) {
    const BYTE* row = px.data() + (size_t)y * w * n;
    // Starts again at each row, so no packet crosses a row's end.
    for (int x = 0; x < w;) {
      int run = 1;
      while (x + run < w && run < 128 && !memcmp(row + (x + run) * n, row + x * n, n)) ++run;
      if (run > 1) {
        // The high bit marks a run and the low seven bits hold its length less one, hence the
        // limit of 128. Five equal pixels become 0x84 and one pixel.
        out.push_back((BYTE)(0x80 | (run - 1)));
        out.insert(out.end(), row + x * n, row + (x + 1) * n);
        x += run;
        continue;
      }
      int raw = 1;
      // A raw packet stops before a pixel that equals the one after it, leaving that pair to start
      // a run. The row A B C C gives 0x01 A B, then 0x81 C. The row's last pixel has no successor
      // and joins the packet.
      while (x + raw < w && raw < 128 &&
             (x + raw + 1 >= w || memcmp(row + (x + raw) * n, row + (x + raw + 1) * n, n)))
        ++raw;
      out.push_back((BYTE)(raw - 1));
      out.insert(out.end(), row + x * n, row + (x + raw) * n);
      x += raw;
    }
  }
  return out;
}

std::string WriteTga(const char* name, const std::vector<BYTE>& rgba, int w, int h, int n,
                     bool rle) {
  Bytes px = BottomUp(Channels(rgba, n, true), w, h, n, (size_t)w * n);
  // TGA image type 10 is run-length encoded true colour and type 2 the same uncompressed.
  Bytes file = TgaHeader(rle ? 10 : 2, w, h, n * 8, n == 4 ? 8 : 0);
  Bytes body = rle ? TgaRle(px, w, h, n) : px;
  file.insert(file.end(), body.begin(), body.end());
  WriteBytes(g_dir->Path(name), file);
  return g_dir->Path(name);
}

std::string WriteBmp(const char* name, const std::vector<BYTE>& rgba, int w, int h) {
  // BMP rows are padded to a multiple of four bytes: a width of 3 needs 9 bytes and takes 12,
  // while 2048 needs 6144 and takes no padding.
  size_t stride = ((size_t)w * 3 + 3) & ~(size_t)3;
  // The pixels start after 54 bytes, the 14-byte file header and the 40-byte info header. At 2048
  // x 2048 the whole file is 54 + 12,582,912 bytes.
  Bytes file = BmpHeader(w, h, 24, 54, 0, 0, (uint32_t)(54 + stride * h));
  Bytes px = BottomUp(Channels(rgba, 3, true), w, h, 3, stride);
  file.insert(file.end(), px.begin(), px.end());
  WriteBytes(g_dir->Path(name), file);
  return g_dir->Path(name);
}

std::string WriteQmtf(const char* name, int w, int h) {
  std::vector<uint16_t> px((size_t)w * h);
  // Keeps bits 16 to 31 of the product, which scatters the values yet gives the same file each
  // time: pixel 1 is 40503 and pixel 2 is 15470.
  for (size_t i = 0; i < px.size(); ++i) px[i] = (uint16_t)(i * 2654435761u >> 16);
  std::string path = g_dir->Path(name);
  KzImg_SaveQmt(px.data(), ZMR_IMG_FMT_RGB, ZMR_IMG_TYPE_565, w, h, 2, 0, path.c_str());
  return path;
}

// The channels the kit's decoder gives for a file, for stb_image to give as many.
int KitChannels(const std::string& file, INT kind) {
  BYTE* px = nullptr;
  // d stays 0 when the kind matches none of the loaders, and stb_image takes 0 as the file's own
  // channel count.
  INT w, h, d = 0;
  BYTE r, g, b;
  if (kind == ZMR_IMG_PNG) KzImg_LoadPng(&px, &w, &h, &d, &r, &g, &b, file.c_str());
  if (kind == ZMR_IMG_JPG) KzImg_LoadJpg(&px, &w, &h, &d, file.c_str());
  if (kind == ZMR_IMG_BMP) KzImg_LoadBmp(&px, &w, &h, &d, file.c_str());
  if (kind == ZMR_IMG_TGA) KzImg_LoadTga(&px, &w, &h, &d, file.c_str());
  KzImg_Free(px);
  return d;
}

void Register(const std::string& name, void (*fn)(benchmark::State&, const std::string&),
              const std::string& file) {
  // The library copies the name and the file path, so callers may pass temporaries and locals that
  // are gone by the time the benchmark runs.
  benchmark::RegisterBenchmark(name.c_str(), fn, file)->Unit(benchmark::kMicrosecond);
}

// Names run group/label/decoder, so a filter can pick a format, a file or a decoder. PNG and JPEG
// get a third entry for their own library. Registering also decodes the file once, untimed, to
// learn its channels.
void RegisterPair(const char* group, const std::string& label, const std::string& file, INT kind) {
  std::string base = std::string(group) + "/" + label + "/";
  benchmark::RegisterBenchmark((base + "kit").c_str(), Kit, file, kind)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark((base + "stb_image").c_str(), Stb, file, KitChannels(file, kind))
      ->Unit(benchmark::kMicrosecond);
  if (kind == ZMR_IMG_PNG) Register(base + "libpng", Libpng, file);
  if (kind == ZMR_IMG_JPG) Register(base + "libjpeg-turbo", Libjpeg, file);
}

void RegisterAll() {
  // Every fixture is built here, before the first benchmark and whatever the filter selects. The
  // largest photo alone takes 4096 * 4096 * 4 bytes, 64 MiB.
  std::vector<BYTE> big = Photo(2048, 2048), huge = Photo(4096, 4096), tall = Photo(216, 480);

  RegisterPair("bmp", "rgb24.bmp", Data("bmpsuite/g/rgb24.bmp"), ZMR_IMG_BMP);
  RegisterPair("bmp", "rgb32.bmp", Data("bmpsuite/g/rgb32.bmp"), ZMR_IMG_BMP);
  RegisterPair("bmp", "pal8.bmp", Data("bmpsuite/g/pal8.bmp"), ZMR_IMG_BMP);
  RegisterPair("bmp", "photo24_2048", WriteBmp("b24.bmp", big, 2048, 2048), ZMR_IMG_BMP);

  RegisterPair("tga", "utc24.tga", Data("tga-ftrvxmtrx/utc24.tga"), ZMR_IMG_TGA);
  RegisterPair("tga", "utc32.tga", Data("tga-ftrvxmtrx/utc32.tga"), ZMR_IMG_TGA);
  RegisterPair("tga", "rgb24_top_left.tga", Data("tga-ftrvxmtrx/rgb24_top_left.tga"), ZMR_IMG_TGA);
  RegisterPair("tga", "raw24_216x480", WriteTga("r24s.tga", tall, 216, 480, 3, false), ZMR_IMG_TGA);
  RegisterPair("tga", "raw32_216x480", WriteTga("r32s.tga", tall, 216, 480, 4, false), ZMR_IMG_TGA);
  RegisterPair("tga", "raw24_4096", WriteTga("r24.tga", huge, 4096, 4096, 3, false), ZMR_IMG_TGA);
  RegisterPair("tga", "raw32_4096", WriteTga("r32.tga", huge, 4096, 4096, 4, false), ZMR_IMG_TGA);
  RegisterPair("tga", "ctc24.tga (rle)", Data("tga-ftrvxmtrx/ctc24.tga"), ZMR_IMG_TGA);
  RegisterPair("tga", "ctc32.tga (rle)", Data("tga-ftrvxmtrx/ctc32.tga"), ZMR_IMG_TGA);
  RegisterPair("tga", "rgb32rle.tga (rle)", Data("tga-pillow/misc/rgb32rle.tga"), ZMR_IMG_TGA);
  // Photo's alpha, x ^ y, differs between neighbours, so no two adjacent pixels are equal and
  // TgaRle finds no runs: each row is 32 raw packets of 128 pixels.
  RegisterPair("tga", "rle32_4096", WriteTga("c32.tga", huge, 4096, 4096, 4, true), ZMR_IMG_TGA);

  // Without a gAMA chunk, which the kit and libpng apply and stb_image does not.
  RegisterPair("png", "PngSuite.png", Data("pngsuite/PngSuite.png"), ZMR_IMG_PNG);
  RegisterPair("png", "f00n2c08.png", Data("pngsuite/f00n2c08.png"), ZMR_IMG_PNG);
  RegisterPair("png", "z09n2c08.png", Data("pngsuite/z09n2c08.png"), ZMR_IMG_PNG);
  // Gamma 1.0 corrected for the screen: equal work with libpng only.
  RegisterPair("png", "basn6a08.png (gAMA)", Data("pngsuite/basn6a08.png"), ZMR_IMG_PNG);
  RegisterPair("png", "basn3p08.png (gAMA)", Data("pngsuite/basn3p08.png"), ZMR_IMG_PNG);
  RegisterPair("png", "testorig.png (grey)", Data("jpeg-libjpeg-turbo/testorig.png"), ZMR_IMG_PNG);
  // A texture-sized photo, whose rows are inflated before libpng reads them, and a large one.
  std::string smallPng = g_dir->Path("photo128.png");
  std::vector<BYTE> smallRgb = Channels(Photo(128, 128), 3, false);
  WritePng(smallPng, smallRgb.data(), 128, 128, 3);
  RegisterPair("png", "photo24_128", smallPng, ZMR_IMG_PNG);
  std::string png = g_dir->Path("photo.png");
  std::vector<BYTE> rgb = Channels(big, 3, false);
  WritePng(png, rgb.data(), 2048, 2048, 3);
  RegisterPair("png", "photo24_2048", png, ZMR_IMG_PNG);

  RegisterPair("jpeg", "testorig.jpg", Data("jpeg-libjpeg-turbo/testorig.jpg"), ZMR_IMG_JPG);
  RegisterPair("jpeg", "3.jpg (progressive)", Data("jpeg-imagers/progressive/3.jpg"), ZMR_IMG_JPG);
  std::string jpg = g_dir->Path("photo.jpg");
  WriteJpeg(jpg, rgb.data(), 2048, 2048, 3, 90);
  RegisterPair("jpeg", "photo_2048", jpg, ZMR_IMG_JPG);

  // Labels give the pixel bytes at two per pixel: 1024 * 1024 * 2 is 2 MiB and 4096 * 4096 * 2 is
  // 32 MiB.
  for (auto [label, w, h] : {std::tuple{"2MiB", 1024, 1024}, std::tuple{"32MiB", 4096, 4096}}) {
    std::string file = WriteQmtf((std::string(label) + ".qmtf").c_str(), w, h);
    Register(std::string("qmtf/") + label + "/kit", KitQmtf, file);
    Register(std::string("qmtf/") + label + "/mmap_copy_floor", MappedCopy, file);
  }

  // The image object on the large PNG, JPEG and TGA; each leaves its cache for the
  // read-back part.
  std::string tga = g_dir->Path("r24.tga");
  // r24.tga was written for the raw24_4096 pair above, so that registration has to come first.
  for (const std::string& file : {png, jpg, tga}) {
    std::string base = "object/" + file.substr(file.rfind('/') + 1) + "/";
    Register(base + "whole", ObjectWhole, file);
    Register(base + "decode", ObjectDecode, file);
    Register(base + "convert", ObjectConvert, file);
    Register(base + "cache_write", ObjectCacheWrite, file);
    Register(base + "read_back", ObjectReadBack, file);
    PZMR_IMAGE image = nullptr;
    std::string path = file;
    // Loaded untimed during registration, so the read-back part finds its cache even when a filter
    // leaves out the whole path.
    if (ZMR_CreateImage(nullptr, &image, &path[0], nullptr, nullptr, nullptr) != 0) abort();
    ZMR_DestroyImage(&image);
  }
}

}  // namespace

int main(int argc, char** argv) {
  ScratchDir dir;
  g_dir = &dir;
  benchmark::Initialize(&argc, argv);
  // Needs g_dir, and must come before ZmrBench_Run, which runs only what is registered by then.
  // The directory is a local of main and so lasts until the run is over.
  RegisterAll();
  return ZmrBench_Run();
}
