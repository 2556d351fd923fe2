// Matrices: construction, products, builders, inverses and determinants.
#include <gtest/gtest.h>

#include <cmath>

#include "math_check.h"

// Holds ZMXMATRIX to the row-vector convention: the move sits in the fourth row and the left
// factor of a product acts first. Hand-made matrices are compared with worked numbers, random ones
// with a product formed in double or by multiplying an inverse back to the identity. Matrix ==
// accepts small differences, so tests that mean bit equality compare 64 bytes with memcmp or go
// through Bits. Seeds are fixed, so a run repeats its inputs.
static const float kPi = 3.14159265f;

// Diagonal elements (i = 0, 5, 10, 15) lie between 8 and 12, the others between -2 and 2. The
// three others in a row add up to at most 6 in size, less than the diagonal one, so the matrix is
// strictly diagonally dominant and has an inverse.
static ZMXMATRIX RandomGeneral(std::mt19937& rng) {
  std::uniform_real_distribution<float> u(-2, 2);
  ZMXMATRIX m;
  for (int i = 0; i < 16; ++i)
    ((FLOAT*)m)[i] = u(rng) + (i % 5 == 0 ? 10.0f : 0.0f);  // keeps it regular
  return m;
}

// The product in double, as the reference.
static void ProductD(const FLOAT* a, const FLOAT* b, double* o) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      o[4 * r + c] = 0;
      // Casting before the multiply keeps each product exact, since two 24-bit significands fit in
      // a double; only the sum can round.
      for (int k = 0; k < 4; ++k) o[4 * r + c] += (double)a[4 * r + k] * b[4 * k + c];
    }
}

static void ExpectIdentity(const ZMXMATRIX& m, float tol) {
  ZMXMATRIX id;
  EXPECT_TRUE(NearAll(m, id, 16, tol));
}

TEST(MathMatrix, ConstructionAndAccess) {
  ZMXMATRIX id;
  const FLOAT identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(std::memcmp((const FLOAT*)id, identity, sizeof identity), 0);
  // The casts pick between the two pointer constructors. Null gives the identity in both, not
  // zeros as it does for quaternions.
  EXPECT_EQ(std::memcmp((const FLOAT*)ZMXMATRIX((const FLOAT*)nullptr), identity, sizeof identity),
            0);
  EXPECT_EQ(
      std::memcmp((const FLOAT*)ZMXMATRIX((const ZMXMATRIX*)nullptr), identity, sizeof identity),
      0);

  ZMXMATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  const FLOAT* p = m;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], i + 1.0f);
  // Indices are row and column from zero, so m(1, 2) is element 4 * 1 + 2 = 6, which holds 7. The
  // named members count from one: m(3, 0) and _41 are the same element.
  EXPECT_EQ(m(1, 2), 7.0f);
  EXPECT_EQ(m(3, 0), 13.0f);
  m(3, 0) = -1;
  EXPECT_EQ(m._41, -1.0f);
  EXPECT_EQ(std::memcmp((const FLOAT*)ZMXMATRIX(&m), p, 64), 0);
  EXPECT_EQ(std::memcmp((const FLOAT*)ZMXMATRIX(p), p, 64), 0);
}

TEST(MathMatrix, ElementWiseAndEquality) {
  ZMXMATRIX a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16), id;
  EXPECT_EQ((a + id)._11, 2.0f);
  EXPECT_EQ((a - id)._22, 5.0f);
  EXPECT_EQ((-a)._34, -12.0f);
  EXPECT_EQ((a * 2.0f)._44, 32.0f);
  EXPECT_EQ((2.0f * a)._43, 30.0f);
  // Division multiplies by the reciprocal, which rounds twice, so the expected value must be
  // formed the same way to match in every bit.
  EXPECT_EQ(Bits((a / 3.0f)._21), Bits(5.0f * (1.0f / 3.0f)));
  ZMXMATRIX b = a;
  b /= 3;
  EXPECT_EQ(b, a / 3.0f);
  b = a;
  // One element off by 0.0005 still compares equal; the next step takes it to 0.0015, which is too
  // far.
  b._32 += 0.0005f;
  EXPECT_TRUE(a == b);
  b._32 += 0.001f;
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
}

