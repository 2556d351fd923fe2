// Input from evdev: keyboards, gamepads and touch or pointer devices under /dev/input,
// read non-blocking, hot-plugged through inotify. Keyboard keys become the desktop's
// virtual keys (the desktop reader's table then gives the slots); pad controls become the
// slots and the stick record directly (zmr_pad.h); touch becomes the pointer and button.
#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <linux/input.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <climits>
#include <cstring>

#include "ZMR_Base.h"
#include "platform/kms/zmr_kms.h"
#include "platform/zmr_platform.h"

namespace {

// evdev key code and the desktop virtual key that the desktop key table reads.
struct KeyVk {
  UINT nCode;
  INT nVk;
};
// VkOfKey, the probe and Resync all go through this table, so a new row reaches all three. Each
// nVk must be 1 to 255: it indexes keyDown, and 0 is VkOfKey's answer for an unknown key.
const KeyVk kKeyVks[] = {
    {KEY_A, 'A'},           {KEY_B, 'B'},         {KEY_C, 'C'},          {KEY_D, 'D'},
    {KEY_E, 'E'},           {KEY_F, 'F'},         {KEY_G, 'G'},          {KEY_H, 'H'},
    {KEY_I, 'I'},           {KEY_J, 'J'},         {KEY_K, 'K'},          {KEY_L, 'L'},
    {KEY_M, 'M'},           {KEY_N, 'N'},         {KEY_O, 'O'},          {KEY_P, 'P'},
    {KEY_Q, 'Q'},           {KEY_R, 'R'},         {KEY_S, 'S'},          {KEY_T, 'T'},
    {KEY_U, 'U'},           {KEY_V, 'V'},         {KEY_W, 'W'},          {KEY_X, 'X'},
    {KEY_Y, 'Y'},           {KEY_Z, 'Z'},         {KEY_0, '0'},          {KEY_1, '1'},
    {KEY_2, '2'},           {KEY_3, '3'},         {KEY_4, '4'},          {KEY_5, '5'},
    {KEY_6, '6'},           {KEY_7, '7'},         {KEY_8, '8'},          {KEY_9, '9'},
    {KEY_BACKSPACE, 0x08},  {KEY_TAB, 0x09},      {KEY_ENTER, 0x0D},     {KEY_ESC, 0x1B},
    {KEY_SPACE, 0x20},      {KEY_PAGEUP, 0x21},   {KEY_PAGEDOWN, 0x22},  {KEY_END, 0x23},
    {KEY_HOME, 0x24},       {KEY_LEFT, 0x25},     {KEY_UP, 0x26},        {KEY_RIGHT, 0x27},
    {KEY_DOWN, 0x28},       {KEY_INSERT, 0x2D},   {KEY_DELETE, 0x2E},    {KEY_F1, 0x70},
    {KEY_F2, 0x71},         {KEY_F3, 0x72},       {KEY_F4, 0x73},        {KEY_F5, 0x74},
    {KEY_F6, 0x75},         {KEY_F7, 0x76},       {KEY_F8, 0x77},        {KEY_F9, 0x78},
    {KEY_F10, 0x79},        {KEY_F11, 0x7A},      {KEY_F12, 0x7B},       {KEY_LEFTSHIFT, 0xA0},
    {KEY_RIGHTSHIFT, 0xA1}, {KEY_LEFTCTRL, 0xA2}, {KEY_RIGHTCTRL, 0xA3}, {KEY_LEFTALT, 0xA4},
    {KEY_RIGHTALT, 0xA5},
};

INT VkOfKey(UINT nCode) {
  for (const KeyVk& k : kKeyVks)
    if (k.nCode == nCode) return k.nVk;
  return 0;
}

// Gamepad buttons and the slots they hold (zmr_pad.h).
struct ButtonSlot {
  UINT nCode;
  INT nSlot;
};
// Slots are used as bit numbers in a 32-bit mask, so each must stay below 32. SlotOfButton answers
// -1 for no match, which leaves 0 usable as a slot.
const ButtonSlot kButtonSlots[] = {
    {BTN_SOUTH, ZMXKEY_FA},    {BTN_EAST, ZMXKEY_FB},       {BTN_WEST, ZMXKEY_FX},
    {BTN_NORTH, ZMXKEY_FY},    {BTN_TL, ZMXKEY_FL},         {BTN_TR, ZMXKEY_FR},
    {BTN_START, ZMXKEY_START}, {BTN_SELECT, ZMXKEY_SELECT}, {BTN_MODE, ZMXKEY_HOME},
};

INT SlotOfButton(UINT nCode) {
  for (const ButtonSlot& b : kButtonSlots)
    if (b.nCode == nCode) return b.nSlot;
  return -1;
}

// One axis value scaled into 0..nPixels-1: the range's ends are the screen's edge pixels.
INT ScaleToPixels(INT nValue, INT nMin, INT nMax, INT nPixels) {
  // An axis the device lacks has the range 0..0; it gives pixel 0 here instead of a division by
  // zero.
  if (nMax <= nMin || nPixels <= 1) return 0;
  long long v = nValue < nMin ? nMin : (nValue > nMax ? nMax : nValue);
  // Doubling both sides and adding the range rounds to the nearest pixel in integers. With 0..4095
  // on 640 pixels, 2048 gives (2048 * 639 * 2 + 4095) / 8190 = 320, and 4095 gives 639.
  return (INT)(((v - nMin) * (nPixels - 1) * 2 + (nMax - nMin)) / (2LL * (nMax - nMin)));
}

// One stick axis as -32767..32767 of the device's range, whatever its ends.
INT CentredAxis(INT nValue, INT nMin, INT nMax) {
  if (nMax <= nMin) return 0;
  // Maps the range to -1..1 first. For 0..255, 0 gives -32767, 255 gives 32767 and 128 gives 128,
  // as the true middle is 127.5. The symmetric result lets StickOf negate y without overflow.
  double u = 2.0 * ((double)nValue - nMin) / ((double)nMax - nMin) - 1.0;
  return (INT)std::lround(32767 * (u < -1 ? -1 : (u > 1 ? 1 : u)));
}

// The stick record of a pad's left stick (evdev's y grows downwards).
void StickOf(const ZmrEvdevCaps& c, INT nAxisX, INT nAxisY, INT* x, INT* y) {
  ZmrPad_StickRecord(CentredAxis(nAxisX, c.nAbsMin[ABS_X], c.nAbsMax[ABS_X]),
                     -CentredAxis(nAxisY, c.nAbsMin[ABS_Y], c.nAbsMax[ABS_Y]), 32767, x, y);
}

}  // namespace

