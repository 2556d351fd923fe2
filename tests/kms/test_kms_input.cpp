// The kms back end's evdev input, fed recorded event streams through pipes: keyboard keys
// as the desktop's virtual keys, gamepad controls as the handheld's slots and stick record,
// touch in screen pixels, lost events, and devices that come and go in a watched folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../common/scratch_dir.h"
#include "platform/kms/zmr_kms.h"
#include "platform/zmr_platform.h"

namespace {

struct Msg {
  UINT nMsg;
  WPARAM wParam;
  LPARAM lParam;
};

ZmrEvdevCaps KeyboardCaps() {
  ZmrEvdevCaps c = {};
  c.bKeyboard = true;
  return c;
}

ZmrEvdevCaps PadCaps(INT nMin, INT nMax) {
  ZmrEvdevCaps c = {};
  c.bPad = true;
  c.nAbsMin[ABS_X] = c.nAbsMin[ABS_Y] = nMin;
  c.nAbsMax[ABS_X] = c.nAbsMax[ABS_Y] = nMax;
  return c;
}

ZmrEvdevCaps TabletCaps(bool bMultiTouch) {
  ZmrEvdevCaps c = {};
  c.bPointer = true;
  c.bMultiTouch = bMultiTouch;
  for (INT a : {ABS_X, ABS_Y, ABS_MT_POSITION_X, ABS_MT_POSITION_Y}) c.nAbsMax[a] = 32767;
  return c;
}

// One device: the input reads the pipe's far end as the device's event stream.
class KmsInput : public ::testing::Test {
 protected:
  void SetUp() override {
    in.SetSink(
        [](void* p, UINT m, WPARAM w, LPARAM l) {
          ((std::vector<Msg>*)p)->push_back({m, w, l});
        },
        &msgs);
    in.SetScreenSize(640, 480);
  }
  int Plug(const ZmrEvdevCaps& caps, const char* sName = "event0") {
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_NONBLOCK), 0);
    in.AddDevice(fds[0], caps, sName);
    return fds[1];
  }
  // Events, then a report, then one reading.
  void Send(int fd, std::vector<input_event> evs) {
    evs.push_back(Ev(EV_SYN, SYN_REPORT, 0));
    ASSERT_EQ(write(fd, evs.data(), evs.size() * sizeof(input_event)),
              (ssize_t)(evs.size() * sizeof(input_event)));
    in.Poll();
  }
  static input_event Ev(UINT type, UINT code, INT value) {
    input_event e = {};
    e.type = (unsigned short)type;
    e.code = (unsigned short)code;
    e.value = value;
    return e;
  }
  DWORD PadKeys() { return in.ReadPadKeys(); }

  CZmrKmsInput in;
  std::vector<Msg> msgs;
};

TEST_F(KmsInput, KeyboardKeysAreTheDesktopKeysOfTheSlotTable) {
  const struct {
    UINT nCode;
    INT nVk;
  } cases[] = {
      {KEY_W, 'W'},          {KEY_A, 'A'},           {KEY_S, 'S'},         {KEY_D, 'D'},
      {KEY_Q, 'Q'},          {KEY_E, 'E'},           {KEY_Z, 'Z'},         {KEY_X, 'X'},
      {KEY_LEFTSHIFT, 0xA0}, {KEY_RIGHTSHIFT, 0xA1}, {KEY_LEFTCTRL, 0xA2}, {KEY_RIGHTCTRL, 0xA3},
      {KEY_LEFT, 0x25},      {KEY_RIGHT, 0x27},      {KEY_DOWN, 0x28},     {KEY_UP, 0x26},
      {KEY_PAGEUP, 0x21},    {KEY_PAGEDOWN, 0x22},   {KEY_TAB, 0x09},      {KEY_HOME, 0x24},
      {KEY_END, 0x23},
  };
  int fd = Plug(KeyboardCaps());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nVk);
    msgs.clear();
    Send(fd, {Ev(EV_KEY, c.nCode, 1)});
    EXPECT_TRUE(in.IsKeyDown(c.nVk));
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].nMsg, (UINT)ZMR_WM_KEYDOWN);
    EXPECT_EQ(msgs[0].wParam, ZmrPlat_MessageVk(c.nVk));  // side-less for Shift and Ctrl
    Send(fd, {Ev(EV_KEY, c.nCode, 0)});
    EXPECT_FALSE(in.IsKeyDown(c.nVk));
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[1].nMsg, (UINT)ZMR_WM_KEYUP);
  }
  // Either side answers for the side-less Shift.
  Send(fd, {Ev(EV_KEY, KEY_RIGHTSHIFT, 1)});
  EXPECT_TRUE(in.IsKeyDown(0x10));
  EXPECT_FALSE(in.IsKeyDown(0xA0));
}

