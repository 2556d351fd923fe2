// The model factory, the records' life cycle and the two source models: loading,
// attributes, and what animation and drawing read of them.
#include "model/zmx_model.h"

#include <cstring>
#include <new>
#include <utility>

#include "ZMR_Util.h"
#include "model/ase/zmx_ase_build.h"
#include "model/ase/zmx_ase_scene.h"
#include "model/files/zmx_model_files.h"
#include "zmr_shared.h"

namespace {

const size_t ZMXASE_FILE_MAX = 512u << 20;  // larger ASE files are refused

// A cut file name would name another file (and the side files beside it), so a name
// that does not fit is refused.
bool CopyFileName(char* dst, size_t size, const char* name) {
  if (!name) return false;
  if (strlen(name) >= size) {
    ZMR_LOGERR("Model File Name Too Long: %s\n", name);
    return false;
  }
  ZmrStr_Copy(dst, size, name);
  return true;
}

// Loads one material's texture from beside the model file, whatever directory the model
// named; a name of at most 2 characters names none. 0, or ZMR_EFILE after a message.
INT LoadTexture(const char* modelFile, const char* name, INT colorKey, IZMR_Texture** tex) {
  if (strlen(name) <= 2) return 0;
  char drive[KZSTR_DRIVE_MAX], dir[KZSTR_DIR_MAX];
  KzStr_SplitPath(modelFile, drive, dir, nullptr, nullptr);
  char path[KZSTR_DRIVE_MAX + KZSTR_DIR_MAX + ZMXASE_TEX_LEN];
  snprintf(path, sizeof(path), "%s%s%s", drive, dir, name);
  // A second load replaces the textures of the first.
  delete *tex;
  *tex = nullptr;
  if (ZMR_CreateTexture(nullptr, tex, path, nullptr, &colorKey, nullptr) < 0) {
    printf("Cannot Read Model Texture: %s\n", path);
    return ZMR_EFILE;
  }
  return 0;
}

// The texture slot of the material a geometry names; null for none.
template <int N>
IZMR_Texture* const* TextureSlot(const ZMXASE_MTLREC<N>* mtl, INT index, INT nMtl) {
  return mtl && index >= 0 && index < nMtl ? &mtl[index].pTex : nullptr;
}

// The view animation and drawing take of a geometry record of either kind, from its
// render fields and the rest pose and keys given.
template <class G>
ZMXASE_DRAWN DrawnOf(G& g, const ZMXMATRIX* tm, const ZMXASE_KEY* rot, INT nRot,
                     const ZMXASE_KEY* trs, INT nTrs, IZMR_Texture* const* tex) {
  return ZMXASE_DRAWN{tm,     rot,     nRot,    trs,     nTrs,    g.nPrnt, tex,
                      g.nFVF, g.nStrd, g.nRfce, g.pRfce, g.pRvtx, &g.mtW,  &g.mtL};
}

// Writes a side file of the model file through write(path); -1 when it has no name.
template <class W>
INT WriteSide(const char* modelFile, const char* tail, bool withDrive, W write) {
  char path[ZMXASE_TEX_LEN * 2];
  if (ZmxAse_SidePath(path, sizeof(path), modelFile, tail, withDrive) < 0) return -1;
  return write(path);
}

}  // namespace

// ---- source models ----

CZmxAseSrc::CZmxAseSrc() : m_pDev(nullptr) { memset(m_sFile, 0, sizeof(m_sFile)); }

// A load that runs out of memory fails as a file that cannot be read does.
INT CZmxAseSrc::Create(ZMR_HANDLE p1, ZMR_HANDLE p2, ZMR_HANDLE, ZMR_HANDLE) {
  Destroy();  // a second Create loads afresh
  m_vDrawn.clear();
  m_Header = ZMXASE_HEADER();
  m_pDev = (PZMR_DEVICE)p1;
  if (!CopyFileName(m_sFile, sizeof(m_sFile), (const char*)p2)) return ZMR_EFAIL;
  INT hr;
  try {
    hr = Load();
  } catch (const std::bad_alloc&) {
    ZMR_LOGERR("Not Enough Memory For Model %s\n", m_sFile);
    hr = ZMR_EFILE;
  }
  if (hr < 0) {
    Destroy();
    m_vDrawn.clear();
    m_Header = ZMXASE_HEADER();
    return hr;
  }
  m_nFrmF = m_nFrmBgn = m_Header.nFrmF;
  m_nFrmL = m_nFrmEnd = m_Header.nFrmL;
  m_nFrmS = m_Header.nFrmS;
  return 0;
}

INT CZmxAseSrc::FrameMove() {
  ZmxAse_Pose(m_vDrawn.data(), (INT)m_vDrawn.size(), nullptr, ZmxAse_Frame(this));
  return 0;
}

INT CZmxAseSrc::Render() {
  if (m_vDrawn.empty() || !m_pDev) return 0;
  return ZmxAse_Render(m_pDev, m_vDrawn.data(), (INT)m_vDrawn.size(), nullptr, m_mtWorld);
}

