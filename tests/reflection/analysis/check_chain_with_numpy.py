"""Outside check of the reflection analysis chain.

Runs the oracle tool, which applies Filters, IAGC, Muting and StaticCorrection
to a synthetic gather through the analysis model and writes the samples after
each step, then rebuilds every step with numpy and scipy from the samples
before it:
  - Filters: scipy's Butterworth second-order sections of the settled cut-offs
    and orders over the trace less its mean, with four seconds of zeros after
    it for the backward pass; within half a sample plus 1e-9 of the peak;
  - IAGC: the running RMS gain over the window, the whole section scaled to the
    32-bit range, each trace scaled to half the range the view gives the original
    gather's trace; exact;
  - Muting: samples 0 .. mute index set to the trace's mean; exact;
  - StaticCorrection: the two-layer shot and receiver terms, each trace moved
    by its rounded shift with the mean filled in; exact.
The section saved by "Processed", "Save" must hold the last step's samples.
"""
import math
import os
import subprocess
import sys
import tempfile

import numpy as np
from scipy import signal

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


def rint(v):
    """Rounding to whole numbers, halves to even (Python's round on floats)."""
    return int(round(v))


def mean_in_tenths(trace):
    """The trace's mean cut down to tenths: exact unless it lies within rounding
    of a tenth, where the sum of the samples each divided by n decides."""
    n = len(trace)
    total = int(np.sum(trace.astype(object)))
    k, r = divmod(total * 10, n)
    fraction = r / n
    largest = max(1, int(np.max(np.abs(trace))))
    reach = 10.0 * (n + 2) * sys.float_info.epsilon * largest
    if min(fraction, 1 - fraction) > reach:
        return k / 10
    m = 0.0
    for v in trace:
        m += float(v) / n
    return math.floor(m * 10) / 10


def settled(lp_on, hp_on, zp, lpf, lpo, hpf, hpo, rate):
    fs = float(rate)
    lpo = max(lpo, 1)
    if not lp_on or not lpf > 0:
        lpf = fs / 4
    lpf = min(lpf, fs / 2)
    hpo = max(hpo, 1)
    if not hp_on or not hpf > 0:
        hpf = fs / 1000
    hpf = min(hpf, fs / 4)
    if zp:
        lpo, hpo = round(max(lpo, 2) / 2), round(max(hpo, 2) / 2)
    if hpf >= lpf:
        hpf = lpf / 2
    hpf = max(hpf, 0.05)
    return lpf, lpo, hpf, hpo


def check_filters(before, after, args, rate):
    lpf, lpo, hpf, hpo = settled(*args, rate)
    sos = np.vstack([signal.butter(hpo, hpf, "high", fs=rate, output="sos"),
                     signal.butter(lpo, lpf, "low", fs=rate, output="sos")])
    for c, x in enumerate(before, 1):
        x = x.astype(float)
        if x[0] == 0:
            x[0] = x[1]
        trace = x - x.mean()
        if args[2]:
            y = signal.sosfilt(sos, np.concatenate([trace, np.zeros(4 * rate)]))
            want = np.flip(signal.sosfilt(sos, np.flip(y)))[:len(trace)]
        else:
            want = signal.sosfilt(sos, trace)
        worst = np.max(np.abs(after[c - 1] - want))
        check(worst <= 0.5 + 1e-9 * np.max(np.abs(want)), "filters channel %d off by %g" % (c, worst))


def iagc(before, window_ms, rate, ranges):
    n = before.shape[1]
    length = rint(rate * rint(window_ms) / 1000.0)
    half = rint(max(length, 2) / 2.0)
    gained = []
    largest, smallest = -30000.0, 30000.0
    for x in before:
        s = [float(v) for v in x]
        g = [0.0] * n
        total, w = 0.0, 0
        for j in range(n):
            if j == 0:
                for p in range(0, min(half, n - 1) + 1):
                    total += s[p] * s[p]
                    w += 1
            else:
                if j - half >= 0:
                    total -= s[j - half] * s[j - half]
                    w -= 1
                if j + half < n:
                    total += s[j + half] * s[j + half]
                    w += 1
            factor = 0.0
            if w > 0:
                r = math.sqrt(max(total, 0.0) / w)
                factor = 1.0 / r if r != 0 else 0.0
            g[j] = s[j] * factor
            largest, smallest = max(largest, g[j]), min(smallest, g[j])
        gained.append(g)
    top = max(abs(largest), abs(smallest))
    k = 1.0 if top == 0 else 2147483647.0 / top
    out = []
    for c, g in enumerate(gained, 1):
        t = [rint(k * v) for v in g]
        zero = mean_in_tenths(before[c - 1])
        lo, hi = 30000.0, -30000.0
        for v in t:
            lo, hi = min(lo, v - zero), max(hi, v - zero)
        if abs(hi) >= abs(lo):
            scale = 1.0 if hi == 0 else ranges[c - 1] / abs(hi) / 2.0
        else:
            scale = 1.0 if lo == 0 else ranges[c - 1] / abs(lo) / 2.0
        out.append([rint(v * scale) for v in t])
    return np.array(out, dtype=np.int64)


