// ASE text parser and builder, on the bytes in memory: any input parses or is refused,
// builds into render arrays whose every index lies inside them, and writes a binary
// model file that reads back and animates safely.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/ase/zmx_ase_build.h"
#include "model/ase/zmx_ase_scene.h"
#include "model/files/zmx_model_files.h"
#include "model_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Bad text prints a line per input; the fuzzer's own report goes to stderr.
  if (!freopen("/dev/null", "w", stdout)) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZMXASE_SCN scene;
  if (ZmxAse_Parse((const char*)data, size, &scene) < 0) return 0;
  ZMXASE_HEADER h;
  ZMXASE_MTL* mtl = nullptr;
  ZMXASE_GEO* geo = nullptr;
  if (ZmxAse_Build(scene, &h, &mtl, &geo) < 0) abort();
  for (INT i = 0; i < h.nGeo; ++i) {
    const ZMXASE_GEO& g = geo[i];
    if (g.nRvtx > ZMXASE_INDEX_MAX + 1) abort();
    for (INT f = 0; f < g.nRfce; ++f)
      if (g.pRfce[f].a >= g.nRvtx || g.pRfce[f].b >= g.nRvtx || g.pRfce[f].c >= g.nRvtx) abort();
  }

  // The binary model file, written to the scratch folder and read back, then played.
  static const std::string path = FuzzDir() + "/fuzz.asb";
  if (ZmxAsb_Write(path.c_str(), h, mtl, geo) < 0) abort();
  ZMXASE_HEADER hb;
  ZMXASB_MTL* mb = nullptr;
  ZMXASB_GEO* gb = nullptr;
  if (ZmxAsb_Read(path.c_str(), &hb, &mb, &gb) < 0 || hb.nGeo != h.nGeo) abort();
  delete[] mb;
  delete[] gb;
  if (!FuzzLoadAndPlay("Ase Bin", path)) abort();
  delete[] mtl;
  delete[] geo;
  return 0;
}
