// The binary model file ".asb": the prepared render arrays, rest-pose matrices and key
// tracks of a text-loaded model, written after every text load and read back by
// "Ase Bin" models. Layout (little-endian, no padding):
//   64-byte header (ZMXASE_HEADER, then 24 zero bytes),
//   M x 128-byte texture names, G x 256-byte geometry entries,
//   per geometry its 6*F index bytes and V*S vertex bytes,
//   per geometry its R rotation and P position keys of 20 bytes.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "model/files/zmx_model_files.h"
#include "zmr_shared.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the file layout is the memory image");
static_assert(sizeof(ZMXASE_HEADER) == 40 && sizeof(ZMXASE_KEY) == 20 && sizeof(ZMXASE_FACE) == 6 &&
                  sizeof(ZMXASE_VTX_T) == 20 && sizeof(ZMXMATRIX) == 64,
              "records are written as they are");

namespace {

enum : size_t {
  ASB_HEAD = 64,
  ASB_MTL = ZMXASB_TEX_LEN,
  ASB_GEO = 256,
  ASB_FACE = sizeof(ZMXASE_FACE),
  ASB_KEY = sizeof(ZMXASE_KEY),
  // Offsets in a geometry entry.
  GEO_PRNT = 32,
  GEO_MTL = 36,
  GEO_FCE = 40,
  GEO_VTX = 44,
  GEO_FVF = 48,
  GEO_STRD = 52,
  GEO_WORLD = 56,
  GEO_LOCAL = 120,
  GEO_TM = 184,
  GEO_ROT = 248,
  GEO_TRS = 252,
};

// Larger model files are refused.
const size_t ASB_MAX_FILE = (size_t)256 << 20;

void PutInt(BYTE* p, INT v) { memcpy(p, &v, 4); }
INT GetInt(const BYTE* p) {
  INT v;
  memcpy(&v, p, 4);
  return v;
}

INT StrideOf(INT fvf) {
  switch (fvf) {
    case ZMXASE_FVF_POS: return sizeof(ZMXVECTOR3);
    case ZMXASE_FVF_POSTEX: return sizeof(ZMXASE_VTX_T);
    case 0:
    case 8: return 0;  // nothing to draw
    default: return -1;
  }
}

// The counts of the header block; the reason they do not fit a file of len bytes, or null.
const char* CheckHeader(const BYTE* p, size_t len, INT* nMtl, INT* nGeo) {
  if (len < ASB_HEAD) return "shorter than its header";
  if (memcmp(p, ZMXASE_VERSION, sizeof(ZMXASE_VERSION)) != 0)
    return "no \"" ZMXASE_VERSION "\" version";
  *nMtl = GetInt(p + offsetof(ZMXASE_HEADER, nMtl));
  *nGeo = GetInt(p + offsetof(ZMXASE_HEADER, nGeo));
  if (*nMtl < 0 || *nGeo < 0) return "negative material or geometry count";
  // Both terms are below 2^39, so the sum cannot overflow.
  if (ASB_HEAD + (uint64_t)ASB_MTL * *nMtl + (uint64_t)ASB_GEO * *nGeo > len)
    return "more materials or geometries than the file holds";
  return nullptr;
}

// Checks the geometry entries against each other and against a file of len bytes: every
// count and index is then safe to use. The reason of the first fault, or null.
const char* CheckEntries(const BYTE* geo, INT nMtl, INT nGeo, size_t len) {
  uint64_t need = ASB_HEAD + (uint64_t)ASB_MTL * nMtl + (uint64_t)ASB_GEO * nGeo;
  for (INT i = 0; i < nGeo; ++i) {
    const BYTE* e = geo + ASB_GEO * (size_t)i;
    const INT prnt = GetInt(e + GEO_PRNT), mtl = GetInt(e + GEO_MTL);
    const INT nF = GetInt(e + GEO_FCE), nV = GetInt(e + GEO_VTX);
    const INT fvf = GetInt(e + GEO_FVF), strd = GetInt(e + GEO_STRD);
    const INT nR = GetInt(e + GEO_ROT), nP = GetInt(e + GEO_TRS);
    if (prnt < -1 || prnt >= nGeo) return "parent index out of range";
    if (mtl < -1 || mtl >= nMtl) return "material index out of range";
    if (nF < 0 || nV < 0 || nR < 0 || nP < 0) return "negative face, vertex or key count";
    if (StrideOf(fvf) < 0) return "unknown vertex format";
    if (strd != StrideOf(fvf)) return "stride does not match the vertex format";
    if (strd == 0 && (nF || nV)) return "faces or vertices without a vertex format";
    // Every term is below 2^38 and need stays below len + 2^40.
    need += (uint64_t)ASB_FACE * nF + (uint64_t)nV * strd + (uint64_t)ASB_KEY * ((uint64_t)nR + nP);
    if (need > len) return "more faces, vertices or keys than the file holds";
  }
  if (need != len) return "longer than its contents";
  return nullptr;
}

// Reads count bytes at offset into p, through short reads; false on an error or an end of
// file before them.
bool ReadAt(int fd, void* p, size_t count, off_t offset) {
  for (BYTE* b = (BYTE*)p; count;) {
    ssize_t n = pread(fd, b, count, offset);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
    b += n;
    offset += n;
    count -= (size_t)n;
  }
  return true;
}

// Reads the file from offset on into the pieces, in order, a batch of them per call.
bool ReadInto(int fd, std::vector<iovec>& piece, off_t offset) {
  size_t first = 0;
  while (first < piece.size()) {
    int n = (int)(piece.size() - first < IOV_MAX ? piece.size() - first : IOV_MAX);
    ssize_t got = preadv(fd, &piece[first], n, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    offset += got;
    for (size_t left = (size_t)got; left;) {  // past what arrived, into a cut piece
      iovec& v = piece[first];
      size_t take = left < v.iov_len ? left : v.iov_len;
      v.iov_base = (BYTE*)v.iov_base + take;
      v.iov_len -= take;
      left -= take;
      if (v.iov_len == 0) ++first;
    }
    while (first < piece.size() && piece[first].iov_len == 0) ++first;
  }
  return true;
}

// Whether every index of the faces lies below n.
bool IndicesBelow(const ZMXASE_FACE* f, size_t count, INT n) {
  if (count == 0) return true;
  const uint16_t* i = &f->a;
  uint16_t top = 0;
  for (size_t k = 0; k < 3 * count; ++k) top = i[k] > top ? i[k] : top;
  return top < n;
}

}  // namespace

INT ZmxAsb_Write(const char* path, const ZMXASE_HEADER& h, const ZMXASE_MTL* mtl,
                 const ZMXASE_GEO* geo) {
  FILE* fp = ZmxAse_Create(path);
  if (!fp) return -1;

  bool ok = true;
  auto put = [&](const void* p, size_t size, size_t count) {
    if (count && ok) ok = fwrite(p, size, count, fp) == count;
  };

  BYTE head[ASB_HEAD] = {};
  memcpy(head, &h, sizeof(h));
  put(head, sizeof(head), 1);

  for (INT i = 0; i < h.nMtl; ++i) {
    // Cut to 127 characters, so that the stored name stays zero-terminated.
    char name[ASB_MTL] = {};
    ZmrStr_Copy(name, sizeof(name), mtl[i].sTex);
    put(name, sizeof(name), 1);
  }

  for (INT i = 0; i < h.nGeo; ++i) {
    const ZMXASE_GEO& g = geo[i];
    BYTE e[ASB_GEO] = {};
    ZmrStr_Copy((char*)e, ZMXASE_NAME_LEN, g.sName);
    PutInt(e + GEO_PRNT, g.nPrnt);
    // A reference to a material that does not exist names none: it draws the same.
    PutInt(e + GEO_MTL, (g.nMtl >= 0 && g.nMtl < h.nMtl) ? g.nMtl : -1);
    PutInt(e + GEO_FCE, g.nRfce);
    PutInt(e + GEO_VTX, g.nRvtx);
    PutInt(e + GEO_FVF, g.nFVF);
    PutInt(e + GEO_STRD, g.nStrd);
    memcpy(e + GEO_WORLD, &g.mtW, sizeof(ZMXMATRIX));
    memcpy(e + GEO_LOCAL, &g.mtL, sizeof(ZMXMATRIX));
    memcpy(e + GEO_TM, &g.TmInf.mtL, sizeof(ZMXMATRIX));
    PutInt(e + GEO_ROT, (INT)g.vRot.size());
    PutInt(e + GEO_TRS, (INT)g.vTrs.size());
    put(e, sizeof(e), 1);
  }

  for (INT i = 0; i < h.nGeo; ++i) {
    const ZMXASE_GEO& g = geo[i];
    put(g.pRfce, ASB_FACE, (size_t)g.nRfce);
    put(g.pRvtx, (size_t)g.nStrd, (size_t)g.nRvtx);
  }
  for (INT i = 0; i < h.nGeo; ++i) {
    const ZMXASE_GEO& g = geo[i];
    put(g.vRot.data(), ASB_KEY, g.vRot.size());
    put(g.vTrs.data(), ASB_KEY, g.vTrs.size());
  }

  ok = (fclose(fp) == 0) && ok;
  if (!ok) remove(path);  // a half-written file would only be refused when read
  return ok ? 0 : -1;
}

namespace {

// Reads the file open as fd, of len bytes, into the records; the reason it fails, or null.
// The header and the tables are read first and checked, then every array is read straight
// from the file into its place, in one pass.
const char* Read(int fd, size_t len, ZMXASE_HEADER* header, ZMXASB_MTL** pMtl, ZMXASB_GEO** pGeo) {
  BYTE head[ASB_HEAD];
  INT nMtl = 0, nGeo = 0;
  if (!ReadAt(fd, head, len < ASB_HEAD ? len : ASB_HEAD, 0)) return "unreadable";
  if (const char* why = CheckHeader(head, len, &nMtl, &nGeo)) return why;
  const size_t tables = ASB_MTL * (size_t)nMtl + ASB_GEO * (size_t)nGeo;
  std::vector<BYTE> table(tables);
  if (!ReadAt(fd, table.data(), tables, ASB_HEAD)) return "unreadable";
  const BYTE* names = table.data();
  const BYTE* entries = names + ASB_MTL * (size_t)nMtl;
  if (const char* why = CheckEntries(entries, nMtl, nGeo, len)) return why;

  std::unique_ptr<ZMXASB_MTL[]> mtl(nMtl ? new ZMXASB_MTL[nMtl] : nullptr);
  for (INT i = 0; i < nMtl; ++i) {
    memcpy(mtl[i].sTex, names + ASB_MTL * (size_t)i, ASB_MTL);
    mtl[i].sTex[ASB_MTL - 1] = 0;
  }
  std::unique_ptr<ZMXASB_GEO[]> geo(nGeo ? new ZMXASB_GEO[nGeo] : nullptr);
  std::vector<iovec> piece;
  auto add = [&](void* p, size_t n) {
    if (n) piece.push_back(iovec{p, n});
  };
  for (INT i = 0; i < nGeo; ++i) {
    const BYTE* e = entries + ASB_GEO * (size_t)i;
    ZMXASB_GEO& g = geo[i];
    memcpy(g.sName, e, ZMXASE_NAME_LEN);
    g.sName[ZMXASE_NAME_LEN - 1] = 0;
    g.nPrnt = GetInt(e + GEO_PRNT);
    g.nMtl = GetInt(e + GEO_MTL);
    g.nRfce = GetInt(e + GEO_FCE);
    g.nRvtx = GetInt(e + GEO_VTX);
    g.nFVF = GetInt(e + GEO_FVF);
    g.nStrd = GetInt(e + GEO_STRD);
    memcpy((void*)&g.mtW, e + GEO_WORLD, sizeof(ZMXMATRIX));
    memcpy((void*)&g.mtL, e + GEO_LOCAL, sizeof(ZMXMATRIX));
    memcpy((void*)&g.mtTm, e + GEO_TM, sizeof(ZMXMATRIX));
    g.nRot = GetInt(e + GEO_ROT);
    g.nTrs = GetInt(e + GEO_TRS);
    if (g.nRfce) g.pRfce = new ZMXASE_FACE[g.nRfce];
    if (g.nRvtx) g.pRvtx = new BYTE[(size_t)g.nRvtx * g.nStrd];
    if (g.nRot) g.pRot = new ZMXASE_KEY[g.nRot];
    if (g.nTrs) g.pTrs = new ZMXASE_KEY[g.nTrs];
    add(g.pRfce, ASB_FACE * (size_t)g.nRfce);
    add(g.pRvtx, (size_t)g.nRvtx * g.nStrd);
  }
  for (INT i = 0; i < nGeo; ++i) {
    add(geo[i].pRot, ASB_KEY * (size_t)geo[i].nRot);
    add(geo[i].pTrs, ASB_KEY * (size_t)geo[i].nTrs);
  }
  if (!ReadInto(fd, piece, (off_t)(ASB_HEAD + tables))) return "unreadable";
  for (INT i = 0; i < nGeo; ++i)
    if (!IndicesBelow(geo[i].pRfce, (size_t)geo[i].nRfce, geo[i].nRvtx))
      return "vertex index out of range";

  memcpy((void*)header, head, sizeof(ZMXASE_HEADER));
  *pMtl = mtl.release();
  *pGeo = geo.release();
  return nullptr;
}

}  // namespace

INT ZmxAsb_Read(const char* path, ZMXASE_HEADER* header, ZMXASB_MTL** mtl, ZMXASB_GEO** geo) {
  *header = ZMXASE_HEADER();
  *mtl = nullptr;
  *geo = nullptr;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ZMR_EFILE;
  const char* why = nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (uint64_t)st.st_size > ASB_MAX_FILE) {
    why = "unreadable or larger than 256 MiB";
  } else {
    try {
      why = Read(fd, (size_t)st.st_size, header, mtl, geo);
    } catch (const std::bad_alloc&) {
      why = "not enough memory";
    }
  }
  close(fd);
  if (why) {
    *header = ZMXASE_HEADER();
    ZMR_LOGERR("Cannot Read Model %s: %s.\n", path, why);
    return ZMR_ECREATE;
  }
  return 0;
}
