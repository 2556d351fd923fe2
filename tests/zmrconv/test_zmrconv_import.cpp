// The converter's import of glTF 2.0, FBX, COLLADA and OBJ, judged by what the kit draws:
// every triangle corner of the written binary model, loaded through the kit, against
// Assimp's own reading of the source turned to z-up; the textures it names; the pose at
// every key time; what it reports; and bad files.
#include "ZMR_GL.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "../common/scratch_dir.h"
#include "ZMR_Base.h"
#include "ZMR_Image.h"
#include "ZMX_Base.h"
#include "assimp_reference.h"
#include "model/files/zmx_model_files.h"
#include "run_zmrconv.h"

namespace fs = std::filesystem;

namespace {

const std::string kAssets = std::string(ZMR_TESTDATA) + "/assets";

// A binary model as the kit loads it: its records, and the model that animates them.
class KitModel {
 public:
  explicit KitModel(const std::string& asb) {
    EXPECT_EQ(ZmxAsb_Read(asb.c_str(), &m_Header, &m_pMtl, &m_pGeo), 0) << asb;
    EXPECT_EQ(
        ZMX_CreateModel("Ase Bin", &m_pModel, nullptr, (ZMR_HANDLE)asb.c_str(), nullptr, nullptr),
        0);
  }
  ~KitModel() {
    delete[] m_pMtl;
    delete[] m_pGeo;
    ZMX_DestroyModel(&m_pModel);
  }
  const ZMXASE_HEADER& Header() const { return m_Header; }
  const ZMXASB_MTL& Mtl(INT i) const { return m_pMtl[i]; }
  const ZMXASB_GEO& Geo(INT i) const { return m_pGeo[i]; }

  // Every drawn corner, geometry by geometry and face by face, through the world matrix
  // the file stores (seconds < 0) or the one FrameMove makes at that time.
  std::vector<RefCorner> Corners(double seconds) {
    if (seconds >= 0 && m_pModel) {
      DOUBLE t = seconds;
      m_pModel->SetAttrib(ZMXMODEL_TIME, &t);
      m_pModel->FrameMove();
    }
    std::vector<RefCorner> out;
    for (INT i = 0; m_pGeo && i < m_Header.nGeo; ++i) {
      const ZMXASB_GEO& g = m_pGeo[i];
      ZMXMATRIX world = g.mtW;
      struct {
        INT index;
        FLOAT m[16];
      } q = {i, {}};
      if (seconds >= 0 && m_pModel && m_pModel->GetAttrib(ZMXMODEL_GEO_WORLD, &q) == 0)
        world = ZMXMATRIX(q.m);
      for (INT f = 0; f < g.nRfce; ++f)
        for (uint16_t c : {g.pRfce[f].a, g.pRfce[f].b, g.pRfce[f].c}) {
          const FLOAT* v = (const FLOAT*)((const BYTE*)g.pRvtx + (size_t)c * g.nStrd);
          ZMXVECTOR3 local(v[0], v[1], v[2]), p;
          world.TransformCoord(&p, &local);
          RefCorner rc = {p.x, p.y, p.z, 0, 0};
          if (g.nFVF == ZMXASE_FVF_POSTEX) rc.u = v[3], rc.v = v[4];
          out.push_back(rc);
        }
    }
    return out;
  }

 private:
  ZMXASE_HEADER m_Header;
  ZMXASB_MTL* m_pMtl = nullptr;
  ZMXASB_GEO* m_pGeo = nullptr;
  IZMX_Model* m_pModel = nullptr;
};

// Corner by corner: positions within a ten-thousandth of the scene's size, u, v exactly
// as float carries them.
void ExpectSameCorners(const std::vector<RefCorner>& kit, const std::vector<RefCorner>& src,
                       const std::string& what) {
  ASSERT_EQ(kit.size(), src.size()) << what;
  double extent = 1;
  for (const RefCorner& c : src)
    extent = std::max({extent, std::fabs(c.x), std::fabs(c.y), std::fabs(c.z)});
  const double tol = 1e-4 * extent;
  size_t bad = 0;
  for (size_t k = 0; k < kit.size(); ++k) {
    const RefCorner &a = kit[k], &b = src[k];
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol &&
        std::fabs(a.u - b.u) <= 1e-6 && std::fabs(a.v - b.v) <= 1e-6)
      continue;
    if (bad++ == 0)
      ADD_FAILURE() << what << ": corner " << k << " is (" << a.x << ", " << a.y << ", " << a.z
                    << "; " << a.u << ", " << a.v << "), the source's (" << b.x << ", " << b.y
                    << ", " << b.z << "; " << b.u << ", " << b.v << ")";
  }
  EXPECT_EQ(bad, 0u) << what << ": corners that differ, of " << kit.size();
}

