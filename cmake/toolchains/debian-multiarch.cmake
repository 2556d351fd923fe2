# What both ARM toolchain files share: Debian's cross compilers for ZMR_TRIPLET, the multiarch
# -dev packages of this system under /usr/lib/<triplet>, and qemu-user (ZMR_QEMU) to run the
# test programs. Included by the per-architecture files, which set those two names.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${ZMR_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ZMR_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${ZMR_TRIPLET})

# The target's libraries and headers are the multiarch ones of this system, under /.
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(PKG_CONFIG_EXECUTABLE ${ZMR_TRIPLET}-pkg-config CACHE FILEPATH "")

# No -L sysroot: the multiarch loader and libc are found where the binaries name them.
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZMR_QEMU})
