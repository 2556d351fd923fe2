// chatpeer's frames stepped in process, on a real window and device, with a scripted input
// object against a plain listener that stands in for the server: the exact greeting bytes on
// the wire, the console lines, the three ways the loop ends, a greeting the socket takes in
// part, a server that has gone, and received text made fit for the console. Every test case
// has a network namespace and an X server of its own.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "../common/scratch_dir.h"
#include "../common/scripted_input.h"
#include "chatpeer.h"
#include "console_capture.h"
#include "raw_listener.h"

// The kernel's side of the client's sends, scripted: while caps are left, each send on the
// connection takes at most the next one's bytes, 0 standing for a socket that takes nothing
// now. The program's own network functions call this in place of the system's.
std::vector<int> g_SendCaps;

extern "C" ssize_t send(int fd, const void* p, size_t n, int flags) {
  typedef ssize_t (*SendFn)(int, const void*, size_t, int);
  static const SendFn real = (SendFn)dlsym(RTLD_NEXT, "send");
  if (fd == m_scHost && !g_SendCaps.empty()) {
    const int cap = g_SendCaps.front();
    g_SendCaps.erase(g_SendCaps.begin());
    if (cap == 0) {
      errno = EAGAIN;
      return -1;
    }
    n = std::min(n, size_t(cap));
  }
  return real(fd, p, n, flags);
}

namespace {

// The greeting's bytes, written out here on their own: "Socket(<s>) " then the Korean word
// for hello in EUC-KR, then ": <n> \n".
std::string Greeting(int nSocket, int n) {
  return "Socket(" + std::to_string(nSocket) + ") \xbe\xc8\xb3\xe7\xc7\xcf\xbc\xbc\xbf\xe4" + ": " +
         std::to_string(n) + " \n";
}

// The counts of the "Send Byte" lines, in order.
std::vector<int> SendBytes(const std::string& console) {
  std::vector<int> out;
  const std::string what = "Send Byte: ";
  for (size_t p = console.find(what); p != std::string::npos; p = console.find(what, p + 1))
    out.push_back(atoi(console.c_str() + p + what.size()));
  return out;
}

class ChatPeerRun : public ::testing::Test {
 protected:
  ScratchDir m_Dir;
  ConsoleCapture m_Out;
  RawListener m_Server;
  CScriptedInput m_Input;
  PZMX_INPUT m_pRealInput = nullptr;
  int m_nServerRcvBuf = 0;

  void SetUp() override {
    ::m_Console.Open("UTF-8");
    const std::string host = "server 127.0.0.1 20000\n";
    WriteBytes(m_Dir / "host.txt", host.data(), host.size());
    ASSERT_TRUE(m_Server.Listen(20000, SOMAXCONN, m_nServerRcvBuf));
    ASSERT_EQ(ChatPeer_ReadHost((m_Dir / "host.txt").c_str()), 0);
    ASSERT_EQ(ZMR_Init(), 0);
    ASSERT_EQ(ChatPeer_CreateFrame(), 0);
    ASSERT_EQ(ChatPeer_Connect(), 0);
    ASSERT_TRUE(m_Server.Accept());
    m_pRealInput = m_pInput;
    m_pInput = &m_Input;
  }

  void TearDown() override {
    if (m_pInput == &m_Input) m_pInput = m_pRealInput;
    ChatPeer_Cleanup();
  }

  std::string Console() { return m_Out.Text(); }

