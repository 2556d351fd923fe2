// TCP network functions of libzmx20 over the system's sockets: IPv4 stream sockets, a
// zero-time-out select for the frame loop, and sends and receives that never stop the
// program on a peer that has gone.
#ifndef ZMX_NETWORK_H
#define ZMX_NETWORK_H

#include <netinet/in.h>  // sockaddr_in
#include <sys/select.h>  // fd_set and its FD_SET / FD_CLR / FD_ISSET / FD_ZERO macros
#include <sys/time.h>    // timeval

#include "ZMR_Type.h"

typedef int SOCKET;
typedef sockaddr_in SOCKADDR_IN;
// The type name sits beside the system's function-like macro FD_SET(fd, set): "FD_SET s;"
// names the type, "FD_SET(fd, &s)" still adds a socket to a set.
typedef fd_set FD_SET;
typedef timeval TIMEVAL;

enum EZMR_NETWORK {
  ZMR_INVALID_SOCKET = -1,
  ZMR_SOCKET_ERROR = -1,
};

// Every socket these functions hand out is below FD_SETSIZE (1024), so that it fits an
// FD_SET; one at or above it is closed and the call fails. Sockets are closed on exec.

// Brings the network up and takes it down; nothing to do on the desktop, both answer 0.
ZMR_API INT ZMX_NetDeviceOpen();
ZMR_API INT ZMX_NetDeviceClose();

// A TCP stream socket into *pOut; -1 there and a negative result on failure.
ZMR_API INT ZMX_SocketTcpCreate(SOCKET* pOut);
// Fills an IPv4 address from dotted text (null: any local address; "" is refused) and port
// text, whole-string decimal 1 to 65535.
ZMR_API INT ZMX_SocketAddr(SOCKADDR_IN* pOut, const char* sIp, const char* sPort);
// Binds with SO_REUSEADDR, so that a server restarted within TIME_WAIT gets its port.
ZMR_API INT ZMX_SocketBind(SOCKET s, SOCKADDR_IN* pAddr);
ZMR_API INT ZMX_SocketListen(SOCKET s);  // backlog SOMAXCONN
// One waiting connection into *pOut (and its address into *pAddr unless null); -1 there and
// a negative result when none is waiting or on failure, errno then saying which (EAGAIN for
// none, EMFILE when the process has no descriptor left).
ZMR_API INT ZMX_SocketAccept(SOCKET* pOut, SOCKADDR_IN* pAddr, SOCKET sListen);
// Connects, blocking for at most ZMX_CONNECT_WAIT_MS (a server that never answers is given
// up then); the socket's blocking mode is left as it was.
enum { ZMX_CONNECT_WAIT_MS = 5000 };
ZMR_API INT ZMX_SocketConnect(SOCKET s, SOCKADDR_IN* pAddr);
ZMR_API INT ZMX_SocketNonBlocking(SOCKET s, INT bOn);
ZMR_API INT ZMX_SocketNaggleOff(SOCKET s, INT bOn);  // TCP_NODELAY: small writes go out at once
// The system's select: on return the sets hold only the ready sockets. A call interrupted
// by a signal answers 0 with the sets cleared, so nothing looks ready; negative on failure
// and for nHighest + 1 above FD_SETSIZE.
ZMR_API INT ZMX_SocketSelect(INT nHighestPlus1, FD_SET* pRead, FD_SET* pWrite, FD_SET* pExcp,
                             TIMEVAL* pTimeout);
// Sends without ever raising SIGPIPE. The count sent (possibly less than nLen on a
// non-blocking socket), 0 when the socket cannot take anything now, -1 when the peer has
// gone or the call failed.
ZMR_API INT ZMX_SocketSend(SOCKET s, const char* pBuf, INT nLen, INT nFlags);
// Receives up to nLen bytes: the count (more than 0); 0 when nothing is waiting on a
// non-blocking socket (or a signal interrupted the call); -1 when the peer closed the
// connection, the call failed, or pBuf is null or nLen below 1.
ZMR_API INT ZMX_SocketRecv(SOCKET s, char* pBuf, INT nLen, INT nFlags);
// Closes *pS and stores -1 there; nothing to do when it already holds -1 (never created).
ZMR_API INT ZMX_SocketClose(SOCKET* pS);

#endif
