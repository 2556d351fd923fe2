// SDL2 back end for desktop OpenGL: OpenGL windows and compatibility contexts made through
// SDL's GL support (GLX here, whatever SDL uses elsewhere), which the emulated EGL of
// core/glcompat/ draws through.
#include <GL/glx.h>
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>

#include "platform/sdl2/zmr_sdl2.h"
#include "platform/zmr_platform.h"

namespace {

const int kDepthBits = 16;
// Packed 16-bit texels and clamp-to-edge, which textures use, came with GL 1.2.
const int kMajor = 1, kMinor = 2;

// The sizes SDL asks of GLX are minimums, and GLX ranks deeper depth buffers first: the
// window gets the visual of a configuration with exactly the emulation's sizes, where the
// X server has one. libX11 is the one SDL has loaded already.
void ChooseExactX11Visual() {
  const char* sDriver = SDL_GetCurrentVideoDriver();
  if (!sDriver || SDL_strcmp(sDriver, "x11") != 0) return;
  static void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  if (!lib) return;
  auto open = (Display * (*)(const char*)) dlsym(lib, "XOpenDisplay");
  auto close = (int (*)(Display*))dlsym(lib, "XCloseDisplay");
  auto release = (int (*)(void*))dlsym(lib, "XFree");
  Display* d = open && close && release ? open(nullptr) : nullptr;
  if (!d) return;
  const int attribs[] = {GLX_X_RENDERABLE,
                         True,
                         GLX_DRAWABLE_TYPE,
                         GLX_WINDOW_BIT,
                         GLX_RENDER_TYPE,
                         GLX_RGBA_BIT,
                         GLX_DOUBLEBUFFER,
                         True,
                         GLX_RED_SIZE,
                         8,
                         GLX_GREEN_SIZE,
                         8,
                         GLX_BLUE_SIZE,
                         8,
                         GLX_ALPHA_SIZE,
                         8,
                         GLX_DEPTH_SIZE,
                         kDepthBits,
                         GLX_STENCIL_SIZE,
                         0,
                         None};
  int n = 0;
  GLXFBConfig* configs = glXChooseFBConfig(d, DefaultScreen(d), attribs, &n);
  for (int i = 0; i < n; ++i) {
    int depth = 0, stencil = 0, visual = 0;
    glXGetFBConfigAttrib(d, configs[i], GLX_DEPTH_SIZE, &depth);
    glXGetFBConfigAttrib(d, configs[i], GLX_STENCIL_SIZE, &stencil);
    glXGetFBConfigAttrib(d, configs[i], GLX_VISUAL_ID, &visual);
    if (depth == kDepthBits && stencil == 0 && visual) {
      char sId[16];
      std::snprintf(sId, sizeof(sId), "0x%x", (unsigned)visual);
      SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, sId);
      break;
    }
  }
  if (configs) release(configs);
  close(d);
}

// The device uses fixed-function state and client arrays: a context of the old kind, which
// is a compatibility one, made on the window's own visual (a context of a chosen profile
// would take a configuration of its own, with the deepest depth buffer).
// The emulation's one configuration: 8-8-8-8 colour, 16-bit depth, no stencil, double buffer.
void SetGlAttributes() {
  ChooseExactX11Visual();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kMajor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kMinor);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, 32);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kDepthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

}  // namespace

Uint32 ZmrSdl_PrepareWindow() {
  SetGlAttributes();
  return SDL_WINDOW_OPENGL;
}

BOOL ZmrPlat_IsGlWindow(ZMR_HWND hWnd) {
  SDL_Window* pSdl = (SDL_Window*)hWnd;
  return ZmrSdl_IsOwnWindow(pSdl) && (SDL_GetWindowFlags(pSdl) & SDL_WINDOW_OPENGL);
}

ZMR_HANDLE ZmrPlat_GlCreateContext(ZMR_HWND hWnd) {
  SDL_GLContext c = SDL_GL_CreateContext((SDL_Window*)hWnd);
  // A context of the old kind takes whatever version the driver has: hold it to the one
  // asked for, as a context of a chosen version is held.
  const char* sVersion = c ? (const char*)glGetString(GL_VERSION) : nullptr;
  int nMajor = 0, nMinor = 0;
  if (c && (!sVersion || std::sscanf(sVersion, "%d.%d", &nMajor, &nMinor) != 2 ||
            nMajor * 10 + nMinor < kMajor * 10 + kMinor)) {
    SDL_GL_MakeCurrent((SDL_Window*)hWnd, nullptr);
    SDL_GL_DeleteContext(c);
    return nullptr;
  }
  int depth = 0;
  if (c && SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth) == 0 && depth != kDepthBits)
    std::printf("The depth buffer has %d bits, not %d: depth tests may differ from the device\n",
                depth, kDepthBits);
  return c;
}

BOOL ZmrPlat_GlMakeCurrent(ZMR_HWND hWnd, ZMR_HANDLE context) {
  return SDL_GL_MakeCurrent((SDL_Window*)hWnd, (SDL_GLContext)context) == 0;
}

ZMR_HANDLE ZmrPlat_GlCurrentContext() { return SDL_GL_GetCurrentContext(); }

void ZmrPlat_GlSwapWindow(ZMR_HWND hWnd) { SDL_GL_SwapWindow((SDL_Window*)hWnd); }

void ZmrPlat_GlDeleteContext(ZMR_HANDLE context) { SDL_GL_DeleteContext((SDL_GLContext)context); }

void* ZmrPlat_GlGetProcAddress(const char* sName) { return SDL_GL_GetProcAddress(sName); }
