// The binary model file ".asb": the prepared render arrays, rest-pose matrices and key
// tracks of a text-loaded model, written after every text load and read back by
// "Ase Bin" models. Layout (little-endian, no padding):
//   64-byte header (ZMXASE_HEADER, then 24 zero bytes),
//   M x 128-byte texture names, G x 256-byte geometry entries,
//   per geometry its 6*F index bytes and V*S vertex bytes,
//   per geometry its R rotation and P position keys of 20 bytes.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/zmx_model.h"
#include "model/zmx_ast.h"
#include "zmr_shared.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the file layout is the memory image");
static_assert(sizeof(ZMXASE_HEADER) == 40 && sizeof(ZMXASE_KEY) == 20 && sizeof(ZMXASE_FACE) == 6 &&
                  sizeof(ZMXASE_VTX_T) == 20 && sizeof(ZMXMATRIX) == 64,
              "records are written as they are");

namespace {

enum : size_t {
  ASB_HEAD = 64,
  ASB_MTL = ZMXASB_TEX_LEN,
  ASB_GEO = 256,
  ASB_FACE = sizeof(ZMXASE_FACE),
  ASB_KEY = sizeof(ZMXASE_KEY),
  // Offsets in a geometry entry.
  GEO_PRNT = 32,
  GEO_MTL = 36,
  GEO_FCE = 40,
  GEO_VTX = 44,
  GEO_FVF = 48,
  GEO_STRD = 52,
  GEO_WORLD = 56,
  GEO_LOCAL = 120,
  GEO_TM = 184,
  GEO_ROT = 248,
  GEO_TRS = 252,
};

// A model file is read whole before anything is allocated; this bounds that read.
const size_t ASB_MAX_FILE = (size_t)256 << 20;

void PutInt(BYTE* p, INT v) { memcpy(p, &v, 4); }
INT GetInt(const BYTE* p) {
  INT v;
  memcpy(&v, p, 4);
  return v;
}

INT StrideOf(INT fvf) {
  switch (fvf) {
    case ZMXASE_FVF_POS: return sizeof(ZMXVECTOR3);
    case ZMXASE_FVF_POSTEX: return sizeof(ZMXASE_VTX_T);
    case 0:
    case 8: return 0;  // nothing to draw
    default: return -1;
  }
}

// Checks that a file image holds together: every count and index is then safe to use.
// Returns the reason of the first fault, or null.
const char* CheckAsb(const BYTE* p, size_t len) {
  if (len < ASB_HEAD) return "shorter than its header";
  if (memcmp(p, ZMXASE_VERSION, sizeof(ZMXASE_VERSION)) != 0)
    return "no \"" ZMXASE_VERSION "\" version";

  const INT nMtl = GetInt(p + offsetof(ZMXASE_HEADER, nMtl));
  const INT nGeo = GetInt(p + offsetof(ZMXASE_HEADER, nGeo));
  if (nMtl < 0 || nGeo < 0) return "negative material or geometry count";

  // Every term is below 2^38, so the sum cannot overflow before it passes len.
  uint64_t need = ASB_HEAD + (uint64_t)ASB_MTL * nMtl + (uint64_t)ASB_GEO * nGeo;
  if (need > len) return "more materials or geometries than the file holds";

  const BYTE* geo = p + ASB_HEAD + ASB_MTL * (size_t)nMtl;
  for (INT i = 0; i < nGeo; ++i) {
    const BYTE* e = geo + ASB_GEO * (size_t)i;
    const INT prnt = GetInt(e + GEO_PRNT), mtl = GetInt(e + GEO_MTL);
    const INT nF = GetInt(e + GEO_FCE), nV = GetInt(e + GEO_VTX);
    const INT fvf = GetInt(e + GEO_FVF), strd = GetInt(e + GEO_STRD);
    const INT nR = GetInt(e + GEO_ROT), nP = GetInt(e + GEO_TRS);
    if (prnt < -1 || prnt >= nGeo) return "parent index out of range";
    if (mtl < -1 || mtl >= nMtl) return "material index out of range";
    if (nF < 0 || nV < 0 || nR < 0 || nP < 0) return "negative face, vertex or key count";
    if (StrideOf(fvf) < 0) return "unknown vertex format";
    if (strd != StrideOf(fvf)) return "stride does not match the vertex format";
    if (strd == 0 && (nF || nV)) return "faces or vertices without a vertex format";
    need += (uint64_t)ASB_FACE * nF + (uint64_t)nV * strd + (uint64_t)ASB_KEY * ((uint64_t)nR + nP);
    if (need > len) return "more faces, vertices or keys than the file holds";
  }
  if (need != len) return "longer than its contents";

  const BYTE* mesh = geo + ASB_GEO * (size_t)nGeo;
  for (INT i = 0; i < nGeo; ++i) {
    const BYTE* e = geo + ASB_GEO * (size_t)i;
    const size_t nF = (size_t)GetInt(e + GEO_FCE), nV = (size_t)GetInt(e + GEO_VTX);
    for (size_t k = 0; k < 3 * nF; ++k) {
      uint16_t idx;
      memcpy(&idx, mesh + 2 * k, 2);
      if (idx >= nV) return "vertex index out of range";
    }
    mesh += ASB_FACE * nF + nV * (size_t)GetInt(e + GEO_STRD);
  }
  return nullptr;
}

template <class T>
T* CopyArray(const BYTE*& src, size_t count) {
  if (!count) return nullptr;
  T* dst = new T[count];
  memcpy((void*)dst, src, sizeof(T) * count);
  src += sizeof(T) * count;
  return dst;
}

}  // namespace

