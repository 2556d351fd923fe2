// Scene records: what an ASE text says, as the parser reads it and before anything is
// prepared for drawing, and the parser that fills them from text in memory. A converter
// that imports another format fills the same records and hands them to the builder
// (zmx_ase_build.h).
//
// Space and units: positions and the node TM are in scene space, in the file's own units;
// matrices are row-major with the translation in the fourth row, points are row vectors
// (p' = p x M). Angles are radians. Frames count at the scene's frame speed.
#ifndef ZMX_ASE_SCENE_H
#define ZMX_ASE_SCENE_H

#include <cstddef>
#include <vector>

#include "ZMR_Math.h"
#include "model/zmx_model_rec.h"

// A triangle as the file gives it: three indices into the geometry's positions (a
// position face) or into its texture vertices (a texture face). Indices are not checked
// here: the builder leaves out every face with an index outside its array.
struct ZMXASE_TRI {
  INT a = 0, b = 1, c = 2;  // a face declared but never listed is (0, 1, 2)
};

struct ZMXASE_UVW {
  FLOAT u = 0, v = 0, w = 0;  // v as the file gives it (not flipped); w is not drawn
};

struct ZMXASE_SCN_MTL {
  // Base name and extension of the diffuse bitmap, no directory; empty for none.
  char sTex[ZMXASE_TEX_LEN] = {};
};

struct ZMXASE_SCN_GEO {
  char sName[ZMXASE_NAME_LEN] = {};  // "*NODE_NAME", cut at a UTF-8 character boundary
  char sPrnt[ZMXASE_NAME_LEN] = {};  // "*NODE_PARENT"; empty for a root
  INT nMtl = -1;                     // "*MATERIAL_REF": index into the materials; -1 none
  ZMXMATRIX mtTm;                    // node TM, scene space; identity when absent
  std::vector<ZMXVECTOR3> vPos;      // positions, scene space
  std::vector<ZMXASE_TRI> vFace;     // position faces
  std::vector<ZMXASE_UVW> vTex;      // texture vertices
  std::vector<ZMXASE_TRI> vTexFace;  // texture faces; face j is drawn with position face j
  // Key tracks in file order (frames ascending as exported; not sorted). A rotation key
  // holds the absolute orientation at its frame as a quaternion x, y, z, w; a position
  // key holds the translation of the local matrix (relative to the parent) x, y, z, and
  // w = 0. From a track's first key on, its keys replace that part of the rest pose (the
  // relative TM); scale is not kept.
  std::vector<ZMXASE_KEY> vRot;
  std::vector<ZMXASE_KEY> vTrs;
};

struct ZMXASE_SCN {
  INT nFrmF = 0, nFrmL = 0;  // first and last frame of the scene
  INT nFrmS = 0;             // frames per second
  INT nFrmT = 0;             // ticks per frame (the unit of the file's sample times)
  std::vector<ZMXASE_SCN_MTL> vMtl;
  std::vector<ZMXASE_SCN_GEO> vGeo;
  // Blocks of ASE text found ("*SCENE {", "*MATERIAL_LIST {", "*GEOMOBJECT {",
  // "*TM_ANIMATION {"): 0 for a text that holds no ASE content at all.
  INT nBlocks = 0;
};

// Parses ASE text into scene. A UTF-16 text with its byte-order mark is read as the
// UTF-8 text it stands for, a UTF-8 byte-order mark is skipped. Declared counts are cut
// to the entries the text really lists, before anything is allocated for them. Returns
// 0, or ZMR_EFILE when the bytes are not text (they hold a zero byte), or ZMR_EFAIL
// (after an "Err:" line) when memory runs out; scene is then empty.
ZMR_API INT ZmxAse_Parse(const char* text, size_t size, ZMXASE_SCN* scene);

#endif
