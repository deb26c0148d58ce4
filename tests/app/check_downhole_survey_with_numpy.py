"""Outside check of a processed classic downhole survey.

Arguments: the survey file (".cdh") and the channels of its shot recordings.
Reads the survey's records and, by the file format alone (a 50000-byte header,
then signed 32-bit little-endian samples channel after channel), checks with
numpy that:
  - each summed record's recording is the sum of the disabled shots of its
    type at its depth;
  - "<survey>_DH P  .orv", "_DH D  .orv" and "_DH S  .orv" hold, trace by trace
    in increasing depth, channel 1 (P) or the record's "Canale" (S shots) of
    the enabled records of their type;
  - "<survey>_DH_El .orv" is S-right minus S-left.
"""
import os
import sys

import numpy as np

HEADER = 50000


def fail(*what):
    print("MISMATCH:", *what)
    sys.exit(1)


def records(path):
    out, current = [], None
    with open(path, "rb") as f:
        for line in f.read().decode("cp1252").split("\r\n"):
            if line == "[INIZIO]":
                current = {}
            elif line == "[FINE]":
                out.append(current)
                current = None
            elif current is not None and "=" in line:
                key, value = line.split("=", 1)
                current.setdefault(key, value)
    return out


def samples(path, channels):
    data = np.fromfile(path, dtype="<i4", offset=HEADER).astype(np.int64)
    if data.size % channels:
        fail(path, "holds", data.size, "values")
    return data.reshape(channels, data.size // channels)


def main():
    survey, channels = sys.argv[1], int(sys.argv[2])
    folder = os.path.dirname(survey)
    base = os.path.splitext(survey)[0]
    recs = records(survey)
    depth = lambda r: round(float(r["Profondita"]) * 10)
    sums = [r for r in recs if "StckSm" in r["File"]]
    if not sums:
        fail("no summed record")
    for s in sums:
        parts = [r for r in recs if r["Abilitato"] == "No" and r["Battuta"] == s["Battuta"] and depth(r) == depth(s)]
        expected = sum(samples(os.path.join(folder, r["File"]), channels) for r in parts)
        if len(parts) < 2 or not np.array_equal(samples(os.path.join(folder, s["File"]), channels), expected):
            fail("sum", s["File"])
    built = {}
    for shot, prefix in (("P", "DH P  "), ("D", "DH D  "), ("S", "DH S  ")):
        chosen = sorted((r for r in recs if r["Abilitato"] == "Si" and r["Battuta"] == shot), key=depth)
        traces = [samples(os.path.join(folder, r["File"]), channels)[(1 if shot == "P" else int(r["Canale"])) - 1]
                  for r in chosen]
        expected = np.stack(traces)
        got = samples(base + "_" + prefix + ".orv", len(traces))
        if not np.array_equal(got, expected):
            fail(shot, "traces")
        built[shot] = got
    if not np.array_equal(samples(base + "_DH_El .orv", len(built["D"])), built["D"] - built["S"]):
        fail("invert and sum")
    print("survey results agree with numpy")


if __name__ == "__main__":
    main()
