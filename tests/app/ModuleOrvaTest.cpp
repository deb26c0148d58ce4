/*
 * Tests the program-wide settings module: reading and writing orvano.ini and work.ini in a
 * temporary program folder, the language prompt on first start, the transport chosen from the port
 * setting, and the padded number text. The fixture replaces the language dialog with a lambda, so
 * readIni can run without a window. The lambda counts its calls, keeps the language it was offered
 * and writes `chosen` into the state. TearDown removes the lambda so no later test sees it. Each
 * test starts from initializeDefault state and reads or writes the same home folder.
 */
#include "ModuleOrva.h"
#include "TestSupport.h"
#include "TextFile.h"
#include "WriteTargets.h"

#include <QDir>
#include <gtest/gtest.h>

using ModuleOrva::State;

namespace {

class ModuleOrvaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // readIni calls the chooser only when the file has no Language entry at all: on first
        // start, and in the last ReadIniRules case.
        ModuleOrva::setLanguageChooser([this](State &s, int language) {
            ++languageDialogs;
            preselected = language;
            s.settingLanguage = chosen;
        });
        ModuleOrva::initializeDefault(s);
    }
    void TearDown() override { ModuleOrva::setLanguageChooser({}); }

    // ASSERT_TRUE in a void helper returns only from the helper, so a failed write is recorded but
    // the calling test goes on.
    void writeIni(const QString &text) { ASSERT_TRUE(TextFile::writeText(home.file("orvano.ini"), text)); }
    QString readFile(const QString &name) {
        QString t;
        // The read's result is ignored; the comparisons run on whatever t holds.
        TextFile::readText(home.file(name), t);
        return t;
    }

    testsupport::TempProgramFolder home;
    State s;
    int languageDialogs = 0;
    int preselected = -1;
    // The language the fake dialog writes into settingLanguage; 0 unless a test sets it.
    int chosen = 0;
};

} // namespace

TEST_F(ModuleOrvaTest, FirstStartAsksForTheLanguageAndKeepsDefaults) {
    chosen = 1;
    ModuleOrva::readIni(s);
    EXPECT_EQ(languageDialogs, 1);
    // On first start the dialog is offered language 0, and the 1 it returns ends up in both
    // startupLanguage and settingLanguage.
    EXPECT_EQ(preselected, 0);
    EXPECT_EQ(s.startupLanguage, 1);
    EXPECT_EQ(s.settingLanguage, 1);
    EXPECT_EQ(s.settingShowLabel, 1);
    EXPECT_EQ(s.settingShowPreview, 0);
    EXPECT_FALSE(s.settingBoosterEnabled);
    EXPECT_EQ(s.settingCommunicationPort, QStringLiteral("Com1"));
    EXPECT_EQ(s.settingSeg2Extension, QStringLiteral("dat"));
}

TEST_F(ModuleOrvaTest, SaveIniWritesThe27LinesInOrder) {
    s.settingLanguage = 1;
    s.link.communicationPortType = 2;
    s.link.serialPortNumber = 4;
    ASSERT_TRUE(ModuleOrva::SaveIni(s, QStringLiteral("/data/a,b"), 1, QStringLiteral("Survey,1"), true));
    // Commas in values are written as '^': "/data/a,b" becomes "/data/a^b" and "Survey,1" becomes
    // "Survey^1". Port type 2 with serial port 4 is written "Com4", and type 1 is written
    // "TCP/IP"; every line ends in CRLF.
    const QString expected =
        QStringLiteral(
            "Version=1\r\nWorkFolder=/data/a^b\r\nCommunication port=Com4\r\nWindow=1\r\nDraw=1\r\nBlack "
            "area=1\r\n"
            "Canali su asse X=1\r\nCut mode=1\r\nShow pick=1\r\nShow label=1\r\nHead Unit Arm Buzzer=1\r\n"
            "Sound of the PC=0\r\nAudio file=\r\nRicerca automatica porta com=1\r\nSEG2 Extension "
            "File=dat\r\n"
            "SEGY Extension File=sgy\r\nSEG2 Automatic Conversion=0\r\nSEGY Automatic Conversion=0\r\n"
            "File name required=1\r\nGPS Serial Port=0\r\nLanguage=1\r\nRemote Host=%1\r\nRemote "
            "Port=10001\r\n"
            "Hide disabled channels=1\r\nNoise monitor scale=5\r\nShow preview=0\r\nBooster enabled=0\r\n")
            .arg(ModuleOrva::defaultRemoteHost());
    EXPECT_EQ(readFile("orvano.ini"), expected);
    EXPECT_EQ(readFile("work.ini"), QStringLiteral("Version=1.0\r\nConfiguration=Survey^1\r\n"));

    s.link.communicationPortType = 1;
    ASSERT_TRUE(ModuleOrva::SaveIni(s, QString(), 0, QString(), false));
    EXPECT_TRUE(readFile("orvano.ini").contains(QStringLiteral("\r\nCommunication port=TCP/IP\r\n")));
}

