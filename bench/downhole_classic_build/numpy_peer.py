"""Peer of the downhole benchmark: from the list of "depth|file" lines, reads
channel 1, 2 and 3 of each file (50000 header bytes, then int32 little-endian
samples channel after channel) in increasing depth, writes the three gathered
recordings and their difference (S-right minus S-left, checked to fit 32 bits)
after the first file's header. Runs once to warm up; prints the best time of
one run of ROUNDS after that and the peak memory in kB."""
import os
import resource
import sys
import time

import numpy as np

HEADER = 50000


def main():
    folder, list_file, rounds, channels, samples = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
    with open(list_file) as f:
        entries = [line.split("|", 1) for line in f.read().splitlines()]
    entries.sort(key=lambda e: float(e[0]))
    names = [e[1] for e in entries]
    best = float("inf")
    for run in range(rounds + 1):
        start = time.perf_counter()
        with open(names[0], "rb") as f:
            header = f.read(HEADER)
        gathered = []
        for channel in (1, 2, 3):
            out = np.empty((len(names), samples), dtype="<i4")
            for i, name in enumerate(names):
                out[i] = np.fromfile(name, dtype="<i4", count=samples,
                                     offset=HEADER + 4 * samples * (channel - 1))
            gathered.append(out)
            with open(os.path.join(folder, "peer%d.orv" % channel), "wb") as f:
                f.write(header)
                out.tofile(f)
        diff = gathered[1].astype(np.int64) - gathered[2]
        if diff.min() < -2**31 or diff.max() > 2**31 - 1:
            sys.exit("overflow")
        with open(os.path.join(folder, "peer_el.orv"), "wb") as f:
            f.write(header)
            diff.astype("<i4").tofile(f)
        if run > 0:  # run 0 warms up
            best = min(best, time.perf_counter() - start)
    print("%.9f %d" % (best, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss))


if __name__ == "__main__":
    main()
