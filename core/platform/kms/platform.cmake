# KMS back end: the handheld's own display path, no window system. EGL on GBM buffers shown
# on a DRM/KMS output; keys, gamepads and touch from evdev (libevdev).
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(KMS REQUIRED IMPORTED_TARGET libdrm gbm libevdev)
set(ZMR_PLATFORM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/zmr_kms_platform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zmr_kms_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zmr_kms_mode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zmr_kms_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../posix/zmr_posix_clock.cpp)
set(ZMR_PLATFORM_LIBS PkgConfig::EGL PkgConfig::KMS)
