// Grid and axis objects: the vertices they draw and the pixels they leave on real GL.
#include <gtest/gtest.h>

#include "ZMR_GL.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "ZMX_Base.h"
#include "../common/recording_device.h"

namespace {

// Laid out like the bytes handed to the draw call: three 4-byte floats and four colour bytes make
// the 16-byte stride checked below.
struct Vtx {
  FLOAT x, y, z;
  BYTE r, g, b, a;
};

// What Render returned and a copy of the vertices it drew. The list stays empty when creation
// fails or the call count is not two.
struct Drawn {
  INT result;
  std::vector<Vtx> vtx;
};

// Renders the entity on a recording device: exactly SetFVF(5) then one line-list draw.
Drawn RenderRecorded(const char* name, INT drawResult = 0) {
  RecordingDevice dev;
  // Sets what the recorded draw call returns, so a test can see whether Render passes that value
  // on.
  dev.results["DrawPrimitiveUPf"] = drawResult;
  IZMX_Entity* e = nullptr;
  EXPECT_EQ(ZMX_CreateEntity(name, &e, &dev, nullptr, nullptr, nullptr), 0);
  if (!e) return {};
  EXPECT_EQ(e->FrameMove(), 0);
  EXPECT_EQ(e->SetAttrib(1, nullptr), 0);
  Drawn d{e->Render(), {}};
  // Counted over the entity's whole life so far, so FrameMove and SetAttrib must not have reached
  // the device either.
  EXPECT_EQ(dev.calls.size(), 2u);
  if (dev.calls.size() == 2) {
    EXPECT_EQ(dev.calls[0].name, "SetFVF");
    EXPECT_EQ(dev.calls[0].a, ZMR_FVF_XYZ | ZMR_FVF_DIFFUSE);
    const RecordedCall& draw = dev.calls[1];
    EXPECT_EQ(draw.name, "DrawPrimitiveUPf");
    EXPECT_EQ(draw.a, 1);  // lines
    EXPECT_EQ(draw.b, 0);
    EXPECT_EQ(draw.stride, 16);
    const Vtx* v = (const Vtx*)draw.vertices.data();
    // Here c is the vertex count. The vertices are copied because the recording device, which
    // holds the bytes, ends with this function.
    d.vtx.assign(v, v + draw.c);
  }
  EXPECT_EQ(ZMX_DestroyEntity(&e), 0);
  EXPECT_EQ(e, nullptr);
  return d;
}

// Packs the colour as 0xAARRGGBB whatever the byte order in memory: r = 0x99, g = b = 0, a = 0xFF
// gives 0xFF990000. The casts keep the shift of alpha out of signed int.
DWORD Color(const Vtx& v) { return (DWORD)v.a << 24 | (DWORD)v.r << 16 | (DWORD)v.g << 8 | v.b; }

}  // namespace

TEST(Entity, FactoryMatchesNamesWithoutCase) {
  RecordingDevice dev;
  struct {
    const char* name;
    INT result;
  } cases[] = {
      {"grid", 0},
      {"GRID", 0},
      {"Grid", 0},
      {"aXiS", 0},
      {"Grids", ZMR_ECREATE},
      {"", ZMR_ECREATE},
      {"Gri", ZMR_ECREATE},
      {nullptr, ZMR_ECREATE},
  };
  for (const auto& c : cases) {
    // Starts as a non-null dummy, so a refused name passes only if the factory itself writes null.
    // That also keeps the dummy from reaching the destroy call below.
    IZMX_Entity* e = reinterpret_cast<IZMX_Entity*>(0x1);
    EXPECT_EQ(ZMX_CreateEntity(c.name, &e, &dev, nullptr, nullptr, nullptr), c.result)
        << (c.name ? c.name : "null");
    EXPECT_EQ(e != nullptr, c.result == 0);
    ZMX_DestroyEntity(&e);
  }
  IZMX_Entity* none = nullptr;
  EXPECT_EQ(ZMX_DestroyEntity(&none), 0);
  EXPECT_TRUE(dev.calls.empty());
}

