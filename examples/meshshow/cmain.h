// The model viewer: four animated copies of one model over a floor grid and an axis
// cross, with a camera that the keys and the analog stick fly.
#ifndef CMAIN_H
#define CMAIN_H

#include "zmr_app.h"
#include "ZMX_Base.h"
#include "ZMX_Input.h"

class CMain : public CAppZmr {
 public:
  CMain();

  INT Init() override;
  INT Destroy() override;
  INT FrameMove() override;
  INT Render() override;

  // One frame's update after the pause: run limit, frame-rate line, keys, camera and
  // models. FrameMove is the pause followed by this.
  INT Advance();

 protected:
  IZMX_Input* m_pInput;
  IZMX_Camera* m_pCam;
  IZMX_Entity* m_pAxis;
  IZMX_Entity* m_pGrid;
  IZMX_Model* m_pModelTxt;
  IZMX_Model* m_pInst1;
  IZMX_Model* m_pModelBin;
  IZMX_Model* m_pInst2;
};

#endif
