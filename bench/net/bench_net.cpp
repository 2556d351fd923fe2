// relayhost's serving cost, side by side with the same step written on epoll, and its end
// to end relay over loopback inside the real frame loop (window, clear, present) on
// whatever X server DISPLAY names.
//
// BM_RelayStep/select and BM_RelayStep/epoll: one frame's network service with 63
// connected clients that each sent one 100-byte line before it: 63 receives, 63 Recv
// console lines (to /dev/null) and 63 x 63 relay sends. The epoll step keeps the same
// receive size, character-boundary check, console text and sends, so the two differ only
// in how ready sockets are found. BM_EndToEnd/N: N clients each send one 100-byte line per
// frame; bytes relayed per second, frames per second, and the delay from a line's send to
// its receipt, in frames of the loop and in microseconds (median and 99th percentile).
//
// With --smoke, each benchmark runs briefly (CI's check that the benchmark starts and its
// server relays). The program exits non-zero, saying why, when its server or its clients
// cannot start.
#include "bench_run.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "cp949.h"
#include "relayhost.h"

namespace {

using Clock = std::chrono::steady_clock;
sockaddr_in g_addr;
bool g_bSmoke = false;
bool g_bFailed = false;  // a benchmark could not start its clients

// Marks the run failed and the benchmark skipped, with the reason.
void Fail(benchmark::State& state, const std::string& why) {
  g_bFailed = true;
  state.SkipWithError(why.c_str());
}

// n clients connected to the server; Error() says why when they are not.
struct Clients {
  std::vector<int> fd;
  std::string why;
  explicit Clients(int n) {
    for (int i = 0; i < n && why.empty(); ++i) {
      const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (s < 0 || connect(s, (sockaddr*)&g_addr, sizeof g_addr) < 0) {
        why = "client " + std::to_string(i + 1) + " of " + std::to_string(n) +
              " cannot connect: " + strerror(errno);
        if (s >= 0) close(s);
        break;
      }
      fcntl(s, F_SETFL, O_NONBLOCK);
      fd.push_back(s);
    }
  }
  ~Clients() {
    for (int s : fd) close(s);
  }
  // Reads everything waiting, handing each buffer to f.
  template <class F>
  void Drain(F f) {
    static char buf[1 << 16];
    for (size_t i = 0; i < fd.size(); ++i) {
      ssize_t r;
      while ((r = recv(fd[i], buf, sizeof buf, 0)) > 0) f(i, buf, size_t(r));
    }
  }
};

const std::string kLine = std::string(99, 'x') + "\n";

// The server serves until it has exactly the given number of clients; false when it does
// not get there.
bool ServeUntil(INT nClients) {
  for (int i = 0; i < 100000 && m_iNsck != nClients + 1; ++i) RelayHost_Serve();
  return m_iNsck == nClients + 1;
}

// Clients connected and accepted by the server; false, with the benchmark failed, if not.
bool Start(benchmark::State& state, const Clients& cs, INT n) {
  if (!cs.why.empty()) {
    Fail(state, cs.why);
    return false;
  }
  if (!ServeUntil(n)) {
    Fail(state, "the server accepted " + std::to_string(m_iNsck - 1) + " of " + std::to_string(n) +
                    " clients");
    return false;
  }
  return true;
}

void BM_RelayStep_select(benchmark::State& state) {
  {
    Clients cs(63);
    if (!Start(state, cs, 63)) return;
    for (auto _ : state) {
      state.PauseTiming();
      for (int s : cs.fd) send(s, kLine.data(), kLine.size(), 0);
      state.ResumeTiming();
      RelayHost_Serve();
      state.PauseTiming();
      cs.Drain([](size_t, const char*, size_t) {});
      state.ResumeTiming();
    }
  }
  ServeUntil(0);  // the server lets the closed clients go
}

// The same frame of service written on epoll: readiness from the kernel's list instead of
// a scan of every socket number, the rest as relayhost does it.
struct EpollRelay {
  int ep = epoll_create1(EPOLL_CLOEXEC);
  std::vector<int> clients;
  CConsoleText console;
  epoll_event events[64];
  EpollRelay() { console.Open("UTF-8"); }
  ~EpollRelay() {
    for (int s : clients) close(s);
    close(ep);
  }
  void Add(int s) {
    fcntl(s, F_SETFL, O_NONBLOCK);
    const int on = 1;  // as relayhost's clients: every relay line goes out at once
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    epoll_event e = {};
    e.events = EPOLLIN;
    e.data.fd = s;
    epoll_ctl(ep, EPOLL_CTL_ADD, s, &e);
    clients.push_back(s);
  }
  void Step() {
    static char line[BUFSIZE];
    static char text[CConsoleText::OutCap(BUFSIZE)];
    const int n = epoll_wait(ep, events, 64, 0);
    for (int k = 0; k < n; ++k) {
      const int fd = events[k].data.fd;
      const int prefix = snprintf(line, sizeof line, "%d ", fd);
      const ssize_t r = recv(fd, line + prefix, size_t(BUFSIZE - 1 - prefix), 0);
      if (r <= 0) continue;
      const INT n = Cp949WholeLength(line + prefix, INT(r));
      console.Convert(line + prefix, n, nullptr, text, sizeof text);
      printf("Recv(%d): %s\n", fd, text);
      for (int c : clients) send(c, line, size_t(prefix + n), MSG_NOSIGNAL);
    }
  }
};

// A socket listening on a port of the loopback address that the kernel picks; -1 on
// failure, errno saying why.
int ListenOnFreePort(sockaddr_in* pAddr) {
  const int l = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (l < 0 || bind(l, (sockaddr*)&a, sizeof a) < 0 || listen(l, SOMAXCONN) < 0 ||
      getsockname(l, (sockaddr*)&a, &len) < 0) {
    const int err = errno;
    if (l >= 0) close(l);
    errno = err;
    return -1;
  }
  *pAddr = a;
  return l;
}

void BM_RelayStep_epoll(benchmark::State& state) {
  sockaddr_in a;
  const int l = ListenOnFreePort(&a);
  if (l < 0) return Fail(state, std::string("the epoll server cannot listen: ") + strerror(errno));
  EpollRelay relay;
  std::vector<int> cs;
  for (int i = 0; i < 63; ++i) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected = s >= 0 && connect(s, (sockaddr*)&a, sizeof a) == 0;
    const int c = connected ? accept4(l, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    if (c < 0) {
      Fail(state, "client " + std::to_string(i + 1) +
                      " of 63 cannot reach the epoll server: " + strerror(errno));
      if (s >= 0) close(s);
      break;
    }
    fcntl(s, F_SETFL, O_NONBLOCK);
    cs.push_back(s);
    relay.Add(c);
  }
  static char buf[1 << 16];
  for (auto _ : state) {
    if (g_bFailed) break;
    state.PauseTiming();
    for (int s : cs) send(s, kLine.data(), kLine.size(), 0);
    state.ResumeTiming();
    relay.Step();
    state.PauseTiming();
    for (int s : cs)
      while (recv(s, buf, sizeof buf, 0) > 0) {
      }
    state.ResumeTiming();
  }
  for (int s : cs) close(s);
  close(l);
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

void BM_EndToEnd(benchmark::State& state) {
  const int n = int(state.range(0));
  const int kFrames = g_bSmoke ? 50 : 2000;
  ServeUntil(0);  // the clients of the step benchmarks have gone
  Clients cs(n);
  if (!Start(state, cs, n)) return;
  std::vector<std::string> pending{size_t(n)};
  std::vector<double> frames, micros;
  double bytes = 0, seconds = 0;
  for (auto _ : state) {
    frames.clear();
    micros.clear();
    bytes = 0;
    const auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
      // Each line carries its frame and send time; the relay prefix comes before it.
      for (int i = 0; i < n; ++i) {
        char line[101];
        const long long us =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
        int k = snprintf(line, sizeof line, "%d %lld ", f, us);
        memset(line + k, 'x', size_t(99 - k));
        line[99] = '\n';
        send(cs.fd[size_t(i)], line, 100, 0);
      }
      if (Run(nullptr) < 0) return Fail(state, "the server's frame failed");
      m_pDev->Present(nullptr, nullptr, nullptr, nullptr);
      const long long now =
          std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
      cs.Drain([&](size_t i, const char* p, size_t len) {
        bytes += double(len);
        std::string& s = pending[i];
        s.append(p, len);
        size_t at = 0, nl;
        while ((nl = s.find('\n', at)) != std::string::npos) {
          int sock, sent;
          long long us;
          if (sscanf(s.c_str() + at, "%d %d %lld", &sock, &sent, &us) == 3) {
            frames.push_back(f + 1 - sent);
            micros.push_back(double(now - us));
          }
          at = nl + 1;
        }
        s.erase(0, at);
      });
    }
    seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  }
  // Every client sent a line a frame: nothing relayed means the server is not serving.
  if (bytes == 0) return Fail(state, "nothing was relayed");
  state.counters["fps"] = kFrames / seconds;
  state.counters["relayed_MB/s"] = bytes / seconds / 1e6;
  state.counters["delay_frames_p50"] = Percentile(frames, 0.5);
  state.counters["delay_frames_p99"] = Percentile(frames, 0.99);
  state.counters["delay_us_p50"] = Percentile(micros, 0.5);
  state.counters["delay_us_p99"] = Percentile(micros, 0.99);
}

// The server's set-up (window, device, input, network, listening socket) on a free port,
// its console lines kept; false, with them in *pWhy, when it fails.
bool StartServer(std::string* pWhy) {
  sockaddr_in a;
  const int probe = ListenOnFreePort(&a);
  if (probe < 0) {
    *pWhy = std::string("no free loopback port: ") + strerror(errno) + "\n";
    return false;
  }
  close(probe);  // its port, free again, is the server's
  snprintf(m_sPt, sizeof m_sPt, "%u", (unsigned)ntohs(a.sin_port));

  FILE* log = tmpfile();
  if (!log) {
    *pWhy = std::string("no scratch file for the server's console: ") + strerror(errno) + "\n";
    return false;
  }
  fflush(stdout);
  const int out = dup(1);
  dup2(fileno(log), 1);
  const bool started = ZMR_Init() >= 0 && RelayHost_CreateFrame() >= 0 && RelayHost_Listen() >= 0;
  fflush(stdout);
  dup2(out, 1);
  close(out);
  if (!started) {
    rewind(log);
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, log)) > 0;) pWhy->append(buf, n);
    if (pWhy->empty()) *pWhy = "the window, device or input could not be made (no display?)\n";
  }
  fclose(log);
  g_addr = a;
  return started;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (!strcmp(argv[i], "--smoke")) {
      g_bSmoke = true;
      std::copy(argv + i + 1, argv + argc + 1, argv + i);
      --argc;
      break;
    }
  benchmark::Initialize(&argc, argv);
  std::string why;
  if (!StartServer(&why)) {
    fprintf(stderr, "bench_net: relayhost did not start:\n%s", why.c_str());
    return 1;
  }
  // The server's console lines go to /dev/null; the results to the real standard output.
  fflush(stdout);
  const int out = dup(1);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  close(null);
  std::ofstream results("/proc/self/fd/" + std::to_string(out));
  benchmark::ConsoleReporter reporter;
  reporter.SetOutputStream(&results);
  reporter.SetErrorStream(&results);

  auto* select = benchmark::RegisterBenchmark("BM_RelayStep/select", BM_RelayStep_select);
  auto* epoll = benchmark::RegisterBenchmark("BM_RelayStep/epoll", BM_RelayStep_epoll);
  for (auto* b : {select, epoll}) {
    b->Unit(benchmark::kMicrosecond);
    if (g_bSmoke) b->Iterations(20);
  }
  benchmark::RegisterBenchmark("BM_EndToEnd", BM_EndToEnd)
      ->Arg(1)
      ->Arg(8)
      ->Arg(63)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  const int status = ZmrBench_Run(&reporter);
  RelayHost_Cleanup();
  return status;
}
