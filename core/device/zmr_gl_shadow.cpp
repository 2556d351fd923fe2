// The device's shadow of the GL state that its draws set.
#include "device/zmr_gl_shadow.h"

#include "ZMR_Base.h"

namespace {

// Each setter compares its arguments with a record in g_gl, returns when they match, and otherwise
// calls GL, adds to the change count and stores the new value. Per-unit setters reach their record
// through the active or client-active unit, so a unit has to be selected first; until then they
// send every call and remember nothing. Forgetting sets records back to unknown, which matches no
// on/off value and so lets the next call through.
const INT kUnknown = -1;

struct ArrayPointer {
  // While false, Same fails whatever the other fields hold, so a cleared record never matches a
  // null pointer with stride 0.
  bool bKnown;
  GLint size;
  GLenum type;
  GLsizei stride;
  const void* p;
  bool Same(GLint sz, GLenum t, GLsizei st, const void* ptr) const {
    return bKnown && size == sz && type == t && stride == st && p == ptr;
  }
  void Set(GLint sz, GLenum t, GLsizei st, const void* ptr) { *this = {true, sz, t, st, ptr}; }
};

// The texture parameters that the device sets, in one order.
const GLenum kParams[4] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_MIN_FILTER,
                           GL_TEXTURE_MAG_FILTER};

struct Unit {
  INT bTexCoordArray;
  ArrayPointer texCoord;
  INT bTexture2D;
  // Name 0 is a known binding too, distinct from kUnknown.
  INT nBound;  // kUnknown, or the name
  // In the order of kParams. The values describe the bound texture, not the unit.
  INT nParam[4];
  INT nEnvMode;
};

struct Shadow {
  INT nActive;
  INT nClientActive;
  INT bVertexArray, bNormalArray, bColorArray;
  ArrayPointer vertex, normal, color;
  Unit unit[ZMR_GL_UNITS];
};

// Shadow and Unit have no initialisers, so a field added to either must be set here as well.
Shadow Unknown() {
  Shadow s;
  s.nActive = s.nClientActive = kUnknown;
  s.bVertexArray = s.bNormalArray = s.bColorArray = kUnknown;
  s.vertex = s.normal = s.color = ArrayPointer{};
  for (Unit& u : s.unit) {
    u.bTexCoordArray = u.bTexture2D = u.nBound = u.nEnvMode = kUnknown;
    u.texCoord = ArrayPointer{};
    for (INT& p : u.nParam) p = kUnknown;
  }
  return s;
}

Shadow g_gl = Unknown();

// The active unit's record, or null while the active unit is not known.
Unit* ActiveUnit() {
  // The setters store a unit number unchecked: unit 5 would reach GL and be remembered as active,
  // but has no record here, so its state is sent every time.
  return g_gl.nActive >= 0 && g_gl.nActive < ZMR_GL_UNITS ? &g_gl.unit[g_gl.nActive] : nullptr;
}
Unit* ClientUnit() {
  return g_gl.nClientActive >= 0 && g_gl.nClientActive < ZMR_GL_UNITS
             ? &g_gl.unit[g_gl.nClientActive]
             : nullptr;
}

// Sends a switch when it changes what GL holds; an unknown state is sent and then known.
template <class Send>
void Toggle(INT* pState, bool bOn, Send send) {
  // A null pState means there is no record to compare with, so the switch is always sent.
  if (pState && *pState == (INT)bOn) return;
  send();
  ++g_nZmrGlShadowChanges;
  if (pState) *pState = bOn;
}

}  // namespace

UINT g_nZmrGlShadowChanges = 0;

// The unit selections go too, so per-unit setters keep no record until a unit is selected again.
void ZmrGlShadow_Forget() {
  g_gl = Unknown();
  ++g_nZmrGlShadowChanges;
}

void ZmrGlShadow_ForgetPointers() {
  ++g_nZmrGlShadowChanges;
  // The same pointer value can mean another buffer's data after a new binding, so a match would
  // wrongly skip the call. The enable switches do not depend on the buffer and stay known.
  g_gl.vertex = g_gl.normal = g_gl.color = ArrayPointer{};
  for (Unit& u : g_gl.unit) u.texCoord = ArrayPointer{};
}

void ZmrGlShadow_ActiveTexture(INT nUnit) {
  if (g_gl.nActive == nUnit) return;
  glActiveTexture(GL_TEXTURE0 + (GLenum)nUnit);
  ++g_nZmrGlShadowChanges;
  g_gl.nActive = nUnit;
}

void ZmrGlShadow_ClientActiveTexture(INT nUnit) {
  if (g_gl.nClientActive == nUnit) return;
  glClientActiveTexture(GL_TEXTURE0 + (GLenum)nUnit);
  ++g_nZmrGlShadowChanges;
  g_gl.nClientActive = nUnit;
}

