// The model factory, attributes, animation, drawing calls and instances.
#include <cmath>
#include "model_fixture.h"

namespace {

// Frame speed 4, frames 0..10. Root turns about z from 0 at frame 0 by pi/2 at frame 10
// (relative samples) and moves from (0,0,0) at frame 2 to (8,0,0) at frame 6. Kid hangs
// below Root at (2,0,0) with a scaled rest pose and no keys. Root's material has a
// texture name; Kid's material index lies outside the materials.
const char* kAnimated =
    "*SCENE {\n\t*SCENE_FIRSTFRAME 0\n\t*SCENE_LASTFRAME 10\n\t*SCENE_FRAMESPEED "
    "4\n\t*SCENE_TICKSPERFRAME 100\n}\n"
    "*MATERIAL_LIST {\n\t*MATERIAL_COUNT 1\n\t*MATERIAL 0 {\n\t\t*MAP_DIFFUSE {\n\t\t\t*BITMAP "
    "\"skin.png\"\n\t\t}\n\t}\n}\n"
    "*GEOMOBJECT {\n\t*NODE_NAME \"Root\"\n"
    "\t*NODE_TM {\n\t\t*TM_ROW0 1 0 0\n\t\t*TM_ROW1 0 1 0\n\t\t*TM_ROW2 0 0 1\n\t\t*TM_ROW3 0 0 "
    "0\n\t}\n"
    "\t*MESH {\n\t\t*MESH_NUMVERTEX 3\n\t\t*MESH_NUMFACES 1\n"
    "\t\t*MESH_VERTEX_LIST {\n\t\t\t*MESH_VERTEX 0 0 0 0\n\t\t\t*MESH_VERTEX 1 1 0 "
    "0\n\t\t\t*MESH_VERTEX 2 0 1 0\n\t\t}\n"
    "\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 2\n\t\t}\n"
    "\t\t*MESH_NUMTVERTEX 3\n\t\t*MESH_TVERTLIST {\n\t\t\t*MESH_TVERT 0 0 0 0\n\t\t\t*MESH_TVERT 1 "
    "1 0 0\n\t\t\t*MESH_TVERT 2 0 1 0\n\t\t}\n"
    "\t\t*MESH_NUMTVFACES 1\n\t\t*MESH_TFACELIST {\n\t\t\t*MESH_TFACE 0 0 1 2\n\t\t}\n\t}\n"
    "\t*TM_ANIMATION {\n\t\t*NODE_NAME \"Root\"\n"
    "\t\t*CONTROL_POS_TRACK {\n\t\t\t*CONTROL_POS_SAMPLE 200 0 0 0\n\t\t\t*CONTROL_POS_SAMPLE 600 "
    "8 0 0\n\t\t}\n"
    "\t\t*CONTROL_ROT_TRACK {\n\t\t\t*CONTROL_ROT_SAMPLE 0 0 0 1 0\n\t\t\t*CONTROL_ROT_SAMPLE 1000 "
    "0 0 1 1.5707963\n\t\t}\n"
    "\t}\n"
    "\t*MATERIAL_REF 0\n}\n"
    "*GEOMOBJECT {\n\t*NODE_NAME \"Kid\"\n\t*NODE_PARENT \"Root\"\n"
    "\t*NODE_TM {\n\t\t*TM_ROW0 2 0 0\n\t\t*TM_ROW1 0 2 0\n\t\t*TM_ROW2 0 0 2\n\t\t*TM_ROW3 2 0 "
    "0\n\t}\n"
    "\t*MESH {\n\t\t*MESH_NUMVERTEX 3\n\t\t*MESH_NUMFACES 1\n"
    "\t\t*MESH_VERTEX_LIST {\n\t\t\t*MESH_VERTEX 0 2 0 0\n\t\t\t*MESH_VERTEX 1 4 0 "
    "0\n\t\t\t*MESH_VERTEX 2 2 2 0\n\t\t}\n"
    "\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 2\n\t\t}\n\t}\n"
    "\t*MATERIAL_REF 3\n}\n";

class Model : public ::testing::Test {
 protected:
  ScratchDir m_Dir;
  std::string m_sDir = m_Dir.Path("");
  std::string m_sFile = WriteText(m_sDir, "anim.ase", kAnimated);
  RecordingDevice m_Dev;
  CZmxAseTxt* m_pM = nullptr;
  void SetUp() override {
    m_pM = LoadTxt(m_sFile, &m_Dev);
    ASSERT_NE(m_pM, nullptr);
  }
  void TearDown() override {
    if (m_pM) ClearFakeTextures(m_pM->m_pMtl, m_pM->m_Header.nMtl);
    Unload(m_pM);
  }
  static void ExpectMatrix(const ZMXMATRIX& a, const ZMXMATRIX& b, float tol = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR((&a._11)[i], (&b._11)[i], tol) << "element " << i;
  }
};

TEST_F(Model, FactoryKindsAndFailures) {
  IZMX_Model* m = (IZMX_Model*)1;
  EXPECT_EQ(ZMX_CreateModel(nullptr, &m, nullptr, (ZMR_HANDLE)m_sFile.c_str()), -1);
  EXPECT_EQ(m, nullptr);
  m = (IZMX_Model*)1;
  EXPECT_EQ(ZMX_CreateModel("Ase Mesh", &m, nullptr, (ZMR_HANDLE)m_sFile.c_str()), (INT)0xF0000002);
  EXPECT_EQ(m, nullptr);

  for (const char* kind : {"ASE TXT", "ase txt"}) {
    ASSERT_EQ(ZMX_CreateModel(kind, &m, nullptr, (ZMR_HANDLE)m_sFile.c_str()), 0) << kind;
    EXPECT_NE(dynamic_cast<CZmxAseTxt*>(m), nullptr);
    EXPECT_EQ(ZMX_DestroyModel(&m), 0);
    EXPECT_EQ(m, nullptr);
  }
  EXPECT_EQ(ZMX_DestroyModel(&m), 0);

  std::string asb = m_sDir + "anim.asb";
  ASSERT_EQ(ZMX_CreateModel("ASE BIN", &m, nullptr, (ZMR_HANDLE)asb.c_str()), 0);
  IZMX_Model* inst = nullptr;
  // With a file name and a source, the source wins.
  ASSERT_EQ(ZMX_CreateModel("ase bin", &inst, nullptr, (ZMR_HANDLE) "nowhere.asb", m), 0);
  EXPECT_NE(dynamic_cast<CZmxAseBinInst*>(inst), nullptr);
  IZMX_Model* bad = (IZMX_Model*)1;
  // A source of the other kind, another instance, or none at all is refused.
  EXPECT_EQ(ZMX_CreateModel("Ase Txt", &bad, nullptr, nullptr, m), (INT)0xF0000002);
  EXPECT_EQ(bad, nullptr);
  EXPECT_EQ(ZMX_CreateModel("Ase Bin", &bad, nullptr, nullptr, inst), (INT)0xF0000002);
  EXPECT_EQ(ZMX_CreateModel("Ase Bin", &bad, nullptr, nullptr, nullptr), (INT)0xF0000002);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ZMX_CreateModel("Ase Bin", &bad, nullptr, (ZMR_HANDLE)(m_sDir + "none.asb").c_str()),
            (INT)0xF0000002);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // A file name longer than the model keeps is refused, not cut to another file's name.
  std::string longName = m_sDir + std::string(200, 'a') + ".ase";
  testing::internal::CaptureStdout();
  EXPECT_EQ(ZMX_CreateModel("Ase Txt", &bad, nullptr, (ZMR_HANDLE)longName.c_str()),
            (INT)0xF0000002);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Model File Name Too Long"),
            std::string::npos);
  ZMX_DestroyModel(&inst);
  ZMX_DestroyModel(&m);
}

