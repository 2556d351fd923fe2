// The input reader: PC keys (a device's own keys arrive as PC keys) and a gamepad stand in
// for the buttons, the gamepad's stick for the analog stick and the mouse for the touch
// screen, read through the core's readings of whichever back end it was built with.
#include "ZMX_Input.h"

#include <cstdio>

#include "zmr_shared.h"

namespace {

ZMR_HWND g_hWnd = nullptr;

// Key slot and the PC virtual key that stands in for it.
struct KeySlot {
  INT nSlot;
  INT nVk;
};
const KeySlot kKeys[] = {
    {ZMXKEY_UP, 'W'},      {ZMXKEY_UP_LEFT, 'Q'},    {ZMXKEY_LEFT, 'A'},  {ZMXKEY_DOWN_LEFT, 'Z'},
    {ZMXKEY_DOWN, 'S'},    {ZMXKEY_DOWN_RIGHT, 'X'}, {ZMXKEY_RIGHT, 'D'}, {ZMXKEY_UP_RIGHT, 'E'},
    {ZMXKEY_START, 0xA0},  {ZMXKEY_SELECT, 0xA1},                          // left, right Shift
    {ZMXKEY_FL, 0xA2},     {ZMXKEY_FR, 0xA3},                              // left, right Ctrl
    {ZMXKEY_FA, 0x25},     {ZMXKEY_FB, 0x27},                              // cursor left, right
    {ZMXKEY_FX, 0x28},     {ZMXKEY_FY, 0x26},                              // cursor down, up
    {ZMXKEY_VOL_UP, 0x21}, {ZMXKEY_VOL_DOWN, 0x22},                        // Page Up, Page Down
    {ZMXKEY_TAT, 0x09},    {ZMXKEY_HOME, 0x24},      {ZMXKEY_HOLD, 0x23},  // Tab, Home, End
};

bool IsReadable() { return g_hWnd && ZmrInput_IsWindowActive(g_hWnd); }

}  // namespace

INT ZMX_InputOpen(ZMR_HANDLE hWnd) {
  g_hWnd = hWnd;
  printf("Key Open Success\n");
  return 0;
}

INT ZMX_InputClose() {
  g_hWnd = nullptr;
  printf("Input Close Success\n");
  return 0;
}

INT ZMX_InputReadKey(BYTE* pKey) {
  if (!pKey || !IsReadable()) return ZMR_ENOTREADY;
  for (const KeySlot& k : kKeys) pKey[k.nSlot] = ZmrInput_IsKeyDown(k.nVk) ? 1 : 0;
  // A slot is down when its key or its gamepad control is.
  const DWORD dwPad = ZmrInput_ReadPadKeys();
  for (INT i = 0; i < ZMXINPUT_MAX_KEY; ++i)
    if (dwPad >> i & 1) pKey[i] = 1;
  return 0;
}

INT ZMX_InputReadTsb(ZMXINPUT_RECORD* pTsb) {
  if (!pTsb) return ZMR_ENOTREADY;
  *pTsb = {ZMXINPUT_DEFAULT, ZMXINPUT_DEFAULT, ZMXINPUT_DEFAULT};
  INT x = 0, y = 0;
  if (!IsReadable() || !ZmrInput_GetCursorPos(g_hWnd, &x, &y)) return ZMR_ENOTREADY;
  *pTsb = {ZmrInput_IsLeftButtonDown() ? 1 : 0, x, y};
  return 0;
}

INT ZMX_InputReadAjs(ZMXINPUT_RECORD* pAjs) {
  INT x = 0, y = 0;
  if (!pAjs || !IsReadable() || !ZmrInput_ReadPadStick(&x, &y)) return -1;
  *pAjs = {1, x, y};
  return 0;
}
