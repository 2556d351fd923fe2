// Quaternions and planes.
#include <gtest/gtest.h>

#include <cmath>

#include "math_check.h"

// Checks quaternion products, interpolation and conversion to matrices, then the plane builders
// and distances. Components run x, y, z, w with the identity at (0, 0, 0, 1), and a rotation
// stores the sine and cosine of half its angle. The helpers build such unit quaternions from an
// axis and angle, so results can be held against the matrix rotation builders. In-place forms are
// compared by bytes with the same operation on separate objects.
static ZMXQUATERNION AxisAngle(ZMXVECTOR3 axis, float angle) {
  axis.Normalize();
  FLOAT s = std::sin(angle / 2);
  return ZMXQUATERNION(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2));
}

// The z component of the axis lies between 0.5 and 2.5, so the axis is never zero and can be
// normalized. Angles stay within 3 radians either way.
static ZMXQUATERNION RandomUnit(std::mt19937& rng) {
  std::uniform_real_distribution<float> u(-1, 1);
  return AxisAngle(ZMXVECTOR3(u(rng), u(rng), u(rng) + 1.5f), 3 * u(rng));
}

TEST(MathQuaternion, ConstructionAndArithmetic) {
  ZMXQUATERNION id;
  EXPECT_EQ(std::memcmp((const FLOAT*)id, (const FLOAT*)ZMXQUATERNION(0, 0, 0, 1), 16), 0);
  // Null gives four zeros, which is not a rotation, whereas the default constructor gives the
  // identity.
  ZMXQUATERNION zero((const FLOAT*)nullptr), zero2((const ZMXQUATERNION*)nullptr);
  EXPECT_EQ(zero, ZMXQUATERNION(0, 0, 0, 0));
  EXPECT_EQ(zero2, ZMXQUATERNION(0, 0, 0, 0));
  ZMXQUATERNION a(1, 2, 3, 4);
  EXPECT_EQ(ZMXQUATERNION(&a), a);
  EXPECT_EQ(a + a, 2 * a);
  EXPECT_EQ(a - a, zero);
  EXPECT_EQ(-a, a * -1.0f);
  EXPECT_EQ(Bits((a / 3).z), Bits(3.0f * (1.0f / 3.0f)));
  EXPECT_EQ(a[3], 4.0f);
}

TEST(MathQuaternion, HamiltonProduct) {
  // The order of factors matters: i * j = k but j * i = -k. In the last case w = 4 * 8 - (5 + 12 +
  // 21) = -6 and x = 4 * 5 + 1 * 8 + 2 * 7 - 3 * 6 = 24.
  ZMXQUATERNION id, i(1, 0, 0, 0), j(0, 1, 0, 0), k(0, 0, 1, 0), q(0.5f, -1, 2, 3);
  struct {
    ZMXQUATERNION a, b, ab;
  } cases[] = {
      {id, q, q},
      {q, id, q},
      {i, j, k},
      {j, i, -k},
      {j, k, i},
      {k, i, j},
      {i, i, ZMXQUATERNION(0, 0, 0, -1)},
      {ZMXQUATERNION(1, 2, 3, 4), ZMXQUATERNION(5, 6, 7, 8), ZMXQUATERNION(24, 48, 48, -6)},
  };
  for (auto& c : cases) {
    EXPECT_EQ(c.a * c.b, c.ab);
    ZMXQUATERNION m = c.a;
    m *= c.b;
    EXPECT_EQ(m, c.ab);
  }
  ZMXQUATERNION s = q, sq = q * q;
  // Both operands and the destination are one object, so each component must be read before any is
  // replaced.
  s *= s;
  EXPECT_EQ(std::memcmp((const FLOAT*)s, (const FLOAT*)sq, 16), 0);
}

