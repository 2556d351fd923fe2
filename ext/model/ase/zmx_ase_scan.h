// The line scanner of the ASE text parser: the text walked as normalised lines, the
// keyword test, the block walk and the scanf-style number readers. The line cutting, the
// keyword test and the number readers are inline, since the parser's list loops spend
// their time in them.
#ifndef ZMX_ASE_SCAN_H
#define ZMX_ASE_SCAN_H

#include <cstdint>
#include <cstring>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "model/ase/zmx_ase_keys.h"

inline bool ZmxAse_IsBlank(char c) { return c == ' ' || c == '\t'; }
// White space as scanf takes it and the characters of a word, looked up rather than
// range-tested: measured in bench/model.
struct ZmxAse_CharTable {
  bool space[256];
  bool word[256];
  constexpr ZmxAse_CharTable() : space(), word() {
    for (int c = 0; c < 256; ++c) {
      space[c] = c == ' ' || (c >= '\t' && c <= '\r');
      word[c] =
          (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }
  }
};
inline constexpr ZmxAse_CharTable g_ZmxAseChar{};
inline bool ZmxAse_IsSpace(char c) { return g_ZmxAseChar.space[(unsigned char)c]; }
inline bool ZmxAse_IsWordChar(char c) { return g_ZmxAseChar.word[(unsigned char)c]; }
inline char ZmxAse_Upper(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 32) : c; }

// One normalised line: a view into the file text.
struct AseLine {
  const char* p;
  int n;

  // The keyword's letters in any case; a blank in the keyword stands for any run of
  // blanks and tabs. A keyword that ends in a word matches only the whole word, so that
  // "*BITMAP_FILTER" is not taken for "*BITMAP".
  __attribute__((always_inline)) bool Is(INT key) const {
    const ZMXASE_KEYWORD& kw = g_ZmxAseKey[key];
    // A blank run never makes the line shorter than the keyword.
    if (n < kw.iLen) return false;
    if (memcmp(p, kw.sKey, kw.iLen) == 0)  // written as in the table, the common case
      return kw.iLen == n || !ZmxAse_IsWordChar(kw.sKey[kw.iLen - 1]) ||
             !ZmxAse_IsWordChar(p[kw.iLen]);
    // Every keyword starts with '*' and two letters, which rejects most other lines at
    // once.
    if (p[0] != '*' || ZmxAse_Upper(p[1]) != kw.sKey[1] || ZmxAse_Upper(p[2]) != kw.sKey[2])
      return false;
    return IsSpeltOtherwise(kw);
  }

  // The letters in another case or other blanks, past the first two letters.
  bool IsSpeltOtherwise(const ZMXASE_KEYWORD& kw) const;

  bool Opens() const { return n > 0 && p[n - 1] == '{'; }
  bool Closes() const { return n > 0 && p[0] == '}'; }

  // The text between the first and the second double quote, cut to the field at a
  // character boundary of UTF-8 text.
  void Quoted(char* out, size_t size) const;
};

// Reads the numbers of a line the way the scanf formats of the ASE lines do: "%*s"
// skips a word, "%d" and "%f" skip white space and read a number, a literal must follow
// at once. The first item that fails ends the line: later targets are left as they are.
struct AseScan {
  const char* p;
  const char* e;
  bool ok;

  explicit AseScan(const AseLine& l) : p(l.p), e(l.p + l.n), ok(true) {}

  // "%*s" over a line known to start with key, a keyword without blanks: the word is the
  // keyword and whatever else follows it up to white space.
  AseScan(const AseLine& l, INT key) : p(l.p + g_ZmxAseKey[key].iLen), e(l.p + l.n), ok(true) {
    while (p < e && !ZmxAse_IsSpace(*p)) ++p;
  }

  void SkipSpace() {
    while (p < e && ZmxAse_IsSpace(*p)) ++p;
  }

  AseScan& Word() {
    if (!ok) return *this;
    SkipSpace();
    if (p == e) {
      ok = false;
      return *this;
    }
    while (p < e && !ZmxAse_IsSpace(*p)) ++p;
    return *this;
  }

  // The character c when it follows at once; nothing when it does not.
  AseScan& Optional(char c) {
    if (ok && p < e && *p == c) ++p;
    return *this;
  }

  __attribute__((always_inline)) AseScan& Int(INT& out) {
    if (!ok) return *this;
    SkipSpace();
    const char* q = p;
    bool neg = false;
    if (q < e && (*q == '+' || *q == '-')) neg = (*q++ == '-');
    uint64_t m = 0;
    const char* d = Digits(q, &m);
    if (d == q) {
      ok = false;
      return *this;
    }
    p = d;
    if (d - q < 10) {  // fits, so the clamps below are skipped: measured in bench/model
      out = neg ? -(INT)m : (INT)m;
      return *this;
    }
    while (q < d && *q == '0') ++q;  // leading zeros do not count towards the range
    int64_t v = d - q > 10 || m > 0x80000001ull ? 0x80000001LL : (int64_t)m;  // out of range
    if (neg) v = -v;
    out = (INT)(v > 0x7FFFFFFFLL ? 0x7FFFFFFFLL : (v < -0x80000000LL ? -0x80000000LL : v));
    return *this;
  }

