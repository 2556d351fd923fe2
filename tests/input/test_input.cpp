// The input object without a readable window: raw states come only from SetCurKey,
// SetCurTsb and SetTsbPos, and the back end reads everything as released.
#include <gtest/gtest.h>

#include <string>

#include "ZMX_Input.h"
#include "../common/recording_device.h"

namespace {

// Drives the input object with a null window, so raw states and positions come from its setters
// alone. The fixture creates a fresh object for each test and destroys it afterwards. Its tests
// set raw values, call Update and then query: Update takes what was set as the old states,
// compares them with a reading in which everything is released, and derives up or none. Two plain
// tests cover the factory and the back-end read functions called directly.
class InputNoWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ZMX_CreateInput(nullptr, &in, nullptr, nullptr, nullptr, nullptr), 0);
  }
  void TearDown() override { ZMX_DestroyInput(&in); }

  void SetTsb(FLOAT x, FLOAT y) {
    FLOAT p[3] = {x, y, 0};
    in->SetTsbPos(p);
  }

  PZMX_INPUT in = nullptr;
};

}  // namespace

TEST(Input, FactoryOpensBackEndAndTellsTheDevice) {
  RecordingDevice dev;
  PZMX_INPUT in = nullptr;
  testing::internal::CaptureStdout();
  ASSERT_EQ(ZMX_CreateInput(nullptr, &in, &dev, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Key Open Success\n");
  EXPECT_EQ(dev.input, (ZMR_HANDLE)in);
  EXPECT_EQ(in->GetActive(), 1);

  testing::internal::CaptureStdout();
  EXPECT_EQ(ZMX_DestroyInput(&in), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Input Close Success\n");
  EXPECT_EQ(in, nullptr);
  EXPECT_EQ(ZMX_DestroyInput(&in), 0);  // second call sees null
}

TEST(Input, BackEndWithoutWindowReadsNothing) {
  testing::internal::CaptureStdout();
  ZMX_InputOpen(nullptr);
  BYTE keys[ZMXINPUT_MAX_KEY];
  // The 7s here and the 1, 2, 3 below show what a failed read touches: the key buffer and the
  // stick record keep their values, while the touch record is overwritten with ZMXINPUT_DEFAULT.
  memset(keys, 7, sizeof(keys));
  EXPECT_EQ(ZMX_InputReadKey(keys), ZMR_ENOTREADY);
  EXPECT_EQ(keys[0], 7);
  ZMXINPUT_RECORD tsb = {1, 2, 3};
  EXPECT_EQ(ZMX_InputReadTsb(&tsb), ZMR_ENOTREADY);
  EXPECT_EQ(tsb.nState, ZMXINPUT_DEFAULT);
  EXPECT_EQ(tsb.nX, ZMXINPUT_DEFAULT);
  EXPECT_EQ(tsb.nY, ZMXINPUT_DEFAULT);
  ZMXINPUT_RECORD ajs = {1, 2, 3};
  EXPECT_EQ(ZMX_InputReadAjs(&ajs), -1);
  EXPECT_EQ(ajs.nX, 2);
  ZMX_InputClose();
  testing::internal::GetCapturedStdout();
}

// Raw bytes set between two updates become the old states of the next derivation; the
// reader then reports everything released. Only an old value of exactly 1 was down.
TEST_F(InputNoWindow, OldStatesDeriveAgainstReleasedReading) {
  BYTE keys[40];
  // Indices 1, 5, 9 and so on hold 1 and should read up; 2, 6, 10 hold 5, which does not count as
  // down, and read none. Forty entries are more than the map holds.
  for (int i = 0; i < 40; ++i) keys[i] = (BYTE)(i % 4 == 1 ? 1 : i % 4 == 2 ? 5 : 0);
  in->SetCurKey(keys, 40);
  BYTE tsb[8] = {1, 0, 1, 9, 1, 1, 1, 1};
  in->SetCurTsb(tsb, 8);
  EXPECT_EQ(in->Update(), 0);

  for (int i = 0; i < ZMXINPUT_MAX_KEY; ++i)
    EXPECT_EQ(in->KeyState(i), (ZMR_STATE)(i % 4 == 1 ? ZMXINPUT_KEYUP : ZMXINPUT_KEYNONE)) << i;
  const BYTE expectTsb[4] = {ZMXINPUT_KEYUP, ZMXINPUT_KEYNONE, ZMXINPUT_KEYUP, ZMXINPUT_KEYNONE};
  for (int i = 0; i < ZMXINPUT_MAX_TSB; ++i) EXPECT_EQ(in->GetTsbMap()[i], expectTsb[i]) << i;
  // No phantom touch: a window that cannot be read is a released touch.
  EXPECT_EQ(in->GetTsbPos()[0], 0);
  EXPECT_EQ(in->GetTsbPos()[1], 0);

  // Up lasts for one Update: the old states are now the released ones just read.
  EXPECT_EQ(in->Update(), 0);
  for (int i = 0; i < ZMXINPUT_MAX_KEY; ++i)
    EXPECT_EQ(in->KeyState(i), (ZMR_STATE)ZMXINPUT_KEYNONE) << i;

  // Zero and negative lengths copy nothing; out-of-range indices read 0.
  in->SetCurKey(keys, 0);
  in->SetCurKey(keys, -3);
  in->SetCurKey(nullptr, 4);
  // keys[1] is 1, so slot 1 would read up here had either of the first two calls copied it.
  in->Update();
  EXPECT_EQ(in->KeyState(1), (ZMR_STATE)ZMXINPUT_KEYNONE);
  EXPECT_EQ(in->KeyState(32), 0u);
  EXPECT_EQ(in->KeyState(-1), 0u);
  EXPECT_EQ(in->TsbState(4), 0u);
}

TEST_F(InputNoWindow, InactiveAnswersOnlyStateQueries) {
  BYTE key = 1;
  in->SetCurKey(&key, 1);
  in->SetCurTsb(&key, 1);
  in->Update();
  SetTsb(10, 10);

  // Slot 0 held a raw 1 before Update, so the up queries answer 1; the touch at (10, 10) lies on
  // the rectangle's corner.
  struct {
    const char* what;
    ZMR_STATE (*query)(PZMX_INPUT);
    ZMR_STATE active;
  } cases[] = {
      {"KeyUp", [](PZMX_INPUT p) { return p->KeyUp(0); }, 1},
      {"KeyDown", [](PZMX_INPUT p) { return p->KeyDown(0); }, 0},
      {"KeyPress", [](PZMX_INPUT p) { return p->KeyPress(0); }, 0},
      {"KeyState", [](PZMX_INPUT p) { return p->KeyState(0); }, ZMXINPUT_KEYUP},
      {"TsbUp", [](PZMX_INPUT p) { return p->TsbUp(0); }, 1},
      {"TsbState", [](PZMX_INPUT p) { return p->TsbState(0); }, ZMXINPUT_KEYUP},
      {"IsInRect", [](PZMX_INPUT p) { return p->IsInRect(0, 0, 10, 10); }, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.query(in), c.active) << c.what;
  in->SetActive(0);
  EXPECT_EQ(in->GetActive(), 0);
  for (const auto& c : cases) {
    // SetActive(0) keeps the derived states and silences the other queries. The name decides the
    // expectation, so a new row for a state query needs "State" in it.
    bool isState = std::string(c.what).find("State") != std::string::npos;
    EXPECT_EQ(c.query(in), isState ? c.active : 0u) << c.what << " inactive";
  }
}

TEST_F(InputNoWindow, RectBoundsAreInclusive) {
  // 10.01 and -0.5 would fall inside if positions were cut to integers, so the comparison must
  // stay in FLOAT.
  struct {
    FLOAT x, y;
    ZMR_STATE in;
  } cases[] = {
      {10, 10, 1}, {0, 0, 1}, {5, 7, 1}, {10.5f, 10, 0}, {-0.5f, 5, 0}, {5, 10.01f, 0},
  };
  for (const auto& c : cases) {
    SetTsb(c.x, c.y);
    EXPECT_EQ(in->IsInRect(0, 0, 10, 10), c.in) << c.x << "," << c.y;
  }
}

TEST_F(InputNoWindow, GradientsAndResetAndStick) {
  SetTsb(10, 20);
  in->Update();
  // The gradient is the new position less the one at the previous Update: 15 - 10 = 5 and 18 - 20
  // = -2.
  SetTsb(15, 18);
  in->Update();
  const FLOAT* g = in->GetTsbGrd();
  EXPECT_EQ(g[0], 5);
  EXPECT_EQ(g[1], -2);
  EXPECT_EQ(g[2], 0);
  EXPECT_EQ(in->IsTsbMove(), 1u);
  in->Update();
  EXPECT_EQ(in->IsTsbMove(), 0u);

  // The desktop has no stick: it stays at zero and never moves.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(in->GetAjsPos()[i], 0);
    EXPECT_EQ(in->GetAjsGrd()[i], 0);
  }
  EXPECT_EQ(in->IsAjsMove(), 0u);

  BYTE keys[4] = {1, 1, 1, 1};
  in->SetCurKey(keys, 4);
  in->SetCurTsb(keys, 4);
  SetTsb(3, 4);
  // Reset must drop raw values that no Update has seen yet, otherwise the ones set above would
  // read up after the next one.
  in->Reset();
  for (int i = 0; i < ZMXINPUT_MAX_KEY; ++i) EXPECT_EQ(in->GetKeyMap()[i], 0) << i;
  EXPECT_EQ(in->GetTsbPos()[0], 0);
  EXPECT_EQ(in->GetTsbPos()[1], 0);
  in->Update();  // re-derived from zero old states
  EXPECT_EQ(in->KeyState(0), (ZMR_STATE)ZMXINPUT_KEYNONE);
  EXPECT_EQ(in->TsbState(0), (ZMR_STATE)ZMXINPUT_KEYNONE);
}
