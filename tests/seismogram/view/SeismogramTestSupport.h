#pragma once
// Shared helpers of the seismogram view tests: a log of a view's signals, small
// recordings made in memory, and pixel reads.

#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "ModuleError.h"
#include "PictureBox.h"

#include <QImage>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace seismotest {

// Every signal of a view, in order, as short texts: "changed(0,1)", "zoom(100,200)",
// "line", "missing", "shown(0,3,6)".
class ViewLog {
public:
    explicit ViewLog(ClassOrvanoGraphic &view) {
        QObject::connect(&view, &ClassOrvanoGraphic::propertyChanged, [this](bool r, bool d) {
            events << QStringLiteral("changed(%1,%2)").arg(int(r)).arg(int(d));
        });
        QObject::connect(&view, &ClassOrvanoGraphic::zoom, [this](qint32 a, qint32 b) {
            events << QStringLiteral("zoom(%1,%2)").arg(a).arg(b);
        });
        QObject::connect(&view, &ClassOrvanoGraphic::LineZoom, [this] { events << QStringLiteral("line"); });
        QObject::connect(&view, &ClassOrvanoGraphic::numberOfArrayItemsMissing, [this, &view] {
            events << QStringLiteral("missing");
            if (sizeOnMissing >= 0)
                view.initArrays(sizeOnMissing);
        });
        QObject::connect(&view, &ClassOrvanoGraphic::channelsShownChanged,
                         [this](bool all, qint16 f, qint16 l) {
                             events << QStringLiteral("shown(%1,%2,%3)").arg(int(all)).arg(f).arg(l);
                         });
    }
    QStringList take() {
        QStringList out = events;
        events.clear();
        return out;
    }
    QStringList events;
    int sizeOnMissing = -1; // >= 0: answer numberOfArrayItemsMissing with initArrays(n)
};

// A recording of `channels` x `samples` at `sps`, with sample j of channel c from
// `value(c, j)`, enabled channels and references computed.
inline std::unique_ptr<ClassFileOrvano> makeRecording(int channels, int32_t samples, int32_t sps,
                                                      const std::function<int32_t(int, int32_t)> &value) {
    auto r = std::make_unique<ClassFileOrvano>();
    r->setTypeAsAcquisition();
    r->setSps(sps);
    r->initialize(static_cast<int16_t>(channels), samples);
    for (int c = 1; c <= channels; ++c) {
        r->setAbilitato(static_cast<int16_t>(c), true);
        auto s = r->channelSamples(static_cast<int16_t>(c));
        for (int32_t j = 0; j < samples; ++j)
            s[static_cast<size_t>(j)] = value(c, j);
    }
    r->calcola_riferimenti();
    return r;
}

inline QRgb pixel(const PictureBox &picture, int x, int y) {
    return picture.image().pixel(x, y) | 0xFF000000u;
}

// A fresh procedure trace, and an Abort of the error box that fails the test.
class TraceGuard : public ::testing::Test {
protected:
    void SetUp() override {
        ModuleError::resetForTests();
        ModuleError::setAbortAction([] { ADD_FAILURE() << "the error box was answered Abort"; });
    }
    void TearDown() override {
        ModuleError::setAbortAction(nullptr);
        ModuleError::resetForTests();
    }
};

} // namespace seismotest
