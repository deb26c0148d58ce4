/*
 * Checks the text-file layer. Whole-file writes replace a file only when the writer succeeds. Text
 * is stored and read either in a single-byte code page or in UTF-8. Text can be appended to
 * existing files. Targets that cannot be written, and names that are not plain file names, are
 * refused. Each test works in a temporary program folder, and the folder's file list shows that no
 * temporary file is left behind.
 */
#include "TextFile.h"
#include "TestSupport.h"
#include "WriteTargets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QByteArray bytesOf(const QString &path) {
    QByteArray b;
    // Returns a marker in place of the bytes of a file that cannot be read.
    return TextFile::readBytes(path, b) ? b : QByteArray("<missing>");
}

} // namespace

class TextFileTest : public ::testing::Test {
protected:
    // Only regular files are listed, so a leftover temporary shows up as an extra name.
    QStringList files() const { return QDir(home.path()).entryList(QDir::Files); }
    testsupport::TempProgramFolder home;
};

TEST_F(TextFileTest, AWholeWriteReplacesTheFileAndKeepsItsRights) {
    const QString path = home.file(QStringLiteral("a.dat"));
    ASSERT_TRUE(TextFile::writeBytes(path, "old"));
    // Group read is set and other read is not, so the check below shows the replaced file still
    // has exactly this choice of read rights.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    QString why;
    EXPECT_TRUE(TextFile::writeAtomically(
        path, [](QIODevice &out) { return out.write("new content") == 11; }, true, &why));
    EXPECT_EQ(bytesOf(path), QByteArray("new content"));
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::ReadGroup);
    EXPECT_EQ(files(), QStringList{QStringLiteral("a.dat")});
}

