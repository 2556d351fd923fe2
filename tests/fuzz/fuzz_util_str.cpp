// Path splitting and case-insensitive comparison on arbitrary bytes. The outputs are heap
// buffers of exactly the documented sizes, so any write past them is reported.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ZMR_Util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string in((const char*)data, size);
  std::string a = in.substr(0, in.find('\0'));
  std::string b = a.size() < in.size() ? in.substr(a.size() + 1) : std::string();
  b = b.substr(0, b.find('\0'));

  std::unique_ptr<char[]> drive(new char[KZSTR_DRIVE_MAX]), dir(new char[KZSTR_DIR_MAX]);
  std::unique_ptr<char[]> name(new char[KZSTR_NAME_MAX]), ext(new char[KZSTR_EXT_MAX]);
  KzStr_SplitPath(a.c_str(), drive.get(), dir.get(), name.get(), ext.get());
  size_t lens[4] = {strlen(drive.get()), strlen(dir.get()), strlen(name.get()), strlen(ext.get())};
  // Parts that were not cut put the path back together.
  if (lens[1] < KZSTR_DIR_MAX - 1 && lens[2] < KZSTR_NAME_MAX - 1 && lens[3] < KZSTR_EXT_MAX - 1 &&
      std::string(drive.get()) + dir.get() + name.get() + ext.get() != a)
    abort();

  int ab = KzStr_CompareNoCase(a.c_str(), b.c_str()),
      ba = KzStr_CompareNoCase(b.c_str(), a.c_str());
  if ((ab > 0) != (ba < 0) || (ab == 0) != (ba == 0) ||
      KzStr_CompareNoCase(a.c_str(), a.c_str()) != 0)
    abort();
  INT n = size ? (INT)(data[0] % 40) - 5 : 0;
  if (KzStr_CompareNoCaseN(a.c_str(), b.c_str(), n) !=
      -KzStr_CompareNoCaseN(b.c_str(), a.c_str(), n))
    abort();
  return 0;
}
