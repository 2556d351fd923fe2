// Keypad and touch input: raw states read each update, derived down, held and up states.
#include "ZMX_Input.h"

#include <cstring>

#include "ZMR_Base.h"
#include "zmr_shared.h"

namespace {

// Derived state from the previous and the current raw state: none, down, up, held. Old
// bytes other than 0 and 1 (only SetCurKey / SetCurTsb leave them) give none.
inline BYTE Derive(BYTE nOld, BYTE nCur) {
  // Raw readings 0, 1, 1, 0, 0 on successive updates give down, press, up, none.
  if (nOld == 0 && nCur == 1) return ZMXINPUT_KEYDOWN;
  if (nOld == 1) return nCur == 1 ? ZMXINPUT_KEYPRESS : ZMXINPUT_KEYUP;
  return ZMXINPUT_KEYNONE;
}

template <size_t N>
void DeriveAll(BYTE (&cur)[N], const BYTE (&old)[N], BYTE (&map)[N]) {
  for (size_t i = 0; i < N; ++i) {
    // Derive compares with exactly 1, so other nonzero readings are folded to 1. The result is
    // written back because the next Update copies it as the old state.
    cur[i] = cur[i] ? 1 : 0;
    map[i] = Derive(old[i], cur[i]);
  }
}

// Gradient of the last update, then the position becomes the old one.
void Advance(const FLOAT* pos, FLOAT* old, FLOAT* grd) {
  for (int i = 0; i < 3; ++i) {
    // The difference must be taken before old is overwritten, or it would be zero. Moving from 100
    // to 130 gives 30, then 0 while resting at 130.
    grd[i] = pos[i] - old[i];
    old[i] = pos[i];
  }
}

class CZmxInput : public IZMX_Input {
 public:
  CZmxInput() : m_bActive(1) {
    ClearStates();
    memset(m_vcAjsPos, 0, sizeof(m_vcAjsPos));
    memset(m_vcAjsOld, 0, sizeof(m_vcAjsOld));
    memset(m_vcAjsGrd, 0, sizeof(m_vcAjsGrd));
    memset(m_vcTsbGrd, 0, sizeof(m_vcTsbGrd));
  }

  ~CZmxInput() override { ZMX_InputClose(); }

  INT Open(ZMR_HANDLE p1, ZMR_HANDLE p2) {
    if (ZMX_InputOpen(p2) < 0) {
      ZMR_LOGERR("ZMX_InputOpen() Failed\n");
      return ZMR_ENOTREADY;
    }
    // The device receives this pointer only after the reader has opened, so a failed open leaves
    // it no pointer to the object that ZMX_CreateInput then deletes.
    if (p1) ((PZMR_DEVICE)p1)->SetInput(this);
    return 0;
  }

  INT Update() override;
  const BYTE* GetKeyMap() const override { return m_KeyMap; }
  const BYTE* GetTsbMap() const override { return m_TsbMap; }

  ZMR_STATE KeyDown(INT n) override { return Is(KeyState(n), ZMXINPUT_KEYDOWN); }
  ZMR_STATE KeyUp(INT n) override { return Is(KeyState(n), ZMXINPUT_KEYUP); }
  ZMR_STATE KeyPress(INT n) override { return Is(KeyState(n), ZMXINPUT_KEYPRESS); }
  // An index outside the map gives 0. Unlike KeyDown, KeyUp and KeyPress, this ignores m_bActive.
  ZMR_STATE KeyState(INT n) override { return (n >= 0 && n < ZMXINPUT_MAX_KEY) ? m_KeyMap[n] : 0; }
  ZMR_STATE TsbDown(INT n) override { return Is(TsbState(n), ZMXINPUT_KEYDOWN); }
  ZMR_STATE TsbUp(INT n) override { return Is(TsbState(n), ZMXINPUT_KEYUP); }
  ZMR_STATE TsbPress(INT n) override { return Is(TsbState(n), ZMXINPUT_KEYPRESS); }
  ZMR_STATE TsbState(INT n) override { return (n >= 0 && n < ZMXINPUT_MAX_TSB) ? m_TsbMap[n] : 0; }

  const FLOAT* GetAjsPos() const override { return m_vcAjsPos; }
  const FLOAT* GetAjsGrd() const override { return m_vcAjsGrd; }
  ZMR_STATE IsAjsMove() override { return m_bActive && IsNonZero(m_vcAjsGrd); }
  const FLOAT* GetTsbPos() const override { return m_vcTsbPos; }
  const FLOAT* GetTsbGrd() const override { return m_vcTsbGrd; }
  ZMR_STATE IsTsbMove() override { return m_bActive && IsNonZero(m_vcTsbGrd); }

  // This sets the raw state, not the map. The next Update takes it as the previous state, so a 1
  // set here yields press if the key is then read down, otherwise up.
  void SetCurKey(BYTE* pKey, INT n) override { CopyIn(m_KeyCur, pKey, n, ZMXINPUT_MAX_KEY); }
  void SetCurTsb(BYTE* pTsb, INT n) override { CopyIn(m_TsbCur, pTsb, n, ZMXINPUT_MAX_TSB); }
  void SetTsbPos(FLOAT* pPos) override {
    if (pPos) memcpy(m_vcTsbPos, pPos, sizeof(m_vcTsbPos));
  }
  ZMR_STATE IsInRect(INT x0, INT y0, INT x1, INT y1) override {
    FLOAT x = m_vcTsbPos[0], y = m_vcTsbPos[1];
    // All four edges count as inside, and x0 <= x1 and y0 <= y1 must hold for a match. The touch
    // may already be released, since only its last position is tested.
    return m_bActive && (FLOAT)x0 <= x && x <= (FLOAT)x1 && (FLOAT)y0 <= y && y <= (FLOAT)y1;
  }
  // A key still held after this reads as newly down on the next Update, because its old state is
  // 0. The stick values and the active flag are kept.
  void Reset() override { ClearStates(); }
  // Update keeps tracking while inactive, so a key held across reactivation reports press, not
  // down.
  void SetActive(INT bActive) override { m_bActive = bActive; }
  INT GetActive() override { return m_bActive; }

