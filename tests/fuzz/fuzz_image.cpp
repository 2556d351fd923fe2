// One image file through the front end and through the image object (conversion and
// cache file), as the decoder of IMG_FUZZ_EXT sees it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include "ZMR_Image.h"

namespace {

std::string g_dir;

void RemoveScratch() {
  unlink((g_dir + "/in." IMG_FUZZ_EXT).c_str());
  unlink((g_dir + "/in.qmtf").c_str());
  rmdir(g_dir.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/zmr-fuzz-img-XXXXXX";
  if (!mkdtemp(tmpl)) abort();
  g_dir = tmpl;
  atexit(RemoveScratch);
  // Every refused file prints its error line; the console is not what is tested.
  if (!freopen("/dev/null", "w", stdout)) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = g_dir + "/in." IMG_FUZZ_EXT;
  FILE* fp = fopen(path.c_str(), "wb");
  if (!fp) abort();
  fwrite(data, 1, size, fp);
  fclose(fp);

  BYTE* pixels = nullptr;
  INT kind, format, type, w, h, d, key;
  if (KzImg_CreateImageFromFile(&pixels, &kind, &format, &type, &w, &h, &d, &key, path.c_str()) ==
      0) {
    // Touch the whole block: it must be as large as the sizes say.
    volatile BYTE sum = 0;
    for (size_t i = 0; i < (size_t)w * h * d; ++i) sum = sum + pixels[i];
    KzImg_Free(pixels);
  }

  PZMR_IMAGE image = nullptr;
  INT colorKey = 0x00FF00FF;
  if (ZMR_CreateImage(nullptr, &image, &path[0], nullptr, &colorKey, nullptr) == 0)
    ZMR_DestroyImage(&image);
  // The cache file goes only now, so that the next input never reads this one's, and a
  // .qmtf input, which is its own cache, is read before it goes.
  unlink((g_dir + "/in.qmtf").c_str());
  return 0;
}
