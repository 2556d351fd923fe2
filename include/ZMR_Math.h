// Math classes: short, fixed-point and float vectors, colours, matrices, quaternions and
// planes. Each class derives from its plain record in ZMR_Type.h and adds no data, so arrays
// of them go to OpenGL ES and into files unchanged. Results are single precision.
#ifndef ZMR_MATH_H
#define ZMR_MATH_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "ZMR_Type.h"

namespace ZMXDetail {
// Near-equality of the float classes: the difference is formed in double, the bound is the
// single-precision value of 0.00076.
inline BOOL Near(FLOAT a, FLOAT b) { return std::fabs((DOUBLE)a - (DOUBLE)b) < (DOUBLE)0.00076f; }

// 32-bit fixed-point arithmetic wraps; unsigned arithmetic gives the low 32 bits defined.
inline INT Add(INT a, INT b) { return (INT)((UINT)a + (UINT)b); }
inline INT Sub(INT a, INT b) { return (INT)((UINT)a - (UINT)b); }
inline INT Mul(INT a, INT s) { return (INT)((UINT)a * (UINT)s); }
// The minimum divided by -1 traps in hardware; its wrapped quotient is the minimum itself.
inline INT Div(INT a, INT s) { return s == -1 ? Sub(0, a) : a / s; }

// A point (x, y, z, 1) as a row vector times the 16 floats m, divided by w.
inline void RowTimes(FLOAT* o, FLOAT x, FLOAT y, FLOAT z, const FLOAT* m) {
  FLOAT tx = x * m[0] + y * m[4] + z * m[8] + m[12];
  FLOAT ty = x * m[1] + y * m[5] + z * m[9] + m[13];
  FLOAT tz = x * m[2] + y * m[6] + z * m[10] + m[14];
  FLOAT tw = x * m[3] + y * m[7] + z * m[11] + m[15];
  FLOAT r = 1.0f / tw;
  o[0] = tx * r;
  o[1] = ty * r;
  o[2] = tz * r;
}
// m times the point (x, y, z, 1) as a column vector, divided by w.
inline void ColTimes(FLOAT* o, const FLOAT* m, FLOAT x, FLOAT y, FLOAT z) {
  FLOAT tx = m[0] * x + m[1] * y + m[2] * z + m[3];
  FLOAT ty = m[4] * x + m[5] * y + m[6] * z + m[7];
  FLOAT tz = m[8] * x + m[9] * y + m[10] * z + m[11];
  FLOAT tw = m[12] * x + m[13] * y + m[14] * z + m[15];
  FLOAT r = 1.0f / tw;
  o[0] = tx * r;
  o[1] = ty * r;
  o[2] = tz * r;
}
// One row of a matrix product: B's rows weighted by the row a, four-wide on SIMD.
inline void RowTimesRows(FLOAT* o, const FLOAT* a, const FLOAT* b) {
  const FLOAT a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
  for (int c = 0; c < 4; ++c) o[c] = a0 * b[c] + a1 * b[4 + c] + a2 * b[8 + c] + a3 * b[12 + c];
}

// A class other than Self (or one derived from it) that converts to const E* but holds
// fewer than N elements E: read as an array of N through that conversion, it would be
// read past its end. ZMXVECTOR4(v3), ZMXMATRIX(v4) and a vector times a plane or a
// quaternion would all compile so; deleted overloads on this test refuse them.
template <class T, class Self, size_t N, class E>
constexpr bool ShortArray() {
  // clang-tidy weighs the sizeof for a pointer T too, which the first test has refused.
  return std::is_class<T>::value && !std::is_base_of<Self, T>::value &&
         std::is_convertible<const T&, const E*>::value &&
         sizeof(T) < N * sizeof(E);  // NOLINT(bugprone-sizeof-expression)
}
// Enables a deleted overload where N elements of any E are read: taking the class as it
// is, it wins over the conversion to a pointer.
template <class T, class Self, size_t N, class... E>
using IfShort = std::enable_if_t<(ShortArray<T, Self, N, E>() || ...), int>;
}  // namespace ZMXDetail

// f x 65536 truncated toward zero through 64 bits; the low 32 bits are the 16.16 value.
// Every float of magnitude 2^55 or more is a multiple of 2^32, so returning 0 beyond the
// 64-bit range (and for NaN) keeps the wrap exact instead of leaving the cast undefined.
inline INT ZMXFloatToFixed(FLOAT f) {
  FLOAT v = f * 65536.0f;
  if (!(std::fabs(v) < 9223372036854775808.0f)) return 0;
  return (INT)(UINT)(uint64_t)(int64_t)v;
}

namespace ZMXDetail {
// Element arithmetic of the vector and colour classes. Short and byte elements wrap to their
// own width; 16.16 fixed-point elements wrap at 32 bits, the scalar a plain count.
template <class E>
struct Wrapping {
  static E Add(E a, E b) { return E(a + b); }
  static E Sub(E a, E b) { return E(a - b); }
  static E Mul(E a, E s) { return E(a * s); }
  static E Div(E a, E s) { return E(a / s); }
  static E Neg(E a) { return E(-a); }
  static BOOL Eq(E a, E b) { return a == b; }
};
struct Fixed {
  static INT Add(INT a, INT b) { return ZMXDetail::Add(a, b); }
  static INT Sub(INT a, INT b) { return ZMXDetail::Sub(a, b); }
  static INT Mul(INT a, INT s) { return ZMXDetail::Mul(a, s); }
  static INT Div(INT a, INT s) { return ZMXDetail::Div(a, s); }
  static INT Neg(INT a) { return ZMXDetail::Sub(0, a); }
  static BOOL Eq(INT a, INT b) { return a == b; }
};
// Division by a scalar multiplies by its single-precision reciprocal; equality is Near.
struct Real {
  static FLOAT Add(FLOAT a, FLOAT b) { return a + b; }
  static FLOAT Sub(FLOAT a, FLOAT b) { return a - b; }
  static FLOAT Mul(FLOAT a, FLOAT s) { return a * s; }
  static FLOAT Div(FLOAT a, FLOAT s) { return a * (1.0f / s); }
  static FLOAT Neg(FLOAT a) { return -a; }
  static BOOL Eq(FLOAT a, FLOAT b) { return Near(a, b); }
};

// The component-wise operators that every vector and colour class has, written once: Self
// is the class, Rec its plain record of N elements E, Arith its element arithmetic. It adds
// no data, so Self keeps the record's layout. A class that declares an operator* or *= of
// its own brings these in with a using-declaration, since its own would hide them.
template <class Self, class Rec, class E, int N, class Arith>
class Components : public Rec {
 public:
  using Rec::Rec;
  Components() = default;
  Components(const Rec& v) : Rec(v) {}

