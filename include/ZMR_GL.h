// The OpenGL ES 1.1 interface for programs and for the kit itself, on either back end.
// On the OpenGL ES build it is the system's <GLES/gl.h>. On the desktop build it is the
// desktop <GL/gl.h>, with every OpenGL ES 1.1 entry point that desktop GL 1.1 lacks mapped
// onto the kit's compatibility layer, which libzmr20 exports under the ZMR_ prefix so that
// it never stands in for libGL's own functions.
#ifndef ZMR_GL_H
#define ZMR_GL_H

#include "ZMR_GLConfig.h"

#if !ZMR_GL_DESKTOP

#include <GLES/gl.h>

#else

#include <GL/gl.h>
#include <stddef.h>

#include "ZMR_Type.h"

// OpenGL ES types and values that the desktop header may lack.
typedef int32_t GLfixed;
typedef int32_t GLclampx;
#ifndef GL_FIXED
#define GL_FIXED 0x140C
#endif
#define GL_POINT_SPRITE_OES 0x8861
#define GL_COORD_REPLACE_OES 0x8862
#define GL_MATRIX_PALETTE_OES 0x8840
#define GL_MAX_PALETTE_MATRICES_OES 0x8842
#define GL_MAX_VERTEX_UNITS_OES 0x86A4
#define GL_MATRIX_INDEX_ARRAY_OES 0x8844
#define GL_WEIGHT_ARRAY_OES 0x86AD
#define GL_POINT_SIZE_ARRAY_OES 0x8B9C
#ifndef GL_ARRAY_BUFFER
#define GL_ARRAY_BUFFER 0x8892
#define GL_ELEMENT_ARRAY_BUFFER 0x8893
#define GL_ARRAY_BUFFER_BINDING 0x8894
#define GL_ELEMENT_ARRAY_BUFFER_BINDING 0x8895
#define GL_STATIC_DRAW 0x88E4
#define GL_DYNAMIC_DRAW 0x88E8
#define GL_BUFFER_SIZE 0x8764
#define GL_BUFFER_USAGE 0x8765
#endif
#ifndef GL_POINT_SIZE_MIN
#define GL_POINT_SIZE_MIN 0x8126
#define GL_POINT_SIZE_MAX 0x8127
#define GL_POINT_FADE_THRESHOLD_SIZE 0x8128
#define GL_POINT_DISTANCE_ATTENUATION 0x8129
#endif
#ifndef GL_GENERATE_MIPMAP
#define GL_GENERATE_MIPMAP 0x8191
#endif
#ifndef GL_SRC0_RGB
#define GL_SRC0_RGB 0x8580
#define GL_SRC1_RGB 0x8581
#define GL_SRC2_RGB 0x8582
#define GL_SRC0_ALPHA 0x8588
#define GL_SRC1_ALPHA 0x8589
#define GL_SRC2_ALPHA 0x858A
#endif

// Over the extension functions (or their core forms); a missing one prints
// "Err: Call <name>" and "It is only supported on the TVK." (glPointParameterf, x and xv
// only the second) and does nothing; glIsBuffer then answers false.
#define ZMR_GL_EXTENSION_ENTRY_POINTS(X)                                                          \
  X(void, glActiveTexture, (GLenum texture))                                                      \
  X(void, glClientActiveTexture, (GLenum texture))                                                \
  X(void, glCompressedTexImage2D,                                                                 \
    (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,            \
     GLint border, GLsizei imageSize, const GLvoid* data))                                        \
  X(void, glCompressedTexSubImage2D,                                                              \
    (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,     \
     GLenum format, GLsizei imageSize, const GLvoid* data))                                       \
  X(void, glMultiTexCoord4f, (GLenum target, GLfloat s, GLfloat t, GLfloat r, GLfloat q))         \
  X(void, glMultiTexCoord4x, (GLenum target, GLfixed s, GLfixed t, GLfixed r, GLfixed q))         \
  X(void, glSampleCoverage, (GLclampf value, GLboolean invert))                                   \
  X(void, glSampleCoveragex, (GLclampx value, GLboolean invert))                                  \
  X(void, glBindBuffer, (GLenum target, GLuint buffer))                                           \
  X(void, glBufferData, (GLenum target, ptrdiff_t size, const GLvoid* data, GLenum usage))        \
  X(void, glBufferSubData, (GLenum target, ptrdiff_t offset, ptrdiff_t size, const GLvoid* data)) \
  X(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers))                                    \
  X(void, glGenBuffers, (GLsizei n, GLuint * buffers))                                            \
  X(void, glGetBufferParameteriv, (GLenum target, GLenum pname, GLint * params))                  \
  X(GLboolean, glIsBuffer, (GLuint buffer))                                                       \
  X(void, glCurrentPaletteMatrixOES, (GLuint index))                                              \
  X(void, glMatrixIndexPointerOES,                                                                \
    (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer))                             \
  X(void, glWeightPointerOES, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer))   \
  X(void, glPointParameterf, (GLenum pname, GLfloat param))                                       \
  X(void, glPointParameterx, (GLenum pname, GLfixed param))                                       \
  X(void, glPointParameterfv, (GLenum pname, const GLfloat* params))                              \
  X(void, glPointParameterxv, (GLenum pname, const GLfixed* params))