 private:
  ZMR_STATE Is(ZMR_STATE nState, BYTE nWanted) const { return m_bActive && nState == nWanted; }
  static bool IsNonZero(const FLOAT* v) { return v[0] != 0 || v[1] != 0 || v[2] != 0; }
  static void CopyIn(BYTE* dst, const BYTE* src, INT n, INT nMax) {
    // Extra entries are cut off, and a short source leaves the rest of dst unchanged.
    if (src && n > 0) memcpy(dst, src, (size_t)(n < nMax ? n : nMax));
  }
  void ClearStates() {
    memset(m_KeyCur, 0, sizeof(m_KeyCur));
    memset(m_KeyOld, 0, sizeof(m_KeyOld));
    memset(m_KeyMap, 0, sizeof(m_KeyMap));
    memset(m_TsbCur, 0, sizeof(m_TsbCur));
    memset(m_TsbOld, 0, sizeof(m_TsbOld));
    memset(m_TsbMap, 0, sizeof(m_TsbMap));
    memset(m_vcTsbPos, 0, sizeof(m_vcTsbPos));
    memset(m_vcTsbOld, 0, sizeof(m_vcTsbOld));
  }

  INT m_bActive;
  BYTE m_KeyCur[ZMXINPUT_MAX_KEY];
  BYTE m_KeyOld[ZMXINPUT_MAX_KEY];
  BYTE m_KeyMap[ZMXINPUT_MAX_KEY];
  BYTE m_TsbCur[ZMXINPUT_MAX_TSB];
  BYTE m_TsbOld[ZMXINPUT_MAX_TSB];
  BYTE m_TsbMap[ZMXINPUT_MAX_TSB];
  FLOAT m_vcAjsPos[3];
  FLOAT m_vcAjsOld[3];
  FLOAT m_vcAjsGrd[3];
  FLOAT m_vcTsbPos[3];
  FLOAT m_vcTsbOld[3];
  FLOAT m_vcTsbGrd[3];
};

INT CZmxInput::Update() {
  memcpy(m_KeyOld, m_KeyCur, sizeof(m_KeyCur));
  // ZMX_InputReadKey writes nothing while the window is inactive, so the cleared array makes held
  // keys report up once, then none.
  memset(m_KeyCur, 0, sizeof(m_KeyCur));
  memset(m_KeyMap, 0, sizeof(m_KeyMap));

  // Without a stick the reader writes nothing and the position stays at zero.
  ZMXINPUT_RECORD ajs = {0, 0, 0};
  ZMX_InputReadAjs(&ajs);
  m_vcAjsPos[0] = (FLOAT)ajs.nX;
  m_vcAjsPos[1] = (FLOAT)ajs.nY;

  ZMX_InputReadKey(m_KeyCur);

  memcpy(m_TsbOld, m_TsbCur, sizeof(m_TsbCur));
  memset(m_TsbCur, 0, sizeof(m_TsbCur));
  memset(m_TsbMap, 0, sizeof(m_TsbMap));

  // No touch data (window inactive) is a released touch at the last position, not a
  // touch held at (65535, 65535).
  ZMXINPUT_RECORD tsb = {ZMXINPUT_DEFAULT, ZMXINPUT_DEFAULT, ZMXINPUT_DEFAULT};
  ZMX_InputReadTsb(&tsb);
  if (tsb.nState != ZMXINPUT_DEFAULT) {
    m_vcTsbPos[0] = (FLOAT)tsb.nX;
    m_vcTsbPos[1] = (FLOAT)tsb.nY;
    m_TsbCur[0] = (BYTE)tsb.nState;
  }

  // Both raw arrays must be filled by now, since the maps come from comparing them with the old
  // copies.
  DeriveAll(m_TsbCur, m_TsbOld, m_TsbMap);
  DeriveAll(m_KeyCur, m_KeyOld, m_KeyMap);
  Advance(m_vcAjsPos, m_vcAjsOld, m_vcAjsGrd);
  Advance(m_vcTsbPos, m_vcTsbOld, m_vcTsbGrd);
  return 0;
}

}  // namespace

INT ZMX_CreateInput(char*, PZMX_INPUT* pOut, ZMR_HANDLE p1, ZMR_HANDLE p2, ZMR_HANDLE, ZMR_HANDLE) {
  if (!pOut) return ZMR_ECREATE;
  *pOut = nullptr;
  CZmxInput* pInput = new CZmxInput;
  if (pInput->Open(p1, p2) < 0) {
    // The destructor closes the reader, and *pOut stays null for the caller.
    delete pInput;
    return ZMR_ECREATE;
  }
  *pOut = pInput;
  return 0;
}

INT ZMX_DestroyInput(PZMX_INPUT* pInput) {
  // A repeated call does nothing, as the caller's pointer is nulled after the delete.
  if (pInput && *pInput) {
    delete *pInput;
    *pInput = nullptr;
  }
  return 0;
}
