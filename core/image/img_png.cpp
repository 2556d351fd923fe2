// PNG through libpng: always 8-bit RGB or RGBA out, top row first.
#include "image/img_local.h"

#include <csetjmp>
#include <cstring>
#include <new>
#include <png.h>

namespace {

// Largest file worth reading: a raw RGBA picture of the largest side, stored uncompressed.
const size_t PNG_MAX_FILE = (size_t)ZMR_IMG_MAX_SIDE * ZMR_IMG_MAX_SIDE * 4 + (1u << 24);

// Everything the decoder must release, kept outside the setjmp frame so that a
// library error (which longjmps back) finds it intact.
struct PngJob {
  KzImgFile file;
  const BYTE* at = nullptr;  // the next byte the library reads
  const BYTE* end = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  BYTE* block = nullptr;
  png_bytep* rows = nullptr;

  ~PngJob() {
    delete[] rows;
    KzImg_Free(block);
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

// The library reads the mapped file: a copy for each chunk, no stdio in between.
void PngRead(png_structp png, png_bytep out, size_t n) {
  PngJob* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if ((size_t)(job->end - job->at) < n) png_error(png, "file ends early");
  memcpy(out, job->at, n);
  job->at += n;
}

// Reads the file into job; false on any failure, libpng's own errors included.
bool PngDecode(PngJob& job, INT* width, INT* height, INT* depth, BYTE* bkgR, BYTE* bkgG,
               BYTE* bkgB) {
  png_structp png = job.png;
  png_infop info = job.info;
  if (setjmp(png_jmpbuf(png))) return false;

  png_set_user_limits(png, ZMR_IMG_MAX_SIDE, ZMR_IMG_MAX_SIDE);
  png_set_read_fn(png, &job, PngRead);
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
      !KzImg_SizeFits(w, h, channels, (int64_t)job.file.Size(), KZIMG_RATIO_ZLIB))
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
  if (job.file.Open(file, PNG_MAX_FILE) < 0 || job.file.Size() < 8 || !(job.at = job.file.Data()) ||
      png_sig_cmp(const_cast<BYTE*>(job.at), 0, 8) != 0)
    return -1;
  job.end = job.at + job.file.Size();
  job.at += 8;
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
