// Frame-rate measurement of the device examples.
#include "app_frame.h"

#include "ZMR_Base.h"

FLOAT CAppFrameRate::Step(DWORD dNow) {
  if (!m_bStarted) {
    m_bStarted = true;
    m_dBgn = dNow;
  }
  ++m_iCnt;
  // The difference is unsigned, so a wrap of the tick count is absorbed.
  const DWORD dElapsed = dNow - m_dBgn;
  if (m_iCnt >= 10 && dElapsed > 0) {
    m_fFps = FLOAT(m_iCnt * 1000.0 / dElapsed);
    m_iCnt = 0;
    m_dBgn = dNow;
  }
  return m_fFps;
}

FLOAT GetAppFrame() {
  static CAppFrameRate rate;
  return rate.Step(ZMR_GetTickCount());
}
