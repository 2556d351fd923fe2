// The image object: any picture ends up as the contents of a .qmtf texture file.
#include "image/zmr_image_local.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include "ZMR_Util.h"
#include "image/img_local.h"
#include "util/zmr_log.h"

namespace {

typedef uint32_t ImgWords __attribute__((vector_size(16)));
typedef uint16_t ImgHalves __attribute__((vector_size(16)));

// Packs eight pixels at a time with the compiler's portable vector types (SSE, NEON);
// f is written once and serves both the vectors and the scalar tail. Pixels are read
// as little-endian words, red in the low byte, so each result is the low, even half
// of its word: one shuffle of two vectors narrows eight at once.
template <class F>
inline void ImgPackEach(uint16_t* __restrict out, const BYTE* __restrict rgba, size_t count, F f) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    ImgWords a, b;
    memcpy(&a, rgba + i * 4, sizeof a);
    memcpy(&b, rgba + i * 4 + sizeof a, sizeof b);
    ImgHalves v =
        __builtin_shufflevector((ImgHalves)f(a), (ImgHalves)f(b), 0, 2, 4, 6, 8, 10, 12, 14);
    memcpy(out + i, &v, sizeof v);
  }
  for (; i < count; ++i) out[i] = (uint16_t)f(KzImg_Le32(rgba + i * 4));
}

// Red and blue trade places in a little-endian pixel word.
template <class W>
inline W ImgSwapRedBlue(W p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00FF00) | ((p & 0xFF) << 16);
}

}  // namespace

const BYTE* KzImg_ToRgbaRow(BYTE* rgba, const BYTE* src, bool blueFirst, INT width, INT depth) {
  if (depth == 4) {
    if (!blueFirst) return src;
    INT x = 0;
    for (; x + 4 <= width; x += 4) {
      ImgWords p;
      memcpy(&p, src + (size_t)x * 4, sizeof p);
      p = ImgSwapRedBlue(p);
      memcpy(rgba + (size_t)x * 4, &p, sizeof p);
    }
    for (; x < width; ++x) {
      uint32_t p = ImgSwapRedBlue(KzImg_Le32(src + (size_t)x * 4));
      memcpy(rgba + (size_t)x * 4, &p, 4);
    }
    return rgba;
  }
  // Three-byte pixels are read as words too, all but the last, which would read
  // past the row.
  if (width < 1) return rgba;
  BYTE* out = rgba;
  const BYTE* last = src + (size_t)(width - 1) * 3;
  for (const BYTE* s = src; s <= last; s += 3, out += 4) {
    uint32_t p = s < last ? KzImg_Le32(s) : (uint32_t)(s[0] | s[1] << 8 | s[2] << 16);
    p = (blueFirst ? ImgSwapRedBlue(p) : p) | 0xFF000000u;
    memcpy(out, &p, 4);
  }
  return rgba;
}

void KzImg_PackRgba(uint16_t* out, const BYTE* rgba, size_t count, INT depth, INT colorKey,
                    INT* format, INT* type) {
  if (depth == 4) {
    *format = ZMR_IMG_FMT_RGBA;
    *type = ZMR_IMG_TYPE_4444;
    ImgPackEach(out, rgba, count, [](auto p) {
      return ((p << 8) & 0xF000) | ((p >> 4) & 0x0F00) | ((p >> 16) & 0x00F0) | (p >> 28);
    });
  } else if (colorKey == 0) {
    *format = ZMR_IMG_FMT_RGB;
    *type = ZMR_IMG_TYPE_565;
    ImgPackEach(out, rgba, count, [](auto p) {
      return ((p << 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 19) & 0x001F);
    });
  } else {
    *format = ZMR_IMG_FMT_RGBA;
    *type = ZMR_IMG_TYPE_5551;
    uint32_t key = ((colorKey >> 16) & 0xFF) | (colorKey & 0xFF00) | ((colorKey & 0xFF) << 16);
    ImgPackEach(out, rgba, count, [key](auto p) {
      // A comparison gives all ones per true lane in a vector and 1 in a scalar.
      auto opaque = ((p & 0xFFFFFF) != key) & 1;
      return ((p << 8) & 0xF800) | ((p >> 5) & 0x07C0) | ((p >> 18) & 0x003E) | opaque;
    });
  }
}

