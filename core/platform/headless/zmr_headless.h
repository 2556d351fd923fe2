// The headless back end's stand-ins for the user: programs and tests that run without a
// window system feed key, pointer, stick and close events through these, as a window
// system and a gamepad would deliver them. Without them every key and the button read
// released, and there is no stick.
#ifndef ZMR_HEADLESS_H
#define ZMR_HEADLESS_H

#include "ZMR_Type.h"

// A key (desktop virtual-key code with its side, 0xA0 for the left Shift) goes down or up
// in the window: a key message, and the state that the input reading sees.
ZMR_API void ZmrHeadless_KeyEvent(ZMR_HWND hWnd, INT vk, BOOL bDown);
// The pointer moves to (x, y) in the window's client area: a pointer-move message.
ZMR_API void ZmrHeadless_PointerEvent(ZMR_HWND hWnd, INT x, INT y);
// The left button goes down or up at the pointer's position.
ZMR_API void ZmrHeadless_ButtonEvent(ZMR_HWND hWnd, BOOL bDown);
// The user asks the window to close: the close message.
ZMR_API void ZmrHeadless_CloseEvent(ZMR_HWND hWnd);
// The gamepad's left stick moves to the stick record (x, y), each in -127..127 (clamped),
// x to the right, y up, (0, 0) at rest: what the input object's stick reads from then on,
// and past (0, 0) one of the eight direction slots, as a pad's stick sets them. The first
// call plugs the pad in.
ZMR_API void ZmrHeadless_StickEvent(INT x, INT y);

#endif
