// PNG through libpng: always 8-bit RGB or RGBA out, top row first.
#include "image/img_local.h"

#include <csetjmp>
#include <cstdio>
#include <new>
#include <png.h>

namespace {

// Everything the decoder must release, kept outside the setjmp frame so that a
// library error (which longjmps back) finds it intact.
struct PngJob {
  FILE* fp = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  BYTE* block = nullptr;
  png_bytep* rows = nullptr;

  ~PngJob() {
    delete[] rows;
    KzImg_Free(block);
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (fp) fclose(fp);
  }
};

// Reads the file into job; false on any failure, libpng's own errors included.
bool PngDecode(PngJob& job, INT* width, INT* height, INT* depth, BYTE* bkgR, BYTE* bkgG,
               BYTE* bkgB) {
  png_structp png = job.png;
  png_infop info = job.info;
  if (setjmp(png_jmpbuf(png))) return false;

  fseek(job.fp, 0, SEEK_END);
  long fileLen = ftell(job.fp);
  fseek(job.fp, 8, SEEK_SET);

  png_set_user_limits(png, ZMR_IMG_MAX_SIDE, ZMR_IMG_MAX_SIDE);
  png_init_io(png, job.fp);
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);

  png_uint_32 w = 0, h = 0;
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(png, info, &w, &h, &bitDepth, &colorType, nullptr, nullptr, nullptr);

  if (bitDepth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_expand(png);
  if (bitDepth < 8) png_set_expand(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_expand(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  png_color_16p background = nullptr;
  if (png_get_bKGD(png, info, &background)) {
    png_set_background(png, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
    // The colour in the file's own terms, palette entries looked up.
    png_colorp palette = nullptr;
    int entries = 0;
    if (colorType == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(png, info, &palette, &entries) &&
        background->index < entries) {
      *bkgR = palette[background->index].red;
      *bkgG = palette[background->index].green;
      *bkgB = palette[background->index].blue;
    } else {
      int shift = bitDepth == 16 ? 8 : 0;
      *bkgR = (BYTE)(background->red >> shift);
      *bkgG = (BYTE)(background->green >> shift);
      *bkgB = (BYTE)(background->blue >> shift);
    }
  }
  double fileGamma = 0;
  if (png_get_gAMA(png, info, &fileGamma)) png_set_gamma(png, 2.2, fileGamma);
  png_set_interlace_handling(png);

  png_read_update_info(png, info);
  png_get_IHDR(png, info, &w, &h, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  size_t rowBytes = png_get_rowbytes(png, info);
  INT channels = png_get_channels(png, info);
  if ((channels != 3 && channels != 4) || rowBytes != (size_t)w * channels ||
      !KzImg_SizeFits(w, h, channels, fileLen, KZIMG_RATIO_ZLIB))
    return false;

  job.block = KzImg_Alloc(rowBytes * h);
  job.rows = new (std::nothrow) png_bytep[h];
  if (!job.block || !job.rows) return false;
  for (png_uint_32 i = 0; i < h; ++i) job.rows[i] = job.block + i * rowBytes;
  png_read_image(png, job.rows);
  png_read_end(png, nullptr);

  *width = (INT)w;
  *height = (INT)h;
  *depth = channels;
  return true;
}

}  // namespace

INT KzImg_LoadPng(BYTE** pixels, INT* width, INT* height, INT* depth, BYTE* bkgR, BYTE* bkgG,
                  BYTE* bkgB, const char* file) {
  PngJob job;
  job.fp = file ? fopen(file, "rb") : nullptr;
  if (!job.fp) return -1;
  BYTE signature[8] = {};
  if (fread(signature, 1, 8, job.fp) != 8 || png_sig_cmp(signature, 0, 8) != 0) return -1;
  job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!job.png) return -1;
  job.info = png_create_info_struct(job.png);
  if (!job.info) return -1;

  INT w = 0, h = 0, d = 0;
  BYTE r = 0, g = 0, b = 0;
  if (!PngDecode(job, &w, &h, &d, &r, &g, &b)) return -1;
  if (png_get_valid(job.png, job.info, PNG_INFO_bKGD)) {
    if (bkgR) *bkgR = r;
    if (bkgG) *bkgG = g;
    if (bkgB) *bkgB = b;
  }
  *pixels = job.block;
  job.block = nullptr;
  *width = w;
  *height = h;
  *depth = d;
  return 0;
}
