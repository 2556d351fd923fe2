// Camera matrices, moves and turns, frustum planes and what it hands the device.
#include <gtest/gtest.h>

#include <cmath>

#include "ZMX_Base.h"
#include "../common/recording_device.h"

namespace {

// Drives one camera through its interface against a recording device, so the matrices it would
// hand to real hardware can be read back from the recorded calls. The fixture puts the eye 100
// units behind the look point along +Y with Z up, which keeps expected values easy to work out by
// hand. Tests set parameters, call Update or a SetTransform method, then compare matrices, axes,
// corners and planes. Axes and frustum data are read only after an update, while moves and turns
// are checked without one.
const FLOAT kEye[3] = {5, -100, 30}, kLook[3] = {5, 0, 30}, kUp[3] = {0, 0, 1};

void ExpectVec(const FLOAT* got, FLOAT x, FLOAT y, FLOAT z, FLOAT tol = 1e-4f) {
  EXPECT_NEAR(got[0], x, tol);
  EXPECT_NEAR(got[1], y, tol);
  EXPECT_NEAR(got[2], z, tol);
}

// Row-major or column-major makes no difference here: the diagonal sits at indices 0, 5, 10 and
// 15, the multiples of 5. The comparison is exact, so a computed near-identity fails.
void ExpectIdentity(const FLOAT* m) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
}

// The model viewer's camera: a 640 by 480 screen.
class ViewerCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ZMX_CreateCamera(nullptr, &cam, &dev, nullptr, nullptr, nullptr), 0);
    cam->SetParamView(kEye, kLook, kUp);
    cam->SetParamProj(0.7853982f, 640, 480, 1, 5000);
  }
  // Runs before the fixture's members are destroyed, so the camera goes while the device it was
  // given still exists.
  void TearDown() override {
    EXPECT_EQ(ZMX_DestroyCamera(&cam), 0);
    EXPECT_EQ(cam, nullptr);
  }

  // Signed distance from plane number 0 to 5, in the order near, far, left, right, top, bottom.
  // Normals point out of the frustum, so inside is negative: for the near plane (0, -1, 0, -99), y
  // = 0 gives -99 and y = -99.5 gives +0.5.
  FLOAT Side(int plane, FLOAT x, FLOAT y, FLOAT z) {
    ZMXPLANE p(cam->GetFrustumPlanes() + 4 * plane);
    ZMXVECTOR3 v(x, y, z);
    return ZMXPlaneDotCoord(&p, &v);
  }

  RecordingDevice dev;
  IZMX_Camera* cam = nullptr;
};

}  // namespace

TEST(Camera, FactoryNeedsDeviceAndNewCameraKeepsIdentity) {
  // A non-null start value proves that the failing factory itself clears the pointer.
  IZMX_Camera* cam = reinterpret_cast<IZMX_Camera*>(0x1);
  EXPECT_EQ(ZMX_CreateCamera(nullptr, &cam, nullptr, nullptr, nullptr, nullptr), ZMR_ECREATE);
  EXPECT_EQ(cam, nullptr);
  EXPECT_EQ(ZMX_DestroyCamera(&cam), 0);

  RecordingDevice dev;
  ASSERT_EQ(ZMX_CreateCamera(nullptr, &cam, &dev, nullptr, nullptr, nullptr), 0);
  ExpectIdentity(cam->GetMatrixView());
  ExpectIdentity(cam->GetMatrixProj());
  ExpectVec(cam->GetEye(), 10, -390, 40, 0);
  ExpectVec(cam->GetLook(), 0, 0, 0, 0);
  ExpectVec(cam->GetUp(), 0, 0, 1, 0);
  FLOAT fov, w, h, n, f;
  cam->GetParamProj(&fov, &w, &h, &n, &f);
  EXPECT_FLOAT_EQ(fov, 0.7853982f);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(f, 5000);
  EXPECT_EQ(cam->GetType(), ZMXCAMERA_TYPE);
  INT value = 7;
  EXPECT_EQ(cam->SetAttrib(1, &value), -1);
  EXPECT_TRUE(dev.calls.empty());
  EXPECT_EQ(ZMX_DestroyCamera(&cam), 0);
  EXPECT_EQ(cam, nullptr);
}

