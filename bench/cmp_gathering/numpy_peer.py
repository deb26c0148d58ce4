"""Peer of the CMP gathering benchmark: reads the shot recordings given (the
header's shot X and receiver X, then the int32 samples), groups the traces by
midpoint, orders each gather by receiver, turns over the traces at or before
the midpoint, and writes each gather as a recording (the first shot's header,
then the samples). Runs once to warm up; prints the best time of the whole
gathering of ROUNDS after that."""
import os
import sys
import time

import numpy as np

HEADER = 50000


def header_values(head):
    text = head.rstrip(b"\0").decode("cp1252")
    shot, receivers = None, []
    for line in text.split("\r\n"):
        key, _, value = line.partition("=")
        if key == "Shot X" and shot is None:
            shot = float(value)
        elif key == "coordinata x":
            receivers.append(float(value))
    return shot, receivers


def main():
    folder, rounds, names = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    best = float("inf")
    for run in range(rounds + 1):
        start = time.perf_counter()
        mids, recs, traces = [], [], []
        first_header = None
        for name in names:
            with open(name, "rb") as f:
                head = f.read(HEADER)
                data = np.fromfile(f, dtype="<i4")
            if first_header is None:
                first_header = head
            shot, receivers = header_values(head)
            data = data.reshape(len(receivers), -1)
            for c, rx in enumerate(receivers):
                mids.append(np.round((shot + rx) / 2, 3))
                recs.append(rx)
            traces.append(data)
        mids = np.array(mids)
        recs = np.array(recs)
        traces = np.concatenate(traces).astype(np.int64)
        order = np.lexsort((recs, mids))
        coordinates, starts, counts = np.unique(mids[order], return_index=True, return_counts=True)
        for mid, s, n in zip(coordinates, starts, counts):
            rows = order[s:s + n]
            gather = traces[rows]
            gather[recs[rows] <= mid] *= -1
            gather = np.clip(gather, -2**31, 2**31 - 1).astype("<i4")
            with open(os.path.join(folder, "CMP_%.3f.orv" % mid), "wb") as f:
                f.write(first_header)
                gather.tofile(f)
        if run > 0:  # run 0 warms up
            best = min(best, time.perf_counter() - start)
    print("%.9f" % best)


if __name__ == "__main__":
    main()
