// End-to-end tests of the model viewer: the real program, started in a scratch copy of
// the tree layout (bin/ beside media/), under this test's own X server, driven with
// xdotool and looked at through screenshots of its window.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const int kScreenW = 640, kScreenH = 480;

struct Rgb {
  int r, g, b;
};

struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  Rgb At(int x, int y) const {
    const unsigned char* p = &px[(size_t(y) * w + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

// The robot is orange, yellow and dark steel; orange and yellow are the only warm colours
// on screen (the axis red has no green, the grid is grey, the clear colour blue).
bool IsOrange(Rgb c) { return c.r > 150 && c.g >= 60 && c.g < 170 && c.b < 90; }
bool IsYellow(Rgb c) { return c.r > 150 && c.g >= 170 && c.b < 90; }
bool IsModel(Rgb c) { return IsOrange(c) || IsYellow(c); }
bool Near(Rgb c, Rgb want, int tol) {
  return std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol &&
         std::abs(c.b - want.b) <= tol;
}

std::string Capture(const std::string& cmd) {
  std::string out;
  if (FILE* f = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    pclose(f);
  }
  return out;
}

// Where the viewer's camera (eye (5, -100, 30) looking along +y, 45 degrees vertical
// field of view, 640 by 480) puts a world point.
struct Pixel {
  double x, y;
};
Pixel Project(double x, double y, double z) {
  const double f = (kScreenH / 2) / std::tan(M_PI / 8);
  return {kScreenW / 2 + f * (x - 5) / (y + 100), kScreenH / 2 - f * (z - 30) / (y + 100)};
}

struct Box {
  int x0, y0, x1, y1;
};

// Screen box of one model copy: its world x span from the scene generator's check, a
// depth of +-9 and a height of -1..40, each copy scaled by 40.
Box CopyBox(double xMin, double xMax) {
  Box b{kScreenW, kScreenH, 0, 0};
  for (double x : {xMin - 1, xMax + 1})
    for (double y : {-9.0, 9.0})
      for (double z : {-1.0, 40.0}) {
        Pixel p = Project(x, y, z);
        b.x0 = std::min(b.x0, int(std::floor(p.x)));
        b.x1 = std::max(b.x1, int(std::ceil(p.x)));
        b.y0 = std::min(b.y0, int(std::floor(p.y)));
        b.y1 = std::max(b.y1, int(std::ceil(p.y)));
      }
  b.x0 = std::max(b.x0, 0);
  b.y0 = std::max(b.y0, 0);
  b.x1 = std::min(b.x1, kScreenW - 1);
  b.y1 = std::min(b.y1, kScreenH - 1);
  return b;
}

const Box kCopies[4] = {CopyBox(-36.5, -23.7), CopyBox(-18.2, -5.4), CopyBox(5.3, 18.2),
                        CopyBox(21.4, 36.2)};

bool InAnyCopy(int x, int y) {
  for (const Box& b : kCopies)
    if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1) return true;
  return false;
}

// Is there a pixel of the wanted colour within the rectangle?
template <class Pred>
bool Any(const Shot& s, Box r, Pred pred) {
  for (int y = r.y0; y <= r.y1; ++y)
    for (int x = r.x0; x <= r.x1; ++x)
      if (pred(s.At(x, y))) return true;
  return false;
}

template <class Pred>
int Count(const Shot& s, Box r, Pred pred) {
  int n = 0;
  for (int y = r.y0; y <= r.y1; ++y)
    for (int x = r.x0; x <= r.x1; ++x) n += pred(s.At(x, y));
  return n;
}

// Leftmost column and lowest row of the model's pixels.
struct Extent {
  int x0, y1, n;
};
Extent ModelExtent(const Shot& s) {
  Extent e{s.w, -1, 0};
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x)
      if (IsModel(s.At(x, y))) {
        e.x0 = std::min(e.x0, x);
        e.y1 = std::max(e.y1, y);
        ++e.n;
      }
  return e;
}

class Viewer : public ::testing::Test {
 protected:
  fs::path m_root, m_bin, m_log;
  pid_t m_pid = -1;
  std::string m_window;

  void SetUp() override {
    char tmpl[] = "/tmp/meshshow-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_root = tmpl;
    m_bin = m_root / "build" / "bin";
    m_log = m_root / "console.txt";
    fs::create_directories(m_bin);
    fs::create_directories(m_root / "media" / "model");
  }

  void TearDown() override {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(m_root, ec);
  }

  void CopyScene(bool withModel) {
    const fs::path src = fs::path(ZMR_SOURCE_DIR) / "media" / "model";
    const fs::path dst = m_root / "media" / "model";
    fs::copy_file(src / "mong.png", dst / "mong.png");
    if (withModel) fs::copy_file(src / "mong.ase", dst / "mong.ase");
  }

  void Start() {
    m_pid = fork();
    ASSERT_GE(m_pid, 0);
    if (m_pid == 0) {
      if (chdir(m_bin.c_str()) != 0) _exit(127);
      FILE* f = fopen(m_log.c_str(), "w");
      if (!f) _exit(127);
      dup2(fileno(f), 1);
      dup2(fileno(f), 2);
      execl(MESHSHOW_EXE, "meshshow", (char*)nullptr);
      _exit(127);
    }
  }

  std::string Console() const {
    std::ifstream f(m_log);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  static int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }

  // Waits for the program to end; its wait status, or -1 after the time limit.
  int WaitExit(std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return status;
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }

  // Waits until the window is up and the console shows n frame-rate lines (16 frames
  // each), then gives the window the keyboard focus.
  void WaitFrames(int n) {
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < end && CountOf(Console(), "FPS: ") < n) {
      int status;
      ASSERT_EQ(waitpid(m_pid, &status, WNOHANG), 0) << "meshshow ended early:\n" << Console();
      std::this_thread::sleep_for(50ms);
    }
    ASSERT_GE(CountOf(Console(), "FPS: "), n) << Console();
    if (m_window.empty()) {
      m_window =
          Capture("xdotool search --onlyvisible --name '^ZMR_Tutorial$' 2>/dev/null | head -n 1");
      while (!m_window.empty() && m_window.back() == '\n') m_window.pop_back();
      ASSERT_FALSE(m_window.empty()) << "no window titled ZMR_Tutorial";
      ASSERT_EQ(system(("timeout 10 xdotool windowfocus --sync " + m_window).c_str()), 0);
      std::this_thread::sleep_for(100ms);
    }
  }

  Shot Screenshot() const {
    const std::string ppm = Capture("xwd -silent -id " + m_window + " | convert xwd:- ppm:-");
    // "P6", width, height, maximum, each after white space or "#" comments, then one
    // white space and the pixels.
    size_t at = 2;
    int field[3] = {0, 0, 0};
    if (ppm.compare(0, 2, "P6") != 0) return Shot{};
    for (int& f : field) {
      while (at < ppm.size() && (isspace((unsigned char)ppm[at]) || ppm[at] == '#'))
        at = ppm[at] == '#' ? ppm.find('\n', at) : at + 1;
      for (; at < ppm.size() && isdigit((unsigned char)ppm[at]); ++at) f = f * 10 + (ppm[at] - '0');
    }
    Shot s;
    s.w = field[0];
    s.h = field[1];
    const size_t bytes = size_t(s.w) * s.h * 3;
    if (field[2] != 255 || ppm.size() < at + 1 + bytes) return Shot{};
    s.px.assign(ppm.begin() + at + 1, ppm.begin() + at + 1 + bytes);
    return s;
  }

  void Hold(const char* key, std::chrono::milliseconds ms) {
    ASSERT_EQ(system((std::string("xdotool keydown ") + key).c_str()), 0);
    std::this_thread::sleep_for(ms);
    ASSERT_EQ(system((std::string("xdotool keyup ") + key).c_str()), 0);
  }

  // Taps a key until the picture shows the camera's turn: the models' extent has moved as
  // moved() asks, or, when one tap turned them off the screen, only the given half of an
  // axis is left in view (its other half and the origin have gone the way of the models).
  // A tap turns the camera on two or three frames (the key goes down, maybe is held, comes
  // up) by an amount that grows with the frame time, a few degrees at full speed but tens
  // of degrees on a loaded machine. After each tap the test waits for the console's next
  // frame-rate line, sixteen frames later, by when the tap has been drawn, and looks.
  bool TapUntilTurned(const char* key, const std::function<bool(const Extent&)>& moved, Rgb stays,
                      Rgb goes) {
    for (int tap = 0; tap < 40; ++tap) {
      const int lines = CountOf(Console(), "FPS: ");
      EXPECT_EQ(system((std::string("xdotool key ") + key).c_str()), 0);
      WaitFrames(lines + 1);
      if (HasFatalFailure()) return false;
      const Shot s = Screenshot();
      const Extent e = ModelExtent(s);
      if (e.n > 0 && moved(e)) return true;
      if (e.n == 0) {
        const Box all{0, 0, s.w - 1, s.h - 1};
        const int nStays = Count(s, all, [&](Rgb c) { return Near(c, stays, 30); });
        const int nGoes = Count(s, all, [&](Rgb c) { return Near(c, goes, 30); });
        EXPECT_GT(nStays, 50) << key << " turned the models and the axis off the screen";
        EXPECT_EQ(nGoes, 0) << key << " turned the models off the screen the wrong way";
        return nStays > 50 && nGoes == 0;
      }
    }
    ADD_FAILURE() << "40 taps of " << key << " did not turn the camera";
    return false;
  }

  void Restart() {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_window.clear();
    fs::remove(m_log);  // the frame-rate lines counted are the new run's
    Start();
  }
};

