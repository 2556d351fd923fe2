// Vectors, colours and the float-to-fixed conversion.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "math_check.h"

// Pins the numeric edge rules of the vector and colour types. Fixed-point, 16-bit and byte
// elements wrap on overflow, while float colours are rounded and clamped when packed into a DWORD.
// Float vectors compare within a small bound, so checks on the last bit go through Bits. The final
// test covers products with a matrix on either side, where a vector on the left reads it as rows
// and one on the right as columns.
TEST(MathFixed, FloatToFixedTruncatesThrough64Bits) {
  const float nan = std::numeric_limits<float>::quiet_NaN(),
              inf = std::numeric_limits<float>::infinity();
  // The value is multiplied by 65536, truncated toward zero and cut to its low 32 bits. So -1.5 /
  // 65536 gives -1, not -2, and 40000 gives 2621440000 - 4294967296 = -1673527296. 65536 becomes
  // 2^32, whose low half is 0. A C++ cast leaves NaN, infinity and values beyond 64 bits
  // undefined, so the table fixes their result at 0.
  struct {
    float f;
    INT fixed;
  } cases[] = {
      {1.5f, 98304},
      {-1.5f, -98304},
      {0.00001f, 0},
      {-0.00001f, 0},
      {1.5f / 65536, 1},
      {-1.5f / 65536, -1},
      {32767.5f, 0x7FFF8000},
      {-32768.0f, INT_MIN},
      {32768.0f, INT_MIN},
      {40000.0f, -1673527296},
      {65537.0f, 65536},
      {65536.0f, 0},
      {1e20f, 0},
      {-1e30f, 0},
      {nan, 0},
      {inf, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ZMXFloatToFixed(c.f), c.fixed) << c.f;
}

TEST(MathFixed, VectorsWrapOnRawValues) {
  // Integer arguments are taken as raw values, without the scaling by 65536 that float arguments
  // get.
  ZMXVECTOR2X a(INT_MAX, 7);
  EXPECT_EQ(a + ZMXVECTOR2X(1, 1), ZMXVECTOR2X(INT_MIN, 8));
  EXPECT_EQ(-ZMXVECTOR2X(INT_MIN, 5), ZMXVECTOR2X(INT_MIN, -5));
  // 0x40000000 * 4 is 2^32, which leaves 0 in 32 bits. Scalars multiply the raw value as plain
  // integers.
  EXPECT_EQ(ZMXVECTOR2X(0x40000000, -7) * 4, ZMXVECTOR2X(0, -28));
  // Division truncates toward zero, so -7 / 2 is -3.
  EXPECT_EQ(ZMXVECTOR2X(-7, 7) / 2, ZMXVECTOR2X(-3, 3));
  // The minimum over -1 is its own wrapped quotient, not a trap.
  EXPECT_EQ(ZMXVECTOR3X(INT_MIN, 6, -6) / -1, ZMXVECTOR3X(INT_MIN, -6, 6));
  // Float arguments are converted: 1.5 * 65536 = 98304.
  EXPECT_EQ(ZMXVECTOR3X(1.5f, -0.5f, 2.0f), ZMXVECTOR3X(98304, -32768, 131072));
  const FLOAT f[3] = {1, -1, 0.25f};
  EXPECT_EQ(ZMXVECTOR3X(f), ZMXVECTOR3X(65536, -65536, 16384));
  EXPECT_EQ(ZMXVECTOR4X(0.5f, 1.0f, 2.0f, 3.0f), ZMXVECTOR4X(32768, 65536, 131072, 196608));
  EXPECT_FALSE(ZMXVECTOR4X(1, 2, 3, 4) == ZMXVECTOR4X(1, 2, 3, 5));
  EXPECT_TRUE(ZMXVECTOR4X(1, 2, 3, 4) != ZMXVECTOR4X(1, 2, 3, 5));
  EXPECT_EQ(ZMXVECTOR4X((const INT*)nullptr), ZMXVECTOR4X(0, 0, 0, 0));
  EXPECT_EQ(3 * ZMXVECTOR4X(1, -2, 3, 0) - ZMXVECTOR4X(1, 1, 1, 1), ZMXVECTOR4X(2, -7, 8, -1));
}

TEST(MathShort, VectorsWrapTo16Bits) {
  EXPECT_EQ(ZMXVECTOR2S(-7, 7) / 2, ZMXVECTOR2S(-3, 3));
  EXPECT_EQ(ZMXVECTOR2S(32767, -32768) + ZMXVECTOR2S(1, -1), ZMXVECTOR2S(-32768, 32767));
  EXPECT_EQ(-ZMXVECTOR3S(-32768, 1, 0), ZMXVECTOR3S(-32768, -1, 0));
  // 300 * 300 = 90000, less 65536 is 24464.
  EXPECT_EQ(ZMXVECTOR3S(300, -300, 2) * 300, ZMXVECTOR3S(24464, -24464, 600));
  // -32768 / -1 is 32768, one past the 16-bit maximum, and wraps back to -32768.
  EXPECT_EQ(ZMXVECTOR3S(-32768, 9, 0) / -1, ZMXVECTOR3S(-32768, -9, 0));
  ZMXVECTOR3S v(1, 2, 3);
  v[2] = 9;
  EXPECT_EQ(v, ZMXVECTOR3S(1, 2, 9));
  EXPECT_EQ(ZMXVECTOR3S((const ZMXVECTOR3S*)nullptr), ZMXVECTOR3S());
  EXPECT_EQ(ZMXVECTOR3S(&v), v);
}

TEST(MathColorB, PacksAndWrapsModulo256) {
  ZMXCOLORB white;
  EXPECT_EQ((DWORD)white, 0xFFFFFFFFu);
  // The DWORD holds alpha, red, green and blue from the top byte down, so 0x80FF0000 is red 255
  // with alpha 128. Memory holds red first, so converting has to reorder the bytes and not just
  // copy them.
  ZMXCOLORB c(0x80FF0000u);
  EXPECT_EQ(c, ZMXCOLORB(255, 0, 0, 128));
  EXPECT_EQ((DWORD)c, 0x80FF0000u);
  EXPECT_EQ((DWORD)ZMXCOLORB(0x12345678u), 0x12345678u);
  const BYTE* mem = c;
  EXPECT_EQ(mem[0], 255);  // r, g, b, a in memory: the order GL reads
  EXPECT_EQ(mem[3], 128);

  // Channels wrap separately with no carry into the next: 200 + 100 = 300 gives 44, and alpha 255
  // + 1 gives 0.
  EXPECT_EQ(ZMXCOLORB(200, 1, 0, 255) + ZMXCOLORB(100, 1, 0, 1), ZMXCOLORB(44, 2, 0, 0));
  EXPECT_EQ(ZMXCOLORB(1, 0, 5, 0) - ZMXCOLORB(2, 0, 5, 1), ZMXCOLORB(255, 0, 0, 255));
  // This is a raw byte product, not a blend scaled by 255: 16 * 16 = 256 gives 0 and 255 * 255 =
  // 65025 gives 1.
  EXPECT_EQ(ZMXCOLORB(16, 3, 255, 2) * ZMXCOLORB(16, 3, 255, 0), ZMXCOLORB(0, 9, 1, 0));
  EXPECT_EQ(ZMXCOLORB(128, 3, 7, 255) * (BYTE)2, ZMXCOLORB(0, 6, 14, 254));
  EXPECT_EQ(ZMXCOLORB(255, 7, 9, 0) / (BYTE)2, ZMXCOLORB(127, 3, 4, 0));
  EXPECT_EQ(-ZMXCOLORB(1, 0, 255, 128), ZMXCOLORB(255, 0, 1, 128));
}

TEST(MathColor, PackedAndByteConversions) {
  // The default is opaque white, but a null pointer gives zeros in all channels, alpha included.
  ZMXCOLOR def;
  EXPECT_EQ(def, ZMXCOLOR(1, 1, 1, 1));
  EXPECT_EQ(ZMXCOLOR((const FLOAT*)nullptr), ZMXCOLOR(0, 0, 0, 0));
  EXPECT_EQ(ZMXCOLOR((const ZMXCOLOR*)nullptr), ZMXCOLOR(0, 0, 0, 0));

  ZMXCOLOR c(0xFF001122u);
  EXPECT_EQ(c.r, 0.0f);
  // 0x11 is 17, and 17 / 255 = 0.0666667.
  EXPECT_EQ(c.g, 0.06666667f);
  EXPECT_EQ(c.b, 0.13333334f);
  EXPECT_EQ(c.a, 1.0f);
  EXPECT_EQ((DWORD)c, 0xFF001122u);

  const BYTE three[4] = {3, 3, 3, 3};
  // The packed and the byte-array constructors round differently, so the same byte 3 ends in a
  // different last bit. Code that compares colours by bits depends on which one built them.
  EXPECT_EQ(Bits(ZMXCOLOR(0x03030303u).r), 0x3C40C0C2u);
  EXPECT_EQ(Bits(ZMXCOLOR(three).r), 0x3C40C0C1u);

  // The two paths differ by one unit in the last place for 126 byte values, and every byte
  // value comes back unchanged through either.
  int differ = 0;
  for (DWORD v = 0; v < 256; ++v) {
    const BYTE p[4] = {(BYTE)v, 0, 0, 0};
    FLOAT byDword = ZMXCOLOR(v << 16).r, byBytes = ZMXCOLOR(p).r;
    // For floats of the same sign the difference of their bit patterns counts the steps between
    // them.
    int64_t ulps = (int64_t)Bits(byDword) - (int64_t)Bits(byBytes);
    ASSERT_LE(std::abs(ulps), 1) << v;
    differ += ulps != 0;
    EXPECT_EQ((DWORD)ZMXCOLOR(v << 16) >> 16 & 0xFF, v);
    EXPECT_EQ((DWORD)ZMXCOLOR(p) >> 16 & 0xFF, v);
  }
  // The exact count catches a change to the arithmetic of either constructor that the one-step
  // limit would let through.
  EXPECT_EQ(differ, 126);
}

TEST(MathColor, ToDwordRoundsAndClamps) {
  // The value is scaled by 255 and rounded to nearest: 0.5 gives 127.5 and so 128, 0.0019 gives
  // 0.48 and so 0, 0.002 gives 0.51 and so 1. Values outside 0 to 1 are clamped, and NaN becomes
  // 0.
  struct {
    float v;
    DWORD byte;
  } cases[] = {
      {0.5f, 128}, {0.1f, 26},  {0.999f, 255},
      {1.5f, 255}, {-0.2f, 0},  {0.0019f, 0},
      {0.002f, 1}, {1.0f, 255}, {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) {
    // Comparing the whole DWORD also shows that nothing spills over: unclamped, 1.5 would be about
    // 383 and reach into the alpha byte.
    EXPECT_EQ((DWORD)ZMXCOLOR(c.v, 0, 0, 0), c.byte << 16) << c.v;
    EXPECT_EQ((DWORD)ZMXCOLOR(0, 0, 0, c.v), c.byte << 24) << c.v;
  }
}

TEST(MathFloat, NearEqualityBound) {
  EXPECT_TRUE(ZMXVECTOR3(1, 2, 3) == ZMXVECTOR3(1.0005f, 2, 3));
  EXPECT_FALSE(ZMXVECTOR3(1, 2, 3) == ZMXVECTOR3(1.001f, 2, 3));
  EXPECT_TRUE(ZMXVECTOR3(1, 2, 3) != ZMXVECTOR3(1.001f, 2, 3));
  // A difference of exactly 0.00076f is already unequal, so the bound is exclusive.
  EXPECT_FALSE(ZMXVECTOR4(0, 0, 0, 0) == ZMXVECTOR4(0, 0, 0, 0.00076f));
  // Formed in double against the single-precision bound: a float difference would round to
  // the bound itself, a double bound would be below it.
  EXPECT_TRUE(ZMXVECTOR2(1e-12f, 0) == ZMXVECTOR2(0.00076f, 0));
  EXPECT_FALSE(ZMXVECTOR2(1e-12f, 0) != ZMXVECTOR2(0.00076f, 0));
  EXPECT_TRUE(ZMXCOLOR(0, 0, 0, 1e-12f) == ZMXCOLOR(0, 0, 0, 0.00076f));
  EXPECT_FALSE(ZMXCOLOR(1, 1, 1, 1) == ZMXCOLOR(1, 1, 1.01f, 1));
  // NaN is unequal even to itself, so a vector holding one never matches.
  EXPECT_FALSE(ZMXVECTOR2(std::nanf(""), 0) == ZMXVECTOR2(std::nanf(""), 0));
}

TEST(MathFloat, ArithmeticAndReciprocalDivision) {
  EXPECT_EQ(ZMXVECTOR3((const FLOAT*)nullptr).x, 0.0f);
  ZMXVECTOR3 q = ZMXVECTOR3(1, 2, 5) / 3;
  ZMXVECTOR3 r(1, 2, 5);
  r /= 3;
  // Guards the example: if both ways of dividing gave the same bits for 5 / 3, the loop below
  // could not tell them apart.
  ASSERT_NE(Bits(5.0f / 3.0f), Bits(5.0f * (1.0f / 3.0f)));
  for (int i = 0; i < 3; ++i) {
    const FLOAT x[3] = {1, 2, 5};
    EXPECT_EQ(Bits(q[i]), Bits(x[i] * (1.0f / 3.0f)));
    EXPECT_EQ(Bits(r[i]), Bits(q[i]));
  }
  EXPECT_EQ(q.x, 0.33333334f);
  EXPECT_EQ(ZMXVECTOR4(1, 2, 5, 3) / 3, ZMXVECTOR4(1, 2, 5, 3) * (1.0f / 3.0f));
  EXPECT_EQ(Bits((ZMXCOLOR(5, 0, 0, 0) / 3.0f).r), Bits(5.0f * (1.0f / 3.0f)));

  ZMXVECTOR3 a(1, 2, 3), b(4, -5, 6);
  EXPECT_EQ(a + b, ZMXVECTOR3(5, -3, 9));
  EXPECT_EQ(a - b, ZMXVECTOR3(-3, 7, -3));
  EXPECT_EQ(2 * a, ZMXVECTOR3(2, 4, 6));
  EXPECT_EQ(-a, ZMXVECTOR3(-1, -2, -3));
  const ZMXVECTOR3 ca = a;
  // Between two vectors * is the dot product, here 4 - 10 + 18 = 12; with a number it scales.
  EXPECT_EQ(ca * b, 12.0f);  // a const left operand is still the dot product
  EXPECT_EQ(ZMXVec3Dot(&a, &b), 12.0f);
  EXPECT_EQ(ZMXVECTOR4(1, 2, 3, 4) * ZMXVECTOR4(1, 1, 1, -1), 2.0f);
  EXPECT_EQ(ZMXVECTOR2(1, 2) * ZMXVECTOR2(3, 4), 11.0f);
  // In two dimensions ^ gives a single number, x1 * y2 - y1 * x2, and swapping the operands
  // negates it.
  EXPECT_EQ(ZMXVECTOR2(1, 0) ^ ZMXVECTOR2(0, 1), 1.0f);
  ZMXVECTOR2 e1(0, 1), e2(1, 0);
  EXPECT_EQ(ZMXVec2Cross(&e1, &e2), -1.0f);
}

TEST(MathFloat, CrossLengthNormalize) {
  ZMXVECTOR3 x(1, 0, 0), y(0, 1, 0), c;
  EXPECT_EQ(x ^ y, ZMXVECTOR3(0, 0, 1));
  EXPECT_EQ(ZMXVec3Cross(&y, &x), ZMXVECTOR3(0, 0, -1));
  EXPECT_EQ(c.Cross(&x, &y), ZMXVECTOR3(0, 0, 1));
  EXPECT_EQ(c, ZMXVECTOR3(0, 0, 1));
  EXPECT_EQ(ZMXVECTOR3(2, 3, 4) ^ ZMXVECTOR3(5, 6, 7), ZMXVECTOR3(-3, 6, -3));

  ZMXVECTOR3 v(3, 4, 0);
  EXPECT_EQ(v.LengthSq(), 25.0f);
  EXPECT_EQ(ZMXVec3Length(&v), 5.0f);
  // Normalize changes the vector itself and also returns it, so n and v both hold 0.6, 0.8.
  ZMXVECTOR3 n = v.Normalize();
  EXPECT_EQ(n.x, 0.6f);
  EXPECT_EQ(n.y, 0.8f);
  EXPECT_EQ(v.x, 0.6f);
  ZMXVECTOR3 zero;
  // A zero vector stays zero instead of turning into NaN, down to a positive sign bit.
  EXPECT_EQ(Bits(zero.Normalize().x), 0u);
  ZMXVECTOR3 w(9, 9, 9);
  // The pointer form normalizes the source into w, replacing what w held; a null source gives
  // zeros.
  EXPECT_EQ(w.Normalize((const ZMXVECTOR3*)nullptr), ZMXVECTOR3(0, 0, 0));
  EXPECT_EQ(w.Normalize(&x), x);
  ZMXVECTOR4 v4(0, 3, 0, 4);
  EXPECT_EQ(v4.Normalize(), ZMXVECTOR4(0, 0.6f, 0, 0.8f));
  ZMXVECTOR2 v2(0, -2);
  EXPECT_EQ(v2.Normalize(), ZMXVECTOR2(0, -1));
  EXPECT_EQ(v2.Length(), 1.0f);
}

TEST(MathFloat, MatrixProducts) {
  // Identity but for the fourth row (10, 20, 30, 1), and the transposed matrix.
  FLOAT row[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
  FLOAT col[16] = {1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1};
  ZMXVECTOR3 p(1, 2, 3);
  // The vector counts as (1, 2, 3, 1), so the move is added in full: 1 + 10, 2 + 20, 3 + 30.
  EXPECT_EQ(p * row, ZMXVECTOR3(11, 22, 33));
  EXPECT_EQ(col * p, ZMXVECTOR3(11, 22, 33));
  EXPECT_EQ(p * ZMXMATRIX(row), ZMXVECTOR3(11, 22, 33));
  EXPECT_EQ(ZMXMATRIX(col) * p, ZMXVECTOR3(11, 22, 33));
  EXPECT_EQ(ZMXVECTOR2(1, 2) * row, ZMXVECTOR2(11, 22));
  EXPECT_EQ(col * ZMXVECTOR2(1, 2), ZMXVECTOR2(11, 22));
  EXPECT_EQ(ZMXVECTOR2(1, 2) * ZMXMATRIX(), ZMXVECTOR2(1, 2));
  // The 4-vector brings its own w: 2 doubles the move, giving 1 + 2 * 10 = 21, and the 0 below
  // drops it.
  EXPECT_EQ(ZMXVECTOR4(1, 2, 3, 2) * row, ZMXVECTOR4(21, 42, 63, 2));
  EXPECT_EQ(col * ZMXVECTOR4(1, 2, 3, 0), ZMXVECTOR4(1, 2, 3, 0));

  // The 3-vector divides by w through its reciprocal.
  row[15] = 3;
  col[15] = 3;
  ZMXVECTOR3 q(5, 0, 0);
  // Clearing the x move leaves x = 5 and w = 3, so only the divide can round. TransformCoord
  // divides directly instead and may differ in the last bit.
  row[12] = col[3] = 0;
  EXPECT_EQ(Bits((q * row).x), Bits(5.0f * (1.0f / 3.0f)));
  EXPECT_EQ(Bits((col * q).x), Bits(5.0f * (1.0f / 3.0f)));
  ZMXVECTOR4 h = ZMXVECTOR4(1, 1, 1, 1) * row;
  // The 4-vector is not divided; w comes out as 3.
  EXPECT_EQ(h.w, 3.0f);
}
