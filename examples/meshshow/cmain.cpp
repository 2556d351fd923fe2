// The model viewer's scene: four animated model copies, grid, axis and the flying camera.
#include "cmain.h"

#include <unistd.h>

#include <cstdio>

namespace {

const INT MAX_FRAMES = 144000;  // about 24 minutes at the 10 ms pause per frame
const INT PRINT_EVERY = 16;
const FLOAT CAMERA_SPEED = 100.0f;  // units (and, for the turns, degrees / 2) per second

// The four copies of the model, in drawing order: each is scaled by 40, turned about z,
// moved along x and played at its own speed over its own frames (first < 0: the whole
// scene).
struct ModelCopy {
  FLOAT fX;
  FLOAT fTurn;
  DOUBLE dSpeed;
  INT nFirst, nLast;
};
const FLOAT COPY_SCALE = 40.0f;
const ModelCopy COPIES[4] = {
    {-30.0f, 0.0f, 0.8, -1, -1},
    {-12.0f, 1.5707964f, 0.4, 10, 20},
    {12.0f, -1.5707964f, 0.6, 20, 40},
    {30.0f, -1.5707964f, 1.0, 40, 100},
};

INT g_nFrameCount = 0;  // frames run, for the run limit
INT g_nPrintCount = 0;  // frames since the last frame-rate line

}  // namespace

CMain::CMain()
    : m_pInput(0),
      m_pCam(0),
      m_pAxis(0),
      m_pGrid(0),
      m_pModelTxt(0),
      m_pInst1(0),
      m_pModelBin(0),
      m_pInst2(0) {}

INT CMain::Init() {
  if (ZMX_CreateInput(0, &m_pInput, m_pDev, m_hWnd, 0, 0) < 0) return -1;
  if (ZMX_CreateCamera(0, &m_pCam, m_pDev, 0, 0, 0) < 0) return -1;

  const FLOAT eye[3] = {5.0f, -100.0f, 30.0f};
  const FLOAT look[3] = {5.0f, 0.0f, 30.0f};
  const FLOAT up[3] = {0.0f, 0.0f, 1.0f};
  m_pCam->SetParamView(eye, look, up);
  m_pCam->SetParamProj(0.7853982f, (FLOAT)m_nScnW, (FLOAT)m_nScnH, 1.0f, 5000.0f);

  if (ZMX_CreateEntity("Axis", &m_pAxis, m_pDev, 0, 0, 0) < 0) return -1;
  if (ZMX_CreateEntity("Grid", &m_pGrid, m_pDev, 0, 0, 0) < 0) return -1;

  // File names in zero-filled 160-character buffers, relative to the working directory.
  char sTxt[160] = "../../media/model/mong.ase";
  char sBin[160] = "../../media/model/mong.asb";

  // The text load writes the binary file that the next load reads.
  INT nColorKey = 0;
  if (ZMX_CreateModel("Ase Txt", &m_pModelTxt, m_pDev, sTxt, 0, 0) < 0) {
    // The loader's line does not say where it looked; the path is relative.
    char cwd[1024];
    printf("Model file tried: %s (working directory %s)\n", sTxt,
           getcwd(cwd, sizeof(cwd)) ? cwd : "unknown");
    return -1;
  }
  m_pModelTxt->SetAttrib(ZMXMODEL_LOAD_TEXTURE, &nColorKey);

  if (ZMX_CreateModel("Ase Bin", &m_pModelBin, m_pDev, sBin, 0, 0) < 0) return -1;
  m_pModelBin->SetAttrib(ZMXMODEL_LOAD_TEXTURE, &nColorKey);

  if (ZMX_CreateModel("Ase Bin", &m_pInst1, 0, 0, m_pModelBin, 0) < 0) return -1;
  if (ZMX_CreateModel("Ase Bin", &m_pInst2, 0, 0, m_pModelBin, 0) < 0) return -1;
  return 0;
}

INT CMain::Destroy() {
  ZMX_DestroyEntity(&m_pAxis);
  ZMX_DestroyEntity(&m_pGrid);
  ZMX_DestroyCamera(&m_pCam);
  ZMX_DestroyInput(&m_pInput);
  // An instance may outlive its source here: destroying it does not touch the source.
  ZMX_DestroyModel(&m_pModelTxt);
  ZMX_DestroyModel(&m_pInst1);
  ZMX_DestroyModel(&m_pModelBin);
  ZMX_DestroyModel(&m_pInst2);
  return 0;
}