TEST_F(Model, FilesThatCannotBeReadFailWithAMessage) {
  struct {
    const char* sName;
    std::string sText;
    const char* sMsg;
  } cases[] = {
      {"none.ase", "", "Cannot Read Model."},
      {"bin.ase", std::string("*SCENE {\0\x01\x02}", 12), "Model Is Not Text"},
  };
  for (auto& c : cases) {
    std::string path = m_sDir + c.sName;
    if (!c.sText.empty()) WriteText(m_sDir, c.sName, c.sText);
    IZMX_Model* m = (IZMX_Model*)1;
    testing::internal::CaptureStdout();
    INT hr = ZMX_CreateModel("ase txt", &m, nullptr, (ZMR_HANDLE)path.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(hr, (INT)0xF0000002) << c.sName;
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(out.rfind("Err: ", 0), 0u) << out;
    EXPECT_NE(out.find(c.sMsg), std::string::npos) << out;
  }
}

TEST_F(Model, SecondCreateLoadsAfresh) {
  ASSERT_EQ(m_pM->Create(&m_Dev, (ZMR_HANDLE)m_sFile.c_str()), 0);
  EXPECT_EQ(m_pM->m_Header.nGeo, 2);
  EXPECT_EQ(m_pM->m_Header.nMtl, 1);
  EXPECT_EQ(m_pM->m_pGeo[0].vRot.size(), 2u);  // keys not appended twice
}

TEST_F(Model, Attributes) {
  INT range[2] = {30, 10};
  ASSERT_EQ(m_pM->SetAttrib(ZMXMODEL_FRAME_RANGE, range), 0);
  EXPECT_EQ(m_pM->m_nFrmBgn, 10);  // the scene ends at 10
  EXPECT_EQ(m_pM->m_nFrmEnd, 10);
  INT clamp[2] = {3, 1};
  m_pM->SetAttrib(ZMXMODEL_FRAME_RANGE, clamp);
  EXPECT_EQ(m_pM->m_nFrmEnd, 3);
  INT wide[2] = {-5, 500};
  m_pM->SetAttrib(ZMXMODEL_FRAME_RANGE, wide);
  INT got[2] = {0, 0};
  ASSERT_EQ(m_pM->GetAttrib(ZMXMODEL_FRAME_RANGE, got), 0);
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[1], 10);

  INT mid[2] = {2, 5};
  m_pM->SetAttrib(ZMXMODEL_FRAME_RANGE, mid);
  DOUBLE step = 1.0, t = 0;  // frame 4: inside the range, kept
  m_pM->SetAttrib(ZMXMODEL_ADVANCE_TIME, &step);
  m_pM->GetAttrib(ZMXMODEL_TIME, &t);
  EXPECT_DOUBLE_EQ(t, 1.0);
  step = 0.5;  // frame 6: past the range, back to its first frame
  m_pM->SetAttrib(ZMXMODEL_ADVANCE_TIME, &step);
  m_pM->GetAttrib(ZMXMODEL_TIME, &t);
  EXPECT_EQ(t, (2 + 0.00001) / (4 + 0.0000001));
  EXPECT_EQ(m_pM->GetAttrib(ZMXMODEL_ADVANCE_TIME, &t), -1);

  ZMXMATRIX w;
  w._41 = 5;
  ASSERT_EQ(m_pM->SetAttrib(ZMXMODEL_WORLD, &w), 0);
  ZMXMATRIX back, *pw = nullptr;
  m_pM->GetAttrib(ZMXMODEL_WORLD, &back);
  EXPECT_EQ(back._41, 5);
  m_pM->GetAttrib(ZMXMODEL_WORLD_PTR, &pw);
  EXPECT_EQ(pw, &m_pM->m_mtWorld);
  EXPECT_EQ(m_pM->SetAttrib(ZMXMODEL_WORLD_PTR, &pw), -1);

  struct {
    INT n;
    FLOAT m[16];
  } gw = {1, {}};
  ASSERT_EQ(m_pM->GetAttrib(ZMXMODEL_GEO_WORLD, &gw), 0);
  EXPECT_EQ(gw.m[12], 2);
  struct {
    INT n;
    ZMXMATRIX* p;
  } gp = {1, nullptr};
  ASSERT_EQ(m_pM->GetAttrib(ZMXMODEL_GEO_WORLD_PTR, &gp), 0);
  EXPECT_EQ(gp.p, &m_pM->m_pGeo[1].mtW);
  for (INT bad : {-1, 2}) {
    gw.n = bad;
    gw.m[0] = 77;
    EXPECT_EQ(m_pM->GetAttrib(ZMXMODEL_GEO_WORLD, &gw), (INT)0xF0000003);
    EXPECT_EQ(gw.m[0], 77);
  }
  EXPECT_EQ(m_pM->SetAttrib(0x7777, &t), -1);
  EXPECT_EQ(m_pM->GetAttrib(0x7777, &t), -1);
}

