// EGL 1.1 emulated over a desktop OpenGL window and context of the back end
// (ZmrPlat_Gl*, core/platform/zmr_platform.h), and the device's EGL steps
// (display/zmr_egl.h) answered by it in place of real EGL.
#include <algorithm>
#include <vector>

#include "glcompat/zmr_glcompat_local.h"

#include "display/zmr_egl.h"
#include "platform/zmr_platform.h"

namespace {

INT g_nEglError = ZMR_EGL_SUCCESS;
// The one configuration's handle; only its identity matters.
char g_config;

BOOL Fail(INT nError) {
  g_nEglError = nError;
  return 0;
}

// The OpenGL window behind a display handle, or null (with the error noted).
ZMR_HWND WindowOf(ZMR_HANDLE display) {
  if (!ZmrPlat_IsGlWindow(display)) {
    Fail(ZMR_EGL_BAD_DISPLAY);
    return nullptr;
  }
  return display;
}

// The windows that have a surface: a window takes one at a time, as under real EGL.
std::vector<ZMR_HWND> g_surfaces;

bool HasSurface(ZMR_HWND hWnd) {
  return std::find(g_surfaces.begin(), g_surfaces.end(), hWnd) != g_surfaces.end();
}

// An entry point that the desktop cannot serve.
BOOL Unsupported(BOOL bResult) {
  ZmrGl_Unsupported();
  return bResult;
}

}  // namespace

// ---- the emulated EGL ----

INT ZMR_eglGetError(void) {
  const INT n = g_nEglError;
  g_nEglError = ZMR_EGL_SUCCESS;
  return n;
}

ZMR_HANDLE ZMR_eglGetDisplay(ZMR_HANDLE window) { return WindowOf(window) ? window : nullptr; }

BOOL ZMR_eglInitialize(ZMR_HANDLE display, INT* major, INT* minor) {
  if (!WindowOf(display)) return 0;
  if (major) *major = 1;
  if (minor) *minor = 3;
  return 1;
}

BOOL ZMR_eglGetConfigs(ZMR_HANDLE display, ZMR_HANDLE* configs, INT size, INT* count) {
  if (!WindowOf(display)) return 0;
  if (!count) return Fail(ZMR_EGL_BAD_PARAMETER);
  *count = 1;
  if (configs) {
    if (size < 1) {
      *count = 0;
      return 1;
    }
    configs[0] = &g_config;
  }
  return 1;
}

ZMR_HANDLE ZMR_eglCreateWindowSurface(ZMR_HANDLE display, ZMR_HANDLE, ZMR_HANDLE window,
                                      const INT*) {
  // The window was made with the OpenGL flag and the configuration's attributes, which on
  // most window systems cannot change afterwards; the surface is the window itself.
  if (!WindowOf(display)) return nullptr;
  if (window != display) {
    Fail(ZMR_EGL_BAD_NATIVE_WINDOW);
    return nullptr;
  }
  if (HasSurface(display)) {
    Fail(ZMR_EGL_BAD_ALLOC);
    return nullptr;
  }
  g_surfaces.push_back(display);
  return display;
}

ZMR_HANDLE ZMR_eglCreateContext(ZMR_HANDLE display, ZMR_HANDLE, ZMR_HANDLE, const INT*) {
  ZMR_HWND hWnd = WindowOf(display);
  if (!hWnd) return nullptr;
  ZMR_HANDLE c = ZmrPlat_GlCreateContext(hWnd);
  if (!c) Fail(ZMR_EGL_BAD_ALLOC);
  return c;
}

BOOL ZMR_eglMakeCurrent(ZMR_HANDLE display, ZMR_HANDLE, ZMR_HANDLE, ZMR_HANDLE context) {
  ZMR_HWND hWnd = WindowOf(display);
  if (!hWnd) return 0;
  const bool bOther = context != ZmrPlat_GlCurrentContext();
  if (!ZmrPlat_GlMakeCurrent(hWnd, context)) return Fail(ZMR_EGL_BAD_CONTEXT);
  if (bOther) ZmrGl_ForgetArrays();
  return 1;
}

BOOL ZMR_eglSwapBuffers(ZMR_HANDLE display, ZMR_HANDLE) {
  ZMR_HWND hWnd = WindowOf(display);
  if (!hWnd) return 0;
  ZmrPlat_GlSwapWindow(hWnd);
  return 1;
}

BOOL ZMR_eglDestroyContext(ZMR_HANDLE display, ZMR_HANDLE context) {
  if (!WindowOf(display)) return 0;
  if (!context) return Fail(ZMR_EGL_BAD_CONTEXT);
  ZmrPlat_GlDeleteContext(context);
  return 1;
}

void* ZMR_eglGetProcAddress(const char* procname) {
  return procname ? ZmrPlat_GlGetProcAddress(procname) : nullptr;
}

BOOL ZMR_eglSwapInterval(ZMR_HANDLE, INT) { return Unsupported(1); }
// There is nothing to destroy, but the window takes a surface again.
BOOL ZMR_eglDestroySurface(ZMR_HANDLE display, ZMR_HANDLE surface) {
  if (surface == display)
    g_surfaces.erase(std::remove(g_surfaces.begin(), g_surfaces.end(), surface), g_surfaces.end());
  return Unsupported(1);
}

