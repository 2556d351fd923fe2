/*
 * Copies strings within a bound and holds whole regular files in memory. Open chooses the backing
 * by size: a static byte for an empty file, the heap below 4 MiB, a private mapping from there up.
 * A non-null m_pData marks success, and Close releases whichever backing is held. ZmrFile_ReadAll
 * copies out of a temporary map.
 */
#include "util/zmr_util_local.h"

#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

size_t ZmrStr_Copy(char* dst, size_t size, const char* src) {
  if (!dst || size == 0) return 0;
  size_t n = src ? strnlen(src, size - 1) : 0;
  if (n) memcpy(dst, src, n);
  dst[n] = 0;
  return n;
}

namespace {

// Smaller files are read into the heap: for them a mapping costs more to set up and to
// tear down than the copy it saves.
const size_t kMapMin = 4u << 20;

bool ReadFull(int fd, BYTE* buf, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = read(fd, buf + got, size - got);
    // A result of 0 means that the file ended before the size fstat gave, which counts as failure.
    if (n <= 0) return false;
    got += (size_t)n;
  }
  return true;
}

}  // namespace

ZmrFileMap::~ZmrFileMap() { Close(); }

void ZmrFileMap::Close() {
  if (m_pMap) munmap(m_pMap, m_nSize);
  free(m_pHeap);
  m_pMap = nullptr;
  m_pHeap = nullptr;
  m_pData = nullptr;
  m_nSize = 0;
}

INT ZmrFileMap::Open(const char* path, size_t maxBytes) {
  static const BYTE kEmpty = 0;
  // Pointers from an earlier Data() end here, even if this open fails.
  Close();
  int fd = path ? open(path, O_RDONLY | O_CLOEXEC) : -1;
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (unsigned long long)st.st_size <= maxBytes) {
    size_t size = (size_t)st.st_size;
    if (size == 0) {  // an empty mapping is not allowed
      m_pData = &kEmpty;
    } else if (size < kMapMin) {
      m_pHeap = (BYTE*)malloc(size);
      if (m_pHeap && ReadFull(fd, m_pHeap, size)) m_pData = m_pHeap;
    } else {
      void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (map != MAP_FAILED) {
        m_pMap = map;
        m_pData = (const BYTE*)map;
      }
    }
    if (m_pData) m_nSize = size;
  }
  // A mapping stays valid after its descriptor is closed.
  close(fd);
  if (!m_pData) {
    // Frees the heap block left by a read that failed.
    Close();
    return -1;
  }
  return 0;
}

INT ZmrFile_ReadAll(const char* path, std::vector<BYTE>* out, size_t maxBytes) {
  out->clear();
  ZmrFileMap map;
  if (map.Open(path, maxBytes) < 0) return -1;
  out->assign(map.Data(), map.Data() + map.Size());
  return 0;
}
