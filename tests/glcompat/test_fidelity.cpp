// One probe for both OpenGL builds, with one set of expectations: what the OpenGL ES build
// answers and draws is what the desktop build, through its compatibility layer, must answer
// and draw. Fixed-point queries, a program's own fixed-point arrays, paletted textures and
// the device's fixed-point draws at every stride.
#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "../device/device_fixture.h"
#include "ZMR_GL.h"

namespace {

constexpr GLfixed X(double v) { return (GLfixed)(v * 65536.0); }
using Rgb = std::array<int, 3>;

struct Query {
  const char* name;
  std::function<void()> set;
  std::function<void(GLfixed*)> get;
  std::vector<GLfixed> want;
};

}  // namespace

using Fidelity = DeviceTest;

// OpenGL ES answers every fixed query in 16.16, enumerated and boolean values included.
TEST_F(Fidelity, FixedQueriesAnswerAsOpenGlEsDoes) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  const Query queries[] = {
      {"fog mode",
       [] { glFogf(GL_FOG_MODE, GL_EXP2); },
       [](GLfixed* v) { glGetFixedv(GL_FOG_MODE, v); },
       {X(GL_EXP2)}},
      {"fog density",
       [] { glFogf(GL_FOG_DENSITY, 0.25f); },
       [](GLfixed* v) { glGetFixedv(GL_FOG_DENSITY, v); },
       {X(0.25)}},
      {"fog colour",
       [] {
         const GLfloat c[4] = {0.5f, 0.25f, 1, 0};
         glFogfv(GL_FOG_COLOR, c);
       },
       [](GLfixed* v) { glGetFixedv(GL_FOG_COLOR, v); },
       {X(0.5), X(0.25), X(1), 0}},
      {"two-sided lighting",
       [] { glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1); },
       [](GLfixed* v) { glGetFixedv(GL_LIGHT_MODEL_TWO_SIDE, v); },
       {X(1)}},
      {"depth test",
       [] { glEnable(GL_DEPTH_TEST); },
       [](GLfixed* v) { glGetFixedv(GL_DEPTH_TEST, v); },
       {X(1)}},
      {"cull face mode",
       [] { glCullFace(GL_FRONT); },
       [](GLfixed* v) { glGetFixedv(GL_CULL_FACE_MODE, v); },
       {X(GL_FRONT)}},
      {"shade model",
       [] { glShadeModel(GL_FLAT); },
       [](GLfixed* v) { glGetFixedv(GL_SHADE_MODEL, v); },
       {X(GL_FLAT)}},
      {"matrix mode",
       [] { glMatrixMode(GL_TEXTURE); },
       [](GLfixed* v) { glGetFixedv(GL_MATRIX_MODE, v); },
       {X(GL_TEXTURE)}},
      {"blend source",
       [] { glBlendFunc(GL_ONE, GL_ZERO); },
       [](GLfixed* v) { glGetFixedv(GL_BLEND_SRC, v); },
       {X(GL_ONE)}},
      {"line width",
       [] { glLineWidth(2); },
       [](GLfixed* v) { glGetFixedv(GL_LINE_WIDTH, v); },
       {X(2)}},
      {"viewport",
       [] { glViewport(1, 2, 30, 40); },
       [](GLfixed* v) { glGetFixedv(GL_VIEWPORT, v); },
       {X(1), X(2), X(30), X(40)}},
      {"depth range",
       [] { glDepthRangef(0.25f, 0.75f); },
       [](GLfixed* v) { glGetFixedv(GL_DEPTH_RANGE, v); },
       {X(0.25), X(0.75)}},
      {"texture binding",
       [tex] { glBindTexture(GL_TEXTURE_2D, tex); },
       [](GLfixed* v) { glGetFixedv(GL_TEXTURE_BINDING_2D, v); },
       {X(tex)}},
      {"active texture",
       [] { glActiveTexture(GL_TEXTURE1); },
       [](GLfixed* v) { glGetFixedv(GL_ACTIVE_TEXTURE, v); },
       {X(GL_TEXTURE1)}},
      {"texture environment mode",
       [] { glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL); },
       [](GLfixed* v) { glGetTexEnvxv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, v); },
       {GL_DECAL}},
      {"texture environment colour",
       [] {
         const GLfloat c[4] = {0.5f, 0, 0.25f, 1};
         glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
       },
       [](GLfixed* v) { glGetTexEnvxv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, v); },
       {X(0.5), 0, X(0.25), X(1)}},
      {"minification filter",
       [tex] {
         glBindTexture(GL_TEXTURE_2D, tex);
         glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
       },
       [](GLfixed* v) { glGetTexParameterxv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, v); },
       {GL_NEAREST}},
      {"spot cut-off",
       [] { glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 45); },
       [](GLfixed* v) { glGetLightxv(GL_LIGHT0, GL_SPOT_CUTOFF, v); },
       {X(45)}},
      {"shininess",
       [] { glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 10); },
       [](GLfixed* v) { glGetMaterialxv(GL_FRONT, GL_SHININESS, v); },
       {X(10)}},
  };
  for (const Query& q : queries) {
    SCOPED_TRACE(q.name);
    q.set();
    std::vector<GLfixed> got(16, -7);
    q.get(got.data());
    got.resize(q.want.size());
    EXPECT_EQ(got, q.want);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &tex);
}

