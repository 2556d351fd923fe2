// Assimp's scene into the kit's scene records. Assimp's scene is y-up and the kit's world
// z-up: every position, transform and key goes through (x, y, z) -> (x, -z, y), a rotation,
// so winding is kept. The kit's node transforms are rigid (its rotation keys replace a
// node's rotation and scale alike), so each node gets the rotation and translation of its
// world transform, and the scale under it is baked into the positions of its meshes.
#include "zmrconv_import.h"

#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/LogStream.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "ZMR_Util.h"

namespace fs = std::filesystem;

namespace {

// The frame rates tried, in this order, for one at which every key falls on a whole frame;
// the last one takes the keys to the nearest millisecond.
const int kFrameRates[] = {30, 24, 25, 60, 50, 48, 120, 100, 240, 1000};
const double kTicksPerSecond = 25;                  // what Assimp's scenes mean by a rate of 0
const size_t kPartVertices = ZMXASE_INDEX_MAX + 1;  // what 16-bit render indices reach
const size_t kLogLines = 8;                         // importer messages shown per file

// Collects the importer's warnings and errors for the file being converted, each once and
// the first few of them: a broken file can make it repeat one message per element.
class LogCollector : public Assimp::LogStream {
 public:
  void write(const char* message) override {
    if (!m_pLines) return;
    std::string s(message);
    // "Warn,  T0: text\n": the severity and the thread go, the text stays.
    size_t colon = s.find(": ");
    if (colon != std::string::npos && colon < 16) s.erase(0, colon + 2);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    if (s.empty() || !m_Seen.insert(s).second) return;
    if (m_Seen.size() > kLogLines)
      ++m_nMore;
    else
      m_pLines->push_back("Assimp: " + s);
  }
  void Begin(std::vector<std::string>* lines) {
    m_pLines = lines;
    m_Seen.clear();
    m_nMore = 0;
  }
  // Stops collecting; error, the import's own failure, is not repeated.
  void End(const std::string& error) {
    auto& l = *m_pLines;
    l.erase(std::remove_if(
                l.begin(), l.end(),
                [&](const std::string& s) { return error.find(s.substr(8)) != std::string::npos; }),
            l.end());
    if (m_nMore) l.push_back("Assimp: " + std::to_string(m_nMore) + " more messages not shown");
    m_pLines = nullptr;
  }

 private:
  std::vector<std::string>* m_pLines = nullptr;
  std::set<std::string> m_Seen;
  size_t m_nMore = 0;
};

LogCollector* Log() {
  static LogCollector* log = [] {
    Assimp::DefaultLogger::create(nullptr, Assimp::Logger::NORMAL, 0);
    LogCollector* c = new LogCollector;  // the logger owns its streams
    Assimp::DefaultLogger::get()->attachStream(c, Assimp::Logger::Warn | Assimp::Logger::Err);
    return c;
  }();
  return log;
}

// Assimp's column-vector matrix m as the kit's row-vector one in z-up: K = C^-1 m^T C,
// with C taking (x, y, z) to (x, -z, y); the translation scaled by s (the unit).
ZMXMATRIX ToKit(const aiMatrix4x4& m, double s) {
  static const double C[4][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}};
  double t[4][4], u[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      t[i][j] = 0;
      for (int k = 0; k < 4; ++k) t[i][j] += m[k][i] * C[k][j];  // m^T C
    }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      u[i][j] = 0;
      for (int k = 0; k < 4; ++k) u[i][j] += C[k][i] * t[k][j];  // C^T = C^-1
    }
  ZMXMATRIX k;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) k(i, j) = (FLOAT)(i == 3 && j < 3 ? u[i][j] * s : u[i][j]);
  return k;
}

ZMXVECTOR3 ToKit(const aiVector3D& v, double s) {
  return ZMXVECTOR3((FLOAT)(v.x * s), (FLOAT)(-v.z * s), (FLOAT)(v.y * s));
}

// The rotation and translation of m, its scale dropped.
aiMatrix4x4 Rigid(const aiMatrix4x4& m) {
  aiVector3D scale, at;
  aiQuaternion rot;
  m.Decompose(scale, rot, at);
  return aiMatrix4x4(aiVector3D(1, 1, 1), rot, at);
}

