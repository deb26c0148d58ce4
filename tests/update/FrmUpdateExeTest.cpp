/*
 * Tests the update progress window in two ways. First, its handlers for the size and piece signals
 * are called directly to check the labels, bar and caption. Second, DownloadFile runs against a
 * local fixture to check how the window appears, reports and goes away.
 * ModuleUpdate::downloadStatus is read after each download: 0 after success, 1 after a failure or
 * a cancel. A QPointer watches each window, so a deletion through deleteLater shows as null once
 * deferred deletes are flushed.
 */
#include "FrmUpdateExe.h"

#include "HttpFixture.h"
#include "ModuleUpdate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The bar shows downloaded over total in percent: 4 of 10 KB gives 40, 8 gives 80, 10 gives 100,
// and the caption carries the same number.
TEST(FrmUpdateExe, ProgressOfATenThousandByteFile) {
    QPointer<FrmUpdateExe> w(new FrmUpdateExe);
    w->show();
    w->MyDownloader_SizeCalculated(10);
    EXPECT_EQ(w->LblTot->text(), QStringLiteral("10"));
    const struct {
        int kb;
        int bar;
        const char *caption;
    } steps[] = {
        {4, 40, "Downloading: - 40%"}, {8, 80, "Downloading: - 80%"}, {10, 100, "Downloading: - 100%"}};
    for (const auto &s : steps) {
        w->MyDownloader_ChunkDownloaded(s.kb);
        EXPECT_EQ(w->LblDown->text(), QString::number(s.kb));
        EXPECT_EQ(w->prbDown->value(), s.bar);
        EXPECT_EQ(w->windowTitle(), QString::fromLatin1(s.caption));
    }
    // The window was never closed here, so the test deletes it itself.
    delete w;
}

// A size of 0 shows "Unknown"; pieces still update the label, while the bar stays at 0 and the
// caption keeps the title set beforehand.
TEST(FrmUpdateExe, UnknownSizeKeepsTheBarAndCaption) {
    QPointer<FrmUpdateExe> w(new FrmUpdateExe);
    w->setWindowTitle(QStringLiteral("Downloading - 0%"));
    w->MyDownloader_SizeCalculated(0);
    EXPECT_EQ(w->LblTot->text(), QStringLiteral("Unknown"));
    w->MyDownloader_ChunkDownloaded(4);
    w->MyDownloader_ChunkDownloaded(8);
    EXPECT_EQ(w->LblDown->text(), QStringLiteral("8"));
    EXPECT_EQ(w->prbDown->value(), 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Downloading - 0%"));
    delete w;
}

struct Bench {
    QString destination() const { return dir.filePath(QStringLiteral("ORVANO1.DAT")); }
    QTemporaryDir dir;
    testsupport::HttpFixture server;
};

TEST(FrmUpdateExe, VisibleDownloadCompletesAndUnloads) {
    Bench b;
    b.server.serve(QStringLiteral("/f"), QByteArray(10000, 'x'));
    QPointer<FrmUpdateExe> w(new FrmUpdateExe);
    QStringList captions;
    bool shownWhileRunning = false;
    QObject::connect(w, &QWidget::windowTitleChanged, [&](const QString &t) {
        captions << t;
        shownWhileRunning = w->isVisible();
    });
    // false makes the window visible; true, in the silent test below, keeps it hidden. The last
    // argument is the language.
    w->DownloadFile(b.server.url(QStringLiteral("/f")), b.destination(), false, 0);
    EXPECT_EQ(ModuleUpdate::downloadStatus(), 0);
    EXPECT_EQ(captions, (QStringList{"Downloading - 0%", "Downloading: - 40%", "Downloading: - 80%",
                                     "Downloading: - 100%"}));
    EXPECT_TRUE(shownWhileRunning);
    EXPECT_EQ(QFile(b.destination()).size(), 10000);
    // After success the window removes itself through deleteLater; flushing DeferredDelete lets
    // the QPointer turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST(FrmUpdateExe, FailedVisibleDownloadStaysOpenWithTheError) {
    Bench b;
    QPointer<FrmUpdateExe> w(new FrmUpdateExe);
    w->DownloadFile(b.server.url(QStringLiteral("/missing")), b.destination(), false, 1);
    EXPECT_EQ(ModuleUpdate::downloadStatus(), 1);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    // Language 1 gives the Italian text after "Error:\n".
    EXPECT_EQ(w->LblStatus->text(), QStringLiteral("Error:\nIl file richiesto non esiste sul server."));
    // Closing it now just closes it.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST(FrmUpdateExe, FailedSilentDownloadShowsNothing) {
    Bench b;
    QPointer<FrmUpdateExe> w(new FrmUpdateExe);
    w->DownloadFile(b.server.url(QStringLiteral("/missing")), b.destination(), true, 0);
    EXPECT_EQ(ModuleUpdate::downloadStatus(), 1);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST(FrmUpdateExe, ClosingTheWindowDuringTheDownloadCancelsIt) {
    Bench b;
    b.server.serve(QStringLiteral("/slow"),
                   testsupport::HttpFixture::Answer{200, QByteArray(40000, 'y'), true, -1, 4096, 20});
    QPointer<FrmUpdateExe> w(new FrmUpdateExe);
    // Closes the window at the first bar change once the label reads 4. The 40000 bytes come in
    // 4096-byte pieces 20 ms apart, so the close lands mid-transfer.
    QObject::connect(w->prbDown, &QProgressBar::valueChanged, w, [&] {
        if (w->LblDown->text() == QStringLiteral("4"))
            w->close();
    });
    w->DownloadFile(b.server.url(QStringLiteral("/slow")), b.destination(), false, 0);
    EXPECT_EQ(ModuleUpdate::downloadStatus(), 1);
    EXPECT_FALSE(QFile::exists(b.destination()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

} // namespace
