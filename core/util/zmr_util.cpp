#include "util/zmr_util.h"

#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

ZmrFileMap::~ZmrFileMap()
{
    Close();
}

void ZmrFileMap::Close()
{
    if (m_pMap)
        munmap(m_pMap, m_nSize);
    m_pMap = nullptr;
    m_pData = nullptr;
    m_nSize = 0;
}

INT ZmrFileMap::Open(const char* path, size_t maxBytes)
{
    static const BYTE kEmpty = 0;
    Close();
    int fd = path ? open(path, O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0)
        return -1;
    INT hr = -1;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (unsigned long long)st.st_size <= maxBytes) {
        if (st.st_size == 0) {  // an empty mapping is not allowed
            m_pData = &kEmpty;
            hr = 0;
        }
        else {
            void* map = mmap(nullptr, (size_t)st.st_size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
            if (map != MAP_FAILED) {
                m_pMap = map;
                m_pData = (const BYTE*)map;
                m_nSize = (size_t)st.st_size;
                hr = 0;
            }
        }
    }
    close(fd);
    return hr;
}

INT ZmrFile_ReadAll(const char* path, std::vector<BYTE>* out, size_t maxBytes)
{
    out->clear();
    ZmrFileMap map;
    if (map.Open(path, maxBytes) < 0)
        return -1;
    out->assign(map.Data(), map.Data() + map.Size());
    return 0;
}
