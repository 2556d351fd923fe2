// The two readable side files of a text load: the hierarchy file "<base>Cnf.txt" (each
// geometry with its parent, in ASE syntax) and the full dump "<base>.ast" of the prepared
// model. Nothing reads them back; they show a developer what the loader made of a scene.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "ZMR_Util.h"
#include "model/ase/zmx_ase_keys.h"
#include "model/files/zmx_model_files.h"

INT ZmxAse_SidePath(char* out, size_t size, const char* file, const char* tail, bool withDrive) {
  char drive[KZSTR_DRIVE_MAX], dir[KZSTR_DIR_MAX], name[KZSTR_NAME_MAX];
  KzStr_SplitPath(file, drive, dir, name, nullptr);
  int n = snprintf(out, size, "%s%s%s%s", withDrive ? drive : "", dir, name, tail);
  // A model named like its own side file ("x.asb") is never written over; letter case
  // is ignored, as a FAT card ignores it.
  if (n < 0 || (size_t)n >= size || KzStr_CompareNoCase(out, file) == 0) {
    if (size) out[0] = 0;
    return -1;
  }
  return 0;
}

namespace {

// Right-aligns the len characters at tmp in width, after an optional minus sign.
inline char* PutPadded(char* p, bool minus, const char* tmp, int len, int width) {
  int pad = width - len - (minus ? 1 : 0);
  if (pad > 0) {
    memset(p, ' ', (size_t)pad);
    p += pad;
  }
  if (minus) *p++ = '-';
  memcpy(p, tmp, (size_t)len);
  return p + len;
}

const char kTwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of v backwards, ending at end, at least atLeast of them
// (zeros in front); returns the first. Two digits a step halve the divisions.
inline char* Digits(char* end, uint64_t v, int atLeast) {
  char* p = end;
  while (v >= 100) {
    p -= 2;
    memcpy(p, kTwoDigits + 2 * (v % 100), 2);
    v /= 100;
  }
  if (v >= 10) {
    p -= 2;
    memcpy(p, kTwoDigits + 2 * v, 2);
  } else
    *--p = (char)('0' + v);
  while (end - p < atLeast) *--p = '0';
  return p;
}

const double kScale[7] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// The number of decimal digits of v, at least 1, by comparisons rather than a chain of
// divisions.
inline int DigitCount(uint32_t v) {
  static const uint32_t kTen[9] = {10,      100,      1000,      10000,     100000,
                                   1000000, 10000000, 100000000, 1000000000};
  int n = 1;
  while (n < 10 && v >= kTen[n - 1]) ++n;
  return n;
}

// The decimal digits of v below 10^n, n even, ending at end: the halves split first, so
// that their pairs do not wait on each other.
template <int N>
inline void Pairs(char* end, uint32_t v) {
  if constexpr (N == 2) {
    memcpy(end - 2, kTwoDigits + 2 * (size_t)v, 2);
  } else if constexpr (N > 2) {
    constexpr uint32_t half = N == 4 ? 100 : N == 6 ? 10000 : 1000000;
    constexpr int low = N == 4 ? 2 : N == 6 ? 4 : 6;
    Pairs<low>(end, v % half);
    Pairs<N - low>(end - low, v / half);
  }
}

// q / 10^P with P decimals, right-aligned in width, written in place from its end. The
// whole part of the dump's values (below 2^31) and the fraction fit 32 bits.
template <int P>
inline char* PutScaled(char* p, bool minus, uint64_t q, int width) {
  uint64_t scale = 1;
  for (int i = 0; i < P; ++i) scale *= 10;
  const uint32_t whole = (uint32_t)(q / scale), frac = (uint32_t)(q % scale);
  const int len = DigitCount(whole) + (P ? P + 1 : 0) + minus;
  const int pad = width > len ? width - len : 0;
  if (width <= 16)  // one store for the dump's widths; the digits go over the rest
    memset(p, ' ', 16);
  else
    memset(p, ' ', (size_t)pad);
  char* end = p + pad + len;
  char* d = end;
  if constexpr (P % 2) {
    d[-1] = (char)('0' + frac % 10);
    Pairs<P - 1>(d - 1, frac / 10);
  } else {
    Pairs<P>(d, frac);
  }
  d -= P;
  if (P) *--d = '.';
  Digits(d, whole, 1);
  if (minus) p[pad] = '-';
  return end;
}

}  // namespace

char* ZmxAst_PutInt(char* p, INT v, int width) {
  char tmp[16];
  char* end = tmp + sizeof(tmp);
  uint64_t mag = v < 0 ? (uint64_t)(-(int64_t)v) : (uint64_t)v;
  char* first = Digits(end, mag, 1);
  return PutPadded(p, v < 0, first, (int)(end - first), width);
}

