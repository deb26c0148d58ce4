#include "TextFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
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
