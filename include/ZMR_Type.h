// Base types, result codes and plain records shared by both libraries.
// Self-contained: needs no GL, EGL or SDL header.
#ifndef ZMR_TYPE_H
#define ZMR_TYPE_H

#include <cstdint>

// Marks what the libraries export: they are built with hidden visibility, so a function or
// class of the public headers is visible to programs only with this mark.
#define ZMR_API __attribute__((visibility("default")))

typedef int32_t INT;
typedef uint32_t UINT;
typedef int32_t LONG;
typedef uint32_t DWORD;
typedef uint8_t BYTE;
typedef int16_t SHORT;
typedef int32_t BOOL;
typedef float FLOAT;
typedef double DOUBLE;
typedef UINT WPARAM;
typedef LONG LPARAM;
typedef LONG LRESULT;

typedef void* ZMR_HANDLE;
typedef uint32_t ZMR_STATE;
typedef void* ZMR_HWND;

// Result codes: zero or positive is success.
#define ZMR_EFAIL (-1)
#define ZMR_EUNKNOWN ((INT)0xF0000001)   // unknown command or source kind
#define ZMR_ECREATE ((INT)0xF0000002)    // an object cannot be made
#define ZMR_EFILE ((INT)0xF0000003)      // a file cannot be opened or loaded
#define ZMR_EUNSERVED ((INT)0xF0000004)  // a known kind that this build does not serve
#define ZMR_ENOTREADY ((INT)0xF0000005)  // an input back end that is not ready

// ---- math records (ZMR_SHORT2 ... ZMR_COLORF, ZMR_MATRIX) ----
// Plain records: data only, every member zero after construction (the matrix is the
// identity). Their memory images go to OpenGL ES and into files unchanged.
struct ZMR_SHORT2 {
  SHORT x, y;
  ZMR_SHORT2() : x(0), y(0) {}
};
struct ZMR_SHORT3 {
  SHORT x, y, z;
  ZMR_SHORT3() : x(0), y(0), z(0) {}
};
struct ZMR_COLORB {
  BYTE r, g, b, a;
  ZMR_COLORB() : r(0), g(0), b(0), a(0) {}
};
struct ZMR_FIXED2 {
  INT x, y;
  ZMR_FIXED2() : x(0), y(0) {}
};  // 16.16 fixed point
struct ZMR_FIXED3 {
  INT x, y, z;
  ZMR_FIXED3() : x(0), y(0), z(0) {}
};
struct ZMR_FIXED4 {
  INT x, y, z, w;
  ZMR_FIXED4() : x(0), y(0), z(0), w(0) {}
};
struct ZMR_FLOAT2 {
  FLOAT x, y;
  ZMR_FLOAT2() : x(0), y(0) {}
};
struct ZMR_FLOAT3 {
  // x, y, z over m[3] through an anonymous struct: an extension that GCC and Clang accept,
  // marked so that -pedantic does not warn in programs that include the kit.
  __extension__ union {
    struct {
      FLOAT x, y, z;
    };
    FLOAT m[3];
  };
  ZMR_FLOAT3() {
    x = 0;
    y = 0;
    z = 0;
  }
  ZMR_FLOAT3(FLOAT X, FLOAT Y, FLOAT Z) {
    x = X;
    y = Y;
    z = Z;
  }
};
struct ZMR_FLOAT4 {
  FLOAT x, y, z, w;
  ZMR_FLOAT4() : x(0), y(0), z(0), w(0) {}
};
struct ZMR_COLORF {
  FLOAT r, g, b, a;
  ZMR_COLORF() : r(0), g(0), b(0), a(0) {}
};

// Row-major 4x4: _rc is row r, column c; the translation is the fourth row.
struct ZMR_MATRIX {
  FLOAT _11, _12, _13, _14;
  FLOAT _21, _22, _23, _24;
  FLOAT _31, _32, _33, _34;
  FLOAT _41, _42, _43, _44;
  ZMR_MATRIX()
      : _11(1),
        _12(0),
        _13(0),
        _14(0),
        _21(0),
        _22(1),
        _23(0),
        _24(0),
        _31(0),
        _32(0),
        _33(1),
        _34(0),
        _41(0),
        _42(0),
        _43(0),
        _44(1) {}
};

#endif
