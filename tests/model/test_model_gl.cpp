// Textured models drawn on real OpenGL ES: what appears on screen.
#include "ZMR_GL.h"
#include <array>
#include "model_fixture.h"

namespace {

const INT kScnW = 64;
const INT kScnH = 48;

// A 2x2 true-colour TGA of one colour (blue, green, red bytes).
std::string Tga(BYTE r, BYTE g, BYTE b) {
  std::string t(18, '\0');
  t[2] = 2;
  t[12] = 2;
  t[14] = 2;
  t[16] = 24;
  for (int i = 0; i < 4; ++i) t += std::string{(char)b, (char)g, (char)r};
  return t;
}

// A quad over the whole view, textured with material 0; its texture file is named
// without the directory it was exported from.
std::string QuadAse(const char* bitmap) {
  return std::string(
             "*SCENE {\n\t*SCENE_FIRSTFRAME 0\n\t*SCENE_LASTFRAME 10\n\t*SCENE_FRAMESPEED "
             "30\n\t*SCENE_TICKSPERFRAME 160\n}\n"
             "*MATERIAL_LIST {\n\t*MATERIAL_COUNT 1\n\t*MATERIAL 0 {\n\t\t*MAP_DIFFUSE "
             "{\n\t\t\t*BITMAP \"") +
         bitmap +
         "\"\n\t\t}\n\t}\n}\n"
         "*GEOMOBJECT {\n\t*NODE_NAME \"Quad\"\n"
         "\t*MESH {\n\t\t*MESH_NUMVERTEX 4\n\t\t*MESH_NUMFACES 2\n"
         "\t\t*MESH_VERTEX_LIST {\n\t\t\t*MESH_VERTEX 0 -1 -1 0\n\t\t\t*MESH_VERTEX 1 1 -1 0\n"
         "\t\t\t*MESH_VERTEX 2 -1 1 0\n\t\t\t*MESH_VERTEX 3 1 1 0\n\t\t}\n"
         "\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 2\n\t\t\t*MESH_FACE 1: A: 2 B: 1 "
         "C: 3\n\t\t}\n"
         "\t\t*MESH_NUMTVERTEX 4\n\t\t*MESH_TVERTLIST {\n\t\t\t*MESH_TVERT 0 0 0 "
         "0\n\t\t\t*MESH_TVERT 1 1 0 0\n"
         "\t\t\t*MESH_TVERT 2 0 1 0\n\t\t\t*MESH_TVERT 3 1 1 0\n\t\t}\n"
         "\t\t*MESH_NUMTVFACES 2\n\t\t*MESH_TFACELIST {\n\t\t\t*MESH_TFACE 0 0 1 "
         "2\n\t\t\t*MESH_TFACE 1 2 1 3\n\t\t}\n\t}\n"
         "\t*MATERIAL_REF 0\n}\n";
}

class ModelGl : public ::testing::Test {
 protected:
  static LRESULT WndProc(ZMR_HWND, UINT, WPARAM, LPARAM) { return 0; }
  ZMR_HWND m_hWnd = nullptr;
  PZMR_DEVICE m_pDev = nullptr;
  ScratchDir m_Dir;
  std::string m_sDir = m_Dir.Path("");

  void SetUp() override {
    ZMR_Init();
    // A title names one window for the whole process: each test takes its own.
    m_hWnd = ZMR_CreateWindow(
        &WndProc, testing::UnitTest::GetInstance()->current_test_info()->name(), kScnW, kScnH);
    ASSERT_NE(m_hWnd, nullptr);
    ASSERT_EQ(ZMR_CreateDevice(nullptr, &m_pDev, m_hWnd, nullptr, nullptr, nullptr), 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    ZMXMATRIX id;
    m_pDev->SetTransform(ZMR_TS_PROJECTION, &id);
    m_pDev->SetTransform(ZMR_TS_VIEW, &id);
  }
  void TearDown() override {
    ZMR_DestroyDevice(&m_pDev);
    ZMR_Close();
  }
  static std::array<int, 3> Rgb(int x, int y) {
    GLubyte p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
  }
  void Clear() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
};

TEST_F(ModelGl, TextModelAndBinaryModelDrawTheirTexture) {
  WriteText(m_sDir, "red.tga", Tga(255, 0, 0));
  std::string ase = WriteText(m_sDir, "quad.ase", QuadAse("D:\\export\\maps\\red.tga"));
  CZmxAseTxt* t = LoadTxt(ase, m_pDev);
  ASSERT_NE(t, nullptr);
  CZmxAseBin* b = LoadBin(m_sDir + "quad.asb", m_pDev);
  ASSERT_NE(b, nullptr);

  // Before the textures are loaded nothing is drawn.
  Clear();
  t->Render();
  EXPECT_EQ(Rgb(kScnW / 2, kScnH / 2), (std::array<int, 3>{0, 0, 0}));

  INT key = 0;
  for (IZMX_Model* m : {(IZMX_Model*)t, (IZMX_Model*)b}) {
    ASSERT_EQ(m->SetAttrib(ZMXMODEL_LOAD_TEXTURE, &key), 0);
    m->FrameMove();
    Clear();
    m->Render();
    EXPECT_GE(Rgb(kScnW / 2, kScnH / 2)[0], 240);
    EXPECT_EQ(Rgb(kScnW / 2, kScnH / 2)[1], 0);

    // Moved right by half the view: the left quarter stays clear.
    ZMXMATRIX w;
    w._41 = 1.5f;
    m->SetAttrib(ZMXMODEL_WORLD, &w);
    Clear();
    m->Render();
    EXPECT_EQ(Rgb(4, kScnH / 2)[0], 0);
    EXPECT_GE(Rgb(kScnW - 4, kScnH / 2)[0], 240);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  }
  // An instance of the binary model draws its source's texture in its own place.
  IZMX_Model* inst = nullptr;
  ASSERT_EQ(ZMX_CreateModel("Ase Bin", &inst, nullptr, nullptr, b), 0);
  ZMXMATRIX w;
  w._41 = -1.5f;
  inst->SetAttrib(ZMXMODEL_WORLD, &w);
  inst->FrameMove();
  Clear();
  inst->Render();
  EXPECT_GE(Rgb(4, kScnH / 2)[0], 240);
  EXPECT_EQ(Rgb(kScnW - 4, kScnH / 2)[0], 0);
  ZMX_DestroyModel(&inst);
  Unload(t);
  Unload(b);
}

TEST_F(ModelGl, MissingTexturesAndShortNames) {
  CZmxAseTxt* m = LoadTxt(WriteText(m_sDir, "gone.ase", QuadAse("gone.tga")), m_pDev);
  ASSERT_NE(m, nullptr);
  INT key = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(m->SetAttrib(ZMXMODEL_LOAD_TEXTURE, &key), (INT)0xF0000003);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Cannot Read Model Texture: " + m_sDir + "gone.tga\n"), std::string::npos)
      << out;
  Unload(m);

  // A name of two characters or less is not a texture: no texture, no message.
  m = LoadTxt(WriteText(m_sDir, "short.ase", QuadAse("ab")), m_pDev);
  ASSERT_NE(m, nullptr);
  testing::internal::CaptureStdout();
  EXPECT_EQ(m->SetAttrib(ZMXMODEL_LOAD_TEXTURE, &key), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(m->m_pMtl[0].pTex, nullptr);
  Unload(m);
}

}  // namespace
