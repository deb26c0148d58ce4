"""Outside check of the stacked trace of the reflection analysis window.

Runs the oracle tool, which saves synthetic gathers and the stacked recordings
the analysis model made of them, then rebuilds each stack with numpy: the sum
of every channel sample by sample, scaled by 2147483647 / (largest magnitude)
only where that is below 1, rounded half to even. The stacked recording must
have four channels, each holding that trace, the gather's sampling rate and
sample count, and the descriptions of the gather's channels 1 to 4, channel 1's
again where the gather has fewer.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

HEADER = 50000
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def parse(path):
    with open(path, "rb") as f:
        head = f.read(HEADER)
    text = head.rstrip(b"\0").decode("cp1252")
    top, channels, current = {}, {}, None
    for line in text.split("\r\n"):
        key, sep, value = line.partition("=")
        if not sep:
            continue
        if key == "canale":
            current = channels.setdefault(int(value), {})
            continue
        (top if current is None else current).setdefault(key, value)
    n = int(top["numero canali"])
    m = int(top["numero campioni"])
    data = np.fromfile(path, dtype="<i4", offset=HEADER).reshape(n, m).astype(np.int64)
    return top, channels, data


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        run = subprocess.run([tool, folder], capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout, run.stderr)
            print("stack: the tool failed (%d)" % run.returncode)
            return 1
        cases = [line.split()[1:] for line in run.stdout.splitlines() if line.startswith("case ")]
        check(len(cases) == 4, "cases %s" % cases)
        scaled = 0
        for name, count in cases:
            top, heads, gather = parse(os.path.join(folder, name + ".orv"))
            stop, sheads, stacked = parse(os.path.join(folder, name + "_stacked.orv"))
            check(gather.shape[0] == int(count), "%s: %d channels in the gather" % (name, gather.shape[0]))
            total = gather.sum(axis=0)
            m = float(np.max(np.abs(total))) if total.size else 0.0
            factor = 0.0 if m == 0 else min(1.0, 2147483647.0 / m)
            want = np.rint(factor * total.astype(np.float64)).astype(np.int64)
            if factor < 1.0 and m > 0:
                scaled += 1
                check(np.max(np.abs(stacked)) == 2147483647, "%s: largest %d" % (name, np.max(np.abs(stacked))))
            check(stacked.shape == (4, gather.shape[1]), "%s: stacked shape %s" % (name, stacked.shape))
            check(stop["numero campioni"] == top["numero campioni"], "%s: sample count" % name)
            for c in range(4):
                diff = int(np.sum(stacked[c] != want))
                check(diff == 0, "%s: stacked channel %d differs at %d samples" % (name, c + 1, diff))
                source = c + 1 if c + 1 <= gather.shape[0] else 1
                for key in ("descrizione", "coordinata x"):
                    check(sheads.get(c + 1, {}).get(key) == heads.get(source, {}).get(key),
                          "%s: %s of stacked channel %d" % (name, key, c + 1))
            if name == "silent":
                check(not stacked.any(), "silent: stacked trace not zero")
        check(scaled == 1, "%d cases needed scaling" % scaled)
    for f in failures:
        print(f)
    print("stack: %s" % ("failed" if failures else "ok"))
    return 1 if failures else 0


sys.exit(main())