TEST(Entity, AxisIsSixSegmentsDarkerOnTheNegativeHalf) {
  Drawn d = RenderRecorded("Axis", -3);
  EXPECT_EQ(d.result, -3);  // the device's result is passed on
  ASSERT_EQ(d.vtx.size(), 12u);
  const DWORD colors[6] = {0xFF990000, 0xFFFF0000, 0xFF009900, 0xFF00FF00, 0xFF000099, 0xFF0000FF};
  for (int s = 0; s < 6; ++s) {
    const Vtx& from = d.vtx[2 * s];
    const Vtx& to = d.vtx[2 * s + 1];
    EXPECT_EQ(Color(from), colors[s]) << s;
    EXPECT_EQ(Color(to), colors[s]) << s;
    const FLOAT* f = &from.x;
    const FLOAT* t = &to.x;
    // Segments come in pairs per axis, negative half first. For s = 3 the axis is 1 (y) and the
    // half positive: from (0, 0, 0) to (0, 5000, 0) in 0xFF00FF00.
    int axis = s / 2;
    for (int k = 0; k < 3; ++k) {
      FLOAT want = k != axis ? 0 : (s % 2 == 0 ? -5000.0f : 0.0f);
      EXPECT_EQ(f[k], want) << s << " from " << k;
      EXPECT_EQ(t[k], k != axis ? 0 : (s % 2 == 0 ? 0.0f : 5000.0f)) << s << " to " << k;
    }
  }
}

TEST(Entity, GridRingsEvery16OutTo128) {
  Drawn d = RenderRecorded("Grid");
  ASSERT_EQ(d.vtx.size(), 72u);
  for (int i = 0; i < 8; ++i) {
    // Each ring takes eight vertices, four segments. For i = 1, k is 32, the colour is 0xFF999999
    // and the vertices are 8 to 15.
    FLOAT k = 16.0f * (i + 1);
    DWORD c = (i % 2) ? 0xFF999999 : 0xFF666666;
    // Two lines along x, then two along y. They run the full -128 to 128 at every k, so the rings
    // cross each other.
    const FLOAT expect[8][2] = {
        {-128, k}, {128, k}, {-128, -k}, {128, -k}, {k, -128}, {k, 128}, {-k, -128}, {-k, 128},
    };
    for (int j = 0; j < 8; ++j) {
      const Vtx& v = d.vtx[8 * i + j];
      EXPECT_EQ(v.x, expect[j][0]) << i << "," << j;
      EXPECT_EQ(v.y, expect[j][1]) << i << "," << j;
      EXPECT_EQ(v.z, -2.0f);
      EXPECT_EQ(Color(v), c);
    }
  }
  // The last four segments join the origin to itself, in white.
  for (int j = 64; j < 72; ++j) {
    EXPECT_EQ(d.vtx[j].x, 0);
    EXPECT_EQ(d.vtx[j].y, 0);
    EXPECT_EQ(d.vtx[j].z, 0);
    EXPECT_EQ(Color(d.vtx[j]), 0xFFFFFFFFu);
  }
}

