// The viewer flown with a gamepad's stick, in process on a real window and device under
// an X server of its own, the pad one of SDL's virtual joysticks: the stick's x turns the
// camera and its y flies it, as far as the stick is pushed, and a resting stick leaves it
// still. What the user sees is read back from the frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "ZMR_GL.h"
#include "cmain.h"
#include "shared/zmr_shared.h"
#include "../common/pump_until.h"
#include "../common/scratch_dir.h"
#include "../common/virtual_pad.h"

namespace fs = std::filesystem;

namespace {

class CPadMain : public CMain {
 public:
  bool Started() const { return m_pInst2 != 0; }
  ZMR_HWND Wnd() const { return m_hWnd; }
  IZMX_Camera* Cam() const { return m_pCam; }

  // One pass of the frame, with the picture read back before it is presented: the
  // models' leftmost column and their number of pixels (the robot is the only orange and
  // yellow on screen).
  struct Seen {
    int x0, n;
  };
  Seen Frame() {
    EXPECT_EQ(Advance(), 0);
    EXPECT_EQ(Render(), 0);
    std::vector<unsigned char> px(size_t(m_nScnW) * m_nScnH * 4);
    glReadPixels(0, 0, m_nScnW, m_nScnH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    m_pDev->Present(nullptr, nullptr, nullptr, nullptr);
    UpdateFps();
    Seen s{m_nScnW, 0};
    for (int i = 0; i < m_nScnW * m_nScnH; ++i) {
      const unsigned char* p = &px[size_t(i) * 4];
      if (p[0] > 150 && p[1] >= 60 && p[2] < 90) {
        s.x0 = std::min(s.x0, i % m_nScnW);
        ++s.n;
      }
    }
    return s;
  }
};

// The camera's heading in degrees, positive to the right of the start's +y.
double Heading(IZMX_Camera* pCam) {
  const FLOAT* f = pCam->GetAxisY();
  return std::atan2(f[0], f[1]) * 180.0 / M_PI;
}

}  // namespace

TEST(CMainPad, StickTurnsAndFliesTheCamera) {
  ScratchDir root;
  const fs::path bin = fs::path(root.Dir()) / "build" / "bin";
  const fs::path media = fs::path(root.Dir()) / "media" / "model";
  fs::create_directories(bin);
  fs::create_directories(media);
  for (const char* f : {"mong.ase", "mong.png"})
    fs::copy_file(fs::path(ZMR_SOURCE_DIR) / "media" / "model" / f, media / f);
  ASSERT_EQ(chdir(bin.c_str()), 0);

  CPadMain app;
  app.Create(0, 0, 0, 0);
  ASSERT_TRUE(app.Started());
  SDL_InitSubSystem(SDL_INIT_JOYSTICK);
  CVirtualPad pad;
  ASSERT_TRUE(PumpUntil([&] { return ZmrInput_IsWindowActive(app.Wnd()) != 0; }))
      << "window never got the focus";

  // At rest inside its dead zone the stick leaves the camera where it stands, while the
  // frame measures its time.
  pad.Stick(5600, -5600);
  const double dHeading0 = Heading(app.Cam());
  const FLOAT* pEye = app.Cam()->GetEye();
  const FLOAT fEyeY0 = pEye[1];
  CPadMain::Seen start{};
  for (int i = 0; i < 30; ++i) start = app.Frame();
  EXPECT_EQ(Heading(app.Cam()), dHeading0);
  EXPECT_EQ(pEye[1], fEyeY0);
  ASSERT_GT(start.n, 2000);
  ASSERT_GT(app.GetElapsedTime(), 0.0);

  // Half right: the camera turns right by half the keys' 200 degrees a second (the stick
  // reads 63 of 127), and the scene moves left on screen until it has visibly turned.
  pad.Stick(20383, 0);
  const double dElapsed = app.GetElapsedTime(), dBefore = Heading(app.Cam());
  CPadMain::Seen turned = app.Frame();
  EXPECT_NEAR(Heading(app.Cam()) - dBefore, 200.0 * dElapsed * 63 / 127, 1e-3);
  for (int i = 0; i < 500 && !(turned.n > 0 && turned.x0 < start.x0 - 40); ++i)
    turned = app.Frame();
  EXPECT_GT(turned.n, 0);
  EXPECT_LT(turned.x0, start.x0 - 40);
  EXPECT_EQ(pEye[1], fEyeY0) << "a turn does not fly";

  // Pushed fully forward: the camera flies along its heading and the models grow.
  pad.Stick(0, -32768);
  const double dHeading = Heading(app.Cam());
  CPadMain::Seen flown = app.Frame();
  for (int i = 0; i < 500 && flown.n < turned.n * 3 / 2; ++i) flown = app.Frame();
  EXPECT_GT(flown.n, turned.n * 3 / 2);
  EXPECT_GT(pEye[1], fEyeY0);
  EXPECT_NEAR(Heading(app.Cam()), dHeading, 1e-4);

  app.Cleanup();
}
