/*
 * Checks the file and message utilities against real files in a temporary program folder, with
 * dialogs scripted and recorded so each box's text, title and buttons can be compared. The fixture
 * resets the error module before every test. Tests that install a clock source or a
 * file-management opener remove it again at their end, so later tests do not see it. Messages are
 * English for language 0 and Italian for 1, and the paths in them use native separators.
 */
#include "ModuleOrvaUtilities.h"

#include "Clock.h"
#include "ModuleError.h"
#include "TestSupport.h"
#include "TextFile.h"
#include "WriteTargets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Truncates first, so the file holds only these bytes.
void putBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Returns a marker in place of the content of a file that cannot be opened.
QByteArray bytesOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class ModuleOrvaUtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override { ModuleError::resetForTests(); }
    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
};

// The name is whatever follows the last separator, '/' or '\\'. A path that ends in a separator
// gives the empty text.
TEST_F(ModuleOrvaUtilitiesTest, EstraiNomefile) {
    const struct {
        const char *in, *out;
    } cases[] = {{"/data/line 1/shot.orv", "shot.orv"},
                 {"C:\\data\\shot.orv", "shot.orv"},
                 {"shot.orv", "shot.orv"},
                 {"/data/line/", ""},
                 {"", ""}};
    for (const auto &k : cases)
        EXPECT_EQ(ModuleOrva::EstraiNomefile(QString::fromUtf8(k.in)), QString::fromUtf8(k.out)) << k.in;
}

TEST_F(ModuleOrvaUtilitiesTest, NewProgressiveNameKeepsTheFolderAndMovesToALaterSecond) {
    // A clock that moves on by a second every few readings.
    int readings = 0;
    const QDateTime start(QDate(2024, 5, 2), QTime(10, 11, 12));
    // readings++ / 4 makes the clock show the start second for four readings, then the next
    // second.
    Clock::setSource([&] { return start.addSecs(readings++ / 4); });
    const QString first = ModuleOrva::creaNomeNuovoFileProgressivo(home.file(QStringLiteral("shot.orv")));
    // The name keeps the folder and the base name and puts the timestamp in brackets before the
    // extension.
    EXPECT_EQ(first, home.file(QStringLiteral("shot[2024-05-02_10-11-12].orv")));
    putBytes(first, "x");
    // The clock goes back to the same start second. With the first name now taken, the routine
    // moves on to the next second.
    readings = 0;
    const QString second = ModuleOrva::creaNomeNuovoFileProgressivo(home.file(QStringLiteral("shot.orv")));
    EXPECT_EQ(second, home.file(QStringLiteral("shot[2024-05-02_10-11-13].orv")));
    readings = 0;
    // A name without an extension yields only the bracketed stamp followed by .orv.
    EXPECT_EQ(ModuleOrva::creaNomeNuovoFileProgressivo(QStringLiteral("noextension")),
              QStringLiteral("[2024-05-02_10-11-12].orv"));
    Clock::setSource({});
}

TEST_F(ModuleOrvaUtilitiesTest, CopyFileIntoAnotherFolder) {
    const QString source = home.file(QStringLiteral("a/shot.orv"));
    QDir(home.path()).mkpath(QStringLiteral("a"));
    QDir(home.path()).mkpath(QStringLiteral("b"));
    putBytes(source, "samples");
    putBytes(home.file(QStringLiteral("b/shot.orv")), "older");
    // An older file of the same name in the target folder is replaced, and the copy's full path is
    // returned.
    const QString copy = ModuleOrva::copyFile(source, home.file(QStringLiteral("b")));
    EXPECT_EQ(copy, home.file(QStringLiteral("b/shot.orv")));
    EXPECT_EQ(bytesOf(copy), QByteArray("samples"));
    // Only one file is left in the target, so any temporary used along the way is gone.
    EXPECT_EQ(QDir(home.file(QStringLiteral("b"))).entryList(QDir::Files).size(), 1); // no temporary left
}

TEST_F(ModuleOrvaUtilitiesTest, CopyFileIntoItsOwnFolderCopiesNothing) {
    QDir(home.path()).mkpath(QStringLiteral("a"));
    const QString source = home.file(QStringLiteral("a/shot.orv"));
    putBytes(source, "samples");
    // The same folder however it is written: with a trailing separator or through "..".
    for (const QString &folder : {home.file(QStringLiteral("a")), home.file(QStringLiteral("a/")),
                                  home.file(QStringLiteral("a/../a"))}) {
        // For each spelling of its own folder, the source's path comes back and its bytes are
        // untouched.
        EXPECT_EQ(ModuleOrva::copyFile(source, folder), source) << folder.toStdString();
        EXPECT_EQ(bytesOf(source), QByteArray("samples"));
    }
}

