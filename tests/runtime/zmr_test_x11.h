// Test helpers that play the window manager's part over Xlib: find a window by its
// title, read its geometry and hints, ask it to close.
#ifndef ZMR_TEST_X11_H
#define ZMR_TEST_X11_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

class CTestX11 {
 public:
  CTestX11() : m_pDpy(XOpenDisplay(nullptr)) {}
  ~CTestX11() {
    if (m_pDpy) XCloseDisplay(m_pDpy);
  }
  Display* Dpy() { return m_pDpy; }

  // The top-level window whose name is sTitle, or 0.
  Window Find(const char* sTitle) {
    XSync(m_pDpy, False);
    return FindBelow(DefaultRootWindow(m_pDpy), sTitle);
  }

  // What a window manager sends when the user closes a window.
  void SendClose(Window w) {
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(m_pDpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(m_pDpy, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_pDpy, w, False, NoEventMask, &ev);
    XSync(m_pDpy, False);
  }

 private:
  Window FindBelow(Window parent, const char* sTitle) {
    Window root, up, *kids = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(m_pDpy, parent, &root, &up, &kids, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
      char* name = nullptr;
      if (XFetchName(m_pDpy, kids[i], &name) && name) {
        if (std::strcmp(name, sTitle) == 0) found = kids[i];
        XFree(name);
      }
      if (!found) found = FindBelow(kids[i], sTitle);
    }
    if (kids) XFree(kids);
    return found;
  }

  Display* m_pDpy;
};

#endif