TEST(MathMatrix, ProductOrderAndAliasing) {
  std::mt19937 rng(1);
  for (int n = 0; n < 20; ++n) {
    ZMXMATRIX a = RandomGeneral(rng), b = RandomGeneral(rng), c = a * b;
    double ref[16];
    ProductD(a, b, ref);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(((const FLOAT*)c)[i], ref[i], 1e-4);
  }
  // Scale, then rotate, then move: the first operand acts first on row vectors.
  ZMXMATRIX s, r, t;
  ZMXVECTOR3 move(1, 2, 3), p(1, 0, 0), out;
  s.Scaling(2, 2, 2);
  r.RotationZ(kPi / 2);
  t.Translation(&move, 1);
  (s * r * t).TransformCoord(&out, &p);
  // (1, 0, 0) scales to (2, 0, 0), turns to (0, 2, 0) and moves to (1, 4, 3). The reverse order
  // would move first and give another point.
  EXPECT_TRUE(out == ZMXVECTOR3(1, 4, 3));

  ZMXMATRIX m;
  m.RotationZ(0.5f);
  m.Translation(&move, 0);
  // sq is built in a separate object, then the same square is formed with the destination also
  // being both operands. Equal bytes mean no element is overwritten while the product still needs
  // it.
  ZMXMATRIX sq = m * m, in = m;
  in *= in;
  EXPECT_EQ(std::memcmp((const FLOAT*)in, (const FLOAT*)sq, 64), 0);
  ZMXMATRIX in2 = m;
  in2 = in2 * in2;
  EXPECT_EQ(std::memcmp((const FLOAT*)in2, (const FLOAT*)sq, 64), 0);
}

TEST(MathMatrix, ScalingAndTranslation) {
  ZMXMATRIX m;
  ZMXVECTOR3 v(1, 2, 3);
  m.Scaling(2, 3, 4);
  m.Translation(&v, 0);
  EXPECT_EQ(m, ZMXMATRIX(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1));
  // With the flag at 1 the matrix is reset before the move is set, so the scale 2, 3, 4 is gone;
  // with 0 above, it was kept.
  m.Translation(&v, 1);
  EXPECT_EQ(m, ZMXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1));
  m.Identity();
  EXPECT_EQ(m, ZMXMATRIX());
}

