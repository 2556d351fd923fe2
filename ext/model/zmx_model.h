// Records and classes of the ASE models, shared by the text parser (zmx_ase.cpp), the
// binary model file (zmx_asb.cpp), the text dumps (zmx_ast.cpp), animation and drawing
// (zmx_model.cpp) and the instances (zmx_inst.cpp).
//
// Array ownership: every array pointer below is allocated with new[] of its own element
// type (render vertices as BYTE[vertex count * stride]) and released by the record's
// Release(); a record is never copied.
#ifndef ZMX_MODEL_H
#define ZMX_MODEL_H

#include <cstring>
#include <vector>
#include "ZMX_Base.h"

#define ZMXASE_VERSION "KzAsm00.01"

enum {
  ZMXASE_NAME_LEN = 32,   // geometry names, parent names
  ZMXASE_TEX_LEN = 160,   // texture file names of text-loaded models, file names
  ZMXASB_TEX_LEN = 128,   // texture file names in the binary model file
  ZMXASE_FVF_POS = 1,     // x, y, z
  ZMXASE_FVF_POSTEX = 9,  // x, y, z, u, v
  ZMXASE_TRIANGLES = 4,   // GL triangle-list mode handed to the device
};

// The first 40 bytes of a source model and of the binary model file.
struct ZMXASE_HEADER {
  char sVer[16];
  INT nFrmF;  // first frame
  INT nFrmL;  // last frame
  INT nFrmS;  // frames per second
  INT nFrmT;  // ticks per frame
  INT nMtl;   // material count
  INT nGeo;   // geometry count

  ZMXASE_HEADER();
};

struct ZMXASE_KEY  // 20 bytes in memory and on file
{
  INT nF;            // frame = tick / ticks per frame
  FLOAT x, y, z, w;  // rotation: absolute quaternion; position: x, y, z, 0
};

struct ZMXASE_FACE {
  uint16_t a, b, c;
  ZMXASE_FACE() : a(0), b(1), c(2) {}
};

struct ZMXASE_TVERT {
  INT nP = -1;  // set-up: the first render vertex made from it, -1 for none yet
  FLOAT u = 0, v = 0, w = 0;
};

struct ZMXASE_VTX_T  // vertex format 9
{
  FLOAT x, y, z, u, v;
};

struct ZMXASE_NODETM {
  ZMXMATRIX mtW;  // node TM from the TM_ROW lines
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

// Geometry of a text-loaded model. The parse arrays (vertices to texture faces) live
// only between parsing and the end of set-up.
struct ZMXASE_GEO {
  char sName[ZMXASE_NAME_LEN];
  char sPrnt[ZMXASE_NAME_LEN];
  INT nPrnt;  // parent index, -1 for none
  INT nMtl;   // material index, -1 for none
  INT nVtx, nFce, nTvtx, nTfce;
  ZMXVECTOR3* pVtx;
  ZMXASE_FACE* pFce;
  ZMXASE_TVERT* pTvtx;
  ZMXASE_FACE* pTfce;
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
  void ReleaseParse();  // parse arrays, their counts and pointers zeroed
  void Release();       // every array; render counts kept
  ZMXASE_GEO(const ZMXASE_GEO&) = delete;
  ZMXASE_GEO& operator=(const ZMXASE_GEO&) = delete;
};

// Geometry of a binary-loaded model.
struct ZMXASB_GEO {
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

// Per-geometry state of an instance.
struct ZMXASE_NODE {
  ZMXMATRIX mtW;
  ZMXMATRIX mtL;
  INT nPrnt;
  ZMXASE_NODE() : nPrnt(-1) {}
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

// Parser keyword table, in the order the hierarchy writer and the parser index it.
struct ZMXASE_KEYWORD {
  char sKey[40];
  INT iLen;
};

enum EZMXASE_KEY {
  ZMXASE_SCENE,
  ZMXASE_SCENE_FIRSTFRAME,
  ZMXASE_SCENE_LASTFRAME,
  ZMXASE_SCENE_FRAMESPEED,
  ZMXASE_SCENE_TICKSPERFRAME,
  ZMXASE_MATERIAL_LIST,
  ZMXASE_MATERIAL_COUNT,
  ZMXASE_MATERIAL,
  ZMXASE_MAP_DIFFUSE,
  ZMXASE_BITMAP,
  ZMXASE_GEOMOBJECT,
  ZMXASE_NODE_NAME,
  ZMXASE_NODE_PARENT,
  ZMXASE_MATERIAL_REF,
  ZMXASE_NODE_TM,
  ZMXASE_TM_ROW0,
  ZMXASE_TM_ROW1,
  ZMXASE_TM_ROW2,
  ZMXASE_TM_ROW3,
  ZMXASE_MESH,
  ZMXASE_MESH_NUMVERTEX,
  ZMXASE_MESH_NUMFACES,
  ZMXASE_MESH_VERTEX_LIST,
  ZMXASE_MESH_VERTEX,
  ZMXASE_MESH_FACE_LIST,
  ZMXASE_MESH_FACE,
  ZMXASE_MESH_NUMTVERTEX,
  ZMXASE_MESH_TVERTLIST,
  ZMXASE_MESH_TVERT,
  ZMXASE_MESH_NUMTVFACES,
  ZMXASE_MESH_TFACELIST,
  ZMXASE_MESH_TFACE,
  ZMXASE_MESH_NORMALS,
  ZMXASE_TM_ANIMATION,
  ZMXASE_CONTROL_ROT_TRACK,
  ZMXASE_CONTROL_ROT_SAMPLE,
  ZMXASE_CONTROL_SCALE_TRACK,
  ZMXASE_CONTROL_SCALE_SAMPLE,
  ZMXASE_CONTROL_POS_TRACK,
  ZMXASE_CONTROL_POS_SAMPLE,
  ZMXASE_CONTROL_ROT_TCB,
  ZMXASE_SUBMATERIAL,
  ZMXASE_KEYWORD_COUNT
};

extern const ZMXASE_KEYWORD g_ZmxAseKey[ZMXASE_KEYWORD_COUNT];

// What the two source models share, written once over their geometry record G and
// material record M: the loaded data, the playing state and the operations that work
// alike on both. Create clears the object, takes the device and the file name, loads
// through Load and plays the whole scene.
template <class G, class M>
class CZmxAseSrc : public IZMX_Model {
 public:
  PZMR_DEVICE m_pDev;
  char m_sFile[ZMXASE_TEX_LEN];
  ZMXASE_HEADER m_Header;
  M* m_pMtl;
  G* m_pGeo;
  DOUBLE m_dFrame;
  DOUBLE m_dTime;
  INT m_nFrmBgn;
  INT m_nFrmEnd;
  ZMXMATRIX m_mtWorld;

