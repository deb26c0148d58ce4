"""The peer of the zero-phase filter benchmark: scipy.signal.sosfiltfilt, the
same second-order sections our trace filter runs, on each trace less its mean
between four seconds of zeros (how our filter pads a trace), rounded to whole
numbers as our samples are. Runs once to warm up, then RUNS times; prints the
best run's seconds and writes the filtered samples (little-endian 32-bit).

Usage: filtfilt_peer.py SAMPLES_FILE OUTPUT_FILE CHANNELS COUNT RATE LOW_HZ LOW_ORDER HIGH_HZ HIGH_ORDER RUNS
"""
import sys
import time

import numpy as np
from scipy import signal

path, output = sys.argv[1], sys.argv[2]
channels, count, rate = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
low_hz, low_order, high_hz, high_order = float(sys.argv[6]), int(sys.argv[7]), float(sys.argv[8]), int(sys.argv[9])
runs = int(sys.argv[10])
data = np.fromfile(path, dtype="<i4").reshape(channels, count).astype(np.float64)


def filtered():
    sos = np.vstack([signal.butter(high_order, high_hz, btype="high", fs=rate, output="sos"),
                     signal.butter(low_order, low_hz, btype="low", fs=rate, output="sos")])
    pad = np.zeros((channels, 4 * rate))
    y = signal.sosfiltfilt(sos, np.hstack([pad, data - data.mean(axis=1, keepdims=True), pad]), axis=-1,
                           padtype=None)
    return np.rint(y[:, 4 * rate:4 * rate + count])


out = filtered()
best = float("inf")
for _ in range(runs):
    start = time.perf_counter()
    out = filtered()
    best = min(best, time.perf_counter() - start)
out.astype("<i4").tofile(output)
print("%.6f" % best)
