# Cross build for the handheld with Debian's aarch64-linux-gnu compilers and the multiarch -dev
# packages under /usr/lib/aarch64-linux-gnu; CTest runs the test programs under qemu-aarch64.
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ZMR_TRIPLET aarch64-linux-gnu)
set(ZMR_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