  CZmxAseSrc();
  virtual ~CZmxAseSrc();
  virtual INT Create(ZMR_HANDLE p1 = 0, ZMR_HANDLE p2 = 0, ZMR_HANDLE p3 = 0, ZMR_HANDLE p4 = 0);
  virtual INT Destroy();
  virtual INT FrameMove();
  virtual INT Render();
  virtual INT SetAttrib(INT code, ZMR_HANDLE value);
  virtual INT GetAttrib(INT code, ZMR_HANDLE value);

  INT Animate(ZMXMATRIX* out, INT index, FLOAT frame);
  INT LoadTextures(INT colorKey);

 protected:
  // Reads m_sFile into m_Header, m_pMtl and m_pGeo; negative on failure.
  virtual INT Load() = 0;
};

extern template class CZmxAseSrc<ZMXASE_GEO, ZMXASE_MTL>;
extern template class CZmxAseSrc<ZMXASB_GEO, ZMXASB_MTL>;

// Text-loaded source model.
class CZmxAseTxt : public CZmxAseSrc<ZMXASE_GEO, ZMXASE_MTL> {
 public:
  INT Parse();            // zmx_ase.cpp: the four passes; 0 or 0xF0000003
  INT SetupRenderData();  // zmx_ase.cpp

  // Side files beside the ASE file, written in this order after set-up; a file that
  // cannot be created is skipped.
  INT WriteCnf();  // zmx_ast.cpp: "<dir><base>Cnf.txt"
  INT WriteAsb();  // zmx_asb.cpp: "<drive><dir><base>.asb"
  INT WriteAst();  // zmx_ast.cpp: "<drive><dir><base>.ast"

 protected:
  INT Load() override;  // parses, sets up and writes the side files
};

// Binary-loaded source model.
class CZmxAseBin : public CZmxAseSrc<ZMXASB_GEO, ZMXASB_MTL> {
 public:
  // zmx_asb.cpp: reads m_sFile into m_Header, m_pMtl and m_pGeo and verifies it; 0, or
  // 0xF0000003 when the file cannot be opened, or 0xF0000002 (after one "Err:" line
  // naming the file and the reason) when its contents do not hold together. On failure
  // nothing is left allocated and both counts are 0.
  INT ReadAsb();

 protected:
  INT Load() override;
};

// Instances: per-copy time, range, world matrix and node matrices over a source's data.
template <class S>
class CZmxAseInst : public IZMX_Model {
 public:
  PZMR_DEVICE m_pDev;
  S* m_pSrc;
  INT m_nFrmF, m_nFrmL, m_nFrmS, m_nFrmT;
  INT m_nMtl;
  decltype(S::m_pMtl) m_pMtl;
  INT m_nGeo;
  decltype(S::m_pGeo) m_pGeo;
  DOUBLE m_dFrame;
  DOUBLE m_dTime;
  INT m_nFrmBgn;
  INT m_nFrmEnd;
  ZMXMATRIX m_mtWorld;
  ZMXASE_NODE* m_pNode;

  CZmxAseInst();
  virtual ~CZmxAseInst();
  virtual INT Create(ZMR_HANDLE p1 = 0, ZMR_HANDLE p2 = 0, ZMR_HANDLE p3 = 0, ZMR_HANDLE p4 = 0);
  virtual INT Destroy();
  virtual INT FrameMove();
  virtual INT Render();
  virtual INT SetAttrib(INT code, ZMR_HANDLE value);
  virtual INT GetAttrib(INT code, ZMR_HANDLE value);
};

typedef CZmxAseInst<CZmxAseTxt> CZmxAseTxtInst;
typedef CZmxAseInst<CZmxAseBin> CZmxAseBinInst;

// Local matrix at a fractional frame from a rest pose and two key tracks.
void ZmxAse_Animate(ZMXMATRIX* out, const ZMXMATRIX& tm, const ZMXASE_KEY* rot, INT nRot,
                    const ZMXASE_KEY* trs, INT nTrs, FLOAT x);

#endif
