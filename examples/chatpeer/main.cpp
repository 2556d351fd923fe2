// chatpeer: the chat client of relayhost. Reads the server's address from host.txt in the
// working directory; ends on START (left Shift on the desktop), when the server closes the
// connection, or after 36000 frames.
#include <clocale>
#include <cstdio>

#include "chatpeer.h"

int main() {
  // Console lines show up as they are printed, also when the output goes to a file or pipe.
  setvbuf(stdout, nullptr, _IOLBF, 0);
  setlocale(LC_CTYPE, "");

  if (ChatPeer_ReadHost("host.txt") < 0) return 0;
  if (ZMR_Init() < 0) return 0;
  if (ChatPeer_CreateFrame() >= 0 && ChatPeer_Connect() >= 0)
    while (ZMR_Run() >= 0) m_pDev->Present(nullptr, nullptr, nullptr, nullptr);
  ChatPeer_Cleanup();
  return 0;
}