  void Step(int n) {
    for (int i = 0; i < n; ++i) ASSERT_EQ(::Run(nullptr), 0) << "frame " << i;
  }
  // Steps frames until Run ends the loop, at most nMax (and ten seconds); the frames it
  // took, -1 if none did.
  int StepUntilEnd(int nMax = 100000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int i = 1; i <= nMax && std::chrono::steady_clock::now() < end; ++i) {
      if (::Run(nullptr) < 0) return i;
      usleep(200);
    }
    return -1;
  }
  // Steps one frame at a time until the console holds the text (at most ten seconds).
  bool StepUntilPrinted(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      if (Console().find(text) != std::string::npos) return true;
      if (::Run(nullptr) < 0) return false;
      usleep(1000);
    }
    return Console().find(text) != std::string::npos;
  }
  // What the server has received once n bytes are there (waiting up to ten seconds for
  // them), and whatever follows them within a second more.
  std::string ServerGot(size_t n) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_Server.Peer().Got().size() < n && std::chrono::steady_clock::now() < end) {
      m_Server.Peer().Drain();
      usleep(1000);
    }
    for (int i = 0; i < 1000 && m_Server.Peer().Got().size() == n; ++i) {
      m_Server.Peer().Drain();
      usleep(1000);
    }
    return m_Server.Peer().Got();
  }
  // Sends all of s from the server's end, for at most ten seconds.
  bool SendAll(const std::string& s) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (size_t at = 0; at < s.size(); usleep(1000)) {
      const long r = m_Server.Peer().SendSome(s.data() + at, s.size() - at);
      if (r < 0 || std::chrono::steady_clock::now() >= end) return false;
      at += size_t(r);
    }
    return true;
  }
  // Waits until the client's socket holds n received bytes, for at most ten seconds.
  bool ClientHolds(int n) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int nWaiting = 0;
    while (ioctl(m_scHost, FIONREAD, &nWaiting) == 0 && nWaiting < n &&
           std::chrono::steady_clock::now() < end)
      usleep(1000);
    return nWaiting >= n;
  }
};

TEST_F(ChatPeerRun, ATouchHeldThreeFramesThenReleasedSendsGreetingsOneToFour) {
  m_Input.m_Touch = {1, 1, 1, 0, 0};
  Step(6);
  std::string want;
  for (int n = 1; n <= 4; ++n) want += Greeting(m_scHost, n);
  EXPECT_EQ(ServerGot(want.size()), want);

  // 23 bytes and the digits of the socket and of the count.
  const int nDigits = int(std::to_string(m_scHost).size());
  EXPECT_EQ(SendBytes(Console()), std::vector<int>(4, 23 + nDigits + 1));
  EXPECT_EQ(m_nSend, 23 + nDigits + 1);
  const std::string c = Console();
  EXPECT_EQ(c.rfind("server 127.0.0.1 20000\nServer Ip, port: 127.0.0.1:20000", 0), 0u) << c;
  EXPECT_EQ(c.find("Recv from server"), std::string::npos);  // nothing came back
}

TEST_F(ChatPeerRun, TheFirstGreetingIsItsExactBytes) {
  m_Input.m_Touch = {1};
  Step(1);
  // With socket 3 this is 25 bytes: 53 6f 63 6b 65 74 28 33 29 20 be c8 ... 3a 20 31 20 0a.
  const std::string s = std::to_string(m_scHost);
  const std::string want = "\x53\x6f\x63\x6b\x65\x74\x28" + s +
                           "\x29\x20\xbe\xc8\xb3\xe7\xc7\xcf\xbc\xbc\xbf\xe4\x3a\x20\x31\x20\x0a";
  ASSERT_EQ(want.size(), 24 + s.size());
  EXPECT_EQ(ServerGot(want.size()), want);
  EXPECT_NE(Console().find("Send Byte: " + std::to_string(want.size()) + "\n"), std::string::npos);
}

TEST_F(ChatPeerRun, StartEndsTheLoopAfterTheFramesGreeting) {
  m_Input.m_Touch = {1, 1, 1};
  m_Input.m_nStartAt = 3;
  EXPECT_EQ(StepUntilEnd(), 3);
  std::string want;
  for (int n = 1; n <= 3; ++n) want += Greeting(m_scHost, n);
  EXPECT_EQ(ServerGot(want.size()), want);
  EXPECT_EQ(Console().find("Gracefully closed"), std::string::npos);
}

TEST_F(ChatPeerRun, PrintsWhatTheServerSendsAndEndsWhenItCloses) {
  Step(2);
  EXPECT_EQ(Console().find("Recv from server"), std::string::npos);  // nothing arrived yet
  ASSERT_TRUE(m_Server.Peer().Send("6 hello"));
  EXPECT_TRUE(StepUntilPrinted("Recv from server : 6 hello\n")) << Console();
  EXPECT_EQ(StepUntilEnd(20), -1);
}