// The quaternion whose matrix, as the kit's animation makes it, is the rotation of m.
void KitRotation(const ZMXMATRIX& m, ZMXASE_KEY* k) {
  double x, y, z, w, tr = m(0, 0) + m(1, 1) + m(2, 2);
  if (tr > 0) {
    double s = std::sqrt(tr + 1) * 2;
    w = s / 4, x = (m(2, 1) - m(1, 2)) / s, y = (m(0, 2) - m(2, 0)) / s,
    z = (m(1, 0) - m(0, 1)) / s;
  } else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
    double s = std::sqrt(1 + m(0, 0) - m(1, 1) - m(2, 2)) * 2;
    w = (m(2, 1) - m(1, 2)) / s, x = s / 4, y = (m(0, 1) + m(1, 0)) / s,
    z = (m(0, 2) + m(2, 0)) / s;
  } else if (m(1, 1) > m(2, 2)) {
    double s = std::sqrt(1 + m(1, 1) - m(0, 0) - m(2, 2)) * 2;
    w = (m(0, 2) - m(2, 0)) / s, x = (m(0, 1) + m(1, 0)) / s, y = s / 4,
    z = (m(1, 2) + m(2, 1)) / s;
  } else {
    double s = std::sqrt(1 + m(2, 2) - m(0, 0) - m(1, 1)) * 2;
    w = (m(1, 0) - m(0, 1)) / s, x = (m(0, 2) + m(2, 0)) / s, y = (m(1, 2) + m(2, 1)) / s,
    z = s / 4;
  }
  k->x = (FLOAT)x, k->y = (FLOAT)y, k->z = (FLOAT)z, k->w = (FLOAT)w;
}

// A track's value at time t: held before its first key and after its last one.
template <class Key, class Value, class Mix>
Value Sample(const Key* keys, unsigned n, double t, const Value& rest, Mix mix) {
  if (n == 0) return rest;
  const Key* hi =
      std::upper_bound(keys, keys + n, t, [](double t, const Key& k) { return t < k.mTime; });
  if (hi == keys) return keys[0].mValue;
  if (hi == keys + n) return keys[n - 1].mValue;
  const Key* lo = hi - 1;
  double span = hi->mTime - lo->mTime;
  return mix(lo->mValue, hi->mValue, (float)(span > 0 ? (t - lo->mTime) / span : 0));
}

aiVector3D Lerp(const aiVector3D& a, const aiVector3D& b, float f) { return a + (b - a) * f; }

aiQuaternion Slerp(const aiQuaternion& a, const aiQuaternion& b, float f) {
  aiQuaternion q;
  aiQuaternion::Interpolate(q, a, b, f);
  return q.Normalize();
}

bool SameScale(const aiVector3D& a, const aiVector3D& b) {
  return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f &&
         std::fabs(a.z - b.z) < 1e-5f;
}

// Calls f with the time, in ticks, of every key of the channel.
template <class F>
void ForEachKey(const aiNodeAnim& a, F f) {
  for (unsigned k = 0; k < a.mNumPositionKeys; ++k) f(a.mPositionKeys[k].mTime);
  for (unsigned k = 0; k < a.mNumRotationKeys; ++k) f(a.mRotationKeys[k].mTime);
  for (unsigned k = 0; k < a.mNumScalingKeys; ++k) f(a.mScalingKeys[k].mTime);
}

struct Node {
  const aiNode* p;
  int nPrnt;                          // index in the node list, -1 for the root
  int nGeo;                           // its geometry
  const aiNodeAnim* pAnim = nullptr;  // its channel in the animation taken
  aiVector3D vScale, vPos;            // rest pose
  aiQuaternion qRot;
  aiMatrix4x4 mtWorld;   // at the time being sampled
  std::set<int> frames;  // its keys' frames
};

