#!/bin/sh
# Set-up shared by tools/run-meshshow, tools/run-tests, tests/fuzz/run and .ci/run: the
# packages each part of the work needs, installed when missing, and the configure and
# build steps. Those scripts source it; run directly, it installs the packages of
# everything (the kit, its tests, its benchmarks and the fuzz targets).
#
# Package names are those of Debian 12 "bookworm"; other releases may name some of them
# differently (the clang run-time library carries clang's version, 14 in bookworm).
set -eu

ZMR_ROOT=${ZMR_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}
ZMR_RELEASE="Debian 12 \"bookworm\""

# The kit and its example programs. Mesa's EGL and its llvmpipe driver are what the
# system's EGL and OpenGL ES libraries load to draw without a graphics card; libgl-dev is
# the desktop OpenGL of the -DZMR_GL=desktop build; Assimp is the converter's import.
ZMR_PKGS_BUILD="cmake make g++ pkg-config libsdl2-dev libegl-dev libgles-dev libegl-mesa0
  libgl1-mesa-dri libgl-dev libpng-dev libjpeg62-turbo-dev liblua5.4-dev libassimp-dev"
# The test suite: GoogleTest; OpenSSL's SHA-256 of decoded pixels; X11 for the window
# tests; the virtual X server and the tools the tests call (xdotool, xwd from x11-apps,
# convert from imagemagick); ip and unshare for the network tests' private namespaces;
# nc, which the README suggests as a client of relayhost.
ZMR_PKGS_TEST="libgtest-dev libgmock-dev libssl-dev libx11-dev xvfb xauth xdotool x11-apps
  imagemagick iproute2 util-linux netcat-openbsd"
# The kms back end (-DZMR_PLATFORM=kms): DRM/KMS, GBM and evdev; the tests of its input
# build wherever libevdev is found.
ZMR_PKGS_KMS="libdrm-dev libgbm-dev libevdev-dev"
# The emulated arm64 machine that the kms build runs in (tools/arm-machine): qemu's system
# emulator and image tools, and what builds its root file system from Debian packages
# (mmdebstrap with qemu-user through binfmt, arch-test, mkfs.ext4 -d).
ZMR_PKGS_ARM_MACHINE="qemu-system-arm qemu-utils qemu-user-static binfmt-support mmdebstrap
  arch-test e2fsprogs python3"
# The benchmarks and the libraries they are measured against.
ZMR_PKGS_BENCH="libbenchmark-dev libglm-dev libassimp-dev libstb-dev"
# The libFuzzer targets, built with clang.
ZMR_PKGS_FUZZ="clang libclang-rt-14-dev"
# What CI runs besides: the clean-clone check (git) and the format check. Xvfb is left to
# tools/run-meshshow, which installs it with no display, as a newcomer meets it.
ZMR_PKGS_CI="git clang-format"
# The virtual display that tools/run-meshshow's hint names (xvfb-run needs xauth).
ZMR_PKGS_XVFB="xvfb xauth"
# Cross-building for the handheld's ARM has its own lists in tools/cross-tests
# (tools/run-tests --cross <arch> installs them).

# zmr_need <package...>: installs the missing ones when root, otherwise prints the
# apt-get line that would and stops.
zmr_need() {
    missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing ($ZMR_RELEASE package names):$missing"
        DEBIAN_FRONTEND=noninteractive apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o Dpkg::Use-Pty=0 --no-install-recommends $missing
    else
        echo "Missing packages ($ZMR_RELEASE names). Install them with:"
        echo "  sudo apt-get install -y --no-install-recommends$missing"
        exit 1
    fi
}

# zmr_configure <build folder> [cmake options...]: configures quietly; shows CMake's
# output when configuring fails. The options name a preset of CMakePresets.json
# (--preset <name>) or not; an empty folder takes the preset's. Sets ZMR_BUILD_DIR to the
# folder configured.
zmr_configure() {
    dir=$1; shift
    [ -z "$dir" ] || set -- -B "$dir" "$@"
    if ! log=$(cmake -S "$ZMR_ROOT" "$@" 2>&1); then
        printf '%s\n' "$log" >&2
        echo "Configuring ${dir:-with $*} failed (output above)." >&2
        exit 1
    fi
    ZMR_BUILD_DIR=$(printf '%s\n' "$log" | sed -n 's/^-- Build files have been written to: //p')
    [ -n "$ZMR_BUILD_DIR" ] || { echo "Configuring did not say where it built." >&2; exit 1; }
}

# zmr_build <build folder> [target...]: builds the given targets, or everything.
zmr_build() {
    dir=$1; shift
    targets=""
    for t in "$@"; do targets="$targets --target $t"; done
    cmake --build "$dir" -j "$(nproc)" $targets
}

if [ "$(basename -- "$0")" = setup.sh ]; then
    case "${1:-}" in
        "") zmr_need $ZMR_PKGS_BUILD $ZMR_PKGS_TEST $ZMR_PKGS_KMS $ZMR_PKGS_BENCH $ZMR_PKGS_FUZZ \
            $ZMR_PKGS_ARM_MACHINE ;;
        *) echo "usage: tools/setup.sh   (installs what the build, tests, benchmarks and fuzzing use)" >&2
            exit 2 ;;
    esac
fi
