// SDL2 back end: native windows, their events as messages, and the keyboard and mouse state.
#include "platform/sdl2/zmr_sdl2.h"

#include <dlfcn.h>

#include <vector>

#include "platform/zmr_platform.h"
#include "platform/zmr_press_latch.h"
#include "util/zmr_log.h"

namespace {

// Every window made here; they live until the process ends.
std::vector<SDL_Window*> g_windows;

// Keys and the left button pressed since their last reading (by scancode; the button in 0).
CZmrPressLatch<SDL_NUM_SCANCODES> g_keyPresses;
CZmrPressLatch<1> g_buttonPresses;

// Desktop virtual-key codes and the physical keys (US layout positions) they stand for.
struct VkKey {
  BYTE vk;
  SDL_Scancode sc;
};
const VkKey kNamedKeys[] = {
    {0x08, SDL_SCANCODE_BACKSPACE},    {0x09, SDL_SCANCODE_TAB},
    {0x0D, SDL_SCANCODE_RETURN},       {0x13, SDL_SCANCODE_PAUSE},
    {0x14, SDL_SCANCODE_CAPSLOCK},     {0x1B, SDL_SCANCODE_ESCAPE},
    {0x20, SDL_SCANCODE_SPACE},        {0x21, SDL_SCANCODE_PAGEUP},
    {0x22, SDL_SCANCODE_PAGEDOWN},     {0x23, SDL_SCANCODE_END},
    {0x24, SDL_SCANCODE_HOME},         {0x25, SDL_SCANCODE_LEFT},
    {0x26, SDL_SCANCODE_UP},           {0x27, SDL_SCANCODE_RIGHT},
    {0x28, SDL_SCANCODE_DOWN},         {0x2D, SDL_SCANCODE_INSERT},
    {0x2E, SDL_SCANCODE_DELETE},       {0x30, SDL_SCANCODE_0},
    {0x5B, SDL_SCANCODE_LGUI},         {0x5C, SDL_SCANCODE_RGUI},
    {0x5D, SDL_SCANCODE_APPLICATION},  {0x60, SDL_SCANCODE_KP_0},
    {0x6A, SDL_SCANCODE_KP_MULTIPLY},  {0x6B, SDL_SCANCODE_KP_PLUS},
    {0x6D, SDL_SCANCODE_KP_MINUS},     {0x6E, SDL_SCANCODE_KP_PERIOD},
    {0x6F, SDL_SCANCODE_KP_DIVIDE},    {0xA0, SDL_SCANCODE_LSHIFT},
    {0xA1, SDL_SCANCODE_RSHIFT},       {0xA2, SDL_SCANCODE_LCTRL},
    {0xA3, SDL_SCANCODE_RCTRL},        {0xA4, SDL_SCANCODE_LALT},
    {0xA5, SDL_SCANCODE_RALT},         {0xBA, SDL_SCANCODE_SEMICOLON},
    {0xBB, SDL_SCANCODE_EQUALS},       {0xBC, SDL_SCANCODE_COMMA},
    {0xBD, SDL_SCANCODE_MINUS},        {0xBE, SDL_SCANCODE_PERIOD},
    {0xBF, SDL_SCANCODE_SLASH},        {0xC0, SDL_SCANCODE_GRAVE},
    {0xDB, SDL_SCANCODE_LEFTBRACKET},  {0xDC, SDL_SCANCODE_BACKSLASH},
    {0xDD, SDL_SCANCODE_RIGHTBRACKET}, {0xDE, SDL_SCANCODE_APOSTROPHE},
};
// The side-less Shift, Ctrl and Alt codes and their left and right keys.
const BYTE kGenericVk[3] = {0x10, 0x11, 0x12};

// For each virtual key, the one or two physical keys that count as it (0 = none).
struct VkTable {
  SDL_Scancode sc[256][2];
  VkTable() : sc() {
    for (const VkKey& k : kNamedKeys) sc[k.vk][0] = k.sc;
    for (int i = 0; i < 26; ++i) sc['A' + i][0] = (SDL_Scancode)(SDL_SCANCODE_A + i);
    for (int i = 1; i <= 9; ++i) {
      sc['0' + i][0] = (SDL_Scancode)(SDL_SCANCODE_1 + i - 1);
      sc[0x60 + i][0] = (SDL_Scancode)(SDL_SCANCODE_KP_1 + i - 1);
    }
    for (int i = 0; i < 12; ++i) sc[0x70 + i][0] = (SDL_Scancode)(SDL_SCANCODE_F1 + i);
    for (int i = 0; i < 3; ++i) {
      sc[kGenericVk[i]][0] = sc[0xA0 + 2 * i][0];
      sc[kGenericVk[i]][1] = sc[0xA1 + 2 * i][0];
    }
  }
};
const VkTable& Vk() {
  static const VkTable table;
  return table;
}

// The virtual key that a key message carries: side-less for Shift, Ctrl and Alt, as on
// the desktop; 0 for a key without one.
WPARAM VkOfScancode(SDL_Scancode sc) {
  for (int vk = 1; vk < 256; ++vk) {
    if (Vk().sc[vk][0] != sc) continue;
    return ZmrPlat_MessageVk(vk);
  }
  return 0;
}

WPARAM ButtonBits(Uint32 sdlButtons) {
  WPARAM w = 0;
  if (sdlButtons & SDL_BUTTON_LMASK) w |= ZMR_MK_LBUTTON;
  if (sdlButtons & SDL_BUTTON_RMASK) w |= ZMR_MK_RBUTTON;
  if (sdlButtons & SDL_BUTTON_MMASK) w |= ZMR_MK_MBUTTON;
  return w;
}

UINT ButtonMessage(Uint8 button, bool bDown) {
  switch (button) {
    case SDL_BUTTON_LEFT: return bDown ? ZMR_WM_LBUTTONDOWN : ZMR_WM_LBUTTONUP;
    case SDL_BUTTON_RIGHT: return bDown ? ZMR_WM_RBUTTONDOWN : ZMR_WM_RBUTTONUP;
    case SDL_BUTTON_MIDDLE: return bDown ? ZMR_WM_MBUTTONDOWN : ZMR_WM_MBUTTONUP;
    default: return 0;
  }
}

// Turns an SDL event into a window message; false for events that are no message
// (exposure, text input).
bool ToMessage(const SDL_Event& e, ZMR_MSG* m) {
  Uint32 id = 0;
  m->wParam = 0;
  m->lParam = 0;
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.event != SDL_WINDOWEVENT_CLOSE) return false;
      id = e.window.windowID;
      m->message = ZMR_WM_CLOSE;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      id = e.key.windowID;
      m->message = e.type == SDL_KEYDOWN ? ZMR_WM_KEYDOWN : ZMR_WM_KEYUP;
      m->wParam = VkOfScancode(e.key.keysym.scancode);
      m->lParam = ZmrPlat_KeyParam(e.type == SDL_KEYDOWN, e.key.repeat != 0);
      if (!m->wParam) return false;
      break;
    case SDL_MOUSEMOTION:
      id = e.motion.windowID;
      m->message = ZMR_WM_MOUSEMOVE;
      m->wParam = ButtonBits(e.motion.state);
      m->lParam = ZmrPlat_PointerParam(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      id = e.button.windowID;
      m->message = ButtonMessage(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
      m->wParam = ButtonBits(SDL_GetMouseState(nullptr, nullptr));
      m->lParam = ZmrPlat_PointerParam(e.button.x, e.button.y);
      if (!m->message) return false;
      break;
    case SDL_MOUSEWHEEL: {
      id = e.wheel.windowID;
      INT x = 0, y = 0;
      Uint32 buttons = SDL_GetMouseState(&x, &y);
      m->message = ZMR_WM_MOUSEWHEEL;
      m->wParam = ((UINT)(e.wheel.y * 120) << 16) | ButtonBits(buttons);
      m->lParam = ZmrPlat_PointerParam(x, y);
      break;
    }
    default: return false;
  }
  m->hWnd = SDL_GetWindowFromID(id);
  return m->hWnd != nullptr;
}

// Sees every key and button event as SDL queues it, whether or not the program pumps
// messages, so that presses are latched for the input reading.
int LatchPresses(void*, SDL_Event* e) {
  if (e->type == SDL_KEYDOWN) g_keyPresses.Press(e->key.keysym.scancode);
  if (e->type == SDL_MOUSEBUTTONDOWN && e->button.button == SDL_BUTTON_LEFT)
    g_buttonPresses.Press(0);
  return 1;
}

// SDL follows the pointer only while it is over one of its windows; the X server knows it
// everywhere. libX11 is the one SDL has loaded already.
struct X11Pointer {
  typedef Bool (*QueryFn)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned*);
  QueryFn query = nullptr;
  X11Pointer() {
    if (void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL))
      query = (QueryFn)dlsym(lib, "XQueryPointer");
  }
};

