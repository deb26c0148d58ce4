"""Outside check of the downhole wizard's processing.

Runs downhole_wizard_processing_oracle_tool, which writes a survey of three
depths shot bottom-up (P, left S and right S at each, four channels of 64
pseudo-random samples, a horizontal channel chosen per S shot) and runs the
processing with invert and sum, then with overlap. Read by the file format
alone (a 50000-byte header, then signed 32-bit little-endian samples channel
after channel), numpy checks that:
  - trace k of the vertical result is channel 1 of the k-th P shot in
    increasing depth; of the left and right results, the chosen channel of the
    k-th left or right S shot;
  - the invert-and-sum result is left minus right, sample by sample;
  - the overlap result holds left on the even and right on the odd positions;
  - the survey file says the processing is done.
"""
import subprocess
import sys
import tempfile

import numpy as np

HEADER = 50000
SAMPLES = 64


def fail(*what):
    print("MISMATCH:", *what)
    sys.exit(1)


def samples(path, channels, per_channel):
    data = np.fromfile(path, dtype="<i4", offset=HEADER)
    if data.size != channels * per_channel:
        fail(path, "holds", data.size, "values, expected", channels * per_channel)
    return data.reshape(channels, per_channel).astype(np.int64)


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        run = subprocess.run([tool, folder], capture_output=True, text=True)
        if run.returncode != 0:
            fail("tool ended with", run.returncode, run.stderr)
        entries, results, done = [], {}, None
        for line in run.stdout.splitlines():
            f = line.split("\t")
            if f[0] == "entry":
                entries.append((float(f[1]), int(f[2]), int(f[3]), f[4]))
            elif f[0] == "result":
                results[f[1]] = f[2]
            elif f[0] == "done":
                done = f[1]
        if done != "1":
            fail("the survey file does not say done")
        expected = {}
        for kind, shot in (("V", 0), ("L", 1), ("R", 2)):
            shots = sorted((e for e in entries if e[1] == shot), key=lambda e: e[0])
            traces = np.stack([samples(e[3], 4, SAMPLES)[e[2] - 1] for e in shots])
            got = samples(results[kind], len(shots), SAMPLES)
            if not np.array_equal(got, traces):
                fail(kind, "traces differ from their sources")
            expected[kind] = traces
        left, right = expected["L"], expected["R"]
        if not np.array_equal(samples(results["SUM"], 3, SAMPLES), left - right):
            fail("invert and sum is not left minus right")
        overlap = samples(results["OV"], 3, 2 * SAMPLES)
        if not (np.array_equal(overlap[:, 0::2], left) and np.array_equal(overlap[:, 1::2], right)):
            fail("overlap does not interleave left and right")
    print("wizard processing checked by numpy: V, left, right, invert-and-sum and overlap")


if __name__ == "__main__":
    main()
