// A device that records, in order, the calls that the objects drawing through one make
// (the camera, the grid and axis, the input, the models), with copies of what they hand
// over. Any other call is recorded as "other", so that an unexpected one shows.
#ifndef RECORDING_DEVICE_H
#define RECORDING_DEVICE_H

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ZMR_Base.h"

// Each recorded override packs its arguments into a RecordedCall and hands it to Record, which
// appends it to the shared call list and looks up the return value a test has set for that name.
// Draw calls copy the caller's index and vertex bytes at once, so a test can compare them after
// the caller has reused its buffers. A test sets results first, runs the drawing object, then
// compares the list with expected calls. The input pointer is the exception: it is stored and
// returned without a record.
struct RecordedCall {
  explicit RecordedCall(std::string n, INT na = 0, INT nb = 0, INT nc = 0, INT nStride = 0)
      : name(std::move(n)), a(na), b(nb), c(nc), stride(nStride) {}

  std::string name;
  INT a, b, c;  // the integer arguments in order, but the stride
  INT stride;
  IZMR_Texture* texture = nullptr;
  FLOAT matrix[16] = {};
  std::vector<BYTE> indices, vertices;  // what a draw reads: its indices, every vertex it reaches

  // Textures match by address, matrices by float value and vertices by raw bytes. So 0.0f equals
  // -0.0f in a matrix but not inside vertex data, and a NaN in a matrix makes a call unequal even
  // to itself.
  bool operator==(const RecordedCall& o) const {
    return name == o.name && a == o.a && b == o.b && c == o.c && stride == o.stride &&
           texture == o.texture && std::equal(matrix, matrix + 16, o.matrix) &&
           indices == o.indices && vertices == o.vertices;
  }
};

class RecordingDevice : public IZMR_Device {
 public:
  std::vector<RecordedCall> calls;
  // Calls recorded as "other" share that one key, so a value set for it is returned by all of them
  // that return INT.
  std::map<std::string, INT> results;  // what a recorded call returns, by name; 0 if not set
  ZMR_HANDLE input = nullptr;

  INT SetTransform(INT nType, ZMR_HANDLE pMatrix) override {
    RecordedCall c("SetTransform", nType);
    // The handle must point to 16 floats; copying them lets the caller change its matrix before
    // the next call.
    memcpy(c.matrix, pMatrix, sizeof(c.matrix));
    return Record(c);
  }
  INT SetTransformIdentity(INT nType) override {
    return Record(RecordedCall("SetTransformIdentity", nType));
  }
  INT SetFVF(INT nFormat) override { return Record(RecordedCall("SetFVF", nFormat)); }
  INT SetTexture(INT nStage, IZMR_Texture* pTex) override {
    RecordedCall c("SetTexture", nStage);
    c.texture = pTex;
    return Record(c);
  }
  INT DrawPrimitiveUPf(INT nMode, INT nFirst, INT nCount, const void* pVtx, INT nStride) override {
    RecordedCall c("DrawPrimitiveUPf", nMode, nFirst, nCount, nStride);
    // Copies from the start of the buffer, not from nFirst: first 2, count 3 and stride 20 give 5
    // * 20 = 100 bytes, including the two skipped vertices.
    c.vertices.assign((const BYTE*)pVtx, (const BYTE*)pVtx + (size_t)(nFirst + nCount) * nStride);
    return Record(c);
  }
  INT DrawIndexedPrimitiveUPf(INT nMode, INT nCount, const void* pIdx, const void* pVtx,
                              INT nStride) override {
    const uint16_t* idx = (const uint16_t*)pIdx;
    INT top = -1;
    // The call carries no vertex count, so the highest 16-bit index supplies it. Indices 0 1 2 0 2
    // 3 with stride 16 give top 3, hence 12 index bytes and 4 * 16 = 64 vertex bytes. With no
    // indices top stays -1 and nothing is copied.
    for (INT i = 0; i < nCount; ++i) top = std::max<INT>(top, idx[i]);
    RecordedCall c("DrawIndexedPrimitiveUPf", nMode, nCount, 0, nStride);
    c.indices.assign((const BYTE*)pIdx, (const BYTE*)pIdx + 2 * (size_t)nCount);
    c.vertices.assign((const BYTE*)pVtx, (const BYTE*)pVtx + (size_t)(top + 1) * nStride);
    return Record(c);
  }
  void SetInput(ZMR_HANDLE p) override { input = p; }
  ZMR_HANDLE GetInput() override { return input; }

  // The output matrix is left untouched, so a caller reads back whatever it held before.
  INT GetTransform(INT, ZMR_HANDLE) override { return Other(); }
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
  INT SetColor(FLOAT, FLOAT, FLOAT, FLOAT) override { return Other(); }
  INT SetColor(FLOAT*) override { return Other(); }
  INT SetStreamSource(IZMR_VB*) override { return Other(); }
  INT SetIndices(IZMR_IB*) override { return Other(); }
  INT DrawPrimitivef() override { return Other(); }
  INT DrawIndexedPrimitivef(INT, INT) override { return Other(); }
  INT DrawPrimitiveUPi(INT, INT, INT, const void*, INT) override { return Other(); }
  INT DrawIndexedPrimitiveUPi(INT, INT, const void*, const void*, INT) override { return Other(); }
  INT Clear(DWORD) override { return Other(); }
  INT Present(ZMR_HANDLE, ZMR_HANDLE, ZMR_HANDLE, ZMR_HANDLE) override { return Other(); }
  ZMR_HANDLE GetMainApp() override { return OtherHandle(); }
  ZMR_HANDLE GetSprite() override { return OtherHandle(); }
  ZMR_HANDLE GetNetwork() override { return OtherHandle(); }
  ZMR_HANDLE GetUserData1() override { return OtherHandle(); }
  ZMR_HANDLE GetUserData2() override { return OtherHandle(); }
  ZMR_HANDLE GetUserData3() override { return OtherHandle(); }
  ZMR_HANDLE GetUserData4() override { return OtherHandle(); }
  void SetMainApp(ZMR_HANDLE) override { Other(); }
  void SetSprite(ZMR_HANDLE) override { Other(); }
  void SetNetwork(ZMR_HANDLE) override { Other(); }
  void SetUserData1(ZMR_HANDLE) override { Other(); }
  void SetUserData2(ZMR_HANDLE) override { Other(); }
  void SetUserData3(ZMR_HANDLE) override { Other(); }
  void SetUserData4(ZMR_HANDLE) override { Other(); }

 private:
  INT Record(const RecordedCall& c) {
    calls.push_back(c);
    // The call is already in the list here, so one told to fail is recorded too; find adds no
    // entry for a name without a result.
    auto r = results.find(c.name);
    return r == results.end() ? 0 : r->second;
  }
  INT Other() { return Record(RecordedCall("other")); }
  ZMR_HANDLE OtherHandle() {
    Other();
    return nullptr;
  }
};

#endif
