# Cross build for the handheld with Debian's arm-linux-gnueabihf compilers and the multiarch -dev
# packages under /usr/lib/arm-linux-gnueabihf; CTest runs the test programs under qemu-arm.
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm-linux-gnueabihf.cmake
set(CMAKE_SYSTEM_PROCESSOR arm)
set(ZMR_TRIPLET arm-linux-gnueabihf)
set(ZMR_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
