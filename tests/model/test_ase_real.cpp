// Every real ASE file of the shared suite, loaded from a scratch copy, against the counts
// stored with it; then its binary model file read back and drawn alike.
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include "model_fixture.h"

namespace {

// Just enough JSON for expected.json.
struct Json {
  // NUL is the default, so a JSON null, a missing key and a value not yet filled in all look
  // alike. BOOL records only the kind, not whether it was true or false.
  enum Kind { NUL, NUM, STR, ARR, OBJ, BOOL } eKind = NUL;
  double dNum = 0;
  std::string sStr;
  std::vector<Json> vArr;
  std::vector<std::pair<std::string, Json>> vObj;

  // A missing key, or a lookup on something that is not an object, gives a shared empty value.
  // Chains such as e["scene"]["scene_lastframe"].Int(0) therefore need no checks between the
  // steps.
  const Json& operator[](const std::string& k) const {
    static const Json none;
    for (auto& kv : vObj)
      if (kv.first == k) return kv.second;
    return none;
  }
  INT Int(INT dflt) const { return eKind == NUM ? (INT)dNum : dflt; }
};

// Recursive descent over a zero-terminated text, with p as the only state. Errors are not
// reported, so the input must be well-formed JSON.
struct JsonParser {
  const char* p;
  void Ws() {
    while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') ++p;
  }
  // Entered with p on the opening quote and left with p just past the closing one.
  std::string Str() {
    std::string s;
    for (++p; *p && *p != '"'; ++p) {
      if (*p == '\\') {
        ++p;
        if (*p == 'u') {  // the suite's names are ASCII; other escapes stay as '?'
          unsigned c = (unsigned)strtoul(std::string(p + 1, 4).c_str(), nullptr, 16);
          s += c < 128 ? (char)c : '?';
          p += 4;
          continue;
        }
        s += *p == 'n' ? '\n' : *p == 't' ? '\t' : *p;
      } else
        s += *p;
    }
    ++p;
    return s;
  }
  // Leaves p right behind the value, not behind the blanks after it, so the loops below call Ws()
  // again before they look for a comma or a closing bracket.
  Json Value() {
    Json j;
    Ws();
    if (*p == '{') {
      j.eKind = Json::OBJ;
      ++p;
      for (Ws(); *p != '}'; Ws()) {
        std::string k = Str();
        Ws();
        ++p;  // ':'
        // Members stay in file order, which RealFiles() passes on as the order of the tests.
        j.vObj.emplace_back(k, Value());
        Ws();
        if (*p == ',') ++p;
      }
      ++p;
    } else if (*p == '[') {
      j.eKind = Json::ARR;
      ++p;
      for (Ws(); *p != ']'; Ws()) {
        j.vArr.push_back(Value());
        Ws();
        if (*p == ',') ++p;
      }
      ++p;
    } else if (*p == '"') {
      j.eKind = Json::STR;
      j.sStr = Str();
    } else if (!strncmp(p, "null", 4))
      p += 4;
    else if (!strncmp(p, "true", 4)) {
      j.eKind = Json::BOOL;
      p += 4;
    } else if (!strncmp(p, "false", 5)) {
      j.eKind = Json::BOOL;
      p += 5;
    } else {
      j.eKind = Json::NUM;
      char* e;
      // strtod also finds the end of the number: "12, 3" gives 12 and leaves p on the comma.
      j.dNum = strtod(p, &e);
      p = e;
    }
    return j;
  }
};

// Parsed on the first call and kept, so references into the tree stay valid while the tests run.
const Json& Expected() {
  static Json j;
  static std::string text;
  if (j.eKind == Json::NUL) {
    text = ReadText(std::string(ZMR_TESTDATA) + "/ase/expected.json");
    JsonParser jp{text.c_str()};
    j = jp.Value();
  }
  return j;
}

// Cuts at the last separator of either kind, so "maps\a/b.tga" gives "b.tga"; a name without a
// folder comes back whole.
std::string BaseAndExt(const std::string& path) {
  size_t s = path.find_last_of("/\\");
  return s == std::string::npos ? path : path.substr(s + 1);
}

bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

class AseRealFile : public ::testing::TestWithParam<std::string> {
 protected:
  // Must stay above m_sDir, whose initialiser uses it: members are initialised in the order of
  // declaration.
  ScratchDir m_Dir;
  std::string m_sDir = m_Dir.Path("");
  std::string m_sPath;
  void SetUp() override {
    m_sPath = m_sDir + BaseAndExt(GetParam());
    std::string src = ReadText(std::string(ZMR_TESTDATA) + "/ase/" + GetParam());
    ASSERT_FALSE(src.empty());
    WriteText(m_sDir, BaseAndExt(GetParam()), src);
  }
};

TEST_P(AseRealFile, LoadsWhatTheFileHolds) {
  const Json& e = Expected()["files"][GetParam()];
  // A file without an entry would otherwise be compared with zeros and empty names.
  ASSERT_EQ(e.eKind, Json::OBJ);
  CZmxAseTxt* m = LoadTxt(m_sPath);
  ASSERT_NE(m, nullptr);
  const ZMXASE_HEADER& h = m->m_Header;
  EXPECT_EQ(h.nFrmF, e["scene"]["scene_firstframe"].Int(0));
  EXPECT_EQ(h.nFrmL, e["scene"]["scene_lastframe"].Int(0));
  EXPECT_EQ(h.nFrmS, e["scene"]["scene_framespeed"].Int(0));
  EXPECT_EQ(h.nFrmT, e["scene"]["scene_ticksperframe"].Int(0));

  const Json& mtl = e["materials"];
  ASSERT_EQ(h.nMtl, e["material_count_declared"].Int(0));
  for (size_t i = 0; i < mtl.vArr.size() && (INT)i < h.nMtl; ++i) {
    const Json& b = mtl.vArr[i]["diffuse_bitmap"];
    std::string want = b.eKind == Json::STR ? BaseAndExt(b.sStr) : std::string();
    // A multi/sub-object material without a bitmap of its own takes its first
    // sub-material's, which the counts do not list.
    if (want.empty() && BaseAndExt(GetParam()) == "mundo_tree.ase") want = "mundo_tree1_bark";
    EXPECT_EQ(m->m_pMtl[i].sTex, want) << i;
  }

  const Json& geo = e["geomobjects"];
  // Files with listed problems may give fewer faces than they declare, so for them the face count
  // is only an upper bound.
  bool damaged = !e["problems"].vArr.empty();
  ASSERT_EQ(h.nGeo, (INT)geo.vArr.size());
  ExpectIndicesInside(m->m_pGeo, h.nGeo);
  for (INT i = 0; i < h.nGeo; ++i) {
    const Json& x = geo.vArr[i];
    const ZMXASE_GEO& g = m->m_pGeo[i];
    SCOPED_TRACE(g.sName);
    EXPECT_EQ(std::string(g.sName), x["node_name"].sStr.substr(0, 31));
    EXPECT_EQ(std::string(g.sPrnt), x["node_parent"].sStr);
    // The first geometry with the parent's name, ignoring case; -1 if the node has no parent or no
    // geometry bears its name.
    INT parent = -1;
    for (INT j = 0; j < h.nGeo && parent < 0 && x["node_parent"].eKind == Json::STR; ++j)
      if (SameName(x["node_parent"].sStr, m->m_pGeo[j].sName)) parent = j;
    EXPECT_EQ(g.nPrnt, parent);
    EXPECT_EQ(g.nMtl, x["material_ref"].Int(-1));

    INT nV = x["mesh_numvertex"].Int(0), nF = x["mesh_numfaces"].Int(0);
    INT nTF = x["mesh_numtvfaces"].Int(0);
    // 8 vertices with 12 texture faces and material 0 give 9; the same mesh with material -1 gives
    // 1, positions only; without vertices it is 0.
    INT fvf = nV > 0 ? (nTF > 0 && g.nMtl >= 0 ? 9 : 1) : 0;
    EXPECT_EQ(g.nFVF, fvf);
    // A textured face needs both its position and its texture indices, so 12 faces with 10 texture
    // faces leave 10.
    INT faces = fvf == 9 ? (nTF < nF ? nTF : nF) : fvf == 1 ? nF : 0;
    // Textured: one render vertex per (position, texture vertex) pair the faces use,
    // checked corner by corner in test_ase_geometry.cpp.
    if (fvf == 9) {
      // Each face corner adds at most one vertex: 12 faces can have no more than 36.
      EXPECT_LE(g.nRvtx, 3 * g.nRfce);
      EXPECT_GE(g.nRvtx, g.nRfce > 0 ? 3 : 0);
    } else {
      EXPECT_EQ(g.nRvtx, fvf == 1 ? nV : 0);
    }
    if (damaged) {
      EXPECT_LE(g.nRfce, faces);
    } else {
      EXPECT_EQ(g.nRfce, faces);
    }

    // Key tracks go to the first geometry of the animated node's name.
    INT first = i;
    for (INT j = 0; j < i; ++j)
      if (SameName(g.sName, m->m_pGeo[j].sName)) {
        first = j;
        break;
      }
    // With "Box" and then "box", the second finds first = 0 and must hold no keys.
    INT nRot = first == i ? e["rot_samples_by_node"][x["node_name"].sStr].Int(0) : 0;
    INT nPos = first == i ? e["pos_samples_by_node"][x["node_name"].sStr].Int(0) : 0;
    EXPECT_EQ((INT)g.vRot.size(), nRot);
    EXPECT_EQ((INT)g.vTrs.size(), nPos);
  }
  Unload(m);
}

// The binary model written beside the file reads back into the same render arrays,
// matrices and keys, and both models draw with the same device calls.
TEST_P(AseRealFile, BinaryModelMatchesTheText) {
  RecordingDevice devT, devB;
  // The text model has to load first, because SetUp copies only the text file and this load writes
  // the .asb read below.
  CZmxAseTxt* t = LoadTxt(m_sPath, &devT);
  ASSERT_NE(t, nullptr);
  std::string asb = m_sPath.substr(0, m_sPath.rfind('.')) + ".asb";
  CZmxAseBin* b = LoadBin(asb, &devB);
  ASSERT_NE(b, nullptr);

  // Asserted, since the text model's counts bound the loops over both models' arrays.
  ASSERT_EQ(memcmp(&t->m_Header, &b->m_Header, sizeof(ZMXASE_HEADER)), 0);
  for (INT i = 0; i < t->m_Header.nMtl; ++i)
    EXPECT_EQ(strncmp(t->m_pMtl[i].sTex, b->m_pMtl[i].sTex, 127), 0);
  for (INT i = 0; i < t->m_Header.nGeo; ++i) {
    const ZMXASE_GEO& x = t->m_pGeo[i];
    const ZMXASB_GEO& y = b->m_pGeo[i];
    SCOPED_TRACE(x.sName);
    EXPECT_STREQ(x.sName, y.sName);
    EXPECT_EQ(x.nPrnt, y.nPrnt);
    EXPECT_EQ(x.nMtl, y.nMtl);
    EXPECT_EQ(x.nFVF, y.nFVF);
    EXPECT_EQ(x.nStrd, y.nStrd);
    ASSERT_EQ(x.nRfce, y.nRfce);
    ASSERT_EQ(x.nRvtx, y.nRvtx);
    // Six bytes are the three 16-bit indices of a face. Empty arrays are not compared, as their
    // pointers need not be valid.
    EXPECT_TRUE(x.nRfce == 0 || memcmp(x.pRfce, y.pRfce, 6 * (size_t)x.nRfce) == 0);
    EXPECT_TRUE(x.nRvtx == 0 || memcmp(x.pRvtx, y.pRvtx, (size_t)x.nStrd * x.nRvtx) == 0);
    EXPECT_EQ(memcmp(&x.TmInf.mtL, &y.mtTm, sizeof(ZMXMATRIX)), 0);
    EXPECT_EQ(memcmp(&x.mtW, &y.mtW, sizeof(ZMXMATRIX)), 0);
    EXPECT_EQ(memcmp(&x.mtL, &y.mtL, sizeof(ZMXMATRIX)), 0);
    ASSERT_EQ((INT)x.vRot.size(), y.nRot);
    ASSERT_EQ((INT)x.vTrs.size(), y.nTrs);
    // One key is 20 bytes: its frame and four values.
    EXPECT_TRUE(y.nRot == 0 || memcmp(x.vRot.data(), y.pRot, 20 * (size_t)y.nRot) == 0);
    EXPECT_TRUE(y.nTrs == 0 || memcmp(x.vTrs.data(), y.pTrs, 20 * (size_t)y.nTrs) == 0);
  }

  // Without textures Render() makes only its closing call, and the comparison would show nothing
  // about the geometry.
  SetFakeTextures(t->m_pMtl, t->m_Header.nMtl);
  SetFakeTextures(b->m_pMtl, b->m_Header.nMtl);
  // Time multiplied by frame speed gives the frame: at speed 4 this is 5.2, between two whole
  // frames.
  double time = 1.3;
  for (IZMX_Model* m : {(IZMX_Model*)t, (IZMX_Model*)b}) {
    m->SetAttrib(ZMXMODEL_TIME, &time);
    m->FrameMove();
    m->Render();
  }
  ASSERT_EQ(devT.calls.size(), devB.calls.size());
  EXPECT_TRUE(devT.calls == devB.calls);
  EXPECT_EQ(devT.calls.back().name, "SetTransformIdentity");
  ClearFakeTextures(t->m_pMtl, t->m_Header.nMtl);
  ClearFakeTextures(b->m_pMtl, b->m_Header.nMtl);
  Unload(t);
  Unload(b);
}

// Called while the tests are being registered, before any SetUp. Each key is both the path below
// ase/ and the key for looking up the counts.
std::vector<std::string> RealFiles() {
  std::vector<std::string> v;
  for (auto& kv : Expected()["files"].vObj) v.push_back(kv.first);
  return v;
}

// GoogleTest takes only letters, digits and underscores, so "mundo_tree.ase" becomes
// "mundo_tree_ase". The folder is dropped, so base names must differ across folders or the test
// names collide.
std::string TestName(const testing::TestParamInfo<std::string>& info) {
  std::string n = BaseAndExt(info.param);
  for (char& c : n)
    if (!isalnum((unsigned char)c)) c = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Suite, AseRealFile, testing::ValuesIn(RealFiles()), TestName);

}  // namespace
