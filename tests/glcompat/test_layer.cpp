// The OpenGL ES compatibility layer on a real desktop GL context: each ES form set and read
// back through desktop GL's own queries, the fixed-point queries, the extension forwarding
// and the lines for what the driver lacks.
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../device/device_fixture.h"
#include "ZMR_GL.h"

namespace {

// Calls the OpenGL ES fixed-point and float entry points on a desktop context and checks the state
// they leave by reading it back through desktop GL's own queries. Most tests walk a table whose
// rows pair a setter with what must come back, check the GL error flag and compare. Fixed inputs
// are built by multiplying by 65536, so 0.5 becomes 32768; the values compared exactly are binary
// fractions, which lose nothing on the way. Guard values such as 99 and -7, and heap blocks of
// exact size, show a call that writes or reads more than the parameter's count. GL state stays
// from one row to the next, so row order can matter.
constexpr GLfixed X(double v) { return (GLfixed)(v * 65536.0); }

// Queries into 16 slots, enough for a matrix, and then cuts the result to the n values wanted. A
// slot that the query left alone still holds -7, so an answer that is too short fails the
// comparison.
std::vector<float> GetFloats(GLenum pname, int n) {
  std::vector<float> v(16, -7.0f);
  glGetFloatv(pname, v.data());
  v.resize(n);
  return v;
}

// Runs the call with stdout redirected and returns what it printed. Google Test allows one stdout
// capture at a time, so the call must not start another.
std::string Captured(const std::function<void()>& call) {
  testing::internal::CaptureStdout();
  call();
  // Puts text still waiting in stdio's buffer into the capture before it is read.
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// A caller's array of exactly n values, so that reading one more is a heap overflow that
// the sanitizer build reports.
std::unique_ptr<GLfixed[]> Exactly(std::initializer_list<GLfixed> values) {
  std::unique_ptr<GLfixed[]> p(new GLfixed[values.size()]);
  // Copies the values because the initializer list's own array does not outlive the call. The
  // caller must keep the returned pointer until GL has read the block.
  std::copy(values.begin(), values.end(), p.get());
  return p;
}

}  // namespace

// A match needs the whole blank-separated token, with letter case ignored, so a plain substring
// search would wrongly accept GL_ARB_multi.
TEST(FindExtension, ComparesWholeTokensWithoutWritingTheList) {
  // The two blanks after the first token would give a careless splitter an empty token, which the
  // empty name must not match.
  static const char kList[] = "GL_ARB_multitexture  GL_EXT_fog_coord GL_ARB_vertex_blend";
  struct Case {
    const char* sName;
    const char* sList;
    // 0 when the name is in the list, -1 when it is not; a null name or a null list also gives -1.
    INT nResult;
  } cases[] = {
      {"GL_ARB_multitexture", kList, 0},      // first token
      {"GL_ARB_vertex_blend", kList, 0},      // last token
      {"gl_ext_FOG_COORD", kList, 0},         // letters folded on both sides
      {"GL_ARB_multi", kList, -1},            // the beginning of a token
      {"GL_ARB_multitexture2", kList, -1},    // longer than a token
      {"GL_ARB_multitexture GL", kList, -1},  // across tokens
      {"", kList, -1},                        // an empty name is no token
      {"GL_ARB_vertex_blend", "", -1},        // empty list
      {"B", "  A   B  ", 0},                  // runs of blanks
      {nullptr, kList, -1},
      {"GL_ARB_multitexture", nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName ? c.sName : "(null)");
    EXPECT_EQ(FindExtension(c.sName, c.sList), c.nResult);
  }
  // The list lives in read-only memory: any write would have crashed above.
  EXPECT_STREQ(kList, "GL_ARB_multitexture  GL_EXT_fog_coord GL_ARB_vertex_blend");
}

class Layer : public DeviceTest {};

TEST_F(Layer, FixedAndFloatFormsReadBackThroughDesktopQueries) {
  glBindTexture(GL_TEXTURE_2D, 1);
  struct Case {
    const char* sName;
    std::function<void()> set;
    // The state that glGetFloatv reads back. A setter that changes two states, such as
    // glAlphaFuncx, needs a row for each one.
    GLenum nRead;
    // Its length is the number of values compared, so GL_DEPTH_RANGE lists two. Enums are small
    // enough to be exact as floats: GL_EXP2 is 2049, whereas a layer that converted it from 16.16
    // would pass about 0.03 and GL would refuse it.
    std::vector<float> expected;
  } cases[] = {
      {"glFogx mode passes the enum",
       [] { glFogx(GL_FOG_MODE, GL_EXP2); },
       GL_FOG_MODE,
       {(float)GL_EXP2}},
      {"glFogx density converts", [] { glFogx(GL_FOG_DENSITY, X(0.5)); }, GL_FOG_DENSITY, {0.5f}},
      {"glFogxv mode passes the enum",
       [] {
         // The fog mode is a single value, so a glFogxv that read four for every parameter, as the
         // colour needs, would run off this block.
         auto p = Exactly({GL_LINEAR});
         glFogxv(GL_FOG_MODE, p.get());
       },
       GL_FOG_MODE,
       {(float)GL_LINEAR}},
      {"glFogxv colour reads four",
       [] {
         auto p = Exactly({X(0.25), X(0.5), X(0.75), X(1)});
         glFogxv(GL_FOG_COLOR, p.get());
       },
       GL_FOG_COLOR,
       {0.25f, 0.5f, 0.75f, 1.0f}},
      {"glLightModelx two-sided passes the boolean",
       [] { glLightModelx(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE); },
       GL_LIGHT_MODEL_TWO_SIDE,
       {1.0f}},
      {"glLightModelxv ambient",
       [] {
         auto p = Exactly({X(0.5), X(0.25), 0, X(1)});
         glLightModelxv(GL_LIGHT_MODEL_AMBIENT, p.get());
       },
       GL_LIGHT_MODEL_AMBIENT,
       {0.5f, 0.25f, 0.0f, 1.0f}},
      {"glAlphaFuncx keeps the function, converts the reference",
       [] { glAlphaFuncx(GL_GREATER, X(0.25)); },
       GL_ALPHA_TEST_FUNC,
       {(float)GL_GREATER}},
      {"glAlphaFuncx reference",
       [] { glAlphaFuncx(GL_GREATER, X(0.25)); },
       GL_ALPHA_TEST_REF,
       {0.25f}},
      {"glClearColorx",
       [] { glClearColorx(X(0.5), 0, X(0.25), X(1)); },
       GL_COLOR_CLEAR_VALUE,
       {0.5f, 0.0f, 0.25f, 1.0f}},
      {"glClearDepthx", [] { glClearDepthx(X(0.25)); }, GL_DEPTH_CLEAR_VALUE, {0.25f}},
      {"glClearDepthf", [] { glClearDepthf(0.75f); }, GL_DEPTH_CLEAR_VALUE, {0.75f}},
      {"glDepthRangex", [] { glDepthRangex(X(0.25), X(0.5)); }, GL_DEPTH_RANGE, {0.25f, 0.5f}},
      {"glDepthRangef", [] { glDepthRangef(0.125f, 0.75f); }, GL_DEPTH_RANGE, {0.125f, 0.75f}},
      {"glColor4x",
       [] { glColor4x(X(1), X(0.5), 0, X(0.25)); },
       GL_CURRENT_COLOR,
       {1.0f, 0.5f, 0.0f, 0.25f}},
      {"glNormal3x",
       [] { glNormal3x(X(0.5), X(-1), X(2)); },
       GL_CURRENT_NORMAL,
       {0.5f, -1.0f, 2.0f}},
      {"glLineWidthx", [] { glLineWidthx(X(2)); }, GL_LINE_WIDTH, {2.0f}},
      {"glPointSizex", [] { glPointSizex(X(3)); }, GL_POINT_SIZE, {3.0f}},
      {"glPolygonOffsetx",
       [] { glPolygonOffsetx(X(1.5), X(-2)); },
       GL_POLYGON_OFFSET_UNITS,
       {-2.0f}},
      {"glMultiTexCoord4x",
       [] { glMultiTexCoord4x(GL_TEXTURE0, X(1), X(2), X(3), X(4)); },
       GL_CURRENT_TEXTURE_COORDS,
       {1.0f, 2.0f, 3.0f, 4.0f}},
      {"glMultiTexCoord4f",
       [] { glMultiTexCoord4f(GL_TEXTURE0, 4, 3, 2, 1); },
       GL_CURRENT_TEXTURE_COORDS,
       {4.0f, 3.0f, 2.0f, 1.0f}},
      {"glSampleCoveragex",
       [] { glSampleCoveragex(X(0.5), GL_TRUE); },
       GL_SAMPLE_COVERAGE_VALUE,
       {0.5f}},
      {"glPointParameterx",
       [] { glPointParameterx(GL_POINT_SIZE_MIN, X(2)); },
       GL_POINT_SIZE_MIN,
       {2.0f}},
      {"glPointParameterxv attenuation reads three",
       [] {
         auto p = Exactly({X(1), X(0.5), X(0.25)});
         glPointParameterxv(GL_POINT_DISTANCE_ATTENUATION, p.get());
       },
       GL_POINT_DISTANCE_ATTENUATION,
       {1.0f, 0.5f, 0.25f}},
      {"glActiveTexture",
       [] { glActiveTexture(GL_TEXTURE1); },
       GL_ACTIVE_TEXTURE,
       {(float)GL_TEXTURE1}},
      {"glClientActiveTexture",
       [] { glClientActiveTexture(GL_TEXTURE1); },
       GL_CLIENT_ACTIVE_TEXTURE,
       {(float)GL_TEXTURE1}},
  };
  // Nothing is reset between rows. The texture coordinate rows must stay ahead of the
  // glActiveTexture row, because GL_CURRENT_TEXTURE_COORDS answers for the active unit and they
  // set unit 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    c.set();
    // Reading the error also clears it, so a refusal is charged to the row that caused it.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(GetFloats(c.nRead, (int)c.expected.size()), c.expected);
  }
}

