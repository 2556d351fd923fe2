// The OpenGL ES fixed-point and single-precision entry points over desktop GL's float and
// double functions, and the fixed-point queries.
#include "glcompat/zmr_glcompat_local.h"

namespace {

// Vector parameters hold at most four values; the temporaries are zeroed so that a shorter
// parameter hands GL defined values beyond its own.
constexpr INT kVectorMax = 4;

// One setter value: enumerated and boolean ones unconverted, the others from 16.16.
GLfloat ParamToF(GLenum pname, GLfixed x) {
  // GL_REPEAT for GL_TEXTURE_WRAP_S goes on as 10497.0, while 0x18000 for a plain quantity becomes
  // 1.5. Enum values are small enough for a float to hold exactly.
  return ZmrGl_IsEnumParam(pname) ? (GLfloat)x : ZmrGl_XToF(x);
}
// One queried value back to fixed, by the same rule.
GLfixed ParamToX(GLenum pname, GLfloat f) {
  // The plain cast undoes ParamToF for enums, so a value set through the fixed form is read back
  // as the same enum; quantities are scaled and saturated.
  return ZmrGl_IsEnumParam(pname) ? (GLfixed)f : ZmrGl_DToXSaturated(f);
}

// The parameter's values of a vector setter as floats.
struct VectorF {
  GLfloat v[kVectorMax] = {};
  // Reads just ZmrGl_VectorCount values, so the caller's array may be as short as the parameter:
  // three for GL_SPOT_DIRECTION, with v[3] left zero. A count above kVectorMax would overrun v, so
  // the two must grow together.
  VectorF(GLenum pname, const GLfixed* params) {
    for (INT i = 0, n = ZmrGl_VectorCount(pname); i < n; ++i) v[i] = ParamToF(pname, params[i]);
  }
};

// A vector query through its float form, stored in 16.16 for as many values as it has.
template <void (*GetFloats)(GLenum, GLenum, GLfloat*)>
void GetVectorX(GLenum object, GLenum pname, GLfixed* params) {
  // Starts at zero so that a query GL rejects, which writes nothing, hands the caller zeros and
  // not stray stack values.
  GLfloat v[kVectorMax] = {};
  GetFloats(object, pname, v);
  // The count limits what is written to the caller's array, which needs room for the parameter's
  // own values only.
  for (INT i = 0, n = ZmrGl_VectorCount(pname); i < n; ++i) params[i] = ParamToX(pname, v[i]);
}

// How many values glGet gives for a state that is not a light, material, fog or texture
// parameter as well (those are counted by ZmrGl_VectorCount).
INT StateCount(GLenum pname) {
  // The count decides how many elements ZMR_glGetFixedv writes to the caller's array, and it may
  // not exceed the 16 floats held there. A state of several values that is not listed here or in
  // ZmrGl_VectorCount yields its first value only.
  switch (pname) {
    case GL_MODELVIEW_MATRIX:
    case GL_PROJECTION_MATRIX:
    case GL_TEXTURE_MATRIX: return 16;
    case GL_COLOR_CLEAR_VALUE:
    case GL_COLOR_WRITEMASK:
    case GL_CURRENT_COLOR:
    case GL_CURRENT_TEXTURE_COORDS:
    case GL_SCISSOR_BOX:
    case GL_VIEWPORT: return 4;
    case GL_CURRENT_NORMAL: return 3;
    case GL_ALIASED_LINE_WIDTH_RANGE:
    case GL_ALIASED_POINT_SIZE_RANGE:
    case GL_DEPTH_RANGE:
    case GL_MAX_VIEWPORT_DIMS:
    case GL_SMOOTH_LINE_WIDTH_RANGE:
    case GL_SMOOTH_POINT_SIZE_RANGE: return 2;
    // Covers vector states named in the other table, such as GL_LIGHT_MODEL_AMBIENT with 4, as
    // well as scalars with 1.
    default: return ZmrGl_VectorCount(pname);
  }
}

}  // namespace

