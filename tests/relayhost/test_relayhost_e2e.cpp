// The real relayhost program seen from outside, each case in a network namespace and
// under an X server of its own: its console, its exit on START, SIGINT and SIGTERM, a
// second server on the same port, a restart within TIME_WAIT, a console nobody reads, a
// process out of descriptors, and the load of 63 clients sending as fast as they can while
// some of them reset, with nothing lost and no descriptor left open.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../common/example_program.h"
#include "../common/scratch_dir.h"
#include "raw_client.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The relay server's open descriptors.
int OpenDescriptors(const Program& p) {
  auto dir = fs::directory_iterator("/proc/" + std::to_string(p.Pid()) + "/fd");
  return int(std::distance(begin(dir), end(dir)));
}

// START on the desktop: left Shift, read while the window has the keyboard focus. The key
// is held until the program has ended (twenty seconds at most), since the program reads
// the key's state once a frame.
void PressStart(Program& p) {
  const std::string win = p.Window();
  ASSERT_FALSE(win.empty()) << "no window of relayhost";
  EXPECT_EQ(Program::WindowName(win), "ZMR_Tutorial");
  ASSERT_EQ(system(("timeout 10 xdotool windowfocus --sync " + win).c_str()), 0);
  ASSERT_EQ(system("xdotool keydown Shift_L"), 0);
  p.WaitExit();
  ASSERT_EQ(system("xdotool keyup Shift_L"), 0);
}

// Each server runs in a folder of its own, its console in a file there.
class RelayHostProgram : public ::testing::Test {
 protected:
  std::string Dir(const char* name) {
    const fs::path d = m_Dir / name;
    fs::create_directory(d);
    return d.string();
  }
  ScratchDir m_Dir;
};

TEST_F(RelayHostProgram, PrintsItsBannerServesEndsOnStartAndRestartsAtOnce) {
#if !defined(ZMR_PLATFORM_SDL2)
  GTEST_SKIP() << "keys and the mouse reach the window through X: sdl2 back end only";
#endif
  {
    Program s(RELAYHOST_EXE, Dir("first"));
    ASSERT_TRUE(s.WaitFor("Key Open Success\nSocket: ")) << s.Console();
    ASSERT_TRUE(WaitListening(20000)) << s.Console();
    const std::string c = s.Console();
    EXPECT_EQ(c.rfind("Start I/O멀티 플렉싱 서버(select).\nPort: 20000\n", 0), 0u) << c;
    RawClient a;
    ASSERT_TRUE(a.Connect());
    ASSERT_TRUE(s.WaitFor("New Client: "));
    ASSERT_TRUE(a.Send("bye"));
    ASSERT_TRUE(s.WaitFor("): bye\n"));
    PressStart(s);
    const int status = s.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The server closed its client first, so its end of that connection is in TIME_WAIT.
    EXPECT_FALSE((a.Drain(), a.Drain()));
  }
  Program again(RELAYHOST_EXE, Dir("again"));
  ASSERT_TRUE(again.WaitFor("Socket: "));
  ASSERT_TRUE(WaitListening(20000)) << again.Console();
  RawClient b;
  ASSERT_TRUE(b.Connect()) << again.Console();
  ASSERT_TRUE(again.WaitFor("New Client: ")) << again.Console();
  EXPECT_EQ(again.Console().find("Failed"), std::string::npos) << again.Console();
}

TEST_F(RelayHostProgram, ASecondServerOnThePortSaysBindFailedAndExitsZero) {
  Program first(RELAYHOST_EXE, Dir("first"));
  ASSERT_TRUE(first.WaitFor("Socket: "));
  ASSERT_TRUE(WaitListening(20000)) << first.Console();
  Program second(RELAYHOST_EXE, Dir("second"));
  const int status = second.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << second.Console();
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(second.Console().find("\nZMX_SocketBind() Failed\n"), std::string::npos)
      << second.Console();
}

