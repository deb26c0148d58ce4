#include "VelocitySpectrumPlot.h"

#include "ModuleError.h"
#include "MoveOut.h"
#include "PictureBox.h"
#include "VbColor.h"

#include <algorithm>
#include <cmath>

namespace ModuleGraphic2 {

namespace {
const QString kObject = QStringLiteral("Module - ModuleGraphic2");

QColor fromRgbValue(int32_t value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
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
    const double wV = static_cast<float>(picture->scaleWidth() / velocitySpan);
    const double hT = static_cast<float>(picture->scaleHeight() / timeSpan);
    // A step below 1 m/s would never reach the last velocity: the first one is
    // drawn alone, one metre per second wide.
    const int64_t step = std::max<int32_t>(velocityStep, 1);
    const int64_t last = velocityStep >= 1 ? highestVelocity : lowestVelocity;
    for (double time = 0; time <= n; time += 1) {
        if (!(time >= lowestTime && time < highestTime))
            continue;
        const double y = (time - lowestTime) * hT;
        for (int64_t v = lowestVelocity; v <= last; v += step) {
            const double x = wV * static_cast<double>(v - lowestVelocity);
            int32_t index = 0;
            if (energyRange != 0) {
                const double e = spectrum.value(static_cast<int32_t>(v), static_cast<int32_t>(time));
                const double mapped = (e - lowestEnergy) * 1279 / energyRange;
                index = mapped == mapped
                            ? static_cast<int32_t>(std::nearbyint(std::clamp(mapped, -1.0, 2.0e9)))
                            : 0;
                index = std::max(index, 0);
            }
            picture->box(x, y, x + wV * static_cast<double>(step), y + hT, fromRgbValue(calcRGBColor(index)),
                         true);
        }
    }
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