char* ZmxAst_PutFixed(char* p, FLOAT v, int width, int prec) {
  if (!std::isfinite(v) || std::fabs(v) >= 2147483648.0f || prec < 0 || prec > 6)
    return p + sprintf(p, "%*.*f", width, prec, (double)v);
  // |v| x 10^prec is exact in a double (24 + 14 significant bits, 10^6 = 2^6 x 15625), and
  // below 2^52, where adding and taking away 2^52 rounds it to an integer, ties to even,
  // as printf rounds the exact value.
  const double x = std::fabs((double)v) * kScale[prec];
  const uint64_t q = (uint64_t)((x + 0x1p52) - 0x1p52);  // IEEE arithmetic: not folded
  const bool minus = std::signbit(v);
  switch (prec) {  // constant divisors
    case 0: return PutScaled<0>(p, minus, q, width);
    case 1: return PutScaled<1>(p, minus, q, width);
    case 2: return PutScaled<2>(p, minus, q, width);
    case 3: return PutScaled<3>(p, minus, q, width);
    case 4: return PutScaled<4>(p, minus, q, width);
    case 5: return PutScaled<5>(p, minus, q, width);
    default: return PutScaled<6>(p, minus, q, width);
  }
}

namespace {

// ZmxAst_PutFixed for a precision known here, with room for 16 characters at p.
template <int P>
inline char* PutFixed(char* p, FLOAT v, int width) {
  const double x = std::fabs((double)v) * kScale[P];
  if (!(x < 2147483648.0 * kScale[P])) return ZmxAst_PutFixed(p, v, width, P);  // NaN too
  return PutScaled<P>(p, std::signbit(v), (uint64_t)((x + 0x1p52) - 0x1p52), width);
}

}  // namespace

FILE* ZmxAse_Create(const char* path) {
  // An older file is unlinked rather than truncated: the file system then has no cause
  // to write the new contents out at close, as it does for a file rewritten in place.
  // A directory of that name is left alone and the open then fails. The name is created
  // afresh and never followed, so a link made there after the unlink fails the write
  // instead of sending it elsewhere.
  unlink(path);
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  FILE* fp = fdopen(fd, "wb");  // text mode is binary mode here
  if (!fp) close(fd);
  return fp;
}

namespace {

// The dump is built in a buffer of its own and written in large pieces; a line holds at
// most five floats of at most 47 characters each, or one name line of two names.
class AstOut {
 public:
  explicit AstOut(FILE* fp) : m_pFp(fp), m_nLen(0) {}

  AstOut& Text(const char* s) {
    size_t n = strlen(s);
    memcpy(Room(n), s, n);
    m_nLen += n;
    return *this;
  }
  // A literal: its length is known here.
  template <size_t N>
  AstOut& Text(const char (&s)[N]) {
    memcpy(Room(N - 1), s, N - 1);
    m_nLen += N - 1;
    return *this;
  }
  AstOut& Int(INT v, int width) {
    m_nLen = (size_t)(ZmxAst_PutInt(Room(16), v, width) - m_sBuf);
    return *this;
  }
  // n values, one blank between them.
  template <int P>
  AstOut& Fixed(const FLOAT* v, int n, int width) {
    char* p = Room(kLineRoom);
    for (int i = 0; i < n; ++i) {
      if (i) *p++ = ' ';
      p = PutFixed<P>(p, v[i], width);
    }
    m_nLen = (size_t)(p - m_sBuf);
    return *this;
  }
  // One key line, "\t%4d" and count values " %12.6f", in one piece.
  void Key(const ZMXASE_KEY& k, int count) {
    char* p = Room(kLineRoom);
    *p++ = '\t';
    p = ZmxAst_PutInt(p, k.nF, 4);
    for (int i = 0; i < count; ++i) {
      *p++ = ' ';
      p = PutFixed<6>(p, (&k.x)[i], 12);
    }
    *p++ = '\n';
    m_nLen = (size_t)(p - m_sBuf);
  }
  // The rare formatted lines; names of 31 bytes keep them short.
  __attribute__((format(printf, 2, 3))) AstOut& Format(const char* fmt, ...) {
    char* p = Room(kLineMax);
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(p, kLineMax, fmt, ap);
    va_end(ap);
    if (n > 0) m_nLen += (size_t)n < kLineMax ? (size_t)n : kLineMax - 1;
    return *this;
  }
  bool Close() {
    Flush();
    return fclose(m_pFp) == 0 && m_bOk;
  }