TEST(MathQuaternion, SLerpEndpointsAndBranches) {
  std::mt19937 rng(5);
  for (int n = 0; n < 30; ++n) {
    ZMXQUATERNION a = RandomUnit(rng), b = RandomUnit(rng), r;
    EXPECT_TRUE(*r.SLerp(&a, &b, 0) == a);
    // The far end is b or, the shorter way round, -b: the same orientation.
    r.SLerp(&a, &b, 1);
    // The sign of the four-component dot product tells which way round is shorter; a negative one
    // flips b.
    EXPECT_TRUE(r == (ZMXVECTOR4(a) * ZMXVECTOR4(b) < 0 ? -b : b));
    r.SLerp(&a, &b, 0.3f);
    EXPECT_NEAR(ZMXVECTOR4(r).Length(), 1.0f, 1e-5);
    // Equal ends have an angle of zero, where dividing by its sine would fail; the linear branch
    // handles them.
    r.SLerp(&a, &a, 0.7f);
    EXPECT_TRUE(r == a);
  }
  ZMXVECTOR3 z(0, 0, 1);
  ZMXQUATERNION q0, q90 = AxisAngle(z, 3.14159265f / 2), r;
  r.SLerp(&q0, &q90, 0.5f);
  // Halfway to 90 degrees is 45, stored as sin 22.5 and cos 22.5 degrees.
  EXPECT_NEAR(r.z, 0.38268343f, 1e-6);
  EXPECT_NEAR(r.w, 0.9238795f, 1e-6);
  EXPECT_EQ(r.x, 0.0f);

  ZMXQUATERNION a(0.1f, 0.2f, 0.3f, 0.9273618f), nega = -a;
  // The dot product is about -1, so the opposite end is flipped back and the result is a itself,
  // bit for bit.
  r.SLerp(&a, &nega, 1);
  EXPECT_EQ(std::memcmp((const FLOAT*)r, (const FLOAT*)a, 16), 0);

  // a and b start aliased: the result replaces a.
  ZMXQUATERNION alias = q0, expect;
  expect.SLerp(&q0, &q90, 0.5f);
  alias.SLerp(&alias, &q90, 0.5f);
  EXPECT_EQ(std::memcmp((const FLOAT*)alias, (const FLOAT*)expect, 16), 0);
}

TEST(MathQuaternion, SLerpLinearBranchStartsAboveTheBound) {
  // a . b is exactly c, so the branch is chosen on c alone.
  for (float c :
       {0.9999f, std::nextafter(0.9999f, 1.0f), -0.9999f, std::nextafter(-0.9999f, -1.0f)}) {
    // a is the identity, so the dot product is b's w, which is c. The z element keeps b at unit
    // length.
    ZMXQUATERNION a, b(0, 0, std::sqrt(1 - c * c), c), r;
    r.SLerp(&a, &b, 0.5f);
    // The comparison is strict: 0.9999 itself still takes the spherical branch and the next float
    // beyond it the linear one, on either sign.
    bool linear = std::fabs(c) > 0.9999f;
    FLOAT om = std::acos(std::fabs(c)), sinom = std::sin(om);
    FLOAT s1 = linear ? 0.5f : std::sin(0.5f * om) / sinom;
    if (c < 0) s1 = -s1;
    // a.z is 0, so r.z is b.z times b's weight alone and can be compared exactly.
    EXPECT_EQ(r.z, b.z * s1) << c;
    EXPECT_NE(std::sin(0.5f * om) / sinom, 0.5f);  // the branches tell apart
  }
}

