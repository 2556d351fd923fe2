// What a platform back end (core/platform/<backend>/, chosen with ZMR_PLATFORM) provides:
// native work only. The runtime (core/runtime/) owns the message queue, the window
// registry and the window procedures; core/platform/egl/ owns the EGL steps. The runtime
// checks every window handle against its registry before it hands one to these calls, so
// a back end sees only handles that it made itself.
#ifndef ZMR_PLATFORM_H
#define ZMR_PLATFORM_H

#include "ZMR_Base.h"
#include "platform/zmr_pad.h"

// ---- window ----
// Opens a native window whose client area is nWidth x nHeight at screen position (1, 1),
// with the title shown, not resizable and focused. Null when the window system cannot
// start or the window cannot be made (the reason is printed).
ZMR_HWND ZmrPlat_CreateWindow(const char* sTitle, INT nWidth, INT nHeight);
// Takes the window off the screen; it lives on until the process ends.
void ZmrPlat_HideWindow(ZMR_HWND hWnd);
// The next pending native event as a message (hWnd, message, wParam, lParam; the time is
// the runtime's); false when none is pending. Messages for windows that the runtime does
// not know are dropped by the runtime.
BOOL ZmrPlat_PollEvent(ZMR_MSG* pMsg);

// How the back ends fill the messages' parameters, as on the desktop.
// The client position of a pointer message: x in the low 16 bits, y in the high 16 bits.
inline LPARAM ZmrPlat_PointerParam(INT x, INT y) {
  return (LPARAM)(((UINT)y << 16) | ((UINT)x & 0xFFFFu));
}
// A key message's lParam: repeat count 1; bit 30: the key was down before; bit 31: released.
inline LPARAM ZmrPlat_KeyParam(bool bDown, bool bWasDown) {
  return (LPARAM)(1u | (bWasDown || !bDown ? 1u << 30 : 0u) | (!bDown ? 1u << 31 : 0u));
}
// The code a key message carries: side-less for Shift, Ctrl and Alt (0xA0 to 0xA5).
inline WPARAM ZmrPlat_MessageVk(INT vk) {
  return (WPARAM)(vk >= 0xA0 && vk <= 0xA5 ? 0x10 + (vk - 0xA0) / 2 : vk);
}

// ---- input reading (for the extension library's input reader) ----
// Is the window the one with the keyboard focus? Also brings the key and button states
// up to date, so call it first in each reading.
BOOL ZmrPlat_IsWindowActive(ZMR_HWND hWnd);
// Was the PC key with the given virtual-key code (the well-known desktop numbering:
// 'W' = 0x57, VK_LSHIFT = 0xA0, VK_LEFT = 0x25, ...) down at any time since the previous
// call for this key? A key pressed and released in between reads down once.
BOOL ZmrPlat_IsKeyDown(INT vk);
// Cursor position in the window's client coordinates, also outside the window; false
// when it cannot be read.
BOOL ZmrPlat_GetCursorPos(ZMR_HWND hWnd, INT* x, INT* y);
// Was the left mouse button down at any time since the previous call? A click between two
// calls reads down once.
BOOL ZmrPlat_IsLeftButtonDown();

// What the gamepads hold now (zmr_pad.h), presses latched until read; false, with *pPad
// all zero, when the back end has no gamepad.
BOOL ZmrPlat_ReadPad(ZmrPlatPad* pPad);

// ---- time ----
// Milliseconds since system start, wrapping.
DWORD ZmrPlat_GetTickCount();

// ---- display ----
// What EGL draws into for a window: the EGL platform (EGL_PLATFORM_X11_KHR, ...) and its
// native display; the native window, or none to draw into an off-screen buffer of
// nWidth x nHeight; the native visual that the window's pixels need (a GBM format), or 0
// for any.
struct ZmrPlatEglTarget {
  UINT nPlatform;
  void* pNativeDisplay;
  void* pNativeWindow;
  INT nWidth;
  INT nHeight;
  UINT nNativeVisual;
};
// False when the window system cannot give them.
BOOL ZmrPlat_GetEglTarget(ZMR_HWND hWnd, ZmrPlatEglTarget* pTarget);
// The window's surface was swapped: a back end that puts frames on the screen itself (a
// KMS output) shows the new one now.
void ZmrPlat_ShowFrame(ZMR_HWND hWnd);
// Gives up what GetEglTarget made for the window's surface, once that surface is gone.
void ZmrPlat_ReleaseEglTarget(ZMR_HWND hWnd);

#endif
