// A virtual gamepad through SDL's virtual joysticks, for tests of the SDL2 back end's
// gamepad reading without hardware. The test initialises SDL's joystick subsystem first.
#ifndef VIRTUAL_PAD_H
#define VIRTUAL_PAD_H

#include <SDL.h>
#include <gtest/gtest.h>

// A virtual gamepad that SDL's game-controller database knows; plugged in while it lives.
class CVirtualPad {
 public:
  CVirtualPad() {
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&d);
    EXPECT_GE(index, 0) << SDL_GetError();
    m_pJoy = SDL_JoystickOpen(index);
    EXPECT_NE(m_pJoy, nullptr) << SDL_GetError();
    m_nId = SDL_JoystickInstanceID(m_pJoy);
  }
  ~CVirtualPad() { Unplug(); }

  void Unplug() {
    if (!m_pJoy) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == m_nId) SDL_JoystickDetachVirtual(i);
    SDL_JoystickClose(m_pJoy);
    m_pJoy = nullptr;
  }
  void Button(SDL_GameControllerButton b, bool bDown) {
    SDL_JoystickSetVirtualButton(m_pJoy, b, bDown ? 1 : 0);
  }
  // SDL's axes: y grows downward.
  void Stick(int x, int y) {
    SDL_JoystickSetVirtualAxis(m_pJoy, SDL_CONTROLLER_AXIS_LEFTX, (Sint16)x);
    SDL_JoystickSetVirtualAxis(m_pJoy, SDL_CONTROLLER_AXIS_LEFTY, (Sint16)y);
  }

 private:
  SDL_Joystick* m_pJoy = nullptr;
  SDL_JoystickID m_nId = -1;
};

#endif