// The node's transform relative to its parent at time t, or at rest.
aiMatrix4x4 LocalAt(const Node& n, double t, bool rest) {
  const aiNodeAnim* a = n.pAnim;
  if (!a || rest) return aiMatrix4x4(n.vScale, n.qRot, n.vPos);
  return aiMatrix4x4(Sample(a->mScalingKeys, a->mNumScalingKeys, t, n.vScale, Lerp),
                     Sample(a->mRotationKeys, a->mNumRotationKeys, t, n.qRot, Slerp),
                     Sample(a->mPositionKeys, a->mNumPositionKeys, t, n.vPos, Lerp));
}

void WorldsAt(std::vector<Node>& nodes, double t, bool rest = false) {
  for (Node& n : nodes)
    n.mtWorld = n.nPrnt < 0 ? LocalAt(n, t, rest) : nodes[n.nPrnt].mtWorld * LocalAt(n, t, rest);
}

// The first bytes of name that fit a geometry name, cut between UTF-8 characters.
std::string Cut(const std::string& name, size_t max) {
  if (name.size() <= max) return name;
  size_t n = max;
  while (n > 0 && ((unsigned char)name[n] & 0xC0) == 0x80) --n;
  return name.substr(0, n);
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}

// Geometry names, unique the way the kit links parents (ASCII letter case ignored).
class Names {
 public:
  std::string Take(const std::string& wanted) {
    const size_t max = ZMXASE_NAME_LEN - 1;
    std::string base = wanted.empty() ? "node" : wanted;
    std::string name = Cut(base, max);
    for (int n = 2; !m_Used.insert(Lower(name)).second; ++n) {
      std::string tail = "~" + std::to_string(n);
      name = Cut(base, max - tail.size()) + tail;
    }
    return name;
  }

 private:
  std::set<std::string> m_Used;
};

void SetName(char (&field)[ZMXASE_NAME_LEN], const std::string& s) {
  memset(field, 0, sizeof(field));
  memcpy(field, s.data(), std::min(s.size(), sizeof(field) - 1));
}

std::string Slashes(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  while (s.compare(0, 2, "./") == 0) s.erase(0, 2);
  return s;
}

// path as it lies in the folder: the name itself, or the one entry of each folder on the
// way that differs from it only in ASCII letter case (files named on another system).
std::string FindFile(const std::string& path) {
  std::error_code ec;
  if (path.empty() || fs::exists(path, ec)) return path;
  fs::path found;
  for (const fs::path& part : fs::path(path)) {
    fs::path next = found / part;
    if (!fs::exists(next, ec) && part != "..") {
      fs::path dir = found.empty() ? fs::path(".") : found;
      bool hit = false;
      for (const auto& e : fs::directory_iterator(dir, ec))
        if (KzStr_CompareNoCase(e.path().filename().c_str(), part.c_str()) == 0) {
          next = found / e.path().filename();
          hit = true;
          break;
        }
      if (!hit) return "";
    }
    found = next;
  }
  return found.string();
}

std::string ExtOfHint(const char* hint) {
  std::string h = Lower(hint);
  return h == "jpeg" ? ".jpg" : "." + h;
}

bool KitDecodes(const std::string& file) {
  std::string ext = Lower(fs::path(file).extension().string());
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".tga" || ext == ".bmp";
}

// An uncompressed embedded texture as a 32-bit TGA, top row first.
std::vector<uint8_t> Tga(const aiTexture& t) {
  std::vector<uint8_t> b(18, 0);
  b[2] = 2;
  b[12] = (uint8_t)t.mWidth, b[13] = (uint8_t)(t.mWidth >> 8);
  b[14] = (uint8_t)t.mHeight, b[15] = (uint8_t)(t.mHeight >> 8);
  b[16] = 32, b[17] = 0x28;
  const uint8_t* p = (const uint8_t*)t.pcData;  // aiTexel is b, g, r, a as TGA stores it
  b.insert(b.end(), p, p + (size_t)t.mWidth * t.mHeight * 4);
  return b;
}

// The file name beside the model for an embedded texture: the model's base name, then
// the texture's own base name or its index.
std::string EmbeddedName(const std::string& stem, const aiTexture& t, unsigned index) {
  std::string own = fs::path(Slashes(t.mFilename.C_Str())).stem().string();
  for (char& c : own)
    if (!isalnum((unsigned char)c) && c != '-' && c != '_') c = '_';
  if (own.empty()) own = std::to_string(index);
  std::string ext = t.mHeight == 0 ? ExtOfHint(t.achFormatHint) : ".tga";
  return stem + "_" + own + ext;
}

