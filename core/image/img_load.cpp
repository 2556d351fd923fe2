// The image front end: one decoder per file extension.
#include "image/img_local.h"

#include <cstring>
#include "ZMR_Util.h"
#include "util/zmr_log.h"

namespace {

// Chooses a decoder from the file name's extension alone, without looking at the contents, and
// runs it. Results gather in locals and reach the caller's pointers only on success, so a failure
// leaves those untouched. An unknown extension and a failed decode return different error codes.
const struct {
  const char* ext;
  INT kind;
} IMG_KINDS[] = {
    {"bmp", ZMR_IMG_BMP},   {"tga", ZMR_IMG_TGA}, {"png", ZMR_IMG_PNG},
    {"qmtf", ZMR_IMG_QMTF}, {"jpg", ZMR_IMG_JPG},
};

}  // namespace

INT KzImg_KindOf(const char* file) {
  const char* dot = file ? strrchr(file, '.') : nullptr;
  // The last dot of the whole path counts: "dir.x/pic" yields "x/pic", which matches no entry and
  // gives 0.
  if (!dot || strlen(dot + 1) > 15) return 0;
  for (const auto& k : IMG_KINDS)
    if (KzStr_CompareNoCase(dot + 1, k.ext) == 0) return k.kind;
  return 0;
}

INT KzImg_CreateImageFromFile(BYTE** pixels, INT* kind, INT* format, INT* type, INT* width,
                              INT* height, INT* depth, INT* colorKey, const char* file) {
  return KzImg_DecodeFile(pixels, kind, format, type, width, height, depth, colorKey, file,
                          nullptr);
}

INT KzImg_DecodeFile(BYTE** pixels, INT* kind, INT* format, INT* type, INT* width, INT* height,
                     INT* depth, INT* colorKey, const char* file, KzImgRows* jpgRows) {
  INT k = KzImg_KindOf(file);
  if (!k) return ZMR_EFILE;

  BYTE* block = nullptr;
  // Only the QMTF decoder sets fmt, typ and key; for the other kinds the caller receives 0.
  INT fmt = 0, typ = 0, w = 0, h = 0, d = 0, key = 0;
  INT hr = -1;
  switch (k) {
    case ZMR_IMG_BMP: hr = KzImg_LoadBmp(&block, &w, &h, &d, file); break;
    case ZMR_IMG_TGA: hr = KzImg_LoadTga(&block, &w, &h, &d, file); break;
    case ZMR_IMG_PNG: {
      // Filled in only when the file has a background chunk, so they must not be read here.
      BYTE r, g, b;  // the background is composed in already
      hr = KzImg_LoadPng(&block, &w, &h, &d, &r, &g, &b, file);
      break;
    }
    case ZMR_IMG_JPG:
      // With jpgRows given, block stays null even on success, so a null *pixels is then no sign of
      // failure.
      hr = jpgRows ? KzImg_ReadJpg(*jpgRows, &w, &h, &d, file)
                   : KzImg_LoadJpg(&block, &w, &h, &d, file);
      break;
    case ZMR_IMG_QMTF: hr = KzImg_LoadQmt(&block, &fmt, &typ, &w, &h, &d, &key, file); break;
  }
  if (hr < 0) {
    ZMR_LOGERR("Failed KzImg_CreateImageFromFile: %s\n", file);
    return ZMR_ECREATE;
  }

  *pixels = block;
  *kind = k;
  *format = fmt;
  *type = typ;
  *width = w;
  *height = h;
  *depth = d;
  *colorKey = key;
  return 0;
}