TEST_F(ModuleOrvaTest, SaveIniNamesEachReadOnlySettingsFileAndLeavesItAsItWas) {
    const QString ini = home.file(QStringLiteral("orvano.ini"));
    const QString work = home.file(QStringLiteral("work.ini"));
    // The files made read-only in each case: orvano.ini alone, work.ini alone, then both.
    const struct { QStringList readOnly; } cases[] = {{{ini}}, {{work}}, {{ini, work}}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.readOnly.join(QLatin1Char(' ')).toStdString());
        ASSERT_TRUE(TextFile::writeText(ini, QStringLiteral("old ini\r\n")));
        ASSERT_TRUE(TextFile::writeText(work, QStringLiteral("old work\r\n")));
        for (const QString &path : k.readOnly)
            ASSERT_TRUE(testsupport::WriteTargets::makeReadOnly(path));
        QStringList unwritten;
        // SaveIni returns false if either file can't be written and lists each unwritten path,
        // orvano.ini before work.ini; a writable file is still replaced.
        EXPECT_FALSE(ModuleOrva::SaveIni(s, QString(), 0, QStringLiteral("Line"), true, &unwritten));
        EXPECT_EQ(unwritten, k.readOnly);
        EXPECT_EQ(readFile("orvano.ini") == QStringLiteral("old ini\r\n"), k.readOnly.contains(ini));
        EXPECT_EQ(readFile("work.ini") == QStringLiteral("old work\r\n"), k.readOnly.contains(work));
        // Made writable again so the next case can rewrite them and the folder can be removed.
        testsupport::WriteTargets::makeWritable(ini);
        testsupport::WriteTargets::makeWritable(work);
    }
}

// With a file present, Language outside 0..1 or empty gives 0 with no dialog. A missing Show label
// reads as 0, though the default is 1, while a missing File name required stays 1. Only "Booster
// enabled=1" turns the booster on. For Canali su asse X, 0 and "False" turn it off, and an empty
// value keeps it on.
TEST_F(ModuleOrvaTest, ReadIniRules) {
    const struct {
        const char *file;
        int language;
        bool dialog;
        int showLabel;
        int fileNameRequired;
        bool booster;
        bool xAxis;
    } cases[] = {
        {"Language=2\r\n", 0, false, 0, 1, false, true},
        {"Language=-1\r\n", 0, false, 0, 1, false, true},
        {"Language=\r\n", 0, false, 0, 1, false, true},
        {"Language=1\r\nShow label=1\r\nFile name required=0\r\n", 1, false, 1, 0, false, true},
        {"Language=0\r\nBooster enabled=2\r\n", 0, false, 0, 1, false, true},
        {"Language=0\r\nBooster enabled=-1\r\n", 0, false, 0, 1, false, true},
        {"Language=0\r\nBooster enabled=1\r\n", 0, false, 0, 1, true, true},
        {"Version=1\r\nLanguage=0\r\nCanali su asse X=0\r\n", 0, false, 0, 1, false, false},
        {"Version=1\r\nLanguage=0\r\nCanali su asse X=1\r\n", 0, false, 0, 1, false, true},
        {"Language=0\r\nCanali su asse X=\r\n", 0, false, 0, 1, false, true},
        {"Language=0\r\nCanali su asse X=False\r\n", 0, false, 0, 1, false, false},
        {"Show label=1\r\n", 0, true, 1, 1, false, true},
    };
    for (const auto &c : cases) {
        // A fresh State and dialog count in each case, so nothing carries over from the previous
        // file.
        State st;
        ModuleOrva::initializeDefault(st);
        languageDialogs = 0;
        writeIni(QString::fromLatin1(c.file));
        ModuleOrva::readIni(st);
        SCOPED_TRACE(c.file);
        EXPECT_EQ(st.startupLanguage, c.language);
        EXPECT_EQ(languageDialogs, c.dialog ? 1 : 0);
        EXPECT_EQ(st.settingShowLabel, c.showLabel);
        EXPECT_EQ(st.settingFileNameRequired, c.fileNameRequired);
        EXPECT_EQ(st.settingBoosterEnabled, c.booster);
        EXPECT_EQ(st.settingChannelsOnXAxis, c.xAxis);
    }
}