// Setters use this to know how much to read and queries how much to write, so a count that is too
// high runs past the caller's array and one that is too low loses components.
INT ZmrGl_VectorCount(GLenum pname) {
  switch (pname) {
    case GL_AMBIENT:
    case GL_DIFFUSE:
    case GL_SPECULAR:
    case GL_POSITION:
    case GL_EMISSION:
    case GL_AMBIENT_AND_DIFFUSE:
    case GL_FOG_COLOR:
    case GL_LIGHT_MODEL_AMBIENT:
    case GL_TEXTURE_ENV_COLOR: return 4;
    case GL_SPOT_DIRECTION:
    case GL_POINT_DISTANCE_ATTENUATION: return 3;
    default: return 1;
  }
}

// Scaling one of these would destroy it: GL_LINEAR, 9729, divided by 65536 would reach GL as about
// 0.148. Setters and the light, material and texture queries share this list, which keeps the two
// directions consistent.
bool ZmrGl_IsEnumParam(GLenum pname) {
  switch (pname) {
    case GL_FOG_MODE:
    case GL_TEXTURE_ENV_MODE:
    case GL_COMBINE_RGB:
    case GL_COMBINE_ALPHA:
    case GL_SRC0_RGB:
    case GL_SRC1_RGB:
    case GL_SRC2_RGB:
    case GL_SRC0_ALPHA:
    case GL_SRC1_ALPHA:
    case GL_SRC2_ALPHA:
    case GL_OPERAND0_RGB:
    case GL_OPERAND1_RGB:
    case GL_OPERAND2_RGB:
    case GL_OPERAND0_ALPHA:
    case GL_OPERAND1_ALPHA:
    case GL_OPERAND2_ALPHA:
    case GL_TEXTURE_WRAP_S:
    case GL_TEXTURE_WRAP_T:
    case GL_TEXTURE_MIN_FILTER:
    case GL_TEXTURE_MAG_FILTER:
    // Booleans belong here too: a 1 must arrive as 1, not as 1/65536.
    case GL_GENERATE_MIPMAP:
    case GL_LIGHT_MODEL_TWO_SIDE:
    case GL_COORD_REPLACE_OES: return true;
    default: return false;
  }
}

// ---- fixed-point forms ----

