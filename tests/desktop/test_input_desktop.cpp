// Real keys and pointer under a private X server, typed with xdotool.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ZMR_Base.h"
#include "ZMX_Input.h"
#include "shared/zmr_shared.h"
#include "../common/pump_until.h"

namespace {

// The tests send real key and pointer events through xdotool, pump messages until the window
// system's state shows them, and then step the input object with Update to check each transition.
// One window serves the whole suite, while each test creates and destroys its own input object.
// Where a test counts transitions, it waits without calling Update, so that the next update is the
// first to see the change. Tests must leave keys and buttons released, because the X server's
// state outlives them.
const char* kTitle = "input test";

LRESULT Proc(ZMR_HWND h, UINT m, WPARAM w, LPARAM l) { return ZMR_DefWindowProc(h, m, w, l); }

// The arguments pass through a shell, so quotes and $(...) work in them. A failed assertion here
// leaves only this helper; the calling test carries on.
void Xdo(const std::string& args) { ASSERT_EQ(system(("xdotool " + args).c_str()), 0) << args; }

class InputDesktop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ZMR_Init();
    s_hWnd = ZMR_CreateWindow(Proc, kTitle, 320, 240);
  }

  void SetUp() override {
    ASSERT_NE(s_hWnd, nullptr);
    ASSERT_EQ(ZMX_CreateInput(nullptr, &in, nullptr, s_hWnd, nullptr, nullptr), 0);
    // Focus arrives asynchronously, and keys typed before it would not reach this window.
    ASSERT_TRUE(PumpUntil([] { return ZmrInput_IsWindowActive(s_hWnd) != 0; }))
        << "window never got the focus";
  }
  void TearDown() override { ZMX_DestroyInput(&in); }

  static ZMR_HWND s_hWnd;
  PZMX_INPUT in = nullptr;
};

ZMR_HWND InputDesktop::s_hWnd = nullptr;

}  // namespace

TEST_F(InputDesktop, KeyHeldThreeFramesThenReleased) {
  // Right Shift and right Ctrl by their keycodes: their key names make xdotool press the
  // left key as well.
  struct {
    const char* key;
    INT vk;
    INT slot;
  } keys[] = {
      {"w", 'W', ZMXKEY_UP},     {"Shift_L", 0xA0, ZMXKEY_START}, {"62", 0xA1, ZMXKEY_SELECT},
      {"105", 0xA3, ZMXKEY_FR},  {"Control_L", 0xA2, ZMXKEY_FL},  {"x", 'X', ZMXKEY_DOWN_RIGHT},
      {"Left", 0x25, ZMXKEY_FA}, {"Up", 0x26, ZMXKEY_FY},         {"Prior", 0x21, ZMXKEY_VOL_UP},
      {"Tab", 0x09, ZMXKEY_TAT}, {"End", 0x23, ZMXKEY_HOLD},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    Xdo(std::string("keydown ") + k.key);
    // No Update in this condition: it would use up the one-update KEYDOWN state that the loop
    // below expects first.
    ASSERT_TRUE(PumpUntil([&] { return ZmrInput_IsKeyDown(k.vk) != 0; }));
    const ZMR_STATE held[3] = {ZMXINPUT_KEYDOWN, ZMXINPUT_KEYPRESS, ZMXINPUT_KEYPRESS};
    for (ZMR_STATE s : held) {
      in->Update();
      EXPECT_EQ(in->KeyState(k.slot), s);
      // Checking the other slots catches a key that also sets a second slot, such as a left
      // modifier reported as the right one.
      for (INT other = 0; other < ZMXINPUT_MAX_KEY; ++other) {
        if (other != k.slot) {
          EXPECT_EQ(in->KeyState(other), 0u) << other;
        }
      }
    }
    Xdo(std::string("keyup ") + k.key);
    ASSERT_TRUE(PumpUntil([&] { return ZmrInput_IsKeyDown(k.vk) == 0; }));
    in->Update();
    EXPECT_EQ(in->KeyState(k.slot), (ZMR_STATE)ZMXINPUT_KEYUP);
    in->Update();
    EXPECT_EQ(in->KeyState(k.slot), (ZMR_STATE)ZMXINPUT_KEYNONE);
  }
}