 private:
  static const size_t kLineMax = 512;
  static const size_t kLineRoom = 240;  // five numbers of at most 47 characters and blanks
  // Where n more characters go, after writing out what is there if they do not fit.
  char* Room(size_t n) {
    if (m_nLen + n > sizeof(m_sBuf)) Flush();
    return m_sBuf + m_nLen;
  }
  void Flush() {
    if (m_nLen && fwrite(m_sBuf, 1, m_nLen, m_pFp) != m_nLen) m_bOk = false;
    m_nLen = 0;
  }
  FILE* m_pFp;
  size_t m_nLen;
  bool m_bOk = true;
  char m_sBuf[1 << 16];
};

// "\t%s:\n", then four rows "\t\t%12.6f %12.6f %12.6f %12.6f\n".
void PutMatrix(AstOut& out, const char* title, const ZMXMATRIX& m) {
  out.Text("\t").Text(title).Text(":\n");
  for (int i = 0; i < 16; i += 4) out.Text("\t\t").Fixed<6>(&m._11 + i, 4, 12).Text("\n");
}

// "\t%4d %12.6f ..." with count values after the frame.
void PutKeys(AstOut& out, const char* title, const std::vector<ZMXASE_KEY>& keys, int count) {
  out.Text("\t").Text(title).Text(":\n");
  for (const ZMXASE_KEY& k : keys) out.Key(k, count);
}

}  // namespace

INT ZmxCnf_Write(const char* path, const ZMXASE_HEADER& h, const ZMXASE_GEO* geo) {
  FILE* fp = ZmxAse_Create(path);
  if (!fp) return -1;
  for (INT i = 0; i < h.nGeo; ++i) {
    fprintf(fp, "%s\n", g_ZmxAseKey[ZMXASE_GEOMOBJECT].sKey);
    fprintf(fp, "\t%s\t\"%s\"\n", g_ZmxAseKey[ZMXASE_NODE_NAME].sKey, geo[i].sName);
    fprintf(fp, "\t%s\t\"%s\"\n", g_ZmxAseKey[ZMXASE_NODE_PARENT].sKey, geo[i].sPrnt);
    fprintf(fp, "}\n\n");
  }
  return fclose(fp) == 0 ? 0 : -1;
}

INT ZmxAst_Write(const char* path, const ZMXASE_HEADER& h, const ZMXASE_MTL* mtl,
                 const ZMXASE_GEO* geo) {
  FILE* fp = ZmxAse_Create(path);
  if (!fp) return -1;
  AstOut out(fp);

  out.Format("Version: %s\n", h.sVer);
  out.Format("FrameBeginEndFpsTick: %3d %3d %3d %3d\n\n", h.nFrmF, h.nFrmL, h.nFrmS, h.nFrmT);
  out.Format("MaterialGeometryNum: %3d %3d\n\n", h.nMtl, h.nGeo);
  for (INT i = 0; i < h.nMtl; ++i)
    out.Format("\nMaterial: %3d\n\tTextureDif: \"", i).Text(mtl[i].sTex).Text("\"\n");
  out.Text("\n\n");

  for (INT i = 0; i < h.nGeo; ++i) {
    const ZMXASE_GEO& g = geo[i];
    out.Format("\nGeoIdxPrnMtl: %2d %2d %2d \"%s\"\t\"%s\"\n", i, g.nPrnt, g.nMtl, g.sName,
               g.sPrnt);
    out.Format("\tFaceVtxFVFStride: %3d  %3d 0x%X %d\n", g.nRfce, g.nRvtx, (unsigned)g.nFVF,
               g.nStrd);

    // "\t%4d %4d %4d\n"
    out.Text("\tFaces:\n");
    for (INT k = 0; k < g.nRfce; ++k) {
      const ZMXASE_FACE& f = g.pRfce[k];
      out.Text("\t").Int(f.a, 4).Text(" ").Int(f.b, 4).Text(" ").Int(f.c, 4).Text("\n");
    }

    // "\t%10.5f %10.5f %10.5f\n", format 9 with "   %10.5f %10.5f" for u, v before the end
    out.Text("\tVertices:\n");
    const bool uv = g.nFVF == ZMXASE_FVF_POSTEX;
    if (g.nFVF == ZMXASE_FVF_POS || uv) {
      const BYTE* v = (const BYTE*)g.pRvtx;
      for (INT k = 0; k < g.nRvtx; ++k, v += g.nStrd) {
        FLOAT f[5];
        memcpy(f, v, uv ? sizeof(ZMXASE_VTX_T) : sizeof(ZMXVECTOR3));
        out.Text("\t").Fixed<5>(f, 3, 10);
        if (uv) out.Text("   ").Fixed<5>(f + 3, 2, 10);
        out.Text("\n");
      }
    }
  }
  out.Text("\n\n");

  for (INT i = 0; i < h.nGeo; ++i) {
    const ZMXASE_GEO& g = geo[i];
    out.Format("AniGeoIdx_RotTransNum: %2d %3d %3d  \"%s\"\n", i, (INT)g.vRot.size(),
               (INT)g.vTrs.size(), g.sName);
    PutMatrix(out, "WorldMatrix", g.mtW);
    PutMatrix(out, "LocalMatrix", g.mtL);
    PutMatrix(out, "TM", g.TmInf.mtL);
    out.Text("\n");
    PutKeys(out, "Rotation", g.vRot, 4);     // frame, x, y, z, w
    PutKeys(out, "Translation", g.vTrs, 3);  // frame, x, y, z
    out.Text("\n");
  }
  out.Text("\n\n");
  return out.Close() ? 0 : -1;
}
