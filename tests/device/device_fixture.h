// A real window, EGL context and device for the device tests, and small GL read-backs.
#ifndef DEVICE_FIXTURE_H
#define DEVICE_FIXTURE_H

#include "ZMR_GL.h"
#include <gtest/gtest.h>

#include <array>

#include "ZMR_Base.h"

// Gives each device test its own 64 by 48 window and a device, and lets it read the result back
// from GL directly. SetUp makes the window before the device that needs it, and TearDown takes
// them down in reverse.
constexpr INT kScnW = 64;
constexpr INT kScnH = 48;

class DeviceTest : public ::testing::Test {
 protected:
  static LRESULT WndProc(ZMR_HWND, UINT, WPARAM, LPARAM) { return 0; }

  void SetUp() override {
    ZMR_Init();
    hWnd = ZMR_CreateWindow(&WndProc, "device test", kScnW, kScnH);
    ASSERT_NE(hWnd, nullptr);
    ASSERT_EQ(ZMR_CreateDevice(nullptr, &pDev, hWnd, nullptr, nullptr, nullptr), 0);
    ASSERT_NE(pDev, nullptr);
    // Without the depth test quads at equal depth cover each other purely in drawing order.
    glDisable(GL_DEPTH_TEST);
  }

  void TearDown() override {
    ZMR_DestroyDevice(&pDev);
    ZMR_Close();
  }

  // GL counts y from the bottom, so (1, 1) is near the lower left corner.
  static std::array<int, 4> Pixel(int x, int y) {
    GLubyte p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
  }
  static std::array<int, 3> RgbAt(int x, int y) {
    auto p = Pixel(x, y);
    return {p[0], p[1], p[2]};
  }
  static std::array<int, 3> CenterRgb() { return RgbAt(kScnW / 2, kScnH / 2); }

  static GLint GetInt(GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
  }
  static std::array<float, 16> GetMatrix(GLenum name) {
    std::array<float, 16> m{};
    glGetFloatv(name, m.data());
    return m;
  }

  ZMR_HWND hWnd = nullptr;
  PZMR_DEVICE pDev = nullptr;
};

#endif
