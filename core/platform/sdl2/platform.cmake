# SDL2 back end: a desktop window on X11 or Wayland, drawn into through EGL.
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
set(ZMR_PLATFORM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/zmr_sdl2_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zmr_sdl2_egl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../egl/zmr_egl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../posix/zmr_posix_clock.cpp)
set(ZMR_PLATFORM_LIBS PkgConfig::SDL2 PkgConfig::EGL)
set(ZMR_INPUT_READER desktop)  # PC keys and the mouse
