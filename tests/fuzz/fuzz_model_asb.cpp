// Binary model reader: any input reads into a model that animates safely, or is refused.
#include <vector>

#include "model_fuzz.h"

namespace fs = std::filesystem;

// The seed folders hold ASE scenes; each is loaded once so that its binary model file
// joins the corpus beside it, which gives the fuzzer well-formed files to mutate.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (!freopen("/dev/null", "w", stdout)) abort();
  for (int i = 1; i < *argc; ++i) {
    std::error_code ec;
    fs::path corpus((*argv)[i]);
    if ((*argv)[i][0] == '-' || !fs::is_directory(corpus, ec)) continue;
    std::vector<fs::path> scenes;
    for (const fs::directory_entry& e : fs::directory_iterator(corpus, ec))
      if (e.is_regular_file() && e.path().extension() != ".asb") scenes.push_back(e.path());
    for (const fs::path& scene : scenes) {
      std::string copy = FuzzDir() + "/seed.ase";
      fs::copy_file(scene, copy, fs::copy_options::overwrite_existing, ec);
      IZMX_Model* m = nullptr;
      if (!ec && ZMX_CreateModel("Ase Txt", &m, nullptr, (void*)copy.c_str()) == 0) {
        fs::path seed = corpus / scene.filename();
        seed.replace_extension(".asb");
        fs::copy_file(FuzzDir() + "/seed.asb", seed, fs::copy_options::overwrite_existing, ec);
        ZMX_DestroyModel(&m);
      }
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLoadAndPlay("Ase Bin", FuzzWrite("in.asb", data, size));
  return 0;
}
