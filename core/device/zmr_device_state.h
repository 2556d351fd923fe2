// The module-global rendering state behind every CZmrDevice (one set per process).
#ifndef ZMR_DEVICE_STATE_H
#define ZMR_DEVICE_STATE_H

#include "ZMR_Base.h"

#define ZMR_DEV_STAGES 4

struct ZmrDevState {
  FLOAT fClearColor[4];
  FLOAT mtWorld[16];
  FLOAT mtView[16];
  FLOAT mtProj[16];
  INT nViewportW;
  INT nViewportH;
  INT nBlendSrc;
  INT nBlendDest;

  INT nFVF;
  INT nIndexType;
  IZMR_Texture* pTexture[ZMR_DEV_STAGES];
  INT nAddressS[ZMR_DEV_STAGES];
  INT nAddressT[ZMR_DEV_STAGES];
  INT nFilterMin[ZMR_DEV_STAGES];
  INT nFilterMag[ZMR_DEV_STAGES];
  INT nStageOp[ZMR_DEV_STAGES];
};

extern ZmrDevState g_zmrDev;

// Stages are 0 to 3; any other bit set (negative values included) is out of range.
inline bool ZmrDev_IsStage(INT nStage) { return (nStage & ~3) == 0; }

#endif
