// Reads for the decoders: pixels go from the file straight into the block handed out,
// with no staging buffer between (one copy, made by the kernel).
#include "image/img_local.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Smaller files are read into the heap: for them a mapping costs more to set up and to
// tear down than the copy it saves (measured in bench/image).
const size_t IMG_MAP_MIN = 256u << 10;

}  // namespace

KzImgFile::~KzImgFile() {
  if (m_pMap) munmap(m_pMap, m_nSize);
  KzImg_Free(m_pHeap);
  if (m_nFd >= 0) close(m_nFd);
}

const BYTE* KzImgFile::Data() {
  if (m_pMap || m_pHeap || !m_nSize) return m_pMap ? (const BYTE*)m_pMap : m_pHeap;
  if (m_nSize < IMG_MAP_MIN) {
    m_pHeap = KzImg_Alloc(m_nSize);
    if (m_pHeap && ReadAt(0, m_pHeap, m_nSize) != m_nSize) {
      KzImg_Free(m_pHeap);
      m_pHeap = nullptr;
    }
    return m_pHeap;
  }
  // Populated at once: one call faults in what page by page would take thousands.
  void* map = mmap(nullptr, m_nSize, PROT_READ, MAP_PRIVATE | MAP_POPULATE, m_nFd, 0);
  if (map != MAP_FAILED) m_pMap = map;
  return (const BYTE*)m_pMap;
}

bool KzImgFile::CopyOut(size_t offset, BYTE* dst, size_t n) {
  if (offset > m_nSize || n > m_nSize - offset) return false;
  if (m_nSize < IMG_MAP_MIN) return ReadAt(offset, dst, n) == n;
  const BYTE* data = Data();
  if (data) memcpy(dst, data + offset, n);
  return data != nullptr;
}

INT KzImgFile::Open(const char* path, size_t maxBytes) {
  // Non-blocking, so that a FIFO of that name is refused rather than waited on.
  m_nFd = path ? open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
  struct stat st;
  if (m_nFd < 0 || fstat(m_nFd, &st) != 0 || !S_ISREG(st.st_mode) ||
      (unsigned long long)st.st_size > maxBytes)
    return -1;
  m_nSize = (size_t)st.st_size;
  return 0;
}

size_t KzImgFile::ReadAt(size_t offset, void* dst, size_t n) const {
  size_t got = 0;
  while (got < n) {
    ssize_t r = pread(m_nFd, (BYTE*)dst + got, n - got, (off_t)(offset + got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += (size_t)r;
  }
  return got;
}

void KzImgFile::ReadRows(size_t offset, BYTE* first, ptrdiff_t step, size_t rowBytes,
                         size_t rows) const {
  // One call reads many rows, each into its place in the block.
  enum { BATCH = 1024 };  // the most parts the kernel takes in a call
  iovec parts[BATCH];
  for (size_t row = 0; row < rows;) {
    size_t n = rows - row < (size_t)BATCH ? rows - row : (size_t)BATCH;
    for (size_t i = 0; i < n; ++i) parts[i] = {first + (ptrdiff_t)(row + i) * step, rowBytes};
    ssize_t r;
    do r = preadv(m_nFd, parts, (int)n, (off_t)(offset + row * rowBytes));
    while (r < 0 && errno == EINTR);
    size_t got = r > 0 ? (size_t)r : 0;
    if (got < n * rowBytes) {
      // A file that ends early: what it never reached is zero.
      size_t full = got / rowBytes;
      memset((BYTE*)parts[full].iov_base + got % rowBytes, 0, rowBytes - got % rowBytes);
      for (size_t i = row + full + 1; i < rows; ++i)
        memset(first + (ptrdiff_t)i * step, 0, rowBytes);
      return;
    }
    row += n;
  }
}
