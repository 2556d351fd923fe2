// Vertex formats and strides, float and fixed draws, texture stages and buffer draws,
// checked on the pixels drawn and on the GL state left behind.
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "device/zmr_device.h"
#include "device_fixture.h"
#include "fake_texture.h"

namespace {

using Rgb = std::array<int, 3>;

// 2 by 2 texels: red, green on the bottom row, blue, white on the top.
GLuint MakeCheckerTexture() {
  // GL takes the bottom row first, four bytes to a texel.
  const GLubyte texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  // GL's default minifying filter needs mipmaps; with level 0 alone the texture would be
  // incomplete and not sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  // The binding was changed with plain GL calls, so the device must be told not to rely on what it
  // remembers of the GL state.
  ZMR_DeviceGLChanged();
  return name;
}

// The order matters: DoDraw and the format test compare values with <= and >= to tell the four
// draws through the device from the four free ones.
enum class Draw {
  UPf,
  IndexedUPf,
  UPi,
  IndexedUPi,
  FreeUPf,
  FreeIndexedUPf,
  FreeUPi,
  FreeIndexedUPi
};
const Draw kAllDraws[] = {Draw::UPf,     Draw::IndexedUPf,     Draw::UPi,     Draw::IndexedUPi,
                          Draw::FreeUPf, Draw::FreeIndexedUPf, Draw::FreeUPi, Draw::FreeIndexedUPi};

// Tells whether positions and normals are fixed point. The device's own fixed draws still take
// float texture coordinates, which is why IsFixedUv is a separate question.
bool IsFixed(Draw d) {
  return d == Draw::UPi || d == Draw::IndexedUPi || d == Draw::FreeUPi || d == Draw::FreeIndexedUPi;
}
// Only the free fixed-point helpers read the texture coordinates as fixed point.
bool IsFixedUv(Draw d) { return d == Draw::FreeUPi || d == Draw::FreeIndexedUPi; }

// A screen-filling quad (a triangle strip) in the interleaved order position, normal, colour,
// texture coordinates; padding bytes hold a value that no member uses.
std::vector<BYTE> MakeQuad(INT format, INT stride, bool fixedPos, bool fixedUv, const BYTE rgba[4],
                           float uvScale = 1.0f) {
  // In strip order: bottom left, bottom right, top left, top right. With identity matrices -1 to 1
  // covers the whole viewport.
  const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  std::vector<BYTE> data(4 * stride, 0xA5);
  auto put = [](BYTE* dst, float v, bool fixed) {
    if (fixed) {
      // 16.16 fixed point: 1.0 becomes 65536 and -1.0 becomes -65536.
      const int32_t f = (int32_t)(v * 65536.0f);
      std::memcpy(dst, &f, 4);
    } else {
      std::memcpy(dst, &v, 4);
    }
  };
  for (int i = 0; i < 4; ++i) {
    // Each vertex starts at its stride, and v then steps over the members that are present.
    // Position and colour with stride 20 fill 16 bytes and leave the last 4 as padding.
    BYTE* v = data.data() + i * stride;
    const float pos[3] = {corners[i][0], corners[i][1], 0.0f};
    for (int k = 0; k < 3; ++k) put(v + 4 * k, pos[k], fixedPos);
    v += 12;
    if (format & ZMR_FVF_NORMAL) {
      const float n[3] = {0.0f, 0.0f, 1.0f};
      for (int k = 0; k < 3; ++k) put(v + 4 * k, n[k], fixedPos);
      v += 12;
    }
    if (format & ZMR_FVF_DIFFUSE) {
      std::memcpy(v, rgba, 4);
      v += 4;
    }
    if (format & ZMR_FVF_TEX1) {
      // Maps the corner from -1..1 to 0..uvScale: corner 1 with a scale of 2 gives 2.0.
      put(v, (corners[i][0] + 1) / 2 * uvScale, fixedUv);
      put(v + 4, (corners[i][1] + 1) / 2 * uvScale, fixedUv);
    }
  }
  return data;
}

// Two triangles over the strip's four vertices.
const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

INT DoDraw(PZMR_DEVICE dev, Draw d, INT format, const void* vtx, INT stride) {
  // The device's draws take their format from SetFVF, while the free ones get it as an argument.
  // -100 keeps a failed set-up apart from the -1 of a refused draw.
  if (d <= Draw::IndexedUPi && dev->SetFVF(format) != 0) return -100;
  switch (d) {
    case Draw::UPf: return dev->DrawPrimitiveUPf(GL_TRIANGLE_STRIP, 0, 4, vtx, stride);
    case Draw::IndexedUPf:
      return dev->DrawIndexedPrimitiveUPf(GL_TRIANGLES, 6, kQuadIndices, vtx, stride);
    case Draw::UPi: return dev->DrawPrimitiveUPi(GL_TRIANGLE_STRIP, 0, 4, vtx, stride);
    case Draw::IndexedUPi:
      return dev->DrawIndexedPrimitiveUPi(GL_TRIANGLES, 6, kQuadIndices, vtx, stride);
    case Draw::FreeUPf: return ZMR_DrawPrimitiveUPf(format, GL_TRIANGLE_STRIP, 0, 4, vtx, stride);
    case Draw::FreeIndexedUPf:
      return ZMR_DrawIndexedPrimitiveUPf(format, GL_TRIANGLES, 6, kQuadIndices, vtx, stride);
    case Draw::FreeUPi: return ZMR_DrawPrimitiveUPi(format, GL_TRIANGLE_STRIP, 0, 4, vtx, stride);
    case Draw::FreeIndexedUPi:
      return ZMR_DrawIndexedPrimitiveUPi(format, GL_TRIANGLES, 6, kQuadIndices, vtx, stride);
  }
  return -100;
}

class DrawTest : public DeviceTest {
 protected:
  void ClearBlack() {
    // The colour is stored as a render state first and used by the Clear that follows. The cast is
    // there because the value is too large for a signed INT.
    pDev->SetRenderState(ZMR_RS_CLEAR_COLOR, (INT)0xFF000000);
    pDev->Clear(ZMR_CLEAR_COLOR_BUFFER);
  }
  // Draws a textured quad with format XYZ | DIFFUSE | TEX1 and a grey vertex colour.
  // With the normal the coordinates move from byte 16 to byte 28.
  INT DrawTexturedQuad(float uvScale = 1.0f, bool bNormal = false) {
    const BYTE grey[4] = {128, 128, 128, 255};
    const INT format =
        ZMR_FVF_XYZ | ZMR_FVF_DIFFUSE | ZMR_FVF_TEX1 | (bNormal ? ZMR_FVF_NORMAL : 0);
    // 12 bytes of position, 4 of colour and 8 of coordinates make 24; the normal adds 12.
    const INT stride = bNormal ? 36 : 24;
    auto quad = MakeQuad(format, stride, false, false, grey, uvScale);
    pDev->SetFVF(format);
    return pDev->DrawPrimitiveUPf(GL_TRIANGLE_STRIP, 0, 4, quad.data(), stride);
  }
  // Asks about the texture bound on the active unit, so the answer depends on which unit the last
  // draw or glActiveTexture left active.
  static GLint TexParam(GLenum name) {
    GLint v = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
    return v;
  }
  // The mode also belongs to the active unit.
  static GLint EnvMode() {
    GLint v = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &v);
    return v;
  }
};

