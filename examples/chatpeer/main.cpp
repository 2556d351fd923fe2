// chatpeer: the chat client of relayhost. Reads the server's address from host.txt in the
// working directory; ends on START (left Shift on the desktop), Ctrl-C or SIGTERM, when the
// server closes the connection, or after 36000 frames.
#include <clocale>
#include <cstdio>

#include "app_stop.h"
#include "console_out.h"
#include "chatpeer.h"

int main() {
  ConsoleOut_Install();
  AppStop_Install();
  setlocale(LC_CTYPE, "");

  if (ChatPeer_ReadHost("host.txt") < 0) return 0;
  if (ZMR_Init() < 0) return 0;
  if (ChatPeer_CreateFrame() >= 0 && ChatPeer_Connect() >= 0)
    while (ZMR_Run() >= 0) m_pDev->Present(nullptr, nullptr, nullptr, nullptr);
  ChatPeer_Cleanup();
  return 0;
}
