// Preloaded into a program to run it out of memory: with ZMR_FAIL_REALLOC_FROM=N in its
// environment, every realloc from the Nth call on (counting from 0) returns null.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>

static long s_nFailFrom = -1, s_nCalls;

// Read once the process is set up: a sanitizer's run time calls realloc before the
// environment can be read, and those calls are not the program's.
__attribute__((constructor)) static void ReadFailFrom(void) {
  const char* env = getenv("ZMR_FAIL_REALLOC_FROM");
  if (env) s_nFailFrom = atol(env);
}

void* realloc(void* p, size_t n) {
  static void* (*s_pReal)(void*, size_t);
  if (s_nFailFrom >= 0 && s_nCalls++ >= s_nFailFrom) return NULL;
  if (!s_pReal) *(void**)&s_pReal = dlsym(RTLD_NEXT, "realloc");
  return s_pReal(p, n);
}
