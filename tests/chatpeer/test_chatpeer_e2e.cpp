// The real chatpeer program seen from outside, each case in a network namespace and under an
// X server of its own: relayhost and two chatpeer windows, the left mouse button held in one
// of them, the other printing the greeting in UTF-8; Korean text through relayhost shown
// whole; a flood shown as fast as it comes; SIGINT and SIGTERM; and the set-up failures,
// each ending with its line and exit code 0.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "../common/example_program.h"
#include "../common/scratch_dir.h"
#include "raw_listener.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The digits right after the first occurrence of before in the text; empty if none.
std::string DigitsAfter(const std::string& text, const std::string& before) {
  const size_t p = text.find(before);
  if (p == std::string::npos) return "";
  const size_t b = p + before.size();
  size_t e = b;
  while (e < text.size() && text[e] >= '0' && text[e] <= '9') ++e;
  return text.substr(b, e - b);
}

void Xdo(const std::string& args) {
  ASSERT_EQ(system(("timeout 10 xdotool " + args).c_str()), 0) << args;
}

// A folder holding the given address file, or none when text is null.
struct PeerDir {
  ScratchDir dir;
  explicit PeerDir(const std::string* pText) {
    if (pText) WriteBytes(dir / "host.txt", pText->data(), pText->size());
  }
};

std::string HostTxt() { return ReadText(std::string(ZMR_SOURCE_DIR) + "/media/host.txt"); }

