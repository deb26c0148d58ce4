"""Outside check of velocity analysis in the reflection window.

Runs the oracle tool on a gather of two reflections on known hyperbolas
t(x) = sqrt(t0^2 + x^2 / v^2), then checks with numpy:
- the velocity spectrum peaks at each reflection within one step of its t0 and
  velocity (the steps the spectrum was computed with);
- after the NMO correction with those peaks as picks, each reflection lies flat:
  on every channel its largest sample is within 4 samples of t0 (what a pick
  one step off and the stretch of the far traces leave), and within 1 sample on
  the median channel, while before it the far traces lag by tens of samples;
- the stacked trace equals the sum of the corrected channels on all four
  channels of the stacked recording.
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
    top = {}
    for line in text.split("\r\n"):
        key, sep, value = line.partition("=")
        if sep and key != "canale":
            top.setdefault(key, value)
    n = int(top["numero canali"])
    m = int(top["numero campioni"])
    return np.fromfile(path, dtype="<i4", offset=HEADER).reshape(n, m).astype(np.int64)


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        run = subprocess.run([tool, folder], capture_output=True, text=True, timeout=600)
        if run.returncode != 0:
            print(run.stdout, run.stderr)
            print("velocity: the tool failed (%d)" % run.returncode)
            return 1
        rows = [line.split() for line in run.stdout.splitlines()]
        step = [float(v) for r in rows if r[0] == "step" for v in r[1:]]
        events = [(float(r[1]), float(r[2])) for r in rows if r[0] == "event"]
        peaks = [(float(r[1]), float(r[2])) for r in rows if r[0] == "peak"]
        check(len(events) == 2 and len(peaks) == 2 and len(step) == 2, "tool output %s" % run.stdout)
        for (t0, v), (pt, pv) in zip(events, peaks):
            check(abs(pv - v) <= step[0], "spectrum peak %g m/s for the reflection at %g m/s" % (pv, v))
            check(abs(pt - t0) <= step[1], "spectrum peak %g ms for the reflection at %g ms" % (pt, t0))
        gather = parse(os.path.join(folder, "gather.orv"))
        corrected = parse(os.path.join(folder, "corrected.orv"))
        stacked = parse(os.path.join(folder, "stacked.orv"))
        check(corrected.shape == gather.shape, "corrected shape %s" % (corrected.shape,))
        for t0, _ in events:
            centre = int(round(t0))
            window = corrected[:, centre - 25:centre + 26]
            lags = np.argmax(window, axis=1) - 25
            check(np.all(np.abs(lags) <= 4) and abs(np.median(lags)) <= 1,
                  "reflection at %g ms not flat: %s" % (t0, lags.tolist()))
            # Before the correction the same reflection is not flat.
            raw = gather[:, centre - 25:centre + 80]
            check(np.ptp(np.argmax(raw, axis=1)) > 10, "the gather's reflection at %g ms is already flat" % t0)
        total = corrected.sum(axis=0)
        check(np.max(np.abs(total)) < 2 ** 31, "the stack needs no scaling")
        check(stacked.shape == (4, corrected.shape[1]), "stacked shape %s" % (stacked.shape,))
        for c in range(stacked.shape[0]):
            diff = int(np.sum(stacked[c] != total))
            check(diff == 0, "stacked channel %d differs from the channel sum at %d samples" % (c + 1, diff))
    for f in failures:
        print(f)
    print("velocity: %s" % ("failed" if failures else "ok"))
    return 1 if failures else 0


sys.exit(main())
