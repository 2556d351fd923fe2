// Case-blind comparison, path splitting and the bounded string copy.
#include "ZMR_Util.h"

#include <cstring>

#include "util/zmr_util_local.h"

// Folds A to Z alone, whatever the locale; bytes from 0x80 up pass unchanged.
static inline unsigned LowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32u : c; }

// With n of 0 or less there is no length limit, and null compares as an empty string. "Ab" against
// "aC" gives 98 - 99 = -1.
INT KzStr_CompareNoCaseN(const char* a, const char* b, INT n) {
  const unsigned char* pa = (const unsigned char*)(a ? a : "");
  const unsigned char* pb = (const unsigned char*)(b ? b : "");
  for (INT i = 0; n <= 0 || i < n; ++i) {
    INT d = (INT)LowerAscii(pa[i]) - (INT)LowerAscii(pb[i]);
    // When d is 0 both bytes are equal, so testing pa for the terminator covers pb too.
    if (d || !pa[i]) return d;
  }
  return 0;
}

INT KzStr_CompareNoCase(const char* a, const char* b) { return KzStr_CompareNoCaseN(a, b, 0); }

// Copies the len bytes at src into dst (size bytes), cut to fit and terminated.
static void CopyPart(char* dst, size_t size, const char* src, size_t len) {
  if (!dst) return;
  // The size must be at least 1, or size - 1 would wrap round.
  if (len > size - 1) len = size - 1;
  memcpy(dst, src, len);
  dst[len] = 0;
}

void KzStr_SplitPath(const char* path, char* drive, char* dir, char* name, char* ext) {
  if (!path) path = "";

  size_t driveLen = (path[0] && path[1] == ':') ? 2 : 0;
  CopyPart(drive, KZSTR_DRIVE_MAX, path, driveLen);
  const char* rest = path + driveLen;

  const char* slash = nullptr;  // one past the last separator
  const char* dot = nullptr;
  for (const char* p = rest; *p; ++p) {
    if (*p == '/' || *p == '\\')
      slash = p + 1;
    else if (*p == '.')
      dot = p;
  }
  const char* base = slash ? slash : rest;
  CopyPart(dir, KZSTR_DIR_MAX, rest, (size_t)(base - rest));

  // A dot before the last separator belongs to a directory: "C:/a.b/file" gives "C:", "/a.b/",
  // "file" and no extension. "a.tar.gz" splits into "a.tar" and ".gz".
  if (dot && dot >= base) {
    CopyPart(name, KZSTR_NAME_MAX, base, (size_t)(dot - base));
    CopyPart(ext, KZSTR_EXT_MAX, dot, strlen(dot));
  } else {
    CopyPart(name, KZSTR_NAME_MAX, base, strlen(base));
    CopyPart(ext, KZSTR_EXT_MAX, "", 0);
  }
}

size_t ZmrStr_Copy(char* dst, size_t size, const char* src) {
  if (!dst || size == 0) return 0;
  size_t n = src ? strnlen(src, size - 1) : 0;
  // Skipping a zero length keeps a null src away from memcpy.
  if (n) memcpy(dst, src, n);
  dst[n] = 0;
  return n;
}
