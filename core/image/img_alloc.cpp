// Pixel buffers of the decoders: allocation, the size check every decoder uses, row flips.
#include "image/img_local.h"

#include <cstring>
#include <new>
#include <vector>

// Hands out and releases the decoders' pixel blocks, bounds a picture's claimed size by its file's
// length, and reverses row order in place.
BYTE* KzImg_Alloc(size_t n) { return n ? new (std::nothrow) BYTE[n] : nullptr; }

void KzImg_Free(BYTE* pixels) { delete[] pixels; }

bool KzImg_SizeFits(int64_t width, int64_t height, int64_t depth, int64_t fileLen, int64_t ratio) {
  if (width < 1 || height < 1 || width > ZMR_IMG_MAX_SIDE || height > ZMR_IMG_MAX_SIDE)
    return false;
  if (depth < 1 || depth > 32) return false;
  // At ratio 2, a 10 x 10 picture of depth 3 (300 bytes) needs a fileLen of at least 150.
  return width * height * depth <= fileLen * ratio;
}

void KzImg_FlipRows(BYTE* pixels, INT width, INT height, INT depth) {
  size_t row = (size_t)width * depth;
  std::vector<BYTE> tmp(row);
  // Height 5 swaps rows 0 and 4, then 1 and 3, leaving row 2; heights below 2 swap nothing.
  for (INT top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    BYTE* a = pixels + (size_t)top * row;
    BYTE* b = pixels + (size_t)bottom * row;
    memcpy(tmp.data(), a, row);
    memcpy(a, b, row);
    memcpy(b, tmp.data(), row);
  }
}