TEST_F(Viewer, DrawsClearColourAxisGridAndFourTexturedCopiesThatAnimate) {
  CopyScene(true);
  Start();
  WaitFrames(3);
  const Shot a = Screenshot();
  ASSERT_EQ(a.w, kScreenW);
  ASSERT_EQ(a.h, kScreenH);

  // Clear colour above the scene (16-bit framebuffers round it).
  for (Pixel p : {Pixel{5, 5}, Pixel{634, 5}, Pixel{320, 60}})
    EXPECT_TRUE(Near(a.At(int(p.x), int(p.y)), {0x00, 0x66, 0x99}, 8)) << p.x << "," << p.y;

  // The x axis lies at z = 0 on the floor line of the copies: dark red on the left of x = 0,
  // red on the right, left and right of all copies.
  const int xAxisRow = int(Project(0, 0, 0).y);
  EXPECT_TRUE(Any(a, {5, xAxisRow - 3, 40, xAxisRow + 3}, [](Rgb c) {
    return Near(c, {0x99, 0, 0}, 30);
  }));
  EXPECT_TRUE(Any(a, {600, xAxisRow - 3, 635, xAxisRow + 3}, [](Rgb c) {
    return Near(c, {0xFF, 0, 0}, 30);
  }));
  // The y axis runs from near the bottom to the horizon between copies 2 and 3: green
  // beyond y = 0, dark green before it.
  const Pixel far = Project(0, 189.7, 0), nearer = Project(0, -17.2, 0);
  EXPECT_TRUE(Any(a, {int(far.x) - 4, int(far.y) - 2, int(far.x) + 4, int(far.y) + 2}, [](Rgb c) {
    return Near(c, {0, 0xFF, 0}, 40);
  }));
  EXPECT_TRUE(Any(a, {int(nearer.x) - 4, int(nearer.y) - 2, int(nearer.x) + 4, int(nearer.y) + 2},
                  [](Rgb c) {
                    return Near(c, {0, 0x99, 0}, 30);
                  }));
  // Grid rings at y = 16 (dark grey) and y = 32 (light grey), z = -2, right of the copies.
  const int ring16 = int(Project(60, 16, -2).y), ring32 = int(Project(60, 32, -2).y);
  EXPECT_TRUE(Any(a, {600, ring16 - 2, 635, ring16 + 2}, [](Rgb c) {
    return Near(c, {0x66, 0x66, 0x66}, 12);
  }));
  EXPECT_TRUE(Any(a, {600, ring32 - 2, 635, ring32 + 2}, [](Rgb c) {
    return Near(c, {0x99, 0x99, 0x99}, 12);
  }));

  // Four textured copies, each in its own region and nothing of them elsewhere.
  for (int i = 0; i < 4; ++i) {
    EXPECT_GT(Count(a, kCopies[i], IsOrange), 300) << "copy " << i + 1;
    EXPECT_GT(Count(a, kCopies[i], IsYellow), 50) << "copy " << i + 1;
  }
  int stray = 0;
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x) stray += !InAnyCopy(x, y) && IsModel(a.At(x, y));
  EXPECT_EQ(stray, 0);
  // Neighbours stay apart: some column between each two copies holds none of them.
  for (int i = 0; i < 3; ++i) {
    bool gap = false;
    for (int x = (kCopies[i].x0 + kCopies[i].x1) / 2;
         x <= (kCopies[i + 1].x0 + kCopies[i + 1].x1) / 2 && !gap; ++x)
      gap = !Any(a, {x, 0, x, a.h - 1}, IsModel);
    EXPECT_TRUE(gap) << "copies " << i + 1 << " and " << i + 2 << " touch";
  }

  // A moment later the copies have moved and nothing else has.
  std::this_thread::sleep_for(300ms);
  const Shot b = Screenshot();
  ASSERT_EQ(b.px.size(), a.px.size());
  int changedOutside = 0;
  int changedIn[4] = {0, 0, 0, 0};
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x) {
      if (Near(a.At(x, y), b.At(x, y), 0)) continue;
      bool inside = false;
      for (int i = 0; i < 4; ++i)
        if (x >= kCopies[i].x0 && x <= kCopies[i].x1 && y >= kCopies[i].y0 && y <= kCopies[i].y1)
          inside = true, ++changedIn[i];
      changedOutside += !inside;
    }
  EXPECT_EQ(changedOutside, 0);
  for (int i = 0; i < 4; ++i) EXPECT_GT(changedIn[i], 30) << "copy " << i + 1 << " did not move";
}

