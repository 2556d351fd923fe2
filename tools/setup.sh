# Shared set-up of the two top-level commands: installs what is missing, configures and
# builds into <repo>/build. Sourced, not run.
set -eu

ZMR_ROOT=$(cd "$(dirname "$0")/.." && pwd)
ZMR_BUILD=${ZMR_BUILD:-$ZMR_ROOT/build}

# Packages for building and running the kit and its programs.
ZMR_PKGS_RUN="cmake g++ make pkg-config libsdl2-dev libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0
  libpng-dev libjpeg62-turbo-dev liblua5.4-dev"
# Packages the test suite and the benchmarks need on top.
ZMR_PKGS_TEST="libgtest-dev libgmock-dev libbenchmark-dev libglm-dev libassimp-dev xvfb xauth xdotool
  x11-apps x11-utils imagemagick clang libclang-rt-14-dev"

# zmr_need <package...>: installs the missing ones when root, otherwise prints the
# apt-get line that would and stops.
zmr_need() {
    missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing:$missing"
        DEBIAN_FRONTEND=noninteractive apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
    else
        echo "Missing packages. Install them with:"
        echo "  sudo apt-get install -y$missing"
        exit 1
    fi
}

# zmr_build [cmake options...]: configures and builds into $ZMR_BUILD.
zmr_build() {
    cmake -S "$ZMR_ROOT" -B "$ZMR_BUILD" "$@" > /dev/null
    cmake --build "$ZMR_BUILD" -j "$(nproc)"
}