TEST_F(ModuleOrvaTest, SaveThenReadGivesTheSameSettings) {
    s.settingLanguage = 1;
    s.settingBoosterEnabled = true;
    s.settingChannelsOnXAxis = false;
    s.settingNoiseMonitorScale = 9;
    s.settingAudioFile = QStringLiteral("/tmp/beep,1.wav");
    s.link.communicationPortType = 1;
    s.link.winsockRemoteHost = QStringLiteral("127.0.0.1");
    // Port type 1 is saved as "TCP/IP", and the comma in the audio path passes through as '^'. The
    // Remote Port was never set and comes back as 10001. No dialog opens because Language=1 is
    // written.
    ASSERT_TRUE(ModuleOrva::SaveIni(s, QString(), 0, QString(), false));
    State back;
    ModuleOrva::readIni(back);
    EXPECT_EQ(languageDialogs, 0);
    EXPECT_EQ(back.startupLanguage, 1);
    EXPECT_TRUE(back.settingBoosterEnabled);
    EXPECT_FALSE(back.settingChannelsOnXAxis);
    EXPECT_EQ(back.settingNoiseMonitorScale, 9);
    EXPECT_EQ(back.settingAudioFile, s.settingAudioFile);
    EXPECT_EQ(back.settingCommunicationPort, QStringLiteral("TCP/IP"));
    EXPECT_EQ(back.link.winsockRemoteHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(back.link.winsockRemotePort, QStringLiteral("10001"));
}

TEST_F(ModuleOrvaTest, WorkFolderFromFile) {
    // With no work.ini yet, the work folder is the cleaned home path. After a save it is the saved
    // folder with '^' turned back into ','. Once that folder is deleted it falls back to home.
    EXPECT_EQ(ModuleOrva::getWorkFolderFromFile(), QDir::cleanPath(home.path()));
    const QString folder = home.file("work,one");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(ModuleOrva::SaveIni(s, folder, 0, QString(), false));
    EXPECT_EQ(ModuleOrva::getWorkFolderFromFile(), folder);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_EQ(ModuleOrva::getWorkFolderFromFile(), QDir::cleanPath(home.path()));
}

TEST_F(ModuleOrvaTest, TransportFromTheSetting) {
    const struct {
        const char *setting;
        int type;
        int port;
    } cases[] = {{"TCP/IP", 1, -1}, {"tcp/ip", 2, 0}, {"Com1", 2, 1},
                 {"COM5", 2, 5},    {"Com12", 2, 12}, {"", 2, 0}};
    for (const auto &c : cases) {
        State st;
        st.link.serialPortNumber = -1;
        st.settingCommunicationPort = QString::fromLatin1(c.setting);
        ModuleOrva::chooseTransport(st);
        EXPECT_EQ(st.link.communicationPortType, c.type) << c.setting;
        EXPECT_EQ(st.link.serialPortNumber, c.port) << c.setting;
    }
}

TEST_F(ModuleOrvaTest, StringaPadsAndCuts) {
    // Stringa pads with spaces up to the width and cuts longer text to it; width 0 does neither.
    // 0.5 comes out as ".5".
    EXPECT_EQ(ModuleOrva::Stringa(20, 5), QStringLiteral("20   "));
    EXPECT_EQ(ModuleOrva::Stringa(20, 1), QStringLiteral("2"));
    EXPECT_EQ(ModuleOrva::Stringa(0.5, 0), QStringLiteral(".5"));
    EXPECT_EQ(ModuleOrva::Stringa(12, 0), QStringLiteral("12"));
}
