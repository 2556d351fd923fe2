// Image decoders, the kit's texture file format (.qmtf) and the image object of libzmr20.
//
// Pixel blocks: every block that a function here hands out through a BYTE** belongs to
// the caller from then on. It is allocated with new BYTE[] and released with delete[],
// or, from code that must not depend on the library's allocator, with KzImg_Free.
#ifndef ZMR_IMAGE_H
#define ZMR_IMAGE_H

#include "ZMR_Type.h"

// File kinds reported by KzImg_CreateImageFromFile and IZMR_Image::GetFileType.
#define ZMR_IMG_BMP 2
#define ZMR_IMG_TGA 3
#define ZMR_IMG_PNG 4
#define ZMR_IMG_JPG 5
#define ZMR_IMG_QMTF 6

// The GL pixel formats and types that images and texture files carry (the GL values).
#define ZMR_IMG_FMT_ALPHA 0x1906
#define ZMR_IMG_FMT_RGB 0x1907
#define ZMR_IMG_FMT_RGBA 0x1908
#define ZMR_IMG_FMT_LUMINANCE 0x1909
#define ZMR_IMG_FMT_LUMINANCE_ALPHA 0x190A
#define ZMR_IMG_TYPE_UNSIGNED_BYTE 0x1401
#define ZMR_IMG_TYPE_565 0x8363   // GL_UNSIGNED_SHORT_5_6_5
#define ZMR_IMG_TYPE_5551 0x8034  // GL_UNSIGNED_SHORT_5_5_5_1
#define ZMR_IMG_TYPE_4444 0x8033  // GL_UNSIGNED_SHORT_4_4_4_4

// The first word of every .qmtf file written (the library version).
#define ZMR_QMTF_VERSION 0x00020000
// Header bytes before the pixels of a .qmtf file.
#define ZMR_QMTF_HEADER 64
// Largest width or height any decoder accepts.
#define ZMR_IMG_MAX_SIDE 16384

// Releases a pixel block handed out by this library; null is ignored.
ZMR_API void KzImg_Free(BYTE* pixels);

// Decodes a file chosen by its extension (bmp, tga, png, jpg, qmtf; any case).
// 0 on success; ZMR_EFILE for an unknown extension; ZMR_ECREATE when the decoder fails.
// Format, type and colour key are 0 for every kind but ZMR_IMG_QMTF. Outputs are
// written only on success.
ZMR_API INT KzImg_CreateImageFromFile(BYTE** pixels, INT* kind, INT* format, INT* type, INT* width,
                                      INT* height, INT* depth, INT* colorKey, const char* file);

// The decoders: 0 or -1. Rows are stored bottom row first for BMP and TGA (blue, green,
// red[, alpha]) and top row first for PNG and JPEG (red, green, blue[, alpha], or one
// grey channel for a grey JPEG).
ZMR_API INT KzImg_LoadBmp(BYTE** pixels, INT* width, INT* height, INT* depth, const char* file);
ZMR_API INT KzImg_LoadTga(BYTE** pixels, INT* width, INT* height, INT* depth, const char* file);
ZMR_API INT KzImg_LoadJpg(BYTE** pixels, INT* width, INT* height, INT* depth, const char* file);
// bkgR/G/B receive the file's background colour when it has one.
ZMR_API INT KzImg_LoadPng(BYTE** pixels, INT* width, INT* height, INT* depth, BYTE* bkgR,
                          BYTE* bkgG, BYTE* bkgB, const char* file);

// The .qmtf file: a 64-byte header (version, format, type, width, height, depth,
// colour key, all 32-bit little-endian, then zeros) and width x height x depth bytes
// of pixels, bottom row first. Both return 0 or -1.
ZMR_API INT KzImg_SaveQmt(const void* pixels, INT format, INT type, INT width, INT height,
                          INT depth, INT colorKey, const char* file);
ZMR_API INT KzImg_LoadQmt(BYTE** pixels, INT* format, INT* type, INT* width, INT* height,
                          INT* depth, INT* colorKey, const char* file);

// Caller-owned pixels for ZMR_CreateTexture; the texture reads them once, during creation.
struct ZMR_IMAGE_DATA {
  INT nFormat;
  INT nType;
  INT nImgW;
  INT nImgH;
  INT nImgD;      // bytes per pixel
  INT nColorKey;  // 0x00RRGGBB, 0 for none
  BYTE* pPixel;
};

// One picture as 16-bit packed pixels, bottom row first, ready for the texture upload.
struct IZMR_Image {
  virtual ~IZMR_Image() {}
  virtual INT GetFileType() = 0;  // ZMR_IMG_QMTF after every successful load
  virtual INT GetFormat() = 0;
  virtual INT GetType() = 0;
  virtual INT GetImgW() = 0;
  virtual INT GetImgH() = 0;
  virtual INT GetImgD() = 0;
  virtual INT GetImgC() = 0;
  virtual BYTE* GetPixels() = 0;  // owned by the image
  // With kind ZMR_IMG_QMTF writes the image as a .qmtf file; any other kind does nothing.
  virtual INT SaveToFile(const char* file, INT kind) = 0;
};
typedef IZMR_Image* PZMR_IMAGE;

// Loads a file into a new image: a .qmtf file as it is; any other image is converted
// to 16 bits per pixel and written beside its source as <base name>.qmtf, which is
// then read back. colorKey (may be null) is used when the file brings none. cmd must
// be null ("Resource" and "Buffer" give ZMR_EUNSERVED, anything else ZMR_EUNKNOWN).
// p4 and p6 are not read.
ZMR_API INT ZMR_CreateImage(const char* cmd, PZMR_IMAGE* pOut, char* file, ZMR_HANDLE p4,
                            INT* colorKey, ZMR_HANDLE p6);
// Deletes the image and nulls the pointer; a null pointer is left alone.
ZMR_API INT ZMR_DestroyImage(PZMR_IMAGE* pImage);

#endif
