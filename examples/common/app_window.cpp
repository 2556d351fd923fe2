// Window, device and input of the device examples.
#include "app_window.h"

LRESULT WndProc(ZMR_HWND, UINT, WPARAM, LPARAM) { return 0; }

INT CreateAppWindow(ZMR_RUNFUNC pRun, ZMR_HANDLE* phWnd, PZMR_DEVICE* ppDev, PZMX_INPUT* ppInput) {
  if (ZMR_SetMainRunFunc(pRun) < 0) return -1;
  *phWnd = ZMR_CreateWindow(WndProc, "ZMR_Tutorial", 320, 240);
  if (!*phWnd) return -1;
  if (ZMR_CreateDevice(nullptr, ppDev, *phWnd, nullptr, nullptr, nullptr) < 0) return -1;
  (*ppDev)->SetRenderState(ZMR_RS_CLEAR_COLOR, 0xFF006699);
  return ZMX_CreateInput(nullptr, ppInput, *ppDev, *phWnd, nullptr, nullptr) < 0 ? -1 : 0;
}

void DestroyAppWindow(ZMR_HANDLE hWnd, PZMR_DEVICE* ppDev, PZMX_INPUT* ppInput) {
  ZMX_DestroyInput(ppInput);
  ZMR_DestroyDevice(ppDev);
  ZMR_DestroyWindow(hWnd);
  ZMR_Close();
}
