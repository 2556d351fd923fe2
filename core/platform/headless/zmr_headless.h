// The headless back end's stand-ins for the user: programs and tests that run without a
// window system feed key, pointer and close events through these, as a window system
// would deliver them. Without them every key and the button read released.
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

#endif
