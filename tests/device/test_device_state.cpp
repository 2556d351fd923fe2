// Transforms, render states, lights, materials, fog and the reset rules, read back from GL.
#include <cmath>
#include <limits>

#include "device/zmr_device.h"
#include "device_fixture.h"

namespace {

using Mat = std::array<float, 16>;

// The matrix a reset must give back; the tests compare both the device's stored copies and GL's
// own matrices with it.
const Mat kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Row-vector convention: translation in the fourth row.
const Mat kTranslate = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
// A different factor on each axis, so a product taken in the wrong order or a swapped row gives
// other numbers.
const Mat kScale = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};

// Checks all sixteen elements and names the index of each mismatch; in this layout elements 12 to
// 14 hold the translation.
void ExpectMatrix(const Mat& got, const Mat& want) {
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << "element " << i;
}

// Zero-filled before the query because GL writes only as many floats as the parameter has: four
// for a colour or position, three for a spot direction, one for a cutoff or attenuation. Callers
// index the result to match.
std::array<float, 4> GetLight(GLenum light, GLenum name) {
  std::array<float, 4> v{};
  glGetLightfv(light, name, v.data());
  return v;
}

TEST_F(DeviceTest, TransformsRejectTypesOutsideOneToThreeAndKeepTheStoredMatrix) {
  Mat m = kTranslate, other = kScale;
  ASSERT_EQ(pDev->SetTransform(ZMR_TS_WORLD, m.data()), 0);
  // The values on either side of the valid range, a negative one, and 0x10001, whose low 16 bits
  // are 1 and which would pass as valid if the type were narrowed to 16 bits.
  for (INT type : {0, 4, -1, 0x10001}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(pDev->SetTransform(type, other.data()), -1);
    EXPECT_EQ(pDev->GetTransform(type, m.data()), -1);
    EXPECT_EQ(pDev->SetTransformIdentity(type), -1);
  }
  EXPECT_EQ(pDev->SetTransform(ZMR_TS_VIEW, nullptr), -1);
  EXPECT_EQ(pDev->GetTransform(ZMR_TS_VIEW, nullptr), -1);
  Mat got{};
  // None of the refused calls may have disturbed the world matrix, neither the stored copy nor the
  // one in GL. No view has been set, so modelview equals the world alone.
  ASSERT_EQ(pDev->GetTransform(ZMR_TS_WORLD, got.data()), 0);
  ExpectMatrix(got, kTranslate);
  ExpectMatrix(GetMatrix(GL_MODELVIEW_MATRIX), kTranslate);
}

TEST_F(DeviceTest, ProjectionResetsTheViewportAndLeavesProjectionModeSelected) {
  Mat proj = kScale;
  // The viewport is spoiled before both passes, so the second proves that setting the same
  // projection again still resets it. A caller with a viewport of its own must set it after the
  // projection.
  for (int pass = 0; pass < 2; ++pass) {
    glViewport(3, 4, 5, 6);
    ASSERT_EQ(pDev->SetTransform(ZMR_TS_PROJECTION, proj.data()), 0);
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[0], 0);
    EXPECT_EQ(vp[1], 0);
    EXPECT_EQ(vp[2], kScnW);
    EXPECT_EQ(vp[3], kScnH);
  }
  // Code that calls GL matrix functions directly after this must select its matrix mode first, or
  // it will change the projection.
  EXPECT_EQ(GetInt(GL_MATRIX_MODE), GL_PROJECTION);
  ExpectMatrix(GetMatrix(GL_PROJECTION_MATRIX), kScale);
}

TEST_F(DeviceTest, ModelViewIsWorldTimesView) {
  Mat world = kTranslate, view = kScale;
  ASSERT_EQ(pDev->SetTransform(ZMR_TS_WORLD, world.data()), 0);
  ASSERT_EQ(pDev->SetTransform(ZMR_TS_VIEW, view.data()), 0);
  // Translation scaled by the view: (5*2, 6*3, 7*4); view times world would keep (5, 6, 7).
  const Mat want = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 10, 18, 28, 1};
  EXPECT_EQ(GetInt(GL_MATRIX_MODE), GL_MODELVIEW);
  ExpectMatrix(GetMatrix(GL_MODELVIEW_MATRIX), want);
}

