// The math classes side by side with glm on the operations that run every frame.
#include "bench_run.h"

#include <algorithm>
#include <random>
#include <vector>

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "ZMR_Math.h"

namespace {

// Also the length of Data's matrix and quaternion vectors, which Batch relies on when it indexes
// its input.
const int kBatch = 1024;     // matrices or quaternions per pass
const int kPoints = 100000;  // points per TransformCoord pass

// The same rigid-with-scale transforms for both libraries; glm reads the identical memory
// image (its column-major storage of the column-vector matrix is this row-major one).
struct Data {
  // Each z vector and its g partner hold the same value at the same index, so both libraries work
  // on equal inputs.
  std::vector<ZMXMATRIX> zm;
  std::vector<glm::mat4> gm;
  std::vector<ZMXQUATERNION> zq;
  std::vector<glm::quat> gq;
  std::vector<ZMXVECTOR3> zp;
  std::vector<glm::vec3> gp;
  Data() {
    // A fixed seed gives the same inputs in every run, which keeps the figures comparable.
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int i = 0; i < kBatch; ++i) {
      // z lies between 1 and 3, so the axis is never the zero vector and can be normalised.
      ZMXVECTOR3 axis(u(rng), u(rng), u(rng) + 2), move(u(rng) * 10, u(rng) * 10, u(rng) * 10);
      ZMXMATRIX r, s, t;
      r.RotationAxis(&axis, u(rng) * 3);
      // Factors lie between 0.5 and 1.5, never near zero, so every matrix can be inverted.
      s.Scaling(1 + u(rng) * 0.5f, 1 + u(rng) * 0.5f, 1 + u(rng) * 0.5f);
      t.Translation(&move, 1);
      // With row vectors the leftmost factor applies first: scale, then rotation, then
      // translation.
      zm.push_back(s * r * t);
      gm.push_back(glm::make_mat4((const FLOAT*)zm.back()));
      axis.Normalize();
      // Half the rotation angle. With the axis at unit length, sine and cosine of h make a unit
      // quaternion, and since h stays within 1.5 either way, w is positive.
      FLOAT h = u(rng) * 1.5f;
      zq.emplace_back(axis.x * std::sin(h), axis.y * std::sin(h), axis.z * std::sin(h),
                      std::cos(h));
      // glm's constructor takes w first, while the other class takes it last.
      gq.emplace_back(zq.back().w, zq.back().x, zq.back().y, zq.back().z);
    }
    for (int i = 0; i < kPoints; ++i) {
      zp.emplace_back(u(rng) * 100, u(rng) * 100, u(rng) * 100);
      gp.emplace_back(zp.back().x, zp.back().y, zp.back().z);
    }
  }
};
// Built at the first call and shared by all the benchmarks. Callers fetch it before their timing
// loop, so the building is never timed.
const Data& D() {
  static Data d;
  return d;
}

// Runs op once per element and times the whole pass. The operation's type is a template parameter,
// so the compiler can inline it and both libraries bear the same loop. The input needs at least
// kBatch elements.
template <class M, class F>
void Batch(benchmark::State& state, const std::vector<M>& in, F op) {
  std::vector<M> out(in.size());
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) op(out[i], in, i);
    benchmark::DoNotOptimize(out.data());
    // Together with the line above, makes the compiler treat the results as read, so it cannot
    // drop the stores.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void Product_Zmx(benchmark::State& s) {
  Batch(s, D().zm, [](ZMXMATRIX& o, const std::vector<ZMXMATRIX>& m, int i) {
    // Each matrix is multiplied by its neighbour, and the remainder wraps the last one, 1023,
    // round to 0.
    o = m[i] * m[(i + 1) % kBatch];
  });
}
void Product_Glm(benchmark::State& s) {
  // glm's column-vector product b * a is the same transform as the row-vector a * b.
  Batch(s, D().gm, [](glm::mat4& o, const std::vector<glm::mat4>& m, int i) {
    o = m[(i + 1) % kBatch] * m[i];
  });
}
void Inverse_Zmx(benchmark::State& s) {
  Batch(s, D().zm,
        [](ZMXMATRIX& o, const std::vector<ZMXMATRIX>& m, int i) { o.Inverse(&m[i], 0); });
}
void Inverse_Glm(benchmark::State& s) {
  Batch(s, D().gm,
        [](glm::mat4& o, const std::vector<glm::mat4>& m, int i) { o = glm::inverse(m[i]); });
}
// Passes 1 where Inverse_Zmx passes 0, and is set against glm's affine inverse. That one assumes
// an affine matrix, which a product of scale, rotation and translation is.
void AffineInverse_Zmx(benchmark::State& s) {
  Batch(s, D().zm,
        [](ZMXMATRIX& o, const std::vector<ZMXMATRIX>& m, int i) { o.Inverse(&m[i], 1); });
}
void AffineInverse_Glm(benchmark::State& s) {
  Batch(s, D().gm,
        [](glm::mat4& o, const std::vector<glm::mat4>& m, int i) { o = glm::affineInverse(m[i]); });
}