void ZMR_glAlphaFuncx(GLenum func, GLclampx ref) { glAlphaFunc(func, ZmrGl_XToF(ref)); }
void ZMR_glClearColorx(GLclampx red, GLclampx green, GLclampx blue, GLclampx alpha) {
  glClearColor(ZmrGl_XToF(red), ZmrGl_XToF(green), ZmrGl_XToF(blue), ZmrGl_XToF(alpha));
}
// Depths from 0 to 65536 fit a float exactly, so going through one on the way to glClearDepth's
// double loses nothing.
void ZMR_glClearDepthx(GLclampx depth) { glClearDepth(ZmrGl_XToF(depth)); }
void ZMR_glColor4x(GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha) {
  glColor4f(ZmrGl_XToF(red), ZmrGl_XToF(green), ZmrGl_XToF(blue), ZmrGl_XToF(alpha));
}
void ZMR_glDepthRangex(GLclampx zNear, GLclampx zFar) {
  glDepthRange(ZmrGl_XToF(zNear), ZmrGl_XToF(zFar));
}
// GL_FOG_MODE passes as it is, while a GL_FOG_DENSITY of 0x8000 becomes 0.5.
void ZMR_glFogx(GLenum pname, GLfixed param) { glFogf(pname, ParamToF(pname, param)); }
// The temporary VectorF lives until the end of the full expression, so its array is valid for the
// whole glFogfv call. The other vector setters rely on the same lifetime; keeping the pointer
// beyond the statement would leave it dangling.
void ZMR_glFogxv(GLenum pname, const GLfixed* params) { glFogfv(pname, VectorF(pname, params).v); }
void ZMR_glFrustumx(GLfixed left, GLfixed right, GLfixed bottom, GLfixed top, GLfixed zNear,
                    GLfixed zFar) {
  glFrustum(ZmrGl_XToF(left), ZmrGl_XToF(right), ZmrGl_XToF(bottom), ZmrGl_XToF(top),
            ZmrGl_XToF(zNear), ZmrGl_XToF(zFar));
}
void ZMR_glLightx(GLenum light, GLenum pname, GLfixed param) {
  // Converted without asking ZmrGl_IsEnumParam, because the single-valued light parameters are all
  // quantities: exponent, cutoff and attenuations.
  glLightf(light, pname, ZmrGl_XToF(param));
}
void ZMR_glLightxv(GLenum light, GLenum pname, const GLfixed* params) {
  glLightfv(light, pname, VectorF(pname, params).v);
}
void ZMR_glLightModelx(GLenum pname, GLfixed param) {
  glLightModelf(pname, ParamToF(pname, param));
}
void ZMR_glLightModelxv(GLenum pname, const GLfixed* params) {
  glLightModelfv(pname, VectorF(pname, params).v);
}
void ZMR_glLineWidthx(GLfixed width) { glLineWidth(ZmrGl_XToF(width)); }
void ZMR_glLoadMatrixx(const GLfixed* m) {
  GLfloat f[16];
  // Elements keep their positions, so a column-major fixed matrix stays column-major.
  for (INT i = 0; i < 16; ++i) f[i] = ZmrGl_XToF(m[i]);
  glLoadMatrixf(f);
}
void ZMR_glMultMatrixx(const GLfixed* m) {
  GLfloat f[16];
  for (INT i = 0; i < 16; ++i) f[i] = ZmrGl_XToF(m[i]);
  glMultMatrixf(f);
}
void ZMR_glMaterialx(GLenum face, GLenum pname, GLfixed param) {
  // Shininess, the single-valued material parameter, is a quantity, so it is converted directly.
  glMaterialf(face, pname, ZmrGl_XToF(param));
}
void ZMR_glMaterialxv(GLenum face, GLenum pname, const GLfixed* params) {
  glMaterialfv(face, pname, VectorF(pname, params).v);
}
void ZMR_glNormal3x(GLfixed nx, GLfixed ny, GLfixed nz) {
  glNormal3f(ZmrGl_XToF(nx), ZmrGl_XToF(ny), ZmrGl_XToF(nz));
}
void ZMR_glOrthox(GLfixed left, GLfixed right, GLfixed bottom, GLfixed top, GLfixed zNear,
                  GLfixed zFar) {
  glOrtho(ZmrGl_XToF(left), ZmrGl_XToF(right), ZmrGl_XToF(bottom), ZmrGl_XToF(top),
          ZmrGl_XToF(zNear), ZmrGl_XToF(zFar));
}
void ZMR_glPointSizex(GLfixed size) { glPointSize(ZmrGl_XToF(size)); }
void ZMR_glPolygonOffsetx(GLfixed factor, GLfixed units) {
  glPolygonOffset(ZmrGl_XToF(factor), ZmrGl_XToF(units));
}
void ZMR_glRotatex(GLfixed angle, GLfixed x, GLfixed y, GLfixed z) {
  glRotatef(ZmrGl_XToF(angle), ZmrGl_XToF(x), ZmrGl_XToF(y), ZmrGl_XToF(z));
}
void ZMR_glScalex(GLfixed x, GLfixed y, GLfixed z) {
  glScalef(ZmrGl_XToF(x), ZmrGl_XToF(y), ZmrGl_XToF(z));
}
void ZMR_glTexEnvx(GLenum target, GLenum pname, GLfixed param) {
  // The environment mode and combiner settings pass unscaled; a GL_RGB_SCALE of 0x20000 becomes
  // 2.0.
  glTexEnvf(target, pname, ParamToF(pname, param));
}
void ZMR_glTexEnvxv(GLenum target, GLenum pname, const GLfixed* params) {
  glTexEnvfv(target, pname, VectorF(pname, params).v);
}
void ZMR_glTexParameterx(GLenum target, GLenum pname, GLfixed param) {
  glTexParameterf(target, pname, ParamToF(pname, param));
}
void ZMR_glTexParameterxv(GLenum target, GLenum pname, const GLfixed* params) {
  glTexParameterfv(target, pname, VectorF(pname, params).v);
}
void ZMR_glTranslatex(GLfixed x, GLfixed y, GLfixed z) {
  glTranslatef(ZmrGl_XToF(x), ZmrGl_XToF(y), ZmrGl_XToF(z));
}
void ZMR_glClipPlanex(GLenum plane, const GLfixed* equation) {
  // Desktop GL takes plane equations as doubles, and a double holds all 32 bits of a fixed value
  // where a float keeps only 24 significant ones.
  const GLdouble d[4] = {ZmrGl_XToD(equation[0]), ZmrGl_XToD(equation[1]), ZmrGl_XToD(equation[2]),
                         ZmrGl_XToD(equation[3])};
  glClipPlane(plane, d);
}