// The converter's warning lines for file that say what.
size_t WarningLines(const std::string& err, const std::string& file, const std::string& what) {
  std::istringstream lines(err);
  size_t n = 0;
  for (std::string line; std::getline(lines, line);)
    n += line.rfind("zmrconv: " + file + ": warning: ", 0) == 0 &&
         line.find(what) != std::string::npos;
  return n;
}

std::string Stem(const std::string& path) { return fs::path(path).replace_extension().string(); }

std::string Base64(const std::string& b) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < b.size(); i += 3) {
    uint32_t v = (uint32_t)(uint8_t)b[i] << 16;
    if (i + 1 < b.size()) v |= (uint32_t)(uint8_t)b[i + 1] << 8;
    if (i + 2 < b.size()) v |= (uint8_t)b[i + 2];
    out += digits[v >> 18 & 63];
    out += digits[v >> 12 & 63];
    out += i + 1 < b.size() ? digits[v >> 6 & 63] : '=';
    out += i + 2 < b.size() ? digits[v & 63] : '=';
  }
  return out;
}

// A glTF file with its buffer inline: accessors added one by one, mesh 0 the triangle of
// accessors 0 (positions) and 1 (indices).
class GltfFixture {
 public:
  int Accessor(const void* p, size_t n, const std::string& desc) {
    while (m_sBytes.size() % 4) m_sBytes += '\0';
    const std::string sep = m_nCount ? "," : "";
    m_sViews += sep + "{\"buffer\":0,\"byteOffset\":" + std::to_string(m_sBytes.size()) +
                ",\"byteLength\":" + std::to_string(n) + "}";
    m_sAccessors += sep + "{\"bufferView\":" + std::to_string(m_nCount) + "," + desc + "}";
    m_sBytes.append((const char*)p, n);
    return m_nCount++;
  }
  template <class T>
  int Accessor(const std::vector<T>& v, const std::string& desc) {
    return Accessor(v.data(), v.size() * sizeof(T), desc);
  }
  // The file's text, written to path.
  std::string Write(const std::string& path, const std::string& nodes,
                    const std::string& animations = "") {
    std::string json =
        "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":" +
        nodes + ",\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1}]}]" +
        (animations.empty() ? "" : ",\"animations\":" + animations) +
        ",\"buffers\":[{\"byteLength\":" + std::to_string(m_sBytes.size()) +
        ",\"uri\":\"data:application/octet-stream;base64," + Base64(m_sBytes) +
        "\"}],\"bufferViews\":[" + m_sViews + "],\"accessors\":[" + m_sAccessors + "]}";
    WriteBytes(path, json.data(), json.size());
    return json;
  }

 private:
  std::string m_sBytes, m_sViews, m_sAccessors;
  int m_nCount = 0;
};

// The triangle (0,0,0), (1,0,0), (0,1,0) with the indices given.
GltfFixture Triangle(const std::vector<uint16_t>& indices) {
  GltfFixture g;
  const std::vector<float> pos = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  g.Accessor(
      pos, "\"componentType\":5126,\"count\":3,\"type\":\"VEC3\",\"min\":[0,0,0],\"max\":[1,1,0]");
  g.Accessor(indices, "\"componentType\":5123,\"count\":3,\"type\":\"SCALAR\"");
  return g;
}

}  // namespace

