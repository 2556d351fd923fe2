// Small fixture files (tests/model/fixtures), each showing one way real exports differ
// from the plain case: box-mapped corners, face lines without the colon, multi/sub-object
// materials, UTF-16 names, a model named like its side file, side files standing as links,
// and an instance created twice.
#include <filesystem>
#include <set>

#include "model_fixture.h"

namespace fs = std::filesystem;

namespace {

class AseFixture : public ::testing::Test {
 protected:
  ScratchDir m_Dir;
  CZmxAseTxt* m_pM = nullptr;
  void TearDown() override { Unload(m_pM); }

  // A copy of the fixture under the given name in the scratch folder.
  std::string Copy(const std::string& fixture, const std::string& as = "") {
    std::string to = m_Dir / (as.empty() ? fixture : as);
    fs::copy_file(ZMR_SOURCE_DIR "/tests/model/fixtures/" + fixture, to);
    return to;
  }
  CZmxAseTxt* Load(const std::string& fixture) {
    m_pM = LoadTxt(Copy(fixture));
    return m_pM;
  }
};

TEST_F(AseFixture, BoxMappedCubeGetsOneVertexPerCornerPair) {
  ASSERT_TRUE(Load("cube_boxmap.ase"));
  const ZMXASE_GEO& g = m_pM->m_pGeo[0];
  EXPECT_EQ(g.nFVF, ZMXASE_FVF_POSTEX);
  EXPECT_EQ(g.nRfce, 12);
  // Eight positions and four texture vertices; the six sides have 24 corners, of which
  // four pairs agree in position and u, v: 20 distinct corners, each made once.
  EXPECT_EQ(g.nRvtx, 20);
  std::set<std::vector<FLOAT>> corners;
  const ZMXASE_VTX_T* v = (const ZMXASE_VTX_T*)g.pRvtx;
  for (INT i = 0; i < g.nRvtx; ++i) corners.insert({v[i].x, v[i].y, v[i].z, v[i].u, v[i].v});
  EXPECT_EQ(corners.size(), (size_t)g.nRvtx);
}

TEST_F(AseFixture, FaceLinesWithoutColonKeepTheirCorners) {
  ASSERT_TRUE(Load("faces_without_colon.ase"));
  ASSERT_EQ(m_pM->m_Header.nGeo, 3);
  for (INT i = 0; i < 3; ++i) {
    const ZMXASE_GEO& g = m_pM->m_pGeo[i];
    SCOPED_TRACE(g.sName);
    ASSERT_EQ(g.nRfce, 2);
    // Quad corners 0, 1, 3 and 0, 3, 2: the two triangles share one edge only.
    const ZMXASE_FACE& a = g.pRfce[0];
    const ZMXASE_FACE& b = g.pRfce[1];
    EXPECT_TRUE(a.a != a.b && a.b != a.c && a.a != a.c);
    EXPECT_EQ(a.a, b.a);
    EXPECT_EQ(a.c, b.b);
    EXPECT_NE(a.b, b.c);
  }
}

TEST_F(AseFixture, MultiMaterialTakesItsFirstSubMaterialsBitmap) {
  ASSERT_TRUE(Load("multi_submaterial.ase"));
  ASSERT_EQ(m_pM->m_Header.nMtl, 3);
  EXPECT_STREQ(m_pM->m_pMtl[0].sTex, "bark.png");  // neither the second nor none
  EXPECT_STREQ(m_pM->m_pMtl[1].sTex, "own.tga");   // its own bitmap wins
  EXPECT_STREQ(m_pM->m_pMtl[2].sTex, "plain.png");

  // With its texture, the geometry of the multi-material is drawn.
  RecordingDevice dev;
  m_pM->m_pDev = &dev;
  SetFakeTextures(m_pM->m_pMtl, m_pM->m_Header.nMtl);
  m_pM->Render();
  ClearFakeTextures(m_pM->m_pMtl, m_pM->m_Header.nMtl);
  INT draws = 0;
  for (const RecordedCall& c : dev.calls) draws += c.name == "DrawIndexedPrimitiveUPf";
  EXPECT_EQ(draws, 3);
}

TEST_F(AseFixture, Utf16NamesStayDistinctAndLinkTheirParent) {
  ASSERT_TRUE(Load("utf16_names.ase"));
  ASSERT_EQ(m_pM->m_Header.nGeo, 3);
  const ZMXASE_GEO* g = m_pM->m_pGeo;
  EXPECT_STREQ(g[0].sName, "カタカナ");
  EXPECT_STREQ(g[1].sName, "ひらがな");
  EXPECT_STREQ(g[2].sName, "子供");
  EXPECT_EQ(g[2].nPrnt, 1);
  EXPECT_FLOAT_EQ(g[2].TmInf.mtL._41, 2);  // 4 - 2
  // The animation names the second node, not the first.
  EXPECT_EQ(g[0].vTrs.size(), 0u);
  EXPECT_EQ(g[1].vTrs.size(), 2u);
  // The side files carry the names as they are.
  std::string cnf = ReadText(m_Dir / "utf16_namesCnf.txt");
  EXPECT_NE(cnf.find("\t*NODE_PARENT\t\"ひらがな\"\n"), std::string::npos) << cnf;
}

TEST_F(AseFixture, LongUtf8NameIsCutBetweenCharacters) {
  std::string text = ReadText(ZMR_SOURCE_DIR "/tests/model/fixtures/faces_without_colon.ase");
  std::string name = "ab";
  for (int i = 0; i < 11; ++i) name += "\xE3\x81\x82";  // 2 + 11 x 3 bytes; the field holds 31
  text.replace(text.find("\"Blanks\""), 8, "\"" + name + "\"");
  m_pM = LoadTxt(WriteText(m_Dir.Dir() + "/", "long.ase", text));
  ASSERT_TRUE(m_pM);
  EXPECT_EQ(std::string(m_pM->m_pGeo[0].sName), name.substr(0, 2 + 9 * 3));
}

TEST_F(AseFixture, ModelNamedLikeItsSideFileIsNotOverwritten) {
  for (const char* name : {"x.asb", "y.AST"}) {
    SCOPED_TRACE(name);
    const std::string path = Copy("cube_boxmap.ase", name);
    const std::vector<uint8_t> before = ReadBytes(path);
    m_pM = LoadTxt(path);
    ASSERT_TRUE(m_pM);
    EXPECT_EQ(m_pM->m_pGeo[0].nRfce, 12);
    EXPECT_TRUE(ReadBytes(path) == before);
    Unload(m_pM);
  }
  // The other side files are still written.
  EXPECT_TRUE(fs::is_regular_file(m_Dir / "x.ast"));
  EXPECT_TRUE(fs::is_regular_file(m_Dir / "xCnf.txt"));
  CZmxAseBin* b = LoadBin(m_Dir / "y.asb");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->m_pGeo[0].nRfce, 12);
  Unload(b);
}

