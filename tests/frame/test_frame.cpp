// The application frame on a real window and device: set-up, the loop's end on a window
// close, failing hooks, the frame-rate measurement and the clean-up order.
#include <gtest/gtest.h>

#include "ZMR_GL.h"
#include <cstdio>
#include <string>
#include <vector>

#include "zmr_app.h"
#if defined(ZMR_PLATFORM_HEADLESS)
#include "platform/headless/zmr_headless.h"
#else
#include "../desktop/zmr_test_x11.h"
#endif

namespace {

// What the user does to close the frame's window, and whether the window system shows it.
#if defined(ZMR_PLATFORM_HEADLESS)
struct CUser {
  void Close(ZMR_HWND hWnd, const char*) { ZmrHeadless_CloseEvent(hWnd); }
  bool Sees(const char*) { return true; }
};
#else
struct CUser {
  void Close(ZMR_HWND, const char* sTitle) {
    Window w = x.Find(sTitle);
    EXPECT_NE(w, 0u);
    x.SendClose(w);
  }
  bool Sees(const char* sTitle) { return x.Find(sTitle) != 0; }
  CTestX11 x;
};
#endif

const int kSafetyFrames = 500;  // a loop that does not end by itself stops here

class CTestApp : public CAppZmr {
 public:
  CTestApp() {}
  // One title per window in a process: further frames in a test need their own.
  explicit CTestApp(const char* sTitle) { std::snprintf(m_sTitle, sizeof(m_sTitle), "%s", sTitle); }

  int nFrameMoves = 0;
  int nRenders = 0;
  int nFailMoveAt = 0;  // FrameMove number that returns -1 (0: none)
  int nFailRenderAt = 0;
  int nCloseAt = 0;  // FrameMove number that asks the window to close
  INT nInitResult = 0;
  DWORD dSleepMs = 0;
  std::vector<std::string> log;
  std::vector<FLOAT> fps;     // m_fFps seen at the start of each FrameMove
  std::vector<DOUBLE> times;  // m_dTimeFrame likewise
  std::vector<DWORD> ticks;   // ZMR_GetTickCount() likewise

  ZMR_HWND Wnd() { return m_hWnd; }
  IZMR_Device* Dev() { return m_pDev; }
  INT ScnW() { return m_nScnW; }
  INT ScnH() { return m_nScnH; }
  const char* Title() { return m_sTitle; }

  INT Init() override {
    log.push_back(m_pDev ? "Init with device" : "Init without device");
    return nInitResult;
  }
  INT Destroy() override {
    log.push_back(m_pDev ? "Destroy with device" : "Destroy without device");
    return 0;
  }
  INT FrameMove() override {
    ++nFrameMoves;
    fps.push_back(m_fFps);
    times.push_back(m_dTimeFrame);
    ticks.push_back(ZMR_GetTickCount());
    if (dSleepMs) ZMR_Sleep((INT)dSleepMs);
    if (nFrameMoves == nCloseAt) user.Close(m_hWnd, m_sTitle);
    if (nFrameMoves == nFailMoveAt || nFrameMoves == kSafetyFrames) return -1;
    return 0;
  }
  INT Render() override {
    ++nRenders;
    if (nRenders == nFailRenderAt) return -1;
    return 0;
  }

  CUser user;
};

}  // namespace

