#pragma once
// A small shot record made in memory for the single-recording velocity
// analysis tests: a few channels of decaying wavelets over a slow trend and a
// high-frequency hum, so that filters and IAGC change every channel. Dialogs
// are scripted and the program folder is a fresh one.

#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "ModuleError.h"
#include "TestSupport.h"
#include "ZulAnalysis.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

struct Shot {
    int channels = 3;
    int32_t samples = 1000;
    int32_t sps = 1000;
};

inline std::unique_ptr<ClassFileOrvano> makeShot(const Shot &s, const QString &fullName) {
    auto r = std::make_unique<ClassFileOrvano>();
    r->setTypeAsAcquisition();
    r->setData(QStringLiteral("01/02/2024"));
    r->setOra(QStringLiteral("10:00:00"));
    r->setSps(s.sps);
    r->setLabel(QStringLiteral("Shot"));
    r->initialize(static_cast<int16_t>(s.channels), s.samples);
    for (int16_t c = 1; c <= s.channels; ++c) {
        r->setAbilitato(c, true);
        r->setCoordinataX(c, QString::number(2.0 * c));
        r->setCoordinataY(c, QStringLiteral("0"));
        r->setCoordinataZ(c, QStringLiteral("0"));
        r->setDescrizione(c, QStringLiteral("ch%1").arg(c));
        for (int32_t i = 0; i < s.samples; ++i) {
            const double t = i / static_cast<double>(s.sps);
            double v = 200.0 * i / s.samples - 30.0 * c;
            for (double t0 : {0.05 + 0.003 * c, 0.21 + 0.002 * c, 0.42})
                if (t >= t0)
                    v += 15000.0 * std::exp(-(t - t0) * 30.0) * std::sin(2 * M_PI * 40.0 * (t - t0));
            v += 600.0 * std::sin(2 * M_PI * 170.0 * t + c);
            r->setCampione(c, i, static_cast<int32_t>(std::lround(v)));
        }
    }
    r->setNome(fullName);
    r->calcola_riferimenti();
    return r;
}

inline QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class ZulFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ModuleError::resetForTests();
        ModuleError::setAbortAction([] { ADD_FAILURE() << "the error box was answered Abort"; });
    }
    void TearDown() override {
        analyses.clear();
        ModuleError::setAbortAction(nullptr);
        ModuleError::resetForTests();
    }

    // A new analysis of the fixture's recording (made on first use), as the
    // viewer opens it.
    ZulAnalysis &open(int language = 0, const Shot &s = Shot()) {
        if (!shot) {
            shot = makeShot(s, home.file(QStringLiteral("shot.orv")));
            viewerView = std::make_unique<ClassOrvanoGraphic>();
            viewerView->initializeGlobalParameters(true, true, true, false, 0);
            viewerView->initArrays(s.channels);
        }
        analyses.push_back(std::make_unique<ZulAnalysis>(*shot, *viewerView, language));
        return *analyses.back();
    }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<ClassFileOrvano> shot;
    std::unique_ptr<ClassOrvanoGraphic> viewerView;
    std::vector<std::unique_ptr<ZulAnalysis>> analyses;
};
