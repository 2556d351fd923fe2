// Console output through a bounded backlog and non-blocking writes.
#include "console_out.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

CConsoleOut::~CConsoleOut() {
  if (m_bOwnFd) close(m_fd);
  delete[] m_pBuf;
}

bool CConsoleOut::Open(int fd, INT nCap) {
  m_pBuf = new (std::nothrow) char[size_t(nCap)];
  if (!m_pBuf) return false;
  m_nCap = nCap;
  m_fd = fd;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return true;  // a file never waits
  // Opened again through /proc, a pipe or terminal gets a description of its own: setting
  // O_NONBLOCK on the shared one would reach the shell and whatever else writes to it.
  char sPath[32];
  snprintf(sPath, sizeof sPath, "/proc/self/fd/%d", fd);
  const int own = open(sPath, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (own >= 0) {
    m_fd = own;
    m_bOwnFd = true;
  } else {
    m_bPoll = true;  // a socket, or no /proc
  }
  return true;
}

INT CConsoleOut::Put(const char* p, INT n) {
  if (m_bGone) return -1;
  if (m_bPoll) {
    // Writable means room for at least PIPE_BUF bytes, so a write that size cannot wait.
    pollfd pf = {m_fd, POLLOUT, 0};
    if (poll(&pf, 1, 0) != 1 || !(pf.revents & POLLOUT)) return 0;
    if (n > PIPE_BUF) n = PIPE_BUF;
  }
  ssize_t r;
  do {
    r = write(m_fd, p, size_t(n));
  } while (r < 0 && errno == EINTR);
  if (r >= 0) return INT(r);
  if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
  m_bGone = true;
  m_nBgn = m_nEnd = 0;
  return -1;
}

void CConsoleOut::Append(const char* p, INT n) {
  if (m_nEnd + n > m_nCap) {
    memmove(m_pBuf, m_pBuf + m_nBgn, size_t(m_nEnd - m_nBgn));
    m_nEnd -= m_nBgn;
    m_nBgn = 0;
  }
  memcpy(m_pBuf + m_nEnd, p, size_t(n));
  m_nEnd += n;
}

void CConsoleOut::NoteDropped() {
  char sLine[64];
  const INT n = snprintf(sLine, sizeof sLine, "Console Full, Dropped: %lld Bytes\n", m_nDropped);
  if (Backlog() + n > m_nCap) return;
  m_nDropped = 0;
  Append(sLine, n);
}

void CConsoleOut::Flush() {
  while (Backlog() > 0) {
    const INT r = Put(m_pBuf + m_nBgn, Backlog());
    if (r <= 0) break;
    m_nBgn += r;
  }
  if (Backlog() == 0) m_nBgn = m_nEnd = 0;
  if (m_nDropped > 0 && !m_bGone) NoteDropped();
}

INT CConsoleOut::Write(const char* p, INT n) {
  if (m_bGone || n <= 0) return n;
  Flush();
  INT nPut = 0;
  if (Backlog() == 0 && m_nDropped == 0) {
    nPut = Put(p, n);
    if (nPut < 0) return n;
  }
  if (Backlog() + (n - nPut) > m_nCap) {
    m_nDropped += n - nPut;
    return n;
  }
  Append(p + nPut, n - nPut);
  return n;
}

void CConsoleOut::Drain(INT nWaitMs) {
  for (INT waited = 0;; waited += 10) {
    Flush();
    if (Backlog() == 0 || m_bGone || waited >= nWaitMs) return;
    pollfd pf = {m_fd, POLLOUT, 0};
    poll(&pf, 1, 10);
  }
}

namespace {

CConsoleOut* g_pOut = nullptr;

ssize_t CookieWrite(void* pOut, const char* p, size_t n) {
  return ((CConsoleOut*)pOut)->Write(p, INT(n));
}

void DrainAtExit() {
  fflush(stdout);
  g_pOut->Drain(1000);
}

}  // namespace

void ConsoleOut_Install() {
  // Never freed: the stream writes into it until the very end of the program.
  CConsoleOut* pOut = new CConsoleOut;
  if (!pOut->Open(STDOUT_FILENO, CONSOLE_BACKLOG)) {
    delete pOut;
    return;
  }
  cookie_io_functions_t io = {};
  io.write = CookieWrite;
  FILE* f = fopencookie(pOut, "w", io);
  if (!f) {
    delete pOut;
    return;
  }
  // Lines leave as they are printed, also when the output is a file or a pipe.
  setvbuf(f, nullptr, _IOLBF, BUFSIZ);
  fflush(stdout);
  stdout = f;
  g_pOut = pOut;
  atexit(DrainAtExit);
  // A reader that goes away ends the console, not the program.
  signal(SIGPIPE, SIG_IGN);
}

void ConsoleOut_Flush() {
  if (g_pOut) g_pOut->Flush();
}
