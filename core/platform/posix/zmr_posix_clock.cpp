// The tick count of the POSIX back ends: the monotonic clock, which starts near system start.
#include <ctime>

#include "platform/zmr_platform.h"

DWORD ZmrPlat_GetTickCount() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (DWORD)((uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u);
}