// Every real file converts in one run; what the kit draws of it at rest, and at every key
// time of its animation, is what the source shows; its textures are there and decode; what
// the kit cannot draw is said once.
TEST(ZmrconvImport, RealScenesDrawAsTheirSources) {
  struct Asset {
    const char* path;
    const char* warning;  // a line the converter must print, once; null for none expected
    INT fps, last;        // the scene's frame speed and last frame
  };
  const Asset assets[] = {
      {"glTF2/BoxTextured-glTF/BoxTextured.gltf", nullptr, 30, 0},
      {"glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", nullptr, 30, 0},
      {"glTF2/AnimatedMorphCube/glTF/AnimatedMorphCube.gltf", "morph targets ignored", 30, 126},
      {"glTF2/simple_skin/simple_skin.gltf", "skinned mesh written in its bind pose", 30, 165},
      {"FBX/box_orphant_embedded_texture.fbx", "second UV sets ignored", 30, 0},
      {"FBX/cubes_with_names.fbx", "no texture: the kit draws only textured geometry", 30, 0},
      {"Collada/duck.dae", nullptr, 30, 0},
      {"Collada/kwxport_test_vcolors.dae", "vertex colours ignored", 30, 0},
      {"Collada/anims_with_full_rotations_between_keys.DAE", nullptr, 60, 718},
      {"OBJ/spider.obj", nullptr, 30, 0},
  };
  ScratchDir dir;
  fs::copy(kAssets, dir.Dir(), fs::copy_options::recursive);
  std::vector<std::string> args;
  for (const Asset& a : assets) args.push_back(a.path);
  Result r = RunConv(dir.Dir(), args);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("zmrconv: 10 of 10 files converted\n"), std::string::npos) << r.out;

  for (const Asset& a : assets) {
    SCOPED_TRACE(a.path);
    const std::string src = dir.Path(a.path);
    if (a.warning) {
      EXPECT_EQ(WarningLines(r.err, a.path, a.warning), 1u) << r.err;
    }
    for (const char* tail : {".ast", "Cnf.txt"}) EXPECT_TRUE(fs::exists(Stem(src) + tail)) << tail;

    Assimp::Importer importer;
    const aiScene* s = importer.ReadFile(src, aiProcess_Triangulate);
    ASSERT_TRUE(s) << importer.GetErrorString();
    KitModel kit(Stem(src) + ".asb");
    EXPECT_EQ(kit.Header().nFrmS, a.fps);
    EXPECT_EQ(kit.Header().nFrmL, a.last);
    const std::vector<RefCorner> rest = RefCorners(*s, nullptr, 0);
    ExpectSameCorners(kit.Corners(-1), rest, "at rest as stored");

    const aiAnimation* anim = s->mNumAnimations ? s->mAnimations[0] : nullptr;
    if (anim && anim->mNumChannels) {
      const double tps = anim->mTicksPerSecond > 0 ? anim->mTicksPerSecond : 25;
      for (double t : RefKeyTimes(*anim)) {
        ExpectSameCorners(kit.Corners(t), RefCorners(*s, anim, t * tps),
                          "at the key time " + std::to_string(t) + " s");
      }
    } else {
      ExpectSameCorners(kit.Corners(0), rest, "at rest through the hierarchy");
    }

    // Each material with a base colour or diffuse texture in the source names one that is
    // there, beside the model or where the source put it, and decodes; an embedded one is
    // written out as it was embedded.
    ASSERT_EQ(kit.Header().nMtl, (INT)s->mNumMaterials);
    for (unsigned i = 0; i < s->mNumMaterials; ++i) {
      aiString path;
      if (s->mMaterials[i]->GetTexture(aiTextureType_BASE_COLOR, 0, &path) != AI_SUCCESS &&
          s->mMaterials[i]->GetTexture(aiTextureType_DIFFUSE, 0, &path) != AI_SUCCESS) {
        EXPECT_STREQ(kit.Mtl(i).sTex, "") << "material " << i;
        continue;
      }
      const std::string tex = fs::path(src).parent_path() / kit.Mtl(i).sTex;
      ASSERT_TRUE(kit.Mtl(i).sTex[0] && fs::is_regular_file(tex))
          << "material " << i << ": " << tex;
      std::vector<char> name(tex.begin(), tex.end());
      name.push_back('\0');
      IZMR_Image* image = nullptr;
      INT key = 0;
      EXPECT_GE(ZMR_CreateImage(nullptr, &image, name.data(), nullptr, &key, nullptr), 0) << tex;
      ZMR_DestroyImage(&image);
      if (const aiTexture* t = s->GetEmbeddedTexture(path.C_Str())) {
        ASSERT_EQ(t->mHeight, 0u) << "the assets embed compressed images";
        std::vector<uint8_t> bytes((const uint8_t*)t->pcData,
                                   (const uint8_t*)t->pcData + t->mWidth);
        EXPECT_EQ(ReadBytes(tex), bytes) << tex;
      }
    }
  }
}

