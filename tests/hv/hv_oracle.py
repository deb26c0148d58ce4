"""Holds the H/V window's curves against the same windows computed directly
with numpy and scipy: Tukey taper, FFT, quadratic-mean horizontal, Konno-Ohmachi
smoothing (b log10(f / fc) cut at 2.5), linear interpolation onto the
logarithmic axis, the ratio and the log-normal average.

Usage: hv_oracle.py TOOL CASE. Exits 1 on any mismatch.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
from scipy import signal

TOOL = sys.argv[1]
CUT = 2.5


def amplitude(x, sps, windowing, width, length):
    n = x.size
    correction = 1.0
    if windowing:
        w = signal.windows.tukey(n, width / 100.0, sym=True)
        correction = n / w.sum()
        x = x * w
    spectrum = np.fft.fft(x, length)[: length // 2]
    # Every bin on one scale, 0 Hz included: the ratio below the first
    # non-zero bin is interpolated from it.
    return np.abs(spectrum) * 2.0 * correction / length


def konno(values, bandwidth, first, last, centres):
    out = values.copy()
    first = max(first, 1)
    reach = 10.0 ** (CUT / bandwidth)
    for c in centres:
        if c < first or c > last:
            continue
        # Only bins within the cut-off can weigh; the rest would add zeros.
        lo, hi = max(first, int(np.floor(c / reach))), min(last, int(np.ceil(c * reach)))
        k = np.arange(lo, hi + 1, dtype=float)
        with np.errstate(divide="ignore", invalid="ignore"):
            x = bandwidth * np.log10(k / c)
            w = np.where(x == 0, 1.0, (np.sin(x) / x) ** 4)
        w[np.abs(x) > CUT] = 0.0
        out[c] = np.sum(w * values[lo:hi + 1]) / np.sum(w)
    return out


def on_axis(spectrum, bins, axis):
    k = np.clip(np.searchsorted(bins, axis, side="right"), 1, bins.size - 1)
    x0, x1 = bins[k - 1], bins[k]
    y0, y1 = spectrum[k - 1], spectrum[k]
    return y0 + (axis - x0) * (y1 - y0) / (x1 - x0)


def expected(params, windows):
    fmin, fmax, points, windowing, width, bandwidth, sps = params
    points = int(points)
    axis = np.exp(np.linspace(np.log(fmin), np.log(fmax), points))
    axis[0], axis[-1] = fmin, fmax
    n = windows[0][0].size
    length = max(128, 1 << int(np.ceil(np.log2(n))))
    bins = np.arange(length // 2) * sps / length
    first = int(np.searchsorted(bins, fmin, side="right") - 1)
    last = min(int(np.searchsorted(bins, fmax, side="right")), bins.size - 1)
    k = np.clip(np.searchsorted(bins, axis, side="right"), 1, bins.size - 1)
    centres = np.unique(np.concatenate([k - 1, k]))
    curves = []
    for v, h1, h2 in windows:
        av, a1, a2 = (amplitude(c, sps, windowing, width, length) for c in (v, h1, h2))
        ah = np.sqrt((a1 ** 2 + a2 ** 2) / 2.0)
        sv, sh, s1, s2 = (on_axis(konno(a, bandwidth, first, last, centres), bins, axis) for a in (av, ah, a1, a2))
        ratio = np.where(sv == 0, 0.0, sh / np.where(sv == 0, 1.0, sv))
        curves.append((sv, sh, s1, s2, ratio))
    ratios = np.array([c[4] for c in curves])
    logs = np.where(ratios > 0, np.log10(np.where(ratios > 0, ratios, 1.0)), 0.0)
    count = len(curves)
    m = logs.sum(axis=0) / count
    variance = np.zeros(points) if count == 1 else np.maximum(
        ((logs ** 2).sum(axis=0) - m * m * count) / (count - 1), 0.0)
    f = 10.0 ** np.sqrt(variance)
    average = 10.0 ** m
    h = 20 * np.log10(np.mean([c[1] for c in curves], axis=0))
    v = 20 * np.log10(np.mean([c[0] for c in curves], axis=0))
    return axis, curves, (average, average * f, average / f, h, v)


def resonant(noise, f0, sps, r=0.99):
    return signal.lfilter([1.0], [1.0, -2 * r * np.cos(2 * np.pi * f0 / sps), r * r], noise)


CASES = {
    # FreqMin, FreqMax, Points, Windowing, width %, bandwidth, sps; windows, samples
    "default": ((0.2, 50.0, 100, 1, 5, 40.0, 100), 4, 3000),
    "fine": ((0.5, 80.0, 300, 1, 10, 40.0, 200), 3, 5000),
    "untapered": ((1.0, 20.0, 150, 0, 5, 25.0, 500), 3, 4096),
    # Short windows: bins every 0.39 Hz, so the first output frequencies lie
    # between 0 Hz and the first non-zero bin.
    "below_first_bin": ((0.1, 40.0, 120, 1, 5, 40.0, 100), 3, 256),
}


def main():
    params, count, n = CASES[sys.argv[2]]
    sps = params[6]
    rng = np.random.default_rng(17)
    windows = []
    for i in range(count):
        v = rng.normal(0, 2000, n).round()
        h1 = resonant(rng.normal(0, 2000, n), 2.5 + 0.1 * i, sps).round()
        h2 = resonant(rng.normal(0, 2000, n), 2.5, sps).round()
        windows.append((v, h1, h2))
    with tempfile.TemporaryDirectory() as folder:
        source, result = os.path.join(folder, "in.bin"), os.path.join(folder, "out.bin")
        np.concatenate([np.array(list(params) + [count, n], float)] +
                       [c for w in windows for c in w]).astype("<f8").tofile(source)
        subprocess.run([TOOL, source, result], check=True)
        got = np.fromfile(result, dtype="<f8")
    axis, curves, averages = expected(params, windows)
    points = axis.size
    want = np.concatenate([axis] + [c for w in curves for c in w] + list(averages))
    failures = []
    if got.size != want.size:
        failures.append("size %d, expected %d" % (got.size, want.size))
    else:
        names = ["axis"] + ["w%d %s" % (i, s) for i in range(count) for s in ("V", "H", "H1", "H2", "HV")] + \
                ["HVAverage", "HVDeviationP", "HVDeviationM", "AverageH dB", "AverageV dB"]
        for j, name in enumerate(names):
            a, b = got[j * points:(j + 1) * points], want[j * points:(j + 1) * points]
            err = np.max(np.abs(a - b) / np.maximum(np.abs(b), 1e-300))
            if not np.isfinite(err) or err > 1e-6:
                failures.append("%s: relative difference %g" % (name, err))
    for f in failures:
        print(f)
    print("%s: %s" % (sys.argv[2], "failed" if failures else "ok"))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
