// The main window on the X server: size rules, position, title, fixed size, one window
// per title, the close message and the default window procedure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "ZMR_Base.h"
#include "zmr_test_x11.h"

namespace {

// Creates windows on the X server and looks at them from two sides: through the ZMR calls and over
// a separate Xlib connection that finds them by title. RecordingProc notes each message in g_msgs
// and passes it to the default procedure, so a test can check both the order of messages and what
// the default does. The tests use titles of their own, because a title already taken makes
// creation return null.
std::vector<UINT> g_msgs;
LRESULT RecordingProc(ZMR_HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  // Noted before it is passed on, so a message sent from inside the default procedure is listed
  // after the one that caused it.
  g_msgs.push_back(nMsg);
  return ZMR_DefWindowProc(hWnd, nMsg, wParam, lParam);
}

// Pumps the queue until a message arrives or about two seconds pass.
bool WaitMessage(ZMR_MSG* m) {
  // The queue is looked at before each 10 ms sleep, so a message already waiting comes back at
  // once.
  for (int i = 0; i < 200; ++i) {
    if (ZMR_PeekMessage(m)) return true;
    ZMR_Sleep(10);
  }
  return false;
}

}  // namespace

TEST(Window, SizeRulesAndPlacement) {
  struct Case {
    INT w, h, wantW, wantH;
    const char* title;
  } cases[] = {
      {0, 0, 640, 480, "size 0 0"},
      {320, -5, 320, 480, "size 320 -5"},
      {-1, 200, 320, 200, "size -1 200"},
  };
  CTestX11 x;
  ASSERT_NE(x.Dpy(), nullptr);
  // Width and height fall back separately: a value of zero or less becomes 640 or 480, so 320 by
  // -5 gives 320 by 480.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_NE(ZMR_CreateWindow(RecordingProc, c.title, c.w, c.h), nullptr);
    INT w = 0, h = 0;
    // Holds the size from the latest creation call, so it has to be read before the next row makes
    // its window.
    ZMR_GetScreenSize(&w, &h);
    EXPECT_EQ(w, c.wantW);
    EXPECT_EQ(h, c.wantH);

    Window win = x.Find(c.title);
    ASSERT_NE(win, 0u);
    XWindowAttributes a;
    XGetWindowAttributes(x.Dpy(), win, &a);
    EXPECT_EQ(a.width, c.wantW);
    EXPECT_EQ(a.height, c.wantH);
    EXPECT_EQ(a.map_state, IsViewable);
    Window child;
    int sx = 0, sy = 0;
    // Turns the window's own (0, 0) into root coordinates, which gives its place on the screen.
    XTranslateCoordinates(x.Dpy(), win, DefaultRootWindow(x.Dpy()), 0, 0, &sx, &sy, &child);
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(sy, 1);

    // Not resizable: the size hints pin it.
    XSizeHints hints;
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(x.Dpy(), win, &hints, &supplied));
    EXPECT_EQ(hints.min_width, c.wantW);
    EXPECT_EQ(hints.max_width, c.wantW);
    EXPECT_EQ(hints.min_height, c.wantH);
    EXPECT_EQ(hints.max_height, c.wantH);
  }
}

TEST(Window, SecondWindowWithTheSameTitleFails) {
  EXPECT_NE(ZMR_CreateWindow(RecordingProc, "twice", 0, 0), nullptr);
  EXPECT_EQ(ZMR_CreateWindow(RecordingProc, "twice", 0, 0), nullptr);
  // A different title still works, so the refusal above comes from the title and not from a second
  // window as such.
  EXPECT_NE(ZMR_CreateWindow(RecordingProc, "another", 0, 0), nullptr);
  EXPECT_EQ(ZMR_CreateWindow(RecordingProc, nullptr, 0, 0), nullptr);
  EXPECT_EQ(ZMR_DestroyWindow(nullptr), 0);
}

TEST(Window, NoDisplayGivesNullAndTheReason) {
  // With no X display, no forced SDL driver and a Wayland name that leads nowhere, SDL has no
  // display to open.
  unsetenv("DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  setenv("WAYLAND_DISPLAY", "zmr-no-such-display", 1);
  testing::internal::CaptureStdout();
  ZMR_HWND h = ZMR_CreateWindow(RecordingProc, "no display", 320, 240);
  std::fflush(stdout);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(out.rfind("Err: ", 0), 0u) << out;
  EXPECT_NE(out.find("SDL_Init() Failed: "), std::string::npos) << out;
  // Of the more than 10 extra characters "Err: " takes 5, so at least 6 are left for SDL's own
  // reason.
  EXPECT_GT(out.size(), std::string("SDL_Init() Failed: \n").size() + 10);
  // The stored size changed all the same.
  INT w = 0, ht = 0;
  ZMR_GetScreenSize(&w, &ht);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(ht, 240);
}

TEST(Window, CloseArrivesAsTheCloseMessageAndTheDefaultDestroys) {
  ZMR_HWND h = ZMR_CreateWindow(RecordingProc, "closing", 0, 0);
  ASSERT_NE(h, nullptr);
  CTestX11 x;
  Window win = x.Find("closing");
  ASSERT_NE(win, 0u);
  ZMR_MSG m;
  // Empties the queue, so that the next message to arrive is the close request.
  while (ZMR_PeekMessage(&m)) {
  }  // whatever the window got on showing
  x.SendClose(win);

  ASSERT_TRUE(WaitMessage(&m));
  EXPECT_EQ(m.hWnd, h);
  EXPECT_EQ(m.message, (UINT)ZMR_WM_CLOSE);
  // Leaves in the list just what the dispatch below causes: the close, and the destroy that the
  // default procedure adds.
  g_msgs.clear();
  ZMR_DispatchMessage(&m);
  EXPECT_EQ(g_msgs, (std::vector<UINT>{ZMR_WM_CLOSE, ZMR_WM_DESTROY}));

  XWindowAttributes a;
  XGetWindowAttributes(x.Dpy(), win, &a);
  EXPECT_NE(a.map_state, IsViewable);  // hidden, not gone: the window lives on
}
