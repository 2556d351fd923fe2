// Window, device and input of the device examples: the kit's window set-up (zmr_app.h)
// for a 320 by 240 "ZMR_Tutorial" window whose procedure answers 0 to every message, and
// the input object, made in one order and destroyed in the reverse one.
#ifndef APP_WINDOW_H
#define APP_WINDOW_H

#include "ZMR_Base.h"
#include "ZMX_Input.h"

// Registers pRun as the per-frame function, then makes the window, the device (with its
// clear colour) and the input object into the given places; negative on the first failure
// (nothing printed).
INT CreateAppWindow(ZMR_RUNFUNC pRun, ZMR_HANDLE* phWnd, PZMR_DEVICE* ppDev, PZMX_INPUT* ppInput);
// Destroys the input object, the device and the window, then closes the runtime.
void DestroyAppWindow(ZMR_HANDLE hWnd, PZMR_DEVICE* ppDev, PZMX_INPUT* ppInput);

#endif
