#include "VelocitySpectrumPlot.h"

#include "ModuleError.h"
#include "MoveOut.h"
#include "PictureBox.h"
#include "VbColor.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ModuleGraphic2 {

namespace {
const QString kObject = QStringLiteral("Module - ModuleGraphic2");

// The 1280 colours of the ramp as image pixels.
const uint32_t *paletteColours() {
    static const std::array<uint32_t, 1280> colours = [] {
        std::array<uint32_t, 1280> c{};
        for (int32_t i = 0; i < 1280; ++i) {
            const int32_t v = calcRGBColor(i);
            c[static_cast<size_t>(i)] = 0xFF000000u | (static_cast<uint32_t>(v & 0xFF) << 16) |
                                        (static_cast<uint32_t>((v >> 8) & 0xFF) << 8) |
                                        static_cast<uint32_t>((v >> 16) & 0xFF);
        }
        return c;
    }();
    return colours.data();
}
} // namespace

int32_t calcRGBColor(int32_t value) {
    int32_t r = 0, g = 0, b = 0;
    if (value >= 0 && value <= 255) {
        g = value;
        b = 255;
    } else if (value >= 256 && value <= 511) {
        g = 255;
        b = 255 - (value - 256);
    } else if (value >= 512 && value <= 767) {
        r = value - 512;
        g = 255;
    } else if (value >= 768 && value <= 1023) {
        r = 255;
        g = 255 - (value - 768);
    } else if (value >= 1024 && value <= 1279) {
        r = 255;
        b = value - 1024;
    }
    return r + g * 256 + b * 65536;
}

