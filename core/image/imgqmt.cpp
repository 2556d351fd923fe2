// The kit's texture file: a 64-byte header and the pixels exactly as glTexImage2D takes them.
#include "image/img_local.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include "util/zmr_log.h"

namespace {

enum { QMT_FIELDS = 7 };

// Bytes per pixel that a format and type pair implies, 0 for a pair GL ES cannot upload.
INT QmtPixelSize(INT format, INT type) {
  switch (type) {
    case ZMR_IMG_TYPE_565: return format == ZMR_IMG_FMT_RGB ? 2 : 0;
    case ZMR_IMG_TYPE_5551:
    case ZMR_IMG_TYPE_4444: return format == ZMR_IMG_FMT_RGBA ? 2 : 0;
    case ZMR_IMG_TYPE_UNSIGNED_BYTE:
      switch (format) {
        case ZMR_IMG_FMT_ALPHA:
        case ZMR_IMG_FMT_LUMINANCE: return 1;
        case ZMR_IMG_FMT_LUMINANCE_ALPHA: return 2;
        case ZMR_IMG_FMT_RGB: return 3;
        case ZMR_IMG_FMT_RGBA: return 4;
      }
  }
  return 0;
}

// Reads up to n bytes; the count read.
size_t QmtRead(int fd, BYTE* to, size_t n) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = read(fd, to + got, n - got);
    if (r <= 0) break;
    got += (size_t)r;
  }
  return got;
}

}  // namespace

INT KzImg_SaveQmt(const void* pixels, INT format, INT type, INT width, INT height, INT depth,
                  INT colorKey, const char* file) {
  int64_t size = (int64_t)width * height * depth;
  if (width <= 0 || height <= 0 || depth <= 0 || !pixels) {
    ZMR_LOGERR("QMT File Size 0.\n");
    return -1;
  }

  // Overwritten in place and cut to length afterwards: ext4 flushes a file that was
  // truncated to zero to disk when it is closed, and a fresh file costs a new inode
  // and new blocks on every load.
  int fd = file ? open(file, O_WRONLY | O_CREAT | O_CLOEXEC, 0666) : -1;
  if (fd < 0) {
    ZMR_LOGERR("QMT File Open Err:%s\n", file ? file : "");
    return -1;
  }

  const INT fields[QMT_FIELDS] = {ZMR_QMTF_VERSION, format, type, width, height, depth, colorKey};
  BYTE header[ZMR_QMTF_HEADER] = {};
  for (int i = 0; i < QMT_FIELDS; ++i)
    for (int b = 0; b < 4; ++b) header[i * 4 + b] = (BYTE)((uint32_t)fields[i] >> (8 * b));
  iovec parts[2] = {{header, sizeof header}, {const_cast<void*>(pixels), (size_t)size}};
  ssize_t written = writev(fd, parts, 2);
  // Cut to what was written, so that after a short write the reader finds a short
  // file and refuses it rather than the tail of an older one. Errors are not reported.
  (void)!ftruncate(fd, written > 0 ? written : 0);
  close(fd);
  return 0;
}

INT KzImg_LoadQmt(BYTE** pixels, INT* format, INT* type, INT* width, INT* height, INT* depth,
                  INT* colorKey, const char* file) {
  int fd = file ? open(file, O_RDONLY | O_CLOEXEC) : -1;
  if (fd < 0) {
    ZMR_LOGERR("QMT File Open Err:%s\n", file ? file : "");
    return -1;
  }

  struct stat st;
  int64_t fileLen = fstat(fd, &st) == 0 ? (int64_t)st.st_size : -1;
  BYTE header[ZMR_QMTF_HEADER] = {};
  size_t got = QmtRead(fd, header, sizeof header);
  INT f[QMT_FIELDS] = {};
  for (int i = 0; i < QMT_FIELDS && (size_t)(i + 1) * 4 <= got; ++i)
    f[i] = (INT)KzImg_Le32(header + i * 4);

  // The header is trusted only as far as the file backs it: the upload reads
  // width x height pixels of the size that format and type imply.
  int64_t size = (int64_t)f[3] * f[4] * f[5];
  bool sound = got == sizeof header && f[3] > 0 && f[4] > 0 && f[5] > 0 &&
               f[5] == QmtPixelSize(f[1], f[2]) && size <= fileLen - ZMR_QMTF_HEADER;

  BYTE* block = sound ? KzImg_Alloc((size_t)size) : nullptr;
  if (!block || QmtRead(fd, block, (size_t)size) != (size_t)size) {
    KzImg_Free(block);
    close(fd);
    return -1;
  }
  close(fd);

  *pixels = block;
  *format = f[1];
  *type = f[2];
  *width = f[3];
  *height = f[4];
  *depth = f[5];
  *colorKey = f[6];
  return 0;
}
