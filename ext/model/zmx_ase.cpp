// ASE text parser: four passes over the file (scene, materials, geometry, animation),
// one function per block, then the set-up that turns the parse arrays into render
// arrays.
//
// The file is read into memory once and walked line by line (zmx_ase_scan.h). Inside
// every block the parser enters, a block it does not know is skipped whole, to its own
// matching brace, so that what follows it (the rest of a mesh, later animation tracks)
// is still read.
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "ZMR_Util.h"
#include "model/zmx_ase_scan.h"
#include "model/zmx_model.h"
#include "zmr_shared.h"

#define ZMXASE_KEY_ENTRY(s) \
  { s, (INT)sizeof(s) - 1 }

const ZMXASE_KEYWORD g_ZmxAseKey[ZMXASE_KEYWORD_COUNT] = {
    ZMXASE_KEY_ENTRY("*SCENE {"),
    ZMXASE_KEY_ENTRY("*SCENE_FIRSTFRAME"),
    ZMXASE_KEY_ENTRY("*SCENE_LASTFRAME"),
    ZMXASE_KEY_ENTRY("*SCENE_FRAMESPEED"),
    ZMXASE_KEY_ENTRY("*SCENE_TICKSPERFRAME"),
    ZMXASE_KEY_ENTRY("*MATERIAL_LIST {"),
    ZMXASE_KEY_ENTRY("*MATERIAL_COUNT"),
    ZMXASE_KEY_ENTRY("*MATERIAL "),
    ZMXASE_KEY_ENTRY("*MAP_DIFFUSE {"),
    ZMXASE_KEY_ENTRY("*BITMAP"),
    ZMXASE_KEY_ENTRY("*GEOMOBJECT {"),
    ZMXASE_KEY_ENTRY("*NODE_NAME"),
    ZMXASE_KEY_ENTRY("*NODE_PARENT"),
    ZMXASE_KEY_ENTRY("*MATERIAL_REF"),
    ZMXASE_KEY_ENTRY("*NODE_TM {"),
    ZMXASE_KEY_ENTRY("*TM_ROW0"),
    ZMXASE_KEY_ENTRY("*TM_ROW1"),
    ZMXASE_KEY_ENTRY("*TM_ROW2"),
    ZMXASE_KEY_ENTRY("*TM_ROW3"),
    ZMXASE_KEY_ENTRY("*MESH {"),
    ZMXASE_KEY_ENTRY("*MESH_NUMVERTEX"),
    ZMXASE_KEY_ENTRY("*MESH_NUMFACES"),
    ZMXASE_KEY_ENTRY("*MESH_VERTEX_LIST {"),
    ZMXASE_KEY_ENTRY("*MESH_VERTEX"),
    ZMXASE_KEY_ENTRY("*MESH_FACE_LIST {"),
    ZMXASE_KEY_ENTRY("*MESH_FACE"),
    ZMXASE_KEY_ENTRY("*MESH_NUMTVERTEX"),
    ZMXASE_KEY_ENTRY("*MESH_TVERTLIST {"),
    ZMXASE_KEY_ENTRY("*MESH_TVERT"),
    ZMXASE_KEY_ENTRY("*MESH_NUMTVFACES"),
    ZMXASE_KEY_ENTRY("*MESH_TFACELIST {"),
    ZMXASE_KEY_ENTRY("*MESH_TFACE"),
    ZMXASE_KEY_ENTRY("*MESH_NORMALS {"),
    ZMXASE_KEY_ENTRY("*TM_ANIMATION {"),
    ZMXASE_KEY_ENTRY("*CONTROL_ROT_TRACK {"),
    ZMXASE_KEY_ENTRY("*CONTROL_ROT_SAMPLE"),
    ZMXASE_KEY_ENTRY("*CONTROL_SCALE_TRACK {"),
    ZMXASE_KEY_ENTRY("*CONTROL_SCALE_SAMPLE"),
    ZMXASE_KEY_ENTRY("*CONTROL_POS_TRACK {"),
    ZMXASE_KEY_ENTRY("*CONTROL_POS_SAMPLE"),
    ZMXASE_KEY_ENTRY("*CONTROL_ROT_TCB {"),
    ZMXASE_KEY_ENTRY("*SUBMATERIAL"),
};

