// Base types, result codes and plain records shared by both libraries.
// Self-contained: needs no GL, EGL or SDL header.
#ifndef ZMR_TYPE_H
#define ZMR_TYPE_H

#include <cstdint>

typedef int32_t  INT;
typedef uint32_t UINT;
typedef int32_t  LONG;
typedef uint32_t DWORD;
typedef uint8_t  BYTE;
typedef int16_t  SHORT;
typedef int32_t  BOOL;
typedef float    FLOAT;
typedef double   DOUBLE;
typedef UINT     WPARAM;
typedef LONG     LPARAM;
typedef LONG     LRESULT;

typedef void*    ZMR_HANDLE;
typedef uint32_t ZMR_STATE;
typedef void*    ZMR_HWND;

// Result codes: zero or positive is success.
#define ZMR_EFAIL        (-1)
#define ZMR_EUNKNOWN     ((INT)0xF0000001)  // unknown command or source kind
#define ZMR_ECREATE      ((INT)0xF0000002)  // an object cannot be made
#define ZMR_EFILE        ((INT)0xF0000003)  // a file cannot be opened or loaded
#define ZMR_EUNSERVED    ((INT)0xF0000004)  // a known kind that this build does not serve
#define ZMR_ENOTREADY    ((INT)0xF0000005)  // an input back end that is not ready

// ---- math records (ZMR_SHORT2 ... ZMR_COLORF, ZMR_MATRIX) ----

#endif
