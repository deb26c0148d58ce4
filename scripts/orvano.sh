#!/usr/bin/env bash
# Sets up a Debian 12 machine for Orvano, builds it, and then either starts the
# program ("run"), runs the whole test suite ("test"), shows the program
# recording from the instrument simulator ("demo"), builds the benchmarks
# ("bench"), or fuzzes the readers of the files a user can hand the program
# ("fuzz").
set -euo pipefail
mode=${1:-run}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(build-essential cmake ninja-build pkg-config ccache lld clang-14 libclang-rt-14-dev git
          qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
          qt6-multimedia-dev
          libfftw3-dev libgtest-dev libgmock-dev libbenchmark-dev libsodium-dev minisign openssl
          python3 python3-numpy python3-scipy python3-segyio
          fonts-dejavu-core xvfb xauth x11-utils libxtst-dev openbox qt6-translations-l10n
          fonts-liberation2 poppler-utils qpdf python3-pypdf xclip)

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
    # Line tables are all the sanitizers' reports need; full debug information
    # would make every object and link of the test build much larger. Clang
    # builds the sanitized objects in little over half of GCC's time; the
    # program itself and the benchmarks stay on the default compiler.
    test_flags=(-G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1
                -DORVANO_SANITIZE=ON -DORVANO_BUILD_TESTS=ON)
    cmake -S "$root" -B "$root/build/test" "${test_flags[@]}"
    cmake --build "$root/build/test" -j "$jobs"
    export QT_QPA_PLATFORM=offscreen
    # LeakSanitizer runs with every test: the suppressions name only libraries
    # of others (each with its reason), never the program's own code.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export LSAN_OPTIONS="suppressions=$root/tests/leak-suppressions.txt:print_suppressions=0"
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    # Every skipped case adds its name and reason here (tests/support/CaseGuard.h).
    skipped_log="$root/build/test/skipped-cases.txt"
    rm -f "$skipped_log" "$root/build/test-alternative/skipped-cases.txt"
    export ORVANO_SKIPPED_LOG="$skipped_log"
    cd "$root/build/test"
    status=0
    # Many tests spend a good share of their time waiting for a line or a
    # window: half as many again as there are jobs keep the processors busy.
    ctest --output-on-failure -j "$((jobs + (jobs + 1) / 2))" --timeout 600 || status=$?
    # Both switches on: only start-up (and one test) reads them, so the second
    # folder takes every other object from ccache and builds just the program
    # and the tests of what the switches choose, which then run on that build:
    # the alternative shell, and the processing window on panels.
    cmake -S "$root" -B "$root/build/test-alternative" "${test_flags[@]}" -DORVANO_ALTERNATIVE_SHELL=ON \
        -DORVANO_ANALYSIS_ON_CONTROL=ON
    cmake --build "$root/build/test-alternative" -j "$jobs" \
        --target orvano app_ShellStartUpTest app_AnalysisWindowTableTest
    cd "$root/build/test-alternative"
    ctest --output-on-failure --timeout 600 --no-tests=error -R '^(ShellStartUpTest|AnalysisWindowTable)$' ||
        status=$?
    # What was not proven: a skipped case passed nothing.
    if [ -s "$skipped_log" ]; then
        echo
        echo "Skipped cases ($(wc -l <"$skipped_log")), each with its reason:"
        sort "$skipped_log" | sed 's/^/    /'
    else
        echo
        echo "Skipped cases: none."
    fi
    exit "$status"
    ;;
demo)
    # The main job without an instrument: the simulator on TCP and the program
    # with a fresh program folder set to it. Nothing of the program changes:
    # only its settings files and a second process.
    cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANO_BUILD_TESTS=OFF
    cmake --build "$root/build/release" --target orvano orvano-instrument-sim orvano-demo-settings -j "$jobs"
    exe="$root/build/release/src/app/orvano"
    sim="$root/build/release/tools/instrument-sim/orvano-instrument-sim"
    settings="$root/build/release/tools/demo-settings/orvano-demo-settings"
    home=${ORVANO_DEMO_HOME:-$(mktemp -d -t orvano-demo.XXXXXX)}
    mkdir -p "$home/configs" "$home/recordings"
    export ORVANO_HOME="$home"
    # Three channel modules, IDs 1 to 3, answering on a free local port.
    "$sim" --port 0 --modules 1-3:02.50 --no-stdin >"$home/simulator.out" 2>&1 &
    sim_pid=$!
    trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
    port=""
    for _ in $(seq 100); do
        port=$(sed -n 's/^tcp-port \([0-9][0-9]*\)$/\1/p' "$home/simulator.out")
        [ -n "$port" ] && break
        kill -0 "$sim_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$port" ]; then
        echo "The instrument simulator did not start:" >&2
        cat "$home/simulator.out" >&2
        exit 1
    fi
    crlf() { printf '%s\r\n' "$@"; }
    # The program's own defaults in a new folder; in a folder of an earlier demo
    # only the link and the work folder change, so what the user set stays.
    "$settings" 127.0.0.1 "$port" "$home/recordings"
    if [ ! -f "$home/work.ini" ]; then
        crlf "Version=1.0" "Configuration=Demo" >"$home/work.ini"
    fi
    if [ ! -f "$home/configs/Demo.gcf" ]; then
        {
            crlf "Version=3" "Sps=1000" "Len=1" "AutomaticGain=0" "SamplingNumber=1" "WaveformDisplay=1" \
                "StartFromPc=1" "AutoOffset=1" "ApplyFilters=0" "ApplyHighFilter=0" "ApplyLowFilter=0" \
                "ApplyZeroPhaseFilters=0" "LP Filter Frequency=10" "LP Filter Order=2" \
                "HP Filter Frequency=100" "HP Filter Order=2" "NoiseMonitor=0" "Shot X=-1" "Shot Y=0" \
                "Shot Z=0" "QV Geometry=" "QV Offset=0" "QV Radius1=0" "QV Radius2=0" "QV Source type=" \
                "QV Geophone type=" "Total recording time=1"
            for c in 1 2 3; do
                crlf "Channel=$c" "Description=Geophone $c" "Gain=3" "Enabled=X" "Spacing=2" \
                    "Location X=$((2 * (c - 1)))" "Location Y=0" "Location Z=0" "Delay=0"
            done
            crlf "Label=Demo"
            printf 'Note='
        } >"$home/configs/Demo.gcf"
    fi
    echo "Simulator on 127.0.0.1:$port; program folder $home."
    echo "The System window comes first and recognises the simulated instrument; close it with Exit"
    echo "to reach the main window, then press F1 to record a shot."
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
        echo "No display found: starting Orvano on a virtual X server."
        xvfb-run -a "$exe" "${@:2}"
    else
        "$exe" "${@:2}"
    fi
    ;;
fuzz)
    # bash scripts/orvano.sh fuzz [seconds] [target ...]: every fuzz target (or
    # those named) for the given time each (600 unless given), side by side.
    seconds=${2:-600}
    cmake -S "$root" -B "$root/build/fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug \
        "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" -DORVANO_FUZZ=ON -DORVANO_BUILD_TESTS=OFF
    cmake --build "$root/build/fuzz" -j "$jobs" --target orvano_fuzz_targets
    exec bash "$root/fuzz/run.sh" "$root/build/fuzz" "$seconds" "${@:3}"
    ;;
bench)
    cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANO_BUILD_TESTS=OFF -DORVANO_BUILD_BENCH=ON
    cmake --build "$root/build/bench" -j "$jobs"
    ;;
*)
    echo "usage: $0 run|test|bench|demo|fuzz" >&2
    exit 2
    ;;
esac
