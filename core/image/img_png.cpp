// PNG through libpng: always 8-bit RGB or RGBA out, top row first.
#include "image/img_local.h"

#include <csetjmp>
#include <cstring>
#include <new>
#include <png.h>
#include <zlib.h>

namespace {

// Largest file worth reading: a raw RGBA picture of the largest side, stored uncompressed.
const size_t PNG_MAX_FILE = (size_t)ZMR_IMG_MAX_SIDE * ZMR_IMG_MAX_SIDE * 4 + (1u << 24);

// The most libpng may allocate for one chunk it reads, or inflate one chunk to.
const size_t PNG_CHUNK_MAX = 8u << 20;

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
  BYTE* stored = nullptr;  // the file with its image data inflated, when it is read so

  ~PngJob() {
    delete[] rows;
    KzImg_Free(stored);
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

// libpng inflates the image data a row per call, and zlib's fast loop needs 258 bytes of
// room, so the rows of a small picture are inflated symbol by symbol at several times the
// cost. A small picture's data is therefore inflated here in one call, and libpng reads the
// same file with that data stored uncompressed, which it checks, unfilters and transforms
// as ever. Beyond this size rows are long enough for the fast loop, and the copy costs more
// than it saves (measured in bench/image).
const size_t PNG_STORED_MAX = 128u << 10;

uint32_t PngBe32(const BYTE* p) {
  return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

void PngPutBe32(BYTE* p, uint32_t v) {
  p[0] = (BYTE)(v >> 24);
  p[1] = (BYTE)(v >> 16);
  p[2] = (BYTE)(v >> 8);
  p[3] = (BYTE)v;
}

// The image data's size once inflated: a filter byte and the packed pixels of each row;
// 0 for an interlaced picture, a header libpng will refuse, or one too large to store.
size_t PngFilteredSize(const BYTE* ihdr) {
  static const int CHANNELS[7] = {1, 0, 3, 1, 2, 0, 4};
  uint32_t w = PngBe32(ihdr), h = PngBe32(ihdr + 4);
  int bitDepth = ihdr[8], colorType = ihdr[9];
  if (ihdr[12] != 0 || colorType > 6 || !CHANNELS[colorType] || bitDepth > 16 || w == 0 || h == 0 ||
      w > PNG_STORED_MAX || h > PNG_STORED_MAX)
    return 0;
  uint64_t size = (((uint64_t)w * bitDepth * CHANNELS[colorType] + 7) / 8 + 1) * h;
  return size <= PNG_STORED_MAX ? (size_t)size : 0;
}

// Inflates until the room z offers is full or the stream ends, feeding it the data of the
// IDATs from *chunk up to idatEnd as it uses them up.
int PngInflate(z_stream& z, const BYTE* data, size_t* chunk, size_t idatEnd) {
  int result = Z_OK;
  while (z.avail_out && result == Z_OK) {
    while (!z.avail_in && *chunk < idatEnd) {
      z.avail_in = PngBe32(data + *chunk);
      z.next_in = const_cast<BYTE*>(data + *chunk + 8);
      *chunk += 12 + (size_t)z.avail_in;
    }
    result = inflate(&z, Z_NO_FLUSH);
  }
  return result;
}

// Makes job.stored the file at data with its image data inflated and stored; false when the
// picture is large or anything about the file is unusual, which libpng then reads and
// reports as it stands. The critical chunks' CRCs are checked here, and libpng is told to
// skip them in the stored file; the ancillary chunks are copied for it to check.
bool PngStore(PngJob& job, const BYTE* data, size_t size, size_t* storedSize) {
  if (size > PNG_STORED_MAX || size < 8 + 25 || PngBe32(data + 8) != 13 ||
      memcmp(data + 12, "IHDR", 4) != 0)
    return false;
  size_t filtered = PngFilteredSize(data + 16);
  if (!filtered) return false;

  // The chunks before the image data, the image data, and those after it up to IEND.
  size_t idatAt = 0, idatEnd = 0, end = 0;
  for (size_t at = 8; !end && at + 12 <= size;) {
    uint32_t len = PngBe32(data + at);
    if (len > size - at - 12) return false;
    const BYTE* type = data + at + 4;
    bool critical = !(type[0] & 0x20);
    if (critical && crc32(0, type, len + 4) != PngBe32(type + 4 + len)) return false;
    if (memcmp(type, "IDAT", 4) == 0) {
      if (idatEnd) return false;  // image data in two runs
      if (!idatAt) idatAt = at;
    } else if (idatAt && !idatEnd) {
      idatEnd = at;
    }
    at += 12 + (size_t)len;
    if (memcmp(type, "IEND", 4) == 0) end = at;
  }
  if (!end || !idatEnd) return false;

  // One IDAT: a zlib header, stored blocks of up to 65535 bytes, then a checksum and a CRC,
  // neither of them read.
  size_t blocks = (filtered + 65534) / 65535;
  size_t idatLen = 2 + filtered + 5 * blocks + 4;
  *storedSize = idatAt + 12 + idatLen + (end - idatEnd);
  job.stored = KzImg_Alloc(*storedSize);
  if (!job.stored) return false;
  BYTE* out = job.stored;
  memcpy(out, data, idatAt);
  out += idatAt;
  PngPutBe32(out, (uint32_t)idatLen);
  static const BYTE IDAT[4] = {'I', 'D', 'A', 'T'};
  memcpy(out + 4, IDAT, 4);
  out[8] = 0x78;  // deflate with a 32 KiB window
  out[9] = 0x01;  // check bits for the byte before
  out += 10;

  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  inflateValidate(&z, 0);  // as libpng is told below
  size_t chunk = idatAt;   // the next IDAT whose data goes in
  int result = Z_OK;
  for (size_t left = filtered; left && result == Z_OK;) {
    uInt n = left < 65535 ? (uInt)left : 65535;
    left -= n;
    out[0] = left ? 0 : 1;  // the last block says so
    out[1] = (BYTE)n;
    out[2] = (BYTE)(n >> 8);
    out[3] = (BYTE)~n;
    out[4] = (BYTE)(~n >> 8);
    z.next_out = out + 5;
    z.avail_out = n;
    out += 5 + n;
    result = PngInflate(z, data, &chunk, idatEnd);
  }
  BYTE spare = 0;
  if (result == Z_OK) {  // every row in: the stream must end here
    z.next_out = &spare;
    z.avail_out = 1;
    result = PngInflate(z, data, &chunk, idatEnd);
  }
  // Ended where the rows do, with no data left over: anything else is for libpng to report.
  bool exact = result == Z_STREAM_END && z.total_out == filtered && !z.avail_in && chunk == idatEnd;
  inflateEnd(&z);
  if (!exact) return false;
  memset(out, 0, 8);
  memcpy(out + 8, data + idatEnd, end - idatEnd);
  return true;
}

// Reads the file into job; false on any failure, libpng's own errors included.
bool PngDecode(PngJob& job, INT* width, INT* height, INT* depth, BYTE* bkgR, BYTE* bkgG,
               BYTE* bkgB) {
  png_structp png = job.png;
  png_infop info = job.info;
  if (setjmp(png_jmpbuf(png))) return false;

  png_set_user_limits(png, ZMR_IMG_MAX_SIDE, ZMR_IMG_MAX_SIDE);
  // libpng allocates the length a text, metadata or palette-suggestion chunk declares
  // before reading it: a file of a few hundred bytes could ask for gigabytes. Those chunks
  // change no pixel, so they are skipped unread; the ones that do are kept, and a colour
  // profile is inflated to no more than the bound.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  static const png_byte kPixelChunks[] = "tRNS\0bKGD\0gAMA\0sRGB\0iCCP\0cHRM";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kPixelChunks, 6);
  png_set_chunk_malloc_max(png, PNG_CHUNK_MAX);
  png_set_read_fn(png, &job, PngRead);
  png_set_sig_bytes(png, 8);
  // zlib's checksum is not checked: each chunk's CRC covers the same bytes, compressed.
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  if (job.stored) png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_DEFAULT);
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
  size_t storedSize = 0;
  if (PngStore(job, job.at, job.file.Size(), &storedSize)) {
    job.at = job.stored;
    job.end = job.stored + storedSize;
  } else {
    KzImg_Free(job.stored);
    job.stored = nullptr;
  }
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
