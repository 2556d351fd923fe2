// Device creation on a real window: the EGL set-up's console lines, the context it makes
// current, its failures and the tear-down.
#include <gtest/gtest.h>

#include "ZMR_GL.h"
#include <cstring>
#include <string>
#include <vector>

#include "../common/device_capture.h"
#include "ZMR_Base.h"
#include "device/zmr_device.h"
#include "display/zmr_egl.h"

// Walks one device through its whole life: creation, the state it leaves in GL, a clear and
// present, then destruction.
TEST(DeviceCreate, SuccessPrintsEachStepAndLeavesAnEs11ContextCurrent) {
  ZMR_HWND hWnd = ZMR_CreateWindow(DefaultProc, "device", 320, 240);
  ASSERT_NE(hWnd, nullptr);
  PZMR_DEVICE pDev = nullptr;
  Created c = CreateCapturing(hWnd, &pDev);
  ASSERT_EQ(c.nResult, 0) << c.sOut;
  ASSERT_NE(pDev, nullptr);
  // Compared as a whole, so an extra, missing or reordered line fails.
  EXPECT_EQ(c.sOut,
            "eglCreateWindowSurface() Success\n"
            "eglCreateContext() Success\n"
            "eglMakeCurrent() Success\n"
            "Complete EGL Create\n");

  CZmrDevice* p = static_cast<CZmrDevice*>(pDev);
  EXPECT_EQ(p->m_hWnd, hWnd);
  EXPECT_NE(p->m_eglDisplay, nullptr);
  EXPECT_NE(p->m_eglSurface, nullptr);
  EXPECT_NE(p->m_eglContext, nullptr);

  // Only the 16 characters of the prefix are compared, because drivers may add their own text
  // after the version.
  EXPECT_EQ(std::strncmp((const char*)glGetString(GL_VERSION), "OpenGL ES-CM 1.1", 16), 0)
      << glGetString(GL_VERSION);
  GLint bits[6] = {};
  const GLenum names[6] = {GL_RED_BITS,   GL_GREEN_BITS, GL_BLUE_BITS,
                           GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS};
  for (int i = 0; i < 6; ++i) glGetIntegerv(names[i], &bits[i]);
  // Exact sizes, not minimums: 8 bits per colour channel and alpha, a 16-bit depth buffer and no
  // stencil.
  EXPECT_EQ(std::vector<GLint>(bits, bits + 6), (std::vector<GLint>{8, 8, 8, 8, 16, 0}));

  GLfloat clear[4];
  // No render state has been set yet, so these are the values that creation itself sends to GL.
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_FLOAT_EQ(clear[0], 0.0f);
  EXPECT_NEAR(clear[1], 0x11 / 255.0f, 1e-6);
  EXPECT_NEAR(clear[2], 0x22 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(clear[3], 1.0f);
  GLint shade = 0;
  glGetIntegerv(GL_SHADE_MODEL, &shade);
  EXPECT_EQ(shade, GL_SMOOTH);

  // The frame buffer takes the device's clears and presents.
  pDev->SetRenderState(ZMR_RS_CLEAR_COLOR, (INT)0xFF006699);
  pDev->Clear(ZMR_CLEAR_COLOR_BUFFER | ZMR_CLEAR_DEPTH_BUFFER);
  GLubyte px[4] = {};
  // Pixels are read before Present, since a swap may leave the back buffer's contents undefined.
  glReadPixels(160, 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[0], 0);
  EXPECT_EQ(px[1], 102);
  EXPECT_EQ(px[2], 153);
  // The surface covers the window's client area up to its far corner.
  GLubyte corner[4] = {};
  glReadPixels(319, 239, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
  EXPECT_EQ(std::vector<int>(corner, corner + 3), (std::vector<int>{0, 102, 153}));
  EXPECT_EQ(pDev->Present(nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

  testing::internal::CaptureStdout();
  // Destroying also nulls the caller's pointer, which makes a second call harmless: a null device
  // and a null argument both return 0. None of the three calls may print.
  EXPECT_EQ(ZMR_DestroyDevice(&pDev), 0);
  EXPECT_EQ(pDev, nullptr);
  EXPECT_EQ(ZMR_DestroyDevice(&pDev), 0);
  EXPECT_EQ(ZMR_DestroyDevice(nullptr), 0);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(DeviceCreate, CanBeMadeAgainAfterDestroy) {
  // A size of 0 by 0 asks for the default, seen below as a 640 by 480 viewport.
  ZMR_HWND hWnd = ZMR_CreateWindow(DefaultProc, "again", 0, 0);
  ASSERT_NE(hWnd, nullptr);
  for (int i = 0; i < 3; ++i) {
    PZMR_DEVICE pDev = nullptr;
    Created c = CreateCapturing(hWnd, &pDev);
    ASSERT_EQ(c.nResult, 0) << "round " << i << ": " << c.sOut;
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[2], 640);
    EXPECT_EQ(vp[3], 480);
    // Must come before the next round, because a second device is refused while one is live.
    ZMR_DestroyDevice(&pDev);
  }
}

TEST(DeviceCreate, Failures) {
  // The address of the array serves as a handle that is not null yet belongs to no window, so it
  // gets past the null check and fails at the display step.
  struct Case {
    const char* name;
    ZMR_HANDLE hWnd;
    const char* sMessage;
  } cases[] = {
      {"null window", nullptr, nullptr},
      {"not a window of the kit", (ZMR_HANDLE)&cases, "eglGetDisplay() Failed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PZMR_DEVICE pDev = (PZMR_DEVICE)&cases;  // must come back null
    Created r = CreateCapturing(c.hWnd, &pDev);
    EXPECT_EQ(r.nResult, (INT)0xF0000002);
    EXPECT_EQ(pDev, nullptr);
    // A null window is refused before any EGL step, so nothing is printed.
    if (!c.sMessage) {
      EXPECT_EQ(r.sOut, "");
      continue;
    }
    // Only the start, the source file name and the closing message are fixed; the text between
    // them is left open.
    EXPECT_EQ(r.sOut.rfind("Err: ", 0), 0u) << r.sOut;
    EXPECT_NE(r.sOut.find("zmr_device_create.cpp \t"), std::string::npos) << r.sOut;
    EXPECT_EQ(r.sOut.substr(r.sOut.size() - std::strlen(c.sMessage)), c.sMessage);
  }
  // With no place to store a device, the call still returns the same error code.
  EXPECT_EQ(ZMR_CreateDevice(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            (INT)0xF0000002);
}
