"""Outside check of the velocity spectrum of the reflection analysis window.

Builds a CMP gather of Ricker reflections on hyperbolas t(x) = sqrt(t0^2 +
x^2 / v^2) at known zero-offset times and stacking velocities, with a little
noise, hands it to the oracle tool (which computes the spectrum through the
window's spectrum view, a 10 ms window) in both modes, and checks:
- the plain sum ("Simply") peaks at each event within one velocity step and two
  milliseconds, and has no other strong peak;
- numpy's own sum and semblance over the same grid (nearest sample on the
  hyperbola, the window summed around it) give the same cells in both modes.
The semblance is not asked to peak on the events themselves: it squares the
coherent side lobes of the wavelet as well, which on the deep event reach it
a few milliseconds away at the neighbouring velocity.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
from scipy.ndimage import maximum_filter

SPS = 1000
SAMPLES = 1000
OFFSETS = np.arange(1, 49) * 20.0  # 20 .. 960 m
EVENTS = [(0.200, 1500.0), (0.450, 2200.0), (0.700, 3000.0)]
LOWEST, HIGHEST, STEP = 500, 4000, 50
WINDOW_MS = 10
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def ricker(t, f=30.0):
    a = (np.pi * f * t) ** 2
    return (1 - 2 * a) * np.exp(-a)


def make_gather():
    rng = np.random.default_rng(37)
    t = np.arange(SAMPLES) / SPS
    traces = np.zeros((len(OFFSETS), SAMPLES))
    for i, x in enumerate(OFFSETS):
        for t0, v in EVENTS:
            traces[i] += 20000 * ricker(t - np.sqrt(t0 ** 2 + (x / v) ** 2))
        traces[i] += rng.normal(0, 300, SAMPLES)
    return np.rint(traces).astype("<i4")


def semblance(gather, velocities, times, mode):
    n = gather.shape[1]
    h = WINDOW_MS * SPS // 2000
    g = gather.astype(np.float64)
    prefix = np.concatenate([np.zeros((g.shape[0], 1)), np.cumsum(g, axis=1)], axis=1)
    prefix2 = np.concatenate([np.zeros((g.shape[0], 1)), np.cumsum(g * g, axis=1)], axis=1)
    out = np.zeros((len(velocities), len(times)))
    rows = np.arange(g.shape[0])[:, None]
    t0 = np.asarray(times, dtype=np.float64)[None, :] / 1000.0
    for k, v in enumerate(velocities):
        centre = np.rint(np.sqrt(t0 ** 2 + (OFFSETS[:, None] / v) ** 2) * SPS).astype(np.int64)
        lo = np.clip(centre - h, 0, n)
        hi = np.clip(centre + h + 1, 0, n)
        hi = np.maximum(hi, lo)
        s = (prefix[rows, hi] - prefix[rows, lo]).sum(axis=0)
        q = (prefix2[rows, hi] - prefix2[rows, lo]).sum(axis=0)
        with np.errstate(invalid="ignore", divide="ignore"):
            out[k] = s if mode == 0 else np.where(q > 0, s * s / (g.shape[0] * q), 0.0)
    return out


def peaks(values, velocities, times):
    found = []
    for t0, v in EVENTS:
        ti = np.flatnonzero(np.abs(np.asarray(times) / 1000.0 - t0) <= 0.03)
        block = values[:, ti]
        k, j = np.unravel_index(np.argmax(block), block.shape)
        found.append((times[ti[j]] / 1000.0, velocities[k]))
    return found


def run_tool(tool, gather, mode):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "setup.txt"), "w") as f:
            f.write("%d %d %d\n" % (SPS, SAMPLES, len(OFFSETS)))
            f.write(" ".join("%r" % x for x in OFFSETS) + "\n")
        gather.tofile(os.path.join(folder, "gather.bin"))
        with open(os.path.join(folder, "Velocity spectra.ini"), "wb") as f:
            f.write(("Version= 1\r\nAbs= 0\r\nHighest= %d\r\nLowest= %d\r\nMode= %d\r\nTime step= .001\r\n"
                     "Velocity step= %d\r\nWindow time= .0%d\r\n"
                     % (HIGHEST, LOWEST, mode, STEP, WINDOW_MS)).encode())
        run = subprocess.run([tool, folder], capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout, run.stderr)
            failures.append("the tool failed (%d) in mode %d" % (run.returncode, mode))
            return None
        raw = open(os.path.join(folder, "spectrum.bin"), "rb").read()
    nv, nt = np.frombuffer(raw, dtype="<i4", count=2)
    velocities = np.frombuffer(raw, dtype="<i4", count=nv, offset=8)
    times = np.frombuffer(raw, dtype="<i4", count=nt, offset=8 + 4 * nv)
    start = 8 + 4 * (nv + nt)
    cells = np.frombuffer(raw, dtype="<f8", count=nv * nt, offset=start).reshape(nv, nt)
    highest, lowest = np.frombuffer(raw, dtype="<f8", count=2, offset=start + 8 * nv * nt)
    return velocities, times, cells, highest, lowest


def main():
    tool = sys.argv[1]
    gather = make_gather()
    for mode in (0, 2):
        result = run_tool(tool, gather, mode)
        if result is None:
            continue
        velocities, times, cells, highest, lowest = result
        name = "mode %d" % mode
        check(list(velocities) == list(range(LOWEST, HIGHEST + 1, STEP)), "%s: velocities %s" % (name, velocities[:5]))
        check(list(times) == list(range(1, SAMPLES + 1)), "%s: times %d from %d" % (name, len(times), times[0]))
        check(abs(highest - max(cells.max(), 0)) <= 1e-12 * max(1.0, abs(highest)), "%s: highest %g" % (name, highest))
        check(abs(lowest - min(cells.min(), 0)) <= 1e-12 * max(1.0, abs(lowest)), "%s: lowest %g" % (name, lowest))
        reference = semblance(gather, velocities, times, mode)
        # Hyperbolas that leave the record are cut differently at the edge; the
        # comparison keeps to the times whose far trace stays inside.
        inside = times <= 800
        scale = max(1.0, np.max(np.abs(reference)))
        diff = np.max(np.abs(cells[:, inside] - reference[:, inside])) / scale
        check(diff <= 1e-9, "%s: cells differ from numpy's by %g of the largest" % (name, diff))
        if mode != 0:
            continue
        for source, values in (("program", cells), ("numpy", reference)):
            for (t0, v), (pt, pv) in zip(EVENTS, peaks(values, velocities, times)):
                check(abs(pv - v) <= STEP and abs(pt - t0) <= 0.002,
                      "%s: event (%g s, %g m/s) peaks at (%g s, %g m/s)" % (source, t0, v, pt, pv))
        # Every strong local maximum is one of the events.
        local = (cells == maximum_filter(cells, size=(9, 41))) & (cells > 0.5 * highest)
        for k, j in zip(*np.nonzero(local)):
            near = any(abs(velocities[k] - v) <= STEP and abs(times[j] / 1000.0 - t0) <= 0.002 for t0, v in EVENTS)
            check(near, "a strong peak away from the events at (%d ms, %d m/s)" % (times[j], velocities[k]))

    for f in failures:
        print("spectrum:", f)
    print("spectrum: %d events checked in two modes, %d failures" % (len(EVENTS), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
