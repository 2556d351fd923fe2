// The rendering device over OpenGL ES 1.1 (private to the core library).
// The rendering state is module-global: one set per process, shared by every device.
#ifndef ZMR_DEVICE_H
#define ZMR_DEVICE_H

#include "ZMR_Base.h"

class CZmrDevice : public IZMR_Device {
 public:
  // Display handles are opaque here: only core/display knows EGL.
  ZMR_HANDLE m_hWnd;
  ZMR_HANDLE m_eglDisplay;
  ZMR_HANDLE m_eglSurface;
  ZMR_HANDLE m_eglContext;

  ZMR_HANDLE m_pMainApp;
  ZMR_HANDLE m_pSprite;
  ZMR_HANDLE m_pInput;
  ZMR_HANDLE m_pNetwork;
  ZMR_HANDLE m_pUserData1;
  ZMR_HANDLE m_pUserData2;
  ZMR_HANDLE m_pUserData3;
  ZMR_HANDLE m_pUserData4;

  // Nulls the handles and slots and resets the per-device part of the rendering state.
  CZmrDevice();
  // Runs Release().
  ~CZmrDevice() override;

  // Display set-up and tear-down, extension lookup (zmr_device_create.cpp).
  INT Create(ZMR_HANDLE hWnd, ZMR_HANDLE p2, ZMR_HANDLE p3, ZMR_HANDLE p4);
  void Release();
  INT LoadExtensions();

  INT SetTransform(INT nType, ZMR_HANDLE pMatrix) override;
  INT GetTransform(INT nType, ZMR_HANDLE pMatrix) override;
  INT SetTransformIdentity(INT nType) override;
  INT BeginScene() override;
  INT EndScene() override;
  INT SetRenderState(INT nState, INT nValue) override;
  INT SetRenderState(INT nState, void* pData) override;
  INT SetStatusEnable(INT nCap) override;
  INT SetStatusDisable(INT nCap) override;
  INT SetTextureEnv(INT nName, FLOAT fValue) override;
  INT SetTextureAddressS(INT nStage, INT nMode) override;
  INT SetTextureAddressT(INT nStage, INT nMode) override;
  INT SetTextureFilterMin(INT nStage, INT nFilter) override;
  INT SetTextureFilterMag(INT nStage, INT nFilter) override;
  INT SetTextureStageOp(INT nStage, INT nOp) override;
  INT SetFVF(INT nFormat) override;
  INT SetTexture(INT nStage, IZMR_Texture* pTexture) override;
  INT SetColor(FLOAT r, FLOAT g, FLOAT b, FLOAT a) override;
  INT SetColor(FLOAT* pRgba) override;
  INT SetStreamSource(IZMR_VB* pVB) override;
  INT SetIndices(IZMR_IB* pIB) override;
  INT DrawPrimitivef() override;
  INT DrawIndexedPrimitivef(INT nMode, INT nCount) override;
  INT DrawPrimitiveUPf(INT nMode, INT nFirst, INT nCount, const void* pVtx, INT nStride) override;
  INT DrawIndexedPrimitiveUPf(INT nMode, INT nCount, const void* pIdx, const void* pVtx,
                              INT nStride) override;
  INT DrawPrimitiveUPi(INT nMode, INT nFirst, INT nCount, const void* pVtx, INT nStride) override;
  INT DrawIndexedPrimitiveUPi(INT nMode, INT nCount, const void* pIdx, const void* pVtx,
                              INT nStride) override;
  INT Clear(DWORD dFlags) override;
  INT Present(ZMR_HANDLE p1, ZMR_HANDLE p2, ZMR_HANDLE p3, ZMR_HANDLE p4) override;

  ZMR_HANDLE GetMainApp() override { return m_pMainApp; }
  ZMR_HANDLE GetSprite() override { return m_pSprite; }
  ZMR_HANDLE GetInput() override { return m_pInput; }
  ZMR_HANDLE GetNetwork() override { return m_pNetwork; }
  ZMR_HANDLE GetUserData1() override { return m_pUserData1; }
  ZMR_HANDLE GetUserData2() override { return m_pUserData2; }
  ZMR_HANDLE GetUserData3() override { return m_pUserData3; }
  ZMR_HANDLE GetUserData4() override { return m_pUserData4; }
  void SetMainApp(ZMR_HANDLE p) override { m_pMainApp = p; }
  void SetSprite(ZMR_HANDLE p) override { m_pSprite = p; }
  void SetInput(ZMR_HANDLE p) override { m_pInput = p; }
  void SetNetwork(ZMR_HANDLE p) override { m_pNetwork = p; }
  void SetUserData1(ZMR_HANDLE p) override { m_pUserData1 = p; }
  void SetUserData2(ZMR_HANDLE p) override { m_pUserData2 = p; }
  void SetUserData3(ZMR_HANDLE p) override { m_pUserData3 = p; }
  void SetUserData4(ZMR_HANDLE p) override { m_pUserData4 = p; }
};

// For the display set-up: the viewport size that every projection transform restores.
void ZmrDev_SetViewportSize(INT nWidth, INT nHeight);
// For the display set-up: passes the stored clear colour to glClearColor.
void ZmrDev_ApplyClearColor();

#endif
