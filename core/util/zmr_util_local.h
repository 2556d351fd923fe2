// Small helpers shared by both libraries (not part of the public interface).
#ifndef ZMR_UTIL_LOCAL_H
#define ZMR_UTIL_LOCAL_H

#include <cstddef>
#include <vector>
#include "ZMR_Type.h"

// Copies at most size-1 bytes of src and always terminates dst (when size > 0).
// Returns the length written.
ZMR_API size_t ZmrStr_Copy(char* dst, size_t size, const char* src);

// A whole regular file in memory, read-only, for as long as the object lives. A large
// file is mapped, so that it is read straight from the page cache, with no copy and no
// zero-filled buffer; a small one is read into the heap.
class ZMR_API ZmrFileMap {
 public:
  ZmrFileMap() = default;
  ~ZmrFileMap();
  ZmrFileMap(const ZmrFileMap&) = delete;
  ZmrFileMap& operator=(const ZmrFileMap&) = delete;

  // Fails (-1) when the file cannot be opened or mapped, is no regular file, or is
  // larger than maxBytes; the object is then empty.
  INT Open(const char* path, size_t maxBytes);
  const BYTE* Data() const { return m_pData; }
  size_t Size() const { return m_nSize; }

 private:
  void Close();
  const BYTE* m_pData = nullptr;
  size_t m_nSize = 0;
  void* m_pMap = nullptr;
  BYTE* m_pHeap = nullptr;
};

// Reads a whole file into out. Fails (-1) when the file cannot be opened or read,
// or is larger than maxBytes; out is then empty.
ZMR_API INT ZmrFile_ReadAll(const char* path, std::vector<BYTE>* out, size_t maxBytes);

#endif
