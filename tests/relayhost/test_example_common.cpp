// The device examples' shared helpers: the frame-rate measurement, the console output that
// never blocks, and the console form of received text (escapes, CP949 conversion, lead
// bytes cut between chunks).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "console_out.h"
#include "frame_rate.h"
#include "console_text.h"

namespace {

TEST(FrameRate, MeasuresEveryTenthFrame) {
  CFrameRate rate;
  for (DWORD t = 0; t < 90; t += 10) EXPECT_FALSE(rate.Step(1000 + t));
  EXPECT_EQ(rate.Fps(), 0.0f);
  EXPECT_TRUE(rate.Step(1090));  // the first measurement: nine intervals
  EXPECT_DOUBLE_EQ(rate.SecondsPerFrame(), 0.009);
  EXPECT_FLOAT_EQ(rate.Fps(), 10 * 1000.0f / 90);
  for (DWORD t = 1100; t < 1190; t += 10) EXPECT_FALSE(rate.Step(t));
  EXPECT_FLOAT_EQ(rate.Fps(), 10 * 1000.0f / 90);  // kept between measurements
  EXPECT_TRUE(rate.Step(1190));
  EXPECT_DOUBLE_EQ(rate.SecondsPerFrame(), 0.010);
  EXPECT_FLOAT_EQ(rate.Fps(), 100.0f);
}

TEST(FrameRate, TenFramesWithinOneTickMeasureAnInfiniteRate) {
  CFrameRate rate;
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(rate.Step(500)) << "frame " << i + 1;
  EXPECT_TRUE(rate.Step(500));
  EXPECT_EQ(rate.SecondsPerFrame(), 0.0);
  EXPECT_TRUE(std::isinf(rate.Fps()) && rate.Fps() > 0);
  for (int i = 0; i < 9; ++i) rate.Step(502 + i);
  EXPECT_TRUE(rate.Step(520));
  EXPECT_FLOAT_EQ(rate.Fps(), 10 * 1000.0f / 20);
}

TEST(FrameRate, AbsorbsAWrapOfTheTickCount) {
  CFrameRate rate;
  for (DWORD i = 0; i < 10; ++i) rate.Step(0xFFFFFFF0u + i * 4);  // wraps at frame 5
  EXPECT_FLOAT_EQ(rate.Fps(), 10 * 1000.0f / 36);
}

std::string Convert(CConsoleText& c, const std::string& in, BYTE* lead = nullptr) {
  char out[CConsoleText::OutCap(600)];
  const INT n = c.Convert(in.data(), INT(in.size()), lead, out, sizeof out);
  EXPECT_EQ(std::string(out).size(), size_t(n));
  return std::string(out, size_t(n));
}

// The relay server's banner words and the client's greeting, in CP949 and in UTF-8.
const std::string kServerCp949 = "\xb8\xd6\xc6\xbc \xc7\xc3\xb7\xba\xbd\xcc \xbc\xad\xb9\xf6";
const std::string kServerUtf8 = "멀티 플렉싱 서버";
const std::string kHelloCp949 = "\xbe\xc8\xb3\xe7\xc7\xcf\xbc\xbc\xbf\xe4";
const std::string kHelloUtf8 = "안녕하세요";

TEST(ConsoleText, EscapesControlBytesButNewlineAndTab) {
  CConsoleText c;
  c.Open("UTF-8");
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"hello\n", "hello\n"},
      {"a\tb", "a\tb"},
      {"a\x1b[2Jb", "a\\x1b[2Jb"},
      {std::string("x\0y", 3), "x\\x00y"},
      {"\r\x7f\x01", "\\x0d\\x7f\\x01"},
      {"back\\slash ~", "back\\slash ~"},
  };
  for (const Case& k : cases) EXPECT_EQ(Convert(c, k.in), k.out);
}

TEST(ConsoleText, ConvertsCp949ForAUtf8Terminal) {
  CConsoleText c;
  c.Open("UTF-8");
  EXPECT_EQ(Convert(c, "Start I/O" + kServerCp949 + "(select).\n"),
            "Start I/O" + kServerUtf8 + "(select).\n");
  EXPECT_EQ(Convert(c, "Socket(5) " + kHelloCp949 + ": 1 \n"),
            "Socket(5) " + kHelloUtf8 + ": 1 \n");
}

TEST(ConsoleText, LeavesTextAloneForAKoreanTerminal) {
  for (const char* codeset : {"EUC-KR", "cp949"}) {
    CConsoleText c;
    c.Open(codeset);
    EXPECT_EQ(Convert(c, kHelloCp949 + "\n"), kHelloCp949 + "\n");
    EXPECT_EQ(Convert(c, "\x1b"), "\\x1b");
  }
}

