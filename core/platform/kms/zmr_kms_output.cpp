// The KMS output: the first DRM card with a connected connector, held as its only master,
// its preferred mode, GBM surfaces for the windows' EGL surfaces, and the frames put on
// the screen by page flips. What the output showed before is put back on every ending.
#include <fcntl.h>
#include <gbm.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xf86drm.h>
#include <xf86drmMode.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kms/zmr_kms.h"
#include "util/zmr_log.h"

namespace {

// A screen-sized buffer of its own, for windows smaller than the mode: they are copied
// into it, centred on black.
struct DumbBuffer {
  uint32_t nHandle;
  uint32_t nFb;
  uint32_t nPitch;
  uint64_t nSize;
  uint8_t* pMap;
};

struct Output {
  int fd = -1;
  uint32_t nConnector = 0;
  uint32_t nCrtc = 0;
  drmModeModeInfo mode = {};
  drmModeCrtc* pSaved = nullptr;  // the CRTC as it was, for the restore
  gbm_device* pGbm = nullptr;
  bool bShowing = false;  // our mode is set
  bool bFlipPending = false;
  gbm_surface* pShownSurface = nullptr;
  gbm_bo* pShownBo = nullptr;  // on the screen, locked until the next frame replaces it
  DumbBuffer dumb[2] = {};
  int nNextDumb = 0;
};
Output g_out;

void DestroyBoFb(gbm_bo* pBo, void* pData) {
  uint32_t nFb = (uint32_t)(uintptr_t)pData;
  if (nFb) drmModeRmFB(gbm_device_get_fd(gbm_bo_get_device(pBo)), nFb);
}

// The framebuffer of a GBM buffer, made once and kept with the buffer.
uint32_t FbOf(gbm_bo* pBo) {
  if (void* p = gbm_bo_get_user_data(pBo)) return (uint32_t)(uintptr_t)p;
  uint32_t nFb = 0;
  if (drmModeAddFB(g_out.fd, gbm_bo_get_width(pBo), gbm_bo_get_height(pBo), 24, 32,
                   gbm_bo_get_stride(pBo), gbm_bo_get_handle(pBo).u32, &nFb) != 0)
    return 0;
  // The framebuffer id rides in the buffer's user-data pointer itself (ids are never 0).
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  gbm_bo_set_user_data(pBo, (void*)(uintptr_t)nFb, DestroyBoFb);
  return nFb;
}

bool MakeDumb(DumbBuffer* b) {
  if (b->pMap) return true;
  uint64_t nOffset = 0;
  if (drmModeCreateDumbBuffer(g_out.fd, g_out.mode.hdisplay, g_out.mode.vdisplay, 32, 0,
                              &b->nHandle, &b->nPitch, &b->nSize) != 0)
    return false;
  if (drmModeAddFB(g_out.fd, g_out.mode.hdisplay, g_out.mode.vdisplay, 24, 32, b->nPitch,
                   b->nHandle, &b->nFb) != 0 ||
      drmModeMapDumbBuffer(g_out.fd, b->nHandle, &nOffset) != 0) {
    drmModeDestroyDumbBuffer(g_out.fd, b->nHandle);
    *b = {};
    return false;
  }
  void* p = mmap(nullptr, b->nSize, PROT_READ | PROT_WRITE, MAP_SHARED, g_out.fd, (off_t)nOffset);
  if (p == MAP_FAILED) {
    drmModeRmFB(g_out.fd, b->nFb);
    drmModeDestroyDumbBuffer(g_out.fd, b->nHandle);
    *b = {};
    return false;
  }
  b->pMap = (uint8_t*)p;  // the kernel hands it out cleared: black
  return true;
}

void OnFlip(int, unsigned, unsigned, unsigned, void*) { g_out.bFlipPending = false; }

// Waits for the flip asked for last, up to a second: a flip that never ends must not hang
// the program.
void WaitFlip() {
  drmEventContext ctx = {};
  ctx.version = 2;
  ctx.page_flip_handler = OnFlip;
  while (g_out.bFlipPending) {
    pollfd p = {g_out.fd, POLLIN, 0};
    int n = poll(&p, 1, 1000);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      g_out.bFlipPending = false;
      return;
    }
    drmHandleEvent(g_out.fd, &ctx);
  }
}

