"""Opens the SEG-Y files written by the converter with segyio and compares what
it reads with the values the recording holds (written by SegyOracleWriter):
positions in metres once the header's scalars are applied. A file whose
positions are all whole metres must also be, byte for byte, the revision-0
layout without scalars, built here on its own."""
import json
import pathlib
import struct
import subprocess
import sys

import numpy as np
import segyio


def check(folder, name):
    expected = json.loads((folder / (name + ".json")).read_text())
    problems = []
    with segyio.open(str(folder / expected["file"]), "r", ignore_geometry=True) as f:
        if f.tracecount != len(expected["traces"]):
            problems.append(f"trace count {f.tracecount} != {len(expected['traces'])}")
        if f.bin[segyio.BinField.Interval] != expected["interval"]:
            problems.append(f"interval {f.bin[segyio.BinField.Interval]} != {expected['interval']}")
        if segyio.tools.dt(f) != expected["interval"]:
            problems.append(f"dt {segyio.tools.dt(f)} != {expected['interval']}")
        if f.bin[segyio.BinField.Samples] != expected["samples"] or len(f.samples) != expected["samples"]:
            problems.append(f"sample count {f.bin[segyio.BinField.Samples]} != {expected['samples']}")
        if f.bin[segyio.BinField.Format] != 2:
            problems.append(f"format {f.bin[segyio.BinField.Format]} != 2")
        if f.bin[segyio.BinField.Traces] != len(expected["traces"]):
            problems.append("traces per record")
        if f.dtype != np.dtype(np.int32):
            problems.append(f"sample type {f.dtype}")
        for i, t in enumerate(expected["traces"]):
            h = f.header[i]
            scalars = {"xy": h[segyio.TraceField.SourceGroupScalar], "z": h[segyio.TraceField.ElevationScalar]}
            if expected["wholeMetres"] and any(scalars.values()):
                problems.append(f"trace {i + 1} scalars {scalars} in a whole-metre file")
            for key, kind in (("GroupX", "xy"), ("GroupY", "xy"), ("ReceiverGroupElevation", "z"),
                              ("SourceX", "xy"), ("SourceY", "xy"), ("SourceSurfaceElevation", "z")):
                scalar = scalars[kind]
                factor = 1.0 if scalar == 0 else (1.0 / -scalar if scalar < 0 else float(scalar))
                metres = h[getattr(segyio.TraceField, key)] * factor
                if abs(metres - t[key]) > 1e-9 * max(1.0, abs(t[key])):
                    problems.append(f"trace {i + 1} {key} {metres} != {t[key]}")
            if h[segyio.TraceField.TRACE_SAMPLE_COUNT] != expected["samples"]:
                problems.append(f"trace {i + 1} sample count")
            if h[segyio.TraceField.TRACE_SAMPLE_INTERVAL] != expected["interval"]:
                problems.append(f"trace {i + 1} interval")
            if h[segyio.TraceField.TraceIdentificationCode] != 1:
                problems.append(f"trace {i + 1} identification code")
            if h[segyio.TraceField.FieldRecord] != 1:
                problems.append(f"trace {i + 1} field record")
            if not np.array_equal(f.trace[i], np.array(t["samples"], dtype=np.int32)):
                problems.append(f"trace {i + 1} samples differ")
    return problems


def whole_metre_layout(expected):
    """The file as the revision-0 layout gives it when every position is whole."""
    n, count, interval = len(expected["traces"]), expected["samples"], expected["interval"]
    out = bytearray(3600)
    out[0] = ord("C")
    struct.pack_into(">hhhhhhhhh", out, 3212, n, 0, interval, interval, count, count, 2, 0, 1)
    for t in expected["traces"]:
        head = bytearray(240)
        struct.pack_into(">i", head, 8, 1)
        struct.pack_into(">h", head, 28, 1)
        struct.pack_into(">ii", head, 40, round(t["ReceiverGroupElevation"]), round(t["SourceSurfaceElevation"]))
        struct.pack_into(">iiii", head, 72, round(t["SourceX"]), round(t["SourceY"]), round(t["GroupX"]),
                         round(t["GroupY"]))
        struct.pack_into(">hh", head, 114, count, interval)
        struct.pack_into(">hh", head, 170, 1, 1)
        out += head + struct.pack(">%di" % count, *t["samples"])
    return bytes(out)


def main():
    writer, folder = sys.argv[1], pathlib.Path(sys.argv[2])
    subprocess.run([writer, str(folder)], check=True)
    failures = 0
    for name in ("one", "twentyfour", "ninetysix", "whole"):
        problems = check(folder, name)
        expected = json.loads((folder / (name + ".json")).read_text())
        if expected["wholeMetres"] and (folder / expected["file"]).read_bytes() != whole_metre_layout(expected):
            problems.append("not the whole-metre layout byte for byte")
        for p in problems[:20]:
            print(f"{name}: {p}")
        print(f"{name}: {'ok' if not problems else 'MISMATCH'}")
        failures += bool(problems)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
