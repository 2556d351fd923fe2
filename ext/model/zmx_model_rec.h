// The render records of the ASE models: what the builder (ase/) makes from a parsed
// scene, what the side-file writers and the binary reader (files/) take and give, and
// what animation and drawing (zmx_play.h) read.
//
// The records and the free functions over them are exported for the kit's converter,
// which builds models from other formats; they are not part of the public headers.
//
// Array ownership: every array pointer below is allocated with new[] of its own element
// type (render vertices as BYTE[vertex count * stride]) and released by the record's
// Release(); a record is never copied.
#ifndef ZMX_MODEL_REC_H
#define ZMX_MODEL_REC_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "ZMX_Base.h"

#define ZMXASE_VERSION "KzAsm00.01"

enum {
  ZMXASE_NAME_LEN = 32,      // geometry names, parent names
  ZMXASE_TEX_LEN = 160,      // texture file names of text-loaded models, file names
  ZMXASB_TEX_LEN = 128,      // texture file names in the binary model file
  ZMXASE_FVF_POS = 1,        // x, y, z
  ZMXASE_FVF_POSTEX = 9,     // x, y, z, u, v
  ZMXASE_TRIANGLES = 4,      // GL triangle-list mode handed to the device
  ZMXASE_INDEX_MAX = 0xFFFF  // render indices are 16-bit
};

// The first 40 bytes of a source model and of the binary model file.
struct ZMR_API ZMXASE_HEADER {
  char sVer[16];  // ZMXASE_VERSION, zero-filled
  INT nFrmF;      // first frame
  INT nFrmL;      // last frame
  INT nFrmS;      // frames per second
  INT nFrmT;      // ticks per frame
  INT nMtl;       // material count
  INT nGeo;       // geometry count

  ZMXASE_HEADER();
};

// One sample of a key track; 20 bytes in memory and on file.
struct ZMXASE_KEY {
  INT nF;            // frame = tick / ticks per frame, truncated
  FLOAT x, y, z, w;  // rotation: absolute orientation quaternion; position: x, y, z, 0
};

// A triangle of render indices.
struct ZMXASE_FACE {
  uint16_t a, b, c;
  ZMXASE_FACE() : a(0), b(1), c(2) {}
};

struct ZMXASE_VTX_T  // vertex format 9
{
  FLOAT x, y, z, u, v;
};

struct ZMXASE_NODETM {
  ZMXMATRIX mtW;  // node TM: the node in scene space
  ZMXMATRIX mtL;  // relative TM: node TM x inverse(parent's node TM)
};

// Material: the base name and extension of the diffuse bitmap in a field of N bytes, and
// the texture made from it (owned; null until textures are loaded).
template <int N>
struct ZMXASE_MTLREC {
  char sTex[N];
  IZMR_Texture* pTex;

  ZMXASE_MTLREC() : pTex(nullptr) { memset(sTex, 0, sizeof(sTex)); }
  ~ZMXASE_MTLREC() { Release(); }
  void Release() {
    delete pTex;
    pTex = nullptr;
  }
  ZMXASE_MTLREC(const ZMXASE_MTLREC&) = delete;
  ZMXASE_MTLREC& operator=(const ZMXASE_MTLREC&) = delete;
};

typedef ZMXASE_MTLREC<ZMXASE_TEX_LEN> ZMXASE_MTL;  // text-loaded models
typedef ZMXASE_MTLREC<ZMXASB_TEX_LEN> ZMXASB_MTL;  // binary-loaded models

// Geometry of a text-loaded model, as the builder makes it.
struct ZMR_API ZMXASE_GEO {
  char sName[ZMXASE_NAME_LEN];
  char sPrnt[ZMXASE_NAME_LEN];
  INT nPrnt;  // parent index, -1 for none
  INT nMtl;   // material index, -1 for none
  ZMXASE_NODETM TmInf;
  std::vector<ZMXASE_KEY> vRot;
  std::vector<ZMXASE_KEY> vTrs;
  ZMXMATRIX mtW;  // animated, model space
  ZMXMATRIX mtL;  // animated, relative to the parent
  INT nRfce;      // render faces
  INT nRvtx;      // render vertices
  ZMXASE_FACE* pRfce;
  void* pRvtx;
  INT nFVF;   // 1 or 9; 0 or 8 when there is nothing to draw
  INT nStrd;  // 12, 20 or 0

  ZMXASE_GEO();
  ~ZMXASE_GEO();
  void Release();  // every array; render counts kept
  ZMXASE_GEO(const ZMXASE_GEO&) = delete;
  ZMXASE_GEO& operator=(const ZMXASE_GEO&) = delete;
};

// Geometry of a binary-loaded model.
struct ZMR_API ZMXASB_GEO {
  char sName[ZMXASE_NAME_LEN];
  INT nPrnt;
  INT nMtl;
  INT nRfce;
  INT nRvtx;
  ZMXASE_FACE* pRfce;
  void* pRvtx;
  INT nFVF;
  INT nStrd;
  ZMXMATRIX mtTm;  // relative TM
  ZMXMATRIX mtW;
  ZMXMATRIX mtL;
  INT nRot;
  INT nTrs;
  ZMXASE_KEY* pRot;
  ZMXASE_KEY* pTrs;

  ZMXASB_GEO();
  ~ZMXASB_GEO();
  void Release();
  ZMXASB_GEO(const ZMXASB_GEO&) = delete;
  ZMXASB_GEO& operator=(const ZMXASB_GEO&) = delete;
};

// Replaces the array p by count new elements, or by none for a count of 0 or less.
template <class T>
void ZmxAse_Resize(T*& p, INT count) {
  delete[] p;
  p = count > 0 ? new T[count] : nullptr;
}

// Render vertices are BYTE[vertex count * stride].
inline void ZmxAse_FreeVertices(void*& p) {
  delete[](BYTE*) p;
  p = nullptr;
}

#endif
