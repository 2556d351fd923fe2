// The ASE text parser and set-up on small files written by the tests.
#include <cmath>
#include "model_fixture.h"

namespace {

const char* kScene =
    "*3DSMAX_ASCIIEXPORT 200\n"
    "*SCENE {\n"
    "\t*SCENE_FIRSTFRAME 0\n"
    "\t*SCENE_LASTFRAME 100\n"
    "\t*SCENE_FRAMESPEED 30\n"
    "\t*SCENE_TICKSPERFRAME 160\n"
    "}\n";

const char* kMaterials =
    "*MATERIAL_LIST {\n"
    "\t*MATERIAL_COUNT 2\n"
    "\t*MATERIAL 0 {\n"
    "\t\t*MATERIAL_REF 1\n"
    "\t\t*MAP_DIFFUSE {\n"
    "\t\t\t*BITMAP \"C:\\art\\maps\\wood.png\"\n"
    "\t\t\t*BITMAP_FILTER Pyramidal\n"
    "\t\t}\n"
    "\t}\n"
    "\t*MATERIAL\t1\t{\n"
    "\t\t*MAP_DIFFUSE {\n"
    "\t\t\t*BITMAP \"../tex/stone.tga\"\n"
    "\t\t}\n"
    "\t}\n"
    "}\n";

// A triangle with texture coordinates; 'mid' is inserted into the mesh after the
// texture faces, 'tail' into the geometry after the mesh.
std::string Geo(const std::string& name, const std::string& mid = "",
                const std::string& tail = "\t*MATERIAL_REF 0\n") {
  return "*GEOMOBJECT {\n"
         "\t*NODE_NAME \"" +
         name +
         "\"\n"
         "\t*NODE_TM {\n"
         "\t\t*TM_ROW0 1 0 0\n\t\t*TM_ROW1 0 1 0\n\t\t*TM_ROW2 0 0 1\n\t\t*TM_ROW3 10 0 0\n"
         "\t}\n"
         "\t*MESH {\n"
         "\t\t*MESH_NUMVERTEX 3\n"
         "\t\t*MESH_NUMFACES 1\n"
         "\t\t*MESH_VERTEX_LIST {\n"
         "\t\t\t*MESH_VERTEX 0 10 0 0\n\t\t\t*MESH_VERTEX 1 11 0 0\n\t\t\t*MESH_VERTEX 2 10 1 0\n"
         "\t\t}\n"
         "\t\t*MESH_FACE_LIST {\n"
         "\t\t\t*MESH_FACE    0:    A:    0 B:    1 C:    2 AB:    1 BC:    1 CA:    1\n"
         "\t\t}\n"
         "\t\t*MESH_NUMTVERTEX 3\n"
         "\t\t*MESH_TVERTLIST {\n"
         "\t\t\t*MESH_TVERT 0 0 0 0\n\t\t\t*MESH_TVERT 1 1 0 0\n\t\t\t*MESH_TVERT 2 0 1 0\n"
         "\t\t}\n"
         "\t\t*MESH_NUMTVFACES 1\n"
         "\t\t*MESH_TFACELIST {\n"
         "\t\t\t*MESH_TFACE 0 2 1 0\n"
         "\t\t}\n" +
         mid +
         "\t\t*MESH_NORMALS {\n\t\t\t*MESH_FACENORMAL 0 0 0 1\n\t\t}\n"
         "\t}\n" +
         tail + "}\n";
}

class AseParse : public ::testing::Test {
 protected:
  ScratchDir m_Dir;
  std::string m_sDir = m_Dir.Path("");
  CZmxAseTxt* m_pM = nullptr;
  void TearDown() override { Unload(m_pM); }
  CZmxAseTxt* Load(const std::string& text, const char* name = "m.ase") {
    Unload(m_pM);
    m_pM = LoadTxt(WriteText(m_sDir, name, text));
    return m_pM;
  }
};

TEST_F(AseParse, SceneMaterialsAndTexturedMesh) {
  ASSERT_TRUE(Load(std::string(kScene) + kMaterials + Geo("Box")));
  const ZMXASE_HEADER& h = m_pM->m_Header;
  EXPECT_STREQ(h.sVer, "KzAsm00.01");
  EXPECT_EQ(h.nFrmF, 0);
  EXPECT_EQ(h.nFrmL, 100);
  EXPECT_EQ(h.nFrmS, 30);
  EXPECT_EQ(h.nFrmT, 160);
  ASSERT_EQ(h.nMtl, 2);
  // The "*MATERIAL_REF" inside the list is not a "*MATERIAL " line; drive and
  // directories of the bitmap are dropped; a tab may stand for the blank.
  EXPECT_STREQ(m_pM->m_pMtl[0].sTex, "wood.png");
  EXPECT_STREQ(m_pM->m_pMtl[1].sTex, "stone.tga");

  ASSERT_EQ(h.nGeo, 1);
  const ZMXASE_GEO& g = m_pM->m_pGeo[0];
  EXPECT_STREQ(g.sName, "Box");
  EXPECT_EQ(g.nMtl, 0);
  EXPECT_EQ(g.nFVF, 9);
  EXPECT_EQ(g.nStrd, 20);
  ASSERT_EQ(g.nRvtx, 3);
  ASSERT_EQ(g.nRfce, 1);
  // One render vertex per (position, texture vertex) pair, in the order the face uses
  // them: position 0 with texture vertex 2, 1 with 1, 2 with 0. Positions are moved into
  // node space (the node sits at x = 10); v is not flipped.
  EXPECT_EQ(g.pRfce[0].a, 0);
  EXPECT_EQ(g.pRfce[0].b, 1);
  EXPECT_EQ(g.pRfce[0].c, 2);
  const ZMXASE_VTX_T* v = (const ZMXASE_VTX_T*)g.pRvtx;
  const ZMXASE_VTX_T want[3] = {{0, 0, 0, 0, 1}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, want[i].x) << i;
    EXPECT_FLOAT_EQ(v[i].y, want[i].y) << i;
    EXPECT_FLOAT_EQ(v[i].z, want[i].z) << i;
    EXPECT_EQ(v[i].u, want[i].u) << i;
    EXPECT_EQ(v[i].v, want[i].v) << i;
  }
  // The animated matrices start at the rest pose.
  EXPECT_FLOAT_EQ(g.mtW._41, 10);
  EXPECT_FLOAT_EQ(g.mtL._41, 10);
}