// The desktop cannot serve these: they print "It is only supported on the TVK.".
#define ZMR_GL_UNSUPPORTED_ENTRY_POINTS(X)                                             \
  X(void, glPointSizePointerOES, (GLenum type, GLsizei stride, const GLvoid* pointer)) \
  X(void, glLoadPaletteFromModelViewMatrixOES, (void))

// Vertex arrays and draws: GL_FIXED arrays, which desktop GL lacks, are kept by the layer
// and handed to GL as floats at each draw, read as OpenGL ES reads them (stride 0 packs
// each array by itself). Fixed-point data in a buffer object is refused with "It is only
// supported on the TVK.", as is a draw of fixed arrays by indices in one.
#define ZMR_GL_ARRAY_ENTRY_POINTS(X)                                                           \
  X(void, glVertexPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer))   \
  X(void, glNormalPointer, (GLenum type, GLsizei stride, const GLvoid* pointer))               \
  X(void, glColorPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer))    \
  X(void, glTexCoordPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer)) \
  X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count))                             \
  X(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const GLvoid* indices))

// Fixed-point forms over the float functions. Enumerated and boolean values (fog mode,
// texture environment and combine modes, wrap and filter modes, mipmap generation, two-sided
// lighting, point-sprite coordinate replacement) pass unconverted; vector forms read as many
// values as the parameter has.
#define ZMR_GL_FIXED_ENTRY_POINTS(X)                                                         \
  X(void, glAlphaFuncx, (GLenum func, GLclampx ref))                                         \
  X(void, glClearColorx, (GLclampx red, GLclampx green, GLclampx blue, GLclampx alpha))      \
  X(void, glClearDepthx, (GLclampx depth))                                                   \
  X(void, glColor4x, (GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha))              \
  X(void, glDepthRangex, (GLclampx zNear, GLclampx zFar))                                    \
  X(void, glFogx, (GLenum pname, GLfixed param))                                             \
  X(void, glFogxv, (GLenum pname, const GLfixed* params))                                    \
  X(void, glFrustumx,                                                                        \
    (GLfixed left, GLfixed right, GLfixed bottom, GLfixed top, GLfixed zNear, GLfixed zFar)) \
  X(void, glLightx, (GLenum light, GLenum pname, GLfixed param))                             \
  X(void, glLightxv, (GLenum light, GLenum pname, const GLfixed* params))                    \
  X(void, glLightModelx, (GLenum pname, GLfixed param))                                      \
  X(void, glLightModelxv, (GLenum pname, const GLfixed* params))                             \
  X(void, glLineWidthx, (GLfixed width))                                                     \
  X(void, glLoadMatrixx, (const GLfixed* m))                                                 \
  X(void, glMaterialx, (GLenum face, GLenum pname, GLfixed param))                           \
  X(void, glMaterialxv, (GLenum face, GLenum pname, const GLfixed* params))                  \
  X(void, glMultMatrixx, (const GLfixed* m))                                                 \
  X(void, glNormal3x, (GLfixed nx, GLfixed ny, GLfixed nz))                                  \
  X(void, glOrthox,                                                                          \
    (GLfixed left, GLfixed right, GLfixed bottom, GLfixed top, GLfixed zNear, GLfixed zFar)) \
  X(void, glPointSizex, (GLfixed size))                                                      \
  X(void, glPolygonOffsetx, (GLfixed factor, GLfixed units))                                 \
  X(void, glRotatex, (GLfixed angle, GLfixed x, GLfixed y, GLfixed z))                       \
  X(void, glScalex, (GLfixed x, GLfixed y, GLfixed z))                                       \
  X(void, glTexEnvx, (GLenum target, GLenum pname, GLfixed param))                           \
  X(void, glTexEnvxv, (GLenum target, GLenum pname, const GLfixed* params))                  \
  X(void, glTexParameterx, (GLenum target, GLenum pname, GLfixed param))                     \
  X(void, glTexParameterxv, (GLenum target, GLenum pname, const GLfixed* params))            \
  X(void, glTranslatex, (GLfixed x, GLfixed y, GLfixed z))                                   \
  X(void, glClipPlanex, (GLenum plane, const GLfixed* equation))