BOOL ZMR_eglTerminate(ZMR_HANDLE) { return Unsupported(1); }
BOOL ZMR_eglWaitGL(void) { return Unsupported(1); }
BOOL ZMR_eglWaitNative(INT) { return Unsupported(1); }
const char* ZMR_eglQueryString(ZMR_HANDLE, INT) {
  Unsupported(0);
  return nullptr;
}
BOOL ZMR_eglChooseConfig(ZMR_HANDLE, const INT*, ZMR_HANDLE*, INT, INT*) { return Unsupported(0); }
BOOL ZMR_eglGetConfigAttrib(ZMR_HANDLE, ZMR_HANDLE, INT, INT*) { return Unsupported(0); }
ZMR_HANDLE ZMR_eglCreatePixmapSurface(ZMR_HANDLE, ZMR_HANDLE, ZMR_HANDLE, const INT*) {
  Unsupported(0);
  return nullptr;
}
ZMR_HANDLE ZMR_eglCreatePbufferSurface(ZMR_HANDLE, ZMR_HANDLE, const INT*) {
  Unsupported(0);
  return nullptr;
}
BOOL ZMR_eglQuerySurface(ZMR_HANDLE, ZMR_HANDLE, INT, INT*) { return Unsupported(0); }
BOOL ZMR_eglSurfaceAttrib(ZMR_HANDLE, ZMR_HANDLE, INT, INT) { return Unsupported(0); }
BOOL ZMR_eglBindTexImage(ZMR_HANDLE, ZMR_HANDLE, INT) { return Unsupported(0); }
BOOL ZMR_eglReleaseTexImage(ZMR_HANDLE, ZMR_HANDLE, INT) { return Unsupported(0); }
ZMR_HANDLE ZMR_eglGetCurrentContext(void) {
  Unsupported(0);
  return nullptr;
}
ZMR_HANDLE ZMR_eglGetCurrentSurface(INT) {
  Unsupported(0);
  return nullptr;
}
ZMR_HANDLE ZMR_eglGetCurrentDisplay(void) {
  Unsupported(0);
  return nullptr;
}
BOOL ZMR_eglQueryContext(ZMR_HANDLE, ZMR_HANDLE, INT, INT*) { return Unsupported(0); }
BOOL ZMR_eglCopyBuffers(ZMR_HANDLE, ZMR_HANDLE, ZMR_HANDLE) { return Unsupported(0); }

// ---- the device's EGL steps over it ----

ZMR_HANDLE ZmrEgl_GetDisplay(ZMR_HWND hWnd) { return ZMR_eglGetDisplay(hWnd); }
BOOL ZmrEgl_InitDisplay(ZMR_HANDLE eglDisplay) {
  return ZMR_eglInitialize(eglDisplay, nullptr, nullptr);
}
ZMR_HANDLE ZmrEgl_ChooseConfig(ZMR_HANDLE eglDisplay, ZMR_HWND) {
  ZMR_HANDLE config = nullptr;
  INT n = 0;
  return ZMR_eglGetConfigs(eglDisplay, &config, 1, &n) && n == 1 ? config : nullptr;
}
ZMR_HANDLE ZmrEgl_CreateWindowSurface(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglConfig, ZMR_HWND hWnd) {
  return ZMR_eglCreateWindowSurface(eglDisplay, eglConfig, hWnd, nullptr);
}
ZMR_HANDLE ZmrEgl_CreateContext(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglConfig) {
  return ZMR_eglCreateContext(eglDisplay, eglConfig, nullptr, nullptr);
}
BOOL ZmrEgl_MakeCurrent(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglSurface, ZMR_HANDLE eglContext) {
  return ZMR_eglMakeCurrent(eglDisplay, eglSurface, eglSurface, eglContext);
}
BOOL ZmrEgl_Unbind(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglContext) {
  if (!eglContext || ZmrPlat_GlCurrentContext() != eglContext) return 0;
  return ZMR_eglMakeCurrent(eglDisplay, nullptr, nullptr, nullptr);
}
BOOL ZmrEgl_SwapInterval(ZMR_HANDLE eglDisplay, INT nInterval) {
  return ZMR_eglSwapInterval(eglDisplay, nInterval);
}
BOOL ZmrEgl_SwapBuffers(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglSurface) {
  return ZMR_eglSwapBuffers(eglDisplay, eglSurface);
}
BOOL ZmrEgl_DestroyContext(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglContext) {
  return ZMR_eglDestroyContext(eglDisplay, eglContext);
}
BOOL ZmrEgl_DestroySurface(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglSurface) {
  return ZMR_eglDestroySurface(eglDisplay, eglSurface);
}
// The window keeps its GL attributes; there is nothing more to give back.
BOOL ZmrEgl_ReleaseDisplay(ZMR_HWND, ZMR_HANDLE eglDisplay) { return eglDisplay != nullptr; }
void* ZmrEgl_GetProcAddress(const char* sName) { return ZMR_eglGetProcAddress(sName); }
