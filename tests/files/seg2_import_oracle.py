"""Builds small SEG-2 files of every data format (16-bit, 32-bit, 20-bit packed,
32-bit and 64-bit floating point), with and without DELAY and with tiny
floating-point values, has Seg2ImportTool import and export them again, and
reads every file on its own:

- the recording (".orv"): samples as the import rules give them (one power of
  ten for the floating-point traces when rounding would lose more than a
  thousandth of the largest magnitude, named in the note), pretrigger and
  channel delays from DELAY;
- the SEG-2 export: ACQUISITION_DATE and ACQUISITION_TIME parse as a date and a
  time, DELAY gives each trace's time origin back;
- the SAF export: START_TIME parses as the recording's date and time;
- the SEG-Y export: segyio opens it with every trace.

Usage: seg2_import_oracle.py TOOL FOLDER. Exits 1 on any mismatch.
"""
import datetime
import pathlib
import struct
import subprocess
import sys

import numpy as np
import segyio

TIME = "10:22:33"

# name, ACQUISITION_DATE value, the date it means, format code, traces, DELAY per trace (None: no DELAY)
CASES = [
    ("int16", "07/MAR/2018", (2018, 3, 7), 1, [[-3, 0, 32767, -32768, 5], [1, 2, 3, 4, 5]], [None, None]),
    ("int32", "05/11/2020", (2020, 11, 5), 2, [[2147483647, -5, 0, 7, 8], [10, 20, 30, 40, 50]],
     [-0.010, -0.010]),
    ("packed20", "7/MAR/2018", (2018, 3, 7), 3, [[5, -12, 28, 32768, 0], [-1, 2, -3, 4, -5]], [0.2, 0.2]),
    ("float32tiny", "17/FEB/2019", (2019, 2, 17), 4,
     [[0.06, -0.03, 0.0012, 0.0, -0.045], [1e-4, -2.5e-5, 3e-5, 0.0, 7e-5]], [-0.5, -0.3]),
    ("float64tiny", "01/GIU/2018", (2018, 6, 1), 5,
     [[1.5e-6, -2.25e-6, 0.0, 3e-7, 1e-9], [4e-7, 0.0, -1e-7, 2e-7, 0.0]], [None, -0.25]),
    ("float32whole", "31/DEC/2021", (2021, 12, 31), 4, [[1.0, -2.0, 300.0, 0.0, 5.0], [7, 8, 9, 10, 11]], [None, None]),
    ("float64weak", "09/MAY/2021", (2021, 5, 9), 5, [[100.3, -1.0, 0.0, 50.5, 2.0], [0.4, 0.2, 0, 0, 1]], [None, None]),
]

failures = []


def fail(case, what):
    failures.append("%s: %s" % (case, what))


# ---- SEG-2 writing and reading ----------------------------------------------


def strings(texts):
    block = b""
    for t in texts:
        raw = t.encode("ascii")
        block += struct.pack("<H", len(raw) + 3) + raw + b"\0"
    return block + b"\0" * (4 - len(block) % 4)


def packed20(values):
    """Groups of four samples: a word of four 4-bit exponents, then four 16-bit
    mantissas, negative ones in one's complement."""
    out = b""
    values = list(values) + [0] * (-len(values) % 4)
    for g in range(0, len(values), 4):
        exps, mants = 0, []
        for slot, v in enumerate(values[g:g + 4]):
            e = 0
            while abs(v) >= 32767 or (v != 0 and v % 2 == 0 and e < 2):
                v //= 2
                e += 1
            exps |= e << (4 * slot)
            mants.append(v - 1 if v < 0 else v)
        out += struct.pack("<H4h", exps, *mants)
    return out


def data_block(code, values):
    if code == 1:
        return struct.pack("<%dh" % len(values), *values)
    if code == 2:
        return struct.pack("<%di" % len(values), *values)
    if code == 3:
        return packed20(values)
    if code == 4:
        return struct.pack("<%df" % len(values), *values)
    return struct.pack("<%dd" % len(values), *values)