TEST(Entity, RenderWithoutDeviceFails) {
  IZMX_Entity* e = nullptr;
  // Creation accepts a null device; the failure shows only when Render needs one.
  ASSERT_EQ(ZMX_CreateEntity("Axis", &e, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(e->Render(), ZMR_EFAIL);
  ZMX_DestroyEntity(&e);
}

namespace {

LRESULT Proc(ZMR_HWND h, UINT m, WPARAM w, LPARAM l) { return ZMR_DefWindowProc(h, m, w, l); }

const INT kW = 640, kH = 480;

// The model viewer's scene on the real device: camera, axis cross and grid.
class EntityPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    ZMR_Init();
    ZMR_HWND hWnd = ZMR_CreateWindow(Proc, "entity pixels", kW, kH);
    ASSERT_NE(hWnd, nullptr);
    ASSERT_EQ(ZMR_CreateDevice(nullptr, &dev, hWnd, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(ZMX_CreateCamera(nullptr, &cam, dev, nullptr, nullptr, nullptr), 0);
    // The eye stands 100 units back on y and looks along positive y with z up.
    const FLOAT eye[3] = {5, -100, 30}, look[3] = {5, 0, 30}, up[3] = {0, 0, 1};
    cam->SetParamView(eye, look, up);
    cam->SetParamProj(0.7853982f, (FLOAT)kW, (FLOAT)kH, 1, 5000);
    cam->Update();
    ASSERT_EQ(ZMX_CreateEntity("Axis", &axis, dev, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(ZMX_CreateEntity("Grid", &grid, dev, nullptr, nullptr, nullptr), 0);

    glClearColor(0, 0, 0, 1);
    dev->BeginScene();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    cam->SetTransformProj();
    cam->SetTransformView();
    // Project applies only view and projection, so the entities must be drawn with an identity
    // world matrix.
    dev->SetTransformIdentity(ZMR_TS_WORLD);
    EXPECT_EQ(axis->Render(), 0);
    EXPECT_EQ(grid->Render(), 0);
    dev->EndScene();
    pixels.resize((size_t)kW * kH * 4);
    // Reads the frame before any Present, as a buffer swap may leave the back buffer undefined.
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  void TearDown() override {
    // Entities and camera go before the device they were created on, and the runtime closes last.
    ZMX_DestroyEntity(&grid);
    ZMX_DestroyEntity(&axis);
    ZMX_DestroyCamera(&cam);
    ZMR_DestroyDevice(&dev);
    ZMR_Close();
  }

  // Window pixel (GL rows, bottom up) of a world point, through the camera's view-projection.
  static void Project(FLOAT x, FLOAT y, FLOAT z, IZMX_Camera* c, int* px, int* py) {
    // A scratch camera on a recording device captures the view matrix exactly as SetTransformView
    // sends it, leaving the real device's state alone. View comes before projection in the
    // product, and -1 to 1 then maps to the window: x = 0 lands on column 320.
    RecordingDevice rec;
    IZMX_Camera* copy = nullptr;
    ZMX_CreateCamera(nullptr, &copy, &rec, nullptr, nullptr, nullptr);
    copy->SetMatrixView(c->GetMatrixView());
    copy->SetMatrixProj(c->GetMatrixProj());
    copy->SetTransformView();
    ZMXMATRIX vp = ZMXMATRIX(rec.calls[0].matrix) * ZMXMATRIX(c->GetMatrixProj());
    ZMX_DestroyCamera(&copy);
    ZMXVECTOR3 p(x, y, z), ndc;
    vp.TransformCoord(&ndc, &p);
    *px = (int)std::lround((ndc.x + 1) * 0.5f * kW);
    *py = (int)std::lround((ndc.y + 1) * 0.5f * kH);
  }

  // The colour is found within two pixels of where the world point projects.
  bool ColorNear(FLOAT x, FLOAT y, FLOAT z, DWORD rgb) {
    // Searches a 5 by 5 block, allowing each channel to differ by 2 and ignoring alpha. Positions
    // outside the window are skipped, so a point projecting far outside gives false.
    int px, py;
    Project(x, y, z, cam, &px, &py);
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        int qx = px + dx, qy = py + dy;
        if (qx < 0 || qy < 0 || qx >= kW || qy >= kH) continue;
        const BYTE* p = &pixels[((size_t)qy * kW + qx) * 4];
        if (std::abs(p[0] - (int)(rgb >> 16 & 0xFF)) <= 2 &&
            std::abs(p[1] - (int)(rgb >> 8 & 0xFF)) <= 2 && std::abs(p[2] - (int)(rgb & 0xFF)) <= 2)
          return true;
      }
    return false;
  }

  PZMR_DEVICE dev = nullptr;
  IZMX_Camera* cam = nullptr;
  IZMX_Entity* axis = nullptr;
  IZMX_Entity* grid = nullptr;
  std::vector<BYTE> pixels;
};

}  // namespace

TEST_F(EntityPixels, AxisHalvesAndGridRingsAtTheirProjectedPlaces) {
  // Away from the grid's lines at multiples of 16.
  EXPECT_TRUE(ColorNear(50, 0, 0, 0xFF0000)) << "positive x";
  EXPECT_TRUE(ColorNear(-40, 0, 0, 0x990000)) << "negative x";
  // The bright red must be absent here, which ties the darker shade to the negative half.
  EXPECT_FALSE(ColorNear(-40, 0, 0, 0xFF0000));
  EXPECT_TRUE(ColorNear(0, 0, 20, 0x0000FF)) << "positive z";
  EXPECT_TRUE(ColorNear(40, 16, -2, 0x666666)) << "innermost ring";
  EXPECT_TRUE(ColorNear(40, 32, -2, 0x999999)) << "second ring";
  // x = 24 lies midway between the lines at 16 and 32, so only the ring at y = 128 is near.
  EXPECT_TRUE(ColorNear(24, 128, -2, 0x999999)) << "outermost ring";
  EXPECT_TRUE(ColorNear(16, 60, -2, 0x666666)) << "ring x = 16";
  // Between two rings the floor stays clear.
  EXPECT_TRUE(ColorNear(40, 24, -2, 0x000000));
  // One black pixel is enough for the check above; this one requires that none of the block has
  // the darker ring colour.
  EXPECT_FALSE(ColorNear(40, 24, -2, 0x666666));
}
