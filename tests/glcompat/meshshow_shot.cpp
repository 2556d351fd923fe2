// The model viewer's scene, drawn in process at fixed frame times so that the picture
// depends only on the back end, then read back from GL. With one argument it writes the
// picture as a PNG; with --compare it checks it against a PNG within a tolerance (the
// reference is the OpenGL ES back end's, made by this program in that build). With
// --present <seconds> it also puts the frame on the screen and keeps it there that long, so
// that a screenshot of a display output can be compared with the same reference.
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ZMR_GL.h"
#include "cmain.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 640, kH = 480;
constexpr int kFrames = 40;
constexpr double kFrameTime = 1.0 / 30.0;

class CFixedTimeMain : public CMain {
 public:
  bool Started() const { return m_pInst2 != nullptr; }
  void SetFrameTime(double d) { m_dTimeFrame = d; }
  void Present() { m_pDev->Present(nullptr, nullptr, nullptr, nullptr); }
};

// Rows top to bottom, RGB.
std::vector<unsigned char> Draw(int nPresentSeconds) {
  // The viewer finds ../../media/model/ from its working folder and writes side files there.
  const fs::path root = fs::temp_directory_path() / ("meshshow-shot-" + std::to_string(getpid()));
  fs::create_directories(root / "build" / "bin");
  fs::create_directories(root / "media" / "model");
  for (const char* f : {"mong.ase", "mong.png"})
    fs::copy_file(fs::path(ZMR_SOURCE_DIR) / "media" / "model" / f, root / "media" / "model" / f);
  const fs::path here = fs::current_path();
  fs::current_path(root / "build" / "bin");

  std::vector<unsigned char> rgb;
  CFixedTimeMain app;
  app.Create(0, 0, 0, 0);
  if (app.Started()) {
    for (int i = 0; i < kFrames; ++i) {
      app.SetFrameTime(kFrameTime);
      app.Advance();
    }
    app.Render();
    glFinish();
    std::vector<unsigned char> rgba((size_t)kW * kH * 4);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    rgb.resize((size_t)kW * kH * 3);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        std::memcpy(&rgb[((size_t)(kH - 1 - y) * kW + x) * 3], &rgba[((size_t)y * kW + x) * 4], 3);
    if (nPresentSeconds > 0) {
      app.Present();
      std::printf("presented\n");
      std::fflush(stdout);
      sleep((unsigned)nPresentSeconds);
    }
  }
  app.Cleanup();
  fs::current_path(here);
  fs::remove_all(root);
  return rgb;
}

bool WritePng(const char* sPath, const std::vector<unsigned char>& rgb) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = kW;
  img.height = kH;
  img.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&img, sPath, 0, rgb.data(), 0, nullptr) != 0;
}

bool ReadPng(const char* sPath, std::vector<unsigned char>* rgb) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, sPath)) return false;
  img.format = PNG_FORMAT_RGB;
  if (img.width != (png_uint_32)kW || img.height != (png_uint_32)kH) {
    png_image_free(&img);
    return false;
  }
  rgb->resize(PNG_IMAGE_SIZE(img));
  return png_image_finish_read(&img, nullptr, rgb->data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  int nPresentSeconds = 0;
  if (argc >= 4 && std::strcmp(argv[argc - 2], "--present") == 0) {
    nPresentSeconds = std::atoi(argv[argc - 1]);
    argc -= 2;
  }
  const bool bCompare = argc == 3 && std::strcmp(argv[1], "--compare") == 0;
  if (!bCompare && argc != 2) {
    std::fprintf(
        stderr,
        "usage: meshshow_shot <out.png> | --compare <reference.png> [--present <seconds>]\n");
    return 2;
  }
  const std::vector<unsigned char> rgb = Draw(nPresentSeconds);
  if (rgb.empty()) {
    std::fprintf(stderr, "the viewer did not start\n");
    return 1;
  }
  if (!bCompare) return WritePng(argv[1], rgb) ? 0 : 1;

  std::vector<unsigned char> ref;
  if (!ReadPng(argv[2], &ref)) {
    std::fprintf(stderr, "cannot read %s as a %dx%d PNG\n", argv[2], kW, kH);
    return 1;
  }
  // Rasterisers may round edges and texels differently; the scene must be the same: almost
  // every pixel within a small step, and little difference on average.
  long nFar = 0, nSum = 0;
  for (size_t i = 0; i < rgb.size(); i += 3) {
    int nMax = 0;
    for (int c = 0; c < 3; ++c) {
      const int d = std::abs((int)rgb[i + c] - (int)ref[i + c]);
      nSum += d;
      nMax = d > nMax ? d : nMax;
    }
    nFar += nMax > 24;
  }
  const double fFarShare = (double)nFar / (kW * kH), fMean = (double)nSum / (double)rgb.size();
  std::printf("pixels off by more than 24: %.3f%%, mean difference %.3f\n", 100.0 * fFarShare,
              fMean);
  if (fFarShare > 0.005 || fMean > 1.5) {
    const std::string sGot = std::string(argv[2]) + ".got.png";
    WritePng(sGot.c_str(), rgb);
    std::fprintf(stderr, "the scene differs from %s (this back end's picture: %s)\n", argv[2],
                 sGot.c_str());
    return 1;
  }
  return 0;
}