def build_seg2(date, code, traces, delays):
    n = len(traces)
    file_strings = strings(["ACQUISITION_DATE " + date, "ACQUISITION_TIME " + TIME])
    blocks = []
    for k, (values, delay) in enumerate(zip(traces, delays)):
        texts = ["CHANNEL_NUMBER %d" % (k + 1), "SAMPLE_INTERVAL 0.001", "RECEIVER_LOCATION %d 0 0" % k,
                 "SOURCE_LOCATION -1 0 0"]
        if delay is not None:
            texts.insert(1, "DELAY %.3f" % delay)
        ts = strings(texts)
        data = data_block(code, values)
        blocks.append(struct.pack("<HHII", 0x4422, 32 + len(ts), len(data), len(values)) + bytes([code])
                      + b"\0" * 19 + ts + data)
    head = struct.pack("<HHHH", 0x3A55, 1, 4 * n, n) + bytes([1, 0, 0, 1, 0x0A, 0]) + b"\0" * 18
    at = 32 + 4 * n + len(file_strings)
    pointers = b""
    for b in blocks:
        pointers += struct.pack("<I", at)
        at += len(b)
    return head + pointers + file_strings + b"".join(blocks)


def seg2_strings(area):
    """Keyword -> value of a string area: entries of a 2-byte length, text, NUL."""
    out, at = {}, 0
    while at + 2 <= len(area):
        size = struct.unpack_from("<H", area, at)[0]
        if size < 3:
            break
        text = area[at + 2:at + size].split(b"\0")[0].decode("latin-1")
        key, _, value = text.partition(" ")
        out.setdefault(key, value)
        at += size
    return out


def read_seg2(data):
    n = struct.unpack_from("<H", data, 6)[0]
    pointers = struct.unpack_from("<%dI" % n, data, 32)
    file_strings = seg2_strings(data[32 + 4 * n:pointers[0]])
    traces = []
    for p in pointers:
        block, _, count = struct.unpack_from("<HII", data, p + 2)
        code = data[p + 12]
        traces.append((code, seg2_strings(data[p + 32:p + block]),
                       np.frombuffer(data, "<i4", count, p + block) if code == 2 else None))
    return file_strings, traces


# ---- the recording file -----------------------------------------------------


def read_orv(data):
    lines = data[:50000].split(b"\0")[0].decode("cp1252").split("\r\n")
    top, channels, current, notes = {}, {}, None, []
    for line in lines:
        if "=" not in line:
            continue
        key, value = line.split("=", 1)
        if key == "canale":
            current = int(value)
            channels.setdefault(current, {})
        elif key == "note":
            notes.append(value)
        elif current is None:
            top.setdefault(key, value)
        else:
            channels[current].setdefault(key, value)
    n, count = int(top["numero canali"]), int(top["numero campioni"])
    samples = np.frombuffer(data, "<i4", n * count, 50000).reshape(n, count)
    return top, channels, "\r\n".join(notes), samples


def expected_import(code, traces):
    """Samples and power of ten as the import rules give them."""
    if code in (1, 2, 3):
        return [np.array(t, dtype=np.int64) for t in traces], 0
    kind = np.float32 if code == 4 else np.float64
    values = [np.array(t, dtype=kind).astype(np.float64) for t in traces]
    largest = max(np.max(np.abs(v)) for v in values)
    lost = max(np.max(np.abs(v - np.rint(v))) for v in values)
    power = 0
    if largest > 0 and lost > 0.001 * largest:
        power = int(np.floor(np.log10(8388607 / largest)))
        while largest * 10.0 ** (power + 1) <= 8388607:
            power += 1
        while largest * 10.0 ** power > 8388607:
            power -= 1
    return [np.rint(v * 10.0 ** power).astype(np.int64) for v in values], power


def seconds(text):
    return float(text) if text.strip() else 0.0