// The bytes of one sender: lines that carry no digits, so that a receiver can split its
// stream at the "<socket> " prefixes.
std::string Letters(int n, int width) {
  std::string s(size_t(width), 'a');
  for (int i = width - 1; i >= 0; --i, n /= 26) s[size_t(i)] = char('a' + n % 26);
  return s;
}
std::string SenderStream(int client, int nLines) {
  std::string s;
  for (int k = 0; k < nLines; ++k)
    s += "line " + Letters(client, 2) + " " + Letters(k, 3) + " of the load\n";
  return s;
}

TEST_F(RelayHostProgram, SigintAndSigtermEndItLikeStartClosingEveryClient) {
  for (const int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(sig));
    Program s(RELAYHOST_EXE, Dir(sig == SIGINT ? "int" : "term"));
    ASSERT_TRUE(s.WaitFor("Socket: "));
    ASSERT_TRUE(WaitListening(20000)) << s.Console();
    RawClient a, b;
    ASSERT_TRUE(a.Connect());
    ASSERT_TRUE(b.Connect());
    ASSERT_TRUE(s.WaitFor(", Number: 2\n")) << s.Console();
    ASSERT_EQ(kill(s.Pid(), sig), 0);
    const int status = s.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << s.Console();
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (RawClient* c : {&a, &b}) EXPECT_TRUE((c->Drain(), c->Closed()));
#if defined(ZMR_PLATFORM_SDL2)
    const std::string c = s.Console();
    // The clean-up ran (the desktop GL build's device tear-down prints a line after it).
    EXPECT_NE(c.find("Input Close Success\n"), std::string::npos) << c;
#endif
  }
}