TEST_F(KmsInput, ATapBetweenTwoReadingsReadsDownOnceAndRepeatsSayTheKeyWasDown) {
  int fd = Plug(KeyboardCaps());
  Send(fd, {Ev(EV_KEY, KEY_W, 1), Ev(EV_SYN, SYN_REPORT, 0), Ev(EV_KEY, KEY_W, 0)});
  EXPECT_TRUE(in.IsKeyDown('W'));
  EXPECT_FALSE(in.IsKeyDown('W'));

  msgs.clear();
  Send(fd, {Ev(EV_KEY, KEY_A, 1), Ev(EV_KEY, KEY_A, 2)});
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[1].nMsg, (UINT)ZMR_WM_KEYDOWN);
  EXPECT_EQ(msgs[0].lParam, ZmrPlat_KeyParam(true, false));
  EXPECT_EQ(msgs[1].lParam, ZmrPlat_KeyParam(true, true));
  // Keys of a pad or a tablet are not keyboard keys.
  int pad = Plug(PadCaps(-32768, 32767), "event1");
  Send(pad, {Ev(EV_KEY, KEY_B, 1)});
  EXPECT_FALSE(in.IsKeyDown('B'));
}

TEST_F(KmsInput, PadButtonsHoldTheirSlots) {
  const struct {
    UINT nCode;
    INT nSlot;
  } cases[] = {
      {BTN_SOUTH, 12}, {BTN_EAST, 13}, {BTN_WEST, 14},  {BTN_NORTH, 15}, {BTN_TL, 10},
      {BTN_TR, 11},    {BTN_START, 8}, {BTN_SELECT, 9}, {BTN_MODE, 21},
  };
  int fd = Plug(PadCaps(-32768, 32767));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nSlot);
    Send(fd, {Ev(EV_KEY, c.nCode, 1)});
    EXPECT_EQ(PadKeys(), 1u << c.nSlot);
    Send(fd, {Ev(EV_KEY, c.nCode, 0)});
    EXPECT_EQ(PadKeys(), 0u);
  }
  // A press and release between two readings still reads down once.
  Send(fd, {Ev(EV_KEY, BTN_SOUTH, 1), Ev(EV_SYN, SYN_REPORT, 0), Ev(EV_KEY, BTN_SOUTH, 0)});
  EXPECT_EQ(PadKeys(), 1u << 12);
  EXPECT_EQ(PadKeys(), 0u);
}

