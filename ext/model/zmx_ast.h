// Names of the side files written beside a loaded ASE file.
#ifndef ZMX_AST_H
#define ZMX_AST_H

#include <cstddef>
#include <cstdio>
#include "ZMR_Type.h"

// out = [drive] + directory + base name of file + tail. -1 (out empty) when the name
// does not fit in size (a cut name would write to some other file) or is the model
// file's own.
INT ZmxAse_SidePath(char* out, size_t size, const char* file, const char* tail, bool withDrive);

// Creates the side file named as ZmxAse_SidePath names it (into path), in place of any
// older file; null when it cannot be created.
FILE* ZmxAse_CreateSide(char* path, size_t size, const char* file, const char* tail,
                        bool withDrive);

// Write v as printf's "%<width>d" would, and return the end (no terminator).
char* ZmxAst_PutInt(char* p, INT v, int width);
// Write v as printf's "%<width>.<prec>f" of (double)v would, for prec 0 to 6, and return
// the end. The dump of a large mesh is mostly such numbers; printf is its main cost.
char* ZmxAst_PutFixed(char* p, FLOAT v, int width, int prec);

#endif