// Pointer position relative to the window's client area, and the held buttons (SDL masks).
Uint32 PointerState(SDL_Window* pSdl, INT* x, INT* y) {
  static const X11Pointer x11;
  SDL_SysWMinfo info;
  if (x11.query && ZmrSdl_GetWmInfo(pSdl, &info) && info.subsystem == SDL_SYSWM_X11) {
    Window root, child;
    int rx, ry, wx, wy;
    unsigned mask = 0;
    if (x11.query(info.info.x11.display, info.info.x11.window, &root, &child, &rx, &ry, &wx, &wy,
                  &mask)) {
      *x = wx;
      *y = wy;
      return (mask & Button1Mask ? SDL_BUTTON_LMASK : 0) |
             (mask & Button2Mask ? SDL_BUTTON_MMASK : 0) |
             (mask & Button3Mask ? SDL_BUTTON_RMASK : 0);
    }
  }
  INT gx = 0, gy = 0, wx = 0, wy = 0;
  SDL_PumpEvents();
  Uint32 buttons = SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(pSdl, &wx, &wy);
  *x = gx - wx;
  *y = gy - wy;
  return buttons;
}

bool StartVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // Ctrl+C keeps ending the program; a window close arrives as the close message.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Only window systems that EGL can draw into; SDL_VIDEODRIVER still overrides this.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    ZMR_LOGERR("SDL_Init() Failed: %s\n", SDL_GetError());
    return false;
  }
  SDL_EventState(SDL_QUIT, SDL_IGNORE);
  SDL_EventState(SDL_TEXTINPUT, SDL_IGNORE);
  SDL_EventState(SDL_TEXTEDITING, SDL_IGNORE);
  SDL_AddEventWatch(LatchPresses, nullptr);
  ZmrSdl_StartPads();
  return true;
}

}  // namespace

