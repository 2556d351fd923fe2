// The out-of-line parts of the ASE line scanner: finding the start lines, the rare
// keyword spellings and number forms, quoted text, block skipping and list sizes.
#include "model/ase/zmx_ase_scan.h"

#include <charconv>
#include <cstdlib>

bool AseLine::IsSpeltOtherwise(const ZMXASE_KEYWORD& kw) const {
  const char* k = kw.sKey + 3;
  int i = 3;
  for (; *k; ++k) {
    if (*k == ' ') {
      if (i >= n || !ZmxAse_IsBlank(p[i])) return false;
      while (i < n && ZmxAse_IsBlank(p[i])) ++i;
    } else {
      if (i >= n || ZmxAse_Upper(p[i]) != *k)  // the keywords are upper case
        return false;
      ++i;
    }
  }
  return i >= n || !ZmxAse_IsWordChar(k[-1]) || !ZmxAse_IsWordChar(p[i]);
}

void AseLine::Quoted(char* out, size_t size) const {
  const char* e = p + n;
  const char* a = (const char*)memchr(p, '"', n);
  out[0] = 0;
  if (!a) return;
  ++a;
  const char* b = (const char*)memchr(a, '"', e - a);
  if (!b) b = e;
  size_t len = (size_t)(b - a);
  if (len > size - 1) {
    len = size - 1;
    // A name cut inside a character would end in a broken one.
    while (len > 0 && ((unsigned char)a[len] & 0xC0) == 0x80) --len;
  }
  memcpy(out, a, len);
  out[len] = 0;
}

const char* AseScan::FltLong(const char* p, const char* q, const char* e, bool neg, FLOAT* out) {
  if (q < e && (*q == '+' || *q == '-')) return nullptr;
  if (e - q > 1 && q[0] == '0' && (q[1] == 'x' || q[1] == 'X')) return FltLibC(p, e, out);
  float v = 0;
  std::from_chars_result r = std::from_chars(q, e, v);
  if (r.ec == std::errc::result_out_of_range) return FltLibC(p, e, out);
  if (r.ec != std::errc()) return nullptr;
  *out = neg ? -v : v;
  return r.ptr;
}

const char* AseScan::FltLibC(const char* p, const char* e, FLOAT* out) {
  char tmp[64];
  size_t len = (size_t)(e - p) < sizeof(tmp) - 1 ? (size_t)(e - p) : sizeof(tmp) - 1;
  memcpy(tmp, p, len);
  tmp[len] = 0;
  char* end = tmp;
  float v = strtof(tmp, &end);
  if (end == tmp) return nullptr;
  *out = v;
  return p + (end - tmp);
}

// Every start keyword ends in '{', so only the lines that hold one are looked at. Lines
// longer than ZMXASE_LINE_MAX are read in pieces of that length; the piece that holds the
// '{' is the line that is tested.
AseReader::AseReader(const char* text, size_t size)
    : m_pText(text), m_pEnd(text + size), m_pCur(text) {
  const char* lineStart = text;  // of the line of the last '{' found
  const char* searched = text;   // no LF between lineStart and here
  const char* lastPiece = nullptr;
  for (const char* p = text; (p = (const char*)memchr(p, '{', (size_t)(m_pEnd - p))); ++p) {
    if (const char* nl = (const char*)memrchr(searched, '\n', (size_t)(p - searched)))
      lineStart = nl + 1;
    searched = p;
    const char* piece = lineStart + (size_t)(p - lineStart) / ZMXASE_LINE_MAX * ZMXASE_LINE_MAX;
    if (piece == lastPiece) continue;
    lastPiece = piece;
    const char* next = ZmxAse_LineEnd(piece, m_pEnd);
    AseLine l = ZmxAse_Cut(piece, next);
    // The first two letters tell the one start keyword a line can be.
    if (l.n < 3 || l.p[0] != '*') continue;
    char x = ZmxAse_Upper(l.p[1]), y = ZmxAse_Upper(l.p[2]);
    INT key = x == 'S' && y == 'C'   ? ZMXASE_SCENE
              : x == 'M' && y == 'A' ? ZMXASE_MATERIAL_LIST
              : x == 'G' && y == 'E' ? ZMXASE_GEOMOBJECT
              : x == 'T' && y == 'M' ? ZMXASE_TM_ANIMATION
                                     : -1;
    if (key >= 0 && l.Is(key)) m_vStart.push_back(Start{(uint32_t)(next - text), key});
  }
}

INT AseReader::StartCount(INT key) const {
  INT n = 0;
  for (const Start& s : m_vStart) n += s.nKey == key;
  return n;
}

namespace {

// The first '{' or '}' in [p, end), or null.
const char* FindBrace(const char* p, const char* end) {
#ifdef __SSE2__
  const __m128i open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}');
  for (; end - p >= 16; p += 16) {
    __m128i v = _mm_loadu_si128((const __m128i*)p);
    unsigned m = (unsigned)_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)));
    if (m) return p + __builtin_ctz(m);
  }
#endif
  for (; p < end; ++p)
    if (*p == '{' || *p == '}') return p;
  return nullptr;
}

}  // namespace

// Only a line that holds a brace can open or close a block, so the skip goes from brace
// to brace and reads only the lines that hold one, as Next reads them.
void AseReader::SkipBlock() {
  int depth = 1;
  while (const char* b = FindBrace(m_pCur, m_pEnd)) {
    // m_pCur starts a line or a piece of one, and no brace lies before b.
    if (const char* nl = (const char*)memrchr(m_pCur, '\n', (size_t)(b - m_pCur))) m_pCur = nl + 1;
    AseLine l;
    while (m_pCur <= b && Next(&l)) {
      if (l.Closes()) {
        if (--depth == 0) return;
      } else if (l.Opens())
        ++depth;
    }
  }
  m_pCur = m_pEnd;
}

namespace {

// The bits set in a 16-bit mask, without the C library's call on a CPU of no popcount.
inline size_t Bits16(unsigned m) {
  m = m - ((m >> 1) & 0x5555);
  m = (m & 0x3333) + ((m >> 2) & 0x3333);
  m = (m + (m >> 4)) & 0x0F0F;
  return (m + (m >> 8)) & 0x1F;
}

}  // namespace

size_t AseReader::EntriesAhead() const {
  const char* p = m_pCur;
  size_t n = 0;
#ifdef __SSE2__
  // One pass: the stars of each 16 bytes, up to the first '}'.
  const __m128i star = _mm_set1_epi8('*'), close = _mm_set1_epi8('}');
  for (; m_pEnd - p >= 16; p += 16) {
    __m128i v = _mm_loadu_si128((const __m128i*)p);
    unsigned s = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(v, star));
    unsigned c = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(v, close));
    if (c) return n + Bits16(s & ((c & -c) - 1));
    n += Bits16(s);
  }
#endif
  for (; p < m_pEnd && *p != '}'; ++p) n += *p == '*';
  return n;
}
