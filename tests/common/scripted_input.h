// A scripted input object for the device examples' stepped frames, in place of the real
// one: touch slot 0 follows a script of raw contact states, one per update (nothing after
// its end), derived into down, held and up as the real object does; START goes down at a
// chosen update; every other query answers nothing.
#ifndef SCRIPTED_INPUT_H
#define SCRIPTED_INPUT_H

#include <vector>

#include "ZMX_Input.h"

class CScriptedInput : public IZMX_Input {
 public:
  std::vector<int> m_Touch;
  INT m_nStartAt = -1;  // the update in which START goes down, -1 for never
  INT m_nUpdates = 0;

  INT Update() override {
    const bool bOld = Touching(m_nUpdates - 1);
    const bool bCur = Touching(m_nUpdates);
    m_TsbMap[0] = bCur ? (bOld ? ZMXINPUT_KEYPRESS : ZMXINPUT_KEYDOWN)
                       : (bOld ? ZMXINPUT_KEYUP : ZMXINPUT_KEYNONE);
    ++m_nUpdates;
    return 0;
  }
  const BYTE* GetKeyMap() const override { return m_Zero; }
  const BYTE* GetTsbMap() const override { return m_TsbMap; }
  ZMR_STATE KeyDown(INT nKey) override { return nKey == ZMXKEY_START && m_nUpdates == m_nStartAt; }
  ZMR_STATE KeyUp(INT) override { return 0; }
  ZMR_STATE KeyPress(INT) override { return 0; }
  ZMR_STATE KeyState(INT) override { return 0; }
  ZMR_STATE TsbDown(INT n) override { return m_TsbMap[n] == ZMXINPUT_KEYDOWN; }
  ZMR_STATE TsbUp(INT n) override { return m_TsbMap[n] == ZMXINPUT_KEYUP; }
  ZMR_STATE TsbPress(INT n) override { return m_TsbMap[n] == ZMXINPUT_KEYPRESS; }
  ZMR_STATE TsbState(INT n) override { return m_TsbMap[n]; }
  const FLOAT* GetAjsPos() const override { return m_fZero; }
  const FLOAT* GetAjsGrd() const override { return m_fZero; }
  ZMR_STATE IsAjsMove() override { return 0; }
  const FLOAT* GetTsbPos() const override { return m_fZero; }
  const FLOAT* GetTsbGrd() const override { return m_fZero; }
  ZMR_STATE IsTsbMove() override { return 0; }
  void SetCurKey(BYTE*, INT) override {}
  void SetCurTsb(BYTE*, INT) override {}
  void SetTsbPos(FLOAT*) override {}
  ZMR_STATE IsInRect(INT, INT, INT, INT) override { return 0; }
  void Reset() override {}
  void SetActive(INT) override {}
  INT GetActive() override { return 1; }

 private:
  bool Touching(INT i) const { return i >= 0 && i < INT(m_Touch.size()) && m_Touch[i]; }
  BYTE m_Zero[32] = {};
  BYTE m_TsbMap[4] = {};
  FLOAT m_fZero[3] = {};
};

#endif
