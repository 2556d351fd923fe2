// The two readable side files of a text load: the hierarchy file "<base>Cnf.txt" (each
// geometry with its parent, in ASE syntax) and the full dump "<base>.ast" of the prepared
// model. Nothing reads them back; they show a developer what the loader made of a scene.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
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

// q / 10^P with P decimals, right-aligned in width.
template <int P>
char* PutScaled(char* p, bool minus, uint64_t q, int width) {
  uint64_t scale = 1;
  for (int i = 0; i < P; ++i) scale *= 10;
  uint64_t frac = q % scale;
  char tmp[40];
  char* end = tmp + sizeof(tmp);
  char* first = end;
  for (int i = 0; i < P / 2; ++i) {
    first -= 2;
    memcpy(first, kTwoDigits + 2 * (frac % 100), 2);
    frac /= 100;
  }
  if (P % 2) *--first = (char)('0' + frac);
  *--first = '.';
  first = Digits(first, q / scale, 1);
  return PutPadded(p, minus, first, (int)(end - first), width);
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
  // Exact decimal rounding (ties to even, as printf) of m * 2^e * 10^prec in 64 bits:
  // m < 2^24 and 10^prec < 2^20, and values from 2^31 on take the slow path.
  if (!std::isfinite(v) || std::fabs(v) >= 2147483648.0f || prec < 0 || prec > 6)
    return p + sprintf(p, "%*.*f", width, prec, (double)v);

  uint32_t bits;
  memcpy(&bits, &v, 4);
  const bool minus = bits >> 31;
  const int exp = (int)((bits >> 23) & 0xFF);
  uint64_t m = bits & 0x7FFFFF;
  int e = exp - 150;
  if (exp)
    m |= 0x800000;
  else
    e = -149;

  static const uint64_t kScale[7] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  const uint64_t scale = kScale[prec];
  uint64_t q;
  if (e >= 0)
    q = (m << e) * scale;
  else if (-e >= 63)
    q = 0;  // below half of the last digit
  else {
    const int s = -e;
    const uint64_t num = m * scale, half = (uint64_t)1 << (s - 1);
    const uint64_t rem = num & ((half << 1) - 1);
    q = num >> s;
    if (rem > half || (rem == half && (q & 1))) ++q;
  }

  switch (prec) {  // the dump's precisions, with constant divisors
    case 6: return PutScaled<6>(p, minus, q, width);
    case 5: return PutScaled<5>(p, minus, q, width);
  }
  char tmp[40];
  char* end = tmp + sizeof(tmp);
  char* first = end;
  if (prec) {
    first = Digits(end, q % scale, prec);
    *--first = '.';
  }
  first = Digits(first, q / scale, 1);
  return PutPadded(p, minus, first, (int)(end - first), width);
}

FILE* ZmxAse_Create(const char* path) {
  // An older file is unlinked rather than truncated: the file system then has no cause
  // to write the new contents out at close, as it does for a file rewritten in place.
  // A directory of that name is left alone and the open then fails.
  unlink(path);
  return fopen(path, "wb");  // text mode is binary mode here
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
  AstOut& Int(INT v, int width) {
    m_nLen = (size_t)(ZmxAst_PutInt(Room(16), v, width) - m_sBuf);
    return *this;
  }
  // n values, one blank between them.
  AstOut& Fixed(const FLOAT* v, int n, int width, int prec) {
    char* p = Room(5 * 48);
    for (int i = 0; i < n; ++i) {
      if (i) *p++ = ' ';
      p = ZmxAst_PutFixed(p, v[i], width, prec);
    }
    m_nLen = (size_t)(p - m_sBuf);
    return *this;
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
  for (int i = 0; i < 16; i += 4) out.Text("\t\t").Fixed(&m._11 + i, 4, 12, 6).Text("\n");
}

// "\t%4d %12.6f ..." with count values after the frame.
void PutKeys(AstOut& out, const char* title, const std::vector<ZMXASE_KEY>& keys, int count) {
  out.Text("\t").Text(title).Text(":\n");
  for (const ZMXASE_KEY& k : keys)
    out.Text("\t").Int(k.nF, 4).Text(" ").Fixed(&k.x, count, 12, 6).Text("\n");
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
        out.Text("\t").Fixed(f, 3, 10, 5);
        if (uv) out.Text("   ").Fixed(f + 3, 2, 10, 5);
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
