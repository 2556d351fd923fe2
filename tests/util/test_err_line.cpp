// "Err: <line>, <file> \t" lines name the source file from the top of the source tree, the
// same on every build machine, and the line is the one that reported the failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "ZMR_Util.h"
#include "ZMX_Base.h"

namespace {

// The text of one line of a file of the source tree; empty when there is no such line.
std::string SourceLine(const std::string& file, int line) {
  std::ifstream in(std::string(ZMR_SOURCE_DIR) + "/" + file);
  std::string text;
  for (int n = 0; n < line && std::getline(in, text);) ++n;
  return in ? text : "";
}

TEST(ErrLine, NamesTheFileFromTheTopOfTheSourceTree) {
  const struct {
    const char* what;
    const char* folder;  // where the failing code lives
    std::function<void()> fail;
  } cases[] = {
      {"the core", "core/", [] { KzFile_FindByExt(nullptr, ".", ".ase"); }},
      {"the extension", "ext/",
       [] {
         IZMX_Model* model = nullptr;
         ZMX_CreateModel("Ase Txt", &model, nullptr, (ZMR_HANDLE) "/nonexistent/none.ase");
         ZMX_DestroyModel(&model);
       }},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    c.fail();
    const std::string out = testing::internal::GetCapturedStdout();
    int line = 0;
    char file[256] = {};
    const size_t at = out.find("Err: ");
    ASSERT_NE(at, std::string::npos) << c.what << ": " << out;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "Err: %d, %255s \t", &line, file), 2) << out;
    EXPECT_EQ(std::string(file).rfind(c.folder, 0), 0u) << c.what << ": " << out;
    EXPECT_NE(SourceLine(file, line).find("ZMR_LOGERR"), std::string::npos)
        << c.what << ": " << out;
  }
}

}  // namespace