// Packs a picture into 16 bits per pixel, bottom row first, from RGBA rows given top
// row first: a JPEG's as it is decoded, any other picture's from its decoded block.
class CZmrImage::Packer : public KzImgRows {
 public:
  explicit Packer(INT colorKey) : KzImgRows(true), m_nKey(colorKey) {}
  ~Packer() override {
    KzImg_Free(m_pPacked);
    KzImg_Free(m_pRgba);
  }

  bool Begin(INT width, INT height, INT depth) override {
    m_nW = width;
    m_nH = height;
    m_nD = depth;
    m_pRgba = KzImg_Alloc((size_t)width * 4 * KZIMG_ROWS_MAX);
    // Other depths are refused once decoded; their rows only pass through.
    if (m_pRgba && (depth == 3 || depth == 4)) m_pPacked = KzImg_Alloc((size_t)width * height * 2);
    return m_pRgba && (m_pPacked || (depth != 3 && depth != 4));
  }
  BYTE* Row(INT y) override { return m_pRgba + (size_t)m_nW * 4 * (y % KZIMG_ROWS_MAX); }
  void RowDone(INT y) override { Pack(y, Row(y)); }

  void Pack(INT y, const BYTE* rgba) {
    if (m_pPacked)
      KzImg_PackRgba(reinterpret_cast<uint16_t*>(m_pPacked) + (size_t)m_nW * (m_nH - 1 - y), rgba,
                     m_nW, m_nD, m_nKey, &m_nFormat, &m_nType);
  }

  const BYTE* Packed() const { return m_pPacked; }
  BYTE* Release() {
    BYTE* block = m_pPacked;
    m_pPacked = nullptr;
    return block;
  }
  INT Format() const { return m_nFormat; }
  INT Type() const { return m_nType; }

 private:
  INT m_nKey;
  INT m_nW = 0, m_nH = 0, m_nD = 0;
  INT m_nFormat = 0, m_nType = 0;
  BYTE* m_pRgba = nullptr;
  BYTE* m_pPacked = nullptr;  // 16-bit values (the allocator's blocks suit any type)
};