namespace {

// Two points, at pixels (16, 36) and (48, 12) of the window, given as 16.16 words.
GLfixed PixelX(double x) { return X((x + 0.5) / (kScnW / 2.0) - 1.0); }
GLfixed PixelY(double y) { return X((y + 0.5) / (kScnH / 2.0) - 1.0); }

Rgb RgbOfWord(GLfixed w) {
  BYTE b[4];
  std::memcpy(b, &w, 4);
  return {b[0], b[1], b[2]};
}

}  // namespace

// The device's fixed-point draw reads each member at the stride as GL does, stride 0 packing
// each array by itself (positions at 12 bytes, colours at 4): with a stride smaller than the
// vertex the members overlap, and every build reads the same bytes.
TEST_F(Fidelity, FixedPointDrawsReadEachMemberAtTheStride) {
  for (INT nStride : {0, 12}) {
    SCOPED_TRACE(nStride);
    const INT sp = nStride ? nStride : 12, sc = nStride ? nStride : 4;
    std::vector<GLfixed> w(8, 0);
    w[0] = PixelX(16), w[1] = PixelY(36);
    w[sp / 4] = PixelX(48), w[sp / 4 + 1] = PixelY(12);
    if (nStride) w[(12 + sc) / 4] = (GLfixed)0xFF2040C0;  // the second point's colour
    const Rgb want[2] = {RgbOfWord(w[12 / 4]), RgbOfWord(w[(12 + sc) / 4])};
    pDev->SetRenderState(ZMR_RS_CLEAR_COLOR, (INT)0xFF000000);
    pDev->Clear(ZMR_CLEAR_COLOR_BUFFER);
    pDev->SetFVF(ZMR_FVF_XYZ | ZMR_FVF_DIFFUSE);
    ASSERT_EQ(pDev->DrawPrimitiveUPi(GL_POINTS, 0, 2, w.data(), nStride), 0);
    EXPECT_EQ(RgbAt(16, 36), want[0]);
    EXPECT_EQ(RgbAt(48, 12), want[1]);
  }
}

// A program's own arrays of GL_FIXED positions and colours, drawn with GL directly.
TEST_F(Fidelity, AProgramsFixedPointArraysDraw) {
  const GLfixed pos[6] = {PixelX(16), PixelY(36), 0, PixelX(48), PixelY(12), 0};
  const GLfixed colour[8] = {X(1), X(0.5), 0, X(1), 0, X(0.25), X(1), X(1)};
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FIXED, 0, pos);
  glColorPointer(4, GL_FIXED, 0, colour);
  glDrawArrays(GL_POINTS, 0, 2);
  const GLushort second[1] = {1};
  glDrawElements(GL_POINTS, 1, GL_UNSIGNED_SHORT, second);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  EXPECT_EQ(RgbAt(16, 36), (Rgb{255, 128, 0}));
  EXPECT_EQ(RgbAt(48, 12), (Rgb{0, 64, 255}));
  glDisableClientState(GL_COLOR_ARRAY);
  ZMR_DeviceGLChanged();
}

