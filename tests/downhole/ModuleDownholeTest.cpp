// The downhole module's survey operations: telling a wizard survey from a
// classic one, bringing recordings into the survey folder (copy question,
// missing files, a clashing file, folder references kept only where needed),
// and the compatibility of a recording with the survey.
#include "DownholeFixture.h"

#include "ClassicSurvey.h"
#include "ModuleDownhole.h"

#include <QFile>

namespace {

class ModuleDownholeTest : public DownholeFixture {};

TEST_F(ModuleDownholeTest, TellsAWizardSurveyFromAClassicOne) {
    const struct {
        const char *text;
        bool wizard;
    } cases[] = {
        {"File cdh\r\nVersion=1\r\n", true},
        {"File cdh\r\nVersion=2\r\n", true},
        {"Version=1\r\nFile cdh\r\nVersion=0\r\n", false},
        {"File cdh\r\nOther=1\r\nVersion=0\r\nVersion=1\r\n", false},
        {"[INIZIO]\r\nFile=a.orv\r\n[FINE]\r\n", false},
        {"", false},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(TextFile::writeText(surveyFile(), c.text));
        EXPECT_EQ(ModuleDownhole::checkVersionDownholeFile(surveyFile()), c.wizard) << c.text;
    }
    EXPECT_FALSE(ModuleDownhole::checkVersionDownholeFile(in("missing.cdh")));
}

TEST_F(ModuleDownholeTest, ARecordingIsCompatibleWithTheSurveysFirstOne) {
    // No survey yet, or one without records: a survey not begun.
    EXPECT_TRUE(ModuleDownhole::areCompatibleToDownholeSettings(2000, 4000, 24, surveyFile()));
    ASSERT_TRUE(TextFile::writeText(surveyFile(), "\r\n"));
    EXPECT_TRUE(ModuleDownhole::areCompatibleToDownholeSettings(2000, 4000, 24, surveyFile()));
    write(in("a.orv"), {.sps = 2000, .channels = 24, .samples = 4000});
    writeSurvey({rec("5", "P", "a.orv")});
    EXPECT_TRUE(ModuleDownhole::areCompatibleToDownholeSettings(2000, 4000, 24, surveyFile()));
    EXPECT_FALSE(ModuleDownhole::areCompatibleToDownholeSettings(2000, 4000, 12, surveyFile()));
    EXPECT_FALSE(ModuleDownhole::areCompatibleToDownholeSettings(1000, 4000, 24, surveyFile()));
    EXPECT_FALSE(ModuleDownhole::areCompatibleToDownholeSettings(2000, 2000, 24, surveyFile()));
    // A first recording that cannot be read, or lies outside the folder, matches nothing.
    writeSurvey({rec("5", "P", "../a.orv")});
    EXPECT_FALSE(ModuleDownhole::areCompatibleToDownholeSettings(2000, 4000, 24, surveyFile()));
    writeSurvey({rec("5", "P", "gone.orv")});
    EXPECT_FALSE(ModuleDownhole::areCompatibleToDownholeSettings(2000, 4000, 24, surveyFile()));
}

TEST_F(ModuleDownholeTest, ASurveyWhoseRecordingsAreInItsFolderIsLeftAlone) {
    write(in("a.orv"));
    writeSurvey({rec("5", "P", "a.orv")});
    const QString before = surveyText();
    ModuleDownhole::checkFiles(surveyFile(), 0);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(surveyText(), before);
    ModuleDownhole::checkFiles(in("missing.cdh"), 0);
    EXPECT_FALSE(QFile::exists(in("missing.cdh")));
}

TEST_F(ModuleDownholeTest, RecordingsElsewhereAreCopiedInOrReported) {
    const QString old = home.file("old");
    QDir().mkpath(old);
    write(QDir(old).filePath("copied.orv"));
    write(QDir(old).filePath("declined.orv"));
    write(in("here.orv"));
    writeSurvey({rec("5", "P", "copied.orv") << "Cartella=" + old,
                 rec("5", "D", "declined.orv") << "Cartella=" + old + "/",
                 rec("5", "S", "lost.orv") << "Cartella=" + old,
                 rec("6", "P", "here.orv") << "Cartella=" + old,
                 rec("6", "D", "../copied.orv") << "Cartella=" + old});
    dialogs.answerMessage(Dialogs::vbYes); // copied.orv
    dialogs.answerMessage(Dialogs::vbNo);  // declined.orv
    ModuleDownhole::checkFiles(surveyFile(), 0);
    ASSERT_EQ(dialogs.shown().size(), 5u);
    EXPECT_EQ(dialogs.shown()[0].title, "Copy file");
    EXPECT_EQ(dialogs.shown()[0].text, "It's necessary to copy the file copied.orv from the folder " + old +
                                           " to the folder " + survey() + "\r\nDo you want copy the file?");
    EXPECT_EQ(dialogs.shown()[2].text, "The copy of the file is not done.");
    EXPECT_EQ(dialogs.shown()[3].text, "The file " + old + "/lost.orv not found.");
    // A name with a folder part is never looked for outside the survey folder.
    EXPECT_EQ(dialogs.shown()[4].text, "The file ../copied.orv not found.");
    EXPECT_EQ(dialogs.shown()[4].buttons, Dialogs::vbCritical);
    EXPECT_TRUE(QFile::exists(in("copied.orv")));
    EXPECT_FALSE(QFile::exists(in("declined.orv")));
    // The folder stays only where it is still the one pointer to the recording.
    EXPECT_EQ(
        surveyText(),
        "[INIZIO]\r\nFile=copied.orv\r\nBattuta=P\r\nProfondita=5\r\nAbilitato=Si\r\nCanale=0\r\n[FINE]\r\n"
        "[INIZIO]\r\nFile=declined.orv\r\nBattuta=D\r\nProfondita=5\r\nAbilitato=Si\r\nCanale=0\r\n"
        "Cartella=" +
            old +
            "/\r\n[FINE]\r\n"
            "[INIZIO]\r\nFile=lost.orv\r\nBattuta=S\r\nProfondita=5\r\nAbilitato=Si\r\nCanale=0\r\n"
            "Cartella=" +
            old +
            "\r\n[FINE]\r\n"
            "[INIZIO]\r\nFile=here.orv\r\nBattuta=P\r\nProfondita=6\r\nAbilitato=Si\r\nCanale=0\r\n[FINE]\r\n"
            "[INIZIO]\r\nFile=../copied.orv\r\nBattuta=D\r\nProfondita=6\r\nAbilitato=Si\r\nCanale=0\r\n"
            "Cartella=" +
            old + "\r\n[FINE]\r\n");
}

TEST_F(ModuleDownholeTest, ACopyNeverReplacesAnotherFileOfTheSameName) {
    const QString old = home.file("old");
    QDir().mkpath(old);
    write(QDir(old).filePath("a.orv"), {.base = 7});
    write(in("a.orv")); // another recording of that name in the survey folder
    write(QDir(old).filePath("same.orv"));
    write(in("same.orv")); // the same bytes: counts as copied
    QByteArray before;
    ASSERT_TRUE(TextFile::readBytes(in("a.orv"), before));
    dialogs.answerMessage(Dialogs::vbYes);
    EXPECT_TRUE(ModuleDownhole::copyFile(QDir(old).filePath("same.orv"), survey(), 0));
    dialogs.answerMessage(Dialogs::vbYes);
    EXPECT_FALSE(ModuleDownhole::copyFile(QDir(old).filePath("a.orv"), survey(), 1));
    EXPECT_EQ(dialogs.shown().back().title, "Copia file");
    EXPECT_EQ(dialogs.shown().back().text, "Il file a.orv esiste già nella cartella " + survey() +
                                               " con un altro contenuto: non viene sostituito.");
    QByteArray after;
    ASSERT_TRUE(TextFile::readBytes(in("a.orv"), after));
    EXPECT_EQ(after, before);
    // The same folder reached another way needs no copy and no question.
    dialogs.clear();
    EXPECT_TRUE(ModuleDownhole::copyFile(in("a.orv"), survey() + "/../" + QFileInfo(survey()).fileName(), 0));
    EXPECT_TRUE(dialogs.shown().empty());
}

} // namespace
