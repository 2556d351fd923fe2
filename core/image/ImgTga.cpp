// Truevision TGA, true-colour images only (type 2 raw, type 10 run-length encoded).
#include "image/img_local.h"

#include <cstring>
#include "util/zmr_log.h"

namespace {

enum { TGA_HEADER = 18, TGA_RAW = 2, TGA_RLE = 10, TGA_RIGHT = 0x10, TGA_TOP = 0x20 };

// Largest file worth reading: a raw 32-bit image of the largest side plus its extras.
const size_t TGA_MAX_FILE = ((size_t)ZMR_IMG_MAX_SIDE * ZMR_IMG_MAX_SIDE * 4) + (1u << 20);

// Where the pixels go: rows bottom row first whatever corner the file starts from, so a
// file's row r lands at first + r x step.
struct TgaRows {
  BYTE* first;
  ptrdiff_t step;
  size_t width;
};

// n copies of the pixel at in, from out; B is the pixel size when the compiler may know it.
template <size_t B>
inline void TgaFill(BYTE* out, const BYTE* in, size_t n, size_t b) {
  for (size_t k = 0; k < n; ++k) memcpy(out + k * (B ? B : b), in, B ? B : b);
}

// Unpacks run-length packets into the rows; stops at the first incomplete packet and
// returns how many pixels were stored. Packets may run on from one row into the next.
template <size_t B>
size_t TgaUnpackRle(const TgaRows& rows, size_t count, size_t b, const BYTE* in, const BYTE* end) {
  size_t i = 0;
  while (i < count && (size_t)(end - in) >= 1 + b) {
    BYTE header = *in++;
    size_t n = 1 + (header & 0x7F);
    bool run = header & 0x80;
    if (!run && n > (size_t)(end - in) / b) n = (size_t)(end - in) / b;
    if (n > count - i) n = count - i;
    // Stored a row's piece at a time, since the next row may lie before this one.
    for (size_t left = n; left;) {
      size_t col = i % rows.width;
      size_t k = rows.width - col < left ? rows.width - col : left;
      BYTE* out = rows.first + (ptrdiff_t)(i / rows.width) * rows.step + col * b;
      if (run) {
        TgaFill<B>(out, in, k, b);
      } else {
        memcpy(out, in, k * b);
        in += k * b;
      }
      i += k;
      left -= k;
    }
    if (run) in += b;
  }
  return i;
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
  KzImgFile in;
  if (in.Open(file, TGA_MAX_FILE) < 0) {
    ZMR_LOGERR("TGA File Open Err:%s\n", file ? file : "");
    return -1;
  }

  BYTE h[TGA_HEADER] = {};
  INT type = in.ReadAt(0, h, TGA_HEADER) == TGA_HEADER ? h[2] : 0;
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

  size_t avail = pos < in.Size() ? in.Size() - pos : 0;
  if (!KzImg_SizeFits(w, ht, b, (int64_t)avail,
                      type == TGA_RAW ? KZIMG_RATIO_RAW : KZIMG_RATIO_RLE))
    return -1;

  size_t row = (size_t)w * b;
  BYTE* block = KzImg_Alloc(row * ht);
  if (!block) return -1;
  bool top = descriptor & TGA_TOP;
  TgaRows rows = {top ? block + row * (ht - 1) : block, top ? -(ptrdiff_t)row : (ptrdiff_t)row,
                  (size_t)w};
  if (type == TGA_RAW) {
    in.ReadRows(pos, rows.first, rows.step, row, ht);
  } else {
    const BYTE* data = in.Data();
    if (!data) {
      KzImg_Free(block);
      return -1;
    }
    const BYTE *packets = data + pos, *end = data + in.Size();
    size_t count = (size_t)w * ht, done;
    switch (b) {
      case 3: done = TgaUnpackRle<3>(rows, count, b, packets, end); break;
      case 4: done = TgaUnpackRle<4>(rows, count, b, packets, end); break;
      default: done = TgaUnpackRle<0>(rows, count, b, packets, end); break;
    }
    // What a file that ends early never reached is zero.
    for (size_t i = done; i < count; i += w - i % w)
      memset(rows.first + (ptrdiff_t)(i / w) * rows.step + (i % w) * b, 0, (w - i % w) * b);
  }
  if (descriptor & TGA_RIGHT) TgaMirrorRows(block, w, ht, b);

  *pixels = block;
  *width = w;
  *height = ht;
  *depth = b;
  return 0;
}
