# SDL2 back end: a desktop window on X11 or Wayland, drawn into through EGL; or, with
# ZMR_GL=desktop, an OpenGL window and a desktop GL context through SDL's GL support, which
# the emulated EGL of core/glcompat/ draws through.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
if(ZMR_GL_DESKTOP)
  set(ZMR_PLATFORM_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/zmr_sdl2_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zmr_sdl2_pad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zmr_sdl2_gl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../posix/zmr_posix_clock.cpp)
  set(ZMR_PLATFORM_LIBS PkgConfig::SDL2)
else()
  pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
  set(ZMR_PLATFORM_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/zmr_sdl2_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zmr_sdl2_pad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zmr_sdl2_egl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../posix/zmr_posix_clock.cpp)
  set(ZMR_PLATFORM_LIBS PkgConfig::SDL2 PkgConfig::EGL)
endif()