TEST_F(Model, AnimateAtAndBetweenKeys) {
  ZMXMATRIX out;
  const ZMXASE_GEO& kid = m_pM->m_pGeo[1];
  // No keys: the rest pose relative to the parent, scale included.
  m_pM->Animate(&out, 1, 7.3f);
  ExpectMatrix(out, kid.TmInf.mtL);
  EXPECT_FLOAT_EQ(out._11, 2);

  // Frame 5: half way between the rotation keys, 3/4 between the position keys.
  m_pM->Animate(&out, 0, 5.0f);
  ZMXMATRIX expect;
  expect.RotationZ(-0.7853982f);  // the key matrix is the transposed form
  expect._41 = 6;
  ExpectMatrix(out, expect);

  // At a key's frame that key is used; at or after the last, the last.
  m_pM->Animate(&out, 0, 2.0f);
  EXPECT_NEAR(out._41, 0, 1e-6);
  m_pM->Animate(&out, 0, 10.0f);
  expect.RotationZ(-1.5707963f);
  expect._41 = 8;
  ExpectMatrix(out, expect);

  // Before the first position key the rest pose's translation is kept.
  m_pM->Animate(&out, 0, 1.0f);
  EXPECT_EQ(out._41, 0);
}

TEST_F(Model, FrameMoveWrapsAndChainsTheHierarchy) {
  DOUBLE t = 2.625;  // frame 10.5
  m_pM->SetAttrib(ZMXMODEL_TIME, &t);
  ASSERT_EQ(m_pM->FrameMove(), 0);
  EXPECT_DOUBLE_EQ(m_pM->m_dFrame, 10.5);
  m_pM->GetAttrib(ZMXMODEL_TIME, &t);
  EXPECT_DOUBLE_EQ(t, 0.5);
  ZMXMATRIX root;
  m_pM->Animate(&root, 0, 10.5f);
  ExpectMatrix(m_pM->m_pGeo[0].mtW, root);
  ExpectMatrix(m_pM->m_pGeo[1].mtW, m_pM->m_pGeo[1].mtL * root);
  // Kid's origin: (2,0,0) turned by a quarter about z around Root, which sits at x = 8.
  EXPECT_NEAR(m_pM->m_pGeo[1].mtW._41, 8, 1e-5);
  EXPECT_NEAR(fabs(m_pM->m_pGeo[1].mtW._42), 2, 1e-5);
}

