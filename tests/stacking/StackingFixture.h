#pragma once
// Common set-up of the stacking tests: a fresh program folder, scripted dialogs,
// a clean procedure trace, and tiny recordings written by the test.

#include "ClassFileOrvano.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "RecordingSettings.h"
#include "TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>
#include <vector>

// What the tiny recordings of a test differ in besides their samples.
struct Shape {
    int32_t sps = 1000;
    QString pretrigger;
    QString date = QStringLiteral("01/02/2024");
    QString time = QStringLiteral("10:00:00");
    QString label = QStringLiteral("Shot");
};

class StackingFixture : public ::testing::Test {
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

    // A recording whose channel c holds values[c - 1], every channel enabled and
    // given an offset and an X coordinate c.
    QString write(const QString &name, const std::vector<std::vector<int32_t>> &values,
                  const Shape &shape = Shape()) {
        ClassFileOrvano r;
        r.setTypeAsAcquisition();
        r.setData(shape.date);
        r.setOra(shape.time);
        r.setSps(shape.sps);
        r.setLabel(shape.label);
        r.setPretrigger(shape.pretrigger);
        r.initialize(static_cast<int16_t>(values.size()),
                     values.empty() ? 0 : static_cast<int32_t>(values.front().size()));
        for (size_t c = 0; c < values.size(); ++c) {
            const auto ch = static_cast<int16_t>(c + 1);
            r.setAbilitato(ch, true);
            r.setOffset(ch, QStringLiteral("3.5"));
            r.setCoordinataX(ch, QString::number(ch));
            r.setChannelSamples(ch, values[c]);
        }
        r.setNome(path(name));
        EXPECT_TRUE(r.crea() && r.Scrivi());
        return path(name);
    }

    QStringList orvFiles() const { return QDir(home.path()).entryList({QStringLiteral("*.orv")}); }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
};