TEST_F(ChatPeerRun, ShowsReceivedTextEscapedAndInTheTerminalsCodeset) {
  // A lead byte cut at a chunk's end waits for the trail byte in the next chunk.
  const std::string first = "6 \x1b[2J\x07\xbe", second = "\xc8\xb3\xe7\tok\n";
  const std::string firstLine = "Recv from server : 6 \\x1b[2J\\x07\n";
  const std::string secondLine = "Recv from server : \xec\x95\x88\xeb\x85\x95\tok\n\n";
  ASSERT_TRUE(m_Server.Peer().Send(first));
  ASSERT_TRUE(StepUntilPrinted(firstLine));
  ASSERT_TRUE(m_Server.Peer().Send(second));
  ASSERT_TRUE(StepUntilPrinted(secondLine));
  EXPECT_NE(Console().find(firstLine + secondLine), std::string::npos);
  // The bytes as they came, and two zero bytes after them.
  EXPECT_EQ(std::string(m_sBufRcv, second.size() + 2), second + std::string(2, '\0'));
}

TEST_F(ChatPeerRun, ReceivesWhatWaitsUpTo64KiBAFrameIn512ByteLines) {
  // Room in the client's socket for more than a frame takes.
  const int nRcvBuf = 1 << 20;
  setsockopt(m_scHost, SOL_SOCKET, SO_RCVBUF, &nRcvBuf, sizeof nRcvBuf);
  const int nSent = RECV_MAX + 700;
  ASSERT_TRUE(SendAll(std::string(size_t(nSent), 'y')));
  ASSERT_TRUE(ClientHolds(nSent));
  Step(1);
  int nWaiting = -1;
  ASSERT_EQ(ioctl(m_scHost, FIONREAD, &nWaiting), 0);
  EXPECT_EQ(nWaiting, 700);
  const std::string line = "Recv from server : " + std::string(BUFSIZE, 'y') + "\n";
  EXPECT_EQ(CountOf(Console(), line), RECV_MAX / BUFSIZE);
  Step(1);
  EXPECT_EQ(m_nRecv, 0);  // the last receive of the frame found nothing more
  EXPECT_EQ(CountOf(Console(), line), RECV_MAX / BUFSIZE + 1);
  EXPECT_NE(Console().find(line + "Recv from server : " + std::string(700 - BUFSIZE, 'y') + "\n"),
            std::string::npos);
}

TEST_F(ChatPeerRun, TheServerClosingGivesGracefullyClosedAndTheEnd) {
  ASSERT_TRUE(m_Server.Peer().Send("6 bye"));
  m_Server.Peer().Close();
  EXPECT_GT(StepUntilEnd(), 0);
  const std::string c = Console();
  EXPECT_NE(c.find("Recv from server : 6 bye\nGracefully closed\n"), std::string::npos) << c;
}

TEST_F(ChatPeerRun, GreetingAServerThatHasGoneRaisesNoSignal) {
  // Unread lines keep the receive from seeing the end while the server's reset arrives, so
  // greetings go on to a connection that has gone: the second send after the reset is the
  // one that would raise SIGPIPE and kill the program.
  const int nRcvBuf = 1 << 20;
  setsockopt(m_scHost, SOL_SOCKET, SO_RCVBUF, &nRcvBuf, sizeof nRcvBuf);
  ASSERT_TRUE(SendAll(std::string(RECV_MAX + 8 * BUFSIZE, 'x')));
  m_Server.Peer().Close();
  m_Input.m_Touch = std::vector<int>(1000, 1);
  Step(1);
  // The first greeting draws the reset; the later ones meet it.
  pollfd reset = {m_scHost, 0, 0};
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (poll(&reset, 1, 10) == 0 && std::chrono::steady_clock::now() < end) {
  }
  ASSERT_NE(reset.revents & POLLERR, 0);
  EXPECT_GT(StepUntilEnd(), 0);
  const std::vector<int> sent = SendBytes(Console());
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent.back(), -1);
  EXPECT_NE(Console().find("Gracefully closed\n"), std::string::npos);
}