  operator E*() { return Elems(); }
  operator const E*() const { return Elems(); }
  E& operator[](int i) { return Elems()[i]; }

  Self& operator+=(const Self& v) {
    Each([&](E& e, int i) { e = Arith::Add(e, v.Elems()[i]); });
    return Me();
  }
  Self& operator-=(const Self& v) {
    Each([&](E& e, int i) { e = Arith::Sub(e, v.Elems()[i]); });
    return Me();
  }
  Self& operator*=(E s) {
    Each([&](E& e, int) { e = Arith::Mul(e, s); });
    return Me();
  }
  Self& operator/=(E s) {
    Each([&](E& e, int) { e = Arith::Div(e, s); });
    return Me();
  }

  Self operator+() const { return Me(); }
  Self operator-() const {
    Self r(Me());
    r.Each([](E& e, int) { e = Arith::Neg(e); });
    return r;
  }
  Self operator+(const Self& v) const { return Self(Me()) += v; }
  Self operator-(const Self& v) const { return Self(Me()) -= v; }
  Self operator*(E s) const { return Self(Me()) *= s; }
  Self operator/(E s) const { return Self(Me()) /= s; }
  friend Self operator*(E s, const Self& v) { return v * s; }

  BOOL operator==(const Self& v) const { return Equal(v, std::make_integer_sequence<int, N>()); }
  BOOL operator!=(const Self& v) const { return !(*this == v); }

 private:
  // The record's first element starts it; the others follow without padding (checked with
  // the layouts at the end of this header).
  E* Elems() { return reinterpret_cast<E*>(static_cast<Rec*>(this)); }
  const E* Elems() const { return reinterpret_cast<const E*>(static_cast<const Rec*>(this)); }
  Self& Me() { return static_cast<Self&>(*this); }
  const Self& Me() const { return static_cast<const Self&>(*this); }
  // Unrolled at compile time, so each element stays a plain scalar for the optimiser.
  template <class F>
  void Each(F f) {
    Each(f, std::make_integer_sequence<int, N>());
  }
  template <class F, int... I>
  void Each(F f, std::integer_sequence<int, I...>) {
    (f(Elems()[I], I), ...);
  }
  template <int... I>
  BOOL Equal(const Self& v, std::integer_sequence<int, I...>) const {
    return (Arith::Eq(Elems()[I], v.Elems()[I]) && ...);
  }
};
}  // namespace ZMXDetail

// ---------------------------------------------------------------- 16-bit vectors

class ZMXVECTOR2S
    : public ZMXDetail::Components<ZMXVECTOR2S, ZMR_SHORT2, SHORT, 2, ZMXDetail::Wrapping<SHORT>> {
 public:
  ZMXVECTOR2S() {}
  ZMXVECTOR2S(const ZMXVECTOR2S&) = default;
  ZMXVECTOR2S& operator=(const ZMXVECTOR2S&) = default;
  ZMXVECTOR2S(const SHORT* p) {
    if (p) {
      x = p[0];
      y = p[1];
    }
  }
  ZMXVECTOR2S(const ZMXVECTOR2S* p) {
    if (p) *this = *p;
  }
  ZMXVECTOR2S(SHORT X, SHORT Y) {
    x = X;
    y = Y;
  }
  ZMXVECTOR2S(const ZMR_SHORT2& v) : Components(v) {}
};

class ZMXVECTOR3S
    : public ZMXDetail::Components<ZMXVECTOR3S, ZMR_SHORT3, SHORT, 3, ZMXDetail::Wrapping<SHORT>> {
 public:
  ZMXVECTOR3S() {}
  ZMXVECTOR3S(const ZMXVECTOR3S&) = default;
  ZMXVECTOR3S& operator=(const ZMXVECTOR3S&) = default;
  ZMXVECTOR3S(const SHORT* p) {
    if (p) {
      x = p[0];
      y = p[1];
      z = p[2];
    }
  }
  ZMXVECTOR3S(const ZMXVECTOR3S* p) {
    if (p) *this = *p;
  }
  template <class T, ZMXDetail::IfShort<T, ZMXVECTOR3S, 3, SHORT> = 0>
  explicit ZMXVECTOR3S(const T&) = delete;
  ZMXVECTOR3S(SHORT X, SHORT Y, SHORT Z) {
    x = X;
    y = Y;
    z = Z;
  }
  ZMXVECTOR3S(const ZMR_SHORT3& v) : Components(v) {}
};

// ---------------------------------------------------------------- byte colour

// Channels r, g, b, a in memory order; packed form 0xAARRGGBB. Arithmetic wraps modulo 256.
class ZMXCOLORB
    : public ZMXDetail::Components<ZMXCOLORB, ZMR_COLORB, BYTE, 4, ZMXDetail::Wrapping<BYTE>> {
 public:
  ZMXCOLORB() { r = g = b = a = 255; }
  ZMXCOLORB(const ZMXCOLORB&) = default;
  ZMXCOLORB& operator=(const ZMXCOLORB&) = default;
  ZMXCOLORB(const BYTE* p) {
    r = p[0];
    g = p[1];
    b = p[2];
    a = p[3];
  }
  ZMXCOLORB(BYTE R, BYTE G, BYTE B, BYTE A) {
    r = R;
    g = G;
    b = B;
    a = A;
  }
  ZMXCOLORB(DWORD c) {
    r = BYTE(c >> 16);
    g = BYTE(c >> 8);
    b = BYTE(c);
    a = BYTE(c >> 24);
  }
  ZMXCOLORB(const ZMR_COLORB& v) : Components(v) {}

  operator DWORD() const { return (DWORD)a << 24 | (DWORD)r << 16 | (DWORD)g << 8 | (DWORD)b; }

  // Channel by channel, wrapping like the scalar forms.
  using Components::operator*=;
  using Components::operator*;
  ZMXCOLORB& operator*=(const ZMXCOLORB& v) {
    r = BYTE(r * v.r);
    g = BYTE(g * v.g);
    b = BYTE(b * v.b);
    a = BYTE(a * v.a);
    return *this;
  }
  ZMXCOLORB operator*(const ZMXCOLORB& v) const { return ZMXCOLORB(*this) *= v; }
};

// ---------------------------------------------------------------- 16.16 fixed-point vectors

