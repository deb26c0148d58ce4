#!/usr/bin/python3
"""Reads the golden wizard survey file with a parser of its own, written from
the format's reading rules, and checks every value the writer put there.

The C++ test checks that the writer gives exactly these bytes; this script
checks that those bytes mean what the survey held."""
import math
import sys


def parse(path):
    raw = open(path, "rb").read()
    assert raw.endswith(b"\r\n"), "the last line ends with CR LF"
    assert b"\n" not in raw.replace(b"\r\n", b""), "a line break outside CR LF"
    lines = raw.decode("cp1252").split("\r\n")[:-1]

    def value(key, lo=0, hi=None):
        for line in lines[lo:hi]:
            if "=" in line and line.split("=", 1)[0] == key:
                return line.split("=", 1)[1]
        return ""

    def blocks(section):
        at = [i for i, line in enumerate(lines) if line == section]
        return [(a + 1, at[n + 1] if n + 1 < len(at) else len(lines)) for n, a in enumerate(at)]

    assert lines[0] == "File cdh" and lines[1] == "Version=1"
    survey = {
        "label": value("Label"),
        "len": float(value("Len")),
        "sps": int(value("Sps")),
        "offset": int(value("Automatic offset")),
        "maximum": float(value("Maximum depth")),
        "step": float(value("Step")),
        "downTop": int(value("Order Down-Top")),
        "V": value("File V"),
        "H": value("File H"),
        "invert": int(value("Elaboration Invert and sum")),
        "done": int(value("Elaboration done")),
        "channels": [(value("Id", a, b), value("Gain", a, b), value("Enabling", a, b).strip(),
                      value("Coordinate x", a, b)) for a, b in blocks("ChannelClass")],
        "records": [(float(value("Depth", a, b)), int(value("Shot type", a, b)), value("File name", a, b),
                     int(value("Selected channel", a, b))) for a, b in blocks("FileDownHoleClass")],
    }
    return survey


def main():
    s = parse(sys.argv[1])
    assert s["label"] == "Pozzo è  nord", s["label"]
    assert s["len"] == 0.5 and s["sps"] == 2000 and s["offset"] == 1
    assert s["maximum"] == 2.5 and s["step"] == 0.1 and s["downTop"] == 1
    assert s["V"] == "Vertical.orv" and s["H"] == "Hori zontal.orv"
    assert s["invert"] == 1 and s["done"] == 0
    assert s["channels"] == [("1", "5", "1", "0"), ("2", "0", "0", "0,5")], s["channels"]
    records = s["records"]
    assert [r[1:] for r in records] == [(0, "a.orv", -1), (1, "b è.orv", 3), (2, "c.orv", 2)], records
    # Depths read back bit for bit, the sum 0.1 + 0.2 included.
    assert records[0][0] == 0.1 + 0.2 and records[0][0] != 0.3
    assert records[1][0] == 2.5 and records[2][0] == 12.25
    assert all(math.isfinite(r[0]) for r in records)
    print("survey file parsed back: %d channels, %d recordings" % (len(s["channels"]), len(records)))


if __name__ == "__main__":
    main()
