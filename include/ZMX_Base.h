// Camera, scene entities (grid, axis) and models of libzmx20.
#ifndef ZMX_BASE_H
#define ZMX_BASE_H

#include "ZMR_Base.h"

// ---- camera ----

// ---- entities: grid and axis ----

// ---- models ----

#endif