class Importer {
 public:
  Importer(const aiScene& s, const std::string& file, ZmrConvImport* out)
      : m_Scene(s), m_sStem(fs::path(file).stem().string()), m_Out(*out) {}

  std::string Run(const std::string& anim);

 private:
  std::string TakeAnimation(const std::string& name);
  std::string WalkNodes();
  void Materials();
  void Meshes(const Node& n);
  void Keys();
  void Notes();
  void Warn(const std::string& s) { m_Out.notes.push_back("warning: " + s); }

  const aiScene& m_Scene;
  std::string m_sStem;
  ZmrConvImport& m_Out;
  double m_dUnit = 1;
  const aiAnimation* m_pAnim = nullptr;
  std::vector<Node> m_vNode;
  Names m_Names;
  std::set<const aiMesh*> m_Skinned, m_Morphed, m_Coloured, m_TwoUv;
  size_t m_nUntextured = 0, m_nPrimitives = 0, m_nScaleAnimated = 0;
  std::string m_sScaleAnimated;
};

std::string Importer::Run(const std::string& anim) {
  // An FBX file says how many centimetres a unit is (a float here, a double in other
  // versions of Assimp); the kit's unit is the metre.
  double cm = 0;
  float f = 0;
  if (m_Scene.mMetaData && m_Scene.mMetaData->Get("UnitScaleFactor", f))
    cm = f;
  else if (m_Scene.mMetaData)
    m_Scene.mMetaData->Get("UnitScaleFactor", cm);
  if (cm > 0) m_dUnit = cm / 100;
  std::string error = TakeAnimation(anim);
  if (error.empty()) error = WalkNodes();
  if (!error.empty()) return error;
  Materials();
  WorldsAt(m_vNode, 0, true);
  for (const Node& n : m_vNode) {
    ZMXASE_SCN_GEO& g = m_Out.scene.vGeo[n.nGeo];
    g.mtTm = ToKit(Rigid(n.mtWorld), m_dUnit);
    Meshes(n);
  }
  if (std::all_of(m_Out.scene.vGeo.begin(), m_Out.scene.vGeo.end(),
                  [](const ZMXASE_SCN_GEO& g) { return g.vFace.empty(); }))
    return "holds no triangles to draw";
  Keys();
  Notes();
  return "";
}

std::string Importer::TakeAnimation(const std::string& name) {
  if (m_Scene.mNumAnimations == 0) {
    if (!name.empty()) return "has no animation, so none named " + name;
    return "";
  }
  if (name.empty()) {
    m_pAnim = m_Scene.mAnimations[0];
    if (m_Scene.mNumAnimations > 1)
      Warn(std::to_string(m_Scene.mNumAnimations) + " animations: the first, \"" +
           m_pAnim->mName.C_Str() + "\", taken (--anim NAME takes another)");
    return "";
  }
  std::string names;
  for (unsigned i = 0; i < m_Scene.mNumAnimations; ++i) {
    if (name == m_Scene.mAnimations[i]->mName.C_Str()) {
      m_pAnim = m_Scene.mAnimations[i];
      return "";
    }
    names += std::string(i ? ", \"" : "\"") + m_Scene.mAnimations[i]->mName.C_Str() + "\"";
  }
  return "has no animation named " + name + " (it has " + names + ")";
}

