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
ZMR_API void ZMR_glActiveTexture(GLenum texture);
ZMR_API void ZMR_glClientActiveTexture(GLenum texture);
ZMR_API void ZMR_glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat,
                                        GLsizei width, GLsizei height, GLint border,
                                        GLsizei imageSize, const GLvoid* data);
ZMR_API void ZMR_glCompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset,
                                           GLsizei width, GLsizei height, GLenum format,
                                           GLsizei imageSize, const GLvoid* data);
ZMR_API void ZMR_glMultiTexCoord4f(GLenum target, GLfloat s, GLfloat t, GLfloat r, GLfloat q);
ZMR_API void ZMR_glMultiTexCoord4x(GLenum target, GLfixed s, GLfixed t, GLfixed r, GLfixed q);
ZMR_API void ZMR_glSampleCoverage(GLclampf value, GLboolean invert);
ZMR_API void ZMR_glSampleCoveragex(GLclampx value, GLboolean invert);
ZMR_API void ZMR_glBindBuffer(GLenum target, GLuint buffer);
ZMR_API void ZMR_glBufferData(GLenum target, ptrdiff_t size, const GLvoid* data, GLenum usage);
ZMR_API void ZMR_glBufferSubData(GLenum target, ptrdiff_t offset, ptrdiff_t size,
                                 const GLvoid* data);
ZMR_API void ZMR_glDeleteBuffers(GLsizei n, const GLuint* buffers);
ZMR_API void ZMR_glGenBuffers(GLsizei n, GLuint* buffers);
ZMR_API void ZMR_glGetBufferParameteriv(GLenum target, GLenum pname, GLint* params);
ZMR_API GLboolean ZMR_glIsBuffer(GLuint buffer);
ZMR_API void ZMR_glCurrentPaletteMatrixOES(GLuint index);
ZMR_API void ZMR_glMatrixIndexPointerOES(GLint size, GLenum type, GLsizei stride,
                                         const GLvoid* pointer);
ZMR_API void ZMR_glWeightPointerOES(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
ZMR_API void ZMR_glPointParameterf(GLenum pname, GLfloat param);
ZMR_API void ZMR_glPointParameterx(GLenum pname, GLfixed param);
ZMR_API void ZMR_glPointParameterfv(GLenum pname, const GLfloat* params);
ZMR_API void ZMR_glPointParameterxv(GLenum pname, const GLfixed* params);
// The desktop cannot serve these: they print "It is only supported on the TVK.".
ZMR_API void ZMR_glPointSizePointerOES(GLenum type, GLsizei stride, const GLvoid* pointer);
ZMR_API void ZMR_glLoadPaletteFromModelViewMatrixOES(void);

// Vertex arrays and draws: GL_FIXED arrays, which desktop GL lacks, are kept by the layer
// and handed to GL as floats at each draw, read as OpenGL ES reads them (stride 0 packs
// each array by itself). Fixed-point data in a buffer object is refused with "It is only
// supported on the TVK.", as is a draw of fixed arrays by indices in one.
ZMR_API void ZMR_glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
ZMR_API void ZMR_glNormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer);
ZMR_API void ZMR_glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
ZMR_API void ZMR_glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
ZMR_API void ZMR_glDrawArrays(GLenum mode, GLint first, GLsizei count);
ZMR_API void ZMR_glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices);

// Fixed-point forms over the float functions. Enumerated and boolean values (fog mode,
// texture environment and combine modes, wrap and filter modes, mipmap generation, two-sided
// lighting, point-sprite coordinate replacement) pass unconverted; vector forms read as many
// values as the parameter has.
ZMR_API void ZMR_glAlphaFuncx(GLenum func, GLclampx ref);
ZMR_API void ZMR_glClearColorx(GLclampx red, GLclampx green, GLclampx blue, GLclampx alpha);
ZMR_API void ZMR_glClearDepthx(GLclampx depth);
ZMR_API void ZMR_glColor4x(GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha);
ZMR_API void ZMR_glDepthRangex(GLclampx zNear, GLclampx zFar);
ZMR_API void ZMR_glFogx(GLenum pname, GLfixed param);
ZMR_API void ZMR_glFogxv(GLenum pname, const GLfixed* params);
ZMR_API void ZMR_glFrustumx(GLfixed left, GLfixed right, GLfixed bottom, GLfixed top, GLfixed zNear,
                            GLfixed zFar);
