/*
 * Turns a recording's first-arrival picks into a layered-ground table and draws it.
 * initializeInterpretingData fills records 1..n with each receiver's distance and pick time,
 * ordered by increasing distance, and leaves record 0 as the zero shot point.
 * interpretReflectionData then derives velocities and cumulative depths in place, so it needs a
 * freshly initialised table. inversionIndex and drawStratigraphy only read the result. The drawing
 * stacks one grey band per record that has both a velocity and a depth, and prints the scale on
 * the container around the image.
 */
#include "ModuleInterpretation.h"

#include "ChartDrawing.h"
#include "ClassFileOrvano.h"
#include "ModuleError.h"
#include "PictureBox.h"
#include "Vb.h"

#include <QLabel>
#include <cmath>

namespace ModuleInterpretation {

namespace {

const QString kObject = QStringLiteral("Module - ModuleInterpretation");

// The pick is stored as text: it is read as a number, rounded to a sample index and turned into
// seconds by the recording's sample time.
InterpretationRecord receiver(const ClassFileOrvano &recording, int16_t channel) {
    InterpretationRecord r;
    r.distance = recording.distanza(channel);
    r.time = recording.getSampleTime(Vb::clng(Vb::val(recording.peak(channel))));
    return r;
}

} // namespace

bool initializeInterpretingData(const ClassFileOrvano &recording, InterpretationTable &data) {
    ModuleError::Trace t(kObject, QStringLiteral("initializeInterpretingData"));
    const int16_t n = recording.numerocanali();
    // One record per channel plus record 0; a negative channel count still leaves the single shot
    // record.
    data.assign(static_cast<size_t>(std::max<int16_t>(n, 0)) + 1, InterpretationRecord{});
    bool decreasing = true, increasing = true;
    // With zero or one channel the loop never runs and both flags stay true, so the decreasing
    // branch fills the lone record and the call returns true.
    for (int c = 2; c <= n; ++c) {
        const double before = recording.distanza(static_cast<int16_t>(c - 1));
        const double here = recording.distanza(c);
        decreasing = decreasing && here < before;
        increasing = increasing && here > before;
    }
    if (decreasing) {
        // Decreasing distances are stored back to front so the records still run by increasing
        // distance: with 3 channels, channel 1 goes to record 3.
        for (int c = 1; c <= n; ++c)
            data[static_cast<size_t>(n - c + 1)] = receiver(recording, c);
    } else if (increasing) {
        for (int c = 1; c <= n; ++c)
            data[static_cast<size_t>(c)] = receiver(recording, c);
    }
    data[0] = InterpretationRecord{};
    return decreasing || increasing;
}

void interpretReflectionData(InterpretationTable &data) {
    ModuleError::Trace t(kObject, QStringLiteral("interpretReflectionData"));
    const int n = static_cast<int>(data.size()) - 1;
    double previousDistance = 0, previousTime = 0;
    for (int i = 1; i <= n; ++i) {
        InterpretationRecord &r = data[static_cast<size_t>(i)];
        // Each stretch starts at the record before it, and the first starts at the shot at
        // distance 0 and time 0. The result is rounded to one decimal: 10 m in 0.005 s gives 2000.
        // When two picks have the same time, the record's velocity is left as it was.
        if (r.time != previousTime)
            r.velocity =
                Vb::round(std::abs(r.distance - previousDistance) / (r.time - previousTime) * 10) / 10;
        previousDistance = r.distance;
        previousTime = r.time;
    }

    double depth = 0;
    // Depth accumulates over the boundary between records i and i+1 as d/2·√((v2−v1)/(v2+v1)): d =
    // 20, v1 = 500 and v2 = 1500 add 10·√0.5 ≈ 7.07 m. Equal velocities add nothing, and record n
    // is never given a depth here.
    for (int i = 1; i <= n - 1; ++i) {
        const double vUpper = data[static_cast<size_t>(i)].velocity;
        double vLower = data[static_cast<size_t>(i + 1)].velocity;
        bool inversion = false;
        // A slower lower layer is replaced by one 20% faster than the upper layer for this
        // boundary, and the loop stops after it, so the deeper records keep the depth they already
        // had.
        if (vLower < vUpper) {
            vLower = 1.2 * vUpper;
            inversion = true;
        }
        if (vLower - vUpper != 0 && vLower + vUpper != 0)
            depth += std::abs(data[static_cast<size_t>(i)].distance) / 2 *
                     std::sqrt(std::abs((vLower - vUpper) / (vLower + vUpper)));
        data[static_cast<size_t>(i)].depth = depth;
        // Earlier records with the same velocity form one layer and share its bottom depth.
        for (int k = i - 1;
             k >= 1 && data[static_cast<size_t>(k)].velocity == data[static_cast<size_t>(i)].velocity; --k)
            data[static_cast<size_t>(k)].depth = depth;
        if (inversion)
            break;
    }
}

int inversionIndex(const InterpretationTable &data) {
    // Starts at record 1, which is compared with the shot record of velocity 0, so only a negative
    // velocity can make record 1 the answer.
    for (size_t i = 1; i < data.size(); ++i)
        if (data[i].velocity < data[i - 1].velocity)
            return static_cast<int>(i);
    return 0;
}

QString inversionText(const InterpretationTable &data) {
    const int i = inversionIndex(data);
    return i > 0 ? Vb::str(i) : QStringLiteral("-");
}

QString scaleText(double value) {
    // Floors to one decimal: 7.07 becomes 70.7, is floored to 70, and gives 7.
    return Vb::cstr(Vb::vbInt(value * 10) / 10);
}

void printScale(double value, double x, double y, bool isLeft, PictureBox *picture) {
    ModuleError::Trace t(kObject, QStringLiteral("printScale"));
    ModuleGraphic2::printTextOnPicturebox(picture, scaleText(value), isLeft ? 1 : -1, 0, x, y);
}

void drawStratigraphy(const InterpretationTable &data, PictureBox *image, PictureBox *container,
                      int selectedEntry, QLabel *inversionLabel) {
    ModuleError::Trace t(kObject, QStringLiteral("drawStratigraphy"));
    const int n = static_cast<int>(data.size()) - 1;
    double maxV = 0;
    float maxDepth = 0;
    // The grey scale is relative to the fastest record that has a depth. Any record drawn below
    // has a positive velocity and depth, so both maxima are positive whenever they divide.
    for (int i = 1; i <= n; ++i) {
        const InterpretationRecord &r = data[static_cast<size_t>(i)];
        if (r.depth != 0 && r.velocity > maxV)
            maxV = r.velocity;
        if (static_cast<float>(r.depth) > maxDepth)
            maxDepth = static_cast<float>(r.depth);
    }

    container->cls();
    image->cls();
    // The current point starts at the top-left corner, so each box runs from the previous boundary
    // down to the new one.
    image->pset(0, 0);
    // The image's place and width in the container's units.
    const double imageLeft = container->pixelsToWidth(image->x());
    const double imageTop = container->pixelsToHeight(image->y());
    const double imageWidth = container->pixelsToWidth(image->width());
    std::vector<float> boundaries;
    for (int i = 0; i <= n; ++i) {
        const InterpretationRecord &r = data[static_cast<size_t>(i)];
        if (!(r.velocity > 0 && r.depth > 0))
            continue;
        const float y = static_cast<float>(image->scaleHeight()) * static_cast<float>(r.depth) / maxDepth;
        // With a velocity of 500 and a maximum of 1500 the grey level is 85; the fastest layer is
        // white.
        const int g = static_cast<int>(Vb::vbInt(r.velocity * 255 / maxV));
        image->box(image->currentX(), image->currentY(), image->scaleWidth(), y, QColor(g, g, g), true);
        image->pset(0, y);
        boundaries.push_back(y);
        const double yInContainer = imageTop + container->pixelsToHeight(image->heightToPixels(y));
        printScale(r.depth, imageLeft, yInContainer, true, container);
        printScale(r.velocity, imageLeft + imageWidth, yInContainer, false, container);
    }
    // Boundaries are drawn after every fill so that no later box covers them.
    for (const float y : boundaries)
        image->line(0, y, image->scaleWidth(), y, Qt::black);
    // selectedEntry counts drawn boundaries from 1, not table records; an index out of range draws
    // no highlight.
    if (selectedEntry >= 1 && static_cast<size_t>(selectedEntry) <= boundaries.size()) {
        const float y = boundaries[static_cast<size_t>(selectedEntry - 1)];
        image->line(0, y, image->scaleWidth(), y, QColor(0, 192, 192));
    }
    image->refresh();
    if (inversionLabel)
        inversionLabel->setText(inversionText(data));
}

} // namespace ModuleInterpretation
