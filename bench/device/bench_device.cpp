// Textured draws through the device against GL called directly (on the desktop back end,
// desktop GL's own, without the layer): one indexed draw of a 1,000-triangle mesh against
// the same calls written out, and a hundred draws of two triangles against minimal GL,
// which sets its state once and then only draws. Each pass ends with glFinish so that both
// pay for the drawing; with the rasteriser on the calling thread the CPU time is the whole
// cost.
// On the desktop back end the direct side makes desktop GL's own calls, not the
// compatibility layer's, which ZMR_GL.h otherwise gives these names.
#define ZMR_GL_NO_RENAMES
#include "ZMR_GL.h"
#include "bench_run.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ZMR_Base.h"
#include "../../tests/device/fake_texture.h"

namespace {

constexpr int kQuadsX = 25, kQuadsY = 20;  // 500 quads, 1,000 triangles
constexpr INT kStride = 20;                // position and texture coordinates
constexpr INT kFormat = ZMR_FVF_XYZ | ZMR_FVF_TEX1;
// A small patch of the screen: the vertex work and the calls, not the filling of pixels, which
// only adds noise alike to both sides.
constexpr float kSize = 0.1f;

struct Vertex {
  float x, y, z, u, v;
};

LRESULT WndProc(ZMR_HWND, UINT, WPARAM, LPARAM) { return 0; }

struct Scene {
  PZMR_DEVICE pDev = nullptr;
  GLuint nTex = 0;
  std::vector<Vertex> vtx;
  std::vector<uint16_t> idx;

  bool Open() {
    ZMR_Init();
    ZMR_HWND hWnd = ZMR_CreateWindow(&WndProc, "device bench", 320, 240);
    if (!hWnd || ZMR_CreateDevice(nullptr, &pDev, hWnd, nullptr, nullptr, nullptr) != 0)
      return false;
    std::vector<GLubyte> texels(64 * 64 * 4);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = (GLubyte)(i * 37);
    glGenTextures(1, &nTex);
    glBindTexture(GL_TEXTURE_2D, nTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    for (int y = 0; y <= kQuadsY; ++y)
      for (int x = 0; x <= kQuadsX; ++x)
        vtx.push_back({kSize * (x / (float)kQuadsX - 0.5f), kSize * (y / (float)kQuadsY - 0.5f),
                       0.0f, x / (float)kQuadsX, y / (float)kQuadsY});
    for (int y = 0; y < kQuadsY; ++y)
      for (int x = 0; x < kQuadsX; ++x) {
        const uint16_t a = (uint16_t)(y * (kQuadsX + 1) + x), b = (uint16_t)(a + 1);
        const uint16_t c = (uint16_t)(a + kQuadsX + 1), d = (uint16_t)(c + 1);
        idx.insert(idx.end(), {a, b, c, c, b, d});
      }
    glDisable(GL_DEPTH_TEST);
    return true;
  }
};

// The scene, opened at first use; null, with the benchmark skipped, when it cannot be.
Scene* OpenScene(benchmark::State& state) {
  static Scene scene;
  static bool bOpen = scene.Open();
  if (bOpen) return &scene;
  state.SkipWithError("no window or device");
  return nullptr;
}

// The texture parameters the device's stages default to; the direct sides set them too, so
// that both draw the same textured picture (the texture is incomplete without a filter that
// needs no mipmaps).
void SetTextureParameters() {
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (GLfloat)GL_REPEAT);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (GLfloat)GL_REPEAT);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (GLfloat)GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (GLfloat)GL_LINEAR);
}

// nDraws draws of the first nIndices indices through the device, textured, per glFinish.
void DeviceDraws(benchmark::State& state, int nDraws, int nIndices) {
  Scene* s = OpenScene(state);
  if (!s) return;
  FakeTexture tex(s->nTex);
  s->pDev->SetTexture(0, &tex);
  s->pDev->SetFVF(kFormat);
  for (auto _ : state) {
    for (int i = 0; i < nDraws; ++i)
      s->pDev->DrawIndexedPrimitiveUPf(GL_TRIANGLES, nIndices, s->idx.data(), s->vtx.data(),
                                       kStride);
    glFinish();
  }
  s->pDev->SetTexture(0, nullptr);
  state.SetItemsProcessed(state.iterations() * nDraws * (nIndices / 3));
}

