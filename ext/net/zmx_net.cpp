// The network functions over POSIX sockets. Set-up failures print an "Err:" line with the
// system's reason; the per-peer calls (accept, send, receive) stay quiet, since a peer
// that goes away is part of normal service and the program prints its own lines for it.
#include "ZMX_Network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "zmr_shared.h"

namespace {

// A socket that cannot enter an FD_SET is closed here, before any caller can put it in one
// (FD_SET on it would write past the set).
INT KeepBelowSetSize(SOCKET* pOut, SOCKET s, const char* sCall) {
  if (s >= FD_SETSIZE) {
    ZMR_LOGERR("%s: socket %d at or above FD_SETSIZE (%d) refused\n", sCall, s, FD_SETSIZE);
    close(s);
    *pOut = -1;
    return -1;
  }
  *pOut = s;
  return 0;
}

// Whole-string decimal 1 to 65535. atoi would turn "http" or "" into port 0 without a word,
// and strtol takes " 20000", "+20000" and "-0" as well.
bool ParsePort(const char* s, INT* pOut) {
  INT v = 0;
  if (!*s) return false;
  for (; *s; ++s) {
    if (*s < '0' || *s > '9') return false;
    v = v * 10 + (*s - '0');
    if (v > 65535) return false;
  }
  *pOut = v;
  return v >= 1;
}

// Waits at most ZMX_CONNECT_WAIT_MS for a connect in progress on s; 0 once connected, else
// the reason (ETIMEDOUT when the server never answered).
int WaitConnected(SOCKET s) {
  timespec t0;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  for (;;) {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    const long waited = (t.tv_sec - t0.tv_sec) * 1000 + (t.tv_nsec - t0.tv_nsec) / 1000000;
    if (waited >= ZMX_CONNECT_WAIT_MS) return ETIMEDOUT;
    pollfd p = {s, POLLOUT, 0};
    const int r = poll(&p, 1, int(ZMX_CONNECT_WAIT_MS - waited));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return errno;
    if (r == 0) return ETIMEDOUT;
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) < 0) return errno;
    return err;
  }
}

}  // namespace

INT ZMX_NetDeviceOpen() { return 0; }

INT ZMX_NetDeviceClose() { return 0; }

INT ZMX_SocketTcpCreate(SOCKET* pOut) {
  if (!pOut) {
    ZMR_LOGERR("ZMX_SocketTcpCreate: null socket\n");
    return -1;
  }
  *pOut = -1;
  const SOCKET s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) {
    ZMR_LOGERR("socket() Failed: %s\n", strerror(errno));
    return -1;
  }
  return KeepBelowSetSize(pOut, s, "socket()");
}

INT ZMX_SocketAddr(SOCKADDR_IN* pOut, const char* sIp, const char* sPort) {
  if (!pOut || !sPort) {
    ZMR_LOGERR("ZMX_SocketAddr: null address or port\n");
    return -1;
  }
  INT port = 0;
  if (!ParsePort(sPort, &port)) {
    ZMR_LOGERR("ZMX_SocketAddr: bad port \"%s\"\n", sPort);
    return -1;
  }
  SOCKADDR_IN addr;
  std::memset(&addr, 0, sizeof addr);
  addr.sin_family = AF_INET;
  addr.sin_port = htons((uint16_t)port);
  if (!sIp) {
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
  } else if (inet_pton(AF_INET, sIp, &addr.sin_addr) != 1) {
    ZMR_LOGERR("ZMX_SocketAddr: bad IPv4 address \"%s\"\n", sIp);
    return -1;
  }
  *pOut = addr;
  return 0;
}

INT ZMX_SocketBind(SOCKET s, SOCKADDR_IN* pAddr) {
  if (!pAddr) {
    ZMR_LOGERR("ZMX_SocketBind: null address\n");
    return -1;
  }
  const int on = 1;
  if (setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) < 0 ||
      bind(s, (const sockaddr*)pAddr, sizeof *pAddr) < 0) {
    ZMR_LOGERR("bind() Failed: %s\n", strerror(errno));
    return -1;
  }
  return 0;
}

INT ZMX_SocketListen(SOCKET s) {
  if (listen(s, SOMAXCONN) < 0) {
    ZMR_LOGERR("listen() Failed: %s\n", strerror(errno));
    return -1;
  }
  return 0;
}

