"""Outside check of the stacking of recording files.

Runs stacking_oracle_tool, which writes ten recordings of 48 channels x 30000
samples and stacks them as a sum and as an average, then recomputes both with
numpy from the input files, read by the file format alone (a 50000-byte header,
then signed 32-bit little-endian samples channel after channel). The average is
the floor of the exact sum divided by the count; switched-off channels are
zeros and stay switched off in the results' headers.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

HEADER = 50000
CHANNELS = 48
SAMPLES = 30000
DISABLED = (7, 31)


def samples(path):
    data = np.fromfile(path, dtype="<i4", offset=HEADER)
    if data.size != CHANNELS * SAMPLES:
        print("MISMATCH: %s holds %d values" % (path, data.size))
        sys.exit(1)
    return data.reshape(CHANNELS, SAMPLES).astype(np.int64)


def enabled_flag(path, channel):
    """The "abilitato" value of a channel block of the header text."""
    with open(path, "rb") as f:
        text = f.read(HEADER).rstrip(b"\0").decode("cp1252")
    current = None
    for line in text.split("\r\n"):
        key, _, value = line.partition("=")
        if key == "canale":
            current = int(value)
        elif key == "abilitato" and current == channel:
            return value
    return None


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        out = subprocess.run([tool, folder], check=True, capture_output=True, text=True).stdout.split()
        if out != ["sum.orv", "average.orv"]:
            print("MISMATCH: the tool named", out)
            sys.exit(1)
        inputs = [samples(os.path.join(folder, "in%d.orv" % r)) for r in range(10)]
        total = np.sum(inputs, axis=0)
        average = np.floor_divide(total, len(inputs))
        for c in DISABLED:
            total[c - 1, :] = 0
            average[c - 1, :] = 0
        for name in ("sum.orv", "average.orv"):
            for c in range(1, CHANNELS + 1):
                flag = enabled_flag(os.path.join(folder, name), c)
                if flag != ("Falso" if c in DISABLED else "Vero"):
                    print("MISMATCH: %s channel %d enabled flag %r" % (name, c, flag))
                    sys.exit(1)
        got_sum = samples(os.path.join(folder, "sum.orv"))
        got_average = samples(os.path.join(folder, "average.orv"))
        if not np.array_equal(got_sum, total):
            print("MISMATCH: sum differs at", np.argwhere(got_sum != total)[:5].tolist())
            sys.exit(1)
        if not np.array_equal(got_average, average):
            print("MISMATCH: average differs at", np.argwhere(got_average != average)[:5].tolist())
            sys.exit(1)
        if not (total < 0).any() or not (total % len(inputs) != 0).any():
            print("MISMATCH: the data do not exercise negative sums and inexact averages")
            sys.exit(1)
    print("stacking of 10 x 48 x 30000 matches numpy")


if __name__ == "__main__":
    main()
