// The OpenGL ES entry points that desktop GL serves only through extensions or later
// versions: the eighteen functions found for the current context, the calls forwarded
// through them, FindExtension, and the entry points the desktop cannot serve.
#include <cstdio>
#include <cstring>
#include <vector>

#include "glcompat/zmr_glcompat_local.h"

#include "ZMR_Util.h"

#include <GL/glext.h>  // the extension functions' pointer types

namespace {

// The extension functions the layer calls through, each under the OpenGL ES entry point
// that is its core form: that entry point, the extension function, the extension that
// brings it, the version that has the entry point in core (major * 10 + minor; 0: none),
// and the function's pointer type.
#define ZMR_GL_EXTENSION_FUNCTIONS(X)                                                            \
  X(glActiveTexture, glActiveTextureARB, "GL_ARB_multitexture", 13, PFNGLACTIVETEXTUREARBPROC)   \
  X(glClientActiveTexture, glClientActiveTextureARB, "GL_ARB_multitexture", 13,                  \
    PFNGLCLIENTACTIVETEXTUREARBPROC)                                                             \
  X(glCompressedTexImage2D, glCompressedTexImage2DARB, "GL_ARB_texture_compression", 13,         \
    PFNGLCOMPRESSEDTEXIMAGE2DARBPROC)                                                            \
  X(glCompressedTexSubImage2D, glCompressedTexSubImage2DARB, "GL_ARB_texture_compression", 13,   \
    PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC)                                                         \
  X(glMultiTexCoord4f, glMultiTexCoord4fARB, "GL_ARB_multitexture", 13,                          \
    PFNGLMULTITEXCOORD4FARBPROC)                                                                 \
  X(glSampleCoverage, glSampleCoverageARB, "GL_ARB_multisample", 13, PFNGLSAMPLECOVERAGEARBPROC) \
  X(glBindBuffer, glBindBufferARB, "GL_ARB_vertex_buffer_object", 15, PFNGLBINDBUFFERARBPROC)    \
  X(glBufferData, glBufferDataARB, "GL_ARB_vertex_buffer_object", 15, PFNGLBUFFERDATAARBPROC)    \
  X(glCurrentPaletteMatrixOES, glCurrentPaletteMatrixARB, "GL_ARB_matrix_palette", 0,            \
    PFNGLCURRENTPALETTEMATRIXARBPROC)                                                            \
  X(glDeleteBuffers, glDeleteBuffersARB, "GL_ARB_vertex_buffer_object", 15,                      \
    PFNGLDELETEBUFFERSARBPROC)                                                                   \
  X(glBufferSubData, glBufferSubDataARB, "GL_ARB_vertex_buffer_object", 15,                      \
    PFNGLBUFFERSUBDATAARBPROC)                                                                   \
  X(glGenBuffers, glGenBuffersARB, "GL_ARB_vertex_buffer_object", 15, PFNGLGENBUFFERSARBPROC)    \
  X(glGetBufferParameteriv, glGetBufferParameterivARB, "GL_ARB_vertex_buffer_object", 15,        \
    PFNGLGETBUFFERPARAMETERIVARBPROC)                                                            \
  X(glMatrixIndexPointerOES, glMatrixIndexPointerARB, "GL_ARB_matrix_palette", 0,                \
    PFNGLMATRIXINDEXPOINTERARBPROC)                                                              \
  X(glWeightPointerOES, glWeightPointerARB, "GL_ARB_vertex_blend", 0, PFNGLWEIGHTPOINTERARBPROC) \
  X(glPointParameterfv, glPointParameterfvARB, "GL_ARB_point_parameters", 14,                    \
    PFNGLPOINTPARAMETERFVARBPROC)                                                                \
  X(glPointParameterf, glPointParameterfARB, "GL_ARB_point_parameters", 14,                      \
    PFNGLPOINTPARAMETERFARBPROC)                                                                 \
  X(glIsBuffer, glIsBufferARB, "GL_ARB_vertex_buffer_object", 15, PFNGLISBUFFERARBPROC)

// Builds one enumerator per row of the list, so EXT_glActiveTexture is 0 and EXT_COUNT, which
// follows the last row, is the number of rows. The enum, kExtFunctions and g_pExt all rely on this
// one order; a function is added by adding a row, never by editing one of the three alone.
#define ZMR_GL_ENUM(entry, name, extension, version, type) EXT_##entry,
enum EExt { ZMR_GL_EXTENSION_FUNCTIONS(ZMR_GL_ENUM) EXT_COUNT };
#undef ZMR_GL_ENUM

// One row of the list as data for ZmrGl_LoadExtensions. It holds two names because the extension
// and the core version export the same function under different ones.
struct ExtFunction {
  const char* sName;       // the extension function
  const char* sExtension;  // the extension that brings it
  INT nCoreVersion;        // 0: none
  // Null exactly when nCoreVersion is 0, since the macro below derives both from the same column.
  const char* sCoreName;
};

#define ZMR_GL_TABLE(entry, name, extension, version, type) \
  {#name, extension, version, (version) ? #entry : nullptr},
const ExtFunction kExtFunctions[EXT_COUNT] = {ZMR_GL_EXTENSION_FUNCTIONS(ZMR_GL_TABLE)};
#undef ZMR_GL_TABLE

// Without these four ZmrGl_LoadExtensions reports failure. The other functions may stay null, and
// a call that needs one then prints its message and does nothing.
const EExt kRequired[] = {EXT_glActiveTexture, EXT_glClientActiveTexture, EXT_glBindBuffer,
                          EXT_glGenBuffers};

// Filled by each lookup; they belong to the context that was current then.
void* g_pExt[EXT_COUNT];

// The function, or null after the "Err: Call" line (when bNamed) and the unsupported line.
template <class Fn>
Fn Found(EExt e, bool bNamed = true) {
  void* p = g_pExt[e];
  if (!p) {
    // Only the name line depends on bNamed; the unsupported line below is printed for every null
    // entry.
    if (bNamed) std::printf("Err: Call %s\n", kExtFunctions[e].sName);
    ZmrGl_Unsupported();
  }
  // The cast is sound only while Fn is the type listed in the row of e, which is why callers go
  // through the generated Proc_ functions and not through Found itself.
  return reinterpret_cast<Fn>(p);
}

// Proc_<entry point>(): the extension function of its type, or null as Found says.
#define ZMR_GL_PROC(entry, name, extension, version, type) \
  type Proc_##entry(bool bNamed = true) { return Found<type>(EXT_##entry, bNamed); }
// Generates one accessor per row, for example Proc_glBindBuffer, which reads
// g_pExt[EXT_glBindBuffer] as a PFNGLBINDBUFFERARBPROC. The entry is read anew on each call, so a
// later ZmrGl_LoadExtensions takes effect at once.
ZMR_GL_EXTENSION_FUNCTIONS(ZMR_GL_PROC)
#undef ZMR_GL_PROC

// major * 10 + minor of a desktop version string ("4.5 (Compatibility Profile) Mesa ...").
INT ContextVersion() {
  // glGetString gives null when no context is current. That case and a string not starting with
  // two numbers return 0, which is below every version tested in ZmrGl_LoadExtensions.
  const char* s = (const char*)glGetString(GL_VERSION);
  int nMajor = 0, nMinor = 0;
  if (!s || std::sscanf(s, "%d.%d", &nMajor, &nMinor) != 2) return 0;
  // The minor number is held at 9 so that it can't carry into the major one: "4.5" gives 45, and a
  // minor of 10 after 4 would give 49 and not 50.
  return nMajor * 10 + (nMinor > 9 ? 9 : nMinor);
}

}  // namespace

INT ZmrGl_Unsupported() { return std::printf("It is only supported on the TVK.\n"); }

// Returns 0 when the name is in the space-separated list and -1 when it is not or either pointer
// is null, so callers compare with 0 and must not use the result as a truth value.
INT FindExtension(const char* sName, const char* sList) {
  if (!sName || !sList) return -1;
  const size_t nName = std::strlen(sName);
  const char* p = sList;
  while (*p) {
    while (*p == ' ') ++p;
    const char* pEnd = p;
    while (*pEnd && *pEnd != ' ') ++pEnd;
    // The token runs from p up to the next space or the end. Trailing spaces leave an empty token,
    // which the nToken test skips before the loop ends.
    const size_t nToken = (size_t)(pEnd - p);
    // The lengths must agree before the letters are compared, so a name never matches as the start
    // of a longer one: "GL_EXT_texture" (14 characters) is not found in "GL_EXT_texture3D" (16).
    if (nToken && nToken == nName && KzStr_CompareNoCaseN(p, sName, (INT)nName) == 0) return 0;
    p = pEnd;
  }
  return -1;
}

// Must run with the target context current, because both strings and the looked-up pointers come
// from it. Every entry of g_pExt is overwritten, with null where nothing is found, so no pointer
// of an earlier context survives. The table stays filled as far as it went even when the result is
// ZMR_EFAIL.
INT ZmrGl_LoadExtensions(ZmrGl_Lookup pLookup) {
  // May be null, as in a core profile; FindExtension then answers -1 for each row and only the
  // version can supply a function.
  const char* sList = (const char*)glGetString(GL_EXTENSIONS);
  const INT nVersion = ContextVersion();
  for (INT i = 0; i < EXT_COUNT; ++i) {
    const ExtFunction& f = kExtFunctions[i];
    const char* sLookup = nullptr;
    // The extension's own name is tried first and the core name only when the extension is not
    // listed. On a 2.1 context without GL_ARB_vertex_buffer_object, 21 >= 15 makes the lookup ask
    // for "glBindBuffer". Rows with version 0, such as the matrix palette ones, have no such
    // second chance.
    if (FindExtension(f.sExtension, sList) == 0)
      sLookup = f.sName;
    else if (f.nCoreVersion && nVersion >= f.nCoreVersion)
      sLookup = f.sCoreName;
    // An advertised function can still come back null from the lookup, so the entry itself is what
    // the code below and Found test, not the extension list.
    g_pExt[i] = (sLookup && pLookup) ? pLookup(sLookup) : nullptr;
  }
  // GL 1.2 brings the packed 16-bit texel types and clamp-to-edge that textures use.
  bool bServed = nVersion >= 12;
  // Once bServed is false it stays false, so a version below 1.2 or a single null among the
  // required functions is enough to refuse the context.
  for (EExt e : kRequired) bServed = bServed && g_pExt[e];
  if (!bServed) {
    std::printf("Sorry !!! This device cannot be emulating.\n");
    return ZMR_EFAIL;
  }
  return 0;
}

void ZMR_glActiveTexture(GLenum texture) {
  // The forwarding calls below share this pattern: a null entry has already printed its message
  // inside Proc_, the call is dropped, and no GL error is raised.
  if (auto f = Proc_glActiveTexture()) f(texture);
}
void ZMR_glClientActiveTexture(GLenum texture) {
  if (auto f = Proc_glClientActiveTexture()) f(texture);
}
namespace {

// OpenGL ES's paletted formats (core in 1.1), which desktop GL lacks: 16 or 256 palette
// entries of a 3, 4 or 2-byte format, then 4 or 8-bit indices for each level the call
// carries (level -n carries levels 0 to n), the first texel of a byte in its high nibble.
struct Palette {
  // The value that ZMR_glCompressedTexImage2D compares with its own internalformat to choose a
  // row.
  GLenum internalformat;
  // Bits per index, 4 or 8; it also fixes the palette length, 1 << nBits entries.
  INT nBits;
  // Must equal the size of one pixel of format and type, since entries are copied whole into the
  // buffer that glTexImage2D reads with that pair.
  INT nEntryBytes;
  GLenum format, type;
};
const Palette kPalettes[] = {
    {0x8B90, 4, 3, GL_RGB, GL_UNSIGNED_BYTE},
    {0x8B91, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE},
    {0x8B92, 4, 2, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {0x8B93, 4, 2, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {0x8B94, 4, 2, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {0x8B95, 8, 3, GL_RGB, GL_UNSIGNED_BYTE},
    {0x8B96, 8, 4, GL_RGBA, GL_UNSIGNED_BYTE},
    {0x8B97, 8, 2, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {0x8B98, 8, 2, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {0x8B99, 8, 2, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
};

// Decodes every level into uncompressed uploads; false when the data is shorter than the
// levels need (nothing is uploaded then).
bool UploadPaletted(const Palette& pal, GLenum target, GLint level, GLsizei width, GLsizei height,
                    GLint border, GLsizei imageSize, const BYTE* data) {
  // The palette comes first in the data and is shared by all levels: 16 x 3 = 48 bytes for the
  // first row of the table, 256 x 4 = 1024 for a 4-byte format with 8-bit indices.
  const size_t nPalette = (size_t)(1 << pal.nBits) * (size_t)pal.nEntryBytes;
  // A positive level is refused because the level here is zero or minus the number of the last
  // level carried.
  if (level > 0 || width <= 0 || height <= 0 || !data || (size_t)imageSize < nPalette) return false;
  size_t nNeed = nPalette;
  // Adds up the index bytes of each level, with sides halved but never below 1 and each level
  // rounded up to a whole byte. A 4 x 4 image with 4-bit indices, 3-byte entries and level -2
  // needs 48 + 8 + 2 + 1 = 59 bytes.
  for (GLint l = 0; l <= -level; ++l) {
    const size_t w = (size_t)(width >> l > 0 ? width >> l : 1),
                 h = (size_t)(height >> l > 0 ? height >> l : 1);
    nNeed += (w * h * (size_t)pal.nBits + 7) / 8;
  }
  // Checked before the first GL call, so a refused image leaves both the texture and the unpack
  // state as they were.
  if ((size_t)imageSize < nNeed) return false;
  std::vector<BYTE> texels;
  const BYTE* idx = data + nPalette;
  GLint nAlignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &nAlignment);
  // The decoded rows have no padding. With an alignment of 4, a row of five 3-byte texels would be
  // read as 16 bytes instead of 15, shearing the image and running past the buffer.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (GLint l = 0; l <= -level; ++l) {
    const GLsizei w = width >> l > 0 ? width >> l : 1, h = height >> l > 0 ? height >> l : 1;
    const size_t n = (size_t)w * (size_t)h;
    // One buffer serves all levels; glTexImage2D copies the texels before it returns, so it may be
    // overwritten for the next level.
    texels.resize(n * (size_t)pal.nEntryBytes);
    for (size_t i = 0; i < n; ++i) {
      // With 4-bit indices two texels share a byte: 0xA3 gives entry 10 for the even i and entry 3
      // for the odd one. Indices run on across row ends, without padding. The result is at most 15
      // or 255, so it stays inside the palette.
      const INT e = pal.nBits == 8 ? idx[i] : (i & 1) ? idx[i / 2] & 0xF : idx[i / 2] >> 4;
      std::memcpy(&texels[i * (size_t)pal.nEntryBytes], data + (size_t)e * (size_t)pal.nEntryBytes,
                  (size_t)pal.nEntryBytes);
    }
    glTexImage2D(target, l, (GLint)pal.format, w, h, border, pal.format, pal.type, texels.data());
    // The same rounding as in the size check above, which keeps idx within the bytes counted there
    // and starts each level on a fresh byte.
    idx += (n * (size_t)pal.nBits + 7) / 8;
  }
  // The caller's alignment is put back because its later uploads depend on it.
  glPixelStorei(GL_UNPACK_ALIGNMENT, nAlignment);
  return true;
}

}  // namespace

void ZMR_glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width,
                                GLsizei height, GLint border, GLsizei imageSize,
                                const GLvoid* data) {
  // Paletted formats are caught first and end here, uploaded or not; only other formats go on to
  // the driver's function.
  for (const Palette& pal : kPalettes)
    if (pal.internalformat == internalformat) {
      UploadPaletted(pal, target, level, width, height, border, imageSize,
                     static_cast<const BYTE*>(data));
      return;
    }
  if (auto f = Proc_glCompressedTexImage2D())
    f(target, level, internalformat, width, height, border, imageSize, data);
}
void ZMR_glCompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset,
                                   GLsizei width, GLsizei height, GLenum format, GLsizei imageSize,
                                   const GLvoid* data) {
  if (auto f = Proc_glCompressedTexSubImage2D())
    f(target, level, xoffset, yoffset, width, height, format, imageSize, data);
}
void ZMR_glMultiTexCoord4f(GLenum target, GLfloat s, GLfloat t, GLfloat r, GLfloat q) {
  if (auto f = Proc_glMultiTexCoord4f()) f(target, s, t, r, q);
}
void ZMR_glMultiTexCoord4x(GLenum target, GLfixed s, GLfixed t, GLfixed r, GLfixed q) {
  // Uses the float function's entry, so a null one is reported under the name
  // glMultiTexCoord4fARB. A fixed 0x18000 arrives as 1.5.
  if (auto f = Proc_glMultiTexCoord4f())
    f(target, ZmrGl_XToF(s), ZmrGl_XToF(t), ZmrGl_XToF(r), ZmrGl_XToF(q));
}
void ZMR_glSampleCoverage(GLclampf value, GLboolean invert) {
  if (auto f = Proc_glSampleCoverage()) f(value, invert);
}
void ZMR_glSampleCoveragex(GLclampx value, GLboolean invert) {
  if (auto f = Proc_glSampleCoverage()) f(ZmrGl_XToF(value), invert);
}
void ZMR_glBindBuffer(GLenum target, GLuint buffer) {
  if (auto f = Proc_glBindBuffer()) f(target, buffer);
}
void ZMR_glBufferData(GLenum target, ptrdiff_t size, const GLvoid* data, GLenum usage) {
  if (auto f = Proc_glBufferData()) f(target, size, data, usage);
}
void ZMR_glBufferSubData(GLenum target, ptrdiff_t offset, ptrdiff_t size, const GLvoid* data) {
  if (auto f = Proc_glBufferSubData()) f(target, offset, size, data);
}
void ZMR_glDeleteBuffers(GLsizei n, const GLuint* buffers) {
  if (auto f = Proc_glDeleteBuffers()) f(n, buffers);
}
void ZMR_glGenBuffers(GLsizei n, GLuint* buffers) {
  if (auto f = Proc_glGenBuffers()) f(n, buffers);
}
void ZMR_glGetBufferParameteriv(GLenum target, GLenum pname, GLint* params) {
  if (auto f = Proc_glGetBufferParameteriv()) f(target, pname, params);
}
GLboolean ZMR_glIsBuffer(GLuint buffer) {
  // With no function to ask, no name counts as a buffer and the answer is GL_FALSE.
  auto f = Proc_glIsBuffer();
  return f ? (GLboolean)(f(buffer) & 0xFF) : GL_FALSE;
}
void ZMR_glCurrentPaletteMatrixOES(GLuint index) {
  if (auto f = Proc_glCurrentPaletteMatrixOES()) f((GLint)index);
}
void ZMR_glMatrixIndexPointerOES(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
  if (auto f = Proc_glMatrixIndexPointerOES()) f(size, type, stride, pointer);
}
void ZMR_glWeightPointerOES(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
  if (auto f = Proc_glWeightPointerOES()) f(size, type, stride, pointer);
}
void ZMR_glPointParameterf(GLenum pname, GLfloat param) {
  // Passes false, so a null entry prints the unsupported line alone, without the function's name.
  if (auto f = Proc_glPointParameterf(false)) f(pname, param);
}
void ZMR_glPointParameterx(GLenum pname, GLfixed param) {
  if (auto f = Proc_glPointParameterf(false)) f(pname, ZmrGl_XToF(param));
}
void ZMR_glPointParameterfv(GLenum pname, const GLfloat* params) {
  if (auto f = Proc_glPointParameterfv()) f(pname, params);
}
void ZMR_glPointParameterxv(GLenum pname, const GLfixed* params) {
  auto f = Proc_glPointParameterfv(false);
  // Leaves before params is read, so nothing is converted when there is no function to receive it.
  if (!f) return;
  GLfloat v[4] = {};
  // Reads only as many values as the parameter has: three for GL_POINT_DISTANCE_ATTENUATION, one
  // for the scalar ones. The rest of v stays zero.
  for (INT i = 0, n = ZmrGl_VectorCount(pname); i < n; ++i) v[i] = ZmrGl_XToF(params[i]);
  f(pname, v);
}

// The arguments are ignored and no state changes; the message is the whole effect, here and in the
// next function.
void ZMR_glPointSizePointerOES(GLenum, GLsizei, const GLvoid*) { ZmrGl_Unsupported(); }
void ZMR_glLoadPaletteFromModelViewMatrixOES(void) { ZmrGl_Unsupported(); }