TEST_F(Viewer, HoldingWFliesTowardTheCopies) {
  CopyScene(true);
  Start();
  WaitFrames(2);
  const int before = Count(Screenshot(), {0, 0, kScreenW - 1, kScreenH - 1}, IsModel);
  ASSERT_GT(before, 2000);

  Hold("w", 400ms);
  std::this_thread::sleep_for(100ms);
  EXPECT_GT(Count(Screenshot(), {0, 0, kScreenW - 1, kScreenH - 1}, IsModel), before * 3 / 2);
}

TEST_F(Viewer, CursorKeysTurnTheCamera) {
  CopyScene(true);
  Start();
  WaitFrames(2);
  const Extent start = ModelExtent(Screenshot());
  ASSERT_GT(start.n, 2000);

  // Cursor left turns the view to the left: the scene moves right, and the x axis' dark
  // half (x < 0) is what stays in view the longest.
  EXPECT_TRUE(TapUntilTurned("Left", [&](const Extent& e) { return e.x0 > start.x0 + 40; },
                             {0x99, 0, 0}, {0xFF, 0, 0}));

  // Cursor up turns the view down: the scene moves up, and the z axis' dark half (below
  // the floor) stays in view the longest. A fresh start, so that the z axis is in view.
  Restart();
  WaitFrames(2);
  EXPECT_TRUE(TapUntilTurned("Up", [&](const Extent& e) { return e.y1 < start.y1 - 40; },
                             {0, 0, 0x99}, {0, 0, 0xFF}));
}

