// A gamepad as the handheld's pad, buttons and stick, through SDL's virtual joysticks
// (no hardware): every mapped control, the stick's dead zone and scale, the keyboard beside
// the pad, and pads plugged in and pulled out between updates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "ZMR_Base.h"
#include "ZMX_Input.h"
#include "shared/zmr_shared.h"
#include "../common/pump_until.h"
#include "../common/virtual_pad.h"

namespace {

// Drives the input object with a virtual SDL pad and xdotool key strokes, then compares the key
// slots and the stick record with what was pressed. The fixture shares one window among its tests
// and gives each test a new input object. A test changes the pad or keyboard first and then calls
// ExpectAfterUpdate, whose single Update turns the change into slot states. Because an Update also
// moves a slot on from down to held, and from up to none, the number and order of these calls is
// part of what a test checks.
LRESULT Proc(ZMR_HWND h, UINT m, WPARAM w, LPARAM l) { return ZMR_DefWindowProc(h, m, w, l); }

// A failed ASSERT leaves just this helper, and the calling test goes on. A return means that
// xdotool has finished, not that the window has its event yet, so callers pump afterwards.
void Xdo(const std::string& args) { ASSERT_EQ(system(("xdotool " + args).c_str()), 0) << args; }

class InputPad : public ::testing::Test {
 protected:
  // Runs once before the first test, because a second window with the same title would be refused.
  static void SetUpTestSuite() {
    ZMR_Init();
    s_hWnd = ZMR_CreateWindow(Proc, "pad test", 320, 240);
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);  // for attaching virtual pads
  }

  void SetUp() override {
    // A window that could not be made in SetUpTestSuite is reported here, in each test that needs
    // it.
    ASSERT_NE(s_hWnd, nullptr);
    testing::internal::CaptureStdout();
    // The result is kept and checked after the capture has ended; an ASSERT inside the capture
    // would return with stdout still redirected.
    const INT r = ZMX_CreateInput(nullptr, &in, nullptr, s_hWnd, nullptr, nullptr);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(r, 0);
    // xdotool's keys go to the window that has the focus, so no test may start before this one has
    // it.
    ASSERT_TRUE(PumpUntil([] { return ZmrInput_IsWindowActive(s_hWnd) != 0; }))
        << "window never got the focus";
  }
  void TearDown() override {
    testing::internal::CaptureStdout();
    ZMX_DestroyInput(&in);
    testing::internal::GetCapturedStdout();
  }

  // Updates once; every slot reads none except the ones given, which read their states.
  void ExpectAfterUpdate(std::initializer_list<std::pair<INT, ZMR_STATE>> want) {
    // One Update for each call, so two calls in a row check two successive steps of a slot.
    in->Update();
    // Goes through all slots, not just the wanted ones, so a control that also sets a neighbouring
    // slot fails too.
    for (INT k = 0; k < ZMXINPUT_MAX_KEY; ++k) {
      ZMR_STATE s = ZMXINPUT_KEYNONE;
      for (const auto& w : want)
        if (w.first == k) s = w.second;
      EXPECT_EQ(in->KeyState(k), s) << "slot " << k;
    }
  }

  // Reads what the last Update stored and runs none itself. Exact comparison works since the
  // expected values are whole numbers; the third component stays 0.
  void ExpectStick(FLOAT x, FLOAT y) {
    EXPECT_EQ(in->GetAjsPos()[0], x);
    EXPECT_EQ(in->GetAjsPos()[1], y);
    EXPECT_EQ(in->GetAjsPos()[2], 0.0f);
  }

  // Static, so that SetUpTestSuite can fill it and the captureless lambda in SetUp can read it.
  static ZMR_HWND s_hWnd;
  PZMX_INPUT in = nullptr;
};
ZMR_HWND InputPad::s_hWnd = nullptr;

