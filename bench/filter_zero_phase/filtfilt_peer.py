"""The peer of the zero-phase filter benchmark: scipy.signal.sosfiltfilt, the
same second-order sections our trace filter runs.

Usage: filtfilt_peer.py SAMPLES_FILE CHANNELS COUNT RATE LOW_HZ LOW_ORDER HIGH_HZ HIGH_ORDER
Prints the seconds that the design and the filtering took.
"""
import sys
import time

import numpy as np
from scipy import signal

path = sys.argv[1]
channels, count, rate = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
low_hz, low_order, high_hz, high_order = float(sys.argv[5]), int(sys.argv[6]), float(sys.argv[7]), int(sys.argv[8])
data = np.fromfile(path, dtype="<i4").reshape(channels, count).astype(np.float64)

start = time.perf_counter()
sos = np.vstack([signal.butter(high_order, high_hz, btype="high", fs=rate, output="sos"),
                 signal.butter(low_order, low_hz, btype="low", fs=rate, output="sos")])
out = signal.sosfiltfilt(sos, data, axis=-1)
elapsed = time.perf_counter() - start
print("%.6f" % elapsed)
