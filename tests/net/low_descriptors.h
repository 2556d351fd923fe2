// Descriptor numbers held for the tests of sockets that do not fit an FD_SET.
#ifndef LOW_DESCRIPTORS_H
#define LOW_DESCRIPTORS_H

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <unistd.h>

#include <vector>

// Holds every descriptor number below FD_SETSIZE (raising the soft limit to the hard one),
// so that the next socket lands above it.
struct LowDescriptorsHeld {
  std::vector<int> held;
  LowDescriptorsHeld() {
    rlimit r;
    getrlimit(RLIMIT_NOFILE, &r);
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);
    const int base = open("/dev/null", O_RDONLY);  // whatever the test's standard input is
    int fd = base;
    for (; fd >= 0 && fd < FD_SETSIZE; fd = dup(base)) held.push_back(fd);
    if (fd >= 0) close(fd);
  }
  ~LowDescriptorsHeld() {
    for (int fd : held) close(fd);
  }
};

#endif