void drawVelocitySpectra(const ModuleElaborazioniFormeDOnda::VelocitySpectrum &spectrum, double lowestEnergy,
                         double highestEnergy, double lowestTime, double highestTime, int32_t lowestVelocity,
                         int32_t highestVelocity, int32_t velocityStep, PictureBox *picture) {
    ModuleError::Trace t(kObject, QStringLiteral("drawVelocitySpectra"));
    if (!picture)
        return;
    const double energyRange = highestEnergy - lowestEnergy;
    const int32_t n = spectrum.lengthMs();
    const double velocitySpan = static_cast<double>(highestVelocity) - lowestVelocity;
    const double timeSpan = highestTime - lowestTime;
    picture->cls();
    if (!(velocitySpan > 0) || !(timeSpan > 0))
        return;
    QImage &image = picture->image();
    const int width = image.width(), height = image.height();
    if (width <= 0 || height <= 0)
        return;
    const double wV = static_cast<float>(picture->scaleWidth() / velocitySpan);
    const double hT = static_cast<float>(picture->scaleHeight() / timeSpan);
    // A step below 1 m/s would never reach the last velocity: the first one is
    // drawn alone, one metre per second wide.
    const int64_t step = std::max<int32_t>(velocityStep, 1);
    const int64_t last = velocityStep >= 1 ? highestVelocity : lowestVelocity;

    // A cell is a filled box from its corner to the next cell's, both pixel
    // edges included, painted row by row and left to right, so a later cell
    // covers the shared edge of an earlier one. A cell's columns depend only on
    // its velocity and its rows only on its time: a pixel shows the last
    // velocity that covers its column in the last time that covers its row.
    // Mapping columns and rows once gives the same picture as painting every
    // cell, at the cost of one pass over the pixels.
    auto span = [](int a, int b, int limit, int &lo, int &hi) {
        lo = std::max(std::min(a, b), 0);
        hi = std::min(std::max(a, b), limit - 1);
        return lo <= hi;
    };
    std::vector<int64_t> velocities;
    std::vector<int32_t> columnCell(static_cast<size_t>(width), -1);
    for (int64_t v = lowestVelocity; v <= last; v += step) {
        const double x = wV * static_cast<double>(v - lowestVelocity);
        const int k = static_cast<int>(velocities.size());
        velocities.push_back(v);
        int lo = 0, hi = 0;
        if (span(PictureBox::nearestPixel(picture->toPixelX(x)),
                 PictureBox::nearestPixel(picture->toPixelX(x + wV * static_cast<double>(step))), width, lo,
                 hi))
            std::fill(columnCell.begin() + lo, columnCell.begin() + hi + 1, k);
    }
    std::vector<int32_t> rowTime(static_cast<size_t>(height), -1);
    for (double time = 0; time <= n; time += 1) {
        if (!(time >= lowestTime && time < highestTime))
            continue;
        const double y = (time - lowestTime) * hT;
        int lo = 0, hi = 0;
        if (span(PictureBox::nearestPixel(picture->toPixelY(y)),
                 PictureBox::nearestPixel(picture->toPixelY(y + hT)), height, lo, hi))
            std::fill(rowTime.begin() + lo, rowTime.begin() + hi + 1, static_cast<int32_t>(time));
    }

    // Where each drawn velocity and time sits in the computed grid (-1: not
    // computed, the value 0).
    const auto &computedVelocities = spectrum.velocities();
    const auto &computedTimes = spectrum.times();
    std::vector<int64_t> velocityIndex(velocities.size(), -1);
    for (size_t k = 0; k < velocities.size(); ++k) {
        const auto it = std::lower_bound(computedVelocities.begin(), computedVelocities.end(), velocities[k]);
        if (it != computedVelocities.end() && *it == velocities[k])
            velocityIndex[k] = it - computedVelocities.begin();
    }
    auto timeIndexOf = [&](int32_t time) -> int64_t {
        const auto it = std::lower_bound(computedTimes.begin(), computedTimes.end(), time);
        return it != computedTimes.end() && *it == time ? it - computedTimes.begin() : -1;
    };
    const uint32_t *palette = paletteColours();
    auto colourOf = [&](double e) {
        if (energyRange == 0)
            return palette[0];
        const double mapped = (e - lowestEnergy) * 1279 / energyRange;
        int32_t index =
            mapped == mapped ? static_cast<int32_t>(std::nearbyint(std::clamp(mapped, -1.0, 2.0e9))) : 0;
        index = std::max(index, 0);
        return index <= 1279 ? palette[index] : 0xFF000000u;
    };

    std::vector<uint32_t> rowColours(velocities.size());
    int32_t coloured = -1;
    for (int y = 0; y < height; ++y) {
        const int32_t time = rowTime[static_cast<size_t>(y)];
        if (time < 0)
            continue;
        if (time != coloured) {
            const int64_t ti = timeIndexOf(time);
            const uint32_t zero = colourOf(0.0);
            for (size_t k = 0; k < velocities.size(); ++k)
                rowColours[k] = ti >= 0 && velocityIndex[k] >= 0
                                    ? colourOf(spectrum.cell(static_cast<size_t>(velocityIndex[k]),
                                                             static_cast<size_t>(ti)))
                                    : zero;
            coloured = time;
        }
        auto *bits = reinterpret_cast<uint32_t *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int32_t k = columnCell[static_cast<size_t>(x)];
            if (k >= 0)
                bits[x] = rowColours[static_cast<size_t>(k)];
        }
    }
    picture->update();
}

void drawVelocityGrid(const ModuleElaborazioniFormeDOnda::VelocitySpectrum &spectrum, double lowestTime,
                      double highestTime, int32_t lowestVelocity, int32_t highestVelocity,
                      PictureBox *picture) {
    ModuleError::Trace t(kObject, QStringLiteral("drawVelocityGrid"));
    if (!picture)
        return;
    const int32_t n = spectrum.lengthMs();
    const double w = picture->scaleWidth(), h = picture->scaleHeight();
    const double velocitySpan = static_cast<double>(highestVelocity) - lowestVelocity;
    const double timeSpan = highestTime - lowestTime;
    const QColor grid = VbColor::qbColor(1);
    picture->setDrawStyle(PictureBox::vbDot);
    if (velocitySpan != 0) {
        for (int v = 0; v <= 5000; v += 500) {
            const double x = w * (v - lowestVelocity) / velocitySpan;
            picture->line(x, 0, x, h, grid);
        }
    }
    if (timeSpan != 0) {
        const double hT = static_cast<float>(h / timeSpan);
        // Tenths of the whole spectrum; a single row gets its one line at 0.
        const double step = n / 10.0;
        for (double time = 0; time <= n; time += step) {
            const double y = (time - lowestTime) * hT;
            picture->line(0, y, w, y, grid);
            if (!(step > 0))
                break;
        }
    }
    picture->setDrawStyle(PictureBox::vbSolid);
}

} // namespace ModuleGraphic2