// ---- single-precision forms ----

void ZMR_glClearDepthf(GLclampf depth) { glClearDepth(depth); }
void ZMR_glDepthRangef(GLclampf zNear, GLclampf zFar) { glDepthRange(zNear, zFar); }
void ZMR_glFrustumf(GLfloat left, GLfloat right, GLfloat bottom, GLfloat top, GLfloat zNear,
                    GLfloat zFar) {
  glFrustum(left, right, bottom, top, zNear, zFar);
}
void ZMR_glOrthof(GLfloat left, GLfloat right, GLfloat bottom, GLfloat top, GLfloat zNear,
                  GLfloat zFar) {
  glOrtho(left, right, bottom, top, zNear, zFar);
}
void ZMR_glClipPlanef(GLenum plane, const GLfloat* equation) {
  // glClipPlane reads doubles through the pointer, so the four floats must be widened into an
  // array and can't be passed by a cast.
  const GLdouble d[4] = {equation[0], equation[1], equation[2], equation[3]};
  glClipPlane(plane, d);
}

// ---- queries ----

void ZMR_glGetClipPlanef(GLenum plane, GLfloat* equation) {
  // Zeroed so that a plane GL rejects gives the caller a zero equation in place of undefined
  // values.
  GLdouble d[4] = {};
  glGetClipPlane(plane, d);
  for (INT i = 0; i < 4; ++i) equation[i] = (GLfloat)d[i];
}
void ZMR_glGetClipPlanex(GLenum plane, GLfixed* equation) {
  GLdouble d[4] = {};
  glGetClipPlane(plane, d);
  // A coefficient outside the 16.16 range is held at its end: 40000.0 is stored as 2147483647
  // instead of wrapping to a negative number.
  for (INT i = 0; i < 4; ++i) equation[i] = ZmrGl_DToXSaturated(d[i]);
}
void ZMR_glGetFixedv(GLenum pname, GLfixed* params) {
  // The caller must size its array from the matching count query. These lists are kept away from
  // the path below, whose v holds 16 values and whose scaling would ruin the enums.
  if (pname == GL_COMPRESSED_TEXTURE_FORMATS || pname == GL_PROGRAM_BINARY_FORMATS ||
      pname == GL_SHADER_BINARY_FORMATS) {
    // Lists of format enums, as long as the driver makes them: stored unconverted.
    glGetIntegerv(pname, params);
    return;
  }
  GLfloat v[16] = {};  // the longest other state, a matrix
  // Integer states pass through floats too and can reach the end of the range: a
  // GL_MAX_TEXTURE_SIZE of 16384 reads 1073741824, but 32768 is held at 2147483647.
  glGetFloatv(pname, v);
  // OpenGL ES answers every state here in 16.16, enumerated and boolean ones too (a fog
  // mode of GL_EXP2 reads 0x0801 * 65536), unlike the texture queries below.
  for (INT i = 0, n = StateCount(pname); i < n; ++i) params[i] = ZmrGl_DToXSaturated(v[i]);
}
void ZMR_glGetLightxv(GLenum light, GLenum pname, GLfixed* params) {
  // The float query is a template argument, so GetVectorX calls it directly and each of these four
  // wrappers differs only in that function.
  GetVectorX<glGetLightfv>(light, pname, params);
}
void ZMR_glGetMaterialxv(GLenum face, GLenum pname, GLfixed* params) {
  GetVectorX<glGetMaterialfv>(face, pname, params);
}
void ZMR_glGetTexEnvxv(GLenum env, GLenum pname, GLfixed* params) {
  GetVectorX<glGetTexEnvfv>(env, pname, params);
}
void ZMR_glGetTexParameterxv(GLenum target, GLenum pname, GLfixed* params) {
  // Filters and wrap modes come back as plain enums here, GL_LINEAR as 9729, matching what
  // ZMR_glTexParameterx accepts.
  GetVectorX<glGetTexParameterfv>(target, pname, params);
}
