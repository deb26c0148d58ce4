"""Outside check of the processed save.

The tool shows a recording through the renderer and saves the processed view;
this script reads the source and the new file with numpy, following only the
file format, computes the processed samples from the numbers the renderer
gave (sample x width / band, clipped to 0.4 width around the zero line for an
amplitude-zoomed channel in clip mode, rounded half to even) and compares.
"""
import subprocess
import sys
import tempfile

import numpy as np

HEADER = 50000


def header(path):
    with open(path, "rb") as f:
        text = f.read(HEADER).rstrip(b"\0").decode("cp1252")
    top = {}
    for line in text.split("\r\n"):
        key, sep, value = line.partition("=")
        if key == "canale":
            break
        if sep:
            top.setdefault(key, value)
    return top


def samples(path, c, m):
    data = np.fromfile(path, dtype="<i4", offset=HEADER)
    assert data.size == c * m, "sample block holds %d values, expected %d" % (data.size, c * m)
    return data.reshape(c, m).astype(np.float64)


def check(cond, what):
    if not cond:
        print("MISMATCH:", what)
        sys.exit(1)


def main():
    with tempfile.TemporaryDirectory() as folder:
        out = subprocess.run([sys.argv[1], folder], check=True, capture_output=True, text=True).stdout
        info = {}
        channels = []
        for line in out.splitlines():
            parts = line.split(" ")
            if parts[0] == "channel":
                channels.append((int(parts[1]), float(parts[2]), int(parts[3]), float(parts[4])))
            elif parts[0] in ("window", "cutmode"):
                info[parts[0]] = [int(p) for p in parts[1:]]
            elif parts[0] in ("source", "processed"):
                info[parts[0]] = " ".join(parts[1:])
        first, last, primo, shown, width = info["window"]
        cut_mode = info["cutmode"][0] == 1
        check((first, last, primo, shown) == (500, 1500, 2, 3), "window %r" % info["window"])

        src_top = header(info["source"])
        src = samples(info["source"], int(src_top["numero canali"]), int(src_top["numero campioni"]))
        top = header(info["processed"])
        check(top["tipo"] == "Processed       ", "tipo %r" % top["tipo"])
        check(top["numero campioni"] == "1000" and top["numero canali"] == "3", "counts")
        check(top["ora"] == "14:07:09.500000", "ora %r" % top["ora"])
        check(top["sps"] == "1000", "sps")
        got = samples(info["processed"], 3, 1000)

        w = width / shown
        for j, (c, band, zoom, mean) in enumerate(channels):
            check(band > 0, "band of channel %d" % c)
            v = src[c - 1, first:last] * w / band
            if zoom != 0 and cut_mode:
                m = mean * w / band
                clipped = np.clip(v, m - 0.4 * w, m + 0.4 * w)
                check(np.any(clipped != v), "channel %d: the check needs clipped samples" % c)
                v = clipped
            expected = np.round(v)  # numpy rounds halves to even
            check(np.array_equal(got[j], expected),
                  "channel %d: %d samples differ" % (c, int(np.sum(got[j] != expected))))
        clipped = [c for c, band, zoom, mean in channels if zoom != 0]
        check(clipped == [3], "zoomed channels %r" % clipped)
    print("processed save check passed")


if __name__ == "__main__":
    main()
