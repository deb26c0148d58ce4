"""Peer of the hv_windows benchmark: the same H/V computation in numpy and
scipy, written as one would for speed: real FFTs of all windows at once, the
Konno-Ohmachi weights (b = 40, cut where |b log10(f / fc)| > 2.5) built once as
a sparse matrix over the bins the interpolation needs and applied to every
spectrum in one product, then interpolation, ratios and the log-normal average.
Runs once to warm up, then ROUNDS times; prints the best time of one whole
computation and writes the average curve."""
import sys
import time

import numpy as np
from scipy import fft, signal, sparse

FMIN, FMAX, WIDTH, BANDWIDTH, CUT = 0.2, 50.0, 0.05, 40.0, 2.5


def weights(bins, first, last, centres):
    rows, cols, values = [], [], []
    reach = 10.0 ** (CUT / BANDWIDTH)
    for j, c in enumerate(centres):
        if c < first or c > last or c == 0:
            rows.append(np.array([j]))
            cols.append(np.array([c]))
            values.append(np.array([1.0]))
            continue
        lo, hi = max(first, 1, int(np.floor(c / reach))), min(last, int(np.ceil(c * reach)))
        k = np.arange(lo, hi + 1)
        with np.errstate(divide="ignore", invalid="ignore"):
            x = BANDWIDTH * np.log10(k / c)
            w = np.where(x == 0, 1.0, (np.sin(x) / x) ** 4)
        w[np.abs(x) > CUT] = 0.0
        rows.append(np.full(k.size, j))
        cols.append(k)
        values.append(w / w.sum())
    return sparse.csr_matrix((np.concatenate(values), (np.concatenate(rows), np.concatenate(cols))),
                             shape=(len(centres), bins.size))


def compute(data, rate, points):
    count, _, n = data.shape
    length = max(128, 1 << int(np.ceil(np.log2(n))))
    axis = np.exp(np.linspace(np.log(FMIN), np.log(FMAX), points))
    axis[0], axis[-1] = FMIN, FMAX
    bins = np.arange(length // 2) * rate / length
    first = int(np.searchsorted(bins, FMIN, side="right") - 1)
    last = min(int(np.searchsorted(bins, FMAX, side="right")), bins.size - 1)
    k = np.clip(np.searchsorted(bins, axis, side="right"), 1, bins.size - 1)
    centres = np.unique(np.concatenate([k - 1, k]))
    lower, upper = np.searchsorted(centres, k - 1), np.searchsorted(centres, k)

    taper = signal.windows.tukey(n, WIDTH)
    correction = n / taper.sum()
    spectra = np.abs(fft.rfft(data * taper, length, axis=2)[:, :, : length // 2]) * (2.0 * correction / length)
    spectra[:, :, 0] /= 2.0
    horizontal = np.sqrt((spectra[:, 1] ** 2 + spectra[:, 2] ** 2) / 2.0)
    stacked = np.concatenate([spectra[:, 0], horizontal, spectra[:, 1], spectra[:, 2]])  # (4 count, bins)
    smoothed = (weights(bins, first, last, centres) @ stacked.T).T  # (4 count, centres)
    x0, x1 = bins[k - 1], bins[k]
    curves = smoothed[:, lower] + (axis - x0) * (smoothed[:, upper] - smoothed[:, lower]) / (x1 - x0)
    v, h = curves[:count], curves[count:2 * count]
    ratio = np.where(v == 0, 0.0, h / np.where(v == 0, 1.0, v))
    logs = np.where(ratio > 0, np.log10(np.where(ratio > 0, ratio, 1.0)), 0.0)
    m = logs.sum(axis=0) / count
    variance = np.maximum(((logs ** 2).sum(axis=0) - m * m * count) / (count - 1), 0.0)
    average = 10.0 ** m
    deviation = average * 10.0 ** np.sqrt(variance)
    spectra_db = [20 * np.log10(curves[i * count:(i + 1) * count].mean(axis=0)) for i in range(4)]
    return average, deviation, spectra_db


def main():
    source, target = sys.argv[1], sys.argv[2]
    count, n, rate, points, rounds = (int(a) for a in sys.argv[3:8])
    data = np.fromfile(source, dtype="<f8").reshape(count, 3, n)
    compute(data, rate, points)
    best = float("inf")
    for _ in range(rounds):
        start = time.perf_counter()
        average, _, _ = compute(data, rate, points)
        best = min(best, time.perf_counter() - start)
    average.astype("<f8").tofile(target)
    print("%.9f" % best)


if __name__ == "__main__":
    main()
