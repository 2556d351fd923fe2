// Model instances: each copy keeps its own time, range, world matrix and node matrices
// and animates and draws the data of its source, which it never changes.
#include <new>

#include "model/zmx_model.h"

// A source of the other kind, or another instance, is refused rather than misread. A
// second Create attaches afresh, as the source models load afresh.
INT CZmxAseInst::Create(ZMR_HANDLE p1, ZMR_HANDLE, ZMR_HANDLE, ZMR_HANDLE) {
  Destroy();
  CZmxAseSrc* src = Accept((IZMX_Model*)p1);
  if (!src) return ZMR_EFAIL;

  const INT nGeo = (INT)src->m_vDrawn.size();
  if (nGeo > 0) {
    m_pNode = new (std::nothrow) ZMXASE_NODE[nGeo];
    if (!m_pNode) return ZMR_EFAIL;
    for (INT i = 0; i < nGeo; ++i) {
      const ZMXASE_DRAWN& g = src->m_vDrawn[i];
      m_pNode[i].mtL = *g.pL;
      m_pNode[i].mtW = *g.pW;
      m_pNode[i].nPrnt = g.nPrnt;
    }
  }
  m_pSrc = src;
  m_pDev = src->m_pDev;
  m_nFrmF = m_nFrmBgn = src->m_Header.nFrmF;
  m_nFrmL = m_nFrmEnd = src->m_Header.nFrmL;
  m_nFrmS = src->m_Header.nFrmS;
  m_nFrmT = src->m_Header.nFrmT;
  m_nMtl = src->m_Header.nMtl;
  m_nGeo = nGeo;
  return 0;
}

INT CZmxAseInst::Destroy() {
  delete[] m_pNode;
  m_pNode = nullptr;
  m_pSrc = nullptr;
  return 0;
}

INT CZmxAseInst::FrameMove() {
  FLOAT x = ZmxAse_Frame(this);
  if (m_pSrc && m_pNode) ZmxAse_Pose(m_pSrc->m_vDrawn.data(), m_nGeo, m_pNode, x);
  return 0;
}

INT CZmxAseInst::Render() {
  if (!m_pSrc || !m_pNode || !m_pDev) return 0;
  return ZmxAse_Render(m_pDev, m_pSrc->m_vDrawn.data(), m_nGeo, m_pNode, m_mtWorld);
}

INT CZmxAseInst::SetAttrib(INT code, ZMR_HANDLE value) {
  return ZmxAse_SetAttrib(this, code, value);
}

// The geometry world matrices answered are the source's own animated state.
INT CZmxAseInst::GetAttrib(INT code, ZMR_HANDLE value) {
  return ZmxAse_GetAttrib(this, m_pSrc ? m_pSrc->m_vDrawn.data() : nullptr, m_nGeo, code, value);
}
