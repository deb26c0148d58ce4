"""Outside check of the stacking list.

Runs stacking_list_oracle_tool, which writes five small recordings, leaves some
channels of some recordings out of the stack, and saves the sum and the average
through the stacking list. The script recomputes both with numpy from the input
files, read by the file format alone (a 50000-byte header, then signed 32-bit
little-endian samples channel after channel): per channel, the sum over the
recordings that use it, and the floor of that sum divided by their number; a
channel that no recording uses is zeros.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

HEADER = 50000
CHANNELS = 6
SAMPLES = 257


def samples(path):
    data = np.fromfile(path, dtype="<i4", offset=HEADER)
    if data.size != CHANNELS * SAMPLES:
        print("MISMATCH: %s holds %d values" % (path, data.size))
        sys.exit(1)
    return data.reshape(CHANNELS, SAMPLES).astype(np.int64)


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        lines = subprocess.run([tool, folder], check=True, capture_output=True, text=True).stdout.splitlines()
        sum_name, average_name, left_out = lines[0], lines[1], lines[2:]
        if not sum_name.endswith("_StckSm.orv") or not average_name.endswith("_StckAv.orv"):
            print("MISMATCH: result names", sum_name, average_name)
            sys.exit(1)
        inputs = [samples(os.path.join(folder, "in%d.orv" % r)) for r in range(len(left_out))]
        total = np.zeros((CHANNELS, SAMPLES), dtype=np.int64)
        count = np.zeros(CHANNELS, dtype=np.int64)
        for data, off in zip(inputs, left_out):
            used = np.ones(CHANNELS, dtype=bool)
            for c in off.split():
                used[int(c) - 1] = False
            total[used] += data[used]
            count[used] += 1
        average = np.zeros_like(total)
        average[count > 0] = np.floor_divide(total[count > 0], count[count > 0][:, None])
        got_sum = samples(sum_name)
        got_average = samples(average_name)
        if not np.array_equal(got_sum, total):
            print("MISMATCH: sum differs at", np.argwhere(got_sum != total)[:5].tolist())
            sys.exit(1)
        if not np.array_equal(got_average, average):
            print("MISMATCH: average differs at", np.argwhere(got_average != average)[:5].tolist())
            sys.exit(1)
        if count.min() != 0 or len(set(count.tolist())) < 3:
            print("MISMATCH: the channel flags do not exercise different counts", count.tolist())
            sys.exit(1)
        if not (total < 0).any() or not ((total % np.maximum(count, 1)[:, None]) != 0).any():
            print("MISMATCH: the data do not exercise negative sums and inexact averages")
            sys.exit(1)
    print("stacking list of %d recordings matches numpy" % len(inputs))


if __name__ == "__main__":
    main()
