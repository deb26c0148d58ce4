#!/usr/bin/env bash
# Runs the reader scaling benchmark of every reader (or of those named) one
# after the other and prints one table: reader, unit, N, time of a file of N
# units, of 10 N, and time(10 N) / (10 time(N)), the goal being at most 2.
#
#   bench/reader_scaling/reader-scaling.sh [build folder] [target ...]
#   bench/reader_scaling/reader-scaling.sh --seeds [build folder] [target ...]
#
# The build folder is the benchmarks' (build/bench, made by `bash
# scripts/orvano.sh bench`). With --seeds each reader writes its large seeds
# into its corpus, fuzz/corpus/<target>/seed-large-*, instead, each read
# through the reader first.
set -uo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$src/../.." && pwd)
seeds=0
if [ "${1:-}" = "--seeds" ]; then
    seeds=1
    shift
fi
build=${1:-$root/build/bench}
shift || true
bin="$build/bench/reader_scaling"
if [ $# -gt 0 ]; then
    targets=("$@")
else
    mapfile -t targets < <(cd "$bin" 2>/dev/null && ls reader_scaling_* | sed 's/^reader_scaling_//')
fi
if [ ${#targets[@]} -eq 0 ]; then
    echo "no reader scaling benchmark in $bin: build them with bash scripts/orvano.sh bench" >&2
    exit 2
fi

status=0
if [ "$seeds" = 1 ]; then
    for t in "${targets[@]}"; do
        # The readers' second benchmarks (recording_samples, ...) have no corpus.
        [ -d "$root/fuzz/corpus/$t" ] || continue
        "$bin/reader_scaling_$t" --seeds "$root/fuzz/corpus/$t" || status=1
    done
    exit "$status"
fi

mkdir -p "$build/reader_scaling"
rows=()
for t in "${targets[@]}"; do
    log="$build/reader_scaling/$t.log"
    echo "$t ..." >&2
    if "$bin/reader_scaling_$t" >"$log" 2>&1; then
        rows+=("$(sed -n 's/^row: //p' "$log")")
    else
        rows+=("$(printf '%s\t-\t-\t-\t-\tfailed (see %s)' "$t" "$log")")
        status=1
    fi
done
printf '%-26s %-10s %6s %12s %12s %8s\n' reader unit N "time N (s)" "time 10N (s)" ratio
for row in "${rows[@]}"; do
    IFS=$'\t' read -r reader unit n small large ratio <<<"$row"
    printf '%-26s %-10s %6s %12s %12s %8s\n' "$reader" "$unit" "$n" "$small" "$large" "$ratio"
    case "$ratio" in
    '' | *[!0-9.]*) ;;
    *) awk -v r="$ratio" 'BEGIN { exit !(r > 2) }' && status=1 ;;
    esac
done
echo "each reader's output in $build/reader_scaling/<reader>.log"
exit "$status"
