# Install rules: the two libraries (with SONAME and version), the application frame as a
# static library, the public headers, a CMake package (find_package(zmr20) with the
# targets zmr20::zmr20, zmr20::zmx20 and zmr20::zmrapp) and pkg-config files that record
# the back end and GL this build was made for.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZMR_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/zmr20)
set(ZMR_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/zmr20)
set(ZMR_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The back end (ZMR_PLATFORM) and GL of this build; OpenGL ES 1.1 unless ZMR_GL says otherwise.
if(NOT DEFINED ZMR_GL)
  set(ZMR_GL gles1)
endif()
# pkg-config packages that libzmr20 links for each choice. GL is public: ZMR_GL.h hands a
# program the GL of this build, so the program links it too (Requires, and the CMake
# target's link interface). The window system and EGL are private: a static link needs
# them, and their headers come with the -dev packages a build against the kit must have.
# libzmx20 calls GL only through libzmr20 (tests/install checks both against what they call).
set(ZMR_PC_REQUIRES_sdl2 "sdl2")
set(ZMR_PC_REQUIRES_headless "")
set(ZMR_PC_REQUIRES_kms "libdrm gbm libevdev")
set(ZMR_PC_REQUIRES_gles1 "egl")
set(ZMR_PC_REQUIRES_desktop "")
set(ZMR_PC_GL_gles1 "glesv1_cm")
set(ZMR_PC_GL_desktop "gl")
if(NOT DEFINED ZMR_PC_REQUIRES_${ZMR_PLATFORM} OR NOT DEFINED ZMR_PC_REQUIRES_${ZMR_GL})
  message(FATAL_ERROR "No pkg-config packages known for ${ZMR_PLATFORM} with ${ZMR_GL}")
endif()
set(ZMR_PC_GL ${ZMR_PC_GL_${ZMR_GL}})
string(JOIN " " ZMR_PC_CORE_REQUIRES
  ${ZMR_PC_REQUIRES_${ZMR_PLATFORM}} ${ZMR_PC_REQUIRES_${ZMR_GL}} libpng libjpeg)
# The installed package makes PkgConfig::zmr20_gl from ZMR_PC_GL (zmr20Config.cmake).
target_link_libraries(zmr20 INTERFACE $<BUILD_INTERFACE:zmr_gl> $<INSTALL_INTERFACE:PkgConfig::zmr20_gl>)

# Include folders of the source tree hold only in the build tree; installed targets use
# the installed headers.
foreach(target zmr20 zmx20 zmrapp)
  get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
  set_property(TARGET ${target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES "$<BUILD_INTERFACE:${dirs}>")
endforeach()

install(TARGETS zmr20 zmx20 zmrapp EXPORT zmr20Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${ZMR_INSTALL_INCLUDEDIR})

# Every public header, whichever subsystem added it, and the frame's header.
file(GLOB ZMR_PUBLIC_HEADERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/include/*.h)
# ZMR_GLConfig.h, written by the configure step, tells ZMR_GL.h which GL this build uses;
# ZMR_Version.h holds the version.
install(FILES ${ZMR_PUBLIC_HEADERS} ${CMAKE_BINARY_DIR}/include/ZMR_GLConfig.h
  ${CMAKE_BINARY_DIR}/include/ZMR_Version.h
  ${PROJECT_SOURCE_DIR}/examples/common/zmr_app.h DESTINATION ${ZMR_INSTALL_INCLUDEDIR})

install(EXPORT zmr20Targets NAMESPACE zmr20:: DESTINATION ${ZMR_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zmr20Config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/zmr20Config.cmake INSTALL_DESTINATION ${ZMR_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/zmr20ConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zmr20Config.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/zmr20ConfigVersion.cmake DESTINATION ${ZMR_INSTALL_CMAKEDIR})

# The .pc files find the prefix from their own place, so an installed kit can be moved.
if(IS_ABSOLUTE ${ZMR_INSTALL_PKGCONFIGDIR})
  set(ZMR_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
else()
  set(ZMR_PC_PREFIX "\${pcfiledir}")
  string(REPLACE "/" ";" parts ${ZMR_INSTALL_PKGCONFIGDIR})
  foreach(part ${parts})
    string(APPEND ZMR_PC_PREFIX "/..")
  endforeach()
endif()
foreach(pc zmr20 zmx20 zmrapp)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc DESTINATION ${ZMR_INSTALL_PKGCONFIGDIR})
endforeach()