namespace {

const size_t ZMXASE_FILE_MAX = 512u << 20;  // larger ASE files are refused
const INT ZMXASE_INDEX_MAX = 0xFFFF;        // render indices are 16-bit

// Declared counts are trusted only as far as the file can hold entries: every entry of
// every list takes a line of its own, so all counts of a file together never need more
// entries than it has lines.
class AseBudget {
 public:
  explicit AseBudget(int64_t lines) : m_nLeft(lines) {}
  INT Take(INT n) {
    if (n <= 0) return 0;
    if (n > m_nLeft) n = (INT)m_nLeft;
    m_nLeft -= n;
    return n;
  }

 private:
  int64_t m_nLeft;
};

// The first geometry of each name, names compared without regard to ASCII letter case;
// a lookup per animation block and per parent link keeps large scenes linear.
class AseNameIndex {
 public:
  AseNameIndex(const ZMXASE_GEO* geo, INT n) {
    m_Map.reserve(n > 0 ? (size_t)n : 0);
    for (INT i = 0; i < n; ++i) m_Map.emplace(Key(geo[i].sName), i);
  }
  INT Find(const char* name) const {
    auto it = m_Map.find(Key(name));
    return it == m_Map.end() ? -1 : it->second;
  }

 private:
  static std::string Key(const char* s) {
    std::string k(s);
    for (char& c : k) c = (c >= 'A' && c <= 'Z') ? (char)(c + 32) : c;
    return k;
  }
  std::unordered_map<std::string, INT> m_Map;
};

inline uint16_t Index16(INT v) { return (v < 0 || v > ZMXASE_INDEX_MAX) ? 0xFFFF : (uint16_t)v; }

inline void SetFace(ZMXASE_FACE* f, INT a, INT b, INT c) {
  f->a = Index16(a);
  f->b = Index16(b);
  f->c = Index16(c);
}

inline INT KeyFrame(INT tick, INT ticksPerFrame) {
  // A ticks-per-frame of 0 would divide by zero; such a file counts ticks as frames.
  int64_t d = ticksPerFrame ? ticksPerFrame : 1;
  return (INT)(int64_t)((int64_t)tick / d);
}

// Appends a key field by field: a key built aside and copied in would be written in
// pieces and read back whole, which stalls every sample.
inline void PutKey(std::vector<ZMXASE_KEY>* keys, INT frame, FLOAT x, FLOAT y, FLOAT z, FLOAT w) {
  ZMXASE_KEY& k = keys->emplace_back();
  k.nF = frame;
  k.x = x;
  k.y = y;
  k.z = z;
  k.w = w;
}

// Converts a UTF-16 text with byte-order mark to UTF-8, so that every name keeps its
// characters, as the names of a UTF-8 file do. A lone surrogate becomes U+FFFD.
void FromUtf16(const BYTE* b, size_t size, std::vector<BYTE>* out) {
  const bool le = b[0] == 0xFF;
  const size_t n = (size - 2) / 2;
  auto unit = [&](size_t i) -> unsigned {
    unsigned lo = b[2 + 2 * i], hi = b[3 + 2 * i];
    return le ? (lo | hi << 8) : (hi | lo << 8);
  };
  out->clear();
  out->reserve(n + n / 2);
  for (size_t i = 0; i < n; ++i) {
    unsigned c = unit(i);
    if (c >= 0xD800 && c < 0xE000) {
      unsigned d = i + 1 < n ? unit(i + 1) : 0;
      if (c < 0xDC00 && d >= 0xDC00 && d < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
        ++i;
      } else
        c = 0xFFFD;
    }
    if (c < 0x80) {
      out->push_back((BYTE)c);
    } else if (c < 0x800) {
      out->push_back((BYTE)(0xC0 | c >> 6));
      out->push_back((BYTE)(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out->push_back((BYTE)(0xE0 | c >> 12));
      out->push_back((BYTE)(0x80 | ((c >> 6) & 0x3F)));
      out->push_back((BYTE)(0x80 | (c & 0x3F)));
    } else {
      out->push_back((BYTE)(0xF0 | c >> 18));
      out->push_back((BYTE)(0x80 | ((c >> 12) & 0x3F)));
      out->push_back((BYTE)(0x80 | ((c >> 6) & 0x3F)));
      out->push_back((BYTE)(0x80 | (c & 0x3F)));
    }
  }
}

// The four passes over one file's lines into one model.
class AseParser {
 public:
  AseParser(CZmxAseTxt* m, AseReader* rd) : m_M(*m), m_Rd(*rd), m_Budget((int64_t)rd->Count()) {}

  void Scene();
  void Materials();
  void Geometry();
  void Animation();

 private:
  // Read the block whose opening line has just been read.
  void Material(ZMXASE_MTL* mtl);
  bool Diffuse(char* name, size_t size);
  void GeoObject(ZMXASE_GEO& g);
  void NodeTm(ZMXASE_GEO& g);
  void Mesh(ZMXASE_GEO& g);
  void Vertices(ZMXASE_GEO& g);
  void Faces(ZMXASE_GEO& g);
  void TexVertices(ZMXASE_GEO& g);
  void TexFaces(ZMXASE_GEO& g);
  void PosTrack(ZMXASE_GEO* target);
  void RotTrack(ZMXASE_GEO* target);

  // "%*s %d": the count of a list, at most what the file can still hold.
  INT Count(const AseLine& s) {
    INT n = 0;
    AseScan(s).Word().Int(n);
    return m_Budget.Take(n);
  }

  CZmxAseTxt& m_M;
  AseReader& m_Rd;
  AseBudget m_Budget;
};

void AseParser::Scene() {
  ZMXASE_HEADER& h = m_M.m_Header;
  m_Rd.EachStart(ZMXASE_SCENE, [&] {
    m_Rd.Block([&](const AseLine& s) {
      INT* dst = s.Is(ZMXASE_SCENE_FIRSTFRAME)      ? &h.nFrmF
                 : s.Is(ZMXASE_SCENE_LASTFRAME)     ? &h.nFrmL
                 : s.Is(ZMXASE_SCENE_FRAMESPEED)    ? &h.nFrmS
                 : s.Is(ZMXASE_SCENE_TICKSPERFRAME) ? &h.nFrmT
                                                    : nullptr;
      if (dst) AseScan(s).Word().Int(*dst);
      return dst != nullptr;
    });
    return false;  // the first scene block only
  });
}

void AseParser::Materials() {
  ZMXASE_HEADER& h = m_M.m_Header;
  h.nMtl = 0;
  m_Rd.EachStart(ZMXASE_MATERIAL_LIST, [&] {
    m_Rd.Block([&](const AseLine& s) {
      if (s.Is(ZMXASE_MATERIAL_COUNT)) {
        h.nMtl = Count(s);
        ZmxAse_Resize(m_M.m_pMtl, h.nMtl);
        return true;
      }
      if (s.Is(ZMXASE_MATERIAL)) {
        INT i = -1;
        AseScan(s).Word().Int(i);
        Material(i >= 0 && i < h.nMtl ? &m_M.m_pMtl[i] : nullptr);
        return true;
      }
      return false;
    });
    return true;
  });
}

// The material's own diffuse bitmap; without one, that of its first sub-material (a
// multi/sub-object material), whose meshes would otherwise never be drawn.
void AseParser::Material(ZMXASE_MTL* mtl) {
  char own[ZMXASE_TEX_LEN] = "", sub[ZMXASE_TEX_LEN] = "";
  bool firstSub = true;
  m_Rd.Block([&](const AseLine& m) {
    if (m.Is(ZMXASE_MAP_DIFFUSE)) return Diffuse(own, sizeof(own));
    if (!m.Is(ZMXASE_SUBMATERIAL)) return false;
    if (!m.Opens()) return true;
    if (!firstSub) {
      m_Rd.SkipBlock();
      return true;
    }
    firstSub = false;
    m_Rd.Block(
        [&](const AseLine& d) { return d.Is(ZMXASE_MAP_DIFFUSE) && Diffuse(sub, sizeof(sub)); });
    return true;
  });
  if (mtl) ZmrStr_Copy(mtl->sTex, sizeof(mtl->sTex), own[0] ? own : sub);
}

// A "*MAP_DIFFUSE {" block: the base name and extension of its (last) bitmap.
bool AseParser::Diffuse(char* name, size_t size) {
  m_Rd.Block([&](const AseLine& d) {
    if (!d.Is(ZMXASE_BITMAP)) return false;
    char path[512], base[KZSTR_NAME_MAX], ext[KZSTR_EXT_MAX];
    d.Quoted(path, sizeof(path));
    KzStr_SplitPath(path, nullptr, nullptr, base, ext);
    size_t n = ZmrStr_Copy(name, size, base);
    ZmrStr_Copy(name + n, size - n, ext);
    return true;
  });
  return true;
}

void AseParser::Geometry() {
  ZMXASE_HEADER& h = m_M.m_Header;
  h.nGeo = m_Rd.StartCount(ZMXASE_GEOMOBJECT);
  ZmxAse_Resize(m_M.m_pGeo, h.nGeo);
  INT next = 0;
  m_Rd.EachStart(ZMXASE_GEOMOBJECT, [&] {
    GeoObject(m_M.m_pGeo[next++]);
    return next < h.nGeo;
  });
}

void AseParser::GeoObject(ZMXASE_GEO& g) {
  m_Rd.Block([&](const AseLine& s) {
    if (s.Is(ZMXASE_MATERIAL_REF))
      AseScan(s).Word().Int(g.nMtl);
    else if (s.Is(ZMXASE_NODE_NAME))
      s.Quoted(g.sName, sizeof(g.sName));
    else if (s.Is(ZMXASE_NODE_PARENT))
      s.Quoted(g.sPrnt, sizeof(g.sPrnt));
    else if (s.Is(ZMXASE_NODE_TM))
      NodeTm(g);
    else if (s.Is(ZMXASE_MESH))
      Mesh(g);
    else if (s.Is(ZMXASE_TM_ANIMATION))  // read in the animation pass
      m_Rd.SkipBlock();
    else
      return false;
    return true;
  });
}

void AseParser::NodeTm(ZMXASE_GEO& g) {
  m_Rd.Block([&](const AseLine& t) {
    for (INT r = 0; r < 4; ++r) {
      if (!t.Is(ZMXASE_TM_ROW0 + r)) continue;
      FLOAT a = 0, b = 0, c = 0;
      AseScan(t).Word().Flt(a).Flt(b).Flt(c);
      FLOAT* row = &g.TmInf.mtW._11 + 4 * r;
      row[0] = a;
      row[1] = b;
      row[2] = c;
      row[3] = (r == 3) ? 1.0f : 0.0f;
      return true;
    }
    return false;
  });
}

void AseParser::Mesh(ZMXASE_GEO& g) {
  m_Rd.Block([&](const AseLine& m) {
    if (m.Is(ZMXASE_MESH_NUMVERTEX))
      ZmxAse_Resize(g.pVtx, g.nVtx = Count(m));
    else if (m.Is(ZMXASE_MESH_NUMFACES))
      ZmxAse_Resize(g.pFce, g.nFce = Count(m));
    else if (m.Is(ZMXASE_MESH_VERTEX_LIST))
      Vertices(g);
    else if (m.Is(ZMXASE_MESH_FACE_LIST))
      Faces(g);
    else if (m.Is(ZMXASE_MESH_NUMTVERTEX))
      ZmxAse_Resize(g.pTvtx, g.nTvtx = Count(m));
    else if (m.Is(ZMXASE_MESH_TVERTLIST))
      TexVertices(g);
    else if (m.Is(ZMXASE_MESH_NUMTVFACES))
      ZmxAse_Resize(g.pTfce, g.nTfce = Count(m));
    else if (m.Is(ZMXASE_MESH_TFACELIST))
      TexFaces(g);
    else if (m.Is(ZMXASE_MESH_NORMALS))  // normals are not used
      m_Rd.SkipBlock();
    else
      return false;
    return true;
  });
}

void AseParser::Vertices(ZMXASE_GEO& g) {
  m_Rd.Block([&](const AseLine& v) {
    if (!v.Is(ZMXASE_MESH_VERTEX)) return false;
    INT i = 0;
    FLOAT x = 0, y = 0, z = 0;
    AseScan(v, ZMXASE_MESH_VERTEX).Int(i).Flt(x).Flt(y).Flt(z);
    if (i >= 0 && i < g.nVtx) g.pVtx[i] = ZMXVECTOR3(x, y, z);
    return true;
  });
}

// "*MESH_FACE 0:  A: 0 B: 1 C: 2 ...": a label word before each corner; exporters also
// write the face number without its colon.
void AseParser::Faces(ZMXASE_GEO& g) {
  m_Rd.Block([&](const AseLine& f) {
    if (!f.Is(ZMXASE_MESH_FACE)) return false;
    INT i = 0, a = 0, b = 0, c = 0;
    AseScan(f, ZMXASE_MESH_FACE).Int(i).Optional(':').Word().Int(a).Word().Int(b).Word().Int(c);
    if (i >= 0 && i < g.nFce) SetFace(&g.pFce[i], a, b, c);
    return true;
  });
}

void AseParser::TexVertices(ZMXASE_GEO& g) {
  m_Rd.Block([&](const AseLine& v) {
    if (!v.Is(ZMXASE_MESH_TVERT)) return false;
    INT i = 0;
    FLOAT u = 0, tv = 0, w = 0;
    AseScan(v, ZMXASE_MESH_TVERT).Int(i).Flt(u).Flt(tv).Flt(w);
    if (i >= 0 && i < g.nTvtx) {
      g.pTvtx[i].u = u;
      g.pTvtx[i].v = tv;
      g.pTvtx[i].w = w;
    }
    return true;
  });
}

void AseParser::TexFaces(ZMXASE_GEO& g) {
  m_Rd.Block([&](const AseLine& f) {
    if (!f.Is(ZMXASE_MESH_TFACE)) return false;
    INT i = 0, a = 0, b = 0, c = 0;
    AseScan(f, ZMXASE_MESH_TFACE).Int(i).Int(a).Int(b).Int(c);
    if (i >= 0 && i < g.nTfce) SetFace(&g.pTfce[i], a, b, c);
    return true;
  });
}

void AseParser::Animation() {
  AseNameIndex names(m_M.m_pGeo, m_M.m_Header.nGeo);
  m_Rd.EachStart(ZMXASE_TM_ANIMATION, [&] {
    ZMXASE_GEO* target = nullptr;
    m_Rd.Block([&](const AseLine& s) {
      if (s.Is(ZMXASE_NODE_NAME)) {
        char name[ZMXASE_NAME_LEN];
        s.Quoted(name, sizeof(name));
        INT i = names.Find(name);
        target = i >= 0 ? &m_M.m_pGeo[i] : nullptr;
      } else if (s.Is(ZMXASE_CONTROL_POS_TRACK))
        PosTrack(target);
      else if (s.Is(ZMXASE_CONTROL_ROT_TRACK))
        RotTrack(target);
      else if (s.Is(ZMXASE_CONTROL_SCALE_TRACK))  // scale keys are not used
        m_Rd.SkipBlock();
      else
        return false;
      return true;
    });
    return true;
  });
}

void AseParser::PosTrack(ZMXASE_GEO* target) {
  const INT ticks = m_M.m_Header.nFrmT;
  m_Rd.Block([&](const AseLine& k) {
    if (!k.Is(ZMXASE_CONTROL_POS_SAMPLE)) return false;
    INT tick = 0;
    FLOAT x = 0, y = 0, z = 0;
    AseScan(k, ZMXASE_CONTROL_POS_SAMPLE).Int(tick).Flt(x).Flt(y).Flt(z);
    if (target) PutKey(&target->vTrs, KeyFrame(tick, ticks), x, y, z, 0);
    return true;
  });
}

void AseParser::RotTrack(ZMXASE_GEO* target) {
  const INT ticks = m_M.m_Header.nFrmT;
  m_Rd.Block([&](const AseLine& k) {
    if (!k.Is(ZMXASE_CONTROL_ROT_SAMPLE)) return false;
    INT tick = 0;
    FLOAT x = 0, y = 0, z = 0, a = 0;
    AseScan(k, ZMXASE_CONTROL_ROT_SAMPLE).Int(tick).Flt(x).Flt(y).Flt(z).Flt(a);
    if (!target) return true;
    FLOAT sn = sinf(a * 0.5f), cs = cosf(a * 0.5f);
    ZMXQUATERNION q(x * sn, y * sn, z * sn, cs);
    // Samples turn relative to the previous one; keys hold absolute orientations.
    if (!target->vRot.empty()) {
      const ZMXASE_KEY& p = target->vRot.back();
      q = ZMXQUATERNION(p.x, p.y, p.z, p.w) * q;
    }
    PutKey(&target->vRot, KeyFrame(tick, ticks), q.x, q.y, q.z, q.w);
    return true;
  });
}

}  // namespace

INT CZmxAseTxt::Parse() {
  ZmrFileMap file;
  if (file.Open(m_sFile, ZMXASE_FILE_MAX) < 0) return ZMR_EFILE;
  const BYTE* data = file.Data();
  size_t size = file.Size();

  std::vector<BYTE> utf8;
  if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
    FromUtf16(data, size, &utf8);
    data = utf8.data();
    size = utf8.size();
  } else if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
    data += 3;
    size -= 3;
  }

