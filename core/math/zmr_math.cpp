// The matrix builders: views, projections and rotations, set up once per frame at most.
#include "ZMR_Math.h"

// A view whose columns are the view axes a, b, c, with the eye moved to the origin.
static ZMXMATRIX* ViewFromAxes(ZMXMATRIX* m, const ZMXVECTOR3& a, const ZMXVECTOR3& b,
                               const ZMXVECTOR3& c, const ZMXVECTOR3* eye) {
  // Points are row vectors, so each axis fills a column and the last row holds the negated eye's
  // dot product with each axis. With the eye at (0, 0, -5) and c = (0, 0, 1), _43 is 5: the world
  // origin lies 5 ahead.
  ZMXVECTOR3 e = -*eye;
  m->Identity();
  m->_11 = a.x;
  m->_12 = b.x;
  m->_13 = c.x;
  m->_21 = a.y;
  m->_22 = b.y;
  m->_23 = c.y;
  m->_31 = a.z;
  m->_32 = b.z;
  m->_33 = c.z;
  m->_41 = e * a;
  m->_42 = e * b;
  m->_43 = e * c;
  return m;
}

ZMXMATRIX* ZMXMATRIX::LookAtLH(const ZMXVECTOR3* eye, const ZMXVECTOR3* at, const ZMXVECTOR3* up) {
  // up must not be parallel to the line of sight, or the cross product is zero and gives no side
  // axis. z ^ x needs no Normalize, being the product of two perpendicular unit vectors.
  ZMXVECTOR3 z = *at - *eye;
  z.Normalize();
  ZMXVECTOR3 x = ZMXVec3Cross(up, &z);
  x.Normalize();
  return ViewFromAxes(this, x, z ^ x, z, eye);
}

ZMXMATRIX* ZMXMATRIX::LookAtZUp(const ZMXVECTOR3* eye, const ZMXVECTOR3* at, const ZMXVECTOR3* up) {
  ZMXVECTOR3 f = *at - *eye;
  f.Normalize();
  ZMXVECTOR3 s = f ^ *up;
  s.Normalize();
  // Here depth runs along the second view axis and height along the third, unlike LookAtLH, where
  // depth is the third.
  return ViewFromAxes(this, s, f, s ^ f, eye);
}

// The part that the three projections share; they differ in _33, _34 and _43.
static void PerspectiveScale(ZMXMATRIX* m, FLOAT fovy, FLOAT aspect) {
  FLOAT h = fovy * 0.5f;
  FLOAT c = std::cos(h), s = std::sin(h);
  // The cotangent of half the angle: a 90 degree fovy gives 1, and an aspect of 2 then gives an
  // xScale of 0.5.
  FLOAT yScale = c / s;
  FLOAT xScale = yScale / aspect;
  m->Identity();
  m->_11 = xScale;
  m->_22 = yScale;
  // With _44 cleared, w comes from z alone through the caller's _34, which makes the perspective
  // divide.
  m->_44 = 0;
}

ZMXMATRIX* ZMXMATRIX::PerspectiveFovLH(FLOAT fovy, FLOAT aspect, FLOAT zn, FLOAT zf) {
  PerspectiveScale(this, fovy, aspect);
  // Depth after the divide runs from 0 at z = zn to 1 at z = zf.
  _33 = zf / (zf - zn);
  _34 = 1;
  _43 = -zn * zf / (zf - zn);
  return this;
}

ZMXMATRIX* ZMXMATRIX::PerspectiveFovGL(FLOAT fovy, FLOAT aspect, FLOAT zn, FLOAT zf) {
  PerspectiveScale(this, fovy, aspect);
  // The view looks down -z, hence w = -z; depth runs from -1 at z = -zn to 1 at z = -zf.
  _33 = (zn + zf) / (zn - zf);
  _34 = -1;
  _43 = 2 * zn * zf / (zn - zf);
  return this;
}

ZMXMATRIX* ZMXMATRIX::PerspectiveFovRH(FLOAT fovy, FLOAT aspect, FLOAT zn, FLOAT zf) {
  PerspectiveScale(this, fovy, aspect);
  _33 = zf / (zn - zf);
  _34 = -1;
  _43 = zn * zf / (zn - zf);
  return this;
}

ZMXMATRIX* ZMXMATRIX::RotationX(FLOAT angle) {
  FLOAT c = std::cos(angle), s = std::sin(angle);
  Identity();
  _22 = c;
  _23 = s;
  _32 = -s;
  _33 = c;
  return this;
}

ZMXMATRIX* ZMXMATRIX::RotationY(FLOAT angle) {
  FLOAT c = std::cos(angle), s = std::sin(angle);
  Identity();
  _11 = c;
  _13 = -s;
  _31 = s;
  _33 = c;
  return this;
}

ZMXMATRIX* ZMXMATRIX::RotationZ(FLOAT angle) {
  FLOAT c = std::cos(angle), s = std::sin(angle);
  Identity();
  _11 = c;
  _12 = s;
  _21 = -s;
  _22 = c;
  return this;
}

ZMXMATRIX* ZMXMATRIX::RotationAxis(const ZMXVECTOR3* axis, FLOAT angle) {
  FLOAT c = std::cos(angle), s = std::sin(angle), k = 1 - c;
  ZMXVECTOR3 n;
  n.Normalize(axis);
  FLOAT x = n.x, y = n.y, z = n.z;
  Identity();
  _11 = c + x * x * k;
  _12 = x * y * k - z * s;
  _13 = x * z * k + y * s;
  _21 = y * x * k + z * s;
  _22 = c + y * y * k;
  _23 = y * z * k - x * s;
  _31 = z * x * k - y * s;
  _32 = z * y * k + x * s;
  _33 = c + z * z * k;
  return this;
}
