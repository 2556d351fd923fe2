// relayhost's frames stepped in process, on a real window and device, with a scripted
// input object and plain TCP clients: exact relay bytes, the console lines and their
// numbers, and the faults a server meets (resets, readers that stop, a full table, high
// socket numbers, urgent data). Every test case has a network namespace and an X server of
// its own, so port 20000 is free for each.
#include <gtest/gtest.h>

#include "ZMR_GL.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../common/scripted_input.h"
#include "../net/low_descriptors.h"
#include "raw_client.h"
#include "relayhost.h"

namespace {

// Waits until every event of the mask is pending on one of the server's own sockets (the
// kernel has delivered what the client sent), for at most ten seconds.
bool Arrived(int fd, short events) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    pollfd p = {fd, short(events | POLLRDHUP), 0};
    if (poll(&p, 1, 10) == 1 && (p.revents & events) == events) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
  }
}

class RelayHost : public ::testing::Test {
 protected:
  std::string m_sConsole;
  int m_nSavedOut = -1;
  CScriptedInput m_Input;
  PZMX_INPUT m_pRealInput = nullptr;

  void SetUp() override {
    char tmpl[] = "/tmp/relayhost-run-XXXXXX.txt";
    const int fd = mkstemps(tmpl, 4);
    ASSERT_GE(fd, 0);
    m_sConsole = tmpl;
    fflush(stdout);
    m_nSavedOut = dup(1);
    dup2(fd, 1);
    close(fd);
    m_Console.Open("UTF-8");
    ASSERT_EQ(ZMR_Init(), 0);
    ASSERT_EQ(RelayHost_CreateFrame(), 0);
    m_pRealInput = m_pInput;
    m_pInput = &m_Input;
  }

  void TearDown() override {
    if (m_pInput == &m_Input) m_pInput = m_pRealInput;
    RelayHost_Cleanup();
    fflush(stdout);
    dup2(m_nSavedOut, 1);
    close(m_nSavedOut);
    unlink(m_sConsole.c_str());
  }

  std::string Console() { return ReadFile(m_sConsole); }

  // Steps frames until pred holds (checked before each frame), for at most ten seconds: on
  // a loaded machine the kernel may deliver loopback bytes many frames late.
  template <class Pred>
  bool StepUntil(Pred pred) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      if (pred()) return true;
      if (::Run(nullptr) < 0) return false;
      usleep(100);
    }
    return pred();
  }
  void Step(int n) {
    for (int i = 0; i < n; ++i) ASSERT_EQ(::Run(nullptr), 0);
  }

  // Connects a client and steps until the server announces it; its socket number there.
  int Join(RawClient& c, int nRcvBuf = 0) {
    EXPECT_TRUE(c.Connect(20000, nRcvBuf));
    const size_t before = Lines(Console(), "New Client: ").size();
    std::vector<std::vector<int>> seen;
    EXPECT_TRUE(StepUntil([&] {
      seen = Lines(Console(), "New Client: ");
      return seen.size() > before;
    }));
    return seen.empty() ? -1 : seen.back()[0];
  }

  // Steps until every client has received n bytes.
  bool StepUntilGot(std::vector<RawClient*> cs, size_t n) {
    return StepUntil([&] {
      for (RawClient* c : cs)
        if (c->Drain(), c->Got().size() < n) return false;
      return true;
    });
  }
};

TEST_F(RelayHost, RelaysAChunkToEveryClientPrefixedWithTheSendersSocket) {
  ASSERT_EQ(RelayHost_Listen(), 0);
  RawClient a, b;
  const int sa = Join(a), sb = Join(b);
  const std::string c = Console();
  EXPECT_NE(c.find("Socket: " + std::to_string(m_scHost) + "\n"), std::string::npos);
  EXPECT_NE(c.find("New Client: " + std::to_string(sa) + ", Number: 1\n"), std::string::npos);
  EXPECT_NE(c.find("New Client: " + std::to_string(sb) + ", Number: 2\n"), std::string::npos);

  ASSERT_TRUE(a.Send("hello"));
  const std::string want = std::to_string(sa) + " hello";
  ASSERT_TRUE(StepUntilGot({&a, &b}, want.size()));
  Step(3);
  EXPECT_EQ(a.Take(), want);  // the sender too
  EXPECT_EQ(b.Take(), want);
  if (sa == 5) {
    EXPECT_EQ(want, std::string("\x35\x20\x68\x65\x6c\x6c\x6f"));
  }
  EXPECT_NE(Console().find("Recv(" + std::to_string(sa) + "): hello\n"), std::string::npos);
  EXPECT_EQ(m_nSend, INT(want.size()));
}

