#!/usr/bin/python3
"""Checks a report PDF from outside: page count and A4 landscape size
(pdfinfo), structure (qpdf --check), every image of every page at its box in
millimetres (pypdf, to 0.1 pt), no lossy image (pdfimages -list), no text
(pdftotext), and pixel probes of the rendered pages (pdftoppm): dark marks in
the header and footer bands, the spectrum's columns coloured or white, and
seismogram panels that hold wiggle traces: ink gathered along each channel's
zero line, no row inked across the panel.

usage: check_report_pdf.py report.pdf layout.json
layout: {"pages": n, "boxes": [[[x, y, w, h], ...] per page],
       "spectrum_page": p, "spectrum_present": true|false,
       "sections": [{"page": p, "box": [x, y, w, h], "channels": n, "along": a}, ...]}
"along", 0.75 unless given, is the least share of a panel's ink that lies
along the traces' zero lines (a few channels swinging across their bands
spread more of it); one that evenly spread ink reaches is refused.
A layout without "pages" has only its sections looked at (a report whose
pages the caller does not lay out itself).
"""
import json
import subprocess
import sys

import numpy as np
from pypdf import PdfReader

MM = 72.0 / 25.4
failures = []


def fail(msg):
    failures.append(msg)


def run(*args):
    return subprocess.run(args, capture_output=True, text=True)


def mat_mul(a, b):
    # PDF matrices [a b c d e f]: row vector times matrix.
    return [a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],
            a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3],
            a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]]


def image_boxes(page):
    """The boxes (x, y, w, h in mm from the top left) where the page draws images."""
    from pypdf.generic import ContentStream
    height = float(page.mediabox.height)
    xobjects = page["/Resources"].get("/XObject", {})
    content = ContentStream(page.get_contents(), page.pdf)
    ctm = [1, 0, 0, 1, 0, 0]
    stack = []
    boxes = []
    for operands, op in content.operations:
        if op == b"q":
            stack.append(ctm)
        elif op == b"Q":
            ctm = stack.pop()
        elif op == b"cm":
            ctm = mat_mul([float(v) for v in operands], ctm)
        elif op == b"Do":
            obj = xobjects[operands[0]].get_object()
            if obj.get("/Subtype") != "/Image":
                continue
            xs = [ctm[0] * u + ctm[2] * v + ctm[4] for u, v in ((0, 0), (1, 0), (0, 1), (1, 1))]
            ys = [ctm[1] * u + ctm[3] * v + ctm[5] for u, v in ((0, 0), (1, 0), (0, 1), (1, 1))]
            boxes.append((min(xs), height - max(ys), max(xs) - min(xs), max(ys) - min(ys)))
    return boxes


def render(pdf, page, dpi):
    out = run("pdftoppm", "-r", str(dpi), "-f", str(page), "-l", str(page), "-singlefile", pdf, pdf + ".probe")
    if out.returncode != 0:
        fail("pdftoppm: " + out.stderr)
        return None
    with open(pdf + ".probe.ppm", "rb") as f:
        data = f.read()
    parts = data.split(maxsplit=4)
    w, h = int(parts[1]), int(parts[2])
    return np.frombuffer(parts[4][: w * h * 3], dtype=np.uint8).reshape(h, w, 3)


def region(img, dpi, x, y, w, h):
    k = dpi / 25.4
    return img[int(round(y * k)): int(round((y + h) * k)), int(round(x * k)): int(round((x + w) * k))]


def section_faults(dark, n, along):
    """What is wrong with a panel of n channels side by side, given its dark
    pixels, and the measures taken: each band's ink lies about its zero line,
    the band's middle, and the lobes leave most of each row white. A trace
    drawn far too large fills rows across the whole panel. The share of ink
    within a fifth of a band of each zero line must reach `along`; ink spread
    evenly over the panel (noise, stripes) puts the bands' own share of the
    panel there, 0.4 and a little more at whole pixels, so an `along` less than
    0.05 above that share checks nothing and is refused."""
    faults = []
    inked = dark.mean()
    if inked < 0.01:
        return ["no traces (%.3f of the panel inked)" % inked], {"inked": inked}
    rows = dark.mean(axis=1)
    full = (rows > 0.5).mean()
    if full > 0.02:
        faults.append("%.0f%% of the rows are inked over half the panel's width (stripes, not traces)"
                      % (100 * full))
    width = dark.shape[1]
    profile = dark.sum(axis=0)
    near = 0
    inside = np.zeros(width, dtype=bool)
    for c in range(n):
        centre = (c + 0.5) * width / n
        lo, hi = int(round(centre - 0.2 * width / n)), int(round(centre + 0.2 * width / n)) + 1
        band = profile[max(lo, 0):min(hi, width)]
        inside[max(lo, 0):min(hi, width)] = True
        if band.sum() == 0:
            faults.append("channel %d has no trace" % (c + 1))
        near += band.sum()
    share = near / profile.sum()
    even = inside.mean()
    if along < even + 0.05:
        faults.append("a least share of %.2f along the zero lines is no check: evenly spread ink puts "
                      "%.2f there" % (along, even))
    if share < along:
        faults.append("only %.2f of the ink lies along the traces' zero lines" % share)
    return faults, {"inked": inked, "full": full, "share": share, "even": even}


