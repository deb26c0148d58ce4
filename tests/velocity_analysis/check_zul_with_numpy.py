#!/usr/bin/python3
"""Outside check of the single-recording velocity analysis.

Runs the oracle tool (its path is the first argument) in a fresh folder, then
recomputes from the working samples it wrote:
  - both reflected recordings: each sample's magnitude times the channel's
    running energy (single-precision running sums) scaled to 500 at the end,
    rounded half to even, negated at even positions; the negative view from the
    negated channel. Integers must match exactly;
  - each channel's amplitude spectrum: Tukey window 0.05 (scipy), zero padding to
    the next power of two (at least 128), FFT, first half of the bins scaled by
    2 x (n / sum of the window) / N (bin 0 by half that), log10 of the
    frequencies (0 for 0 Hz). Must match to 1e-9;
  - the depth trace: one bin per metre down to the total depth of the layers
    (each (bottom - top) x v / 2, the last one down to the end of the
    recording), every sample of channel 1 of the positive recording added to
    the bin of its depth. Integers must match exactly. Besides that step-by-step
    reckoning, two properties that hold whatever the loops look like: the depth
    bins add up to the samples of the recording they cover (no sample lost or
    counted twice), and binning every sample at once by its depth on the
    time-depth curve (numpy's bincount) gives the same bins, but for samples
    within a millionth of a metre of a bin's edge.
Exits 1 on any mismatch.
"""
import subprocess
import sys
import tempfile

import numpy as np
from scipy import signal


def reflected(x):
    x = np.asarray(x, dtype=np.int64)
    n = len(x)
    energy = np.empty(n, dtype=np.float32)
    running = np.float32(0)
    for i in range(n):
        square = float(x[i]) * float(x[i])
        running = np.float32(square if i == 0 else float(running) + square)
        energy[i] = running
    scale = np.float32(energy[-1]) / np.float32(500) if n else np.float32(0)
    if scale == 0:
        scale = np.float32(1e-13)
    weight = (energy / scale).astype(np.float32)
    magnitude = np.abs(x).astype(np.float64)
    product = np.rint(np.abs(weight).astype(np.float64) * magnitude)
    y = np.where((magnitude <= 2147483647.0) & (product <= 2147483647.0), product, 2147483647.0)
    y = y.astype(np.int64)
    y[0::2] = -y[0::2]
    return y


