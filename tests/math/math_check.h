// Shared helpers of the math tests.
#ifndef ZMR_MATH_CHECK_H
#define ZMR_MATH_CHECK_H

#include <cstdint>
#include <cstring>
#include <random>

#include "ZMR_Math.h"

inline uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// Elements of two 16-float blocks within an absolute tolerance.
inline bool NearAll(const FLOAT* a, const FLOAT* b, int n, float tol) {
  for (int i = 0; i < n; ++i)
    if (!(std::fabs(a[i] - b[i]) <= tol)) return false;
  return true;
}

// A well-conditioned random rigid transform: rotation about a random axis, then a move.
inline ZMXMATRIX RandomRigid(std::mt19937& rng) {
  std::uniform_real_distribution<float> u(-1, 1);
  ZMXVECTOR3 axis(u(rng), u(rng), u(rng) + 2), move(10 * u(rng), 10 * u(rng), 10 * u(rng));
  ZMXMATRIX r, t;
  r.RotationAxis(&axis, 3 * u(rng));
  t.Translation(&move, 1);
  return r * t;
}

#endif
