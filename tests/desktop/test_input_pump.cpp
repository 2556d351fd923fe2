// Keys and the mouse, typed and moved with xdotool on a private X server: the messages
// the pump delivers and the live state that the input back end reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ZMR_Base.h"
#include "shared/zmr_shared.h"
#include "zmr_test_x11.h"

namespace {

LRESULT Proc(ZMR_HWND, UINT, WPARAM, LPARAM) { return 0; }

void Xdo(const std::string& args) {
  ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
}

// Pumps until a message of the given kind arrives (others are dropped), for about 2 s.
bool WaitFor(UINT nMsg, ZMR_MSG* m) {
  for (int i = 0; i < 200; ++i) {
    while (ZMR_PeekMessage(m))
      if (m->message == nMsg) return true;
    ZMR_Sleep(10);
  }
  return false;
}

class InputPump : public testing::Test {
 protected:
  // The cases share one program run (and one title), so they share the window.
  void SetUp() override {
    if (!hWnd) hWnd = ZMR_CreateWindow(Proc, "input pump", 320, 240);
    ASSERT_NE(hWnd, nullptr);
    for (int i = 0; i < 200 && !ZmrInput_IsWindowActive(hWnd); ++i) ZMR_Sleep(10);
    ASSERT_TRUE(ZmrInput_IsWindowActive(hWnd));
    ZMR_MSG m;
    while (ZMR_PeekMessage(&m)) {
    }
  }
  static ZMR_HWND hWnd;
};
ZMR_HWND InputPump::hWnd = nullptr;

}  // namespace

TEST_F(InputPump, KeysArriveWithDesktopKeyCodes) {
  struct Case {
    const char* key;
    WPARAM vk;
    INT sideVk;
  } cases[] = {
      {"w", 0x57, 0x57},   {"Left", 0x25, 0x25},    {"Next", 0x22, 0x22},
      {"Tab", 0x09, 0x09}, {"Shift_L", 0x10, 0xA0}, {"Control_R", 0x11, 0xA3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ZMR_MSG m;
    Xdo(std::string("keydown ") + c.key);
    ASSERT_TRUE(WaitFor(ZMR_WM_KEYDOWN, &m));
    EXPECT_EQ(m.hWnd, hWnd);
    EXPECT_EQ(m.wParam, c.vk);
    ZmrInput_IsWindowActive(hWnd);
    EXPECT_TRUE(ZmrInput_IsKeyDown((INT)c.vk));
    EXPECT_TRUE(ZmrInput_IsKeyDown(c.sideVk));
    EXPECT_FALSE(ZmrInput_IsKeyDown(0x45));  // E
    Xdo(std::string("keyup ") + c.key);
    ASSERT_TRUE(WaitFor(ZMR_WM_KEYUP, &m));
    EXPECT_EQ(m.wParam, c.vk);
    ZmrInput_IsWindowActive(hWnd);
    EXPECT_FALSE(ZmrInput_IsKeyDown(c.sideVk));
  }
  EXPECT_FALSE(ZmrInput_IsKeyDown(0));
  EXPECT_FALSE(ZmrInput_IsKeyDown(256));
  EXPECT_FALSE(ZmrInput_IsKeyDown(-3));
}

TEST_F(InputPump, MouseArrivesInClientCoordinates) {
  ZMR_MSG m;
  Xdo("mousemove 101 51");  // the client area starts at (1, 1)
  ASSERT_TRUE(WaitFor(ZMR_WM_MOUSEMOVE, &m));
  EXPECT_EQ(m.lParam, (LPARAM)((50 << 16) | 100));
  INT x = -1, y = -1;
  EXPECT_TRUE(ZmrInput_GetCursorPos(hWnd, &x, &y));
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  EXPECT_FALSE(ZmrInput_IsLeftButtonDown());

  Xdo("mousedown 1");
  ASSERT_TRUE(WaitFor(ZMR_WM_LBUTTONDOWN, &m));
  EXPECT_EQ(m.lParam, (LPARAM)((50 << 16) | 100));
  EXPECT_EQ(m.wParam & ZMR_MK_LBUTTON, (WPARAM)ZMR_MK_LBUTTON);
  EXPECT_TRUE(ZmrInput_IsLeftButtonDown());
  Xdo("mouseup 1");
  ASSERT_TRUE(WaitFor(ZMR_WM_LBUTTONUP, &m));
  EXPECT_FALSE(ZmrInput_IsLeftButtonDown());

  // Outside the window the position is still relative to its client area.
  Xdo("mousemove 400 300");
  for (int i = 0; i < 100 && !(ZmrInput_GetCursorPos(hWnd, &x, &y) && x == 399); ++i) ZMR_Sleep(10);
  EXPECT_EQ(x, 399);
  EXPECT_EQ(y, 299);
  EXPECT_FALSE(ZmrInput_GetCursorPos(nullptr, &x, &y));
}

TEST(InputState, UnknownWindowIsNeverActive) {
  INT x, y;
  EXPECT_FALSE(ZmrInput_IsWindowActive(nullptr));
  EXPECT_FALSE(ZmrInput_IsWindowActive((ZMR_HWND)&x));
  EXPECT_FALSE(ZmrInput_GetCursorPos((ZMR_HWND)&x, &x, &y));
}

// The window manager's close request behind a burst of real pointer moves: the close comes
// first, and the moves that queued up arrive as one, at the last position.
TEST_F(InputPump, CloseComesAheadOfABurstOfMoves) {
  std::string moves;
  for (int i = 0; i < 60; ++i) moves += " mousemove " + std::to_string(20 + i) + " 30";
  Xdo(moves);
  CTestX11 x;
  Window win = x.Find("input pump");
  ASSERT_NE(win, 0u);
  x.SendClose(win);
  // Until the last move is in: the pointer is then at client (78, 29).
  for (int i = 0; i < 200; ++i) {
    INT px = 0, py = 0;
    if (ZmrInput_GetCursorPos(hWnd, &px, &py) && px == 78) break;
    ZMR_Sleep(10);
  }
  ZMR_Sleep(50);
  ZMR_MSG m;
  ASSERT_TRUE(ZMR_PeekMessage(&m));
  EXPECT_EQ(m.message, (UINT)ZMR_WM_CLOSE);
  int nMoves = 0;
  LPARAM last = 0;
  while (ZMR_PeekMessage(&m)) {
    EXPECT_NE(m.message, (UINT)ZMR_WM_CLOSE);
    if (m.message == ZMR_WM_MOUSEMOVE) ++nMoves, last = m.lParam;
  }
  EXPECT_LE(nMoves, 2);  // one, or two when the burst straddled the close
  EXPECT_EQ(last, (LPARAM)((29 << 16) | 78));
}