TEST_F(ModuleOrvaUtilitiesTest, FailedCopyGivesTheEmptyText) {
    // A missing source and a missing target folder both give the empty text, and neither shows a
    // box.
    EXPECT_EQ(ModuleOrva::copyFile(home.file(QStringLiteral("missing.orv")), home.file(QStringLiteral("b"))),
              QString());
    putBytes(home.file(QStringLiteral("shot.orv")), "x");
    EXPECT_EQ(
        ModuleOrva::copyFile(home.file(QStringLiteral("shot.orv")), home.file(QStringLiteral("no/such"))),
        QString());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ModuleOrvaUtilitiesTest, ExistenceOfFilesAndFolders) {
    putBytes(home.file(QStringLiteral("shot.orv")), "x");
    EXPECT_TRUE(ModuleOrva::doesExist(home.file(QStringLiteral("shot.orv"))));
    EXPECT_FALSE(ModuleOrva::doesExist(home.file(QStringLiteral("other.orv"))));
    // doesExist holds only for files and doesExistFolder only for folders; the empty text counts
    // as no folder.
    EXPECT_FALSE(ModuleOrva::doesExist(home.path()));
    EXPECT_TRUE(ModuleOrva::doesExistFolder(home.path()));
    EXPECT_FALSE(ModuleOrva::doesExistFolder(home.file(QStringLiteral("shot.orv"))));
    EXPECT_FALSE(ModuleOrva::doesExistFolder(home.file(QStringLiteral("nothing"))));
    EXPECT_FALSE(ModuleOrva::doesExistFolder(QString()));
}

TEST_F(ModuleOrvaUtilitiesTest, MessagesOfTheAccessCodes) {
    const struct {
        int16_t code;
        const char *english, *italian;
    } cases[] = {{1, "Can not find the path", "Impossibile trovare il perscorso"},
                 {2, "Bad file name", "Nome o numero di file non valido"},
                 {3, "Can not find file", "Impossibile trovare il file"},
                 {-1, "File access error", "Errore di accesso al file"}};
    for (const auto &k : cases) {
        for (int language : {0, 1}) {
            dialogs.clear();
            // Each of the four known codes gives its text in the chosen language, an Error or
            // Errore title, and the critical icon.
            ModuleOrva::showMessageErrorOfClassFile(k.code, language);
            ASSERT_EQ(dialogs.shown().size(), 1u);
            EXPECT_EQ(dialogs.shown()[0].text, QString::fromUtf8(language == 0 ? k.english : k.italian));
            EXPECT_EQ(dialogs.shown()[0].title,
                      language == 0 ? QStringLiteral("Error") : QStringLiteral("Errore"));
            EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbCritical);
        }
    }
    dialogs.clear();
    // Codes outside the four known ones show nothing at all.
    for (int16_t code : {0, 4, -2})
        ModuleOrva::showMessageErrorOfClassFile(code, 0);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ModuleOrvaUtilitiesTest, UnwritableFileBoxNamesTheFolderOrTheFile) {
    const testsupport::WriteTargets targets(home.path());
    const QString readOnly = home.file(QStringLiteral("ro.orv"));
    putBytes(readOnly, "x");
    ASSERT_TRUE(testsupport::WriteTargets::makeReadOnly(readOnly));
    const QString blocked = targets.blockedFile();
    const struct {
        QString path;
        int language;
        QString text;
    } cases[] = {
        {blocked, 0,
         QStringLiteral("Can not find the path\r\n") + QDir::toNativeSeparators(targets.blockedFolder())},
        {blocked, 1,
         QStringLiteral("Impossibile trovare il perscorso\r\n") +
             QDir::toNativeSeparators(targets.blockedFolder())},
        {readOnly, 0, QStringLiteral("File access error\r\n") + QDir::toNativeSeparators(readOnly)},
        {readOnly, 1, QStringLiteral("Errore di accesso al file\r\n") + QDir::toNativeSeparators(readOnly)},
        // A path that could be written: the write failed otherwise, and the box names the file.
        {home.file(QStringLiteral("free.orv")), 0,
         QStringLiteral("File access error\r\n") +
             QDir::toNativeSeparators(home.file(QStringLiteral("free.orv")))},
    };
    for (const auto &c : cases) {
        dialogs.clear();
        // A path under the blocked folder is reported as an unreachable path that names the
        // folder. A read-only file is reported as an access error that names the file.
        ModuleOrva::showMessageErrorOfUnwritableFile(c.path, c.language);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, c.text);
        EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbCritical);
    }
}

TEST_F(ModuleOrvaUtilitiesTest, SetValueWithinRange) {
    // Any positive int32 becomes the maximum and zero or a negative value the minimum, while a
    // double is left as it is.
    const struct {
        int32_t in, out;
    } cases[] = {{5, std::numeric_limits<int32_t>::max()},
                 {0, std::numeric_limits<int32_t>::min()},
                 {-5, std::numeric_limits<int32_t>::min()}};
    for (const auto &k : cases) {
        int32_t v = k.in;
        ModuleOrva::setValueWithinRange(v);
        EXPECT_EQ(v, k.out);
    }
    double d = 2.5;
    ModuleOrva::setValueWithinRange(d);
    EXPECT_EQ(d, 2.5);
}

} // namespace

