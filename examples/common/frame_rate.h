// The example programs' one frame-rate meter: frames are counted and, every tenth frame,
// the ticks they took become the time per frame and the frames per second.
#ifndef FRAME_RATE_H
#define FRAME_RATE_H

#include "ZMR_Type.h"

class CFrameRate {
 public:
  // Counts one frame at tick dNow (milliseconds); true when this frame closed a measurement
  // and renewed the figures. The first call starts the first measurement, so it spans nine
  // intervals and every later one ten. The tick difference is unsigned, so a wrap of the
  // tick count is absorbed; ten frames within one tick measure 0 seconds per frame and an
  // infinite rate (floating-point division, no trap).
  bool Step(DWORD dNow);
  DOUBLE SecondsPerFrame() const { return m_dSeconds; }  // 0 until the first measurement
  FLOAT Fps() const { return m_fFps; }                   // 0 until the first measurement

 private:
  bool m_bStarted = false;
  DWORD m_dBgn = 0;
  INT m_iCnt = 0;
  DOUBLE m_dSeconds = 0;
  FLOAT m_fFps = 0;
};

// The device examples' measurement, one per program, at ZMR_GetTickCount: the last rate.
FLOAT GetAppFrame();

#endif
