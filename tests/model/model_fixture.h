// Helpers of the model tests: ASE text written from the test, loading through the factory,
// and a device that records the drawing calls it is given.
#ifndef MODEL_FIXTURE_H
#define MODEL_FIXTURE_H

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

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

// One drawing call as the model issued it, with copies of the arrays it handed over.
struct DevCall {
  std::string sOp;
  INT nArg;
  const void* pTex;
  std::vector<FLOAT> vMat;
  std::vector<BYTE> vIdx;
  std::vector<BYTE> vVtx;
  bool operator==(const DevCall& o) const {
    return sOp == o.sOp && nArg == o.nArg && pTex == o.pTex && vMat == o.vMat && vIdx == o.vIdx &&
           vVtx == o.vVtx;
  }
};

class RecordingDevice : public IZMR_Device {
 public:
  std::vector<DevCall> m_vCall;

  INT SetTransform(INT t, ZMR_HANDLE m) override {
    const FLOAT* f = (const FLOAT*)m;
    m_vCall.push_back(DevCall{"SetTransform", t, nullptr, std::vector<FLOAT>(f, f + 16), {}, {}});
    return 0;
  }
  INT SetTransformIdentity(INT t) override {
    m_vCall.push_back(DevCall{"SetTransformIdentity", t, nullptr, {}, {}, {}});
    return 7;
  }
  INT SetFVF(INT f) override {
    m_vCall.push_back(DevCall{"SetFVF", f, nullptr, {}, {}, {}});
    return 0;
  }
  INT SetTexture(INT s, IZMR_Texture* t) override {
    m_vCall.push_back(DevCall{"SetTexture", s, t, {}, {}, {}});
    return 0;
  }
  INT DrawIndexedPrimitiveUPf(INT mode, INT count, const void* idx, const void* vtx,
                              INT stride) override {
    // Copies exactly what a draw of count indices reads: the indices and every vertex up
    // to the highest index.
    const uint16_t* i16 = (const uint16_t*)idx;
    INT top = -1;
    for (INT i = 0; i < count; ++i) top = i16[i] > top ? i16[i] : top;
    DevCall c{"Draw", mode * 100000 + count, nullptr, {(FLOAT)stride}, {}, {}};
    c.vIdx.assign((const BYTE*)idx, (const BYTE*)idx + 2 * count);
    c.vVtx.assign((const BYTE*)vtx, (const BYTE*)vtx + (size_t)(top + 1) * stride);
    m_vCall.push_back(c);
    return 0;
  }

  INT GetTransform(INT, ZMR_HANDLE) override { return 0; }
  INT BeginScene() override { return 0; }
  INT EndScene() override { return 0; }
  INT SetRenderState(INT, INT) override { return 0; }
  INT SetRenderState(INT, void*) override { return 0; }
  INT SetStatusEnable(INT) override { return 0; }
  INT SetStatusDisable(INT) override { return 0; }
  INT SetTextureEnv(INT, FLOAT) override { return 0; }
  INT SetTextureAddressS(INT, INT) override { return 0; }
  INT SetTextureAddressT(INT, INT) override { return 0; }
  INT SetTextureFilterMin(INT, INT) override { return 0; }
  INT SetTextureFilterMag(INT, INT) override { return 0; }
  INT SetTextureStageOp(INT, INT) override { return 0; }
  INT SetColor(FLOAT, FLOAT, FLOAT, FLOAT) override { return 0; }
  INT SetColor(FLOAT*) override { return 0; }
  INT SetStreamSource(IZMR_VB*) override { return 0; }
  INT SetIndices(IZMR_IB*) override { return 0; }
  INT DrawPrimitivef() override { return 0; }
  INT DrawIndexedPrimitivef(INT, INT) override { return 0; }
  INT DrawPrimitiveUPf(INT, INT, INT, const void*, INT) override { return 0; }
  INT DrawPrimitiveUPi(INT, INT, INT, const void*, INT) override { return 0; }
  INT DrawIndexedPrimitiveUPi(INT, INT, const void*, const void*, INT) override { return 0; }
  INT Clear(DWORD) override { return 0; }
  INT Present(ZMR_HANDLE, ZMR_HANDLE, ZMR_HANDLE, ZMR_HANDLE) override { return 0; }
  ZMR_HANDLE GetMainApp() override { return nullptr; }
  ZMR_HANDLE GetSprite() override { return nullptr; }
  ZMR_HANDLE GetInput() override { return nullptr; }
  ZMR_HANDLE GetNetwork() override { return nullptr; }
  ZMR_HANDLE GetUserData1() override { return nullptr; }
  ZMR_HANDLE GetUserData2() override { return nullptr; }
  ZMR_HANDLE GetUserData3() override { return nullptr; }
  ZMR_HANDLE GetUserData4() override { return nullptr; }
  void SetMainApp(ZMR_HANDLE) override {}
  void SetSprite(ZMR_HANDLE) override {}
  void SetInput(ZMR_HANDLE) override {}
  void SetNetwork(ZMR_HANDLE) override {}
  void SetUserData1(ZMR_HANDLE) override {}
  void SetUserData2(ZMR_HANDLE) override {}
  void SetUserData3(ZMR_HANDLE) override {}
  void SetUserData4(ZMR_HANDLE) override {}
};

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