ZMR_API void ZMR_glLightx(GLenum light, GLenum pname, GLfixed param);
ZMR_API void ZMR_glLightxv(GLenum light, GLenum pname, const GLfixed* params);
ZMR_API void ZMR_glLightModelx(GLenum pname, GLfixed param);
ZMR_API void ZMR_glLightModelxv(GLenum pname, const GLfixed* params);
ZMR_API void ZMR_glLineWidthx(GLfixed width);
ZMR_API void ZMR_glLoadMatrixx(const GLfixed* m);
ZMR_API void ZMR_glMaterialx(GLenum face, GLenum pname, GLfixed param);
ZMR_API void ZMR_glMaterialxv(GLenum face, GLenum pname, const GLfixed* params);
ZMR_API void ZMR_glMultMatrixx(const GLfixed* m);
ZMR_API void ZMR_glNormal3x(GLfixed nx, GLfixed ny, GLfixed nz);
ZMR_API void ZMR_glOrthox(GLfixed left, GLfixed right, GLfixed bottom, GLfixed top, GLfixed zNear,
                          GLfixed zFar);
ZMR_API void ZMR_glPointSizex(GLfixed size);
ZMR_API void ZMR_glPolygonOffsetx(GLfixed factor, GLfixed units);
ZMR_API void ZMR_glRotatex(GLfixed angle, GLfixed x, GLfixed y, GLfixed z);
ZMR_API void ZMR_glScalex(GLfixed x, GLfixed y, GLfixed z);
ZMR_API void ZMR_glTexEnvx(GLenum target, GLenum pname, GLfixed param);
ZMR_API void ZMR_glTexEnvxv(GLenum target, GLenum pname, const GLfixed* params);
ZMR_API void ZMR_glTexParameterx(GLenum target, GLenum pname, GLfixed param);
ZMR_API void ZMR_glTexParameterxv(GLenum target, GLenum pname, const GLfixed* params);
ZMR_API void ZMR_glTranslatex(GLfixed x, GLfixed y, GLfixed z);
ZMR_API void ZMR_glClipPlanex(GLenum plane, const GLfixed* equation);

// Single-precision forms over the double-precision functions.
ZMR_API void ZMR_glClearDepthf(GLclampf depth);
ZMR_API void ZMR_glDepthRangef(GLclampf zNear, GLclampf zFar);
ZMR_API void ZMR_glFrustumf(GLfloat left, GLfloat right, GLfloat bottom, GLfloat top, GLfloat zNear,
                            GLfloat zFar);
ZMR_API void ZMR_glOrthof(GLfloat left, GLfloat right, GLfloat bottom, GLfloat top, GLfloat zNear,
                          GLfloat zFar);
ZMR_API void ZMR_glClipPlanef(GLenum plane, const GLfloat* equation);

// Queries: they store as many values as the parameter has; fixed results beyond the 16.16
// range saturate.
ZMR_API void ZMR_glGetClipPlanef(GLenum plane, GLfloat* equation);
ZMR_API void ZMR_glGetClipPlanex(GLenum plane, GLfixed* equation);
ZMR_API void ZMR_glGetFixedv(GLenum pname, GLfixed* params);
ZMR_API void ZMR_glGetLightxv(GLenum light, GLenum pname, GLfixed* params);
ZMR_API void ZMR_glGetMaterialxv(GLenum face, GLenum pname, GLfixed* params);
ZMR_API void ZMR_glGetTexEnvxv(GLenum env, GLenum pname, GLfixed* params);
ZMR_API void ZMR_glGetTexParameterxv(GLenum target, GLenum pname, GLfixed* params);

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