// Single-precision forms over the double-precision functions.
#define ZMR_GL_FLOAT_ENTRY_POINTS(X)                                                         \
  X(void, glClearDepthf, (GLclampf depth))                                                   \
  X(void, glDepthRangef, (GLclampf zNear, GLclampf zFar))                                    \
  X(void, glFrustumf,                                                                        \
    (GLfloat left, GLfloat right, GLfloat bottom, GLfloat top, GLfloat zNear, GLfloat zFar)) \
  X(void, glOrthof,                                                                          \
    (GLfloat left, GLfloat right, GLfloat bottom, GLfloat top, GLfloat zNear, GLfloat zFar)) \
  X(void, glClipPlanef, (GLenum plane, const GLfloat* equation))

// Queries: they store as many values as the parameter has; fixed results beyond the 16.16
// range saturate.
#define ZMR_GL_QUERY_ENTRY_POINTS(X)                                      \
  X(void, glGetClipPlanef, (GLenum plane, GLfloat * equation))            \
  X(void, glGetClipPlanex, (GLenum plane, GLfixed * equation))            \
  X(void, glGetFixedv, (GLenum pname, GLfixed * params))                  \
  X(void, glGetLightxv, (GLenum light, GLenum pname, GLfixed * params))   \
  X(void, glGetMaterialxv, (GLenum face, GLenum pname, GLfixed * params)) \
  X(void, glGetTexEnvxv, (GLenum env, GLenum pname, GLfixed * params))    \
  X(void, glGetTexParameterxv, (GLenum target, GLenum pname, GLfixed * params))
// Every entry point above, exported by libzmr20 under the ZMR_ prefix with C linkage.
#define ZMR_GL_ENTRY_POINTS(X)       \
  ZMR_GL_EXTENSION_ENTRY_POINTS(X)   \
  ZMR_GL_UNSUPPORTED_ENTRY_POINTS(X) \
  ZMR_GL_ARRAY_ENTRY_POINTS(X)       \
  ZMR_GL_FIXED_ENTRY_POINTS(X)       \
  ZMR_GL_FLOAT_ENTRY_POINTS(X)       \
  ZMR_GL_QUERY_ENTRY_POINTS(X)

#ifdef __cplusplus
extern "C" {
#endif

#define ZMR_GL_DECLARE(ret, name, params) ZMR_API ret ZMR_##name params;
ZMR_GL_ENTRY_POINTS(ZMR_GL_DECLARE)
#undef ZMR_GL_DECLARE

// A program's calls of the OpenGL ES names link to the layer: each name is declared with
// the layer's function as its assembler name, which, unlike a #define, a list can make.
// ZMR_GL_NO_RENAMES, defined before this header is first included, leaves those names to
// desktop GL's own functions (for the layer itself, or to measure against desktop GL).
#ifndef ZMR_GL_NO_RENAMES
#define ZMR_GL_RENAME(ret, name, params) ret name params __asm__("ZMR_" #name);
ZMR_GL_ENTRY_POINTS(ZMR_GL_RENAME)
#undef ZMR_GL_RENAME
#endif

#ifdef __cplusplus
}
#endif

// ---- EGL 1.1, emulated over the desktop OpenGL window and context ----
// The display is the window, the surface the display itself, the context a desktop
// OpenGL compatibility context. eglGetError answers the emulation's own last error (EGL's
// codes, below), then clears it. The entry points that the desktop cannot serve print
// "It is only supported on the TVK." and answer 0, or 1 where nothing was asked of them
// (eglTerminate, eglWaitGL, eglWaitNative).
#define ZMR_EGL_SUCCESS 0x3000
#define ZMR_EGL_NOT_INITIALIZED 0x3001
#define ZMR_EGL_BAD_ACCESS 0x3002
#define ZMR_EGL_BAD_ALLOC 0x3003
#define ZMR_EGL_BAD_CONTEXT 0x3006
#define ZMR_EGL_BAD_DISPLAY 0x3008
#define ZMR_EGL_BAD_NATIVE_WINDOW 0x300B
#define ZMR_EGL_BAD_PARAMETER 0x300C

