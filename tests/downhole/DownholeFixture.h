#pragma once
// Common set-up of the downhole tests: a fresh program folder with a survey
// folder, scripted dialogs, a clean procedure trace, and tiny recordings and
// survey files written by the test.

#include "ClassFileOrvano.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "RecordingSettings.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// Recordings are described by naming only what differs from the defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// Readable texts in the failure messages.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

struct Recording {
    int32_t sps = 1000;
    int channels = 3;
    int samples = 4;
    // Sample k of channel c; by default 1000 * c + k + base.
    int base = 0;
    std::function<int32_t(int channel, int k)> value;
    QString pretrigger = QStringLiteral("0.01");
    QString date = QStringLiteral("01/02/2024");
    QString time = QStringLiteral("10:00:00");
    bool overlapped = false;
    QString z; // every channel's Z
};

class DownholeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ModuleError::resetForTests();
        ModuleError::setAbortAction([] { ADD_FAILURE() << "the error box was answered Abort"; });
        RecordingSettings::setFileNameRequired(0);
        QDir().mkpath(survey());
    }
    void TearDown() override {
        RecordingSettings::setFileNameRequired(1);
        ModuleError::setAbortAction(nullptr);
        ModuleError::resetForTests();
    }

    // The survey folder (with a non-ASCII name) and a file in it.
    QString survey() const { return home.file(QStringLiteral("pozzo è")); }
    QString in(const QString &name) const { return QDir(survey()).filePath(name); }
    QString surveyFile() const { return in(QStringLiteral("survey.cdh")); }

    QString write(const QString &path, const Recording &shape = Recording()) {
        ClassFileOrvano r;
        if (shape.overlapped)
            r.setTypeAsOverlapped();
        else
            r.setTypeAsAcquisition();
        r.setData(shape.date);
        r.setOra(shape.time);
        r.setSps(shape.sps);
        r.setPretrigger(shape.pretrigger);
        r.initialize(static_cast<int16_t>(shape.channels), shape.samples);
        r.inizializzaCampioni();
        for (int c = 1; c <= shape.channels; ++c) {
            const auto ch = static_cast<int16_t>(c);
            r.setAbilitato(ch, true);
            r.setDescrizione(ch, QStringLiteral("Ch%1").arg(c));
            r.setGuadagno(ch, QStringLiteral("%1 dB").arg(c * 6));
            r.setPeak(ch, QString::number(c + 10));
            r.setOffset(ch, QStringLiteral("2.5"));
            r.setCoordinataX(ch, QString::number(c));
            r.setCoordinataY(ch, QStringLiteral("0"));
            r.setCoordinataZ(ch, shape.z.isEmpty() ? QStringLiteral("0") : shape.z);
            std::vector<int32_t> v(static_cast<size_t>(r.heldSampleCount()));
            for (size_t k = 0; k < v.size(); ++k)
                v[k] = shape.value ? shape.value(c, static_cast<int>(k))
                                   : 1000 * c + static_cast<int32_t>(k) + shape.base;
            r.setChannelSamples(ch, v);
        }
        r.setNome(path);
        EXPECT_TRUE(r.crea() && r.Scrivi()) << path.toStdString();
        return path;
    }

    // A survey file of records, each a list of field lines.
    void writeSurvey(const std::vector<QStringList> &records) {
        QString text;
        for (const QStringList &r : records)
            text += QStringLiteral("[INIZIO]\r\n") + r.join(QStringLiteral("\r\n")) +
                    QStringLiteral("\r\n[FINE]\r\n");
        ASSERT_TRUE(TextFile::writeText(surveyFile(), text));
    }
    static QStringList rec(const QString &depth, const QString &shot, const QString &file,
                           const QString &enabled = QStringLiteral("Si"),
                           const QString &channel = QStringLiteral("0")) {
        return {QStringLiteral("Profondita=") + depth, QStringLiteral("Battuta=") + shot,
                QStringLiteral("File=") + file, QStringLiteral("Abilitato=") + enabled,
                QStringLiteral("Canale=") + channel};
    }
    QString surveyText() const {
        QString t;
        TextFile::readText(surveyFile(), t);
        return t;
    }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
};
