// Waiting on a window system that delivers events asynchronously (X, xdotool's keys).
#ifndef PUMP_UNTIL_H
#define PUMP_UNTIL_H

#include "ZMR_Base.h"

// Runs passes of a frame's pump, one message each, until the condition holds; false when
// it still does not after about two seconds. The input must be current although messages
// queue up.
template <class Cond>
bool PumpUntil(Cond cond) {
  for (int i = 0; i < 400; ++i) {
    ZMR_MSG msg;
    if (ZMR_PeekMessage(&msg)) ZMR_DispatchMessage(&msg);
    if (cond()) return true;
    ZMR_Sleep(5);
  }
  return false;
}

#endif
