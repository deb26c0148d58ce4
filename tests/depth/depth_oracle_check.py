#!/usr/bin/python3
"""Outside check of the velocity-depth layers.

For random pick sets numpy recomputes the Dix interval velocities (0 for equal
times or a negative quotient), the thicknesses and depths of the layer table and
of the two layer charts, and the depth chart: the trace sampled every 0.1 m by
np.interp over each 1 m step (both ends of a step kept, so shared ends appear
twice, as the chart holds them) followed by a 3-point mean, the two edge points
left out. Argument: the depth_oracle tool."""

import math
import subprocess
import sys

import numpy as np


def run(tool, twin, length, picks, trace):
    lines = [f"{twin} {length!r}", str(len(picks))]
    lines += [f"{t!r} {v!r}" for t, v in picks]
    lines += [str(len(trace)), " ".join(repr(float(x)) for x in trace)]
    out = subprocess.run([tool], input="\n".join(lines) + "\n", capture_output=True, text=True, check=True)
    rows, charts = [], {"LAYER": [], "BYTIME": [], "DEPTH": []}
    for line in out.stdout.splitlines():
        kind, _, rest = line.partition(" ")
        if kind == "ROW":
            rows.append(rest.split(";"))
        else:
            charts[kind].append([float(x) for x in rest.split()])
    return rows, {k: np.array(v).reshape(-1, 2) for k, v in charts.items()}


def interval_velocities(t, v):
    n = len(t)
    out = np.zeros(n + 1)
    out[0] = v[0]
    for i in range(1, n):
        dt = t[i] - t[i - 1]
        if dt == 0:
            continue
        q = (v[i] ** 2 * t[i] - v[i - 1] ** 2 * t[i - 1]) / dt
        out[i] = math.sqrt(q) if q >= 0 else 0.0
    out[n] = out[n - 1]
    return out


def depth_text(d):
    return "< 1" if math.floor(d) < 1 else str(math.floor(d))


def check_case(tool, rng, twin, picks, length):
    trace = rng.normal(0, 100, rng.integers(2, 60))
    rows, charts = run(tool, twin, length, picks, trace)
    t = np.array([p[0] for p in picks])
    v = np.array([p[1] for p in picks])
    n = len(picks)
    iv = interval_velocities(t, v)
    layer_v = iv if twin == 0 else np.append(v, v[-1])
    tops = np.concatenate(([0.0], t))
    bottoms = np.append(t, length)
    thickness = (bottoms - tops) * layer_v / 2
    depths = np.cumsum(thickness)
    assert len(rows) == n + 1, rows
    for i in range(n + 1):
        interval = str(math.floor(iv[i]))
        depth_col = 4 if twin == 0 else 3
        # Text of floor(depth): values within rounding of a whole metre may fall
        # either side, so the check allows the neighbouring whole number there.
        got, want = rows[i][depth_col], depth_text(depths[i])
        if got != want and abs(depths[i] - round(depths[i])) > 1e-6:
            raise AssertionError(f"row {i + 1} depth {got} != {want} ({depths[i]!r})")
        if twin == 0 and rows[i][3] != interval and abs(iv[i] - round(iv[i])) > 1e-6:
            raise AssertionError(f"row {i + 1} interval {rows[i][3]} != {interval}")
    layer = charts["LAYER"]
    expect = np.empty((2 * n, 2))
    expect[0::2, 0] = layer_v[:n]
    expect[1::2, 0] = layer_v[:n]
    expect[0::2, 1] = np.concatenate(([0.0], depths[: n - 1]))
    expect[1::2, 1] = depths[:n]
    np.testing.assert_allclose(layer, expect, rtol=1e-9, atol=1e-9)
    by_time = charts["BYTIME"]
    expect = np.zeros((4 * n, 2))
    expect[1::4, 0] = expect[2::4, 0] = layer_v[:n]
    expect[0::4, 1] = expect[1::4, 1] = tops[:n]
    expect[2::4, 1] = expect[3::4, 1] = t
    np.testing.assert_allclose(by_time, expect, rtol=1e-12, atol=1e-12)
    depth = charts["DEPTH"]
    grid = np.concatenate([k + np.arange(11) / 10.0 for k in range(len(trace) - 1)])
    dense = np.interp(grid, np.arange(len(trace)), trace)
    smooth = (dense[:-2] + dense[1:-1] + dense[2:]) / 3
    assert depth.shape[0] == dense.shape[0], (depth.shape, dense.shape)
    np.testing.assert_allclose(depth[:, 1], grid, rtol=0, atol=1e-9)
    np.testing.assert_allclose(depth[1:-1, 0], smooth, rtol=1e-9, atol=1e-7)


def main():
    tool = sys.argv[1]
    rng = np.random.default_rng(35)
    cases = 0
    for twin in (0, 1):
        for _ in range(40):
            n = int(rng.integers(1, 8))
            t = np.sort(rng.uniform(0.01, 0.9, n))
            if n > 2 and rng.random() < 0.3:
                t[1] = t[2]  # equal times
            v = rng.uniform(300, 4000, n)
            if rng.random() < 0.3:
                v = np.sort(v)
            if rng.random() < 0.2:
                t = t[::-1].copy()  # decreasing times
            picks = [(float(a), float(b)) for a, b in zip(t, v)]
            check_case(tool, rng, twin, picks, float(rng.choice([1.0, 2.0, 0.5 + rng.random()])))
            cases += 1
    print(f"{cases} pick sets agree with numpy")


if __name__ == "__main__":
    main()
