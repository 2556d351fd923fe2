// Console form of text that the device examples print: received bytes and the programs'
// own EUC-KR texts. Control bytes other than newline and tab are shown escaped ("\x1b"),
// and CP949 text (a superset of EUC-KR) is converted to the terminal's codeset unless
// the terminal reads it as it is. What goes on the wire is never changed by this.
#ifndef CONSOLE_TEXT_H
#define CONSOLE_TEXT_H

#include <iconv.h>

#include "ZMR_Type.h"

class CConsoleText {
 public:
  CConsoleText() = default;
  ~CConsoleText();
  CConsoleText(const CConsoleText&) = delete;
  CConsoleText& operator=(const CConsoleText&) = delete;

  // Output for a terminal of the given codeset; without this call, the codeset of the
  // current LC_CTYPE locale (programs call setlocale(LC_CTYPE, "") at start) at first use.
  void Open(const char* sCodeset);

  // Converts one chunk received from a connection. *pLead is that connection's state: a
  // lead byte cut at the previous chunk's end, 0 for none; a lead byte at this chunk's end
  // is left there for the next chunk. A byte that is not valid text becomes "?". Writes at
  // most nCap - 1 bytes and a terminating zero (what does not fit is dropped); returns the
  // length. OutCap(nIn) is always enough.
  INT Convert(const char* pIn, INT nIn, BYTE* pLead, char* pOut, INT nCap);
  static constexpr INT OutCap(INT nIn) { return 4 * nIn + 16; }

 private:
  INT PutPair(BYTE b0, BYTE b1, char* pOut);

  bool m_bOpen = false;
  bool m_bRaw = false;  // the terminal reads CP949 as it is
  iconv_t m_cd = (iconv_t)-1;
};

#endif
