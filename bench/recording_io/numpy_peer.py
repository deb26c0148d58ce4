"""Peer of the recording_io benchmark: writes and reads the recording's layout
(the 50000 header bytes of our file, then the samples given, int32
little-endian) with numpy's tofile / fromfile. Runs once to warm up; prints
the best time of one write plus one read of ROUNDS after that."""
import os
import sys
import time

import numpy as np

HEADER = 50000


def main():
    source, raw, folder, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    with open(source, "rb") as f:
        header = f.read(HEADER)
    samples = np.fromfile(raw, dtype="<i4")
    target = os.path.join(folder, "peer.orv")
    best = float("inf")
    for run in range(rounds + 1):
        start = time.perf_counter()
        with open(target, "wb") as f:
            f.write(header)
            samples.tofile(f)
        back = np.fromfile(target, dtype="<i4", offset=HEADER)
        if run > 0:  # run 0 warms up
            best = min(best, time.perf_counter() - start)
        assert np.array_equal(back, samples)
    print("%.9f" % best)


if __name__ == "__main__":
    main()