ZMR_API INT ZMR_eglGetError(void);
ZMR_API ZMR_HANDLE ZMR_eglGetDisplay(ZMR_HANDLE window);
// Version 1.3; each output only when its pointer is not null.
ZMR_API BOOL ZMR_eglInitialize(ZMR_HANDLE display, INT* major, INT* minor);
ZMR_API BOOL ZMR_eglTerminate(ZMR_HANDLE display);
ZMR_API const char* ZMR_eglQueryString(ZMR_HANDLE display, INT name);
ZMR_API void* ZMR_eglGetProcAddress(const char* procname);
// One configuration: its handle stored when configs is not null, the count when count is not.
ZMR_API BOOL ZMR_eglGetConfigs(ZMR_HANDLE display, ZMR_HANDLE* configs, INT size, INT* count);
ZMR_API BOOL ZMR_eglChooseConfig(ZMR_HANDLE display, const INT* attribs, ZMR_HANDLE* configs,
                                 INT size, INT* count);
ZMR_API BOOL ZMR_eglGetConfigAttrib(ZMR_HANDLE display, ZMR_HANDLE config, INT attribute,
                                    INT* value);
ZMR_API ZMR_HANDLE ZMR_eglCreateWindowSurface(ZMR_HANDLE display, ZMR_HANDLE config,
                                              ZMR_HANDLE window, const INT* attribs);
ZMR_API ZMR_HANDLE ZMR_eglCreatePixmapSurface(ZMR_HANDLE display, ZMR_HANDLE config,
                                              ZMR_HANDLE pixmap, const INT* attribs);
ZMR_API ZMR_HANDLE ZMR_eglCreatePbufferSurface(ZMR_HANDLE display, ZMR_HANDLE config,
                                               const INT* attribs);
ZMR_API BOOL ZMR_eglDestroySurface(ZMR_HANDLE display, ZMR_HANDLE surface);
ZMR_API BOOL ZMR_eglQuerySurface(ZMR_HANDLE display, ZMR_HANDLE surface, INT attribute, INT* value);
ZMR_API BOOL ZMR_eglSurfaceAttrib(ZMR_HANDLE display, ZMR_HANDLE surface, INT attribute, INT value);
ZMR_API BOOL ZMR_eglBindTexImage(ZMR_HANDLE display, ZMR_HANDLE surface, INT buffer);
ZMR_API BOOL ZMR_eglReleaseTexImage(ZMR_HANDLE display, ZMR_HANDLE surface, INT buffer);
ZMR_API BOOL ZMR_eglSwapInterval(ZMR_HANDLE display, INT interval);
ZMR_API ZMR_HANDLE ZMR_eglCreateContext(ZMR_HANDLE display, ZMR_HANDLE config, ZMR_HANDLE share,
                                        const INT* attribs);
ZMR_API BOOL ZMR_eglDestroyContext(ZMR_HANDLE display, ZMR_HANDLE context);
// A null context releases the current one.
ZMR_API BOOL ZMR_eglMakeCurrent(ZMR_HANDLE display, ZMR_HANDLE draw, ZMR_HANDLE read,
                                ZMR_HANDLE context);
ZMR_API ZMR_HANDLE ZMR_eglGetCurrentContext(void);
ZMR_API ZMR_HANDLE ZMR_eglGetCurrentSurface(INT readdraw);
ZMR_API ZMR_HANDLE ZMR_eglGetCurrentDisplay(void);
ZMR_API BOOL ZMR_eglQueryContext(ZMR_HANDLE display, ZMR_HANDLE context, INT attribute, INT* value);
ZMR_API BOOL ZMR_eglWaitGL(void);
ZMR_API BOOL ZMR_eglWaitNative(INT engine);
ZMR_API BOOL ZMR_eglSwapBuffers(ZMR_HANDLE display, ZMR_HANDLE surface);
ZMR_API BOOL ZMR_eglCopyBuffers(ZMR_HANDLE display, ZMR_HANDLE surface, ZMR_HANDLE target);

// 0 when name is one of the blank-separated tokens of list, compared in full with ASCII
// letters folded; -1 when it is not, or either is null. The list is not written to.
ZMR_API INT FindExtension(const char* sName, const char* sList);

#endif  // ZMR_GL_DESKTOP

#endif