bool ZmrEvdev_Probe(int fd, ZmrEvdevCaps* pCaps) {
  libevdev* dev = nullptr;
  if (libevdev_new_from_fd(fd, &dev) < 0) return false;
  ZmrEvdevCaps c = {};
  // One key of the table is enough to count as a keyboard. A device may be a keyboard and a pad at
  // once, but a pad is never a pointer, because its ABS_X and ABS_Y are the stick.
  for (const KeyVk& k : kKeyVks)
    c.bKeyboard = c.bKeyboard || libevdev_has_event_code(dev, EV_KEY, k.nCode);
  c.bPad = libevdev_has_event_code(dev, EV_KEY, BTN_SOUTH) ||
           libevdev_has_event_code(dev, EV_KEY, BTN_GAMEPAD);
  c.bMultiTouch = libevdev_has_event_code(dev, EV_ABS, ABS_MT_POSITION_X) &&
                  libevdev_has_event_code(dev, EV_ABS, ABS_MT_POSITION_Y);
  c.bPointer = !c.bPad && (c.bMultiTouch || (libevdev_has_event_code(dev, EV_ABS, ABS_X) &&
                                             libevdev_has_event_code(dev, EV_ABS, ABS_Y)));
  // Absent axes return null and keep the zero range, which the scaling functions treat as no axis.
  for (UINT a = 0; a < 0x40; ++a) {
    if (const input_absinfo* info = libevdev_get_abs_info(dev, a)) {
      c.nAbsMin[a] = info->minimum;
      c.nAbsMax[a] = info->maximum;
    }
  }
  // Frees only libevdev's own record; the descriptor stays open and still belongs to the caller.
  libevdev_free(dev);
  *pCaps = c;
  return c.bKeyboard || c.bPad || c.bPointer;
}

