// Test helpers that play the window manager's part over Xlib: find a window by its
// title among this process's windows, ask it to close. Other test programs open and close
// windows on the same server meanwhile, so X errors about vanished windows are ignored.
#ifndef ZMR_TEST_X11_H
#define ZMR_TEST_X11_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <X11/Xatom.h>
#include <unistd.h>

#include <cstring>

class CTestX11 {
 public:
  CTestX11() : m_pDpy(XOpenDisplay(nullptr)) { XSetErrorHandler(IgnoreError); }
  ~CTestX11() {
    if (m_pDpy) XCloseDisplay(m_pDpy);
  }
  Display* Dpy() { return m_pDpy; }

  // This process's top-level window whose name is sTitle, or 0 (there is no window
  // manager, so top-level windows are the root's children).
  Window Find(const char* sTitle) {
    XSync(m_pDpy, False);
    Window root, up, *kids = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(m_pDpy, DefaultRootWindow(m_pDpy), &root, &up, &kids, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
      char* name = nullptr;
      if (XFetchName(m_pDpy, kids[i], &name) && name) {
        if (std::strcmp(name, sTitle) == 0 && Pid(kids[i]) == (long)getpid()) found = kids[i];
        XFree(name);
      }
    }
    if (kids) XFree(kids);
    return found;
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
  static int IgnoreError(Display*, XErrorEvent*) { return 0; }

  long Pid(Window w) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    Atom atom = XInternAtom(m_pDpy, "_NET_WM_PID", False);
    if (XGetWindowProperty(m_pDpy, w, atom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
      if (count == 1 && format == 32) pid = *(long*)data;
      XFree(data);
    }
    return pid;
  }

  Display* m_pDpy;
};

#endif