  if (size && memchr(data, 0, size)) {
    ZMR_LOGERR("Model Is Not Text: %s\n", m_sFile);
    return ZMR_EFILE;
  }

  AseReader rd((const char*)data, size);
  AseParser parser(this, &rd);
  parser.Scene();
  parser.Materials();
  parser.Geometry();
  parser.Animation();
  return 0;
}

namespace {

// A node TM whose rotation part has no inverse (a flattened export) cannot carry the
// scene-space positions into node space: they would all become NaN and draw nothing. Its
// translation is kept and its rotation part taken as identity, so the mesh draws where
// the file puts it, as the exporter meant.
void RepairNodeTm(ZMXASE_GEO& g) {
  ZMXMATRIX& m = g.TmInf.mtW;
  FLOAT det = m._11 * (m._22 * m._33 - m._23 * m._32) - m._12 * (m._21 * m._33 - m._23 * m._31) +
              m._13 * (m._21 * m._32 - m._22 * m._31);
  if (det != 0 && std::isfinite(det)) return;
  ZMXMATRIX id;
  memcpy(&m._11, &id._11, 12 * sizeof(FLOAT));
}

// Format 1: one render vertex per position, drawn through the position faces. Faces that
// name a vertex outside the array are left out.
void BuildPositionMesh(ZMXASE_GEO& g) {
  g.nRvtx = g.nVtx;
  ZmxAse_Resize(g.pRfce, g.nFce);
  INT n = 0;
  for (INT f = 0; f < g.nFce; ++f) {
    const ZMXASE_FACE& s = g.pFce[f];
    if (s.a < g.nVtx && s.b < g.nVtx && s.c < g.nVtx) g.pRfce[n++] = s;
  }
  g.nRfce = n;
  BYTE* vtx = new BYTE[(size_t)g.nRvtx * g.nStrd];
  memcpy(vtx, g.pVtx, (size_t)g.nRvtx * g.nStrd);
  g.pRvtx = vtx;
}

// Format 9: one render vertex per distinct (position, texture vertex) pair that a face
// uses, in the order the faces first use them, so that every corner sits where the file
// puts it and carries the file's u, v. The render vertices of one texture vertex form a
// chain from its nP through next[]. Faces that name a vertex outside its array, or that
// would need a render vertex beyond what 16-bit indices reach, are left out.
void BuildTexturedMesh(ZMXASE_GEO& g) {
  const INT nFace = g.nTfce < g.nFce ? g.nTfce : g.nFce;
  const INT cap = 3 * (int64_t)nFace < ZMXASE_INDEX_MAX + 1 ? 3 * nFace : ZMXASE_INDEX_MAX + 1;
  std::vector<ZMXASE_VTX_T> vtx((size_t)cap);
  std::vector<INT> pos((size_t)cap), next((size_t)cap);
  ZmxAse_Resize(g.pRfce, nFace);
  INT nV = 0, nF = 0, nLost = 0;
  for (INT f = 0; f < nFace; ++f) {
    const ZMXASE_FACE& p = g.pFce[f];
    const ZMXASE_FACE& t = g.pTfce[f];
    if (p.a >= g.nVtx || p.b >= g.nVtx || p.c >= g.nVtx || t.a >= g.nTvtx || t.b >= g.nTvtx ||
        t.c >= g.nTvtx)
      continue;
    const INT pv[3] = {p.a, p.b, p.c}, tv[3] = {t.a, t.b, t.c};
    INT r[3];
    bool fits = true;
    for (INT k = 0; k < 3 && fits; ++k) {
      ZMXASE_TVERT& uv = g.pTvtx[tv[k]];
      INT i = uv.nP;
      while (i >= 0 && pos[i] != pv[k]) i = next[i];
      if (i < 0 && nV < cap) {
        i = nV++;
        pos[i] = pv[k];
        next[i] = uv.nP;
        uv.nP = i;
        const ZMXVECTOR3& xyz = g.pVtx[pv[k]];
        vtx[i] = ZMXASE_VTX_T{xyz.x, xyz.y, xyz.z, uv.u, uv.v};
      }
      fits = i >= 0;
      r[k] = i;
    }
    if (!fits) {
      ++nLost;
      continue;
    }
    g.pRfce[nF].a = (uint16_t)r[0];
    g.pRfce[nF].b = (uint16_t)r[1];
    g.pRfce[nF].c = (uint16_t)r[2];
    ++nF;
  }
  if (nLost)
    ZMR_LOGERR("Mesh \"%s\" needs more than %d vertices; %d faces left out\n", g.sName,
               ZMXASE_INDEX_MAX + 1, nLost);
  g.nRfce = nF;
  g.nRvtx = nV;
  if (nV == 0) return;
  BYTE* out = new BYTE[(size_t)nV * sizeof(ZMXASE_VTX_T)];
  memcpy(out, vtx.data(), (size_t)nV * sizeof(ZMXASE_VTX_T));
  g.pRvtx = out;
}

}  // namespace

