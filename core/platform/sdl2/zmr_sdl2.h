// What the SDL2 back end's window and display files share.
#ifndef ZMR_SDL2_H
#define ZMR_SDL2_H

#include <SDL.h>
#include <SDL_syswm.h>

// Is this one of the windows that ZmrPlat_CreateWindow made? Any pointer may be asked.
bool ZmrSdl_IsOwnWindow(SDL_Window* pSdl);
// The window system's own handles of the window; false when SDL cannot give them.
bool ZmrSdl_GetWmInfo(SDL_Window* pSdl, SDL_SysWMinfo* pInfo);
// What the display back end needs settled before a window is made: sets its SDL attributes
// and returns the window flags to add (the OpenGL flag for desktop GL, none for EGL).
Uint32 ZmrSdl_PrepareWindow();
// Starts reading gamepads, once the window system runs: the descriptors that SDL's
// controller support keeps are opened with the first window, not at a later reading.
void ZmrSdl_StartPads();

#endif
