// SDL2 back end for desktop OpenGL: OpenGL windows and compatibility contexts made through
// SDL's GL support (GLX here, whatever SDL uses elsewhere), which the emulated EGL of
// core/glcompat/ draws through.
#include <SDL.h>

#include "platform/sdl2/zmr_sdl2.h"
#include "platform/zmr_platform.h"

namespace {

// The device uses fixed-function state and client arrays, which a core profile lacks.
// The emulation's one configuration: 8-8-8-8 colour, 16-bit depth, no stencil, double buffer.
void SetGlAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, 32);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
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
  return SDL_GL_CreateContext((SDL_Window*)hWnd);
}

BOOL ZmrPlat_GlMakeCurrent(ZMR_HWND hWnd, ZMR_HANDLE context) {
  return SDL_GL_MakeCurrent((SDL_Window*)hWnd, (SDL_GLContext)context) == 0;
}

ZMR_HANDLE ZmrPlat_GlCurrentContext() { return SDL_GL_GetCurrentContext(); }

void ZmrPlat_GlSwapWindow(ZMR_HWND hWnd) { SDL_GL_SwapWindow((SDL_Window*)hWnd); }

void ZmrPlat_GlDeleteContext(ZMR_HANDLE context) { SDL_GL_DeleteContext((SDL_GLContext)context); }

void* ZmrPlat_GlGetProcAddress(const char* sName) { return SDL_GL_GetProcAddress(sName); }