  __attribute__((always_inline)) AseScan& Flt(FLOAT& out) {
    if (!ok) return *this;
    SkipSpace();
    const char* q = p;

    // Plain decimals of up to 15 digits with up to 8 after the point, the numbers of
    // every exporter: the digits and the power of ten are exact in double, and a number
    // that is not halfway between two floats lies farther from that point than half a
    // double's step (10^8 x 2^25 < 2^53), so the quotient rounded to double and then to
    // float is the correctly rounded float, as scanf gives. More digits after the point
    // can land the double on the halfway point, and go the long way, as do exponents,
    // hexadecimal and a second sign. The sign goes into the divisor, without a branch:
    // measured in bench/model.
    static const double kTen[2][9] = {
        {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8},
        {-1e0, -1e1, -1e2, -1e3, -1e4, -1e5, -1e6, -1e7, -1e8},
    };
    static const float kTenF[2][9] = {
        {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f},
        {-1e0f, -1e1f, -1e2f, -1e3f, -1e4f, -1e5f, -1e6f, -1e7f, -1e8f},
    };
    char c = q < e ? *q : '\0';
    bool neg = c == '-';
    q += neg | (c == '+');
    uint64_t m = 0;
    const char* d = Digits(q, &m);
    int digits = (int)(d - q), frac = 0;
    if (d < e && *d == '.') {
      const char* f = d + 1;
      d = Digits(f, &m);
      frac = (int)(d - f);
      digits += frac;
    }
    char after = (char)(d < e ? (*d | 0x20) : 0);
    if (digits > 0 && digits <= 15 && frac <= 8 && after != 'e' && after != 'x') {
      // Digits below 2^24 and 10^frac are both exact in a float, and IEEE division rounds
      // their quotient correctly: one float division. Else the double one above.
      if (m < (1u << 24))
        out = (float)(int32_t)m / kTenF[neg][frac];
      else
        out = (float)((double)(int64_t)m / kTen[neg][frac]);  // signed converts in one step
      p = d;
      return *this;
    }
    FLOAT v;
    const char* end = FltLong(p, q, e, neg, &v);
    if (end) {
      out = v;
      p = end;
    } else
      ok = false;
    return *this;
  }

 private:
  // Adds the decimal digits from q on to m and returns their end. Only runs of up to 19
  // digits give m exactly; the callers check the length.
  const char* Digits(const char* q, uint64_t* m) const {
    uint64_t v = *m;
    // The digit taken as unsigned straight from the byte: measured in bench/model.
    for (unsigned d; q < e && (d = (unsigned char)*q - 48u) <= 9; ++q) v = v * 10 + d;
    *m = v;
    return q;
  }

  // The other forms of a number that starts at p, read from q, past its sign: its end,
  // or null where there is none. Static and out of line: measured in bench/model.
  __attribute__((noinline)) static const char* FltLong(const char* p, const char* q, const char* e,
                                                       bool neg, FLOAT* out);
  // Hexadecimal and out-of-range numbers, through the C library.
  static const char* FltLibC(const char* p, const char* e, FLOAT* out);
};

const size_t ZMXASE_LINE_MAX = 511;  // longer input arrives as several lines

// The end of the line that starts at a: past its LF, or ZMXASE_LINE_MAX on.
inline const char* ZmxAse_LineEnd(const char* a, const char* end) {
  size_t left = (size_t)(end - a);
  const char* stop = a + (left < ZMXASE_LINE_MAX ? left : ZMXASE_LINE_MAX);
#ifdef __SSE2__
  // Searched inline, not by memchr: measured in bench/model.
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
inline AseLine ZmxAse_Cut(const char* a, const char* end) {
  const char* b = end[-1] == '\n' ? end - 1 : end;
  const char* r = end - a > 3 ? end - 3 : a;
  while (r < b && *r != '\r') ++r;
  b = r;
  while (b > a && ZmxAse_IsBlank(b[-1])) --b;
#ifdef __SSE2__
  // The indent in one step: measured in bench/model.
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

// Walks the text line by line. The lines are cut as they are read, and empty ones
// (which match nothing) passed over, so that memory follows what the text holds, not
// its line count. One search at the start notes each line that opens a block a pass
// starts from, so that the passes read only their own blocks.
class AseReader {
 public:
  // size below 4 GiB.
  AseReader(const char* text, size_t size);

  // The number of lines that are key, wherever they stand.
  INT StartCount(INT key) const;

  // Walks the text from its start as a pass that looks for key lines and reads the block
  // each opens: calls on() just after each key line that lies outside the blocks read
  // so far, until on() returns false.
  template <class F>
  void EachStart(INT key, F on) {
    m_pCur = m_pText;
    for (const Start& s : m_vStart) {
      if (s.nKey != key || m_pText + s.nAfter <= m_pCur) continue;
      m_pCur = m_pText + s.nAfter;
      if (!on()) break;
    }
  }

  bool Next(AseLine* line) {
    while (m_pCur < m_pEnd) {
      const char* next = ZmxAse_LineEnd(m_pCur, m_pEnd);
      *line = ZmxAse_Cut(m_pCur, next);
      m_pCur = next;
      if (line->n) return true;
    }
    return false;
  }

  // Skips the rest of a block whose opening line has just been read.
  void SkipBlock();

  // The entry lines a list just entered can hold at most: its lines that start with '*'
  // up to the first '}' (a list holds no blocks). Bounds what is allocated for a list by
  // what the text really holds.
  size_t EntriesAhead() const;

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
  struct Start {
    uint32_t nAfter;  // offset of the line after it
    INT nKey;
  };
  const char* m_pText;
  const char* m_pEnd;
  const char* m_pCur;
  std::vector<Start> m_vStart;
};

#endif
