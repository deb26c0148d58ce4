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
    return TextFile::readBytes(path, b) ? b : QByteArray("<missing>");
}

} // namespace

class TextFileTest : public ::testing::Test {
protected:
    QStringList files() const { return QDir(home.path()).entryList(QDir::Files); }
    testsupport::TempProgramFolder home;
};

TEST_F(TextFileTest, AWholeWriteReplacesTheFileAndKeepsItsRights) {
    const QString path = home.file(QStringLiteral("a.dat"));
    ASSERT_TRUE(TextFile::writeBytes(path, "old"));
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
    EXPECT_FALSE(TextFile::flushToDisk(path));
    ASSERT_TRUE(TextFile::writeBytes(path, "data"));
    EXPECT_TRUE(TextFile::flushToDisk(path));
    EXPECT_EQ(bytesOf(path), QByteArray("data"));
}

// ---- Where a write may not go ------------------------------------------------

TEST_F(TextFileTest, NamesOutsideAsciiAreWrittenByEveryWriter) {
    const testsupport::WriteTargets targets(home.path());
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
    const QStringList before = targets.snapshot();
    for (const Case &c : cases) {
        EXPECT_EQ(TextFile::refusalOf(c.path), c.refusal) << c.path.toStdString();
        QString why;
        EXPECT_FALSE(TextFile::writeAtomically(
            c.path, [](QIODevice &out) { return out.write("new") == 3; }, false, &why));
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
    for (const char *good : {"shot..2.orv", "a..", "..b", "tiro ü 2 ñ.orv", "x.orv"})
        EXPECT_TRUE(TextFile::isSafeFileName(QString::fromUtf8(good))) << good;
    for (const char *bad :
         {"", " ", ".", "..", "../x", "a/b", "a\\b", "c:x", "a*", "a?", "<a>", "a|b", "q\""})
        EXPECT_FALSE(TextFile::isSafeFileName(QString::fromUtf8(bad))) << bad;
}