// The calls the device makes for this format with one texture, written out by hand; the two
// texture-unit calls are the ones that the desktop back end serves through its layer.
template <void (*ActiveTexture)(GLenum), void (*ClientActiveTexture)(GLenum)>
void DrawByHand(benchmark::State& state) {
  Scene* s = OpenScene(state);
  if (!s) return;
  const char* pVtx = reinterpret_cast<const char*>(s->vtx.data());
  for (auto _ : state) {
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, kStride, pVtx);
    ActiveTexture(GL_TEXTURE0);
    ClientActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, s->nTex);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, kStride, pVtx + 12);
    SetTextureParameters();
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, (GLfloat)GL_MODULATE);
    glDrawElements(GL_TRIANGLES, (GLsizei)s->idx.size(), GL_UNSIGNED_SHORT, s->idx.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glFinish();
  }
  ZMR_DeviceGLChanged();
  state.SetItemsProcessed(state.iterations() * (int64_t)(s->idx.size() / 3));
}

constexpr int kSmallDraws = 100;  // of one quad, two triangles, per glFinish

// The least a program can do for the same picture: its state set once, then the draws.
void BM_DirectGlSmallDraws(benchmark::State& state) {
  Scene* s = OpenScene(state);
  if (!s) return;
  const char* pVtx = reinterpret_cast<const char*>(s->vtx.data());
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, kStride, pVtx);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, s->nTex);
  SetTextureParameters();
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexCoordPointer(2, GL_FLOAT, kStride, pVtx + 12);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, (GLfloat)GL_MODULATE);
  for (auto _ : state) {
    for (int i = 0; i < kSmallDraws; ++i)
      glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, s->idx.data());
    glFinish();
  }
  ZMR_DeviceGLChanged();
  state.SetItemsProcessed(state.iterations() * kSmallDraws * 2);
}

}  // namespace

int main(int argc, char** argv) {
  // A software rasteriser's worker threads make glFinish timings swing with the machine's
  // load; drawing on the calling thread keeps the two sides comparable. Set it to override.
  setenv("LP_NUM_THREADS", "0", 0);
  // The device and its peers take turns, ten times each, so that a busy machine weighs on
  // both sides alike; options given on the command line come later and override these.
  std::vector<char*> args(argv, argv + argc);
  char sRepetitions[] = "--benchmark_repetitions=10";
  char sAggregates[] = "--benchmark_report_aggregates_only=true";
  char sInterleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, {sRepetitions, sAggregates, sInterleave});
  int nArgs = (int)args.size();

  benchmark::RegisterBenchmark("BM_DeviceDrawIndexedPrimitiveUPf", [](benchmark::State& state) {
    DeviceDraws(state, 1, kQuadsX * kQuadsY * 6);
  });
  benchmark::RegisterBenchmark("BM_DirectGlCalls",
                               DrawByHand<glActiveTexture, glClientActiveTexture>);
#if ZMR_GL_DESKTOP
  // The same calls with the two texture-unit ones through the layer: its own cost.
  benchmark::RegisterBenchmark("BM_LayerGlCalls",
                               DrawByHand<ZMR_glActiveTexture, ZMR_glClientActiveTexture>);
#endif
  benchmark::RegisterBenchmark("BM_DeviceSmallDraws",
                               [](benchmark::State& state) { DeviceDraws(state, kSmallDraws, 6); });
  benchmark::RegisterBenchmark("BM_DirectGlSmallDraws", BM_DirectGlSmallDraws);
  benchmark::Initialize(&nArgs, args.data());
  return ZmrBench_Run();
}
