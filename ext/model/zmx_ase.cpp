// ASE text parser: four passes over the file (scene, materials, geometry, animation),
// then the set-up that turns the parse arrays into render arrays.
//
// The file is read into memory once and walked line by line. Inside every block the
// parser enters, a block it does not know is skipped whole, to its own matching brace, so
// that what follows it (the rest of a mesh, later animation tracks) is still read.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "ZMR_Util.h"
#include "model/zmx_model.h"
#include "util/zmr_log.h"
#include "util/zmr_util_local.h"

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
};

namespace {

const size_t ZMXASE_FILE_MAX = 512u << 20;  // larger ASE files are refused
const int ZMXASE_LINE_MAX = 511;            // longer input arrives as several lines

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
inline char Upper(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 32) : c; }

// One normalised line: a view into the file text.
struct AseLine {
  const char* p;
  int n;

  // The keyword's letters in any case; a blank in the keyword stands for any run of
  // blanks and tabs. A keyword that ends in a word matches only the whole word, so that
  // "*BITMAP_FILTER" is not taken for "*BITMAP".
  __attribute__((always_inline)) bool Is(INT key) const {
    const ZMXASE_KEYWORD& kw = g_ZmxAseKey[key];
    // A blank run never makes the line shorter than the keyword; every keyword starts
    // with '*' and two letters, which rejects most lines at once.
    if (n < kw.iLen || p[0] != '*' || Upper(p[1]) != kw.sKey[1] || Upper(p[2]) != kw.sKey[2])
      return false;
    if (memcmp(p, kw.sKey, kw.iLen) == 0)  // written as in the table, the common case
      return kw.iLen == n || !IsWordChar(kw.sKey[kw.iLen - 1]) || !IsWordChar(p[kw.iLen]);
    return IsSpeltOtherwise(kw);
  }

  // The letters in another case or other blanks, past the first two letters.
  bool IsSpeltOtherwise(const ZMXASE_KEYWORD& kw) const {
    const char* k = kw.sKey + 3;
    int i = 3;
    for (; *k; ++k) {
      if (*k == ' ') {
        if (i >= n || !IsBlank(p[i])) return false;
        while (i < n && IsBlank(p[i])) ++i;
      } else {
        if (i >= n || Upper(p[i]) != *k)  // the keywords are upper case
          return false;
        ++i;
      }
    }
    return i >= n || !IsWordChar(k[-1]) || !IsWordChar(p[i]);
  }

  bool Opens() const { return n > 0 && p[n - 1] == '{'; }
  bool Closes() const { return n > 0 && p[0] == '}'; }

  // The text between the first and the second double quote, cut to the field.
  void Quoted(char* out, size_t size) const {
    const char* e = p + n;
    const char* a = (const char*)memchr(p, '"', n);
    out[0] = 0;
    if (!a) return;
    ++a;
    const char* b = (const char*)memchr(a, '"', e - a);
    if (!b) b = e;
    size_t len = (size_t)(b - a) < size - 1 ? (size_t)(b - a) : size - 1;
    memcpy(out, a, len);
    out[len] = 0;
  }
};

// Adds the decimal digits from q on to m and returns their end. Only runs of up to 19
// digits give m exactly; the callers check the length.
inline const char* ReadDigits(const char* q, const char* e, uint64_t* m) {
  uint64_t v = *m;
  for (unsigned d; q < e && (d = (unsigned)(*q - '0')) <= 9; ++q) v = v * 10 + d;
  *m = v;
  return q;
}

// Reads the numbers of a line the way the scanf formats of the ASE lines do: "%*s"
// skips a word, "%d" and "%f" skip white space and read a number, a literal must follow
// at once. The first item that fails ends the line: later targets are left as they are.
// The number readers are inlined into each list's loop, where the scan state then stays in
// registers; the rare forms stay out of line.
struct AseScan {
  const char* p;
  const char* e;
  bool ok;

  explicit AseScan(const AseLine& l) : p(l.p), e(l.p + l.n), ok(true) {}

  // "%*s" over a line known to start with key, a keyword without blanks: the word is the
  // keyword and whatever else follows it up to white space.
  AseScan(const AseLine& l, INT key) : p(l.p + g_ZmxAseKey[key].iLen), e(l.p + l.n), ok(true) {
    while (p < e && !IsSpace(*p)) ++p;
  }

  void SkipSpace() {
    while (p < e && IsSpace(*p)) ++p;
  }

