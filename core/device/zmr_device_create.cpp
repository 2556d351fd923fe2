// Creation and destruction of the rendering device: the EGL display, surface and context
// on the application's window, the entry-point check, and the first cleared frame.
#include "device/zmr_device.h"

#include <cstdio>

#include "ZMR_GL.h"

#include "device/zmr_gl_shadow.h"
#include "display/zmr_egl.h"
#include "runtime/zmr_window.h"
#include "util/zmr_log.h"

#if ZMR_GL_DESKTOP

#include "glcompat/zmr_glcompat.h"

INT CZmrDevice::LoadExtensions() { return ZmrGl_LoadExtensions(ZmrEgl_GetProcAddress); }

#else

namespace {

// OpenGL ES 1.1 serves these itself; the device cannot work without them.
const char* const kRequiredEntryPoints[] = {
    "glActiveTexture",
    "glClientActiveTexture",
    "glBindBuffer",
    "glGenBuffers",
};

// A dispatching EGL answers any gl* name with a stub, so the lookup alone proves nothing:
// the context must be OpenGL ES 1.1 or later ("OpenGL ES-CM 1.1").
bool IsEs11Context() {
  const char* s = (const char*)glGetString(GL_VERSION);
  int nMajor = 0, nMinor = 0;
  return s && std::sscanf(s, "OpenGL ES-C%*c %d.%d", &nMajor, &nMinor) == 2 &&
         (nMajor > 1 || (nMajor == 1 && nMinor >= 1));
}

}  // namespace

INT CZmrDevice::LoadExtensions() {
  bool bFound = IsEs11Context();
  for (const char* sName : kRequiredEntryPoints) bFound = bFound && ZmrEgl_GetProcAddress(sName);
  if (!bFound) {
    std::printf("Sorry !!! This device cannot be emulating.\n");
    return -1;
  }
  return 0;
}

#endif

namespace {

// The one device whose set-up succeeded and that is not destroyed yet, or null.
const CZmrDevice* g_pLiveDevice = nullptr;

}  // namespace

INT CZmrDevice::Create(ZMR_HANDLE hWnd, ZMR_HANDLE, ZMR_HANDLE, ZMR_HANDLE) {
  if (!hWnd) return ZMR_EUNKNOWN;
  // The one check of the handle: the display steps and the back end below take it as theirs.
  if (!ZmrRt_IsWindow(hWnd)) {
    ZMR_LOGERR("eglGetDisplay() Failed\n");
    return ZMR_ECREATE;
  }

  // The rendering state is one per process and follows one context: a second live device
  // would draw into the first one's context, or into none once either is gone.
  if (g_pLiveDevice) {
    ZMR_LOGERR("A device is live already: destroy it before making another\n");
    return ZMR_ECREATE;
  }

  m_hWnd = hWnd;
  m_eglDisplay = ZmrEgl_GetDisplay(m_hWnd);
  if (!m_eglDisplay) {
    ZMR_LOGERR("eglGetDisplay() Failed\n");
    return ZMR_ECREATE;
  }
  if (!ZmrEgl_InitDisplay(m_eglDisplay)) {
    m_eglDisplay = nullptr;  // never initialised, so there is nothing to release
    ZMR_LOGERR("eglInitialize() Failed\n");
    return ZMR_ECREATE;
  }
  ZMR_HANDLE eglConfig = ZmrEgl_ChooseConfig(m_eglDisplay, m_hWnd);
  if (!eglConfig) {
    ZMR_LOGERR("eglChooseConfig() Failed\n");
    return ZMR_ECREATE;
  }

  m_eglSurface = ZmrEgl_CreateWindowSurface(m_eglDisplay, eglConfig, m_hWnd);
  if (!m_eglSurface) {
    ZMR_LOGERR("eglCreateWindowSurface() Failed\n");
    return ZMR_ECREATE;
  }
  std::printf("eglCreateWindowSurface() Success\n");

  m_eglContext = ZmrEgl_CreateContext(m_eglDisplay, eglConfig);
  if (!m_eglContext) {
    ZMR_LOGERR("eglCreateContext() Failed\n");
    return ZMR_ECREATE;
  }
  std::printf("eglCreateContext() Success\n");

  if (!ZmrEgl_MakeCurrent(m_eglDisplay, m_eglSurface, m_eglContext)) {
    ZMR_LOGERR("eglMakeCurrent() Failed\n");
    return ZMR_ECREATE;
  }
  std::printf("eglMakeCurrent() Success\n");
  ZmrGlShadow_Forget();  // a new context holds GL's initial state, not the last device's

  if (LoadExtensions() < 0) {
    std::printf("Initialize Device Failed.\n");
    return ZMR_ECREATE;
  }

  if (!ZmrEgl_SwapInterval(m_eglDisplay, 0)) {
    ZMR_LOGERR("eglSwapInterval() Failed\n");
    return ZMR_ECREATE;
  }

  INT nScnW = 0, nScnH = 0;
  ZMR_GetScreenSize(&nScnW, &nScnH);
  ZmrDev_SetViewportSize(nScnW, nScnH);

  ZmrDev_ApplyClearColor();
  glShadeModel(GL_SMOOTH);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ZmrEgl_SwapBuffers(m_eglDisplay, m_eglSurface);
  glFlush();

  std::printf("Complete EGL Create\n");
  g_pLiveDevice = this;
  return 0;
}

void CZmrDevice::Release() {
  if (g_pLiveDevice == this) g_pLiveDevice = nullptr;
  // Only this device's own binding: a refused second device on the same window must leave
  // the first one drawing.
  ZmrEgl_Unbind(m_eglDisplay, m_eglContext);
  ZmrEgl_DestroyContext(m_eglDisplay, m_eglContext);
  ZmrEgl_DestroySurface(m_eglDisplay, m_eglSurface);
  ZmrEgl_ReleaseDisplay(m_hWnd, m_eglDisplay);
  m_hWnd = nullptr;
  m_eglDisplay = nullptr;
  m_eglSurface = nullptr;
  m_eglContext = nullptr;
}

INT ZMR_CreateDevice(char*, PZMR_DEVICE* pOut, ZMR_HANDLE hWnd, ZMR_HANDLE p4, ZMR_HANDLE p5,
                     ZMR_HANDLE p6) {
  if (!pOut) return ZMR_ECREATE;
  *pOut = nullptr;
  CZmrDevice* pDev = new CZmrDevice;
  if (pDev->Create(hWnd, p4, p5, p6) < 0) {
    delete pDev;
    return ZMR_ECREATE;
  }
  *pOut = pDev;
  return 0;
}

INT ZMR_DestroyDevice(PZMR_DEVICE* pDev) {
  if (!pDev || !*pDev) return 0;
  delete *pDev;
  *pDev = nullptr;
  return 0;
}
