#!/usr/bin/python3
"""The section probe of check_report_pdf.py on synthetic panels: wiggle traces
of a few channels swinging across most of their bands pass the least share of
ink along the zero lines the desktop road asks; ink spread evenly over the
panel (noise) and stripes across or down it fail it, and so does a least share
that evenly spread ink reaches.

usage: check_report_pdf_test.py ALONG (the desktop road's least share)"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_report_pdf import section_faults  # noqa: E402

# A section panel of the road's report at the probe's 150 dpi (54.75 x 139 mm).
HEIGHT, WIDTH = 821, 323


def wiggles(n, swing, fill):
    """n traces, each a decaying wavelet train swinging `swing` of the band's
    half-width, one pixel wide, the positive lobes filled when `fill`."""
    dark = np.zeros((HEIGHT, WIDTH), dtype=bool)
    band = WIDTH / n
    t = np.arange(HEIGHT)
    for c in range(n):
        centre = (c + 0.5) * band
        onset = 80 + 25 * c
        wave = np.where(t < onset, 0.02 * np.sin(t * 0.9 + c),
                        np.exp(-(t - onset) / 300.0) * np.sin((t - onset) * (0.12 + 0.01 * c)))
        x = np.rint(centre + swing * band / 2 * wave).astype(int)
        for row in range(HEIGHT):
            lo, hi = sorted((x[row], x[row - 1] if row else x[row]))
            dark[row, max(lo, 0):min(hi, WIDTH - 1) + 1] = True
            if fill and x[row] > centre:
                dark[row, int(round(centre)):x[row] + 1] = True
    return dark


def noise(share):
    return np.random.default_rng(7).random((HEIGHT, WIDTH)) < share


def stripes_across(every):
    """Rows inked over 40 % of the panel each, at shifting places: none is
    inked over half the width, so only the share along the zero lines can tell."""
    dark = np.zeros((HEIGHT, WIDTH), dtype=bool)
    for i, row in enumerate(range(0, HEIGHT, every)):
        start = (i * 97) % WIDTH
        cols = (start + np.arange(int(0.4 * WIDTH))) % WIDTH
        dark[row, cols] = True
    return dark


def stripes_down(pitch):
    dark = np.zeros((HEIGHT, WIDTH), dtype=bool)
    dark[:, ::pitch] = True
    return dark


def main():
    along = float(sys.argv[1])
    failures = []
    cases = []
    # The road's gathers have three channels.
    for n in (3,):
        cases += [("wiggles of %d channels" % n, wiggles(n, 0.9, False), n, True),
                  ("filled wiggles of %d channels" % n, wiggles(n, 0.9, True), n, True),
                  ("noise, %d channels" % n, noise(0.15), n, False),
                  ("stripes across, %d channels" % n, stripes_across(4), n, False),
                  ("stripes down every 5 pixels, %d channels" % n, stripes_down(5), n, False),
                  ("stripes down every 7 pixels, %d channels" % n, stripes_down(7), n, False)]
    for name, dark, n, passes in cases:
        faults, seen = section_faults(dark, n, along)
        print("%s: share %.2f, faults %s" % (name, seen.get("share", float("nan")), faults))
        if passes and faults:
            failures.append("%s failed: %s" % (name, faults))
        if not passes and not faults:
            failures.append("%s passed" % name)
    # A least share that evenly spread ink reaches is refused by itself.
    faults, _ = section_faults(wiggles(3, 0.9, False), 3, 0.4)
    if not any("no check" in f for f in faults):
        failures.append("a least share of 0.4 was taken")
    if failures:
        print("\n".join(failures))
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