def check(folder, name, date_text, date, code, traces, delays):
    when = datetime.datetime(*date, *map(int, TIME.split(":")))
    top, channels, note, samples = read_orv((folder / (name + ".orv")).read_bytes())
    want, power = expected_import(code, traces)
    for k, w in enumerate(want):
        if not np.array_equal(samples[k], w):
            fail(name, "channel %d samples %s != %s" % (k + 1, samples[k].tolist(), w.tolist()))
    want_note = "Samples x 1e%d on import" % power if power else ""
    if note != want_note:
        fail(name, "note %r != %r" % (note, want_note))

    origins = [d or 0.0 for d in delays]
    pretrigger = -min(0.0, min(origins)) if any(d is not None for d in delays) else 0.0
    if abs(seconds(top.get("Pretrigger", "")) - pretrigger) > 1e-12:
        fail(name, "pretrigger %r != %g" % (top.get("Pretrigger"), pretrigger))
    for k in range(len(traces)):
        got = seconds(channels[k + 1].get("ritardo", ""))
        if abs(got - (origins[k] + pretrigger)) > 1e-12:
            fail(name, "channel %d delay %g != %g" % (k + 1, got, origins[k] + pretrigger))

    # The SEG-2 export.
    file_strings, out_traces = read_seg2((folder / (name + "_SEG2.sg2")).read_bytes())
    try:
        if datetime.datetime.strptime(file_strings["ACQUISITION_DATE"], "%d/%b/%Y").date() != when.date():
            fail(name, "SEG-2 date %s" % file_strings["ACQUISITION_DATE"])
        datetime.datetime.strptime(file_strings["ACQUISITION_TIME"], "%H:%M:%S")
    except (KeyError, ValueError) as e:
        fail(name, "SEG-2 date or time does not parse: %s" % e)
    if len(out_traces) != len(traces):
        fail(name, "SEG-2 trace count %d" % len(out_traces))
    for k, (out_code, ts, data) in enumerate(out_traces):
        if abs(float(ts.get("DELAY", "nan")) - origins[k]) > 1e-9:
            fail(name, "SEG-2 trace %d DELAY %r != %g" % (k + 1, ts.get("DELAY"), origins[k]))
        if out_code != 2 or data is None or len(data) != len(traces[k]):
            fail(name, "SEG-2 trace %d data" % (k + 1))
        elif len(set((samples[k].astype(np.int64) - data).tolist())) != 1:
            fail(name, "SEG-2 trace %d is not the channel less one zero line" % (k + 1))

    # The SAF export.
    saf = (folder / (name + ".saf")).read_bytes().decode("cp1252").split("\r\n")
    start = [line.split(" = ", 1)[1] for line in saf if line.startswith("START_TIME = ")]
    try:
        if datetime.datetime.strptime(start[0], "%Y %m %d %H %M %S.%f") != when:
            fail(name, "SAF START_TIME %s" % start[0])
    except (IndexError, ValueError) as e:
        fail(name, "SAF START_TIME does not parse: %s" % e)

    # The SEG-Y export.
    with segyio.open(str(folder / (name + "_SEGY.sgy")), "r", ignore_geometry=True) as f:
        if f.tracecount != len(traces) or len(f.samples) != len(traces[0]):
            fail(name, "SEG-Y holds %d traces of %d samples" % (f.tracecount, len(f.samples)))


def main():
    tool, folder = sys.argv[1], pathlib.Path(sys.argv[2])
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.iterdir():
        old.unlink()
    paths = []
    for name, date_text, _, code, traces, delays in CASES:
        path = folder / (name + ".seg2")
        path.write_bytes(build_seg2(date_text, code, traces, delays))
        paths.append(str(path))
    subprocess.run([tool] + paths, check=True)
    for case in CASES:
        before = len(failures)
        check(folder, *case)
        print("%s: %s" % (case[0], "ok" if len(failures) == before else "MISMATCH"))
    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
