// The render records' construction and release.
#include "model/zmx_model_rec.h"

#include "zmr_shared.h"

// Geometry records start with null arrays and indices of -1, so releasing an unfilled one deletes
// nothing; Release nulls what it frees, so the destructor may run it again.
ZMXASE_HEADER::ZMXASE_HEADER() : nFrmF(0), nFrmL(0), nFrmS(0), nFrmT(0), nMtl(0), nGeo(0) {
  // Zeroes the bytes after the 10-character version too.
  memset(sVer, 0, sizeof(sVer));
  ZmrStr_Copy(sVer, sizeof(sVer), ZMXASE_VERSION);
}

ZMXASE_GEO::ZMXASE_GEO()
    : nPrnt(-1), nMtl(-1), nRfce(0), nRvtx(0), pRfce(nullptr), pRvtx(nullptr), nFVF(0), nStrd(0) {
  memset(sName, 0, sizeof(sName));
  memset(sPrnt, 0, sizeof(sPrnt));
}

ZMXASE_GEO::~ZMXASE_GEO() { Release(); }

void ZMXASE_GEO::Release() {
  ZmxAse_Resize(pRfce, 0);
  ZmxAse_FreeVertices(pRvtx);
  // Swapping with an empty temporary frees the capacity, which clear() would keep.
  std::vector<ZMXASE_KEY>().swap(vRot);
  std::vector<ZMXASE_KEY>().swap(vTrs);
}

ZMXASB_GEO::ZMXASB_GEO()
    : nPrnt(-1),
      nMtl(-1),
      nRfce(0),
      nRvtx(0),
      pRfce(nullptr),
      pRvtx(nullptr),
      nFVF(0),
      nStrd(0),
      nRot(0),
      nTrs(0),
      pRot(nullptr),
      pTrs(nullptr) {
  memset(sName, 0, sizeof(sName));
}

ZMXASB_GEO::~ZMXASB_GEO() { Release(); }

// The counts, nRot and nTrs included, stay set although their arrays are gone.
void ZMXASB_GEO::Release() {
  ZmxAse_Resize(pRfce, 0);
  ZmxAse_FreeVertices(pRvtx);
  ZmxAse_Resize(pRot, 0);
  ZmxAse_Resize(pTrs, 0);
}
