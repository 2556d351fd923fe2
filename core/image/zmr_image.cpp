// The image object: any picture ends up as the contents of a .qmtf texture file.
#include "image/zmr_image.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>
#include "ZMR_Util.h"
#include "image/img_local.h"
#include "util/zmr_log.h"

void KzImg_ToRgba(BYTE* rgba, const BYTE* src, INT kind, INT width, INT height, INT depth)
{
    bool blueFirst = kind == ZMR_IMG_BMP || kind == ZMR_IMG_TGA;
    size_t srcRow = (size_t)width * depth;
    for (INT y = 0; y < height; ++y) {
        // PNG and JPEG rows come top first; the texture wants the bottom row first.
        const BYTE* s = src + srcRow * (size_t)(blueFirst ? y : height - 1 - y);
        BYTE* d = rgba + (size_t)width * 4 * y;
        const int r = blueFirst ? 2 : 0, b = blueFirst ? 0 : 2;
        if (depth == 4) {
            for (INT x = 0; x < width; ++x, s += 4, d += 4) {
                d[0] = s[r]; d[1] = s[1]; d[2] = s[b]; d[3] = s[3];
            }
        } else {
            for (INT x = 0; x < width; ++x, s += 3, d += 4) {
                d[0] = s[r]; d[1] = s[1]; d[2] = s[b]; d[3] = 255;
            }
        }
    }
}

void KzImg_PackRgba(uint16_t* out, const BYTE* rgba, size_t count, INT depth, INT colorKey,
                    INT* format, INT* type)
{
    if (depth == 4) {
        *format = ZMR_IMG_FMT_RGBA;
        *type = ZMR_IMG_TYPE_4444;
        for (size_t i = 0; i < count; ++i, rgba += 4)
            out[i] = (uint16_t)(((rgba[0] >> 4) << 12) | ((rgba[1] >> 4) << 8) | ((rgba[2] >> 4) << 4) | (rgba[3] >> 4));
    } else if (colorKey == 0) {
        *format = ZMR_IMG_FMT_RGB;
        *type = ZMR_IMG_TYPE_565;
        for (size_t i = 0; i < count; ++i, rgba += 4)
            out[i] = (uint16_t)(((rgba[0] >> 3) << 11) | ((rgba[1] >> 2) << 5) | (rgba[2] >> 3));
    } else {
        *format = ZMR_IMG_FMT_RGBA;
        *type = ZMR_IMG_TYPE_5551;
        BYTE kr = (BYTE)(colorKey >> 16), kg = (BYTE)(colorKey >> 8), kb = (BYTE)colorKey;
        for (size_t i = 0; i < count; ++i, rgba += 4) {
            bool keyed = rgba[0] == kr && rgba[1] == kg && rgba[2] == kb;
            out[i] = (uint16_t)(((rgba[0] >> 3) << 11) | ((rgba[1] >> 3) << 6) | ((rgba[2] >> 3) << 1) | (keyed ? 0 : 1));
        }
    }
}

CZmrImage::~CZmrImage()
{
    KzImg_Free(m_pPxl);
}

INT CZmrImage::Create(const char* file, INT colorKey)
{
    if (KzImg_CreateImageFromFile(&m_pPxl, &m_nKind, &m_nFormat, &m_nType, &m_nImgW, &m_nImgH,
                                  &m_nImgD, &m_nImgC, file) < 0) {
        ZMR_LOGERR("Image Failed: %s\n", file ? file : "");
        return ZMR_EFILE;
    }
    if (m_nImgC == 0 && colorKey != 0)
        m_nImgC = colorKey;
    if (m_nKind == ZMR_IMG_QMTF)
        return m_nImgD;

    if (m_nImgD != 3 && m_nImgD != 4) {
        KzImg_Free(m_pPxl);
        m_pPxl = nullptr;
        return ZMR_EFAIL;
    }
    return ConvertToCache(file);
}

// Converts the decoded block to 16 bits, writes it beside the source and reads it back.
INT CZmrImage::ConvertToCache(const char* file)
{
    size_t count = (size_t)m_nImgW * m_nImgH;
    BYTE* rgba = KzImg_Alloc(count * 4);
    uint16_t* packed = new (std::nothrow) uint16_t[count];
    if (rgba && packed) {
        KzImg_ToRgba(rgba, m_pPxl, m_nKind, m_nImgW, m_nImgH, m_nImgD);
        KzImg_PackRgba(packed, rgba, count, m_nImgD, m_nImgC, &m_nFormat, &m_nType);
    }
    KzImg_Free(rgba);
    KzImg_Free(m_pPxl);
    m_pPxl = nullptr;
    m_nImgD = 2;

    // The cache name is the source's with ".qmtf" in place of its extension; a path
    // too long to split whole would name some other file, so it is refused.
    char drive[KZSTR_DRIVE_MAX], dir[KZSTR_DIR_MAX], name[KZSTR_NAME_MAX], ext[KZSTR_EXT_MAX];
    KzStr_SplitPath(file, drive, dir, name, ext);
    std::string cache = std::string(drive) + dir + name;
    bool whole = cache.size() + strlen(ext) == strlen(file);
    cache += ".qmtf";

    if (packed && whole)
        KzImg_SaveQmt(packed, m_nFormat, m_nType, m_nImgW, m_nImgH, m_nImgD, m_nImgC, cache.c_str());
    delete[] packed;

    INT kind, format, type, w, h, d, key;
    BYTE* block = nullptr;
    if (!whole || KzImg_CreateImageFromFile(&block, &kind, &format, &type, &w, &h, &d, &key,
                                            cache.c_str()) < 0) {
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

INT CZmrImage::SaveToFile(const char* file, INT kind)
{
    if (kind != ZMR_IMG_QMTF)
        return 0;
    return KzImg_SaveQmt(m_pPxl, m_nFormat, m_nType, m_nImgW, m_nImgH, m_nImgD, m_nImgC, file);
}

INT ZMR_CreateImage(const char* cmd, PZMR_IMAGE* pOut, char* file, ZMR_HANDLE, INT* colorKey, ZMR_HANDLE)
{
    if (!pOut)
        return ZMR_ECREATE;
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

INT ZMR_DestroyImage(PZMR_IMAGE* pImage)
{
    if (!pImage || !*pImage)
        return 0;
    delete *pImage;
    *pImage = nullptr;
    return 0;
}