TEST_F(KmsInput, DpadAndStickGiveEightDirectionsADiagonalAlone) {
  // Slots: up 0, up-left 1, left 2, down-left 3, down 4, down-right 5, right 6, up-right 7.
  // evdev's y grows downwards.
  const struct {
    INT x, y, nSlot;
  } dirs[] = {{0, -1, 0}, {-1, -1, 1}, {-1, 0, 2}, {-1, 1, 3},
              {0, 1, 4},  {1, 1, 5},   {1, 0, 6},  {1, -1, 7}};
  int fd = Plug(PadCaps(-32768, 32767));
  for (const auto& d : dirs) {
    SCOPED_TRACE(d.nSlot);
    Send(fd, {Ev(EV_ABS, ABS_HAT0X, d.x), Ev(EV_ABS, ABS_HAT0Y, d.y)});
    EXPECT_EQ(PadKeys(), 1u << d.nSlot);
    Send(fd, {Ev(EV_ABS, ABS_HAT0X, 0), Ev(EV_ABS, ABS_HAT0Y, 0)});
    Send(fd, {Ev(EV_ABS, ABS_X, d.x * 30000), Ev(EV_ABS, ABS_Y, d.y * 30000)});
    EXPECT_EQ(PadKeys(), 1u << d.nSlot);
    Send(fd, {Ev(EV_ABS, ABS_X, 0), Ev(EV_ABS, ABS_Y, 0)});
    EXPECT_EQ(PadKeys(), 0u);
  }
  // d-pad buttons: up and left together are the up-left diagonal alone.
  Send(fd, {Ev(EV_KEY, BTN_DPAD_UP, 1), Ev(EV_KEY, BTN_DPAD_LEFT, 1)});
  EXPECT_EQ(PadKeys(), 1u << 1);
}

TEST_F(KmsInput, StickRecordHasARadialDeadZoneAndScalesBeyondIt) {
  const struct {
    INT nMin, nMax, rawX, rawY, x, y;
  } cases[] = {
      {-32768, 32767, 0, 0, 0, 0},
      {-32768, 32767, 7900, 0, 0, 0},          // inside the dead zone: exactly 0
      {-32768, 32767, 5600, -5600, 0, 0},      // 7920 from the centre, on a diagonal
      {-32768, 32767, 32767, 0, 127, 0},       // full right
      {-32768, 32767, 0, -32768, 0, 127},      // full up reads positive
      {-32768, 32767, 0, 32767, 0, -127},      // full down
      {-32768, 32767, 20384, 0, 64, 0},        // half way between the dead zone and the edge
      {-32768, 32767, 32767, -32768, 90, 90},  // a corner stays on the unit circle
      {0, 255, 128, 128, 0, 0},                // an unsigned range rests at its middle
      {0, 255, 255, 128, 127, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rawX << "," << c.rawY);
    CZmrKmsInput pad;
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
    pad.AddDevice(fds[0], PadCaps(c.nMin, c.nMax), "event0");
    input_event evs[] = {Ev(EV_ABS, ABS_X, c.rawX), Ev(EV_ABS, ABS_Y, c.rawY),
                         Ev(EV_SYN, SYN_REPORT, 0)};
    ASSERT_EQ(write(fds[1], evs, sizeof(evs)), (ssize_t)sizeof(evs));
    pad.Poll();
    INT x = -1, y = -1;
    EXPECT_TRUE(pad.ReadPadStick(&x, &y));
    EXPECT_NEAR(x, c.x, 1);
    EXPECT_NEAR(y, c.y, 1);
    if (c.x == 0 && c.y == 0) {
      EXPECT_EQ(x, 0);
      EXPECT_EQ(y, 0);
    }
    close(fds[1]);
  }
  INT x = 5, y = 5;
  EXPECT_FALSE(in.ReadPadStick(&x, &y));  // no pad: nothing written
  EXPECT_EQ(x, 5);
}

TEST_F(KmsInput, TheFirstPadIsTheHandheldsTheOthersWaitUntilItGoes) {
  int first = Plug(PadCaps(-32768, 32767), "event0");
  int second = Plug(PadCaps(-32768, 32767), "event1");
  Send(second, {Ev(EV_KEY, BTN_EAST, 1), Ev(EV_ABS, ABS_X, 32767)});
  EXPECT_EQ(PadKeys(), 0u);
  Send(first, {Ev(EV_KEY, BTN_SOUTH, 1)});
  EXPECT_EQ(PadKeys(), 1u << 12);
  // Unplugged while a button is held and a tap is not yet read: neither reads down.
  Send(first, {Ev(EV_KEY, BTN_NORTH, 1), Ev(EV_SYN, SYN_REPORT, 0), Ev(EV_KEY, BTN_NORTH, 0)});
  close(first);
  in.Poll();
  EXPECT_EQ(PadKeys(), (1u << 13) | (1u << 6));  // the second pad's button and stick right
  INT x, y;
  ASSERT_TRUE(in.ReadPadStick(&x, &y));
  EXPECT_EQ(x, 127);
  close(second);
}

