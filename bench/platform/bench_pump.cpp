// The per-frame cost of the platform seam without any window work: one pass of the
// application frame's pump (take at most one message, dispatch it) and one input update,
// on the back end this program was built with. Headless, also with the pointer moving on
// every frame (twenty fed moves, merged into one message).
#include "bench_run.h"

#include <cstdio>

#include "ZMR_Base.h"
#include "ZMX_Input.h"
#if defined(ZMR_PLATFORM_HEADLESS)
#include "platform/headless/zmr_headless.h"
#endif

namespace {

LRESULT Proc(ZMR_HWND h, UINT m, WPARAM w, LPARAM l) { return ZMR_DefWindowProc(h, m, w, l); }

struct Frame {
  ZMR_HWND hWnd = nullptr;
  PZMX_INPUT pInput = nullptr;
  Frame() {
    ZMR_Init();
    hWnd = ZMR_CreateWindow(Proc, "pump bench", 320, 240);
    if (hWnd) ZMX_CreateInput(nullptr, &pInput, nullptr, hWnd, nullptr, nullptr);
  }
  void Pass() {
    ZMR_MSG m;
    if (ZMR_PeekMessage(&m)) ZMR_DispatchMessage(&m);
    pInput->Update();
  }
};

Frame& TheFrame() {
  static Frame frame;
  return frame;
}

void BM_PumpAndInputUpdate(benchmark::State& state) {
  Frame& f = TheFrame();
  if (!f.pInput) {
    state.SkipWithError("no window or input");
    return;
  }
  for (auto _ : state) f.Pass();
}
BENCHMARK(BM_PumpAndInputUpdate);

#if defined(ZMR_PLATFORM_HEADLESS)
void BM_PumpAndInputUpdateWhilePointerMoves(benchmark::State& state) {
  Frame& f = TheFrame();
  if (!f.pInput) {
    state.SkipWithError("no window or input");
    return;
  }
  INT n = 0;
  for (auto _ : state) {
    for (INT i = 0; i < 20; ++i, ++n) ZmrHeadless_PointerEvent(f.hWnd, n % 320, n % 240);
    f.Pass();
  }
}
BENCHMARK(BM_PumpAndInputUpdateWhilePointerMoves);
#endif

}  // namespace

ZMR_BENCHMARK_MAIN()
