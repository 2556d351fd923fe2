// What a platform back end (core/platform/<backend>/) provides to the rest of the kit.
// Nothing outside core/platform includes SDL or EGL headers; everything else goes
// through these functions.
#ifndef ZMR_PLATFORM_H
#define ZMR_PLATFORM_H

#include "ZMR_Base.h"

// ---- window ----
// Opens a window whose client area is nWidth x nHeight at screen position (1, 1), with
// the title shown, not resizable, focused, and its messages going to pProc. Null when the
// window system cannot start (its reason is printed) or when a window with this title
// was already made in this process.
ZMR_HWND ZmrPlat_CreateWindow(ZMR_WNDPROC pProc, const char* sTitle, INT nWidth, INT nHeight);

// ---- input reading (used by the extension library's input back end) ----
// Is the given window the one that has the keyboard focus? Also brings the keyboard state
// that ZmrPlat_IsKeyDown reads up to date, so call it first in each reading.
BOOL ZmrPlat_IsWindowActive(ZMR_HWND hWnd);
// Is the PC key with the given virtual-key code (the well-known desktop numbering:
// 'W' = 0x57, VK_LSHIFT = 0xA0, VK_LEFT = 0x25, ...) down now?
BOOL ZmrPlat_IsKeyDown(INT vk);
// Cursor position in the window's client coordinates, also outside the window; false
// when it cannot be read.
BOOL ZmrPlat_GetCursorPos(ZMR_HWND hWnd, INT* x, INT* y);
// Is the left mouse button down now?
BOOL ZmrPlat_IsLeftButtonDown();

// ---- display context ----
// EGL on the window's native display and window. Handles are the EGL ones, opaque here;
// every call accepts null handles and then fails (or does nothing).
ZMR_HANDLE ZmrPlat_GetDisplay(ZMR_HWND hWnd);
// eglInitialize and the OpenGL ES API; a display already initialised stays as it is.
BOOL ZmrPlat_InitDisplay(ZMR_HANDLE eglDisplay);
// RGBA 8-8-8-8, 16-bit depth, no stencil, window surface, OpenGL ES 1 renderable.
ZMR_HANDLE ZmrPlat_ChooseConfig(ZMR_HANDLE eglDisplay);
ZMR_HANDLE ZmrPlat_CreateWindowSurface(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglConfig, ZMR_HWND hWnd);
// An OpenGL ES 1.1 context.
ZMR_HANDLE ZmrPlat_CreateContext(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglConfig);
// Null surface and context release the current binding.
BOOL ZmrPlat_MakeCurrent(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglSurface, ZMR_HANDLE eglContext);
BOOL ZmrPlat_SwapInterval(ZMR_HANDLE eglDisplay, INT nInterval);
BOOL ZmrPlat_DestroyContext(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglContext);
BOOL ZmrPlat_DestroySurface(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglSurface);
// Gives up what the display held for the window. The display itself stays initialised
// until the process ends, as the window system connection does.
BOOL ZmrPlat_ReleaseDisplay(ZMR_HWND hWnd, ZMR_HANDLE eglDisplay);
// An OpenGL ES entry point by name; null when there is none.
void* ZmrPlat_GetProcAddress(const char* sName);
// eglSwapBuffers on the device's display and surface (the device's Present).
BOOL ZmrPlat_SwapBuffers(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglSurface);

#endif
