"""Peer of the stacking benchmark: reads the recordings given (50000 header
bytes, then int32 little-endian samples), sums them in 64 bits, and writes the
first one's header followed by the sum as int32, as the stacking saves its
result. Runs once to warm up; prints the best time of one read-sum-write of
ROUNDS after that."""
import os
import sys
import time

import numpy as np

HEADER = 50000


def main():
    folder, rounds, names = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    target = os.path.join(folder, "peer.orv")
    best = float("inf")
    for run in range(rounds + 1):
        start = time.perf_counter()
        with open(names[0], "rb") as f:
            header = f.read(HEADER)
        total = np.fromfile(names[0], dtype="<i4", offset=HEADER).astype(np.int64)
        for name in names[1:]:
            total += np.fromfile(name, dtype="<i4", offset=HEADER)
        with open(target, "wb") as f:
            f.write(header)
            total.astype("<i4").tofile(f)
        if run > 0:  # run 0 warms up
            best = min(best, time.perf_counter() - start)
    print("%.9f" % best)


if __name__ == "__main__":
    main()