TEST(ConsoleText, BadBytesBecomeQuestionMarks) {
  CConsoleText c;
  c.Open("UTF-8");
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"\x80", "?"},
      {"\xff", "?"},
      {"\xb8 1", "? 1"},  // a lead byte before a byte that is no trail: that byte stays
      {"\xfe"
       "A",
       "?A"},  // a pair that CP949 does not assign
      {"\xb8\xff", "??"},
      {"\xb8", "?"},  // cut without a connection to wait on
  };
  for (const Case& k : cases) EXPECT_EQ(Convert(c, k.in), k.out) << k.in;
}

TEST(ConsoleText, PrintsQuestionMarksWhereTheTerminalHasNoHangul) {
  CConsoleText c;
  c.Open("ANSI_X3.4-1968");
  EXPECT_EQ(Convert(c, "ok " + kHelloCp949), "ok ?????");
}

TEST(ConsoleText, ALeadByteCutAtAChunkEndWaitsForThatConnection) {
  CConsoleText c;
  c.Open("UTF-8");
  BYTE a = 0, b = 0;
  // Two connections, each with a character cut between its chunks, interleaved.
  EXPECT_EQ(Convert(c, "A" + kHelloCp949.substr(0, 1), &a), "A");
  EXPECT_EQ(Convert(c, "B" + kServerCp949.substr(0, 3), &b), "B멀");
  EXPECT_NE(a, 0);
  EXPECT_EQ(Convert(c, kHelloCp949.substr(1) + "!", &a), kHelloUtf8 + "!");
  EXPECT_EQ(Convert(c, kServerCp949.substr(3, 1), &b), "티");
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  // A lead byte that waited and then meets ASCII: "?" and the ASCII byte.
  EXPECT_EQ(Convert(c, "\xb8", &a), "");
  EXPECT_EQ(Convert(c, "", &a), "");
  EXPECT_EQ(Convert(c, "1", &a), "?1");
}

TEST(ConsoleText, NeverWritesPastTheBuffer) {
  CConsoleText c;
  c.Open("UTF-8");
  const std::string in(100, '\x01');
  char out[11];
  out[10] = 'G';
  const INT n = c.Convert(in.data(), INT(in.size()), nullptr, out, 10);
  EXPECT_LT(n, 10);
  EXPECT_EQ(out[n], '\0');
  EXPECT_EQ(out[10], 'G');
  EXPECT_EQ(c.Convert(in.data(), 1, nullptr, out, 0), 0);
}

// A pipe of one page that nobody reads: writes never wait, whole lines are kept up to the
// backlog's size and dropped past it, and once the reader catches up one line says how
// many bytes went.
TEST(ConsoleOut, NeverWaitsForAReaderAndCountsWhatItDrops) {
  int p[2];
  ASSERT_EQ(pipe2(p, O_CLOEXEC), 0);
  const int nPipe = fcntl(p[1], F_SETPIPE_SZ, 4096);
  ASSERT_GE(nPipe, 4096);
  {
    CConsoleOut out;
    ASSERT_TRUE(out.Open(p[1], 1000));
    std::string all;
    for (int i = 0; i < 200; ++i) {
      const std::string line = "Recv(7): line " + std::to_string(i) + " of the console\n";
      EXPECT_EQ(out.Write(line.data(), INT(line.size())), INT(line.size()));
      all += line;
    }
    EXPECT_GT(out.Backlog(), 900);
    EXPECT_LE(out.Backlog(), 1000);
    // The reader takes everything as the output goes on.
    std::string got;
    char buf[8192];
    for (int i = 0; i < 10; ++i) {
      out.Flush();
      const ssize_t r = read(p[0], buf, sizeof buf);
      if (r > 0) got.append(buf, size_t(r));
      fcntl(p[0], F_SETFL, O_NONBLOCK);
    }
    EXPECT_EQ(out.Backlog(), 0);
    // What came is the text's beginning, whole lines of it, then the count of the rest.
    const size_t nKept = got.find("Console Full");
    ASSERT_NE(nKept, std::string::npos) << got;
    EXPECT_GE(nKept, size_t(nPipe) - 100);
    EXPECT_EQ(got.substr(0, nKept), all.substr(0, nKept));
    EXPECT_EQ(got[nKept - 1], '\n');
    EXPECT_EQ(got.substr(nKept),
              "Console Full, Dropped: " + std::to_string(all.size() - nKept) + " Bytes\n");
  }
  close(p[0]);
  close(p[1]);
}

}  // namespace
