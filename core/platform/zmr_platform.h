// What a platform back end (core/platform/<backend>/) provides to the rest of the kit.
// Nothing outside core/platform includes SDL or EGL headers; everything else goes
// through these functions.
#ifndef ZMR_PLATFORM_H
#define ZMR_PLATFORM_H

#include "ZMR_Type.h"

// ---- input reading (used by the extension library's input back end) ----
// Is the given window the one that has the keyboard focus?
BOOL ZmrPlat_IsWindowActive(ZMR_HWND hWnd);
// Is the PC key with the given virtual-key code (the well-known desktop numbering:
// 'W' = 0x57, VK_LSHIFT = 0xA0, VK_LEFT = 0x25, ...) down now?
BOOL ZmrPlat_IsKeyDown(INT vk);
// Cursor position in the window's client coordinates; false when it cannot be read.
BOOL ZmrPlat_GetCursorPos(ZMR_HWND hWnd, INT* x, INT* y);
// Is the left mouse button down now?
BOOL ZmrPlat_IsLeftButtonDown();

// ---- display context ----
// eglSwapBuffers on the device's display and surface (the device's Present).
BOOL ZmrPlat_SwapBuffers(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglSurface);

#endif
