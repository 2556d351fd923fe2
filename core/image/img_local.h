// Shared by the decoders: the one pixel allocator and the size checks that keep a
// hostile header from asking for more memory than its file could ever fill.
#ifndef IMG_LOCAL_H
#define IMG_LOCAL_H

#include <cstddef>
#include <cstdint>
#include "ZMR_Image.h"

// Largest number of decoded bytes that one byte of file may stand for, by coding.
#define KZIMG_RATIO_RAW 2      // uncompressed rows: at least half the pixels present
#define KZIMG_RATIO_RLE 128    // a TGA run packet of 1 + b bytes gives up to 128 pixels
#define KZIMG_RATIO_ZLIB 1032  // deflate's largest expansion
#define KZIMG_RATIO_JPEG 1024  // flat progressive scans code many blocks in a few bits

// new (nothrow) BYTE[n]; null when n is 0 or memory is short.
BYTE* KzImg_Alloc(size_t n);

// True when width and height lie in 1..ZMR_IMG_MAX_SIDE, depth is positive and
// width x height x depth bytes could come from fileLen bytes at the given ratio.
bool KzImg_SizeFits(int64_t width, int64_t height, int64_t depth, int64_t fileLen, int64_t ratio);

// A file opened for the decoders: a regular file no larger than the caller allows.
class KzImgFile {
 public:
  KzImgFile() = default;
  ~KzImgFile();
  KzImgFile(const KzImgFile&) = delete;
  KzImgFile& operator=(const KzImgFile&) = delete;

  // -1 when the file cannot be opened, is no regular file or is larger than maxBytes.
  INT Open(const char* path, size_t maxBytes);
  size_t Size() const { return m_nSize; }
  // Up to n bytes from offset into dst; returns how many the file held.
  size_t ReadAt(size_t offset, void* dst, size_t n) const;
  // rows rows of rowBytes bytes, one after another in the file from offset, into first,
  // first + step, first + 2 x step...; the bytes the file ends before are zero.
  void ReadRows(size_t offset, BYTE* first, ptrdiff_t step, size_t rowBytes, size_t rows) const;
  // n bytes from offset into dst, copied once: read for a small file, from the mapped
  // file for a large one. False when the file holds fewer.
  bool CopyOut(size_t offset, BYTE* dst, size_t n);
  // The whole file, read-only, for as long as the object lives (a small one read into
  // the heap, a large one mapped); null when it cannot be had, an empty file among them.
  const BYTE* Data();

 private:
  int m_nFd = -1;
  size_t m_nSize = 0;
  void* m_pMap = nullptr;
  BYTE* m_pHeap = nullptr;
};

// Writes a .qmtf file under the name file in place of whatever regular file stood there,
// never through a symbolic link or into a second hard link: a file that is not plainly
// its own is unlinked and the name created afresh, exclusively. Returns 0 or the errno of
// the failure (EISDIR for a directory of that name, which is left alone); a file left
// incomplete is removed.
int KzImg_WriteQmt(const void* pixels, INT format, INT type, INT width, INT height, INT depth,
                   INT colorKey, const char* file);

// Little-endian fields of an in-memory file.
inline uint32_t KzImg_Le16(const BYTE* p) { return p[0] | (p[1] << 8); }
inline uint32_t KzImg_Le32(const BYTE* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}

// Rows a decoder may ask for at once.
#define KZIMG_ROWS_MAX 4

// Takes a picture's rows as the decoder produces them, top row first, in place of one
// block, so that the image object packs each row while it is still in the cache.
class KzImgRows {
 public:
  // Whether three-channel rows are wanted as four bytes a pixel (the fourth 255).
  explicit KzImgRows(bool rgba) : m_bRgba(rgba) {}
  virtual ~KzImgRows() = default;
  KzImgRows(const KzImgRows&) = delete;
  KzImgRows& operator=(const KzImgRows&) = delete;
  bool WantsRgba() const { return m_bRgba; }

  // Told the size once the header is checked; false (out of memory) fails the decoder.
  virtual bool Begin(INT width, INT height, INT depth) = 0;
  // Where row y is decoded: width x depth bytes, or width x 4 for rgba rows. The rows of
  // up to KZIMG_ROWS_MAX consecutive y are asked for before any of them is done.
  virtual BYTE* Row(INT y) = 0;
  virtual void RowDone(INT y) = 0;

 private:
  bool m_bRgba;
};

// The JPEG decoder of KzImg_LoadJpg, its rows going to rows; 0 or -1.
INT KzImg_ReadJpg(KzImgRows& rows, INT* width, INT* height, INT* depth, const char* file);

// The kind (ZMR_IMG_BMP...) named by the text after the file name's last dot, 0 for none.
INT KzImg_KindOf(const char* file);

// KzImg_CreateImageFromFile; when jpgRows is given a JPEG's rows go there as they are
// decoded and its pixels stay null.
INT KzImg_DecodeFile(BYTE** pixels, INT* kind, INT* format, INT* type, INT* width, INT* height,
                     INT* depth, INT* colorKey, const char* file, KzImgRows* jpgRows);

// Reverses the order of the rows of a block in place.
void KzImg_FlipRows(BYTE* pixels, INT width, INT height, INT depth);

#endif