  AseScan& Word() {
    if (!ok) return *this;
    SkipSpace();
    if (p == e) {
      ok = false;
      return *this;
    }
    while (p < e && !IsSpace(*p)) ++p;
    return *this;
  }

  AseScan& Lit(char c) {
    if (ok) {
      if (p < e && *p == c)
        ++p;
      else
        ok = false;
    }
    return *this;
  }

  __attribute__((always_inline)) AseScan& Int(INT& out) {
    if (!ok) return *this;
    SkipSpace();
    const char* q = p;
    bool neg = false;
    if (q < e && (*q == '+' || *q == '-')) neg = (*q++ == '-');
    if (q == e || *q < '0' || *q > '9') {
      ok = false;
      return *this;
    }
    while (q < e && *q == '0') ++q;
    uint64_t m = 0;
    const char* d = ReadDigits(q, e, &m);
    int64_t v = d - q > 10 || m > 0x80000001ull ? 0x80000001LL : (int64_t)m;  // out of range
    q = d;
    if (neg) v = -v;
    out = (INT)(v > 0x7FFFFFFFLL ? 0x7FFFFFFFLL : (v < -0x80000000LL ? -0x80000000LL : v));
    p = q;
    return *this;
  }

  __attribute__((always_inline)) AseScan& Flt(FLOAT& out) {
    if (!ok) return *this;
    const char* q = p;
    while (q < e && IsSpace(*q)) ++q;
    p = q;

    // Plain decimals of up to 15 digits with up to 8 after the point, the numbers of
    // every exporter: the digits and the power of ten are exact in double, and a number
    // that is not halfway between two floats lies farther from that point than half a
    // double's step (10^8 x 2^25 < 2^53), so the quotient rounded to double and then to
    // float is the correctly rounded float, as scanf gives. More digits after the point
    // can land the double on the halfway point, and go the long way, as do exponents,
    // hexadecimal and a second sign. The sign is taken without a branch, which random
    // signs would mispredict, and goes into the divisor: the quotient rounds alike.
    static const double kTen[2][9] = {
        {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8},
        {-1e0, -1e1, -1e2, -1e3, -1e4, -1e5, -1e6, -1e7, -1e8},
    };
    char c = q < e ? *q : 0;
    bool neg = c == '-';
    q += neg | (c == '+');
    uint64_t m = 0;
    const char* d = ReadDigits(q, e, &m);
    int digits = (int)(d - q), frac = 0;
    if (d < e && *d == '.') {
      const char* f = d + 1;
      d = ReadDigits(f, e, &m);
      frac = (int)(d - f);
      digits += frac;
    }
    char after = d < e ? (char)(*d | 0x20) : 0;
    if (digits > 0 && digits <= 15 && frac <= 8 && after != 'e' && after != 'x') {
      out = (float)((double)m / kTen[neg][frac]);
      p = d;
      return *this;
    }
    return FltLong(out, q, neg);
  }

  // The other forms, read from q, past the sign of the number.
  __attribute__((noinline)) AseScan& FltLong(FLOAT& out, const char* q, bool neg) {
    if (q < e && (*q == '+' || *q == '-')) {
      ok = false;
      return *this;
    }
    if (e - q > 1 && q[0] == '0' && (q[1] == 'x' || q[1] == 'X')) return FltLibC(out);
    float v = 0;
    std::from_chars_result r = std::from_chars(q, e, v);
    if (r.ec == std::errc::result_out_of_range) return FltLibC(out);
    if (r.ec != std::errc()) {
      ok = false;
      return *this;
    }
    out = neg ? -v : v;
    p = r.ptr;
    return *this;
  }

  // The rare forms (hexadecimal, out of range) go through the C library.
  AseScan& FltLibC(FLOAT& out) {
    char tmp[64];
    size_t len = (size_t)(e - p) < sizeof(tmp) - 1 ? (size_t)(e - p) : sizeof(tmp) - 1;
    memcpy(tmp, p, len);
    tmp[len] = 0;
    char* end = tmp;
    float v = strtof(tmp, &end);
    if (end == tmp) {
      ok = false;
      return *this;
    }
    out = v;
    p += end - tmp;
    return *this;
  }
};

