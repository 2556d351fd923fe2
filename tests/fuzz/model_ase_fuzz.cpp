// ASE text loader: any input loads or fails cleanly, and whatever loads writes a binary
// model file that reads back.
#include "model_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // Loading bad text prints a line per input; the fuzzer's own report goes to stderr.
  if (!freopen("/dev/null", "w", stdout))
    abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::string path = FuzzWrite("in.ase", data, size);
  IZMX_Model* txt = nullptr;
  if (ZMX_CreateModel("Ase Txt", &txt, nullptr, (void*)path.c_str()) != 0)
    return 0;
  FuzzPlay(txt, "Ase Txt");

  IZMX_Model* bin = nullptr;
  std::string asb = FuzzDir() + "/in.asb";
  if (ZMX_CreateModel("Ase Bin", &bin, nullptr, (void*)asb.c_str()) != 0)
    abort();  // the file the text model just wrote must read back
  FuzzPlay(bin, "Ase Bin");
  ZMX_DestroyModel(&bin);
  ZMX_DestroyModel(&txt);
  return 0;
}