INT CZmxAseTxt::WriteAsb() {
  char path[ZMXASE_TEX_LEN * 2];
  FILE* fp = ZmxAse_CreateSide(path, sizeof(path), m_sFile, ".asb", true);
  if (!fp) return -1;

  bool ok = true;
  auto put = [&](const void* p, size_t size, size_t count) {
    if (count && ok) ok = fwrite(p, size, count, fp) == count;
  };

  BYTE head[ASB_HEAD] = {};
  memcpy(head, &m_Header, sizeof(m_Header));
  put(head, sizeof(head), 1);

  for (INT i = 0; i < m_Header.nMtl; ++i) {
    // Cut to 127 characters, so that the stored name stays zero-terminated.
    char name[ASB_MTL] = {};
    ZmrStr_Copy(name, sizeof(name), m_pMtl[i].sTex);
    put(name, sizeof(name), 1);
  }

  for (INT i = 0; i < m_Header.nGeo; ++i) {
    const ZMXASE_GEO& g = m_pGeo[i];
    BYTE e[ASB_GEO] = {};
    ZmrStr_Copy((char*)e, ZMXASE_NAME_LEN, g.sName);
    PutInt(e + GEO_PRNT, g.nPrnt);
    // A reference to a material that does not exist names none: it draws the same.
    PutInt(e + GEO_MTL, (g.nMtl >= 0 && g.nMtl < m_Header.nMtl) ? g.nMtl : -1);
    PutInt(e + GEO_FCE, g.nRfce);
    PutInt(e + GEO_VTX, g.nRvtx);
    PutInt(e + GEO_FVF, g.nFVF);
    PutInt(e + GEO_STRD, g.nStrd);
    memcpy(e + GEO_WORLD, &g.mtW, sizeof(ZMXMATRIX));
    memcpy(e + GEO_LOCAL, &g.mtL, sizeof(ZMXMATRIX));
    memcpy(e + GEO_TM, &g.TmInf.mtL, sizeof(ZMXMATRIX));
    PutInt(e + GEO_ROT, (INT)g.vRot.size());
    PutInt(e + GEO_TRS, (INT)g.vTrs.size());
    put(e, sizeof(e), 1);
  }

  for (INT i = 0; i < m_Header.nGeo; ++i) {
    const ZMXASE_GEO& g = m_pGeo[i];
    put(g.pRfce, ASB_FACE, (size_t)g.nRfce);
    put(g.pRvtx, (size_t)g.nStrd, (size_t)g.nRvtx);
  }
  for (INT i = 0; i < m_Header.nGeo; ++i) {
    const ZMXASE_GEO& g = m_pGeo[i];
    put(g.vRot.data(), ASB_KEY, g.vRot.size());
    put(g.vTrs.data(), ASB_KEY, g.vTrs.size());
  }

  ok = (fclose(fp) == 0) && ok;
  if (!ok) remove(path);  // a half-written file would only be refused when read
  return ok ? 0 : -1;
}

