#!/usr/bin/env bash
# Runs fuzz targets of the fuzz build side by side for a time each, and prints
# for each its executions, its findings and whether it ended in time. Called by
# `scripts/orvano.sh fuzz`.
#
#   fuzz/run.sh <build folder> <seconds> [target ...]
#
# Each target starts from its committed corpus (fuzz/corpus/<name>, read only)
# and a work corpus of its own in <build>/work/<name>, which keeps what earlier
# runs found interesting. A finding (a sanitizer report, a crash, a hang of more
# than 30 s on one input under the sanitizers with a core to itself, which is a
# few seconds of the program as delivered; memory beyond 2 GB in all or 512 MB
# in one block; the run-time error box) is written to <build>/findings/<name>/ (emptied when the
# target runs again); copy it into the corpus and make it a case of that
# reader's table test.
#
# Every target runs at once, so the whole run takes the time asked for. libFuzzer
# itself may overrun it (a job of -fork started just before the end runs its
# course, then the corpus is merged) and, once seen, a child deadlocked in the
# sanitizer's allocator inside its own time-out handler never ended at all: each
# target is therefore ended, with everything it started, at its time plus a
# margin (FUZZ_MARGIN seconds; unless set, the limit of a hang, below, plus 30
# and a tenth of the time: the last input may take up to that limit). A target
# ended that way is listed as such and the run fails: what it did up to then was
# not seen through.
set -euo pipefail
build=$1
seconds=$2
shift 2
src=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$src/.." && pwd)
if [ $# -gt 0 ]; then
    targets=("$@")
else
    mapfile -t targets < <(cd "$src/corpus" && ls)
fi
# More targets than cores share them: one input's wall time grows by as many
# targets as each core runs, so the limit of a hang, 30 s of a core of its own,
# is that many times 30 s (FUZZ_HANG seconds if set). A slow large seed that
# takes 20 s alone must not become a finding because 17 targets ran on 8 cores.
cores=$(nproc 2>/dev/null || echo 1)
share=$(((${#targets[@]} + cores - 1) / cores))
hang=${FUZZ_HANG:-$((30 * share))}
margin=${FUZZ_MARGIN:-$((hang + 30 + seconds / 10))}
# The largest seeds of the corpora are about a megabyte; libFuzzer would
# otherwise grow its inputs only up to the largest file it starts from.
max_len=${FUZZ_MAX_LEN:-1048576}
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
    rm -f "$build/logs/$name.ended"
    mkdir -p "$build/work/$name" "$build/findings/$name"
    local corpus=()
    [ -d "$src/corpus/$name" ] && corpus=("$src/corpus/$name")
    # A target's dictionary (dict/<name>.dict: the words of its format, the
    # numbers at the edges) lets the fuzzer write what it would seldom stumble on.
    local dict=()
    [ -f "$src/dict/$name.dict" ] && dict=(-dict="$src/dict/$name.dict")
    # -fork keeps the search going after a finding, so one run lists them all.
    # libFuzzer keeps an input slower than 10 s as a "slow unit" of its own;
    # here the limit of a hang holds for that too, since targets run side by
    # side and the sanitizers slow an input several times.
    # timeout puts the target in a process group of its own and signals the
    # whole group: the children of -fork too. One that ignores the request is
    # killed 10 s later.
    local status=0
    timeout --kill-after=10 "$((seconds + margin))" \
        "$exe" "$build/work/$name" "${corpus[@]}" "${dict[@]}" \
        -max_total_time="$seconds" -max_len="$max_len" -timeout="$hang" -report_slow_units="$hang" \
        -rss_limit_mb=2048 -malloc_limit_mb=512 \
        -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -artifact_prefix="$build/findings/$name/" -print_final_stats=1 \
        >"$build/logs/$name.log" 2>&1 || status=$?
    # 124: ended by the limit; 137: killed after ignoring it.
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        echo "stopped at $((seconds + margin)) s" >"$build/logs/$name.ended"
    else
        echo "in time" >"$build/logs/$name.ended"
    fi
}

for name in "${targets[@]}"; do
    if [ ! -x "$build/fuzz/fuzz_$name" ]; then
        echo "no fuzz target $name in $build/fuzz" >&2
        exit 2
    fi
done
for name in "${targets[@]}"; do
    run_one "$name" &
done
wait

status=0
echo "each target ran for $seconds s, up to $share to a core: an input of more than $hang s was a hang"
printf '%-28s %14s %9s  %s\n' target executions findings ended
for name in "${targets[@]}"; do
    log="$build/logs/$name.log"
    # With -fork the parent's last status line counts the executions of all its children.
    execs=$(grep -oE '#[0-9]+' "$log" | tail -1 | tr -d '#' || true)
    findings=$(find "$build/findings/$name" -type f | wc -l)
    ended=$(cat "$build/logs/$name.ended" 2>/dev/null || echo "?")
    printf '%-28s %14s %9s  %s\n' "$name" "${execs:-?}" "$findings" "$ended"
    [ "$findings" -eq 0 ] && [ "$ended" = "in time" ] || status=1
done
echo "logs in $build/logs, findings in $build/findings"
exit "$status"
