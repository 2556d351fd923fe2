// chatpeer: the TCP client of relayhost. It reads the server's address from host.txt,
// connects, and once per frame sends a numbered greeting while the touch screen (the left
// mouse button on the desktop) is in contact and prints what the server sends back. The
// program's globals and steps live in this library so that tests drive them in process;
// main.cpp runs them.
#ifndef CHATPEER_H
#define CHATPEER_H

#include "ZMR_Base.h"
#include "ZMX_Input.h"
#include "ZMX_Network.h"
#include "console_text.h"

enum {
  BUFSIZE = 512,         // send and receive buffers
  RECV_MAX = 64 * 1024,  // bytes received in one frame at most
  FRAME_MAX = 36000      // frames before the program ends by itself
};

extern ZMR_HANDLE m_hWnd;
extern PZMR_DEVICE m_pDev;
extern PZMX_INPUT m_pInput;
extern char m_sPt[32];   // server port, as text
extern char m_sIp[64];   // server address, as text
extern SOCKET m_scHost;  // the connection
extern SOCKADDR_IN m_sdHost;
extern INT m_nSend;                  // what the socket took of the last send, -1 when gone
extern char m_sBufSnd[BUFSIZE];      // the greeting being sent
extern INT m_nRecv;                  // result of the last receive
extern char m_sBufRcv[BUFSIZE + 2];  // received bytes and two zero bytes after them
extern CConsoleText m_Console;       // console form of received text

// Reads the first line of the address file (at most 127 characters), prints it and the
// "Server Ip, port" text, and keeps its second and third words in m_sIp and m_sPt. Each word
// is cut to fit its array; with fewer than three words the port stays empty, so that the
// address step fails. Negative, with "host.txt Open Failed", when the file cannot be read.
INT ChatPeer_ReadHost(const char* sPath);
// Window, device, clear colour and input; negative on the first failure (nothing printed).
INT ChatPeer_CreateFrame();
// The network, the socket, the server's address, the connect (bounded in time) and the
// non-blocking mode, each failing step printing its line; negative on failure.
INT ChatPeer_Connect();
// The per-frame function: frame limit, frame rate, console, input, greeting, START (or
// SIGINT or SIGTERM), what the server sent (up to RECV_MAX bytes), empty frame.
INT Run(ZMR_HANDLE);
// Closes the connection, then the network, input, device, window and runtime.
void ChatPeer_Cleanup();

#endif
