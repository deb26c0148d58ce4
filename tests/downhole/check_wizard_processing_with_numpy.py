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
Read from the header text (key=value lines, the channel blocks starting at
"canale="), the vertical, left and right results are new recordings that keep
of their shallowest shot only the date, the time, the sampling rate, the
sample count and the shot position; every trace is enabled and keeps its
source channel's gain and coordinates; label, note, mode, pretrigger and each
trace's description, pick, polarity, delay, interval and offset are a new
recording's (empty). The horizontal results take the left file's header with
the right file's date and time.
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


def header(path):
    """The header's top-level values (first occurrence) and its channel blocks."""
    with open(path, "rb") as f:
        text = f.read(HEADER).rstrip(b"\0").decode("cp1252")
    top, channels, block = {}, {}, None
    for line in text.split("\r\n"):
        if "=" not in line:
            continue
        key, value = line.split("=", 1)
        top.setdefault(key, value)
        if key == "canale":
            block = channels.setdefault(int(value), {})
        elif block is not None:
            block.setdefault(key, value)
    return top, channels


NEW_RECORDING_EMPTY = ("etichetta", "note", "Advanced Mode", "QVOffset", "Pretrigger")
CHANNEL_EMPTY = ("descrizione", "pick", "invertito", "ritardo", "intervallo", "offset x",
                 "Channel shot X", "Channel shot Y", "Channel shot Z")
KEPT = ("data", "ora", "sps", "numero campioni", "Shot X", "Shot Y", "Shot Z")


def check_trace_header(kind, path, shots, record_type):
    top, channels = header(path)
    first, _ = header(shots[0][3])
    for key in KEPT:
        if top.get(key) != first.get(key):
            fail(kind, key, repr(top.get(key)), "is not the first shot's", repr(first.get(key)))
    if top.get("tipo") != record_type:
        fail(kind, "record type", repr(top.get("tipo")))
    for key in NEW_RECORDING_EMPTY:
        if top.get(key, "") != "":
            fail(kind, key, repr(top.get(key)), "is not a new recording's")
    if top.get("numero canali") != str(len(shots)):
        fail(kind, "channel count", top.get("numero canali"))
    for i, shot in enumerate(shots, start=1):
        _, source = header(shot[3])
        got, src = channels.get(i, {}), source[shot[2]]
        if got.get("abilitato") != "Vero":
            fail(kind, "trace", i, "is not enabled:", got.get("abilitato"))
        for key in ("guadagno", "coordinata x", "coordinata y", "coordinata z"):
            if got.get(key) != src.get(key):
                fail(kind, "trace", i, key, repr(got.get(key)), "is not the source's", repr(src.get(key)))
        for key in CHANNEL_EMPTY:
            if got.get(key, "") != "":
                fail(kind, "trace", i, key, repr(got.get(key)), "is not a new recording's")


def check_horizontal_header(kind, path, left_path, right_path):
    top, channels = header(path)
    left, left_channels = header(left_path)
    right, _ = header(right_path)
    for key in ("data", "ora"):
        if top.get(key) != right.get(key):
            fail(kind, key, repr(top.get(key)), "is not the right file's", repr(right.get(key)))
    for key in set(left) - {"tipo", "data", "ora", "canale"}:
        if top.get(key) != left.get(key):
            fail(kind, key, repr(top.get(key)), "is not the left file's", repr(left.get(key)))
    if channels != left_channels:
        fail(kind, "channel values differ from the left file's")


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
            check_trace_header(kind, results[kind], shots,
                               "Down Hole Batt P" if kind == "V" else "Down Hole Elaborate")
        left, right = expected["L"], expected["R"]
        if not np.array_equal(samples(results["SUM"], 3, SAMPLES), left - right):
            fail("invert and sum is not left minus right")
        check_horizontal_header("SUM", results["SUM"], results["L"], results["R"])
        if header(results["SUM"])[0].get("tipo") != "Down Hole Elaborate":
            fail("SUM record type", header(results["SUM"])[0].get("tipo"))
        check_horizontal_header("OV", results["OV"], results["L"], results["R"])
        overlap = samples(results["OV"], 3, 2 * SAMPLES)
        if not (np.array_equal(overlap[:, 0::2], left) and np.array_equal(overlap[:, 1::2], right)):
            fail("overlap does not interleave left and right")
    print("wizard processing checked by numpy: V, left, right, invert-and-sum and overlap, samples and headers")


if __name__ == "__main__":
    main()
