// Transforms, render states, clear and present of the rendering device.
#include "device/zmr_device.h"

#include "ZMR_GL.h"
#include <cmath>
#include <cstring>

#include "device/zmr_device_state.h"
#include "device/zmr_gl_shadow.h"
#include "display/zmr_egl.h"

// Callers fill these records as plain runs of 32-bit values.
static_assert(sizeof(ZMR_FOG) == 7 * sizeof(INT), "ZMR_FOG layout");
// Five vectors of four values and five single values make the 25; an added field or padding would
// shift everything callers write after it.
static_assert(sizeof(ZMR_LIGHT) == 25 * sizeof(INT), "ZMR_LIGHT layout");
// One face, four colours of four values and one shininess: 1 + 16 + 1 = 18.
static_assert(sizeof(ZMR_MATERIAL) == 18 * sizeof(INT), "ZMR_MATERIAL layout");

namespace {

const FLOAT kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// The same colour that SetRenderState would unpack from 0xFF001122: red 0, green 0x11, blue 0x22,
// opaque.
const FLOAT kDefaultClear[4] = {0.0f, 0x11 / 255.0f, 0x22 / 255.0f, 1.0f};

// Gives a writable pointer into the shared state; null for an unknown type, which the transform
// methods turn into ZMR_EFAIL.
FLOAT* StoredMatrix(INT nType) {
  switch (nType) {
    case ZMR_TS_WORLD: return g_zmrDev.mtWorld;
    case ZMR_TS_VIEW: return g_zmrDev.mtView;
    case ZMR_TS_PROJECTION: return g_zmrDev.mtProj;
    default: return nullptr;
  }
}

// Keeps a copy beside GL's own value, so that ZmrDev_ApplyClearColor can hand the colour to a
// context made later.
void SetClearColor(const FLOAT* rgba) {
  std::memcpy(g_zmrDev.fClearColor, rgba, sizeof(g_zmrDev.fClearColor));
  glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

// A zero (or negative) alpha leaves that colour as it was.
bool IsColorSet(const FLOAT* rgba) { return rgba[3] > 0.0f; }
// A zero or NaN value leaves that parameter as it was.
bool IsValueSet(FLOAT v) { return v != 0.0f && !std::isnan(v); }

void ApplyLight(GLenum light, const ZMR_LIGHT* p) {
  if (IsColorSet(p->fAmbient)) glLightfv(light, GL_AMBIENT, p->fAmbient);
  if (IsColorSet(p->fDiffuse)) glLightfv(light, GL_DIFFUSE, p->fDiffuse);
  if (IsColorSet(p->fSpecular)) glLightfv(light, GL_SPECULAR, p->fSpecular);
  // GL transforms the position by the modelview matrix current at this call, so the view has to be
  // loaded before the light is set.
  if (IsValueSet(p->fPosition[3])) glLightfv(light, GL_POSITION, p->fPosition);
  // GL reads three components of a spot direction; the fourth serves here only as the flag that
  // the field is set.
  if (IsValueSet(p->fSpotDir[3])) glLightfv(light, GL_SPOT_DIRECTION, p->fSpotDir);
  if (IsValueSet(p->fSpotExponent)) glLightf(light, GL_SPOT_EXPONENT, p->fSpotExponent);
  if (IsValueSet(p->fSpotCutoff)) glLightf(light, GL_SPOT_CUTOFF, p->fSpotCutoff);
  if (IsValueSet(p->fAttenuationC)) glLightf(light, GL_CONSTANT_ATTENUATION, p->fAttenuationC);
  if (IsValueSet(p->fAttenuationL)) glLightf(light, GL_LINEAR_ATTENUATION, p->fAttenuationL);
  if (IsValueSet(p->fAttenuationQ)) glLightf(light, GL_QUADRATIC_ATTENUATION, p->fAttenuationQ);
}

void ApplyMaterial(const ZMR_MATERIAL* p) {
  // Goes to GL unchecked; OpenGL ES 1.1 accepts only GL_FRONT_AND_BACK.
  GLenum face = (GLenum)p->nFace;
  if (IsColorSet(p->fAmbient)) glMaterialfv(face, GL_AMBIENT, p->fAmbient);
  if (IsColorSet(p->fDiffuse)) glMaterialfv(face, GL_DIFFUSE, p->fDiffuse);
  if (IsColorSet(p->fSpecular)) glMaterialfv(face, GL_SPECULAR, p->fSpecular);
  if (IsColorSet(p->fEmission)) glMaterialfv(face, GL_EMISSION, p->fEmission);
  if (IsValueSet(p->fShininess)) glMaterialf(face, GL_SHININESS, p->fShininess);
}

// What every new device starts from.
void ResetDeviceState(ZmrDevState* st) {
  std::memcpy(st->fClearColor, kDefaultClear, sizeof(kDefaultClear));
  std::memcpy(st->mtWorld, kIdentity, sizeof(kIdentity));
  std::memcpy(st->mtView, kIdentity, sizeof(kIdentity));
  std::memcpy(st->mtProj, kIdentity, sizeof(kIdentity));
  // Must hold the position bit: the draws refuse a format without it.
  st->nFVF = ZMR_FVF_XYZ;
  st->nIndexType = GL_UNSIGNED_SHORT;
}

// Fills memory only, because it runs during static initialisation, before a context exists. The
// zeroed start also leaves the texture slots null.
ZmrDevState InitialDeviceState() {
  ZmrDevState st = {};
  ResetDeviceState(&st);
  st.nViewportW = 640;
  st.nViewportH = 480;
  st.nBlendSrc = GL_SRC_ALPHA;
  st.nBlendDest = GL_ONE_MINUS_SRC_ALPHA;
  for (int i = 0; i < ZMR_DEV_STAGES; ++i) {
    st.nAddressS[i] = GL_REPEAT;
    st.nAddressT[i] = GL_REPEAT;
    st.nFilterMin[i] = GL_LINEAR;
    st.nFilterMag[i] = GL_LINEAR;
    st.nStageOp[i] = GL_MODULATE;
  }
  return st;
}

}  // namespace

ZmrDevState g_zmrDev = InitialDeviceState();

// Makes no GL call: the size takes effect at the next SetTransform with ZMR_TS_PROJECTION.
void ZmrDev_SetViewportSize(INT nWidth, INT nHeight) {
  g_zmrDev.nViewportW = nWidth;
  g_zmrDev.nViewportH = nHeight;
}

// Create calls this once its context is current, since the clear colour belongs to the context and
// a new one starts with GL's default.
void ZmrDev_ApplyClearColor() {
  const FLOAT* c = g_zmrDev.fClearColor;
  glClearColor(c[0], c[1], c[2], c[3]);
}

CZmrDevice::CZmrDevice()
    : m_hWnd(nullptr),
      m_eglDisplay(nullptr),
      m_eglSurface(nullptr),
      m_eglContext(nullptr),
      m_pMainApp(nullptr),
      m_pSprite(nullptr),
      m_pInput(nullptr),
      m_pNetwork(nullptr),
      m_pUserData1(nullptr),
      m_pUserData2(nullptr),
      m_pUserData3(nullptr),
      m_pUserData4(nullptr) {
  // Blend factors, texture slots and stage tables keep what earlier devices left.
  ResetDeviceState(&g_zmrDev);
}

// Also cleans up after a failed Create: ZMR_CreateDevice deletes the device, and Release finds
// null in the handles of steps not reached.
CZmrDevice::~CZmrDevice() { Release(); }

INT CZmrDevice::SetTransform(INT nType, ZMR_HANDLE pMatrix) {
  FLOAT* dst = StoredMatrix(nType);
  if (!dst || !pMatrix) return ZMR_EFAIL;
  std::memcpy(dst, pMatrix, 16 * sizeof(FLOAT));

  // The projection is loaded alone and returns early; world and view share GL's one modelview
  // matrix and are combined below.
  if (nType == ZMR_TS_PROJECTION) {
    glViewport(0, 0, g_zmrDev.nViewportW, g_zmrDev.nViewportH);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(g_zmrDev.mtProj);
    return 0;
  }

  // Row vectors: a point goes through world first, then view.
  const FLOAT* w = g_zmrDev.mtWorld;
  const FLOAT* v = g_zmrDev.mtView;
  FLOAT wv[16];
  // With a world translation of (5, 0, 0) and a view translation of (0, 0, -10), both in elements
  // 12 to 14, the last row becomes 5, 0, -10, 1.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      wv[i * 4 + j] = w[i * 4 + 0] * v[0 * 4 + j] + w[i * 4 + 1] * v[1 * 4 + j] +
                      w[i * 4 + 2] * v[2 * 4 + j] + w[i * 4 + 3] * v[3 * 4 + j];
  glMatrixMode(GL_MODELVIEW);
  // No transpose is needed: GL's column-major reading of a row-vector matrix gives the same
  // transform.
  glLoadMatrixf(wv);
  return 0;
}

INT CZmrDevice::GetTransform(INT nType, ZMR_HANDLE pMatrix) {
  const FLOAT* src = StoredMatrix(nType);
  if (!src || !pMatrix) return ZMR_EFAIL;
  std::memcpy(pMatrix, src, 16 * sizeof(FLOAT));
  return 0;
}

// Changes the stored matrix without touching GL; a later SetTransform of world or view multiplies
// the stored identity in.
INT CZmrDevice::SetTransformIdentity(INT nType) {
  FLOAT* dst = StoredMatrix(nType);
  if (!dst) return ZMR_EFAIL;
  std::memcpy(dst, kIdentity, sizeof(kIdentity));
  return 0;
}

INT CZmrDevice::BeginScene() { return 0; }
INT CZmrDevice::EndScene() { return 0; }

INT CZmrDevice::SetRenderState(INT nState, INT nValue) {
  switch (nState) {
    case ZMR_RS_SHADE_MODEL: glShadeModel((GLenum)nValue); break;
    case ZMR_RS_DEPTH_TEST:
    case ZMR_RS_BLEND:
    case ZMR_RS_FOG:
    case ZMR_RS_LIGHTING:
    case ZMR_RS_LIGHT0:
    case ZMR_RS_LIGHT1:
    case ZMR_RS_LIGHT2:
    case ZMR_RS_LIGHT3:
    case ZMR_RS_LIGHT4:
    case ZMR_RS_LIGHT5:
    case ZMR_RS_LIGHT6:
    case ZMR_RS_LIGHT7:
      // The state number itself is the GL capability, so these ZMR_RS constants must equal their
      // GL enums.
      if (nValue)
        glEnable((GLenum)nState);
      else
        glDisable((GLenum)nState);
      break;
    // Takes a winding, GL_CW or GL_CCW, that decides which faces count as front; ZMR_RS_CULL_FACE
    // chooses the side to drop.
    case ZMR_RS_CULL_MODE: glFrontFace((GLenum)nValue); break;
    case ZMR_RS_CULL_FACE:
      // Choosing a side does not switch culling on: that takes a separate call with 1. Other
      // values are ignored.
      if (nValue == GL_BACK || nValue == GL_FRONT)
        glCullFace((GLenum)nValue);
      else if (nValue == 1)
        glEnable(GL_CULL_FACE);
      else if (nValue == 0)
        glDisable(GL_CULL_FACE);
      break;
    case ZMR_RS_CLEAR_COLOR: {
      const DWORD c = (DWORD)nValue;
      const FLOAT k = 1.0f / 255.0f;
      const FLOAT rgba[4] = {FLOAT((c >> 16) & 0xFF) * k, FLOAT((c >> 8) & 0xFF) * k,
                             FLOAT(c & 0xFF) * k, FLOAT((c >> 24) & 0xFF) * k};
      SetClearColor(rgba);
      break;
    }
    case ZMR_RS_BLEND_SRC:
      // glBlendFunc sets both factors at once, so the one not being changed comes from the stored
      // state.
      g_zmrDev.nBlendSrc = nValue;
      glBlendFunc((GLenum)g_zmrDev.nBlendSrc, (GLenum)g_zmrDev.nBlendDest);
      break;
    case ZMR_RS_BLEND_DEST:
      g_zmrDev.nBlendDest = nValue;
      glBlendFunc((GLenum)g_zmrDev.nBlendSrc, (GLenum)g_zmrDev.nBlendDest);
      break;
    // Unknown states are ignored and still report success.
    default: break;
  }
  return 0;
}

INT CZmrDevice::SetRenderState(INT nState, void* pData) {
  const bool bLight = nState >= ZMR_RS_LIGHT0_DATA && nState <= ZMR_RS_LIGHT7_DATA;
  const bool bUsesData = bLight || nState == ZMR_RS_CLEAR_COLOR || nState == ZMR_RS_FOG_DATA ||
                         nState == ZMR_RS_MATERIAL_DATA;
  // Checked before the pointer, so a state that takes no data succeeds even with null.
  if (!bUsesData) return 0;
  if (!pData) return ZMR_EFAIL;

  if (bLight) {
    // Each light's data state lies 8 above its GL light enum, one block of eight after the other.
    ApplyLight((GLenum)(nState - 8), static_cast<const ZMR_LIGHT*>(pData));
  } else if (nState == ZMR_RS_CLEAR_COLOR) {
    SetClearColor(static_cast<const FLOAT*>(pData));
  } else if (nState == ZMR_RS_FOG_DATA) {
    // Unlike lights and materials, fog has no "unset" values: zeros are sent to GL too.
    const ZMR_FOG* p = static_cast<const ZMR_FOG*>(pData);
    glFogfv(GL_FOG_COLOR, p->fColor);
    glFogf(GL_FOG_MODE, p->fMode);
    glFogf(GL_FOG_START, p->fStart);
    glFogf(GL_FOG_END, p->fEnd);
  } else {
    ApplyMaterial(static_cast<const ZMR_MATERIAL*>(pData));
  }
  return 0;
}

INT CZmrDevice::SetStatusEnable(INT nCap) {
  // Texture enabling goes through the shadow, which would otherwise hold a stale value and let a
  // later draw rely on it.
  if (nCap == GL_TEXTURE_2D)
    ZmrGlShadow_Texture2D(true);
  else
    glEnable((GLenum)nCap);
  return 0;
}

INT CZmrDevice::SetStatusDisable(INT nCap) {
  if (nCap == GL_TEXTURE_2D)
    ZmrGlShadow_Texture2D(false);
  else
    glDisable((GLenum)nCap);
  return 0;
}

INT CZmrDevice::SetTextureEnv(INT nName, FLOAT fValue) {
  // The shadow stores whole numbers: 8448.0 (GL_MODULATE) passes through it, while a fractional
  // value goes straight to GL.
  if (nName == GL_TEXTURE_ENV_MODE && fValue == (FLOAT)(INT)fValue)
    ZmrGlShadow_TexEnvMode((INT)fValue);
  else
    glTexEnvf(GL_TEXTURE_ENV, (GLenum)nName, fValue);
  return 0;
}

INT CZmrDevice::SetColor(FLOAT r, FLOAT g, FLOAT b, FLOAT a) {
  glColor4f(r, g, b, a);
  return 0;
}

INT CZmrDevice::SetColor(FLOAT* pRgba) {
  if (!pRgba) return ZMR_EFAIL;
  glColor4f(pRgba[0], pRgba[1], pRgba[2], pRgba[3]);
  return 0;
}

// The flags are GL's own mask bits, such as GL_COLOR_BUFFER_BIT.
INT CZmrDevice::Clear(DWORD dFlags) {
  glClear(dFlags);
  return 0;
}

// Ignores its four arguments. EGL may leave the back buffer undefined after a swap, so the next
// frame should be drawn in full.
INT CZmrDevice::Present(ZMR_HANDLE, ZMR_HANDLE, ZMR_HANDLE, ZMR_HANDLE) {
  ZmrEgl_SwapBuffers(m_eglDisplay, m_eglSurface);
  glFlush();
  return 0;
}