// Arithmetic acts on the raw values; the INT scalar is a plain count, not a fixed-point number.
class ZMXVECTOR2X
    : public ZMXDetail::Components<ZMXVECTOR2X, ZMR_FIXED2, INT, 2, ZMXDetail::Fixed> {
 public:
  ZMXVECTOR2X() {}
  ZMXVECTOR2X(const ZMXVECTOR2X&) = default;
  ZMXVECTOR2X& operator=(const ZMXVECTOR2X&) = default;
  ZMXVECTOR2X(const INT* p) {
    if (p) {
      x = p[0];
      y = p[1];
    }
  }
  ZMXVECTOR2X(const ZMXVECTOR2X* p) {
    if (p) *this = *p;
  }
  ZMXVECTOR2X(INT X, INT Y) {
    x = X;
    y = Y;
  }
  ZMXVECTOR2X(FLOAT X, FLOAT Y) {
    x = ZMXFloatToFixed(X);
    y = ZMXFloatToFixed(Y);
  }
  ZMXVECTOR2X(const FLOAT* p) {
    x = ZMXFloatToFixed(p[0]);
    y = ZMXFloatToFixed(p[1]);
  }
  ZMXVECTOR2X(const ZMR_FIXED2& v) : Components(v) {}
};

class ZMXVECTOR3X
    : public ZMXDetail::Components<ZMXVECTOR3X, ZMR_FIXED3, INT, 3, ZMXDetail::Fixed> {
 public:
  ZMXVECTOR3X() {}
  ZMXVECTOR3X(const ZMXVECTOR3X&) = default;
  ZMXVECTOR3X& operator=(const ZMXVECTOR3X&) = default;
  ZMXVECTOR3X(const INT* p) {
    if (p) {
      x = p[0];
      y = p[1];
      z = p[2];
    }
  }
  ZMXVECTOR3X(const ZMXVECTOR3X* p) {
    if (p) *this = *p;
  }
  template <class T, ZMXDetail::IfShort<T, ZMXVECTOR3X, 3, INT, FLOAT> = 0>
  explicit ZMXVECTOR3X(const T&) = delete;
  ZMXVECTOR3X(INT X, INT Y, INT Z) {
    x = X;
    y = Y;
    z = Z;
  }
  ZMXVECTOR3X(FLOAT X, FLOAT Y, FLOAT Z) {
    x = ZMXFloatToFixed(X);
    y = ZMXFloatToFixed(Y);
    z = ZMXFloatToFixed(Z);
  }
  ZMXVECTOR3X(const FLOAT* p) {
    x = ZMXFloatToFixed(p[0]);
    y = ZMXFloatToFixed(p[1]);
    z = ZMXFloatToFixed(p[2]);
  }
  ZMXVECTOR3X(const ZMR_FIXED3& v) : Components(v) {}
};

class ZMXVECTOR4X
    : public ZMXDetail::Components<ZMXVECTOR4X, ZMR_FIXED4, INT, 4, ZMXDetail::Fixed> {
 public:
  ZMXVECTOR4X() {}
  ZMXVECTOR4X(const ZMXVECTOR4X&) = default;
  ZMXVECTOR4X& operator=(const ZMXVECTOR4X&) = default;
  ZMXVECTOR4X(const INT* p) {
    if (p) {
      x = p[0];
      y = p[1];
      z = p[2];
      w = p[3];
    }
  }
  ZMXVECTOR4X(const ZMXVECTOR4X* p) {
    if (p) *this = *p;
  }
  template <class T, ZMXDetail::IfShort<T, ZMXVECTOR4X, 4, INT> = 0>
  explicit ZMXVECTOR4X(const T&) = delete;
  ZMXVECTOR4X(INT X, INT Y, INT Z, INT W) {
    x = X;
    y = Y;
    z = Z;
    w = W;
  }
  ZMXVECTOR4X(FLOAT X, FLOAT Y, FLOAT Z, FLOAT W) {
    x = ZMXFloatToFixed(X);
    y = ZMXFloatToFixed(Y);
    z = ZMXFloatToFixed(Z);
    w = ZMXFloatToFixed(W);
  }
  ZMXVECTOR4X(const ZMR_FIXED4& v) : Components(v) {}
};

// ---------------------------------------------------------------- float vectors

// Division by a scalar multiplies by its single-precision reciprocal.
class ZMXVECTOR2 : public ZMXDetail::Components<ZMXVECTOR2, ZMR_FLOAT2, FLOAT, 2, ZMXDetail::Real> {
 public:
  ZMXVECTOR2() {}
  ZMXVECTOR2(const ZMXVECTOR2&) = default;
  ZMXVECTOR2& operator=(const ZMXVECTOR2&) = default;
  ZMXVECTOR2(const FLOAT* p) {
    if (p) {
      x = p[0];
      y = p[1];
    }
  }
  ZMXVECTOR2(const ZMXVECTOR2* p) {
    if (p) *this = *p;
  }
  ZMXVECTOR2(FLOAT X, FLOAT Y) {
    x = X;
    y = Y;
  }
  ZMXVECTOR2(const ZMR_FLOAT2& v) : Components(v) {}

  using Components::operator*;
  FLOAT operator*(const ZMXVECTOR2& v) const { return x * v.x + y * v.y; }
  FLOAT operator^(const ZMXVECTOR2& v) const { return x * v.y - y * v.x; }
  // (x, y) is taken as the point (x, y, 0, 1), as the 3-vector products take (x, y, z, 1).
  ZMXVECTOR2 operator*(const FLOAT* m) const {
    FLOAT o[3];
    ZMXDetail::RowTimes(o, x, y, 0, m);
    return ZMXVECTOR2(o[0], o[1]);
  }
  friend ZMXVECTOR2 operator*(const FLOAT* m, const ZMXVECTOR2& v) {
    FLOAT o[3];
    ZMXDetail::ColTimes(o, m, v.x, v.y, 0);
    return ZMXVECTOR2(o[0], o[1]);
  }
  // Only a matrix or a pointer is taken as the 16 floats of a matrix, on either side.
  template <class T, ZMXDetail::IfShort<T, ZMXVECTOR2, 16, FLOAT> = 0>
  ZMXVECTOR2 operator*(const T&) const = delete;
  FLOAT Length() const { return std::sqrt(LengthSq()); }
  FLOAT LengthSq() const { return x * x + y * y; }
  ZMXVECTOR2 Normalize() {
    FLOAT l = Length();
    if (l != 0) *this *= 1.0f / l;
    return *this;
  }
  ZMXVECTOR2 Normalize(const ZMXVECTOR2* p) {
    *this = ZMXVECTOR2(p);
    return Normalize();
  }
};

