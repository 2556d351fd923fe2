// What a platform back end (core/platform/<backend>/, chosen with ZMR_PLATFORM) provides:
// native work only. The runtime (core/runtime/) owns the message queue, the window
// registry and the window procedures; core/display/ owns the EGL steps, core/glcompat/ the
// emulated EGL of the desktop OpenGL build. Window handles are checked against the
// runtime's registry before they reach these calls (by the runtime, and once where the
// device is created), so a back end sees only handles that it made itself; the one
// exception says so.
#ifndef ZMR_PLATFORM_H
#define ZMR_PLATFORM_H

#include "ZMR_Base.h"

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
// The gamepad that stands in for the handheld (the first one connected; the others wait
// until it goes), mapped as zmr_pad.h says. Its key slots (ZmrPad_Bit of each) that are
// down now or were pressed since the previous call; 0 without a pad. A pad that went
// away reads released at once.
DWORD ZmrPlat_ReadPadKeys();
// Its stick record (zmr_pad.h); false, writing nothing, without a pad.
BOOL ZmrPlat_ReadPadStick(INT* x, INT* y);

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

// ---- desktop OpenGL (ZMR_GL=desktop only), what the emulated EGL draws through ----
// Is this a window that the back end made for desktop OpenGL? Any pointer may be asked:
// the emulated EGL is public, so a program can hand it anything.
BOOL ZmrPlat_IsGlWindow(ZMR_HWND hWnd);
// A desktop OpenGL compatibility context for the window; null when none can be made.
ZMR_HANDLE ZmrPlat_GlCreateContext(ZMR_HWND hWnd);
// Makes the context current on the window; a null context releases the current one.
BOOL ZmrPlat_GlMakeCurrent(ZMR_HWND hWnd, ZMR_HANDLE context);
// The context current on this thread, or null.
ZMR_HANDLE ZmrPlat_GlCurrentContext();
void ZmrPlat_GlSwapWindow(ZMR_HWND hWnd);
void ZmrPlat_GlDeleteContext(ZMR_HANDLE context);
// A GL entry point by name; null when there is none.
void* ZmrPlat_GlGetProcAddress(const char* sName);

#endif
