#pragma once
// Common set-up of the tests of the viewer's file commands and tools: a fresh
// program folder, scripted dialogs, a clean procedure trace, an Abort answer
// that fails the test, and small recordings made here.

#include "ClassFileOrvano.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "RecordingSettings.h"
#include "TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

class ViewerToolsFixture : public ::testing::Test {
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

    static QByteArray fileBytes(const QString &name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A recording of `channels` receivers 5 m apart from 5 m, at `sps`, with
    // samples that differ per channel and position.
    static void makeRecording(ClassFileOrvano &r, int16_t channels, int32_t samples, int32_t sps = 1000) {
        r.setTypeAsAcquisition();
        r.setData(QStringLiteral("05/03/2014"));
        r.setOra(QStringLiteral("14:07:09"));
        r.setSps(sps);
        r.setLabel(QStringLiteral("Line 1"));
        r.setShotX(QStringLiteral("0"));
        r.setShotY(QStringLiteral("0"));
        r.setShotZ(QStringLiteral("0"));
        r.setNote(QStringLiteral("first line\r\nsecond line"));
        r.initialize(channels, samples);
        for (int16_t c = 1; c <= channels; ++c) {
            r.setAbilitato(c, true);
            r.setCoordinataX(c, QString::number(5 * c));
            r.setCoordinataY(c, QStringLiteral("0"));
            r.setCoordinataZ(c, QStringLiteral("0"));
            r.setRitardo(c, QString::number(c));
            r.setGuadagno(c, QString::number(10 + c));
            r.setInvertito(c, QStringLiteral("No"));
            auto s = r.channelSamples(c);
            for (size_t j = 0; j < s.size(); ++j)
                s[j] = static_cast<int32_t>(
                    (static_cast<int64_t>(c) * 7919 + static_cast<int64_t>(j) * 104729) % 20001 - 10000);
        }
    }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
};