// Enum and boolean parameters must reach GL unscaled while numeric ones are divided by 65536, so
// the layer has to choose by parameter name. The rows cover both kinds.
TEST_F(Layer, TextureFormsPassEnumsAndConvertValues) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  struct Case {
    const char* sName;
    std::function<void()> set;
    // Each row reads with the desktop getter that suits its parameter and returns a float, so that
    // one comparison serves enums, booleans and numbers.
    std::function<float()> read;
    float expected;
  } cases[] = {
      {"glTexEnvx mode", [] { glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL); },
       [] {
         GLint v = 0;
         glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &v);
         return (float)v;
       },
       (float)GL_DECAL},
      {"glTexEnvx combine", [] { glTexEnvx(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE); },
       [] {
         GLint v = 0;
         glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_RGB, &v);
         return (float)v;
       },
       (float)GL_INTERPOLATE},
      {"glTexEnvx scale converts", [] { glTexEnvx(GL_TEXTURE_ENV, GL_RGB_SCALE, X(2)); },
       [] {
         // GL accepts only 1, 2 or 4 as the scale, so passing the fixed word 131072 on unconverted
         // would raise an error as well as read back wrongly.
         GLfloat v = 0;
         glGetTexEnvfv(GL_TEXTURE_ENV, GL_RGB_SCALE, &v);
         return v;
       },
       2.0f},
      {"glTexEnvx point sprite",
       [] { glTexEnvx(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, GL_TRUE); },
       [] {
         GLint v = 0;
         glGetTexEnviv(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, &v);
         return (float)v;
       },
       1.0f},
      {"glTexParameterx filter",
       [] { glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST); },
       [] {
         GLint v = 0;
         glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &v);
         return (float)v;
       },
       (float)GL_NEAREST},
      {"glTexParameterxv wrap",
       [] {
         auto p = Exactly({GL_CLAMP_TO_EDGE});
         glTexParameterxv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, p.get());
       },
       [] {
         GLint v = 0;
         glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &v);
         return (float)v;
       },
       (float)GL_CLAMP_TO_EDGE},
      {"glTexParameterx mipmap generation",
       [] { glTexParameterx(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE); },
       [] {
         GLint v = 0;
         glGetTexParameteriv(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, &v);
         return (float)v;
       },
       1.0f},
      {"glTexEnvxv colour",
       [] {
         auto p = Exactly({X(0.5), X(0.5), X(0.25), X(1)});
         glTexEnvxv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, p.get());
       },
       [] {
         GLfloat v[4] = {};
         glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, v);
         // The row holds one expected value, so it checks blue, whose 0.25 differs from the other
         // three components.
         return v[2];
       },
       0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    c.set();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(c.read(), c.expected);
  }
  glDeleteTextures(1, &tex);
}

