"""Outside check of the recording file format.

Reads the recordings written by recording_oracle_writer using nothing but the
format itself: a 50000-byte header of key=value lines (Windows-1252, CR LF,
NUL padding), then signed 32-bit little-endian samples, channel after channel.
Exits non-zero on the first mismatch.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

HEADER = 50000


def parse(path):
    with open(path, "rb") as f:
        head = f.read(HEADER)
    assert len(head) == HEADER, "header shorter than 50000 bytes"
    text = head.rstrip(b"\0")
    assert b"\0" not in text, "NUL inside the header text"
    assert text.endswith(b"\r\n"), "last header line not ended by CR LF"
    top, channels, notes, current = {}, {}, [], None
    for line in text.decode("cp1252").split("\r\n")[:-1]:
        key, sep, value = line.partition("=")
        assert sep, "line without '=': %r" % line
        if key == "note":
            notes.append(value)
        if key == "canale":
            current = channels.setdefault(int(value), {})
            continue
        if current is None:
            top.setdefault(key, value)
        else:
            current.setdefault(key, value)
    return top, channels, "\r\n".join(notes)


def samples(path, c, m):
    data = np.fromfile(path, dtype="<i4", offset=HEADER)
    assert data.size == c * m, "sample block holds %d values, expected %d" % (data.size, c * m)
    return data.reshape(c, m)


def check(cond, what):
    if not cond:
        print("MISMATCH:", what)
        sys.exit(1)


def main():
    writer = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([writer, folder], check=True)

        plain = os.path.join(folder, "plain.orv")
        top, ch, note = parse(plain)
        check(top["tipo"] == "Acquisizione  ", "tipo %r" % top["tipo"])
        check(top["data"] == "05/03/2014" and top["ora"] == "14:07:09", "date and time")
        check(top["sps"] == "4000", "sps")
        check(top["numero campioni"] == "1000" and top["numero canali"] == "24", "counts")
        check(top["Advanced Mode"] == "1", "24-bit mode")
        check(top["Shot X"] == "-1.5" and top["etichetta"] == "Oracle", "shot and label")
        check(note == "made for the check\r\nsecond line", "note %r" % note)
        check(sorted(ch) == list(range(1, 25)), "channel blocks")
        for c in range(1, 25):
            check(ch[c]["descrizione"] == "Geophone %d" % c, "description of %d" % c)
            check(ch[c]["abilitato"] == ("Falso" if c == 5 else "Vero"), "enabled of %d" % c)
            check(ch[c]["coordinata x"] == "%d.5" % (c - 1), "x of %d" % c)
            check("offset x" not in ch[c], "no offset line for %d" % c)
        check(os.path.getsize(plain) == HEADER + 4 * 24 * 1000, "file size")
        s = samples(plain, 24, 1000).astype(np.int64)
        c = np.arange(1, 25, dtype=np.int64)[:, None]
        j = np.arange(1000, dtype=np.int64)[None, :]
        check(np.array_equal(s, (c * 7919 + j * 104729) % 16777216 - 8388608), "plain samples")

        over = os.path.join(folder, "overlapped.orv")
        top, ch, note = parse(over)
        check(top["tipo"] == "Overlapped      ", "overlapped tag")
        check(top["numero campioni"] == "500" and top["numero canali"] == "3", "overlapped counts")
        check(note == "", "empty note")
        s = samples(over, 3, 1000).astype(np.int64)
        c = np.arange(1, 4, dtype=np.int64)[:, None]
        i = np.arange(500, dtype=np.int64)[None, :]
        check(np.array_equal(s[:, 0::2], 100000 * c + i), "first trace on the even positions")
        check(np.array_equal(s[:, 1::2], -(100000 * c + i)), "second trace on the odd positions")
    print("recording format check passed")


if __name__ == "__main__":
    main()
