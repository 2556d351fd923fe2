// The network functions against real loopback sockets: their results, the socket options
// users rely on, and the faults they keep away from programs (SIGPIPE, sets overrun by
// high socket numbers, interrupted select, receive results that mix up "nothing yet" and
// "gone"). Each test program runs in a network namespace of its own.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include "ZMX_Network.h"
#include "low_descriptors.h"

namespace {

int OpenDescriptors() {
  auto dir = std::filesystem::directory_iterator("/proc/self/fd");
  return int(std::distance(begin(dir), end(dir)));
}

bool CloseOnExec(int fd) { return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

// A listening socket of the kit's on an ephemeral loopback port.
struct Listener {
  SOCKET s = -1;
  SOCKADDR_IN addr{};
  Listener() {
    EXPECT_EQ(ZMX_SocketTcpCreate(&s), 0);
    // Port 0 (any free port) is not a port ZMX_SocketAddr takes.
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(ZMX_SocketBind(s, &addr), 0);
    EXPECT_EQ(ZMX_SocketListen(s), 0);
    socklen_t len = sizeof addr;
    getsockname(s, (sockaddr*)&addr, &len);
  }
  ~Listener() { ZMX_SocketClose(&s); }
  int Port() const { return ntohs(addr.sin_port); }
};

// A connected pair: a plain client and the socket the kit accepted for it.
// Waits until what the peer sent (bytes, its close or its reset) has reached the socket,
// for at most ten seconds.
bool Arrived(int fd) {
  pollfd p = {fd, POLLIN, 0};
  return poll(&p, 1, 10000) == 1;
}

struct Pair {
  Listener l;
  int client = -1;
  SOCKET server = -1;
  Pair() {
    client = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(connect(client, (sockaddr*)&l.addr, sizeof l.addr), 0);
    SOCKADDR_IN from{};
    EXPECT_EQ(ZMX_SocketAccept(&server, &from, l.s), 0);
  }
  ~Pair() {
    if (client >= 0) close(client);
    ZMX_SocketClose(&server);
  }
};

TEST(SocketAddr, FillsIPv4AddressesAndRefusesBadText) {
  struct Case {
    const char *ip, *port;
    bool ok;
    uint32_t host;  // host-order address when ok
    int portNum;
  };
  const Case cases[] = {
      {nullptr, "20000", true, INADDR_ANY, 20000},
      {"192.168.0.10", "80", true, 0xC0A8000A, 80},
      {"127.0.0.1", "65535", true, 0x7F000001, 65535},
      {"127.0.0.1", "65536", false, 0, 0},
      {"127.0.0.1", "", false, 0, 0},
      {"127.0.0.1", "20000x", false, 0, 0},
      {"127.0.0.1", "-1", false, 0, 0},
      {"127.0.0.1", "0", false, 0, 0},
      {"127.0.0.1", " 20000", false, 0, 0},
      {"127.0.0.1", "+20000", false, 0, 0},
      {"127.0.0.1", "99999999999999999999", false, 0, 0},
      {"127.0.0.1", "00080", true, 0x7F000001, 80},
      {"", "20000", false, 0, 0},
      {"127.0.0.1", nullptr, false, 0, 0},
      {"1.2.3", "20000", false, 0, 0},
      {"localhost", "20000", false, 0, 0},
  };
  for (const Case& c : cases) {
    SOCKADDR_IN a;
    std::memset(&a, 0x5A, sizeof a);
    const INT r = ZMX_SocketAddr(&a, c.ip, c.port);
    SCOPED_TRACE(std::string(c.ip ? c.ip : "(null)") + ":" + (c.port ? c.port : "(null)"));
    if (!c.ok) {
      EXPECT_LT(r, 0);
      continue;
    }
    ASSERT_EQ(r, 0);
    EXPECT_EQ(a.sin_family, AF_INET);
    EXPECT_EQ(ntohl(a.sin_addr.s_addr), c.host);
    EXPECT_EQ(ntohs(a.sin_port), c.portNum);
  }
  EXPECT_LT(ZMX_SocketAddr(nullptr, nullptr, "1"), 0);
}

TEST(SocketTcpCreate, MakesCloseOnExecStreamSockets) {
  SOCKET s = -7;
  ASSERT_EQ(ZMX_SocketTcpCreate(&s), 0);
  EXPECT_GE(s, 0);
  EXPECT_TRUE(CloseOnExec(s));
  int type = 0;
  socklen_t len = sizeof type;
  getsockopt(s, SOL_SOCKET, SO_TYPE, &type, &len);
  EXPECT_EQ(type, SOCK_STREAM);
  ZMX_SocketClose(&s);
  EXPECT_LT(ZMX_SocketTcpCreate(nullptr), 0);
}

TEST(SocketTcpCreate, RefusesSocketsThatDoNotFitASet) {
  LowDescriptorsHeld low;
  const int before = OpenDescriptors();
  SOCKET s = 5;
  EXPECT_LT(ZMX_SocketTcpCreate(&s), 0);
  EXPECT_EQ(s, -1);
  EXPECT_EQ(OpenDescriptors(), before);  // the high socket was closed, not leaked
}

TEST(SocketBind, ARestartedServerGetsItsPortBackWithinTimeWait) {
  int port;
  {
    Pair p;
    port = p.l.Port();
    // The server side closes first, so its end of the connection stays in TIME_WAIT.
    ZMX_SocketClose(&p.server);
    char c;
    EXPECT_EQ(read(p.client, &c, 1), 0);
  }
  SOCKET s = -1;
  SOCKADDR_IN a;
  ASSERT_EQ(ZMX_SocketTcpCreate(&s), 0);
  ASSERT_EQ(ZMX_SocketAddr(&a, nullptr, std::to_string(port).c_str()), 0);
  EXPECT_EQ(ZMX_SocketBind(s, &a), 0);
  EXPECT_LT(ZMX_SocketBind(s, nullptr), 0);
  ZMX_SocketClose(&s);
}

TEST(SocketListen, UsesTheSystemsLargestBacklog) {
  Listener l;
  int cap = SOMAXCONN;
  std::ifstream("/proc/sys/net/core/somaxconn") >> cap;
  // ss shows a listening socket's backlog in its Send-Q column.
  const std::string cmd = "ss -ltnH 'sport = :" + std::to_string(l.Port()) + "'";
  FILE* f = popen(cmd.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char state[32];
  int recvq = -1, sendq = -1;
  ASSERT_EQ(fscanf(f, "%31s %d %d", state, &recvq, &sendq), 3);
  pclose(f);
  EXPECT_EQ(sendq, std::min(cap, SOMAXCONN));
}

TEST(SocketAccept, AnswersNegativeWhenNoneWaitsAndFillsTheClient) {
  Listener l;
  ASSERT_EQ(ZMX_SocketNonBlocking(l.s, 1), 0);
  SOCKET c = 9;
  EXPECT_LT(ZMX_SocketAccept(&c, nullptr, l.s), 0);
  EXPECT_EQ(c, -1);

  const int client = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(client, (sockaddr*)&l.addr, sizeof l.addr), 0);
  SOCKADDR_IN from{};
  ASSERT_EQ(ZMX_SocketAccept(&c, &from, l.s), 0);
  EXPECT_GE(c, 0);
  EXPECT_TRUE(CloseOnExec(c));
  EXPECT_EQ(ntohl(from.sin_addr.s_addr), 0x7F000001u);
  ZMX_SocketClose(&c);
  close(client);
}

TEST(SocketAccept, RefusesAndClosesAClientAboveTheSetSize) {
  Listener l;
  LowDescriptorsHeld low;
  const int client = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(client, FD_SETSIZE);
  ASSERT_EQ(connect(client, (sockaddr*)&l.addr, sizeof l.addr), 0);
  const int before = OpenDescriptors();
  SOCKET c = 9;
  EXPECT_LT(ZMX_SocketAccept(&c, nullptr, l.s), 0);
  EXPECT_EQ(c, -1);
  EXPECT_EQ(OpenDescriptors(), before);
  char byte;
  EXPECT_EQ(read(client, &byte, 1), 0);  // the client sees its connection closed
  close(client);
}

TEST(SocketOptions, NonBlockingAndNagleOffGoBothWays) {
  Pair p;
  for (INT on : {1, 0}) {
    EXPECT_EQ(ZMX_SocketNonBlocking(p.server, on), 0);
    EXPECT_EQ((fcntl(p.server, F_GETFL) & O_NONBLOCK) != 0, on == 1);
    EXPECT_EQ(ZMX_SocketNaggleOff(p.server, on), 0);
    int v = -1;
    socklen_t len = sizeof v;
    getsockopt(p.server, IPPROTO_TCP, TCP_NODELAY, &v, &len);
    EXPECT_EQ(v != 0, on == 1);
  }
  EXPECT_LT(ZMX_SocketNonBlocking(-1, 1), 0);
}

TEST(SocketRecv, IsThreeWay) {
  Pair p;
  ASSERT_EQ(ZMX_SocketNonBlocking(p.server, 1), 0);
  char buf[16];
  EXPECT_EQ(ZMX_SocketRecv(p.server, buf, sizeof buf, 0), 0);  // nothing waiting

  ASSERT_EQ(write(p.client, "hello", 5), 5);
  // Bad arguments do not touch the socket: the bytes stay for the next call.
  EXPECT_EQ(ZMX_SocketRecv(p.server, nullptr, 16, 0), -1);
  EXPECT_EQ(ZMX_SocketRecv(p.server, buf, 0, 0), -1);
  EXPECT_EQ(ZMX_SocketRecv(p.server, buf, -3, 0), -1);
  ASSERT_TRUE(Arrived(p.server));
  ASSERT_EQ(ZMX_SocketRecv(p.server, buf, sizeof buf, 0), 5);
  EXPECT_EQ(std::string(buf, 5), "hello");

  close(p.client);
  p.client = -1;
  ASSERT_TRUE(Arrived(p.server));
  EXPECT_EQ(ZMX_SocketRecv(p.server, buf, sizeof buf, 0), -1);  // closed by the peer
}

TEST(SocketRecv, AResetConnectionIsGone) {
  Pair p;
  ASSERT_EQ(ZMX_SocketNonBlocking(p.server, 1), 0);
  linger lg = {1, 0};  // close sends a reset
  setsockopt(p.client, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
  close(p.client);
  p.client = -1;
  ASSERT_TRUE(Arrived(p.server));
  char buf[16];
  EXPECT_EQ(ZMX_SocketRecv(p.server, buf, sizeof buf, 0), -1);
}

TEST(SocketSend, APeerThatHasGoneDoesNotKillTheSender) {
  // SIGPIPE's default action would end this test program.
  signal(SIGPIPE, SIG_DFL);
  Pair p;
  linger lg = {1, 0};
  setsockopt(p.client, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
  close(p.client);
  p.client = -1;
  ASSERT_TRUE(Arrived(p.server));
  // The first send after the reset answers ECONNRESET, the later ones EPIPE (the signal).
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ZMX_SocketSend(p.server, "hello", 5, 0), -1) << i;
}

TEST(SocketSend, AFullSocketTakesPartThenNothing) {
  Pair p;
  ASSERT_EQ(ZMX_SocketNonBlocking(p.server, 1), 0);
  int small = 4096;
  setsockopt(p.server, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  setsockopt(p.client, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  std::vector<char> block(65536, 'x');
  long total = 0;
  INT r;
  while ((r = ZMX_SocketSend(p.server, block.data(), INT(block.size()), 0)) > 0) total += r;
  EXPECT_EQ(r, 0);  // cannot take anything now, not a failure
  EXPECT_GT(total, 0);
  EXPECT_EQ(ZMX_SocketSend(p.server, block.data(), 0, 0), 0);
  EXPECT_EQ(ZMX_SocketSend(p.server, nullptr, 5, 0), -1);
}

void OnAlarm(int) {}

TEST(SocketSelect, ASignalLeavesNothingLookingReady) {
  Pair p;
  struct sigaction sa = {};
  sa.sa_handler = OnAlarm;  // no SA_RESTART
  sigaction(SIGALRM, &sa, nullptr);
  itimerval t = {{0, 0}, {0, 20000}};
  setitimer(ITIMER_REAL, &t, nullptr);

  FD_SET rd, ex;
  FD_ZERO(&rd);
  FD_SET(p.server, &rd);
  ex = rd;
  TIMEVAL to = {2, 0};
  EXPECT_EQ(ZMX_SocketSelect(p.server + 1, &rd, nullptr, &ex, &to), 0);
  EXPECT_FALSE(FD_ISSET(p.server, &rd));
  EXPECT_FALSE(FD_ISSET(p.server, &ex));
  signal(SIGALRM, SIG_DFL);
}

TEST(SocketSelect, ReportsReadySocketsAndRefusesOversizedCounts) {
  Pair p;
  ASSERT_EQ(write(p.client, "x", 1), 1);
  FD_SET rd;
  FD_ZERO(&rd);
  FD_SET(p.server, &rd);
  FD_SET(p.l.s, &rd);
  TIMEVAL to = {1, 0};
  EXPECT_EQ(ZMX_SocketSelect(std::max(p.server, p.l.s) + 1, &rd, nullptr, nullptr, &to), 1);
  EXPECT_TRUE(FD_ISSET(p.server, &rd));
  EXPECT_FALSE(FD_ISSET(p.l.s, &rd));
  TIMEVAL zero = {0, 0};
  EXPECT_LT(ZMX_SocketSelect(FD_SETSIZE + 1, &rd, nullptr, nullptr, &zero), 0);
  EXPECT_LT(ZMX_SocketSelect(-1, &rd, nullptr, nullptr, &zero), 0);
}

TEST(SocketClose, ClosesOnceAndLeavesMinusOne) {
  SOCKET s = -1;
  EXPECT_EQ(ZMX_SocketClose(&s), 0);  // never created: nothing to do
  EXPECT_EQ(ZMX_SocketClose(nullptr), 0);
  ASSERT_EQ(ZMX_SocketTcpCreate(&s), 0);
  const SOCKET was = s;
  EXPECT_EQ(ZMX_SocketClose(&s), 0);
  EXPECT_EQ(s, -1);
  // A second close must not hit whatever now owns the number.
  const int other = open("/dev/null", O_RDONLY);
  ASSERT_EQ(other, was);
  EXPECT_EQ(ZMX_SocketClose(&s), 0);
  EXPECT_NE(fcntl(other, F_GETFD), -1);
  close(other);
}

TEST(SocketConnect, ReachesAListenerAndFailsWhereNoneListens) {
  int port;
  {
    Listener l;
    port = l.Port();
    SOCKET s = -1;
    ASSERT_EQ(ZMX_SocketTcpCreate(&s), 0);
    EXPECT_EQ(ZMX_SocketConnect(s, &l.addr), 0);
    ZMX_SocketClose(&s);
  }
  SOCKET s = -1;
  SOCKADDR_IN a;
  ASSERT_EQ(ZMX_SocketTcpCreate(&s), 0);
  ASSERT_EQ(ZMX_SocketAddr(&a, "127.0.0.1", std::to_string(port).c_str()), 0);
  EXPECT_LT(ZMX_SocketConnect(s, &a), 0);
  EXPECT_LT(ZMX_SocketConnect(s, nullptr), 0);
  ZMX_SocketClose(&s);
}

}  // namespace
