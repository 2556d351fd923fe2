// chatpeer's set-up steps in process, without a window: the address file read word by word
// and the connect steps with their failure lines. Each test case has a network namespace of
// its own, so nothing outside answers on the ports used.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "../common/scratch_dir.h"
#include "chatpeer.h"
#include "console_capture.h"
#include "raw_listener.h"

namespace {

// Reads an address file of the given text; the console lines it printed.
std::string ReadHostOf(const std::string& text) {
  ScratchDir dir;
  WriteBytes(dir / "host.txt", text.data(), text.size());
  ConsoleCapture console;
  EXPECT_EQ(ChatPeer_ReadHost((dir / "host.txt").c_str()), 0);
  return console.Text();
}

TEST(ChatPeerHost, PrintsTheFirstLineAndKeepsItsSecondAndThirdWords) {
  const std::string long63(63, 'a'), long31(31, '7');
  struct Case {
    std::string text, line, ip, port;
  };
  const Case cases[] = {
      {"server 127.0.0.1 20000\n", "server 127.0.0.1 20000", "127.0.0.1", "20000"},
      {"server 127.0.0.1 20000", "server 127.0.0.1 20000", "127.0.0.1", "20000"},
      {"server 127.0.0.1 20000\r\nother 10.0.0.1 1\n", "server 127.0.0.1 20000", "127.0.0.1",
       "20000"},
      {"  \tlabel   192.168.0.10\t20000 more words\n", "  \tlabel   192.168.0.10\t20000 more words",
       "192.168.0.10", "20000"},
      // Over-long words are cut to their arrays; the rest of each word is skipped, so the
      // tail of the address never becomes the port.
      {"s " + long63 + "bbbb 20000\n", "s " + long63 + "bbbb 20000", long63, "20000"},
      {"s 1.2.3.4 " + long31 + "999\n", "s 1.2.3.4 " + long31 + "999", "1.2.3.4", long31},
      // Fewer than three words leave the port empty.
      {"server 127.0.0.1\n", "server 127.0.0.1", "127.0.0.1", ""},
      {"server\n", "server", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadHostOf(c.text), c.line + "\nServer Ip, port: " + c.ip + ":" + c.port);
    EXPECT_EQ(std::string(m_sIp), c.ip);
    EXPECT_EQ(std::string(m_sPt), c.port);
  }
}

TEST(ChatPeerHost, ReadsAtMost127CharactersOfTheFirstLine) {
  const std::string line = "server 127.0.0.1 " + std::string(200, '2');
  EXPECT_EQ(ReadHostOf(line + "\n"),
            line.substr(0, 127) + "\nServer Ip, port: 127.0.0.1:" + std::string(31, '2'));
}

TEST(ChatPeerHost, AMissingFileIsReportedAndNothingElse) {
  ScratchDir dir;
  ConsoleCapture console;
  EXPECT_LT(ChatPeer_ReadHost((dir / "host.txt").c_str()), 0);
  EXPECT_EQ(console.Text(), "host.txt Open Failed\n");
}

class ChatPeerConnect : public ::testing::Test {
 protected:
  void TearDown() override { ZMX_SocketClose(&m_scHost); }

  // Reads the address file's text, then runs the connect steps; their result.
  INT ConnectWith(const std::string& text) {
    ReadHostOf(text);
    return ChatPeer_Connect();
  }
};

TEST_F(ChatPeerConnect, AnAddressThatCannotBeSetUpFailsItsStep) {
  const std::string texts[] = {
      "server 127.0.0.1\n",        // no port
      "server\n",                  // neither
      "server  20000\n",           // two words: the port taken as the address
      "server localhost 20000\n",  // not dotted IPv4
      "server 127.0.0.1 0\n",      // port out of range
      "server 127.0.0.1 65536\n",  //
      "server 127.0.0.1 2000x\n",  // not a whole decimal
      "s " + std::string(70, '1') + " 20000\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    ConsoleCapture console;
    EXPECT_LT(ConnectWith(text), 0);
    const std::string c = console.Text();
    EXPECT_NE(c.find("\nServer Address Failed\n"), std::string::npos) << c;
    EXPECT_EQ(c.find("Socket Connection Failed"), std::string::npos);
    ZMX_SocketClose(&m_scHost);
  }
}

TEST_F(ChatPeerConnect, ConnectsAndMakesTheSocketNonBlocking) {
  RawListener l;
  ASSERT_TRUE(l.Listen(20000));
  ASSERT_EQ(ConnectWith("server 127.0.0.1 20000\n"), 0);
  EXPECT_NE(fcntl(m_scHost, F_GETFL) & O_NONBLOCK, 0);
  sockaddr_in peer{};
  socklen_t len = sizeof peer;
  ASSERT_EQ(getpeername(m_scHost, (sockaddr*)&peer, &len), 0);
  EXPECT_EQ(ntohl(peer.sin_addr.s_addr), INADDR_LOOPBACK);
  EXPECT_EQ(ntohs(peer.sin_port), 20000);
}

TEST_F(ChatPeerConnect, NoListenerFailsTheConnectAtOnce) {
  ConsoleCapture console;
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_LT(ConnectWith("server 127.0.0.1 20000\n"), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
  EXPECT_NE(console.Text().find("\nSocket Connection Failed\n"), std::string::npos);
}

TEST_F(ChatPeerConnect, AServerThatNeverAnswersIsGivenUpWithinTheBound) {
  // A listener that never accepts, with a queue of one that a plain client fills: the
  // kernel drops every further SYN, as from a server that has hung.
  RawListener l;
  ASSERT_TRUE(l.Listen(20000, 0));
  RawClient filler;
  ASSERT_TRUE(filler.Connect(20000));

  ConsoleCapture console;
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_LT(ConnectWith("server 127.0.0.1 20000\n"), 0);
  const auto waited = std::chrono::steady_clock::now() - t0;
  EXPECT_GE(waited, std::chrono::milliseconds(ZMX_CONNECT_WAIT_MS - 100));
  EXPECT_LT(waited, std::chrono::milliseconds(ZMX_CONNECT_WAIT_MS + 2000));
  EXPECT_NE(console.Text().find("\nSocket Connection Failed\n"), std::string::npos);
}

}  // namespace