void ZmrGlShadow_ClientState(GLenum array, bool bOn) {
  INT* pState = nullptr;
  switch (array) {
    case GL_VERTEX_ARRAY: pState = &g_gl.bVertexArray; break;
    case GL_NORMAL_ARRAY: pState = &g_gl.bNormalArray; break;
    case GL_COLOR_ARRAY: pState = &g_gl.bColorArray; break;
    // Any other enum lands here and is recorded as the texture-coordinate switch, so callers must
    // pass only the four array names.
    default: {
      Unit* u = ClientUnit();
      pState = u ? &u->bTexCoordArray : nullptr;
    }
  }
  Toggle(pState, bOn, [&] {
    if (bOn)
      glEnableClientState(array);
    else
      glDisableClientState(array);
  });
}

void ZmrGlShadow_TexCoordArraysOnly(UINT nUnitBits) {
  for (INT i = 0; i < ZMR_GL_UNITS; ++i) {
    const bool bOn = (nUnitBits >> i) & 1;
    // Tested before the unit switch, so a settled unit costs no GL call. With bits 5 and only unit
    // 0 enabled so far, just unit 2 is selected and enabled.
    if (g_gl.unit[i].bTexCoordArray == (INT)bOn) continue;
    ZmrGlShadow_ClientActiveTexture(i);
    ZmrGlShadow_ClientState(GL_TEXTURE_COORD_ARRAY, bOn);
  }
}

void ZmrGlShadow_VertexPointer(GLint size, GLenum type, GLsizei stride, const void* p) {
  if (g_gl.vertex.Same(size, type, stride, p)) return;
  glVertexPointer(size, type, stride, p);
  ++g_nZmrGlShadowChanges;
  g_gl.vertex.Set(size, type, stride, p);
}

void ZmrGlShadow_NormalPointer(GLenum type, GLsizei stride, const void* p) {
  // glNormalPointer takes no size; the fixed 3 only has to agree with the Set below.
  if (g_gl.normal.Same(3, type, stride, p)) return;
  glNormalPointer(type, stride, p);
  ++g_nZmrGlShadowChanges;
  g_gl.normal.Set(3, type, stride, p);
}

void ZmrGlShadow_ColorPointer(GLint size, GLenum type, GLsizei stride, const void* p) {
  if (g_gl.color.Same(size, type, stride, p)) return;
  glColorPointer(size, type, stride, p);
  ++g_nZmrGlShadowChanges;
  g_gl.color.Set(size, type, stride, p);
}

void ZmrGlShadow_TexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* p) {
  Unit* u = ClientUnit();
  if (u && u->texCoord.Same(size, type, stride, p)) return;
  glTexCoordPointer(size, type, stride, p);
  ++g_nZmrGlShadowChanges;
  if (u) u->texCoord.Set(size, type, stride, p);
}

void ZmrGlShadow_Texture2D(bool bOn) {
  Unit* u = ActiveUnit();
  Toggle(u ? &u->bTexture2D : nullptr, bOn, [&] {
    if (bOn)
      glEnable(GL_TEXTURE_2D);
    else
      glDisable(GL_TEXTURE_2D);
  });
}

void ZmrGlShadow_BindTexture(GLuint nName) {
  Unit* u = ActiveUnit();
  if (u && u->nBound == (INT)nName) return;
  glBindTexture(GL_TEXTURE_2D, nName);
  ++g_nZmrGlShadowChanges;
  if (!u) return;
  // Another texture object, with parameters of its own.
  u->nBound = (INT)nName;
  // Values known on another unit with the same name are not copied, so each parameter is sent once
  // more after a bind.
  for (INT& p : u->nParam) p = kUnknown;
}

void ZmrGlShadow_TexParameter(GLenum pname, INT nValue) {
  Unit* u = ActiveUnit();
  INT* pState = nullptr;
  // A pname outside kParams leaves pState null: it is sent every time and never remembered.
  for (int i = 0; i < 4; ++i)
    if (u && kParams[i] == pname) pState = &u->nParam[i];
  if (pState && *pState == nValue) return;
  glTexParameterf(GL_TEXTURE_2D, pname, (GLfloat)nValue);
  ++g_nZmrGlShadowChanges;
  // Past this point u is not null. With texture 7 bound on units 0 and 2, a value set through unit
  // 0 is recorded for both, and repeating it on unit 2 sends nothing.
  if (!pState) return;
  // The parameter belongs to the texture object: every unit that has it bound sees it.
  for (Unit& other : g_gl.unit)
    if (other.nBound == u->nBound)
      for (int i = 0; i < 4; ++i)
        if (kParams[i] == pname) other.nParam[i] = nValue;
}

// The mode belongs to the unit, so binding another texture leaves it known.
void ZmrGlShadow_TexEnvMode(INT nMode) {
  Unit* u = ActiveUnit();
  if (u && u->nEnvMode == nMode) return;
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, (GLfloat)nMode);
  ++g_nZmrGlShadowChanges;
  if (u) u->nEnvMode = nMode;
}

void ZMR_DeviceGLChanged() { ZmrGlShadow_Forget(); }
