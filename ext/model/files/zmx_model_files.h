// The model files, as free functions over the render records (zmx_model_rec.h): the
// binary model file ".asb" (written and read), the text dump ".ast" and the hierarchy
// file "<base>Cnf.txt" (written only), and the names of these side files.
//
// Writers replace an older file of the name (unlinked first, so a link or a read-only
// file is not written through) and return 0, or -1 when the file cannot be created or
// written; a binary file that fails half-way is removed.
#ifndef ZMX_MODEL_FILES_H
#define ZMX_MODEL_FILES_H

#include <cstddef>
#include <cstdio>

#include "model/zmx_model_rec.h"

// out = [drive] + directory + base name of file + tail. -1 (out empty) when the name
// does not fit in size (a cut name would write to some other file) or is the model
// file's own.
ZMR_API INT ZmxAse_SidePath(char* out, size_t size, const char* file, const char* tail,
                            bool withDrive);

// Creates the file at path for writing, in place of an older one and never through a link
// standing there; null when it cannot.
ZMR_API FILE* ZmxAse_Create(const char* path);

// The binary model file of a text-loaded model: header, material names (cut to 127
// characters), geometry entries, render arrays, then key tracks. A material reference
// outside the materials is written as none.
ZMR_API INT ZmxAsb_Write(const char* path, const ZMXASE_HEADER& header, const ZMXASE_MTL* mtl,
                         const ZMXASE_GEO* geo);

// The readable dump of a text-loaded model: header, materials, render arrays, the three
// rest-pose matrices and the key tracks of every geometry.
ZMR_API INT ZmxAst_Write(const char* path, const ZMXASE_HEADER& header, const ZMXASE_MTL* mtl,
                         const ZMXASE_GEO* geo);

// The hierarchy file: each geometry with its parent's name, in ASE syntax.
ZMR_API INT ZmxCnf_Write(const char* path, const ZMXASE_HEADER& header, const ZMXASE_GEO* geo);

// Reads a binary model file into header and new[] arrays of materials and geometry (null
// for none; the caller releases them with delete[]), and checks that it holds together:
// every count, index and size is then safe to use. Returns 0; ZMR_EFILE when the file
// cannot be opened; ZMR_ECREATE (after one "Err:" line naming the file and the reason)
// when it does not hold together or memory runs out. On failure nothing is left
// allocated and both counts are 0.
ZMR_API INT ZmxAsb_Read(const char* path, ZMXASE_HEADER* header, ZMXASB_MTL** mtl,
                        ZMXASB_GEO** geo);

// Writes v as printf's "%<width>d" would, and returns the end (no terminator).
char* ZmxAst_PutInt(char* p, INT v, int width);
// Writes v as printf's "%<width>.<prec>f" of (double)v would, for prec 0 to 6, and
// returns the end. The dump of a large mesh is mostly such numbers.
char* ZmxAst_PutFixed(char* p, FLOAT v, int width, int prec);

#endif
