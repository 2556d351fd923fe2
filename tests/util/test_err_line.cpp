// "Err: <line>, <file> \t" lines name the source file from the top of the source tree, the
// same on every build machine, and the line is the one that reported the failure.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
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
  const std::regex err("Err: ([0-9]+), ([^ ]+) \t");
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    c.fail();
    const std::string out = testing::internal::GetCapturedStdout();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, err)) << c.what << ": " << out;
    const std::string file = m[2];
    EXPECT_EQ(file.rfind(c.folder, 0), 0u) << c.what << ": " << out;
    EXPECT_NE(SourceLine(file, std::stoi(m[1])).find("ZMR_LOGERR"), std::string::npos)
        << c.what << ": " << out;
  }
}

}  // namespace
