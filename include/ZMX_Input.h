// Keypad, touch-screen and stick input of libzmx20, polled once per frame.
#ifndef ZMX_INPUT_H
#define ZMX_INPUT_H

#include "ZMR_Type.h"

enum EZMX_INPUT {
  ZMXINPUT_DEFAULT = 65535,  // a value the touch reader could not read
  ZMXINPUT_READ_WAIT = -1,
  ZMXINPUT_READ_COMPLETE = 0,
  ZMXINPUT_NONE = 0,
  ZMXINPUT_ORB = 3,

  // Derived states of keys and touch slots.
  ZMXINPUT_KEYNONE = 0,
  ZMXINPUT_KEYDOWN = 1,   // pressed in this update
  ZMXINPUT_KEYUP = 2,     // released in this update
  ZMXINPUT_KEYPRESS = 3,  // held since the previous update

  ZMXINPUT_MAX_KEY = 32,
  ZMXINPUT_MAX_TSB = 4,
  ZMXINPUT_KEY_TOTAL = 32,
  ZMXINPUT_AJS_MAX = 127,  // the analog stick's full deflection in x and y

  // Key indices. On the desktop: W Q A Z S X D E for the eight directions, left and right
  // Shift for START and SELECT, left and right Ctrl for FL and FR, the cursor keys for FA
  // (left), FB (right), FX (down) and FY (up), Page Up and Page Down for the volume, Tab,
  // Home and End; a gamepad as well (see the README's key table).
  ZMXKEY_UP = 0,
  ZMXKEY_UP_LEFT = 1,
  ZMXKEY_U_L = 1,
  ZMXKEY_LEFT = 2,
  ZMXKEY_DOWN_LEFT = 3,
  ZMXKEY_D_L = 3,
  ZMXKEY_DOWN = 4,
  ZMXKEY_DOWN_RIGHT = 5,
  ZMXKEY_D_R = 5,
  ZMXKEY_RIGHT = 6,
  ZMXKEY_UP_RIGHT = 7,
  ZMXKEY_U_R = 7,
  ZMXKEY_START = 8,
  ZMXKEY_MENU = 8,
  ZMXKEY_HELP1 = 8,
  ZMXKEY_SELECT = 9,
  ZMXKEY_HELP2 = 9,
  ZMXKEY_FL = 10,
  ZMXKEY_FR = 11,
  ZMXKEY_FA = 12,
  ZMXKEY_FB = 13,
  ZMXKEY_FX = 14,
  ZMXKEY_FY = 15,
  ZMXKEY_VOL_UP = 16,
  ZMXKEY_VOL_DOWN = 17,
  ZMXKEY_TAT = 18,
  ZMXKEY_USB_CON = 19,
  ZMXKEY_FUNC = 20,
  ZMXKEY_HOME = 21,
  ZMXKEY_HOLD = 22,
};

// Per-frame key, touch and stick states. Keys and touch slots keep this update's and the
// previous update's raw state and a derived state (EZMX_INPUT KEYNONE ... KEYPRESS); touch
// slot 0 is the touch screen (the left mouse button on the desktop). The transition and
// press queries and IsInRect answer 0 while the object is inactive; reading goes on.
// Out-of-range key or touch indices read as 0.
class IZMX_Input {
 public:
  virtual ~IZMX_Input() {}

  virtual INT Update() = 0;
  virtual const BYTE* GetKeyMap() const = 0;  // 32 derived key states
  virtual const BYTE* GetTsbMap() const = 0;  // 4 derived touch states

  virtual ZMR_STATE KeyDown(INT nKey) = 0;
  virtual ZMR_STATE KeyUp(INT nKey) = 0;
  virtual ZMR_STATE KeyPress(INT nKey) = 0;
  virtual ZMR_STATE KeyState(INT nKey) = 0;  // whatever the active flag
  virtual ZMR_STATE TsbDown(INT nTsb) = 0;
  virtual ZMR_STATE TsbUp(INT nTsb) = 0;
  virtual ZMR_STATE TsbPress(INT nTsb) = 0;
  virtual ZMR_STATE TsbState(INT nTsb) = 0;  // whatever the active flag

  virtual const FLOAT* GetAjsPos() const = 0;  // x, y (the stick record), z
  virtual const FLOAT* GetAjsGrd() const = 0;  // change in the last update
  virtual ZMR_STATE IsAjsMove() = 0;           // the last update changed the stick
  virtual const FLOAT* GetTsbPos() const = 0;  // window pixels
  virtual const FLOAT* GetTsbGrd() const = 0;
  virtual ZMR_STATE IsTsbMove() = 0;  // the last update moved the touch point

  // Raw states for the next derivation: min(n, 32) key bytes, min(n, 4) touch bytes.
  virtual void SetCurKey(BYTE* pKey, INT n) = 0;
  virtual void SetCurTsb(BYTE* pTsb, INT n) = 0;
  virtual void SetTsbPos(FLOAT* pPos) = 0;  // three floats
  // The touch point lies in [x0, x1] by [y0, y1], bounds included.
  virtual ZMR_STATE IsInRect(INT x0, INT y0, INT x1, INT y1) = 0;
  // Clears the key and touch states and the touch position.
  virtual void Reset() = 0;
  virtual void SetActive(INT bActive) = 0;
  virtual INT GetActive() = 0;
};
typedef IZMX_Input* PZMX_INPUT;

// p1: the rendering device (may be null), which then hands the object out through
// GetInput; p2: the window that the input is read for. sCmd, p3 and p4 are not used.
// ZMR_ECREATE when the back end cannot be opened.
ZMR_API INT ZMX_CreateInput(char* sCmd, PZMX_INPUT* pOut, ZMR_HANDLE p1, ZMR_HANDLE p2,
                            ZMR_HANDLE p3, ZMR_HANDLE p4);
ZMR_API INT ZMX_DestroyInput(PZMX_INPUT* pInput);

// ---- back end: one per process, reading for one window ----

// A touch or stick reading.
struct ZMXINPUT_RECORD {
  INT nState;
  INT nX;
  INT nY;
};

ZMR_API INT ZMX_InputOpen(ZMR_HANDLE hWnd);
ZMR_API INT ZMX_InputClose();
// Fills the 32 key bytes with 0 or 1; ZMR_ENOTREADY, writing nothing, when the window is not
// the active one.
ZMR_API INT ZMX_InputReadKey(BYTE* pKey);
// State 1 while touched, else 0, and the position; all three ZMXINPUT_DEFAULT and
// ZMR_ENOTREADY when the window is not the active one.
ZMR_API INT ZMX_InputReadTsb(ZMXINPUT_RECORD* pTsb);
// The analog stick: state 1, x and y in -127..127, x positive to the right and y positive
// pushed up; a resting stick (within its dead zone) reads exactly (0, 0). -1 and nothing
// written when there is no stick (on the desktop: no gamepad) or the window is not the
// active one.
ZMR_API INT ZMX_InputReadAjs(ZMXINPUT_RECORD* pAjs);

#endif
