"""Outside check of the classic downhole result recordings.

Runs downhole_results_oracle_tool, which writes nine shot recordings (three
depths given out of order; P, S-right and S-left at each) and builds the P,
S-right and S-left recordings, the invert-and-sum and the overlap. Read by the
file format alone (a 50000-byte header, then signed 32-bit little-endian
samples channel after channel), numpy checks that:
  - trace k of a shot recording is the asked channel of the k-th source in
    increasing depth, and its record type is the downhole one of its shot;
  - the invert-and-sum is S-right minus S-left, sample by sample, within 32 bits;
  - the overlap holds S-right on the even and S-left on the odd positions;
  - the result names are the base name, "_", the six-character prefix, ".orv".
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

HEADER = 50000
CHANNELS = 4
SAMPLES = 64
TYPES = {"P": b"Down Hole Batt P", "D": b"Down Hole Batt D", "S": b"Down Hole Batt S",
         "EL": b"Down Hole Elaborate", "OV": b"Overlapped      "}
PREFIX = {"P": "DH P  ", "D": "DH D  ", "S": "DH S  ", "EL": "DH_El ", "OV": "Overl "}


def fail(*what):
    print("MISMATCH:", *what)
    sys.exit(1)


def samples(path, channels, per_channel):
    data = np.fromfile(path, dtype="<i4", offset=HEADER)
    if data.size != channels * per_channel:
        fail(path, "holds", data.size, "values")
    return data.reshape(channels, per_channel).astype(np.int64)


def header(path):
    with open(path, "rb") as f:
        return f.read(HEADER)


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        out = subprocess.run([tool, folder], check=True, capture_output=True, text=True).stdout
        built = {}
        for line in out.splitlines():
            fields = line.split("\t")
            kind, result = fields[0], fields[1]
            if result != os.path.join(folder, "survey_" + PREFIX[kind] + ".orv"):
                fail(kind, "written as", repr(result))
            if TYPES[kind] not in header(result):
                fail(kind, "record type")
            if kind in ("P", "D", "S"):
                items = [f.split("|") for f in fields[2:]]
                items.sort(key=lambda i: float(i[0]))
                expected = np.stack([samples(i[2], CHANNELS, SAMPLES)[int(i[1]) - 1] for i in items])
                got = samples(result, len(items), SAMPLES)
                if not np.array_equal(got, expected):
                    fail(kind, "traces")
                built[kind] = got
            elif kind == "EL":
                expected = built["D"] - built["S"]
                if np.abs(expected).max() > 2**31 - 1:
                    fail("the fixture overflows")
                if not np.array_equal(samples(result, 3, SAMPLES), expected):
                    fail("invert and sum")
            else:
                got = samples(result, 3, 2 * SAMPLES)
                if not (np.array_equal(got[:, 0::2], built["D"]) and np.array_equal(got[:, 1::2], built["S"])):
                    fail("overlap")
        if sorted(built) != ["D", "P", "S"]:
            fail("results missing", sorted(built))
    print("downhole results agree with numpy")


if __name__ == "__main__":
    main()
