/*
 * Gives each reflection survey test a temporary program folder and scripted dialogs as members,
 * and a way to write and read small shot recordings. SetUp resets the error module, makes any
 * Abort answer to an error box fail the test and sets the recording file-name requirement to 0;
 * TearDown restores that setting to 1 and undoes the rest. writeShot turns a Shot into an
 * acquisition recording in the program folder, or in a given folder, and returns its full path.
 * read loads a recording back, and path gives a name's full path inside the program folder.
 */
#pragma once
// Common set-up of the reflection survey tests: a fresh program folder,
// scripted dialogs, a clean procedure trace, and small shot recordings written
// by the test.

#include "ClassFileOrvano.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "RecordingSettings.h"
#include "TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Aggregate order matters to the tests: shot X, receivers, samples, sps, sample count and
// inverted, as in {0, {2}, {}, 1000, 8}.
struct Shot {
    double shotX = 0;
    std::vector<double> receivers;             // channel c at receivers[c - 1]
    // When there are fewer vectors than receivers, the missing channels are filled with c*100 + s;
    // for example, channel 2 sample 3 holds 203.
    std::vector<std::vector<int32_t>> samples; // per channel; empty: channel c holds c*100 + s
    int32_t sps = 1000;
    int32_t numberOfSamples = 8;
    QString inverted = QStringLiteral("No");
};

class ReflectionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ModuleError::resetForTests();
        ModuleError::setAbortAction([] { ADD_FAILURE() << "the error box was answered Abort"; });
        RecordingSettings::setFileNameRequired(0);
    }
    void TearDown() override {
        RecordingSettings::setFileNameRequired(1);
        ModuleError::setAbortAction(nullptr);
        ModuleError::resetForTests();
    }

    QString path(const QString &name) const { return home.file(name); }

    // Seventeen significant digits let a coordinate such as 10.0004 be read back as the same
    // double.
    static QString number(double v) { return QString::number(v, 'g', 17); }

    QString writeShot(const QString &name, const Shot &shot, const QString &folder = QString()) {
        ClassFileOrvano r;
        r.setTypeAsAcquisition();
        r.setData(QStringLiteral("01/02/2024"));
        r.setOra(QStringLiteral("10:00:00"));
        r.setSps(shot.sps);
        r.setLabel(QStringLiteral("Shot"));
        r.setShotX(number(shot.shotX));
        r.setShotY(QStringLiteral("0"));
        r.setShotZ(QStringLiteral("0"));
        // The recording keeps its channel count as int16, so the receivers must fit in it.
        const auto n = static_cast<int16_t>(shot.receivers.size());
        r.initialize(n, shot.numberOfSamples);
        for (int16_t c = 1; c <= n; ++c) {
            r.setAbilitato(c, true);
            r.setCoordinataX(c, number(shot.receivers[static_cast<size_t>(c - 1)]));
            r.setCoordinataY(c, QStringLiteral("0"));
            r.setCoordinataZ(c, QStringLiteral("0"));
            r.setDescrizione(c, QStringLiteral("ch%1").arg(c));
            r.setGuadagno(c, QStringLiteral("1"));
            r.setInvertito(c, shot.inverted);
            r.setPeak(c, QStringLiteral("0"));
            std::vector<int32_t> v;
            if (shot.samples.size() >= static_cast<size_t>(c)) {
                v = shot.samples[static_cast<size_t>(c - 1)];
            } else {
                for (int32_t s = 0; s < shot.numberOfSamples; ++s)
                    v.push_back(c * 100 + s);
            }
            r.setChannelSamples(c, v);
        }
        const QString full = (folder.isEmpty() ? home.path() : folder) + QLatin1Char('/') + name;
        r.setNome(full);
        // EXPECT rather than ASSERT: the path is returned even when writing failed, and the test
        // goes on.
        EXPECT_TRUE(r.crea() && r.Scrivi());
        return full;
    }

    static std::unique_ptr<ClassFileOrvano> read(const QString &fullName) {
        auto r = std::make_unique<ClassFileOrvano>();
        r->setNome(fullName);
        // A failed read marks the test failed but still returns the object.
        EXPECT_TRUE(r->leggi()) << fullName.toStdString();
        return r;
    }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
};
