// Camera, scene entities (grid, axis) and models of libzmx20.
#ifndef ZMX_BASE_H
#define ZMX_BASE_H

#include "ZMR_Base.h"

// ---- camera ----

// ---- entities: grid and axis ----

// ---- models ----

// Attribute codes of IZMX_Model::SetAttrib / GetAttrib; value points to caller storage.
enum EZMX_MODEL
{
  ZMXMODEL_ADVANCE_TIME   = 0x1001,    // set: DOUBLE seconds added, then wrapped into the range
  ZMXMODEL_TIME           = 0x1002,    // set/get: DOUBLE model time in seconds
  ZMXMODEL_WORLD          = 0x1003,    // set/get: ZMXMATRIX world matrix
  ZMXMODEL_WORLD_PTR      = 0x1004,    // get: address of the world matrix, into a pointer slot
  ZMXMODEL_GEO_WORLD      = 0x1005,    // get: INT geometry index in, then 16 FLOAT out
  ZMXMODEL_GEO_WORLD_PTR  = 0x1006,    // get: INT geometry index in, then a pointer slot out
  ZMXMODEL_FRAME_RANGE    = 0x1011,    // set/get: two INT, first and last frame played
  ZMXMODEL_LOAD_TEXTURE   = 0x100001,  // set, source models only: INT colour key 0x00RRGGBB
};

// An animated ASE scene: a text-loaded ("Ase Txt") or binary-loaded ("Ase Bin") source
// model, or an instance that shares a source's data.
class IZMX_Model
{
public:
  virtual ~IZMX_Model() {}
  virtual INT Create(ZMR_HANDLE p1 = 0, ZMR_HANDLE p2 = 0, ZMR_HANDLE p3 = 0, ZMR_HANDLE p4 = 0) = 0;
  virtual INT Destroy() = 0;
  virtual INT FrameMove() = 0;
  virtual INT Render() = 0;
  virtual INT SetAttrib(INT code, ZMR_HANDLE value) = 0;
  virtual INT GetAttrib(INT code, ZMR_HANDLE value) = 0;
};
typedef IZMX_Model* PZMX_MODEL;

// kind: "Ase Txt" or "Ase Bin". With a file name and no source, loads a source model on
// the device; with a source, makes an instance of it. 0 on success.
INT ZMX_CreateModel(const char* kind, IZMX_Model** out, ZMR_HANDLE device,
                    ZMR_HANDLE fileName, ZMR_HANDLE source = 0, ZMR_HANDLE spare = 0);
INT ZMX_DestroyModel(IZMX_Model** model);

#endif
