# Headless back end: no window system; EGL on Mesa's surfaceless platform, each window an
# off-screen buffer of its size; input only from the feed of zmr_headless.h.
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
set(ZMR_PLATFORM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/zmr_headless.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../posix/zmr_posix_clock.cpp)
set(ZMR_PLATFORM_LIBS PkgConfig::EGL)
