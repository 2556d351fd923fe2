// Truevision TGA, true-colour images only (type 2 raw, type 10 run-length encoded).
#include "image/img_local.h"

#include <cstring>
#include <vector>
#include "util/zmr_log.h"
#include "util/zmr_util_local.h"

namespace {

enum { TGA_HEADER = 18, TGA_RAW = 2, TGA_RLE = 10, TGA_RIGHT = 0x10, TGA_TOP = 0x20 };

// Largest file worth reading: a raw 32-bit image of the largest side plus its extras.
const size_t TGA_MAX_FILE = ((size_t)ZMR_IMG_MAX_SIDE * ZMR_IMG_MAX_SIDE * 4) + (1u << 20);

// Fills the block from run-length packets; stops at the first incomplete packet.
void TgaUnpackRle(BYTE* out, size_t count, INT b, const BYTE* in, const BYTE* end) {
  size_t i = 0;
  while (i < count && end - in >= 1 + b) {
    BYTE header = *in++;
    size_t n = 1 + (header & 0x7F);
    if (n > count - i) n = count - i;
    if (header & 0x80) {
      for (size_t k = 0; k < n; ++k, ++i) memcpy(out + i * b, in, b);
      in += b;
    } else {
      size_t avail = (size_t)(end - in) / b;
      if (n > avail) n = avail;
      memcpy(out + i * b, in, n * b);
      in += n * b;
      i += n;
    }
  }
}

void TgaMirrorRows(BYTE* pixels, INT width, INT height, INT b) {
  for (INT y = 0; y < height; ++y) {
    BYTE* row = pixels + (size_t)y * width * b;
    for (INT l = 0, r = width - 1; l < r; ++l, --r) {
      BYTE tmp[32];
      memcpy(tmp, row + (size_t)l * b, b);
      memcpy(row + (size_t)l * b, row + (size_t)r * b, b);
      memcpy(row + (size_t)r * b, tmp, b);
    }
  }
}

}  // namespace

INT KzImg_LoadTga(BYTE** pixels, INT* width, INT* height, INT* depth, const char* file) {
  std::vector<BYTE> data;
  if (ZmrFile_ReadAll(file, &data, TGA_MAX_FILE) < 0) {
    ZMR_LOGERR("TGA File Open Err:%s\n", file ? file : "");
    return -1;
  }

  const BYTE* h = data.data();
  INT type = data.size() >= TGA_HEADER ? h[2] : 0;
  if (type != TGA_RAW && type != TGA_RLE) {
    ZMR_LOGERR("TGA Err: We can only support only true-color(2 or 10).\n");
    return -1;
  }

  size_t pos = TGA_HEADER + h[0];
  if (h[1] == 1) pos += (size_t)KzImg_Le16(h + 5) * ((h[7] + 7) / 8);
  INT w = (INT)KzImg_Le16(h + 12);
  INT ht = (INT)KzImg_Le16(h + 14);
  INT b = (h[16] >> 3) & 31;
  BYTE descriptor = h[17];

  int64_t avail = pos < data.size() ? (int64_t)(data.size() - pos) : 0;
  if (!KzImg_SizeFits(w, ht, b, avail, type == TGA_RAW ? KZIMG_RATIO_RAW : KZIMG_RATIO_RLE))
    return -1;

  size_t size = (size_t)w * ht * b;
  BYTE* block = KzImg_Alloc(size);
  if (!block) return -1;
  memset(block, 0, size);
  const BYTE* in = data.data() + pos;
  if (type == TGA_RAW)
    memcpy(block, in, (size_t)avail < size ? (size_t)avail : size);
  else
    TgaUnpackRle(block, (size_t)w * ht, b, in, in + avail);

  // Rows go out bottom row first, left to right, whatever corner the file starts from.
  if (descriptor & TGA_TOP) KzImg_FlipRows(block, w, ht, b);
  if (descriptor & TGA_RIGHT) TgaMirrorRows(block, w, ht, b);

  *pixels = block;
  *width = w;
  *height = ht;
  *depth = b;
  return 0;
}
