// Animation, drawing and the attribute codes, written once for the two source models and
// their instances. G is a geometry record (ZMXASE_GEO or ZMXASB_GEO), N a record with the
// animated matrices (the geometry record itself for a source, ZMXASE_NODE for an
// instance), M a material record; T is a model class with the play fields m_dFrame,
// m_dTime, m_nFrmBgn, m_nFrmEnd and m_mtWorld.
#ifndef ZMX_PLAY_H
#define ZMX_PLAY_H

#include <cmath>
#include <cstring>
#include "model/zmx_model.h"

inline const ZMXASE_KEY* ZmxAse_RotKeys(const ZMXASE_GEO& g, INT* n) {
  *n = (INT)g.vRot.size();
  return g.vRot.data();
}
inline const ZMXASE_KEY* ZmxAse_TrsKeys(const ZMXASE_GEO& g, INT* n) {
  *n = (INT)g.vTrs.size();
  return g.vTrs.data();
}
inline const ZMXASE_KEY* ZmxAse_RotKeys(const ZMXASB_GEO& g, INT* n) {
  *n = g.pRot ? g.nRot : 0;
  return g.pRot;
}
inline const ZMXASE_KEY* ZmxAse_TrsKeys(const ZMXASB_GEO& g, INT* n) {
  *n = g.pTrs ? g.nTrs : 0;
  return g.pTrs;
}
inline const ZMXMATRIX& ZmxAse_RestTm(const ZMXASE_GEO& g) { return g.TmInf.mtL; }
inline const ZMXMATRIX& ZmxAse_RestTm(const ZMXASB_GEO& g) { return g.mtTm; }

template <class G>
void ZmxAse_AnimateGeo(ZMXMATRIX* out, const G& g, FLOAT frame) {
  INT nRot, nTrs;
  const ZMXASE_KEY* rot = ZmxAse_RotKeys(g, &nRot);
  const ZMXASE_KEY* trs = ZmxAse_TrsKeys(g, &nTrs);
  ZmxAse_Animate(out, ZmxAse_RestTm(g), rot, nRot, trs, nTrs, frame);
}

// Turns the time into a frame; once the frame reaches the last one, the fraction of the
// frame number becomes the new time. Returns the frame to animate at.
inline FLOAT ZmxAse_Frame(DOUBLE* pFrame, DOUBLE* pTime, INT speed, INT last) {
  *pFrame = speed * *pTime;
  DOUBLE n = std::trunc(*pFrame);
  if (n >= last) *pTime = *pFrame - n;
  return (FLOAT)*pFrame;
}

// Local matrices from the keys, world matrices down the hierarchy. A parent of higher
// index gives its matrix of the previous pass.
template <class G, class N>
void ZmxAse_Pose(const G* geo, N* node, INT nGeo, FLOAT frame) {
  for (INT i = 0; i < nGeo; ++i) {
    ZmxAse_AnimateGeo(&node[i].mtL, geo[i], frame);
    INT p = node[i].nPrnt;
    if (p >= 0 && p < nGeo)
      node[i].mtW = node[i].mtL * node[p].mtW;
    else
      node[i].mtW = node[i].mtL;
  }
}

// Draws every geometry whose material has a texture. A material index outside the
// materials draws as untextured, that is not at all.
template <class G, class N, class M>
INT ZmxAse_Render(PZMR_DEVICE dev, const G* geo, const N* node, INT nGeo, const M* mtl, INT nMtl,
                  const ZMXMATRIX& world) {
  for (INT i = 0; i < nGeo; ++i) {
    const G& g = geo[i];
    if (!g.pRvtx) continue;
    IZMR_Texture* tex = (mtl && g.nMtl >= 0 && g.nMtl < nMtl) ? mtl[g.nMtl].pTex : nullptr;
    if (!tex) continue;
    ZMXMATRIX m = node[i].mtW * world;
    dev->SetTexture(0, tex);
    dev->SetTransform(ZMR_TS_WORLD, &m);
    dev->SetFVF(g.nFVF);
    dev->DrawIndexedPrimitiveUPf(ZMXASE_TRIANGLES, g.nRfce * 3, g.pRfce, g.pRvtx, g.nStrd);
    dev->SetTexture(0, nullptr);
  }
  return dev->SetTransformIdentity(ZMR_TS_WORLD);
}

// The attribute codes that every model class answers alike; -1 for any other.
template <class T>
INT ZmxAse_SetAttrib(T* m, INT first, INT last, INT speed, INT code, ZMR_HANDLE value) {
  if (!value) return -1;
  switch (code) {
    case ZMXMODEL_ADVANCE_TIME: {
      m->m_dTime += *(const DOUBLE*)value;
      DOUBLE n = std::trunc(speed * m->m_dTime);
      if (n >= m->m_nFrmEnd + 1.0 || n < m->m_nFrmBgn)
        m->m_dTime = (m->m_nFrmBgn + 0.00001) / (speed + 0.0000001);
      return 0;
    }
    case ZMXMODEL_TIME: m->m_dTime = *(const DOUBLE*)value; return 0;
    case ZMXMODEL_WORLD: memcpy(&m->m_mtWorld, value, sizeof(ZMXMATRIX)); return 0;
    case ZMXMODEL_FRAME_RANGE: {
      const INT* r = (const INT*)value;
      m->m_nFrmBgn = r[0];
      m->m_nFrmEnd = r[1];
      if (m->m_nFrmBgn < first) m->m_nFrmBgn = first;
      if (m->m_nFrmBgn > last) m->m_nFrmBgn = last;
      if (m->m_nFrmEnd < m->m_nFrmBgn) m->m_nFrmEnd = m->m_nFrmBgn;
      if (m->m_nFrmEnd > last) m->m_nFrmEnd = last;
      return 0;
    }
  }
  return -1;
}

// geo: the geometry whose world matrices 0x1005 and 0x1006 answer with.
template <class T, class G>
INT ZmxAse_GetAttrib(T* m, G* geo, INT nGeo, INT code, ZMR_HANDLE value) {
  if (!value) return -1;
  switch (code) {
    case ZMXMODEL_TIME: *(DOUBLE*)value = m->m_dTime; return 0;
    case ZMXMODEL_WORLD: memcpy(value, &m->m_mtWorld, sizeof(ZMXMATRIX)); return 0;
    case ZMXMODEL_WORLD_PTR: *(ZMXMATRIX**)value = &m->m_mtWorld; return 0;
    case ZMXMODEL_GEO_WORLD:
    case ZMXMODEL_GEO_WORLD_PTR: {
      INT i = *(const INT*)value;
      if (!geo || i < 0 || i >= nGeo) return ZMR_EFILE;
      // The caller's record is { INT index; FLOAT m[16]; } or { INT index; ZMXMATRIX* p; },
      // the pointer slot at its natural alignment.
      if (code == ZMXMODEL_GEO_WORLD)
        memcpy((BYTE*)value + sizeof(INT), &geo[i].mtW, sizeof(ZMXMATRIX));
      else
        *(ZMXMATRIX**)((BYTE*)value + alignof(ZMXMATRIX*)) = &geo[i].mtW;
      return 0;
    }
    case ZMXMODEL_FRAME_RANGE:
      ((INT*)value)[0] = m->m_nFrmBgn;
      ((INT*)value)[1] = m->m_nFrmEnd;
      return 0;
  }
  return -1;
}

#endif