// Every node in parent-first order, each with a geometry of its own.
std::string Importer::WalkNodes() {
  std::map<std::string, const aiNodeAnim*> channels;
  for (unsigned i = 0; m_pAnim && i < m_pAnim->mNumChannels; ++i)
    channels[m_pAnim->mChannels[i]->mNodeName.C_Str()] = m_pAnim->mChannels[i];
  std::set<const aiNode*> seen;
  std::vector<std::pair<const aiNode*, int>> todo = {{m_Scene.mRootNode, -1}};
  while (!todo.empty()) {
    auto [p, parent] = todo.back();
    todo.pop_back();
    if (!seen.insert(p).second)
      return std::string("its node hierarchy loops back to node \"") + p->mName.C_Str() + "\"";
    Node n;
    n.p = p;
    n.nPrnt = parent;
    n.nGeo = (int)m_Out.scene.vGeo.size();
    p->mTransformation.Decompose(n.vScale, n.qRot, n.vPos);
    auto it = channels.find(p->mName.C_Str());
    if (it != channels.end()) n.pAnim = it->second;
    m_Out.scene.vGeo.emplace_back();
    ZMXASE_SCN_GEO& g = m_Out.scene.vGeo.back();
    SetName(g.sName, m_Names.Take(p->mName.C_Str()));
    if (parent >= 0) memcpy(g.sPrnt, m_Out.scene.vGeo[m_vNode[parent].nGeo].sName, sizeof(g.sPrnt));
    if (const aiNodeAnim* a = n.pAnim) {
      // A scale that stays the same is baked like the rest pose's; one that changes cannot
      // be kept, since the kit's keys carry rotation and position only.
      bool constant = true;
      for (unsigned k = 1; k < a->mNumScalingKeys; ++k)
        constant = constant && SameScale(a->mScalingKeys[k].mValue, a->mScalingKeys[0].mValue);
      if (a->mNumScalingKeys > 0 && constant) n.vScale = a->mScalingKeys[0].mValue;
      if (!constant && m_nScaleAnimated++ == 0) m_sScaleAnimated = g.sName;
    }
    m_vNode.push_back(n);
    int self = (int)m_vNode.size() - 1;
    for (unsigned i = p->mNumChildren; i-- > 0;) todo.push_back({p->mChildren[i], self});
  }
  return "";
}

// A material per material of the source, named by its base colour or diffuse texture.
void Importer::Materials() {
  std::map<const aiTexture*, std::string> written;
  for (unsigned i = 0; i < m_Scene.mNumMaterials; ++i) {
    m_Out.scene.vMtl.emplace_back();
    aiString path;
    const aiMaterial* m = m_Scene.mMaterials[i];
    if (m->GetTexture(aiTextureType_BASE_COLOR, 0, &path) != AI_SUCCESS &&
        m->GetTexture(aiTextureType_DIFFUSE, 0, &path) != AI_SUCCESS)
      continue;
    std::string name;
    if (const aiTexture* t = m_Scene.GetEmbeddedTexture(path.C_Str())) {
      auto it = written.find(t);
      if (it != written.end()) {
        name = it->second;
      } else {
        unsigned index =
            (unsigned)(std::find(m_Scene.mTextures, m_Scene.mTextures + m_Scene.mNumTextures, t) -
                       m_Scene.mTextures);
        name = EmbeddedName(m_sStem, *t, index);
        // Two embedded images of one name in different folders of the source's own.
        for (const ZmrConvEmbedded& e : m_Out.embedded)
          if (e.sName == name)
            name = fs::path(name).stem().string() + "_" + std::to_string(index) +
                   fs::path(name).extension().string();
        ZmrConvEmbedded e;
        e.sName = name;
        if (t->mHeight == 0)
          e.bytes.assign((const uint8_t*)t->pcData, (const uint8_t*)t->pcData + t->mWidth);
        else
          e.bytes = Tga(*t);
        m_Out.embedded.push_back(std::move(e));
        written[t] = name;
      }
    } else {
      // A path of the artist's machine ("C:/maps/stone.png") leads nowhere here: the file
      // of its name beside the model is taken then, as the kit does for an ASE scene.
      std::string given = Slashes(path.C_Str());
      name = FindFile(given);
      if (name.empty()) name = FindFile(fs::path(given).filename().string());
      if (name.empty()) {
        Warn("texture " + given + " not found: material " + std::to_string(i) +
             " is drawn without it");
        continue;
      }
    }
    if (name.size() >= ZMXASB_TEX_LEN) {
      Warn("texture " + name + " has a path longer than " + std::to_string(ZMXASB_TEX_LEN - 1) +
           " characters, more than a model file holds: left out");
      continue;
    }
    if (!KitDecodes(name)) Warn("texture " + name + " is of a kind the kit does not decode");
    memcpy(m_Out.scene.vMtl.back().sTex, name.c_str(), name.size() + 1);
    if (std::find(m_Out.textures.begin(), m_Out.textures.end(), name) == m_Out.textures.end())
      m_Out.textures.push_back(name);
  }
}

