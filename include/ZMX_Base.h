// Camera, scene entities (grid, axis) and models of libzmx20.
#ifndef ZMX_BASE_H
#define ZMX_BASE_H

#include "ZMR_Base.h"

// ---- camera ----

// The value that every camera's GetType returns.
#define ZMXCAMERA_TYPE ((DWORD)0x5A43414D)

// A perspective camera for a z-up world (view space x right, y forward, z up). The view
// handed to the device is converted to the GL eye space (x right, y up, looking down -z).
// Getters return pointers into the camera that follow later changes; axes, planes and
// corners are those of the last Update.
class IZMX_Camera {
 public:
  virtual ~IZMX_Camera() {}

  // Recomputes the axes, the view-projection and its inverse, the frustum corners and planes.
  virtual INT Update() = 0;
  // Update, SetTransformView and SetTransformProj in that order.
  virtual INT SetTransformAll() = 0;
  virtual INT SetTransformView() = 0;
  virtual INT SetTransformProj() = 0;
  // The camera has no attributes: always -1.
  virtual INT SetAttrib(INT nCode, ZMR_HANDLE pValue) = 0;
  virtual DWORD GetType() = 0;

  // Three floats each; a null pointer stands for (0, 0, 0). Rebuilds the view.
  virtual void SetParamView(const FLOAT* pEye, const FLOAT* pLook, const FLOAT* pUp) = 0;
  // Field of view in radians; aspect = width / height. Rebuilds the projection.
  virtual void SetParamProj(FLOAT fFov, FLOAT fScnW, FLOAT fScnH, FLOAT fNear, FLOAT fFar) = 0;
  // 16 floats; a null pointer stands for the identity. The stored parameters stay.
  virtual void SetMatrixView(const FLOAT* pMatrix) = 0;
  virtual void SetMatrixProj(const FLOAT* pMatrix) = 0;
  // Each output that is not null receives its value.
  virtual void GetParamView(FLOAT* pEye, FLOAT* pLook, FLOAT* pUp) = 0;
  virtual void GetParamProj(FLOAT* pFov, FLOAT* pScnW, FLOAT* pScnH, FLOAT* pNear, FLOAT* pFar) = 0;

  virtual const FLOAT* GetMatrixView() = 0;  // z-up, unconverted
  virtual const FLOAT* GetMatrixProj() = 0;
  virtual const FLOAT* GetEye() = 0;
  virtual const FLOAT* GetLook() = 0;
  virtual const FLOAT* GetUp() = 0;
  virtual const FLOAT* GetAxisX() = 0;  // right
  virtual const FLOAT* GetAxisY() = 0;  // forward
  virtual const FLOAT* GetAxisZ() = 0;  // up
  // Near, far, left, right, top, bottom (a, b, c, d each); normals point out of the frustum.
  virtual const FLOAT* GetFrustumPlanes() = 0;
  // Near corners then far corners, each left-bottom, right-bottom, right-top, left-top.
  virtual const FLOAT* GetFrustumPoints() = 0;

  // Eye and look move together; turns keep the eye and take degrees times the factor.
  virtual void MoveSideward(FLOAT fDistance) = 0;
  virtual void MoveForward(FLOAT fDistance, FLOAT fUnused) = 0;
  virtual void RotateYaw(FLOAT fFactor, FLOAT fDegrees) = 0;    // about the world z axis
  virtual void RotatePitch(FLOAT fFactor, FLOAT fDegrees) = 0;  // about the camera's right axis
};
typedef IZMX_Camera* PZMX_CAMERA;

// The device (not owned) must outlive the camera. ZMR_ECREATE for a null device.
ZMR_API INT ZMX_CreateCamera(char* sCmd, IZMX_Camera** pOut, ZMR_HANDLE pDev, ZMR_HANDLE p3,
                             ZMR_HANDLE p4, ZMR_HANDLE p5);
ZMR_API INT ZMX_DestroyCamera(IZMX_Camera** pCam);

// ---- entities: grid and axis ----

// A scene object made by name through ZMX_CreateEntity: "Grid" (grey square rings in the
// plane z = -2, every 16 units out to 128) or "Axis" (the x, y and z axes, 5000 long each
// way, red, green and blue, the negative halves darker). Both draw as coloured lines with
// whatever transforms and states the caller has set.
class IZMX_Entity {
 public:
  virtual ~IZMX_Entity() {}

  // p1 is the device; the others are not used.
  virtual INT Create(ZMR_HANDLE p1, ZMR_HANDLE p2, ZMR_HANDLE p3, ZMR_HANDLE p4) = 0;
  virtual INT Destroy() = 0;
  virtual INT FrameMove() = 0;
  // The device's drawing result; -1 without a device.
  virtual INT Render() = 0;
  virtual INT SetAttrib(INT nCode, ZMR_HANDLE pValue) = 0;
};
typedef IZMX_Entity* PZMX_ENTITY;

// The name is compared without regard to case; ZMR_ECREATE for any other name.
ZMR_API INT ZMX_CreateEntity(const char* sName, IZMX_Entity** pOut, ZMR_HANDLE p1, ZMR_HANDLE p2,
                             ZMR_HANDLE p3, ZMR_HANDLE p4);
ZMR_API INT ZMX_DestroyEntity(IZMX_Entity** pEntity);

// ---- models ----

// Attribute codes of IZMX_Model::SetAttrib / GetAttrib; value points to caller storage.
enum EZMX_MODEL {
  ZMXMODEL_ADVANCE_TIME = 0x1001,    // set: DOUBLE seconds added, then wrapped into the range
  ZMXMODEL_TIME = 0x1002,            // set/get: DOUBLE model time in seconds
  ZMXMODEL_WORLD = 0x1003,           // set/get: ZMXMATRIX world matrix
  ZMXMODEL_WORLD_PTR = 0x1004,       // get: address of the world matrix, into a pointer slot
  ZMXMODEL_GEO_WORLD = 0x1005,       // get: { INT index (in); FLOAT m[16] (out); }
  ZMXMODEL_GEO_WORLD_PTR = 0x1006,   // get: { INT index (in); ZMXMATRIX* p (out); }
  ZMXMODEL_FRAME_RANGE = 0x1011,     // set/get: two INT, first and last frame played
  ZMXMODEL_LOAD_TEXTURE = 0x100001,  // set, source models only: INT colour key 0x00RRGGBB
};

// An animated ASE scene: a text-loaded ("Ase Txt") or binary-loaded ("Ase Bin") source
// model, or an instance that shares a source's data.
class IZMX_Model {
 public:
  virtual ~IZMX_Model() {}
  virtual INT Create(ZMR_HANDLE p1 = 0, ZMR_HANDLE p2 = 0, ZMR_HANDLE p3 = 0,
                     ZMR_HANDLE p4 = 0) = 0;
  virtual INT Destroy() = 0;
  virtual INT FrameMove() = 0;
  virtual INT Render() = 0;
  virtual INT SetAttrib(INT code, ZMR_HANDLE value) = 0;
  virtual INT GetAttrib(INT code, ZMR_HANDLE value) = 0;
};
typedef IZMX_Model* PZMX_MODEL;

// kind: "Ase Txt" or "Ase Bin". With a file name and no source, loads a source model on
// the device; with a source, makes an instance of it. 0 on success.
ZMR_API INT ZMX_CreateModel(const char* kind, IZMX_Model** out, ZMR_HANDLE device,
                            ZMR_HANDLE fileName, ZMR_HANDLE source = 0, ZMR_HANDLE spare = 0);
ZMR_API INT ZMX_DestroyModel(IZMX_Model** model);

#endif
