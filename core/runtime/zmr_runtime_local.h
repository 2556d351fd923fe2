// What the runtime's files and the EGL steps share (private to the core library).
#ifndef ZMR_RUNTIME_LOCAL_H
#define ZMR_RUNTIME_LOCAL_H

#include "ZMR_Base.h"

// Registers the title and opens the back end's window for it; null for a title already
// taken (a title stays taken even when its window could not be made) or a failed window.
ZMR_HWND ZmrRt_OpenWindow(ZMR_WNDPROC pProc, const char* sTitle, INT nWidth, INT nHeight);
// Is this a window that the runtime opened?
bool ZmrRt_IsWindow(ZMR_HWND hWnd);

#endif