INT CMain::FrameMove() {
  ZMR_Sleep(10);
  return Advance();
}

INT CMain::Advance() {
  if (++g_nFrameCount > MAX_FRAMES) {
    printf("Game Process Terminated\n");
    return -1;
  }
  if (++g_nPrintCount >= PRINT_EVERY) {
    printf("FPS: %3.f\n", (DOUBLE)m_fFps);
    g_nPrintCount = 0;
  }

  // A key acts on the frame it goes down, while held and on the frame it comes up.
  m_pInput->Update();
  const BYTE* pKey = m_pInput->GetKeyMap();
  if (pKey[ZMXKEY_START]) return -1;

  const FLOAT fSpeed = (FLOAT)GetElapsedTime() * CAMERA_SPEED;
  // A pushed stick flies (y) and turns (x) as far as it is pushed. It also holds the
  // direction slot it points to, so the direction keys move the camera only while it rests.
  const FLOAT* pAjs = m_pInput->GetAjsPos();
  if (pAjs[0] != 0 || pAjs[1] != 0) {
    m_pCam->MoveForward(fSpeed * pAjs[1] / ZMXINPUT_AJS_MAX, 1.0f);
    m_pCam->RotateYaw(2.0f, -fSpeed * pAjs[0] / ZMXINPUT_AJS_MAX);
  } else {
    if (pKey[ZMXKEY_UP]) m_pCam->MoveForward(fSpeed, 1.0f);
    if (pKey[ZMXKEY_DOWN]) m_pCam->MoveForward(-fSpeed, 1.0f);
    if (pKey[ZMXKEY_LEFT]) m_pCam->MoveSideward(-fSpeed);
    if (pKey[ZMXKEY_RIGHT]) m_pCam->MoveSideward(fSpeed);
  }
  if (pKey[ZMXKEY_FA]) m_pCam->RotateYaw(2.0f, fSpeed);
  if (pKey[ZMXKEY_FB]) m_pCam->RotateYaw(2.0f, -fSpeed);
  if (pKey[ZMXKEY_FY]) m_pCam->RotatePitch(2.0f, fSpeed);
  if (pKey[ZMXKEY_FX]) m_pCam->RotatePitch(2.0f, -fSpeed);
  m_pCam->Update();

  IZMX_Model* const pModel[4] = {m_pModelTxt, m_pInst1, m_pModelBin, m_pInst2};
  for (INT i = 0; i < 4; ++i) {
    const ModelCopy& c = COPIES[i];
    ZMXMATRIX mtS, mtR, mtT;
    const ZMXVECTOR3 vcPos(c.fX, 0.0f, 0.0f);
    mtS.Scaling(COPY_SCALE, COPY_SCALE, COPY_SCALE);
    mtR.RotationZ(c.fTurn);
    mtT.Translation(&vcPos, 1);
    ZMXMATRIX mtWorld = mtS * mtR * mtT;

    DOUBLE dTime = GetElapsedTime() * c.dSpeed;
    pModel[i]->SetAttrib(ZMXMODEL_WORLD, &mtWorld);
    pModel[i]->SetAttrib(ZMXMODEL_ADVANCE_TIME, &dTime);
    if (c.nFirst >= 0) {
      INT nRange[2] = {c.nFirst, c.nLast};
      pModel[i]->SetAttrib(ZMXMODEL_FRAME_RANGE, nRange);
    }
    pModel[i]->FrameMove();
  }
  return 0;
}

INT CMain::Render() {
  m_pDev->BeginScene();
  m_pDev->Clear(ZMR_CLEAR_COLOR_BUFFER | ZMR_CLEAR_DEPTH_BUFFER);

  m_pCam->SetTransformProj();
  m_pCam->SetTransformView();

  // Culling stays off for the scene, whatever the frame's set-up turned on; the last
  // call only chooses back faces for a later enable.
  m_pDev->SetRenderState(ZMR_RS_CULL_FACE, 0);
  m_pDev->SetRenderState(ZMR_RS_CULL_MODE, 0x0901);
  m_pDev->SetRenderState(ZMR_RS_CULL_FACE, 0x0405);

  m_pAxis->Render();
  m_pGrid->Render();
  m_pModelTxt->Render();
  m_pInst1->Render();
  m_pModelBin->Render();
  m_pInst2->Render();

  // The next frame's axis and grid are drawn with an identity world matrix.
  m_pDev->SetTransformIdentity(ZMR_TS_WORLD);
  m_pDev->EndScene();
  return 0;
}
