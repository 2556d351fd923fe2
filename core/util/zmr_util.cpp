#include "util/zmr_util.h"

#include <cstdio>
#include <cstring>

size_t ZmrStr_Copy(char* dst, size_t size, const char* src)
{
    if (!dst || size == 0)
        return 0;
    size_t n = src ? strnlen(src, size - 1) : 0;
    if (n)
        memcpy(dst, src, n);
    dst[n] = 0;
    return n;
}

INT ZmrFile_ReadAll(const char* path, std::vector<BYTE>* out, size_t maxBytes)
{
    out->clear();
    FILE* fp = path ? fopen(path, "rb") : nullptr;
    if (!fp)
        return -1;

    INT hr = -1;
    if (fseek(fp, 0, SEEK_END) == 0) {
        long len = ftell(fp);
        if (len >= 0 && (unsigned long)len <= maxBytes && fseek(fp, 0, SEEK_SET) == 0) {
            out->resize((size_t)len);
            if (len == 0 || fread(out->data(), 1, (size_t)len, fp) == (size_t)len)
                hr = 0;
        }
    }
    fclose(fp);
    if (hr < 0)
        out->clear();
    return hr;
}
