// The runtime's message queue under a flood of input, fed through the headless back end:
// closes and the quit message go ahead of queued input, consecutive pointer moves arrive
// as one at the latest position, and everything else keeps its order.
#include <gtest/gtest.h>

#include <vector>

#include "ZMR_Base.h"
#include "platform/headless/zmr_headless.h"

namespace {

LRESULT Proc(ZMR_HWND h, UINT m, WPARAM w, LPARAM l) { return ZMR_DefWindowProc(h, m, w, l); }

LPARAM XY(INT x, INT y) { return (LPARAM)((y << 16) | x); }

std::vector<ZMR_MSG> TakeAll() {
  std::vector<ZMR_MSG> out;
  ZMR_MSG m;
  while (ZMR_PeekMessage(&m)) out.push_back(m);
  return out;
}

}  // namespace

TEST(MessageQueue, CloseAndQuitComeAheadOfQueuedInput) {
  ZMR_HWND h = ZMR_CreateWindow(Proc, "queue close", 64, 48);
  ASSERT_NE(h, nullptr);
  ZmrHeadless_KeyEvent(h, 'W', 1);
  for (INT i = 0; i < 1000; ++i) ZmrHeadless_PointerEvent(h, i % 64, i % 48);
  ZmrHeadless_KeyEvent(h, 'W', 0);
  ZmrHeadless_CloseEvent(h);
  ZMR_PostQuitMessage(4);

  std::vector<ZMR_MSG> got = TakeAll();
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].message, (UINT)ZMR_WM_CLOSE);
  EXPECT_EQ(got[0].hWnd, h);
  EXPECT_EQ(got[1].message, (UINT)ZMR_WM_QUIT);
  EXPECT_EQ(got[1].wParam, 4u);
  EXPECT_EQ(got[2].message, (UINT)ZMR_WM_KEYDOWN);
  EXPECT_EQ(got[2].wParam, (WPARAM)'W');
  EXPECT_EQ(got[3].message, (UINT)ZMR_WM_MOUSEMOVE);
  EXPECT_EQ(got[3].lParam, XY(999 % 64, 999 % 48));  // the latest position
  EXPECT_EQ(got[4].message, (UINT)ZMR_WM_KEYUP);
}

TEST(MessageQueue, MovesMergeOnlyWhileNothingComesBetween) {
  ZMR_HWND a = ZMR_CreateWindow(Proc, "queue a", 64, 48);
  ZMR_HWND b = ZMR_CreateWindow(Proc, "queue b", 64, 48);
  ZmrHeadless_PointerEvent(a, 1, 1);
  ZmrHeadless_PointerEvent(a, 2, 2);
  ZmrHeadless_ButtonEvent(a, 1);  // at (2, 2)
  ZmrHeadless_PointerEvent(a, 3, 3);
  ZmrHeadless_PointerEvent(a, 4, 4);
  ZmrHeadless_PointerEvent(b, 5, 5);  // another window's move is its own
  ZmrHeadless_ButtonEvent(b, 0);
  ZmrHeadless_PointerEvent((ZMR_HWND)&a, 6, 6);  // not a window of the kit: dropped

  struct Want {
    ZMR_HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  } want[] = {
      {a, ZMR_WM_MOUSEMOVE, 0, XY(2, 2)},
      {a, ZMR_WM_LBUTTONDOWN, ZMR_MK_LBUTTON, XY(2, 2)},
      {a, ZMR_WM_MOUSEMOVE, ZMR_MK_LBUTTON, XY(4, 4)},
      {b, ZMR_WM_MOUSEMOVE, ZMR_MK_LBUTTON, XY(5, 5)},
      {b, ZMR_WM_LBUTTONUP, 0, XY(5, 5)},
  };
  std::vector<ZMR_MSG> got = TakeAll();
  ASSERT_EQ(got.size(), sizeof(want) / sizeof(want[0]));
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].hWnd, want[i].hWnd);
    EXPECT_EQ(got[i].message, want[i].message);
    EXPECT_EQ(got[i].wParam, want[i].wParam);
    EXPECT_EQ(got[i].lParam, want[i].lParam);
  }
}

// A frame loop that takes one message per frame, as the application frame does, while
// the pointer moves on every frame: the close still ends it two frames later.
TEST(MessageQueue, CloseEndsAOneMessagePerFrameLoopDespiteMoves) {
  static bool s_bQuit = false;
  ZMR_HWND h = ZMR_CreateWindow(
      [](ZMR_HWND hWnd, UINT nMsg, WPARAM w, LPARAM l) -> LRESULT {
        if (nMsg == ZMR_WM_DESTROY) ZMR_PostQuitMessage(0);
        return ZMR_DefWindowProc(hWnd, nMsg, w, l);
      },
      "queue frames", 64, 48);
  ASSERT_NE(h, nullptr);
  ZMR_MSG m = {};
  int nFrame = 0;
  for (; nFrame < 1000 && !s_bQuit; ++nFrame) {
    for (INT i = 0; i < 20; ++i) ZmrHeadless_PointerEvent(h, nFrame % 64, i);
    if (nFrame % 3 == 0) ZmrHeadless_KeyEvent(h, 'A', nFrame % 2);
    if (nFrame == 100) ZmrHeadless_CloseEvent(h);
    if (ZMR_PeekMessage(&m)) {
      if (m.message == ZMR_WM_QUIT) s_bQuit = true;
      ZMR_DispatchMessage(&m);
    }
  }
  EXPECT_TRUE(s_bQuit);
  EXPECT_EQ(nFrame, 102);  // frame 100 dispatches the close, frame 101 takes the quit
}