TEST_F(TextFileTest, AFailedWriteLeavesTheOldFileAndNoOther) {
    const QString old = home.file(QStringLiteral("old.dat"));
    ASSERT_TRUE(TextFile::writeBytes(old, "keep me"));
    const QString fresh = home.file(QStringLiteral("fresh.dat"));
    // Both an existing and a new path are tried. A writer that returns false makes the call fail
    // with a reason, and a writer that throws passes the exception out. Either way the old bytes
    // stay and no new file appears.
    for (const QString &path : {old, fresh}) {
        QString why;
        EXPECT_FALSE(TextFile::writeAtomically(
            path,
            [](QIODevice &out) {
                out.write("partial");
                return false;
            },
            false, &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_THROW(TextFile::writeAtomically(path,
                                               [](QIODevice &out) -> bool {
                                                   out.write("partial");
                                                   throw std::runtime_error("stop");
                                               }),
                     std::runtime_error);
    }
    EXPECT_EQ(bytesOf(old), QByteArray("keep me"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("old.dat")});
}

TEST_F(TextFileTest, AFullDiskLeavesTheOldFile) {
    // FileSizeLimit caps file sizes while it is in scope, so writing 100000 bytes under a 50000
    // cap fails the way a full disk would.
    if (!testsupport::FileSizeLimit::available())
        GTEST_SKIP() << "the system cannot limit file sizes";
    const QString path = home.file(QStringLiteral("big.dat"));
    ASSERT_TRUE(TextFile::writeBytes(path, "old"));
    const QByteArray big(100000, 'x');
    bool written = true;
    {
        const testsupport::FileSizeLimit full(50000);
        written =
            TextFile::writeAtomically(path, [&](QIODevice &out) { return out.write(big) == big.size(); });
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(bytesOf(path), QByteArray("old"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("big.dat")});
}

TEST_F(TextFileTest, FlushToDiskNeedsTheFile) {
    const QString path = home.file(QStringLiteral("f.dat"));
    // Fails for a file that does not exist.
    EXPECT_FALSE(TextFile::flushToDisk(path));
    ASSERT_TRUE(TextFile::writeBytes(path, "data"));
    EXPECT_TRUE(TextFile::flushToDisk(path));
    EXPECT_EQ(bytesOf(path), QByteArray("data"));
}

// ---- How a text is stored ----------------------------------------------------

TEST_F(TextFileTest, ATextIsStoredInTheSingleByteCodePageWheneverEveryCharacterFits) {
    // encode picks the code page when every character fits and the bytes would not decode as
    // UTF-8. Otherwise the whole text goes as UTF-8. decode must give back the original text.
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QString(), QByteArray()},
        {QStringLiteral("Version=1\r\n"), QByteArray("Version=1\r\n")},
        {QStringLiteral("Perché € œ ñ è"), QByteArray("Perch\xE9 \x80 \x9C \xF1 \xE8")},
        // One character beyond the code page: the whole text goes as UTF-8, no BOM.
        {QStringLiteral("tiro_ж.orv"), QByteArray("tiro_\xD0\xB6.orv")},
        {QStringLiteral("è 水"), QByteArray("\xC3\xA8 \xE6\xB0\xB4")},
        // A control character that only looks like a byte of the code page.
        {QString(QChar(0x80)), QByteArray("\xC2\x80")},
        {QStringLiteral("a\U0001F600"), QByteArray("a\xF0\x9F\x98\x80")},
        // Every character fits, but the single bytes would read back as UTF-8.
        {QStringLiteral("Ã¨"), QByteArray("\xC3\x83\xC2\xA8")},
        {QStringLiteral("Fuß“ 2"), QByteArray("Fu\xC3\x9F\xE2\x80\x9C 2")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TextFile::encode(c.text), c.bytes) << c.text.toStdString();
        EXPECT_EQ(TextFile::decode(c.bytes), c.text) << c.text.toStdString();
    }
}

TEST_F(TextFileTest, BytesAreReadAsUtf8OnlyWhenTheyAreValidUtf8WithAMultiByteSequence) {
    const struct {
        // decode reads UTF-8 only for valid input that holds at least one multi-byte sequence.
        // Anything else, including a valid start followed by a stray byte, is read byte by byte in
        // the code page.
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray("plain"), QStringLiteral("plain")},
        {QByteArray("Citt\xE0 \xE8"), QStringLiteral("Città è")},
        {QByteArray("\xC3\xA8"), QStringLiteral("è")},
        // Not UTF-8: overlong, surrogate, cut short, beyond U+10FFFF, stray continuation.
        {QByteArray("\xC0\xAF"), QStringLiteral("À¯")},
        {QByteArray("\xED\xA0\x80"), QStringLiteral("í\u00A0€")},
        {QByteArray("ab\xE6\xB0"), QStringLiteral("abæ°")},
        {QByteArray("\xF4\x90\x80\x80"), QStringLiteral("ô\u0090€€")},
        {QByteArray("\xA9 2024"), QStringLiteral("© 2024")},
        {QByteArray("\xC3\xA8\xE8"), QStringLiteral("Ã¨è")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextFile::decode(c.bytes), c.text) << c.bytes.toHex().toStdString();
}

TEST_F(TextFileTest, EveryCharacterSurvivesAWholeFileAndAnAddedText) {
    const QString text = QStringLiteral("Łódź Ωmega 東京 ж ñ è\r\n");
    const QString path = home.file(QStringLiteral("t.txt"));
    // This text goes as UTF-8, since some of its characters fall outside the code page.
    ASSERT_TRUE(TextFile::writeText(path, text));
    EXPECT_EQ(bytesOf(path), text.toUtf8());
    QString back;
    ASSERT_TRUE(TextFile::readText(path, back));
    EXPECT_EQ(back, text);

    // An existing file in the code page with accented letters reads as before.
    ASSERT_TRUE(TextFile::writeBytes(path, "Citt\xE0=Forl\xEC\r\n"));
    ASSERT_TRUE(TextFile::readText(path, back));
    EXPECT_EQ(back, QStringLiteral("Città=Forlì\r\n"));

    const struct {
        QByteArray old;
        QString added;
        QByteArray expected;
    } appends[] = {
        // Fits: today's bytes plus the text's.
        {QByteArray("Citt\xE0\r\n"), QStringLiteral("è\r\n"), QByteArray("Citt\xE0\r\n\xE8\r\n")},
        // Does not fit: old and new together in UTF-8.
        {QByteArray("Citt\xE0\r\n"), QStringLiteral("ж"), QByteArray("Citt\xC3\xA0\r\n\xD0\xB6")},
        // Already UTF-8: stays so, whatever is added.
        {QByteArray("\xD0\xB6\r\n"), QStringLiteral("è"), QByteArray("\xD0\xB6\r\n\xC3\xA8")},
        {QByteArray(), QStringLiteral("ж"), QByteArray("\xD0\xB6")},
    };
    // appended keeps a code-page file in the code page while the added text fits. Otherwise, or
    // when the file is already UTF-8, old and new are stored together as UTF-8.
    for (const auto &a : appends)
        EXPECT_EQ(TextFile::appended(a.old, a.added), a.expected) << a.old.toHex().toStdString();

    // Added to a file on disk, the same bytes: in place for plain ASCII, and a
    // missing file is made.
    const struct {
        QByteArray old;
        QString added;
    } onDisk[] = {{QByteArray("Citt\xE0\r\n"), QStringLiteral("DateTime=1\r\n")},
                  {QByteArray("\xD0\xB6\r\n"), QStringLiteral("Battery=12.5\r\n")},
                  {QByteArray("Citt\xE0\r\n"), QStringLiteral("ж")},
                  {QByteArray("\xD0\xB6\r\n"), QStringLiteral("è")}};
    // appendText must leave on disk exactly the bytes that appended computes from the same input.
    for (const auto &a : onDisk) {
        ASSERT_TRUE(TextFile::writeBytes(path, a.old));
        ASSERT_TRUE(TextFile::appendText(path, a.added));
        EXPECT_EQ(bytesOf(path), TextFile::appended(a.old, a.added)) << a.old.toHex().toStdString();
    }
    const QString fresh = home.file(QStringLiteral("new.log"));
    // The first call creates the file and the second adds to it.
    ASSERT_TRUE(TextFile::appendText(fresh, QStringLiteral("a\r\n")));
    ASSERT_TRUE(TextFile::appendText(fresh, QStringLiteral("b\r\n")));
    EXPECT_EQ(bytesOf(fresh), QByteArray("a\r\nb\r\n"));
}

// ---- Where a write may not go ------------------------------------------------

TEST_F(TextFileTest, NamesOutsideAsciiAreWrittenByEveryWriter) {
    const testsupport::WriteTargets targets(home.path());
    // The folder and file names of this path are outside ASCII. Every writer must handle it and
    // leave only that one file.
    const QString path = targets.nonAsciiFile(QStringLiteral(".dat"));
    ASSERT_TRUE(TextFile::writeBytes(path, "first"));
    QString why;
    EXPECT_TRUE(TextFile::writeAtomically(
        path, [](QIODevice &out) { return out.write("second") == 6; }, true, &why))
        << why.toStdString();
    EXPECT_EQ(bytesOf(path), QByteArray("second"));
    EXPECT_EQ(QDir(targets.nonAsciiFolder()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    EXPECT_TRUE(TextFile::flushToDisk(path));
}

TEST_F(TextFileTest, RefusedTargetsAreLeftAsTheyWereAndTheReasonNamesThem) {
    const testsupport::WriteTargets targets(home.path());
    const QString readOnly = home.file(QStringLiteral("read only.dat"));
    ASSERT_TRUE(TextFile::writeBytes(readOnly, "keep"));
    ASSERT_TRUE(testsupport::WriteTargets::makeReadOnly(readOnly));
    // A read-only file and an existing folder are ReadOnly. A blocked or missing parent is Folder,
    // and the reason names that folder. The empty path is BadName.
    struct Case {
        QString path;
        TextFile::Refusal refusal;
        QString named;
    } cases[] = {
        {readOnly, TextFile::Refusal::ReadOnly, readOnly},
        {targets.blockedFile(QStringLiteral("x.dat")), TextFile::Refusal::Folder, targets.blockedFolder()},
        {home.file(QStringLiteral("missing/x.dat")), TextFile::Refusal::Folder, home.file("missing")},
        {home.path(), TextFile::Refusal::ReadOnly, home.path()},
        {QString(), TextFile::Refusal::BadName, QString()},
    };
    // Taken before the writes, to show afterwards that no refused write changed anything.
    const QStringList before = targets.snapshot();
    for (const Case &c : cases) {
        EXPECT_EQ(TextFile::refusalOf(c.path), c.refusal) << c.path.toStdString();
        QString why;
        EXPECT_FALSE(TextFile::writeAtomically(
            c.path, [](QIODevice &out) { return out.write("new") == 3; }, false, &why));
        // The reason names the file or folder at fault, in native separators.
        EXPECT_TRUE(why.contains(QDir::toNativeSeparators(c.named))) << why.toStdString();
        EXPECT_FALSE(TextFile::writeBytes(c.path, "new")) << c.path.toStdString();
    }
    EXPECT_EQ(targets.snapshot(), before);
    EXPECT_EQ(bytesOf(readOnly), QByteArray("keep"));
    // Writable again, the file takes the write.
    testsupport::WriteTargets::makeWritable(readOnly);
    EXPECT_EQ(TextFile::refusalOf(readOnly), TextFile::Refusal::None);
    EXPECT_TRUE(TextFile::writeBytes(readOnly, "new"));
}

TEST_F(TextFileTest, TypedNamesAreRefusedOnlyForAPathPart) {
    // Dots inside a name are accepted, and so are spaces and letters outside ASCII.
    for (const char *good : {"shot..2.orv", "a..", "..b", "tiro ü 2 ñ.orv", "x.orv"})
        EXPECT_TRUE(TextFile::isSafeFileName(QString::fromUtf8(good))) << good;
    // Refused: empty or blank names, '.' and '..', any separator, a drive colon, and the
    // characters reserved in file names.
    for (const char *bad :
         {"", " ", ".", "..", "../x", "a/b", "a\\b", "c:x", "a*", "a?", "<a>", "a|b", "q\""})
        EXPECT_FALSE(TextFile::isSafeFileName(QString::fromUtf8(bad))) << bad;
}
