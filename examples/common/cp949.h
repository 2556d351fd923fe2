// Byte classes of CP949 (a superset of EUC-KR): a character is one ASCII byte or a lead
// byte followed by a trail byte. Trail bytes overlap lead bytes, so where a character
// starts is only known by reading from a character boundary.
#ifndef CP949_H
#define CP949_H

#include "ZMR_Type.h"

inline bool Cp949IsLead(BYTE b) { return b >= 0x81 && b <= 0xFE; }
inline bool Cp949IsTrail(BYTE b) {
  return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
}

// The length of p[0..n) without a lead byte cut at its end (n - 1 then, else n), read from
// a character boundary at p. A lead byte before a byte that is not a trail stands alone.
inline INT Cp949WholeLength(const char* p, INT n) {
  INT i = 0;
  while (i < n) {
    if (!Cp949IsLead((BYTE)p[i])) {
      ++i;
    } else if (i + 1 == n) {
      return i;
    } else {
      i += Cp949IsTrail((BYTE)p[i + 1]) ? 2 : 1;
    }
  }
  return n;
}

#endif
