// ASE text parser: four passes over the text (scene, materials, geometry, animation),
// one function per block, into the scene records.
//
// The text is walked line by line (zmx_ase_scan.h). Inside every block the parser
// enters, a block it does not know is skipped whole, to its own matching brace, so that
// what follows it (the rest of a mesh, later animation tracks) is still read.
#include <cmath>
#include <cstring>
#include <new>

#include "ZMR_Util.h"
#include "model/ase/zmx_ase_names.h"
#include "model/ase/zmx_ase_scan.h"
#include "model/ase/zmx_ase_scene.h"
#include "zmr_shared.h"

namespace {

inline INT KeyFrame(INT tick, INT ticksPerFrame) {
  // A ticks-per-frame of 0 would divide by zero; such a file counts ticks as frames.
  int64_t d = ticksPerFrame ? ticksPerFrame : 1;
  return (INT)(int64_t)((int64_t)tick / d);
}

// Appends a key field by field, not as a whole record: measured in bench/model.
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

// A list's array, sized when the list opens: the declared count, cut to the entry lines
// the list can hold. A second list of the same count adds to the first. Returns whether
// the array was made here.
template <class T>
bool SizeList(std::vector<T>* v, INT declared, size_t ahead) {
  if (!v->empty()) return false;
  size_t n = declared > 0 ? (size_t)declared : 0;
  v->resize(n < ahead ? n : ahead);
  return true;
}

// Once the list that made the array is read: no more entries than its lines named.
template <class T>
void CutList(std::vector<T>* v, bool made, size_t read) {
  if (made && read < v->size()) v->resize(read);
}

// The four passes over one text's lines into one scene.
class AseParser {
 public:
  AseParser(ZMXASE_SCN* scene, AseReader* rd) : m_S(*scene), m_Rd(*rd) {}

  void Scene();
  void Materials();
  void Geometry();
  void Animation();

 private:
  // Declared counts of the mesh being read.
  struct Counts {
    INT nVtx = 0, nFce = 0, nTvtx = 0, nTfce = 0;
  };

  // Read the block whose opening line has just been read.
  void Material(char* name, size_t size);
  bool Diffuse(char* name, size_t size);
  void GeoObject(ZMXASE_SCN_GEO& g);
  void NodeTm(ZMXASE_SCN_GEO& g);
  void Mesh(ZMXASE_SCN_GEO& g);
  void Vertices(ZMXASE_SCN_GEO& g, INT declared);
  void Faces(ZMXASE_SCN_GEO& g, INT declared);
  void TexVertices(ZMXASE_SCN_GEO& g, INT declared);
  void TexFaces(ZMXASE_SCN_GEO& g, INT declared);
  void PosTrack(ZMXASE_SCN_GEO& target);
  void RotTrack(ZMXASE_SCN_GEO& target);

  // "%*s %d": a declared count.
  static INT Count(const AseLine& s) {
    INT n = 0;
    AseScan(s).Word().Int(n);
    return n > 0 ? n : 0;
  }