def band(trace):
    z = mean_in_tenths(trace)
    highest = max(-32768.0, float(np.max(trace)) - z)
    lowest = min(32767.0, float(np.min(trace)) - z)
    taken = abs(highest) if abs(highest) >= abs(lowest) else abs(lowest)
    return max(1.0, taken) * 2


def mute(before, mutes):
    out = before.copy()
    for c, m in enumerate(mutes, 1):
        out[c - 1, :m + 1] = rint(mean_in_tenths(before[c - 1]))
    return out


def statics(before, values, xs, zs, shot_x, shot_z, rate):
    datum, v1r, v2r, tir, depth, v1l, v2l, til = values
    n = before.shape[1]
    within = min(xs) < shot_x < max(xs)

    def thickness(v1, v2, ti):
        return ti * v1 * v2 / (2.0 * math.sqrt(v2 * v2 - v1 * v1))

    out = before.copy()
    for c in range(1, len(xs) + 1):
        v1, v2, ti = (v1r, v2r, tir) if (not within or xs[c - 1] >= shot_x) else (v1l, v2l, til)
        h = thickness(v1, v2, ti)
        if shot_z <= datum:
            ts = -(depth / v1 + (shot_z - datum) / v2)
        else:
            ts = -((h - depth) / v1 + (shot_z - datum - h) / v2)
        zc = zs[c - 1]
        if zc <= datum:
            tc = -(zc - datum) / v2
        else:
            tc = -(h / v1 + (zc - datum - h) / v2)
        shift = rint((ts + tc) * rate)
        m = mean_in_tenths(before[c - 1])
        for j in range(n):
            k = j - shift
            out[c - 1, j] = before[c - 1, k] if 0 <= k < n else rint(m + (j % 2))
    return out


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        run = subprocess.run([tool, folder], capture_output=True, text=True, timeout=600)
        if run.returncode != 0:
            print(run.stdout, run.stderr)
            print("chain: tool failed")
            return 1
        params = {}
        for line in run.stdout.splitlines():
            key, _, rest = line.partition(" ")
            params[key] = rest.split()
        channels, samples, rate = (int(params[k][0]) for k in ("channels", "samples", "sps"))
        top, heads, original = parse(os.path.join(folder, "original.orv"))
        steps = [np.fromfile(os.path.join(folder, "step%d.bin" % i), dtype="<i4").reshape(channels, samples)
                 .astype(np.int64) for i in range(1, 5)]

        f = params["filters"]
        check_filters(original, steps[0], [int(f[0]), int(f[1]), int(f[2]), float(f[3]), int(f[4]),
                                           float(f[5]), int(f[6])], rate)

        # The ranges the view gives the unprocessed gather at its opening
        # levels: each channel's band in the original.
        ranges = [band(original[c]) for c in range(channels)]
        told = [float(v) for v in params["ranges"]]
        check(np.allclose(ranges, told, rtol=0, atol=0), "ranges %s, expected %s" % (told, ranges))
        want = iagc(steps[0], float(params["iagc"][0]), rate, ranges)
        check(np.array_equal(want, steps[1]), "iagc differs at %d samples" % np.sum(want != steps[1]))

        mutes = [int(v) for v in params["muting"]]
        check(mutes[1] == 50 and mutes[9] == 120, "muting points %s" % mutes)
        want = mute(steps[1], mutes)
        check(np.array_equal(want, steps[2]), "muting differs at %d samples" % np.sum(want != steps[2]))

        xs = [float(heads[c]["coordinata x"]) if "coordinata x" in heads[c] else None for c in range(1, channels + 1)]
        zs = [float(heads[c]["coordinata z"]) if "coordinata z" in heads[c] else None for c in range(1, channels + 1)]
        if None in xs or None in zs:
            failures.append("coordinates not found in the header: %s" % sorted(heads[1]))
        else:
            want = statics(steps[2], [float(v) for v in params["statics"]], xs, zs, float(top["Shot X"]),
                           float(top["Shot Z"]), rate)
            diff = np.sum(want != steps[3])
            check(diff == 0, "statics differ at %d samples" % diff)
            shifted = sum(1 for c in range(channels) if not np.array_equal(steps[3][c], steps[2][c]))
            check(shifted == channels, "only %d channels moved" % shifted)

        _, _, saved = parse(os.path.join(folder, "processed.orv"))
        check(np.array_equal(saved, steps[3]), "the saved section is not the last step")
        check(params["lines"][0].startswith("Filters;"), "lines %s" % params["lines"])
    for f in failures:
        print(f)
    print("chain: %s" % ("failed" if failures else "ok"))
    return 1 if failures else 0


sys.exit(main())
