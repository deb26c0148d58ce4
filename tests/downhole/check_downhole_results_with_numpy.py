"""Outside check of the classic downhole result recordings.

Runs downhole_results_oracle_tool, which writes the shot recordings of three
depths given out of order (P, S-right and S-left at each, three of each at one
depth, channel 4 switched off in all), sums the repeated shots as the survey's
processing does, and builds the P, S-right and S-left recordings, the
invert-and-sum and the overlap. Read by the file format alone (a 50000-byte
header, then signed 32-bit little-endian samples channel after channel), numpy
checks that:
  - every enabled channel of a sum of repeated shots is the sum of its shots'
    channels, and the switched-off one is zeros;
  - trace k of a shot recording is the asked channel of the k-th source in
    increasing depth (the sum of the repeats for a repeated shot), and its
    record type is the downhole one of its shot;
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


# The channel switched off in every shot of the fixture.
DISABLED = 4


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
        built, repeats = {}, {}
        for line in out.splitlines():
            fields = line.split("\t")
            if fields[0] == "REPEAT":
                repeats[(fields[1], float(fields[2]))] = fields[3:]
                continue
            kind, result = fields[0], fields[1]
            if result != os.path.join(folder, "survey_" + PREFIX[kind] + ".orv"):
                fail(kind, "written as", repr(result))
            if TYPES[kind] not in header(result):
                fail(kind, "record type")
            if kind in ("P", "D", "S"):
                items = [f.split("|") for f in fields[2:]]
                items.sort(key=lambda i: float(i[0]))
                traces = []
                for depth, channel, source in items:
                    group = repeats.get((kind, float(depth)))
                    if group:
                        whole = sum(samples(g, CHANNELS, SAMPLES) for g in group)
                        whole[DISABLED - 1, :] = 0
                        if np.abs(whole).max() > 2**31 - 1:
                            fail("the fixture overflows")
                        if not np.array_equal(samples(source, CHANNELS, SAMPLES), whole):
                            fail(kind, depth, "the sum of the repeated shots", source)
                        traces.append(whole[int(channel) - 1])
                    else:
                        traces.append(samples(source, CHANNELS, SAMPLES)[int(channel) - 1])
                expected = np.stack(traces)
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
        if len(repeats) != 3:
            fail("repeated shots missing", sorted(repeats))
    print("downhole results agree with numpy")


if __name__ == "__main__":
    main()
