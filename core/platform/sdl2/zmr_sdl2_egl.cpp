// SDL2 back end: EGL on the window's native display and window (X11, or Wayland through
// a wl_egl_window).
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include "platform/sdl2/zmr_sdl2.h"
#include "platform/zmr_platform.h"

namespace {

// libwayland-egl is loaded only when SDL runs on Wayland.
struct WaylandEgl {
  void* (*create)(void* surface, int width, int height) = nullptr;
  void (*destroy)(void* window) = nullptr;
  WaylandEgl() {
    void* lib = dlopen("libwayland-egl.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    create = (void* (*)(void*, int, int))dlsym(lib, "wl_egl_window_create");
    destroy = (void (*)(void*))dlsym(lib, "wl_egl_window_destroy");
    if (!create || !destroy) create = nullptr;
  }
};
const WaylandEgl& Wayland() {
  static const WaylandEgl api;
  return api;
}

}  // namespace

// EGL draws into any window.
Uint32 ZmrSdl_PrepareWindow() { return 0; }

ZMR_HANDLE ZmrPlat_GetDisplay(ZMR_HWND hWnd) {
  ZmrSdlWindow* w = ZmrSdl_FindWindow(hWnd);
  SDL_SysWMinfo info;
  if (!w || !ZmrSdl_GetWmInfo(w->pSdl, &info)) return nullptr;
  switch (info.subsystem) {
#if defined(SDL_VIDEO_DRIVER_X11)
    case SDL_SYSWM_X11:
      return eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, info.info.x11.display, nullptr);
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    case SDL_SYSWM_WAYLAND:
      return eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, info.info.wl.display, nullptr);
#endif
    default: return nullptr;
  }
}

BOOL ZmrPlat_InitDisplay(ZMR_HANDLE eglDisplay) {
  return eglDisplay && eglInitialize(eglDisplay, nullptr, nullptr) && eglBindAPI(EGL_OPENGL_ES_API);
}

ZMR_HANDLE ZmrPlat_ChooseConfig(ZMR_HANDLE eglDisplay) {
  const EGLint attribs[] = {EGL_RED_SIZE,
                            8,
                            EGL_GREEN_SIZE,
                            8,
                            EGL_BLUE_SIZE,
                            8,
                            EGL_ALPHA_SIZE,
                            8,
                            EGL_BUFFER_SIZE,
                            32,
                            EGL_DEPTH_SIZE,
                            16,
                            EGL_STENCIL_SIZE,
                            0,
                            EGL_SURFACE_TYPE,
                            EGL_WINDOW_BIT,
                            EGL_RENDERABLE_TYPE,
                            EGL_OPENGL_ES_BIT,
                            EGL_NONE};
  EGLConfig configs[64];
  EGLint n = 0;
  if (!eglDisplay || !eglChooseConfig(eglDisplay, attribs, configs, 64, &n) || n < 1)
    return nullptr;
  // The sizes asked for are minimums: prefer the exact 16-bit depth without stencil.
  for (EGLint i = 0; i < n; ++i) {
    EGLint depth = 0, stencil = 0;
    eglGetConfigAttrib(eglDisplay, configs[i], EGL_DEPTH_SIZE, &depth);
    eglGetConfigAttrib(eglDisplay, configs[i], EGL_STENCIL_SIZE, &stencil);
    if (depth == 16 && stencil == 0) return configs[i];
  }
  return configs[0];
}

ZMR_HANDLE ZmrPlat_CreateWindowSurface(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglConfig, ZMR_HWND hWnd) {
  ZmrSdlWindow* w = ZmrSdl_FindWindow(hWnd);
  SDL_SysWMinfo info;
  if (!eglDisplay || !eglConfig || !w || !ZmrSdl_GetWmInfo(w->pSdl, &info)) return nullptr;
  EGLNativeWindowType native = 0;
  switch (info.subsystem) {
#if defined(SDL_VIDEO_DRIVER_X11)
    case SDL_SYSWM_X11: native = (EGLNativeWindowType)info.info.x11.window; break;
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    case SDL_SYSWM_WAYLAND:
      if (!w->pEglWindow && Wayland().create) {
        int width = 0, height = 0;
        SDL_GetWindowSize(w->pSdl, &width, &height);
        w->pEglWindow = Wayland().create(info.info.wl.surface, width, height);
      }
      if (!w->pEglWindow) return nullptr;
      native = (EGLNativeWindowType)w->pEglWindow;
      break;
#endif
    default: return nullptr;
  }
  EGLSurface s = eglCreateWindowSurface(eglDisplay, eglConfig, native, nullptr);
  return s == EGL_NO_SURFACE ? nullptr : s;
}

ZMR_HANDLE ZmrPlat_CreateContext(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglConfig) {
  const EGLint attribs[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
  if (!eglDisplay || !eglConfig) return nullptr;
  EGLContext c = eglCreateContext(eglDisplay, eglConfig, EGL_NO_CONTEXT, attribs);
  return c == EGL_NO_CONTEXT ? nullptr : c;
}

BOOL ZmrPlat_MakeCurrent(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglSurface, ZMR_HANDLE eglContext) {
  if (!eglDisplay) return 0;
  return eglMakeCurrent(eglDisplay, eglSurface, eglSurface, eglContext);
}

BOOL ZmrPlat_SwapInterval(ZMR_HANDLE eglDisplay, INT nInterval) {
  return eglDisplay && eglSwapInterval(eglDisplay, nInterval);
}

BOOL ZmrPlat_SwapBuffers(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglSurface) {
  return eglDisplay && eglSurface && eglSwapBuffers(eglDisplay, eglSurface);
}

BOOL ZmrPlat_DestroyContext(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglContext) {
  return eglDisplay && eglContext && eglDestroyContext(eglDisplay, eglContext);
}

BOOL ZmrPlat_DestroySurface(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglSurface) {
  return eglDisplay && eglSurface && eglDestroySurface(eglDisplay, eglSurface);
}

BOOL ZmrPlat_ReleaseDisplay(ZMR_HWND hWnd, ZMR_HANDLE eglDisplay) {
  if (!eglDisplay) return 0;
  ZmrSdlWindow* w = ZmrSdl_FindWindow(hWnd);
  if (w && w->pEglWindow) {
    Wayland().destroy(w->pEglWindow);
    w->pEglWindow = nullptr;
  }
  // No eglTerminate: it would unload the driver under allocations that live as long as
  // the process, and the next device needs the display again.
  return 1;
}

void* ZmrPlat_GetProcAddress(const char* sName) {
  return sName ? (void*)eglGetProcAddress(sName) : nullptr;
}
