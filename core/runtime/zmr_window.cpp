// The kit's windows: the registry of titles, handles and window procedures, and the public
// window functions with the screen size they store. The back end only makes native windows.
#include <string>
#include <vector>

#include "platform/zmr_platform.h"
#include "runtime/zmr_window.h"

namespace {

struct WindowRec {
  std::string sTitle;
  ZMR_HWND hWnd;  // null when the window could not be made
  ZMR_WNDPROC pProc;
};
std::vector<WindowRec> g_windows;

INT g_nScnW = 640;
INT g_nScnH = 480;

const WindowRec* FindWindow(ZMR_HWND hWnd) {
  if (!hWnd) return nullptr;
  for (const WindowRec& w : g_windows)
    if (w.hWnd == hWnd) return &w;
  return nullptr;
}

}  // namespace

bool ZmrRt_IsWindow(ZMR_HWND hWnd) { return FindWindow(hWnd) != nullptr; }

ZMR_WNDPROC ZmrRt_WindowProc(ZMR_HWND hWnd) {
  const WindowRec* w = FindWindow(hWnd);
  return w ? w->pProc : nullptr;
}

ZMR_HWND ZMR_CreateWindow(ZMR_WNDPROC pProc, const char* sTitle, INT nWidth, INT nHeight) {
  if (nWidth > 0) g_nScnW = nWidth;
  if (nHeight > 0) g_nScnH = nHeight;
  // A title stays taken even when its window could not be made.
  if (!sTitle) return nullptr;
  for (const WindowRec& w : g_windows)
    if (w.sTitle == sTitle) return nullptr;
  g_windows.push_back({sTitle, nullptr, pProc});
  ZMR_HWND hWnd = ZmrPlat_CreateWindow(sTitle, g_nScnW, g_nScnH);
  g_windows.back().hWnd = hWnd;
  return hWnd;
}

INT ZMR_DestroyWindow(ZMR_HWND) { return 0; }

INT ZMR_GetScreenSize(INT* pWidth, INT* pHeight) {
  if (pWidth) *pWidth = g_nScnW;
  if (pHeight) *pHeight = g_nScnH;
  return 0;
}
