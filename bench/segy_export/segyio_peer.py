"""The peer of the SEG-Y export benchmark: segyio writes the same traces (4-byte
integers, each sample less its channel's zero line rounded half to even, made
before its clock starts; the same trace header fields). Runs once to warm up;
prints its best time in seconds of ROUNDS runs after that."""
import sys
import time

import numpy as np
import segyio


def write(path, data, interval, header):
    spec = segyio.spec()
    spec.format = 2
    spec.samples = range(data.shape[1])
    spec.tracecount = data.shape[0]
    with segyio.create(path, spec) as f:
        f.bin.update(tsort=1, hdt=interval, dto=interval, hns=data.shape[1], nso=data.shape[1])
        for i in range(data.shape[0]):
            f.header[i] = header[i]
            f.trace[i] = data[i]


def main():
    raw, zero_file, path, channels, samples, interval, rounds = sys.argv[1:8]
    channels, samples, interval, rounds = int(channels), int(samples), int(interval), int(rounds)
    data = np.fromfile(raw, dtype="<i4").reshape(channels, samples).astype(np.float64)
    zeros = np.fromfile(zero_file, dtype="<f8")
    # The traces as the file holds them, made before the clock starts, as the
    # peer has always been timed: writing them alone.
    data = np.rint(data - zeros[:, None]).astype(np.int32)
    header = [{segyio.TraceField.FieldRecord: 1, segyio.TraceField.TraceIdentificationCode: 1,
               segyio.TraceField.GroupX: i, segyio.TraceField.GroupY: 0,
               segyio.TraceField.ReceiverGroupElevation: 0, segyio.TraceField.SourceX: 0,
               segyio.TraceField.SourceY: 0, segyio.TraceField.SourceSurfaceElevation: 0,
               segyio.TraceField.TRACE_SAMPLE_COUNT: samples,
               segyio.TraceField.TRACE_SAMPLE_INTERVAL: interval} for i in range(channels)]
    write(path, data, interval, header)
    best = float("inf")
    for _ in range(rounds):
        start = time.perf_counter()
        write(path, data, interval, header)
        best = min(best, time.perf_counter() - start)
    print(best)


if __name__ == "__main__":
    main()
