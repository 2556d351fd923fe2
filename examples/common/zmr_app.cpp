// The application frame.
#include "zmr_app.h"

#include <cstring>

#include "frame_rate.h"

// Links one application object to the runtime's plain function pointers: the constructor stores
// itself here, and AppWndProc and AppMainRun forward through it to MsgProc and RunFrame. A taken
// quit message or a negative RunFrame makes AppMainRun return -1, which ends the loop in Run and
// leads to Cleanup.
CAppZmr* g_pApp = nullptr;

namespace {

// Reused from pass to pass: the quit message stays in it once taken.
ZMR_MSG g_msg = {};

// The main window's procedure: the application's MsgProc.
LRESULT AppWndProc(ZMR_HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (g_pApp) return g_pApp->MsgProc(hWnd, nMsg, wParam, lParam);
  return ZMR_DefWindowProc(hWnd, nMsg, wParam, lParam);
}

}  // namespace

INT AppOpenWindow(ZMR_RUNFUNC pRun, ZMR_WNDPROC pProc, const char* sTitle, INT nWidth, INT nHeight,
                  ZMR_HWND* phWnd, IZMR_Device** ppDev) {
  if (ZMR_SetMainRunFunc(pRun) < 0) return -1;
  *phWnd = ZMR_CreateWindow(pProc, sTitle, nWidth, nHeight);
  if (!*phWnd) return -1;
  if (ZMR_CreateDevice(nullptr, ppDev, *phWnd, nullptr, nullptr, nullptr) < 0) return -1;
  (*ppDev)->SetRenderState(ZMR_RS_CLEAR_COLOR, (INT)0xFF006699);
  return 0;
}

CAppZmr::CAppZmr()
    : m_hWnd(nullptr),
      m_pDev(nullptr),
      m_sTitle(),
      m_nScnW(0),
      m_nScnH(0),
      m_dTimeFrame(0.0),
      m_fFps(30.0f) {
  std::strcpy(m_sTitle, "ZMR_Tutorial");
  g_pApp = this;
}

INT CAppZmr::Create(ZMR_HANDLE, ZMR_HANDLE, ZMR_HANDLE, ZMR_HANDLE) {
  if (ZMR_Init() < 0) return 0;
  // The screen keeps its stored size (640 by 480 on the desktop).
  if (AppOpenWindow(AppMainRun, AppWndProc, m_sTitle, 0, 0, &m_hWnd, &m_pDev) < 0) {
    Cleanup();
    return 0;
  }
  ZMR_GetScreenSize(&m_nScnW, &m_nScnH);
  m_pDev->SetRenderState(ZMR_RS_SHADE_MODEL, 0x1D01);  // smooth
  m_pDev->SetRenderState(ZMR_RS_DEPTH_TEST, 1);
  m_pDev->SetRenderState(ZMR_RS_CULL_FACE, 1);

  // Create still returns 0 after this, so a caller that goes on to Run reaches Cleanup again: a
  // Destroy override has to bear a second call and a half-finished Init.
  if (Init() < 0) Cleanup();
  return 0;
}

INT CAppZmr::Run() {
  while (ZMR_Run() >= 0) {
  }
  Cleanup();
  return 0;
}

INT CAppZmr::RunFrame() {
  if (FrameMove() < 0) return -1;
  if (Render() < 0) return -1;
  if (m_pDev) m_pDev->Present(nullptr, nullptr, nullptr, nullptr);
  UpdateFps();
  return 0;
}

INT CAppZmr::Cleanup() {
  Destroy();
  ZMR_DestroyDevice(&m_pDev);
  ZMR_DestroyWindow(m_hWnd);
  ZMR_Close();
  return 0;
}

void CAppZmr::UpdateFps() {
  static CFrameRate s_rate;  // one per process, as the application object is
  // Between measurements the old figures stay. FrameMove runs before this, so the first ten frames
  // see an elapsed time of 0 and a rate of 30.
  if (!s_rate.Step(ZMR_GetTickCount())) return;
  m_dTimeFrame = s_rate.SecondsPerFrame();
  m_fFps = s_rate.Fps();
}

LRESULT CAppZmr::MsgProc(ZMR_HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg == ZMR_WM_DESTROY || nMsg == ZMR_WM_CLOSE) {
    ZMR_PostQuitMessage(0);
    return 0;
  }
  return ZMR_DefWindowProc(hWnd, nMsg, wParam, lParam);
}

INT AppMainRun(ZMR_HANDLE) {
  // Tested before another message is taken, so the pass that takes the quit message still runs its
  // frame and the next pass returns -1.
  if (g_msg.message == ZMR_WM_QUIT) return -1;
  if (ZMR_PeekMessage(&g_msg)) ZMR_DispatchMessage(&g_msg);
  return g_pApp ? g_pApp->RunFrame() : 0;
}
