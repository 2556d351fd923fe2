// The ASE text parser and the builder on small texts made by the tests, in memory.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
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
  std::unique_ptr<BuiltModel> m_pM;
  BuiltModel* Load(const std::string& text) {
    m_pM = ParseAndBuild(text);
    return m_pM.get();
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
    ASSERT_TRUE(Load(u)) << be;
    EXPECT_EQ(m_pM->m_Header.nFrmL, 100);
    EXPECT_STREQ(m_pM->m_pMtl[1].sTex, "stone.tga");
    ASSERT_EQ(m_pM->m_Header.nGeo, 1);
    EXPECT_EQ(m_pM->m_pGeo[0].nRfce, 1);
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

namespace {

// One mesh of n positions (x = index) and the given position faces; textured when tex,
// with one texture vertex per face corner.
std::string BigMesh(int n, const std::vector<std::array<int, 3>>& faces, bool tex) {
  std::string s = std::string(kMaterials) + "*GEOMOBJECT {\n\t*NODE_NAME \"Big\"\n\t*MESH {\n";
  s += "\t\t*MESH_NUMVERTEX " + std::to_string(n) + "\n\t\t*MESH_NUMFACES " +
       std::to_string(faces.size()) + "\n\t\t*MESH_VERTEX_LIST {\n";
  for (int i = 0; i < n; ++i)
    s += "*MESH_VERTEX " + std::to_string(i) + " " + std::to_string(i) + " 0 0\n";
  s += "}\n\t\t*MESH_FACE_LIST {\n";
  for (size_t f = 0; f < faces.size(); ++f)
    s += "*MESH_FACE " + std::to_string(f) + ": A: " + std::to_string(faces[f][0]) +
         " B: " + std::to_string(faces[f][1]) + " C: " + std::to_string(faces[f][2]) + "\n";
  s += "}\n";
  if (tex) {
    s += "*MESH_NUMTVERTEX " + std::to_string(3 * faces.size()) + "\n*MESH_TVERTLIST {\n";
    for (size_t t = 0; t < 3 * faces.size(); ++t)
      s += "*MESH_TVERT " + std::to_string(t) + " 0.5 0.5 0\n";
    s += "}\n*MESH_NUMTVFACES " + std::to_string(faces.size()) + "\n*MESH_TFACELIST {\n";
    for (size_t f = 0; f < faces.size(); ++f)
      s += "*MESH_TFACE " + std::to_string(f) + " " + std::to_string(3 * f) + " " +
           std::to_string(3 * f + 1) + " " + std::to_string(3 * f + 2) + "\n";
    s += "}\n";
  }
  return s + "\t}\n\t*MATERIAL_REF 0\n}\n";
}

}  // namespace

// Positions beyond what 16-bit render indices reach: an untextured mesh leaves out the
// faces that name them, with one line; a textured one renumbers the corners its faces
// use and draws them all. A face that names no position of the file is left out either
// way, and no face is ever drawn at a vertex its corner did not name.
TEST_F(AseParse, MeshesBeyondSixteenBitIndices) {
  const int n = 70000;
  const std::vector<std::array<int, 3>> faces = {
      {0, 1, 2}, {65535, 65534, 65533}, {65536, 1, 2}, {69999, 0, 1}, {70000, 0, 1}};
  struct {
    bool tex;
    INT nRvtx;
    std::vector<std::array<int, 3>> drawn;  // the file's corners of the faces drawn
    const char* sErr;                       // "" for no line
  } cases[] = {
      {false,
       65536,
       {{0, 1, 2}, {65535, 65534, 65533}},
       "Mesh \"Big\" needs more than 65536 vertices; 2 faces left out\n"},
      {true, 12, {{0, 1, 2}, {65535, 65534, 65533}, {65536, 1, 2}, {69999, 0, 1}}, ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.tex ? "textured" : "untextured");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Load(BigMesh(n, faces, c.tex)));
    std::string out = testing::internal::GetCapturedStdout();
    if (*c.sErr) {
      EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
      EXPECT_NE(out.find(c.sErr), std::string::npos) << out;
    } else {
      EXPECT_EQ(out, "");
    }
    const ZMXASE_GEO& g = m_pM->m_pGeo[0];
    EXPECT_EQ(g.nFVF, c.tex ? 9 : 1);
    EXPECT_EQ(g.nRvtx, c.nRvtx);
    ASSERT_EQ(g.nRfce, (INT)c.drawn.size());
    ExpectIndicesInside(m_pM->m_pGeo, 1);
    // Positions are x = index (the node TM is the identity), so a corner shows which
    // position it drew.
    for (INT f = 0; f < g.nRfce; ++f) {
      const uint16_t idx[3] = {g.pRfce[f].a, g.pRfce[f].b, g.pRfce[f].c};
      for (int k = 0; k < 3; ++k) {
        const FLOAT x = *(const FLOAT*)((const BYTE*)g.pRvtx + (size_t)idx[k] * g.nStrd);
        EXPECT_EQ(x, (FLOAT)c.drawn[f][k]) << "face " << f << " corner " << k;
      }
    }
  }
}

