#include "Downloader.h"

#include "HttpFixture.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray bytes(int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return b;
}

// Every event of one download, in order, as text.
struct Recorder {
    explicit Recorder(Downloader &d) {
        QObject::connect(&d, &Downloader::SizeCalculated,
                         [this](int32_t kb) { events << QStringLiteral("size %1").arg(kb); });
        QObject::connect(&d, &Downloader::ChunkDownloaded,
                         [this](int32_t kb) { events << QStringLiteral("chunk %1").arg(kb); });
        QObject::connect(&d, &Downloader::DownloadCompleted,
                         [this] { events << QStringLiteral("completed"); });
        QObject::connect(&d, &Downloader::AbortCompleted, [this] { events << QStringLiteral("aborted"); });
        QObject::connect(&d, &Downloader::DownloadError,
                         [this](const QString &e) { events << QStringLiteral("error ") + e; });
    }
    QStringList events;
};

struct Bench {
    QString destination() const { return dir.filePath(QStringLiteral("file.dat")); }
    QStringList download(const QString &url, int language = 0) {
        Downloader d;
        Recorder r(d);
        d.DownloadFile(url, destination(), language, 4096);
        return r.events;
    }
    QByteArray local() const {
        QByteArray b;
        TextFile::readBytes(destination(), b);
        return b;
    }
    QTemporaryDir dir;
    testsupport::HttpFixture server;
};

TEST(Downloader, EventsCountKilobytesPerPieceRoundedHalfToEven) {
    const struct {
        int size;
        bool sendLength;
        QStringList events;
    } cases[] = {
        {10000, true, {"size 10", "chunk 4", "chunk 8", "chunk 10", "completed"}},
        // 8.5 KB: the size and the last piece round to the even 8.
        {8192 + 512, true, {"size 8", "chunk 4", "chunk 8", "chunk 8", "completed"}},
        {4096 + 512, true, {"size 4", "chunk 4", "chunk 4", "completed"}},
        {0, true, {"size 0", "completed"}},
        // Without a length the size is 0 and the download still runs to the end.
        {10000, false, {"size 0", "chunk 4", "chunk 8", "chunk 10", "completed"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        Bench b;
        const QByteArray body = bytes(c.size);
        b.server.serve(QStringLiteral("/f"), testsupport::HttpFixture::Answer{200, body, c.sendLength});
        EXPECT_EQ(b.download(b.server.url(QStringLiteral("/f"))), c.events);
        EXPECT_TRUE(QFile::exists(b.destination()));
        EXPECT_EQ(b.local(), body);
    }
}

TEST(Downloader, SlowPiecesStillFillTheBuffer) {
    Bench b;
    const QByteArray body = bytes(10000);
    b.server.serve(QStringLiteral("/slow"), testsupport::HttpFixture::Answer{200, body, true, -1, 1000, 2});
    EXPECT_EQ(b.download(b.server.url(QStringLiteral("/slow"))),
              (QStringList{"size 10", "chunk 4", "chunk 8", "chunk 10", "completed"}));
    EXPECT_EQ(b.local(), body);
    EXPECT_FALSE(b.server.lastUserAgent().isEmpty());
}

TEST(Downloader, FailuresAndTheirMessages) {
    const struct {
        int status;
        int language;
        QString event;
    } cases[] = {
        {404, 0, "error Requested file don't exists on the server."},
        {404, 1, "error Il file richiesto non esiste sul server."},
        {500, 0, "error Can't download requested file. Server error code:500"},
        {503, 1, "error Non posso scaricare il file richiesto. Codice di errore del server:503"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        Bench b;
        // An older file is deleted before the server is asked.
        ASSERT_TRUE(TextFile::writeBytes(b.destination(), "old"));
        b.server.serve(QStringLiteral("/f"), testsupport::HttpFixture::Answer{c.status, "page"});
        EXPECT_EQ(b.download(b.server.url(QStringLiteral("/f")), c.language), QStringList{c.event});
        EXPECT_FALSE(QFile::exists(b.destination()));
    }
}

TEST(Downloader, EmptyAddressTouchesNothing) {
    Bench b;
    ASSERT_TRUE(TextFile::writeBytes(b.destination(), "old"));
    EXPECT_EQ(b.download(QString()), QStringList{"error Url not valid."});
    EXPECT_EQ(b.download(QString(), 1), QStringList{"error Url non valido."});
    EXPECT_EQ(b.local(), QByteArray("old"));
}

TEST(Downloader, NoServer) {
    Bench b;
    EXPECT_EQ(b.download(testsupport::HttpFixture::deadUrl(QStringLiteral("/f"))),
              QStringList{"error Can't open requested file.\r\nCheck your Internet connection."});
    EXPECT_FALSE(QFile::exists(b.destination()));
}

TEST(Downloader, BodyShorterThanAnnouncedIsAFailedReadAndLeavesNoFile) {
    Bench b;
    b.server.serve(QStringLiteral("/cut"), testsupport::HttpFixture::Answer{200, bytes(6000), true, 10000});
    Downloader d;
    Recorder r(d);
    d.DownloadFile(b.server.url(QStringLiteral("/cut")), b.destination(), 0, 4096);
    ASSERT_FALSE(r.events.isEmpty());
    EXPECT_EQ(r.events.first(), QStringLiteral("size 10"));
    EXPECT_EQ(r.events.last(), QStringLiteral("error Error during download."));
    EXPECT_TRUE(d.wasTruncated());
    EXPECT_FALSE(QFile::exists(b.destination()));
}

TEST(Downloader, AbortDuringTheDownloadDeletesThePartialFile) {
    Bench b;
    b.server.serve(QStringLiteral("/slow"),
                   testsupport::HttpFixture::Answer{200, bytes(40000), true, -1, 4096, 20});
    Downloader d;
    Recorder r(d);
    QObject::connect(&d, &Downloader::ChunkDownloaded, &d, [&](int32_t kb) {
        if (kb == 8)
            d.AbortDownload();
    });
    d.DownloadFile(b.server.url(QStringLiteral("/slow")), b.destination(), 0, 4096);
    EXPECT_EQ(r.events, (QStringList{"size 39", "chunk 4", "chunk 8", "aborted"}));
    EXPECT_FALSE(QFile::exists(b.destination()));
}

TEST(Downloader, AbortBeforeTheCallStopsBeforeTheFirstPiece) {
    Bench b;
    b.server.serve(QStringLiteral("/f"), bytes(10000));
    Downloader d;
    Recorder r(d);
    d.AbortDownload();
    d.DownloadFile(b.server.url(QStringLiteral("/f")), b.destination(), 0, 4096);
    EXPECT_EQ(r.events, (QStringList{"size 10", "aborted"}));
    EXPECT_FALSE(QFile::exists(b.destination()));
}

} // namespace