// Node names are kept, made unique where the source repeats one, and parents linked by
// them: FBX's Cyrillic 'Куб1' twice, under two parents.
TEST(ZmrconvImport, NodeNamesKeptAndMadeUnique) {
  ScratchDir dir;
  fs::copy_file(kAssets + "/FBX/cubes_with_names.fbx", dir.Path("cubes.fbx"));
  ASSERT_EQ(RunConv(dir.Dir(), {"cubes.fbx"}).status, 0);
  KitModel kit(dir.Path("cubes.asb"));
  struct Geo {
    const char* name;
    INT parent;
  };
  const Geo want[] = {{"RootNode", -1}, {"Cube2", 0}, {"Куб1", 1}, {"Cube3", 0}, {"Куб1~2", 3}};
  ASSERT_EQ(kit.Header().nGeo, 5);
  for (INT i = 0; i < 5; ++i) {
    EXPECT_STREQ(kit.Geo(i).sName, want[i].name) << i;
    EXPECT_EQ(kit.Geo(i).nPrnt, want[i].parent) << i;
  }
  std::string cnf = ReadText(dir.Path("cubesCnf.txt"));
  EXPECT_NE(cnf.find("\t*NODE_NAME\t\"Куб1~2\"\n\t*NODE_PARENT\t\"Cube3\"\n"), std::string::npos)
      << cnf;
}

// A mesh past what 16-bit indices reach comes out in several geometries under its node,
// each within the reach, every triangle drawn where the source has it.
TEST(ZmrconvImport, MeshPastTheIndexReachIsSplitWhole) {
  ScratchDir dir;
  const int n = 260;  // 67,600 vertices
  {
    std::ofstream obj(dir.Path("grid.obj"));
    obj << "o grid\n";
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) obj << "v " << x << " " << (x * y % 7) * 0.1 << " " << y << "\n";
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) obj << "vt " << x / (n - 1.0) << " " << y / (n - 1.0) << "\n";
    for (int y = 0; y + 1 < n; ++y)
      for (int x = 0; x + 1 < n; ++x) {
        int a = y * n + x + 1, b = a + 1, c = a + n, d = c + 1;
        obj << "f " << a << "/" << a << " " << b << "/" << b << " " << d << "/" << d << " " << c
            << "/" << c << "\n";
      }
  }
  Result r = RunConv(dir.Dir(), {"grid.obj"});
  ASSERT_EQ(r.status, 0) << r.err;
  KitModel kit(dir.Path("grid.asb"));
  INT parts = 0;
  for (INT i = 0; i < kit.Header().nGeo; ++i) {
    if (kit.Geo(i).nRfce == 0) continue;
    ++parts;
    EXPECT_LE(kit.Geo(i).nRvtx, 65536) << kit.Geo(i).sName;
  }
  EXPECT_GE(parts, 2);
  Assimp::Importer importer;
  const aiScene* s = importer.ReadFile(dir.Path("grid.obj"), aiProcess_Triangulate);
  ASSERT_TRUE(s);
  ExpectSameCorners(kit.Corners(0), RefCorners(*s, nullptr, 0), "grid");
}