// The node's meshes: the first part in the node's geometry, every further mesh or part
// of one past the 16-bit index reach in a geometry of its own under it, in the same place.
void Importer::Meshes(const Node& n) {
  std::vector<uint32_t> local;  // source vertex -> index in the part, or ~0
  int part = 0;
  for (unsigned k = 0; k < n.p->mNumMeshes; ++k) {
    const aiMesh* m = m_Scene.mMeshes[n.p->mMeshes[k]];
    if (m->mNumBones) m_Skinned.insert(m);
    if (m->mNumAnimMeshes) m_Morphed.insert(m);
    if (m->HasVertexColors(0)) m_Coloured.insert(m);
    if (m->HasTextureCoords(1)) m_TwoUv.insert(m);
    const bool uv = m->HasTextureCoords(0);
    local.assign(m->mNumVertices, ~0u);
    ZMXASE_SCN_GEO* g = nullptr;
    for (unsigned f = 0; f < m->mNumFaces; ++f) {
      const aiFace& face = m->mFaces[f];
      if (face.mNumIndices != 3) {
        ++m_nPrimitives;
        continue;
      }
      // Assimp's validation has refused a file with such a face; this is not left to it.
      if (std::max({face.mIndices[0], face.mIndices[1], face.mIndices[2]}) >= m->mNumVertices)
        continue;
      if (!g || g->vPos.size() + 3 > kPartVertices) {
        if (g) std::fill(local.begin(), local.end(), ~0u);
        if (part++ > 0) {
          size_t at = m_Out.scene.vGeo.size();
          m_Out.scene.vGeo.emplace_back();
          ZMXASE_SCN_GEO& node = m_Out.scene.vGeo[n.nGeo];
          ZMXASE_SCN_GEO& extra = m_Out.scene.vGeo[at];
          SetName(extra.sName,
                  m_Names.Take(std::string(node.sName) + "." + std::to_string(part - 1)));
          memcpy(extra.sPrnt, node.sName, sizeof(extra.sPrnt));
          extra.mtTm = node.mtTm;
        }
        g = part == 1 ? &m_Out.scene.vGeo[n.nGeo] : &m_Out.scene.vGeo.back();
        g->nMtl = (INT)m->mMaterialIndex;
      }
      ZMXASE_TRI tri;
      INT* corner[3] = {&tri.a, &tri.b, &tri.c};
      for (int c = 0; c < 3; ++c) {
        uint32_t v = face.mIndices[c];
        if (local[v] == ~0u) {
          local[v] = (uint32_t)g->vPos.size();
          g->vPos.push_back(ToKit(n.mtWorld * m->mVertices[v], m_dUnit));
          if (uv) {
            ZMXASE_UVW t;
            t.u = m->mTextureCoords[0][v].x;
            t.v = m->mTextureCoords[0][v].y;
            g->vTex.push_back(t);
          }
        }
        *corner[c] = (INT)local[v];
      }
      g->vFace.push_back(tri);
      if (uv) g->vTexFace.push_back(tri);
    }
  }
}