bool CZmrKmsInput::Open(const char* sDir, ZmrEvdevProbe pProbe) {
  Close();
  m_sDir = sDir;
  m_pProbe = pProbe;
  // The watch is set up before the folder is scanned, so a device that appears in between is not
  // missed. One found both ways is opened once, as TryOpen skips names it already holds.
  m_nWatchFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (m_nWatchFd < 0) return false;
  // Attribute changes too: a node can appear before udev lets the program open it.
  if (inotify_add_watch(m_nWatchFd, sDir,
                        IN_CREATE | IN_ATTRIB | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM) < 0) {
    close(m_nWatchFd);
    m_nWatchFd = -1;
    return false;
  }
  for (INT i = 0; i < 64; ++i) {
    char sName[16];
    std::snprintf(sName, sizeof(sName), "event%d", i);
    TryOpen(sName);
  }
  return true;
}

// Also run by the destructor and at the start of Open. Unlike Remove it sends no release messages
// for keys or touches still held.
void CZmrKmsInput::Close() {
  for (const Device& d : m_devices) close(d.fd);
  m_devices.clear();
  if (m_nWatchFd >= 0) close(m_nWatchFd);
  m_nWatchFd = -1;
}

// Takes over the descriptor, which Remove or Close closes later. The device starts with nothing
// held. Appending may move the other entries, so no Device reference may be kept across this call.
void CZmrKmsInput::AddDevice(int fd, const ZmrEvdevCaps& caps, const char* sName) {
  Device d = {};
  d.fd = fd;
  d.sName = sName;
  d.caps = caps;
  m_devices.push_back(d);
}