TEST_F(Layer, LightAndMaterialVectorsReadTheParametersCount) {
  // The spot direction has three components, where the light colours have four. GL transforms it
  // by the current model-view matrix when it is set, so 1, 2, 3 come back unchanged only while
  // that matrix has no rotation or scale.
  auto dir = Exactly({X(1), X(2), X(3)});
  glLightxv(GL_LIGHT0, GL_SPOT_DIRECTION, dir.get());
  GLfloat f[4] = {0, 0, 0, -7};
  glGetLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, f);
  EXPECT_EQ(std::vector<float>(f, f + 4), (std::vector<float>{1, 2, 3, -7}));

  // Two guards follow the three values: a getter that stored four would overwrite the first 99.
  GLfixed x[5] = {0, 0, 0, 99, 99};
  glGetLightxv(GL_LIGHT0, GL_SPOT_DIRECTION, x);
  EXPECT_EQ(std::vector<GLfixed>(x, x + 5), (std::vector<GLfixed>{X(1), X(2), X(3), 99, 99}));

  auto diffuse = Exactly({X(0.5), X(0.25), X(0.125), X(1)});
  glLightxv(GL_LIGHT1, GL_DIFFUSE, diffuse.get());
  glGetLightxv(GL_LIGHT1, GL_DIFFUSE, x);
  EXPECT_EQ(std::vector<GLfixed>(x, x + 5),
            (std::vector<GLfixed>{X(0.5), X(0.25), X(0.125), X(1), 99}));

  glLightx(GL_LIGHT1, GL_SPOT_CUTOFF, X(45));
  // The array still holds the diffuse colour from the query above, so its old green value in x[1]
  // serves as the guard here.
  glGetLightxv(GL_LIGHT1, GL_SPOT_CUTOFF, x);
  EXPECT_EQ(x[0], X(45));
  EXPECT_EQ(x[1], X(0.25));  // one value stored

  auto emission = Exactly({X(0.25), 0, X(0.5), X(1)});
  glMaterialxv(GL_FRONT, GL_EMISSION, emission.get());
  glMaterialx(GL_FRONT, GL_SHININESS, X(8));
  GLfixed m[5] = {0, 0, 0, 0, 99};
  glGetMaterialxv(GL_FRONT, GL_EMISSION, m);
  EXPECT_EQ(std::vector<GLfixed>(m, m + 5), (std::vector<GLfixed>{X(0.25), 0, X(0.5), X(1), 99}));
  // The emission's green, 0, is still in m[1] and shows that only one value was stored.
  glGetMaterialxv(GL_FRONT, GL_SHININESS, m);
  EXPECT_EQ(m[0], X(8));
  EXPECT_EQ(m[1], 0);
  // Also makes sure that the error expected next comes from the unknown parameter and not from an
  // earlier call.
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

  // An unknown parameter reads one value and leaves the refusal to GL.
  auto one = Exactly({X(1)});
  glLightxv(GL_LIGHT0, 0x7FFF, one.get());
  EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
  // Density is a known parameter that takes one value, so the same one-element block is long
  // enough and 65536 must arrive as 1.0.
  glFogxv(GL_FOG_DENSITY, one.get());
  EXPECT_EQ(GetFloats(GL_FOG_DENSITY, 1), std::vector<float>{1.0f});
}

