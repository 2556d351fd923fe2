// SIGINT and SIGTERM noted for the frame loop.
#include "app_stop.h"

#include <signal.h>

namespace {

volatile sig_atomic_t g_bStop = 0;

void OnStop(int) { g_bStop = 1; }

}  // namespace

void AppStop_Install() {
  struct sigaction sa = {};
  sa.sa_handler = OnStop;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

bool AppStop_Requested() { return g_bStop != 0; }