inline FLOAT ZMXVec2Dot(const ZMXVECTOR2* a, const ZMXVECTOR2* b) { return *a * *b; }
inline FLOAT ZMXVec2Cross(const ZMXVECTOR2* a, const ZMXVECTOR2* b) { return *a ^ *b; }
template <class T, ZMXDetail::IfShort<T, ZMXVECTOR2, 16, FLOAT> = 0>
ZMXVECTOR2 operator*(const T&, const ZMXVECTOR2&) = delete;

class ZMXVECTOR3 : public ZMXDetail::Components<ZMXVECTOR3, ZMR_FLOAT3, FLOAT, 3, ZMXDetail::Real> {
 public:
  ZMXVECTOR3() {}
  ZMXVECTOR3(const ZMXVECTOR3&) = default;
  ZMXVECTOR3& operator=(const ZMXVECTOR3&) = default;
  ZMXVECTOR3(const FLOAT* p) {
    if (p) {
      x = p[0];
      y = p[1];
      z = p[2];
    }
  }
  ZMXVECTOR3(const ZMXVECTOR3* p) {
    if (p) *this = *p;
  }
  template <class T, ZMXDetail::IfShort<T, ZMXVECTOR3, 3, FLOAT> = 0>
  explicit ZMXVECTOR3(const T&) = delete;
  ZMXVECTOR3(FLOAT X, FLOAT Y, FLOAT Z) : Components(X, Y, Z) {}
  ZMXVECTOR3(const ZMR_FLOAT3& v) : Components(v) {}

  using Components::operator*;
  FLOAT operator*(const ZMXVECTOR3& v) const { return x * v.x + y * v.y + z * v.z; }
  ZMXVECTOR3 operator^(const ZMXVECTOR3& v) const {
    return ZMXVECTOR3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
  }
  ZMXVECTOR3 operator*(const FLOAT* t) const {
    ZMXVECTOR3 o;
    ZMXDetail::RowTimes(o.m, x, y, z, t);
    return o;
  }
  friend ZMXVECTOR3 operator*(const FLOAT* t, const ZMXVECTOR3& v) {
    ZMXVECTOR3 o;
    ZMXDetail::ColTimes(o.m, t, v.x, v.y, v.z);
    return o;
  }
  // Only a matrix or a pointer is taken as the 16 floats of a matrix, on either side.
  template <class T, ZMXDetail::IfShort<T, ZMXVECTOR3, 16, FLOAT> = 0>
  ZMXVECTOR3 operator*(const T&) const = delete;
  FLOAT Length() const { return std::sqrt(LengthSq()); }
  FLOAT LengthSq() const { return x * x + y * y + z * z; }
  ZMXVECTOR3 Normalize() {
    FLOAT l = Length();
    if (l != 0) *this *= 1.0f / l;
    return *this;
  }
  ZMXVECTOR3 Normalize(const ZMXVECTOR3* p) {
    *this = ZMXVECTOR3(p);
    return Normalize();
  }
  ZMXVECTOR3 Cross(const ZMXVECTOR3* a, const ZMXVECTOR3* b) {
    *this = *a ^ *b;
    return *this;
  }
};

inline FLOAT ZMXVec3Dot(const ZMXVECTOR3* a, const ZMXVECTOR3* b) { return *a * *b; }
inline ZMXVECTOR3 ZMXVec3Cross(const ZMXVECTOR3* a, const ZMXVECTOR3* b) { return *a ^ *b; }
inline FLOAT ZMXVec3Length(const ZMXVECTOR3* v) { return v->Length(); }
template <class T, ZMXDetail::IfShort<T, ZMXVECTOR3, 16, FLOAT> = 0>
ZMXVECTOR3 operator*(const T&, const ZMXVECTOR3&) = delete;

class ZMXVECTOR4 : public ZMXDetail::Components<ZMXVECTOR4, ZMR_FLOAT4, FLOAT, 4, ZMXDetail::Real> {
 public:
  ZMXVECTOR4() {}
  ZMXVECTOR4(const ZMXVECTOR4&) = default;
  ZMXVECTOR4& operator=(const ZMXVECTOR4&) = default;
  ZMXVECTOR4(const FLOAT* p) {
    if (p) {
      x = p[0];
      y = p[1];
      z = p[2];
      w = p[3];
    }
  }
  ZMXVECTOR4(const ZMXVECTOR4* p) {
    if (p) *this = *p;
  }
  template <class T, ZMXDetail::IfShort<T, ZMXVECTOR4, 4, FLOAT> = 0>
  explicit ZMXVECTOR4(const T&) = delete;
  ZMXVECTOR4(FLOAT X, FLOAT Y, FLOAT Z, FLOAT W) {
    x = X;
    y = Y;
    z = Z;
    w = W;
  }
  ZMXVECTOR4(const ZMR_FLOAT4& v) : Components(v) {}

  using Components::operator*;
  FLOAT operator*(const ZMXVECTOR4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
  ZMXVECTOR4 operator*(const FLOAT* m) const {
    return ZMXVECTOR4(
        x * m[0] + y * m[4] + z * m[8] + w * m[12], x * m[1] + y * m[5] + z * m[9] + w * m[13],
        x * m[2] + y * m[6] + z * m[10] + w * m[14], x * m[3] + y * m[7] + z * m[11] + w * m[15]);
  }
  friend ZMXVECTOR4 operator*(const FLOAT* m, const ZMXVECTOR4& v) {
    return ZMXVECTOR4(m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3] * v.w,
                      m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7] * v.w,
                      m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11] * v.w,
                      m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15] * v.w);
  }
  // Only a matrix or a pointer is taken as the 16 floats of a matrix, on either side.
  template <class T, ZMXDetail::IfShort<T, ZMXVECTOR4, 16, FLOAT> = 0>
  ZMXVECTOR4 operator*(const T&) const = delete;
  FLOAT Length() const { return std::sqrt(LengthSq()); }
  FLOAT LengthSq() const { return *this * *this; }
  ZMXVECTOR4 Normalize() {
    FLOAT l = Length();
    if (l != 0) *this *= 1.0f / l;
    return *this;
  }
  ZMXVECTOR4 Normalize(const ZMXVECTOR4* p) {
    *this = ZMXVECTOR4(p);
    return Normalize();
  }
};

inline FLOAT ZMXVec4Dot(const ZMXVECTOR4* a, const ZMXVECTOR4* b) { return *a * *b; }
template <class T, ZMXDetail::IfShort<T, ZMXVECTOR4, 16, FLOAT> = 0>
ZMXVECTOR4 operator*(const T&, const ZMXVECTOR4&) = delete;

