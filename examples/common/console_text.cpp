// Console form of received text: control bytes escaped, CP949 converted with iconv.
#include "console_text.h"

#include <langinfo.h>
#include <strings.h>

#include <cstdio>

#include "cp949.h"

namespace {

// The longest form of one input unit: a converted pair (a UTF-8 character is at most 4
// bytes; room is left for codesets with shift sequences) or an escape "\xHH".
constexpr INT kUnitMax = 8;

}  // namespace

CConsoleText::~CConsoleText() {
  if (m_cd != (iconv_t)-1) iconv_close(m_cd);
}

void CConsoleText::Open(const char* sCodeset) {
  if (m_cd != (iconv_t)-1) iconv_close(m_cd);
  m_cd = (iconv_t)-1;
  m_bOpen = true;
  m_bRaw = sCodeset && (!strcasecmp(sCodeset, "EUC-KR") || !strcasecmp(sCodeset, "CP949"));
  // Without a conversion (an unknown codeset) every pair prints as "?".
  if (!m_bRaw && sCodeset) m_cd = iconv_open(sCodeset, "CP949");
}

INT CConsoleText::PutPair(BYTE b0, BYTE b1, char* pOut) {
  if (m_bRaw) {
    pOut[0] = (char)b0;
    pOut[1] = (char)b1;
    return 2;
  }
  if (m_cd == (iconv_t)-1) return -1;
  char in[2] = {(char)b0, (char)b1};
  char* pIn = in;
  size_t nIn = 2, nOut = kUnitMax;
  char* pDst = pOut;
  if (iconv(m_cd, &pIn, &nIn, &pDst, &nOut) == (size_t)-1 || nIn != 0) {
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    return -1;
  }
  return INT(pDst - pOut);
}

INT CConsoleText::Convert(const char* pIn, INT nIn, BYTE* pLead, char* pOut, INT nCap) {
  if (!m_bOpen) Open(nl_langinfo(CODESET));
  if (!pOut || nCap <= 0) return 0;
  if (!pIn || nIn < 0) nIn = 0;
  BYTE carried = 0;
  if (pLead) {
    carried = *pLead;
    *pLead = 0;
  }
  INT o = 0, i = 0;
  while ((i < nIn || carried) && nCap - o > kUnitMax) {
    BYTE b0;
    if (carried) {
      b0 = carried;
      carried = 0;
    } else {
      b0 = (BYTE)pIn[i++];
    }
    if (b0 < 0x80) {
      if (b0 == '\n' || b0 == '\t' || (b0 >= 0x20 && b0 != 0x7F))
        pOut[o++] = (char)b0;
      else
        o += snprintf(pOut + o, size_t(nCap - o), "\\x%02x", b0);
      continue;
    }
    if (!Cp949IsLead(b0)) {
      pOut[o++] = '?';
      continue;
    }
    if (i >= nIn) {
      // Cut at the chunk's end: the trail byte comes with the connection's next chunk.
      if (pLead)
        *pLead = b0;
      else
        pOut[o++] = '?';
      break;
    }
    const BYTE b1 = (BYTE)pIn[i];
    if (!Cp949IsTrail(b1)) {
      pOut[o++] = '?';  // the byte after it is read again on its own
      continue;
    }
    const INT n = PutPair(b0, b1, pOut + o);
    if (n < 0) {
      // A pair that CP949 does not assign; an ASCII byte in it is read again on its own.
      pOut[o++] = '?';
      if (b1 >= 0x80) ++i;
      continue;
    }
    ++i;
    o += n;
  }
  pOut[o] = '\0';
  return o;
}
