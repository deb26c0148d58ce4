#!/usr/bin/env bash
# fuzz/run.sh ends every target at its time plus the margin, whatever the
# target does, and lists one ended that way as such, failing the run: here a
# stand-in for a fuzzer whose child deadlocked (it ignores the request to end)
# beside one that ends by itself. The run must come back (CTest's time-out says
# otherwise), name each as it ended and leave nothing of the stuck one running.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
mkdir -p "$build/fuzz"
marker="orvano-run-limit-$$"
cat >"$build/fuzz/fuzz_stuck" <<STUCK
#!/usr/bin/env bash
trap '' TERM
exec -a $marker sleep 100000
STUCK
cat >"$build/fuzz/fuzz_quick" <<'QUICK'
#!/usr/bin/env bash
echo "#42	DONE   cov: 1 ft: 1 corp: 1/1b exec/s: 42 rss: 1Mb"
QUICK
chmod +x "$build/fuzz/fuzz_stuck" "$build/fuzz/fuzz_quick"

status=0
out=$(FUZZ_MARGIN=1 bash "$here/../run.sh" "$build" 1 stuck quick 2>/dev/null) || status=$?
echo "$out"
fail() {
    echo "FAILED: $1" >&2
    exit 1
}
[ "$status" -eq 1 ] || fail "the run ended with $status, not 1"
grep -Eq '^stuck +\? +0  stopped at 2 s$' <<<"$out" || fail "the stuck target is not listed as stopped"
grep -Eq '^quick +42 +0  in time$' <<<"$out" || fail "the quick target is not listed as ended in time"
if pgrep -f "$marker" >/dev/null; then
    pkill -KILL -f "$marker" || true
    fail "the stuck target's process outlived the run"
fi
echo "every target ended, each listed as it ended"
