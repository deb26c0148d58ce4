#!/usr/bin/env bash
# Runs fuzz targets of the fuzz build for a time each, side by side, and prints
# for each its executions and its findings. Called by `scripts/orvano.sh fuzz`.
#
#   fuzz/run.sh <build folder> <seconds> <jobs> [target ...]
#
# Each target starts from its committed corpus (fuzz/corpus/<name>, read only)
# and a work corpus of its own in <build>/work/<name>, which keeps what earlier
# runs found interesting. A finding (a sanitizer report, a crash, a hang of more
# than 30 s on one input under the sanitizers, which is a few seconds of the
# program as delivered; memory beyond 2 GB in all or 512 MB in one block; the
# run-time error box) is written to <build>/findings/<name>/ (emptied when the
# target runs again); copy it into the corpus and make it a case of that
# reader's table test.
set -euo pipefail
build=$1
seconds=$2
jobs=$3
shift 3
src=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$src/.." && pwd)
if [ $# -gt 0 ]; then
    targets=("$@")
else
    mapfile -t targets < <(cd "$src/corpus" && ls)
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=0
export LSAN_OPTIONS="suppressions=$root/tests/leak-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The readers write their files through temporary files that are flushed to
# disk; on a memory file system (the program folder of each target, libFuzzer's
# own files) that costs nothing, and a target runs several times as many inputs.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
mkdir -p "$build/logs"

run_one() {
    local name=$1
    local exe="$build/fuzz/fuzz_$name"
    # The findings of an earlier run were copied into the corpus or are still
    # in its log: each run lists its own.
    rm -rf "$build/findings/$name"
    mkdir -p "$build/work/$name" "$build/findings/$name"
    # A target's dictionary (dict/<name>.dict: the words of its format, the
    # numbers at the edges) lets the fuzzer write what it would seldom stumble on.
    local dict=()
    [ -f "$src/dict/$name.dict" ] && dict=(-dict="$src/dict/$name.dict")
    # -fork keeps the search going after a finding, so one run lists them all.
    # libFuzzer keeps an input slower than 10 s as a "slow unit" of its own;
    # here the limit of a hang holds for that too, since targets run side by
    # side on a loaded machine and the sanitizers slow an input several times.
    "$exe" "$build/work/$name" "$src/corpus/$name" "${dict[@]}" \
        -max_total_time="$seconds" -timeout=30 -report_slow_units=30 -rss_limit_mb=2048 -malloc_limit_mb=512 \
        -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -artifact_prefix="$build/findings/$name/" -print_final_stats=1 \
        >"$build/logs/$name.log" 2>&1 || true
}

running=0
for name in "${targets[@]}"; do
    if [ ! -x "$build/fuzz/fuzz_$name" ]; then
        echo "no fuzz target $name in $build/fuzz" >&2
        exit 2
    fi
    run_one "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

status=0
printf '%-28s %14s %9s\n' target executions findings
for name in "${targets[@]}"; do
    log="$build/logs/$name.log"
    # With -fork the parent's last status line counts the executions of all its children.
    execs=$(grep -oE '#[0-9]+' "$log" | tail -1 | tr -d '#')
    findings=$(find "$build/findings/$name" -type f | wc -l)
    printf '%-28s %14s %9s\n' "$name" "${execs:-?}" "$findings"
    [ "$findings" -eq 0 ] || status=1
done
echo "logs in $build/logs, findings in $build/findings"
exit "$status"
