// Presses seen in native events, kept until the state is next read: a key or button that
// went down and up again between two readings still reads down once, so a quick tap is not
// lost at a low frame rate. Shared by the back ends' input reading.
#ifndef ZMR_PRESS_LATCH_H
#define ZMR_PRESS_LATCH_H

#include "ZMR_Type.h"

template <int N>
class CZmrPressLatch {
 public:
  void Press(INT i) {
    if (i >= 0 && i < N) m_bPressed[i] = 1;
  }
  // Down now, or pressed since the previous reading of this slot; the reading clears it.
  BOOL Read(INT i, BOOL bDownNow) {
    if (i < 0 || i >= N) return 0;
    BOOL b = bDownNow || m_bPressed[i];
    m_bPressed[i] = 0;
    return b;
  }
  void Clear() {
    for (BYTE& b : m_bPressed) b = 0;
  }

 private:
  BYTE m_bPressed[N] = {};
};

#endif
