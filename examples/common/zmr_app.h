// The application frame that every desktop program of the kit derives from: runtime,
// window and device set-up, the main loop, frame-rate measurement and tear-down.
#ifndef ZMR_APP_H
#define ZMR_APP_H

#include "ZMR_Base.h"

struct IZMR_AppFrame {
  virtual ~IZMR_AppFrame() {}

  virtual INT Init() = 0;
  virtual INT Run() = 0;
  virtual INT Spare(INT, INT) = 0;
  virtual INT Create(ZMR_HANDLE, ZMR_HANDLE, ZMR_HANDLE, ZMR_HANDLE) = 0;
  virtual INT Destroy() = 0;
  virtual INT FrameMove() = 0;
  virtual INT Render() = 0;
};

class CAppZmr : public IZMR_AppFrame {
 public:
  CAppZmr();

  // The application's own hooks; a negative FrameMove or Render ends the loop.
  INT Init() override { return 0; }
  INT Destroy() override { return 0; }
  INT FrameMove() override { return 0; }
  INT Render() override { return 0; }

  INT Run() override;
  INT Spare(INT, INT) override { return -1; }
  // Starts the runtime, opens the window, makes the device; returns 0 even on failure,
  // having cleaned up, so that Run then ends at once.
  INT Create(ZMR_HANDLE, ZMR_HANDLE, ZMR_HANDLE, ZMR_HANDLE) override;

  INT RunFrame();
  INT Cleanup();
  void UpdateFps();
  LRESULT MsgProc(ZMR_HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
  DOUBLE GetElapsedTime() { return m_dTimeFrame; }

 protected:
  ZMR_HWND m_hWnd;
  IZMR_Device* m_pDev;
  char m_sTitle[128];
  INT m_nScnW;
  INT m_nScnH;
  DOUBLE m_dTimeFrame;
  FLOAT m_fFps;
};

// The application object: the last CAppZmr constructed.
extern CAppZmr* g_pApp;

// One pass of the main loop, registered with ZMR_SetMainRunFunc.
INT AppMainRun(ZMR_HANDLE);

// The window set-up that the kit's programs share: registers pRun as the per-frame
// function, makes the window (pProc, sTitle, nWidth by nHeight; 0 keeps the stored size)
// and the device on it, cleared to 0xFF006699. Negative at the first failure, printing
// nothing; what was made is in *phWnd and *ppDev for the caller's clean-up.
INT AppOpenWindow(ZMR_RUNFUNC pRun, ZMR_WNDPROC pProc, const char* sTitle, INT nWidth, INT nHeight,
                  ZMR_HWND* phWnd, IZMR_Device** ppDev);

#endif
