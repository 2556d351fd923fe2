// The matrix builders: views, projections and rotations, set up once per frame at most.
#include "ZMR_Math.h"

ZMXMATRIX* ZMXMATRIX::LookAtLH(const ZMXVECTOR3* eye, const ZMXVECTOR3* at, const ZMXVECTOR3* up) {
  ZMXVECTOR3 z = *at - *eye;
  z.Normalize();
  ZMXVECTOR3 x = ZMXVec3Cross(up, &z);
  x.Normalize();
  ZMXVECTOR3 y = z ^ x;
  ZMXVECTOR3 e = -*eye;
  Identity();
  _11 = x.x; _12 = y.x; _13 = z.x;
  _21 = x.y; _22 = y.y; _23 = z.y;
  _31 = x.z; _32 = y.z; _33 = z.z;
  _41 = e * x; _42 = e * y; _43 = e * z;
  return this;
}

ZMXMATRIX* ZMXMATRIX::LookAtZUp(const ZMXVECTOR3* eye, const ZMXVECTOR3* at, const ZMXVECTOR3* up) {
  ZMXVECTOR3 f = *at - *eye;
  f.Normalize();
  ZMXVECTOR3 s = f ^ *up;
  s.Normalize();
  ZMXVECTOR3 u = s ^ f;
  ZMXVECTOR3 e = -*eye;
  Identity();
  _11 = s.x; _12 = f.x; _13 = u.x;
  _21 = s.y; _22 = f.y; _23 = u.y;
  _31 = s.z; _32 = f.z; _33 = u.z;
  _41 = e * s; _42 = e * f; _43 = e * u;
  return this;
}

// The part that the three projections share; they differ in _33, _34 and _43.
static void PerspectiveScale(ZMXMATRIX* m, FLOAT fovy, FLOAT aspect) {
  FLOAT h = fovy * 0.5f;
  FLOAT c = std::cos(h), s = std::sin(h);
  FLOAT yScale = c / s;
  FLOAT xScale = yScale / aspect;
  m->Identity();
  m->_11 = xScale;
  m->_22 = yScale;
  m->_44 = 0;
}

ZMXMATRIX* ZMXMATRIX::PerspectiveFovLH(FLOAT fovy, FLOAT aspect, FLOAT zn, FLOAT zf) {
  PerspectiveScale(this, fovy, aspect);
  _33 = zf / (zf - zn);
  _34 = 1;
  _43 = -zn * zf / (zf - zn);
  return this;
}

ZMXMATRIX* ZMXMATRIX::PerspectiveFovGL(FLOAT fovy, FLOAT aspect, FLOAT zn, FLOAT zf) {
  PerspectiveScale(this, fovy, aspect);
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
  _22 = c; _23 = s; _32 = -s; _33 = c;
  return this;
}

ZMXMATRIX* ZMXMATRIX::RotationY(FLOAT angle) {
  FLOAT c = std::cos(angle), s = std::sin(angle);
  Identity();
  _11 = c; _13 = -s; _31 = s; _33 = c;
  return this;
}

ZMXMATRIX* ZMXMATRIX::RotationZ(FLOAT angle) {
  FLOAT c = std::cos(angle), s = std::sin(angle);
  Identity();
  _11 = c; _12 = s; _21 = -s; _22 = c;
  return this;
}

ZMXMATRIX* ZMXMATRIX::RotationAxis(const ZMXVECTOR3* axis, FLOAT angle) {
  FLOAT c = std::cos(angle), s = std::sin(angle), k = 1 - c;
  ZMXVECTOR3 n;
  n.Normalize(axis);
  FLOAT x = n.x, y = n.y, z = n.z;
  Identity();
  _11 = c + x * x * k;     _12 = x * y * k - z * s; _13 = x * z * k + y * s;
  _21 = y * x * k + z * s; _22 = c + y * y * k;     _23 = y * z * k - x * s;
  _31 = z * x * k - y * s; _32 = z * y * k + x * s; _33 = c + z * z * k;
  return this;
}