namespace {

bool ImgIsAbsent(const char* path) {
  struct stat st;
  return lstat(path, &st) != 0 && errno == ENOENT;
}

bool ImgIsFile(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

CZmrImage::~CZmrImage() { KzImg_Free(m_pPxl); }

INT CZmrImage::Create(const char* file, INT colorKey) {
  // The cache name is the source's with ".qmtf" in place of its extension; a path
  // too long to split whole would name some other file, so it names none.
  std::string cache;
  if (file) {
    char drive[KZSTR_DRIVE_MAX], dir[KZSTR_DIR_MAX], name[KZSTR_NAME_MAX], ext[KZSTR_EXT_MAX];
    KzStr_SplitPath(file, drive, dir, name, ext);
    cache = std::string(drive) + dir + name;
    if (cache.size() + strlen(ext) == strlen(file))
      cache += ".qmtf";
    else
      cache.clear();
  }
  // A game may ship only the converted files: a picture that is absent is loaded from
  // its cache file.
  const char* source = file;
  INT kind = KzImg_KindOf(file);
  if (kind && kind != ZMR_IMG_QMTF && !cache.empty() && ImgIsAbsent(file) &&
      ImgIsFile(cache.c_str()))
    source = cache.c_str();

  // Only a .qmtf file brings a key of its own, and it is never packed.
  Packer packer(colorKey);
  if (KzImg_DecodeFile(&m_pPxl, &m_nKind, &m_nFormat, &m_nType, &m_nImgW, &m_nImgH, &m_nImgD,
                       &m_nImgC, source, &packer) < 0) {
    ZMR_LOGERR("Image Failed: %s\n", file ? file : "");
    return ZMR_EFILE;
  }
  if (m_nImgC == 0 && colorKey != 0) m_nImgC = colorKey;
  if (m_nKind == ZMR_IMG_QMTF) return m_nImgD;

  if (m_nImgD != 3 && m_nImgD != 4) {
    KzImg_Free(m_pPxl);
    m_pPxl = nullptr;
    return ZMR_EFAIL;
  }
  return ConvertToCache(file, cache, packer);
}

// Packs the decoded block (a JPEG is packed while it decodes), writes the result beside
// the source and reads it back. Where no cache can be written the packed pixels are kept.
INT CZmrImage::ConvertToCache(const char* file, const std::string& cache, Packer& packer) {
  if (m_pPxl && packer.Begin(m_nImgW, m_nImgH, m_nImgD)) {
    // BMP and TGA rows are stored bottom row first, PNG rows top row first.
    bool blueFirst = m_nKind == ZMR_IMG_BMP || m_nKind == ZMR_IMG_TGA;
    size_t srcRow = (size_t)m_nImgW * m_nImgD;
    for (INT y = 0; y < m_nImgH; ++y) {
      const BYTE* src = m_pPxl + srcRow * (size_t)(blueFirst ? m_nImgH - 1 - y : y);
      packer.Pack(y, KzImg_ToRgbaRow(packer.Row(y), src, blueFirst, m_nImgW, m_nImgD));
    }
  }
  KzImg_Free(m_pPxl);
  m_pPxl = nullptr;
  m_nImgD = 2;
  if (!packer.Packed()) {
    ZMR_LOGERR("Image Failed: %s\n", file);
    return ZMR_EFILE;
  }

  int err = cache.empty() ? ENAMETOOLONG
                          : KzImg_WriteQmt(packer.Packed(), packer.Format(), packer.Type(), m_nImgW,
                                           m_nImgH, m_nImgD, m_nImgC, cache.c_str());
  m_nKind = ZMR_IMG_QMTF;
  if (err) {
    // A game installed read-only still gets its textures, only not the faster next load.
    printf("Texture cache %s not written (%s): the picture is used from memory.\n",
           cache.empty() ? file : cache.c_str(), strerror(err));
    m_nFormat = packer.Format();
    m_nType = packer.Type();
    m_pPxl = packer.Release();
    return m_nImgD;
  }
  // Released before the read-back, whose block of the same size then takes its place
  // on the heap instead of fresh pages.
  KzImg_Free(packer.Release());

  INT kind, format, type, w, h, d, key;
  BYTE* block = nullptr;
  if (KzImg_CreateImageFromFile(&block, &kind, &format, &type, &w, &h, &d, &key, cache.c_str()) <
      0) {
    ZMR_LOGERR("Image Failed: %s\n", file);
    return ZMR_EFILE;
  }
  m_pPxl = block;
  m_nKind = kind;
  m_nFormat = format;
  m_nType = type;
  m_nImgW = w;
  m_nImgH = h;
  m_nImgD = d;
  m_nImgC = key;
  return m_nImgD;
}

INT CZmrImage::SaveToFile(const char* file, INT kind) {
  if (kind != ZMR_IMG_QMTF) return 0;
  return KzImg_SaveQmt(m_pPxl, m_nFormat, m_nType, m_nImgW, m_nImgH, m_nImgD, m_nImgC, file);
}

INT ZMR_CreateImage(const char* cmd, PZMR_IMAGE* pOut, char* file, ZMR_HANDLE, INT* colorKey,
                    ZMR_HANDLE) {
  if (!pOut) return ZMR_ECREATE;
  *pOut = nullptr;
  if (cmd) {
    if (KzStr_CompareNoCase(cmd, "Resource") == 0 || KzStr_CompareNoCase(cmd, "Buffer") == 0)
      return ZMR_EUNSERVED;
    return ZMR_EUNKNOWN;
  }

  CZmrImage* image = new CZmrImage;
  INT hr = image->Create(file, colorKey ? *colorKey : 0);
  if (hr < 0) {
    delete image;
    return hr;
  }
  *pOut = image;
  return 0;
}

INT ZMR_DestroyImage(PZMR_IMAGE* pImage) {
  if (!pImage || !*pImage) return 0;
  delete *pImage;
  *pImage = nullptr;
  return 0;
}