// The life of a slot: kDown for the first update of a press, kHeld for the following ones, kUp for
// one update after the release, then none.
const ZMR_STATE kDown = ZMXINPUT_KEYDOWN, kHeld = ZMXINPUT_KEYPRESS, kUp = ZMXINPUT_KEYUP;

}  // namespace

TEST_F(InputPad, EachControlSetsItsSlotDownHeldUp) {
  struct Control {
    const char* sName;
    std::vector<SDL_GameControllerButton> buttons;
    int x, y;   // SDL's stick axes
    INT nSlot;  // -1: no slot
  } controls[] = {
      {"A", {SDL_CONTROLLER_BUTTON_A}, 0, 0, ZMXKEY_FA},
      {"B", {SDL_CONTROLLER_BUTTON_B}, 0, 0, ZMXKEY_FB},
      {"X", {SDL_CONTROLLER_BUTTON_X}, 0, 0, ZMXKEY_FX},
      {"Y", {SDL_CONTROLLER_BUTTON_Y}, 0, 0, ZMXKEY_FY},
      {"left shoulder", {SDL_CONTROLLER_BUTTON_LEFTSHOULDER}, 0, 0, ZMXKEY_FL},
      {"right shoulder", {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}, 0, 0, ZMXKEY_FR},
      {"Start", {SDL_CONTROLLER_BUTTON_START}, 0, 0, ZMXKEY_START},
      {"Back", {SDL_CONTROLLER_BUTTON_BACK}, 0, 0, ZMXKEY_SELECT},
      {"Guide", {SDL_CONTROLLER_BUTTON_GUIDE}, 0, 0, ZMXKEY_HOME},
      {"right stick click", {SDL_CONTROLLER_BUTTON_RIGHTSTICK}, 0, 0, -1},
      {"d-pad up", {SDL_CONTROLLER_BUTTON_DPAD_UP}, 0, 0, ZMXKEY_UP},
      {"d-pad down", {SDL_CONTROLLER_BUTTON_DPAD_DOWN}, 0, 0, ZMXKEY_DOWN},
      {"d-pad left", {SDL_CONTROLLER_BUTTON_DPAD_LEFT}, 0, 0, ZMXKEY_LEFT},
      {"d-pad right", {SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, 0, 0, ZMXKEY_RIGHT},
      // A diagonal is its own slot alone, as the handheld's eight-way pad reports it.
      {"d-pad up-left",
       {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
       0,
       0,
       ZMXKEY_UP_LEFT},
      {"d-pad up-right",
       {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
       0,
       0,
       ZMXKEY_UP_RIGHT},
      {"d-pad down-left",
       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
       0,
       0,
       ZMXKEY_DOWN_LEFT},
      {"d-pad down-right",
       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
       0,
       0,
       ZMXKEY_DOWN_RIGHT},
      {"d-pad up and down",
       {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
       0,
       0,
       -1},
      // The stick in eight 45-degree sectors; SDL's y is negative pushed up.
      {"stick up", {}, 0, -32768, ZMXKEY_UP},
      {"stick down", {}, 0, 32767, ZMXKEY_DOWN},
      {"stick left", {}, -32768, 0, ZMXKEY_LEFT},
      {"stick right, 21.8 degrees up", {}, 30000, -12000, ZMXKEY_RIGHT},
      {"stick right, 23.4 degrees up", {}, 30000, -13000, ZMXKEY_UP_RIGHT},
      {"stick down-left", {}, -20000, 20000, ZMXKEY_DOWN_LEFT},
      {"stick up-left, 66 degrees", {}, -12000, -27000, ZMXKEY_UP_LEFT},
      {"stick up-left, 68 degrees", {}, -12000, -30000, ZMXKEY_UP},
      {"stick inside the dead zone", {}, 5600, -5600, -1},
  };
  // One pad serves all rows, so each row must let go of everything and see the slots back at none
  // before the next begins.
  CVirtualPad pad;
  // The stick rows lie close to both sides of a sector edge: 12000/30000 is 21.8 degrees, below
  // the edge at 22.5, and reads right, while 13000/30000 is 23.4 and reads up-right. In the same
  // way 66 and 68 degrees lie around the edge at 67.5.
  for (const Control& c : controls) {
    SCOPED_TRACE(c.sName);
    // All buttons of a row go down before the first Update, so a diagonal never shows one of its
    // single directions first.
    for (SDL_GameControllerButton b : c.buttons) pad.Button(b, true);
    pad.Stick(c.x, c.y);
    if (c.nSlot < 0) {
      ExpectAfterUpdate({});
    } else {
      ExpectAfterUpdate({{c.nSlot, kDown}});
      ExpectAfterUpdate({{c.nSlot, kHeld}});
      // A third update shows that held lasts, where down lasted for one.
      ExpectAfterUpdate({{c.nSlot, kHeld}});
    }
    for (SDL_GameControllerButton b : c.buttons) pad.Button(b, false);
    pad.Stick(0, 0);
    // Up is reported for a single update; the check after it must find the slot empty.
    if (c.nSlot >= 0) ExpectAfterUpdate({{c.nSlot, kUp}});
    ExpectAfterUpdate({});
  }
}

TEST_F(InputPad, StickReadsZeroAtRestAndScalesBeyondTheDeadZone) {
  // The sevens are markers: a read that fails must leave the record as it was.
  ZMXINPUT_RECORD rec = {7, 7, 7};
  EXPECT_EQ(ZMX_InputReadAjs(&rec), -1) << "no pad, no stick";
  EXPECT_EQ(rec.nX, 7);
  in->Update();
  ExpectStick(0, 0);

  CVirtualPad pad;
  struct Case {
    int x, y;      // SDL's axes, y down
    FLOAT fX, fY;  // the record, y up
  } cases[] = {
      {0, 0, 0, 0},       {5600, -5600, 0, 0},  {8000, 0, 0, 0},         {0, -8000, 0, 0},
      {32767, 0, 127, 0}, {-32768, 0, -127, 0}, {0, -32768, 0, 127},     {0, 32767, 0, -127},
      {20383, 0, 63, 0},  {-20384, 0, -64, 0},  {23170, -23170, 90, 90}, {32767, 32767, 90, -90},
      {-9000, 0, -5, 0},
  };
  // The last expected position. It starts at zero because the Update without a pad read zero.
  FLOAT fOldX = 0, fOldY = 0;
  // The expected values fit a round dead zone of 8000 and (length - 8000) * 127 / 24767, rounded.
  // For 20383 that is 63.497, so 63; for 20384 it is 63.502, so 64. (5600, -5600) has length 7920
  // and reads zero, and a full diagonal is limited to length 127, which is 90 on each axis.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    pad.Stick(c.x, c.y);
    in->Update();
    ExpectStick(c.fX, c.fY);
    // The change since the previous Update: going from full right to full left gives -127 - 127 =
    // -254.
    EXPECT_EQ(in->GetAjsGrd()[0], c.fX - fOldX);
    EXPECT_EQ(in->GetAjsGrd()[1], c.fY - fOldY);
    // Movement is judged on the scaled values, so the first rows, which stay inside the dead zone,
    // count as no move.
    EXPECT_EQ(in->IsAjsMove(), (ZMR_STATE)(c.fX != fOldX || c.fY != fOldY));
    in->Update();  // held still: no move
    EXPECT_EQ(in->IsAjsMove(), 0u);
    fOldX = c.fX;
    fOldY = c.fY;
  }
  pad.Stick(32767, 0);
  // Reads the pad directly: the new position is there without an Update in between.
  ASSERT_EQ(ZMX_InputReadAjs(&rec), 0);
  EXPECT_EQ(rec.nX, 127);
  EXPECT_EQ(rec.nY, 0);
}

TEST_F(InputPad, KeyboardAndPadTogether) {
  CVirtualPad pad;
  Xdo("keydown w");
  // The key comes through the X server some time later and has to be pumped in; the pad's change
  // below needs no such wait.
  ASSERT_TRUE(PumpUntil([] { return ZmrInput_IsKeyDown('W') != 0; }));
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  ExpectAfterUpdate({{ZMXKEY_UP, kDown}, {ZMXKEY_FA, kDown}});

  // W and the d-pad's up are one slot: it stays held while either is down.
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  // The second source joins a slot already in use, so the slot stays held and doesn't report down
  // again.
  ExpectAfterUpdate({{ZMXKEY_UP, kHeld}, {ZMXKEY_FA, kHeld}});
  Xdo("keyup w");
  ASSERT_TRUE(PumpUntil([] { return ZmrInput_IsKeyDown('W') == 0; }));
  ExpectAfterUpdate({{ZMXKEY_UP, kHeld}, {ZMXKEY_FA, kHeld}});
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  // The slot goes up when the last of its two sources is released.
  ExpectAfterUpdate({{ZMXKEY_UP, kUp}, {ZMXKEY_FA, kHeld}});
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  ExpectAfterUpdate({{ZMXKEY_FA, kUp}});
}

TEST_F(InputPad, UnpluggingMidPressReleasesEverything) {
  CVirtualPad pad;
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  pad.Stick(-32768, 0);
  // The d-pad's up and the stick's left come from different sources, so they fill two slots and
  // don't merge into the up-left one.
  ExpectAfterUpdate({{ZMXKEY_FA, kDown}, {ZMXKEY_UP, kDown}, {ZMXKEY_LEFT, kDown}});
  ExpectStick(-127, 0);

  pad.Unplug();
  // Losing the pad looks like letting go of everything: one update of up, then none.
  ExpectAfterUpdate({{ZMXKEY_FA, kUp}, {ZMXKEY_UP, kUp}, {ZMXKEY_LEFT, kUp}});
  ExpectStick(0, 0);
  // From -127 back to 0 is a change of +127.
  EXPECT_EQ(in->GetAjsGrd()[0], 127.0f);
  ExpectAfterUpdate({});
  ZMXINPUT_RECORD rec;
  EXPECT_EQ(ZMX_InputReadAjs(&rec), -1);

  // A pad plugged in with a button held reads it from its first update.
  CVirtualPad next;
  next.Button(SDL_CONTROLLER_BUTTON_B, true);
  ExpectAfterUpdate({{ZMXKEY_FB, kDown}});
  next.Button(SDL_CONTROLLER_BUTTON_B, false);
  ExpectAfterUpdate({{ZMXKEY_FB, kUp}});
}

TEST_F(InputPad, SecondPadIsIgnoredUntilTheFirstGoes) {
  // The pads are attached in the order of declaration, which decides who is first in line.
  CVirtualPad first, second;
  second.Button(SDL_CONTROLLER_BUTTON_A, true);
  second.Stick(0, -32768);
  first.Button(SDL_CONTROLLER_BUTTON_B, true);
  ExpectAfterUpdate({{ZMXKEY_FB, kDown}});
  ExpectStick(0, 0);

  first.Unplug();
  // The change of pads takes one Update: the first pad's button goes up while the second pad's
  // controls, held all along, come down.
  ExpectAfterUpdate({{ZMXKEY_FB, kUp}, {ZMXKEY_FA, kDown}, {ZMXKEY_UP, kDown}});
  ExpectStick(0, 127);

  // The first one back is second in line now.
  CVirtualPad again;
  again.Button(SDL_CONTROLLER_BUTTON_X, true);
  // The X button of the new pad stays unseen, as the pad in use keeps its place.
  ExpectAfterUpdate({{ZMXKEY_FA, kHeld}, {ZMXKEY_UP, kHeld}});
}