TEST_F(DrawTest, EveryFormatAndStrideReadsItsMembersAtTheRightBytes) {
  struct Case {
    INT format;
    INT stride;
    Rgb want;
  };
  // Formats without a colour member draw with the current colour (green); the others with the
  // vertex colour, whose place moves behind the normal when there is one.
  const Case cases[] = {
      {ZMR_FVF_XYZ, 12, {0, 255, 0}},
      {ZMR_FVF_XYZ | ZMR_FVF_DIFFUSE, 16, {200, 40, 10}},
      {ZMR_FVF_XYZ | ZMR_FVF_DIFFUSE, 20, {200, 40, 10}},
      {ZMR_FVF_XYZ | ZMR_FVF_NORMAL, 24, {0, 255, 0}},
      {ZMR_FVF_XYZ | ZMR_FVF_NORMAL | ZMR_FVF_DIFFUSE, 28, {200, 40, 10}},
      {ZMR_FVF_XYZ | ZMR_FVF_NORMAL | ZMR_FVF_DIFFUSE | ZMR_FVF_TEX1, 36, {200, 40, 10}},
      {ZMR_FVF_XYZ | ZMR_FVF_TEX1, 20, {0, 255, 0}},
  };
  const BYTE rgba[4] = {200, 40, 10, 255};
  for (const Case& c : cases) {
    // Runs each format through all eight draws one after another, so arrays left enabled by the
    // format before would show up in the checks below.
    for (Draw d : kAllDraws) {
      SCOPED_TRACE(testing::Message()
                   << "format " << c.format << " stride " << c.stride << " draw " << (int)d);
      // The vertex data must match the way the draw reads it; a fixed draw given floats would put
      // the corners in the wrong places.
      auto quad = MakeQuad(c.format, c.stride, IsFixed(d), IsFixedUv(d), rgba);
      ClearBlack();
      // Set again for each draw, because GL leaves the current colour undefined after a draw with
      // a colour array.
      pDev->SetColor(0.0f, 1.0f, 0.0f, 1.0f);
      ASSERT_EQ(DoDraw(pDev, d, c.format, quad.data(), c.stride), 0);
      // A corner and the centre together also catch a quad that covers just part of the window.
      EXPECT_EQ(RgbAt(1, 1), c.want);
      EXPECT_EQ(CenterRgb(), c.want);
      // The arrays stay on the draw's own members, and on no member an earlier format had.
      const bool bFree = d >= Draw::FreeUPf;
      EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
      EXPECT_EQ(glIsEnabled(GL_COLOR_ARRAY), (c.format & ZMR_FVF_DIFFUSE) != 0);
      EXPECT_EQ(glIsEnabled(GL_NORMAL_ARRAY), (c.format & ZMR_FVF_NORMAL) != 0);
      // No texture is set in this test, so the device's draws leave the coordinates out; the free
      // draws go by the format alone.
      EXPECT_EQ(glIsEnabled(GL_TEXTURE_COORD_ARRAY), bFree && (c.format & ZMR_FVF_TEX1));
    }
  }
}

