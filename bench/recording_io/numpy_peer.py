"""Peer of the recording_io benchmark: writes and reads the same bytes as the
recording (50000 header bytes, then the int32 little-endian samples) with
numpy's tofile / fromfile, and prints the best time of one write plus one read."""
import os
import sys
import time

import numpy as np

HEADER = 50000


def main():
    source, folder, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with open(source, "rb") as f:
        header = f.read(HEADER)
    samples = np.fromfile(source, dtype="<i4", offset=HEADER)
    target = os.path.join(folder, "peer.orv")
    best = float("inf")
    for _ in range(rounds):
        start = time.perf_counter()
        with open(target, "wb") as f:
            f.write(header)
            samples.tofile(f)
        back = np.fromfile(target, dtype="<i4", offset=HEADER)
        best = min(best, time.perf_counter() - start)
        assert back.size == samples.size
    print("%.9f" % best)


if __name__ == "__main__":
    main()