TEST_F(RelayHost, SendsA512ByteChunkWholeInTwoLinesOfAtMost511Bytes) {
  ASSERT_EQ(RelayHost_Listen(), 0);
  RawClient a, b;
  const int sa = Join(a);
  Join(b);
  std::string chunk(512, ' ');
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = char('a' + i % 26);
  ASSERT_TRUE(a.Send(chunk));
  const std::string prefix = std::to_string(sa) + " ";
  const size_t first = 511 - prefix.size();
  // One chunk per client per frame: the first line comes alone.
  ASSERT_TRUE(StepUntilGot({&b}, 1));
  EXPECT_EQ(b.Take(), prefix + chunk.substr(0, first));
  ASSERT_TRUE(StepUntilGot({&b}, 1));
  EXPECT_EQ(b.Take(), prefix + chunk.substr(first));
}

TEST_F(RelayHost, RelaysZeroAndControlBytesByCountAndEscapesThemOnTheConsole) {
  ASSERT_EQ(RelayHost_Listen(), 0);
  RawClient a;
  const int sa = Join(a);
  const std::string sent("ab\0c\x1b[2J\n", 9);
  ASSERT_TRUE(a.Send(sent));
  const std::string want = std::to_string(sa) + " " + sent;
  ASSERT_TRUE(StepUntilGot({&a}, want.size()));
  EXPECT_EQ(a.Take(), want);
  EXPECT_NE(Console().find("Recv(" + std::to_string(sa) + "): ab\\x00c\\x1b[2J\n\n"),
            std::string::npos);
}

TEST_F(RelayHost, ShowsKoreanTextCutBetweenChunksWhole) {
  ASSERT_EQ(RelayHost_Listen(), 0);
  RawClient a;
  const int sa = Join(a);
  const std::string hello = "\xbe\xc8\xb3\xe7";  // "annyeong" in CP949
  ASSERT_TRUE(a.Send(hello.substr(0, 3)));
  ASSERT_TRUE(StepUntilGot({&a}, 4));
  ASSERT_TRUE(a.Send(hello.substr(3)));
  ASSERT_TRUE(StepUntilGot({&a}, std::to_string(sa).size() * 2 + 2 + hello.size()));
  const std::string c = Console();
  const std::string id = std::to_string(sa);
  EXPECT_NE(c.find("Recv(" + id + "): 안\nRecv(" + id + "): 녕\n"), std::string::npos) << c;
}

// "annyeonghaseyo", five characters of two bytes each in CP949.
const std::string kHello = "\xbe\xc8\xb3\xe7\xc7\xcf\xbc\xbc\xbf\xe4";

TEST_F(RelayHost, NeverEndsARelayLineInsideAKoreanCharacter) {
  ASSERT_EQ(RelayHost_Listen(), 0);
  RawClient a, b;
  const int sa = Join(a);
  Join(b);
  std::string korean;
  for (int i = 0; i < 60; ++i) korean += kHello;  // 300 characters
  // With or without an ASCII byte before them, one of the two cuts at an odd offset
  // whatever the prefix's width.
  for (const std::string& sent : {korean, "a" + korean}) {
    SCOPED_TRACE(sent.size());
    ASSERT_TRUE(a.Send(sent));
    const size_t want = sent.size() + 2 * (std::to_string(sa).size() + 1);
    ASSERT_TRUE(StepUntilGot({&b}, want));
    Step(3);
    const std::vector<std::string> lines = SplitAtPrefix(b.Take(), std::to_string(sa) + " ");
    ASSERT_EQ(lines.size(), 2u);
    std::string joined;
    for (const std::string& l : lines) {
      EXPECT_NE(Cp949ToUtf8(l), "(cut)") << l.size();
      joined += l;
    }
    EXPECT_EQ(joined, sent);
    a.Take();
  }
}

