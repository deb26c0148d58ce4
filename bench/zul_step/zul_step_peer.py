"""Peer of bench_zul_step: the same step with scipy and numpy on the same
samples. A zero-phase Butterworth band-pass with the two-way orders of the
program's step, on each channel as the program's trace filter takes it: a first
sample of exactly 0 takes the second's value, the channel's mean comes off (and
stays off), four seconds of zeros go on each side, and scipy.signal.sosfilt
runs the high-pass and low-pass sections forward over all of it and then
backward, from rest both times. (Not sosfiltfilt: its default edge handling, an
odd extension of a few samples about each end value with the filter started at
that value, is another computation, and it differs from the program's by a
tenth of the peak near the ends.) Rounded to integers (halves to even), then
both reflection weightings of the result: each sample's magnitude times the
channel's running energy (single-precision running sums) scaled to 500 at the
channel's end, negative at even positions; once for the channel, once for the
negated channel. Runs once to warm up; prints the seconds of the best of RUNS
runs after that and writes both reflected recordings (little-endian 32-bit,
the positive first) to OUTPUT.

Usage: zul_step_peer.py SAMPLES_FILE CHANNELS COUNT RATE LOW_HZ LOW_ORDER HIGH_HZ HIGH_ORDER RUNS OUTPUT
"""
import sys
import time

import numpy as np
from scipy import signal

path = sys.argv[1]
channels, count, rate = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
low_hz, low_order, high_hz, high_order = float(sys.argv[5]), int(sys.argv[6]), float(sys.argv[7]), int(sys.argv[8])
runs = int(sys.argv[9])
output = sys.argv[10]
x = np.fromfile(path, dtype="<i4").reshape(channels, count).astype(np.float64)


def reflected(y):
    energy = np.cumsum(y * y, axis=1, dtype=np.float32)
    scale = energy[:, -1:] / np.float32(500)
    scale = np.where(scale == 0, np.float32(1e-13), scale)
    weight = np.abs(energy / scale).astype(np.float64)
    out = np.minimum(np.rint(weight * np.abs(y)), 2147483647.0).astype(np.int32)
    out[:, 0::2] = -out[:, 0::2]
    return out


def step():
    sos = np.vstack([signal.butter(high_order, high_hz, btype="high", fs=rate, output="sos"),
                     signal.butter(low_order, low_hz, btype="low", fs=rate, output="sos")])
    u = x.copy()
    u[:, 0] = np.where(u[:, 0] == 0, u[:, 1], u[:, 0])
    u -= u.mean(axis=1, keepdims=True)
    pad = int(np.rint(rate * 4.0))
    padded = np.pad(u, ((0, 0), (pad, pad)))
    forward = signal.sosfilt(sos, padded, axis=-1)
    both = signal.sosfilt(sos, forward[:, ::-1], axis=-1)[:, ::-1]
    y = np.rint(both[:, pad:pad + count])
    return reflected(y), reflected(-y)


positive, negative = step()
best = float("inf")
for _ in range(runs):
    start = time.perf_counter()
    positive, negative = step()
    best = min(best, time.perf_counter() - start)
    assert positive.shape == negative.shape == (channels, count)
np.concatenate([positive, negative]).astype("<i4").tofile(output)
print("%.6f" % best)