// Standard output a pipe that nobody reads (a pager that was paused): relaying goes on,
// and once the reader catches up one line says how much console text was dropped.
TEST_F(RelayHostProgram, KeepsRelayingWhileNobodyReadsItsConsole) {
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  Program s(RELAYHOST_EXE, Dir("pipe"), out[1]);
  close(out[1]);
  ASSERT_TRUE(WaitListening(20000));
  RawClient talker, reader;
  ASSERT_TRUE(talker.Connect());
  ASSERT_TRUE(reader.Connect());
  // 2000 lines of 200 bytes: Recv lines far past the pipe and the server's backlog.
  std::string sent;
  for (int i = 0; i < 2000; ++i)
    sent += "line " + Letters(i, 3) + " " + std::string(190, '-') + "\n";
  // The talker is the only sender: its prefix is what the stream starts with.
  auto relayed = [&] {
    const std::string& r = reader.Got();
    std::string text;
    for (const std::string& piece : SplitAtPrefix(r, r.substr(0, r.find(' ') + 1))) text += piece;
    return text;
  };
  std::string got;
  size_t at = 0;
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (got.size() < sent.size() && std::chrono::steady_clock::now() < end) {
    if (at < sent.size()) {
      const long r = talker.SendSome(sent.data() + at, sent.size() - at);
      ASSERT_GE(r, 0);
      at += size_t(r);
    }
    talker.Drain();
    reader.Drain();
    if (at == sent.size()) got = relayed();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(got == sent) << got.size() << " of " << sent.size() << " bytes relayed";

  // The reader comes back: the console's beginning, then the line about the rest.
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  std::string console;
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (console.find("Console Full, Dropped: ") == std::string::npos &&
         std::chrono::steady_clock::now() < until) {
    char buf[65536];
    const ssize_t r = read(out[0], buf, sizeof buf);
    if (r > 0) console.append(buf, size_t(r));
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(console.rfind("Start I/O", 0), 0u) << console.substr(0, 200);
  const size_t note = console.find("Console Full, Dropped: ");
  ASSERT_NE(note, std::string::npos);
  EXPECT_GT(atol(console.c_str() + note + 23), 0);
  close(out[0]);
}

// A process out of descriptors (ulimit -n 16) accepts each waiting client on its spare
// descriptor and closes it at once; none is left waiting unserved.
TEST_F(RelayHostProgram, ServesOrClosesEveryClientWhenOutOfDescriptors) {
  // Under a cross build's emulator the emulator's own descriptors count as well.
  const bool emulated = !std::string(ZMR_EMULATOR).empty();
  const rlim_t nLimit = emulated ? 32 : 16;
  const int nClients = emulated ? 28 : 12;
  rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  rlimit low = old;
  low.rlim_cur = nLimit;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  Program s(RELAYHOST_EXE, Dir("low"));  // the child keeps the limit
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);
  ASSERT_TRUE(s.WaitFor("Socket: ")) << s.Console();
  ASSERT_TRUE(WaitListening(20000)) << s.Console();

  std::vector<std::unique_ptr<RawClient>> cs;
  for (int i = 0; i < nClients; ++i) {
    cs.emplace_back(new RawClient);
    ASSERT_TRUE(cs.back()->Connect());
    ASSERT_TRUE(cs.back()->Send("hello from " + Letters(i, 2) + "\n"));
  }
  // Each one hears its own line back, or sees its connection closed.
  int nServed = 0, nClosed = 0;
  const auto end = std::chrono::steady_clock::now() + 10s;
  for (int i = 0; i < nClients; ++i) {
    RawClient& c = *cs[size_t(i)];
    const std::string mine = "hello from " + Letters(i, 2) + "\n";
    while (!c.Closed() && c.Got().find(mine) == std::string::npos &&
           std::chrono::steady_clock::now() < end) {
      c.Drain();
      std::this_thread::sleep_for(1ms);
    }
    if (c.Closed()) {
      ++nClosed;
    } else {
      EXPECT_NE(c.Got().find(mine), std::string::npos) << "client " << i << " hangs unserved";
      ++nServed;
    }
  }
  EXPECT_GT(nServed, 0);
  if (!emulated) {
    EXPECT_GT(nClosed, 0);
  }
  EXPECT_EQ(nServed + nClosed, nClients);
  const std::string c = s.Console();
  EXPECT_EQ(CountOf(c, "Out of Descriptors and Close: "), nClosed) << c;
  EXPECT_EQ(CountOf(c, "New Client: "), nServed) << c;
}

TEST_F(RelayHostProgram, SixtyThreeClientsLoseNothingWhileSomeReset) {
  // The server stops itself after 36000 frames. On the headless back end nothing paces its
  // frames (about 13,000 a second), and under a cross build's emulator they outrun the
  // clients, so either reaches the stop before 1000 lines a client are through; there it is
  // a fifth of the lines.
#if defined(ZMR_PLATFORM_SDL2)
  const int kClients = 63, kLines = std::string(ZMR_EMULATOR).empty() ? 1000 : 200;
#else
  const int kClients = 63, kLines = 200;
#endif
  Program s(RELAYHOST_EXE, Dir("load"));
  ASSERT_TRUE(s.WaitFor("Socket: "));
  ASSERT_TRUE(WaitListening(20000)) << s.Console();

  struct Peer {
    RawClient c;
    int server = -1;  // its socket number at the server
    std::string out;
    size_t sent = 0;
    std::string mark;  // a line of its own whose echo makes a resetting client reset
    size_t seen = 0;   // where to look for it next
    bool resets = false, gone = false;
  };
  std::vector<std::unique_ptr<Peer>> peers;
  std::map<int, int> byServerSocket;
  for (int i = 0; i < kClients; ++i) {
    peers.emplace_back(new Peer);
    Peer& p = *peers.back();
    ASSERT_TRUE(p.c.Connect());
    // The socket number comes from the server's own line, not from a guess.
    const std::string want = "Number: " + std::to_string(i + 1) + "\n";
    ASSERT_TRUE(s.WaitFor(want)) << s.Console();
    p.server = Lines(s.Console(), "New Client: ").back()[0];
    byServerSocket[p.server] = i;
    p.resets = i % 9 == 4;  // seven of them reset midway
    p.out = SenderStream(i, p.resets ? kLines / 2 : kLines);
    p.mark = "line " + Letters(i, 2) + " " + Letters(kLines / 4, 3);
  }
  // The server's own descriptors, counted once it has served frames: the display's
  // libraries open some of theirs only in the first frames.
  const int fdsAtStart = OpenDescriptors(s) - kClients;

  // Everyone sends as fast as the server takes it and reads all the time; a resetting
  // client resets once it has sent half its lines.
  const auto end = std::chrono::steady_clock::now() + 120s;
  auto allDone = [&] {
    for (auto& p : peers)
      if (!p->gone && (p->resets || p->sent < p->out.size())) return false;
    return true;
  };
  while (!allDone() && std::chrono::steady_clock::now() < end) {
    for (auto& pp : peers) {
      Peer& p = *pp;
      if (p.gone) continue;
      p.c.Drain();
      if (p.sent < p.out.size()) {
        const long r = p.c.SendSome(p.out.data() + p.sent, p.out.size() - p.sent);
        ASSERT_GE(r, 0) << "client " << p.server << " lost its connection";
        p.sent += size_t(r);
      }
      // A resetting client resets once a quarter of its lines has come back relayed, so
      // that the reset cuts its stream in the middle.
      if (p.resets && p.c.Got().find(p.mark, p.seen) != std::string::npos) {
        p.c.Reset();
        p.gone = true;
      }
      if (p.resets) p.seen = std::max(p.c.Got().size(), p.mark.size()) - p.mark.size();
    }
  }
  ASSERT_TRUE(allDone()) << "the server stopped taking bytes";

  // Each staying receiver rebuilds every sender's bytes from its stream.
  auto rebuild = [&](const std::string& got) {
    std::map<int, std::string> from;
    std::string* cur = nullptr;
    for (size_t at = 0; at < got.size();) {
      if (isdigit((unsigned char)got[at])) {
        const size_t sp = got.find(' ', at);
        if (sp == std::string::npos) break;  // a prefix still on its way
        cur = &from[std::stoi(got.substr(at, sp - at))];
        at = sp + 1;
        continue;
      }
      const size_t next = std::min(got.find_first_of("0123456789", at), got.size());
      if (cur) cur->append(got, at, next - at);
      at = next;
    }
    return from;
  };
  auto complete = [&](Peer& r) {
    auto from = rebuild(r.c.Got());
    for (auto& sp : peers)
      if (!sp->resets && from[sp->server] != sp->out) return false;
    return true;
  };
  while (std::chrono::steady_clock::now() < end) {
    bool all = true;
    for (auto& p : peers)
      if (!p->gone) all = (p->c.Drain(), complete(*p)) && all;
    if (all) break;
    std::this_thread::sleep_for(2ms);
  }
  int checked = 0;
  for (auto& pr : peers) {
    Peer& r = *pr;
    if (r.gone) continue;
    EXPECT_FALSE(r.c.Closed()) << "receiver " << r.server << " was dropped";
    auto from = rebuild(r.c.Got());
    for (auto& [sock, text] : from) ASSERT_TRUE(byServerSocket.count(sock)) << "sender " << sock;
    for (auto& sp : peers) {
      const std::string& got = from[sp->server];
      if (sp->resets) {
        // Bytes of a resetting sender that were in flight at its reset may be gone; what
        // arrived is its stream's beginning, in order, nothing twice.
        EXPECT_EQ(got, sp->out.substr(0, got.size())) << sp->server << " to " << r.server;
        EXPECT_GT(got.size(), 0u);
      } else {
        EXPECT_EQ(got.size(), sp->out.size()) << sp->server << " to " << r.server;
        EXPECT_TRUE(got == sp->out) << sp->server << " to " << r.server;
      }
    }
    ++checked;
  }
  EXPECT_EQ(checked, kClients - 7);

  // Everyone leaves; the server is back to the descriptors it started with.
  for (auto& p : peers) p->c.Close();
  ASSERT_TRUE(s.WaitFor("Number: 0\n")) << s.Console().substr(s.Console().size() - 2000);
  EXPECT_EQ(OpenDescriptors(s), fdsAtStart);
  EXPECT_EQ(CountOf(s.Console(), "Socket Close: "), kClients);
  EXPECT_EQ(CountOf(s.Console(), "Failed"), 0) << LinesWith(s.Console(), "Failed");
}

}  // namespace
