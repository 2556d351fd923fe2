// Per-frame work of the camera and the input object.
#include "bench_run.h"

#include "ZMX_Base.h"
#include "ZMX_Input.h"

namespace {

// The camera never draws here; it only needs a device pointer to exist.
IZMX_Camera* MakeViewerCamera() {
  static char fakeDevice;
  IZMX_Camera* cam = nullptr;
  ZMX_CreateCamera(nullptr, &cam, &fakeDevice, nullptr, nullptr, nullptr);
  const FLOAT eye[3] = {5, -100, 30}, look[3] = {5, 0, 30}, up[3] = {0, 0, 1};
  cam->SetParamView(eye, look, up);
  cam->SetParamProj(0.7853982f, 640, 480, 1, 5000);
  return cam;
}

void BM_CameraUpdate(benchmark::State& state) {
  IZMX_Camera* cam = MakeViewerCamera();
  for (auto _ : state) {
    cam->Update();
    benchmark::DoNotOptimize(cam->GetFrustumPlanes()[0]);
  }
  ZMX_DestroyCamera(&cam);
}
BENCHMARK(BM_CameraUpdate);

// A frame of the model viewer's camera keys: a move, a turn each way, then Update.
void BM_CameraFrame(benchmark::State& state) {
  IZMX_Camera* cam = MakeViewerCamera();
  for (auto _ : state) {
    cam->MoveForward(1.0f, 1.0f);
    cam->RotateYaw(2.0f, 1.0f);
    cam->RotatePitch(2.0f, 0.5f);
    cam->Update();
    benchmark::DoNotOptimize(cam->GetEye()[0]);
  }
  ZMX_DestroyCamera(&cam);
}
BENCHMARK(BM_CameraFrame);

// The derivation of all key and touch states, with a back end that has no window.
void BM_InputUpdate(benchmark::State& state) {
  PZMX_INPUT in = nullptr;
  ZMX_CreateInput(nullptr, &in, nullptr, nullptr, nullptr, nullptr);
  BYTE keys[ZMXINPUT_MAX_KEY] = {1, 0, 1, 1};
  for (auto _ : state) {
    in->SetCurKey(keys, ZMXINPUT_MAX_KEY);
    in->Update();
    benchmark::DoNotOptimize(in->GetKeyMap()[0]);
  }
  ZMX_DestroyInput(&in);
}
BENCHMARK(BM_InputUpdate);

}  // namespace

ZMR_BENCHMARK_MAIN()
