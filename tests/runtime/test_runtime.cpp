// Runtime lifecycle, version, time and the posted quit message (no window needed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "ZMR_Base.h"

namespace {

// Neither global is reset between tests, yet a later test expects zero calls and a zero result
// after an earlier one leaves 2 and -5, so each test needs a process of its own.
int g_nCalls = 0;
INT g_nResult = 0;
INT CountingRun(ZMR_HANDLE pArg) {
  ++g_nCalls;
  EXPECT_EQ(pArg, nullptr);
  return g_nResult;
}

}  // namespace

// Registering a function is not enough: until ZMR_Init the run call answers -1 and leaves the
// counter at 0.
TEST(Runtime, RunBeforeInitCallsNothing) {
  ZMR_SetMainRunFunc(CountingRun);
  EXPECT_EQ(ZMR_Run(), -1);
  EXPECT_EQ(g_nCalls, 0);
}

TEST(Runtime, InitRunsTheDefaultFunctionAndDiscardsTheRegisteredOne) {
  ZMR_SetMainRunFunc(CountingRun);
  EXPECT_EQ(ZMR_Init(), 0);
  EXPECT_EQ(ZMR_Run(), 0);
  EXPECT_EQ(g_nCalls, 0);

  ZMR_SetMainRunFunc(CountingRun);
  g_nResult = 7;
  EXPECT_EQ(ZMR_Run(), 7);
  // A negative result other than -1 tells the function's own value from the -1 that ZMR_Run gives
  // when it calls nothing.
  g_nResult = -5;
  EXPECT_EQ(ZMR_Run(), -5);  // passed on unchanged
  EXPECT_EQ(g_nCalls, 2);

  // A second init drops the registered function again, so the count stays at 2.
  ZMR_Init();
  EXPECT_EQ(ZMR_Run(), 0);
  EXPECT_EQ(g_nCalls, 2);
}

TEST(Runtime, CloseEndsTheLoopAndInitStartsItAgain) {
  ZMR_Init();
  ZMR_SetMainRunFunc(CountingRun);
  EXPECT_EQ(ZMR_Close(), 0);
  EXPECT_EQ(ZMR_Run(), -1);
  EXPECT_EQ(g_nCalls, 0);
  ZMR_Init();
  ZMR_SetMainRunFunc(CountingRun);
  EXPECT_EQ(ZMR_Run(), 0);
  EXPECT_EQ(g_nCalls, 1);
}

TEST(Runtime, NullRunFunctionEndsTheLoop) {
  ZMR_Init();
  EXPECT_EQ(ZMR_SetMainRunFunc(nullptr), 0);
  EXPECT_EQ(ZMR_Run(), -1);
}

TEST(Runtime, ScreenSizeDefaultsTo640By480) {
  INT w = 0, h = 0;
  EXPECT_EQ(ZMR_GetScreenSize(&w, &h), 0);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
}

TEST(Runtime, VersionWritesOnlyThroughGivenPointers) {
  INT v = -1, d = -1;
  ZMR_GetVersion(nullptr, &d);
  EXPECT_EQ(d, 0x20100831);
  ZMR_GetVersion(&v, nullptr);
  EXPECT_EQ(v, 0x20000);
  v = d = -1;
  EXPECT_EQ(ZMR_GetVersion(&v, &d), 0);
  EXPECT_EQ(v, 0x20000);
  EXPECT_EQ(d, 0x20100831);
}

TEST(Runtime, TimeStringIsTheLocalTimeOfTheReturnedValue) {
  char buf[32];
  // The filler makes a write beyond the text visible: 25 characters and the terminator fill
  // indexes 0 to 25, so index 26 must still hold 'x'.
  std::memset(buf, 'x', sizeof(buf));
  DWORD t = ZMR_GetTimeString(buf);
  time_t tt = (time_t)t;
  char want[26];
  ctime_r(&tt, want);
  EXPECT_STREQ(buf, want);
  EXPECT_EQ(std::strlen(buf), 25u);
  EXPECT_EQ(buf[24], '\n');
  EXPECT_EQ(buf[26], 'x');  // nothing past the 26 bytes
  EXPECT_LE((time_t)t, std::time(nullptr));
  EXPECT_GE((time_t)t + 2, std::time(nullptr));
}

TEST(Runtime, SleepAdvancesTheTickCount) {
  DWORD t0 = ZMR_GetTickCount();
  EXPECT_EQ(ZMR_Sleep(30), 0);
  // Unsigned subtraction keeps the elapsed time right even if the counter wraps between the two
  // readings.
  EXPECT_GE((DWORD)(ZMR_GetTime() - t0), 30u);
  EXPECT_EQ(ZMR_Sleep(-1), 0);
}

TEST(Runtime, RandomSeedZeroUsesTheTickCount) {
  ZMR_SetRandomSeed(1234);
  int a = std::rand();
  std::srand(1234);
  EXPECT_EQ(a, std::rand());

  DWORD t0 = ZMR_GetTickCount();
  ZMR_SetRandomSeed(0);
  int r = std::rand();
  DWORD t1 = ZMR_GetTickCount();
  bool bFound = false;
  // The seed was some tick from t0 to t1, so each is tried: 100 and 102 give 100, 101 and 102.
  // Comparing with != instead of <= also works across a wrap.
  for (DWORD t = t0; t != t1 + 1 && !bFound; ++t) {
    std::srand(t);
    bFound = std::rand() == r;
  }
  EXPECT_TRUE(bFound);
}

TEST(Messages, PostedQuitIsTakenOnceWithItsExitCode) {
  ZMR_MSG m = {};
  EXPECT_FALSE(ZMR_PeekMessage(&m));
  ZMR_PostQuitMessage(3);
  ASSERT_TRUE(ZMR_PeekMessage(&m));
  EXPECT_EQ(m.message, (UINT)ZMR_WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_EQ(m.hWnd, nullptr);
  // The quit message belongs to no window, so dispatching it just returns 0.
  EXPECT_EQ(ZMR_DispatchMessage(&m), 0);
  EXPECT_FALSE(ZMR_PeekMessage(&m));
  EXPECT_FALSE(ZMR_PeekMessage(nullptr));
}
