// Vertex formats, texture stages, buffer bindings and the draws of the rendering device,
// and the free draw helpers.
#include "ZMR_GL.h"

#include "device/zmr_device.h"
#include "device/zmr_device_state.h"
#include "device/zmr_gl_shadow.h"

namespace {

UINT g_nStageChanges = 0;  // stores into the stage tables

INT StoreStage(INT* table, INT nStage, INT nValue) {
  if (!ZmrDev_IsStage(nStage)) return ZMR_EFAIL;
  table[nStage] = nValue;
  ++g_nStageChanges;
  return 0;
}

UINT TextureName(IZMR_Texture* pTex) { return pTex ? pTex->GetId() : 0; }

// GL refuses a negative stride but would then draw from the arrays of an earlier draw,
// whose memory may be gone.
bool IsDrawable(INT nFormat, const void* pIdx, bool bIndexed, const void* pVtx, INT nStride) {
  return pVtx && (pIdx || !bIndexed) && (nFormat & ZMR_FVF_XYZ) && nStride >= 0;
}

// Points the client arrays at one interleaved vertex layout (position, normal, colour in that
// order) and returns where the texture coordinates start. The arrays stay enabled after the
// draw, on its vertices, for the next draw to keep.
const BYTE* BindVertexArrays(INT nFormat, GLenum type, const void* pVtx, INT nStride) {
  ZmrGlShadow_ClientState(GL_VERTEX_ARRAY, true);
  ZmrGlShadow_VertexPointer(3, type, nStride, pVtx);

  const BYTE* cursor = static_cast<const BYTE*>(pVtx) + 12;
  ZmrGlShadow_ClientState(GL_NORMAL_ARRAY, nFormat & ZMR_FVF_NORMAL);
  if (nFormat & ZMR_FVF_NORMAL) {
    ZmrGlShadow_NormalPointer(type, nStride, cursor);
    cursor = static_cast<const BYTE*>(pVtx) + 24;
  }
  ZmrGlShadow_ClientState(GL_COLOR_ARRAY, nFormat & ZMR_FVF_DIFFUSE);
  if (nFormat & ZMR_FVF_DIFFUSE) {
    ZmrGlShadow_ColorPointer(4, GL_UNSIGNED_BYTE, nStride, cursor);
    cursor += 4;
  }
  return cursor;
}

// Binds a stage's texture on its unit with that stage's addressing, filters and combine mode.
void ApplyStage(INT nStage, UINT nName, const BYTE* pTexCoord, INT nStride) {
  ZmrGlShadow_ActiveTexture(nStage);
  ZmrGlShadow_ClientActiveTexture(nStage);
  ZmrGlShadow_Texture2D(true);
  ZmrGlShadow_BindTexture(nName);
  ZmrGlShadow_TexCoordPointer(2, GL_FLOAT, nStride, pTexCoord);
  ZmrGlShadow_TexParameter(GL_TEXTURE_WRAP_S, g_zmrDev.nAddressS[nStage]);
  ZmrGlShadow_TexParameter(GL_TEXTURE_WRAP_T, g_zmrDev.nAddressT[nStage]);
  ZmrGlShadow_TexParameter(GL_TEXTURE_MIN_FILTER, g_zmrDev.nFilterMin[nStage]);
  ZmrGlShadow_TexParameter(GL_TEXTURE_MAG_FILTER, g_zmrDev.nFilterMag[nStage]);
  ZmrGlShadow_TexEnvMode(g_zmrDev.nStageOp[nStage]);
}

// Everything a device draw's state depends on. A draw set up as the last one was, with
// nothing sent through the shadow since, finds GL holding its state already and only draws:
// for a few triangles even the shadow's comparisons cost (measured in bench/device).
struct DrawSetup {
  INT nFormat;
  GLenum type;
  const void* pVtx;
  INT nStride;
  UINT nName0, nName1;
  UINT nStageChanges;
  UINT nShadowChanges;
  bool operator==(const DrawSetup& o) const {
    return nFormat == o.nFormat && type == o.type && pVtx == o.pVtx && nStride == o.nStride &&
           nName0 == o.nName0 && nName1 == o.nName1 && nStageChanges == o.nStageChanges &&
           nShadowChanges == o.nShadowChanges;
  }
};
DrawSetup g_lastSetup = {};  // nFormat 0 never matches a drawable set-up

void ApplyDrawSetup(const DrawSetup& d) {
  const BYTE* pTexCoord = BindVertexArrays(d.nFormat, d.type, d.pVtx, d.nStride);
  const bool bStage0 = (d.nFormat & ZMR_FVF_TEX1) && d.nName0;
  const bool bStage1 = bStage0 && d.nName1;
  // Texture coordinates on the units drawn with, and nowhere else.
  ZmrGlShadow_TexCoordArraysOnly((bStage0 ? 1u : 0u) | (bStage1 ? 2u : 0u));
  if (bStage0) ApplyStage(0, d.nName0, pTexCoord, d.nStride);
  if (bStage1) ApplyStage(1, d.nName1, pTexCoord, d.nStride);
}

// One draw from user memory through the device: the stored format, stages 0 and 1.
// With no index pointer it draws arrays from nFirst, else nCount 16-bit indices.
INT DeviceDrawUP(GLenum type, INT nMode, INT nFirst, INT nCount, const void* pIdx, bool bIndexed,
                 const void* pVtx, INT nStride) {
  const INT nFormat = g_zmrDev.nFVF;
  if (!IsDrawable(nFormat, pIdx, bIndexed, pVtx, nStride)) return ZMR_EFAIL;
  DrawSetup setup = {nFormat,
                     type,
                     pVtx,
                     nStride,
                     TextureName(g_zmrDev.pTexture[0]),
                     TextureName(g_zmrDev.pTexture[1]),
                     g_nStageChanges,
                     g_nZmrGlShadowChanges};
  if (!(setup == g_lastSetup)) {
    ApplyDrawSetup(setup);
    setup.nShadowChanges = g_nZmrGlShadowChanges;
    g_lastSetup = setup;
  }

  if (bIndexed)
    glDrawElements((GLenum)nMode, nCount, GL_UNSIGNED_SHORT, pIdx);
  else
    glDrawArrays((GLenum)nMode, nFirst, nCount);
  return 0;
}

// A free draw: explicit format, texture coordinates of the data's own type, no textures bound.
INT FreeDrawUP(INT nFormat, GLenum type, INT nMode, INT nFirst, INT nCount, const void* pIdx,
               bool bIndexed, const void* pVtx, INT nStride) {
  if (!IsDrawable(nFormat, pIdx, bIndexed, pVtx, nStride)) return ZMR_EFAIL;
  const BYTE* pTexCoord = BindVertexArrays(nFormat, type, pVtx, nStride);
  // Texture coordinates on the client-active unit only.
  const bool bTexCoord = nFormat & ZMR_FVF_TEX1;
  ZmrGlShadow_ClientState(GL_TEXTURE_COORD_ARRAY, bTexCoord);
  if (bTexCoord) ZmrGlShadow_TexCoordPointer(2, type, nStride, pTexCoord);
  if (bIndexed)
    glDrawElements((GLenum)nMode, nCount, GL_UNSIGNED_SHORT, pIdx);
  else
    glDrawArrays((GLenum)nMode, nFirst, nCount);
  return 0;
}

}  // namespace

