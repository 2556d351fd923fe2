// The desktop input reader on the headless back end, with keys, the button and the stick
// fed as a window system and a gamepad would deliver them: quick taps between two updates
// are latched, held keys and the touch read as on the desktop, the stick as a gamepad's,
// and nothing reads down unless fed.
#include <gtest/gtest.h>

#include "ZMR_Base.h"
#include "ZMX_Input.h"
#include "platform/headless/zmr_headless.h"

namespace {

LRESULT Proc(ZMR_HWND h, UINT m, WPARAM w, LPARAM l) { return ZMR_DefWindowProc(h, m, w, l); }

class InputHeadless : public ::testing::Test {
 protected:
  // The cases share one program run (and one title) when run together, so the window too.
  void SetUp() override {
    if (!hWnd) hWnd = ZMR_CreateWindow(Proc, "input headless", 64, 48);
    ASSERT_NE(hWnd, nullptr);
    testing::internal::CaptureStdout();
    INT r = ZMX_CreateInput(nullptr, &in, nullptr, hWnd, nullptr, nullptr);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(r, 0);
  }
  void TearDown() override {
    testing::internal::CaptureStdout();
    ZMX_DestroyInput(&in);
    testing::internal::GetCapturedStdout();
  }

  static ZMR_HWND hWnd;
  PZMX_INPUT in = nullptr;
};
ZMR_HWND InputHeadless::hWnd = nullptr;

}  // namespace

TEST_F(InputHeadless, NothingFedReadsReleased) {
  for (int i = 0; i < 3; ++i) {
    in->Update();
    for (INT k = 0; k < ZMXINPUT_MAX_KEY; ++k) EXPECT_EQ(in->KeyState(k), 0u) << k;
    EXPECT_EQ(in->TsbState(0), 0u);
  }
}

TEST_F(InputHeadless, TapBetweenTwoUpdatesReadsDownThenUp) {
  struct Case {
    INT vk, slot;
  } cases[] = {{'W', ZMXKEY_UP}, {0xA1, ZMXKEY_SELECT}, {0x25, ZMXKEY_FA}, {0x23, ZMXKEY_HOLD}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    in->Update();
    ZmrHeadless_KeyEvent(hWnd, c.vk, 1);
    ZmrHeadless_KeyEvent(hWnd, c.vk, 0);
    in->Update();
    EXPECT_EQ(in->KeyState(c.slot), (ZMR_STATE)ZMXINPUT_KEYDOWN);
    in->Update();
    EXPECT_EQ(in->KeyState(c.slot), (ZMR_STATE)ZMXINPUT_KEYUP);
    in->Update();
    EXPECT_EQ(in->KeyState(c.slot), (ZMR_STATE)ZMXINPUT_KEYNONE);
  }

  ZmrHeadless_PointerEvent(hWnd, 10, 20);
  ZmrHeadless_ButtonEvent(hWnd, 1);
  ZmrHeadless_ButtonEvent(hWnd, 0);
  in->Update();
  EXPECT_EQ(in->TsbDown(0), 1u);
  EXPECT_EQ(in->GetTsbPos()[0], 10);
  EXPECT_EQ(in->GetTsbPos()[1], 20);
  in->Update();
  EXPECT_EQ(in->TsbUp(0), 1u);
  in->Update();
  EXPECT_EQ(in->TsbState(0), (ZMR_STATE)ZMXINPUT_KEYNONE);
}

