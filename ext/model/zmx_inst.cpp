// Model instances: each copy keeps its own time, range, world matrix and node matrices
// and animates and draws the data of its source, which it never changes.
#include "model/zmx_model.h"
#include "model/zmx_play.h"

template <class S>
CZmxAseInst<S>::CZmxAseInst()
    : m_pDev(nullptr),
      m_pSrc(nullptr),
      m_nFrmF(0),
      m_nFrmL(0),
      m_nFrmS(0),
      m_nFrmT(0),
      m_nMtl(0),
      m_pMtl(nullptr),
      m_nGeo(0),
      m_pGeo(nullptr),
      m_dFrame(0),
      m_dTime(0),
      m_nFrmBgn(0),
      m_nFrmEnd(0),
      m_pNode(nullptr) {}

template <class S>
CZmxAseInst<S>::~CZmxAseInst() {
  Destroy();
}

// A source of the other kind, or another instance, is refused rather than misread. A
// second Create attaches afresh, as the source models load afresh.
template <class S>
INT CZmxAseInst<S>::Create(ZMR_HANDLE p1, ZMR_HANDLE, ZMR_HANDLE, ZMR_HANDLE) {
  Destroy();
  S* src = dynamic_cast<S*>((IZMX_Model*)p1);
  if (!src) return ZMR_EFAIL;

  m_pSrc = src;
  m_nFrmF = src->m_Header.nFrmF;
  m_nFrmL = src->m_Header.nFrmL;
  m_nFrmS = src->m_Header.nFrmS;
  m_nFrmT = src->m_Header.nFrmT;
  m_nFrmBgn = m_nFrmF;
  m_nFrmEnd = m_nFrmL;
  m_nMtl = src->m_pMtl ? src->m_Header.nMtl : 0;
  m_nGeo = src->m_pGeo ? src->m_Header.nGeo : 0;
  m_pDev = src->m_pDev;
  m_pMtl = src->m_pMtl;
  m_pGeo = src->m_pGeo;

  if (m_nGeo > 0) {
    m_pNode = new ZMXASE_NODE[m_nGeo];
    for (INT i = 0; i < m_nGeo; ++i) {
      m_pNode[i].mtL = m_pGeo[i].mtL;
      m_pNode[i].mtW = m_pGeo[i].mtW;
      m_pNode[i].nPrnt = m_pGeo[i].nPrnt;
    }
  }
  return 0;
}

template <class S>
INT CZmxAseInst<S>::Destroy() {
  delete[] m_pNode;
  m_pNode = nullptr;
  m_pSrc = nullptr;
  return 0;
}

template <class S>
INT CZmxAseInst<S>::FrameMove() {
  FLOAT x = ZmxAse_Frame(&m_dFrame, &m_dTime, m_nFrmS, m_nFrmL);
  if (m_pNode) ZmxAse_Pose(m_pGeo, m_pNode, m_nGeo, x);
  return 0;
}

template <class S>
INT CZmxAseInst<S>::Render() {
  if (!m_pGeo || !m_pNode || !m_pDev) return 0;
  return ZmxAse_Render(m_pDev, m_pGeo, m_pNode, m_nGeo, m_pMtl, m_nMtl, m_mtWorld);
}

template <class S>
INT CZmxAseInst<S>::SetAttrib(INT code, ZMR_HANDLE value) {
  return ZmxAse_SetAttrib(this, m_nFrmF, m_nFrmL, m_nFrmS, code, value);
}

// The geometry world matrices answered are the source's own animated state.
template <class S>
INT CZmxAseInst<S>::GetAttrib(INT code, ZMR_HANDLE value) {
  return ZmxAse_GetAttrib(this, m_pGeo, m_nGeo, code, value);
}

template class CZmxAseInst<CZmxAseTxt>;
template class CZmxAseInst<CZmxAseBin>;