// Rotation and position keys of every animated node, at each frame where the node has a
// key in the source (and at frame 0, so the kit holds the first key before it as the
// source does), from the source's own pose at that time.
void Importer::Keys() {
  ZMXASE_SCN& scn = m_Out.scene;
  scn.nFrmS = kFrameRates[0];
  scn.nFrmT = 1;  // keys are stored by frame
  if (!m_pAnim) return;
  const double tps = m_pAnim->mTicksPerSecond > 0 ? m_pAnim->mTicksPerSecond : kTicksPerSecond;
  std::vector<double> times;  // seconds
  for (const Node& n : m_vNode)
    if (n.pAnim) ForEachKey(*n.pAnim, [&](double ticks) { times.push_back(ticks / tps); });
  int fps = kFrameRates[sizeof(kFrameRates) / sizeof(kFrameRates[0]) - 1];
  for (int rate : kFrameRates)
    if (std::all_of(times.begin(), times.end(), [rate](double t) {
          return std::fabs(t * rate - std::round(t * rate)) < 1e-3;
        })) {
      fps = rate;
      break;
    }
  scn.nFrmS = fps;
  scn.nFrmF = 0;
  scn.nFrmL = (INT)std::lround(m_pAnim->mDuration / tps * fps);
  std::set<int> frames;
  for (Node& n : m_vNode) {
    if (!n.pAnim) continue;
    auto add = [&](double ticks) {
      int f = (int)std::lround(ticks / tps * fps);
      n.frames.insert(f);
      frames.insert(f);
      scn.nFrmL = std::max(scn.nFrmL, (INT)f);
    };
    add(0);
    ForEachKey(*n.pAnim, add);
  }
  for (int f : frames) {
    WorldsAt(m_vNode, (double)f / fps * tps);
    for (const Node& n : m_vNode) {
      if (!n.frames.count(f)) continue;
      aiMatrix4x4 world = Rigid(n.mtWorld);
      aiMatrix4x4 local = n.nPrnt < 0 ? world : Rigid(m_vNode[n.nPrnt].mtWorld).Inverse() * world;
      ZMXMATRIX k = ToKit(local, m_dUnit);
      ZMXASE_KEY rot = {f, 0, 0, 0, 1}, pos = {f, k(3, 0), k(3, 1), k(3, 2), 0};
      KitRotation(k, &rot);
      scn.vGeo[n.nGeo].vRot.push_back(rot);
      scn.vGeo[n.nGeo].vTrs.push_back(pos);
    }
  }
}

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

void Importer::Notes() {
  for (const ZMXASE_SCN_GEO& g : m_Out.scene.vGeo)
    if (!g.vFace.empty() &&
        (g.nMtl < 0 || g.nMtl >= (INT)m_Out.scene.vMtl.size() || !m_Out.scene.vMtl[g.nMtl].sTex[0]))
      ++m_nUntextured;
  bool morphChannels = false;
  for (unsigned i = 0; i < m_Scene.mNumAnimations; ++i)
    morphChannels = morphChannels || m_Scene.mAnimations[i]->mNumMorphMeshChannels > 0;
  if (!m_Skinned.empty())
    Warn("skinned mesh written in its bind pose (" + Count(m_Skinned.size(), "mesh", "meshes") +
         ")");
  if (!m_Morphed.empty() || morphChannels)
    Warn("morph targets ignored (" + Count(m_Morphed.size(), "mesh", "meshes") +
         "): the base shape is written");
  if (m_nScaleAnimated)
    Warn("animated scale not kept (" + Count(m_nScaleAnimated, "node", "nodes") + ", first " +
         m_sScaleAnimated + "): the kit's keys rotate and move only");
  if (!m_Coloured.empty())
    Warn("vertex colours ignored (" + Count(m_Coloured.size(), "mesh", "meshes") + ")");
  if (!m_TwoUv.empty())
    Warn("second UV sets ignored (" + Count(m_TwoUv.size(), "mesh", "meshes") +
         "): the first is drawn");
  if (m_nPrimitives)
    Warn("points and lines ignored (" + Count(m_nPrimitives, "primitive", "primitives") +
         "): the kit draws triangles");
  if (m_nUntextured)
    Warn(Count(m_nUntextured, "geometry has", "geometries have") +
         " no texture: the kit draws only textured geometry");
}

}  // namespace

unsigned ZmrConv_ImportFlags() {
  return aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_ValidateDataStructure;
}

std::string ZmrConv_Import(const std::string& file, const std::string& anim, ZmrConvImport* out) {
  std::vector<std::string> log;
  Log()->Begin(&log);
  std::string error;
  try {
    Assimp::Importer importer;
    const aiScene* s = importer.ReadFile(file, ZmrConv_ImportFlags());
    if (!s || !s->mRootNode)
      error = std::string("cannot be imported: ") + importer.GetErrorString();
    else
      error = Importer(*s, file, out).Run(anim);
  } catch (const std::exception& e) {
    error = std::string("cannot be imported: ") + e.what();
  }
  Log()->End(error);
  out->notes.insert(out->notes.begin(), log.begin(), log.end());
  return error;
}