TEST_F(ViewerCamera, ViewAndDeviceMatrix) {
  const FLOAT* v = cam->GetMatrixView();
  // Vectors are rows, so the translation is in the last four elements and is the negated eye. This
  // view keeps Y as forward and Z as up.
  const FLOAT expectView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -5, 100, -30, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(v[i], expectView[i], 1e-5f) << i;

  cam->Update();
  ExpectVec(cam->GetAxisX(), 1, 0, 0);
  ExpectVec(cam->GetAxisY(), 0, 1, 0);
  ExpectVec(cam->GetAxisZ(), 0, 0, 1);

  EXPECT_EQ(cam->SetTransformView(), 0);
  ASSERT_EQ(dev.calls.size(), 1u);
  EXPECT_EQ(dev.calls[0].a, ZMR_TS_VIEW);
  // The device's matrix turns the view to Y up and -Z forward: (x, y, z) becomes (x - 5, z - 30,
  // -y - 100). The look point (5, 0, 30) therefore lands at (0, 0, -100).
  const FLOAT expectG[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, -5, -30, -100, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(dev.calls[0].matrix[i], expectG[i], 1e-5f) << i;
  ZMXMATRIX g(dev.calls[0].matrix);
  ZMXVECTOR3 look(kLook), inEye;
  g.TransformCoord(&inEye, &look);
  ExpectVec(inEye, 0, 0, -100);
}

TEST_F(ViewerCamera, TransformAllUpdatesThenHandsViewThenProjection) {
  EXPECT_EQ(cam->SetTransformAll(), 0);
  ASSERT_EQ(dev.calls.size(), 2u);
  EXPECT_EQ(dev.calls[0].a, ZMR_TS_VIEW);
  EXPECT_EQ(dev.calls[1].a, ZMR_TS_PROJECTION);
  // Exact equality, since the projection must reach the device unchanged.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dev.calls[1].matrix[i], cam->GetMatrixProj()[i]);
  ExpectVec(cam->GetAxisY(), 0, 1, 0);  // Update ran

  ZMXMATRIX expect;
  expect.PerspectiveFovRH(0.7853982f, 640.0f / 480.0f, 1, 5000);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(cam->GetMatrixProj()[i], ((const FLOAT*)expect)[i]);
}

TEST_F(ViewerCamera, FrustumCornersAndPlanes) {
  cam->Update();
  const FLOAT* c = cam->GetFrustumPoints();
  // Near corners: left-bottom, right-bottom, right-top, left-top at y = -99.
  const FLOAT nearX[4] = {4.4477f, 5.5523f, 5.5523f, 4.4477f};
  const FLOAT nearZ[4] = {29.5858f, 29.5858f, 30.4142f, 30.4142f};
  for (int i = 0; i < 4; ++i) ExpectVec(c + 3 * i, nearX[i], -99, nearZ[i], 2e-3f);
  // Far corners, 5000 ahead of the eye; the single-precision inverse leaves about 1 unit of noise.
  const FLOAT halfH = 5000 * std::tan(0.7853982f / 2), halfW = halfH * 640 / 480;
  for (int i = 4; i < 8; ++i) {
    EXPECT_NEAR(c[3 * i + 1], 4900, 1) << i;
    EXPECT_NEAR(std::fabs(c[3 * i] - 5), halfW, 0.01f * halfW) << i;
    EXPECT_NEAR(std::fabs(c[3 * i + 2] - 30), halfH, 0.02f * halfH) << i;
  }
  EXPECT_LT(c[3 * 4], c[3 * 5]);          // left before right
  EXPECT_LT(c[3 * 5 + 2], c[3 * 6 + 2]);  // bottom before top

  const FLOAT* p = cam->GetFrustumPlanes();
  const FLOAT expectNear[4] = {0, -1, 0, -99}, expectFar[4] = {0, 1, 0, -4900};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(p[i], expectNear[i], 1e-4f);
    EXPECT_NEAR(p[4 + i], expectFar[i], 1e-2f);
  }
  // The side planes must have unit normals, otherwise Side would give scaled values instead of
  // distances.
  for (int i = 2; i < 6; ++i)
    EXPECT_NEAR(
        std::sqrt(p[4 * i] * p[4 * i] + p[4 * i + 1] * p[4 * i + 1] + p[4 * i + 2] * p[4 * i + 2]),
        1, 1e-5f);

  // The look point is inside all six planes; each point below is then beyond the plane it names.
  // At depth 100 the half width is about 55 and the half height about 41, so 2000 is well outside.
  for (int i = 0; i < 6; ++i) EXPECT_LT(Side(i, 5, 0, 30), 0) << "plane " << i;
  struct Outside {
    FLOAT x, y, z;
    int plane;
  } outside[] = {
      {5, -99.5f, 30, 0}, {5, 6000, 30, 1}, {-2000, 0, 30, 2},
      {2000, 0, 30, 3},   {5, 0, 2000, 4},  {5, 0, -2000, 5},
  };
  for (const Outside& o : outside)
    EXPECT_GT(Side(o.plane, o.x, o.y, o.z), 0) << "plane " << o.plane;
}