// Walks the in-memory file text line by line. One walk at the start cuts the lines, as
// offset and length, and notes each line that opens a block a pass starts from, so that
// the passes other than the geometry one read only their own blocks.
class AseReader {
 public:
  AseReader(const char* text, size_t size) : m_pText(text), m_nCur(0) {
    const char* end = text + size;
    m_vLine.reserve(size / 32 + 1);
    for (const char* a = text; a < end;) {
      const char* next = LineEnd(a, end);
      AseLine l;
      Cut(a, next, &l);
      a = next;
      m_vLine.push_back(Span{(uint32_t)(l.p - text), (uint32_t)l.n});
      // The first two letters tell the one start keyword a line can be.
      if (l.n < 3 || l.p[0] != '*') continue;
      char x = Upper(l.p[1]), y = Upper(l.p[2]);
      INT key = x == 'S' && y == 'C'   ? ZMXASE_SCENE
                : x == 'M' && y == 'A' ? ZMXASE_MATERIAL_LIST
                : x == 'G' && y == 'E' ? ZMXASE_GEOMOBJECT
                : x == 'T' && y == 'M' ? ZMXASE_TM_ANIMATION
                                       : -1;
      if (key >= 0 && l.Is(key)) m_vStart.push_back(Start{m_vLine.size(), key});
    }
  }

  size_t Count() const { return m_vLine.size(); }

  // The number of lines that are key, wherever they stand.
  INT StartCount(INT key) const {
    INT n = 0;
    for (const Start& s : m_vStart) n += s.nKey == key;
    return n;
  }

  // Walks the file from its start as a pass that looks for key lines and reads the block
  // each opens: calls on() just after each key line that lies outside the blocks read
  // so far, until on() returns false.
  template <class F>
  void EachStart(INT key, F on) {
    m_nCur = 0;
    for (const Start& s : m_vStart) {
      if (s.nKey != key || s.nAfter <= m_nCur) continue;
      m_nCur = s.nAfter;
      if (!on()) break;
    }
  }

  bool Next(AseLine* line) {
    if (m_nCur >= m_vLine.size()) return false;
    const Span& l = m_vLine[m_nCur++];
    line->p = m_pText + l.nOff;
    line->n = (int)l.nLen;
    return true;
  }

  // Skips the rest of a block whose opening line has just been read.
  void SkipBlock() {
    AseLine l;
    int depth = 1;
    while (Next(&l)) {
      if (l.Closes()) {
        if (--depth == 0) return;
      } else if (l.Opens())
        ++depth;
    }
  }

  // Reads the lines of a block just entered up to its closing brace. on() returns true
  // for a line it has used; an unused line that opens a block has that block skipped.
  template <class F>
  void Block(F on) {
    AseLine l;
    while (Next(&l)) {
      if (l.Closes()) return;
      if (!on(l) && l.Opens()) SkipBlock();
    }
  }

 private:
  // The end of the line that starts at a: past its LF, or ZMXASE_LINE_MAX on.
  static const char* LineEnd(const char* a, const char* end) {
    size_t left = (size_t)(end - a);
    size_t lim = left < (size_t)ZMXASE_LINE_MAX ? left : (size_t)ZMXASE_LINE_MAX;
    const char* nl = (const char*)memchr(a, '\n', lim);
    return nl ? nl + 1 : a + lim;
  }

  // The text of the line [a, end) without its end and its blanks at either side. The
  // line ends at its first CR or LF among its last three characters.
  static void Cut(const char* a, const char* end, AseLine* line) {
    const char* b = end[-1] == '\n' ? end - 1 : end;
    const char* r = end - a > 3 ? end - 3 : a;
    while (r < b && *r != '\r') ++r;
    b = r;
    while (b > a && IsBlank(b[-1])) --b;
    while (a < b && IsBlank(*a)) ++a;
    line->p = a;
    line->n = (int)(b - a);
  }

  struct Span  // a line as offset and length: half the memory of a pointer view
  {
    uint32_t nOff;
    uint32_t nLen;
  };
  struct Start {
    size_t nAfter;  // index of the line after it
    INT nKey;
  };
  const char* m_pText;
  std::vector<Span> m_vLine;
  std::vector<Start> m_vStart;
  size_t m_nCur;
};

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

inline uint16_t Index16(INT v) { return (v < 0 || v > 0xFFFF) ? 0xFFFF : (uint16_t)v; }

inline INT KeyFrame(INT tick, INT ticksPerFrame) {
  // A ticks-per-frame of 0 would divide by zero; such a file counts ticks as frames.
  int64_t d = ticksPerFrame ? ticksPerFrame : 1;
  return (INT)(int64_t)((int64_t)tick / d);
}

