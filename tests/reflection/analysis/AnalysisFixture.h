#pragma once
// A synthetic CMP gather made in memory for the reflection analysis tests: a
// spread of receivers every 10 m, a shot where the test puts it, and traces of a
// few decaying wavelets with a trend, so that every function of the chain
// changes them. Dialogs are scripted and the program folder is a fresh one.

#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "ModuleError.h"
#include "ReflectionAnalysisModel.h"
#include "TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

struct Gather {
    int channels = 12;
    int32_t samples = 500;
    int32_t sps = 1000;
    double shotX = 0; // receivers at 10, 20, ... m
    double firstX = 10;
};

inline std::unique_ptr<ClassFileOrvano> makeGather(const Gather &g, const QString &fullName) {
    auto r = std::make_unique<ClassFileOrvano>();
    r->setTypeAsCmpStacking();
    r->setData(QStringLiteral("01/02/2024"));
    r->setOra(QStringLiteral("10:00:00"));
    r->setSps(g.sps);
    r->setLabel(QStringLiteral("CMP"));
    r->setShotX(QString::number(g.shotX, 'g', 17));
    r->setShotY(QStringLiteral("0"));
    r->setShotZ(QStringLiteral("0"));
    r->initialize(static_cast<int16_t>(g.channels), g.samples);
    for (int16_t c = 1; c <= g.channels; ++c) {
        r->setAbilitato(c, true);
        r->setCoordinataX(c, QString::number(g.firstX + 10.0 * (c - 1), 'g', 17));
        r->setCoordinataY(c, QStringLiteral("0"));
        r->setCoordinataZ(c, QStringLiteral("0"));
        r->setDescrizione(c, QStringLiteral("ch%1").arg(c));
        for (int32_t s = 0; s < g.samples; ++s) {
            const double t = s / static_cast<double>(g.sps);
            double v = 300.0 * s / g.samples + 40.0 * c;
            for (double t0 : {0.05 + 0.004 * c, 0.2 + 0.002 * c, 0.33})
                if (t >= t0)
                    v += 20000.0 * std::exp(-(t - t0) * 40.0) * std::sin(2 * M_PI * 45.0 * (t - t0));
            v += 800.0 * std::sin(2 * M_PI * 180.0 * t + c);
            r->setCampione(c, s, static_cast<int32_t>(std::lround(v)));
        }
    }
    r->setNome(fullName);
    r->calcola_riferimenti();
    return r;
}

// A functions list whose "NMOs" line holds `picks` picks, in order: pick k
// (from 1) at listPickTime(k) and 1500 + k m/s.
inline double listPickTime(int k) {
    return 0.01 + 0.0002 * (k - 1);
}
inline QByteArray listOfPicks(int picks) {
    QByteArray line = "NMOs";
    for (int k = 1; k <= picks; ++k)
        line += "; " + QByteArray::number(listPickTime(k), 'f', 4) + "; " + QByteArray::number(1500 + k);
    return line + "\r\n";
}

class AnalysisFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ModuleError::resetForTests();
        ModuleError::setAbortAction([] { ADD_FAILURE() << "the error box was answered Abort"; });
    }
    void TearDown() override {
        model.reset();
        ModuleError::setAbortAction(nullptr);
        ModuleError::resetForTests();
    }

    ReflectionAnalysisModel &open(const Gather &g = Gather(), int language = 0) {
        gather = makeGather(g, home.file(QStringLiteral("gather.orv")));
        view = std::make_unique<ClassOrvanoGraphic>();
        view->initializeGlobalParameters(true, true, true, false, 0);
        view->initArrays(g.channels);
        model = std::make_unique<ReflectionAnalysisModel>(*gather, *view, language);
        return *model;
    }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<ClassFileOrvano> gather;
    std::unique_ptr<ClassOrvanoGraphic> view;
    std::unique_ptr<ReflectionAnalysisModel> model;
};
