// The kit's texture file: a 64-byte header and the pixels exactly as glTexImage2D takes them.
#include "image/img_local.h"

#include <cstring>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>
#include "util/zmr_log.h"
#include "util/zmr_util_local.h"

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

// Largest file worth reading: a texture of the largest side at four bytes a pixel.
const size_t QMT_MAX_FILE = (size_t)ZMR_IMG_MAX_SIDE * ZMR_IMG_MAX_SIDE * 4 + ZMR_QMTF_HEADER;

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
  ZmrFileMap map;
  if (map.Open(file, QMT_MAX_FILE) < 0) {
    ZMR_LOGERR("QMT File Open Err:%s\n", file ? file : "");
    return -1;
  }

  const BYTE* data = map.Data();
  const size_t len = map.Size();
  INT f[QMT_FIELDS] = {};
  for (int i = 0; i < QMT_FIELDS && (size_t)(i + 1) * 4 <= len; ++i)
    f[i] = (INT)KzImg_Le32(data + i * 4);

  // The header is trusted only as far as the file backs it: the upload reads
  // width x height pixels of the size that format and type imply. The pixel count
  // is checked before any product that could overflow is formed.
  bool sound = len >= ZMR_QMTF_HEADER && f[3] > 0 && f[4] > 0 && f[5] > 0 &&
               f[5] == QmtPixelSize(f[1], f[2]) &&
               (uint64_t)f[3] * (uint64_t)f[4] <= (len - ZMR_QMTF_HEADER) / (size_t)f[5];
  size_t size = sound ? (size_t)f[3] * (size_t)f[4] * (size_t)f[5] : 0;
  BYTE* block = KzImg_Alloc(size);
  if (!block) return -1;
  memcpy(block, data + ZMR_QMTF_HEADER, size);

  *pixels = block;
  *format = f[1];
  *type = f[2];
  *width = f[3];
  *height = f[4];
  *depth = f[5];
  *colorKey = f[6];
  return 0;
}