// SetTransformIdentity changes only the stored matrix. GL goes on drawing with the old product
// until SetTransform sends a world or view matrix.
TEST_F(DeviceTest, IdentityWorldReachesGlOnlyWithTheNextWorldOrViewTransform) {
  Mat world = kTranslate, got{};
  ASSERT_EQ(pDev->SetTransform(ZMR_TS_WORLD, world.data()), 0);
  ASSERT_EQ(pDev->SetTransformIdentity(ZMR_TS_WORLD), 0);
  ASSERT_EQ(pDev->GetTransform(ZMR_TS_WORLD, got.data()), 0);
  ExpectMatrix(got, kIdentity);
  ExpectMatrix(GetMatrix(GL_MODELVIEW_MATRIX), kTranslate);

  // An identity view adds nothing of its own, so a leftover world would still show here as 5, 6, 7
  // in the fourth row.
  Mat view = kIdentity;
  ASSERT_EQ(pDev->SetTransform(ZMR_TS_VIEW, view.data()), 0);
  ExpectMatrix(GetMatrix(GL_MODELVIEW_MATRIX), kIdentity);
}

// One state carries two settings. GL_FRONT and GL_BACK choose the face and leave the switch alone;
// other values leave the face alone, with 0 switching culling off and non-zero switching it on.
// GL_FRONT_AND_BACK therefore counts as a plain "on".
TEST_F(DeviceTest, CullFaceValuesSelectTheFaceOrSwitchCulling) {
  struct Case {
    INT value;
    GLint wantMode;
    GLboolean wantEnabled;
  };
  // Starts with culling off and back faces selected; each row follows the previous one.
  const Case cases[] = {
      {GL_FRONT, GL_FRONT, GL_FALSE}, {GL_BACK, GL_BACK, GL_FALSE},          {1, GL_BACK, GL_TRUE},
      {2, GL_BACK, GL_TRUE},          {GL_FRONT_AND_BACK, GL_BACK, GL_TRUE}, {0, GL_BACK, GL_FALSE},
  };
  glDisable(GL_CULL_FACE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(pDev->SetRenderState(ZMR_RS_CULL_FACE, c.value), 0);
    EXPECT_EQ(GetInt(GL_CULL_FACE_MODE), c.wantMode);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), c.wantEnabled);
  }
  // Despite its name this state sets the winding that counts as front-facing, not the face that is
  // culled.
  pDev->SetRenderState(ZMR_RS_CULL_MODE, GL_CW);
  EXPECT_EQ(GetInt(GL_FRONT_FACE), GL_CW);
  pDev->SetRenderState(ZMR_RS_SHADE_MODEL, GL_FLAT);
  EXPECT_EQ(GetInt(GL_SHADE_MODEL), GL_FLAT);
}

