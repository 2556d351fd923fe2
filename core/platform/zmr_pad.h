// The handheld's pad as a gamepad gives it, written once for every back end that reads
// gamepads: the stick's dead zone and scale, and the eight directions of a d-pad or stick.
#ifndef ZMR_PAD_H
#define ZMR_PAD_H

#include <cmath>

#include "ZMR_Type.h"

// What the gamepads hold now: key slots (bit n = slot n, the input object's numbering) and
// the stick record, x and y in -127..127, x positive right, y positive pushed up.
struct ZmrPlatPad {
  DWORD nSlots;
  INT nStickX;
  INT nStickY;
};

// Slot numbers of the handheld's buttons (ZMX_Input.h's key indices) that pads set.
enum {
  ZMRPAD_UP = 0,
  ZMRPAD_START = 8,
  ZMRPAD_SELECT = 9,
  ZMRPAD_FL = 10,
  ZMRPAD_FR = 11,
  ZMRPAD_FA = 12,
  ZMRPAD_FB = 13,
  ZMRPAD_FX = 14,
  ZMRPAD_FY = 15,
  ZMRPAD_HOME = 21,
};

// The slot bit of the direction (x right, y up), one of eight 45-degree sectors, so a
// diagonal sets its own diagonal slot alone; 0 for (0, 0).
inline DWORD ZmrPad_DirectionSlot(INT x, INT y) {
  if (x == 0 && y == 0) return 0;
  // Sector k counts counter-clockwise from right; the slots run clockwise from up.
  INT k = (INT)std::lround(std::atan2((double)y, (double)x) / (M_PI / 4)) & 7;
  return 1u << ((6 + k) & 7);
}

// One stick axis as -1..1 of the device's range [nMin, nMax]; 0 for an empty range.
inline double ZmrPad_AxisUnit(INT nValue, INT nMin, INT nMax) {
  if (nMax <= nMin) return 0;
  double u = 2.0 * ((double)nValue - nMin) / ((double)nMax - nMin) - 1.0;
  return u < -1 ? -1 : (u > 1 ? 1 : u);
}

// The stick record from unit axes (ux right, uy up): a radial dead zone of 8000/32767 of
// full range reads exactly (0, 0); beyond it the distance is rescaled linearly so that
// the edge of the dead zone is 0 and full deflection 127.
inline void ZmrPad_Stick(double ux, double uy, INT* pX, INT* pY) {
  const double kDead = 8000.0 / 32767.0;
  double r = std::sqrt(ux * ux + uy * uy);
  if (r <= kDead) {
    *pX = *pY = 0;
    return;
  }
  double s = r >= 1 ? 1 : (r - kDead) / (1 - kDead);
  *pX = (INT)std::lround(127 * s * ux / r);
  *pY = (INT)std::lround(127 * s * uy / r);
}

#endif
