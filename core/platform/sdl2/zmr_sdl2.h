// State shared by the SDL2 back end's window and display files.
#ifndef ZMR_SDL2_H
#define ZMR_SDL2_H

#include <SDL.h>
#include <SDL_syswm.h>

#include "ZMR_Base.h"

// One per window made by ZmrPlat_CreateWindow; kept until the process ends, as the window.
struct ZmrSdlWindow {
  SDL_Window* pSdl;
  ZMR_WNDPROC pProc;
  void* pEglWindow;  // the wl_egl_window under Wayland, else null
};

// The record of a window that this back end made; null for any other handle.
ZmrSdlWindow* ZmrSdl_FindWindow(ZMR_HWND hWnd);
// The window system's own handles of the window; false when SDL cannot give them.
bool ZmrSdl_GetWmInfo(SDL_Window* pSdl, SDL_SysWMinfo* pInfo);
// What the display back end needs settled before a window is made: sets its SDL attributes
// and returns the window flags to add (the OpenGL flag for desktop GL, none for EGL).
Uint32 ZmrSdl_PrepareWindow();

#endif