TEST_F(Model, RenderDrawsTexturedGeometryInOrder) {
  // Without textures only the closing call is made, and its result returned.
  m_Dev.results["SetTransformIdentity"] = 7;
  EXPECT_EQ(m_pM->Render(), 7);
  ASSERT_EQ(m_Dev.calls.size(), 1u);
  EXPECT_EQ(m_Dev.calls[0].name, "SetTransformIdentity");
  EXPECT_EQ(m_Dev.calls[0].a, ZMR_TS_WORLD);

  m_Dev.calls.clear();
  SetFakeTextures(m_pM->m_pMtl, m_pM->m_Header.nMtl);
  ZMXMATRIX w;
  w._43 = 3;
  m_pM->SetAttrib(ZMXMODEL_WORLD, &w);
  m_pM->Render();
  // Root only: Kid's material index is outside the materials.
  const char* ops[] = {"SetTexture", "SetTransform",        "SetFVF", "DrawIndexedPrimitiveUPf",
                       "SetTexture", "SetTransformIdentity"};
  ASSERT_EQ(m_Dev.calls.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(m_Dev.calls[i].name, ops[i]);
  EXPECT_EQ(m_Dev.calls[0].texture, m_pM->m_pMtl[0].pTex);
  EXPECT_EQ(m_Dev.calls[4].texture, nullptr);
  EXPECT_EQ(m_Dev.calls[1].a, ZMR_TS_WORLD);
  EXPECT_EQ(m_Dev.calls[1].matrix[14], 3);  // geometry world x model world
  EXPECT_EQ(m_Dev.calls[2].a, 9);
  EXPECT_EQ(m_Dev.calls[3].a, 4);  // triangles
  EXPECT_EQ(m_Dev.calls[3].b, 3);  // indices
  EXPECT_EQ(m_Dev.calls[3].stride, 20);
}

TEST_F(Model, InstancesAreIndependent) {
  IZMX_Model* a = nullptr;
  IZMX_Model* b = nullptr;
  ASSERT_EQ(ZMX_CreateModel("Ase Txt", &a, nullptr, nullptr, m_pM), 0);
  ASSERT_EQ(ZMX_CreateModel("Ase Txt", &b, nullptr, nullptr, m_pM), 0);
  CZmxAseTxtInst* ia = dynamic_cast<CZmxAseTxtInst*>(a);
  ASSERT_NE(ia, nullptr);
  EXPECT_EQ(ia->m_pDev, &m_Dev);  // the source's device
  for (INT i = 0; i < 2; ++i) {
    ExpectMatrix(ia->m_pNode[i].mtW, m_pM->m_pGeo[i].mtW, 0);
    EXPECT_EQ(ia->m_pNode[i].nPrnt, m_pM->m_pGeo[i].nPrnt);
  }

  DOUBLE ta = 1.25, tb = 0.5, ts = 2.0;  // frames 5, 2 and 8
  a->SetAttrib(ZMXMODEL_TIME, &ta);
  b->SetAttrib(ZMXMODEL_TIME, &tb);
  m_pM->SetAttrib(ZMXMODEL_TIME, &ts);
  a->FrameMove();
  b->FrameMove();
  m_pM->FrameMove();
  ZMXMATRIX at5, at8;
  m_pM->Animate(&at5, 0, 5.0f);
  m_pM->Animate(&at8, 0, 8.0f);
  ExpectMatrix(ia->m_pNode[0].mtL, at5, 0);
  ExpectMatrix(m_pM->m_pGeo[0].mtL, at8, 0);
  EXPECT_NE(dynamic_cast<CZmxAseTxtInst*>(b)->m_pNode[0].mtL._41, ia->m_pNode[0].mtL._41);

  // The geometry world matrices an instance answers with are its source's.
  struct {
    INT n;
    FLOAT m[16];
  } gw = {0, {}};
  ASSERT_EQ(a->GetAttrib(ZMXMODEL_GEO_WORLD, &gw), 0);
  EXPECT_EQ(memcmp(gw.m, &m_pM->m_pGeo[0].mtW, 64), 0);
  gw.n = 2;
  EXPECT_EQ(a->GetAttrib(ZMXMODEL_GEO_WORLD, &gw), (INT)0xF0000003);
  INT key = 0;
  EXPECT_EQ(a->SetAttrib(ZMXMODEL_LOAD_TEXTURE, &key), -1);

  // An instance draws the source's arrays with its own matrices.
  SetFakeTextures(m_pM->m_pMtl, m_pM->m_Header.nMtl);
  ZMXMATRIX w;
  w._42 = 4;
  a->SetAttrib(ZMXMODEL_WORLD, &w);
  a->Render();
  ASSERT_EQ(m_Dev.calls.size(), 6u);
  ZMXMATRIX expect = ia->m_pNode[0].mtW * w;
  EXPECT_EQ(memcmp(m_Dev.calls[1].matrix, &expect, 64), 0);
  EXPECT_EQ(memcmp(m_Dev.calls[3].indices.data(), m_pM->m_pGeo[0].pRfce, 6), 0);

  // The source may go first; an instance destroys only its own nodes.
  ClearFakeTextures(m_pM->m_pMtl, m_pM->m_Header.nMtl);
  Unload(m_pM);
  ZMX_DestroyModel(&a);
  ZMX_DestroyModel(&b);
}

// Single keys hold from their frame on, the rest pose before it. A frame that lies on no
// part of a longer track (not a number) leaves the rotation identity and the translation
// as the rotation part left it; a single key still holds.
TEST(ModelKeys, SingleKeysAndAFrameOffTheTrack) {
  ZMXMATRIX rest;
  rest._11 = 3;
  rest._41 = 5;
  rest._42 = 6;
  rest._43 = 7;
  const ZMXASE_KEY rot[] = {{4, 0, 0, 1, 0}, {8, 0, 0, 1, 0}};  // half a turn about z
  const ZMXASE_KEY trs[] = {{2, 1, 2, 3, 0}, {6, 1, 2, 3, 0}};
  struct Case {
    FLOAT x;
    INT nRot, nTrs;
    FLOAT m11, m41, m42, m43;
  } cases[] = {
      {1.0f, 1, 1, 3, 5, 6, 7},   // before both keys
      {3.0f, 1, 1, 3, 1, 2, 3},   // position key reached, rotation key not
      {9.0f, 1, 1, -1, 1, 2, 3},  // both keys held
      {NAN, 2, 2, 1, 0, 0, 0},   {NAN, 1, 2, -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ZMXMATRIX out;
    ZmxAse_Animate(&out, rest, rot, c.nRot, trs, c.nTrs, c.x);
    SCOPED_TRACE(testing::Message() << "frame " << c.x << ", keys " << c.nRot << " " << c.nTrs);
    EXPECT_FLOAT_EQ(out._11, c.m11);
    EXPECT_FLOAT_EQ(out._41, c.m41);
    EXPECT_FLOAT_EQ(out._42, c.m42);
    EXPECT_FLOAT_EQ(out._43, c.m43);
  }
}

}  // namespace