// Pressed and released between two updates (xdotool sends both at once): the tap still
// reads down in the next update and up in the one after.
TEST_F(InputDesktop, QuickTapBetweenTwoUpdatesIsNotLost) {
  in->Update();
  Xdo("key --delay 0 e");
  Xdo("mousemove 50 50 click 1");  // over the window, where the button events go
  bool bKey = false, bTouch = false;
  // KEYDOWN lasts a single update and the two taps may arrive in different passes, so each is
  // latched when seen. On failure the flags are printed together: 10 means the key was seen but
  // not the touch.
  ASSERT_TRUE(PumpUntil([&] {
    in->Update();
    bKey = bKey || in->KeyDown(ZMXKEY_UP_RIGHT);
    bTouch = bTouch || in->TsbDown(0);
    return bKey && bTouch;
  })) << bKey
      << bTouch;
  in->Update();
  // Only a held state is ruled out: whichever tap was seen first may already have gone from up to
  // none while the loop waited for the other.
  EXPECT_NE(in->KeyState(ZMXKEY_UP_RIGHT), (ZMR_STATE)ZMXINPUT_KEYPRESS);
  EXPECT_NE(in->TsbState(0), (ZMR_STATE)ZMXINPUT_KEYPRESS);
}

TEST_F(InputDesktop, LeftButtonIsTouchSlotZeroAndPositionFollowsPointer) {
  // The search pattern repeats the text of kTitle, so the two must change together. With --window
  // the coordinates count from the window's corner, not the screen's.
  Xdo("mousemove --window $(xdotool search --name '^input test$' | head -1) 100 50");
  ASSERT_TRUE(PumpUntil([&] {
    in->Update();
    return in->GetTsbPos()[0] == 100 && in->GetTsbPos()[1] == 50;
  })) << in->GetTsbPos()[0]
      << "," << in->GetTsbPos()[1];
  EXPECT_EQ(in->IsInRect(100, 50, 100, 50), 1u);

  Xdo("mousedown 1");
  ASSERT_TRUE(PumpUntil([] { return ZmrInput_IsLeftButtonDown() != 0; }));
  in->Update();
  EXPECT_EQ(in->TsbDown(0), 1u);
  in->Update();
  EXPECT_EQ(in->TsbPress(0), 1u);

  // The -- ends the options, so that -4 is taken as a distance. The pointer goes from (100, 50) to
  // (107, 46).
  Xdo("mousemove_relative -- 7 -4");
  // The loop stops at the first update that reports movement, and the checks read that update's
  // step before another can replace it.
  ASSERT_TRUE(PumpUntil([&] {
    in->Update();
    return in->IsTsbMove() != 0;
  }));
  EXPECT_EQ(in->GetTsbGrd()[0], 7);
  EXPECT_EQ(in->GetTsbGrd()[1], -4);
  EXPECT_EQ(in->TsbPress(0), 1u);

  Xdo("mouseup 1");
  ASSERT_TRUE(PumpUntil([] { return ZmrInput_IsLeftButtonDown() == 0; }));
  in->Update();
  EXPECT_EQ(in->TsbUp(0), 1u);
  in->Update();
  EXPECT_EQ(in->TsbState(0), (ZMR_STATE)ZMXINPUT_KEYNONE);
}

// Runs last: a second window takes the focus away for good.
TEST_F(InputDesktop, WindowWithoutFocusReadsEverythingReleased) {
  Xdo("keydown d");
  Xdo("mousedown 1");
  ASSERT_TRUE(PumpUntil([] { return ZmrInput_IsKeyDown('D') && ZmrInput_IsLeftButtonDown(); }));
  in->Update();
  ASSERT_EQ(in->KeyState(ZMXKEY_RIGHT), (ZMR_STATE)ZMXINPUT_KEYDOWN);
  ASSERT_EQ(in->TsbState(0), (ZMR_STATE)ZMXINPUT_KEYDOWN);
  // Kept for the end of the test, where the position must be unchanged by the loss of focus.
  FLOAT x = in->GetTsbPos()[0], y = in->GetTsbPos()[1];

  ASSERT_NE(ZMR_CreateWindow(Proc, "focus thief", 0, 0), nullptr);
  ASSERT_TRUE(PumpUntil([] { return ZmrInput_IsWindowActive(s_hWnd) == 0; }));
  // The key and button are still physically down, so the release read here comes from the lost
  // focus alone. It passes through KEYUP for one update, like an ordinary release.
  in->Update();
  EXPECT_EQ(in->KeyState(ZMXKEY_RIGHT), (ZMR_STATE)ZMXINPUT_KEYUP);
  EXPECT_EQ(in->TsbState(0), (ZMR_STATE)ZMXINPUT_KEYUP);
  in->Update();
  for (INT i = 0; i < ZMXINPUT_MAX_KEY; ++i) EXPECT_EQ(in->KeyState(i), 0u) << i;
  // No phantom touch held at (65535, 65535): released, at the last position read.
  EXPECT_EQ(in->TsbState(0), (ZMR_STATE)ZMXINPUT_KEYNONE);
  EXPECT_EQ(in->GetTsbPos()[0], x);
  EXPECT_EQ(in->GetTsbPos()[1], y);
  // Released only after the checks, so that a real release cannot be what made them pass.
  Xdo("keyup d");
  Xdo("mouseup 1");
}
