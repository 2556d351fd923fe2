// The application frame.
#include "zmr_app.h"

#include <cstring>

// Runs a windowed program on the ZMR runtime. Create starts the runtime, registers AppMainRun,
// then makes the window and device before calling Init. Run loops on ZMR_Run until it turns
// negative; a pass of AppMainRun handles at most one message and then runs one frame. Both free
// callbacks reach the object through g_pApp, which the constructor sets.
CAppZmr* g_pApp = nullptr;

namespace {

// Reused from pass to pass: the quit message stays in it once taken.
ZMR_MSG g_msg = {};

const INT kFpsWindow = 10;  // frames per frame-rate measurement

}  // namespace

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
  if (ZMR_SetMainRunFunc(AppMainRun) < 0) {
    Cleanup();
    return 0;
  }

  m_hWnd = ZMR_CreateWindow(WndProc, m_sTitle, 0, 0);
  if (!m_hWnd) {
    Cleanup();
    return 0;
  }
  ZMR_GetScreenSize(&m_nScnW, &m_nScnH);

  if (ZMR_CreateDevice(nullptr, &m_pDev, m_hWnd, nullptr, nullptr, nullptr) < 0) {
    Cleanup();
    return 0;
  }
  m_pDev->SetRenderState(ZMR_RS_CLEAR_COLOR, (INT)0xFF006699);
  m_pDev->SetRenderState(ZMR_RS_SHADE_MODEL, 0x1D01);  // smooth
  m_pDev->SetRenderState(ZMR_RS_DEPTH_TEST, 1);
  m_pDev->SetRenderState(ZMR_RS_CULL_FACE, 1);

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
  // A negative result from either step skips Present and, passed up through AppMainRun, asks the
  // loop to stop.
  if (FrameMove() < 0) return -1;
  if (Render() < 0) return -1;
  if (m_pDev) m_pDev->Present(nullptr, nullptr, nullptr, nullptr);
  UpdateFps();
  return 0;
}

INT CAppZmr::Cleanup() {
  // Destroy runs first, while the device still exists. It can run twice, after a failed Init and
  // again when Run ends, so overrides must cope with objects already released or not yet made.
  Destroy();
  ZMR_DestroyDevice(&m_pDev);
  ZMR_DestroyWindow(m_hWnd);
  ZMR_Close();
  return 0;
}

void CAppZmr::UpdateFps() {
  static DWORD dBgn = ZMR_GetTickCount();
  static INT iCnt = 0;

  DWORD dCur = ZMR_GetTickCount();
  if (++iCnt < kFpsWindow) return;
  // Ten frames in 160 ms give 160 / 10000 = 0.016 seconds per frame, so 62.5 frames per second.
  m_dTimeFrame = (DOUBLE)(DWORD)(dCur - dBgn) / (DOUBLE)(iCnt * 1000);
  m_fFps = (FLOAT)(1.0 / m_dTimeFrame);
  iCnt = 0;
  dBgn = dCur;
}

LRESULT CAppZmr::MsgProc(ZMR_HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg == ZMR_WM_DESTROY || nMsg == ZMR_WM_CLOSE) {
    ZMR_PostQuitMessage(0);
    return 0;
  }
  return ZMR_DefWindowProc(hWnd, nMsg, wParam, lParam);
}

INT AppMainRun(ZMR_HANDLE) {
  // Tested before the next peek, so the pass that takes the quit message still runs a frame and
  // the following one ends.
  if (g_msg.message == ZMR_WM_QUIT) return -1;
  if (ZMR_PeekMessage(&g_msg)) ZMR_DispatchMessage(&g_msg);
  return g_pApp ? g_pApp->RunFrame() : 0;
}

LRESULT WndProc(ZMR_HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (g_pApp) return g_pApp->MsgProc(hWnd, nMsg, wParam, lParam);
  return ZMR_DefWindowProc(hWnd, nMsg, wParam, lParam);
}
