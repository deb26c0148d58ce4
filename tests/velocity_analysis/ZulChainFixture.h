/*
 * Gives the ZUL chain tests a recording and a viewer to work on. makeShot fills a ClassFileOrvano
 * sample by sample from a ShotSpec, then names it. ZulFixture turns an error box answered Abort
 * into a test failure for the length of each test. makeRecording builds the recording inside the
 * temporary program folder, together with a ClassOrvanoGraphic sized to the same channel count.
 * Both shot and view stay null until a test calls makeRecording.
 */
#pragma once
// A shot record made in memory for the ZUL analysis tests: a few channels of
// decaying wavelets over a trend and a 180 Hz hum, so that filters and IAGC
// change every channel. Dialogs are scripted and the program folder is fresh.

#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "ModuleError.h"
#include "TestSupport.h"

#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

// The defaults give six channels of 1000 samples at 1000 samples per second, which is one second
// of data.
struct ShotSpec {
    int channels = 6;
    int32_t samples = 1000;
    int32_t sps = 1000;
};

// Channels are numbered from 1. Receivers start at x 0 and are spaced 2.5 apart, and the shot sits
// at x -5, so channel 3 lies at x 5.
inline std::unique_ptr<ClassFileOrvano> makeShot(const ShotSpec &spec, const QString &fullName) {
    auto r = std::make_unique<ClassFileOrvano>();
    r->setTypeAsAcquisition();
    r->setData(QStringLiteral("01/02/2024"));
    r->setOra(QStringLiteral("10:00:00"));
    r->setSps(spec.sps);
    r->setLabel(QStringLiteral("Shot"));
    r->setShotX(QStringLiteral("-5"));
    r->setShotY(QStringLiteral("0"));
    r->setShotZ(QStringLiteral("0"));
    // The arrays are sized here, before any per-channel setter or setCampione runs.
    r->initialize(static_cast<int16_t>(spec.channels), spec.samples);
    for (int16_t c = 1; c <= spec.channels; ++c) {
        r->setAbilitato(c, true);
        r->setCoordinataX(c, QString::number(2.5 * (c - 1)));
        r->setCoordinataY(c, QStringLiteral("0"));
        r->setCoordinataZ(c, QStringLiteral("0"));
        r->setDescrizione(c, QStringLiteral("ch%1").arg(c));
        for (int32_t s = 0; s < spec.samples; ++s) {
            const double t = s / static_cast<double>(spec.sps);
            // t is in seconds. The trend rises from 0 to 200 across the record and is raised by 30
            // per channel, so channel 2 at sample 500 of 1000 starts from 100 + 60 = 160.
            double v = 200.0 * s / spec.samples + 30.0 * c;
            // There are three arrivals, each a 40 Hz sine of amplitude 20000 that decays at rate
            // 30 per second and is added only from its onset: channel 1's first onset is at 0.054
            // s, its second at 0.252 s, and the third is at 0.6 s on every channel.
            for (double t0 : {0.05 + 0.004 * c, 0.25 + 0.002 * c, 0.6})
                if (t >= t0)
                    v += 20000.0 * std::exp(-(t - t0) * 30.0) * std::sin(2 * M_PI * 40.0 * (t - t0));
            // The hum's phase is shifted by c radians, so no two channels carry the same hum.
            v += 900.0 * std::sin(2 * M_PI * 180.0 * t + c);
            // The sum is rounded to the nearest integer before it is stored.
            r->setCampione(c, s, static_cast<int32_t>(std::lround(v)));
        }
    }
    r->setNome(fullName);
    r->calcola_riferimenti();
    return r;
}

class ZulFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The error state is reset before each test, and Abort is turned into a test failure
        // instead of whatever the module would otherwise do.
        ModuleError::resetForTests();
        ModuleError::setAbortAction([] { ADD_FAILURE() << "the error box was answered Abort"; });
    }
    void TearDown() override {
        // The abort action is cleared before the reset, so the lambda does not outlive the test
        // that set it.
        ModuleError::setAbortAction(nullptr);
        ModuleError::resetForTests();
    }

    void makeRecording(const ShotSpec &spec = ShotSpec()) {
        shot = makeShot(spec, home.file(QStringLiteral("shot.orv")));
        view = std::make_unique<ClassOrvanoGraphic>();
        view->initializeGlobalParameters(true, true, true, false, 1);
        // The viewer's arrays must match the shot's channel count.
        view->initArrays(spec.channels);
    }

    // The fresh program folder holds shot.orv and any list files a test saves.
    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<ClassFileOrvano> shot;
    std::unique_ptr<ClassOrvanoGraphic> view;
};
