// Animation, drawing and the attribute codes of every model class.
#include "model/zmx_play.h"

#include <cmath>
#include <cstring>

namespace {

enum { ZMXASE_AT_REST = -1, ZMXASE_OFF_TRACK = -2 };

// Where frame x lies on a key track: ZMXASE_AT_REST without keys or before the first one;
// n - 1 from the last key's frame on; else the first i with key i <= x < key i + 1, with
// *t the weight of key i + 1; ZMXASE_OFF_TRACK when keys out of order leave no such i.
INT FindKey(const ZMXASE_KEY* k, INT n, FLOAT x, FLOAT* t) {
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

}  // namespace

void ZmxAse_Animate(ZMXMATRIX* out, const ZMXMATRIX& tm, const ZMXASE_KEY* rot, INT nRot,
                    const ZMXASE_KEY* trs, INT nTrs, FLOAT x) {
  out->Identity();
  FLOAT t = 0;

  // Rotation: before the first key the whole rest pose, from it on the keys alone.
  INT i = FindKey(rot, nRot, x, &t);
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
  i = FindKey(trs, nTrs, x, &t);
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

FLOAT ZmxAse_Frame(ZMXASE_PLAY* play) {
  play->m_dFrame = play->m_nFrmS * play->m_dTime;
  DOUBLE n = std::trunc(play->m_dFrame);
  if (n >= play->m_nFrmL) play->m_dTime = play->m_dFrame - n;
  return (FLOAT)play->m_dFrame;
}

void ZmxAse_AnimateGeo(ZMXMATRIX* out, const ZMXASE_DRAWN& g, FLOAT frame) {
  ZmxAse_Animate(out, *g.pTm, g.pRot, g.nRot, g.pTrs, g.nTrs, frame);
}

void ZmxAse_Pose(const ZMXASE_DRAWN* geo, INT nGeo, ZMXASE_NODE* node, FLOAT frame) {
  for (INT i = 0; i < nGeo; ++i) {
    const ZMXASE_DRAWN& g = geo[i];
    ZMXMATRIX* l = node ? &node[i].mtL : g.pL;
    ZMXMATRIX* w = node ? &node[i].mtW : g.pW;
    ZmxAse_AnimateGeo(l, g, frame);
    INT p = node ? node[i].nPrnt : g.nPrnt;
    if (p >= 0 && p < nGeo)
      *w = *l * (node ? node[p].mtW : *geo[p].pW);
    else
      *w = *l;
  }
}

// A material index outside the materials draws as untextured, that is not at all.
INT ZmxAse_Render(PZMR_DEVICE dev, const ZMXASE_DRAWN* geo, INT nGeo, const ZMXASE_NODE* node,
                  const ZMXMATRIX& world) {
  for (INT i = 0; i < nGeo; ++i) {
    const ZMXASE_DRAWN& g = geo[i];
    IZMR_Texture* tex = g.ppTex ? *g.ppTex : nullptr;
    if (!g.pRvtx || !tex) continue;
    ZMXMATRIX m = (node ? node[i].mtW : *g.pW) * world;
    dev->SetTexture(0, tex);
    dev->SetTransform(ZMR_TS_WORLD, &m);
    dev->SetFVF(g.nFVF);
    dev->DrawIndexedPrimitiveUPf(ZMXASE_TRIANGLES, g.nRfce * 3, g.pRfce, g.pRvtx, g.nStrd);
    dev->SetTexture(0, nullptr);
  }
  return dev->SetTransformIdentity(ZMR_TS_WORLD);
}

INT ZmxAse_SetAttrib(ZMXASE_PLAY* m, INT code, ZMR_HANDLE value) {
  if (!value) return -1;
  switch (code) {
    case ZMXMODEL_ADVANCE_TIME: {
      m->m_dTime += *(const DOUBLE*)value;
      DOUBLE n = std::trunc(m->m_nFrmS * m->m_dTime);
      if (n >= m->m_nFrmEnd + 1.0 || n < m->m_nFrmBgn)
        m->m_dTime = (m->m_nFrmBgn + 0.00001) / (m->m_nFrmS + 0.0000001);
      return 0;
    }
    case ZMXMODEL_TIME: m->m_dTime = *(const DOUBLE*)value; return 0;
    case ZMXMODEL_WORLD: memcpy(&m->m_mtWorld, value, sizeof(ZMXMATRIX)); return 0;
    case ZMXMODEL_FRAME_RANGE: {
      const INT* r = (const INT*)value;
      m->m_nFrmBgn = r[0];
      m->m_nFrmEnd = r[1];
      if (m->m_nFrmBgn < m->m_nFrmF) m->m_nFrmBgn = m->m_nFrmF;
      if (m->m_nFrmBgn > m->m_nFrmL) m->m_nFrmBgn = m->m_nFrmL;
      if (m->m_nFrmEnd < m->m_nFrmBgn) m->m_nFrmEnd = m->m_nFrmBgn;
      if (m->m_nFrmEnd > m->m_nFrmL) m->m_nFrmEnd = m->m_nFrmL;
      return 0;
    }
  }
  return -1;
}

INT ZmxAse_GetAttrib(ZMXASE_PLAY* m, const ZMXASE_DRAWN* geo, INT nGeo, INT code,
                     ZMR_HANDLE value) {
  if (!value) return -1;
  switch (code) {
    case ZMXMODEL_TIME: *(DOUBLE*)value = m->m_dTime; return 0;
    case ZMXMODEL_WORLD: memcpy(value, &m->m_mtWorld, sizeof(ZMXMATRIX)); return 0;
    case ZMXMODEL_WORLD_PTR: *(ZMXMATRIX**)value = &m->m_mtWorld; return 0;
    case ZMXMODEL_GEO_WORLD:
    case ZMXMODEL_GEO_WORLD_PTR: {
      INT i = *(const INT*)value;
      if (!geo || i < 0 || i >= nGeo) return ZMR_EFILE;
      ZMXMATRIX* w = geo[i].pW;
      // The caller's record is { INT index; FLOAT m[16]; } or { INT index; ZMXMATRIX* p; },
      // the pointer slot at its natural alignment.
      if (code == ZMXMODEL_GEO_WORLD)
        memcpy((BYTE*)value + sizeof(INT), w, sizeof(ZMXMATRIX));
      else
        *(ZMXMATRIX**)((BYTE*)value + alignof(ZMXMATRIX*)) = w;
      return 0;
    }
    case ZMXMODEL_FRAME_RANGE:
      ((INT*)value)[0] = m->m_nFrmBgn;
      ((INT*)value)[1] = m->m_nFrmEnd;
      return 0;
  }
  return -1;
}
