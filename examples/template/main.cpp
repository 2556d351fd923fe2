// mygame: the smallest program on the kit, to copy and grow. A camera looks at a floor
// grid, an axis cross and a textured tile standing on the floor behind them; cursor left
// and right turn it, START (left Shift) ends the game. Run it from this folder: the tile's
// picture is media/tile.png, and loading it writes its texture cache media/tile.qmtf beside
// it.
#include "ZMR_GL.h"  // GL_TRIANGLE_STRIP
#include "ZMR_Math.h"
#include "ZMX_Base.h"
#include "ZMX_Input.h"
#include "zmr_app.h"

namespace {

// A tile 40 units wide and high, upright (z up), facing the camera down the y axis.
struct TileVertex {
  FLOAT x, y, z;  // ZMR_FVF_XYZ
  FLOAT u, v;     // ZMR_FVF_TEX1
};
const TileVertex kTile[4] = {
    {-20, 0, 0, 0, 1}, {20, 0, 0, 1, 1}, {-20, 0, 40, 0, 0}, {20, 0, 40, 1, 0}};

}  // namespace

class CGame : public CAppZmr {
 public:
  CGame() : m_pInput(0), m_pCam(0), m_pGrid(0), m_pAxis(0), m_pTile(0) {}

  // The window and the device exist: make the game's objects.
  INT Init() override {
    if (ZMX_CreateInput(0, &m_pInput, m_pDev, m_hWnd, 0, 0) < 0) return -1;
    if (ZMX_CreateCamera(0, &m_pCam, m_pDev, 0, 0, 0) < 0) return -1;
    if (ZMX_CreateEntity("Grid", &m_pGrid, m_pDev, 0, 0, 0) < 0) return -1;
    if (ZMX_CreateEntity("Axis", &m_pAxis, m_pDev, 0, 0, 0) < 0) return -1;
    char tile[] = "media/tile.png";
    if (ZMR_CreateTexture(0, &m_pTile, tile, 0, 0, 0) < 0) return -1;
    const FLOAT eye[3] = {0, -100, 40}, look[3] = {0, 0, 0}, up[3] = {0, 0, 1};
    m_pCam->SetParamView(eye, look, up);
    m_pCam->SetParamProj(0.7853982f, (FLOAT)m_nScnW, (FLOAT)m_nScnH, 1, 5000);
    return 0;
  }

  // Called twice when set-up fails: every destroy nulls its pointer.
  INT Destroy() override {
    ZMR_DestroyTexture(&m_pTile);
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

    // The tile: placed by its own world matrix, its texture on stage 0, position and
    // texture coordinates per vertex.
    const ZMXVECTOR3 place(0, 60, 0);
    ZMXMATRIX world;
    world.Translation(&place, 1);
    m_pDev->SetTransform(ZMR_TS_WORLD, &world);
    m_pDev->SetTexture(0, m_pTile);
    m_pDev->SetFVF(ZMR_FVF_XYZ | ZMR_FVF_TEX1);
    m_pDev->DrawPrimitiveUPf(GL_TRIANGLE_STRIP, 0, 4, kTile, sizeof(TileVertex));
    m_pDev->SetTexture(0, 0);
    // Stores an identity world without telling GL: the next frame's SetTransformView loads
    // it (world times view) before the grid and the axis are drawn.
    m_pDev->SetTransformIdentity(ZMR_TS_WORLD);
    m_pDev->EndScene();
    return 0;
  }

 private:
  IZMX_Input* m_pInput;
  IZMX_Camera* m_pCam;
  IZMX_Entity* m_pGrid;
  IZMX_Entity* m_pAxis;
  PZMR_TEXTURE m_pTile;
};

int main() {
  CGame game;
  if (game.Create(0, 0, 0, 0) < 0) return 0;
  return game.Run();
}