// ---------------------------------------------------------------- float colour

// Channels nominally 0 to 1; only the conversion to the packed 0xAARRGGBB form clamps.
class ZMXCOLOR : public ZMXDetail::Components<ZMXCOLOR, ZMR_COLORF, FLOAT, 4, ZMXDetail::Real> {
 public:
  ZMXCOLOR() { r = g = b = a = 1.0f; }
  ZMXCOLOR(const ZMXCOLOR&) = default;
  ZMXCOLOR& operator=(const ZMXCOLOR&) = default;
  ZMXCOLOR(const FLOAT* p) {
    if (p) {
      r = p[0];
      g = p[1];
      b = p[2];
      a = p[3];
    }
  }
  ZMXCOLOR(const ZMXCOLOR* p) {
    if (p) *this = *p;
  }
  template <class T, ZMXDetail::IfShort<T, ZMXCOLOR, 4, FLOAT> = 0>
  explicit ZMXCOLOR(const T&) = delete;
  // Each field times the single-precision 1/255 (0x3B808081).
  ZMXCOLOR(DWORD c) {
    const FLOAT k = 1.0f / 255.0f;
    r = FLOAT((c >> 16) & 0xFF) * k;
    g = FLOAT((c >> 8) & 0xFF) * k;
    b = FLOAT(c & 0xFF) * k;
    a = FLOAT(c >> 24) * k;
  }
  // True divisions: for some bytes one unit in the last place away from the packed form.
  ZMXCOLOR(const BYTE* p) {
    r = FLOAT(p[0] / 255.0);
    g = FLOAT(p[1] / 255.0);
    b = FLOAT(p[2] / 255.0);
    a = FLOAT(p[3] / 255.0);
  }
  ZMXCOLOR(FLOAT R, FLOAT G, FLOAT B, FLOAT A) {
    r = R;
    g = G;
    b = B;
    a = A;
  }
  ZMXCOLOR(const ZMR_COLORF& v) : Components(v) {}

  operator DWORD() const { return ToByte(a) << 24 | ToByte(r) << 16 | ToByte(g) << 8 | ToByte(b); }

 private:
  // NaN fails both tests and becomes 0. The byte is the single-precision sum v * 255 + 0.5
  // truncated, which lround would not give where that sum rounds up to a whole number.
  static DWORD ToByte(FLOAT v) {
    return v >= 1.0f ? 255u
           : v > 0   ? (DWORD)(v * 255.0f + 0.5f)  // NOLINT(bugprone-incorrect-roundings)
                     : 0u;
  }
};

// ---------------------------------------------------------------- matrix

// Row-major, multiplied by row vectors (p' = p.M), translation in the fourth row: the memory
// image that OpenGL ES loads for the same transform.
class ZMR_API ZMXMATRIX : public ZMR_MATRIX {
 public:
  ZMXMATRIX() {}
  ZMXMATRIX(const ZMXMATRIX&) = default;
  ZMXMATRIX& operator=(const ZMXMATRIX&) = default;
  ZMXMATRIX(const FLOAT* p) {
    if (p)
      for (int i = 0; i < 16; ++i) (&_11)[i] = p[i];
  }
  ZMXMATRIX(const ZMXMATRIX* p) {
    if (p) *this = *p;
  }
  template <class T, ZMXDetail::IfShort<T, ZMXMATRIX, 16, FLOAT> = 0>
  explicit ZMXMATRIX(const T&) = delete;
  ZMXMATRIX(FLOAT m11, FLOAT m12, FLOAT m13, FLOAT m14, FLOAT m21, FLOAT m22, FLOAT m23, FLOAT m24,
            FLOAT m31, FLOAT m32, FLOAT m33, FLOAT m34, FLOAT m41, FLOAT m42, FLOAT m43,
            FLOAT m44) {
    _11 = m11;
    _12 = m12;
    _13 = m13;
    _14 = m14;
    _21 = m21;
    _22 = m22;
    _23 = m23;
    _24 = m24;
    _31 = m31;
    _32 = m32;
    _33 = m33;
    _34 = m34;
    _41 = m41;
    _42 = m42;
    _43 = m43;
    _44 = m44;
  }
  ZMXMATRIX(const ZMR_MATRIX& v) : ZMR_MATRIX(v) {}

  FLOAT& operator()(int row, int col) { return (&_11)[4 * row + col]; }
  FLOAT operator()(int row, int col) const { return (&_11)[4 * row + col]; }
  operator FLOAT*() { return &_11; }
  operator const FLOAT*() const { return &_11; }

  ZMXMATRIX& operator*=(const ZMXMATRIX& b) { return *this = *this * b; }
  ZMXMATRIX& operator+=(const ZMXMATRIX& b) {
    FLOAT* p = *this;
    const FLOAT* q = b;
    for (int i = 0; i < 16; ++i) p[i] += q[i];
    return *this;
  }
  ZMXMATRIX& operator-=(const ZMXMATRIX& b) {
    FLOAT* p = *this;
    const FLOAT* q = b;
    for (int i = 0; i < 16; ++i) p[i] -= q[i];
    return *this;
  }
  ZMXMATRIX& operator*=(FLOAT s) {
    FLOAT* p = *this;
    for (int i = 0; i < 16; ++i) p[i] *= s;
    return *this;
  }
  ZMXMATRIX& operator/=(FLOAT s) { return *this *= 1.0f / s; }

  ZMXMATRIX operator+() const { return *this; }
  ZMXMATRIX operator-() const { return *this * -1.0f; }
  ZMXMATRIX operator*(const ZMXMATRIX& b) const;
  ZMXMATRIX operator+(const ZMXMATRIX& b) const { return ZMXMATRIX(*this) += b; }
  ZMXMATRIX operator-(const ZMXMATRIX& b) const { return ZMXMATRIX(*this) -= b; }
  ZMXMATRIX operator*(FLOAT s) const { return ZMXMATRIX(*this) *= s; }
  ZMXMATRIX operator/(FLOAT s) const { return *this * (1.0f / s); }
  friend ZMXMATRIX operator*(FLOAT s, const ZMXMATRIX& m) { return m * s; }

  BOOL operator==(const ZMXMATRIX& b) const {
    const FLOAT* p = *this;
    const FLOAT* q = b;
    for (int i = 0; i < 16; ++i)
      if (!ZMXDetail::Near(p[i], q[i])) return 0;
    return 1;
  }
  BOOL operator!=(const ZMXMATRIX& b) const { return !(*this == b); }