TEST_F(KmsInput, TabletTouchLandsOnTheScreenPixel) {
  int fd = Plug(TabletCaps(false));
  // The range's ends are the edge pixels: value v of 0..32767 is pixel v * 639 / 32767.
  const INT x = 100, y = 50;
  Send(fd, {Ev(EV_ABS, ABS_X, x * 32767 / 639 + 1), Ev(EV_ABS, ABS_Y, y * 32767 / 479 + 1)});
  INT px, py;
  in.GetTouchPos(&px, &py);
  EXPECT_EQ(px, x);
  EXPECT_EQ(py, y);
  EXPECT_FALSE(in.IsTouchDown());
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].nMsg, (UINT)ZMR_WM_MOUSEMOVE);
  EXPECT_EQ(msgs[0].lParam, ZmrPlat_PointerParam(x, y));

  Send(fd, {Ev(EV_KEY, BTN_LEFT, 1)});
  EXPECT_TRUE(in.IsTouchDown());
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[1].nMsg, (UINT)ZMR_WM_LBUTTONDOWN);
  Send(fd, {Ev(EV_ABS, ABS_X, 32767), Ev(EV_ABS, ABS_Y, 0), Ev(EV_KEY, BTN_LEFT, 0)});
  in.GetTouchPos(&px, &py);
  EXPECT_EQ(px, 639);
  EXPECT_EQ(py, 0);
  EXPECT_FALSE(in.IsTouchDown());
  EXPECT_EQ(msgs.back().nMsg, (UINT)ZMR_WM_LBUTTONUP);
}

TEST_F(KmsInput, MultiTouchFollowsSlotZeroOnly) {
  int fd = Plug(TabletCaps(true));
  Send(fd, {Ev(EV_ABS, ABS_MT_SLOT, 0), Ev(EV_ABS, ABS_MT_TRACKING_ID, 7),
            Ev(EV_ABS, ABS_MT_POSITION_X, 0), Ev(EV_ABS, ABS_MT_POSITION_Y, 32767),
            Ev(EV_KEY, BTN_TOUCH, 1)});
  INT px, py;
  in.GetTouchPos(&px, &py);
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 479);
  EXPECT_TRUE(in.IsTouchDown());
  // A second finger moves nothing; lifting it ends nothing.
  Send(fd, {Ev(EV_ABS, ABS_MT_SLOT, 1), Ev(EV_ABS, ABS_MT_TRACKING_ID, 8),
            Ev(EV_ABS, ABS_MT_POSITION_X, 32767)});
  Send(fd, {Ev(EV_ABS, ABS_MT_TRACKING_ID, -1)});
  in.GetTouchPos(&px, &py);
  EXPECT_EQ(px, 0);
  EXPECT_TRUE(in.IsTouchDown());
  Send(fd,
       {Ev(EV_ABS, ABS_MT_SLOT, 0), Ev(EV_ABS, ABS_MT_TRACKING_ID, -1), Ev(EV_KEY, BTN_TOUCH, 0)});
  EXPECT_FALSE(in.IsTouchDown());
}