def check_section(pdf, section):
    dpi = 150
    img = render(pdf, section["page"], dpi)
    if img is None:
        return
    x, y, w, h = section["box"]
    panel = region(img, dpi, x + 0.5, y + 0.5, w - 1, h - 1)
    dark = panel.mean(axis=2) < 128
    name = "page %d panel at %s mm" % (section["page"], section["box"])
    faults, seen = section_faults(dark, section["channels"], section.get("along", 0.75))
    for f in faults:
        fail("%s: %s" % (name, f))
    if "share" in seen:
        print("%s: inked %.3f, full rows %.3f, ink along the traces %.2f (evenly spread: %.2f)"
              % (name, seen["inked"], seen["full"], seen["share"], seen["even"]))


def main():
    pdf, layout_file = sys.argv[1], sys.argv[2]
    layout = json.load(open(layout_file))
    if "pages" in layout:
        check_layout(pdf, layout)
    for section in layout.get("sections", []):
        check_section(pdf, section)

    if failures:
        print("\n".join(failures))
        sys.exit(1)
    print("ok")


def check_layout(pdf, layout):
    info = run("pdfinfo", pdf)
    if info.returncode != 0:
        fail("pdfinfo: " + info.stderr)
    lines = dict(l.split(":", 1) for l in info.stdout.splitlines() if ":" in l)
    if int(lines.get("Pages", "0")) != layout["pages"]:
        fail("pages: %s, expected %d" % (lines.get("Pages"), layout["pages"]))
    size = lines.get("Page size", "")
    w_pt, h_pt = [float(v) for v in size.split()[0:3:2]]
    if abs(w_pt - 297 * MM) > 0.5 or abs(h_pt - 210 * MM) > 0.5:
        fail("page size: " + size)

    check = run("qpdf", "--check", pdf)
    if check.returncode != 0:
        fail("qpdf --check: " + check.stdout + check.stderr)

    reader = PdfReader(pdf)
    for i, page in enumerate(reader.pages):
        found = image_boxes(page)
        expected = layout["boxes"][i]
        if len(found) != len(expected):
            fail("page %d: %d images, expected %d" % (i + 1, len(found), len(expected)))
            continue
        for j, (f, e) in enumerate(zip(found, expected)):
            e_pt = [v * MM for v in e]
            if any(abs(a - b) > 0.1 for a, b in zip(f, e_pt)):
                fail("page %d image %d at %s pt, expected %s" % (i + 1, j + 1, [round(v, 3) for v in f],
                                                                 [round(v, 3) for v in e_pt]))

    images = run("pdfimages", "-list", pdf)
    rows = [l.split() for l in images.stdout.splitlines()[2:] if l.strip()]
    for r in rows:
        if r[8] in ("jpeg", "jpx", "jbig2", "ccitt"):
            fail("a lossy image on page %s: %s" % (r[0], r[8]))
    per_page = {}
    for r in rows:
        per_page[int(r[0])] = per_page.get(int(r[0]), 0) + 1
    for i, expected in enumerate(layout["boxes"]):
        if per_page.get(i + 1, 0) != len(expected):
            fail("pdfimages lists %d images on page %d, expected %d" % (per_page.get(i + 1, 0), i + 1,
                                                                       len(expected)))

    text = run("pdftotext", pdf, "-")
    if text.stdout.strip():
        fail("the pages hold text: %r" % text.stdout[:80])

    dpi = 50
    for p in range(1, layout["pages"] + 1):
        img = render(pdf, p, dpi)
        if img is None:
            continue
        header = region(img, dpi, 20, 20, 257, 10)
        footer = region(img, dpi, 20, 180, 257, 10)
        if header.min() > 100:
            fail("page %d: nothing printed in the header band" % p)
        if footer.min() > 100:
            fail("page %d: nothing printed in the footer band" % p)
        if region(img, dpi, 0, 0, 297, 19).min() < 250 or region(img, dpi, 0, 191, 297, 19).min() < 250:
            fail("page %d: marks outside the bands" % p)
        if p == layout.get("spectrum_page"):
            spectrum = region(img, dpi, 161, 41, 54, 138)
            coloured = np.abs(spectrum.astype(int) - spectrum.mean(axis=2, keepdims=True)).max()
            if layout.get("spectrum_present"):
                if coloured < 60:
                    fail("page %d: the spectrum is not coloured" % p)
            elif spectrum.min() < 250 or region(img, dpi, 222, 41, 54, 138).min() < 250:
                fail("page %d: the missing spectrum's place is not white" % p)


if __name__ == "__main__":
    main()