TEST_F(RelayHost, AHeldLeadByteGoesOutWithTheNextChunkOrWhenItsClientCloses) {
  ASSERT_EQ(RelayHost_Listen(), 0);
  RawClient a, b;
  const int sa = Join(a);
  Join(b);
  const std::string p = std::to_string(sa) + " ";
  // A lead byte before a byte that is no trail byte is not CP949 and passes as it is.
  struct Case {
    std::string sent, got;
  };
  const Case cases[] = {
      {"ab\xbe", p + "ab"},        {"\xc8!", p + "\xbe\xc8!"},   {"\xbe", ""},
      {"1\xbe", p + "\xbe" + "1"}, {"\xc8\xc8", p + "\xbe\xc8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    ASSERT_TRUE(a.Send(c.sent));
    ASSERT_TRUE(Arrived(sa, POLLIN));
    Step(3);
    ASSERT_TRUE(StepUntilGot({&b}, c.got.size()));
    EXPECT_EQ(b.Take(), c.got);
  }
  // The last one, held with nothing after it, goes out alone when a leaves.
  a.Close();
  ASSERT_TRUE(StepUntil([&] { return m_iNsck == 2; }));
  ASSERT_TRUE(StepUntilGot({&b}, p.size() + 1));
  EXPECT_EQ(b.Take(), p + "\xc8");
  EXPECT_NE(Console().find("Recv(" + std::to_string(sa) + "): ?\nSocket Close: "),
            std::string::npos);
}

TEST_F(RelayHost, AClientThatLeavesIsRemovedAndTheCountDrops) {
  ASSERT_EQ(RelayHost_Listen(), 0);
  RawClient a, b, c;
  const int sa = Join(a), sb = Join(b), sc = Join(c);
  b.Close();
  const std::string closeLine = "Socket Close: " + std::to_string(sb) + " \n";
  ASSERT_TRUE(StepUntil([&] { return Console().find(closeLine) != std::string::npos; }));
  EXPECT_NE(Console().find(closeLine + "Client: " + std::to_string(sb) + ", Number: 2\n"),
            std::string::npos);
  EXPECT_EQ(m_iNsck, 3);
  EXPECT_EQ(m_rmH[1], sa);
  EXPECT_EQ(m_rmH[2], sc);
  EXPECT_EQ(m_rmH[3], -1);

  ASSERT_TRUE(c.Send("hi"));
  const std::string want = std::to_string(sc) + " hi";
  ASSERT_TRUE(StepUntilGot({&a, &c}, want.size()));
  EXPECT_EQ(a.Take(), want);
}

TEST_F(RelayHost, SurvivesRelayingToAClientThatReset) {
  ASSERT_EQ(RelayHost_Listen(), 0);
  RawClient talker, gone;
  const int st = Join(talker), sg = Join(gone);
  ASSERT_LT(st, sg);  // the talker is served first in the pass and relays to the reset one
  // A client resets in the middle of its own sending; the other's line goes out to it.
  ASSERT_TRUE(gone.Send("half a li"));
  gone.Reset();
  ASSERT_TRUE(talker.Send("hi"));
  ASSERT_TRUE(Arrived(sg, POLLERR));
  ASSERT_TRUE(Arrived(st, POLLIN));
  const std::string want = std::to_string(st) + " hi";
  ASSERT_TRUE(StepUntil([&] { return talker.Drain(), talker.Got().size() >= want.size(); }));
  ASSERT_TRUE(StepUntil([&] { return m_iNsck == 2; }));
  Step(3);
  const std::string c = Console();
  EXPECT_EQ(CountOf(c, "Socket Close: " + std::to_string(sg) + " \n"), 1) << c;
  EXPECT_EQ(CountOf(c, "Socket Exception"), 0);
  EXPECT_EQ(m_iNsck, 2);
  EXPECT_EQ(talker.Take(), want);
}

TEST_F(RelayHost, SurvivesRelayingTwiceToAClientThatLeft) {
  ASSERT_EQ(RelayHost_Listen(), 0);
  RawClient one, two, gone;
  const int s1 = Join(one), s2 = Join(two), sg = Join(gone);
  ASSERT_LT(s2, sg);
  // Both lines go out to the client that left before its close is read: the first send
  // draws a reset from its side, the second one meets a broken pipe.
  gone.Close();
  ASSERT_TRUE(one.Send("a"));
  ASSERT_TRUE(two.Send("b"));
  ASSERT_TRUE(Arrived(sg, POLLRDHUP));
  ASSERT_TRUE(Arrived(s1, POLLIN));
  ASSERT_TRUE(Arrived(s2, POLLIN));
  const std::string want = std::to_string(s1) + " a" + std::to_string(s2) + " b";
  ASSERT_TRUE(StepUntilGot({&one, &two}, want.size()));
  ASSERT_TRUE(StepUntil([&] { return m_iNsck == 3; }));
  Step(3);
  const std::string c = Console();
  EXPECT_EQ(CountOf(c, "Socket Close: " + std::to_string(sg) + " \n"), 1) << c;
  EXPECT_EQ(one.Take(), want);
  EXPECT_EQ(two.Take(), want);
}

TEST_F(RelayHost, DropsAReaderThatNeverReadsWhileOthersKeepFlowing) {
  ASSERT_EQ(RelayHost_Listen(), 0);
  RawClient talker, reader, stalled;
  const int st = Join(talker);
  Join(reader);
  const int ss = Join(stalled, 2048);
  // The server's own buffer for it kept small too, so that its backlog grows within a few
  // hundred frames (the socket is this process's).
  const int small = 4096;
  setsockopt(ss, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  std::string sent;
  const std::string dropLine = "Client: " + std::to_string(ss) + ", Number: 2\n";
  for (int frame = 0; frame < 20000 && Console().find(dropLine) == std::string::npos; ++frame) {
    // The talker sends as fast as the server takes it; the stalled client never reads.
    std::string line(200, 'a' + char(frame % 26));
    if (talker.SendSome(line.data(), line.size()) == long(line.size())) sent += line;
    ASSERT_EQ(::Run(nullptr), 0);
    reader.Drain();
    talker.Drain();
  }
  ASSERT_NE(Console().find("Socket Close: " + std::to_string(ss) + " \n" + dropLine),
            std::string::npos);
  // Split the reader's stream at the "<socket> " prefixes: it gets all that was sent.
  const std::string prefix = std::to_string(st) + " ";
  auto rebuilt = [&] {
    reader.Drain();
    std::string r;
    const std::string& got = reader.Got();
    for (size_t p = 0; p < got.size();) {
      if (got.compare(p, prefix.size(), prefix) != 0) return "bad prefix at " + std::to_string(p);
      p += prefix.size();
      const size_t next = std::min(got.find_first_of("0123456789", p), got.size());
      r += got.substr(p, next - p);
      p = next;
    }
    return r;
  };
  StepUntil([&] { return rebuilt().size() >= sent.size(); });
  EXPECT_EQ(rebuilt(), sent);
}

TEST_F(RelayHost, ClosesThe64thClientAtOnce) {
  ASSERT_EQ(RelayHost_Listen(), 0);
  std::vector<std::unique_ptr<RawClient>> cs;
  for (int i = 0; i < 63; ++i) {
    cs.emplace_back(new RawClient);
    ASSERT_TRUE(cs.back()->Connect());
  }
  ASSERT_TRUE(StepUntil([&] { return m_iNsck == 64; }));
  RawClient last;
  ASSERT_TRUE(last.Connect());
  ASSERT_TRUE(StepUntil([&] { return last.Drain(), last.Closed(); }));
  const auto full = Lines(Console(), "Table Full and Close: ");
  ASSERT_EQ(full.size(), 1u);
  EXPECT_EQ(full[0][1], 63);
  EXPECT_EQ(m_iNsck, 64);
  EXPECT_EQ(Lines(Console(), "New Client: ").back()[1], 63);
  // The 63 still hear each other.
  ASSERT_TRUE(cs[62]->Send("x"));
  ASSERT_TRUE(StepUntil([&] { return cs[0]->Drain(), !cs[0]->Got().empty(); }));
}

TEST_F(RelayHost, RefusesClientsAboveTheSetSizeAndServesTheOthers) {
  ASSERT_EQ(RelayHost_Listen(), 0);
  RawClient low;
  const int sl = Join(low);
  {
    LowDescriptorsHeld held;
    RawClient high;
    ASSERT_TRUE(high.Connect());
    ASSERT_TRUE(StepUntil([&] { return high.Drain(), high.Closed(); }));
    EXPECT_NE(Console().find("at or above FD_SETSIZE (1024) refused\n"), std::string::npos);
    EXPECT_EQ(m_iNsck, 2);
  }
  ASSERT_TRUE(low.Send("still here"));
  ASSERT_TRUE(StepUntilGot({&low}, 1));
  Step(2);
  EXPECT_EQ(low.Take(), std::to_string(sl) + " still here");
}

TEST_F(RelayHost, AListeningSocketAboveTheSetSizeFailsItsStep) {
  LowDescriptorsHeld held;
  EXPECT_LT(RelayHost_Listen(), 0);
  EXPECT_NE(Console().find("ZMX_SocketTcpCreate() Failed\n"), std::string::npos);
}

TEST_F(RelayHost, UrgentDataClosesWithTheExceptionLineOnce) {
  ASSERT_EQ(RelayHost_Listen(), 0);
  RawClient a, b;
  const int sa = Join(a), sb = Join(b);
  // Urgent data alone: the exception branch.
  ASSERT_TRUE(a.SendOob('!'));
  const std::string excp = "Socket Exception and Close: " + std::to_string(sa) + ", Number: 1\n";
  ASSERT_TRUE(StepUntil([&] { return Console().find(excp) != std::string::npos; }));
  // Urgent data and an orderly close together: the read branch closes it, and the
  // exception branch of the same pass leaves it alone.
  ASSERT_TRUE(b.SendOob('!'));
  b.Close();
  // Both have reached the server's socket before the frame that serves them.
  ASSERT_TRUE(Arrived(sb, POLLPRI | POLLRDHUP));
  ASSERT_TRUE(StepUntil([&] { return m_iNsck == 1; }));
  Step(3);
  const std::string c = Console();
  EXPECT_EQ(CountOf(c, "Socket Close: " + std::to_string(sb) + " \n"), 1) << c;
  EXPECT_EQ(CountOf(c, "Socket Exception and Close: " + std::to_string(sb)), 0) << c;
  EXPECT_EQ(m_iNsck, 1);
}

TEST_F(RelayHost, StartEndsTheFrameAndEachFrameIsCleared) {
  ASSERT_EQ(RelayHost_Listen(), 0);
  m_Input.m_nStartAt = 4;
  EXPECT_EQ(::Run(nullptr), 0);
  GLubyte px[4] = {};
  glReadPixels(160, 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[0], 0x00);
  EXPECT_EQ(px[1], 0x66);
  EXPECT_EQ(px[2], 0x99);
  Step(2);
  EXPECT_EQ(::Run(nullptr), -1);
}

TEST_F(RelayHost, StopsAfter36000Frames) {
  ASSERT_EQ(RelayHost_Listen(), 0);
  for (int i = 1; i <= 36000; ++i) ASSERT_EQ(::Run(nullptr), 0) << "frame " << i;
  EXPECT_EQ(Console().find("Game Process Terminated"), std::string::npos);
  EXPECT_EQ(::Run(nullptr), -1);
  EXPECT_NE(Console().find("Game Process Terminated\n"), std::string::npos);
}

TEST_F(RelayHost, CleanUpClosesEveryClient) {
  ASSERT_EQ(RelayHost_Listen(), 0);
  RawClient a, b;
  Join(a);
  Join(b);
  m_pInput = m_pRealInput;
  RelayHost_Cleanup();
  EXPECT_EQ(m_scHost, -1);
  EXPECT_TRUE((a.Drain(), a.Closed()));
  EXPECT_TRUE((b.Drain(), b.Closed()));
  EXPECT_EQ(m_iNsck, 1);
}

}  // namespace