TEST(MathMatrix, RotationSenses) {
  struct {
    ZMXMATRIX* (ZMXMATRIX::*rotate)(FLOAT);
    ZMXVECTOR3 from, to;
  } cases[] = {
      {&ZMXMATRIX::RotationX, {0, 1, 0}, {0, 0, 1}},
      {&ZMXMATRIX::RotationY, {0, 0, 1}, {1, 0, 0}},
      {&ZMXMATRIX::RotationZ, {1, 0, 0}, {0, 1, 0}},
  };
  for (auto& c : cases) {
    ZMXMATRIX m;
    ZMXVECTOR3 out;
    (m.*c.rotate)(kPi / 2);
    m.TransformCoord(&out, &c.from);
    EXPECT_TRUE(out == c.to);
    // A determinant of 1 rules out a mirrored or scaled result that happens to map the one test
    // point correctly.
    EXPECT_NEAR(m.Determinant(), 1.0f, 1e-6);
  }
  ZMXMATRIX rz, ra, rn;
  ZMXVECTOR3 zaxis(0, 0, 5), p(1, 0, 0), out;
  rz.RotationZ(kPi / 2);
  rz.TransformCoord(&out, &p);
  EXPECT_TRUE(out == ZMXVECTOR3(0, 1, 0));
  ra.RotationAxis(&zaxis, kPi / 2);
  ra.TransformCoord(&out, &p);
  // RotationAxis turns the opposite way to RotationZ: about +z by 90 degrees, +x goes to -y
  // instead of +y. The axis has length 5, so it also has to be normalized on the way.
  EXPECT_TRUE(out == ZMXVECTOR3(0, -1, 0));
  rn.RotationZ(-0.7f);
  ra.RotationAxis(&zaxis, 0.7f);
  EXPECT_TRUE(NearAll(ra, rn, 16, 1e-6f));

  // The camera's pitch: about its right axis (1, 0, 0) by 90 degrees, forward +y turns to
  // -z and up +z turns to +y.
  ZMXVECTOR3 right(1, 0, 0), fwd(0, 1, 0), up(0, 0, 1);
  ra.RotationAxis(&right, kPi / 2);
  // Source and destination are the same vector here, so this relies on TransformCoord working in
  // place.
  ra.TransformCoord(&fwd, &fwd);
  ra.TransformCoord(&up, &up);
  EXPECT_TRUE(fwd == ZMXVECTOR3(0, 0, -1));
  EXPECT_TRUE(up == ZMXVECTOR3(0, 1, 0));

  ZMXVECTOR3 none;
  // A zero axis has no direction, so only the cosine terms on the diagonal remain. The result is a
  // uniform scale by cos(0.5), about 0.88, and not the identity.
  ra.RotationAxis(&none, 0.5f);
  FLOAT c = std::cos(0.5f);
  EXPECT_EQ(ra, ZMXMATRIX(c, 0, 0, 0, 0, c, 0, 0, 0, 0, c, 0, 0, 0, 0, 1));
}

TEST(MathMatrix, TransformCoordDividesByW) {
  // For (0, 1, 0) the row sums are x = 5, y = 1 and w = 3, hence 5/3 and 1/3 after the divide.
  ZMXMATRIX m(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 3);
  ZMXVECTOR3 p(0, 1, 0), out;
  m.TransformCoord(&out, &p);
  EXPECT_EQ(Bits(out.x), Bits(5.0f / 3.0f));  // a true division, unlike the vector operator
  EXPECT_EQ(Bits(out.y), Bits(1.0f / 3.0f));
  m.TransformCoord(&p, &p);
  EXPECT_EQ(Bits(p.x), Bits(out.x));
  EXPECT_EQ(Bits(p.y), Bits(out.y));
}

TEST(MathMatrix, DeterminantCases) {
  // Rows one and three of eq are equal, which makes its determinant exactly 0.
  ZMXMATRIX id, s, eq(1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 0, 1, 0, 1);
  s.Scaling(2, 3, 4);
  EXPECT_EQ(id.Determinant(), 1.0f);
  EXPECT_EQ(s.Determinant(), 24.0f);
  EXPECT_EQ(eq.Determinant(), 0.0f);
  // Swapping two rows flips the sign; a known value with every element in play.
  ZMXMATRIX g(2, 0, 1, 3, 1, 1, 0, 2, 0, 3, 1, 1, 1, 0, 2, 1),
      h(1, 1, 0, 2, 2, 0, 1, 3, 0, 3, 1, 1, 1, 0, 2, 1);
  EXPECT_EQ(g.Determinant(), -1.0f);
  EXPECT_EQ(h.Determinant(), 1.0f);
  // Products of +1e8, -1e8 and 1 (exact determinant 1): summed from the last, the 1 is lost
  // in the -1e8 before the +1e8 cancels it.
  ZMXMATRIX order(1, 1, 0, 0, 0, 1e4f, 0, 1, 0, 0, 1, 0, -1e8f, -1, 0, 1e4f);
  // The zero fixes the order of summation: adding the two large terms first would give 1.
  EXPECT_EQ(order.Determinant(), 0.0f);
}