void CZmrKmsInput::TryOpen(const char* sName) {
  // Other nodes in the folder, such as mouse0 or js0, are passed over. The name check below
  // matters because creation and each attribute change of one node lead here.
  if (std::strncmp(sName, "event", 5) != 0) return;
  for (const Device& d : m_devices)
    if (d.sName == sName) return;
  std::string sPath = m_sDir + "/" + sName;
  int fd = open(sPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;  // not yet readable: tried again on its next attribute change
  ZmrEvdevCaps caps;
  if (!m_pProbe(fd, &caps)) {
    close(fd);
    return;
  }
  AddDevice(fd, caps, sName);
}

void CZmrKmsInput::Remove(size_t i) {
  // The handheld's pad going reads released at once, presses not yet read included.
  if (&m_devices[i] == ActivePad())
    for (INT nSlot = 0; nSlot < 32; ++nSlot) m_padPresses.Read(nSlot, 0);
  // Copied out because erasing shifts later devices into this place. With the entry gone,
  // AnyKeyDown and the touch test below see only the remaining devices, while the copy still tells
  // what was held and which descriptor to close.
  Device gone = m_devices[i];
  m_devices.erase(m_devices.begin() + (long)i);
  close(gone.fd);
  // What only this device held is released, so no key stays down.
  for (INT vk = 1; vk < 256; ++vk)
    if (gone.keyDown[vk] && !AnyKeyDown(vk))
      Send(ZMR_WM_KEYUP, ZmrPlat_MessageVk(vk), ZmrPlat_KeyParam(false, true));
  if (gone.bTouchShown) {
    bool bOther = false;
    for (const Device& d : m_devices) bOther = bOther || d.bTouchShown;
    if (!bOther) Send(ZMR_WM_LBUTTONUP, 0, ZmrPlat_PointerParam(m_nTouchX, m_nTouchY));
  }
}

void CZmrKmsInput::ReadWatch() {
  // Aligned because the event records are read in place. Each record is followed by len bytes of
  // name, so the step to the next one is the header size plus len.
  alignas(inotify_event) char buf[4096];
  for (;;) {
    ssize_t n = read(m_nWatchFd, buf, sizeof(buf));
    // The descriptor is non-blocking: an empty queue makes read fail, which ends the loop.
    if (n <= 0) return;
    for (char* p = buf; p < buf + n;) {
      const inotify_event* e = (const inotify_event*)p;
      p += sizeof(inotify_event) + e->len;
      // Events without a name concern the folder itself or the queue, not a device in it.
      if (!e->len) continue;
      if (e->mask & (IN_DELETE | IN_MOVED_FROM)) {
        // Remove(i--) steps back so the entry that moves into the gap is checked too. At 0 the
        // unsigned index wraps and the loop's ++i returns it to 0.
        for (size_t i = 0; i < m_devices.size(); ++i)
          if (m_devices[i].sName == e->name) Remove(i--);
      } else {
        TryOpen(e->name);
      }
    }
  }
}

void CZmrKmsInput::Poll() {
  if (m_nWatchFd >= 0) ReadWatch();
  for (size_t i = 0; i < m_devices.size(); ++i) {
    // Read may remove its own device, which shows only in the count. With three devices and the
    // second one going, the third moves to index 1; i drops to 0 and the loop brings it back to 1.
    size_t nBefore = m_devices.size();
    Read(m_devices[i]);
    if (m_devices.size() < nBefore) --i;  // it went while being read
  }
}

void CZmrKmsInput::Read(Device& d) {
  input_event ev[64];
  for (;;) {
    ssize_t n = read(d.fd, ev, sizeof(ev));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    if (n <= 0) {  // unplugged (ENODEV) or the end of a recorded stream
      // Remove needs an index, so the device is found by its address. Return at once afterwards: d
      // then refers to another device or to none.
      for (size_t i = 0; i < m_devices.size(); ++i)
        if (&m_devices[i] == &d) return Remove(i);
      return;
    }
    for (ssize_t i = 0; i < n / (ssize_t)sizeof(input_event); ++i) {
      // The kernel's buffer overflowed. What follows up to the next SYN_REPORT is an incomplete
      // set of changes, so it is discarded and the state is asked for anew.
      if (ev[i].type == EV_SYN && ev[i].code == SYN_DROPPED) {
        d.bDropping = true;
      } else if (d.bDropping) {
        if (ev[i].type == EV_SYN && ev[i].code == SYN_REPORT) Resync(d);
      } else {
        Apply(d, ev[i].type, ev[i].code, ev[i].value);
      }
    }
  }
}

// After lost events: the device's keys and buttons as it holds them now (a recorded
// stream, which cannot be asked, holds none).
void CZmrKmsInput::Resync(Device& d) {
  d.bDropping = false;
  unsigned long bits[KEY_CNT / (8 * sizeof(long)) + 1] = {};
  bool bKnown = ioctl(d.fd, EVIOCGKEY(sizeof(bits)), bits) >= 0;
  // The kernel fills one bit per key code. With 64-bit longs, code 330 is bit 10 of word 5.
  auto held = [&](UINT code) {
    return bKnown && (bits[code / (8 * sizeof(long))] >> (code % (8 * sizeof(long))) & 1) != 0;
  };
  // Only keys that differ go through KeyChange, so a key released during the gap gets its key-up
  // message and one still held gets no second key-down.
  for (const KeyVk& k : kKeyVks)
    if ((d.keyDown[k.nVk] != 0) != held(k.nCode)) KeyChange(d, k.nVk, held(k.nCode), false);
  d.nButtonSlots = 0;
  for (const ButtonSlot& b : kButtonSlots)
    if (held(b.nCode)) d.nButtonSlots |= 1u << b.nSlot;
  if (!d.caps.bMultiTouch) d.bTouch = held(BTN_TOUCH) || held(BTN_LEFT);
  // The SYN_REPORT that ended the gap never reaches Apply, so the rebuilt buttons and touch are
  // published here.
  Report(d);
}

bool CZmrKmsInput::AnyKeyDown(INT vk) const {
  for (const Device& d : m_devices)
    if (d.keyDown[vk]) return true;
  return false;
}

void CZmrKmsInput::KeyChange(Device& d, INT vk, bool bDown, bool bRepeat) {
  // Taken over all keyboards and before this device's state changes; afterwards the old state
  // could not be told.
  bool bWasDown = AnyKeyDown(vk);
  d.keyDown[vk] = bDown ? 1 : 0;
  if (bDown) m_keyPresses.Press(vk);
  // Another keyboard still holding the key keeps it down.
  if (!bDown && AnyKeyDown(vk)) return;
  // A second keyboard pressing a held key sends nothing, while an auto-repeat does, marked as
  // already down. If keyboards A and B both hold Shift, only the first press and the last release
  // send messages.
  if (bDown && bWasDown && !bRepeat) return;
  Send(bDown ? ZMR_WM_KEYDOWN : ZMR_WM_KEYUP, ZmrPlat_MessageVk(vk),
       ZmrPlat_KeyParam(bDown, bWasDown));
}

// Keys are passed on at once, whereas pad and touch changes are only stored in d until the
// SYN_REPORT that closes their set.
void CZmrKmsInput::Apply(Device& d, UINT nType, UINT nCode, INT nValue) {
  if (nType == EV_KEY) {
    if (INT vk = d.caps.bKeyboard ? VkOfKey(nCode) : 0) {
      // evdev key values are 0 for up, 1 for down and 2 for auto-repeat.
      KeyChange(d, vk, nValue != 0, nValue == 2);
    } else if (INT nSlot = d.caps.bPad ? SlotOfButton(nCode) : -1; nSlot >= 0) {
      d.nButtonSlots = nValue ? d.nButtonSlots | (1u << nSlot) : d.nButtonSlots & ~(1u << nSlot);
    } else if (d.caps.bPad && nCode >= BTN_DPAD_UP && nCode <= BTN_DPAD_RIGHT) {
      // Pads that report the d-pad as four buttons are turned into the same hat values as those
      // with ABS_HAT0X and ABS_HAT0Y. A release centres that axis.
      INT nStep = nValue ? 1 : 0;
      if (nCode == BTN_DPAD_UP) d.nHatY = -nStep;
      if (nCode == BTN_DPAD_DOWN) d.nHatY = nStep;
      if (nCode == BTN_DPAD_LEFT) d.nHatX = -nStep;
      if (nCode == BTN_DPAD_RIGHT) d.nHatX = nStep;
    } else if (d.caps.bPointer && !d.caps.bMultiTouch &&
               (nCode == BTN_TOUCH || nCode == BTN_LEFT)) {
      d.bTouch = nValue != 0;
    }
  } else if (nType == EV_ABS) {
    if (d.caps.bPad) {
      if (nCode == ABS_X) d.nAxisX = nValue;
      if (nCode == ABS_Y) d.nAxisY = nValue;
      if (nCode == ABS_HAT0X) d.nHatX = nValue < 0 ? -1 : (nValue > 0);
      if (nCode == ABS_HAT0Y) d.nHatY = nValue < 0 ? -1 : (nValue > 0);
    } else if (d.caps.bMultiTouch) {
      // The kernel names a slot only when it changes, so the number is kept between events and
      // reports. Only slot 0, one finger, moves the pointer.
      if (nCode == ABS_MT_SLOT) d.nMtSlot = nValue;
      if (d.nMtSlot != 0) return;
      // A tracking id of -1 means that the finger left the slot; any other id is a contact.
      if (nCode == ABS_MT_TRACKING_ID) d.bTouch = nValue >= 0;
      if (nCode == ABS_MT_POSITION_X) d.nRawX = nValue;
      if (nCode == ABS_MT_POSITION_Y) d.nRawY = nValue;
    } else if (d.caps.bPointer) {
      if (nCode == ABS_X) d.nRawX = nValue;
      if (nCode == ABS_Y) d.nRawY = nValue;
    }
  } else if (nType == EV_SYN && nCode == SYN_REPORT) {
    Report(d);
  }
}

// A report ends a set of changes that belong together: the pad's directions and the touch
// position are taken as a whole.
void CZmrKmsInput::Report(Device& d) {
  if (d.caps.bPad) {
    INT x = 0, y = 0;
    StickOf(d.caps, d.nAxisX, d.nAxisY, &x, &y);
    // The hat's y is negated because evdev counts it downwards. Buttons, d-pad and stick are
    // merged, so a direction stays held while either the d-pad or the stick gives it.
    DWORD nSlots = d.nButtonSlots | ZmrPad_Bit(ZmrPad_DirectionSlot(d.nHatX, -d.nHatY)) |
                   ZmrPad_Bit(ZmrPad_StickSlot(x, y));
    // Only slots that were clear in the previous report are latched: going from binary 0101 to
    // 0110 latches 0010. Waiting pads latch nothing, but their nPadSlots is kept current for when
    // they take over.
    if (&d == ActivePad())
      for (INT i = 0; i < 32; ++i)
        if ((nSlots & ~d.nPadSlots) & (1u << i)) m_padPresses.Press(i);
    d.nPadSlots = nSlots;
  }
  if (!d.caps.bPointer) return;
  INT nAxisX = d.caps.bMultiTouch ? ABS_MT_POSITION_X : ABS_X;
  INT nAxisY = d.caps.bMultiTouch ? ABS_MT_POSITION_Y : ABS_Y;
  INT x = ScaleToPixels(d.nRawX, d.caps.nAbsMin[nAxisX], d.caps.nAbsMax[nAxisX], m_nScreenW);
  INT y = ScaleToPixels(d.nRawY, d.caps.nAbsMin[nAxisY], d.caps.nAbsMax[nAxisY], m_nScreenH);
  // The move goes out before the button change, so a new touch is pressed at its own place and not
  // at the last one. It therefore still carries the old button state.
  if (x != m_nTouchX || y != m_nTouchY) {
    m_nTouchX = x;
    m_nTouchY = y;
    Send(ZMR_WM_MOUSEMOVE, d.bTouchShown ? ZMR_MK_LBUTTON : 0, ZmrPlat_PointerParam(x, y));
  }
  if (d.bTouch != d.bTouchShown) {
    d.bTouchShown = d.bTouch;
    if (d.bTouch) m_touchPresses.Press(0);
    Send(d.bTouch ? ZMR_WM_LBUTTONDOWN : ZMR_WM_LBUTTONUP, d.bTouch ? ZMR_MK_LBUTTON : 0,
         ZmrPlat_PointerParam(x, y));
  }
}

BOOL CZmrKmsInput::IsKeyDown(INT vk) {
  if (vk >= 0x10 && vk <= 0x12) {  // either side
    INT left = 0xA0 + 2 * (vk - 0x10);
    // Read into a variable so that the right key is read even when the left is down; its latched
    // press would otherwise surface later.
    BOOL bLeft = IsKeyDown(left);
    return IsKeyDown(left + 1) || bLeft;
  }
  return m_keyPresses.Read(vk, vk > 0 && vk < 256 && AnyKeyDown(vk));
}

BOOL CZmrKmsInput::IsTouchDown() {
  bool bDown = false;
  // Uses the contact as last reported, not the raw one, so the reading agrees with the button
  // messages already sent.
  for (const Device& d : m_devices) bDown = bDown || d.bTouchShown;
  return m_touchPresses.Read(0, bDown);
}

const CZmrKmsInput::Device* CZmrKmsInput::ActivePad() const {
  // AddDevice appends and Remove keeps the order, so the first pad found is the one connected
  // longest.
  for (const Device& d : m_devices)
    if (d.caps.bPad) return &d;
  return nullptr;
}

DWORD CZmrKmsInput::ReadPadKeys() {
  const Device* pPad = ActivePad();
  DWORD nSlots = 0;
  // All 32 latches are read even without a pad, so no old press is left for the next one. A slot
  // pressed and released since the previous call still counts once.
  for (INT i = 0; i < 32; ++i)
    if (m_padPresses.Read(i, pPad && (pPad->nPadSlots & (1u << i)))) nSlots |= 1u << i;
  return nSlots;
}

BOOL CZmrKmsInput::ReadPadStick(INT* x, INT* y) {
  const Device* pPad = ActivePad();
  // Without a pad x and y are left untouched, so the caller must check the result.
  if (!pPad) return 0;
  StickOf(pPad->caps, pPad->nAxisX, pPad->nAxisY, x, y);
  return 1;
}
