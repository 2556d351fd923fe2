// A plain TCP listener on loopback that stands in for the server (system calls only,
// nothing of the kit's), and the one connection it accepted.
#ifndef RAW_LISTENER_H
#define RAW_LISTENER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "../relayhost/raw_client.h"

class RawListener {
 public:
  RawListener() = default;
  RawListener(const RawListener&) = delete;
  RawListener& operator=(const RawListener&) = delete;
  ~RawListener() {
    if (m_fd >= 0) close(m_fd);
  }

  // Listens on 127.0.0.1:port with the given queue length; accepted connections get a
  // receive buffer of nRcvBuf bytes when positive.
  bool Listen(int port, int nBacklog = SOMAXCONN, int nRcvBuf = 0) {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    if (m_fd < 0) return false;
    if (nRcvBuf > 0) setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &nRcvBuf, sizeof nRcvBuf);
    const sockaddr_in a = LoopbackAddr(port);
    return bind(m_fd, (sockaddr*)&a, sizeof a) == 0 && listen(m_fd, nBacklog) == 0;
  }

  // Takes the waiting connection (waiting up to ten seconds for it) as Peer().
  bool Accept() {
    pollfd p = {m_fd, POLLIN, 0};
    if (poll(&p, 1, 10000) != 1) return false;
    const int fd = accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK);
    if (fd < 0) return false;
    m_pPeer.reset(new RawClient(fd));
    return true;
  }
  RawClient& Peer() { return *m_pPeer; }

 private:
  int m_fd = -1;
  std::unique_ptr<RawClient> m_pPeer;
};

#endif
