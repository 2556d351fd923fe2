// ASE text loader: any input loads or fails cleanly, and whatever loads writes a binary
// model file that reads back.
#include "model_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Loading bad text prints a line per input; the fuzzer's own report goes to stderr.
  if (!freopen("/dev/null", "w", stdout)) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = FuzzWrite("in.ase", data, size);
  // The binary file that a successful text load writes must read back.
  if (FuzzLoadAndPlay("Ase Txt", path) && !FuzzLoadAndPlay("Ase Bin", FuzzDir() + "/in.asb"))
    abort();
  return 0;
}
