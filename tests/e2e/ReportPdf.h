#pragma once
// The end-to-end tests' check of a report the program wrote to PDF: a file of
// some size that pdfinfo (poppler-utils) reads, with the pages expected.

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

// Call through ASSERT_NO_FATAL_FAILURE: a missing pdfinfo or one that does not
// end stops the test.
inline void expectPdfOfPages(const QString &pdf, int pages) {
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    ASSERT_FALSE(pdfinfo.isEmpty()) << "poppler-utils is in the package list";
    QProcess info;
    info.start(pdfinfo, {pdf});
    ASSERT_TRUE(info.waitForFinished(120000));
    EXPECT_EQ(info.exitCode(), 0) << info.readAllStandardError().toStdString();
    const QString infoText = QString::fromLatin1(info.readAllStandardOutput());
    EXPECT_TRUE(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages))))
        << infoText.toStdString();
}
