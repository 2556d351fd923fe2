// The kit's texture file: a 64-byte header and the pixels exactly as glTexImage2D takes them.
#include "image/img_local.h"

#include <cerrno>
#include <cstring>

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

// Largest file worth reading: a texture of the largest side at four bytes a pixel.
const size_t QMT_MAX_FILE = (size_t)ZMR_IMG_MAX_SIDE * ZMR_IMG_MAX_SIDE * 4 + ZMR_QMTF_HEADER;

// The file to write the cache into. An older regular file with no other name is
// overwritten in place (and cut to length afterwards): ext4 flushes a file truncated to
// zero to disk when it is closed, and a fresh file costs a new inode and new blocks on
// every load. Anything else goes first; a directory stays. -1 with errno set.
int QmtCreate(const char* file) {
  int fd = open(file, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) return fd;
    close(fd);
  } else if (errno == EISDIR) {
    return -1;
  }
  if (unlink(file) != 0 && errno != ENOENT) return -1;
  return open(file, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

bool QmtWriteAll(int fd, iovec* parts, int count) {
  for (;;) {
    ssize_t n = writev(fd, parts, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    size_t left = (size_t)n;
    for (; count > 0 && left >= parts->iov_len; ++parts, --count) left -= parts->iov_len;
    if (count == 0) return true;
    parts->iov_base = (BYTE*)parts->iov_base + left;
    parts->iov_len -= left;
  }
}

}  // namespace

int KzImg_WriteQmt(const void* pixels, INT format, INT type, INT width, INT height, INT depth,
                   INT colorKey, const char* file) {
  int fd = QmtCreate(file);
  if (fd < 0) return errno;

  const INT fields[QMT_FIELDS] = {ZMR_QMTF_VERSION, format, type, width, height, depth, colorKey};
  BYTE header[ZMR_QMTF_HEADER] = {};
  for (int i = 0; i < QMT_FIELDS; ++i)
    for (int b = 0; b < 4; ++b) header[i * 4 + b] = (BYTE)((uint32_t)fields[i] >> (8 * b));
  size_t size = (size_t)width * height * depth;
  iovec parts[2] = {{header, sizeof header}, {const_cast<void*>(pixels), size}};
  int err =
      QmtWriteAll(fd, parts, 2) && ftruncate(fd, (off_t)(sizeof header + size)) == 0 ? 0 : errno;
  if (close(fd) != 0 && !err) err = errno;
  // A cut file would be refused when read, or worse show the tail of an older one.
  if (err) unlink(file);
  return err;
}

INT KzImg_SaveQmt(const void* pixels, INT format, INT type, INT width, INT height, INT depth,
                  INT colorKey, const char* file) {
  if (width <= 0 || height <= 0 || depth <= 0 || !pixels) {
    ZMR_LOGERR("QMT File Size 0.\n");
    return -1;
  }
  int err =
      file ? KzImg_WriteQmt(pixels, format, type, width, height, depth, colorKey, file) : ENOENT;
  if (err) {
    ZMR_LOGERR("QMT File Open Err:%s\n", file ? file : "");
    return -1;
  }
  return 0;
}

INT KzImg_LoadQmt(BYTE** pixels, INT* format, INT* type, INT* width, INT* height, INT* depth,
                  INT* colorKey, const char* file) {
  KzImgFile in;
  if (in.Open(file, QMT_MAX_FILE) < 0) {
    ZMR_LOGERR("QMT File Open Err:%s\n", file ? file : "");
    return -1;
  }

  const size_t len = in.Size();
  BYTE header[QMT_FIELDS * 4] = {};
  INT f[QMT_FIELDS];
  in.ReadAt(0, header, sizeof header);
  for (size_t i = 0; i < QMT_FIELDS; ++i) f[i] = (INT)KzImg_Le32(header + i * 4);

  // The header is trusted only as far as the file backs it: the upload reads
  // width x height pixels of the size that format and type imply. The pixel count
  // is checked before any product that could overflow is formed.
  bool sound = len >= ZMR_QMTF_HEADER && f[3] > 0 && f[4] > 0 && f[5] > 0 &&
               f[5] == QmtPixelSize(f[1], f[2]) &&
               (uint64_t)f[3] * (uint64_t)f[4] <= (len - ZMR_QMTF_HEADER) / (size_t)f[5];
  size_t size = sound ? (size_t)f[3] * (size_t)f[4] * (size_t)f[5] : 0;
  BYTE* block = KzImg_Alloc(size);
  if (!block) return -1;
  if (!in.CopyOut(ZMR_QMTF_HEADER, block, size)) {
    KzImg_Free(block);
    return -1;
  }

  *pixels = block;
  *format = f[1];
  *type = f[2];
  *width = f[3];
  *height = f[4];
  *depth = f[5];
  *colorKey = f[6];
  return 0;
}
