// Helpers of the model and model file tests: ASE text written from the test or parsed and
// built on memory, loading through the factory, fake textures for the recording device,
// and a small prepared text model built by hand, so that the file writers are checked
// against values fixed here.
#ifndef MODEL_FIXTURE_H
#define MODEL_FIXTURE_H

#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../common/recording_device.h"
#include "../common/scratch_dir.h"
#include "ZMX_Base.h"
#include "model/ase/zmx_ase_build.h"
#include "model/ase/zmx_ase_scene.h"
#include "model/zmx_model.h"
#include "util/zmr_util_local.h"

// Writes text as a file in the folder dir (ending in "/"); returns its path.
inline std::string WriteText(const std::string& dir, const std::string& name,
                             const std::string& text) {
  WriteBytes(dir + name, text.data(), text.size());
  return dir + name;
}

// Loads a text model; null on failure.
inline CZmxAseTxt* LoadTxt(const std::string& path, PZMR_DEVICE dev = nullptr) {
  IZMX_Model* m = nullptr;
  if (ZMX_CreateModel("Ase Txt", &m, dev, (ZMR_HANDLE)path.c_str()) != 0) return nullptr;
  return dynamic_cast<CZmxAseTxt*>(m);
}

inline CZmxAseBin* LoadBin(const std::string& path, PZMR_DEVICE dev = nullptr) {
  IZMX_Model* m = nullptr;
  if (ZMX_CreateModel("Ase Bin", &m, dev, (ZMR_HANDLE)path.c_str()) != 0) return nullptr;
  return dynamic_cast<CZmxAseBin*>(m);
}

// A scene parsed and built on memory, under the text model's record names.
struct BuiltModel {
  ZMXASE_SCN scene;
  ZMXASE_HEADER m_Header;
  ZMXASE_MTL* m_pMtl = nullptr;
  ZMXASE_GEO* m_pGeo = nullptr;
  ~BuiltModel() {
    delete[] m_pMtl;
    delete[] m_pGeo;
  }
};

// Null when the text does not parse or build.
inline std::unique_ptr<BuiltModel> ParseAndBuild(const std::string& text) {
  std::unique_ptr<BuiltModel> m(new BuiltModel);
  if (ZmxAse_Parse(text.data(), text.size(), &m->scene) < 0 ||
      ZmxAse_Build(m->scene, &m->m_Header, &m->m_pMtl, &m->m_pGeo) < 0)
    return nullptr;
  return m;
}

template <class T>
void Unload(T*& m) {
  IZMX_Model* p = m;
  ZMX_DestroyModel(&p);
  m = nullptr;
}

// Stands in for loaded textures: the recording device never looks behind the pointer.
// Remove with ClearFakeTextures before the model is destroyed.
template <class M>
void SetFakeTextures(M* mtl, INT n) {
  for (INT i = 0; i < n; ++i) mtl[i].pTex = (IZMR_Texture*)(uintptr_t)(0x1000 + 16 * i);
}

template <class M>
void ClearFakeTextures(M* mtl, INT n) {
  for (INT i = 0; i < n; ++i) mtl[i].pTex = nullptr;
}

// Every render index of every geometry lies inside its render vertices.
template <class G>
void ExpectIndicesInside(const G* geo, INT n) {
  for (INT i = 0; i < n; ++i) {
    for (INT f = 0; f < geo[i].nRfce; ++f) {
      const ZMXASE_FACE& t = geo[i].pRfce[f];
      bool inside = t.a < geo[i].nRvtx && t.b < geo[i].nRvtx && t.c < geo[i].nRvtx;
      ASSERT_TRUE(inside) << "geometry " << i << " face " << f;
    }
    if (geo[i].nRfce > 0) {
      ASSERT_NE(geo[i].pRvtx, nullptr);
    }
  }
}

// Render vertices are owned as BYTE[count * stride].
template <class T>
void* NewVertices(std::initializer_list<T> items) {
  BYTE* p = new BYTE[items.size() * sizeof(T)];
  memcpy(p, items.begin(), items.size() * sizeof(T));
  return p;
}

inline ZMXMATRIX Translation(FLOAT x, FLOAT y, FLOAT z) {
  ZMXMATRIX m;
  m._41 = x;
  m._42 = y;
  m._43 = z;
  return m;
}

// Long enough to be cut in the binary file's 128-byte name field.
const std::string kLongTexture = std::string(130, 'a') + ".png";