// Converts a UTF-16 text with byte-order mark to the 8-bit text it encodes; characters
// above 255 become '?'.
void FromUtf16(const BYTE* b, size_t size, std::vector<BYTE>* out) {
  bool le = b[0] == 0xFF;
  size_t n = (size - 2) / 2;
  out->resize(n);
  for (size_t i = 0; i < n; ++i) {
    unsigned lo = b[2 + 2 * i], hi = b[3 + 2 * i];
    unsigned c = le ? (lo | hi << 8) : (hi | lo << 8);
    (*out)[i] = (BYTE)(c < 256 ? c : '?');
  }
}

}  // namespace

INT CZmxAseTxt::Parse() {
  ZmrFileMap file;
  if (file.Open(m_sFile, ZMXASE_FILE_MAX) < 0) return ZMR_EFILE;
  const BYTE* data = file.Data();
  size_t size = file.Size();

  std::vector<BYTE> wide;
  if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
    FromUtf16(data, size, &wide);
    data = wide.data();
    size = wide.size();
  } else if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
    data += 3;
    size -= 3;
  }

  if (size && memchr(data, 0, size)) {
    ZMR_LOGERR("Model Is Not Text: %s\n", m_sFile);
    return ZMR_EFILE;
  }

  AseReader rd((const char*)data, size);
  AseBudget budget((int64_t)rd.Count());

  // Pass 1: scene values.
  rd.EachStart(ZMXASE_SCENE, [&] {
    rd.Block([&](const AseLine& s) {
      INT* dst = nullptr;
      if (s.Is(ZMXASE_SCENE_FIRSTFRAME))
        dst = &m_Header.nFrmF;
      else if (s.Is(ZMXASE_SCENE_LASTFRAME))
        dst = &m_Header.nFrmL;
      else if (s.Is(ZMXASE_SCENE_FRAMESPEED))
        dst = &m_Header.nFrmS;
      else if (s.Is(ZMXASE_SCENE_TICKSPERFRAME))
        dst = &m_Header.nFrmT;
      if (dst) AseScan(s).Word().Int(*dst);
      return dst != nullptr;
    });
    return false;
  });

  // Pass 2: materials and their diffuse bitmaps.
  m_Header.nMtl = 0;
  rd.EachStart(ZMXASE_MATERIAL_LIST, [&] {
    rd.Block([&](const AseLine& s) {
      if (s.Is(ZMXASE_MATERIAL_COUNT)) {
        INT n = 0;
        AseScan(s).Word().Int(n);
        delete[] m_pMtl;
        m_pMtl = nullptr;
        m_Header.nMtl = budget.Take(n);
        if (m_Header.nMtl > 0) m_pMtl = new ZMXASE_MTL[m_Header.nMtl];
        return true;
      }
      if (s.Is(ZMXASE_MATERIAL)) {
        INT idx = -1;
        AseScan(s).Word().Int(idx);
        ZMXASE_MTL* mtl = (idx >= 0 && idx < m_Header.nMtl) ? &m_pMtl[idx] : nullptr;
        rd.Block([&](const AseLine& m) {
          if (!m.Is(ZMXASE_MAP_DIFFUSE)) return false;
          rd.Block([&](const AseLine& d) {
            if (!d.Is(ZMXASE_BITMAP)) return false;
            if (mtl) {
              char path[ZMXASE_LINE_MAX + 1], name[KZSTR_NAME_MAX], ext[KZSTR_EXT_MAX];
              d.Quoted(path, sizeof(path));
              KzStr_SplitPath(path, nullptr, nullptr, name, ext);
              size_t n = ZmrStr_Copy(mtl->sTex, sizeof(mtl->sTex), name);
              ZmrStr_Copy(mtl->sTex + n, sizeof(mtl->sTex) - n, ext);
            }
            return true;
          });
          return true;
        });
        return true;
      }
      return false;
    });
    return true;
  });

  // Pass 3: geometry objects.
  m_Header.nGeo = 0;
  INT nGeo = rd.StartCount(ZMXASE_GEOMOBJECT);
  if (nGeo > 0) {
    m_pGeo = new ZMXASE_GEO[nGeo];
    m_Header.nGeo = nGeo;
    INT next = 0;
    rd.EachStart(ZMXASE_GEOMOBJECT, [&] {
      ZMXASE_GEO& g = m_pGeo[next++];
      rd.Block([&](const AseLine& s) {
        if (s.Is(ZMXASE_MATERIAL_REF)) {
          AseScan(s).Word().Int(g.nMtl);
          return true;
        }
        if (s.Is(ZMXASE_NODE_NAME)) {
          s.Quoted(g.sName, sizeof(g.sName));
          return true;
        }
        if (s.Is(ZMXASE_NODE_PARENT)) {
          s.Quoted(g.sPrnt, sizeof(g.sPrnt));
          return true;
        }
        if (s.Is(ZMXASE_NODE_TM)) {
          rd.Block([&](const AseLine& t) {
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
          return true;
        }
        if (s.Is(ZMXASE_MESH)) {
          rd.Block([&](const AseLine& m) {
            INT n = 0;
            if (m.Is(ZMXASE_MESH_NUMVERTEX)) {
              AseScan(m).Word().Int(n);
              delete[] g.pVtx;
              g.pVtx = nullptr;
              g.nVtx = budget.Take(n);
              if (g.nVtx > 0) g.pVtx = new ZMXVECTOR3[g.nVtx];
            } else if (m.Is(ZMXASE_MESH_NUMFACES)) {
              AseScan(m).Word().Int(n);
              delete[] g.pFce;
              g.pFce = nullptr;
              g.nFce = budget.Take(n);
              if (g.nFce > 0) g.pFce = new ZMXASE_FACE[g.nFce];
            } else if (m.Is(ZMXASE_MESH_VERTEX_LIST)) {
              rd.Block([&](const AseLine& v) {
                if (!v.Is(ZMXASE_MESH_VERTEX)) return false;
                INT i = 0;
                FLOAT x = 0, y = 0, z = 0;
                AseScan(v, ZMXASE_MESH_VERTEX).Int(i).Flt(x).Flt(y).Flt(z);
                if (i >= 0 && i < g.nVtx) g.pVtx[i] = ZMXVECTOR3(x, y, z);
                return true;
              });
            } else if (m.Is(ZMXASE_MESH_FACE_LIST)) {
              rd.Block([&](const AseLine& f) {
                if (!f.Is(ZMXASE_MESH_FACE)) return false;
                INT i = 0, a = 0, b = 0, c = 0;
                AseScan(f, ZMXASE_MESH_FACE)
                    .Int(i)
                    .Lit(':')
                    .Word()
                    .Int(a)
                    .Word()
                    .Int(b)
                    .Word()
                    .Int(c);
                if (i >= 0 && i < g.nFce) {
                  g.pFce[i].a = Index16(a);
                  g.pFce[i].b = Index16(b);
                  g.pFce[i].c = Index16(c);
                }
                return true;
              });
            } else if (m.Is(ZMXASE_MESH_NUMTVERTEX)) {
              AseScan(m).Word().Int(n);
              delete[] g.pTvtx;
              g.nTvtx = budget.Take(n);
              g.pTvtx = new ZMXASE_TVERT[g.nTvtx];
              for (INT i = 0; i < g.nTvtx; ++i) g.pTvtx[i] = ZMXASE_TVERT{-1, 0, 0, 0};
            } else if (m.Is(ZMXASE_MESH_TVERTLIST)) {
              rd.Block([&](const AseLine& v) {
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
            } else if (m.Is(ZMXASE_MESH_NUMTVFACES)) {
              AseScan(m).Word().Int(n);
              delete[] g.pTfce;
              g.nTfce = budget.Take(n);
              g.pTfce = new ZMXASE_FACE[g.nTfce];
            } else if (m.Is(ZMXASE_MESH_TFACELIST)) {
              rd.Block([&](const AseLine& f) {
                if (!f.Is(ZMXASE_MESH_TFACE)) return false;
                INT i = 0, a = 0, b = 0, c = 0;
                AseScan(f, ZMXASE_MESH_TFACE).Int(i).Int(a).Int(b).Int(c);
                if (i >= 0 && i < g.nTfce) {
                  g.pTfce[i].a = Index16(a);
                  g.pTfce[i].b = Index16(b);
                  g.pTfce[i].c = Index16(c);
                }
                return true;
              });
            } else if (m.Is(ZMXASE_MESH_NORMALS))
              rd.SkipBlock();
            else
              return false;
            return true;
          });
          return true;
        }
        if (s.Is(ZMXASE_TM_ANIMATION)) {  // read in pass 4
          rd.SkipBlock();
          return true;
        }
        return false;
      });
      return next < nGeo;
    });
  }

  // Pass 4: key tracks, by node name.
  AseNameIndex names(m_pGeo, m_Header.nGeo);
  rd.EachStart(ZMXASE_TM_ANIMATION, [&] {
    ZMXASE_GEO* target = nullptr;
    rd.Block([&](const AseLine& s) {
      if (s.Is(ZMXASE_NODE_NAME)) {
        char name[ZMXASE_NAME_LEN];
        s.Quoted(name, sizeof(name));
        INT i = names.Find(name);
        target = i >= 0 ? &m_pGeo[i] : nullptr;
        return true;
      }
      if (s.Is(ZMXASE_CONTROL_POS_TRACK)) {
        rd.Block([&](const AseLine& k) {
          if (!k.Is(ZMXASE_CONTROL_POS_SAMPLE)) return false;
          INT tick = 0;
          FLOAT x = 0, y = 0, z = 0;
          AseScan(k, ZMXASE_CONTROL_POS_SAMPLE).Int(tick).Flt(x).Flt(y).Flt(z);
          if (target)
            target->vTrs.push_back(ZMXASE_KEY{KeyFrame(tick, m_Header.nFrmT), x, y, z, 0});
          return true;
        });
        return true;
      }
      if (s.Is(ZMXASE_CONTROL_ROT_TRACK)) {
        rd.Block([&](const AseLine& k) {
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
          target->vRot.push_back(ZMXASE_KEY{KeyFrame(tick, m_Header.nFrmT), q.x, q.y, q.z, q.w});
          return true;
        });
        return true;
      }
      if (s.Is(ZMXASE_CONTROL_SCALE_TRACK)) {
        rd.SkipBlock();
        return true;
      }
      return false;
    });
    return true;
  });
  return 0;
}

INT CZmxAseTxt::SetupRenderData() {
  INT nGeo = m_pGeo ? m_Header.nGeo : 0;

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

  // 5, 6. Render indices and vertices. Triangles that name a vertex outside its array
  // (or a texture face without a position face) are left out, so that every drawn index
  // lies inside the render vertices.
  for (INT i = 0; i < nGeo; ++i) {
    ZMXASE_GEO& g = m_pGeo[i];
    if (g.nFVF == ZMXASE_FVF_POS) {
      g.nRvtx = g.nVtx;
      g.pRfce = new ZMXASE_FACE[g.nFce > 0 ? g.nFce : 1];
      INT n = 0;
      for (INT f = 0; f < g.nFce; ++f) {
        const ZMXASE_FACE& s = g.pFce[f];
        if (s.a < g.nVtx && s.b < g.nVtx && s.c < g.nVtx) g.pRfce[n++] = s;
      }
      g.nRfce = n;
      BYTE* vtx = new BYTE[(size_t)g.nRvtx * g.nStrd];
      memcpy(vtx, g.pVtx, (size_t)g.nRvtx * g.nStrd);
      g.pRvtx = vtx;
    } else if (g.nFVF == ZMXASE_FVF_POSTEX) {
      g.nRvtx = g.nTvtx;
      INT nUsable = g.nTfce < g.nFce ? g.nTfce : g.nFce;
      g.pRfce = new ZMXASE_FACE[nUsable > 0 ? nUsable : 1];
      INT n = 0;
      for (INT f = 0; f < nUsable; ++f) {
        const ZMXASE_FACE& p = g.pFce[f];
        const ZMXASE_FACE& t = g.pTfce[f];
        if (p.a >= g.nVtx || p.b >= g.nVtx || p.c >= g.nVtx || t.a >= g.nTvtx || t.b >= g.nTvtx ||
            t.c >= g.nTvtx)
          continue;
        g.pTvtx[t.a].nP = p.a;
        g.pTvtx[t.b].nP = p.b;
        g.pTvtx[t.c].nP = p.c;
        g.pRfce[n++] = t;
      }
      g.nRfce = n;
      ZMXASE_VTX_T* vtx = (ZMXASE_VTX_T*)new BYTE[(size_t)g.nRvtx * g.nStrd];
      for (INT v = 0; v < g.nRvtx; ++v) {
        const ZMXASE_TVERT& t = g.pTvtx[v];
        ZMXVECTOR3 pos;  // a texture vertex that no face uses keeps the origin
        if (t.nP >= 0 && t.nP < g.nVtx) pos = g.pVtx[t.nP];
        vtx[v] = ZMXASE_VTX_T{pos.x, pos.y, pos.z, t.u, t.v};
      }
      g.pRvtx = vtx;
    }
    if (g.nRfce == 0) {
      delete[] g.pRfce;
      g.pRfce = nullptr;
    }
    if (g.nRvtx == 0) {
      delete[](BYTE*) g.pRvtx;
      g.pRvtx = nullptr;
    }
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