TEST(MathMatrix, InverseBothPaths) {
  std::mt19937 rng(7);
  for (int n = 0; n < 50; ++n) {
    ZMXMATRIX rigid = RandomRigid(rng), general = RandomGeneral(rng), affine = rigid;
    affine._12 += 0.3f;  // shear: affine but not rigid
    affine._33 = 2.5f;
    ZMXMATRIX ia, ig, igen, iaff;
    // The second argument selects the path: 1 for affine matrices, 0 for the general case. A rigid
    // matrix suits both, so the two results must agree.
    ia.Inverse(&rigid, 1);
    ig.Inverse(&rigid, 0);
    EXPECT_TRUE(NearAll(ia, ig, 16, 1e-5f));
    ExpectIdentity(rigid * ia, 1e-5f);
    igen.Inverse(&general, 0);
    ExpectIdentity(general * igen, 1e-5f);
    ExpectIdentity(igen * general, 1e-5f);
    iaff.Inverse(&affine, 1);
    ExpectIdentity(affine * iaff, 1e-5f);
    // The determinant of an inverse is the reciprocal of the original's, which ties Determinant to
    // Inverse.
    EXPECT_NEAR(general.Determinant() * igen.Determinant(), 1.0f, 1e-4);
  }
  // Only the general path honours a fourth column other than (0, 0, 0, 1).
  ZMXMATRIX proj, ia, ig;
  proj.PerspectiveFovRH(kPi / 4, 4.0f / 3, 1, 100);
  ig.Inverse(&proj, 0);
  ia.Inverse(&proj, 1);
  ExpectIdentity(proj * ig, 1e-5f);
  // The flag is a promise by the caller that the fourth column is (0, 0, 0, 1). A projection
  // breaks it, having _34 = -1 and _44 = 0, and the affine path then returns a matrix that is not
  // the inverse.
  EXPECT_FALSE(NearAll(proj * ia, ZMXMATRIX(), 16, 1e-3f));
}

TEST(MathMatrix, InverseInPlace) {
  std::mt19937 rng(3);
  ZMXMATRIX rigid = RandomRigid(rng), general = RandomGeneral(rng);
  for (BOOL affine : {1, 0}) {
    // The affine pass takes the rigid matrix because that path needs the plain fourth column. The
    // separate result is the reference for both in-place forms.
    ZMXMATRIX src = affine ? rigid : general, into, self = src, self2 = src;
    into.Inverse(&src, affine);
    self.Inverse(affine);
    self2.Inverse(&self2, affine);
    EXPECT_EQ(std::memcmp((const FLOAT*)self, (const FLOAT*)into, 64), 0) << affine;
    EXPECT_EQ(std::memcmp((const FLOAT*)self2, (const FLOAT*)into, 64), 0) << affine;
  }
}

TEST(MathMatrix, InverseOfSingularIsNotFinite) {
  ZMXMATRIX zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), inv;
  inv.Inverse(&zero, 0);
  // A singular input is not reported or replaced: every element becomes infinite or NaN. Callers
  // that can meet one have to check for it themselves.
  for (int i = 0; i < 16; ++i) EXPECT_FALSE(std::isfinite(((const FLOAT*)inv)[i])) << i;
}

TEST(MathMatrix, Transpose) {
  ZMXMATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16), a = m, b = m, c;
  a.Transpose();
  // Passing the matrix as its own source must not lose elements: _12 and _21 swap, so neither may
  // be written before both are read.
  b.Transpose(&b);
  c.Transpose(&m);
  EXPECT_EQ(a, ZMXMATRIX(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));
  EXPECT_EQ(std::memcmp((const FLOAT*)a, (const FLOAT*)b, 64), 0);
  EXPECT_EQ(std::memcmp((const FLOAT*)a, (const FLOAT*)c, 64), 0);
}

