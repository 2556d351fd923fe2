// Small helpers shared by both libraries (not part of the public interface).
#ifndef ZMR_UTIL_H
#define ZMR_UTIL_H

#include <cstddef>
#include <vector>
#include "ZMR_Type.h"

// Copies at most size-1 bytes of src and always terminates dst (when size > 0).
// Returns the length written.
size_t ZmrStr_Copy(char* dst, size_t size, const char* src);

// Reads a whole file into out. Fails (-1) when the file cannot be opened or read,
// or is larger than maxBytes; out is then empty.
INT ZmrFile_ReadAll(const char* path, std::vector<BYTE>* out, size_t maxBytes);

#endif
