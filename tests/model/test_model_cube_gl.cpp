// A box-mapped cube (fixtures/cube_boxmap.ase) drawn on real OpenGL ES through the model
// viewer's camera: in several orientations, every face of the file must show, at points
// inside each of its triangles, the texture colour that the file's u, v give there.
#include "ZMR_GL.h"

#include <array>
#include <cmath>
#include <filesystem>

#include "ZMX_Base.h"
#include "ase_text.h"
#include "model_fixture.h"

namespace fs = std::filesystem;

namespace {

const INT kScnW = 320;
const INT kScnH = 240;

typedef std::array<int, 3> Rgb;

// An 8 x 8 true-colour TGA of four 4 x 4 quadrants of the given colours, in pixel order.
std::string QuadrantTga(const Rgb q[4]) {
  std::string t(18, '\0');
  t[2] = 2;
  t[12] = 8;
  t[14] = 8;
  t[16] = 24;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const Rgb& c = q[(y / 4) * 2 + x / 4];
      t += std::string{(char)c[2], (char)c[1], (char)c[0]};
    }
  return t;
}

bool Near(const Rgb& a, const Rgb& b) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(a[i] - b[i]) > 40) return false;
  return true;
}

class CubeGl : public ::testing::Test {
 protected:
  static LRESULT WndProc(ZMR_HWND, UINT, WPARAM, LPARAM) { return 0; }
  ZMR_HWND m_hWnd = nullptr;
  PZMR_DEVICE m_pDev = nullptr;
  IZMX_Camera* m_pCam = nullptr;
  ScratchDir m_Dir;

