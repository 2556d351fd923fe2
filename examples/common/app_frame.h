// Frame-rate measurement of the device examples: counts frames and, every tenth frame,
// turns the ticks they took into frames per second.
#ifndef APP_FRAME_H
#define APP_FRAME_H

#include "ZMR_Type.h"

class CAppFrameRate {
 public:
  // Counts one frame at tick dNow (milliseconds) and returns the last measured rate (0
  // until the first measurement). The first call starts the window. When ten frames have
  // taken less than a tick, the window stays open until a tick has passed.
  FLOAT Step(DWORD dNow);

 private:
  bool m_bStarted = false;
  DWORD m_dBgn = 0;
  INT m_iCnt = 0;
  FLOAT m_fFps = 0;
};

// The program's measurement at ZMR_GetTickCount.
FLOAT GetAppFrame();

#endif
