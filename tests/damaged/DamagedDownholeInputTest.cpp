// Damaged survey files of the downhole wizard go through the opening of the
// survey and its processing: a recording block whose section line is damaged
// (a letter more, or 2,000,000 accented letters after it). None may crash or
// show the run-time error box; the user is told in the user's language (Italian
// here), and the survey file keeps every recording it listed.

#include "ClassConfiguration.h"
#include "ClassFileOrvano.h"
#include "DownholeProcessing.h"
#include "DownholeWizard.h"
#include "ModuleDownhole.h"
#include "ModuleError.h"
#include "RecordingSettings.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

constexpr int kItalian = 1;

class DamagedDownholeInput : public ::testing::Test {
protected:
    void SetUp() override {
        ModuleError::resetForTests();
        ModuleError::setAbortAction([] { ADD_FAILURE() << "the run-time error box was answered Abort"; });
        RecordingSettings::setFileNameRequired(0);
        downholeWizardSteps() = DownholeWizardSteps();
    }
    void TearDown() override {
        downholeWizardSteps() = DownholeWizardSteps();
        RecordingSettings::setFileNameRequired(1);
        ModuleError::setAbortAction(nullptr);
        ModuleError::resetForTests();
    }

    // A recording of three channels and a few samples.
    static void writeRecording(const QString &path, int base) {
        ClassFileOrvano r;
        r.setTypeAsAcquisition();
        r.setData(QStringLiteral("01/02/2024"));
        r.setOra(QStringLiteral("10:00:00"));
        r.setSps(1000);
        r.initialize(3, 8);
        r.inizializzaCampioni();
        for (int16_t c = 1; c <= 3; ++c) {
            r.setAbilitato(c, true);
            std::vector<int32_t> v(8);
            for (int k = 0; k < 8; ++k)
                v[static_cast<size_t>(k)] = base + 100 * c + k;
            r.setChannelSamples(c, v);
        }
        r.setNome(path);
        ASSERT_TRUE(r.crea() && r.Scrivi()) << path.toStdString();
    }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
};

TEST_F(DamagedDownholeInput, ASurveyWithADamagedRecordingBlockIsOpenedAndProcessedWithoutLosingIt) {
    const QString folder = home.file(QStringLiteral("pozzo"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/survey.cdh");
    // Two depths, three shots each; every S shot has its horizontal channel.
    DownholeSurvey survey;
    survey.configuration = std::make_shared<ClassConfiguration>();
    survey.maximumDepth = 1;
    survey.step = 1;
    survey.fileNameV = QStringLiteral("V.orv");
    survey.fileNameH = QStringLiteral("H.orv");
    survey.elaborationInvertAndSum = true;
    const char *types = "PLR";
    QStringList names;
    for (int depth = 0; depth <= 1; ++depth)
        for (int16_t type = 0; type < 3; ++type) {
            const QString name = QStringLiteral("d_%1_%2.orv").arg(QLatin1Char(types[type])).arg(depth);
            writeRecording(folder + QLatin1Char('/') + name, 10 * depth + type);
            auto entry = std::make_shared<ClassFileDownhole>();
            entry->depth = depth;
            entry->shotType = type;
            entry->fileName = name;
            entry->setHorizontalChannel(type == 0 ? -1 : 2);
            survey.listFiles.push_back(entry);
            names << name;
        }

    const struct {
        const char *name;
        QString marker;
    } cases[] = {
        {"a letter more", QStringLiteral("FileDownHoleClassX")},
        {"2,000,000 accents", QStringLiteral("FileDownHoleClass") + QString(2000000, QChar(0xE9))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ModuleDownhole::saveDownholeList(survey, file));
        QString text;
        ASSERT_TRUE(TextFile::readText(file, text));
        const QString block = QStringLiteral("FileDownHoleClass\r\nVersion=1\r\nDepth=0\r\nShot type=2\r\n"
                                             "File name=d_R_0.orv\r\n");
        ASSERT_EQ(text.count(block), 1);
        text.replace(block, c.marker + block.mid(17));
        ASSERT_TRUE(TextFile::writeText(file, text));
        dialogs.clear();

        // Opened: the shot step (a shot is missing) hands over to the processing.
        DownholeWizardSteps &steps = downholeWizardSteps();
        std::vector<int> visited;
        steps.shot = [&](DownholeSurvey &, int) -> int16_t {
            visited.push_back(ModuleDownhole::kStepShot);
            return 2;
        };
        steps.processing = [&](DownholeSurvey &opened, int language) -> int16_t {
            visited.push_back(ModuleDownhole::kStepProcessing);
            DownholeProcessing::createFiles(opened, language);
            return 0;
        };
        ModuleDownhole::downholeOpen(file, kItalian, true, false, false, 0);
        EXPECT_EQ(visited, (std::vector<int>{ModuleDownhole::kStepShot, ModuleDownhole::kStepProcessing}));

        ASSERT_FALSE(dialogs.shown().empty());
        for (const auto &box : dialogs.shown())
            EXPECT_FALSE(box.title.contains(QStringLiteral("Runtime error"))) << box.text.toStdString();
        const QString told = dialogs.shown()[0].text;
        EXPECT_TRUE(
            told.startsWith(QStringLiteral("Il file dell'indagine ") + QDir::toNativeSeparators(file)))
            << told.left(200).toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral(": d_R_0.orv"))) << told.left(200).toStdString();
        EXPECT_LT(told.size(), 1000);

        // Every recording the file listed is still listed, the damaged line with it.
        QString after;
        ASSERT_TRUE(TextFile::readText(file, after));
        for (const QString &name : names)
            EXPECT_EQ(after.count(QStringLiteral("\r\nFile name=") + name + QStringLiteral("\r\n")), 1)
                << name.toStdString();
        EXPECT_TRUE(after.contains(QStringLiteral("\r\n") + c.marker + QStringLiteral("\r\n")));
    }
}

} // namespace
