// The one door from libzmx20 into libzmr20: what the extension uses of the core beyond the
// public headers. The extension is built with this folder, not core/, on its include path,
// and a test checks that ext/ includes nothing else of the core. Its functions are the only
// internal names that the core library exports (marked ZMR_API, as the public interface
// is); tests that need more link the object libraries.
#ifndef ZMR_SHARED_H
#define ZMR_SHARED_H

#include "ZMR_Type.h"

// ---- the "Err:" line, the bounded string copy, the file map and the whole-file reader ----
#include "../util/zmr_log.h"
#include "../util/zmr_util_local.h"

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
// The gamepad standing in for the handheld: bit n set for key slot n that it holds down or
// pressed since the previous reading (0 without a pad), and its stick record, x and y in
// -127..127 with y up (false, nothing written, without a pad).
ZMR_API DWORD ZmrInput_ReadPadKeys();
ZMR_API BOOL ZmrInput_ReadPadStick(INT* x, INT* y);

#endif
