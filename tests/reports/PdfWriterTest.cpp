// The PDF writer's save: a whole document in a file outside ASCII, and the
// targets every write of the program refuses (a read-only file, for the
// administrator too, and a folder that takes no files), refused with the
// file-error run-time error naming the path and nothing touched.
#include "PdfWriter.h"

#include "ModuleError.h"
#include "TextFile.h"
#include "WriteTargets.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PdfWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        writer.initializeDocument();
        writer.setPageFormat(QStringLiteral("A4 Landscape"));
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        writer.selectImage(writer.loadImage(image));
        writer.drawImage(20, 30, 257, 150);
    }

    QTemporaryDir home;
    PdfWriter writer;
};

TEST_F(PdfWriterTest, AWholeDocumentInAFileOutsideAscii) {
    const testsupport::WriteTargets targets(home.path());
    const QString file = targets.nonAsciiFile(QStringLiteral(".pdf"));
    EXPECT_EQ(writer.saveToFile(file), 0);
    QByteArray bytes;
    ASSERT_TRUE(TextFile::readBytes(file, bytes));
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
}

TEST_F(PdfWriterTest, TargetsThatCannotBeWrittenAreRefusedAndKept) {
    const testsupport::WriteTargets targets(home.path());
    const QString readOnly = home.filePath(QStringLiteral("kept è.pdf"));
    ASSERT_TRUE(TextFile::writeText(readOnly, QStringLiteral("an older report")));
    ASSERT_TRUE(testsupport::WriteTargets::makeReadOnly(readOnly));
    const struct {
        const char *name;
        QString path;
        QString named; // in the message
    } cases[] = {
        {"read-only file", readOnly, readOnly},
        {"folder that is a file", targets.blockedFile(QStringLiteral("r.pdf")), targets.blockedFolder()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = targets.snapshot();
        try {
            writer.saveToFile(c.path);
            ADD_FAILURE() << "written";
        } catch (const ModuleError::RuntimeError &e) {
            EXPECT_EQ(e.number(), 75);
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("Path/File access error")))
                << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(c.named)) << e.description().toStdString();
        }
        EXPECT_EQ(targets.snapshot(), before);
    }
    testsupport::WriteTargets::makeWritable(readOnly);
}

} // namespace
