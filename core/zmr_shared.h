// What libzmx20 uses of libzmr20 beyond the public headers: the only internal names that
// the core library exports (marked ZMR_API, as the public interface is). Nothing else of
// the core is visible outside it; tests that need more link the object libraries.
#ifndef ZMR_SHARED_H
#define ZMR_SHARED_H

#include "ZMR_Type.h"

// ---- the bounded string copy and the whole-file readers ----
#include "util/zmr_util_local.h"

// ---- input reading, for the kit's own windows (the input reader of ext/input/) ----
// Is the window the one with the keyboard focus? Also brings the key and button states up
// to date, so call it first in each reading. False for a window the kit did not open.
ZMR_API BOOL ZmrInput_IsWindowActive(ZMR_HWND hWnd);
// Was the PC key with the given virtual-key code (the well-known desktop numbering:
// 'W' = 0x57, VK_LSHIFT = 0xA0, VK_LEFT = 0x25, ...) down at any time since the previous
// reading of it? A key pressed and released in between reads down once. False outside
// 1 to 255.
ZMR_API BOOL ZmrInput_IsKeyDown(INT vk);
// Cursor position in the window's client coordinates, also outside the window; false
// when it cannot be read.
ZMR_API BOOL ZmrInput_GetCursorPos(ZMR_HWND hWnd, INT* x, INT* y);
// Was the left mouse button down at any time since the previous reading?
ZMR_API BOOL ZmrInput_IsLeftButtonDown();
// The gamepads' key slots (bit n = slot n, presses latched until read) and stick record
// (x, y in -127..127, y up); false, with all zero, when no gamepad is connected.
ZMR_API BOOL ZmrInput_ReadPad(DWORD* pSlots, INT* pStickX, INT* pStickY);

#endif