TEST_F(Layer, FixedQueriesStoreTheStandardsCountAndSaturate) {
  GLfloat mt[16];
  // Runs from -3.0 to 4.5 in steps of 0.5, all exact in 16.16, so the matrix can be compared
  // without a tolerance.
  for (int i = 0; i < 16; ++i) mt[i] = (float)i * 0.5f - 3.0f;
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(mt);
  GLfixed got[17];
  got[16] = 99;
  glGetFixedv(GL_MODELVIEW_MATRIX, got);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(got[i], X(mt[i])) << i;
  EXPECT_EQ(got[16], 99);

  // A 16.16 word holds -32768 up to just under 32768. Both fog distances lie outside that, and the
  // query must stop at the nearest limit; a plain conversion would overflow the integer.
  glFogf(GL_FOG_END, 1.0e6f);
  glFogf(GL_FOG_START, -40000.0f);
  GLfixed v[2] = {0, 99};
  glGetFixedv(GL_FOG_END, v);
  EXPECT_EQ(v[0], INT_MAX);
  EXPECT_EQ(v[1], 99);
  glGetFixedv(GL_FOG_START, v);
  EXPECT_EQ(v[0], INT_MIN);

  GLfixed range[3] = {0, 0, 99};
  glDepthRange(0.25, 0.5);
  glGetFixedv(GL_DEPTH_RANGE, range);
  EXPECT_EQ(std::vector<GLfixed>(range, range + 3), (std::vector<GLfixed>{X(0.25), X(0.5), 99}));

  GLint nFormats = 0;
  glGetIntegerv(GL_NUM_COMPRESSED_TEXTURE_FORMATS, &nFormats);
  // The extra slot guards the end of each list, and keeps the vectors non-empty even when the
  // driver reports no formats.
  std::vector<GLint> want(nFormats + 1, 99), formats(nFormats + 1, 99);
  glGetIntegerv(GL_COMPRESSED_TEXTURE_FORMATS, want.data());
  // The formats must come back as plain enums, equal to the integer query's answer. Scaling one
  // such as 0x83F0 by 65536 would not fit in a signed 32-bit word.
  glGetFixedv(GL_COMPRESSED_TEXTURE_FORMATS, formats.data());
  EXPECT_EQ(formats, want);

  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
  GLfixed mode[2] = {0, 99};
  // This getter returns the enum as it is, unlike glGetFixedv, which the fidelity tests expect to
  // scale enumerated state such as the fog mode.
  glGetTexEnvxv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
  EXPECT_EQ(mode[0], GL_BLEND);
  EXPECT_EQ(mode[1], 99);

  // A compatibility context lets a program bind a name that glGenTextures did not hand out, and
  // the filter set below then belongs to that texture and not to the default one.
  glBindTexture(GL_TEXTURE_2D, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGetTexParameterxv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mode);
  EXPECT_EQ(mode[0], GL_NEAREST);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Applies the ES form and its desktop counterpart to the same starting matrix and compares the two
// results, so no expected matrix has to be written out.
TEST_F(Layer, MatrixFormsEqualTheDesktopDoubleForms) {
  struct Case {
    const char* sName;
    std::function<void()> es;
    std::function<void()> desktop;
  } cases[] = {
      {"glOrthox", [] { glOrthox(X(-1), X(2), X(-3), X(4), X(-5), X(6)); },
       [] { glOrtho(-1, 2, -3, 4, -5, 6); }},
      {"glOrthof", [] { glOrthof(-1, 2, -3, 4, -5, 6); }, [] { glOrtho(-1, 2, -3, 4, -5, 6); }},
      {"glFrustumx", [] { glFrustumx(X(-1), X(1), X(-0.75), X(0.75), X(1), X(100)); },
       [] { glFrustum(-1, 1, -0.75, 0.75, 1, 100); }},
      {"glFrustumf", [] { glFrustumf(-1, 1, -0.75f, 0.75f, 1, 100); },
       [] { glFrustum(-1, 1, -0.75, 0.75, 1, 100); }},
      {"glRotatex", [] { glRotatex(X(30), 0, 0, X(1)); }, [] { glRotatef(30, 0, 0, 1); }},
      {"glTranslatex", [] { glTranslatex(X(1), X(-2), X(0.5)); },
       [] { glTranslatef(1, -2, 0.5f); }},
      {"glScalex", [] { glScalex(X(2), X(3), X(0.25)); }, [] { glScalef(2, 3, 0.25f); }},
      {"glLoadMatrixx",
       [] {
         GLfixed m[16];
         // Covers -8 to 7, so that negative fixed words are converted too.
         for (int i = 0; i < 16; ++i) m[i] = X(i - 8);
         glLoadMatrixx(m);
       },
       [] {
         GLfloat m[16];
         for (int i = 0; i < 16; ++i) m[i] = (float)(i - 8);
         glLoadMatrixf(m);
       }},
      {"glMultMatrixx",
       [] {
         GLfixed m[16];
         for (int i = 0; i < 16; ++i) m[i] = X(i * 0.25);
         glMultMatrixx(m);
       },
       [] {
         GLfloat m[16];
         for (int i = 0; i < 16; ++i) m[i] = (float)(i * 0.25);
         glMultMatrixf(m);
       }},
  };
  glMatrixMode(GL_MODELVIEW);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    glLoadIdentity();
    // Starting from a translation shows whether a form multiplies or replaces: glOrthox must keep
    // its effect, and glLoadMatrixx must discard it.
    glTranslatef(0.5f, 0.25f, 0);
    c.es();
    const auto es = GetMatrix(GL_MODELVIEW_MATRIX);
    glLoadIdentity();
    glTranslatef(0.5f, 0.25f, 0);
    c.desktop();
    const auto desktop = GetMatrix(GL_MODELVIEW_MATRIX);
    // The two routes may round differently, for instance in float against double, so the elements
    // need only agree closely.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(es[i], desktop[i], 1e-5f) << i;
  }
}

