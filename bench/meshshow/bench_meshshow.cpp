// The model viewer's frame time without its 10 ms pause (keys, camera, the four copies'
// animation, drawing of axis, grid and copies, present) and its start-up time from the
// runtime's start to the first presented frame (window, device, both model loads with
// their side files, textures), on the back end it was built with (with SDL2, on whatever
// X server DISPLAY names).
#include "bench_run.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "cmain.h"

namespace {

// The viewer without its pause. A window title serves one window per process, so each
// viewer opens its own.
class CBenchMain : public CMain {
 public:
  explicit CBenchMain(int n) { snprintf(m_sTitle, sizeof m_sTitle, "meshshow bench %d", n); }
  INT FrameMove() override { return Advance(); }
  bool Started() const { return m_pInst2 != 0; }
};

// The viewer reads its scene from ../../media/, relative to build/bin where this program
// lives as well.
bool EnterProgramDir() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return false;
  std::string dir(path, size_t(n));
  dir.erase(dir.rfind('/'));
  return chdir(dir.c_str()) == 0;
}

int g_nViewers = 0;

void BM_StartUp(benchmark::State& state) {
  for (auto _ : state) {
    CBenchMain app(++g_nViewers);
    app.Create(0, 0, 0, 0);
    if (!app.Started() || app.RunFrame() < 0) {
      state.SkipWithError("the viewer did not start");
      break;
    }
    state.PauseTiming();
    app.Cleanup();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Frame(benchmark::State& state) {
  CBenchMain app(++g_nViewers);
  app.Create(0, 0, 0, 0);
  if (!app.Started()) {
    state.SkipWithError("the viewer did not start");
    return;
  }
  for (auto _ : state)
    if (app.RunFrame() < 0) {
      state.SkipWithError("the viewer stopped");
      break;
    }
  app.Cleanup();
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!EnterProgramDir()) return 1;
  benchmark::Initialize(&argc, argv);
  return ZmrBench_Run();
}
