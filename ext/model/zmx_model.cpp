// The model factory, the records' life cycle and the two source models: loading,
// animation, drawing and attributes.
#include <cstring>

#include "ZMR_Util.h"
#include "model/zmx_model.h"
#include "model/zmx_play.h"
#include "zmr_shared.h"

ZMXASE_HEADER::ZMXASE_HEADER() : nFrmF(0), nFrmL(0), nFrmS(0), nFrmT(0), nMtl(0), nGeo(0) {
  memset(sVer, 0, sizeof(sVer));
  ZmrStr_Copy(sVer, sizeof(sVer), ZMXASE_VERSION);
}

ZMXASE_GEO::ZMXASE_GEO()
    : nPrnt(-1),
      nMtl(-1),
      nVtx(0),
      nFce(0),
      nTvtx(0),
      nTfce(0),
      pVtx(nullptr),
      pFce(nullptr),
      pTvtx(nullptr),
      pTfce(nullptr),
      nRfce(0),
      nRvtx(0),
      pRfce(nullptr),
      pRvtx(nullptr),
      nFVF(0),
      nStrd(0) {
  memset(sName, 0, sizeof(sName));
  memset(sPrnt, 0, sizeof(sPrnt));
}

ZMXASE_GEO::~ZMXASE_GEO() { Release(); }

void ZMXASE_GEO::ReleaseParse() {
  ZmxAse_Resize(pVtx, 0);
  ZmxAse_Resize(pFce, 0);
  ZmxAse_Resize(pTvtx, 0);
  ZmxAse_Resize(pTfce, 0);
  nVtx = nFce = nTvtx = nTfce = 0;
}