  ZMXMATRIX* Identity() {
    *this = ZMXMATRIX();
    return this;
  }
  ZMXMATRIX* Transpose();
  ZMXMATRIX* Transpose(const ZMXMATRIX* p) {
    *this = *p;
    return Transpose();
  }
  ZMXMATRIX* Inverse(BOOL bAffine) { return Inverse(this, bAffine); }
  // p may be this matrix on both paths: the source is read whole before the result is written.
  ZMXMATRIX* Inverse(const ZMXMATRIX* p, BOOL bAffine);
  FLOAT Determinant() const;

  ZMXMATRIX* Scaling(FLOAT x, FLOAT y, FLOAT z) {
    Identity();
    _11 = x;
    _22 = y;
    _33 = z;
    return this;
  }
  ZMXMATRIX* LookAtLH(const ZMXVECTOR3* eye, const ZMXVECTOR3* at, const ZMXVECTOR3* up);
  // View x right, y forward (toward the target), z up.
  ZMXMATRIX* LookAtZUp(const ZMXVECTOR3* eye, const ZMXVECTOR3* at, const ZMXVECTOR3* up);
  ZMXMATRIX* PerspectiveFovLH(FLOAT fovy, FLOAT aspect, FLOAT zn, FLOAT zf);  // depth 0 to 1
  ZMXMATRIX* PerspectiveFovGL(FLOAT fovy, FLOAT aspect, FLOAT zn, FLOAT zf);  // depth -1 to 1
  ZMXMATRIX* PerspectiveFovRH(FLOAT fovy, FLOAT aspect, FLOAT zn, FLOAT zf);  // depth 0 to 1
  ZMXMATRIX* RotationX(FLOAT angle);
  ZMXMATRIX* RotationY(FLOAT angle);
  ZMXMATRIX* RotationZ(FLOAT angle);
  // Turns row vectors by -angle about the axis (the transpose of the single-axis forms).
  ZMXMATRIX* RotationAxis(const ZMXVECTOR3* axis, FLOAT angle);
  ZMXMATRIX* Translation(const ZMXVECTOR3* v, BOOL bIdentity) {
    if (bIdentity) Identity();
    _41 = v->x;
    _42 = v->y;
    _43 = v->z;
    return this;
  }
  // out = in.M divided by w, with true divisions; out may be in.
  void TransformCoord(ZMXVECTOR3* out, const ZMXVECTOR3* in) const {
    FLOAT x = in->x, y = in->y, z = in->z;
    FLOAT tx = x * _11 + y * _21 + z * _31 + _41;
    FLOAT ty = x * _12 + y * _22 + z * _32 + _42;
    FLOAT tz = x * _13 + y * _23 + z * _33 + _43;
    FLOAT tw = x * _14 + y * _24 + z * _34 + _44;
    out->x = tx / tw;
    out->y = ty / tw;
    out->z = tz / tw;
  }
};

inline ZMXMATRIX ZMXMATRIX::operator*(const ZMXMATRIX& b) const {
  // The result is a fresh object, never an operand, so its rows are written as computed.
  ZMXMATRIX o;
  ZMXDetail::RowTimesRows(&o._11, &_11, b);
  ZMXDetail::RowTimesRows(&o._21, &_21, b);
  ZMXDetail::RowTimesRows(&o._31, &_31, b);
  ZMXDetail::RowTimesRows(&o._41, &_41, b);
  return o;
}

inline ZMXMATRIX* ZMXMATRIX::Transpose() {
  FLOAT t;
  t = _12;
  _12 = _21;
  _21 = t;
  t = _13;
  _13 = _31;
  _31 = t;
  t = _14;
  _14 = _41;
  _41 = t;
  t = _23;
  _23 = _32;
  _32 = t;
  t = _24;
  _24 = _42;
  _42 = t;
  t = _34;
  _34 = _43;
  _43 = t;
  return this;
}

inline FLOAT ZMXMATRIX::Determinant() const {
  // Six products of 2x2 minors of the last two and first two rows, summed last to first.
  FLOAT d = (_24 * _11 - _14 * _21) * (_43 * _32 - _33 * _42);
  d += (_24 * _12 - _14 * _22) * (_33 * _41 - _43 * _31);
  d += (_24 * _13 - _14 * _23) * (_42 * _31 - _32 * _41);
  d += (_44 * _31 - _34 * _41) * (_12 * _23 - _22 * _13);
  d += (_44 * _32 - _34 * _42) * (_21 * _13 - _11 * _23);
  d += (_44 * _33 - _34 * _43) * (_11 * _22 - _12 * _21);
  return d;
}