TEST(MathMatrix, Projections) {
  ZMXMATRIX rh, lh, gl;
  rh.PerspectiveFovRH(kPi / 4, 4.0f / 3, 1, 5000);
  // The vertical scale is 1 / tan(fov / 2) = 2.41421 for 45 degrees, and the horizontal one is
  // that over 4/3. The depth terms are 5000 / (1 - 5000) = -1.0002, the same in _33 and _43
  // because the near plane is 1.
  EXPECT_NEAR(rh._11, 1.81066f, 1e-5);
  EXPECT_EQ(rh._22, 2.4142134f);
  EXPECT_NEAR(rh._33, -1.0002000f, 1e-7);
  EXPECT_EQ(rh._34, -1.0f);
  EXPECT_NEAR(rh._43, -1.0002000f, 1e-7);
  EXPECT_EQ(rh._44, 0.0f);
  EXPECT_EQ(rh._12, 0.0f);

  // Near and far planes land on their depths after the divide.
  lh.PerspectiveFovLH(kPi / 3, 1.5f, 2, 50);
  gl.PerspectiveFovGL(kPi / 3, 1.5f, 2, 50);
  struct {
    const ZMXMATRIX* m;
    // zn and zf are view-space z values, negative where the view looks down -z; dn and df are the
    // depths expected there. GL's range is -1 to 1, the others' 0 to 1.
    float zn, zf, dn, df;
  } cases[] = {{&lh, 2, 50, 0, 1}, {&rh, -1, -5000, 0, 1}, {&gl, -2, -50, -1, 1}};
  for (auto& c : cases) {
    ZMXVECTOR3 pn(0, 0, c.zn), pf(0, 0, c.zf), on, of;
    c.m->TransformCoord(&on, &pn);
    c.m->TransformCoord(&of, &pf);
    EXPECT_NEAR(on.z, c.dn, 1e-5);
    EXPECT_NEAR(of.z, c.df, 1e-5);
  }
  EXPECT_EQ(lh._22, gl._22);
  EXPECT_EQ(lh._11, lh._22 / 1.5f);
}

TEST(MathMatrix, LookAtViews) {
  ZMXMATRIX lh, zup, cam;
  ZMXVECTOR3 origin, yup(0, 1, 0), zaxis(0, 0, 1);
  ZMXVECTOR3 eyeLH(0, 0, -10), eyeZ(0, -10, 0);
  lh.LookAtLH(&eyeLH, &origin, &yup);
  EXPECT_EQ(lh, ZMXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1));
  zup.LookAtZUp(&eyeZ, &origin, &zaxis);
  EXPECT_EQ(zup, ZMXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 10, 0, 1));

  ZMXVECTOR3 eye(5, -100, 30), look(5, 0, 30);
  cam.LookAtZUp(&eye, &look, &zaxis);
  // The view already looks along +y with +z up, so no rotation is needed and the fourth row is
  // just the negated eye.
  EXPECT_EQ(cam, ZMXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -5, 100, -30, 1));

  // A view from an oblique eye puts the target straight ahead, the eye at the origin.
  ZMXVECTOR3 e(3, -7, 4), at(-1, 2, 0.5f), v;
  cam.LookAtZUp(&e, &at, &zaxis);
  cam.TransformCoord(&v, &at);
  FLOAT dist = (at - e).Length();
  // The two builders differ in the forward axis: LookAtZUp puts the target on +y, LookAtLH on +z,
  // both at the true distance.
  EXPECT_TRUE(v == ZMXVECTOR3(0, dist, 0));
  cam.TransformCoord(&v, &e);
  EXPECT_TRUE(v == ZMXVECTOR3(0, 0, 0));
  lh.LookAtLH(&e, &at, &zaxis);
  lh.TransformCoord(&v, &at);
  EXPECT_TRUE(v == ZMXVECTOR3(0, 0, dist));

  // Eye on the target: the rotation collapses to zero without a fault.
  cam.LookAtZUp(&eye, &eye, &zaxis);
  // NaN would fail this comparison, so it also shows that the zero viewing direction was not
  // divided by its length.
  EXPECT_EQ(cam._11, 0.0f);
  EXPECT_EQ(cam._44, 1.0f);
}
