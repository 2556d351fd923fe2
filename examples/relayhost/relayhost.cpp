// relayhost's globals, set-up, per-frame service and clean-up.
#include "relayhost.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app_stop.h"
#include "frame_rate.h"
#include "app_window.h"
#include "console_out.h"
#include "cp949.h"

ZMR_HANDLE m_hWnd = nullptr;
PZMR_DEVICE m_pDev = nullptr;
PZMX_INPUT m_pInput = nullptr;
char m_sPt[32] = "20000";
SOCKET m_scHost = -1;
SOCKADDR_IN m_sdHost = {};
INT m_nSend = 0;
FD_SET m_scFD = {};
INT m_fdMax = 0;
INT m_iNsck = 0;
SOCKET m_rmH[MAX_SOCKET_EVENT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
CConsoleText m_Console;

namespace {

// Relay bytes that a client's socket could not take yet, sent in order when select finds
// it writable. The block is allocated on the client's first short send and kept until it
// leaves, so serving allocates nothing per frame.
struct CPending {
  char* p = nullptr;
  INT n = 0;
};
CPending g_Pending[FD_SETSIZE];
// A CP949 lead byte that ended a client's last chunk, held back to go out at the head of
// its next one: a relay line never ends inside a character, since the next line's prefix
// would then sit between its two bytes.
BYTE g_Held[FD_SETSIZE];

// One descriptor kept spare for a process out of them: released, it lets a waiting client
// be accepted and closed at once. Left in the queue, that client would hang unserved and
// keep the listening socket ready every frame.
int g_nSpare = -1;

void TakeSpare() {
  if (g_nSpare < 0) g_nSpare = open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// The sets of the current pass: a socket closed during the pass is taken out of them, so
// that no later branch handles it again.
FD_SET g_fdsRead, g_fdsWrite, g_fdsExcp;

void Relay(SOCKET fd, const char* sLine, INT nPrefix, INT nText);

// Takes a client out of the watch set, the table and the pass, and relays a lead byte it
// had held back to the others, since nothing can follow it now; returns its count line's
// number. The socket is closed by the caller after its lines are printed.
INT Forget(SOCKET fd) {
  FD_CLR(fd, &m_scFD);
  Fd_Clr(fd);
  FD_CLR(fd, &g_fdsRead);
  FD_CLR(fd, &g_fdsWrite);
  FD_CLR(fd, &g_fdsExcp);
  delete[] g_Pending[fd].p;
  g_Pending[fd] = CPending();
  const INT nLeft = m_iNsck - 1;
  if (g_Held[fd]) {
    char sLine[16];
    const INT nPrefix = snprintf(sLine, sizeof sLine, "%d ", fd);
    sLine[nPrefix] = char(g_Held[fd]);
    g_Held[fd] = 0;
    Relay(fd, sLine, nPrefix, 1);
  }
  return nLeft;
}

void CloseClient(SOCKET fd) {
  const INT nLeft = Forget(fd);
  printf("Socket Close: %d \n", fd);
  printf("Client: %d, Number: %d\n", fd, nLeft);
  SOCKET s = fd;
  ZMX_SocketClose(&s);
  TakeSpare();  // a descriptor is free again
}

bool IsClient(SOCKET s) {
  for (INT j = 1; j < m_iNsck; ++j)
    if (m_rmH[j] == s) return true;
  return false;
}

// Sends what the socket takes now and keeps the rest behind what already waits. False when
// the client has gone or its backlog would pass PENDING_MAX.
bool SendOrKeep(SOCKET fd, const char* p, INT n) {
  CPending& w = g_Pending[fd];
  if (w.n == 0) {
    const INT r = ZMX_SocketSend(fd, p, n, 0);
    if (r < 0) return false;
    p += r;
    n -= r;
    if (n == 0) return true;
  }
  if (w.n + n > PENDING_MAX) return false;
  if (!w.p) w.p = new char[PENDING_MAX];
  memcpy(w.p + w.n, p, size_t(n));
  w.n += n;
  return true;
}

// Sends waiting relay bytes to a writable client; false when it has gone.
bool Flush(SOCKET fd) {
  CPending& w = g_Pending[fd];
  const INT r = ZMX_SocketSend(fd, w.p, w.n, 0);
  if (r < 0) return false;
  w.n -= r;
  memmove(w.p, w.p + r, size_t(w.n));
  return true;
}

INT SetupFailed(const char* sLine) {
  puts(sLine);
  return -1;
}

// Out of descriptors: the spare one makes room for the waiting client, which is closed.
void CloseForLackOfDescriptors(SOCKET sListen) {
  if (g_nSpare < 0) return;
  close(g_nSpare);
  g_nSpare = -1;
  SOCKET scCln = -1;
  if (ZMX_SocketAccept(&scCln, nullptr, sListen) >= 0) {
    printf("Out of Descriptors and Close: %d, Number: %d\n", scCln, m_iNsck - 1);
    ZMX_SocketClose(&scCln);
  }
  TakeSpare();
}

void Accept(SOCKET sListen) {
  SOCKET scCln = -1;
  SOCKADDR_IN sdCln;
  if (ZMX_SocketAccept(&scCln, &sdCln, sListen) < 0) {
    if (errno == EMFILE || errno == ENFILE) CloseForLackOfDescriptors(sListen);
    return;
  }
  if (m_iNsck >= MAX_SOCKET_EVENT) {
    // A client that would never receive a relay line is told so at once.
    printf("Table Full and Close: %d, Number: %d\n", scCln, m_iNsck - 1);
    ZMX_SocketClose(&scCln);
    return;
  }
  FD_SET(scCln, &m_scFD);
  ZMX_SocketNonBlocking(scCln, 1);
  ZMX_SocketNaggleOff(scCln, 1);
  if (scCln > m_fdMax) m_fdMax = scCln;
  Fd_Set(scCln);
  g_Held[scCln] = 0;
  printf("New Client: %d, Number: %d\n", scCln, m_iNsck - 1);
}

// Prints the Recv line of fd's text (nText bytes after the nPrefix-byte "<socket> "
// prefix) and sends the relay line to every client, the sender included.
void Relay(SOCKET fd, const char* sLine, INT nPrefix, INT nText) {
  static char sText[CConsoleText::OutCap(BUFSIZE)];
  m_Console.Convert(sLine + nPrefix, nText, nullptr, sText, sizeof sText);
  printf("Recv(%d): %s\n", fd, sText);

  m_nSend = nPrefix + nText;
  SOCKET dropped[MAX_SOCKET_EVENT];
  INT nDropped = 0;
  for (INT j = 1; j < m_iNsck; ++j)
    if (!SendOrKeep(m_rmH[j], sLine, m_nSend)) dropped[nDropped++] = m_rmH[j];
  // Closed after the loop, since each close moves the table's later entries down; one
  // closed on the way (its held byte relayed to the others) is not closed twice.
  for (INT k = 0; k < nDropped; ++k)
    if (IsClient(dropped[k])) CloseClient(dropped[k]);
}

// Receives one chunk and relays it, its held lead byte first. The chunk is at most what
// fits the relay line after the "<socket> " prefix; the rest stays in the kernel for the
// next frame.
void Receive(SOCKET fd) {
  static char sLine[BUFSIZE];
  const INT nPrefix = snprintf(sLine, sizeof sLine, "%d ", fd);
  const INT nHeld = g_Held[fd] ? 1 : 0;
  sLine[nPrefix] = char(g_Held[fd]);
  const INT iRcv = ZMX_SocketRecv(fd, sLine + nPrefix + nHeld, BUFSIZE - 1 - nPrefix - nHeld, 0);
  if (iRcv == 0) return;  // nothing waiting after all
  if (iRcv < 0) {
    CloseClient(fd);
    return;
  }
  const INT nText = nHeld + iRcv;
  const INT nWhole = Cp949WholeLength(sLine + nPrefix, nText);
  g_Held[fd] = nWhole < nText ? BYTE(sLine[nPrefix + nWhole]) : 0;
  if (nWhole > 0) Relay(fd, sLine, nPrefix, nWhole);
}

}  // namespace

INT Fd_Set(SOCKET s) {
  for (INT i = 0; i < m_iNsck; ++i)
    if (m_rmH[i] == s) return i;
  if (m_iNsck >= MAX_SOCKET_EVENT) return MAX_SOCKET_EVENT;
  m_rmH[m_iNsck] = s;
  return m_iNsck++;
}

INT Fd_Clr(SOCKET s) {
  for (INT i = 0; i < m_iNsck; ++i) {
    if (m_rmH[i] != s) continue;
    memmove(&m_rmH[i], &m_rmH[i + 1], sizeof(SOCKET) * size_t(m_iNsck - 1 - i));
    m_rmH[--m_iNsck] = -1;
    return i;
  }
  return -1;
}

INT RelayHost_CreateFrame() { return CreateAppWindow(Run, &m_hWnd, &m_pDev, &m_pInput); }

INT RelayHost_Listen() {
  if (ZMX_NetDeviceOpen() < 0) return SetupFailed("ZMX_NetDeviceOpen() Failed");
  if (ZMX_SocketTcpCreate(&m_scHost) < 0) return SetupFailed("ZMX_SocketTcpCreate() Failed");
  printf("Socket: %d\n", m_scHost);
  if (ZMX_SocketAddr(&m_sdHost, nullptr, m_sPt) < 0) return SetupFailed("ZMX_SocketAddr() Failed");
  if (ZMX_SocketNonBlocking(m_scHost, 1) < 0) return SetupFailed("ZMX_SocketNonBlocking() Failed");
  if (ZMX_SocketBind(m_scHost, &m_sdHost) < 0) return SetupFailed("ZMX_SocketBind() Failed");
  TakeSpare();  // before the first client can arrive
  if (ZMX_SocketListen(m_scHost) < 0) return SetupFailed("ZMX_SocketListen() Failed");

  FD_ZERO(&m_scFD);
  FD_SET(m_scHost, &m_scFD);
  for (SOCKET& s : m_rmH) s = -1;
  m_iNsck = 0;
  Fd_Set(m_scHost);
  m_fdMax = m_scHost;
  return 0;
}

INT RelayHost_Serve() {
  g_fdsRead = m_scFD;
  g_fdsExcp = m_scFD;
  FD_ZERO(&g_fdsWrite);
  for (INT j = 1; j < m_iNsck; ++j)
    if (g_Pending[m_rmH[j]].n > 0) FD_SET(m_rmH[j], &g_fdsWrite);
  TIMEVAL timeout = {0, 0};
  if (ZMX_SocketSelect(m_fdMax + 1, &g_fdsRead, &g_fdsWrite, &g_fdsExcp, &timeout) < 0) {
    puts("ZMX_SocketSelect() Failed");
    return -1;
  }
  // m_fdMax is read again on each pass, so a client accepted now is visited too.
  for (SOCKET fd = 0; fd <= m_fdMax; ++fd) {
    if (FD_ISSET(fd, &g_fdsWrite) && !Flush(fd)) CloseClient(fd);
    if (FD_ISSET(fd, &g_fdsRead)) {
      if (fd == m_scHost)
        Accept(fd);
      else
        Receive(fd);
    }
    if (FD_ISSET(fd, &g_fdsExcp)) {
      printf("Socket Exception and Close: %d, Number: %d\n", fd, Forget(fd));
      SOCKET s = fd;
      ZMX_SocketClose(&s);
    }
  }
  return 0;
}

INT Run(ZMR_HANDLE) {
  static INT nFrame = 0;
  if (++nFrame > 36000) {
    puts("Game Process Terminated");
    return -1;
  }
  GetAppFrame();
  ConsoleOut_Flush();
  m_pInput->Update();
  if (m_pInput->KeyDown(ZMXKEY_START) || AppStop_Requested()) return -1;
  if (m_scHost == 0) return -1;
  if (RelayHost_Serve() < 0) return -1;

  m_pDev->BeginScene();
  m_pDev->Clear(ZMR_CLEAR_COLOR_BUFFER | ZMR_CLEAR_DEPTH_BUFFER);
  m_pDev->EndScene();
  return 0;
}

void RelayHost_Cleanup() {
  while (m_iNsck > 1) {
    SOCKET s = m_rmH[m_iNsck - 1];
    Forget(s);
    ZMX_SocketClose(&s);
  }
  ZMX_SocketClose(&m_scHost);
  if (g_nSpare >= 0) close(g_nSpare);
  g_nSpare = -1;
  ZMX_NetDeviceClose();
  DestroyAppWindow(m_hWnd, &m_pDev, &m_pInput);
}
