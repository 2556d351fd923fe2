// chatpeer's globals, set-up, per-frame greeting and receive, and clean-up.
#include "chatpeer.h"

#include <cstdio>
#include <cstring>

#include "app_stop.h"
#include "frame_rate.h"
#include "app_window.h"
#include "console_out.h"

ZMR_HANDLE m_hWnd = nullptr;
PZMR_DEVICE m_pDev = nullptr;
PZMX_INPUT m_pInput = nullptr;
char m_sPt[32] = "";
char m_sIp[64] = "";
SOCKET m_scHost = -1;
SOCKADDR_IN m_sdHost = {};
INT m_nSend = 0;
char m_sBufSnd[BUFSIZE];
INT m_nRecv = 0;
char m_sBufRcv[BUFSIZE + 2];
CConsoleText m_Console;

namespace {

// "Socket(%d) <hello>: %d \n" with the Korean word for hello in EUC-KR. The bytes stand in a
// literal of their own, so that no hex escape can run on into the text after it.
const char kGreeting[] =
    "Socket(%d) "
    "\xbe\xc8\xb3\xe7\xc7\xcf\xbc\xbc\xbf\xe4"
    ": %d \n";

// The part of m_sBufSnd that the socket has not taken yet: bytes g_nSent to g_nLen.
INT g_nSent = 0, g_nLen = 0;
BYTE g_Lead = 0;  // a CP949 lead byte cut at the end of the last chunk received

const char kSpace[] = " \t\r\n\v\f";

// Copies the word at or after p into pOut (cut to nCap - 1 characters; nothing kept when
// pOut is null) and returns the position after the whole word.
const char* NextWord(const char* p, char* pOut, size_t nCap) {
  p += strspn(p, kSpace);
  const size_t nWord = strcspn(p, kSpace);
  if (pOut) {
    const size_t n = nWord < nCap - 1 ? nWord : nCap - 1;
    memcpy(pOut, p, n);
    pOut[n] = '\0';
  }
  return p + nWord;
}

// Sends what the socket takes of the unsent rest; true when nothing is left to send.
bool SendRest() {
  if (g_nSent == g_nLen) return true;
  m_nSend = ZMX_SocketSend(m_scHost, m_sBufSnd + g_nSent, g_nLen - g_nSent, 0);
  printf("Send Byte: %d\n", m_nSend);
  if (m_nSend < 0) {
    // The server has gone: the rest is dropped, and the receive of this frame says so.
    g_nSent = g_nLen;
    return false;
  }
  g_nSent += m_nSend;
  return g_nSent == g_nLen;
}

// Once a frame: the rest of a greeting that the socket took only in part goes first, so
// that greetings never interleave, then, with the touch in contact, the next greeting. While
// a rest is left, or when the server has gone, the frame sends no new greeting.
void Greet(bool bTouched) {
  static INT nGreeting = 0;
  if (!SendRest() || !bTouched) return;
  ++nGreeting;
  memset(m_sBufSnd, 0, sizeof m_sBufSnd);
  g_nLen = snprintf(m_sBufSnd, sizeof m_sBufSnd, kGreeting, m_scHost, nGreeting);
  g_nSent = 0;
  SendRest();
}

}  // namespace

INT ChatPeer_ReadHost(const char* sPath) {
  FILE* f = fopen(sPath, "r");
  if (!f) return puts("host.txt Open Failed"), -1;
  char sLine[128] = {};
  if (!fgets(sLine, sizeof sLine, f)) sLine[0] = '\0';
  fclose(f);
  sLine[strcspn(sLine, "\r\n")] = '\0';
  puts(sLine);

  // A label, the address and the port; over-long words are cut and the rest of each word is
  // skipped, so that the tail of one never becomes the next.
  const char* p = NextWord(sLine, nullptr, 0);
  p = NextWord(p, m_sIp, sizeof m_sIp);
  NextWord(p, m_sPt, sizeof m_sPt);
  printf("Server Ip, port: %s:%s", m_sIp, m_sPt);
  return 0;
}

INT ChatPeer_CreateFrame() { return CreateAppWindow(Run, &m_hWnd, &m_pDev, &m_pInput); }

INT ChatPeer_Connect() {
  if (ZMX_NetDeviceOpen() < 0) return puts("Network Device Failed"), -1;
  if (ZMX_SocketTcpCreate(&m_scHost) < 0) return puts("Create TCP Socket Failed"), -1;
  if (ZMX_SocketAddr(&m_sdHost, m_sIp, m_sPt) < 0) return puts("Server Address Failed"), -1;
  if (ZMX_SocketConnect(m_scHost, &m_sdHost) < 0) return puts("Socket Connection Failed"), -1;
  if (ZMX_SocketNonBlocking(m_scHost, 1) < 0) return puts("Setup Non-blocking Socket Failed"), -1;
  return 0;
}

INT Run(ZMR_HANDLE) {
  static INT nFrame = 0;
  if (++nFrame > FRAME_MAX) {
    puts("Game Process Terminated");
    return -1;
  }
  GetAppFrame();
  ConsoleOut_Flush();
  m_pInput->Update();
  // Down, held and up all count: a held touch greets once a frame, its release once more.
  Greet(m_pInput->TsbState(0) != 0);
  if (m_pInput->KeyDown(ZMXKEY_START) || AppStop_Requested()) return -1;

  // Everything waiting, up to RECV_MAX a frame, each receive shown as it comes: one
  // receive a frame would fall ever further behind a busy server.
  for (INT nTaken = 0; nTaken < RECV_MAX; nTaken += m_nRecv) {
    m_nRecv = ZMX_SocketRecv(m_scHost, m_sBufRcv, BUFSIZE, 0);
    if (m_nRecv < 0) {
      puts("Gracefully closed");
      return -1;
    }
    if (m_nRecv == 0) break;
    static char sText[CConsoleText::OutCap(BUFSIZE)];
    m_sBufRcv[m_nRecv] = m_sBufRcv[m_nRecv + 1] = '\0';
    m_Console.Convert(m_sBufRcv, m_nRecv, &g_Lead, sText, sizeof sText);
    printf("Recv from server : %s\n", sText);
  }

  m_pDev->BeginScene();
  m_pDev->Clear(ZMR_CLEAR_COLOR_BUFFER | ZMR_CLEAR_DEPTH_BUFFER);
  m_pDev->EndScene();
  return 0;
}

void ChatPeer_Cleanup() {
  ZMX_SocketClose(&m_scHost);
  ZMX_NetDeviceClose();
  DestroyAppWindow(m_hWnd, &m_pDev, &m_pInput);
}
