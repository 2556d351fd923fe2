// The EGL steps over real EGL.
#include "display/zmr_egl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <vector>

#include "ZMR_GL.h"
#include "platform/zmr_platform.h"

namespace {

// The window of each surface made here: a window takes one surface at a time.
struct SurfaceOf {
  ZMR_HANDLE eglSurface;
  ZMR_HWND hWnd;
  bool bOffscreen;
  EGLSync previousFrame;  // an off-screen buffer's last presented frame, until it is done
};
std::vector<SurfaceOf> g_surfaces;

SurfaceOf* FindSurface(ZMR_HANDLE eglSurface) {
  for (SurfaceOf& s : g_surfaces)
    if (s.eglSurface == eglSurface) return &s;
  return nullptr;
}

// Swapping an off-screen buffer waits for nothing, so an unpaced frame loop would queue
// frames without end (and memory with them). Each present waits until the frame before it
// is drawn: one frame in flight, as a window's swap allows.
void BoundFramesInFlight(EGLDisplay d, SurfaceOf* s) {
  if (s->previousFrame != EGL_NO_SYNC) {
    eglClientWaitSync(d, s->previousFrame, EGL_SYNC_FLUSH_COMMANDS_BIT, EGL_FOREVER);
    eglDestroySync(d, s->previousFrame);
  }
  s->previousFrame = eglCreateSync(d, EGL_SYNC_FENCE, nullptr);
  if (s->previousFrame == EGL_NO_SYNC) glFinish();  // no fences: wait for this frame itself
}

bool HasSurface(ZMR_HWND hWnd) {
  for (const SurfaceOf& s : g_surfaces)
    if (s.hWnd == hWnd) return true;
  return false;
}

bool GetTarget(ZMR_HWND hWnd, ZmrPlatEglTarget* pTarget) {
  return hWnd && ZmrPlat_GetEglTarget(hWnd, pTarget);
}

}  // namespace

ZMR_HANDLE ZmrEgl_GetDisplay(ZMR_HWND hWnd) {
  ZmrPlatEglTarget t;
  if (!GetTarget(hWnd, &t)) return nullptr;
  EGLDisplay d = eglGetPlatformDisplay((EGLenum)t.nPlatform, t.pNativeDisplay, nullptr);
  return d == EGL_NO_DISPLAY ? nullptr : d;
}

BOOL ZmrEgl_InitDisplay(ZMR_HANDLE eglDisplay) {
  return eglDisplay && eglInitialize(eglDisplay, nullptr, nullptr) && eglBindAPI(EGL_OPENGL_ES_API);
}

ZMR_HANDLE ZmrEgl_ChooseConfig(ZMR_HANDLE eglDisplay, ZMR_HWND hWnd) {
  ZmrPlatEglTarget t;
  if (!eglDisplay || !GetTarget(hWnd, &t)) return nullptr;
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
                            t.pNativeWindow ? EGL_WINDOW_BIT : EGL_PBUFFER_BIT,
                            EGL_RENDERABLE_TYPE,
                            EGL_OPENGL_ES_BIT,
                            EGL_NONE};
  EGLConfig configs[64];
  EGLint n = 0;
  if (!eglChooseConfig(eglDisplay, attribs, configs, 64, &n) || n < 1) return nullptr;
  // The sizes asked for are minimums: prefer the exact 16-bit depth without stencil,
  // among the configurations of the window's native visual.
  EGLConfig pFirst = nullptr;
  for (EGLint i = 0; i < n; ++i) {
    EGLint depth = 0, stencil = 0, visual = 0;
    eglGetConfigAttrib(eglDisplay, configs[i], EGL_NATIVE_VISUAL_ID, &visual);
    if (t.nNativeVisual && (UINT)visual != t.nNativeVisual) continue;
    if (!pFirst) pFirst = configs[i];
    eglGetConfigAttrib(eglDisplay, configs[i], EGL_DEPTH_SIZE, &depth);
    eglGetConfigAttrib(eglDisplay, configs[i], EGL_STENCIL_SIZE, &stencil);
    if (depth == 16 && stencil == 0) return configs[i];
  }
  return pFirst;
}

