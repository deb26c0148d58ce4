#pragma once
// Common set-up of the recording tests: a fresh program folder, scripted dialogs,
// a clean procedure trace, and an Abort answer that fails the test instead of
// ending the process.

#include "ClassFileOrvano.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

class RecordingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ModuleError::resetForTests();
        ModuleError::setAbortAction([] { ADD_FAILURE() << "the error box was answered Abort"; });
    }
    void TearDown() override {
        ModuleError::setAbortAction(nullptr);
        ModuleError::resetForTests();
    }

    QString path(const QString &name) const { return home.file(name); }

    // A recording of the given shape with samples that differ per channel and
    // position, in the full 32-bit range.
    static void fillRecording(ClassFileOrvano &r, int16_t channels, int32_t samples, bool overlapped = false,
                              bool mode24 = false) {
        if (overlapped)
            r.setTypeAsOverlapped();
        else
            r.setTypeAsAcquisition();
        r.setData(QStringLiteral("05/03/2014"));
        r.setOra(QStringLiteral("14:07:09"));
        r.setSps(2000);
        r.setLabel(QStringLiteral("Line 1"));
        r.setShotX(QStringLiteral("-2.5"));
        r.setShotY(QStringLiteral("0"));
        r.setShotZ(QStringLiteral("0"));
        r.setMode24Bit(mode24);
        r.setNote(QStringLiteral("first line\r\nsecond line"));
        r.initialize(channels, samples);
        for (int16_t c = 1; c <= channels; ++c) {
            r.setAbilitato(c, c % 5 != 0);
            r.setCoordinataX(c, QString::number(c * 2));
            r.setCoordinataY(c, QStringLiteral("0"));
            r.setCoordinataZ(c, QStringLiteral("0"));
            r.setRitardo(c, QStringLiteral("0"));
            r.setGuadagno(c, QStringLiteral("24"));
            r.setInvertito(c, c % 3 ? QStringLiteral("No") : QStringLiteral("Si"));
            if (c % 4 == 0)
                r.setOffset(c, QStringLiteral("12.5"));
            if (c % 7 == 0)
                r.setPeak(c, QString::number(c));
            auto s = r.channelSamples(c);
            for (size_t j = 0; j < s.size(); ++j) {
                const int64_t v =
                    (int64_t(c) * 2654435761LL + int64_t(j) * 40503LL) % 4294967296LL - 2147483648LL;
                s[j] = mode24 ? static_cast<int32_t>(v / 256)
                              : (overlapped ? static_cast<int32_t>(v) : static_cast<int32_t>(v / 65536));
            }
        }
    }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
};
