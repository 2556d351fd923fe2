// The two readable side files of a text load: the hierarchy file "<base>Cnf.txt" (each
// geometry with its parent, in ASE syntax) and the full dump "<base>.ast" of the prepared
// model. Nothing reads them back; they show a developer what the loader made of a scene.
#include <cstdio>

#include "model/zmx_model.h"
#include "model/zmx_ast.h"
#include "ZMR_Util.h"

INT ZmxAse_SidePath(char* out, size_t size, const char* file, const char* tail, bool withDrive)
{
  char drive[KZSTR_DRIVE_MAX], dir[KZSTR_DIR_MAX], name[KZSTR_NAME_MAX];
  KzStr_SplitPath(file, drive, dir, name, nullptr);
  int n = snprintf(out, size, "%s%s%s%s", withDrive ? drive : "", dir, name, tail);
  if (n < 0 || (size_t)n >= size) {
    if (size)
      out[0] = 0;
    return -1;
  }
  return 0;
}

namespace {

// Text mode is binary mode here; the dump of a large scene is long, so a wide buffer.
FILE* OpenSide(const char* file, const char* tail, bool withDrive)
{
  char path[ZMXASE_TEX_LEN * 2];
  if (ZmxAse_SidePath(path, sizeof(path), file, tail, withDrive) < 0)
    return nullptr;
  FILE* fp = fopen(path, "w");
  if (fp)
    setvbuf(fp, nullptr, _IOFBF, 1 << 16);
  return fp;
}

void PutMatrix(FILE* fp, const char* title, const ZMXMATRIX& m)
{
  fprintf(fp, "\t%s:\n", title);
  const FLOAT* r = &m._11;
  for (int i = 0; i < 16; i += 4)
    fprintf(fp, "\t\t%12.6f %12.6f %12.6f %12.6f\n", r[i], r[i + 1], r[i + 2], r[i + 3]);
}

}  // namespace

INT CZmxAseTxt::WriteCnf()
{
  FILE* fp = OpenSide(m_sFile, "Cnf.txt", false);
  if (!fp)
    return -1;
  for (INT i = 0; i < m_Header.nGeo; ++i) {
    fprintf(fp, "%s\n", g_ZmxAseKey[ZMXASE_GEOMOBJECT].sKey);
    fprintf(fp, "\t%s\t\"%s\"\n", g_ZmxAseKey[ZMXASE_NODE_NAME].sKey, m_pGeo[i].sName);
    fprintf(fp, "\t%s\t\"%s\"\n", g_ZmxAseKey[ZMXASE_NODE_PARENT].sKey, m_pGeo[i].sPrnt);
    fprintf(fp, "}\n\n");
  }
  return fclose(fp) == 0 ? 0 : -1;
}

INT CZmxAseTxt::WriteAst()
{
  FILE* fp = OpenSide(m_sFile, ".ast", true);
  if (!fp)
    return -1;

  fprintf(fp, "Version: %s\n", m_Header.sVer);
  fprintf(fp, "FrameBeginEndFpsTick: %3d %3d %3d %3d\n\n",
      m_Header.nFrmF, m_Header.nFrmL, m_Header.nFrmS, m_Header.nFrmT);
  fprintf(fp, "MaterialGeometryNum: %3d %3d\n\n", m_Header.nMtl, m_Header.nGeo);
  for (INT i = 0; i < m_Header.nMtl; ++i)
    fprintf(fp, "\nMaterial: %3d\n\tTextureDif: \"%s\"\n", i, m_pMtl[i].sTex);
  fprintf(fp, "\n\n");

  for (INT i = 0; i < m_Header.nGeo; ++i) {
    const ZMXASE_GEO& g = m_pGeo[i];
    fprintf(fp, "\nGeoIdxPrnMtl: %2d %2d %2d ", i, g.nPrnt, g.nMtl);
    fprintf(fp, "\"%s\"\t\"%s\"\n", g.sName, g.sPrnt);
    fprintf(fp, "\tFaceVtxFVFStride: %3d  %3d 0x%X %d\n", g.nRfce, g.nRvtx, (unsigned)g.nFVF, g.nStrd);

    fprintf(fp, "\tFaces:\n");
    for (INT k = 0; k < g.nRfce; ++k)
      fprintf(fp, "\t%4d %4d %4d\n", g.pRfce[k].a, g.pRfce[k].b, g.pRfce[k].c);

    fprintf(fp, "\tVertices:\n");
    if (g.nFVF == ZMXASE_FVF_POS) {
      const ZMXVECTOR3* v = (const ZMXVECTOR3*)g.pRvtx;
      for (INT k = 0; k < g.nRvtx; ++k)
        fprintf(fp, "\t%10.5f %10.5f %10.5f\n", v[k].x, v[k].y, v[k].z);
    } else if (g.nFVF == ZMXASE_FVF_POSTEX) {
      const ZMXASE_VTX_T* v = (const ZMXASE_VTX_T*)g.pRvtx;
      for (INT k = 0; k < g.nRvtx; ++k)
        fprintf(fp, "\t%10.5f %10.5f %10.5f   %10.5f %10.5f\n", v[k].x, v[k].y, v[k].z, v[k].u, v[k].v);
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

    fprintf(fp, "\tRotation:\n");
    for (const ZMXASE_KEY& k : g.vRot)
      fprintf(fp, "\t%4d %12.6f %12.6f %12.6f %12.6f\n", k.nF, k.x, k.y, k.z, k.w);
    fprintf(fp, "\tTranslation:\n");
    for (const ZMXASE_KEY& k : g.vTrs)
      fprintf(fp, "\t%4d %12.6f %12.6f %12.6f\n", k.nF, k.x, k.y, k.z);
    fprintf(fp, "\n");
  }
  fprintf(fp, "\n\n");
  return fclose(fp) == 0 ? 0 : -1;
}