// Puts the framebuffer on the screen: the first time by setting the mode, then by a flip
// at the vertical refresh, waited for; by setting the CRTC where flips are refused.
void Flip(uint32_t nFb) {
  WaitFlip();
  if (g_out.bShowing &&
      drmModePageFlip(g_out.fd, g_out.nCrtc, nFb, DRM_MODE_PAGE_FLIP_EVENT, nullptr) == 0) {
    g_out.bFlipPending = true;
    WaitFlip();
    return;
  }
  if (drmModeSetCrtc(g_out.fd, g_out.nCrtc, nFb, 0, 0, &g_out.nConnector, 1, &g_out.mode) == 0)
    g_out.bShowing = true;
}

void OnSignal(int nSignal) {
  ZmrKms_RestoreOutput();
  std::signal(nSignal, SIG_DFL);
  std::raise(nSignal);
}

// The connectors' records for the choice of output.
std::vector<ZmrKmsConnector> ReadConnectors(int fd, drmModeRes* pRes) {
  std::vector<ZmrKmsConnector> conns;
  for (int i = 0; i < pRes->count_connectors; ++i) {
    drmModeConnector* c = drmModeGetConnector(fd, pRes->connectors[i]);
    if (!c) continue;
    ZmrKmsConnector r = {c->connector_id, c->connection == DRM_MODE_CONNECTED, {}, {}};
    for (int m = 0; m < c->count_modes; ++m)
      r.modes.push_back({c->modes[m].hdisplay, c->modes[m].vdisplay, (INT)c->modes[m].vrefresh,
                         (c->modes[m].type & DRM_MODE_TYPE_PREFERRED) != 0});
    if (drmModeEncoder* e = c->encoder_id ? drmModeGetEncoder(fd, c->encoder_id) : nullptr) {
      if (e->crtc_id) r.crtcs.push_back(e->crtc_id);
      drmModeFreeEncoder(e);
    }
    for (int k = 0; k < c->count_encoders; ++k) {
      drmModeEncoder* e = drmModeGetEncoder(fd, c->encoders[k]);
      if (!e) continue;
      for (int n = 0; n < pRes->count_crtcs; ++n)
        if (e->possible_crtcs & (1u << n)) r.crtcs.push_back(pRes->crtcs[n]);
      drmModeFreeEncoder(e);
    }
    conns.push_back(r);
    drmModeFreeConnector(c);
  }
  return conns;
}

}  // namespace