TEST_F(DeviceTest, SwitchStatesFollowZeroOrNonZero) {
  // The same constant goes to SetRenderState and to glIsEnabled, so these states must keep the
  // values of the GL capabilities they switch.
  for (INT state : {ZMR_RS_DEPTH_TEST, ZMR_RS_BLEND, ZMR_RS_FOG, ZMR_RS_LIGHTING, ZMR_RS_LIGHT0,
                    ZMR_RS_LIGHT7}) {
    SCOPED_TRACE(state);
    // A negative value shows that the test is for non-zero, not for 1 or for a positive number.
    EXPECT_EQ(pDev->SetRenderState(state, -5), 0);
    EXPECT_TRUE(glIsEnabled(state));
    EXPECT_EQ(pDev->SetRenderState(state, 0), 0);
    EXPECT_FALSE(glIsEnabled(state));
  }
  // A data state given a number does nothing.
  EXPECT_EQ(pDev->SetRenderState(ZMR_RS_LIGHT0_DATA, 1), 0);
  EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
  pDev->SetStatusEnable(GL_TEXTURE_2D);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  pDev->SetStatusDisable(GL_TEXTURE_2D);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(DeviceTest, ClearColourFromArgbReachesTheFrameBuffer) {
  // The cast picks the integer overload. 0xFF006699 splits into alpha 255, red 0, green 0x66 = 102
  // and blue 0x99 = 153, which become 1.0, 0.0, 0.4 and 0.6.
  ASSERT_EQ(pDev->SetRenderState(ZMR_RS_CLEAR_COLOR, (INT)0xFF006699), 0);
  float c[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
  EXPECT_FLOAT_EQ(c[0], 0.0f);
  EXPECT_NEAR(c[1], 0.4f, 1e-6);
  EXPECT_NEAR(c[2], 0.6f, 1e-6);
  EXPECT_FLOAT_EQ(c[3], 1.0f);
  ASSERT_EQ(pDev->Clear(ZMR_CLEAR_COLOR_BUFFER | ZMR_CLEAR_DEPTH_BUFFER), 0);
  EXPECT_EQ(Pixel(0, 0), (std::array<int, 4>{0, 102, 153, 255}));
  EXPECT_EQ(Pixel(kScnW - 1, kScnH - 1), (std::array<int, 4>{0, 102, 153, 255}));

  float rgba[4] = {1.0f, 0.0f, 0.2f, 1.0f};
  // The pointer overload reads four floats in red, green, blue, alpha order, unlike the packed
  // form; 0.2 * 255 gives the 51 read back.
  ASSERT_EQ(pDev->SetRenderState(ZMR_RS_CLEAR_COLOR, (void*)rgba), 0);
  pDev->Clear(ZMR_CLEAR_COLOR_BUFFER);
  EXPECT_EQ(CenterRgb(), (std::array<int, 3>{255, 0, 51}));
}

TEST_F(DeviceTest, BlendFactorsStartAsSourceAlphaAndOneMinusSourceAlpha) {
  // GL takes both factors in one call, so setting one must send the other from its stored value.
  // The source set here has to survive the later change of destination.
  ASSERT_EQ(pDev->SetRenderState(ZMR_RS_BLEND_SRC, GL_ONE), 0);
  EXPECT_EQ(GetInt(GL_BLEND_SRC), GL_ONE);
  EXPECT_EQ(GetInt(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
  ASSERT_EQ(pDev->SetRenderState(ZMR_RS_BLEND_DEST, GL_ZERO), 0);
  EXPECT_EQ(GetInt(GL_BLEND_SRC), GL_ONE);
  EXPECT_EQ(GetInt(GL_BLEND_DST), GL_ZERO);
}

// Matrices, clear colour and vertex format are shared between device objects, so merely
// constructing another one resets them under pDev. The blend factors are shared too but outlive
// the construction.
TEST_F(DeviceTest, ANewDeviceResetsColourAndMatricesButKeepsBlendFactors) {
  Mat world = kTranslate;
  pDev->SetTransform(ZMR_TS_WORLD, world.data());
  pDev->SetRenderState(ZMR_RS_CLEAR_COLOR, (INT)0xFFFFFFFF);
  pDev->SetRenderState(ZMR_RS_BLEND_SRC, GL_ONE);
  pDev->SetFVF(ZMR_FVF_XYZ | ZMR_FVF_DIFFUSE);
  { CZmrDevice other; }  // construction alone, never set up

  // The world is identity again, and the format position only: vertex colours are not read.
  Mat view = kIdentity;
  pDev->SetTransform(ZMR_TS_VIEW, view.data());
  // Four floats per vertex, 16 bytes apart: a position, then zero bits where a diffuse colour
  // would sit. Had the old format survived, that zero colour would replace the blue set below.
  const float strip[4][4] = {{-1, -1, 0, 0}, {1, -1, 0, 0}, {-1, 1, 0, 0}, {1, 1, 0, 0}};
  pDev->SetColor(0.0f, 0.0f, 1.0f, 1.0f);
  ASSERT_EQ(pDev->DrawPrimitiveUPf(GL_TRIANGLE_STRIP, 0, 4, strip, 16), 0);
  EXPECT_EQ(CenterRgb(), (std::array<int, 3>{0, 0, 255}));

  Mat got{};
  pDev->GetTransform(ZMR_TS_WORLD, got.data());
  ExpectMatrix(got, kIdentity);
  // Sends the stored clear colour to GL. White was set earlier, so reading 0, 17, 34 shows that
  // the constructor restored the default.
  ZmrDev_ApplyClearColor();
  pDev->Clear(ZMR_CLEAR_COLOR_BUFFER);
  EXPECT_EQ(CenterRgb(), (std::array<int, 3>{0, 0x11, 0x22}));
  // Changing the destination sends the stored source along with it, which reveals whether the
  // constructor had reset that source.
  pDev->SetRenderState(ZMR_RS_BLEND_DEST, GL_ZERO);
  EXPECT_EQ(GetInt(GL_BLEND_SRC), GL_ONE);
}

TEST_F(DeviceTest, LightRecordSendsOnlyTheMembersItsGuardsAllow) {
  const float mark[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  glMatrixMode(GL_MODELVIEW);
  // GL multiplies a light position by the current modelview matrix when it is set, so only an
  // identity matrix lets the values read back unchanged.
  glLoadIdentity();
  glLightfv(GL_LIGHT2, GL_AMBIENT, mark);
  glLightfv(GL_LIGHT2, GL_POSITION, mark);
  glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30.0f);

  // With alpha and w at 0, the colours and the position count as absent and GL's earlier values
  // stay.
  ZMR_LIGHT zero = {};
  ASSERT_EQ(pDev->SetRenderState(ZMR_RS_LIGHT2_DATA, (void*)&zero), 0);
  EXPECT_EQ(GetLight(GL_LIGHT2, GL_AMBIENT), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_EQ(GetLight(GL_LIGHT2, GL_POSITION), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f}));

  ZMR_LIGHT l = {};
  l.fAmbient[0] = 0.9f;  // alpha 0: kept
  l.fDiffuse[1] = 0.5f;
  l.fDiffuse[3] = 1.0f;
  l.fPosition[0] = 1.0f;  // w 0: a directional light is never sent
  // NaN counts as "no cutoff". The 30 checked below has also outlived the zero record, so a cutoff
  // of 0 is not sent either.
  l.fSpotCutoff = std::numeric_limits<float>::quiet_NaN();
  l.fAttenuationL = 2.0f;
  ASSERT_EQ(pDev->SetRenderState(ZMR_RS_LIGHT2_DATA, (void*)&l), 0);
  EXPECT_EQ(GetLight(GL_LIGHT2, GL_AMBIENT)[0], 0.25f);
  EXPECT_EQ(GetLight(GL_LIGHT2, GL_DIFFUSE), (std::array<float, 4>{0.0f, 0.5f, 0.0f, 1.0f}));
  EXPECT_EQ(GetLight(GL_LIGHT2, GL_POSITION)[0], 0.25f);
  EXPECT_EQ(GetLight(GL_LIGHT2, GL_SPOT_CUTOFF)[0], 30.0f);
  EXPECT_EQ(GetLight(GL_LIGHT2, GL_LINEAR_ATTENUATION)[0], 2.0f);
  // Filling in a light's data does not switch it on; that takes the separate light state.
  EXPECT_FALSE(glIsEnabled(GL_LIGHT2));

  l.fPosition[3] = 1.0f;
  l.fSpotDir[2] = -1.0f;
  l.fSpotDir[3] = 1.0f;
  l.fSpotCutoff = 45.0f;
  ASSERT_EQ(pDev->SetRenderState(ZMR_RS_LIGHT2_DATA, (void*)&l), 0);
  EXPECT_EQ(GetLight(GL_LIGHT2, GL_POSITION), (std::array<float, 4>{1.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(GetLight(GL_LIGHT2, GL_SPOT_DIRECTION)[2], -1.0f);
  EXPECT_EQ(GetLight(GL_LIGHT2, GL_SPOT_CUTOFF)[0], 45.0f);
}

TEST_F(DeviceTest, MaterialRecordSendsOnlyTheMembersItsGuardsAllow) {
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 12.0f);
  ZMR_MATERIAL m = {};
  // OpenGL ES 1.1 accepts only this face for setting materials, while the queries below must name
  // a single face.
  m.nFace = GL_FRONT_AND_BACK;
  m.fEmission[0] = 0.5f;
  m.fEmission[3] = 1.0f;
  m.fSpecular[0] = 0.7f;  // alpha 0: kept
  ASSERT_EQ(pDev->SetRenderState(ZMR_RS_MATERIAL_DATA, (void*)&m), 0);
  std::array<float, 4> v{};
  glGetMaterialfv(GL_FRONT, GL_EMISSION, v.data());
  EXPECT_EQ(v, (std::array<float, 4>{0.5f, 0.0f, 0.0f, 1.0f}));
  glGetMaterialfv(GL_FRONT, GL_SPECULAR, v.data());
  EXPECT_EQ(v, (std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f}));
  // The record's shininess is 0, which is not sent, so the 12 set at the start remains.
  glGetMaterialfv(GL_FRONT, GL_SHININESS, v.data());
  EXPECT_EQ(v[0], 12.0f);
}

TEST_F(DeviceTest, FogRecordAlwaysSendsAllFourValues) {
  // Alpha 0 and start 0 would hold back a light's members; fog has no such guards, so zeros are
  // sent as real values.
  ZMR_FOG f = {{0.1f, 0.2f, 0.3f, 0.0f}, (FLOAT)GL_LINEAR, 0.0f, 50.0f};
  ASSERT_EQ(pDev->SetRenderState(ZMR_RS_FOG_DATA, (void*)&f), 0);
  float c[4] = {};
  glGetFloatv(GL_FOG_COLOR, c);
  EXPECT_FLOAT_EQ(c[2], 0.3f);
  EXPECT_EQ(GetInt(GL_FOG_MODE), GL_LINEAR);
  float v = -1;
  glGetFloatv(GL_FOG_START, &v);
  EXPECT_EQ(v, 0.0f);
  glGetFloatv(GL_FOG_END, &v);
  EXPECT_EQ(v, 50.0f);
}

TEST_F(DeviceTest, NullRecordsAreRefusedWithoutTouchingGl) {
  for (INT state : {(INT)ZMR_RS_CLEAR_COLOR, (INT)ZMR_RS_FOG_DATA, (INT)ZMR_RS_LIGHT0_DATA,
                    (INT)ZMR_RS_LIGHT7_DATA, (INT)ZMR_RS_MATERIAL_DATA}) {
    SCOPED_TRACE(state);
    EXPECT_EQ(pDev->SetRenderState(state, (void*)nullptr), -1);
  }
  // Null is refused only where a state reads a record; a plain switch given a null pointer reports
  // success.
  EXPECT_EQ(pDev->SetRenderState(ZMR_RS_BLEND, (void*)nullptr), 0);
  EXPECT_EQ(pDev->SetColor(nullptr), -1);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(DeviceTest, SlotsKeepWhatIsStoredInThem) {
  struct Slot {
    void (*set)(PZMR_DEVICE, ZMR_HANDLE);
    ZMR_HANDLE (*get)(PZMR_DEVICE);
  };
// Builds one setter and getter pair from a slot's name. The lambdas capture nothing, so they
// convert to the plain function pointers in Slot.
#define SLOT(name)                                        \
  Slot {                                                  \
    [](PZMR_DEVICE d, ZMR_HANDLE p) { d->Set##name(p); }, \
        [](PZMR_DEVICE d) { return d->Get##name(); }      \
  }
  const Slot slots[8] = {SLOT(MainApp),   SLOT(Sprite),    SLOT(Input),     SLOT(Network),
                         SLOT(UserData1), SLOT(UserData2), SLOT(UserData3), SLOT(UserData4)};
#undef SLOT
  int marks[8];
  for (const Slot& s : slots) EXPECT_EQ(s.get(pDev), nullptr);
  // All eight are stored before the first is read back, so two slots sharing storage would show
  // the later address. Only the addresses of marks matter; its values are never read.
  for (int i = 0; i < 8; ++i) slots[i].set(pDev, &marks[i]);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(slots[i].get(pDev), &marks[i]) << "slot " << i;
}

}  // namespace