TEST_F(AseParse, KeywordsInAnyCaseAndIndentation) {
  std::string geo = Geo("Box");
  size_t at = geo.find("\t\t\t*MESH_VERTEX 1 11 0 0");
  geo.replace(at, strlen("\t\t\t*MESH_VERTEX 1 11 0 0"), "      *mesh_vertex 1 12 0 0");
  at = geo.find("*GEOMOBJECT {");
  geo.replace(at, strlen("*GEOMOBJECT {"), "*GeomObject\t{");
  ASSERT_TRUE(Load(std::string(kScene) + kMaterials + geo));
  ASSERT_EQ(m_pM->m_Header.nGeo, 1);
  const ZMXASE_VTX_T* v = (const ZMXASE_VTX_T*)m_pM->m_pGeo[0].pRvtx;
  EXPECT_FLOAT_EQ(v[1].x, 2);
}

TEST_F(AseParse, UnknownBlocksAreSkippedWhole) {
  // A vertex-colour list after the texture faces must not end the mesh: the normals
  // after it stay in the mesh and the material reference after the mesh is still seen.
  const std::string cvert =
      "\t\t*MESH_NUMCVERTEX 1\n"
      "\t\t*MESH_CVERTLIST {\n\t\t\t*MESH_VERTCOL 0 1 1 1\n\t\t}\n"
      "\t\t*MESH_CFACELIST {\n\t\t\t*MESH_CFACE 0 0 0 0\n\t\t}\n";
  ASSERT_TRUE(Load(std::string(kScene) + kMaterials + Geo("Box", cvert) + Geo("Two")));
  ASSERT_EQ(m_pM->m_Header.nGeo, 2);
  for (INT i = 0; i < 2; ++i) {
    EXPECT_EQ(m_pM->m_pGeo[i].nMtl, 0);
    EXPECT_EQ(m_pM->m_pGeo[i].nFVF, 9);
    EXPECT_EQ(m_pM->m_pGeo[i].nRfce, 1);
  }
}

