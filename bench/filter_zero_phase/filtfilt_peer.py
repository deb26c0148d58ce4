"""The peer of the zero-phase filter benchmark: scipy.signal.filtfilt.

Usage: filtfilt_peer.py SAMPLES_FILE CHANNELS COUNT RATE LOW_HZ LOW_ORDER HIGH_HZ HIGH_ORDER
Prints the seconds that the two filtfilt calls took.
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
bl, al = signal.butter(low_order, low_hz, btype="low", fs=rate)
bh, ah = signal.butter(high_order, high_hz, btype="high", fs=rate)
out = signal.filtfilt(bh, ah, data, axis=-1)
out = signal.filtfilt(bl, al, out, axis=-1)
elapsed = time.perf_counter() - start
print("%.6f" % elapsed)
