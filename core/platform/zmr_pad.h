// A gamepad as the handheld's eight-way pad, buttons and analog stick: the mapping that
// every back end which reads one shares, so that a game feels the same on each.
//
// - The d-pad, and the left stick past its dead zone, give one of the eight directions as
//   the handheld's pad reports them: a diagonal sets its own slot alone (ZMXKEY_UP_LEFT,
//   ...), never with its two neighbours. The stick's direction is taken in eight 45-degree
//   sectors centred on the axes and the diagonals.
// - The stick record: x and y in -127..127, x positive to the right, y positive pushed up
//   (away from the player). A radial dead zone of 8000 of 32767 reads exactly 0; beyond it
//   the distance is rescaled linearly, the dead zone's edge to 0 and full deflection to 127.
#ifndef ZMR_PAD_H
#define ZMR_PAD_H

#include <cmath>

#include "ZMR_Type.h"
#include "ZMX_Input.h"  // the key slot indices

// The bit of a key slot in the set of slots that a back end's pad reading returns.
inline DWORD ZmrPad_Bit(INT nSlot) { return nSlot >= 0 ? 1u << nSlot : 0u; }

// The slot of a direction given by its signs (dx right, dy up, each -1, 0 or 1); -1 for none.
inline INT ZmrPad_DirectionSlot(INT dx, INT dy) {
  static const INT kSlots[3][3] = {
      {ZMXKEY_DOWN_LEFT, ZMXKEY_DOWN, ZMXKEY_DOWN_RIGHT},
      {ZMXKEY_LEFT, -1, ZMXKEY_RIGHT},
      {ZMXKEY_UP_LEFT, ZMXKEY_UP, ZMXKEY_UP_RIGHT},
  };
  auto sign = [](INT v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
  return kSlots[sign(dy) + 1][sign(dx) + 1];
}

// The stick record of a raw stick position (rawX right, rawYUp up), whose full deflection
// is nFull (32767 for SDL's axes) in each direction.
inline void ZmrPad_StickRecord(INT rawX, INT rawYUp, INT nFull, INT* pX, INT* pY) {
  const double dDead = nFull * (8000.0 / 32767.0);
  const double r = std::sqrt((double)rawX * rawX + (double)rawYUp * rawYUp);
  *pX = *pY = 0;
  if (r <= dDead) return;
  const double dScale = std::fmin((r - dDead) / (nFull - dDead), 1.0) * ZMXINPUT_AJS_MAX / r;
  *pX = (INT)std::lround(rawX * dScale);
  *pY = (INT)std::lround(rawYUp * dScale);
}

// The direction slot of a stick record in eight 45-degree sectors; -1 for a resting stick.
inline INT ZmrPad_StickSlot(INT x, INT y) {
  const double kTan22_5 = 0.41421356237;  // a sector's half width
  const double ax = std::abs(x), ay = std::abs(y);
  return ZmrPad_DirectionSlot(ax > kTan22_5 * ay ? x : 0, ay > kTan22_5 * ax ? y : 0);
}

#endif
