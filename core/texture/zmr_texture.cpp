// Texture objects: a GL ES texture made from an image file, caller pixels, or empty.
#include "texture/zmr_texture.h"

#include "ZMR_GL.h"
#include "util/zmr_log.h"
#include "util/zmr_util_local.h"

namespace {

// More pixels than this (512 x 512) fit the desktop but not the device.
const unsigned TEX_DEVICE_PIXELS = 0x40000;

}  // namespace

CZmrTexture::~CZmrTexture() {
  // The id is 0 when Upload never got a name from GL, so a half-made object can be deleted too.
  if (m_nId) {
    glDeleteTextures(1, &m_nId);
    m_nId = 0;
    ZMR_DeviceGLChanged();  // a unit that had it bound has none now
  }
}

// Each branch fills the format and size fields before it calls Upload, which takes them from the
// object and not as arguments. A file wins over pData, and pData over the two sizes.
INT CZmrTexture::Create(const char* file, const ZMR_IMAGE_DATA* pData, INT* p1, INT* p2) {
  if (file) {
    PZMR_IMAGE image = nullptr;
    if (ZMR_CreateImage(nullptr, &image, const_cast<char*>(file), nullptr, p1, nullptr) < 0) {
      ZMR_LOGERR("Load Texture Failed\n");
      return ZMR_EFILE;
    }
    ZmrStr_Copy(m_sName, sizeof m_sName, file);
    m_nFormat = image->GetFormat();
    m_nType = image->GetType();
    m_nImgW = image->GetImgW();
    m_nImgH = image->GetImgH();
    m_nImgD = image->GetImgD();
    m_nImgC = image->GetImgC();
    // The image must live until GL has copied its pixels. The result waits in hr so that the image
    // is destroyed after a failed upload as well.
    INT hr = Upload(image->GetPixels());
    ZMR_DestroyImage(&image);
    return hr;
  }
  if (pData) {
    m_nFormat = pData->nFormat;
    m_nType = pData->nType;
    m_nImgW = pData->nImgW;
    m_nImgH = pData->nImgH;
    m_nImgD = pData->nImgD;
    m_nImgC = pData->nColorKey;
    return Upload(pData->pPixel);
  }
  // Both sizes are needed; with one missing the call ends in ZMR_ECREATE. The null upload reserves
  // storage with undefined contents, which CopyTexImage2D can fill later.
  if (p1 && p2) {
    m_nFormat = GL_RGB;
    m_nType = GL_UNSIGNED_BYTE;
    m_nImgW = *p1;
    m_nImgH = *p2;
    m_nImgD = 3;
    return Upload(nullptr);
  }
  return ZMR_ECREATE;
}

INT CZmrTexture::Upload(const BYTE* pixels) {
  // This warns and carries on: 512 x 512 gives 262144, which equals the limit and passes, while
  // 1024 x 512 gives 524288 and prints.
  if ((unsigned)m_nImgW * (unsigned)m_nImgH > TEX_DEVICE_PIXELS)
    printf("Warnning !!! %s File size is out of bounds.\n Only can be operating in PC.\n",
           m_sName[0] ? m_sName : "(no file)");

  glGenTextures(1, &m_nId);
  if (!m_nId) return ZMR_ECREATE;

  glBindTexture(GL_TEXTURE_2D, m_nId);
  // GL's default minifying filter expects mipmaps. With level 0 alone the texture would be
  // incomplete, so a filter without mipmaps is set here.
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  // Rows are packed tight (a 16-bit row of odd width is not a multiple of 4 bytes);
  // GL's default alignment would shear the picture and read past the block.
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL ES wants the internal format to equal the pixel format, hence m_nFormat twice.
  glTexImage2D(GL_TEXTURE_2D, 0, m_nFormat, m_nImgW, m_nImgH, 0, m_nFormat, m_nType, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

  glBindTexture(GL_TEXTURE_2D, 0);
  ZMR_DeviceGLChanged();  // the binding is the device's to know
  return 0;
}

// A zero nEnvMode switches texturing off. Otherwise the wrap and filter values are stored in the
// texture and replace those set by Upload, while the environment mode belongs to the texture unit.
INT CZmrTexture::BindTexture(INT nEnvMode, INT nWrapS, INT nWrapT, INT nFilterMin, INT nFilterMag) {
  if (!nEnvMode) {
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    ZMR_DeviceGLChanged();
    return 0;
  }
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, m_nId);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, (GLfloat)nEnvMode);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (GLfloat)nWrapS);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (GLfloat)nWrapT);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (GLfloat)nFilterMin);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (GLfloat)nFilterMag);
  ZMR_DeviceGLChanged();
  return 0;
}

// Takes the m_nImgW x m_nImgH block at the lower left corner of the current framebuffer and
// redefines level 0 as GL_RGB.
INT CZmrTexture::CopyTexImage2D() {
  if (!m_nId) return -1;
  glBindTexture(GL_TEXTURE_2D, GetId());
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, m_nImgW, m_nImgH, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  ZMR_DeviceGLChanged();
  return 0;
}

INT ZMR_CreateTexture(char*, PZMR_TEXTURE* pOut, char* file, ZMR_IMAGE_DATA* pData, INT* p1,
                      INT* p2) {
  if (!pOut) return ZMR_ECREATE;
  *pOut = nullptr;
  CZmrTexture* texture = new CZmrTexture;
  INT hr = texture->Create(file, pData, p1, p2);
  // Deleting the object also releases a GL name it may hold, and *pOut stays null.
  if (hr < 0) {
    delete texture;
    return hr;
  }
  *pOut = texture;
  return 0;
}

INT ZMR_DestroyTexture(PZMR_TEXTURE* pTexture) {
  if (!pTexture || !*pTexture) return 0;
  // An owned texture is refused and the caller's pointer kept; the owner must be cleared with
  // SetOwner(nullptr) first.
  if ((*pTexture)->GetOwner()) return -1;
  delete *pTexture;
  *pTexture = nullptr;
  return 0;
}