INT CZmrDevice::SetTextureAddressS(INT nStage, INT nMode) {
  return StoreStage(g_zmrDev.nAddressS, nStage, nMode);
}
INT CZmrDevice::SetTextureAddressT(INT nStage, INT nMode) {
  return StoreStage(g_zmrDev.nAddressT, nStage, nMode);
}
INT CZmrDevice::SetTextureFilterMin(INT nStage, INT nFilter) {
  return StoreStage(g_zmrDev.nFilterMin, nStage, nFilter);
}
INT CZmrDevice::SetTextureFilterMag(INT nStage, INT nFilter) {
  return StoreStage(g_zmrDev.nFilterMag, nStage, nFilter);
}
INT CZmrDevice::SetTextureStageOp(INT nStage, INT nOp) {
  return StoreStage(g_zmrDev.nStageOp, nStage, nOp);
}

INT CZmrDevice::SetFVF(INT nFormat) {
  if (!(nFormat & ZMR_FVF_XYZ)) return ZMR_EFAIL;
  g_zmrDev.nFVF = nFormat;
  return 0;
}

INT CZmrDevice::SetTexture(INT nStage, IZMR_Texture* pTexture) {
  if (!ZmrDev_IsStage(nStage)) return ZMR_EFAIL;
  g_zmrDev.pTexture[nStage] = pTexture;
  if (!pTexture) {
    ZmrGlShadow_ActiveTexture(nStage);
    ZmrGlShadow_ClientActiveTexture(nStage);
    ZmrGlShadow_Texture2D(false);
    ZmrGlShadow_BindTexture(0);
  }
  return 0;
}

