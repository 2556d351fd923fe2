// Fixed-point vertex arrays, which OpenGL ES takes and desktop GL does not: the pointers a
// program (or the device) gives with GL_FIXED are kept here, and each draw hands GL their
// values as floats, read exactly as OpenGL ES reads them (stride 0: packed per array).
#include <cstring>
#include <vector>

#include "glcompat/zmr_glcompat_local.h"

namespace {

const INT kUnits = 4;

struct FixedArray {
  bool bFixed = false;
  GLint size = 0;
  GLsizei stride = 0;
  const void* p = nullptr;
  std::vector<GLfloat> floats;  // keeps its size for the next draw
};

enum { ARRAY_VERTEX, ARRAY_NORMAL, ARRAY_COLOR, ARRAY_TEXCOORD0 };
FixedArray g_arrays[ARRAY_TEXCOORD0 + kUnits];

// The client-active unit, as GL holds it.
INT ClientUnit() {
  GLint n = GL_TEXTURE0;
  glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &n);
  return n - (GLint)GL_TEXTURE0;
}
INT g_nFixed = 0;  // how many arrays hold fixed-point pointers

// Whether the layer takes the pointer (a fixed-point one in the program's memory). Fixed-point
// data in a buffer object it cannot read: that one goes to GL, which refuses it.
bool Record(INT i, GLint size, GLenum type, GLsizei stride, const void* p) {
  FixedArray& a = g_arrays[i];
  g_nFixed -= a.bFixed;
  a.bFixed = type == GL_FIXED;
  if (a.bFixed) {
    GLint nBuffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &nBuffer);
    if (nBuffer) {
      ZmrGl_Unsupported();
      a.bFixed = false;
    }
  }
  g_nFixed += a.bFixed;
  a.size = size;
  a.stride = stride;
  a.p = p;
  return a.bFixed;
}

// The array's first nVertices values as packed floats.
const GLfloat* Floats(FixedArray& a, INT nVertices) {
  const size_t nValues = (size_t)nVertices * (size_t)a.size;
  if (a.floats.size() < nValues) a.floats.resize(nValues);
  const GLsizei stride = a.stride ? a.stride : a.size * (GLsizei)sizeof(GLfixed);
  const BYTE* src = static_cast<const BYTE*>(a.p);
  GLfloat* dst = a.floats.data();
  for (INT v = 0; v < nVertices; ++v, src += stride) {
    for (GLint c = 0; c < a.size; ++c) {
      GLfixed x;
      std::memcpy(&x, src + c * sizeof(GLfixed), sizeof x);
      *dst++ = ZmrGl_XToF(x);
    }
  }
  return a.floats.data();
}

// Hands GL the fixed arrays that are enabled as floats for a draw of nVertices vertices.
void ConvertFixedArrays(INT nVertices) {
  if (nVertices <= 0) return;
  const INT nClientUnit = ClientUnit();
  static const GLenum kArray[3] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY};
  for (INT i = ARRAY_VERTEX; i <= ARRAY_COLOR; ++i) {
    FixedArray& a = g_arrays[i];
    if (!a.bFixed || !a.p || !glIsEnabled(kArray[i])) continue;
    const GLfloat* f = Floats(a, nVertices);
    if (i == ARRAY_VERTEX) glVertexPointer(a.size, GL_FLOAT, 0, f);
    if (i == ARRAY_NORMAL) glNormalPointer(GL_FLOAT, 0, f);
    if (i == ARRAY_COLOR) glColorPointer(a.size, GL_FLOAT, 0, f);
  }
  for (INT u = 0; u < kUnits; ++u) {
    FixedArray& a = g_arrays[ARRAY_TEXCOORD0 + u];
    if (!a.bFixed || !a.p) continue;
    ZMR_glClientActiveTexture(GL_TEXTURE0 + (GLenum)u);
    if (glIsEnabled(GL_TEXTURE_COORD_ARRAY))
      glTexCoordPointer(a.size, GL_FLOAT, 0, Floats(a, nVertices));
  }
  ZMR_glClientActiveTexture(GL_TEXTURE0 + (GLenum)nClientUnit);
}

INT MaxIndexPlusOne(GLsizei count, GLenum type, const void* indices) {
  INT nMax = -1;
  for (GLsizei i = 0; i < count; ++i) {
    INT n = type == GL_UNSIGNED_BYTE    ? static_cast<const GLubyte*>(indices)[i]
            : type == GL_UNSIGNED_SHORT ? static_cast<const GLushort*>(indices)[i]
                                        : -1;
    if (n > nMax) nMax = n;
  }
  return nMax + 1;
}

}  // namespace

void ZmrGl_ForgetArrays() {
  for (FixedArray& a : g_arrays) a.bFixed = false;
  g_nFixed = 0;
}

void ZMR_glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
  if (!Record(ARRAY_VERTEX, size, type, stride, pointer))
    glVertexPointer(size, type, stride, pointer);
}
void ZMR_glNormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer) {
  if (!Record(ARRAY_NORMAL, 3, type, stride, pointer)) glNormalPointer(type, stride, pointer);
}
void ZMR_glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
  if (!Record(ARRAY_COLOR, size, type, stride, pointer))
    glColorPointer(size, type, stride, pointer);
}
void ZMR_glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
  const INT u = ClientUnit();
  if (u < 0 || u >= kUnits || !Record(ARRAY_TEXCOORD0 + u, size, type, stride, pointer))
    glTexCoordPointer(size, type, stride, pointer);
}

void ZMR_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  if (g_nFixed && first >= 0 && count > 0) ConvertFixedArrays(first + count);
  glDrawArrays(mode, first, count);
}

void ZMR_glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
  if (g_nFixed && count > 0 && indices) {
    GLint nBuffer = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &nBuffer);
    if (nBuffer)
      ZmrGl_Unsupported();  // indices in a buffer object: no vertex count to convert
    else
      ConvertFixedArrays(MaxIndexPlusOne(count, type, indices));
  }
  glDrawElements(mode, count, type, indices);
}
