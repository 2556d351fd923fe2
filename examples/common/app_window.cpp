// Window, device and input of the device examples.
#include "app_window.h"

#include "zmr_app.h"

namespace {

LRESULT WndProc(ZMR_HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace

INT CreateAppWindow(ZMR_RUNFUNC pRun, ZMR_HANDLE* phWnd, PZMR_DEVICE* ppDev, PZMX_INPUT* ppInput) {
  if (AppOpenWindow(pRun, WndProc, "ZMR_Tutorial", 320, 240, phWnd, ppDev) < 0) return -1;
  // A failure here leaves the window and device in the caller's places and destroys nothing, so
  // releasing them is up to the caller.
  return ZMX_CreateInput(nullptr, ppInput, *ppDev, *phWnd, nullptr, nullptr) < 0 ? -1 : 0;
}

void DestroyAppWindow(ZMR_HANDLE hWnd, PZMR_DEVICE* ppDev, PZMX_INPUT* ppInput) {
  // The input object was created on the device and window, so it goes first.
  ZMX_DestroyInput(ppInput);
  ZMR_DestroyDevice(ppDev);
  ZMR_DestroyWindow(hWnd);
  ZMR_Close();
}