inline ZMXMATRIX* ZMXMATRIX::Inverse(const ZMXMATRIX* p, BOOL bAffine) {
  if (bAffine) {
    // The fourth column is taken to be (0, 0, 0, 1) and not read.
    const FLOAT s11 = p->_11, s12 = p->_12, s13 = p->_13, s21 = p->_21, s22 = p->_22, s23 = p->_23;
    const FLOAT s31 = p->_31, s32 = p->_32, s33 = p->_33, s41 = p->_41, s42 = p->_42, s43 = p->_43;
    FLOAT c11 = s22 * s33 - s23 * s32, c12 = s23 * s31 - s21 * s33, c13 = s21 * s32 - s22 * s31;
    FLOAT inv = 1.0f / (s11 * c11 + s12 * c12 + s13 * c13);
    FLOAT r11 = c11 * inv, r12 = -(s12 * s33 - s13 * s32) * inv,
          r13 = (s12 * s23 - s13 * s22) * inv;
    FLOAT r21 = c12 * inv, r22 = (s11 * s33 - s13 * s31) * inv,
          r23 = -(s11 * s23 - s13 * s21) * inv;
    FLOAT r31 = c13 * inv, r32 = -(s11 * s32 - s12 * s31) * inv,
          r33 = (s11 * s22 - s12 * s21) * inv;
    *this = ZMXMATRIX(r11, r12, r13, 0, r21, r22, r23, 0, r31, r32, r33, 0,
                      -(s41 * r11 + s42 * r21 + s43 * r31), -(s41 * r12 + s42 * r22 + s43 * r32),
                      -(s41 * r13 + s42 * r23 + s43 * r33), 1);
    return this;
  }
  // Cofactors by pair products of the transposed source, no pivoting.
  FLOAT t[16], c[16], q[12];
  const FLOAT* s = *p;
  for (size_t i = 0; i < 4; ++i) {
    t[i] = s[4 * i];
    t[i + 4] = s[4 * i + 1];
    t[i + 8] = s[4 * i + 2];
    t[i + 12] = s[4 * i + 3];
  }

  q[0] = t[10] * t[15];
  q[1] = t[11] * t[14];
  q[2] = t[9] * t[15];
  q[3] = t[11] * t[13];
  q[4] = t[9] * t[14];
  q[5] = t[10] * t[13];
  q[6] = t[8] * t[15];
  q[7] = t[11] * t[12];
  q[8] = t[8] * t[14];
  q[9] = t[10] * t[12];
  q[10] = t[8] * t[13];
  q[11] = t[9] * t[12];
  c[0] = (q[0] * t[5] + q[3] * t[6] + q[4] * t[7]) - (q[1] * t[5] + q[2] * t[6] + q[5] * t[7]);
  c[1] = (q[1] * t[4] + q[6] * t[6] + q[9] * t[7]) - (q[0] * t[4] + q[7] * t[6] + q[8] * t[7]);
  c[2] = (q[2] * t[4] + q[7] * t[5] + q[10] * t[7]) - (q[3] * t[4] + q[6] * t[5] + q[11] * t[7]);
  c[3] = (q[5] * t[4] + q[8] * t[5] + q[11] * t[6]) - (q[4] * t[4] + q[9] * t[5] + q[10] * t[6]);
  c[4] = (q[1] * t[1] + q[2] * t[2] + q[5] * t[3]) - (q[0] * t[1] + q[3] * t[2] + q[4] * t[3]);
  c[5] = (q[0] * t[0] + q[7] * t[2] + q[8] * t[3]) - (q[1] * t[0] + q[6] * t[2] + q[9] * t[3]);
  c[6] = (q[3] * t[0] + q[6] * t[1] + q[11] * t[3]) - (q[2] * t[0] + q[7] * t[1] + q[10] * t[3]);
  c[7] = (q[4] * t[0] + q[9] * t[1] + q[10] * t[2]) - (q[5] * t[0] + q[8] * t[1] + q[11] * t[2]);

  q[0] = t[2] * t[7];
  q[1] = t[3] * t[6];
  q[2] = t[1] * t[7];
  q[3] = t[3] * t[5];
  q[4] = t[1] * t[6];
  q[5] = t[2] * t[5];
  q[6] = t[0] * t[7];
  q[7] = t[3] * t[4];
  q[8] = t[0] * t[6];
  q[9] = t[2] * t[4];
  q[10] = t[0] * t[5];
  q[11] = t[1] * t[4];
  c[8] =
      (q[0] * t[13] + q[3] * t[14] + q[4] * t[15]) - (q[1] * t[13] + q[2] * t[14] + q[5] * t[15]);
  c[9] =
      (q[1] * t[12] + q[6] * t[14] + q[9] * t[15]) - (q[0] * t[12] + q[7] * t[14] + q[8] * t[15]);
  c[10] =
      (q[2] * t[12] + q[7] * t[13] + q[10] * t[15]) - (q[3] * t[12] + q[6] * t[13] + q[11] * t[15]);
  c[11] =
      (q[5] * t[12] + q[8] * t[13] + q[11] * t[14]) - (q[4] * t[12] + q[9] * t[13] + q[10] * t[14]);
  c[12] = (q[2] * t[10] + q[5] * t[11] + q[1] * t[9]) - (q[4] * t[11] + q[0] * t[9] + q[3] * t[10]);
  c[13] = (q[8] * t[11] + q[0] * t[8] + q[7] * t[10]) - (q[6] * t[10] + q[9] * t[11] + q[1] * t[8]);
  c[14] = (q[6] * t[9] + q[11] * t[11] + q[3] * t[8]) - (q[10] * t[11] + q[2] * t[8] + q[7] * t[9]);
  c[15] = (q[10] * t[10] + q[4] * t[8] + q[9] * t[9]) - (q[8] * t[9] + q[11] * t[10] + q[5] * t[8]);

  FLOAT det = t[0] * c[0] + t[1] * c[1] + t[2] * c[2] + t[3] * c[3];
  FLOAT r = 1.0f / det;
  FLOAT* o = *this;
  for (int i = 0; i < 16; ++i) o[i] = c[i] * r;
  return this;
}

// ---------------------------------------------------------------- quaternion

// (x, y, z) the vector part, w the scalar part; nothing keeps it at unit length.
class ZMXQUATERNION
    : public ZMXDetail::Components<ZMXQUATERNION, ZMR_FLOAT4, FLOAT, 4, ZMXDetail::Real> {
 public:
  ZMXQUATERNION() { w = 1.0f; }
  ZMXQUATERNION(const ZMXQUATERNION&) = default;
  ZMXQUATERNION& operator=(const ZMXQUATERNION&) = default;
  ZMXQUATERNION(const FLOAT* p) {
    if (p) {
      x = p[0];
      y = p[1];
      z = p[2];
      w = p[3];
    }
  }
  ZMXQUATERNION(const ZMXQUATERNION* p) {
    if (p) *this = *p;
  }
  template <class T, ZMXDetail::IfShort<T, ZMXQUATERNION, 4, FLOAT> = 0>
  explicit ZMXQUATERNION(const T&) = delete;
  ZMXQUATERNION(FLOAT X, FLOAT Y, FLOAT Z, FLOAT W) {
    x = X;
    y = Y;
    z = Z;
    w = W;
  }
  ZMXQUATERNION(const ZMR_FLOAT4& v) : Components(v) {}

  using Components::operator*=;
  using Components::operator*;
  ZMXQUATERNION& operator*=(const ZMXQUATERNION& q) { return *this = *this * q; }
  // Hamilton product this (x) q.
  ZMXQUATERNION operator*(const ZMXQUATERNION& q) const {
    return ZMXQUATERNION(
        (w * q.x + q.w * x) + (y * q.z - z * q.y), (w * q.y + q.w * y) + (z * q.x - x * q.z),
        (w * q.z + q.w * z) + (x * q.y - y * q.x), w * q.w - (x * q.x + y * q.y + z * q.z));
  }

  // Spherical from a (t = 0) to b (t = 1) the shorter way round; a plain linear blend where
  // the two are nearly equal or opposite. a or b may be this quaternion.
  ZMXQUATERNION* SLerp(const ZMXQUATERNION* a, const ZMXQUATERNION* b, FLOAT t) {
    FLOAT cosom = a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
    FLOAT s0 = 1.0f - t, s1 = t;
    if (cosom >= -0.9999f && cosom <= 0.9999f) {
      FLOAT om = std::acos(std::fabs(cosom));
      FLOAT sinom = std::sin(om);
      s0 = std::sin(s0 * om) / sinom;
      s1 = std::sin(t * om) / sinom;
    }
    if (cosom < 0) s1 = -s1;
    x = a->x * s0 + b->x * s1;
    y = a->y * s0 + b->y * s1;
    z = a->z * s0 + b->z * s1;
    w = a->w * s0 + b->w * s1;
    return this;
  }

  // bRowVector non-zero: the matrix rotates row vectors as the quaternion does; zero: its
  // transpose, the inverse rotation.
  ZMXMATRIX* GetMatrix(ZMXMATRIX* out, BOOL bRowVector) const {
    FLOAT xx = x * x, yy = y * y, zz = z * z, xy = x * y, yz = y * z, zx = z * x, xw = x * w,
          yw = y * w, zw = z * w;
    // Negating the w terms transposes the rotation part.
    if (!bRowVector) {
      xw = -xw;
      yw = -yw;
      zw = -zw;
    }
    *out = ZMXMATRIX(1 - 2 * yy - 2 * zz, 2 * xy + 2 * zw, 2 * zx - 2 * yw, 0, 2 * xy - 2 * zw,
                     1 - 2 * xx - 2 * zz, 2 * yz + 2 * xw, 0, 2 * zx + 2 * yw, 2 * yz - 2 * xw,
                     1 - 2 * xx - 2 * yy, 0, 0, 0, 0, 1);
    return out;
  }
};