TEST(Frame, CreateOpensTheWindowAndSetsTheFirstRenderStates) {
  CTestApp app;
  EXPECT_EQ(g_pApp, &app);
  EXPECT_FLOAT_EQ(app.GetElapsedTime(), 0.0);
  EXPECT_EQ(app.Spare(1, 2), -1);
  ASSERT_EQ(app.Create(nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_NE(app.Wnd(), nullptr);
  ASSERT_NE(app.Dev(), nullptr);
  EXPECT_STREQ(app.Title(), "ZMR_Tutorial");
  EXPECT_TRUE(app.user.Sees("ZMR_Tutorial"));
  EXPECT_EQ(app.ScnW(), 640);
  EXPECT_EQ(app.ScnH(), 480);
  EXPECT_EQ(app.log, (std::vector<std::string>{"Init with device"}));

  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  GLint shade = 0;
  glGetIntegerv(GL_SHADE_MODEL, &shade);
  EXPECT_EQ(shade, GL_SMOOTH);
  app.Dev()->Clear(ZMR_CLEAR_COLOR_BUFFER | ZMR_CLEAR_DEPTH_BUFFER);
  GLubyte px[4] = {};
  glReadPixels(320, 240, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(std::vector<int>(px, px + 3), (std::vector<int>{0, 102, 153}));
  app.Cleanup();
}

TEST(Frame, WindowCloseEndsTheLoopAfterTwoMoreFrames) {
  CTestApp app;
  app.nCloseAt = 5;
  ASSERT_EQ(app.Create(nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(app.Run(), 0);
  // Frame 6 dispatches the close, frame 7 takes the quit message, the next pass ends.
  EXPECT_EQ(app.nFrameMoves, 7);
  EXPECT_EQ(app.nRenders, 7);
  EXPECT_EQ(app.log, (std::vector<std::string>{"Init with device", "Destroy with device"}));
  EXPECT_EQ(app.Dev(), nullptr);
  EXPECT_NE(app.Wnd(), nullptr);  // kept after the clean-up
  EXPECT_EQ(ZMR_Run(), -1);       // runtime closed
}

TEST(Frame, FailingHookEndsTheLoopAndSkipsTheRestOfThatFrame) {
  struct Case {
    const char* name;
    int nFailMoveAt, nFailRenderAt, wantMoves, wantRenders;
  } cases[] = {
      {"FrameMove fails", 3, 0, 3, 2},
      {"Render fails", 0, 4, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTestApp app(c.name);
    app.nFailMoveAt = c.nFailMoveAt;
    app.nFailRenderAt = c.nFailRenderAt;
    ASSERT_EQ(app.Create(nullptr, nullptr, nullptr, nullptr), 0);
    ASSERT_NE(app.Dev(), nullptr);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.nFrameMoves, c.wantMoves);
    EXPECT_EQ(app.nRenders, c.wantRenders);
    EXPECT_EQ(app.log.back(), "Destroy with device");
    EXPECT_EQ(app.Dev(), nullptr);
  }
}

TEST(Frame, FrameRateIsMeasuredOverTenFrames) {
  CTestApp app;
  app.dSleepMs = 10;
  app.nFailMoveAt = 22;
  ASSERT_EQ(app.Create(nullptr, nullptr, nullptr, nullptr), 0);
  app.Run();
  ASSERT_EQ(app.fps.size(), 22u);
  // Frames 1 to 10 see the initial values; the tenth update comes after frame 10's render.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(app.fps[i], 30.0f) << i;
    EXPECT_EQ(app.times[i], 0.0) << i;
  }
  // Update n happens between the starts of frames n and n + 1 (ticks[n - 1], ticks[n]).
  // The first window runs from update 1 to update 10, the second from 10 to 20; each is
  // divided by ten frames.
  auto seconds = [&](int from, int to) {
    return (DOUBLE)(DWORD)(app.ticks[to] - app.ticks[from]) / 10000.0;
  };
  DOUBLE t1 = app.times[10], t2 = app.times[20];
  EXPECT_GE(t1, seconds(1, 9));
  EXPECT_LE(t1, seconds(0, 10));
  EXPECT_GE(t1, 0.009);  // nine sleeps of 10 ms at least
  EXPECT_FLOAT_EQ(app.fps[10], (FLOAT)(1.0 / t1));
  for (int i = 11; i < 20; ++i) EXPECT_EQ(app.times[i], t1) << i;  // kept between updates
  EXPECT_GE(t2, seconds(10, 19));
  EXPECT_LE(t2, seconds(9, 20));
  EXPECT_GE(t2, 0.010);
  EXPECT_FLOAT_EQ(app.fps[20], (FLOAT)(1.0 / t2));
}

TEST(Frame, WindowFailureCleansUpTwiceAndStillReturnsZero) {
  // The frame's title is taken, so its window cannot be made.
  ASSERT_NE(ZMR_CreateWindow(ZMR_DefWindowProc, "ZMR_Tutorial", 0, 0), nullptr);
  CTestApp app;
  EXPECT_EQ(app.Create(nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(app.Wnd(), nullptr);
  EXPECT_EQ(app.log, (std::vector<std::string>{"Destroy without device"}));
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.nFrameMoves, 0);
  EXPECT_EQ(app.log,
            (std::vector<std::string>{"Destroy without device", "Destroy without device"}));
}

TEST(Frame, InitFailureCleansUpTwiceAndStillReturnsZero) {
  CTestApp app;
  app.nInitResult = -1;
  EXPECT_EQ(app.Create(nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(app.Dev(), nullptr);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.nFrameMoves, 0);
  EXPECT_EQ(app.log, (std::vector<std::string>{"Init with device", "Destroy with device",
                                               "Destroy without device"}));
}