TEST_F(DrawTest, NullDataNegativeStrideOrAFormatWithoutPositionDrawsNothing) {
  const BYTE rgba[4] = {200, 40, 10, 255};
  auto quad = MakeQuad(ZMR_FVF_XYZ | ZMR_FVF_DIFFUSE, 16, false, false, rgba);
  // Any draw would disable this array again.
  glEnableClientState(GL_NORMAL_ARRAY);
  // The array was enabled behind the device's back, so its memory of the GL state is dropped.
  ZMR_DeviceGLChanged();
  pDev->SetFVF(ZMR_FVF_XYZ | ZMR_FVF_DIFFUSE);
  EXPECT_EQ(pDev->DrawPrimitiveUPf(GL_TRIANGLE_STRIP, 0, 4, nullptr, 16), -1);
  EXPECT_EQ(pDev->DrawPrimitiveUPi(GL_TRIANGLE_STRIP, 0, 4, nullptr, 16), -1);
  EXPECT_EQ(pDev->DrawIndexedPrimitiveUPf(GL_TRIANGLES, 6, kQuadIndices, nullptr, 16), -1);
  EXPECT_EQ(pDev->DrawIndexedPrimitiveUPi(GL_TRIANGLES, 6, nullptr, quad.data(), 16), -1);
  EXPECT_EQ(pDev->DrawIndexedPrimitiveUPf(GL_TRIANGLES, 6, nullptr, quad.data(), 16), -1);
  EXPECT_EQ(ZMR_DrawPrimitiveUPf(ZMR_FVF_XYZ, GL_TRIANGLE_STRIP, 0, 4, nullptr, 16), -1);
  // The data is good here; the draw is refused because the format has no position.
  EXPECT_EQ(ZMR_DrawPrimitiveUPi(ZMR_FVF_DIFFUSE, GL_TRIANGLE_STRIP, 0, 4, quad.data(), 16), -1);
  EXPECT_EQ(ZMR_DrawIndexedPrimitiveUPf(ZMR_FVF_XYZ, GL_TRIANGLES, 6, nullptr, quad.data(), 16),
            -1);
  EXPECT_EQ(ZMR_DrawIndexedPrimitiveUPi(ZMR_FVF_XYZ, GL_TRIANGLES, 6, kQuadIndices, nullptr, 16),
            -1);
  EXPECT_EQ(pDev->DrawPrimitiveUPf(GL_TRIANGLE_STRIP, 0, 4, quad.data(), -16), -1);
  EXPECT_EQ(
      ZMR_DrawIndexedPrimitiveUPf(ZMR_FVF_XYZ, GL_TRIANGLES, 6, kQuadIndices, quad.data(), -4), -1);
  // The array is still on, so the refusals came before any array was set up.
  EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));

  // A format without position is refused and the old one stays in force.
  EXPECT_EQ(pDev->SetFVF(ZMR_FVF_DIFFUSE | ZMR_FVF_TEX1), -1);
  ClearBlack();
  // The quad's colour lies at byte 12, so the right pixel colour shows that position and colour is
  // still the format in use.
  ASSERT_EQ(pDev->DrawPrimitiveUPf(GL_TRIANGLE_STRIP, 0, 4, quad.data(), 16), 0);
  EXPECT_EQ(CenterRgb(), (Rgb{200, 40, 10}));
}

