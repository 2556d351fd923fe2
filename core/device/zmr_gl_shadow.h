// A shadow of the GL state that the device's draws set (client arrays, texture units, the
// bound texture with its parameters, the texture environment mode): each call sends GL
// only what differs from what the device last sent. What GL holds otherwise is unknown to
// the shadow and sent in full: at first use in a context, and after ZMR_DeviceGLChanged,
// through which the kit's own texture code and programs that call GL directly tell it.
#ifndef ZMR_GL_SHADOW_H
#define ZMR_GL_SHADOW_H

#include "ZMR_GL.h"
#include "ZMR_Type.h"

#define ZMR_GL_UNITS 4

// Counts what the shadow has sent GL and every forgetting: while it stands still, GL holds
// what it held for all the state above.
extern UINT g_nZmrGlShadowChanges;

// Forgets everything: the next call of each kind is sent.
void ZmrGlShadow_Forget();
// Forgets the array pointers only (a buffer binding changes what they mean).
void ZmrGlShadow_ForgetPointers();

void ZmrGlShadow_ActiveTexture(INT nUnit);
void ZmrGlShadow_ClientActiveTexture(INT nUnit);
// GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, or GL_TEXTURE_COORD_ARRAY of the
// client-active unit.
void ZmrGlShadow_ClientState(GLenum array, bool bOn);
// Leaves the texture-coordinate array enabled on the given units only, whichever unit is
// client-active at the end (the last one switched to).
void ZmrGlShadow_TexCoordArraysOnly(UINT nUnitBits);
void ZmrGlShadow_VertexPointer(GLint size, GLenum type, GLsizei stride, const void* p);
void ZmrGlShadow_NormalPointer(GLenum type, GLsizei stride, const void* p);
void ZmrGlShadow_ColorPointer(GLint size, GLenum type, GLsizei stride, const void* p);
void ZmrGlShadow_TexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* p);
// glEnable or glDisable of GL_TEXTURE_2D on the active unit.
void ZmrGlShadow_Texture2D(bool bOn);
void ZmrGlShadow_BindTexture(GLuint nName);
// A parameter of the texture bound on the active unit; remembered while it stays bound.
void ZmrGlShadow_TexParameter(GLenum pname, INT nValue);
// GL_TEXTURE_ENV_MODE on the active unit.
void ZmrGlShadow_TexEnvMode(INT nMode);

#endif