// Rigid node animation: a scaled arm turning about a slanted axis by more than half a turn
// between keys, keyed at 1/24 s, with a hand on it that moves: the kit's pose matches the
// source's at rest (which no key shows), at every key time and half-way between keys.
TEST(ZmrconvImport, RigidAnimationPosedAtAndBetweenKeys) {
  ScratchDir dir;
  GltfFixture g = Triangle({0, 1, 2});
  auto quat = [](double deg) {
    const double n = std::sqrt(14.0), h = deg * M_PI / 360;
    return std::vector<float>{(float)(std::sin(h) / n), (float)(2 * std::sin(h) / n),
                              (float)(3 * std::sin(h) / n), (float)std::cos(h)};
  };
  std::vector<float> turns;
  for (double deg : {0.0, 60.0, 200.0}) {
    std::vector<float> q = quat(deg);
    turns.insert(turns.end(), q.begin(), q.end());
  }
  const std::vector<float> turnTimes = {0, 1 / 24.0f, 0.5f}, moveTimes = {0, 0.25f};
  const std::vector<float> moves = {1, 0, 0, 1, 1, 0.5f};
  const char* scalar = "\"componentType\":5126,\"type\":\"SCALAR\",\"count\":";
  int t0 = g.Accessor(turnTimes, std::string(scalar) + "3,\"min\":[0],\"max\":[0.5]");
  int r0 = g.Accessor(turns, "\"componentType\":5126,\"type\":\"VEC4\",\"count\":3");
  int t1 = g.Accessor(moveTimes, std::string(scalar) + "2,\"min\":[0],\"max\":[0.25]");
  int p1 = g.Accessor(moves, "\"componentType\":5126,\"type\":\"VEC3\",\"count\":2");
  auto sampler = [](int in, int out) {
    return "{\"input\":" + std::to_string(in) + ",\"output\":" + std::to_string(out) + "}";
  };
  g.Write(dir.Path("arm.gltf"),
          "[{\"name\":\"Arm\",\"scale\":[2,2,2],\"translation\":[0,0.5,0],"
          "\"rotation\":[0,0,0.38268343,0.92387953],\"children\":[1]},"
          "{\"name\":\"Hand\",\"mesh\":0,\"translation\":[1,0,0]}]",
          "[{\"name\":\"Wave\",\"samplers\":[" + sampler(t0, r0) + "," + sampler(t1, p1) +
              "],\"channels\":[{\"sampler\":0,\"target\":{\"node\":0,\"path\":\"rotation\"}},"
              "{\"sampler\":1,\"target\":{\"node\":1,\"path\":\"translation\"}}]}]");
  Result r = RunConv(dir.Dir(), {"--anim", "Wave", "arm.gltf"});
  ASSERT_EQ(r.status, 0) << r.err;

  Assimp::Importer importer;
  const aiScene* s = importer.ReadFile(dir.Path("arm.gltf"), aiProcess_Triangulate);
  ASSERT_TRUE(s && s->mNumAnimations == 1) << importer.GetErrorString();
  const aiAnimation* anim = s->mAnimations[0];
  KitModel kit(dir.Path("arm.asb"));
  EXPECT_EQ(kit.Header().nFrmS, 24) << "the rate at which every key falls on a frame";
  EXPECT_EQ(kit.Header().nFrmL, 12);
  // At rest (an eighth of a turn from the first key) as the file stores it.
  ExpectSameCorners(kit.Corners(-1), RefCorners(*s, nullptr, 0), "at rest");
  std::vector<double> times = RefKeyTimes(*anim);
  ASSERT_EQ(times.size(), 4u);
  for (size_t i = 0; i + 1 < 4; ++i) times.push_back((times[i] + times[i + 1]) / 2);
  for (double t : times) {
    ExpectSameCorners(kit.Corners(t), RefCorners(*s, anim, t * anim->mTicksPerSecond),
                      "at " + std::to_string(t) + " s");
  }
}