TEST_F(DrawTest, TexturedDrawAppliesStageZerosTables) {
  FakeTexture tex(MakeCheckerTexture());
  ASSERT_EQ(pDev->SetTexture(0, &tex), 0);
  // Defaults: repeat, linear, modulate.
  ASSERT_EQ(DrawTexturedQuad(), 0);
  EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), (GLint)tex.GetId());
  EXPECT_EQ(TexParam(GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(TexParam(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  EXPECT_EQ(TexParam(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  EXPECT_EQ(EnvMode(), GL_MODULATE);

  // These calls fill the tables of stage 0 and nothing more; the check before the next draw still
  // finds the old filter.
  ASSERT_EQ(pDev->SetTextureAddressS(0, GL_CLAMP_TO_EDGE), 0);
  ASSERT_EQ(pDev->SetTextureAddressT(0, GL_CLAMP_TO_EDGE), 0);
  ASSERT_EQ(pDev->SetTextureFilterMin(0, GL_NEAREST), 0);
  ASSERT_EQ(pDev->SetTextureFilterMag(0, GL_NEAREST), 0);
  ASSERT_EQ(pDev->SetTextureStageOp(0, GL_REPLACE), 0);
  // The tables reach GL only with the next draw.
  EXPECT_EQ(TexParam(GL_TEXTURE_MAG_FILTER), GL_LINEAR);

  // The normal moves the coordinates from byte 16 to byte 28, and the picture must stay the same.
  for (bool bNormal : {false, true}) {
    SCOPED_TRACE(bNormal ? "with normal" : "without normal");
    ClearBlack();
    // Coordinates up to 2: with clamping the upper three quarters show the last texels.
    ASSERT_EQ(DrawTexturedQuad(2.0f, bNormal), 0);
    EXPECT_EQ(TexParam(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(TexParam(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(TexParam(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(TexParam(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(EnvMode(), GL_REPLACE);
    // At pixel 2 the coordinate is 2 * 2.5 / 64 = 0.08, in the first texel. At pixel 62 it is
    // 1.95, clamped to the last texel; with repeat it would wrap round to 0.95.
    EXPECT_EQ(RgbAt(2, 2), (Rgb{255, 0, 0}));
    EXPECT_EQ(RgbAt(kScnW - 2, 2), (Rgb{0, 255, 0}));
    EXPECT_EQ(RgbAt(2, kScnH - 2), (Rgb{0, 0, 255}));
    EXPECT_EQ(RgbAt(kScnW - 2, kScnH - 2), (Rgb{255, 255, 255}));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  }

  // Modulate with the grey vertex colour halves the white texel.
  pDev->SetTextureStageOp(0, GL_MODULATE);
  ASSERT_EQ(DrawTexturedQuad(2.0f), 0);
  const Rgb corner = RgbAt(kScnW - 2, kScnH - 2);
  // 255 * 128 / 255 is 128; the tolerance of 1 allows for rounding.
  EXPECT_NEAR(corner[0], 128, 1);
  EXPECT_NEAR(corner[2], 128, 1);

  // Turning the slot off disables texturing again: the vertex colour shows.
  ASSERT_EQ(pDev->SetTexture(0, nullptr), 0);
  // Checked before any draw: clearing a slot reaches GL at once, unlike the tables, which wait for
  // the next draw.
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), 0);
  ASSERT_EQ(DrawTexturedQuad(), 0);
  EXPECT_NEAR(CenterRgb()[1], 128, 1);
}

TEST_F(DrawTest, EmptyOrNamelessStageZeroLeavesTexturesOff) {
  FakeTexture tex(MakeCheckerTexture());
  // Name 0 is GL's way of saying no texture, so this slot is filled but has nothing to bind.
  FakeTexture nameless(0);
  struct Case {
    IZMR_Texture* slot0;
    IZMR_Texture* slot1;
  };
  // Two rows put a real texture in slot 1, to show that stage 1 isn't used while stage 0 has
  // nothing to draw with.
  const Case cases[] = {{nullptr, &tex}, {&nameless, &tex}, {&nameless, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot0 ? "nameless slot 0" : "empty slot 0");
    // Both slots are emptied first, so a row can't pass or fail on what the row before left
    // behind.
    pDev->SetTexture(0, nullptr);
    pDev->SetTexture(1, nullptr);
    pDev->SetTexture(0, c.slot0);
    pDev->SetTexture(1, c.slot1);
    ClearBlack();
    ASSERT_EQ(DrawTexturedQuad(), 0);
    // The plain grey of the vertices: neither texture has coloured it.
    EXPECT_EQ(CenterRgb(), (Rgb{128, 128, 128}));
    for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
      glActiveTexture(unit);
      EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
      EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), 0);
    }
  }
}

TEST_F(DrawTest, SecondStageUsesItsOwnTablesOnUnitOne) {
  // Two texture objects are needed because GL keeps filter and wrap with the texture, not with the
  // unit. With one shared texture the settings of stage 1 would overwrite those of stage 0.
  FakeTexture tex0(MakeCheckerTexture());
  FakeTexture tex1(MakeCheckerTexture());
  pDev->SetTexture(0, &tex0);
  pDev->SetTexture(1, &tex1);
  pDev->SetTextureFilterMag(1, GL_NEAREST);
  pDev->SetTextureAddressT(1, GL_CLAMP_TO_EDGE);
  pDev->SetTextureStageOp(1, GL_ADD);
  ASSERT_EQ(DrawTexturedQuad(), 0);

  // The draw sets up the units in order and leaves unit 1 active, so the plain reads that follow
  // are about unit 1 until the switch to unit 0.
  EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
  EXPECT_EQ(GetInt(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE1);
  EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), (GLint)tex1.GetId());
  EXPECT_EQ(TexParam(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  EXPECT_EQ(TexParam(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(EnvMode(), GL_ADD);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  glActiveTexture(GL_TEXTURE0);
  EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), (GLint)tex0.GetId());
  // Unit 0 keeps the default filter and mode: the settings for stage 1 went to its own tables.
  EXPECT_EQ(TexParam(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  EXPECT_EQ(EnvMode(), GL_MODULATE);
  // Both units keep their coordinate arrays until a draw without them: then neither has one.
  for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
    glClientActiveTexture(unit);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
  }
  ZMR_DeviceGLChanged();  // the units were switched above, behind the device's back
  const BYTE red[4] = {255, 0, 0, 255};
  auto quad = MakeQuad(ZMR_FVF_XYZ | ZMR_FVF_DIFFUSE, 16, false, false, red);
  pDev->SetFVF(ZMR_FVF_XYZ | ZMR_FVF_DIFFUSE);
  // A format without coordinates has to turn the coordinate array off on both units, not just on
  // the active one.
  ASSERT_EQ(pDev->DrawPrimitiveUPf(GL_TRIANGLE_STRIP, 0, 4, quad.data(), 16), 0);
  for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
    glClientActiveTexture(unit);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
  }
}

TEST_F(DrawTest, StagesOutsideZeroToThreeAreRefusedAndStoreNothing) {
  FakeTexture tex(MakeCheckerTexture());
  pDev->SetTexture(0, &tex);
  // -1 and 4 lie just outside the range. 4, 0x10 and the smallest INT have their two lowest bits
  // clear, so an index cut down to those bits would land on stage 0, and the checks after the loop
  // would see its settings changed.
  for (INT stage : {-1, 4, 0x10, (INT)0x80000000}) {
    SCOPED_TRACE(stage);
    EXPECT_EQ(pDev->SetTextureAddressS(stage, GL_CLAMP_TO_EDGE), -1);
    EXPECT_EQ(pDev->SetTextureAddressT(stage, GL_CLAMP_TO_EDGE), -1);
    EXPECT_EQ(pDev->SetTextureFilterMin(stage, GL_NEAREST), -1);
    EXPECT_EQ(pDev->SetTextureFilterMag(stage, GL_NEAREST), -1);
    EXPECT_EQ(pDev->SetTextureStageOp(stage, GL_REPLACE), -1);
    EXPECT_EQ(pDev->SetTexture(stage, nullptr), -1);
  }
  // A refused SetTexture must not switch the active unit either.
  EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
  ASSERT_EQ(DrawTexturedQuad(), 0);
  // Stage 0 still has its texture, so the refused null didn't clear it.
  EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), (GLint)tex.GetId());
  EXPECT_EQ(TexParam(GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(TexParam(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  EXPECT_EQ(EnvMode(), GL_MODULATE);
}

TEST_F(DrawTest, ClearingStageThreeLeavesUnitThreeActive) {
  // Even an empty slot is cleared on its own unit, and the device doesn't switch back. Plain GL
  // texture calls made after this act on unit 3.
  ASSERT_EQ(pDev->SetTexture(3, nullptr), 0);
  EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE3);
  EXPECT_EQ(GetInt(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE3);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(DrawTest, TexturedDrawWithoutCoordinatesLeavesTextureStateAlone) {
  FakeTexture tex(MakeCheckerTexture());
  pDev->SetTexture(0, &tex);
  // Set so that it would show: if this draw touched the texture state, the mode would read
  // GL_REPLACE below.
  pDev->SetTextureStageOp(0, GL_REPLACE);
  const BYTE rgba[4] = {200, 40, 10, 255};
  auto quad = MakeQuad(ZMR_FVF_XYZ | ZMR_FVF_DIFFUSE, 16, false, false, rgba);
  pDev->SetFVF(ZMR_FVF_XYZ | ZMR_FVF_DIFFUSE);
  ASSERT_EQ(pDev->DrawPrimitiveUPf(GL_TRIANGLE_STRIP, 0, 4, quad.data(), 16), 0);
  // The slot is filled, but without coordinates in the format the draw neither enables nor binds
  // the texture, and the vertex colour stands alone.
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), 0);
  EXPECT_EQ(EnvMode(), GL_MODULATE);
  EXPECT_EQ(CenterRgb(), (Rgb{200, 40, 10}));
}

TEST_F(DrawTest, ADrawRepeatedOnTheSameVerticesShowsWhatChangedBetween) {
  // The device skips its state for a draw set up as the last one was; each change here
  // comes between two draws of one vertex block and must show in the second.
  FakeTexture checker(MakeCheckerTexture());
  const GLubyte green[4] = {0, 255, 0, 255};
  GLuint nGreen = 0;
  glGenTextures(1, &nGreen);
  glBindTexture(GL_TEXTURE_2D, nGreen);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, green);
  ZMR_DeviceGLChanged();
  FakeTexture greenTex(nGreen);
  const BYTE grey[4] = {128, 128, 128, 255};
  const INT format = ZMR_FVF_XYZ | ZMR_FVF_DIFFUSE | ZMR_FVF_TEX1;
  // Every device draw below uses this one block, so pointer, stride and format stay equal, which
  // is when the device can skip its set-up.
  const auto quad = MakeQuad(format, 24, false, false, grey);
  struct Case {
    const char* what;
    std::function<void()> change;
    Rgb bottomLeft, topRight;
  };
  // Modulating a texel of 255 with the grey 128 gives 128, so an unchanged set-up shows (128, 0,
  // 0) and (128, 128, 128). GL_REPLACE ignores the grey and gives the full 255.
  const Case cases[] = {
      {"nothing", [] {}, {128, 0, 0}, {128, 128, 128}},
      {"the stage's combine operation",
       [&] { pDev->SetTextureStageOp(0, GL_REPLACE); },
       {255, 0, 0},
       {255, 255, 255}},
      {"the stage's texture", [&] { pDev->SetTexture(0, &greenTex); }, {0, 128, 0}, {0, 128, 0}},
      {"texturing, switched off by the program and told",
       [] {
         // Turned off with a plain GL call and then told, so the second draw must turn texturing
         // on again.
         glDisable(GL_TEXTURE_2D);
         ZMR_DeviceGLChanged();
       },
       {128, 0, 0},
       {128, 128, 128}},
      {"a free draw of the same vertices without texture coordinates",
       [&] {
         // Same address and stride but no coordinates, which turns the coordinate array off. The
         // device's next draw must not take this for its own last set-up.
         ZMR_DrawPrimitiveUPf(ZMR_FVF_XYZ | ZMR_FVF_DIFFUSE, GL_TRIANGLE_STRIP, 0, 4, quad.data(),
                              24);
       },
       {128, 0, 0},
       {128, 128, 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The change of an earlier row stays in the device's tables, so each row puts all of them back
    // before its first draw.
    pDev->SetTexture(0, &checker);
    pDev->SetTextureAddressS(0, GL_CLAMP_TO_EDGE);
    pDev->SetTextureAddressT(0, GL_CLAMP_TO_EDGE);
    pDev->SetTextureFilterMin(0, GL_NEAREST);
    pDev->SetTextureFilterMag(0, GL_NEAREST);
    pDev->SetTextureStageOp(0, GL_MODULATE);
    pDev->SetFVF(format);
    // This draw makes the set-up the last one used; its pixels are not looked at.
    ASSERT_EQ(pDev->DrawPrimitiveUPf(GL_TRIANGLE_STRIP, 0, 4, quad.data(), 24), 0);
    c.change();
    // Wipes the first draw, so that the pixels read below can come from the second alone.
    ClearBlack();
    ASSERT_EQ(pDev->DrawPrimitiveUPf(GL_TRIANGLE_STRIP, 0, 4, quad.data(), 24), 0);
    EXPECT_EQ(RgbAt(2, 2), c.bottomLeft);
    EXPECT_EQ(RgbAt(kScnW - 2, kScnH - 2), c.topRight);
  }
  // Empties the slot before the GL names go away.
  pDev->SetTexture(0, nullptr);
  glDeleteTextures(1, &nGreen);
}

TEST_F(DrawTest, FreeFixedHelperReadsFixedTextureCoordinatesAndBindsNothing) {
  // The helpers use whatever texture the caller bound; with fixed coordinates read as
  // floats the whole quad would sample the texel at (0, 0).
  const GLuint name = MakeCheckerTexture();
  // This time the caller does the texture set-up in plain GL, past the device's slots and tables.
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(GL_TEXTURE_2D);
  ZMR_DeviceGLChanged();
  const INT format = ZMR_FVF_XYZ | ZMR_FVF_TEX1;
  // The format has no colour member, so MakeQuad never copies these bytes.
  const BYTE unused[4] = {};
  auto quad = MakeQuad(format, 20, true, true, unused);
  ASSERT_EQ(ZMR_DrawPrimitiveUPi(format, GL_TRIANGLE_STRIP, 0, 4, quad.data(), 20), 0);
  EXPECT_EQ(RgbAt(2, 2), (Rgb{255, 0, 0}));
  // White here proves the fixed reading: 1.0 is stored as 65536, whose bits read as a float are
  // about 9e-41, so the corner would show the red texel at (0, 0).
  EXPECT_EQ(RgbAt(kScnW - 2, kScnH - 2), (Rgb{255, 255, 255}));
  EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), (GLint)name);
  EXPECT_EQ(TexParam(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
}

// Buffers over real GL buffer objects.
class GlBuffer {
 public:
  // Fills the buffer and unbinds it again, so that making one leaves no binding behind and a test
  // can still draw without buffers.
  GlBuffer(GLenum target, const void* data, GLsizeiptr size) : m_target(target) {
    glGenBuffers(1, &m_name);
    glBindBuffer(target, m_name);
    glBufferData(target, size, data, GL_STATIC_DRAW);
    glBindBuffer(target, 0);
  }
  // Needs the GL context. The buffers are locals of the test body, so they go before TearDown
  // destroys the device.
  ~GlBuffer() { glDeleteBuffers(1, &m_name); }
  INT BindBuffer() {
    glBindBuffer(m_target, m_name);
    return 7;  // a distinctive result: the device hands it back
  }

 private:
  GLenum m_target;
  GLuint m_name = 0;
};

class TestVB : public IZMR_VB, public GlBuffer {
 public:
  TestVB(const void* data, GLsizeiptr size) : GlBuffer(GL_ARRAY_BUFFER, data, size) {}
  INT Fill(ZMR_HANDLE, INT, BOOL) override { return 0; }
  // Ignores its argument and binds each time; the 7 from BindBuffer is what SetStreamSource must
  // return.
  INT Bind(BOOL) override { return BindBuffer(); }
  void SetOwner(ZMR_HANDLE) override {}
  ZMR_HANDLE GetOwner() override { return nullptr; }
};

class TestIB : public IZMR_IB, public GlBuffer {
 public:
  TestIB(const void* data, GLsizeiptr size, UINT fmt)
      : GlBuffer(GL_ELEMENT_ARRAY_BUFFER, data, size), m_nFmt(fmt) {}
  INT Fill(ZMR_HANDLE, INT, BOOL) override { return 0; }
  INT Bind(BOOL) override { return BindBuffer(); }
  void SetOwner(ZMR_HANDLE) override {}
  ZMR_HANDLE GetOwner() override { return nullptr; }
  // The GL type of the indices, which the device needs for the draw because the buffer itself
  // doesn't tell GL how wide they are.
  UINT GetFmt() override { return m_nFmt; }

 private:
  UINT m_nFmt;
};

TEST_F(DrawTest, BufferDrawUsesTheBoundBuffersAndTheirIndexType) {
  const float pos[12] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
  // Six indices of one byte each; read as 16-bit ones they would be wrong and run past the end of
  // the buffer.
  const GLubyte idx8[6] = {0, 1, 2, 2, 1, 3};
  TestVB vb(pos, sizeof(pos));
  TestIB ib(idx8, sizeof(idx8), GL_UNSIGNED_BYTE);

  // Without buffers offset 0 would be read from address 0.
  EXPECT_EQ(pDev->DrawIndexedPrimitivef(GL_TRIANGLES, 6), -1);

  // Both calls bind at once and pass on the buffer's own result.
  EXPECT_EQ(pDev->SetStreamSource(&vb), 7);
  EXPECT_EQ(pDev->SetIndices(&ib), 7);
  ClearBlack();
  pDev->SetColor(0.0f, 0.0f, 1.0f, 1.0f);
  ASSERT_EQ(pDev->DrawIndexedPrimitivef(GL_TRIANGLES, 6), 0);
  EXPECT_EQ(RgbAt(1, 1), (Rgb{0, 0, 255}));
  EXPECT_EQ(RgbAt(kScnW - 2, kScnH - 2), (Rgb{0, 0, 255}));
  EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_EQ(pDev->DrawPrimitivef(), 0);

  // A new device goes back to 16-bit indices; read as bytes these would not cover the corner.
  { CZmrDevice other; }
  TestIB ib16(kQuadIndices, sizeof(kQuadIndices), GL_UNSIGNED_SHORT);
  // Bound directly and not through SetIndices, so the device isn't told the type and has to be on
  // its default.
  ib16.BindBuffer();
  ClearBlack();
  ASSERT_EQ(pDev->DrawIndexedPrimitivef(GL_TRIANGLES, 6), 0);
  // As bytes on a little-endian machine the first six would be 0, 0, 1, 0, 2, 0: two triangles
  // with a repeated corner, which draw nothing. The new device has thus reset the index type that
  // pDev draws with, so that type is shared between devices.
  EXPECT_EQ(RgbAt(kScnW - 2, kScnH - 2), (Rgb{0, 0, 255}));

  // Needed before the user-memory draw below: while an array buffer is bound, GL takes vertex
  // pointers as offsets into it.
  EXPECT_EQ(pDev->SetStreamSource(nullptr), 0);
  EXPECT_EQ(GetInt(GL_ARRAY_BUFFER_BINDING), 0);
  // User-memory indices are 16-bit whatever the index buffer's type was.
  EXPECT_EQ(pDev->SetIndices(&ib), 7);
  // Unbound with plain GL, so the device keeps the byte type from SetIndices while GL reads the
  // indices from user memory again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  const BYTE rgba[4] = {200, 40, 10, 255};
  auto quad = MakeQuad(ZMR_FVF_XYZ | ZMR_FVF_DIFFUSE, 16, false, false, rgba);
  pDev->SetFVF(ZMR_FVF_XYZ | ZMR_FVF_DIFFUSE);
  ClearBlack();
  // Drawn with the 16-bit list; if the byte type were used here, the triangles would collapse and
  // the corner stay black.
  ASSERT_EQ(pDev->DrawIndexedPrimitiveUPf(GL_TRIANGLES, 6, kQuadIndices, quad.data(), 16), 0);
  EXPECT_EQ(RgbAt(kScnW - 2, kScnH - 2), (Rgb{200, 40, 10}));
  EXPECT_EQ(pDev->SetIndices(nullptr), 0);
  EXPECT_EQ(GetInt(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
}

}  // namespace
