// The process-wide runtime: running flag, main run function, time and version.
#include "ZMR_Base.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "ZMR_Version.h"
#include "platform/zmr_platform.h"

namespace {

INT DefaultRunFunc(ZMR_HANDLE) { return 0; }

INT g_bRunning = 0;
ZMR_RUNFUNC g_pRunFunc = DefaultRunFunc;

}  // namespace

INT ZMR_Init() {
  g_bRunning = 1;
  g_pRunFunc = DefaultRunFunc;
  tzset();
  return 0;
}

INT ZMR_Close() {
  g_bRunning = 0;
  return 0;
}

INT ZMR_SetMainRunFunc(ZMR_RUNFUNC pFunc) {
  g_pRunFunc = pFunc;
  return 0;
}

INT ZMR_Run() {
  // A null run function is stored as given; treating it as a failing pass ends the loop
  // instead of jumping to address 0.
  if (!g_bRunning || !g_pRunFunc) return -1;
  return g_pRunFunc(nullptr);
}

DWORD ZMR_GetTickCount() { return ZmrPlat_GetTickCount(); }

DWORD ZMR_GetTime() { return ZMR_GetTickCount(); }

INT ZMR_Sleep(INT nMilliseconds) {
  if (nMilliseconds <= 0) return 0;
  timespec ts = {nMilliseconds / 1000, (long)(nMilliseconds % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
  return 0;
}

void ZMR_SetRandomSeed(INT nSeed) {
  std::srand(nSeed ? (unsigned)nSeed : (unsigned)ZMR_GetTickCount());
}

DWORD ZMR_GetTimeString(char* sBuf) {
  time_t t = std::time(nullptr);
  if (sBuf && !ctime_r(&t, sBuf)) sBuf[0] = '\0';
  return (DWORD)t;
}

INT ZMR_GetVersion(INT* pVersion, INT* pDate) {
  if (pVersion) *pVersion = ZMR_VERSION;
  if (pDate) *pDate = 0x20100831;
  return 0;
}
