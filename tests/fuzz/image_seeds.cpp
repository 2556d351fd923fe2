// Writes the seeds of the texture-file fuzz target: the image object's .qmtf files of pictures.
// Each picture is loaded with and without a colour key, so that every packed type is there.
// Usage: fuzz_img_seeds <output folder> <picture>...
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include "ZMR_Image.h"
#include "ZMR_Util.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s <output folder> <picture>...\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  // The image object writes its cache beside the picture: a scratch copy keeps it out of
  // the suites.
  char tmpl[] = "/tmp/zmr-img-seeds-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  // Refused pictures print their errors (the decoders' on stderr); only the seeds matter.
  if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) return 1;

  for (int i = 2; i < argc; ++i) {
    char ext[KZSTR_EXT_MAX];
    KzStr_SplitPath(argv[i], nullptr, nullptr, nullptr, ext);
    std::string src = dir + "/seed" + ext;
    const std::string cache = dir + "/seed.qmtf";
    std::ofstream(src, std::ios::binary) << std::ifstream(argv[i], std::ios::binary).rdbuf();
    for (INT key : {0x000000, 0xFF00FF}) {
      PZMR_IMAGE image = nullptr;
      if (ZMR_CreateImage(nullptr, &image, &src[0], nullptr, &key, nullptr) != 0) continue;
      ZMR_DestroyImage(&image);
      // A name of its own, since the folder may be filled by several runs.
      std::string seed = out + "/XXXXXX.qmtf";
      int fd = mkstemps(&seed[0], 5);
      if (fd < 0 || close(fd) != 0 || rename(cache.c_str(), seed.c_str()) != 0) return 1;
    }
    unlink(src.c_str());
    unlink(cache.c_str());
  }
  rmdir(dir.c_str());
  return 0;
}