bool ZmrKms_OpenOutput(INT* pWidth, INT* pHeight) {
  if (g_out.fd >= 0) {
    *pWidth = g_out.mode.hdisplay;
    *pHeight = g_out.mode.vdisplay;
    return true;
  }
  for (int nCard = 0; nCard < 8; ++nCard) {
    char sPath[32];
    std::snprintf(sPath, sizeof(sPath), "/dev/dri/card%d", nCard);
    int fd = open(sPath, O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    drmModeRes* pRes = drmModeGetResources(fd);
    ZmrKmsChoice choice;
    if (!pRes || !ZmrKms_ChooseOutput(ReadConnectors(fd, pRes), &choice)) {
      if (pRes) drmModeFreeResources(pRes);
      close(fd);
      continue;
    }
    drmModeFreeResources(pRes);
    // The first program to open a card is its master; another one showing on it keeps it.
    if (!drmIsMaster(fd) && drmSetMaster(fd) != 0) {
      ZMR_LOGERR("The display %s is in use by another program\n", sPath);
      close(fd);
      return false;
    }
    drmModeConnector* c = drmModeGetConnector(fd, choice.nConnector);
    gbm_device* pGbm = c && choice.nMode < c->count_modes ? gbm_create_device(fd) : nullptr;
    if (!pGbm) {
      ZMR_LOGERR("gbm_create_device() Failed\n");
      if (c) drmModeFreeConnector(c);
      close(fd);
      return false;
    }
    g_out.mode = c->modes[choice.nMode];
    drmModeFreeConnector(c);
    g_out.fd = fd;
    g_out.nConnector = choice.nConnector;
    g_out.nCrtc = choice.nCrtc;
    g_out.pSaved = drmModeGetCrtc(fd, choice.nCrtc);
    g_out.pGbm = pGbm;
    std::atexit(ZmrKms_RestoreOutput);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(s, OnSignal);
    *pWidth = g_out.mode.hdisplay;
    *pHeight = g_out.mode.vdisplay;
    return true;
  }
  ZMR_LOGERR("No connected display: no DRM card under /dev/dri has a connected output\n");
  return false;
}

void* ZmrKms_GbmDevice() { return g_out.pGbm; }

void* ZmrKms_CreateSurface(INT nWidth, INT nHeight) {
  if (!g_out.pGbm) return nullptr;
  return gbm_surface_create(g_out.pGbm, (uint32_t)nWidth, (uint32_t)nHeight, GBM_FORMAT_ARGB8888,
                            GBM_BO_USE_SCANOUT | GBM_BO_USE_RENDERING);
}

void ZmrKms_DestroySurface(void* pSurface) {
  if (!pSurface) return;
  if (g_out.pShownSurface == pSurface) {
    gbm_surface_release_buffer(g_out.pShownSurface, g_out.pShownBo);
    g_out.pShownSurface = nullptr;
    g_out.pShownBo = nullptr;
  }
  gbm_surface_destroy((gbm_surface*)pSurface);
}

void ZmrKms_ShowFrame(void* pSurface, INT nWidth, INT nHeight) {
  gbm_surface* pGs = (gbm_surface*)pSurface;
  gbm_bo* pBo = pGs ? gbm_surface_lock_front_buffer(pGs) : nullptr;
  if (!pBo) return;
  INT nScreenW = g_out.mode.hdisplay, nScreenH = g_out.mode.vdisplay;
  if (nWidth == nScreenW && nHeight == nScreenH) {
    if (uint32_t nFb = FbOf(pBo)) Flip(nFb);
    // The frame shown before is free for drawing again once this one is on the screen.
    if (g_out.pShownBo) gbm_surface_release_buffer(g_out.pShownSurface, g_out.pShownBo);
    g_out.pShownSurface = pGs;
    g_out.pShownBo = pBo;
    return;
  }
  DumbBuffer* b = &g_out.dumb[g_out.nNextDumb];
  uint32_t nStride = 0;
  void* pMapData = nullptr;
  INT w = nWidth < nScreenW ? nWidth : nScreenW, h = nHeight < nScreenH ? nHeight : nScreenH;
  const uint8_t* pSrc =
      MakeDumb(b) ? (const uint8_t*)gbm_bo_map(
                        pBo, (uint32_t)(nWidth - w) / 2, (uint32_t)(nHeight - h) / 2, (uint32_t)w,
                        (uint32_t)h, GBM_BO_TRANSFER_READ, &nStride, &pMapData)
                  : nullptr;
  if (pSrc) {
    // A window larger than the mode shows its middle.
    uint8_t* pDst =
        b->pMap + (size_t)((nScreenH - h) / 2) * b->nPitch + (size_t)((nScreenW - w) / 2) * 4;
    for (INT y = 0; y < h; ++y)
      std::memcpy(pDst + (size_t)y * b->nPitch, pSrc + (size_t)y * nStride, (size_t)w * 4);
    gbm_bo_unmap(pBo, pMapData);
    Flip(b->nFb);
    g_out.nNextDumb ^= 1;
  }
  gbm_surface_release_buffer(pGs, pBo);
}

void ZmrKms_RestoreOutput() {
  if (g_out.fd < 0 || !g_out.bShowing) return;
  g_out.bShowing = false;
  drmModeCrtc* s = g_out.pSaved;
  if (s && s->mode_valid)
    drmModeSetCrtc(g_out.fd, s->crtc_id, s->buffer_id, s->x, s->y, &g_out.nConnector, 1, &s->mode);
  else
    drmModeSetCrtc(g_out.fd, g_out.nCrtc, 0, 0, 0, nullptr, 0, nullptr);
}