INT CZmxAseTxt::SetupRenderData() {
  INT nGeo = m_pGeo ? m_Header.nGeo : 0;
  for (INT i = 0; i < nGeo; ++i) RepairNodeTm(m_pGeo[i]);

  // 1. Parent links and rest poses relative to the parent. An empty parent name is no
  // parent, even where a geometry has no name.
  AseNameIndex names(m_pGeo, nGeo);
  for (INT i = 0; i < nGeo; ++i) {
    ZMXASE_GEO& g = m_pGeo[i];
    g.nPrnt = g.sPrnt[0] ? names.Find(g.sPrnt) : -1;
    if (g.nPrnt >= 0) {
      ZMXMATRIX inv;
      inv.Inverse(&m_pGeo[g.nPrnt].TmInf.mtW, 1);
      g.TmInf.mtL = g.TmInf.mtW * inv;
    } else
      g.TmInf.mtL = g.TmInf.mtW;
  }

  // 2. Positions from scene space into node space.
  for (INT i = 0; i < nGeo; ++i) {
    ZMXASE_GEO& g = m_pGeo[i];
    ZMXMATRIX inv;
    inv.Inverse(&g.TmInf.mtW, 1);
    for (INT v = 0; v < g.nVtx; ++v) inv.TransformCoord(&g.pVtx[v], &g.pVtx[v]);
  }

  // 3, 4. Vertex format and stride.
  for (INT i = 0; i < nGeo; ++i) {
    ZMXASE_GEO& g = m_pGeo[i];
    g.nFVF = g.pVtx ? ZMXASE_FVF_POS : 0;
    if (g.nTfce > 0 && g.nMtl >= 0) g.nFVF |= ZMR_FVF_TEX1;
    g.nStrd = g.nFVF == ZMXASE_FVF_POS      ? (INT)sizeof(ZMXVECTOR3)
              : g.nFVF == ZMXASE_FVF_POSTEX ? (INT)sizeof(ZMXASE_VTX_T)
                                            : 0;
  }

  // 5, 6. Render indices and vertices; every drawn index lies inside the render vertices.
  for (INT i = 0; i < nGeo; ++i) {
    ZMXASE_GEO& g = m_pGeo[i];
    if (g.nFVF == ZMXASE_FVF_POS)
      BuildPositionMesh(g);
    else if (g.nFVF == ZMXASE_FVF_POSTEX)
      BuildTexturedMesh(g);
    if (g.nRfce == 0) ZmxAse_Resize(g.pRfce, 0);
    if (g.nRvtx == 0) ZmxAse_FreeVertices(g.pRvtx);
  }

  // 7, 8. Parse arrays go; the animated matrices start at the rest pose.
  for (INT i = 0; i < nGeo; ++i) {
    ZMXASE_GEO& g = m_pGeo[i];
    g.ReleaseParse();
    g.mtW = g.TmInf.mtW;
    g.mtL = g.TmInf.mtL;
  }
  return 0;
}
