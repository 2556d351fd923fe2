// Runtime, window, rendering device, texture and buffer interfaces of libzmr20.
#ifndef ZMR_BASE_H
#define ZMR_BASE_H

#include "ZMR_Type.h"
#include "ZMR_Math.h"

// ---- runtime and window ----

// The main run function that ZMR_Run calls once per call (with a null argument).
typedef INT (*ZMR_RUNFUNC)(ZMR_HANDLE pArg);
// A window procedure: one signature on every platform.
typedef LRESULT (*ZMR_WNDPROC)(ZMR_HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

ZMR_API INT ZMR_Init();   // running; the default run function again
ZMR_API INT ZMR_Close();  // not running: ZMR_Run answers -1
ZMR_API INT ZMR_SetMainRunFunc(ZMR_RUNFUNC pFunc);
ZMR_API INT ZMR_Run();  // -1 when closed, else the run function's result
// Opens the main window with a client area of the stored screen size; a positive width or
// height replaces the stored one first (640 by 480 until then). Null on failure, and for a
// second window with the same title in one process.
ZMR_API ZMR_HWND ZMR_CreateWindow(ZMR_WNDPROC pProc, const char* sTitle, INT nWidth, INT nHeight);
ZMR_API INT ZMR_DestroyWindow(ZMR_HWND hWnd);  // the window lives until the process ends
ZMR_API INT ZMR_GetScreenSize(INT* pWidth, INT* pHeight);
ZMR_API DWORD ZMR_GetTickCount();  // milliseconds since system start, wrapping
ZMR_API DWORD ZMR_GetTime();
ZMR_API INT ZMR_Sleep(INT nMilliseconds);
ZMR_API void ZMR_SetRandomSeed(INT nSeed);  // 0 seeds with the tick count
// Writes the local time as ctime() gives it (the buffer holds 26 bytes); returns the
// calendar time in seconds since 1970.
ZMR_API DWORD ZMR_GetTimeString(char* sBuf);
ZMR_API INT ZMR_GetVersion(INT* pVersion, INT* pDate);

// Window messages, numbered as on the well-known desktop so that window procedures read
// naturally. Keys carry the desktop virtual-key code in wParam ('A' = 0x41, left = 0x25,
// Shift = 0x10, ...); mouse messages carry the client position in lParam (x in the low
// 16 bits, y in the high 16 bits) and the held buttons in wParam.
#define ZMR_WM_DESTROY 0x0002
#define ZMR_WM_CLOSE 0x0010
#define ZMR_WM_QUIT 0x0012
#define ZMR_WM_KEYDOWN 0x0100
#define ZMR_WM_KEYUP 0x0101
#define ZMR_WM_MOUSEMOVE 0x0200
#define ZMR_WM_LBUTTONDOWN 0x0201
#define ZMR_WM_LBUTTONUP 0x0202
#define ZMR_WM_RBUTTONDOWN 0x0204
#define ZMR_WM_RBUTTONUP 0x0205
#define ZMR_WM_MBUTTONDOWN 0x0207
#define ZMR_WM_MBUTTONUP 0x0208
#define ZMR_WM_MOUSEWHEEL 0x020A  // wheel steps times 120 in the high 16 bits of wParam

// Button bits in wParam of the mouse messages.
#define ZMR_MK_LBUTTON 0x0001
#define ZMR_MK_RBUTTON 0x0002
#define ZMR_MK_MBUTTON 0x0010

struct ZMR_MSG {
  ZMR_HWND hWnd;  // null for the quit message
  UINT message;
  WPARAM wParam;  // the exit code for the quit message
  LPARAM lParam;
  DWORD time;  // ZMR_GetTickCount() when the message was taken
};

// Takes at most one message from the process's queue without waiting and removes it;
// false (and *pMsg untouched) when there is none. Window closes come first, then the quit
// message, then input in the order it happened; consecutive pointer moves of a window
// arrive as one, at the latest position.
ZMR_API BOOL ZMR_PeekMessage(ZMR_MSG* pMsg);
// Calls the message's window procedure; 0 for the quit message and unknown windows.
ZMR_API LRESULT ZMR_DispatchMessage(const ZMR_MSG* pMsg);
// Queues the quit message with the exit code.
ZMR_API void ZMR_PostQuitMessage(INT nExitCode);
// What a window does with a message it does not handle itself: a close hides the window
// and sends it the destroy message; everything else answers 0.
ZMR_API LRESULT ZMR_DefWindowProc(ZMR_HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

// ---- rendering device, vertex and index buffers ----

struct IZMR_Texture;

// Transform types.
#define ZMR_TS_WORLD 1
#define ZMR_TS_VIEW 2
#define ZMR_TS_PROJECTION 3

// Render states; most values are the GL capability constants themselves.
enum EZMR_RENDERINGSTATE {
  ZMR_RS_CLEAR_COLOR = 0x10000,
  ZMR_RS_SHADE_MODEL = 0x10001,
  ZMR_RS_DEPTH_TEST = 2929,
  ZMR_RS_CULL_FACE = 2884,
  ZMR_RS_CULL_MODE = 2885,
  ZMR_RS_BLEND = 3042,
  ZMR_RS_BLEND_SRC = 3043,
  ZMR_RS_BLEND_DEST = 3044,
  ZMR_RS_FOG = 2912,
  ZMR_RS_FOG_DATA = 2913,
  ZMR_RS_LIGHTING = 2896,
  ZMR_RS_LIGHT0 = 16384,
  ZMR_RS_LIGHT1,
  ZMR_RS_LIGHT2,
  ZMR_RS_LIGHT3,
  ZMR_RS_LIGHT4,
  ZMR_RS_LIGHT5,
  ZMR_RS_LIGHT6,
  ZMR_RS_LIGHT7,
  ZMR_RS_LIGHT0_DATA = 16392,
  ZMR_RS_LIGHT1_DATA,
  ZMR_RS_LIGHT2_DATA,
  ZMR_RS_LIGHT3_DATA,
  ZMR_RS_LIGHT4_DATA,
  ZMR_RS_LIGHT5_DATA,
  ZMR_RS_LIGHT6_DATA,
  ZMR_RS_LIGHT7_DATA,
  ZMR_RS_MATERIAL_DATA = 16400,
};

// Buffer bits for Clear (the GL buffer bits).
enum EZMR_DEVICE_ST {
  ZMR_CLEAR_COLOR_BUFFER = 16384,
  ZMR_CLEAR_DEPTH_BUFFER = 256,
  ZMR_CLEAR_STENCIL_BUFFER = 1024,
};

// Vertex format bits; members are interleaved in this order within a vertex.
#define ZMR_FVF_XYZ 0x1      // 3 FLOAT (16.16 fixed in the ...i draws), required
#define ZMR_FVF_NORMAL 0x2   // 3 FLOAT (fixed in the ...i draws)
#define ZMR_FVF_DIFFUSE 0x4  // 4 BYTE red, green, blue, alpha
#define ZMR_FVF_TEX1 0x8     // 2 FLOAT u, v (fixed in the free ...i helpers only)

// A colour member whose alpha is 0 or less, or a scalar member that is 0 or NaN, is not
// sent to GL: zero leaves that parameter as it was.
struct ZMR_FOG {
  FLOAT fColor[4];
  FLOAT fMode;  // GL fog mode as a number, e.g. 9729.0 for linear
  FLOAT fStart;
  FLOAT fEnd;
};

struct ZMR_LIGHT {
  FLOAT fAmbient[4];
  FLOAT fDiffuse[4];
  FLOAT fSpecular[4];
  FLOAT fPosition[4];  // sent when w is neither 0 nor NaN
  FLOAT fSpotDir[4];   // sent when the fourth value is neither 0 nor NaN
  FLOAT fSpotExponent;
  FLOAT fSpotCutoff;
  FLOAT fAttenuationC;
  FLOAT fAttenuationL;
  FLOAT fAttenuationQ;
};

struct ZMR_MATERIAL {
  INT nFace;  // GL_FRONT, GL_BACK or GL_FRONT_AND_BACK; always used
  FLOAT fAmbient[4];
  FLOAT fDiffuse[4];
  FLOAT fSpecular[4];
  FLOAT fEmission[4];
  FLOAT fShininess;
};

// Vertex buffer; the device calls only Bind(TRUE), which binds it as the array buffer.
struct IZMR_VB {
  virtual ~IZMR_VB() {}
  virtual INT Fill(ZMR_HANDLE pData, INT nSize, BOOL bDynamic) = 0;
  virtual INT Bind(BOOL bBind) = 0;
  virtual void SetOwner(ZMR_HANDLE pOwner) = 0;
  virtual ZMR_HANDLE GetOwner() = 0;
};
typedef IZMR_VB* PZMR_VB;

// Index buffer; Bind(TRUE) binds it as the element buffer, GetFmt gives the GL index type.
struct IZMR_IB {
  virtual ~IZMR_IB() {}
  virtual INT Fill(ZMR_HANDLE pData, INT nSize, BOOL bDynamic) = 0;
  virtual INT Bind(BOOL bBind) = 0;
  virtual void SetOwner(ZMR_HANDLE pOwner) = 0;
  virtual ZMR_HANDLE GetOwner() = 0;
  virtual UINT GetFmt() = 0;
};
typedef IZMR_IB* PZMR_IB;

// The rendering device. Its rendering state is process-wide, shared by every device.
struct IZMR_Device {
  virtual ~IZMR_Device() {}

  virtual INT SetTransform(INT nType, ZMR_HANDLE pMatrix) = 0;
  virtual INT GetTransform(INT nType, ZMR_HANDLE pMatrix) = 0;
  // Sets the stored matrix to identity and makes no GL call: GL sees it only with the next
  // SetTransform that loads it (for the world matrix, the next SetTransform of world or
  // view). Until then drawing goes on with the matrix GL had; to draw with an identity world
  // now, pass an identity matrix to SetTransform(ZMR_TS_WORLD, ...).
  virtual INT SetTransformIdentity(INT nType) = 0;
  virtual INT BeginScene() = 0;
  virtual INT EndScene() = 0;
  virtual INT SetRenderState(INT nState, INT nValue) = 0;
  virtual INT SetRenderState(INT nState, void* pData) = 0;
  virtual INT SetStatusEnable(INT nCap) = 0;
  virtual INT SetStatusDisable(INT nCap) = 0;
  virtual INT SetTextureEnv(INT nName, FLOAT fValue) = 0;
  virtual INT SetTextureAddressS(INT nStage, INT nMode) = 0;
  virtual INT SetTextureAddressT(INT nStage, INT nMode) = 0;
  virtual INT SetTextureFilterMin(INT nStage, INT nFilter) = 0;
  virtual INT SetTextureFilterMag(INT nStage, INT nFilter) = 0;
  virtual INT SetTextureStageOp(INT nStage, INT nOp) = 0;
  virtual INT SetFVF(INT nFormat) = 0;
  virtual INT SetTexture(INT nStage, IZMR_Texture* pTexture) = 0;
  virtual INT SetColor(FLOAT r, FLOAT g, FLOAT b, FLOAT a) = 0;
  virtual INT SetColor(FLOAT* pRgba) = 0;
  virtual INT SetStreamSource(IZMR_VB* pVB) = 0;
  virtual INT SetIndices(IZMR_IB* pIB) = 0;
  virtual INT DrawPrimitivef() = 0;
  virtual INT DrawIndexedPrimitivef(INT nMode, INT nCount) = 0;
  virtual INT DrawPrimitiveUPf(INT nMode, INT nFirst, INT nCount, const void* pVtx,
                               INT nStride) = 0;
  virtual INT DrawIndexedPrimitiveUPf(INT nMode, INT nCount, const void* pIdx, const void* pVtx,
                                      INT nStride) = 0;
  virtual INT DrawPrimitiveUPi(INT nMode, INT nFirst, INT nCount, const void* pVtx,
                               INT nStride) = 0;
  virtual INT DrawIndexedPrimitiveUPi(INT nMode, INT nCount, const void* pIdx, const void* pVtx,
                                      INT nStride) = 0;
  virtual INT Clear(DWORD dFlags) = 0;
  virtual INT Present(ZMR_HANDLE p1, ZMR_HANDLE p2, ZMR_HANDLE p3, ZMR_HANDLE p4) = 0;

  virtual ZMR_HANDLE GetMainApp() = 0;
  virtual ZMR_HANDLE GetSprite() = 0;
  virtual ZMR_HANDLE GetInput() = 0;
  virtual ZMR_HANDLE GetNetwork() = 0;
  virtual ZMR_HANDLE GetUserData1() = 0;
  virtual ZMR_HANDLE GetUserData2() = 0;
  virtual ZMR_HANDLE GetUserData3() = 0;
  virtual ZMR_HANDLE GetUserData4() = 0;
  virtual void SetMainApp(ZMR_HANDLE p) = 0;
  virtual void SetSprite(ZMR_HANDLE p) = 0;
  virtual void SetInput(ZMR_HANDLE p) = 0;
  virtual void SetNetwork(ZMR_HANDLE p) = 0;
  virtual void SetUserData1(ZMR_HANDLE p) = 0;
  virtual void SetUserData2(ZMR_HANDLE p) = 0;
  virtual void SetUserData3(ZMR_HANDLE p) = 0;
  virtual void SetUserData4(ZMR_HANDLE p) = 0;
};
typedef IZMR_Device* PZMR_DEVICE;

// Makes the device and binds it to the window; cmd, p4, p5 and p6 are not used.
ZMR_API INT ZMR_CreateDevice(char* cmd, PZMR_DEVICE* pOut, ZMR_HANDLE hWnd, ZMR_HANDLE p4,
                             ZMR_HANDLE p5, ZMR_HANDLE p6);
// Deletes the device and nulls the pointer; a null pointer is left alone.
ZMR_API INT ZMR_DestroyDevice(PZMR_DEVICE* pDev);
// The device sends GL only what differs from what it sent last for the state that its draws
// set: the client arrays and their pointers, the active and client-active texture units, 2D
// texturing, the bound texture with its wrap and filter modes, the texture environment mode.
// Its arrays stay enabled on the last draw's vertices. A program that sets any of these
// with GL directly calls this before the device draws again, which then sends them in full.
ZMR_API void ZMR_DeviceGLChanged(void);

// Draws from user memory with an explicit format, without a device and without textures.
// Indices are 16-bit unsigned. The ...i forms take 16.16 fixed-point members throughout.
ZMR_API INT ZMR_DrawPrimitiveUPf(INT nFormat, INT nMode, INT nFirst, INT nCount, const void* pVtx,
                                 INT nStride);
ZMR_API INT ZMR_DrawIndexedPrimitiveUPf(INT nFormat, INT nMode, INT nCount, const void* pIdx,
                                        const void* pVtx, INT nStride);
ZMR_API INT ZMR_DrawPrimitiveUPi(INT nFormat, INT nMode, INT nFirst, INT nCount, const void* pVtx,
                                 INT nStride);
ZMR_API INT ZMR_DrawIndexedPrimitiveUPi(INT nFormat, INT nMode, INT nCount, const void* pIdx,
                                        const void* pVtx, INT nStride);

// ---- textures ----

// A texture object: one GL texture name and the description of the picture uploaded into it.
// (The rendering device calls only GetId.)
struct IZMR_Texture {
  virtual ~IZMR_Texture() {}
  virtual const char* GetName() const = 0;
  virtual UINT GetId() = 0;  // the GL texture name, 0 if none
  virtual UINT GetFormat() = 0;
  virtual UINT GetType() = 0;
  virtual UINT GetImgW() = 0;
  virtual UINT GetImgH() = 0;
  virtual UINT GetImgD() = 0;   // bytes per pixel
  virtual DWORD GetImgC() = 0;  // colour key 0x00RRGGBB, 0 for none
  virtual void SetOwner(void* pOwner) = 0;
  virtual void* GetOwner() = 0;
  virtual INT BindTexture(INT nEnvMode, INT nWrapS, INT nWrapT, INT nFilterMin, INT nFilterMag) = 0;
  virtual INT CopyTexImage2D() = 0;
};
typedef IZMR_Texture* PZMR_TEXTURE;

struct ZMR_IMAGE_DATA;  // ZMR_Image.h

// Makes a texture (GL context current): from the image file (p1: colour key to use when
// the file has none, may be null), else from the record's caller-owned pixels, else empty
// (GL_RGB bytes) of *p1 x *p2 pixels, for CopyTexImage2D. cmd is not used.
// 0, ZMR_ECREATE (no source, no GL name) or ZMR_EFILE (the file cannot be loaded).
ZMR_API INT ZMR_CreateTexture(char* cmd, PZMR_TEXTURE* pOut, char* file, ZMR_IMAGE_DATA* pData,
                              INT* p1, INT* p2);
// Deletes the texture and nulls the pointer; -1, touching nothing, for an owned texture.
ZMR_API INT ZMR_DestroyTexture(PZMR_TEXTURE* pTexture);

#endif