// Three geometries: "Box" (textured, format 9, rotation and position keys), "Lid" (child
// of "Box", format 1, position keys only) and "Helper" (nothing to draw, a material
// reference beyond the material list).
inline void FillModel(CZmxAseTxt* m, const std::string& file) {
  ZmrStr_Copy(m->m_sFile, sizeof(m->m_sFile), file.c_str());
  m->m_Header.nFrmF = 0;
  m->m_Header.nFrmL = 100;
  m->m_Header.nFrmS = 30;
  m->m_Header.nFrmT = 160;
  m->m_Header.nMtl = 2;
  m->m_Header.nGeo = 3;

  m->m_pMtl = new ZMXASE_MTL[2];
  ZmrStr_Copy(m->m_pMtl[0].sTex, ZMXASE_TEX_LEN, "box.png");
  ZmrStr_Copy(m->m_pMtl[1].sTex, ZMXASE_TEX_LEN, kLongTexture.c_str());

  m->m_pGeo = new ZMXASE_GEO[3];
  ZMXASE_GEO& box = m->m_pGeo[0];
  ZmrStr_Copy(box.sName, ZMXASE_NAME_LEN, "Box");
  box.nMtl = 0;
  box.nFVF = ZMXASE_FVF_POSTEX;
  box.nStrd = 20;
  box.nRfce = 2;
  box.pRfce = new ZMXASE_FACE[2];
  box.pRfce[0].a = 0;
  box.pRfce[0].b = 1;
  box.pRfce[0].c = 2;
  box.pRfce[1].a = 2;
  box.pRfce[1].b = 3;
  box.pRfce[1].c = 0;
  box.nRvtx = 4;
  box.pRvtx = NewVertices<ZMXASE_VTX_T>(
      {{0, 0, 0, 0, 0}, {1.5f, 0, 0, 1, 0}, {1.5f, -2.25f, 0, 1, 1}, {0, -2.25f, 0.125f, 0, 1}});
  box.TmInf.mtW = Translation(1, 2, 3);
  box.TmInf.mtL = box.TmInf.mtW;
  box.mtW = box.TmInf.mtW;
  box.mtL = box.TmInf.mtL;
  box.vRot = {{0, 0, 0, 0, 1}, {10, 0, 0, 0.5f, 0.75f}};
  box.vTrs = {{5, 1, 2, 3, 0}};

  ZMXASE_GEO& lid = m->m_pGeo[1];
  ZmrStr_Copy(lid.sName, ZMXASE_NAME_LEN, "Lid");
  ZmrStr_Copy(lid.sPrnt, ZMXASE_NAME_LEN, "Box");
  lid.nPrnt = 0;
  lid.nFVF = ZMXASE_FVF_POS;
  lid.nStrd = 12;
  lid.nRfce = 1;
  lid.pRfce = new ZMXASE_FACE[1];
  lid.nRvtx = 3;
  lid.pRvtx =
      NewVertices<ZMXVECTOR3>({ZMXVECTOR3(0, 0, 4), ZMXVECTOR3(-1, 0, 4), ZMXVECTOR3(0, 1, 4)});
  lid.TmInf.mtW = Translation(1, 2, 7);
  lid.TmInf.mtL = Translation(0, 0, 4);
  lid.mtW = lid.TmInf.mtW;
  lid.mtL = lid.TmInf.mtL;
  lid.vTrs = {{0, 0, 0, 4, 0}, {20, 0, 0, 8, 0}};

  ZMXASE_GEO& helper = m->m_pGeo[2];
  ZmrStr_Copy(helper.sName, ZMXASE_NAME_LEN, "Helper");
  helper.nMtl = 7;
}

// The binary model holds the same render arrays, matrices and keys as the text model it
// was written from; names are cut to the binary file's fields, and a material reference
// beyond the material list reads back as none.
inline void ExpectSameModel(const CZmxAseTxt& t, const CZmxAseBin& b) {
  ASSERT_EQ(memcmp(&t.m_Header, &b.m_Header, sizeof(ZMXASE_HEADER)), 0);
  for (INT i = 0; i < t.m_Header.nMtl; ++i)
    EXPECT_EQ(std::string(t.m_pMtl[i].sTex).substr(0, ZMXASB_TEX_LEN - 1), b.m_pMtl[i].sTex)
        << "material " << i;
  for (INT i = 0; i < t.m_Header.nGeo; ++i) {
    const ZMXASE_GEO& g = t.m_pGeo[i];
    const ZMXASB_GEO& h = b.m_pGeo[i];
    SCOPED_TRACE(std::string("geometry ") + g.sName);
    EXPECT_STREQ(g.sName, h.sName);
    EXPECT_EQ(g.nPrnt, h.nPrnt);
    EXPECT_EQ(g.nMtl < t.m_Header.nMtl ? g.nMtl : -1, h.nMtl);
    EXPECT_EQ(g.nFVF, h.nFVF);
    EXPECT_EQ(g.nStrd, h.nStrd);
    ASSERT_EQ(g.nRfce, h.nRfce);
    ASSERT_EQ(g.nRvtx, h.nRvtx);
    if (g.nRfce) {
      EXPECT_EQ(memcmp(g.pRfce, h.pRfce, sizeof(ZMXASE_FACE) * g.nRfce), 0);
    }
    if (g.nRvtx) {
      EXPECT_EQ(memcmp(g.pRvtx, h.pRvtx, (size_t)g.nStrd * g.nRvtx), 0);
    }
    EXPECT_EQ(memcmp(&g.mtW, &h.mtW, sizeof(ZMXMATRIX)), 0);
    EXPECT_EQ(memcmp(&g.mtL, &h.mtL, sizeof(ZMXMATRIX)), 0);
    EXPECT_EQ(memcmp(&g.TmInf.mtL, &h.mtTm, sizeof(ZMXMATRIX)), 0);
    ASSERT_EQ((INT)g.vRot.size(), h.nRot);
    ASSERT_EQ((INT)g.vTrs.size(), h.nTrs);
    if (h.nRot) {
      EXPECT_EQ(memcmp(g.vRot.data(), h.pRot, sizeof(ZMXASE_KEY) * h.nRot), 0);
    }
    if (h.nTrs) {
      EXPECT_EQ(memcmp(g.vTrs.data(), h.pTrs, sizeof(ZMXASE_KEY) * h.nTrs), 0);
    }
  }
}

// 64 + 128 M + 256 G + sum(6 F + V S) + 20 sum(R + P)
inline size_t AsbSize(const CZmxAseTxt& t) {
  size_t n = 64 + 128 * (size_t)t.m_Header.nMtl + 256 * (size_t)t.m_Header.nGeo;
  for (INT i = 0; i < t.m_Header.nGeo; ++i) {
    const ZMXASE_GEO& g = t.m_pGeo[i];
    n += 6 * (size_t)g.nRfce + (size_t)g.nRvtx * g.nStrd + 20 * (g.vRot.size() + g.vTrs.size());
  }
  return n;
}

#endif
