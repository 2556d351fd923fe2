// The kit's one diagnostic form: "Err: <line>, <file> \t" followed by the specific message,
// both on one console line.
#ifndef ZMR_LOG_H
#define ZMR_LOG_H

#include <cstdio>

#define ZMR_LOGERR(...) \
  (std::printf("Err: %d, %s \t", __LINE__, __FILE__), std::printf(__VA_ARGS__))

#endif