  void SetUp() override {
    ZMR_Init();
    m_hWnd = ZMR_CreateWindow(&WndProc, "cube test", kScnW, kScnH);
    ASSERT_NE(m_hWnd, nullptr);
    ASSERT_EQ(ZMR_CreateDevice(nullptr, &m_pDev, m_hWnd, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(ZMX_CreateCamera(0, &m_pCam, m_pDev, 0, 0, 0), 0);
  }
  void TearDown() override {
    ZMX_DestroyCamera(&m_pCam);
    ZMR_DestroyDevice(&m_pDev);
    ZMR_Close();
  }
  static Rgb Pixel(int x, int y) {
    GLubyte p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
  }
  static void Clear() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
};

TEST_F(CubeGl, EveryFaceDrawnWhereItBelongs) {
  const Rgb colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  WriteText(m_Dir.Dir() + "/", "cube.tga", QuadrantTga(colours));
  const std::string ase = m_Dir / "cube.ase";
  fs::copy_file(ZMR_SOURCE_DIR "/tests/model/fixtures/cube_boxmap.ase", ase);
  const std::vector<AseTextMesh> file = AseTextMeshes(ReadText(ase));
  ASSERT_EQ(file.size(), 1u);
  const AseTextMesh& cube = file[0];
  CZmxAseTxt* m = LoadTxt(ase, m_pDev);
  ASSERT_NE(m, nullptr);
  INT key = 0;
  ASSERT_EQ(m->SetAttrib(ZMXMODEL_LOAD_TEXTURE, &key), 0);
  m->FrameMove();

  // Which colour the texture shows at (u, v): a quad over the whole view, u and v
  // running with x and y, drawn with the model's own texture.
  ZMXMATRIX id;
  m_pDev->SetTransform(ZMR_TS_PROJECTION, &id);
  m_pDev->SetTransform(ZMR_TS_VIEW, &id);
  m_pDev->SetTransform(ZMR_TS_WORLD, &id);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  const ZMXASE_VTX_T quad[4] = {
      {-1, -1, 0, 0, 0}, {1, -1, 0, 1, 0}, {-1, 1, 0, 0, 1}, {1, 1, 0, 1, 1}};
  const uint16_t quadIdx[6] = {0, 1, 2, 2, 1, 3};
  Clear();
  m_pDev->SetTexture(0, m->m_pMtl[0].pTex);
  m_pDev->SetFVF(ZMXASE_FVF_POSTEX);
  m_pDev->DrawIndexedPrimitiveUPf(ZMXASE_TRIANGLES, 6, quadIdx, quad, sizeof(ZMXASE_VTX_T));
  m_pDev->SetTexture(0, nullptr);
  Rgb at[4];  // u < 0.5 or not, v < 0.5 or not
  for (int i = 0; i < 4; ++i) {
    at[i] = Pixel((int)(kScnW * (i % 2 ? 0.75 : 0.25)), (int)(kScnH * (i / 2 ? 0.75 : 0.25)));
    bool known = false;
    for (const Rgb& c : colours) known = known || Near(at[i], c);
    ASSERT_TRUE(known) << "quadrant " << i;
  }

  // The model viewer's camera and its scale of 40.
  const FLOAT eye[3] = {5.0f, -100.0f, 30.0f};
  const FLOAT look[3] = {5.0f, 0.0f, 30.0f};
  const FLOAT up[3] = {0.0f, 0.0f, 1.0f};
  m_pCam->SetParamView(eye, look, up);
  m_pCam->SetParamProj(0.7853982f, (FLOAT)kScnW, (FLOAT)kScnH, 1.0f, 5000.0f);
  m_pCam->Update();
  glEnable(GL_DEPTH_TEST);

  // Orientations that together turn every side of the cube towards the camera.
  const FLOAT turns[][2] = {{0.5f, 0.4f},  {2.1f, 0.4f}, {3.6f, -0.4f},
                            {5.2f, -0.4f}, {0.3f, 1.3f}, {0.3f, -1.3f}};
  std::vector<int> seen((size_t)cube.nFce, 0);
  for (const auto& turn : turns) {
    ZMXMATRIX mtS, mtZ, mtX, mtT;
    mtS.Scaling(40.0f, 40.0f, 40.0f);
    mtZ.RotationZ(turn[0]);
    mtX.RotationX(turn[1]);
    const ZMXVECTOR3 at0(-5.0f, 0.0f, 10.0f);
    mtT.Translation(&at0, 1);
    ZMXMATRIX world = mtS * mtZ * mtX * mtT;
    m->SetAttrib(ZMXMODEL_WORLD, &world);

    // The camera's matrices as GL holds them, with the world at identity.
    Clear();
    m_pCam->SetTransformProj();
    m_pCam->SetTransformView();
    FLOAT view[16], proj[16];
    GLint vp[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    glGetFloatv(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, vp);
    m->Render();
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

    auto mul = [](const FLOAT* v, const FLOAT* mt, FLOAT* out) {  // row vector times matrix
      for (int j = 0; j < 4; ++j)
        out[j] = v[0] * mt[j] + v[1] * mt[4 + j] + v[2] * mt[8 + j] + v[3] * mt[12 + j];
    };
    ZMXVECTOR3 centre(0, 0, 0);  // the cube's centre, from the file
    for (auto& kv : cube.vtx) centre += ZMXVECTOR3(kv.second[0], kv.second[1], kv.second[2]);
    centre *= 1.0f / (FLOAT)cube.vtx.size();

    for (int f = 0; f < cube.nFce; ++f) {
      ZMXVECTOR3 p[3];
      FLOAT uv[3][2];
      for (int k = 0; k < 3; ++k) {
        const std::vector<float>& v = cube.vtx.at(cube.fce.at(f)[k]);
        p[k] = ZMXVECTOR3(v[0], v[1], v[2]);
        const std::vector<float>& t = cube.tvtx.at(cube.tfce.at(f)[k]);
        uv[k][0] = t[0];
        uv[k][1] = t[1];
      }
      // Only faces turned well towards the eye (a convex body hides nothing else).
      ZMXVECTOR3 mid = (p[0] + p[1] + p[2]) * (1.0f / 3), wMid, wCentre;
      world.TransformCoord(&wMid, &mid);
      world.TransformCoord(&wCentre, &centre);
      ZMXVECTOR3 out = wMid - wCentre, toEye = ZMXVECTOR3(eye[0], eye[1], eye[2]) - wMid;
      if (ZMXVec3Dot(&out, &toEye) < 0.3f * out.Length() * toEye.Length()) continue;
      ++seen[(size_t)f];

      const FLOAT weights[4][3] = {{1 / 3.f, 1 / 3.f, 1 / 3.f},
                                   {0.7f, 0.15f, 0.15f},
                                   {0.15f, 0.7f, 0.15f},
                                   {0.15f, 0.15f, 0.7f}};
      for (const auto& w : weights) {
        ZMXVECTOR3 s = p[0] * w[0] + p[1] * w[1] + p[2] * w[2], ws;
        FLOAT u = uv[0][0] * w[0] + uv[1][0] * w[1] + uv[2][0] * w[2];
        FLOAT v = uv[0][1] * w[0] + uv[1][1] * w[1] + uv[2][1] * w[2];
        if (std::fabs(u - 0.5f) < 0.1f || std::fabs(v - 0.5f) < 0.1f) continue;  // a seam
        world.TransformCoord(&ws, &s);
        FLOAT h[4] = {ws.x, ws.y, ws.z, 1}, e[4], c[4];
        mul(h, view, e);
        mul(e, proj, c);
        int x = (int)(vp[0] + (c[0] / c[3] * 0.5f + 0.5f) * vp[2]);
        int y = (int)(vp[1] + (c[1] / c[3] * 0.5f + 0.5f) * vp[3]);
        ASSERT_TRUE(x >= 0 && x < kScnW && y >= 0 && y < kScnH) << "face " << f;
        const Rgb& want = at[(v < 0.5f ? 0 : 2) + (u < 0.5f ? 0 : 1)];
        Rgb got = Pixel(x, y);
        EXPECT_TRUE(Near(got, want))
            << "face " << f << " at (" << x << ", " << y << "), u " << u << ", v " << v << ": ("
            << got[0] << ", " << got[1] << ", " << got[2] << ") instead of (" << want[0] << ", "
            << want[1] << ", " << want[2] << ")";
      }
    }
  }
  for (int f = 0; f < cube.nFce; ++f)
    EXPECT_GT(seen[(size_t)f], 0) << "face " << f << " never seen";
  Unload(m);
}

}  // namespace
