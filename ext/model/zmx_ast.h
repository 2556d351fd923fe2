// Names of the side files written beside a loaded ASE file.
#ifndef ZMX_AST_H
#define ZMX_AST_H

#include <cstddef>
#include "ZMR_Type.h"

// out = [drive] + directory + base name of file + tail. -1 (out empty) when the name
// does not fit in size: a cut name would write to some other file.
INT ZmxAse_SidePath(char* out, size_t size, const char* file, const char* tail, bool withDrive);

#endif
