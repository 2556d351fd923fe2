// Windows bitmaps: uncompressed 8-bit (palette), 24-bit and 32-bit files.
#include "image/img_local.h"

#include <climits>
#include <cstring>

namespace {

enum { BMP_FILE_HEADER = 14, BMP_INFO_HEADER = 40, BMP_RGB = 0 };

const size_t BMP_MAX_FILE = ((size_t)ZMR_IMG_MAX_SIDE * ZMR_IMG_MAX_SIDE * 4) + (1u << 20);

struct BmpPalette {
  const BYTE* entries;  // blue, green, red, reserved
  size_t count;
};

// Converts the bytes present of one file row; what the file does not hold stays zero.
void BmpRow(BYTE* dst, const BYTE* src, size_t have, INT width, INT bpp, const BmpPalette& pal) {
  if (bpp != 8) {
    memcpy(dst, src, have);
    return;
  }
  for (size_t x = 0; x < have && x < (size_t)width; ++x, dst += 3) {
    BYTE index = src[x];
    if (index < pal.count)
      memcpy(dst, pal.entries + (size_t)index * 4, 3);
    else
      dst[0] = dst[1] = dst[2] = 0;
  }
}

// The fourth byte of a 32-bit file is alpha, unless the writer left it 0 everywhere.
void BmpFixAlpha(BYTE* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (pixels[i * 4 + 3]) return;
  for (size_t i = 0; i < count; ++i) pixels[i * 4 + 3] = 255;
}

}  // namespace

INT KzImg_LoadBmp(BYTE** pixels, INT* width, INT* height, INT* depth, const char* file) {
  KzImgFile in;
  const BYTE* f = in.Open(file, BMP_MAX_FILE) == 0 ? in.Data() : nullptr;
  size_t len = in.Size();
  if (!f || len < BMP_FILE_HEADER + BMP_INFO_HEADER) return -1;
  size_t offset = KzImg_Le32(f + 10);
  uint32_t infoSize = KzImg_Le32(f + 14);
  int32_t w = (int32_t)KzImg_Le32(f + 18);
  int32_t hRaw = (int32_t)KzImg_Le32(f + 22);
  INT bpp = (INT)KzImg_Le16(f + 28);
  uint32_t compression = KzImg_Le32(f + 30);
  uint32_t colorsUsed = KzImg_Le32(f + 46);

  if (infoSize < BMP_INFO_HEADER || compression != BMP_RGB ||
      (bpp != 8 && bpp != 24 && bpp != 32) || hRaw == INT_MIN)
    return -1;
  bool topDown = hRaw < 0;
  INT h = topDown ? -hRaw : hRaw;
  INT srcD = bpp / 8;
  INT d = bpp == 8 ? 3 : srcD;

  size_t avail = offset < len ? len - offset : 0;
  if (!KzImg_SizeFits(w, h, srcD, (int64_t)avail, KZIMG_RATIO_RAW)) return -1;

  // The palette follows the information header, whatever its size, and never
  // reaches into the pixels or past the file.
  BmpPalette pal = {nullptr, 0};
  if (bpp == 8) {
    size_t start = (size_t)BMP_FILE_HEADER + infoSize;
    size_t stop = offset < len ? offset : len;
    size_t wanted = (colorsUsed == 0 || colorsUsed > 256) ? 256 : colorsUsed;
    size_t room = start < stop ? (stop - start) / 4 : 0;
    pal.entries = f + start;
    pal.count = wanted < room ? wanted : room;
  }

  size_t outRow = (size_t)w * d;
  BYTE* block = KzImg_Alloc(outRow * h);
  if (!block) return -1;
  memset(block, 0, outRow * h);

  size_t stride = (((size_t)w * bpp + 31) / 32) * 4;
  for (INT r = 0; r < h; ++r) {
    size_t src = offset + (size_t)r * stride;
    if (src >= len) break;
    size_t have = len - src;
    if (have > (size_t)w * srcD) have = (size_t)w * srcD;
    INT dstRow = topDown ? h - 1 - r : r;
    BmpRow(block + (size_t)dstRow * outRow, f + src, have, w, bpp, pal);
  }
  if (bpp == 32) BmpFixAlpha(block, (size_t)w * h);

  *pixels = block;
  *width = w;
  *height = h;
  *depth = d;
  return 0;
}