// Whether a text holds any ASE at all, for callers that must tell a scene without
// geometry from a file that is no scene.
TEST_F(AseParse, BlocksFoundTellAseFromOtherText) {
  struct {
    const char* sWhat;
    std::string sText;
    bool bAse;
  } cases[] = {
      {"empty", "", false},
      {"web page", "<!DOCTYPE html>\n<html><body><p>{ not found }</p></body></html>\n", false},
      {"readme", "Models\n======\n\n* MESH exports go here {see below}\n", false},
      {"materials only", kMaterials, true},
      {"scene only", kScene, true},
      {"animation only", Anim("x", ""), true},
      {"geometry", Geo("Box"), true},
  };
  for (auto& c : cases) {
    ASSERT_TRUE(Load(c.sText)) << c.sWhat;
    EXPECT_EQ(m_pM->scene.nBlocks > 0, c.bAse) << c.sWhat;
  }
}

// A declared count is cut to the entries its list holds before anything is made for it,
// so a file cannot ask for more memory or output than it has content.
TEST_F(AseParse, DeclaredCountsCutToTheListedEntries) {
  std::string text = std::string(kMaterials) + Geo("Box");
  for (const char* count : {"*MESH_NUMVERTEX 3", "*MESH_NUMFACES 1", "*MESH_NUMTVERTEX 3",
                            "*MESH_NUMTVFACES 1", "*MATERIAL_COUNT 2"}) {
    std::string key(count, strchr(count, ' ') + 1);
    text.replace(text.find(count), strlen(count), key + "2000000000");
  }
  // Blank lines and lines of other keywords add no entries.
  text.replace(text.find("*MESH_VERTEX 0"), 0, std::string(1000, '\n') + "*MESH_VERTEXNORMAL\n");
  ASSERT_TRUE(Load(text));
  const ZMXASE_SCN_GEO& s = m_pM->scene.vGeo[0];
  EXPECT_EQ(s.vPos.size(), 3u);
  EXPECT_EQ(s.vFace.size(), 1u);
  EXPECT_EQ(s.vTex.size(), 3u);
  EXPECT_EQ(s.vTexFace.size(), 1u);
  EXPECT_EQ(m_pM->scene.vMtl.size(), 2u);
  EXPECT_STREQ(m_pM->m_pMtl[1].sTex, "stone.tga");
  EXPECT_EQ(m_pM->m_pGeo[0].nRfce, 1);
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
const bool kAddressSpaceLimited = false;  // the sanitizer reserves terabytes up front
#else
const bool kAddressSpaceLimited = true;
#endif

const int kNotEnforced = 77;

// Runs what(text) in a child process whose address space may grow by no more than
// headroom bytes past what it holds once text is made; returns what it returned,
// kNotEnforced where the limit does not hold, or -1 when the child died (an escaped
// allocation failure aborts it).
int InLimitedChild(const std::function<std::string()>& make, size_t headroom,
                   const std::function<int(const std::string&)>& what) {
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    std::string text = make();
    long pages = 0;
    FILE* fp = fopen("/proc/self/statm", "r");
    if (!fp || fscanf(fp, "%ld", &pages) != 1) _exit(100);
    fclose(fp);
    rlimit lim;
    lim.rlim_cur = lim.rlim_max = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + headroom;
    if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(101);
    // An emulator (qemu-user) may take the limit without enforcing it.
    if (void* big = malloc(headroom + (64 << 20))) {
      free(big);
      _exit(kNotEnforced);
    }
    int r = what(text);
    fflush(stdout);
    _exit(r);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// 0 when the text parses and builds, 1 when it fails cleanly.
int ParseAndBuildResult(const std::string& text) {
  ZMXASE_SCN scene;
  ZMXASE_HEADER h;
  ZMXASE_MTL* mtl = nullptr;
  ZMXASE_GEO* geo = nullptr;
  if (ZmxAse_Parse(text.data(), text.size(), &scene) < 0) return 1;
  if (ZmxAse_Build(scene, &h, &mtl, &geo) < 0) return 1;
  delete[] mtl;
  delete[] geo;
  return 0;
}

}  // namespace

// Memory follows what a text holds, not its size or its declared counts: line feeds and
// blank lines after huge counts load in a few megabytes of room. Content that does need
// more memory than there is fails the parse with an "Err:" line; nothing aborts.
TEST(AseMemory, BoundedByContentAndNeverAborts) {
  if (!kAddressSpaceLimited) GTEST_SKIP() << "no address-space limit under the sanitizer";
  // qemu-user's own locks can be held across the fork, and the child then never runs.
  if (!std::string(ZMR_EMULATOR).empty()) GTEST_SKIP() << "no forked child under the emulator";
  const size_t kMiB = 1 << 20;
  auto counts = [] {
    std::string s =
        "*MATERIAL_LIST {\n*MATERIAL_COUNT 2000000000\n" + std::string(16 << 20, '\n') + "}\n";
    s += "*GEOMOBJECT {\n*MESH {\n";
    for (const char* list : {"VERTEX_LIST", "FACE_LIST", "TVERTLIST", "TFACELIST"}) {
      s += std::string("*MESH_NUM") + (list[0] == 'F'   ? "FACES"
                                       : list[0] == 'V' ? "VERTEX"
                                       : list[1] == 'V' ? "TVERTEX"
                                                        : "TVFACES");
      s += " 2000000000\n*MESH_" + std::string(list) + " {\n" + std::string(16 << 20, '\n') + "}\n";
    }
    return s + "}\n}\n";
  };
  auto lineFeeds = [] { return std::string(64 << 20, '\n'); };
  auto dense = [] {
    std::string s = "*GEOMOBJECT {\n*MESH {\n*MESH_NUMVERTEX 1000000\n*MESH_VERTEX_LIST {\n";
    for (int i = 0; i < 1000000; ++i) s += "*MESH_VERTEX " + std::to_string(i) + " 1 2 3\n";
    return s + "}\n}\n}\n";
  };
  const int counted = InLimitedChild(counts, 16 * kMiB, ParseAndBuildResult);
  if (counted == kNotEnforced) GTEST_SKIP() << "the address-space limit is not enforced here";
  EXPECT_EQ(counted, 0);
  EXPECT_EQ(InLimitedChild(lineFeeds, 16 * kMiB, ParseAndBuildResult), 0);
  // A million positions need 12 MB of scene records.
  EXPECT_EQ(InLimitedChild(dense, 4 * kMiB,
                           [](const std::string& text) {
                             testing::internal::CaptureStdout();
                             int r = ParseAndBuildResult(text);
                             std::string out = testing::internal::GetCapturedStdout();
                             return r == 1 && out.rfind("Err: ", 0) == 0 ? 1 : 2;
                           }),
            1);
  EXPECT_EQ(InLimitedChild(dense, 256 * kMiB, ParseAndBuildResult), 0);
}
