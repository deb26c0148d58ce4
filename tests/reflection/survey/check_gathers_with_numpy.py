"""Outside check of the CMP gathers.

Runs the oracle tool, which writes a roll-along line of shot recordings and
gathers every CMP of it, then rebuilds each gather from the shot files alone
with numpy: the midpoints to the thousandth, the fold (np.unique), the order of
the channels (np.lexsort by midpoint, then receiver), the negation of receivers
at or before the midpoint, and the means of repeated traces rounded half to even
(np.rint), kept within 32 bits. Every value must match exactly.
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
    text = head.rstrip(b"\0").decode("cp1252")
    top, channels, current = {}, {}, None
    for line in text.split("\r\n"):
        key, sep, value = line.partition("=")
        if not sep:
            continue
        if key == "canale":
            current = channels.setdefault(int(value), {})
            continue
        (top if current is None else current).setdefault(key, value)
    n = int(top["numero canali"])
    m = int(top["numero campioni"])
    data = np.fromfile(path, dtype="<i4", offset=HEADER).reshape(n, m)
    return top, channels, data


def check(cond, what):
    if not cond:
        print("MISMATCH:", what)
        sys.exit(1)


def name_of(mid):
    sign = "-" if mid < 0 else ""
    return "CMPStacking_%s%07.3f.orv" % (sign, abs(mid))


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([tool, folder], check=True)
        with open(os.path.join(folder, "shots.txt"), "rb") as f:
            shots = f.read().decode("cp1252").split("\r\n")
        with open(os.path.join(folder, "gathers.txt"), "rb") as f:
            gathers = f.read().decode("cp1252").split("\r\n")

        mids, shot_xs, receivers, traces, infos = [], [], [], [], []
        for path in shots:
            top, ch, data = parse(path)
            sx = float(top["Shot X"])
            for c in sorted(ch):
                rx = float(ch[c]["coordinata x"])
                mids.append(np.round((sx + rx) / 2, 3))
                shot_xs.append(sx)
                receivers.append(rx)
                traces.append(data[c - 1].astype(np.int64))
                infos.append((ch[c], top["Shot X"]))
        mids = np.array(mids)
        shot_xs = np.array(shot_xs)
        receivers = np.array(receivers)

        # One point per (midpoint, shot, receiver); its traces in file order.
        keys = np.stack([mids, shot_xs, receivers], axis=1)
        unique, first, inverse = np.unique(keys, axis=0, return_index=True, return_inverse=True)
        inverse = inverse.reshape(-1)
        order = np.lexsort((unique[:, 2], unique[:, 0]))
        coordinates, fold = np.unique(unique[:, 0], return_counts=True)
        check(len(gathers) == len(coordinates), "%d gathers, expected %d" % (len(gathers), len(coordinates)))
        check(fold.max() >= 3 and fold.min() >= 1, "fold %s" % fold)

        start = 0
        for g, (mid, count) in enumerate(zip(coordinates, fold)):
            path = gathers[g]
            check(os.path.basename(path) == name_of(mid), "gather name %s for %s" % (path, mid))
            top, ch, data = parse(path)
            check(int(top["numero canali"]) == count, "fold of %s" % mid)
            check(float(top["Shot X"]) == mid, "shot X of %s" % mid)
            for k in range(count):
                p = order[start + k]
                members = np.nonzero(inverse == p)[0]
                right = unique[p, 2] > unique[p, 0]
                stack = np.array([traces[j] for j in members])
                if not right:
                    stack = -stack
                expected = np.clip(np.rint(stack.sum(axis=0) / len(members)), -2**31, 2**31 - 1).astype(np.int64)
                check(np.array_equal(data[k].astype(np.int64), expected), "samples of %s channel %d" % (mid, k + 1))
                source, shot_text = infos[members[0]]
                check(float(ch[k + 1]["coordinata x"]) == unique[p, 2], "receiver of %s channel %d" % (mid, k + 1))
                inverted = source.get("invertito", "")
                want = inverted if right else ("No" if inverted == "Si" else "Si")
                check(ch[k + 1].get("invertito", "") == want, "inverted flag of %s channel %d" % (mid, k + 1))
                check(ch[k + 1].get("Channel shot X", "") == shot_text, "channel shot of %s" % mid)
            start += count
        repeated = sum(1 for p in range(len(unique)) if np.count_nonzero(inverse == p) > 1)
        check(repeated > 0, "no repeated traces in the fixture")
    print("gathers match numpy")


if __name__ == "__main__":
    main()
