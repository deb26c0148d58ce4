#!/usr/bin/env bash
# Sets up a Debian 12 machine for Orvano, builds it, and then either starts the
# program ("run") or runs the whole test suite ("test").
set -euo pipefail
mode=${1:-run}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(build-essential cmake ninja-build pkg-config ccache git
          qt6-base-dev qt6-base-dev-tools libqt6serialport6-dev libgl-dev
          qt6-multimedia-dev
          libfftw3-dev libgtest-dev libgmock-dev libbenchmark-dev
          python3 python3-numpy python3-scipy python3-segyio
          fonts-dejavu-core xvfb xauth x11-utils openbox qt6-translations-l10n)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# ORVANO_JOBS caps the parallel build and test jobs (several builds sharing one machine).
jobs=${ORVANO_JOBS:-$(nproc)}
# Let ccache reuse objects between clones of the repository in other folders.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
case "$mode" in
run)
    cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANO_BUILD_TESTS=OFF
    cmake --build "$root/build/release" --target orvano -j "$jobs"
    exe="$root/build/release/src/app/orvano"
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
        echo "No display found: starting Orvano on a virtual X server."
        exec xvfb-run -a "$exe" "${@:2}"
    fi
    exec "$exe" "${@:2}"
    ;;
test)
    cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANO_SANITIZE=ON -DORVANO_BUILD_TESTS=ON
    cmake --build "$root/build/test" -j "$jobs"
    export QT_QPA_PLATFORM=offscreen
    export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    cd "$root/build/test"
    ctest --output-on-failure -j "$jobs" --timeout 600
    ;;
bench)
    cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANO_BUILD_TESTS=OFF -DORVANO_BUILD_BENCH=ON
    cmake --build "$root/build/bench" -j "$jobs"
    ;;
*)
    echo "usage: $0 run|test|bench" >&2
    exit 2
    ;;
esac