void TransformCoord_Zmx(benchmark::State& state) {
  const ZMXMATRIX m = D().zm[0];
  std::vector<ZMXVECTOR3> out(kPoints);
  const ZMXVECTOR3* in = D().zp.data();
  for (auto _ : state) {
    for (int i = 0; i < kPoints; ++i) m.TransformCoord(&out[i], &in[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
void TransformCoord_Glm(benchmark::State& state) {
  const glm::mat4 m = D().gm[0];
  std::vector<glm::vec3> out(kPoints);
  const glm::vec3* in = D().gp.data();
  for (auto _ : state) {
    for (int i = 0; i < kPoints; ++i) {
      glm::vec4 r = m * glm::vec4(in[i], 1.0f);
      // The matrix is affine, so r.w is 1 here, but the division is still carried out and timed.
      out[i] = glm::vec3(r) / r.w;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void SLerp_Zmx(benchmark::State& s) {
  Batch(s, D().zq, [](ZMXQUATERNION& o, const std::vector<ZMXQUATERNION>& q, int i) {
    // The weight lies away from both ends and from the middle, so neither input is simply
    // returned.
    o.SLerp(&q[i], &q[(i + 1) % kBatch], 0.375f);
  });
}
void SLerp_Glm(benchmark::State& s) {
  Batch(s, D().gq, [](glm::quat& o, const std::vector<glm::quat>& q, int i) {
    o = glm::slerp(q[i], q[(i + 1) % kBatch], 0.375f);
  });
}

// Has its own loop because Batch uses one type for both input and output, and here quaternions
// become matrices.
void QuatToMatrix_Zmx(benchmark::State& state) {
  const auto& q = D().zq;
  std::vector<ZMXMATRIX> out(kBatch);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) q[i].GetMatrix(&out[i], 0);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
void QuatToMatrix_Glm(benchmark::State& state) {
  const auto& q = D().gq;
  std::vector<glm::mat4> out(kBatch);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) out[i] = glm::mat4_cast(q[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// The fastest repetition: the least disturbed by other load on the machine, which only ever
// slows a run down. Run with --benchmark_repetitions=N --benchmark_enable_random_interleaving.
double MinOf(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

// Adds a "min" row to the statistics taken over the repetitions, so it appears only when a
// benchmark is repeated.
BENCHMARK(Product_Zmx)->ComputeStatistics("min", MinOf);
BENCHMARK(Product_Glm)->ComputeStatistics("min", MinOf);
BENCHMARK(Inverse_Zmx)->ComputeStatistics("min", MinOf);
BENCHMARK(Inverse_Glm)->ComputeStatistics("min", MinOf);
BENCHMARK(AffineInverse_Zmx)->ComputeStatistics("min", MinOf);
BENCHMARK(AffineInverse_Glm)->ComputeStatistics("min", MinOf);
BENCHMARK(TransformCoord_Zmx)->ComputeStatistics("min", MinOf);
BENCHMARK(TransformCoord_Glm)->ComputeStatistics("min", MinOf);
BENCHMARK(SLerp_Zmx)->ComputeStatistics("min", MinOf);
BENCHMARK(SLerp_Glm)->ComputeStatistics("min", MinOf);
BENCHMARK(QuatToMatrix_Zmx)->ComputeStatistics("min", MinOf);
BENCHMARK(QuatToMatrix_Glm)->ComputeStatistics("min", MinOf);

ZMR_BENCHMARK_MAIN()