bool ZmrSdl_IsOwnWindow(SDL_Window* pSdl) {
  for (SDL_Window* w : g_windows)
    if (w == pSdl) return pSdl != nullptr;
  return false;
}

bool ZmrSdl_GetWmInfo(SDL_Window* pSdl, SDL_SysWMinfo* pInfo) {
  SDL_VERSION(&pInfo->version);
  return SDL_GetWindowWMInfo(pSdl, pInfo) == SDL_TRUE;
}

ZMR_HWND ZmrPlat_CreateWindow(const char* sTitle, INT nWidth, INT nHeight) {
  if (!StartVideo()) return nullptr;
  SDL_Window* pSdl =
      SDL_CreateWindow(sTitle, 1, 1, nWidth, nHeight, SDL_WINDOW_SHOWN | ZmrSdl_PrepareWindow());
  if (!pSdl) {
    ZMR_LOGERR("SDL_CreateWindow() Failed: %s\n", SDL_GetError());
    return nullptr;
  }
  g_windows.push_back(pSdl);
  SDL_RaiseWindow(pSdl);
  SDL_SetWindowInputFocus(pSdl);
  return pSdl;
}

void ZmrPlat_HideWindow(ZMR_HWND hWnd) { SDL_HideWindow((SDL_Window*)hWnd); }

BOOL ZmrPlat_PollEvent(ZMR_MSG* pMsg) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (ToMessage(e, pMsg)) return 1;
  return 0;
}

BOOL ZmrPlat_IsWindowActive(ZMR_HWND hWnd) {
  SDL_PumpEvents();
  return SDL_GetKeyboardFocus() == hWnd;
}

BOOL ZmrPlat_IsKeyDown(INT vk) {
  if (vk <= 0 || vk > 255 || !SDL_WasInit(SDL_INIT_VIDEO)) return 0;
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  BOOL bDown = 0;
  for (SDL_Scancode sc : Vk().sc[vk])
    if (sc) bDown |= g_keyPresses.Read(sc, keys[sc]);
  return bDown;
}

BOOL ZmrPlat_GetCursorPos(ZMR_HWND hWnd, INT* x, INT* y) {
  if (!x || !y) return 0;
  PointerState((SDL_Window*)hWnd, x, y);
  return 1;
}

BOOL ZmrPlat_IsLeftButtonDown() {
  // The button state is the same whichever window asks; the focused one will do.
  SDL_Window* pSdl = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetKeyboardFocus() : nullptr;
  INT x, y;
  bool bDown = pSdl && (PointerState(pSdl, &x, &y) & SDL_BUTTON_LMASK) != 0;
  return g_buttonPresses.Read(0, bDown);
}
