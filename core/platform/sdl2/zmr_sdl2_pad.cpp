// SDL2 back end: any gamepad in SDL's game-controller database stands in for the
// handheld's pad, buttons and stick, mapped as core/platform/zmr_pad.h says.
// The input header first: the X11 headers of zmr_sdl2.h define KeyPress as a macro.
#include "platform/zmr_pad.h"
#include "platform/zmr_platform.h"
#include "platform/zmr_press_latch.h"
#include "util/zmr_log.h"

#include "platform/sdl2/zmr_sdl2.h"

namespace {

struct PadButton {
  SDL_GameControllerButton button;
  INT nSlot;
};
const PadButton kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, ZMXKEY_FA},
    {SDL_CONTROLLER_BUTTON_B, ZMXKEY_FB},
    {SDL_CONTROLLER_BUTTON_X, ZMXKEY_FX},
    {SDL_CONTROLLER_BUTTON_Y, ZMXKEY_FY},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, ZMXKEY_FL},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, ZMXKEY_FR},
    {SDL_CONTROLLER_BUTTON_START, ZMXKEY_START},
    {SDL_CONTROLLER_BUTTON_BACK, ZMXKEY_SELECT},
    {SDL_CONTROLLER_BUTTON_GUIDE, ZMXKEY_HOME},
};

SDL_GameController* g_pPad = nullptr;  // the handheld: the first pad connected
SDL_JoystickID g_nPadId = -1;
bool g_bPlugged = true;  // a device came or went since the pad was last chosen
CZmrPressLatch<SDL_CONTROLLER_BUTTON_MAX> g_presses;

// Sees the pad's presses and the plugging as SDL queues them, whether or not the program
// pumps messages.
int WatchPads(void*, SDL_Event* e) {
  switch (e->type) {
    case SDL_CONTROLLERBUTTONDOWN:
      if (e->cbutton.which == g_nPadId) g_presses.Press(e->cbutton.button);
      break;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED: g_bPlugged = true; break;
    default: break;
  }
  return 1;
}

// The pad standing in for the handheld, after the hot-plug of the last pump; null for none.
SDL_GameController* Pad() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) || !g_bPlugged) return g_pPad;
  g_bPlugged = false;
  if (g_pPad && !SDL_GameControllerGetAttached(g_pPad)) {
    SDL_GameControllerClose(g_pPad);
    g_pPad = nullptr;
    g_nPadId = -1;
  }
  // SDL numbers the devices in the order they came.
  for (int i = 0; !g_pPad && i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i) || !(g_pPad = SDL_GameControllerOpen(i))) continue;
    g_nPadId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(g_pPad));
    g_presses.Clear();
  }
  return g_pPad;
}

BOOL Button(SDL_GameController* pPad, SDL_GameControllerButton b) {
  return g_presses.Read(b, SDL_GameControllerGetButton(pPad, b));
}

void Stick(SDL_GameController* pPad, INT* x, INT* y) {
  const INT rawX = SDL_GameControllerGetAxis(pPad, SDL_CONTROLLER_AXIS_LEFTX);
  const INT rawY = SDL_GameControllerGetAxis(pPad, SDL_CONTROLLER_AXIS_LEFTY);
  ZmrPad_StickRecord(rawX, -rawY, SDL_JOYSTICK_AXIS_MAX, x, y);  // SDL's y grows downward
}

}  // namespace

void ZmrSdl_StartPads() {
  // The reader asks for the focus itself; SDL should track the buttons meanwhile too.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    ZMR_LOGERR("SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) Failed: %s\n", SDL_GetError());
    return;
  }
  SDL_AddEventWatch(WatchPads, nullptr);
  Pad();  // one plugged in already is the handheld from the start
}

DWORD ZmrPlat_ReadPadKeys() {
  SDL_GameController* pPad = Pad();
  if (!pPad) return 0;
  DWORD dwSlots = 0;
  for (const PadButton& b : kButtons)
    if (Button(pPad, b.button)) dwSlots |= ZmrPad_Bit(b.nSlot);
  const INT dx = Button(pPad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) -
                 Button(pPad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  const INT dy =
      Button(pPad, SDL_CONTROLLER_BUTTON_DPAD_UP) - Button(pPad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  INT x, y;
  Stick(pPad, &x, &y);
  return dwSlots | ZmrPad_Bit(ZmrPad_DirectionSlot(dx, dy)) | ZmrPad_Bit(ZmrPad_StickSlot(x, y));
}

BOOL ZmrPlat_ReadPadStick(INT* x, INT* y) {
  SDL_GameController* pPad = Pad();
  if (!pPad) return 0;
  Stick(pPad, x, y);
  return 1;
}