INT ZMX_SocketAccept(SOCKET* pOut, SOCKADDR_IN* pAddr, SOCKET sListen) {
  if (!pOut) {
    errno = EINVAL;
    return -1;
  }
  *pOut = -1;
  socklen_t len = sizeof(SOCKADDR_IN);
  SOCKET s;
  do {
    s = accept4(sListen, (sockaddr*)pAddr, pAddr ? &len : nullptr, SOCK_CLOEXEC);
  } while (s < 0 && errno == EINTR);
  if (s < 0) return -1;
  return KeepBelowSetSize(pOut, s, "accept()");
}

INT ZMX_SocketConnect(SOCKET s, SOCKADDR_IN* pAddr) {
  if (!pAddr) {
    ZMR_LOGERR("ZMX_SocketConnect: null address\n");
    return -1;
  }
  // A blocking connect to a server that never answers waits out every SYN retry, minutes
  // before the caller can do anything: the connect runs non-blocking and is given up after
  // ZMX_CONNECT_WAIT_MS, then the socket gets its own mode back.
  const int flags = fcntl(s, F_GETFL);
  if (flags < 0 || fcntl(s, F_SETFL, flags | O_NONBLOCK) < 0) {
    ZMR_LOGERR("connect() Failed: %s\n", strerror(errno));
    return -1;
  }
  int err = 0;
  if (connect(s, (const sockaddr*)pAddr, sizeof *pAddr) < 0) {
    err = errno;
    // Interrupted, the connection goes on in the background like one in progress.
    if (err == EINPROGRESS || err == EINTR) err = WaitConnected(s);
  }
  fcntl(s, F_SETFL, flags);
  if (err != 0) {
    ZMR_LOGERR("connect() Failed: %s\n", strerror(err));
    return -1;
  }
  return 0;
}

INT ZMX_SocketNonBlocking(SOCKET s, INT bOn) {
  const int flags = fcntl(s, F_GETFL);
  if (flags < 0 || fcntl(s, F_SETFL, bOn ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) < 0) {
    ZMR_LOGERR("fcntl(O_NONBLOCK) Failed: %s\n", strerror(errno));
    return -1;
  }
  return 0;
}

INT ZMX_SocketNaggleOff(SOCKET s, INT bOn) {
  const int on = bOn ? 1 : 0;
  return setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) < 0 ? -1 : 0;
}

INT ZMX_SocketSelect(INT nHighestPlus1, FD_SET* pRead, FD_SET* pWrite, FD_SET* pExcp,
                     TIMEVAL* pTimeout) {
  // The kernel would read and write nHighestPlus1 bits of each set, past a set's end.
  if (nHighestPlus1 < 0 || nHighestPlus1 > FD_SETSIZE) {
    ZMR_LOGERR("ZMX_SocketSelect: %d sockets do not fit a set\n", nHighestPlus1);
    return -1;
  }
  const int r = select(nHighestPlus1, pRead, pWrite, pExcp, pTimeout);
  if (r >= 0) return r;
  if (errno == EINTR) {
    // The sets are left as passed, so every socket in them would look ready.
    for (FD_SET* p : {pRead, pWrite, pExcp})
      if (p) FD_ZERO(p);
    return 0;
  }
  ZMR_LOGERR("select() Failed: %s\n", strerror(errno));
  return -1;
}

INT ZMX_SocketSend(SOCKET s, const char* pBuf, INT nLen, INT nFlags) {
  if (!pBuf || nLen < 0) return -1;
  if (nLen == 0) return 0;
  ssize_t r;
  do {
    r = send(s, pBuf, (size_t)nLen, nFlags | MSG_NOSIGNAL);
  } while (r < 0 && errno == EINTR);
  if (r >= 0) return (INT)r;
  return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
}

INT ZMX_SocketRecv(SOCKET s, char* pBuf, INT nLen, INT nFlags) {
  if (!pBuf || nLen <= 0) {
    ZMR_LOGERR("ZMX_SocketRecv: null buffer or length %d\n", nLen);
    return -1;
  }
  const ssize_t r = recv(s, pBuf, (size_t)nLen, nFlags);
  if (r > 0) return (INT)r;
  if (r == 0) return -1;  // the peer closed the connection
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

INT ZMX_SocketClose(SOCKET* pS) {
  if (!pS || *pS < 0) return 0;
  // Linux releases the descriptor even when close is interrupted: never close it twice.
  close(*pS);
  *pS = -1;
  return 0;
}
