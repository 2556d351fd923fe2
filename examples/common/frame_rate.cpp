// The example programs' frame-rate meter.
#include "frame_rate.h"

#include "ZMR_Base.h"

namespace {

const INT kFramesPerMeasurement = 10;

}  // namespace

bool CFrameRate::Step(DWORD dNow) {
  if (!m_bStarted) {
    m_bStarted = true;
    m_dBgn = dNow;
  }
  if (++m_iCnt < kFramesPerMeasurement) return false;
  // Ticks over frames times 1000 give seconds per frame: ten frames in 160 ticks make 160 / 10000
  // = 0.016, hence 62.5 frames per second.
  m_dSeconds = (DOUBLE)(DWORD)(dNow - m_dBgn) / (DOUBLE)(m_iCnt * 1000);
  m_fFps = (FLOAT)(1.0 / m_dSeconds);
  m_iCnt = 0;
  m_dBgn = dNow;
  return true;
}

FLOAT GetAppFrame() {
  static CFrameRate s_rate;
  s_rate.Step(ZMR_GetTickCount());
  return s_rate.Fps();
}
