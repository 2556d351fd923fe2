// Device lifetimes on every back end: whatever the order of creates and destroys, a live
// device draws into its own window, a second one is refused with an "Err:" line, and a
// window takes a device again once the last one is gone. Each step reads back the pixels
// of the window that the live device should be drawing into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/device_capture.h"
#include "ZMR_Base.h"
#include "ZMR_GL.h"
#include "device/zmr_device.h"
#include "display/zmr_egl.h"

namespace {

// Two windows of different sizes: a draw that lands in the wrong one shows at the corners.
const INT kSize[2][2] = {{64, 48}, {96, 72}};

struct Step {
  char op;     // 'c' create, 'd' destroy
  int device;  // slot 0 to 2
  int window;  // 0 or 1, for a create
  bool bMade;  // for a create: is the device made?
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

struct Live {
  PZMR_DEVICE pDev = nullptr;
  int window = -1;
};

// The device clears its window to a colour of its own and presents; the colour must fill
// that window to its far corner and no further.
void ExpectDrawsIntoItsWindow(const Live& d, int nColour) {
  const INT argb = (INT)(0xFF000000u | (UINT)nColour * 0x3355u);
  d.pDev->SetRenderState(ZMR_RS_CLEAR_COLOR, argb);
  d.pDev->Clear(ZMR_CLEAR_COLOR_BUFFER);
  const INT w = kSize[d.window][0], h = kSize[d.window][1];
  GLubyte inside[4] = {}, beyond[4] = {0xAB, 0xAB, 0xAB, 0xAB};
  glReadPixels(w - 1, h - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);
  EXPECT_EQ(std::vector<int>(inside, inside + 3),
            (std::vector<int>{(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF}));
  if (d.window == 0) {  // the larger window's pixels would be there
    glReadPixels(w, h, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, beyond);
    EXPECT_NE(std::vector<int>(beyond, beyond + 3),
              (std::vector<int>{(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF}));
  }
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  EXPECT_EQ(d.pDev->Present(nullptr, nullptr, nullptr, nullptr), 0);
}

}  // namespace

TEST(DeviceLifetime, EveryOrderLeavesTheLiveDeviceDrawingIntoItsOwnWindow) {
  const Case cases[] = {
      {"second device on one window",
       {{'c', 0, 0, true},
        {'c', 1, 0, false},
        {'d', 1, 0, true},
        {'d', 0, 0, true},
        {'c', 2, 0, true},
        {'d', 2, 0, true}}},
      {"two windows, older destroyed first",
       {{'c', 0, 0, true},
        {'c', 1, 1, false},
        {'d', 0, 0, true},
        {'c', 1, 1, true},
        {'d', 1, 0, true}}},
      {"two windows, newer destroyed first",
       {{'c', 0, 1, true},
        {'c', 1, 0, false},
        {'d', 1, 0, true},
        {'d', 0, 0, true},
        {'c', 2, 0, true},
        {'d', 2, 0, true}}},
      {"create after destroy, both windows in turn",
       {{'c', 0, 0, true},
        {'d', 0, 0, true},
        {'c', 0, 1, true},
        {'d', 0, 0, true},
        {'c', 0, 0, true},
        {'c', 1, 1, false},
        {'d', 0, 0, true}}},
  };
  int nCase = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZMR_HWND hWnd[2];
    for (int i = 0; i < 2; ++i) {
      const std::string sTitle = "lifetime " + std::to_string(nCase) + "." + std::to_string(i);
      hWnd[i] = ZMR_CreateWindow(DefaultProc, sTitle.c_str(), kSize[i][0], kSize[i][1]);
      ASSERT_NE(hWnd[i], nullptr);
    }
    ++nCase;
    Live live[3];
    int nStep = 0;
    for (const Step& s : c.steps) {
      SCOPED_TRACE("step " + std::to_string(nStep++));
      Live& d = live[s.device];
      if (s.op == 'c') {
        Created r = CreateCapturing(hWnd[s.window], &d.pDev);
        if (s.bMade) {
          ASSERT_EQ(r.nResult, 0) << r.sOut;
          d.window = s.window;
        } else {
          EXPECT_EQ(r.nResult, (INT)0xF0000002);
          EXPECT_EQ(d.pDev, nullptr);
          EXPECT_EQ(r.sOut.rfind("Err: ", 0), 0u) << r.sOut;
          EXPECT_NE(r.sOut.find("A device is live already"), std::string::npos) << r.sOut;
        }
      } else {
        ZMR_DestroyDevice(&d.pDev);
        d.window = -1;
      }
      for (const Live& l : live)
        if (l.pDev) ExpectDrawsIntoItsWindow(l, nStep);
    }
    for (Live& l : live) ZMR_DestroyDevice(&l.pDev);
  }
}

// Under the device, on real and emulated EGL alike: a window takes one surface at a time,
// and takes one again once it is destroyed.
TEST(DeviceLifetime, AWindowHasOneSurfaceAtATime) {
  ZMR_HWND hWnd = ZMR_CreateWindow(DefaultProc, "one surface", 64, 48);
  PZMR_DEVICE pDev = nullptr;
  ASSERT_EQ(CreateCapturing(hWnd, &pDev).nResult, 0);
  CZmrDevice* p = static_cast<CZmrDevice*>(pDev);
  ZMR_HANDLE config = ZmrEgl_ChooseConfig(p->m_eglDisplay, hWnd);
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(ZmrEgl_CreateWindowSurface(p->m_eglDisplay, config, hWnd), nullptr);
  ZMR_HANDLE display = p->m_eglDisplay;
  testing::internal::CaptureStdout();  // the desktop's tear-down line
  ZMR_DestroyDevice(&pDev);
  testing::internal::GetCapturedStdout();
  ZMR_HANDLE surface = ZmrEgl_CreateWindowSurface(display, config, hWnd);
  EXPECT_NE(surface, nullptr);
  testing::internal::CaptureStdout();
  ZmrEgl_DestroySurface(display, surface);
  ZmrEgl_ReleaseDisplay(hWnd, display);
  testing::internal::GetCapturedStdout();
}