TEST_F(AseParse, TexturedMeshWithoutMaterialUsesPositionFaces) {
  ASSERT_TRUE(Load(std::string(kScene) + Geo("Box", "", "")));
  const ZMXASE_GEO& g = m_pM->m_pGeo[0];
  EXPECT_EQ(g.nMtl, -1);
  EXPECT_EQ(g.nFVF, 1);
  EXPECT_EQ(g.nStrd, 12);
  EXPECT_EQ(g.nRvtx, 3);
  ASSERT_EQ(g.nRfce, 1);
  EXPECT_EQ(g.pRfce[0].a, 0);
  EXPECT_EQ(g.pRfce[0].c, 2);
}

TEST_F(AseParse, ParentLinksAndRelativeTransform) {
  std::string child = Geo("Kid", "", "\t*NODE_PARENT \"BOX\"\n");
  std::string orphan = Geo("Lost", "", "\t*NODE_PARENT \"nobody\"\n");
  ASSERT_TRUE(Load(std::string(kScene) + child + Geo("Box") + orphan + Geo("")));
  const ZMXASE_GEO* g = m_pM->m_pGeo;
  EXPECT_EQ(g[3].nPrnt, -1);  // no parent name is no parent, not the unnamed node itself
  EXPECT_EQ(g[1].nPrnt, -1);
  EXPECT_EQ(g[0].nPrnt, 1);  // names compare without regard to case
  EXPECT_STREQ(g[0].sPrnt, "BOX");
  EXPECT_EQ(g[2].nPrnt, -1);
  // Both nodes sit at x = 10, so the child is at the parent's origin.
  EXPECT_FLOAT_EQ(g[0].TmInf.mtL._41, 0);
  EXPECT_FLOAT_EQ(g[2].TmInf.mtL._41, 10);
  EXPECT_FLOAT_EQ(g[1].TmInf.mtL._41, 10);
}

std::string Anim(const std::string& node, const std::string& body) {
  return "*TM_ANIMATION {\n\t*NODE_NAME \"" + node + "\"\n" + body + "}\n";
}

TEST_F(AseParse, KeyTracks) {
  const std::string rot =
      "\t*CONTROL_ROT_TRACK {\n"
      "\t\t*CONTROL_ROT_SAMPLE 0 0 0 1 0.5\n"
      "\t\t*CONTROL_ROT_SAMPLE 319 0 0 1 0.25\n"
      "\t}\n";
  // Position samples after a TCB block are still read.
  const std::string tcbThenPos =
      "\t*CONTROL_ROT_TCB {\n\t\t*CONTROL_TCB_ROT_KEY 0 0 0 1 0 0 0 0 0 0\n\t}\n"
      "\t*CONTROL_SCALE_TRACK {\n\t\t*CONTROL_SCALE_SAMPLE 0 1 1 1 0 0 0 0\n\t}\n"
      "\t*CONTROL_POS_TRACK {\n"
      "\t\t*CONTROL_POS_SAMPLE 160 1 2 3\n"
      "\t\t*CONTROL_POS_SAMPLE 480 4 5\n"
      "\t}\n";
  ASSERT_TRUE(
      Load(std::string(kScene) + Geo("Box") + Anim("box", rot + tcbThenPos) +
           Anim("Camera", "\t*CONTROL_POS_TRACK {\n\t\t*CONTROL_POS_SAMPLE 0 9 9 9\n\t}\n")));
  const ZMXASE_GEO& g = m_pM->m_pGeo[0];
  ASSERT_EQ(g.vRot.size(), 2u);
  EXPECT_EQ(g.vRot[0].nF, 0);
  EXPECT_EQ(g.vRot[1].nF, 1);  // 319 / 160, truncated
  // The second sample turns on from the first: keys hold 0.5 and 0.75 about z.
  EXPECT_NEAR(g.vRot[0].z, sinf(0.25f), 1e-6);
  EXPECT_NEAR(g.vRot[0].w, cosf(0.25f), 1e-6);
  EXPECT_NEAR(g.vRot[1].z, sinf(0.375f), 1e-6);
  EXPECT_NEAR(g.vRot[1].w, cosf(0.375f), 1e-6);
  ASSERT_EQ(g.vTrs.size(), 2u);
  EXPECT_EQ(g.vTrs[0].nF, 1);
  EXPECT_FLOAT_EQ(g.vTrs[0].z, 3);
  EXPECT_EQ(g.vTrs[1].nF, 3);
  EXPECT_FLOAT_EQ(g.vTrs[1].y, 5);
  EXPECT_FLOAT_EQ(g.vTrs[1].z, 0);  // a missing number counts as 0
}

