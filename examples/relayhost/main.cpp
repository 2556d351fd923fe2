// relayhost: the TCP relay server on port 20000. Ends on START (left Shift on the
// desktop), Ctrl-C or SIGTERM, or after 36000 frames.
#include <clocale>
#include <cstdio>

#include "app_stop.h"
#include "console_out.h"
#include "relayhost.h"

int main() {
  ConsoleOut_Install();
  AppStop_Install();
  setlocale(LC_CTYPE, "");

  // The banner is stored in EUC-KR ("multiplexing server") and shown in the terminal's codeset.
  char sBanner[128];
  char sText[CConsoleText::OutCap(sizeof sBanner)];
  const int n = snprintf(sBanner, sizeof sBanner,
                         "Start I/O\xb8\xd6\xc6\xbc \xc7\xc3\xb7\xba\xbd\xcc \xbc\xad\xb9\xf6"
                         "(select).\nPort: %s\n",
                         m_sPt);
  m_Console.Convert(sBanner, n, nullptr, sText, sizeof sText);
  fputs(sText, stdout);

  if (ZMR_Init() < 0) return 0;
  if (RelayHost_CreateFrame() >= 0 && RelayHost_Listen() >= 0)
    while (ZMR_Run() >= 0) m_pDev->Present(nullptr, nullptr, nullptr, nullptr);
  RelayHost_Cleanup();
  return 0;
}