  ZMXASE_SCN& m_S;
  AseReader& m_Rd;
};

void AseParser::Scene() {
  m_Rd.EachStart(ZMXASE_SCENE, [&] {
    m_Rd.Block([&](const AseLine& s) {
      INT* dst = s.Is(ZMXASE_SCENE_FIRSTFRAME)      ? &m_S.nFrmF
                 : s.Is(ZMXASE_SCENE_LASTFRAME)     ? &m_S.nFrmL
                 : s.Is(ZMXASE_SCENE_FRAMESPEED)    ? &m_S.nFrmS
                 : s.Is(ZMXASE_SCENE_TICKSPERFRAME) ? &m_S.nFrmT
                                                    : nullptr;
      if (dst) AseScan(s).Word().Int(*dst);
      return dst != nullptr;
    });
    return false;  // the first scene block only
  });
}

// Each list's "*MATERIAL_COUNT" declares the materials afresh; the count is cut to the
// materials the list holds once the list has been read.
void AseParser::Materials() {
  m_Rd.EachStart(ZMXASE_MATERIAL_LIST, [&] {
    struct Entry {
      INT i;
      ZMXASE_SCN_MTL m;
    };
    std::vector<Entry> read;
    INT declared = -1;
    m_Rd.Block([&](const AseLine& s) {
      if (s.Is(ZMXASE_MATERIAL_COUNT)) {
        declared = Count(s);
        read.clear();
        return true;
      }
      if (s.Is(ZMXASE_MATERIAL)) {
        Entry& e = read.emplace_back();
        e.i = -1;
        AseScan(s).Word().Int(e.i);
        Material(e.m.sTex, sizeof(e.m.sTex));
        return true;
      }
      return false;
    });
    if (declared >= 0)
      m_S.vMtl.assign(read.size() < (size_t)declared ? read.size() : (size_t)declared, {});
    for (const Entry& e : read)
      if (e.i >= 0 && (size_t)e.i < m_S.vMtl.size()) m_S.vMtl[e.i] = e.m;
    return true;
  });
}

// The material's own diffuse bitmap; without one, that of its first sub-material (a
// multi/sub-object material), whose meshes would otherwise never be drawn.
void AseParser::Material(char* name, size_t size) {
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
  ZmrStr_Copy(name, size, own[0] ? own : sub);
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
  m_S.vGeo.resize((size_t)m_Rd.StartCount(ZMXASE_GEOMOBJECT));
  size_t next = 0;
  m_Rd.EachStart(ZMXASE_GEOMOBJECT, [&] {
    GeoObject(m_S.vGeo[next++]);
    return next < m_S.vGeo.size();
  });
}

void AseParser::GeoObject(ZMXASE_SCN_GEO& g) {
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

void AseParser::NodeTm(ZMXASE_SCN_GEO& g) {
  m_Rd.Block([&](const AseLine& t) {
    for (INT r = 0; r < 4; ++r) {
      if (!t.Is(ZMXASE_TM_ROW0 + r)) continue;
      FLOAT a = 0, b = 0, c = 0;
      AseScan(t).Word().Flt(a).Flt(b).Flt(c);
      FLOAT* row = &g.mtTm._11 + (ptrdiff_t)4 * r;
      row[0] = a;
      row[1] = b;
      row[2] = c;
      row[3] = (r == 3) ? 1.0f : 0.0f;
      return true;
    }
    return false;
  });
}

// A count line declares its list afresh: what an earlier list of it read is dropped.
void AseParser::Mesh(ZMXASE_SCN_GEO& g) {
  Counts n;
  m_Rd.Block([&](const AseLine& m) {
    if (m.Is(ZMXASE_MESH_NUMVERTEX)) {
      n.nVtx = Count(m);
      g.vPos.clear();
    } else if (m.Is(ZMXASE_MESH_NUMFACES)) {
      n.nFce = Count(m);
      g.vFace.clear();
    } else if (m.Is(ZMXASE_MESH_VERTEX_LIST))
      Vertices(g, n.nVtx);
    else if (m.Is(ZMXASE_MESH_FACE_LIST))
      Faces(g, n.nFce);
    else if (m.Is(ZMXASE_MESH_NUMTVERTEX)) {
      n.nTvtx = Count(m);
      g.vTex.clear();
    } else if (m.Is(ZMXASE_MESH_TVERTLIST))
      TexVertices(g, n.nTvtx);
    else if (m.Is(ZMXASE_MESH_NUMTVFACES)) {
      n.nTfce = Count(m);
      g.vTexFace.clear();
    } else if (m.Is(ZMXASE_MESH_TFACELIST))
      TexFaces(g, n.nTfce);
    else if (m.Is(ZMXASE_MESH_NORMALS))  // normals are not used
      m_Rd.SkipBlock();
    else
      return false;
    return true;
  });
}

void AseParser::Vertices(ZMXASE_SCN_GEO& g, INT declared) {
  const bool made = SizeList(&g.vPos, declared, m_Rd.EntriesAhead());
  const INT n = (INT)g.vPos.size();
  size_t read = 0;
  m_Rd.Block([&](const AseLine& v) {
    if (!v.Is(ZMXASE_MESH_VERTEX)) return false;
    ++read;
    INT i = 0;
    FLOAT x = 0, y = 0, z = 0;
    AseScan(v, ZMXASE_MESH_VERTEX).Int(i).Flt(x).Flt(y).Flt(z);
    if (i >= 0 && i < n) g.vPos[i] = ZMXVECTOR3(x, y, z);
    return true;
  });
  CutList(&g.vPos, made, read);
}

// "*MESH_FACE 0:  A: 0 B: 1 C: 2 ...": a label word before each corner; exporters also
// write the face number without its colon.
void AseParser::Faces(ZMXASE_SCN_GEO& g, INT declared) {
  const bool made = SizeList(&g.vFace, declared, m_Rd.EntriesAhead());
  const INT n = (INT)g.vFace.size();
  size_t read = 0;
  m_Rd.Block([&](const AseLine& f) {
    if (!f.Is(ZMXASE_MESH_FACE)) return false;
    ++read;
    INT i = 0, a = 0, b = 0, c = 0;
    AseScan(f, ZMXASE_MESH_FACE).Int(i).Optional(':').Word().Int(a).Word().Int(b).Word().Int(c);
    if (i >= 0 && i < n) g.vFace[i] = ZMXASE_TRI{a, b, c};
    return true;
  });
  CutList(&g.vFace, made, read);
}

void AseParser::TexVertices(ZMXASE_SCN_GEO& g, INT declared) {
  const bool made = SizeList(&g.vTex, declared, m_Rd.EntriesAhead());
  const INT n = (INT)g.vTex.size();
  size_t read = 0;
  m_Rd.Block([&](const AseLine& v) {
    if (!v.Is(ZMXASE_MESH_TVERT)) return false;
    ++read;
    INT i = 0;
    FLOAT u = 0, tv = 0, w = 0;
    AseScan(v, ZMXASE_MESH_TVERT).Int(i).Flt(u).Flt(tv).Flt(w);
    if (i >= 0 && i < n) {
      g.vTex[i].u = u;
      g.vTex[i].v = tv;
      g.vTex[i].w = w;
    }
    return true;
  });
  CutList(&g.vTex, made, read);
}

void AseParser::TexFaces(ZMXASE_SCN_GEO& g, INT declared) {
  const bool made = SizeList(&g.vTexFace, declared, m_Rd.EntriesAhead());
  const INT n = (INT)g.vTexFace.size();
  size_t read = 0;
  m_Rd.Block([&](const AseLine& f) {
    if (!f.Is(ZMXASE_MESH_TFACE)) return false;
    ++read;
    INT i = 0, a = 0, b = 0, c = 0;
    AseScan(f, ZMXASE_MESH_TFACE).Int(i).Int(a).Int(b).Int(c);
    if (i >= 0 && i < n) g.vTexFace[i] = ZMXASE_TRI{a, b, c};
    return true;
  });
  CutList(&g.vTexFace, made, read);
}

void AseParser::Animation() {
  AseNameIndex names(m_S.vGeo);
  m_Rd.EachStart(ZMXASE_TM_ANIMATION, [&] {
    ZMXASE_SCN_GEO* target = nullptr;
    m_Rd.Block([&](const AseLine& s) {
      if (s.Is(ZMXASE_NODE_NAME)) {
        char name[ZMXASE_NAME_LEN];
        s.Quoted(name, sizeof(name));
        INT i = names.Find(name);
        target = i >= 0 ? &m_S.vGeo[i] : nullptr;
      } else if (s.Is(ZMXASE_CONTROL_POS_TRACK) || s.Is(ZMXASE_CONTROL_ROT_TRACK)) {
        // The samples of helpers, cameras and lights belong to no geometry.
        if (!target)
          m_Rd.SkipBlock();
        else if (s.Is(ZMXASE_CONTROL_POS_TRACK))
          PosTrack(*target);
        else
          RotTrack(*target);
      } else if (s.Is(ZMXASE_CONTROL_SCALE_TRACK))  // scale keys are not used
        m_Rd.SkipBlock();
      else
        return false;
      return true;
    });
    return true;
  });
}

void AseParser::PosTrack(ZMXASE_SCN_GEO& target) {
  const INT ticks = m_S.nFrmT;
  m_Rd.Block([&](const AseLine& k) {
    if (!k.Is(ZMXASE_CONTROL_POS_SAMPLE)) return false;
    INT tick = 0;
    FLOAT x = 0, y = 0, z = 0;
    AseScan(k, ZMXASE_CONTROL_POS_SAMPLE).Int(tick).Flt(x).Flt(y).Flt(z);
    PutKey(&target.vTrs, KeyFrame(tick, ticks), x, y, z, 0);
    return true;
  });
}

void AseParser::RotTrack(ZMXASE_SCN_GEO& target) {
  const INT ticks = m_S.nFrmT;
  m_Rd.Block([&](const AseLine& k) {
    if (!k.Is(ZMXASE_CONTROL_ROT_SAMPLE)) return false;
    INT tick = 0;
    FLOAT x = 0, y = 0, z = 0, a = 0;
    AseScan(k, ZMXASE_CONTROL_ROT_SAMPLE).Int(tick).Flt(x).Flt(y).Flt(z).Flt(a);
    FLOAT sn = sinf(a * 0.5f), cs = cosf(a * 0.5f);
    ZMXQUATERNION q(x * sn, y * sn, z * sn, cs);
    // Samples turn relative to the previous one; keys hold absolute orientations.
    if (!target.vRot.empty()) {
      const ZMXASE_KEY& p = target.vRot.back();
      q = ZMXQUATERNION(p.x, p.y, p.z, p.w) * q;
    }
    PutKey(&target.vRot, KeyFrame(tick, ticks), q.x, q.y, q.z, q.w);
    return true;
  });
}

bool HasZero(const BYTE* data, size_t size) { return size && memchr(data, 0, size); }

void Parse(const BYTE* data, size_t size, ZMXASE_SCN* scene) {
  AseReader rd((const char*)data, size);
  AseParser parser(scene, &rd);
  parser.Scene();
  parser.Materials();
  parser.Geometry();
  parser.Animation();
  scene->nBlocks = rd.StartCount(ZMXASE_SCENE) + rd.StartCount(ZMXASE_MATERIAL_LIST) +
                   (INT)scene->vGeo.size() + rd.StartCount(ZMXASE_TM_ANIMATION);
}

}  // namespace

INT ZmxAse_Parse(const char* text, size_t size, ZMXASE_SCN* scene) {
  *scene = ZMXASE_SCN();
  const BYTE* data = (const BYTE*)text;
  try {
    std::vector<BYTE> utf8;
    if (size >= 2 &&
        ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
      FromUtf16(data, size, &utf8);
      data = utf8.data();
      size = utf8.size();
    } else if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
      data += 3;
      size -= 3;
    }
    if (size > UINT32_MAX || HasZero(data, size)) return ZMR_EFILE;
    Parse(data, size, scene);
  } catch (const std::bad_alloc&) {
    *scene = ZMXASE_SCN();
    ZMR_LOGERR("Not Enough Memory For The Scene\n");
    return ZMR_EFAIL;
  }
  return 0;
}