// Broken files, files whose buffers are missing, indices out of range, nodes that contain
// themselves: the converter's error line, exit 1, nothing written, no crash; Assimp's own
// messages in the report. A glTF of one triangle is made for each fault.
TEST(ZmrconvImport, BadInputFailsWithALine) {
  ScratchDir dir;
  fs::copy(kAssets + "/glTF2/MissingBin", dir.Path("MissingBin"));
  fs::copy(kAssets + "/invalid", dir.Path("invalid"));
  fs::copy_file(kAssets + "/glTF2/simple_skin/simple_skin.gltf", dir.Path("skin.gltf"));
  const std::string good = Triangle({0, 1, 2}).Write(dir.Path("good.gltf"), "[{\"mesh\":0}]");
  Triangle({0, 1, 7}).Write(dir.Path("range.gltf"), "[{\"mesh\":0}]");
  Triangle({0, 1, 2}).Write(dir.Path("loop.gltf"),
                            "[{\"mesh\":0,\"children\":[1]},{\"children\":[0]}]");
  WriteBytes(dir.Path("cut.gltf"), good.data(), good.size() / 2);
  WriteBytes(dir.Path("points.obj"), "v 0 0 0\nv 1 0 0\np 1 2\n", 22);
  WriteBytes(dir.Path("empty.obj"), "", 0);

  struct Case {
    std::vector<std::string> args;
    const char* line;  // the converter's line for the file
  };
  const Case cases[] = {
      {{"MissingBin/BoxTextured.gltf"},
       "zmrconv: MissingBin/BoxTextured.gltf: cannot be imported: GLTF: could not open referenced "
       "file \"BoxTextured0.bin\"\n"},
      {{"invalid/malformed.obj"},
       "zmrconv: invalid/malformed.obj: cannot be imported: OBJ: Invalid face index.\n"},
      {{"range.gltf"}, "zmrconv: range.gltf: Assimp: Some faces had out-of-range indices."},
      {{"loop.gltf"},
       "zmrconv: loop.gltf: cannot be imported: GLTF: Object at index 0 in array "
       "\"nodes\" has recursive reference to itself\n"},
      {{"cut.gltf"}, "zmrconv: cut.gltf: cannot be imported: "},
      {{"points.obj"}, "zmrconv: points.obj: holds no triangles to draw\n"},
      {{"empty.obj"}, "zmrconv: empty.obj: cannot be imported: "},
      {{"--anim", "Walk", "skin.gltf"},
       "zmrconv: skin.gltf: has no animation named Walk (it has \"\")\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    Result r = RunConv(dir.Dir(), c.args);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("zmrconv: 0 of 1 files converted, 1 failed\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.Path(Stem(c.args.back()) + ".asb")));
  }
  EXPECT_EQ(RunConv(dir.Dir(), {"good.gltf"}).status, 0) << "the fixture itself is sound";
}