TEST_F(Layer, ClipPlanesRoundTrip) {
  glMatrixMode(GL_MODELVIEW);
  // GL transforms a plane by the inverse of the model-view matrix when it is set, and the queries
  // return the transformed plane. Only with the identity do the same four numbers come back.
  glLoadIdentity();
  const GLfloat eq[4] = {1, -2, 0.5f, 4};
  glClipPlanef(GL_CLIP_PLANE0, eq);
  GLfloat f[4] = {};
  glGetClipPlanef(GL_CLIP_PLANE0, f);
  EXPECT_EQ(std::vector<float>(f, f + 4), std::vector<float>(eq, eq + 4));

  const GLfixed eqx[4] = {X(0.25), X(-3), 0, X(300)};
  glClipPlanex(GL_CLIP_PLANE1, eqx);
  // The plane set in fixed point is read first through the desktop double query, so a scaling
  // error that the ES setter and getter shared could not cancel out.
  GLdouble d[4] = {};
  glGetClipPlane(GL_CLIP_PLANE1, d);
  EXPECT_EQ(std::vector<double>(d, d + 4), (std::vector<double>{0.25, -3, 0, 300}));
  GLfixed x[4] = {};
  glGetClipPlanex(GL_CLIP_PLANE1, x);
  EXPECT_EQ(std::vector<GLfixed>(x, x + 4), std::vector<GLfixed>(eqx, eqx + 4));

  // Set through the desktop call because no fixed word can hold a million; the fixed query must
  // saturate in both directions.
  const GLdouble big[4] = {1e6, -1e6, 0, 1};
  glClipPlane(GL_CLIP_PLANE2, big);
  glGetClipPlanex(GL_CLIP_PLANE2, x);
  EXPECT_EQ(x[0], INT_MAX);
  EXPECT_EQ(x[1], INT_MIN);
}