// ---------------------------------------------------------------- plane

// The points p with a.p.x + b.p.y + c.p.z + d = 0; (a, b, c) is the normal.
class ZMXPLANE {
 public:
  FLOAT a, b, c, d;

  ZMXPLANE() : a(0), b(0), c(0), d(0) {}
  ZMXPLANE(const ZMXPLANE&) = default;
  ZMXPLANE& operator=(const ZMXPLANE&) = default;
  ZMXPLANE(const FLOAT* p) : a(p[0]), b(p[1]), c(p[2]), d(p[3]) {}
  template <class T, ZMXDetail::IfShort<T, ZMXPLANE, 4, FLOAT> = 0>
  explicit ZMXPLANE(const T&) = delete;
  ZMXPLANE(FLOAT A, FLOAT B, FLOAT C, FLOAT D) : a(A), b(B), c(C), d(D) {}

  operator FLOAT*() { return &a; }
  operator const FLOAT*() const { return &a; }
  FLOAT& operator[](int i) { return (&a)[i]; }

  ZMXPLANE operator+() const { return *this; }
  ZMXPLANE operator-() const { return ZMXPLANE(-a, -b, -c, -d); }

  BOOL operator==(const ZMXPLANE& p) const { return a == p.a && b == p.b && c == p.c && d == p.d; }
  BOOL operator!=(const ZMXPLANE& p) const { return !(*this == p); }

  void FromPointNormal(const ZMXVECTOR3* point, const ZMXVECTOR3* normal) {
    a = normal->x;
    b = normal->y;
    c = normal->z;
    d = -(*point * *normal);
  }
  // Unit normal; p0, p1, p2 run counter-clockwise seen from the side it points to. Collinear
  // points give the plane (0, 0, 0, 0).
  void FromPoints(const ZMXVECTOR3* p0, const ZMXVECTOR3* p1, const ZMXVECTOR3* p2) {
    ZMXVECTOR3 n = (*p1 - *p0) ^ (*p2 - *p0);
    n.Normalize();
    a = n.x;
    b = n.y;
    c = n.z;
    d = -*p0 * n;
  }
};

inline FLOAT ZMXPlaneDotNormal(const ZMXPLANE* plane, const ZMXVECTOR3* v) {
  return ZMXVECTOR3(plane->a, plane->b, plane->c) * *v;
}
inline FLOAT ZMXPlaneDotCoord(const ZMXPLANE* plane, const ZMXVECTOR3* p) {
  return ZMXPlaneDotNormal(plane, p) + plane->d;
}

// ---------------------------------------------------------------- layouts

#define ZMX_LAYOUT(T, R, E, N)                                                             \
  static_assert(sizeof(T) == sizeof(R) && sizeof(R) == (N) * sizeof(E), #T " size");       \
  static_assert(std::is_trivially_copyable<T>::value && std::is_standard_layout<T>::value, \
                #T " layout");
ZMX_LAYOUT(ZMXVECTOR2S, ZMR_SHORT2, SHORT, 2)
ZMX_LAYOUT(ZMXVECTOR3S, ZMR_SHORT3, SHORT, 3)
ZMX_LAYOUT(ZMXCOLORB, ZMR_COLORB, BYTE, 4)
ZMX_LAYOUT(ZMXVECTOR2X, ZMR_FIXED2, INT, 2)
ZMX_LAYOUT(ZMXVECTOR3X, ZMR_FIXED3, INT, 3)
ZMX_LAYOUT(ZMXVECTOR4X, ZMR_FIXED4, INT, 4)
ZMX_LAYOUT(ZMXVECTOR2, ZMR_FLOAT2, FLOAT, 2)
ZMX_LAYOUT(ZMXVECTOR3, ZMR_FLOAT3, FLOAT, 3)
ZMX_LAYOUT(ZMXVECTOR4, ZMR_FLOAT4, FLOAT, 4)
ZMX_LAYOUT(ZMXCOLOR, ZMR_COLORF, FLOAT, 4)
ZMX_LAYOUT(ZMXMATRIX, ZMR_MATRIX, FLOAT, 16)
ZMX_LAYOUT(ZMXQUATERNION, ZMR_FLOAT4, FLOAT, 4)
ZMX_LAYOUT(ZMXPLANE, ZMXPLANE, FLOAT, 4)
#undef ZMX_LAYOUT
static_assert(offsetof(ZMXCOLORB, r) == 0 && offsetof(ZMXCOLORB, a) == 3, "colour byte order");
static_assert(offsetof(ZMXVECTOR3, z) == 8 && offsetof(ZMXVECTOR3, m) == 0, "vector3 layout");
static_assert(offsetof(ZMXVECTOR4X, w) == 12 && offsetof(ZMXCOLOR, a) == 12, "four-element layout");
static_assert(offsetof(ZMXQUATERNION, w) == 12 && offsetof(ZMXPLANE, d) == 12,
              "four-element layout");
static_assert(offsetof(ZMXMATRIX, _14) == 12 && offsetof(ZMXMATRIX, _41) == 48 &&
                  offsetof(ZMXMATRIX, _44) == 60,
              "matrix is row-major");

#endif
