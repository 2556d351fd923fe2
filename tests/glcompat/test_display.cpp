// The desktop back end's device set-up: its console lines, the compatibility context it
// makes current, the emulated EGL's answers, and the required entry points failing for real.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "../common/device_capture.h"
#include "ZMR_Base.h"
#include "ZMR_GL.h"

namespace {

const char kTvk[] = "It is only supported on the TVK.\n";

}  // namespace

TEST(DesktopDisplay, SuccessPrintsEachStepAndLeavesACompatibilityContextCurrent) {
  ZMR_HWND hWnd = ZMR_CreateWindow(DefaultProc, "desktop device", 320, 240);
  ASSERT_NE(hWnd, nullptr);
  PZMR_DEVICE pDev = nullptr;
  Created c = CreateCapturing(hWnd, &pDev);
  ASSERT_EQ(c.nResult, 0) << c.sOut;
  ASSERT_NE(pDev, nullptr);
  EXPECT_EQ(c.sOut, std::string("eglCreateWindowSurface() Success\n"
                                "eglCreateContext() Success\n"
                                "eglMakeCurrent() Success\n") +
                        kTvk + "Complete EGL Create\n");

  // Desktop OpenGL 1.2 or later (packed 16-bit texels, clamp-to-edge), with the
  // fixed-function state that a core profile lacks.
  const char* sVersion = (const char*)glGetString(GL_VERSION);
  ASSERT_NE(sVersion, nullptr);
  int nMajor = 0, nMinor = 0;
  ASSERT_EQ(std::sscanf(sVersion, "%d.%d", &nMajor, &nMinor), 2) << sVersion;
  EXPECT_GE(nMajor * 10 + nMinor, 12) << sVersion;
  if (nMajor * 10 + nMinor >= 32) {
    GLint mask = 0;
    glGetIntegerv(0x9126 /* GL_CONTEXT_PROFILE_MASK */, &mask);
    EXPECT_TRUE(mask & 0x2 /* compatibility */) << sVersion;
  }
  GLint bits[6] = {};
  const GLenum names[6] = {GL_RED_BITS,   GL_GREEN_BITS, GL_BLUE_BITS,
                           GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS};
  for (int i = 0; i < 6; ++i) glGetIntegerv(names[i], &bits[i]);
  EXPECT_EQ(std::vector<GLint>(bits, bits + 4), (std::vector<GLint>{8, 8, 8, 8}));
  EXPECT_GE(bits[4], 16);
  EXPECT_EQ(bits[5], 0);
  GLint nDouble = 0;
  glGetIntegerv(GL_DOUBLEBUFFER, &nDouble);
  EXPECT_EQ(nDouble, 1);

  pDev->SetRenderState(ZMR_RS_CLEAR_COLOR, (INT)0xFF006699);
  pDev->Clear(ZMR_CLEAR_COLOR_BUFFER | ZMR_CLEAR_DEPTH_BUFFER);
  GLubyte px[4] = {};
  glReadPixels(160, 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(std::vector<int>(px, px + 3), (std::vector<int>{0, 102, 153}));
  EXPECT_EQ(pDev->Present(nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

  // The tear-down's eglDestroySurface is one the desktop cannot serve.
  EXPECT_EQ(DestroyCapturing(&pDev), kTvk);
  EXPECT_EQ(pDev, nullptr);
  EXPECT_EQ(DestroyCapturing(&pDev), "");
}

TEST(DesktopDisplay, FailuresPrintTheStepAndTheTearDown) {
  PZMR_DEVICE pDev = (PZMR_DEVICE)&pDev;
  Created c = CreateCapturing(nullptr, &pDev);
  EXPECT_EQ(c.nResult, (INT)0xF0000002);
  EXPECT_EQ(pDev, nullptr);
  EXPECT_EQ(c.sOut, kTvk);

  c = CreateCapturing((ZMR_HANDLE)&c, &pDev);
  EXPECT_EQ(c.nResult, (INT)0xF0000002);
  EXPECT_EQ(pDev, nullptr);
  EXPECT_EQ(c.sOut.rfind("Err: ", 0), 0u) << c.sOut;
  EXPECT_NE(c.sOut.find("zmr_device_create.cpp \teglGetDisplay() Failed\n"), std::string::npos)
      << c.sOut;
  EXPECT_EQ(c.sOut.substr(c.sOut.size() - std::strlen(kTvk)), kTvk);
}

// Mesa's overrides make an old driver: neither the extension list nor the version brings
// the functions (its dispatching libGL would still answer the lookup of every name), or the
// version is older than the 1.2 that textures need.
std::string CreateOnOldDriver(const char* sExtensions, const char* sVersion) {
  setenv("MESA_EXTENSION_OVERRIDE", sExtensions, 1);
  setenv("MESA_GL_VERSION_OVERRIDE", sVersion, 1);
  ZMR_HWND hWnd = ZMR_CreateWindow(DefaultProc, "old driver", 64, 48);
  EXPECT_NE(hWnd, nullptr);
  PZMR_DEVICE pDev = nullptr;
  Created c = CreateCapturing(hWnd, &pDev);
  EXPECT_EQ(c.nResult, (INT)0xF0000002);
  EXPECT_EQ(pDev, nullptr);
  // Mesa may add a warning line of its own about the override.
  std::istringstream lines(c.sOut);
  std::string sOurs, sLine;
  while (std::getline(lines, sLine))
    if (sLine.rfind("Mesa", 0) != 0) sOurs += sLine + "\n";
  return sOurs;
}

const std::string kRefused = std::string(
                                 "eglCreateWindowSurface() Success\n"
                                 "eglCreateContext() Success\n"
                                 "eglMakeCurrent() Success\n"
                                 "Sorry !!! This device cannot be emulating.\n"
                                 "Initialize Device Failed.\n") +
                             kTvk;

// The context asks for 1.2; a driver that can give only 1.1 refuses it.
TEST(DesktopDisplay, GlOlderThan12FailsTheSetUp) {
  const std::string sOut = CreateOnOldDriver("", "1.1");
  EXPECT_EQ(sOut.rfind("eglCreateWindowSurface() Success\nErr: ", 0), 0u) << sOut;
  EXPECT_NE(sOut.find("zmr_device_create.cpp \teglCreateContext() Failed\n"), std::string::npos)
      << sOut;
}

TEST(DesktopDisplay, RequiredEntryPointsMissingFailTheSetUp) {
  EXPECT_EQ(CreateOnOldDriver("-GL_ARB_multitexture -GL_ARB_vertex_buffer_object", "1.2"),
            kRefused);

  // The buffer functions were not found either: the calls print and answer false.
  testing::internal::CaptureStdout();
  EXPECT_EQ(glIsBuffer(1), GL_FALSE);
  glBindBuffer(GL_ARRAY_BUFFER, 1);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string("Err: Call glIsBufferARB\n") + kTvk + "Err: Call glBindBufferARB\n" + kTvk);
}

TEST(DesktopEgl, AnswersFromItsOwnStateNotFromGl) {
  ZMR_HWND hWnd = ZMR_CreateWindow(DefaultProc, "egl", 64, 48);
  ASSERT_NE(hWnd, nullptr);
  PZMR_DEVICE pDev = nullptr;
  ASSERT_EQ(CreateCapturing(hWnd, &pDev).nResult, 0);

  ZMR_HANDLE dpy = ZMR_eglGetDisplay(hWnd);
  ASSERT_EQ(dpy, hWnd);
  EXPECT_EQ(ZMR_eglGetError(), ZMR_EGL_SUCCESS);

  // The GL error flag stays GL's: EGL neither reports nor clears it.
  glEnable(0x7FFF);
  EXPECT_EQ(ZMR_eglGetError(), ZMR_EGL_SUCCESS);
  EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);

  EXPECT_EQ(ZMR_eglGetDisplay((ZMR_HANDLE)&dpy), nullptr);
  EXPECT_EQ(ZMR_eglGetError(), ZMR_EGL_BAD_DISPLAY);
  EXPECT_EQ(ZMR_eglGetError(), ZMR_EGL_SUCCESS);

  EXPECT_TRUE(ZMR_eglInitialize(dpy, nullptr, nullptr));
  INT nMajor = 0, nMinor = 0;
  EXPECT_TRUE(ZMR_eglInitialize(dpy, &nMajor, &nMinor));
  EXPECT_EQ(nMajor, 1);
  EXPECT_EQ(nMinor, 3);

  ZMR_HANDLE config = nullptr;
  INT n = 0;
  EXPECT_TRUE(ZMR_eglGetConfigs(dpy, nullptr, 0, &n));
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(ZMR_eglGetConfigs(dpy, &config, 1, &n));
  EXPECT_EQ(n, 1);
  EXPECT_NE(config, nullptr);
  EXPECT_FALSE(ZMR_eglGetConfigs(dpy, &config, 1, nullptr));
  EXPECT_EQ(ZMR_eglGetError(), ZMR_EGL_BAD_PARAMETER);

  // Calls with outputs that the desktop cannot serve print and answer false.
  testing::internal::CaptureStdout();
  INT v = 0;
  EXPECT_FALSE(ZMR_eglChooseConfig(dpy, nullptr, &config, 1, &n));
  EXPECT_FALSE(ZMR_eglGetConfigAttrib(dpy, config, 0x3024, &v));
  EXPECT_FALSE(ZMR_eglQuerySurface(dpy, dpy, 0x3057, &v));
  EXPECT_FALSE(ZMR_eglQueryContext(dpy, nullptr, 0x3098, &v));
  EXPECT_EQ(ZMR_eglQueryString(dpy, 0x3054), nullptr);
  EXPECT_TRUE(ZMR_eglWaitGL());
  std::fflush(stdout);
  std::string sOut = testing::internal::GetCapturedStdout(), sSix;
  for (int i = 0; i < 6; ++i) sSix += kTvk;
  EXPECT_EQ(sOut, sSix);
  ZMR_DestroyDevice(&pDev);
}
