// The image object and its pixel conversions (private to the library and its tests).
#ifndef ZMR_IMAGE_PRIVATE_H
#define ZMR_IMAGE_PRIVATE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include "ZMR_Image.h"

// Turns one row of decoded pixels (blue first for BMP and TGA, else red first; depth
// 3 or 4) into RGBA in rgba; returns where the RGBA row is: src itself when it is one.
const BYTE* KzImg_ToRgbaRow(BYTE* rgba, const BYTE* src, bool blueFirst, INT width, INT depth);

// Packs count RGBA pixels into 16-bit values: depth 3 without key 5-6-5, with key
// 5-5-5-1 (bit 0 clear where red, green and blue equal the key), depth 4 4-4-4-4.
// Reports the GL format and type of the result.
void KzImg_PackRgba(uint16_t* out, const BYTE* rgba, size_t count, INT depth, INT colorKey,
                    INT* format, INT* type);

class CZmrImage : public IZMR_Image {
 public:
  CZmrImage() = default;
  ~CZmrImage() override;
  CZmrImage(const CZmrImage&) = delete;
  CZmrImage& operator=(const CZmrImage&) = delete;

  // Returns the bytes per pixel, or a negative code.
  INT Create(const char* file, INT colorKey);

  INT GetFileType() override { return m_nKind; }
  INT GetFormat() override { return m_nFormat; }
  INT GetType() override { return m_nType; }
  INT GetImgW() override { return m_nImgW; }
  INT GetImgH() override { return m_nImgH; }
  INT GetImgD() override { return m_nImgD; }
  INT GetImgC() override { return m_nImgC; }
  BYTE* GetPixels() override { return m_pPxl; }
  INT SaveToFile(const char* file, INT kind) override;

 private:
  class Packer;
  INT ConvertToCache(const char* file, const std::string& cache, Packer& packer);

  INT m_nKind = 0;
  INT m_nFormat = 0;
  INT m_nType = 0;
  INT m_nImgW = 0;
  INT m_nImgH = 0;
  INT m_nImgD = 0;
  INT m_nImgC = 0;
  BYTE* m_pPxl = nullptr;
};

#endif
