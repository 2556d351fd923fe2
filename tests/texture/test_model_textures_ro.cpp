// A model whose textures sit in a folder the game cannot write: it draws them all the same.
#include "ZMR_GL.h"
#include <gtest/gtest.h>

#include "ZMR_Base.h"
#include "ZMR_Math.h"
#include "ZMX_Base.h"
#include "img_fixture.h"

namespace {

const INT SCN_W = 64, SCN_H = 48;

// One quad over the whole view, textured with red.tga.
const char QUAD_ASE[] =
    "*SCENE {\n*SCENE_FIRSTFRAME 0\n*SCENE_LASTFRAME 10\n*SCENE_FRAMESPEED 30\n"
    "*SCENE_TICKSPERFRAME 160\n}\n"
    "*MATERIAL_LIST {\n*MATERIAL_COUNT 1\n*MATERIAL 0 {\n*MAP_DIFFUSE {\n"
    "*BITMAP \"maps\\red.tga\"\n}\n}\n}\n"
    "*GEOMOBJECT {\n*NODE_NAME \"Quad\"\n*MESH {\n*MESH_NUMVERTEX 4\n*MESH_NUMFACES 2\n"
    "*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 -1 -1 0\n*MESH_VERTEX 1 1 -1 0\n"
    "*MESH_VERTEX 2 -1 1 0\n*MESH_VERTEX 3 1 1 0\n}\n"
    "*MESH_FACE_LIST {\n*MESH_FACE 0: A: 0 B: 1 C: 2\n*MESH_FACE 1: A: 2 B: 1 C: 3\n}\n"
    "*MESH_NUMTVERTEX 4\n*MESH_TVERTLIST {\n*MESH_TVERT 0 0 0 0\n*MESH_TVERT 1 1 0 0\n"
    "*MESH_TVERT 2 0 1 0\n*MESH_TVERT 3 1 1 0\n}\n"
    "*MESH_NUMTVFACES 2\n*MESH_TFACELIST {\n*MESH_TFACE 0 0 1 2\n*MESH_TFACE 1 2 1 3\n}\n}\n"
    "*MATERIAL_REF 0\n}\n";

LRESULT WndProc(ZMR_HWND, UINT, WPARAM, LPARAM) { return 0; }

TEST(ModelTextures, LoadFromAReadOnlyFolder) {
  // The game as installed: the model converted once where it was made, then the folder
  // made read-only before the runtime starts any thread.
  ScratchDir dir;
  Bytes tga = TgaHeader(2, 2, 2, 24, 0);
  // Four texels of three bytes fill the 2 x 2 picture. TGA stores blue first, so 0, 0, 255 is pure
  // red.
  for (int i = 0; i < 4; ++i) tga.insert(tga.end(), {0, 0, 255});
  WriteBytes(dir.Path("red.tga"), tga);
  WriteBytes(dir.Path("quad.ase"), QUAD_ASE, sizeof QUAD_ASE - 1);
  IZMX_Model* model = nullptr;
  std::string ase = dir.Path("quad.ase");
  ASSERT_EQ(0, ZMX_CreateModel("Ase Txt", &model, nullptr, (ZMR_HANDLE)ase.c_str()));
  ZMX_DestroyModel(&model);
  // The lock has to follow the conversion above, because quad.asb is read from this same folder
  // below.
  ReadOnlyFolder readOnly(dir.Dir());
  ASSERT_EQ("", readOnly.Error());

  ZMR_Init();
  ZMR_HWND hWnd = ZMR_CreateWindow(&WndProc, "read-only textures", SCN_W, SCN_H);
  ASSERT_NE(nullptr, hWnd);
  PZMR_DEVICE dev = nullptr;
  ASSERT_EQ(0, ZMR_CreateDevice(nullptr, &dev, hWnd, nullptr, nullptr, nullptr));
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  ZMXMATRIX id;
  dev->SetTransform(ZMR_TS_PROJECTION, &id);
  dev->SetTransform(ZMR_TS_VIEW, &id);

  std::string asb = dir.Path("quad.asb");
  ASSERT_EQ(0, ZMX_CreateModel("Ase Bin", &model, dev, (ZMR_HANDLE)asb.c_str()));
  INT key = 0;
  testing::internal::CaptureStdout();
  INT hr = model->SetAttrib(ZMXMODEL_LOAD_TEXTURE, &key);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(0, hr) << out;
  EXPECT_EQ("Texture cache " + dir.Path("red.qmtf") + " not written (" + readOnly.Reason() +
                "): the picture is used from memory.\n",
            out);
  model->FrameMove();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  model->Render();
  GLubyte p[4] = {};
  glReadPixels(SCN_W / 2, SCN_H / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  // The clear was black and an untextured white quad would fail on green and blue, so only the red
  // texture passes.
  EXPECT_GE(p[0], 240);
  EXPECT_EQ(0, p[1]);
  EXPECT_EQ(0, p[2]);
  EXPECT_FALSE(FileExists(dir.Path("red.qmtf")));

  // The model was created with this device, so it goes first.
  ZMX_DestroyModel(&model);
  ZMR_DestroyDevice(&dev);
  ZMR_Close();
}

}  // namespace