// A server that reads slowly behind small socket buffers, so that the socket fills up.
class ChatPeerRunSlowServer : public ChatPeerRun {
 protected:
  void SetUp() override {
    m_nServerRcvBuf = 1;  // the kernel's least
    ChatPeerRun::SetUp();
    const int nSndBuf = 1;
    setsockopt(m_scHost, SOL_SOCKET, SO_SNDBUF, &nSndBuf, sizeof nSndBuf);
  }
};

TEST_F(ChatPeerRunSlowServer, SendsGreetingsTheSocketCouldNotTakeYetWholeAndInOrder) {
  // Held until the socket is full and takes less than a greeting (fewer bytes than the
  // shortest one, often nothing), the server reading nothing.
  const INT nShortest = INT(Greeting(m_scHost, 1).size());
  m_Input.m_Touch = std::vector<int>(100000, 1);
  auto Full = [&] {
    for (int v : SendBytes(Console()))
      if (v >= 0 && v < nShortest) return true;
    return false;
  };
  for (int i = 0; i < 5000 && !Full(); ++i) Step(1);
  ASSERT_TRUE(Full());
  Step(10);
  // Held 50 frames more while the server reads everything, then released.
  m_Input.m_Touch.resize(m_Input.m_nUpdates + 50);
  auto Whole = [&] {
    long n = 0;
    for (int v : SendBytes(Console())) n += v;
    const std::string& got = m_Server.Peer().Got();
    std::string want;
    for (int k = 1; want.size() < got.size(); ++k) want += Greeting(m_scHost, k);
    return long(got.size()) == n && got == want;
  };
  // Until the release and every byte sent has arrived, greetings whole (ten seconds at most).
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    Step(1);
    m_Server.Peer().Drain();
    usleep(500);
  } while ((m_Input.m_nUpdates <= INT(m_Input.m_Touch.size()) || !Whole()) &&
           std::chrono::steady_clock::now() < end);
  Step(5);
  // Every greeting whole and in order, each byte sent once, and "Send Byte" summing to the
  // bytes that arrived.
  const std::vector<int> sent = SendBytes(Console());
  long nSent = 0;
  for (int v : sent) nSent += v;
  const std::string got = ServerGot(size_t(nSent));
  std::string want;
  for (int n = 1; want.size() < got.size(); ++n) want += Greeting(m_scHost, n);
  EXPECT_EQ(got, want);
  EXPECT_EQ(long(got.size()), nSent);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), -1), 0);
}

TEST_F(ChatPeerRun, SendsTheRestOfAPartlySentGreetingBeforeTheNext) {
  // The socket takes 10 bytes of greeting 1, nothing in the next frame, then all it is given.
  g_SendCaps = {10, 0};
  m_Input.m_Touch = {1, 1, 1, 0};
  Step(5);
  const std::string g1 = Greeting(m_scHost, 1), g2 = Greeting(m_scHost, 2);
  // Frame 1 sends 10 bytes; frame 2 tries the rest and gets nothing, so no greeting 2 yet;
  // frame 3 sends the rest and greeting 2; frame 4 (the release) greeting 3.
  EXPECT_EQ(SendBytes(Console()),
            (std::vector<int>{10, 0, INT(g1.size()) - 10, INT(g2.size()), INT(g2.size())}));
  const std::string want = g1 + g2 + Greeting(m_scHost, 3);
  EXPECT_EQ(ServerGot(want.size()), want);
}

TEST_F(ChatPeerRun, StopsAfter36000Frames) {
  for (int i = 1; i <= FRAME_MAX; ++i) ASSERT_EQ(::Run(nullptr), 0) << "frame " << i;
  EXPECT_EQ(Console().find("Game Process Terminated"), std::string::npos);
  EXPECT_LT(::Run(nullptr), 0);
  EXPECT_NE(Console().find("Game Process Terminated\n"), std::string::npos);
}

}  // namespace
