// The grid and axis scene objects and their factory.
#include "ZMX_Base.h"
#include "ZMR_Util.h"

namespace {

const INT kGlLines = 0x0001;

// Position and diffuse colour (red, green, blue, alpha bytes): vertex format 5.
struct ZmxVtxD {
  ZMXVECTOR3 p;
  ZMXCOLORB d;

  ZmxVtxD() : p(0, 0, 0), d(0xFFFFFFFFu) {}
  ZmxVtxD(FLOAT x, FLOAT y, FLOAT z, DWORD c) : p(x, y, z), d(c) {}
};
static_assert(sizeof(ZmxVtxD) == 16, "vertex format 5 is 16 bytes");

// Both objects: a fixed line list filled once by Create and drawn in one call.
template <int N>
class CZmxLines : public IZMX_Entity {
 public:
  CZmxLines() : m_pDev(nullptr) {}
  ~CZmxLines() override { Destroy(); }

  INT Create(ZMR_HANDLE p1, ZMR_HANDLE, ZMR_HANDLE, ZMR_HANDLE) override {
    m_pDev = (PZMR_DEVICE)p1;
    Fill();
    return 0;
  }
  INT Destroy() override { return 0; }
  INT FrameMove() override { return 0; }
  INT Render() override {
    if (!m_pDev) return ZMR_EFAIL;
    m_pDev->SetFVF(ZMR_FVF_XYZ | ZMR_FVF_DIFFUSE);
    return m_pDev->DrawPrimitiveUPf(kGlLines, 0, N, m_pVtx, (INT)sizeof(ZmxVtxD));
  }
  INT SetAttrib(INT, ZMR_HANDLE) override { return 0; }

 protected:
  virtual void Fill() = 0;

  PZMR_DEVICE m_pDev;
  ZmxVtxD m_pVtx[N];
};

class CZmxAxis : public CZmxLines<12> {
  void Fill() override {
    const FLOAT L = 5000.0f;
    const ZmxVtxD v[12] = {
        {-L, 0, 0, 0xFF990000}, {0, 0, 0, 0xFF990000}, {0, 0, 0, 0xFFFF0000}, {L, 0, 0, 0xFFFF0000},
        {0, -L, 0, 0xFF009900}, {0, 0, 0, 0xFF009900}, {0, 0, 0, 0xFF00FF00}, {0, L, 0, 0xFF00FF00},
        {0, 0, -L, 0xFF000099}, {0, 0, 0, 0xFF000099}, {0, 0, 0, 0xFF0000FF}, {0, 0, L, 0xFF0000FF},
    };
    for (int i = 0; i < 12; ++i) m_pVtx[i] = v[i];
  }
};

// Eight rings of four lines; the last 8 vertices stay white at the origin and are drawn
// as points of zero length.
class CZmxGrid : public CZmxLines<72> {
  void Fill() override {
    const FLOAT E = 128.0f, Z = -2.0f;
    for (int i = 0; i < 8; ++i) {
      FLOAT k = 16.0f * (FLOAT)(i + 1);
      DWORD c = (i & 1) ? 0xFF999999 : 0xFF666666;
      ZmxVtxD* v = m_pVtx + (size_t)8 * i;
      v[0] = ZmxVtxD(-E, k, Z, c);
      v[1] = ZmxVtxD(E, k, Z, c);
      v[2] = ZmxVtxD(-E, -k, Z, c);
      v[3] = ZmxVtxD(E, -k, Z, c);
      v[4] = ZmxVtxD(k, -E, Z, c);
      v[5] = ZmxVtxD(k, E, Z, c);
      v[6] = ZmxVtxD(-k, -E, Z, c);
      v[7] = ZmxVtxD(-k, E, Z, c);
    }
  }
};

}  // namespace

INT ZMX_CreateEntity(const char* sName, IZMX_Entity** pOut, ZMR_HANDLE p1, ZMR_HANDLE p2,
                     ZMR_HANDLE p3, ZMR_HANDLE p4) {
  if (!pOut) return ZMR_ECREATE;
  *pOut = nullptr;
  IZMX_Entity* pObj = nullptr;
  if (sName && KzStr_CompareNoCase(sName, "Grid") == 0)
    pObj = new CZmxGrid;
  else if (sName && KzStr_CompareNoCase(sName, "Axis") == 0)
    pObj = new CZmxAxis;
  else
    return ZMR_ECREATE;

  if (pObj->Create(p1, p2, p3, p4) < 0) {
    delete pObj;
    return ZMR_ECREATE;
  }
  *pOut = pObj;
  return 0;
}

INT ZMX_DestroyEntity(IZMX_Entity** pEntity) {
  if (pEntity && *pEntity) {
    delete *pEntity;
    *pEntity = nullptr;
  }
  return 0;
}