ZMR_HANDLE ZmrEgl_CreateWindowSurface(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglConfig, ZMR_HWND hWnd) {
  ZmrPlatEglTarget t;
  if (!eglDisplay || !eglConfig || HasSurface(hWnd) || !GetTarget(hWnd, &t)) return nullptr;
  EGLSurface s;
  if (t.pNativeWindow) {
    s = eglCreateWindowSurface(eglDisplay, eglConfig, (EGLNativeWindowType)t.pNativeWindow,
                               nullptr);
  } else {
    const EGLint size[] = {EGL_WIDTH, t.nWidth, EGL_HEIGHT, t.nHeight, EGL_NONE};
    s = eglCreatePbufferSurface(eglDisplay, eglConfig, size);
  }
  if (s == EGL_NO_SURFACE) return nullptr;
  g_surfaces.push_back({s, hWnd, t.pNativeWindow == nullptr, EGL_NO_SYNC});
  return s;
}

ZMR_HANDLE ZmrEgl_CreateContext(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglConfig) {
  const EGLint attribs[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
  if (!eglDisplay || !eglConfig) return nullptr;
  EGLContext c = eglCreateContext(eglDisplay, eglConfig, EGL_NO_CONTEXT, attribs);
  return c == EGL_NO_CONTEXT ? nullptr : c;
}

BOOL ZmrEgl_MakeCurrent(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglSurface, ZMR_HANDLE eglContext) {
  if (!eglDisplay) return 0;
  return eglMakeCurrent(eglDisplay, eglSurface, eglSurface, eglContext) == EGL_TRUE;
}

BOOL ZmrEgl_Unbind(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglContext) {
  if (!eglDisplay || !eglContext || eglGetCurrentContext() != eglContext) return 0;
  return eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
}

BOOL ZmrEgl_SwapInterval(ZMR_HANDLE eglDisplay, INT nInterval) {
  return eglDisplay && eglSwapInterval(eglDisplay, nInterval);
}

BOOL ZmrEgl_SwapBuffers(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglSurface) {
  if (!eglDisplay || !eglSurface || !eglSwapBuffers(eglDisplay, eglSurface)) return 0;
  SurfaceOf* s = FindSurface(eglSurface);
  if (!s) return 1;
  if (s->bOffscreen) BoundFramesInFlight(eglDisplay, s);
  ZmrPlat_ShowFrame(s->hWnd);
  return 1;
}

BOOL ZmrEgl_DestroyContext(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglContext) {
  return eglDisplay && eglContext && eglDestroyContext(eglDisplay, eglContext);
}

BOOL ZmrEgl_DestroySurface(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglSurface) {
  if (!eglDisplay || !eglSurface) return 0;
  for (size_t i = 0; i < g_surfaces.size(); ++i) {
    if (g_surfaces[i].eglSurface == eglSurface) {
      if (g_surfaces[i].previousFrame != EGL_NO_SYNC)
        eglDestroySync(eglDisplay, g_surfaces[i].previousFrame);
      g_surfaces.erase(g_surfaces.begin() + (long)i);
      break;
    }
  }
  return eglDestroySurface(eglDisplay, eglSurface) == EGL_TRUE;
}

BOOL ZmrEgl_ReleaseDisplay(ZMR_HWND hWnd, ZMR_HANDLE eglDisplay) {
  if (!eglDisplay) return 0;
  if (hWnd && !HasSurface(hWnd)) ZmrPlat_ReleaseEglTarget(hWnd);
  // No eglTerminate: it would unload the driver under allocations that live as long as
  // the process, and the next device needs the display again.
  return 1;
}

void* ZmrEgl_GetProcAddress(const char* sName) {
  return sName ? (void*)eglGetProcAddress(sName) : nullptr;
}
