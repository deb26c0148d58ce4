"""Peer of bench_analysis_chain: the same three steps with scipy and numpy on
the same samples (zero-phase Butterworth band-pass, running RMS gain over a
200 ms window scaled to 32 bits, muting to the trace mean). Runs once to warm
up, then the number of runs given (default 5); prints the best run's seconds
and writes the processed gather (little-endian 32-bit) to OUTPUT.
Only the arithmetic is timed: no history is kept and nothing is drawn."""
import sys
import time

import numpy as np
from scipy import signal

path, channels, count, rate = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
mutes = [int(v) for v in sys.argv[5].split(",")]
runs = int(sys.argv[6])
output = sys.argv[7]
x = np.fromfile(path, dtype="<i4").reshape(channels, count).astype(float)


def chain():
    sos = np.vstack([signal.butter(2, 5.0, "high", fs=rate, output="sos"),
                     signal.butter(2, 100.0, "low", fs=rate, output="sos")])
    pad = np.zeros((channels, 4 * rate))
    y = signal.sosfiltfilt(sos, np.hstack([pad, x - x.mean(axis=1, keepdims=True), pad]), axis=1,
                           padtype=None)[:, 4 * rate:4 * rate + count]
    y = np.rint(y)
    half = 100
    sq = np.concatenate([np.zeros((channels, 1)), np.cumsum(y * y, axis=1)], axis=1)
    lo = np.clip(np.arange(count) - half + 1, 0, count)
    hi = np.clip(np.arange(count) + half + 1, 0, count)
    rms = np.sqrt((sq[:, hi] - sq[:, lo]) / (hi - lo))
    g = np.divide(y, rms, out=np.zeros_like(y), where=rms != 0)
    g = np.rint(g * (2147483647.0 / np.max(np.abs(g))))
    peak = np.max(np.abs(g - g.mean(axis=1, keepdims=True)), axis=1, keepdims=True)
    g = np.rint(g * (np.max(np.abs(x), axis=1, keepdims=True) / np.where(peak == 0, 1, peak)))
    means = np.rint(g.mean(axis=1))
    for c, m in enumerate(mutes):
        g[c, :m + 1] = means[c]
    return g


out = chain()
best = None
for _ in range(runs):
    start = time.perf_counter()
    out = chain()
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
out.astype("<i4").tofile(output)
print(best)
