#pragma once
// Common set-up of the file-management tests: a fresh folder, scripted dialogs,
// automatic names without the save question, a clock that moves one second at
// every reading, the program-wide values back at their defaults, and an Abort
// answer of the error box that fails the test instead of ending the process.

#include "ClassFileOrvano.h"
#include "Clock.h"
#include "FileManagementSettings.h"
#include "ModuleError.h"
#include "ModuleFormSave.h"
#include "RecordingFixture.h"
#include "RecordingSettings.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Texts in the failure messages as texts.
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

class FileManagementFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ModuleError::resetForTests();
        ModuleError::setAbortAction([] { ADD_FAILURE() << "the error box was answered Abort"; });
        RecordingSettings::setFileNameRequired(0);
        ModuleFormSave::setSaveDialog(nullptr);
        FileManagementSettings::values() = FileManagementSettings::Values{};
        Clock::setSource([this] {
            m_now = m_now.addSecs(1);
            return m_now;
        });
    }
    void TearDown() override {
        Clock::setSource({});
        FileManagementSettings::values() = FileManagementSettings::Values{};
        ModuleFormSave::setSaveDialog(nullptr);
        RecordingSettings::setFileNameRequired(1);
        ModuleError::setAbortAction(nullptr);
        ModuleError::resetForTests();
    }

    QString path(const QString &name) const { return home.file(name); }

    // Writes a recording of the shape; `edit` may change it before it is saved.
    QString write(const QString &name, int channels, int samples, int sps,
                  const std::function<int32_t(int, int)> &value,
                  const std::function<void(ClassFileOrvano &)> &edit = {}) {
        auto r = filestest::makeRecording(channels, samples, sps, value);
        if (edit)
            edit(*r);
        const QString p = path(name);
        EXPECT_TRUE(filestest::saveRecording(*r, p)) << name.toStdString();
        return p;
    }

    // The recording read back whole by the recording reader; null when it cannot be read.
    static std::unique_ptr<ClassFileOrvano> readBack(const QString &p) {
        auto r = std::make_unique<ClassFileOrvano>();
        r->setNome(p);
        if (!r->leggi())
            return nullptr;
        return r;
    }

    static bool exists(const QString &p) { return QFileInfo::exists(p); }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    QDateTime m_now{QDate(2019, 3, 4), QTime(10, 22, 4)};
};
