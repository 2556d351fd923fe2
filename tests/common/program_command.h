// The command line that starts one of the kit's programs from a test: behind the emulator
// of a cross build (ZMR_EMULATOR, empty on a native one), which then runs the program.
#ifndef ZMR_TESTS_PROGRAM_COMMAND_H
#define ZMR_TESTS_PROGRAM_COMMAND_H

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> ProgramCommand(const std::string& exe,
                                               const std::vector<std::string>& args = {}) {
  std::vector<std::string> argv;
  std::istringstream emulator(ZMR_EMULATOR);
  for (std::string word; emulator >> word;) argv.push_back(word);
  argv.push_back(exe);
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// The environment variable that preloads a library into the program: under an emulator the
// variable would preload it into the emulator itself, so the emulator is told to set it for
// the program instead.
inline std::string PreloadVariable(const std::string& lib) {
  return std::string(ZMR_EMULATOR).empty() ? "LD_PRELOAD=" + lib : "QEMU_SET_ENV=LD_PRELOAD=" + lib;
}

#endif