TEST(MathQuaternion, GetMatrixMatchesRotationBuilders) {
  ZMXQUATERNION q(0, 0, std::sin(0.25f), std::cos(0.25f));
  ZMXMATRIX m, rz;
  // Flag 1 gives the matrix for row vectors, matching RotationZ; flag 0 gives its transpose, which
  // turns the other way.
  q.GetMatrix(&m, 1);
  rz.RotationZ(0.5f);
  EXPECT_TRUE(NearAll(m, rz, 16, 1e-6f));
  q.GetMatrix(&m, 0);
  rz.RotationZ(-0.5f);
  EXPECT_TRUE(NearAll(m, rz, 16, 1e-6f));

  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1, 1);
  for (int n = 0; n < 30; ++n) {
    ZMXVECTOR3 axis(u(rng), u(rng), u(rng) + 1.5f);
    float angle = 3 * u(rng);
    ZMXQUATERNION r = AxisAngle(axis, angle);
    ZMXMATRIX row, col, ra, rb;
    m._42 = 7;  // GetMatrix overwrites the whole matrix
    r.GetMatrix(&col, 0);
    r.GetMatrix(&row, 1);
    ra.RotationAxis(&axis, angle);
    rb.RotationAxis(&axis, -angle);
    // RotationAxis has the opposite sense to RotationZ, so here flag 0 matches the angle and flag
    // 1 the negated angle.
    EXPECT_TRUE(NearAll(col, ra, 16, 1e-5f));
    EXPECT_TRUE(NearAll(row, rb, 16, 1e-5f));
    // r (x) s turns by s first, then by r: for row vectors M(s) then M(r).
    ZMXQUATERNION s = RandomUnit(rng);
    ZMXMATRIX ms, mrs;
    s.GetMatrix(&ms, 1);
    (r * s).GetMatrix(&mrs, 1);
    EXPECT_TRUE(NearAll(mrs, ms * row, 16, 1e-5f));
  }
  ZMXQUATERNION(0.1f, 0.2f, 0.3f, 0.9273618f).GetMatrix(&m, 1);
  EXPECT_EQ(m._14, 0.0f);
  EXPECT_EQ(m._41, 0.0f);
  EXPECT_EQ(m._44, 1.0f);
}

TEST(MathPlane, BuildersAndDistances) {
  ZMXPLANE p;
  EXPECT_EQ(p, ZMXPLANE(0, 0, 0, 0));
  ZMXVECTOR3 o, x(1, 0, 0), y(0, 1, 0);
  p.FromPoints(&o, &x, &y);
  EXPECT_EQ(p, ZMXPLANE(0, 0, 1, 0));
  p.FromPoints(&o, &y, &x);
  EXPECT_EQ(p, ZMXPLANE(0, 0, -1, 0));
  ZMXVECTOR3 a(1, 1, 3), b(4, 1, 3), c(1, 5, 3);
  p.FromPoints(&a, &b, &c);
  // The edges (3, 0, 0) and (0, 4, 0) have the cross product (0, 0, 12), normalized to (0, 0, 1);
  // the last term is minus its dot product with a, -3. Swapping two points flips the whole plane,
  // as above.
  EXPECT_EQ(p, ZMXPLANE(0, 0, 1, -3));
  ZMXVECTOR3 twice(2, 0, 0);
  // There is no normal to find, and the result is an all-zero plane, which callers can test for.
  p.FromPoints(&o, &x, &twice);  // collinear
  EXPECT_EQ(p, ZMXPLANE(0, 0, 0, 0));

  ZMXVECTOR3 pt(0, 0, 5), n(0, 0, 2), q(0, 0, 6);
  p.FromPointNormal(&pt, &n);
  // The normal is kept at length 2, so distances from this plane are doubled: the point at z = 6
  // is 1 away but gives 2 * 6 - 10 = 2. The normal-only product leaves out the -10.
  EXPECT_EQ(p, ZMXPLANE(0, 0, 2, -10));
  EXPECT_EQ(ZMXPlaneDotCoord(&p, &q), 2.0f);
  EXPECT_EQ(ZMXPlaneDotNormal(&p, &q), 12.0f);
  EXPECT_EQ(-p, ZMXPLANE(0, 0, -2, 10));
  EXPECT_EQ(+p, p);

  // Planes compare more strictly than float vectors, which still accept a difference of 0.0005.
  EXPECT_FALSE(ZMXPLANE(1, 2, 3, 4) == ZMXPLANE(1, 2, 3, 4.0001f));
  EXPECT_TRUE(ZMXPLANE(1, 2, 3, 4) != ZMXPLANE(1, 2, 3, 4.0001f));
  const FLOAT f[4] = {1, 2, 3, 4};
  ZMXPLANE g(f);
  EXPECT_EQ(g, ZMXPLANE(1, 2, 3, 4));
  g[3] = 9;
  EXPECT_EQ(((const FLOAT*)g)[3], 9.0f);
}