TEST_F(Layer, BufferObjectsThroughTheExtensionFunctions) {
  GLuint b = 0;
  glGenBuffers(1, &b);
  // Stops here if no name was given, since binding 0 would unbind the target and the calls below
  // would have no buffer to work on.
  ASSERT_NE(b, 0u);
  glBindBuffer(GL_ARRAY_BUFFER, b);
  const GLubyte data[24] = {1, 2, 3};
  glBufferData(GL_ARRAY_BUFFER, sizeof data, data, GL_STATIC_DRAW);
  // Rewrites bytes 4 to 7 inside the existing store, so the size read next must still be 24.
  glBufferSubData(GL_ARRAY_BUFFER, 4, 4, data);
  GLint size = 0;
  glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
  EXPECT_EQ(size, 24);
  // A generated name becomes a buffer object only once it has been bound, so this answer depends
  // on the bind above.
  EXPECT_EQ(glIsBuffer(b), GL_TRUE);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDeleteBuffers(1, &b);
  EXPECT_EQ(glIsBuffer(b), GL_FALSE);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Mesa's desktop GL has neither matrix palettes nor vertex blending; its dispatching libGL
// would still hand out stubs for their names.
TEST_F(Layer, WhatTheDriverLacksPrintsItsLines) {
  const std::string kTvk = "It is only supported on the TVK.\n";
  struct Case {
    const char* sName;
    std::function<void()> call;
    // The first three calls name the ARB function they stand for and then print the common line;
    // the last two print the common line alone.
    std::string sOut;
  } cases[] = {
      {"glCurrentPaletteMatrixOES", [] { glCurrentPaletteMatrixOES(0); },
       "Err: Call glCurrentPaletteMatrixARB\n" + kTvk},
      {"glMatrixIndexPointerOES", [] { glMatrixIndexPointerOES(2, GL_UNSIGNED_BYTE, 0, nullptr); },
       "Err: Call glMatrixIndexPointerARB\n" + kTvk},
      {"glWeightPointerOES", [] { glWeightPointerOES(2, GL_FLOAT, 0, nullptr); },
       "Err: Call glWeightPointerARB\n" + kTvk},
      {"glPointSizePointerOES", [] { glPointSizePointerOES(GL_FLOAT, 0, nullptr); }, kTvk},
      {"glLoadPaletteFromModelViewMatrixOES", [] { glLoadPaletteFromModelViewMatrixOES(); }, kTvk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    EXPECT_EQ(Captured(c.call), c.sOut);
  }
  // The calls must end in the layer: none of them may leave an error in GL's flag.
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}
