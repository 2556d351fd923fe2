// The back end's key, button, pointer and gamepad readings, for the kit's own windows
// only: what the extension library's input reader gets from the core.
#include "platform/zmr_platform.h"
#include "runtime/zmr_window.h"
#include "shared/zmr_shared.h"

BOOL ZmrInput_IsWindowActive(ZMR_HWND hWnd) {
  return ZmrRt_IsWindow(hWnd) && ZmrPlat_IsWindowActive(hWnd);
}

BOOL ZmrInput_IsKeyDown(INT vk) { return vk > 0 && vk <= 255 && ZmrPlat_IsKeyDown(vk); }

BOOL ZmrInput_GetCursorPos(ZMR_HWND hWnd, INT* x, INT* y) {
  return x && y && ZmrRt_IsWindow(hWnd) && ZmrPlat_GetCursorPos(hWnd, x, y);
}

BOOL ZmrInput_IsLeftButtonDown() { return ZmrPlat_IsLeftButtonDown(); }

DWORD ZmrInput_ReadPadKeys() { return ZmrPlat_ReadPadKeys(); }

BOOL ZmrInput_ReadPadStick(INT* x, INT* y) { return x && y && ZmrPlat_ReadPadStick(x, y); }
