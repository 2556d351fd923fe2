// The keywords of ASE text, written once: the list below becomes the enum that names
// them, the table the scanner matches lines against and the texts the hierarchy writer
// prints.
#ifndef ZMX_ASE_KEYS_H
#define ZMX_ASE_KEYS_H

#include "ZMR_Type.h"

// X(name, text): ZMXASE_<name> indexes the table entry of text. "*MATERIAL " keeps its
// trailing blank, so that "*MATERIAL_REF" and "*MATERIAL_COUNT" are not taken for it.
#define ZMXASE_KEYWORDS(X)                         \
  X(SCENE, "*SCENE {")                             \
  X(SCENE_FIRSTFRAME, "*SCENE_FIRSTFRAME")         \
  X(SCENE_LASTFRAME, "*SCENE_LASTFRAME")           \
  X(SCENE_FRAMESPEED, "*SCENE_FRAMESPEED")         \
  X(SCENE_TICKSPERFRAME, "*SCENE_TICKSPERFRAME")   \
  X(MATERIAL_LIST, "*MATERIAL_LIST {")             \
  X(MATERIAL_COUNT, "*MATERIAL_COUNT")             \
  X(MATERIAL, "*MATERIAL ")                        \
  X(MAP_DIFFUSE, "*MAP_DIFFUSE {")                 \
  X(BITMAP, "*BITMAP")                             \
  X(GEOMOBJECT, "*GEOMOBJECT {")                   \
  X(NODE_NAME, "*NODE_NAME")                       \
  X(NODE_PARENT, "*NODE_PARENT")                   \
  X(MATERIAL_REF, "*MATERIAL_REF")                 \
  X(NODE_TM, "*NODE_TM {")                         \
  X(TM_ROW0, "*TM_ROW0")                           \
  X(TM_ROW1, "*TM_ROW1")                           \
  X(TM_ROW2, "*TM_ROW2")                           \
  X(TM_ROW3, "*TM_ROW3")                           \
  X(MESH, "*MESH {")                               \
  X(MESH_NUMVERTEX, "*MESH_NUMVERTEX")             \
  X(MESH_NUMFACES, "*MESH_NUMFACES")               \
  X(MESH_VERTEX_LIST, "*MESH_VERTEX_LIST {")       \
  X(MESH_VERTEX, "*MESH_VERTEX")                   \
  X(MESH_FACE_LIST, "*MESH_FACE_LIST {")           \
  X(MESH_FACE, "*MESH_FACE")                       \
  X(MESH_NUMTVERTEX, "*MESH_NUMTVERTEX")           \
  X(MESH_TVERTLIST, "*MESH_TVERTLIST {")           \
  X(MESH_TVERT, "*MESH_TVERT")                     \
  X(MESH_NUMTVFACES, "*MESH_NUMTVFACES")           \
  X(MESH_TFACELIST, "*MESH_TFACELIST {")           \
  X(MESH_TFACE, "*MESH_TFACE")                     \
  X(MESH_NORMALS, "*MESH_NORMALS {")               \
  X(TM_ANIMATION, "*TM_ANIMATION {")               \
  X(CONTROL_ROT_TRACK, "*CONTROL_ROT_TRACK {")     \
  X(CONTROL_ROT_SAMPLE, "*CONTROL_ROT_SAMPLE")     \
  X(CONTROL_SCALE_TRACK, "*CONTROL_SCALE_TRACK {") \
  X(CONTROL_SCALE_SAMPLE, "*CONTROL_SCALE_SAMPLE") \
  X(CONTROL_POS_TRACK, "*CONTROL_POS_TRACK {")     \
  X(CONTROL_POS_SAMPLE, "*CONTROL_POS_SAMPLE")     \
  X(CONTROL_ROT_TCB, "*CONTROL_ROT_TCB {")         \
  X(SUBMATERIAL, "*SUBMATERIAL")

enum EZMXASE_KEY {
#define ZMXASE_KEY_ENUM(name, text) ZMXASE_##name,
  ZMXASE_KEYWORDS(ZMXASE_KEY_ENUM)
#undef ZMXASE_KEY_ENUM
      ZMXASE_KEYWORD_COUNT
};

// A keyword's text and its length in characters.
struct ZMXASE_KEYWORD {
  char sKey[40];
  INT iLen;
};

inline constexpr ZMXASE_KEYWORD g_ZmxAseKey[ZMXASE_KEYWORD_COUNT] = {
#define ZMXASE_KEY_ENTRY(name, text) {text, (INT)sizeof(text) - 1},
    ZMXASE_KEYWORDS(ZMXASE_KEY_ENTRY)
#undef ZMXASE_KEY_ENTRY
};

#endif
