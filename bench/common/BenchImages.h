#pragma once
// Whether two sides of a drawing benchmark drew the same picture: their ink
// (pixels darker than mid-grey) may differ by a pixel where the two round a
// point differently, not more. A drawing that leaves out traces, fills or
// lines, or puts them elsewhere, leaves ink of one picture far from any ink of
// the other.

#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

namespace BenchImages {

// Dark pixels of the image, row by row.
inline std::vector<bool> inkOf(const QImage &image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<bool> ink(static_cast<size_t>(rgb.width()) * static_cast<size_t>(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ink[static_cast<size_t>(y) * static_cast<size_t>(rgb.width()) + static_cast<size_t>(x)] =
                qGray(line[x]) < 128;
    }
    return ink;
}

// The share of one picture's ink, the larger of the two ways round, that lies
// more than `reach` pixels from any ink of the other; 1 when the sizes differ
// or one picture has no ink at all.
inline double inkApart(const QImage &ours, const QImage &theirs, int reach = 1) {
    if (ours.size() != theirs.size() || ours.isNull())
        return 1.0;
    const int w = ours.width(), h = ours.height();
    const std::vector<bool> a = inkOf(ours), b = inkOf(theirs);
    const auto apart = [&](const std::vector<bool> &from, const std::vector<bool> &to) {
        double inked = 0, away = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!from[static_cast<size_t>(y) * w + x])
                    continue;
                ++inked;
                bool near = false;
                for (int v = std::max(0, y - reach); v <= std::min(h - 1, y + reach) && !near; ++v)
                    for (int u = std::max(0, x - reach); u <= std::min(w - 1, x + reach) && !near; ++u)
                        near = to[static_cast<size_t>(v) * w + u];
                away += !near;
            }
        return inked > 0 ? away / inked : 1.0;
    };
    return std::max(apart(a, b), apart(b, a));
}

} // namespace BenchImages
