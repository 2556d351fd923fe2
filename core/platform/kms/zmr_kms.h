// What the kms back end's files share: the choice of output and mode, the output itself
// (DRM/KMS with GBM buffers) and the evdev input. The choice and the input work on plain
// records and file descriptors, so recorded connector lists and event streams test them.
#ifndef ZMR_KMS_H
#define ZMR_KMS_H

#include <string>
#include <vector>

#include "ZMR_Type.h"
#include "platform/zmr_pad.h"
#include "platform/zmr_press_latch.h"

// ---- the output and its mode (zmr_kms_mode.cpp) ----
struct ZmrKmsMode {
  INT nWidth;
  INT nHeight;
  INT nRefresh;  // Hz
  bool bPreferred;
};
struct ZmrKmsConnector {
  UINT nId;
  bool bConnected;
  std::vector<ZmrKmsMode> modes;  // in the driver's order
  std::vector<UINT> crtcs;        // the CRTCs its encoders can drive, the current one first
};
struct ZmrKmsChoice {
  UINT nConnector;
  UINT nCrtc;
  INT nMode;  // index into the connector's modes
};
// The first connected connector that has a mode and a CRTC, at its preferred mode (the
// first preferred one; without any, the driver's first, which drivers list as the best);
// false when no connector qualifies.
bool ZmrKms_ChooseOutput(const std::vector<ZmrKmsConnector>& conns, ZmrKmsChoice* pChoice);

// ---- the output (zmr_kms_output.cpp) ----
// Opens the first DRM card with a connected output, as its only master (a card that
// another program shows on is refused, with the reason printed), and keeps its CRTC's
// state for the restore. False, with the reason printed, when there is none.
bool ZmrKms_OpenOutput(INT* pWidth, INT* pHeight);
// The GBM device that EGL draws on; null before ZmrKms_OpenOutput.
void* ZmrKms_GbmDevice();
// A GBM surface of the given size for a window's EGL surface; null when it cannot be made.
void* ZmrKms_CreateSurface(INT nWidth, INT nHeight);
void ZmrKms_DestroySurface(void* pSurface);
// Puts the surface's newest frame on the screen: as it stands when the surface has the
// mode's size, else centred on black; page-flipped at the vertical refresh, set directly
// where the driver refuses flips.
void ZmrKms_ShowFrame(void* pSurface, INT nWidth, INT nHeight);
// Puts back the mode and picture that the output had before; also on exit and on
// SIGINT, SIGTERM, SIGHUP and SIGQUIT.
void ZmrKms_RestoreOutput();

// ---- input from evdev (zmr_kms_input.cpp) ----
// What a device can report, read once when it is opened.
struct ZmrEvdevCaps {
  bool bKeyboard;     // keys that stand in for the handheld's buttons
  bool bPad;          // gamepad buttons; ABS_X/ABS_Y are then its left stick
  bool bPointer;      // an absolute pointer or touch screen (ABS_X/ABS_Y or multi-touch)
  bool bMultiTouch;   // the position of multi-touch slot 0
  INT nAbsMin[0x40];  // ranges of the absolute axes it has (ABS_*)
  INT nAbsMax[0x40];
};
// Reads a device's capabilities from its open descriptor; false for a descriptor that is
// not an evdev device or a device of none of the kinds above.
typedef bool (*ZmrEvdevProbe)(int fd, ZmrEvdevCaps* pCaps);
bool ZmrEvdev_Probe(int fd, ZmrEvdevCaps* pCaps);
// A key message, pointer message or button message for the kit's window.
typedef void (*ZmrEvdevSink)(void* pContext, UINT nMsg, WPARAM wParam, LPARAM lParam);

class CZmrKmsInput {
 public:
  CZmrKmsInput() = default;
  CZmrKmsInput(const CZmrKmsInput&) = delete;
  CZmrKmsInput& operator=(const CZmrKmsInput&) = delete;
  ~CZmrKmsInput() { Close(); }

  // Opens every device named event* in the folder (/dev/input) and watches the folder
  // for devices that come and go; grabs nothing. False when the folder cannot be watched.
  bool Open(const char* sDir, ZmrEvdevProbe pProbe = ZmrEvdev_Probe);
  void Close();
  // A device already open, with its capabilities; it is read until it reaches its end.
  void AddDevice(int fd, const ZmrEvdevCaps& caps, const char* sName);
  void SetSink(ZmrEvdevSink pSink, void* pContext) {
    m_pSink = pSink;
    m_pSinkContext = pContext;
  }
  // Touch positions are scaled into this many pixels.
  void SetScreenSize(INT nWidth, INT nHeight) {
    m_nScreenW = nWidth;
    m_nScreenH = nHeight;
  }
  // Reads everything pending: devices that came and went, then every device's events.
  void Poll();

  // Live state, presses latched until read (zmr_press_latch.h).
  BOOL IsKeyDown(INT vk);
  BOOL IsTouchDown();
  void GetTouchPos(INT* x, INT* y) const {
    *x = m_nTouchX;
    *y = m_nTouchY;
  }
  // The pad that stands in for the handheld: the first one connected, the others waiting
  // until it goes. Its key slots (ZmrPad_Bit of each) down or pressed since the previous
  // reading, and its stick record; false from the stick without a pad.
  DWORD ReadPadKeys();
  BOOL ReadPadStick(INT* x, INT* y);
  size_t DeviceCount() const { return m_devices.size(); }

 private:
  struct Device {
    int fd;
    std::string sName;
    ZmrEvdevCaps caps;
    BYTE keyDown[256];   // desktop virtual keys held on this device
    DWORD nButtonSlots;  // pad buttons held
    DWORD nPadSlots;     // buttons, d-pad and stick directions as of the last report
    INT nHatX, nHatY;    // d-pad, -1..1, y down
    INT nAxisX, nAxisY;  // raw stick
    bool bTouch;         // contact now
    bool bTouchShown;    // contact as last reported to the sink
    INT nRawX, nRawY;    // raw position
    INT nMtSlot;
    bool bDropping;  // events lost: skip to the next report
  };
  void Read(Device& d);
  void Apply(Device& d, UINT nType, UINT nCode, INT nValue);
  void Report(Device& d);
  void Resync(Device& d);
  void KeyChange(Device& d, INT vk, bool bDown, bool bRepeat);
  void Remove(size_t i);
  void TryOpen(const char* sName);
  void ReadWatch();
  bool AnyKeyDown(INT vk) const;
  const Device* ActivePad() const;
  void Send(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (m_pSink) m_pSink(m_pSinkContext, nMsg, wParam, lParam);
  }

  std::vector<Device> m_devices;
  std::string m_sDir;
  ZmrEvdevProbe m_pProbe = ZmrEvdev_Probe;
  int m_nWatchFd = -1;
  ZmrEvdevSink m_pSink = nullptr;
  void* m_pSinkContext = nullptr;
  INT m_nScreenW = 1;
  INT m_nScreenH = 1;
  INT m_nTouchX = 0;
  INT m_nTouchY = 0;
  CZmrPressLatch<256> m_keyPresses;
  CZmrPressLatch<1> m_touchPresses;
  CZmrPressLatch<32> m_padPresses;
};

#endif
