// Shared by the files of the OpenGL ES compatibility layer: the eighteen extension
// functions, the unsupported-call message and the parameter tables.
#ifndef ZMR_GLCOMPAT_LOCAL_H
#define ZMR_GLCOMPAT_LOCAL_H

// The layer calls desktop GL's own functions by their names, which ZMR_GL.h gives every
// other file of the kit as the layer's.
#ifdef ZMR_GL_H
#error "the layer's files include zmr_glcompat_local.h before ZMR_GL.h"
#endif
#define ZMR_GL_NO_RENAMES
#include "ZMR_GL.h"

#include "glcompat/zmr_glcompat.h"

// The layer's fixed-point arrays (zmr_glcompat_arrays.cpp) forget what they kept: a new
// context's arrays hold nothing yet.
void ZmrGl_ForgetArrays();

// "It is only supported on the TVK."; the result of the print.
INT ZmrGl_Unsupported();

// How many values a light, material, fog, light-model, texture-environment or point
// parameter has (1 for any parameter that is not a vector).
INT ZmrGl_VectorCount(GLenum pname);
// Whether a parameter's value is an enumerated or boolean one, passed unconverted in the
// fixed forms and queries.
bool ZmrGl_IsEnumParam(GLenum pname);

inline GLfloat ZmrGl_XToF(GLfixed x) { return (GLfloat)x / 65536.0f; }
inline GLdouble ZmrGl_XToD(GLfixed x) { return (GLdouble)x / 65536.0; }
// A queried value in 16.16, held at the ends of the range instead of wrapping.
inline GLfixed ZmrGl_DToXSaturated(GLdouble v) {
  const GLdouble x = v * 65536.0;
  if (x != x) return 0;
  if (x >= 2147483647.0) return 2147483647;
  if (x <= -2147483648.0) return (GLfixed)-2147483647 - 1;
  return (GLfixed)x;
}

#endif
