// The builder: links the hierarchy, moves every mesh into its node's space and makes the
// render arrays that the device draws, from the scene records.
#include "model/ase/zmx_ase_build.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "model/ase/zmx_ase_names.h"
#include "zmr_shared.h"

namespace {

const INT ZMXASE_RENDER_VTX_MAX = ZMXASE_INDEX_MAX + 1;  // what 16-bit indices reach

// A node TM whose rotation part has no inverse (a flattened export) cannot carry the
// scene-space positions into node space: they would all become NaN and draw nothing. Its
// translation is kept and its rotation part taken as identity, so the mesh draws where
// the file puts it, as the exporter meant.
ZMXMATRIX RepairedNodeTm(const ZMXMATRIX& m) {
  FLOAT det = m._11 * (m._22 * m._33 - m._23 * m._32) - m._12 * (m._21 * m._33 - m._23 * m._31) +
              m._13 * (m._21 * m._32 - m._22 * m._31);
  if (det != 0 && std::isfinite(det)) return m;
  ZMXMATRIX r;
  r._41 = m._41;
  r._42 = m._42;
  r._43 = m._43;
  r._44 = m._44;
  return r;
}

bool Inside(const ZMXASE_TRI& t, INT n) {
  return t.a >= 0 && t.a < n && t.b >= 0 && t.b < n && t.c >= 0 && t.c < n;
}

void SetFace(ZMXASE_FACE* f, INT a, INT b, INT c) {
  f->a = (uint16_t)a;
  f->b = (uint16_t)b;
  f->c = (uint16_t)c;
}

void ReportLost(const ZMXASE_GEO& g, INT lost) {
  if (lost)
    ZMR_LOGERR("Mesh \"%s\" needs more than %d vertices; %d faces left out\n", g.sName,
               ZMXASE_RENDER_VTX_MAX, lost);
}

// Format 1: one render vertex per position (the first 65,536 of them, which is what 16-bit
// indices reach), in node space, drawn through the position faces. Faces that name a
// vertex outside the positions are left out, as are those that name one beyond the reach.
void BuildPositionMesh(const ZMXASE_SCN_GEO& s, const ZMXMATRIX& toNode, ZMXASE_GEO& g) {
  const INT nPos = (INT)s.vPos.size();
  const INT nVtx = nPos < ZMXASE_RENDER_VTX_MAX ? nPos : ZMXASE_RENDER_VTX_MAX;
  const INT nFace = (INT)s.vFace.size();
  std::unique_ptr<ZMXASE_FACE[]> faces(nFace ? new ZMXASE_FACE[nFace] : nullptr);
  INT n = 0, lost = 0;
  for (const ZMXASE_TRI& f : s.vFace) {
    if (Inside(f, nVtx))
      SetFace(&faces[n++], f.a, f.b, f.c);
    else
      lost += Inside(f, nPos);
  }
  ReportLost(g, lost);
  if (nVtx == 0) return;
  std::unique_ptr<BYTE[]> vtx(new BYTE[(size_t)nVtx * sizeof(ZMXVECTOR3)]);
  ZMXVECTOR3* out = (ZMXVECTOR3*)vtx.get();
  for (INT v = 0; v < nVtx; ++v) toNode.TransformCoord(&out[v], &s.vPos[v]);
  g.nRvtx = nVtx;
  g.pRvtx = vtx.release();
  if (n) {
    g.nRfce = n;
    g.pRfce = faces.release();
  }
}

// Format 9: one render vertex per distinct (position, texture vertex) pair that a face
// uses, in the order the faces first use them, so that every corner sits where the file
// puts it and carries the file's u, v. The render vertices of one texture vertex form a
// chain from head[] through next[]. Faces that name a vertex outside its array, or that
// would need a render vertex beyond what 16-bit indices reach, are left out.
void BuildTexturedMesh(const ZMXASE_SCN_GEO& s, const ZMXMATRIX& toNode, ZMXASE_GEO& g) {
  const INT nPos = (INT)s.vPos.size(), nTex = (INT)s.vTex.size();
  const INT nFace = (INT)(s.vTexFace.size() < s.vFace.size() ? s.vTexFace.size() : s.vFace.size());
  const INT cap = 3 * (int64_t)nFace < ZMXASE_RENDER_VTX_MAX ? 3 * nFace : ZMXASE_RENDER_VTX_MAX;
  std::vector<ZMXASE_VTX_T> vtx((size_t)cap);
  std::vector<INT> pos((size_t)cap), next((size_t)cap), head((size_t)nTex, -1);
  std::unique_ptr<ZMXASE_FACE[]> faces(nFace ? new ZMXASE_FACE[nFace] : nullptr);
  INT nV = 0, nF = 0, lost = 0;
  for (INT f = 0; f < nFace; ++f) {
    const ZMXASE_TRI& p = s.vFace[f];
    const ZMXASE_TRI& t = s.vTexFace[f];
    if (!Inside(p, nPos) || !Inside(t, nTex)) continue;
    const INT pv[3] = {p.a, p.b, p.c}, tv[3] = {t.a, t.b, t.c};
    INT r[3];
    bool fits = true;
    for (INT k = 0; k < 3 && fits; ++k) {
      INT i = head[tv[k]];
      while (i >= 0 && pos[i] != pv[k]) i = next[i];
      if (i < 0 && nV < cap) {
        i = nV++;
        pos[i] = pv[k];
        next[i] = head[tv[k]];
        head[tv[k]] = i;
        ZMXVECTOR3 xyz;
        toNode.TransformCoord(&xyz, &s.vPos[pv[k]]);
        const ZMXASE_UVW& uv = s.vTex[tv[k]];
        vtx[i] = ZMXASE_VTX_T{xyz.x, xyz.y, xyz.z, uv.u, uv.v};
      }
      fits = i >= 0;
      r[k] = i;
    }
    if (fits)
      SetFace(&faces[nF++], r[0], r[1], r[2]);
    else
      ++lost;
  }
  ReportLost(g, lost);
  if (nV == 0) return;
  BYTE* out = new BYTE[(size_t)nV * sizeof(ZMXASE_VTX_T)];
  memcpy(out, vtx.data(), (size_t)nV * sizeof(ZMXASE_VTX_T));
  g.nRvtx = nV;
  g.pRvtx = out;
  if (nF) {
    g.nRfce = nF;
    g.pRfce = faces.release();
  }
}

// keys: the scene whose key tracks may be moved rather than copied, or null.
void Build(const ZMXASE_SCN& scene, ZMXASE_SCN* keys, ZMXASE_HEADER* header, ZMXASE_MTL** pMtl,
           ZMXASE_GEO** pGeo) {
  const INT nMtl = (INT)scene.vMtl.size(), nGeo = (INT)scene.vGeo.size();
  std::unique_ptr<ZMXASE_MTL[]> mtl(nMtl ? new ZMXASE_MTL[nMtl] : nullptr);
  for (INT i = 0; i < nMtl; ++i) ZmrStr_Copy(mtl[i].sTex, sizeof(mtl[i].sTex), scene.vMtl[i].sTex);

  std::unique_ptr<ZMXASE_GEO[]> geo(nGeo ? new ZMXASE_GEO[nGeo] : nullptr);
  for (INT i = 0; i < nGeo; ++i) {
    const ZMXASE_SCN_GEO& s = scene.vGeo[i];
    ZMXASE_GEO& g = geo[i];
    ZmrStr_Copy(g.sName, sizeof(g.sName), s.sName);
    ZmrStr_Copy(g.sPrnt, sizeof(g.sPrnt), s.sPrnt);
    g.nMtl = s.nMtl;
    g.TmInf.mtW = RepairedNodeTm(s.mtTm);
    if (keys) {
      g.vRot = std::move(keys->vGeo[i].vRot);
      g.vTrs = std::move(keys->vGeo[i].vTrs);
    } else {
      g.vRot = s.vRot;
      g.vTrs = s.vTrs;
    }
  }

  // Parent links and rest poses relative to the parent. An empty parent name is no
  // parent, even where a geometry has no name.
  AseNameIndex names(scene.vGeo);
  for (INT i = 0; i < nGeo; ++i) {
    ZMXASE_GEO& g = geo[i];
    g.nPrnt = g.sPrnt[0] ? names.Find(g.sPrnt) : -1;
    if (g.nPrnt >= 0) {
      ZMXMATRIX inv;
      inv.Inverse(&geo[g.nPrnt].TmInf.mtW, 1);
      g.TmInf.mtL = g.TmInf.mtW * inv;
    } else
      g.TmInf.mtL = g.TmInf.mtW;
  }

  // Vertex format and stride, then the render arrays with positions in node space; every
  // drawn index lies inside the render vertices. The animated matrices start at the rest
  // pose.
  for (INT i = 0; i < nGeo; ++i) {
    const ZMXASE_SCN_GEO& s = scene.vGeo[i];
    ZMXASE_GEO& g = geo[i];
    g.nFVF = s.vPos.empty() ? 0 : ZMXASE_FVF_POS;
    if (!s.vTexFace.empty() && g.nMtl >= 0) g.nFVF |= ZMR_FVF_TEX1;
    g.nStrd = g.nFVF == ZMXASE_FVF_POS      ? (INT)sizeof(ZMXVECTOR3)
              : g.nFVF == ZMXASE_FVF_POSTEX ? (INT)sizeof(ZMXASE_VTX_T)
                                            : 0;
    ZMXMATRIX toNode;
    toNode.Inverse(&g.TmInf.mtW, 1);
    if (g.nFVF == ZMXASE_FVF_POS)
      BuildPositionMesh(s, toNode, g);
    else if (g.nFVF == ZMXASE_FVF_POSTEX)
      BuildTexturedMesh(s, toNode, g);
    g.mtW = g.TmInf.mtW;
    g.mtL = g.TmInf.mtL;
  }

  *header = ZMXASE_HEADER();
  header->nFrmF = scene.nFrmF;
  header->nFrmL = scene.nFrmL;
  header->nFrmS = scene.nFrmS;
  header->nFrmT = scene.nFrmT;
  header->nMtl = nMtl;
  header->nGeo = nGeo;
  *pMtl = mtl.release();
  *pGeo = geo.release();
}

}  // namespace

namespace {

INT BuildCaught(const ZMXASE_SCN& scene, ZMXASE_SCN* keys, ZMXASE_HEADER* header, ZMXASE_MTL** mtl,
                ZMXASE_GEO** geo) {
  *header = ZMXASE_HEADER();
  *mtl = nullptr;
  *geo = nullptr;
  try {
    Build(scene, keys, header, mtl, geo);
  } catch (const std::bad_alloc&) {
    *header = ZMXASE_HEADER();
    ZMR_LOGERR("Not Enough Memory For The Model\n");
    return ZMR_EFAIL;
  }
  return 0;
}

}  // namespace

INT ZmxAse_Build(const ZMXASE_SCN& scene, ZMXASE_HEADER* header, ZMXASE_MTL** mtl,
                 ZMXASE_GEO** geo) {
  return BuildCaught(scene, nullptr, header, mtl, geo);
}

INT ZmxAse_Build(ZMXASE_SCN&& scene, ZMXASE_HEADER* header, ZMXASE_MTL** mtl, ZMXASE_GEO** geo) {
  return BuildCaught(scene, &scene, header, mtl, geo);
}