void ZMXASE_GEO::Release() {
  ReleaseParse();
  ZmxAse_Resize(pRfce, 0);
  ZmxAse_FreeVertices(pRvtx);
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

void ZMXASB_GEO::Release() {
  ZmxAse_Resize(pRfce, 0);
  ZmxAse_FreeVertices(pRvtx);
  ZmxAse_Resize(pRot, 0);
  ZmxAse_Resize(pTrs, 0);
}

enum { ZMXASE_AT_REST = -1, ZMXASE_OFF_TRACK = -2 };

// Where frame x lies on a key track: ZMXASE_AT_REST without keys or before the first one;
// n - 1 from the last key's frame on; else the first i with key i <= x < key i + 1, with
// *t the weight of key i + 1; ZMXASE_OFF_TRACK when keys out of order leave no such i.
static INT ZmxAse_FindKey(const ZMXASE_KEY* k, INT n, FLOAT x, FLOAT* t) {
  if (n == 0 || x < (FLOAT)k[0].nF) return ZMXASE_AT_REST;
  if (n == 1 || x >= (FLOAT)k[n - 1].nF) return n - 1;
  for (INT i = 0; i < n - 1; ++i) {
    if ((FLOAT)k[i].nF <= x && x < (FLOAT)k[i + 1].nF) {
      *t = (x - (FLOAT)k[i].nF) / (FLOAT)((int64_t)k[i + 1].nF - k[i].nF);
      return i;
    }
  }
  return ZMXASE_OFF_TRACK;
}

void ZmxAse_Animate(ZMXMATRIX* out, const ZMXMATRIX& tm, const ZMXASE_KEY* rot, INT nRot,
                    const ZMXASE_KEY* trs, INT nTrs, FLOAT x) {
  out->Identity();
  FLOAT t = 0;

  // Rotation: before the first key the whole rest pose, from it on the keys alone.
  INT i = ZmxAse_FindKey(rot, nRot, x, &t);
  if (i == ZMXASE_AT_REST)
    *out = tm;
  else if (i == nRot - 1)
    ZMXQUATERNION(rot[i].x, rot[i].y, rot[i].z, rot[i].w).GetMatrix(out, 0);
  else if (i >= 0) {
    const ZMXASE_KEY& a = rot[i];
    const ZMXASE_KEY& b = rot[i + 1];
    ZMXQUATERNION qa(a.x, a.y, a.z, a.w), qb(b.x, b.y, b.z, b.w), q;
    q.SLerp(&qa, &qb, t);
    q.GetMatrix(out, 0);
  }

  // Translation replaces the first three values of the fourth row.
  i = ZmxAse_FindKey(trs, nTrs, x, &t);
  if (i == ZMXASE_AT_REST) {
    out->_41 = tm._41;
    out->_42 = tm._42;
    out->_43 = tm._43;
  } else if (i == nTrs - 1) {
    out->_41 = trs[i].x;
    out->_42 = trs[i].y;
    out->_43 = trs[i].z;
  } else if (i >= 0) {
    const ZMXASE_KEY& a = trs[i];
    const ZMXASE_KEY& b = trs[i + 1];
    out->_41 = a.x + t * (b.x - a.x);
    out->_42 = a.y + t * (b.y - a.y);
    out->_43 = a.z + t * (b.z - a.z);
  }
}

// A cut file name would name another file (and the side files beside it), so a name
// that does not fit is refused.
static bool ZmxAse_CopyFileName(char* dst, size_t size, const char* name) {
  if (!name) return false;
  if (strlen(name) >= size) {
    ZMR_LOGERR("Model File Name Too Long: %s\n", name);
    return false;
  }
  ZmrStr_Copy(dst, size, name);
  return true;
}

// ---- source models ----

template <class G, class M>
CZmxAseSrc<G, M>::CZmxAseSrc()
    : m_pDev(nullptr),
      m_pMtl(nullptr),
      m_pGeo(nullptr),
      m_dFrame(0),
      m_dTime(0),
      m_nFrmBgn(0),
      m_nFrmEnd(0) {
  memset(m_sFile, 0, sizeof(m_sFile));
}

template <class G, class M>
CZmxAseSrc<G, M>::~CZmxAseSrc() {
  Destroy();
}

template <class G, class M>
INT CZmxAseSrc<G, M>::Create(ZMR_HANDLE p1, ZMR_HANDLE p2, ZMR_HANDLE, ZMR_HANDLE) {
  Destroy();  // a second Create loads afresh
  m_Header = ZMXASE_HEADER();
  m_pDev = (PZMR_DEVICE)p1;
  if (!ZmxAse_CopyFileName(m_sFile, sizeof(m_sFile), (const char*)p2)) return ZMR_EFAIL;
  INT hr = Load();
  if (hr < 0) return hr;
  m_nFrmBgn = m_Header.nFrmF;
  m_nFrmEnd = m_Header.nFrmL;
  return 0;
}

template <class G, class M>
INT CZmxAseSrc<G, M>::Destroy() {
  ZmxAse_Resize(m_pMtl, 0);
  ZmxAse_Resize(m_pGeo, 0);
  return 0;
}

template <class G, class M>
INT CZmxAseSrc<G, M>::FrameMove() {
  FLOAT x = ZmxAse_Frame(&m_dFrame, &m_dTime, m_Header.nFrmS, m_Header.nFrmL);
  ZmxAse_Pose(m_pGeo, m_pGeo, m_pGeo ? m_Header.nGeo : 0, x);
  return 0;
}

template <class G, class M>
INT CZmxAseSrc<G, M>::Render() {
  if (!m_pGeo || !m_pDev) return 0;
  return ZmxAse_Render(m_pDev, m_pGeo, m_pGeo, m_Header.nGeo, m_pMtl, m_Header.nMtl, m_mtWorld);
}

template <class G, class M>
INT CZmxAseSrc<G, M>::Animate(ZMXMATRIX* out, INT index, FLOAT frame) {
  if (out && m_pGeo && index >= 0 && index < m_Header.nGeo)
    ZmxAse_AnimateGeo(out, m_pGeo[index], frame);
  return 0;
}

template <class G, class M>
INT CZmxAseSrc<G, M>::SetAttrib(INT code, ZMR_HANDLE value) {
  if (code == ZMXMODEL_LOAD_TEXTURE) return value ? LoadTextures(*(const INT*)value) : -1;
  return ZmxAse_SetAttrib(this, m_Header.nFrmF, m_Header.nFrmL, m_Header.nFrmS, code, value);
}

template <class G, class M>
INT CZmxAseSrc<G, M>::GetAttrib(INT code, ZMR_HANDLE value) {
  return ZmxAse_GetAttrib(this, m_pGeo, m_Header.nGeo, code, value);
}

// Texture files are looked up beside the model file, whatever directory the model named.
template <class G, class M>
INT CZmxAseSrc<G, M>::LoadTextures(INT colorKey) {
  char drive[KZSTR_DRIVE_MAX], dir[KZSTR_DIR_MAX];
  KzStr_SplitPath(m_sFile, drive, dir, nullptr, nullptr);
  for (INT i = 0; m_pMtl && i < m_Header.nMtl; ++i) {
    M& mtl = m_pMtl[i];
    if (strlen(mtl.sTex) <= 2) continue;
    char path[KZSTR_DRIVE_MAX + KZSTR_DIR_MAX + sizeof(mtl.sTex)];
    snprintf(path, sizeof(path), "%s%s%s", drive, dir, mtl.sTex);
    // A second load replaces the textures of the first.
    mtl.Release();
    if (ZMR_CreateTexture(nullptr, &mtl.pTex, path, nullptr, &colorKey, nullptr) < 0) {
      printf("Cannot Read Model Texture: %s\n", path);
      return ZMR_EFILE;
    }
  }
  return 0;
}

template class CZmxAseSrc<ZMXASE_GEO, ZMXASE_MTL>;
template class CZmxAseSrc<ZMXASB_GEO, ZMXASB_MTL>;

INT CZmxAseTxt::Load() {
  if (Parse() < 0) {
    ZMR_LOGERR("Cannot Read Model.\n");
    return ZMR_EFILE;
  }
  SetupRenderData();
  WriteCnf();
  WriteAsb();
  WriteAst();
  return 0;
}

INT CZmxAseBin::Load() { return ReadAsb() < 0 ? ZMR_EFAIL : 0; }

// ---- factory ----

INT ZMX_CreateModel(const char* kind, IZMX_Model** out, ZMR_HANDLE device, ZMR_HANDLE fileName,
                    ZMR_HANDLE source, ZMR_HANDLE) {
  if (!out) return ZMR_EFAIL;
  *out = nullptr;
  if (!kind) return ZMR_EFAIL;

  bool txt = KzStr_CompareNoCase(kind, "Ase Txt") == 0;
  if (!txt && KzStr_CompareNoCase(kind, "Ase Bin") != 0) return ZMR_ECREATE;

  IZMX_Model* m;
  INT hr;
  if (fileName && !source) {
    m = txt ? (IZMX_Model*)new CZmxAseTxt : (IZMX_Model*)new CZmxAseBin;
    hr = m->Create(device, fileName, nullptr, nullptr);
  } else {
    m = txt ? (IZMX_Model*)new CZmxAseTxtInst : (IZMX_Model*)new CZmxAseBinInst;
    hr = m->Create(source, nullptr, nullptr, nullptr);
  }
  if (hr < 0) {
    delete m;
    return ZMR_ECREATE;
  }
  *out = m;
  return 0;
}

INT ZMX_DestroyModel(IZMX_Model** model) {
  if (!model || !*model) return 0;
  delete *model;
  *model = nullptr;
  return 0;
}
