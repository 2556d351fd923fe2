// The kit's window registry (private to the core library): what the message queue and the
// device's set-up ask of the windows that ZMR_CreateWindow opened.
#ifndef ZMR_WINDOW_H
#define ZMR_WINDOW_H

#include "ZMR_Base.h"

// Is this a window that the runtime opened? False for null and for any other pointer.
bool ZmrRt_IsWindow(ZMR_HWND hWnd);
// The window procedure given for the window; null for a window the runtime did not open.
ZMR_WNDPROC ZmrRt_WindowProc(ZMR_HWND hWnd);

#endif
