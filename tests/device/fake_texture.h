// A texture as the rendering device sees it: only GetId matters. Shared by the device tests
// and the device benchmark.
#ifndef FAKE_TEXTURE_H
#define FAKE_TEXTURE_H

#include "ZMR_Base.h"

class FakeTexture : public IZMR_Texture {
 public:
  explicit FakeTexture(UINT id) : m_nId(id) {}
  const char* GetName() const override { return "fake"; }
  UINT GetId() override { return m_nId; }
  UINT GetFormat() override { return 0; }
  UINT GetType() override { return 0; }
  UINT GetImgW() override { return 0; }
  UINT GetImgH() override { return 0; }
  UINT GetImgD() override { return 0; }
  DWORD GetImgC() override { return 0; }
  void SetOwner(void*) override {}
  void* GetOwner() override { return nullptr; }
  INT BindTexture(INT, INT, INT, INT, INT) override { return 0; }
  INT CopyTexImage2D() override { return 0; }

 private:
  UINT m_nId;
};

#endif
