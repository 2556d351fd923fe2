// A device that records the calls the camera and the scene objects make, in order.
#ifndef RECORDING_DEVICE_H
#define RECORDING_DEVICE_H

#include <cstring>
#include <string>
#include <vector>

#include "ZMR_Base.h"

// Stands in for a rendering device by logging calls instead of drawing. The transform, vertex
// format and array draw overrides append a named record with their arguments to one shared list,
// so the list order is the call order. Nearly all other overrides go through one helper that
// appends a bare "other" record and reports success. The input handle is the exception: it is
// stored and handed back without a record. The list is not emptied here, so records pile up until
// its user clears it.
struct RecordedCall {
  std::string name;
  INT a = 0, b = 0, c = 0, stride = 0;
  // Only the address is kept, so the vertices can be read through it only while the caller's array
  // still exists.
  const void* data = nullptr;
  FLOAT matrix[16] = {};
};

class RecordingDevice : public IZMR_Device {
 public:
  std::vector<RecordedCall> calls;
  // Set before a draw to choose what it returns, for example -1 to play a failed draw; the call is
  // recorded either way.
  INT drawResult = 0;
  ZMR_HANDLE input = nullptr;

  INT SetTransform(INT nType, ZMR_HANDLE pMatrix) override {
    RecordedCall c{"SetTransform", nType};
    // Copies 16 floats, so later changes to the caller's matrix do not alter the record. pMatrix
    // must not be null.
    memcpy(c.matrix, pMatrix, sizeof(c.matrix));
    calls.push_back(c);
    return 0;
  }
  INT SetFVF(INT nFormat) override {
    calls.push_back({"SetFVF", nFormat});
    return 0;
  }
  INT DrawPrimitiveUPf(INT nMode, INT nFirst, INT nCount, const void* pVtx, INT nStride) override {
    // Stride comes before data in the record, the reverse of the parameters: (1, 0, 24, p, 16)
    // gives a=1, b=0, c=24, stride=16, data=p.
    RecordedCall c{"DrawPrimitiveUPf", nMode, nFirst, nCount, nStride, pVtx};
    calls.push_back(c);
    return drawResult;
  }
  void SetInput(ZMR_HANDLE p) override { input = p; }
  ZMR_HANDLE GetInput() override { return input; }

  // The output matrix is left unwritten although the result is 0.
  INT GetTransform(INT, ZMR_HANDLE) override { return Other(); }
  INT SetTransformIdentity(INT) override { return Other(); }
  INT BeginScene() override { return Other(); }
  INT EndScene() override { return Other(); }
  INT SetRenderState(INT, INT) override { return Other(); }
  INT SetRenderState(INT, void*) override { return Other(); }
  INT SetStatusEnable(INT) override { return Other(); }
  INT SetStatusDisable(INT) override { return Other(); }
  INT SetTextureEnv(INT, FLOAT) override { return Other(); }
  INT SetTextureAddressS(INT, INT) override { return Other(); }
  INT SetTextureAddressT(INT, INT) override { return Other(); }
  INT SetTextureFilterMin(INT, INT) override { return Other(); }
  INT SetTextureFilterMag(INT, INT) override { return Other(); }
  INT SetTextureStageOp(INT, INT) override { return Other(); }
  INT SetTexture(INT, IZMR_Texture*) override { return Other(); }
  INT SetColor(FLOAT, FLOAT, FLOAT, FLOAT) override { return Other(); }
  INT SetColor(FLOAT*) override { return Other(); }
  INT SetStreamSource(IZMR_VB*) override { return Other(); }
  INT SetIndices(IZMR_IB*) override { return Other(); }
  INT DrawPrimitivef() override { return Other(); }
  INT DrawIndexedPrimitivef(INT, INT) override { return Other(); }
  INT DrawIndexedPrimitiveUPf(INT, INT, const void*, const void*, INT) override { return Other(); }
  INT DrawPrimitiveUPi(INT, INT, INT, const void*, INT) override { return Other(); }
  INT DrawIndexedPrimitiveUPi(INT, INT, const void*, const void*, INT) override { return Other(); }
  INT Clear(DWORD) override { return Other(); }
  INT Present(ZMR_HANDLE, ZMR_HANDLE, ZMR_HANDLE, ZMR_HANDLE) override { return Other(); }
  ZMR_HANDLE GetMainApp() override {
    Other();
    return nullptr;
  }
  ZMR_HANDLE GetSprite() override {
    Other();
    return nullptr;
  }
  ZMR_HANDLE GetNetwork() override {
    Other();
    return nullptr;
  }
  ZMR_HANDLE GetUserData1() override {
    Other();
    return nullptr;
  }
  ZMR_HANDLE GetUserData2() override {
    Other();
    return nullptr;
  }
  ZMR_HANDLE GetUserData3() override {
    Other();
    return nullptr;
  }
  ZMR_HANDLE GetUserData4() override {
    Other();
    return nullptr;
  }
  void SetMainApp(ZMR_HANDLE) override { Other(); }
  void SetSprite(ZMR_HANDLE) override { Other(); }
  void SetNetwork(ZMR_HANDLE) override { Other(); }
  void SetUserData1(ZMR_HANDLE) override { Other(); }
  void SetUserData2(ZMR_HANDLE) override { Other(); }
  void SetUserData3(ZMR_HANDLE) override { Other(); }
  void SetUserData4(ZMR_HANDLE) override { Other(); }

 private:
  // Any call the objects are not expected to make shows up in the record.
  INT Other() {
    // The arguments and the name of the call are not kept, so its place in the list is the only
    // clue to which call it was.
    calls.push_back({"other"});
    return 0;
  }
};

#endif
