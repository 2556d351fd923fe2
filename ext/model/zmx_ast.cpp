// The two readable side files of a text load: the hierarchy file "<base>Cnf.txt" (each
// geometry with its parent, in ASE syntax) and the full dump "<base>.ast" of the prepared
// model. Nothing reads them back; they show a developer what the loader made of a scene.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/zmx_model.h"
#include "model/zmx_ast.h"
#include "ZMR_Util.h"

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
char* PutPadded(char* p, bool minus, const char* tmp, int len, int width) {
  for (int n = len + (minus ? 1 : 0); n < width; ++n) *p++ = ' ';
  if (minus) *p++ = '-';
  memcpy(p, tmp, (size_t)len);
  return p + len;
}

// Writes the decimal digits of v backwards, ending at end; returns the first.
char* Digits(char* end, uint64_t v, int atLeast) {
  char* p = end;
  do {
    *--p = (char)('0' + v % 10);
    v /= 10;
  } while (v || end - p < atLeast);
  return p;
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

  uint64_t scale = 1;
  for (int i = 0; i < prec; ++i) scale *= 10;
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

namespace {

// Text mode is binary mode here; the dump of a large scene is long, so a wide buffer.
FILE* OpenSide(const char* file, const char* tail, bool withDrive) {
  char path[ZMXASE_TEX_LEN * 2];
  if (ZmxAse_SidePath(path, sizeof(path), file, tail, withDrive) < 0) return nullptr;
  FILE* fp = fopen(path, "w");
  if (fp) setvbuf(fp, nullptr, _IOFBF, 1 << 16);
  return fp;
}

// One dump line is built in memory and written at once; a float takes at most 47
// characters, so a line of five fits.
struct AstLine {
  char sBuf[320];
  char* pEnd;

  explicit AstLine(const char* lead) : pEnd(sBuf) { Text(lead); }
  void Text(const char* s) {
    size_t n = strlen(s);
    memcpy(pEnd, s, n);
    pEnd += n;
  }
  void Int(INT v, int width) { pEnd = ZmxAst_PutInt(pEnd, v, width); }
  // n values, one blank between them.
  void Fixed(const FLOAT* v, int n, int width, int prec) {
    for (int i = 0; i < n; ++i) {
      if (i) *pEnd++ = ' ';
      pEnd = ZmxAst_PutFixed(pEnd, v[i], width, prec);
    }
  }
  void Write(FILE* fp) {
    *pEnd++ = '\n';
    fwrite(sBuf, 1, (size_t)(pEnd - sBuf), fp);
  }
};

// "\t%s:\n", then four rows "\t\t%12.6f %12.6f %12.6f %12.6f\n".
void PutMatrix(FILE* fp, const char* title, const ZMXMATRIX& m) {
  fprintf(fp, "\t%s:\n", title);
  for (int i = 0; i < 16; i += 4) {
    AstLine line("\t\t");
    line.Fixed(&m._11 + i, 4, 12, 6);
    line.Write(fp);
  }
}

// "\t%4d %12.6f ..." with count values after the frame.
void PutKeys(FILE* fp, const char* title, const std::vector<ZMXASE_KEY>& keys, int count) {
  fprintf(fp, "\t%s:\n", title);
  for (const ZMXASE_KEY& k : keys) {
    AstLine line("\t");
    line.Int(k.nF, 4);
    line.Text(" ");
    line.Fixed(&k.x, count, 12, 6);
    line.Write(fp);
  }
}

}  // namespace

INT CZmxAseTxt::WriteCnf() {
  FILE* fp = OpenSide(m_sFile, "Cnf.txt", false);
  if (!fp) return -1;
  for (INT i = 0; i < m_Header.nGeo; ++i) {
    fprintf(fp, "%s\n", g_ZmxAseKey[ZMXASE_GEOMOBJECT].sKey);
    fprintf(fp, "\t%s\t\"%s\"\n", g_ZmxAseKey[ZMXASE_NODE_NAME].sKey, m_pGeo[i].sName);
    fprintf(fp, "\t%s\t\"%s\"\n", g_ZmxAseKey[ZMXASE_NODE_PARENT].sKey, m_pGeo[i].sPrnt);
    fprintf(fp, "}\n\n");
  }
  return fclose(fp) == 0 ? 0 : -1;
}

INT CZmxAseTxt::WriteAst() {
  FILE* fp = OpenSide(m_sFile, ".ast", true);
  if (!fp) return -1;

  fprintf(fp, "Version: %s\n", m_Header.sVer);
  fprintf(fp, "FrameBeginEndFpsTick: %3d %3d %3d %3d\n\n", m_Header.nFrmF, m_Header.nFrmL,
          m_Header.nFrmS, m_Header.nFrmT);
  fprintf(fp, "MaterialGeometryNum: %3d %3d\n\n", m_Header.nMtl, m_Header.nGeo);
  for (INT i = 0; i < m_Header.nMtl; ++i)
    fprintf(fp, "\nMaterial: %3d\n\tTextureDif: \"%s\"\n", i, m_pMtl[i].sTex);
  fprintf(fp, "\n\n");

  for (INT i = 0; i < m_Header.nGeo; ++i) {
    const ZMXASE_GEO& g = m_pGeo[i];
    fprintf(fp, "\nGeoIdxPrnMtl: %2d %2d %2d ", i, g.nPrnt, g.nMtl);
    fprintf(fp, "\"%s\"\t\"%s\"\n", g.sName, g.sPrnt);
    fprintf(fp, "\tFaceVtxFVFStride: %3d  %3d 0x%X %d\n", g.nRfce, g.nRvtx, (unsigned)g.nFVF,
            g.nStrd);

    // "\t%4d %4d %4d\n"
    fprintf(fp, "\tFaces:\n");
    for (INT k = 0; k < g.nRfce; ++k) {
      AstLine line("\t");
      line.Int(g.pRfce[k].a, 4);
      line.Text(" ");
      line.Int(g.pRfce[k].b, 4);
      line.Text(" ");
      line.Int(g.pRfce[k].c, 4);
      line.Write(fp);
    }

    // "\t%10.5f %10.5f %10.5f\n", format 9 with "   %10.5f %10.5f" for u, v before the end
    fprintf(fp, "\tVertices:\n");
    const bool uv = g.nFVF == ZMXASE_FVF_POSTEX;
    if (g.nFVF == ZMXASE_FVF_POS || uv) {
      const BYTE* v = (const BYTE*)g.pRvtx;
      for (INT k = 0; k < g.nRvtx; ++k, v += g.nStrd) {
        FLOAT f[5];
        memcpy(f, v, uv ? sizeof(ZMXASE_VTX_T) : sizeof(ZMXVECTOR3));
        AstLine line("\t");
        line.Fixed(f, 3, 10, 5);
        if (uv) {
          line.Text("   ");
          line.Fixed(f + 3, 2, 10, 5);
        }
        line.Write(fp);
      }
    }
  }
  fprintf(fp, "\n\n");

  for (INT i = 0; i < m_Header.nGeo; ++i) {
    const ZMXASE_GEO& g = m_pGeo[i];
    fprintf(fp, "AniGeoIdx_RotTransNum: %2d %3d %3d  ", i, (INT)g.vRot.size(), (INT)g.vTrs.size());
    fprintf(fp, "\"%s\"\n", g.sName);
    PutMatrix(fp, "WorldMatrix", g.mtW);
    PutMatrix(fp, "LocalMatrix", g.mtL);
    PutMatrix(fp, "TM", g.TmInf.mtL);
    fprintf(fp, "\n");
    PutKeys(fp, "Rotation", g.vRot, 4);     // frame, x, y, z, w
    PutKeys(fp, "Translation", g.vTrs, 3);  // frame, x, y, z
    fprintf(fp, "\n");
  }
  fprintf(fp, "\n\n");
  return fclose(fp) == 0 ? 0 : -1;
}