INT CZmxAseSrc::Animate(ZMXMATRIX* out, INT i, FLOAT frame) {
  if (out && i >= 0 && i < (INT)m_vDrawn.size()) ZmxAse_AnimateGeo(out, m_vDrawn[i], frame);
  return 0;
}

INT CZmxAseSrc::SetAttrib(INT code, ZMR_HANDLE value) {
  if (code == ZMXMODEL_LOAD_TEXTURE) return value ? LoadTextures(*(const INT*)value) : -1;
  return ZmxAse_SetAttrib(this, code, value);
}

INT CZmxAseSrc::GetAttrib(INT code, ZMR_HANDLE value) {
  return ZmxAse_GetAttrib(this, m_vDrawn.data(), (INT)m_vDrawn.size(), code, value);
}

// ---- text-loaded ----

INT CZmxAseTxt::Destroy() {
  ZmxAse_Resize(m_pMtl, 0);
  ZmxAse_Resize(m_pGeo, 0);
  return 0;
}

INT CZmxAseTxt::Load() {
  ZMXASE_SCN scene;
  {
    ZmrFileMap file;
    INT hr = file.Open(m_sFile, ZMXASE_FILE_MAX) < 0
                 ? ZMR_EFILE
                 : ZmxAse_Parse((const char*)file.Data(), file.Size(), &scene);
    if (hr == ZMR_EFILE && file.Data()) ZMR_LOGERR("Model Is Not Text: %s\n", m_sFile);
    if (hr < 0) {
      ZMR_LOGERR("Cannot Read Model.\n");
      return ZMR_EFILE;
    }
  }
  if (ZmxAse_Build(std::move(scene), &m_Header, &m_pMtl, &m_pGeo) < 0) {
    ZMR_LOGERR("Cannot Read Model.\n");
    return ZMR_EFILE;
  }
  m_vDrawn.resize((size_t)m_Header.nGeo);
  for (INT i = 0; i < m_Header.nGeo; ++i) {
    ZMXASE_GEO& g = m_pGeo[i];
    m_vDrawn[i] = DrawnOf(g, &g.TmInf.mtL, g.vRot.data(), (INT)g.vRot.size(), g.vTrs.data(),
                          (INT)g.vTrs.size(), TextureSlot(m_pMtl, g.nMtl, m_Header.nMtl));
  }
  WriteCnf();
  WriteAsb();
  WriteAst();
  return 0;
}

INT CZmxAseTxt::WriteCnf() {
  return WriteSide(m_sFile, "Cnf.txt", false,
                   [&](const char* path) { return ZmxCnf_Write(path, m_Header, m_pGeo); });
}

INT CZmxAseTxt::WriteAsb() {
  return WriteSide(m_sFile, ".asb", true,
                   [&](const char* path) { return ZmxAsb_Write(path, m_Header, m_pMtl, m_pGeo); });
}

INT CZmxAseTxt::WriteAst() {
  return WriteSide(m_sFile, ".ast", true,
                   [&](const char* path) { return ZmxAst_Write(path, m_Header, m_pMtl, m_pGeo); });
}

INT CZmxAseTxt::LoadTextures(INT colorKey) {
  for (INT i = 0; m_pMtl && i < m_Header.nMtl; ++i)
    if (LoadTexture(m_sFile, m_pMtl[i].sTex, colorKey, &m_pMtl[i].pTex) < 0) return ZMR_EFILE;
  return 0;
}

// ---- binary-loaded ----

INT CZmxAseBin::Destroy() {
  ZmxAse_Resize(m_pMtl, 0);
  ZmxAse_Resize(m_pGeo, 0);
  return 0;
}

INT CZmxAseBin::Load() {
  if (ZmxAsb_Read(m_sFile, &m_Header, &m_pMtl, &m_pGeo) < 0) return ZMR_EFAIL;
  m_vDrawn.resize((size_t)m_Header.nGeo);
  for (INT i = 0; i < m_Header.nGeo; ++i) {
    ZMXASB_GEO& g = m_pGeo[i];
    m_vDrawn[i] = DrawnOf(g, &g.mtTm, g.pRot, g.nRot, g.pTrs, g.nTrs,
                          TextureSlot(m_pMtl, g.nMtl, m_Header.nMtl));
  }
  return 0;
}

INT CZmxAseBin::LoadTextures(INT colorKey) {
  for (INT i = 0; m_pMtl && i < m_Header.nMtl; ++i)
    if (LoadTexture(m_sFile, m_pMtl[i].sTex, colorKey, &m_pMtl[i].pTex) < 0) return ZMR_EFILE;
  return 0;
}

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
  try {
    if (fileName && !source) {
      m = txt ? (IZMX_Model*)new CZmxAseTxt : (IZMX_Model*)new CZmxAseBin;
      hr = m->Create(device, fileName, nullptr, nullptr);
    } else {
      m = txt ? (IZMX_Model*)new CZmxAseTxtInst : (IZMX_Model*)new CZmxAseBinInst;
      hr = m->Create(source, nullptr, nullptr, nullptr);
    }
  } catch (const std::bad_alloc&) {
    ZMR_LOGERR("Not Enough Memory For A Model\n");
    return ZMR_ECREATE;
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