TEST_F(AseParse, Utf16WithByteOrderMarkReadsAsText) {
  std::string text = std::string(kScene) + kMaterials + Geo("Box");
  for (int be = 0; be < 2; ++be) {
    std::string u = be ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : text) {
      char pair[2] = {c, 0};
      u.append(be ? std::string(1, '\0') + c : std::string(pair, 2));
    }
    ASSERT_TRUE(Load(u, be ? "be.ase" : "le.ase")) << be;
    EXPECT_EQ(m_pM->m_Header.nFrmL, 100);
    EXPECT_STREQ(m_pM->m_pMtl[1].sTex, "stone.tga");
    ASSERT_EQ(m_pM->m_Header.nGeo, 1);
    EXPECT_EQ(m_pM->m_pGeo[0].nRfce, 1);
  }
}

TEST_F(AseParse, FilesThatCannotBeReadFailWithAMessage) {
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

TEST_F(AseParse, NoGeometryStillLoads) {
  ASSERT_TRUE(Load(std::string(kMaterials)));
  EXPECT_EQ(m_pM->m_Header.nGeo, 0);
  EXPECT_EQ(m_pM->m_Header.nFrmS, 0);
  EXPECT_EQ(m_pM->m_pGeo, nullptr);
}

// Indices and counts that do not fit their arrays are never followed.
TEST_F(AseParse, BadIndicesAndCountsAreContained) {
  struct {
    const char* sWhat;
    std::string sFrom, sTo;
  } cases[] = {
      {"vertex index", "*MESH_VERTEX 2 10 1 0", "*MESH_VERTEX 7 10 1 0\n*MESH_VERTEX -1 1 1 1"},
      {"face index", "*MESH_FACE    0:", "*MESH_FACE    5:"},
      {"face vertex", "B:    1 C:    2", "B:    70000 C:    -4"},
      {"tvert index", "*MESH_TVERT 2 0 1 0", "*MESH_TVERT 3 0 1 0"},
      {"tface vertex", "*MESH_TFACE 0 2 1 0", "*MESH_TFACE 0 2 1 3"},
      {"tface index", "*MESH_TFACE 0 2 1 0", "*MESH_TFACE 9 2 1 0"},
      {"more tfaces than faces", "*MESH_NUMTVFACES 1", "*MESH_NUMTVFACES 2\n*MESH_TFACE 1 0 1 2"},
      {"negative counts", "*MESH_NUMVERTEX 3", "*MESH_NUMVERTEX -3"},
      {"texture faces but no faces", "*MESH_NUMFACES 1", "*MESH_NUMFACES 0"},
      {"negative tvert count", "*MESH_NUMTVERTEX 3", "*MESH_NUMTVERTEX -3"},
      {"absurd counts", "*MESH_NUMFACES 1", "*MESH_NUMFACES 2000000000"},
      {"absurd tvert count", "*MESH_NUMTVERTEX 3", "*MESH_NUMTVERTEX 999999999999"},
      {"long name", "\"Box\"", "\"" + std::string(300, 'n') + "\""},
      {"unclosed mesh", "\t\t*MESH_NORMALS {", "\t\t*MESH_NORMALS {\n*GEOMOBJECT {"},
      {"no quotes", "*NODE_NAME \"Box\"", "*NODE_NAME Box\n*NODE_PARENT \"Box"},
      {"material index", "*MATERIAL 0 {", "*MATERIAL 5 {"},
      {"material ref", "*MATERIAL_REF 0", "*MATERIAL_REF 77"},
  };
  for (auto& c : cases) {
    std::string text = std::string(kMaterials) + Geo("Box");
    size_t at = text.find(c.sFrom);
    ASSERT_NE(at, std::string::npos) << c.sWhat;
    text.replace(at, c.sFrom.size(), c.sTo);
    ASSERT_TRUE(Load(text)) << c.sWhat;
    ExpectIndicesInside(m_pM->m_pGeo, m_pM->m_Header.nGeo);
    EXPECT_STREQ(m_pM->m_pMtl[1].sTex, "stone.tga") << c.sWhat;
    EXPECT_LE(strlen(m_pM->m_pGeo[0].sName), 31u);
  }
}

// Numbers read exactly as the C library reads them, whatever form they take.
TEST_F(AseParse, NumbersReadAsTheCLibraryReadsThem) {
  std::vector<std::string> nums = {
      "0", "-0.0000", "+1.5", "1.", ".5", "0.1", "123456789012345", "1234567890123456789",
      "3.4028235e38", "1e39", "-1e-40", "1.17549435e-38", "0x1.8p1", "-0X10", "inf", "-Infinity",
      "16777217", "0.30000001192092896", "2.5E-3", "7e+2", "0.000000000000001", "99999999.99999999",
      // nearest double on a halfway point between two floats
      "4.01684832572937", "6.63714861869812", "0.498166486620903",
      // on a midpoint between two floats, or just beside one, with few decimals
      "8388608.5", "8388609.5", "-8388610.50", "16777217.0", "16777219.00", "33554434.0",
      "1.00000006", "1.00000005", "0.99999997", "-2097152.25", "2097152.125", "4194304.75"};
  srand(7);
  for (int i = 0; i < 3000; ++i) {
    char buf[48];
    int digits = 1 + rand() % 17, point = rand() % (digits + 1);
    std::string n = rand() % 2 ? "-" : "";
    for (int d = 0; d < digits; ++d) {
      if (d == point) n += '.';
      n += (char)('0' + rand() % 10);
    }
    if (rand() % 5 == 0) {
      snprintf(buf, sizeof(buf), "e%d", rand() % 80 - 40);
      n += buf;
    }
    nums.push_back(n);
  }
  // Position samples keep their numbers untouched.
  std::string list;
  for (size_t i = 0; i < nums.size(); ++i)
    list += "*CONTROL_POS_SAMPLE " + std::to_string(i) + " " + nums[i] + " 0 0\n";
  ASSERT_TRUE(Load(std::string(kScene) + Geo("Box") +
                   Anim("Box", "*CONTROL_POS_TRACK {\n" + list + "}\n")));
  const std::vector<ZMXASE_KEY>& k = m_pM->m_pGeo[0].vTrs;
  ASSERT_EQ(k.size(), nums.size());
  for (size_t i = 0; i < nums.size(); ++i) {
    float want = strtof(nums[i].c_str(), nullptr);
    EXPECT_EQ(memcmp(&k[i].x, &want, 4), 0) << nums[i] << " read as " << k[i].x << ", not " << want;
  }
}

TEST_F(AseParse, ZeroTicksPerFrameCountsTicksAsFrames) {
  std::string scene = kScene;
  scene.replace(scene.find("160"), 3, "0");
  ASSERT_TRUE(Load(scene + Geo("Box") +
                   Anim("Box", "\t*CONTROL_POS_TRACK {\n\t\t*CONTROL_POS_SAMPLE 7 1 2 3\n\t}\n")));
  ASSERT_EQ(m_pM->m_pGeo[0].vTrs.size(), 1u);
  EXPECT_EQ(m_pM->m_pGeo[0].vTrs[0].nF, 7);
}

TEST_F(AseParse, LongLinesArriveInPieces) {
  // A line of 600 characters is read as two: its tail is not a keyword line.
  std::string geo = Geo("Box");
  geo.replace(geo.find("*MESH_VERTEX 1 11 0 0"), strlen("*MESH_VERTEX 1 11 0 0"),
              "*MESH_VERTEX 1 11 0 0" + std::string(600, ' ') + "x");
  ASSERT_TRUE(Load(std::string(kMaterials) + geo));
  EXPECT_EQ(m_pM->m_pGeo[0].nRfce, 1);
}

}  // namespace
