// The relay server's receive-and-relay step and the console conversion, fed arbitrary
// bytes in arbitrary chunks. Three plain clients stay connected to a server on an
// ephemeral loopback port across inputs; each input is a list of operations: a chunk sent
// by one client, or a client that resets and comes back. While nobody resets, every
// client must receive the very same stream.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console_text.h"
#include "relayhost.h"

namespace {

const int kClients = 3;
int g_fd[kClients] = {-1, -1, -1};
sockaddr_in g_addr;

void Connect(int i) {
  // Non-blocking, since libFuzzer's timer signal would interrupt a blocking connect.
  g_fd[i] = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  if (g_fd[i] < 0) abort();
  if (connect(g_fd[i], (sockaddr*)&g_addr, sizeof g_addr) != 0 && errno != EINPROGRESS) abort();
  pollfd p = {g_fd[i], POLLOUT, 0};
  while (poll(&p, 1, 1000) < 0 && errno == EINTR) {
  }
  const INT before = m_iNsck;
  for (int k = 0; k < 100 && m_iNsck == before; ++k) RelayHost_Serve();
  if (m_iNsck == before) abort();
}

void Reset(int i) {
  linger lg = {1, 0};
  setsockopt(g_fd[i], SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
  close(g_fd[i]);
  g_fd[i] = -1;
  const INT before = m_iNsck;
  for (int k = 0; k < 100 && m_iNsck == before; ++k) RelayHost_Serve();
  if (m_iNsck == before) abort();
}

// Reads what each client has; true when anything came.
bool Drain(std::string* got) {
  bool any = false;
  char buf[8192];
  for (int i = 0; i < kClients; ++i) {
    ssize_t r;
    while ((r = recv(g_fd[i], buf, sizeof buf, 0)) > 0) {
      got[i].append(buf, size_t(r));
      any = true;
    }
  }
  return any;
}

// A free port for the server: the kernel picks one for a scratch socket (the kit's address
// call takes ports 1 to 65535 only).
void PickFreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (s < 0 || bind(s, (sockaddr*)&a, sizeof a) < 0 || getsockname(s, (sockaddr*)&a, &len) < 0)
    abort();
  close(s);
  snprintf(m_sPt, sizeof m_sPt, "%u", (unsigned)ntohs(a.sin_port));
}

bool Start() {
  // The Recv lines of millions of inputs are of no use here.
  if (!freopen("/dev/null", "w", stdout)) return false;
  m_Console.Open("UTF-8");
  PickFreePort();
  if (RelayHost_Listen() < 0) abort();
  socklen_t len = sizeof g_addr;
  getsockname(m_scHost, (sockaddr*)&g_addr, &len);
  g_addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int i = 0; i < kClients; ++i) Connect(i);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = Start();
  (void)started;

  // Console conversion on its own, chunked by the input's first byte, with the output
  // buffer exactly as large as promised.
  {
    static CConsoleText utf8, raw;
    static bool opened = (utf8.Open("UTF-8"), raw.Open("EUC-KR"), true);
    (void)opened;
    const size_t step = size ? data[0] % 17 + 1 : 1;
    BYTE lead = 0;
    for (size_t at = 0; at < size; at += step) {
      const INT n = INT(std::min(step, size - at));
      const INT cap = CConsoleText::OutCap(n);
      char* out = new char[size_t(cap)];
      for (CConsoleText* c : {&utf8, &raw})
        if (c->Convert((const char*)data + at, n, &lead, out, cap) >= cap) abort();
      delete[] out;
    }
  }

  std::string got[kClients];
  bool resets = false;
  for (size_t at = 0; at + 1 < size;) {
    const int op = data[at] & 3, who = (data[at] >> 2) % kClients;
    const size_t n = std::min<size_t>(data[at + 1] * 4u, size - at - 2);
    at += 2;
    if (op == 3) {
      Reset(who);
      Connect(who);
      resets = true;
      continue;
    }
    if (send(g_fd[who], data + at, n, MSG_NOSIGNAL) != ssize_t(n)) abort();
    at += n;
    RelayHost_Serve();
    Drain(got);
  }
  for (int quiet = 0; quiet < 3;) {
    RelayHost_Serve();
    quiet = Drain(got) ? 0 : quiet + 1;
  }
  if (!resets && (got[0] != got[1] || got[1] != got[2])) abort();
  return 0;
}
