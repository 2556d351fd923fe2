// The messages of the kit's windows: the message queue with the quit flag and the four
// public message functions. The back end only polls native events.
#include "platform/zmr_platform.h"
#include "runtime/zmr_window.h"

namespace {

// A fixed ring of messages: taking and giving allocate nothing. When it is full the
// oldest message gives way.
template <int N>
class CMsgRing {
 public:
  bool Empty() const { return m_nCount == 0; }
  ZMR_MSG& Back() { return m_msgs[(m_nFirst + m_nCount - 1) % N]; }
  void Push(const ZMR_MSG& m) {
    if (m_nCount == N) Pop();
    m_msgs[(m_nFirst + m_nCount++) % N] = m;
  }
  ZMR_MSG Pop() {
    ZMR_MSG m = m_msgs[m_nFirst];
    m_nFirst = (m_nFirst + 1) % N;
    --m_nCount;
    return m;
  }

 private:
  ZMR_MSG m_msgs[N];
  int m_nFirst = 0;
  int m_nCount = 0;
};

// Closes go ahead of input, so that a close takes effect within the frames the frame loop
// promises however much input is waiting; the quit message comes between the two.
CMsgRing<16> g_closes;
CMsgRing<256> g_input;
bool g_bQuitPosted = false;
INT g_nQuitCode = 0;

// Moves every pending native event into the queue. Consecutive pointer moves of a window
// become one, at the latest position: a fast-moving mouse queues one message, not one
// per native event.
void TakeNativeEvents() {
  ZMR_MSG m;
  while (ZmrPlat_PollEvent(&m)) {
    if (!ZmrRt_IsWindow(m.hWnd)) continue;
    m.time = ZMR_GetTickCount();
    if (m.message == ZMR_WM_CLOSE) {
      g_closes.Push(m);
    } else if (m.message == ZMR_WM_MOUSEMOVE && !g_input.Empty() &&
               g_input.Back().message == ZMR_WM_MOUSEMOVE && g_input.Back().hWnd == m.hWnd) {
      g_input.Back() = m;
    } else {
      g_input.Push(m);
    }
  }
}

}  // namespace

BOOL ZMR_PeekMessage(ZMR_MSG* pMsg) {
  if (!pMsg) return 0;
  TakeNativeEvents();
  if (!g_closes.Empty()) {
    *pMsg = g_closes.Pop();
  } else if (g_bQuitPosted) {
    g_bQuitPosted = false;
    *pMsg = ZMR_MSG{nullptr, ZMR_WM_QUIT, (WPARAM)g_nQuitCode, 0, ZMR_GetTickCount()};
  } else if (!g_input.Empty()) {
    *pMsg = g_input.Pop();
  } else {
    return 0;
  }
  return 1;
}

LRESULT ZMR_DispatchMessage(const ZMR_MSG* pMsg) {
  ZMR_WNDPROC pProc = pMsg ? ZmrRt_WindowProc(pMsg->hWnd) : nullptr;
  if (!pProc) return 0;
  return pProc(pMsg->hWnd, pMsg->message, pMsg->wParam, pMsg->lParam);
}

void ZMR_PostQuitMessage(INT nExitCode) {
  g_bQuitPosted = true;
  g_nQuitCode = nExitCode;
}

LRESULT ZMR_DefWindowProc(ZMR_HWND hWnd, UINT nMsg, WPARAM, LPARAM) {
  if (nMsg == ZMR_WM_CLOSE && ZmrRt_IsWindow(hWnd)) {
    ZmrPlat_HideWindow(hWnd);
    if (ZMR_WNDPROC pProc = ZmrRt_WindowProc(hWnd)) pProc(hWnd, ZMR_WM_DESTROY, 0, 0);
  }
  return 0;
}