// Side files standing as links are replaced by files of their own: what the links point
// to is never written.
TEST_F(AseFixture, SideFilesNeverWriteThroughALink) {
  const std::string victim = m_Dir / "victim.txt";
  WriteBytes(victim, {'k', 'e', 'e', 'p'});
  const std::string path = Copy("cube_boxmap.ase", "m.ase");
  for (const char* side : {"m.asb", "m.ast", "mCnf.txt"}) fs::create_symlink(victim, m_Dir / side);
  m_pM = LoadTxt(path);
  ASSERT_TRUE(m_pM);
  EXPECT_TRUE(ReadBytes(victim) == std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
  for (const char* side : {"m.asb", "m.ast", "mCnf.txt"}) {
    SCOPED_TRACE(side);
    EXPECT_FALSE(fs::is_symlink(m_Dir / side));
    EXPECT_GT(fs::file_size(m_Dir / side), 4u);
  }
}

// A second Create frees the first node array (the sanitizer build sees a leak) and
// attaches to the second source with its own geometry count.
TEST_F(AseFixture, InstanceCreatedTwiceFollowsTheSecondSource) {
  ASSERT_TRUE(Load("faces_without_colon.ase"));
  CZmxAseTxt* one = LoadTxt(Copy("cube_boxmap.ase"));
  ASSERT_TRUE(one);
  IZMX_Model* inst = nullptr;
  ASSERT_EQ(ZMX_CreateModel("Ase Txt", &inst, nullptr, nullptr, one), 0);
  ASSERT_EQ(inst->Create(m_pM), 0);
  Unload(one);

  RecordingDevice dev;
  m_pM->m_pDev = &dev;
  ASSERT_EQ(inst->Create(m_pM), 0);
  SetFakeTextures(m_pM->m_pMtl, m_pM->m_Header.nMtl);
  inst->FrameMove();
  inst->Render();
  ClearFakeTextures(m_pM->m_pMtl, m_pM->m_Header.nMtl);
  INT draws = 0;
  for (const RecordedCall& c : dev.calls) draws += c.name == "DrawIndexedPrimitiveUPf";
  EXPECT_EQ(draws, 2);  // the two textured quads of the second source
  ZMX_DestroyModel(&inst);
}

}  // namespace