INT CZmxAseBin::ReadAsb() {
  std::vector<BYTE> file;
  const char* why = nullptr;
  if (ZmrFile_ReadAll(m_sFile, &file, ASB_MAX_FILE) < 0) {
    FILE* fp = fopen(m_sFile, "rb");
    if (!fp) return ZMR_EFILE;
    fclose(fp);
    why = "unreadable or larger than 256 MiB";
  } else {
    why = CheckAsb(file.data(), file.size());
  }
  if (why) {
    ZMR_LOGERR("Cannot Read Model %s: %s.\n", m_sFile, why);
    return ZMR_ECREATE;
  }

  const BYTE* p = file.data();
  memcpy((void*)&m_Header, p, sizeof(m_Header));
  p += ASB_HEAD;

  if (m_Header.nMtl > 0) {
    m_pMtl = new ZMXASB_MTL[m_Header.nMtl];
    for (INT i = 0; i < m_Header.nMtl; ++i, p += ASB_MTL) {
      memcpy(m_pMtl[i].sTex, p, ASB_MTL);
      m_pMtl[i].sTex[ASB_MTL - 1] = 0;
    }
  }
  if (m_Header.nGeo <= 0) return 0;

  m_pGeo = new ZMXASB_GEO[m_Header.nGeo];
  for (INT i = 0; i < m_Header.nGeo; ++i, p += ASB_GEO) {
    ZMXASB_GEO& g = m_pGeo[i];
    memcpy(g.sName, p, ZMXASE_NAME_LEN);
    g.sName[ZMXASE_NAME_LEN - 1] = 0;
    g.nPrnt = GetInt(p + GEO_PRNT);
    g.nMtl = GetInt(p + GEO_MTL);
    g.nRfce = GetInt(p + GEO_FCE);
    g.nRvtx = GetInt(p + GEO_VTX);
    g.nFVF = GetInt(p + GEO_FVF);
    g.nStrd = GetInt(p + GEO_STRD);
    memcpy((void*)&g.mtW, p + GEO_WORLD, sizeof(ZMXMATRIX));
    memcpy((void*)&g.mtL, p + GEO_LOCAL, sizeof(ZMXMATRIX));
    memcpy((void*)&g.mtTm, p + GEO_TM, sizeof(ZMXMATRIX));
    g.nRot = GetInt(p + GEO_ROT);
    g.nTrs = GetInt(p + GEO_TRS);
  }
  for (INT i = 0; i < m_Header.nGeo; ++i) {
    ZMXASB_GEO& g = m_pGeo[i];
    g.pRfce = CopyArray<ZMXASE_FACE>(p, (size_t)g.nRfce);
    g.pRvtx = CopyArray<BYTE>(p, (size_t)g.nRvtx * (size_t)g.nStrd);
  }
  for (INT i = 0; i < m_Header.nGeo; ++i) {
    ZMXASB_GEO& g = m_pGeo[i];
    g.pRot = CopyArray<ZMXASE_KEY>(p, (size_t)g.nRot);
    g.pTrs = CopyArray<ZMXASE_KEY>(p, (size_t)g.nTrs);
  }
  return 0;
}
