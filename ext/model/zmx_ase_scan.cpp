// The out-of-line parts of the ASE line scanner: cutting the text into lines, the rare
// keyword spellings and number forms, quoted text and block skipping.
#include "model/zmx_ase_scan.h"

#include <charconv>
#include <cstdlib>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

const size_t ZMXASE_LINE_MAX = 511;  // longer input arrives as several lines

// The end of the line that starts at a: past its LF, or ZMXASE_LINE_MAX on.
const char* LineEnd(const char* a, const char* end) {
  size_t left = (size_t)(end - a);
  const char* stop = a + (left < ZMXASE_LINE_MAX ? left : ZMXASE_LINE_MAX);
#ifdef __SSE2__
  // Lines are a few dozen characters: searching them inline saves the library call's
  // set-up on every line.
  const __m128i lf = _mm_set1_epi8('\n');
  for (; stop - a >= 16; a += 16) {
    unsigned m =
        (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)a), lf));
    if (m) return a + __builtin_ctz(m) + 1;
  }
#endif
  const char* nl = (const char*)memchr(a, '\n', (size_t)(stop - a));
  return nl ? nl + 1 : stop;
}

// The text of the line [a, end) without its end and its blanks at either side. The line
// ends at its first CR or LF among its last three characters.
AseLine Cut(const char* a, const char* end) {
  const char* b = end[-1] == '\n' ? end - 1 : end;
  const char* r = end - a > 3 ? end - 3 : a;
  while (r < b && *r != '\r') ++r;
  b = r;
  while (b > a && ZmxAse_IsBlank(b[-1])) --b;
#ifdef __SSE2__
  // The indent, a run of tabs whose length changes from block to block, in one step.
  if (b - a >= 16) {
    __m128i v = _mm_loadu_si128((const __m128i*)a);
    __m128i blank =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
    a += __builtin_ctz(~(unsigned)_mm_movemask_epi8(blank));
  }
#endif
  while (a < b && ZmxAse_IsBlank(*a)) ++a;
  return AseLine{a, (int)(b - a)};
}

}  // namespace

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

AseReader::AseReader(const char* text, size_t size) : m_pText(text), m_nCur(0) {
  const char* end = text + size;
  // The spans are stored field by field into room made ahead: a span built aside and
  // pushed would be written as two halves and read back whole, which stalls every line.
  m_vLine.resize(size / 32 + 16);
  size_t n = 0;
  for (const char* a = text; a < end;) {
    const char* next = LineEnd(a, end);
    AseLine l = Cut(a, next);
    a = next;
    if (n == m_vLine.size()) m_vLine.resize(2 * n);
    m_vLine[n].nOff = (uint32_t)(l.p - text);
    m_vLine[n].nLen = (uint32_t)l.n;
    ++n;
    // The first two letters tell the one start keyword a line can be.
    if (l.n < 3 || l.p[0] != '*') continue;
    char x = ZmxAse_Upper(l.p[1]), y = ZmxAse_Upper(l.p[2]);
    INT key = x == 'S' && y == 'C'   ? ZMXASE_SCENE
              : x == 'M' && y == 'A' ? ZMXASE_MATERIAL_LIST
              : x == 'G' && y == 'E' ? ZMXASE_GEOMOBJECT
              : x == 'T' && y == 'M' ? ZMXASE_TM_ANIMATION
                                     : -1;
    if (key >= 0 && l.Is(key)) m_vStart.push_back(Start{n, key});
  }
  m_vLine.resize(n);
}

INT AseReader::StartCount(INT key) const {
  INT n = 0;
  for (const Start& s : m_vStart) n += s.nKey == key;
  return n;
}

void AseReader::SkipBlock() {
  AseLine l;
  int depth = 1;
  while (Next(&l)) {
    if (l.Closes()) {
      if (--depth == 0) return;
    } else if (l.Opens())
      ++depth;
  }
}
