#include "PreviewDrawing.h"

#include "ClassFileOrvano.h"
#include "FileManagementSettings.h"
#include "PictureBox.h"

#include <QPoint>

#include <algorithm>
#include <cmath>
#include <vector>

namespace PreviewDrawing {

void drawPreview(ClassFileOrvano &recording, PictureBox *picture) {
    if (!picture)
        return;
    picture->cls();
    const int channels = recording.numerocanali();
    const int32_t held = recording.heldSampleCount();
    if (channels <= 0 || held <= 0)
        return;
    const FileManagementSettings::Values &settings = FileManagementSettings::values();
    const int32_t shown = std::min(held, kLastPreviewSample);
    double globalBand = 0;
    for (int16_t c = 1; c <= channels; ++c)
        globalBand = std::max(globalBand, recording.Banda(c));
    const double width = picture->pixelWidth();
    const double height = picture->pixelHeight();
    const bool alongX = settings.channelsOnXAxis;
    const double bandSize = (alongX ? width : height) / channels;
    const double timeSize = alongX ? height : width;
    std::vector<QPoint> points(static_cast<size_t>(shown));
    for (int16_t c = 1; c <= channels; ++c) {
        const double band = settings.draw == 0 ? globalBand : recording.Banda(c);
        const double zero = recording.ValoreMedio(c);
        const std::span<const int32_t> s = std::as_const(recording).channelSamples(c);
        // Channels along X run left to right; along Y the first one is at the bottom.
        const double edge = alongX ? bandSize * (c - 1) : height - bandSize * c;
        for (int32_t j = 0; j < shown; ++j) {
            const double offset =
                band > 0 ? (s[static_cast<size_t>(j)] - zero + band / 2) * bandSize / band : bandSize / 2;
            const double along = shown > 1 ? timeSize * j / (shown - 1) : 0;
            const double across = edge + offset;
            points[static_cast<size_t>(j)] =
                alongX ? QPoint(static_cast<int>(std::lround(across)), static_cast<int>(std::lround(along)))
                       : QPoint(static_cast<int>(std::lround(along)), static_cast<int>(std::lround(across)));
        }
        picture->polyline(points);
    }
}

} // namespace PreviewDrawing
