// mygame: the smallest program on the kit, to copy and grow. A camera looks at a floor
// grid and an axis cross; cursor left and right turn it, START (left Shift) ends the game.
#include "ZMX_Base.h"
#include "ZMX_Input.h"
#include "zmr_app.h"

class CGame : public CAppZmr {
 public:
  CGame() : m_pInput(0), m_pCam(0), m_pGrid(0), m_pAxis(0) {}

  // The window and the device exist: make the game's objects.
  INT Init() override {
    if (ZMX_CreateInput(0, &m_pInput, m_pDev, m_hWnd, 0, 0) < 0) return -1;
    if (ZMX_CreateCamera(0, &m_pCam, m_pDev, 0, 0, 0) < 0) return -1;
    if (ZMX_CreateEntity("Grid", &m_pGrid, m_pDev, 0, 0, 0) < 0) return -1;
    if (ZMX_CreateEntity("Axis", &m_pAxis, m_pDev, 0, 0, 0) < 0) return -1;
    const FLOAT eye[3] = {0, -100, 40}, look[3] = {0, 0, 0}, up[3] = {0, 0, 1};
    m_pCam->SetParamView(eye, look, up);
    m_pCam->SetParamProj(0.7853982f, (FLOAT)m_nScnW, (FLOAT)m_nScnH, 1, 5000);
    return 0;
  }

  // Called twice when set-up fails: every destroy nulls its pointer.
  INT Destroy() override {
    ZMX_DestroyEntity(&m_pAxis);
    ZMX_DestroyEntity(&m_pGrid);
    ZMX_DestroyCamera(&m_pCam);
    ZMX_DestroyInput(&m_pInput);
    return 0;
  }

  // Once per frame before drawing; a negative result ends the game.
  INT FrameMove() override {
    m_pInput->Update();
    const BYTE* key = m_pInput->GetKeyMap();
    if (key[ZMXKEY_START]) return -1;
    const FLOAT degrees = (FLOAT)GetElapsedTime() * 90;  // a quarter turn per second
    if (key[ZMXKEY_FA]) m_pCam->RotateYaw(1, degrees);
    if (key[ZMXKEY_FB]) m_pCam->RotateYaw(1, -degrees);
    m_pCam->Update();
    return 0;
  }

  INT Render() override {
    m_pDev->BeginScene();
    m_pDev->Clear(ZMR_CLEAR_COLOR_BUFFER | ZMR_CLEAR_DEPTH_BUFFER);
    m_pCam->SetTransformProj();
    m_pCam->SetTransformView();
    m_pGrid->Render();
    m_pAxis->Render();
    m_pDev->EndScene();
    return 0;
  }

 private:
  IZMX_Input* m_pInput;
  IZMX_Camera* m_pCam;
  IZMX_Entity* m_pGrid;
  IZMX_Entity* m_pAxis;
};

int main() {
  CGame game;
  if (game.Create(0, 0, 0, 0) < 0) return 0;
  return game.Run();
}
