// Runtime, window, rendering device, texture and buffer interfaces of libzmr20.
#ifndef ZMR_BASE_H
#define ZMR_BASE_H

#include "ZMR_Type.h"
#include "ZMR_Math.h"

// ---- runtime and window ----

// ---- rendering device, vertex and index buffers ----

// ---- textures ----

#endif