// An embedded texture is written beside the model under a name made from the model's; with
// --qmtf every texture gets its .qmtf (with the colour key), also one the source names in
// another folder; a texture named as on another machine is found, a missing one said; a
// file named on the command line is never written over.
TEST(ZmrconvImport, TexturesBesideTheModel) {
  ScratchDir dir;
  fs::copy_file(kAssets + "/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", dir.Path("box.glb"));
  fs::create_directory(dir.Path("Collada"));
  fs::copy(kAssets + "/X", dir.Path("X"));
  fs::copy_file(kAssets + "/Collada/kwxport_test_vcolors.dae", dir.Path("Collada/cube.dae"));
  Result r = RunConv(dir.Dir(), {"--qmtf", "--key", "FF00FF", "box.glb", "Collada/cube.dae"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* qmtf : {"box_0.qmtf", "X/bottom.qmtf", "X/top.qmtf", "X/updown.qmtf"}) {
    std::vector<uint8_t> b = ReadBytes(dir.Path(qmtf));
    ASSERT_GE(b.size(), 64u) << qmtf;
    int32_t key = 0;
    memcpy(&key, &b[24], 4);
    EXPECT_EQ(key, 0xFF00FF) << qmtf;
  }
  KitModel kit(dir.Path("box.asb"));
  EXPECT_STREQ(kit.Mtl(0).sTex, "box_0.png");

  // Names from the artist's machine: a drive and folders that are not here, another letter
  // case; and a texture that is nowhere, said.
  fs::copy_file(kAssets + "/OBJ/SpiderTex.jpg", dir.Path("stone.jpg"));
  const std::string obj =
      "mtllib wall.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
      "usemtl stone\nf 1/1 2/2 3/3\nusemtl moss\nf 3/3 2/2 1/1\n";
  const std::string mtl =
      "newmtl stone\nmap_Kd C:\\art\\maps\\Stone.JPG\nnewmtl moss\nmap_Kd moss.png\n";
  WriteBytes(dir.Path("wall.obj"), obj.data(), obj.size());
  WriteBytes(dir.Path("wall.mtl"), mtl.data(), mtl.size());
  r = RunConv(dir.Dir(), {"wall.obj"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("zmrconv: wall.obj: warning: texture moss.png not found"), std::string::npos)
      << r.err;
  KitModel wall(dir.Path("wall.asb"));
  std::set<std::string> names;
  for (INT i = 0; i < wall.Header().nMtl; ++i) names.insert(wall.Mtl(i).sTex);
  EXPECT_TRUE(names.count("stone.jpg")) << "the file of that name here, whatever its case";
  EXPECT_FALSE(names.count("moss.png"));
  KitModel cube(dir.Path("Collada/cube.asb"));
  EXPECT_STREQ(cube.Mtl(0).sTex, "../X/bottom.tga");

  WriteBytes(dir.Path("box_0.png"), "mine", 4);
  fs::remove(dir.Path("box.asb"));
  r = RunConv(dir.Dir(), {"box.glb", "box_0.png"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("zmrconv: box.glb: would write over box_0.png, which is also a source file"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(ReadText(dir.Path("box_0.png")), "mine");
  EXPECT_FALSE(fs::exists(dir.Path("box.asb")));
}

LRESULT WndProc(ZMR_HWND, UINT, WPARAM, LPARAM) { return 0; }

// What the user sees: converted scenes load their textures through the kit, one written out
// of the source and three in a folder beside the model's, and draw them with real GL,
// which draws nothing of them before.
TEST(ZmrconvImport, ConvertedScenesDrawTextured) {
  ScratchDir dir;
  fs::copy(kAssets, dir.Dir(), fs::copy_options::recursive);
  const char* const scenes[] = {"glTF2/BoxTextured-glTF-Binary/BoxTextured.glb",
                                "Collada/kwxport_test_vcolors.dae"};
  ASSERT_EQ(RunConv(dir.Dir(), {scenes[0], scenes[1]}).status, 0);

  const INT W = 64, H = 64;
  ZMR_Init();
  ZMR_HWND hWnd = ZMR_CreateWindow(&WndProc, "converted scenes", W, H);
  ASSERT_NE(nullptr, hWnd);
  PZMR_DEVICE dev = nullptr;
  ASSERT_EQ(0, ZMR_CreateDevice(nullptr, &dev, hWnd, nullptr, nullptr, nullptr));
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  for (const char* scene : scenes) {
    SCOPED_TRACE(scene);
    const std::string asb = Stem(dir.Path(scene)) + ".asb";
    // Looked at from above, the whole scene in view.
    double extent = 0;
    for (const RefCorner& c : KitModel(asb).Corners(-1))
      extent = std::max({extent, std::fabs(c.x), std::fabs(c.y), std::fabs(c.z)});
    ASSERT_GT(extent, 0);
    ZMXMATRIX view;
    view.Identity();
    view._11 = view._22 = view._33 = (FLOAT)(0.9 / extent);
    dev->SetTransform(ZMR_TS_VIEW, &view);
    ZMXMATRIX projection;
    projection.Identity();
    dev->SetTransform(ZMR_TS_PROJECTION, &projection);
    IZMX_Model* model = nullptr;
    ASSERT_EQ(0,
              ZMX_CreateModel("Ase Bin", &model, dev, (ZMR_HANDLE)asb.c_str(), nullptr, nullptr));
    auto drawn = [&] {
      model->FrameMove();
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      model->Render();
      std::vector<GLubyte> p((size_t)W * H * 4);
      glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
      size_t n = 0;
      for (size_t i = 0; i < p.size(); i += 4) n += p[i] || p[i + 1] || p[i + 2];
      return n;
    };
    EXPECT_EQ(drawn(), 0u) << "untextured, nothing is drawn";
    INT key = 0;
    EXPECT_EQ(0, model->SetAttrib(ZMXMODEL_LOAD_TEXTURE, &key)) << "every texture found";
    EXPECT_GT(drawn(), (size_t)W * H / 10);
    ZMX_DestroyModel(&model);
  }
  ZMR_DestroyDevice(&dev);
  ZMR_Close();
}
