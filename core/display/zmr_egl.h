// The EGL steps of the device's set-up and tear-down, one call per step, on the native
// display and window that the back end gives for a window (ZmrPlat_GetEglTarget). Written
// once for every back end that draws through EGL; the desktop OpenGL build answers the same
// steps with its emulated EGL (core/glcompat/). Handles are the EGL ones, opaque here; every
// call accepts null handles and then fails (or does nothing). Windows are the caller's to
// check: the device hands over only windows that the runtime opened.
#ifndef ZMR_EGL_H
#define ZMR_EGL_H

#include "ZMR_Base.h"

// The EGL display on the window's native display.
ZMR_HANDLE ZmrEgl_GetDisplay(ZMR_HWND hWnd);
// eglInitialize and the OpenGL ES API; a display already initialised stays as it is.
BOOL ZmrEgl_InitDisplay(ZMR_HANDLE eglDisplay);
// RGBA 8-8-8-8, 16-bit depth, no stencil, OpenGL ES 1 renderable, for the kind of surface
// that the window takes (a window, or an off-screen buffer).
ZMR_HANDLE ZmrEgl_ChooseConfig(ZMR_HANDLE eglDisplay, ZMR_HWND hWnd);
// The window's surface, or an off-screen buffer of the window's size where the back end
// has no native window. A window has one surface at a time: null while it has one.
ZMR_HANDLE ZmrEgl_CreateWindowSurface(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglConfig, ZMR_HWND hWnd);
// An OpenGL ES 1.1 context.
ZMR_HANDLE ZmrEgl_CreateContext(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglConfig);
BOOL ZmrEgl_MakeCurrent(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglSurface, ZMR_HANDLE eglContext);
// Releases the current binding when it is the given context's; another context's binding
// stays as it is.
BOOL ZmrEgl_Unbind(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglContext);
BOOL ZmrEgl_SwapInterval(ZMR_HANDLE eglDisplay, INT nInterval);
// eglSwapBuffers on the device's display and surface (the device's Present).
BOOL ZmrEgl_SwapBuffers(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglSurface);
BOOL ZmrEgl_DestroyContext(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglContext);
// Also frees the window for a new surface.
BOOL ZmrEgl_DestroySurface(ZMR_HANDLE eglDisplay, ZMR_HANDLE eglSurface);
// Gives up what the display held for the window once the window has no surface left. The
// display itself stays initialised until the process ends, as the window system
// connection does.
BOOL ZmrEgl_ReleaseDisplay(ZMR_HWND hWnd, ZMR_HANDLE eglDisplay);
// An OpenGL ES entry point by name; null when there is none.
void* ZmrEgl_GetProcAddress(const char* sName);

#endif
