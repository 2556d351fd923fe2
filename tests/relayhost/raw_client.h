// Plain TCP test clients for the relay server (non-blocking sockets and poll, nothing of
// the kit's), and a reader for the console lines the server prints.
#ifndef RAW_CLIENT_H
#define RAW_CLIENT_H

#include <arpa/inet.h>
#include <fcntl.h>
#include <iconv.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// 127.0.0.1:port.
inline sockaddr_in LoopbackAddr(int port) {
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

class RawClient {
 public:
  RawClient() = default;
  // Takes over a connected socket, such as the end a test listener accepted.
  explicit RawClient(int fd) : m_fd(fd) {}
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;
  ~RawClient() { Close(); }

  // Connects to 127.0.0.1:port; a receive buffer of nRcvBuf bytes when positive. The
  // kernel completes the handshake before the server accepts.
  bool Connect(int port = 20000, int nRcvBuf = 0) {
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (m_fd < 0) return false;
    if (nRcvBuf > 0) setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &nRcvBuf, sizeof nRcvBuf);
    const sockaddr_in a = LoopbackAddr(port);
    if (connect(m_fd, (sockaddr*)&a, sizeof a) < 0 && errno != EINPROGRESS) return false;
    pollfd p = {m_fd, POLLOUT, 0};
    int err = -1;
    socklen_t len = sizeof err;
    return poll(&p, 1, 10000) == 1 && getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 &&
           err == 0;
  }

  // Writes what the socket takes now; the count, -1 on failure.
  long SendSome(const char* p, size_t n) {
    const ssize_t r = send(m_fd, p, n, MSG_NOSIGNAL);
    if (r < 0) return errno == EAGAIN ? 0 : -1;
    return r;
  }
  bool Send(const std::string& s) { return SendSome(s.data(), s.size()) == long(s.size()); }
  bool SendOob(char c) { return send(m_fd, &c, 1, MSG_OOB | MSG_NOSIGNAL) == 1; }

  // Reads everything waiting into Got(); false once the server has closed the connection.
  bool Drain() {
    char buf[65536];
    for (;;) {
      const ssize_t r = recv(m_fd, buf, sizeof buf, 0);
      if (r > 0) {
        m_sGot.append(buf, size_t(r));
        continue;
      }
      if (r == 0 || (errno != EAGAIN && errno != EINTR)) m_bClosed = true;
      return !m_bClosed;
    }
  }
  // Everything received so far, and it taken away.
  std::string Take() {
    Drain();
    std::string s;
    s.swap(m_sGot);
    return s;
  }
  const std::string& Got() const { return m_sGot; }
  bool Closed() const { return m_bClosed; }

  // Ends the connection with a reset instead of the orderly close.
  void Reset() {
    linger lg = {1, 0};
    setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    Close();
  }
  void Close() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
  }
  int Fd() const { return m_fd; }

 private:
  int m_fd = -1;
  std::string m_sGot;
  bool m_bClosed = false;
};

// Console output: the whole file the server's standard output goes to.
inline std::string ReadFile(const std::string& path) {
  fflush(stdout);
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The two numbers of every console line "<head><socket>, Number: <count>".
inline std::vector<std::vector<int>> Lines(const std::string& text, const std::string& head) {
  std::vector<std::vector<int>> out;
  for (size_t p = text.find(head); p != std::string::npos; p = text.find(head, p + 1)) {
    int sock, count;
    if (sscanf(text.c_str() + p + head.size(), "%d, Number: %d", &sock, &count) == 2)
      out.push_back({sock, count});
  }
  return out;
}

// Waits until a socket of this network namespace listens on the TCP port, for at most twenty
// seconds: a program prints its socket's number before it binds it.
inline bool WaitListening(int port) {
  char want[32];
  snprintf(want, sizeof want, ":%04X 00000000:0000 0A", port);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  do {
    if (ReadFile("/proc/net/tcp").find(want) != std::string::npos) return true;
    usleep(5000);
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

// The pieces of a relay stream from one sender, split at its "<socket> " prefix (text with
// no digits in it, so that the prefix cannot occur inside).
inline std::vector<std::string> SplitAtPrefix(const std::string& got, const std::string& prefix) {
  std::vector<std::string> out;
  if (prefix.empty()) return out;
  for (size_t p = got.find(prefix); p != std::string::npos;) {
    const size_t next = got.find(prefix, p + prefix.size());
    out.push_back(
        got.substr(p + prefix.size(), next == std::string::npos ? next : next - p - prefix.size()));
    p = next;
  }
  return out;
}

// CP949 text in UTF-8, or "(cut)" when it does not convert whole.
inline std::string Cp949ToUtf8(const std::string& in) {
  iconv_t cd = iconv_open("UTF-8", "CP949");
  std::string out(in.size() * 2 + 1, '\0');
  char* pIn = const_cast<char*>(in.data());
  char* pOut = &out[0];
  size_t nIn = in.size(), nOut = out.size();
  const bool whole = cd != (iconv_t)-1 && iconv(cd, &pIn, &nIn, &pOut, &nOut) != (size_t)-1;
  if (cd != (iconv_t)-1) iconv_close(cd);
  if (!whole || nIn != 0) return "(cut)";
  out.resize(out.size() - nOut);
  return out;
}

inline int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

#endif
