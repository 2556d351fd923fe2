// Headless back end: windows without a window system, drawn into off-screen buffers, with
// events only from the feed of zmr_headless.h. The newest window has the focus.
#include "platform/headless/zmr_headless.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <memory>
#include <vector>

#include "platform/zmr_pad.h"
#include "platform/zmr_platform.h"
#include "platform/zmr_press_latch.h"

namespace {

// A window is only its size; the address of this record serves as its ZMR_HWND.
struct HeadlessWindow {
  INT nWidth;
  INT nHeight;
};
// Held by pointer so that a handle stays valid when the vector grows. The order matters: the last
// entry is the one with the focus.
std::vector<std::unique_ptr<HeadlessWindow>> g_windows;

std::vector<ZMR_MSG> g_events;  // fed, not yet polled
size_t g_nPolled = 0;

BYTE g_keyDown[256];
// Latches a press until it is read, so a key fed down and up between two readings is still seen
// once.
CZmrPressLatch<256> g_keyPresses;
bool g_bButtonDown = false;
CZmrPressLatch<1> g_buttonPresses;
INT g_nPointerX = 0;
INT g_nPointerY = 0;
bool g_bPad = false;  // a stick position was fed
INT g_nStickX = 0;
INT g_nStickY = 0;

void Feed(ZMR_HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  g_events.push_back({hWnd, nMsg, wParam, lParam, 0});
}

}  // namespace

ZMR_HWND ZmrPlat_CreateWindow(const char*, INT nWidth, INT nHeight) {
  g_windows.emplace_back(new HeadlessWindow{nWidth, nHeight});
  return g_windows.back().get();
}

void ZmrPlat_HideWindow(ZMR_HWND) {}

BOOL ZmrPlat_PollEvent(ZMR_MSG* pMsg) {
  // The queue is emptied only by the poll that finds nothing left: after two fed events the polls
  // return 1, 1, 0, and the third resets the index together with the vector.
  if (g_nPolled == g_events.size()) {
    g_events.clear();  // keeps its capacity: feeding again allocates nothing
    g_nPolled = 0;
    return 0;
  }
  *pMsg = g_events[g_nPolled++];
  return 1;
}

BOOL ZmrPlat_IsWindowActive(ZMR_HWND hWnd) {
  return !g_windows.empty() && g_windows.back().get() == hWnd;
}

BOOL ZmrPlat_IsKeyDown(INT vk) {
  if (vk >= 0x10 && vk <= 0x12) {  // either side
    INT left = 0xA0 + 2 * (vk - 0x10);
    // Both sides are read before they are combined. A short-circuit would leave the right key's
    // latched press behind, to turn up in a later reading. For 0x11 the pair is 0xA2 and 0xA3.
    BOOL bLeft = ZmrPlat_IsKeyDown(left);
    return ZmrPlat_IsKeyDown(left + 1) || bLeft;
  }
  return g_keyPresses.Read(vk, vk >= 0 && vk < 256 && g_keyDown[vk]);
}

BOOL ZmrPlat_GetCursorPos(ZMR_HWND, INT* x, INT* y) {
  *x = g_nPointerX;
  *y = g_nPointerY;
  return 1;
}

BOOL ZmrPlat_IsLeftButtonDown() { return g_buttonPresses.Read(0, g_bButtonDown); }

DWORD ZmrPlat_ReadPadKeys() { return ZmrPad_Bit(ZmrPad_StickSlot(g_nStickX, g_nStickY)); }

BOOL ZmrPlat_ReadPadStick(INT* x, INT* y) {
  if (!g_bPad) return 0;
  *x = g_nStickX;
  *y = g_nStickY;
  return 1;
}

BOOL ZmrPlat_GetEglTarget(ZMR_HWND hWnd, ZmrPlatEglTarget* pTarget) {
  // The handle is dereferenced unchecked, so it must come from ZmrPlat_CreateWindow. The
  // surfaceless platform has no native window, hence the null; the size tells the caller how large
  // its off-screen buffer is.
  const HeadlessWindow* w = (const HeadlessWindow*)hWnd;
  *pTarget = {
      EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr, w->nWidth, w->nHeight, 0};
  return 1;
}

void ZmrPlat_ShowFrame(ZMR_HWND) {}

void ZmrPlat_ReleaseEglTarget(ZMR_HWND) {}

void ZmrHeadless_KeyEvent(ZMR_HWND hWnd, INT vk, BOOL bDown) {
  if (vk <= 0 || vk > 255) return;
  // Built before g_keyDown changes, because the parameter carries whether the key was already
  // down. Feeding a second down without an up thus reads as a repeat.
  LPARAM lParam = ZmrPlat_KeyParam(bDown != 0, g_keyDown[vk] != 0);
  g_keyDown[vk] = bDown ? 1 : 0;
  if (bDown) g_keyPresses.Press(vk);
  Feed(hWnd, bDown ? ZMR_WM_KEYDOWN : ZMR_WM_KEYUP, ZmrPlat_MessageVk(vk), lParam);
}

void ZmrHeadless_PointerEvent(ZMR_HWND hWnd, INT x, INT y) {
  g_nPointerX = x;
  g_nPointerY = y;
  Feed(hWnd, ZMR_WM_MOUSEMOVE, g_bButtonDown ? ZMR_MK_LBUTTON : 0, ZmrPlat_PointerParam(x, y));
}

void ZmrHeadless_ButtonEvent(ZMR_HWND hWnd, BOOL bDown) {
  // The message takes the position last fed, so a click elsewhere needs ZmrHeadless_PointerEvent
  // first.
  g_bButtonDown = bDown != 0;
  if (bDown) g_buttonPresses.Press(0);
  Feed(hWnd, bDown ? ZMR_WM_LBUTTONDOWN : ZMR_WM_LBUTTONUP, bDown ? ZMR_MK_LBUTTON : 0,
       ZmrPlat_PointerParam(g_nPointerX, g_nPointerY));
}

void ZmrHeadless_CloseEvent(ZMR_HWND hWnd) { Feed(hWnd, ZMR_WM_CLOSE, 0, 0); }

void ZmrHeadless_StickEvent(INT x, INT y) {
  const INT nMax = ZMXINPUT_AJS_MAX;
  g_bPad = true;
  // Clamped to the stick record's range: 200 becomes 127 and -200 becomes -127.
  g_nStickX = x < -nMax ? -nMax : x > nMax ? nMax : x;
  g_nStickY = y < -nMax ? -nMax : y > nMax ? nMax : y;
}