TEST_F(ModuleOrvaUtilitiesTest, SamePathByCanonicalNameWithLetterCase) {
    QDir(home.path()).mkpath(QStringLiteral("a"));
    putBytes(home.file(QStringLiteral("a/shot.orv")), "x");
    // A symbolic link to the file must count as the same path, so the comparison goes through
    // canonical names.
    ASSERT_TRUE(QFile::link(home.file(QStringLiteral("a/shot.orv")), home.file(QStringLiteral("link.orv"))));
    const QString shot = home.file(QStringLiteral("a/shot.orv"));
    struct Case {
        QString other;
        bool same;
    };
    // '..' steps and links resolve to the same file. A name that differs only in letter case does
    // not match, and neither does the empty text.
    const Case cases[] = {
        {home.file(QStringLiteral("a/../a/shot.orv")), true},
        {home.file(QStringLiteral("link.orv")), true},
        {home.file(QStringLiteral("a/SHOT.orv")), false},
        {home.file(QStringLiteral("a/other.orv")), false},
        {QString(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ModuleOrva::isSamePath(shot, c.other), c.same) << c.other.toStdString();
    // Names of files that do not exist compare cleaned.
    EXPECT_TRUE(ModuleOrva::isSamePath(home.file(QStringLiteral("n/../new.orv")),
                                       home.file(QStringLiteral("new.orv"))));
}

TEST_F(ModuleOrvaUtilitiesTest, FileManagementEntryUsesTheInstalledOpener) {
    QString chosen = QStringLiteral("stale");
    // With no opener installed nothing opens, and the chosen text is cleared.
    ModuleOrva::installFileManagementOpener({});
    ModuleOrva::openFrmFileManagement(true, home.path(), chosen, 1);
    EXPECT_EQ(chosen, QString()); // no window: nothing chosen

    // The opener receives the arrange flag, the folder and the language, and its return becomes
    // the chosen text; false prints as 0.
    ModuleOrva::installFileManagementOpener([](bool arrange, const QString &folder, int language) {
        return QStringLiteral("%1|%2|%3").arg(arrange).arg(folder).arg(language);
    });
    ModuleOrva::openFrmFileManagement(false, QStringLiteral("/data"), chosen, 1);
    EXPECT_EQ(chosen, QStringLiteral("0|/data|1"));
    // Removed again so that later tests start with no opener.
    ModuleOrva::installFileManagementOpener({});
}

TEST_F(ModuleOrvaUtilitiesTest, UnreadableFileBoxTellsTheAccessCodeAndNamesTheFile) {
    const QString garbled = home.file(QStringLiteral("garbled.orv"));
    const QString missing = home.file(QStringLiteral("missing.orv"));
    putBytes(garbled, "x");
    // An existing file is reported as an access error and a missing one as not found; an extra
    // detail goes on a third line.
    ModuleOrva::showMessageErrorOfUnreadableFile(garbled, 0);
    ModuleOrva::showMessageErrorOfUnreadableFile(missing, 1);
    ModuleOrva::showMessageErrorOfUnreadableFile(garbled, 0, QStringLiteral("Cut short."));
    ASSERT_EQ(dialogs.shown().size(), 3u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("File access error\r\n") + QDir::toNativeSeparators(garbled));
    EXPECT_EQ(dialogs.shown()[1].text,
              QStringLiteral("Impossibile trovare il file\r\n") + QDir::toNativeSeparators(missing));
    EXPECT_EQ(dialogs.shown()[1].title, QStringLiteral("Errore"));
    EXPECT_EQ(dialogs.shown()[2].text,
              QStringLiteral("File access error\r\n") + QDir::toNativeSeparators(garbled) + QStringLiteral("\r\nCut short."));
}

TEST_F(ModuleOrvaUtilitiesTest, UnwritableSettingsBoxNamesEachFile) {
    // An empty list shows no box. Otherwise a single box lists each settings file on its own line.
    ModuleOrva::showMessageErrorOfUnwritableSettings({}, 0);
    EXPECT_TRUE(dialogs.shown().empty());
    ModuleOrva::showMessageErrorOfUnwritableSettings({QStringLiteral("/a/orvano.ini"), QStringLiteral("/a/work.ini")}, 1);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Impossibile scrivere il file delle impostazioni.\r\n") +
                                           QDir::toNativeSeparators(QStringLiteral("/a/orvano.ini")) +
                                           QStringLiteral("\r\n") +
                                           QDir::toNativeSeparators(QStringLiteral("/a/work.ini")));
    // Only the critical flag is compared, so other button bits do not affect the check.
    EXPECT_EQ(dialogs.shown()[0].buttons & Dialogs::vbCritical, Dialogs::vbCritical);
}
