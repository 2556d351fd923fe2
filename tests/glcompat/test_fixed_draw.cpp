// Fixed-point draws on desktop GL, which has no GL_FIXED arrays: what the device and the
// free helpers draw from 16.16 positions, normals and texture coordinates, read back.
#include <cstring>
#include <vector>

#include "../device/device_fixture.h"
#include "ZMR_GL.h"

namespace {

constexpr GLfixed X(double v) { return (GLfixed)(v * 65536.0); }

// A screen-covering quad as a strip, in exactly as many bytes as its four vertices take, so
// that reading past them is a heap overflow in the sanitizer build.
std::vector<BYTE> Quad(bool bNormal, bool bTexCoord, INT* pStride) {
  const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  std::vector<GLfixed> v;
  for (const auto& c : corners) {
    v.insert(v.end(), {X(c[0]), X(c[1]), 0});
    if (bNormal) v.insert(v.end(), {0, 0, X(1)});
    if (bTexCoord) v.insert(v.end(), {X((c[0] + 1) / 2), X((c[1] + 1) / 2)});
  }
  *pStride = (INT)(v.size() / 4 * sizeof(GLfixed));
  std::vector<BYTE> bytes(v.size() * sizeof(GLfixed));
  std::memcpy(bytes.data(), v.data(), bytes.size());
  return bytes;
}

const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

}  // namespace

class FixedDraw : public DeviceTest {};

TEST_F(FixedDraw, FreeHelpersConvertTextureCoordinates) {
  // Two texels, red on the left and blue on the right, copied unlit.
  const GLubyte texels[8] = {255, 0, 0, 255, 0, 0, 255, 255};
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(GL_TEXTURE_2D);

  INT stride = 0;
  const std::vector<BYTE> quad = Quad(false, true, &stride);
  const INT format = ZMR_FVF_XYZ | ZMR_FVF_TEX1;
  for (int indexed = 0; indexed < 2; ++indexed) {
    SCOPED_TRACE(indexed ? "indexed" : "strip");
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_EQ(indexed ? ZMR_DrawIndexedPrimitiveUPi(format, GL_TRIANGLES, 6, kQuadIndices,
                                                    quad.data(), stride)
                      : ZMR_DrawPrimitiveUPi(format, GL_TRIANGLE_STRIP, 0, 4, quad.data(), stride),
              0);
    EXPECT_EQ(RgbAt(4, kScnH / 2), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(RgbAt(kScnW - 4, kScnH / 2), (std::array<int, 3>{0, 0, 255}));
  }
  glDisable(GL_TEXTURE_2D);
  glDeleteTextures(1, &tex);
}

TEST_F(FixedDraw, DeviceDrawsConvertPositionsAndNormals) {
  // Lit by a white light straight along the normal: full white only with the normal (0, 0, 1).
  const GLfloat white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1}, toward[4] = {0, 0, 1, 0};
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glLightfv(GL_LIGHT0, GL_POSITION, toward);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glClearColor(0, 0, 0, 1);

  INT stride = 0;
  const std::vector<BYTE> quad = Quad(true, false, &stride);
  ASSERT_EQ(pDev->SetFVF(ZMR_FVF_XYZ | ZMR_FVF_NORMAL), 0);
  for (int indexed = 0; indexed < 2; ++indexed) {
    SCOPED_TRACE(indexed ? "indexed" : "strip");
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_EQ(
        indexed ? pDev->DrawIndexedPrimitiveUPi(GL_TRIANGLES, 6, kQuadIndices, quad.data(), stride)
                : pDev->DrawPrimitiveUPi(GL_TRIANGLE_STRIP, 0, 4, quad.data(), stride),
        0);
    EXPECT_EQ(RgbAt(1, 1), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(RgbAt(kScnW - 2, kScnH - 2), (std::array<int, 3>{255, 255, 255}));
  }
  // A shorter draw after a longer one reuses the scratch array: only its own vertices count.
  glClear(GL_COLOR_BUFFER_BIT);
  ASSERT_EQ(pDev->DrawPrimitiveUPi(GL_TRIANGLES, 0, 3, quad.data(), stride), 0);
  EXPECT_EQ(RgbAt(1, 1), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(RgbAt(kScnW - 2, kScnH - 2), (std::array<int, 3>{0, 0, 0}));
  glDisable(GL_LIGHTING);
}
