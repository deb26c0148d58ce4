"""Opens the SEG-Y files written by the converter with segyio and compares what
it reads with the values the recording holds (written by SegyOracleWriter)."""
import json
import pathlib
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
            for key in ("GroupX", "GroupY", "ReceiverGroupElevation", "SourceX", "SourceY",
                        "SourceSurfaceElevation"):
                if h[getattr(segyio.TraceField, key)] != t[key]:
                    problems.append(f"trace {i + 1} {key} {h[getattr(segyio.TraceField, key)]} != {t[key]}")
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


def main():
    writer, folder = sys.argv[1], pathlib.Path(sys.argv[2])
    subprocess.run([writer, str(folder)], check=True)
    failures = 0
    for name in ("one", "twentyfour", "ninetysix"):
        problems = check(folder, name)
        for p in problems[:20]:
            print(f"{name}: {p}")
        print(f"{name}: {'ok' if not problems else 'MISMATCH'}")
        failures += bool(problems)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
