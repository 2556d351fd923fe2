// KMS back end: no window system. The first window opens the display output (its
// preferred mode) and the evdev devices; each window draws into a GBM surface of its own
// size, shown as the whole screen when it has the mode's size and centred on black
// otherwise. The newest window has the focus; touch positions are in its pixels.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gbm.h>

#include <memory>
#include <vector>

#include "platform/kms/zmr_kms.h"
#include "platform/zmr_platform.h"

namespace {

struct KmsWindow {
  INT nWidth;
  INT nHeight;
  void* pSurface;  // the GBM surface while the window has an EGL surface
};
std::vector<std::unique_ptr<KmsWindow>> g_windows;
INT g_nScreenW = 0;
INT g_nScreenH = 0;

CZmrKmsInput g_input;
std::vector<ZMR_MSG> g_events;  // read from the devices, not yet polled
size_t g_nPolled = 0;
constexpr size_t kMaxPending = 1024;

KmsWindow* Focused() { return g_windows.empty() ? nullptr : g_windows.back().get(); }

// Where a window's top-left corner is on the screen.
void Origin(const KmsWindow* w, INT* x, INT* y) {
  *x = (g_nScreenW - w->nWidth) / 2;
  *y = (g_nScreenH - w->nHeight) / 2;
}

void OnInput(void*, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  KmsWindow* w = Focused();
  if (!w) return;
  if (nMsg == ZMR_WM_MOUSEMOVE || nMsg == ZMR_WM_LBUTTONDOWN || nMsg == ZMR_WM_LBUTTONUP) {
    INT x0, y0;
    Origin(w, &x0, &y0);
    lParam = ZmrPlat_PointerParam((INT)(lParam & 0xFFFF) - x0, (INT)((lParam >> 16) & 0xFFFF) - y0);
  }
  // A program that never takes its messages still reads the live states: the queue stops
  // growing at a bound.
  if (g_events.size() - g_nPolled < kMaxPending) g_events.push_back({w, nMsg, wParam, lParam, 0});
}

}  // namespace

ZMR_HWND ZmrPlat_CreateWindow(const char*, INT nWidth, INT nHeight) {
  if (g_windows.empty()) {
    if (!ZmrKms_OpenOutput(&g_nScreenW, &g_nScreenH)) return nullptr;
    // Without /dev/input the program runs with every key released.
    g_input.Open("/dev/input");
    g_input.SetScreenSize(g_nScreenW, g_nScreenH);
    g_input.SetSink(OnInput, nullptr);
  }
  g_windows.emplace_back(new KmsWindow{nWidth, nHeight, nullptr});
  return g_windows.back().get();
}

void ZmrPlat_HideWindow(ZMR_HWND) {}

BOOL ZmrPlat_PollEvent(ZMR_MSG* pMsg) {
  if (g_nPolled == g_events.size()) {
    g_events.clear();  // keeps its capacity
    g_nPolled = 0;
    g_input.Poll();
    if (g_events.empty()) return 0;
  }
  *pMsg = g_events[g_nPolled++];
  return 1;
}

BOOL ZmrPlat_IsWindowActive(ZMR_HWND hWnd) {
  g_input.Poll();
  return Focused() == hWnd;
}

BOOL ZmrPlat_IsKeyDown(INT vk) { return g_input.IsKeyDown(vk); }

BOOL ZmrPlat_GetCursorPos(ZMR_HWND hWnd, INT* x, INT* y) {
  INT x0, y0;
  Origin((const KmsWindow*)hWnd, &x0, &y0);
  g_input.GetTouchPos(x, y);
  *x -= x0;
  *y -= y0;
  return 1;
}

BOOL ZmrPlat_IsLeftButtonDown() { return g_input.IsTouchDown(); }

DWORD ZmrPlat_ReadPadKeys() { return g_input.ReadPadKeys(); }

BOOL ZmrPlat_ReadPadStick(INT* x, INT* y) { return g_input.ReadPadStick(x, y); }

BOOL ZmrPlat_GetEglTarget(ZMR_HWND hWnd, ZmrPlatEglTarget* pTarget) {
  KmsWindow* w = (KmsWindow*)hWnd;
  if (!w->pSurface) w->pSurface = ZmrKms_CreateSurface(w->nWidth, w->nHeight);
  if (!w->pSurface) return 0;
  *pTarget = {EGL_PLATFORM_GBM_KHR, ZmrKms_GbmDevice(), w->pSurface, w->nWidth,
              w->nHeight,           GBM_FORMAT_ARGB8888};
  return 1;
}

void ZmrPlat_ShowFrame(ZMR_HWND hWnd) {
  const KmsWindow* w = (const KmsWindow*)hWnd;
  ZmrKms_ShowFrame(w->pSurface, w->nWidth, w->nHeight);
}

void ZmrPlat_ReleaseEglTarget(ZMR_HWND hWnd) {
  KmsWindow* w = (KmsWindow*)hWnd;
  ZmrKms_DestroySurface(w->pSurface);
  w->pSurface = nullptr;
}