TEST_F(Viewer, LeftShiftEndsTheProgramAfterSetUpAndFrameRateLines) {
  CopyScene(true);
  Start();
  WaitFrames(19);  // a few hundred frames, so that a sanitizer build sees them too
  Hold("Shift_L", 300ms);
  const int status = WaitExit(15s);
  ASSERT_NE(status, -1) << "still running after left Shift";
  ASSERT_TRUE(WIFEXITED(status)) << Console();
  EXPECT_EQ(WEXITSTATUS(status), 0) << Console();

  const std::string out = Console();
  size_t at = 0;
  for (const char* line :
       {"eglCreateWindowSurface() Success", "eglCreateContext() Success",
        "eglMakeCurrent() Success", "Complete EGL Create", "Key Open Success", "FPS: "}) {
    at = out.find(line, at);
    ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line << "\n" << out;
  }
  const size_t lastFps = out.rfind("FPS: ");
  EXPECT_NE(out.find("Input Close Success", lastFps), std::string::npos) << out;
  EXPECT_EQ(out.find("Err: "), std::string::npos) << out;
  EXPECT_EQ(out.find("Game Process Terminated"), std::string::npos);
}

TEST_F(Viewer, MissingModelIsReportedAndTheProgramEndsCleanly) {
  CopyScene(false);
  Start();
  const int status = WaitExit(30s);
  ASSERT_NE(status, -1) << "still running without its model";
  ASSERT_TRUE(WIFEXITED(status)) << Console();
  EXPECT_EQ(WEXITSTATUS(status), 0) << Console();

  const std::string out = Console();
  bool reported = false;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    reported |= line.find("Err: ") != std::string::npos &&
                line.find("Cannot Read Model.") != std::string::npos;
  EXPECT_TRUE(reported) << out;
  // The next line says where the viewer looked.
  const std::string tried =
      "Cannot Read Model.\nModel file tried: ../../media/model/mong.ase "
      "(working directory " +
      fs::canonical(m_bin).string() + ")\n";
  EXPECT_NE(out.find(tried), std::string::npos) << out;
  EXPECT_EQ(out.find("FPS: "), std::string::npos) << out;
}

}  // namespace