// A paletted texture (4-bit indices, RGBA8 palette, two levels) draws its palette colours.
TEST_F(Fidelity, PalettedTexturesDrawTheirPaletteColours) {
  std::vector<GLubyte> data(16 * 4, 0);
  const GLubyte red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
  std::memcpy(&data[1 * 4], red, 4);
  std::memcpy(&data[2 * 4], blue, 4);
  data.insert(data.end(), {0x12, 0x12, 0x21, 0x21});  // level 0, 2 by 4: red, blue / blue, red rows
  data.push_back(0x20);                               // level 1, 1 by 2
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glCompressedTexImage2D(GL_TEXTURE_2D, -1, 0x8B91 /* GL_PALETTE4_RGBA8_OES */, 2, 4, 0,
                         (GLsizei)data.size(), data.data());
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(GL_TEXTURE_2D);
  const GLfloat quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1}, uv[8] = {0, 0, 1, 0, 0, 1, 1, 1};
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, quad);
  glTexCoordPointer(2, GL_FLOAT, 0, uv);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  EXPECT_EQ(RgbAt(kScnW / 4, kScnH / 8), (Rgb{255, 0, 0}));
  EXPECT_EQ(RgbAt(kScnW * 3 / 4, kScnH / 8), (Rgb{0, 0, 255}));
  EXPECT_EQ(RgbAt(kScnW / 4, kScnH * 7 / 8), (Rgb{0, 0, 255}));
  glDisable(GL_TEXTURE_2D);
  glDeleteTextures(1, &tex);
  ZMR_DeviceGLChanged();
}

namespace {

// A depth test of two screen-filling quads, red drawn before green: each case sets the state
// before each quad and says which colour the frame holds where they overlap. The depth buffer
// has 16 bits on every build, as on the handheld, so polygon offsets resolve alike.
struct DepthCase {
  const char* name;
  std::function<void()> beforeRed;
  float zRed;
  std::function<void()> beforeGreen;
  float zGreen;
  Rgb want;
};

void OffsetUnits(float fUnits) {
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(0, fUnits);
}

void DrawQuadAt(float z, float r, float g) {
  const GLfloat quad[12] = {-1, -1, z, 1, -1, z, -1, 1, z, 1, 1, z};
  glVertexPointer(3, GL_FLOAT, 0, quad);
  glColor4f(r, g, 0, 1);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace

TEST_F(Fidelity, DepthSensitiveDrawsResolveAsOpenGlEsDoes) {
  const Rgb red = {255, 0, 0}, green = {0, 255, 0};
  const auto none = [] {};
  // Two units of a 16-bit buffer are 2 / 65535 of the depth range, 6.1e-5 in z; a 24-bit or
  // floating-point buffer's two units would not cover the 2e-5 by which green lies behind.
  const DepthCase cases[] = {
      {"coplanar, no offset: the first stays", none, 0, none, 0, red},
      {"coplanar, the second pulled forward by glPolygonOffset", none, 0, [] { OffsetUnits(-2); },
       0, green},
      {"coplanar, the second pulled forward by glPolygonOffsetx", none, 0,
       [] {
         glEnable(GL_POLYGON_OFFSET_FILL);
         glPolygonOffsetx(0, X(-2));
       },
       0, green},
      {"coplanar, the second pushed back", none, 0, [] { OffsetUnits(2); }, 0, red},
      {"the second a little behind, pulled forward by two units", none, 0, [] { OffsetUnits(-2); },
       2e-5f, green},
      {"full depth range: the nearer stays", none, -0.5f, none, 0.5f, red},
      {"glDepthRangef: the farther in the nearer half of the range wins",
       [] { glDepthRangef(0.5f, 1); }, -0.5f, [] { glDepthRangef(0, 0.5f); }, 0.5f, green},
      {"glDepthRangex: the farther in the nearer half of the range wins",
       [] { glDepthRangex(X(0.5), X(1)); }, -0.5f, [] { glDepthRangex(0, X(0.5)); }, 0.5f, green},
      {"glDepthRangex reversed: the farther wins", [] { glDepthRangex(X(1), 0); }, -0.5f, none,
       0.5f, green},
  };
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.name);
    glClearColor(0, 0, 0, 1);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    c.beforeRed();
    DrawQuadAt(c.zRed, 1, 0);
    c.beforeGreen();
    DrawQuadAt(c.zGreen, 0, 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(CenterRgb(), c.want);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0, 0);
    glDepthRangef(0, 1);
  }
  glDisable(GL_DEPTH_TEST);
  ZMR_DeviceGLChanged();
}
