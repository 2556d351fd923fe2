// SDL2 back end: the native display and window that EGL draws into (X11, or Wayland
// through a wl_egl_window).
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include "platform/sdl2/zmr_sdl2.h"
#include "platform/zmr_platform.h"

namespace {

// Where a window keeps its wl_egl_window under Wayland.
const char* const kEglWindowKey = "zmr.wl_egl_window";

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

BOOL ZmrPlat_GetEglTarget(ZMR_HWND hWnd, ZmrPlatEglTarget* pTarget) {
  SDL_Window* pSdl = (SDL_Window*)hWnd;
  SDL_SysWMinfo info;
  if (!ZmrSdl_GetWmInfo(pSdl, &info)) return 0;
  *pTarget = {};
  SDL_GetWindowSize(pSdl, &pTarget->nWidth, &pTarget->nHeight);
  switch (info.subsystem) {
#if defined(SDL_VIDEO_DRIVER_X11)
    case SDL_SYSWM_X11:
      pTarget->nPlatform = EGL_PLATFORM_X11_KHR;
      pTarget->pNativeDisplay = info.info.x11.display;
      // EGL takes the X window's id itself as the native window handle.
      pTarget->pNativeWindow = (void*)info.info.x11.window;  // NOLINT(performance-no-int-to-ptr)
      return 1;
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    case SDL_SYSWM_WAYLAND: {
      void* pEglWindow = SDL_GetWindowData(pSdl, kEglWindowKey);
      if (!pEglWindow && Wayland().create) {
        pEglWindow = Wayland().create(info.info.wl.surface, pTarget->nWidth, pTarget->nHeight);
        SDL_SetWindowData(pSdl, kEglWindowKey, pEglWindow);
      }
      if (!pEglWindow) return 0;
      pTarget->nPlatform = EGL_PLATFORM_WAYLAND_KHR;
      pTarget->pNativeDisplay = info.info.wl.display;
      pTarget->pNativeWindow = pEglWindow;
      return 1;
    }
#endif
    default: return 0;
  }
}

void ZmrPlat_ShowFrame(ZMR_HWND) {}  // the window system shows swapped frames

void ZmrPlat_ReleaseEglTarget(ZMR_HWND hWnd) {
  SDL_Window* pSdl = (SDL_Window*)hWnd;
  if (void* pEglWindow = SDL_SetWindowData(pSdl, kEglWindowKey, nullptr))
    Wayland().destroy(pEglWindow);
}
