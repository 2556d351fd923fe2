// The texture object behind IZMR_Texture (private to the library).
#ifndef ZMR_TEXTURE_H
#define ZMR_TEXTURE_H

#include "ZMR_Base.h"
#include "ZMR_Image.h"

// Owns one GL texture name, from Upload until the destructor. The getters report what Create
// recorded, without asking GL.
class CZmrTexture : public IZMR_Texture {
 public:
  CZmrTexture() = default;
  ~CZmrTexture() override;
  // A copy would share the GL name, and the second destructor would delete it again.
  CZmrTexture(const CZmrTexture&) = delete;
  CZmrTexture& operator=(const CZmrTexture&) = delete;

  // From the file, else the record, else empty of *p1 x *p2; 0 or a negative code.
  INT Create(const char* file, const ZMR_IMAGE_DATA* pData, INT* p1, INT* p2);

  const char* GetName() const override { return m_sName; }
  UINT GetId() override { return m_nId; }
  UINT GetFormat() override { return (UINT)m_nFormat; }
  UINT GetType() override { return (UINT)m_nType; }
  UINT GetImgW() override { return (UINT)m_nImgW; }
  UINT GetImgH() override { return (UINT)m_nImgH; }
  UINT GetImgD() override { return (UINT)m_nImgD; }
  DWORD GetImgC() override { return (DWORD)m_nImgC; }
  // The owner is a mark that is neither followed nor freed here; while it is set,
  // ZMR_DestroyTexture refuses.
  void SetOwner(void* pOwner) override { m_pOwner = pOwner; }
  void* GetOwner() override { return m_pOwner; }
  INT BindTexture(INT nEnvMode, INT nWrapS, INT nWrapT, INT nFilterMin, INT nFilterMag) override;
  INT CopyTexImage2D() override;

 private:
  // Create must set the format and size fields first; null pixels reserve storage without filling
  // it.
  INT Upload(const BYTE* pixels);

  UINT m_nId = 0;
  INT m_nFormat = 0;
  INT m_nType = 0;
  INT m_nImgW = 0;
  INT m_nImgH = 0;
  INT m_nImgD = 0;
  INT m_nImgC = 0;
  void* m_pOwner = nullptr;
  char m_sName[160] = {};
};

#endif
