"""Holds the processing cores against numpy and scipy.

Usage: oracle_check.py TOOL CHECK, CHECK one of butter, filter, detrend,
levinson, correlate, fft, konno, tukey. Exits 1 on any mismatch.
"""
import subprocess
import sys

import numpy as np
from scipy import linalg, signal

TOOL = sys.argv[1]
failures = []


def run_all(cases):
    """Runs every case (args, numbers) in one start of the tool; one output line each."""
    lines = []
    for args, numbers in cases:
        lines.append(" ".join(str(a) for a in args) + " | " + " ".join("%.17g" % v for v in numbers))
    out = subprocess.run([TOOL], input="\n".join(lines) + "\n", capture_output=True, text=True, check=True)
    result = out.stdout.split("\n")
    return result[: len(cases)]


def values_all(cases):
    return [np.array([float(v) for v in line.split()]) for line in run_all(cases)]


def values(args, numbers=()):
    return values_all([(args, numbers)])[0]


def close(name, got, want, rtol, atol=0.0):
    got, want = np.asarray(got, float), np.asarray(want, float)
    if got.shape != want.shape or not np.allclose(got, want, rtol=rtol, atol=atol):
        err = np.max(np.abs(got - want)) if got.shape == want.shape else "shape %s vs %s" % (got.shape, want.shape)
        failures.append("%s: max difference %s" % (name, err))


def check_butter():
    cases = []
    for band, btype in (("BULP", "low"), ("BUHP", "high")):
        for order in range(1, 9):
            for rate in (200, 1000, 8000, 50000):
                for frac in (0.003, 0.05, 0.2, 0.24):
                    f = frac * rate
                    if btype == "high" and f < 0.05:
                        continue
                    cases.append((band, btype, f, order, rate))
    out = run_all([(["butter", c[0], "%.17g" % c[2], c[3], c[4]], ()) for c in cases])
    for case, line in zip(cases, out):
        left, right = line.split("|")
        b = np.array([float(v) for v in left.split()])
        a = np.array([float(v) for v in right.split()])
        # The analog Butterworth prototype, prewarped and mapped by the bilinear transform.
        wb, wa = signal.butter(case[3], case[2], btype=case[1], analog=False, fs=case[4])
        scale = max(1.0, np.max(np.abs(wa)))
        close("butter %s a" % (case,), a, wa, rtol=1e-9, atol=1e-9 * scale)
        close("butter %s b" % (case,), b, wb, rtol=1e-9, atol=0)
    if len(cases) < 100:
        failures.append("too few butter cases")


def run_batch(batch):
    """batch: (args, numbers, check(got)) triples, run in one start of the tool."""
    results = values_all([(args, numbers) for args, numbers, _ in batch])
    for (_, _, check), got in zip(batch, results):
        check(got)


def settled(lp_on, hp_on, zp, lpf, lpo, hpf, hpo, rate):
    """The cut-offs and orders the trace filter runs, from its documented rules."""
    fs = float(rate)
    lpo = max(lpo, 1)
    if not lp_on or not lpf > 0:
        lpf = fs / 4
    lpf = min(lpf, fs / 2)
    hpo = max(hpo, 1)
    if not hp_on or not hpf > 0:
        hpf = fs / 1000
    hpf = min(hpf, fs / 4)
    if zp:
        lpo, hpo = round(max(lpo, 2) / 2), round(max(hpo, 2) / 2)  # halves to even
    if hpf >= lpf:
        hpf = lpf / 2
    hpf = max(hpf, 0.05)
    return lpf, lpo, hpf, hpo


def check_filter():
    """Low- and high-pass, orders 1 to 8, cut-offs from a quarter of the rate down
    to a ten-thousandth, one-way and zero phase, against scipy's second-order
    sections of the same Butterworth design: the trace less its mean between four
    seconds of zeros, high-pass then low-pass forward, and for zero phase both
    again backward (sosfiltfilt without padding, from rest)."""
    rng = np.random.default_rng(4)
    n = 500
    x = np.round(rng.normal(0, 20000, n) + 5000 * np.sin(np.arange(n) * 0.02)) + 3000
    x[0] = 12.0
    batch = []
    for rate in (200, 1000, 20000, 50000):
        pad = 4 * rate
        # From rest, the leading zeros give zeros: the passes can start at the
        # trace. The trailing zeros matter only to the backward pass.
        trace = x - x.mean()
        tail = np.concatenate([trace, np.zeros(pad)])
        for band in ("low", "high"):
            for order in range(1, 9):
                for divisor in (4, 40, 500, 4000, 10000):
                    cut = rate / divisor
                    for zp in (0, 1):
                        if band == "low":
                            args = [1, 0, zp, cut, order, 0, 2]
                        else:
                            args = [0, 1, zp, 0, 2, cut, order]
                        lpf, lpo, hpf, hpo = settled(*args, rate)
                        sos = np.vstack([signal.butter(hpo, hpf, "high", fs=rate, output="sos"),
                                         signal.butter(lpo, lpf, "low", fs=rate, output="sos")])
                        if zp:
                            # The backward pass starts from zero state at the end
                            # of the padding.
                            y = signal.sosfilt(sos, tail)
                            want = np.flip(signal.sosfilt(sos, np.flip(y)))[:n]
                        else:
                            want = signal.sosfilt(sos, trace)
                        name = "filter %s order %d fs/%d rate %d zero phase %d" % (band, order, divisor, rate, zp)
                        batch.append((["filter"] + ["%.17g" % a for a in args] + [rate], x,
                                      lambda got, name=name, want=want: close(
                                          name, got, want, rtol=0, atol=1e-9 * np.max(np.abs(want)))))
    run_batch(batch)
    if len(batch) != 640:
        failures.append("filter: %d cases" % len(batch))
    # sosfiltfilt itself on a case whose forward pass has died out inside the padding.
    rate, pad = 1000, 4000
    buf0 = np.concatenate([np.zeros(pad), x - x.mean(), np.zeros(pad)])
    sos = np.vstack([signal.butter(2, 20.0, "high", fs=rate, output="sos"),
                     signal.butter(4, 100.0, "low", fs=rate, output="sos")])
    want = signal.sosfiltfilt(sos, buf0, padtype=None)[pad:pad + n]
    run_batch([(["filter", 1, 1, 1, 100.0, 8, 20.0, 4, rate], x,
                lambda got: close("filter sosfiltfilt", got, want, rtol=0, atol=1e-9 * np.max(np.abs(want))))])


