// A plain TCP listener on loopback that stands in for the server (system calls only,
// nothing of the kit's), with the one connection it accepted.
#ifndef RAW_LISTENER_H
#define RAW_LISTENER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

class RawListener {
 public:
  RawListener() = default;
  RawListener(const RawListener&) = delete;
  RawListener& operator=(const RawListener&) = delete;
  ~RawListener() {
    ClosePeer();
    if (m_fd >= 0) close(m_fd);
  }

  // Listens on 127.0.0.1:port with the given queue length; accepted connections get a
  // receive buffer of nRcvBuf bytes when positive.
  bool Listen(int port, int nBacklog = SOMAXCONN, int nRcvBuf = 0) {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    if (m_fd < 0) return false;
    if (nRcvBuf > 0) setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &nRcvBuf, sizeof nRcvBuf);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return bind(m_fd, (sockaddr*)&a, sizeof a) == 0 && listen(m_fd, nBacklog) == 0;
  }

  // Takes the waiting connection (waiting up to two seconds for it), non-blocking.
  bool Accept() {
    pollfd p = {m_fd, POLLIN, 0};
    if (poll(&p, 1, 2000) != 1) return false;
    m_peer = accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK);
    return m_peer >= 0;
  }

  // Reads everything waiting into Got(); false once the client has closed.
  bool Drain() {
    char buf[65536];
    for (;;) {
      const ssize_t r = recv(m_peer, buf, sizeof buf, 0);
      if (r > 0) {
        m_sGot.append(buf, size_t(r));
        continue;
      }
      return !(r == 0 || (errno != EAGAIN && errno != EINTR));
    }
  }
  const std::string& Got() const { return m_sGot; }

  bool Send(const std::string& s) {
    return send(m_peer, s.data(), s.size(), MSG_NOSIGNAL) == ssize_t(s.size());
  }
  void ClosePeer() {
    if (m_peer >= 0) close(m_peer);
    m_peer = -1;
  }

 private:
  int m_fd = -1;
  int m_peer = -1;
  std::string m_sGot;
};

#endif
