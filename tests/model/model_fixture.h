// Helpers of the model tests: ASE text written from the test, loading through the factory,
// and fake textures for the recording device.
#ifndef MODEL_FIXTURE_H
#define MODEL_FIXTURE_H

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

#include "../common/recording_device.h"
#include "../common/scratch_dir.h"
#include "ZMX_Base.h"
#include "model/zmx_model.h"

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

#endif
