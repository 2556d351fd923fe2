// What the device set-up asks of the OpenGL ES compatibility layer (desktop GL back end).
#ifndef ZMR_GLCOMPAT_H
#define ZMR_GLCOMPAT_H

#include "ZMR_Type.h"

// The platform's lookup of a GL function by name (null when it has none).
typedef void* (*ZmrGl_Lookup)(const char* sName);

// Fills the eighteen extension pointers for the current context. A pointer is taken only
// when its extension is in GL_EXTENSIONS or the context's version has the core function,
// since a dispatching libGL answers any gl* name with a stub. Returns -1, after
// "Sorry !!! This device cannot be emulating.", when one of the four that the device needs
// is missing or the context is older than GL 1.2; the pointers found stay stored either way.
INT ZmrGl_LoadExtensions(ZmrGl_Lookup pLookup);

#endif
