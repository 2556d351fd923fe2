// The kit's texture file: a 64-byte header and the pixels exactly as glTexImage2D takes them.
#include "image/img_local.h"

#include <cstdio>
#include <unistd.h>
#include "util/zmr_log.h"

namespace {

enum { QMT_FIELDS = 7, QMT_FIELD_BYTES = QMT_FIELDS * 4 };

// Bytes per pixel that a format and type pair implies, 0 for a pair GL ES cannot upload.
INT QmtPixelSize(INT format, INT type)
{
    switch (type) {
    case ZMR_IMG_TYPE_565:
        return format == ZMR_IMG_FMT_RGB ? 2 : 0;
    case ZMR_IMG_TYPE_5551:
    case ZMR_IMG_TYPE_4444:
        return format == ZMR_IMG_FMT_RGBA ? 2 : 0;
    case ZMR_IMG_TYPE_UNSIGNED_BYTE:
        switch (format) {
        case ZMR_IMG_FMT_ALPHA:
        case ZMR_IMG_FMT_LUMINANCE:       return 1;
        case ZMR_IMG_FMT_LUMINANCE_ALPHA: return 2;
        case ZMR_IMG_FMT_RGB:             return 3;
        case ZMR_IMG_FMT_RGBA:            return 4;
        }
    }
    return 0;
}

} // namespace

INT KzImg_SaveQmt(const void* pixels, INT format, INT type, INT width, INT height,
                  INT depth, INT colorKey, const char* file)
{
    int64_t size = (int64_t)width * height * depth;
    if (width <= 0 || height <= 0 || depth <= 0 || !pixels) {
        ZMR_LOGERR("QMT File Size 0.\n");
        return -1;
    }

    // A fresh file rather than a truncated one: ext4 flushes a file rewritten in
    // place to disk at once, which costs more than the whole conversion.
    if (file)
        unlink(file);
    FILE* fp = file ? fopen(file, "wb") : nullptr;
    if (!fp) {
        ZMR_LOGERR("QMT File Open Err:%s\n", file ? file : "");
        return -1;
    }

    const INT fields[QMT_FIELDS] = { ZMR_QMTF_VERSION, format, type, width, height, depth, colorKey };
    BYTE header[ZMR_QMTF_HEADER] = {};
    for (int i = 0; i < QMT_FIELDS; ++i)
        for (int b = 0; b < 4; ++b)
            header[i * 4 + b] = (BYTE)((uint32_t)fields[i] >> (8 * b));
    fwrite(header, 1, sizeof header, fp);
    fwrite(pixels, 1, (size_t)size, fp);
    fclose(fp);
    return 0;
}

INT KzImg_LoadQmt(BYTE** pixels, INT* format, INT* type, INT* width, INT* height,
                  INT* depth, INT* colorKey, const char* file)
{
    FILE* fp = file ? fopen(file, "rb") : nullptr;
    if (!fp) {
        ZMR_LOGERR("QMT File Open Err:%s\n", file ? file : "");
        return -1;
    }

    BYTE header[QMT_FIELD_BYTES] = {};
    size_t got = fread(header, 1, sizeof header, fp);
    INT f[QMT_FIELDS] = {};
    for (int i = 0; i < QMT_FIELDS && (size_t)(i + 1) * 4 <= got; ++i)
        f[i] = (INT)KzImg_Le32(header + i * 4);

    // The header is trusted only as far as the file backs it: the upload reads
    // width x height pixels of the size that format and type imply.
    long fileLen = (fseek(fp, 0, SEEK_END) == 0) ? ftell(fp) : -1;
    int64_t size = (int64_t)f[3] * f[4] * f[5];
    bool sound = f[3] > 0 && f[4] > 0 && f[5] > 0 && f[5] == QmtPixelSize(f[1], f[2])
              && fileLen >= ZMR_QMTF_HEADER && size <= fileLen - ZMR_QMTF_HEADER;

    BYTE* block = sound ? KzImg_Alloc((size_t)size) : nullptr;
    if (!block || fseek(fp, ZMR_QMTF_HEADER, SEEK_SET) != 0
        || fread(block, 1, (size_t)size, fp) != (size_t)size) {
        KzImg_Free(block);
        fclose(fp);
        return -1;
    }
    fclose(fp);

    *pixels = block;
    *format = f[1];
    *type = f[2];
    *width = f[3];
    *height = f[4];
    *depth = f[5];
    *colorKey = f[6];
    return 0;
}
