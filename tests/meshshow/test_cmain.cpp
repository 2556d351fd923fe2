// The viewer's frame-rate line, driven in process on a real window and device: it comes
// on every sixteenth frame. (The stop after 144000 frames takes half a minute to reach
// this way, since every frame polls the keyboard through the X server.)
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cmain.h"

namespace fs = std::filesystem;

namespace {

class CStartedMain : public CMain {
 public:
  bool Started() const { return m_pInst2 != 0; }
};

// Console output of the calls made while it is alive goes to a file.
class ConsoleFile {
 public:
  explicit ConsoleFile(const fs::path& file) : m_file(file) {
    fflush(stdout);
    m_saved = dup(1);
    FILE* f = fopen(file.c_str(), "w");
    dup2(fileno(f), 1);
    fclose(f);
  }
  ~ConsoleFile() { Restore(); }
  std::string Text() {
    Restore();
    std::ifstream f(m_file);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

 private:
  void Restore() {
    if (m_saved < 0) return;
    fflush(stdout);
    dup2(m_saved, 1);
    close(m_saved);
    m_saved = -1;
  }
  fs::path m_file;
  int m_saved = -1;
};

TEST(CMain, PrintsTheFrameRateEverySixteenthFrame) {
  // The viewer finds ../../media/model/ from its working folder and writes side files
  // there: a scratch copy keeps the tree's media untouched.
  char tmpl[] = "/tmp/meshshow-cmain-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path root = tmpl;
  fs::create_directories(root / "build" / "bin");
  fs::create_directories(root / "media" / "model");
  for (const char* f : {"mong.ase", "mong.png"})
    fs::copy_file(fs::path(ZMR_SOURCE_DIR) / "media" / "model" / f, root / "media" / "model" / f);
  ASSERT_EQ(chdir((root / "build" / "bin").c_str()), 0);

  CStartedMain app;
  app.Create(0, 0, 0, 0);
  ASSERT_TRUE(app.Started());

  // Until the frame measures a rate, the line shows the initial 30 frames per second.
  struct Mark {
    int frames, lines;
  };
  const Mark marks[] = {{15, 0}, {16, 1}, {31, 1}, {32, 2}, {160, 10}};
  int done = 0, printed = 0;
  for (const Mark& m : marks) {
    ConsoleFile console(root / "console.txt");
    for (; done < m.frames; ++done) ASSERT_EQ(app.Advance(), 0) << "frame " << done + 1;
    std::string want;
    for (; printed < m.lines; ++printed) want += "FPS:  30\n";
    EXPECT_EQ(console.Text(), want) << "after " << m.frames << " frames";
  }

  app.Cleanup();
  fs::remove_all(root);
}

}  // namespace
