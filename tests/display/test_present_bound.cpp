// Presenting an off-screen buffer bounds the work in flight: a frame loop with nothing
// pacing it keeps its memory flat however many frames it queues.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../common/device_capture.h"
#include "ZMR_Base.h"
#include "ZMR_GL.h"

namespace {

// Resident set size in KiB, from /proc/self/statm.
long ResidentKib() {
  long nPages = 0, nResident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  if (std::fscanf(f, "%ld %ld", &nPages, &nResident) != 2) nResident = -1;
  std::fclose(f);
  return nResident * 4;
}

}  // namespace

TEST(Present, AnUnpacedFrameLoopKeepsItsMemoryFlat) {
  // Under a cross build's emulator the 250 frames outlast the test's time limit; the native
  // builds measure the bound.
  if (!std::string(ZMR_EMULATOR).empty()) GTEST_SKIP() << "too slow under the emulator";
  ZMR_HWND hWnd = ZMR_CreateWindow(DefaultProc, "unpaced", 640, 480);
  PZMR_DEVICE pDev = nullptr;
  ASSERT_EQ(CreateCapturing(hWnd, &pDev).nResult, 0);

  // A screenful of coloured triangles in a few draws: the calls return long before the
  // drawing is done.
  struct Vertex {
    FLOAT x, y, z;
    DWORD colour;
  };
  std::vector<Vertex> tris;
  for (int i = 0; i < 300; ++i) {
    const FLOAT x = (FLOAT)(i % 20) / 10.0f - 1.0f, y = (FLOAT)(i / 20) / 7.5f - 1.0f;
    tris.push_back({x, y, 0, 0xFF0000FFu + (DWORD)i});
    tris.push_back({x + 0.2f, y, 0, 0xFF00FF00u});
    tris.push_back({x, y + 0.2f, 0, 0xFFFF0000u});
  }
  pDev->SetFVF(ZMR_FVF_XYZ | ZMR_FVF_DIFFUSE);
  auto frame = [&] {
    pDev->Clear(ZMR_CLEAR_COLOR_BUFFER | ZMR_CLEAR_DEPTH_BUFFER);
    for (int d = 0; d < 10; ++d)
      pDev->DrawPrimitiveUPf(GL_TRIANGLES, 0, (INT)tris.size(), tris.data(), sizeof(Vertex));
    pDev->Present(nullptr, nullptr, nullptr, nullptr);
  };
  for (int i = 0; i < 50; ++i) frame();
  const long nSettled = ResidentKib();
  for (int i = 0; i < 200; ++i) frame();
  const long nAfter = ResidentKib();
  std::printf("resident: %ld KiB after 50 frames, %ld KiB after 250\n", nSettled, nAfter);
  // Unbounded, this loop grows by about 100 KiB a frame on Mesa's software renderer.
  EXPECT_LT(nAfter - nSettled, 8 * 1024);
  ZMR_DestroyDevice(&pDev);
}