#define glActiveTexture ZMR_glActiveTexture
#define glClientActiveTexture ZMR_glClientActiveTexture
#define glCompressedTexImage2D ZMR_glCompressedTexImage2D
#define glCompressedTexSubImage2D ZMR_glCompressedTexSubImage2D
#define glMultiTexCoord4f ZMR_glMultiTexCoord4f
#define glMultiTexCoord4x ZMR_glMultiTexCoord4x
#define glSampleCoverage ZMR_glSampleCoverage
#define glSampleCoveragex ZMR_glSampleCoveragex
#define glBindBuffer ZMR_glBindBuffer
#define glBufferData ZMR_glBufferData
#define glBufferSubData ZMR_glBufferSubData
#define glDeleteBuffers ZMR_glDeleteBuffers
#define glGenBuffers ZMR_glGenBuffers
#define glGetBufferParameteriv ZMR_glGetBufferParameteriv
#define glIsBuffer ZMR_glIsBuffer
#define glCurrentPaletteMatrixOES ZMR_glCurrentPaletteMatrixOES
#define glMatrixIndexPointerOES ZMR_glMatrixIndexPointerOES
#define glWeightPointerOES ZMR_glWeightPointerOES
#define glPointParameterf ZMR_glPointParameterf
#define glPointParameterx ZMR_glPointParameterx
#define glPointParameterfv ZMR_glPointParameterfv
#define glPointParameterxv ZMR_glPointParameterxv
#define glPointSizePointerOES ZMR_glPointSizePointerOES
#define glLoadPaletteFromModelViewMatrixOES ZMR_glLoadPaletteFromModelViewMatrixOES
#define glVertexPointer ZMR_glVertexPointer
#define glNormalPointer ZMR_glNormalPointer
#define glColorPointer ZMR_glColorPointer
#define glTexCoordPointer ZMR_glTexCoordPointer
#define glDrawArrays ZMR_glDrawArrays
#define glDrawElements ZMR_glDrawElements
#define glAlphaFuncx ZMR_glAlphaFuncx
#define glClearColorx ZMR_glClearColorx
#define glClearDepthx ZMR_glClearDepthx
#define glColor4x ZMR_glColor4x
#define glDepthRangex ZMR_glDepthRangex
#define glFogx ZMR_glFogx
#define glFogxv ZMR_glFogxv
#define glFrustumx ZMR_glFrustumx
#define glLightx ZMR_glLightx
#define glLightxv ZMR_glLightxv
#define glLightModelx ZMR_glLightModelx
#define glLightModelxv ZMR_glLightModelxv
#define glLineWidthx ZMR_glLineWidthx
#define glLoadMatrixx ZMR_glLoadMatrixx
#define glMaterialx ZMR_glMaterialx
#define glMaterialxv ZMR_glMaterialxv
#define glMultMatrixx ZMR_glMultMatrixx
#define glNormal3x ZMR_glNormal3x
#define glOrthox ZMR_glOrthox
#define glPointSizex ZMR_glPointSizex
#define glPolygonOffsetx ZMR_glPolygonOffsetx
#define glRotatex ZMR_glRotatex
#define glScalex ZMR_glScalex
#define glTexEnvx ZMR_glTexEnvx
#define glTexEnvxv ZMR_glTexEnvxv
#define glTexParameterx ZMR_glTexParameterx
#define glTexParameterxv ZMR_glTexParameterxv
#define glTranslatex ZMR_glTranslatex
#define glClipPlanex ZMR_glClipPlanex
#define glClearDepthf ZMR_glClearDepthf
#define glDepthRangef ZMR_glDepthRangef
#define glFrustumf ZMR_glFrustumf
#define glOrthof ZMR_glOrthof
#define glClipPlanef ZMR_glClipPlanef
#define glGetClipPlanef ZMR_glGetClipPlanef
#define glGetClipPlanex ZMR_glGetClipPlanex
#define glGetFixedv ZMR_glGetFixedv
#define glGetLightxv ZMR_glGetLightxv
#define glGetMaterialxv ZMR_glGetMaterialxv
#define glGetTexEnvxv ZMR_glGetTexEnvxv
#define glGetTexParameterxv ZMR_glGetTexParameterxv

#endif  // ZMR_GL_DESKTOP

#endif