TEST_F(ViewerCamera, MovesAndTurnsKeepTheDistance) {
  struct Case {
    const char* what;
    void (*act)(IZMX_Camera*);
    FLOAT eye[3], look[3], up[3];
  } cases[] = {
      {"forward",
       [](IZMX_Camera* c) { c->MoveForward(10, 1); },
       {5, -90, 30},
       {5, 10, 30},
       {0, 0, 1}},
      {"back",
       [](IZMX_Camera* c) { c->MoveForward(-10, 1); },
       {5, -110, 30},
       {5, -10, 30},
       {0, 0, 1}},
      {"right",
       [](IZMX_Camera* c) { c->MoveSideward(10); },
       {15, -100, 30},
       {15, 0, 30},
       {0, 0, 1}},
      {"left",
       [](IZMX_Camera* c) { c->MoveSideward(-10); },
       {-5, -100, 30},
       {-5, 0, 30},
       {0, 0, 1}},
      {"yaw",
       [](IZMX_Camera* c) { c->RotateYaw(2, 45); },
       {5, -100, 30},
       {-95, -100, 30},
       {0, 0, 1}},
      {"pitch",
       [](IZMX_Camera* c) { c->RotatePitch(2, 45); },
       {5, -100, 30},
       {5, -100, -70},
       {0, 1, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Starts each case from the same pose, so that moves do not add up. Both turns pass 2 and 45
    // and come out as 90 degrees: yaw swings the look direction from +Y to -X, pitch from +Y to
    // -Z, taking up to +Y.
    cam->SetParamView(kEye, kLook, kUp);
    k.act(cam);
    FLOAT eye[3], look[3], up[3];
    cam->GetParamView(eye, look, up);
    ExpectVec(eye, k.eye[0], k.eye[1], k.eye[2]);
    ExpectVec(look, k.look[0], k.look[1], k.look[2]);
    ExpectVec(up, k.up[0], k.up[1], k.up[2]);
    // The view is rebuilt at once: the look point lies straight ahead at distance 100.
    ZMXMATRIX v(cam->GetMatrixView());
    ZMXVECTOR3 l(look), inView;
    v.TransformCoord(&inView, &l);
    ExpectVec(inView, 0, 100, 0, 1e-3f);
  }
}

TEST_F(ViewerCamera, NullArgumentsAndGivenMatrices) {
  // A null vector sets zeros instead of keeping the fixture's (5, 0, 30).
  cam->SetParamView(kEye, nullptr, kUp);
  ExpectVec(cam->GetLook(), 0, 0, 0, 0);

  FLOAT n = -1;
  // Null outputs are skipped, and the one given is still filled.
  cam->GetParamProj(nullptr, nullptr, nullptr, &n, nullptr);
  EXPECT_EQ(n, 1);
  FLOAT up[3] = {9, 9, 9};
  cam->GetParamView(nullptr, nullptr, up);
  ExpectVec(up, 0, 0, 1, 0);

  FLOAT m[16];
  // Sixteen different values, so a transposed or shifted copy would show.
  for (int i = 0; i < 16; ++i) m[i] = (FLOAT)i;
  cam->SetMatrixView(m);
  cam->SetMatrixProj(m);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(cam->GetMatrixView()[i], m[i]);
    EXPECT_EQ(cam->GetMatrixProj()[i], m[i]);
  }
  ExpectVec(cam->GetEye(), 5, -100, 30, 0);  // parameters untouched
  cam->SetMatrixView(nullptr);
  cam->SetMatrixProj(nullptr);
  ExpectIdentity(cam->GetMatrixView());
  ExpectIdentity(cam->GetMatrixProj());
}
