// relayhost: a TCP server on port 20000 that relays every chunk one client sends to all
// connected clients, prefixed by the sender's socket number, served by a zero-time-out
// select once per frame. The program's globals and steps live in this library so that
// tests, the fuzz target and the benchmark drive them in process; main.cpp runs them.
#ifndef RELAYHOST_H
#define RELAYHOST_H

#include "ZMR_Base.h"
#include "ZMX_Input.h"
#include "ZMX_Network.h"
#include "console_text.h"

enum {
  BUFSIZE = 512,           // receive and relay line buffers
  MAX_SOCKET_EVENT = 64,   // entries of m_rmH: the listening socket and 63 clients
  PENDING_MAX = 64 * 1024  // relay bytes a client may have waiting before it is dropped
};

extern ZMR_HANDLE m_hWnd;
extern PZMR_DEVICE m_pDev;
extern PZMX_INPUT m_pInput;
extern char m_sPt[32];   // port, as text
extern SOCKET m_scHost;  // the listening socket
extern SOCKADDR_IN m_sdHost;
extern INT m_nSend;    // length of the last relay line
extern FD_SET m_scFD;  // every socket watched: the listening socket and the clients
extern INT m_fdMax;    // highest socket number ever watched (never lowered)
extern INT m_iNsck;    // entries used in m_rmH
extern SOCKET m_rmH[MAX_SOCKET_EVENT];  // entry 0 the listening socket, then the clients
extern CConsoleText m_Console;          // console form of received text

// Window, device, clear colour and input; negative on the first failure (nothing printed).
INT RelayHost_CreateFrame();
// The network and the listening socket, each failing step printing its line, then the
// watch set, the socket table and a spare descriptor; negative on failure.
INT RelayHost_Listen();
// The per-frame function: frame limit, frame rate, console, input (START, or SIGINT or
// SIGTERM, ends it), network service, empty frame.
INT Run(ZMR_HANDLE);
// One select over every socket and the service of each ready one: accepts (a client the
// process has no descriptor left for is accepted on the spare one and closed at once),
// relays, flushes waiting relay bytes, closes. Negative when select fails.
INT RelayHost_Serve();
// Closes every client and the listening socket, then the network, input, device, window
// and runtime.
void RelayHost_Cleanup();

INT Fd_Set(SOCKET s);  // table index of s, added if new; MAX_SOCKET_EVENT when full
INT Fd_Clr(SOCKET s);  // the index s had, -1 when absent; later entries move down

#endif