TEST(ChatPeerProgram, TwoClientsGreetEachOtherThroughRelayhost) {
#if !defined(ZMR_PLATFORM_SDL2)
  GTEST_SKIP() << "keys and the mouse reach the window through X: sdl2 back end only";
#endif
  ScratchDir serverDir;
  Program server(RELAYHOST_EXE, serverDir.Dir());
  ASSERT_TRUE(server.WaitFor("Key Open Success\nSocket: ")) << server.Console();
  ASSERT_TRUE(WaitListening(20000)) << server.Console();

  // Both clients read the sample address file.
  const std::string host = HostTxt();
  PeerDir dirA(&host), dirB(&host);
  Program a(CHATPEER_EXE, dirA.dir.Dir());
  ASSERT_TRUE(server.WaitFor(", Number: 1\n")) << a.Console();
  Program b(CHATPEER_EXE, dirB.dir.Dir());
  ASSERT_TRUE(server.WaitFor(", Number: 2\n")) << b.Console();
  const std::string sa = DigitsAfter(server.Console(), "New Client: ");  // the server's for a
  ASSERT_NE(server.Console().find("New Client: " + sa + ", Number: 1\n"), std::string::npos);
  EXPECT_EQ(a.Console().rfind("server 127.0.0.1 20000\nServer Ip, port: 127.0.0.1:20000", 0), 0u)
      << a.Console();

  // The left mouse button held in a's window, which has the focus.
  const std::string win = a.Window();
  ASSERT_FALSE(win.empty()) << "no window of chatpeer " << a.Pid();
  EXPECT_EQ(Program::WindowName(win), "ZMR_Tutorial");
  Xdo("windowfocus --sync " + win);
  Xdo("mousemove --window " + win + " 100 100");
  // Held until a has greeted twice (the program reads the button once a frame).
  Xdo("mousedown 1");
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (CountOf(a.Console(), "Send Byte: ") < 2 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(5ms);
  Xdo("mouseup 1");

  // b prints a's greetings with the server's prefix, in UTF-8.
  const std::string prefix = "Recv from server : " + sa + " Socket(";
  ASSERT_TRUE(b.WaitFor(prefix)) << b.Console();
  const std::string greeting = prefix + DigitsAfter(b.Console(), prefix) + ") 안녕하세요: 1 \n";
  EXPECT_TRUE(b.WaitFor(greeting)) << b.Console();
  EXPECT_TRUE(a.WaitFor(greeting)) << a.Console();  // the sender gets its own line too
  // A held button greets once a frame.
  EXPECT_GE(CountOf(a.Console(), "Send Byte: "), 2) << a.Console();
  EXPECT_EQ(b.Console().find("Send Byte"), std::string::npos);  // b was never touched

  // The server going ends both clients.
  kill(server.Pid(), SIGKILL);
  for (Program* p : {&a, &b}) {
    EXPECT_TRUE(p->WaitFor("Gracefully closed\n")) << p->Console();
    const int status = p->WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

// The text of every "Recv from server : " line, joined.
std::string Received(const std::string& console) {
  const std::string head = "Recv from server : ";
  std::string text;
  for (size_t p = console.find(head); p != std::string::npos; p = console.find(head, p)) {
    p += head.size();
    const size_t nl = console.find('\n', p);
    if (nl == std::string::npos) break;
    text.append(console, p, nl - p);
  }
  return text;
}

TEST(ChatPeerProgram, ShowsThreeHundredKoreanCharactersSentInOneWriteWhole) {
  ScratchDir serverDir;
  Program server(RELAYHOST_EXE, serverDir.Dir());
  ASSERT_TRUE(server.WaitFor("Socket: ")) << server.Console();
  ASSERT_TRUE(WaitListening(20000)) << server.Console();
  const std::string host = HostTxt();
  PeerDir dir(&host);
  Program peer(CHATPEER_EXE, dir.dir.Dir());
  ASSERT_TRUE(server.WaitFor(", Number: 1\n")) << peer.Console();
  RawClient sender;
  ASSERT_TRUE(sender.Connect());
  ASSERT_TRUE(server.WaitFor(", Number: 2\n")) << server.Console();
  const std::string id =
      DigitsAfter(server.Console().substr(server.Console().rfind("New Client: ")), "New Client: ");
  // 300 characters: cut by a relay line of 511 bytes whatever the prefix's width, with an
  // ASCII byte first when the prefix would leave room for an even count.
  std::string cp949, utf8;
  if (id.size() % 2 == 0) cp949 = utf8 = "a";
  for (int i = 0; i < 60; ++i) {
    cp949 += "\xbe\xc8\xb3\xe7\xc7\xcf\xbc\xbc\xbf\xe4";
    utf8 += "안녕하세요";
  }
  ASSERT_TRUE(sender.Send(cp949));
  const std::string prefix = id + " ";
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (sender.Got().size() < cp949.size() + 2 * prefix.size() &&
         std::chrono::steady_clock::now() < end) {
    sender.Drain();
    std::this_thread::sleep_for(5ms);
  }
  // Each relay line decodes whole.
  const std::vector<std::string> lines = SplitAtPrefix(sender.Got(), prefix);
  ASSERT_EQ(lines.size(), 2u) << sender.Got().size();
  for (const std::string& l : lines) EXPECT_NE(Cp949ToUtf8(l), "(cut)") << l.size();
  EXPECT_EQ(lines[0] + lines[1], cp949);
  // chatpeer shows the very characters, the two prefixes aside.
  EXPECT_TRUE(peer.WaitFor(utf8.substr(utf8.size() - 30) + "\n")) << peer.Console();
  std::string shown;
  for (const std::string& piece : SplitAtPrefix(Received(peer.Console()), prefix)) shown += piece;
  EXPECT_EQ(shown, utf8);
}

// chatpeer connected to a plain listener that stands in for the server.
struct PeerOfAListener {
  RawListener listener;
  const bool listening = listener.Listen(20000);
  const std::string host = HostTxt();
  PeerDir dir{&host};
  Program peer{CHATPEER_EXE, dir.dir.Dir()};
  const bool accepted = listening && listener.Accept();
};

// A server that floods 2 MB as fast as chatpeer takes it: the last line is on the console
// within seconds of the flood's end, not minutes.
TEST(ChatPeerProgram, KeepsUpWithAFlood) {
  PeerOfAListener s;
  ASSERT_TRUE(s.accepted) << s.peer.Console();
  Program& peer = s.peer;
  // No line ends in it, so that the console's lines are chatpeer's receives.
  std::string flood;
  while (flood.size() < 2000000) flood += "flood " + std::string(120, '~') + " ";
  flood += "the last line";
  RawClient& c = s.listener.Peer();
  auto end = std::chrono::steady_clock::now() + 60s;
  for (size_t at = 0; at < flood.size() && std::chrono::steady_clock::now() < end;) {
    const long r = c.SendSome(flood.data() + at, flood.size() - at);
    ASSERT_GE(r, 0);
    at += size_t(r);
    if (r == 0) std::this_thread::sleep_for(1ms);
  }
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_TRUE(peer.WaitFor("the last line\n", 60s));
  const double lag = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
  // Frames under a cross build's emulator take far longer.
  EXPECT_LT(lag, std::string(ZMR_EMULATOR).empty() ? 5.0 : 30.0)
      << "seconds from the flood's end to its last line on the console";
  EXPECT_TRUE(Received(peer.Console()) == flood) << Received(peer.Console()).size();
}

TEST(ChatPeerProgram, SigintAndSigtermEndItLikeStartClosingTheConnection) {
  for (const int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(sig));
    PeerOfAListener s;
    ASSERT_TRUE(s.accepted) << s.peer.Console();
    Program& peer = s.peer;
    RawListener& listener = s.listener;
    ASSERT_TRUE(listener.Peer().Send("6 hi\n"));
    ASSERT_TRUE(peer.WaitFor("Recv from server : 6 hi\n")) << peer.Console();
    ASSERT_EQ(kill(peer.Pid(), sig), 0);
    const int status = peer.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << peer.Console();
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE((listener.Peer().Drain(), listener.Peer().Closed()));
#if defined(ZMR_PLATFORM_SDL2)
    const std::string c = peer.Console();
    // The clean-up ran (the desktop GL build's device tear-down prints a line after it).
    EXPECT_NE(c.find("Input Close Success\n"), std::string::npos) << c;
#endif
  }
}

TEST(ChatPeerProgram, EachSetUpFailureEndsWithItsLineAndExitCode0) {
  struct Case {
    const char* name;
    const std::string* host;  // null: no host.txt
    std::string shown, line;  // the address line shown, the failure line
  };
  const std::string noListener = "server 127.0.0.1 20000\n", twoWords = "server 127.0.0.1\n",
                    longAddress = "s 127.0.0.1" + std::string(60, '1') + " 20000\n";
  const Case cases[] = {
      {"no host.txt", nullptr, "", "host.txt Open Failed\n"},
      {"no listener", &noListener, "127.0.0.1:20000", "\nSocket Connection Failed\n"},
      {"two words", &twoWords, "127.0.0.1:", "\nServer Address Failed\n"},
      // Cut to 63 characters, the rest of the word skipped: the port is still the third word.
      {"over-long address", &longAddress, "127.0.0.1" + std::string(54, '1') + ":20000",
       "\nServer Address Failed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PeerDir dir(c.host);
    Program p(CHATPEER_EXE, dir.dir.Dir());
    const int status = p.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status << p.Console();
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string console = p.Console();
    EXPECT_NE(console.find(c.line), std::string::npos) << console;
    if (c.host) {
      EXPECT_NE(console.find("\nServer Ip, port: " + c.shown), std::string::npos) << console;
    } else {
      EXPECT_EQ(console, c.line);
    }
  }
}

TEST(ChatPeerProgram, GivesUpOnAServerThatNeverAnswersWithinTheBound) {
  // A queue of one, filled: the kernel drops every further SYN.
  RawListener listener;
  ASSERT_TRUE(listener.Listen(20000, 0));
  RawClient filler;
  ASSERT_TRUE(filler.Connect(20000));
  const std::string host = HostTxt();
  PeerDir dir(&host);
  const auto t0 = std::chrono::steady_clock::now();
  Program p(CHATPEER_EXE, dir.dir.Dir());
  const int status = p.WaitExit(30s);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 15s);
  ASSERT_TRUE(WIFEXITED(status)) << status << p.Console();
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(p.Console().find("\nSocket Connection Failed\n"), std::string::npos) << p.Console();
}

}  // namespace