def spectrum(x, sps):
    x = np.asarray(x, dtype=np.float64)
    w = signal.windows.tukey(len(x), 0.05)
    correction = len(x) / w.sum()
    n = 128
    while n < len(x):
        n *= 2
    padded = np.zeros(n)
    padded[: len(x)] = x * w
    f = np.fft.fft(padded)[: n // 2]
    amplitude = np.abs(f) * 2.0 * correction / n
    amplitude[0] /= 2.0
    frequency = np.arange(n // 2) * sps / n
    logf = np.zeros(n // 2)
    logf[1:] = np.log10(frequency[1:])
    return amplitude, logf


def depth_trace(channel, layers, length, sps):
    times = [t for t, _ in layers]
    velocities = [v for _, v in layers]
    spans = []
    for i in range(len(layers) + 1):
        top = 0.0 if i == 0 else times[i - 1]
        bottom = length if i == len(layers) else times[i]
        v = velocities[min(i, len(layers) - 1)]
        spans.append((top, bottom, v))
    total = 0.0
    for top, bottom, v in spans:
        total += (bottom - top) * v / 2
    deepest = int(np.floor(total))
    bins = np.zeros(deepest + 1, dtype=np.int64)
    running = 0.0
    held = len(channel)
    for top, bottom, v in spans:
        first = int(max(0.0, min(np.floor(top * sps), held)))
        last = int(max(0.0, min(np.floor(bottom * sps), held)))
        for s in range(first, last):
            b = np.floor((s / sps - top) * v / 2 + running)
            if 0 <= b <= deepest:
                bins[int(b)] += int(channel[s])
        running += (bottom - top) * v / 2
    return np.clip(bins, -2147483648, 2147483647)


def depth_properties(depth, channel, layers, length, sps):
    """What the depth trace must satisfy, reckoned without the program's loops."""
    problems = []
    channel = np.asarray(channel, dtype=np.int64)
    covered = channel[: int(min(np.floor(length * sps), len(channel)))]
    if np.abs(depth).max(initial=0) >= 2147483647:
        problems.append("a depth bin is clipped: the sums below cannot hold")
        return problems
    # 1. Every sample the layers cover lands in exactly one bin.
    if int(np.round(depth.sum())) != int(covered.sum()):
        problems.append("the depth bins add up to %d, the samples they cover to %d" %
                        (int(np.round(depth.sum())), int(covered.sum())))
    # 2. All samples binned at once: a sample belongs to the layer whose samples
    # (from its top's sample to its bottom's) hold it, and lies at that layer's
    # top depth plus the time below its top times half its velocity.
    tops = np.array([0.0] + [t for t, _ in layers])
    bottoms = np.array([t for t, _ in layers] + [length])
    speeds = np.array([v for _, v in layers] + [layers[-1][1]])
    top_depths = np.concatenate(([0.0], np.cumsum((bottoms - tops) * speeds / 2)[:-1]))
    first_samples = np.floor(tops * sps)
    s = np.arange(len(covered))
    layer = np.searchsorted(first_samples, s, side="right") - 1
    at = top_depths[layer] + (s / sps - tops[layer]) * speeds[layer] / 2
    edge = np.abs(at - np.round(at)) < 1e-6
    inside = (~edge) & (at >= 0) & (at < len(depth))
    binned = np.bincount(np.floor(at[inside]).astype(np.int64), weights=covered[inside].astype(np.float64),
                         minlength=len(depth))[: len(depth)]
    rest = depth - binned
    # What is left over comes only from the samples on an edge, in the bins on either side of it.
    allowed = np.zeros(len(depth), dtype=bool)
    for d in at[edge]:
        for b in (int(np.round(d)) - 1, int(np.round(d))):
            if 0 <= b < len(depth):
                allowed[b] = True
    if np.any((rest != 0) & ~allowed):
        wrong = np.flatnonzero((rest != 0) & ~allowed)
        problems.append("the depth bins differ from the samples binned by their depth at %d bins, the first %d" %
                        (len(wrong), wrong[0]))
    return problems


def main():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        run = subprocess.run([sys.argv[1], folder], capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout, run.stderr)
            print("the oracle tool failed")
            return 1
        params, layers = {}, []
        for line in run.stdout.splitlines():
            key, *rest = line.split()
            if key == "layer":
                layers.append((float(rest[0]), float(rest[1])))
            else:
                params[key] = float(rest[0])
        channels, samples, sps = int(params["channels"]), int(params["samples"]), int(params["sps"])
        shape = (channels, samples)
        working = np.fromfile(folder + "/working.bin", dtype="<i4").reshape(shape)
        positive = np.fromfile(folder + "/positive.bin", dtype="<i4").reshape(shape)
        negative = np.fromfile(folder + "/negative.bin", dtype="<i4").reshape(shape)
        depth = np.fromfile(folder + "/depth.bin", dtype="<f8")
        raw = open(folder + "/spectrum.bin", "rb").read()

        for c in range(channels):
            if not np.array_equal(positive[c], reflected(working[c])):
                failures.append("positive channel %d" % (c + 1))
            if not np.array_equal(negative[c], reflected(-working[c].astype(np.int64))):
                failures.append("negative channel %d" % (c + 1))

        offset = 0
        for c in range(channels):
            count = int(np.frombuffer(raw, dtype="<i8", count=1, offset=offset)[0])
            offset += 8
            amplitude = np.frombuffer(raw, dtype="<f8", count=count, offset=offset)
            offset += 8 * count
            logf = np.frombuffer(raw, dtype="<f8", count=count, offset=offset)
            offset += 8 * count
            want_a, want_f = spectrum(working[c], sps)
            if count != len(want_a):
                failures.append("spectrum %d has %d points, want %d" % (c + 1, count, len(want_a)))
                continue
            scale = max(np.abs(want_a).max(), 1.0)
            if not np.allclose(amplitude, want_a, rtol=1e-9, atol=1e-9 * scale):
                failures.append("spectrum %d amplitudes, largest difference %g" %
                                (c + 1, np.abs(amplitude - want_a).max()))
            if not np.allclose(logf, want_f, rtol=0, atol=1e-9):
                failures.append("spectrum %d frequencies" % (c + 1))

        want = depth_trace(positive[0], layers, params["length"], sps)
        if len(layers) != 3:
            failures.append("%d layers, want 3" % len(layers))
        if len(depth) != len(want) or not np.array_equal(depth, want.astype(np.float64)):
            failures.append("depth trace (%d bins, want %d)" % (len(depth), len(want)))
        if not np.any(want):
            failures.append("the depth trace is empty: the check proves nothing")
        failures += ["depth trace: " + p for p in
                     depth_properties(depth, positive[0], layers, params["length"], sps)]

    for f in failures:
        print("MISMATCH:", f)
    print("ok" if not failures else "%d mismatches" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