TEST_F(InputHeadless, HeldKeyAndTouchBehaveAsBefore) {
  ZmrHeadless_KeyEvent(hWnd, 'D', 1);
  ZmrHeadless_ButtonEvent(hWnd, 1);
  const ZMR_STATE held[3] = {ZMXINPUT_KEYDOWN, ZMXINPUT_KEYPRESS, ZMXINPUT_KEYPRESS};
  for (ZMR_STATE s : held) {
    in->Update();
    EXPECT_EQ(in->KeyState(ZMXKEY_RIGHT), s);
    EXPECT_EQ(in->TsbState(0), s);
  }
  ZmrHeadless_KeyEvent(hWnd, 'D', 0);
  ZmrHeadless_ButtonEvent(hWnd, 0);
  in->Update();
  EXPECT_EQ(in->KeyState(ZMXKEY_RIGHT), (ZMR_STATE)ZMXINPUT_KEYUP);
  EXPECT_EQ(in->TsbState(0), (ZMR_STATE)ZMXINPUT_KEYUP);
  in->Update();
  EXPECT_EQ(in->KeyState(ZMXKEY_RIGHT), (ZMR_STATE)ZMXINPUT_KEYNONE);

  // Released and pressed again between two updates: held throughout.
  ZmrHeadless_KeyEvent(hWnd, 'D', 1);
  in->Update();
  ZmrHeadless_KeyEvent(hWnd, 'D', 0);
  ZmrHeadless_KeyEvent(hWnd, 'D', 1);
  in->Update();
  EXPECT_EQ(in->KeyState(ZMXKEY_RIGHT), (ZMR_STATE)ZMXINPUT_KEYPRESS);
  ZmrHeadless_KeyEvent(hWnd, 'D', 0);
}

TEST_F(InputHeadless, FedStickIsTheAnalogStickAndSetsItsDirection) {
  ZMXINPUT_RECORD rec = {0, 0, 0};
  EXPECT_EQ(ZMX_InputReadAjs(&rec), -1) << "a stick before any was fed";

  struct Step {
    INT x, y;
    FLOAT fX, fY;  // the stick read back, clamped to -127..127
    INT nSlot;     // the direction slot it holds, -1 for none
  } steps[] = {
      {100, 0, 100, 0, ZMXKEY_RIGHT},
      {100, 0, 100, 0, ZMXKEY_RIGHT},
      {-300, 300, -127, 127, ZMXKEY_UP_LEFT},
      {10, -60, 10, -60, ZMXKEY_DOWN},
      {0, 0, 0, 0, -1},
  };
  FLOAT fOldX = 0, fOldY = 0;
  INT nOldSlot = -1;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.x << ", " << s.y);
    ZmrHeadless_StickEvent(s.x, s.y);
    in->Update();
    EXPECT_EQ(in->GetAjsPos()[0], s.fX);
    EXPECT_EQ(in->GetAjsPos()[1], s.fY);
    EXPECT_EQ(in->GetAjsGrd()[0], s.fX - fOldX);
    EXPECT_EQ(in->GetAjsGrd()[1], s.fY - fOldY);
    EXPECT_EQ(in->IsAjsMove(), (ZMR_STATE)(s.fX != fOldX || s.fY != fOldY));
    for (INT k = 0; k < ZMXINPUT_MAX_KEY; ++k) {
      ZMR_STATE want = ZMXINPUT_KEYNONE;
      if (k == s.nSlot) want = k == nOldSlot ? ZMXINPUT_KEYPRESS : ZMXINPUT_KEYDOWN;
      if (k == nOldSlot && k != s.nSlot) want = ZMXINPUT_KEYUP;
      EXPECT_EQ(in->KeyState(k), want) << k;
    }
    fOldX = s.fX;
    fOldY = s.fY;
    nOldSlot = s.nSlot;
  }
  EXPECT_EQ(ZMX_InputReadAjs(&rec), 0);
  EXPECT_EQ(rec.nX, 0);
  EXPECT_EQ(rec.nY, 0);
}

// Runs last: a newer window takes the focus, and the reader then reads nothing.
TEST_F(InputHeadless, WindowWithoutFocusReadsNothing) {
  ZmrHeadless_KeyEvent(hWnd, 'S', 1);
  ZmrHeadless_StickEvent(50, 0);
  in->Update();
  ASSERT_EQ(in->KeyState(ZMXKEY_DOWN), (ZMR_STATE)ZMXINPUT_KEYDOWN);
  ASSERT_EQ(in->GetAjsPos()[0], 50);
  ASSERT_NE(ZMR_CreateWindow(Proc, "focus thief", 64, 48), nullptr);
  in->Update();
  EXPECT_EQ(in->KeyState(ZMXKEY_DOWN), (ZMR_STATE)ZMXINPUT_KEYUP);
  EXPECT_EQ(in->KeyState(ZMXKEY_RIGHT), (ZMR_STATE)ZMXINPUT_KEYUP);
  EXPECT_EQ(in->GetAjsPos()[0], 0);
  ZmrHeadless_KeyEvent(hWnd, 'S', 0);
  ZmrHeadless_StickEvent(0, 0);
}