TEST_F(KmsInput, LostEventsAreSkippedToTheNextReport) {
  int fd = Plug(KeyboardCaps());
  Send(fd, {Ev(EV_KEY, KEY_W, 1)});
  in.IsKeyDown('W');
  // After SYN_DROPPED the rest of the report is stale: W's release and A's press are lost,
  // and a stream that cannot be asked holds nothing afterwards.
  Send(fd, {Ev(EV_SYN, SYN_DROPPED, 0), Ev(EV_KEY, KEY_A, 1)});
  EXPECT_FALSE(in.IsKeyDown('W'));
  EXPECT_FALSE(in.IsKeyDown('A'));
  EXPECT_EQ(msgs.back().nMsg, (UINT)ZMR_WM_KEYUP);
  Send(fd, {Ev(EV_KEY, KEY_D, 1)});
  EXPECT_TRUE(in.IsKeyDown('D'));
}

TEST_F(KmsInput, AnUnpluggedDeviceReleasesWhatOnlyItHeld) {
  int a = Plug(KeyboardCaps(), "event0");
  int b = Plug(KeyboardCaps(), "event1");
  int pad = Plug(PadCaps(-32768, 32767), "event2");
  Send(a, {Ev(EV_KEY, KEY_W, 1), Ev(EV_KEY, KEY_A, 1)});
  Send(b, {Ev(EV_KEY, KEY_W, 1)});
  Send(pad, {Ev(EV_KEY, BTN_SOUTH, 1), Ev(EV_ABS, ABS_X, 32767)});
  in.IsKeyDown('W');
  in.IsKeyDown('A');
  PadKeys();
  msgs.clear();
  close(a);  // the stream ends as an unplugged device's does
  close(pad);
  in.Poll();
  EXPECT_EQ(in.DeviceCount(), 1u);
  EXPECT_TRUE(in.IsKeyDown('W'));  // still held on the other keyboard
  EXPECT_FALSE(in.IsKeyDown('A'));
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].nMsg, (UINT)ZMR_WM_KEYUP);
  EXPECT_EQ(msgs[0].wParam, (WPARAM)'A');
  EXPECT_EQ(PadKeys(), 0u);
  INT x, y;
  EXPECT_FALSE(in.ReadPadStick(&x, &y));
  close(b);
}

// Devices appear and vanish in a watched folder: FIFOs stand in for event nodes, described
// by the probe as keyboards.
bool FifoKeyboard(int, ZmrEvdevCaps* pCaps) {
  *pCaps = KeyboardCaps();
  return true;
}

TEST_F(KmsInput, DevicesComeAndGoInTheWatchedFolder) {
  ScratchDir dir;
  const std::string sFirst = dir.Dir() + "/event4", sLater = dir.Dir() + "/event9";
  ASSERT_EQ(mkfifo(sFirst.c_str(), 0600), 0);
  int first = open(sFirst.c_str(), O_RDWR | O_NONBLOCK);  // a writer, so the stream stays open
  ASSERT_TRUE(in.Open(dir.Dir().c_str(), FifoKeyboard));
  EXPECT_EQ(in.DeviceCount(), 1u);  // there at the start

  ASSERT_EQ(mkfifo((dir.Dir() + "/mouse0").c_str(), 0600), 0);  // not an event node
  ASSERT_EQ(mkfifo(sLater.c_str(), 0600), 0);
  int later = open(sLater.c_str(), O_RDWR | O_NONBLOCK);
  in.Poll();
  EXPECT_EQ(in.DeviceCount(), 2u);
  Send(later, {Ev(EV_KEY, KEY_LEFTSHIFT, 1)});
  EXPECT_TRUE(in.IsKeyDown(0xA0));

  msgs.clear();
  ASSERT_EQ(unlink(sLater.c_str()), 0);
  in.Poll();
  EXPECT_EQ(in.DeviceCount(), 1u);
  EXPECT_FALSE(in.IsKeyDown(0xA0));
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].nMsg, (UINT)ZMR_WM_KEYUP);

  Send(first, {Ev(EV_KEY, KEY_D, 1)});
  EXPECT_TRUE(in.IsKeyDown('D'));
  close(first);
  close(later);
}

}  // namespace