INT CZmrDevice::SetStreamSource(IZMR_VB* pVB) {
  // Array pointers are offsets into the bound buffer, or addresses without one.
  ZmrGlShadow_ForgetPointers();
  if (pVB) return pVB->Bind(1);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return 0;
}

INT CZmrDevice::SetIndices(IZMR_IB* pIB) {
  if (pIB) {
    g_zmrDev.nIndexType = (INT)pIB->GetFmt();
    return pIB->Bind(1);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  g_zmrDev.nIndexType = GL_UNSIGNED_SHORT;
  return 0;
}

INT CZmrDevice::DrawPrimitivef() { return 0; }

INT CZmrDevice::DrawIndexedPrimitivef(INT nMode, INT nCount) {
  // Offsets 0 with no buffer bound would make GL read from address 0.
  GLint nArray = 0, nElement = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &nArray);
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &nElement);
  if (!nArray || !nElement) return ZMR_EFAIL;
  ZmrGlShadow_ClientState(GL_VERTEX_ARRAY, true);
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  // An offset into the buffer, where the draws from user memory take an address.
  ZmrGlShadow_ForgetPointers();
  glDrawElements((GLenum)nMode, nCount, (GLenum)g_zmrDev.nIndexType, nullptr);
  return 0;
}

INT CZmrDevice::DrawPrimitiveUPf(INT nMode, INT nFirst, INT nCount, const void* pVtx, INT nStride) {
  return DeviceDrawUP(GL_FLOAT, nMode, nFirst, nCount, nullptr, false, pVtx, nStride);
}

INT CZmrDevice::DrawIndexedPrimitiveUPf(INT nMode, INT nCount, const void* pIdx, const void* pVtx,
                                        INT nStride) {
  return DeviceDrawUP(GL_FLOAT, nMode, 0, nCount, pIdx, true, pVtx, nStride);
}

INT CZmrDevice::DrawPrimitiveUPi(INT nMode, INT nFirst, INT nCount, const void* pVtx, INT nStride) {
  return DeviceDrawUP(GL_FIXED, nMode, nFirst, nCount, nullptr, false, pVtx, nStride);
}

INT CZmrDevice::DrawIndexedPrimitiveUPi(INT nMode, INT nCount, const void* pIdx, const void* pVtx,
                                        INT nStride) {
  return DeviceDrawUP(GL_FIXED, nMode, 0, nCount, pIdx, true, pVtx, nStride);
}

INT ZMR_DrawPrimitiveUPf(INT nFormat, INT nMode, INT nFirst, INT nCount, const void* pVtx,
                         INT nStride) {
  return FreeDrawUP(nFormat, GL_FLOAT, nMode, nFirst, nCount, nullptr, false, pVtx, nStride);
}

INT ZMR_DrawIndexedPrimitiveUPf(INT nFormat, INT nMode, INT nCount, const void* pIdx,
                                const void* pVtx, INT nStride) {
  return FreeDrawUP(nFormat, GL_FLOAT, nMode, 0, nCount, pIdx, true, pVtx, nStride);
}

INT ZMR_DrawPrimitiveUPi(INT nFormat, INT nMode, INT nFirst, INT nCount, const void* pVtx,
                         INT nStride) {
  return FreeDrawUP(nFormat, GL_FIXED, nMode, nFirst, nCount, nullptr, false, pVtx, nStride);
}

INT ZMR_DrawIndexedPrimitiveUPi(INT nFormat, INT nMode, INT nCount, const void* pIdx,
                                const void* pVtx, INT nStride) {
  return FreeDrawUP(nFormat, GL_FIXED, nMode, 0, nCount, pIdx, true, pVtx, nStride);
}