def check_detrend():
    rng = np.random.default_rng(5)
    batch = []
    for n, degree in ((50, 1), (400, 1), (400, 2), (1000, 2), (300, 3)):
        j = np.arange(n, dtype=float)
        y = np.round(rng.normal(0, 1000, n) + 3 * j - 0.002 * j * j + 500)
        want = np.polyval(np.polyfit(j, y, degree), j)
        batch.append((["detrend", degree], y,
                      lambda got, n=n, d=degree, want=want, y=y: close(
                          "detrend n=%d d=%d" % (n, d), got, want, rtol=0, atol=1e-5 * np.max(np.abs(y)))))
    run_batch(batch)


def check_levinson():
    rng = np.random.default_rng(6)
    batch = []
    for n in (1, 2, 5, 20, 60):
        x = rng.normal(0, 1000, 500)
        r = np.array([np.dot(x[: 500 - k], x[k:]) for k in range(n)])
        r[0] *= 1.003
        g = rng.normal(0, 1e6, n)
        want = linalg.solve_toeplitz(r, g)
        batch.append((["levinson", n], np.concatenate([r, g]),
                      lambda got, n=n, want=want: close("levinson n=%d" % n, got, want, rtol=1e-8,
                                                        atol=1e-12 * np.max(np.abs(want)))))
    run_batch(batch)


def check_correlate():
    rng = np.random.default_rng(7)
    batch = []
    for la, lb in ((1, 1), (3, 5), (5, 3), (100, 100), (257, 64), (64, 300)):
        a = rng.normal(0, 100, la)
        b = rng.normal(0, 100, lb)
        m = max(la, lb) - 1
        full = np.correlate(a, b, mode="full")  # lags -(lb - 1) .. la - 1
        want = np.zeros(2 * m + 1)
        # u(k) = sum a(j + k - m) b(j): lag k - m.
        for idx, lag in enumerate(range(-(lb - 1), la)):
            want[lag + m] = full[idx]
        tol = 1e-9 * np.max(np.abs(want))
        batch.append((["xcorr", la, 0], np.concatenate([a, b]),
                      lambda got, la=la, lb=lb, want=want, tol=tol: close(
                          "xcorr %d %d" % (la, lb), got, want, rtol=1e-9, atol=tol)))
        batch.append((["xcorr", la, 1], np.concatenate([a, b]),
                      lambda got, la=la, lb=lb, full=full, tol=tol: close(
                          "xcorr trim %d %d" % (la, lb), got, full, rtol=1e-9, atol=tol)))
    run_batch(batch)


def check_fft():
    rng = np.random.default_rng(8)
    batch = []
    for n in (1, 8, 100, 1024):
        x = rng.normal(0, 1, n) + 1j * rng.normal(0, 1, n)
        j = np.arange(n)
        want = np.array([np.sum(x * np.exp(-2j * np.pi * j * k / n)) for k in range(n)])
        batch.append((["fft"], np.column_stack([x.real, x.imag]).ravel(),
                      lambda got, n=n, want=want: close("fft %d" % n, got[0::2] + 1j * got[1::2], want, rtol=0,
                                                        atol=1e-9 * n)))
    run_batch(batch)


def check_konno():
    rng = np.random.default_rng(9)
    v = rng.uniform(0.1, 5, 2048)
    batch = []
    for b, first, last in ((40.0, 2, 2047), (10.0, 5, 900), (0.5, 1, 2047), (0.2, 3, 1500)):
        want = v.copy()
        k = np.arange(first, last + 1, dtype=float)
        for c in range(max(first, 1), last + 1):
            with np.errstate(divide="ignore", invalid="ignore"):
                x = b * np.log10(k / c)
                w = np.where(x == 0, 1.0, (np.sin(x) / x) ** 4)
            w[np.abs(x) >= np.pi] = 0.0
            want[c] = np.sum(w * v[first:last + 1]) / np.sum(w)
        batch.append((["konno", b, first, last], v,
                      lambda got, b=b, want=want: close("konno b=%g" % b, got, want, rtol=1e-10)))
    run_batch(batch)


def check_tukey():
    batch = []
    for n, alpha in ((100, 0.05), (1000, 0.05), (64, 0.5), (33, 1.0)):
        batch.append((["tukey", alpha], np.ones(n),
                      lambda got, n=n, alpha=alpha: close("tukey %d %g" % (n, alpha), got,
                                                          signal.windows.tukey(n, alpha), rtol=0, atol=1e-12)))
    run_batch(batch)


CHECKS = {
    "butter": check_butter, "filter": check_filter, "detrend": check_detrend, "levinson": check_levinson,
    "correlate": check_correlate, "fft": check_fft, "konno": check_konno, "tukey": check_tukey,
}

CHECKS[sys.argv[2]]()
for f in failures:
    print(f)
print("%s: %s" % (sys.argv[2], "failed" if failures else "ok"))
sys.exit(1 if failures else 0)
