/*
 * Tests the downloader against a local HTTP fixture. Each case serves one answer, runs a download
 * that has ended by the time DownloadFile returns, and compares two things: the ordered signals,
 * written as text by Recorder, and what is left on disk. Bench owns a temporary folder, the
 * fixture and an optional hook run at the size event. Each call to download builds a fresh
 * Downloader with the given rules. The cases cover kilobyte rounding, messages in two languages,
 * aborts, address and certificate rules, size and free-space limits, failed writes and an overall
 * deadline driven by an advancing clock.
 */
#include "Downloader.h"

#include "FloodServer.h"
#include "HttpFixture.h"
#include "PeakMemory.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Bytes follow (i*7+3) mod 256, so a lost or misplaced piece changes the content; bytes(3) is 3,
// 10, 17.
QByteArray bytes(int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return b;
}

// Every event of one download, in order, as text.
struct Recorder {
    // The lambdas have no context object and capture this, so the Recorder must live as long as d
    // emits; each test declares them in the same scope.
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
    explicit Bench(testsupport::HttpFixture::Transport transport = testsupport::HttpFixture::Plain)
        : server(transport) {}
    QString destination() const { return dir.filePath(QStringLiteral("file.dat")); }
    // The 4096 passed on is the piece size in bytes, which gives the 4 KB steps of the expected
    // events. The events are read right after the call, while d is destroyed at return.
    QStringList download(const QString &url, int language = 0, const Downloader::Rules &rules = {}) {
        Downloader d;
        d.setRules(rules);
        Recorder r(d);
        if (onSize)
            QObject::connect(&d, &Downloader::SizeCalculated, [this] { onSize(); });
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
    std::function<void()> onSize; // called when the download has read the answer's header
};

// For example, 8704 bytes are 8.5 KB and report 8; 4608 bytes are 4.5 KB and report 4; 10000 bytes
// are about 9.77 KB and report 10.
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
    // Each case gets a fresh Bench, so neither the served answer nor the folder carries over.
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

// The pieces of 1000 bytes, 2 ms apart, are smaller than the 4096-byte buffer, yet events still
// come once per 4 KB: the downloader gathers pieces before it reports.
TEST(Downloader, SlowPiecesStillFillTheBuffer) {
    Bench b;
    const QByteArray body = bytes(10000);
    b.server.serve(QStringLiteral("/slow"), testsupport::HttpFixture::Answer{200, body, true, -1, 1000, 2});
    EXPECT_EQ(b.download(b.server.url(QStringLiteral("/slow"))),
              (QStringList{"size 10", "chunk 4", "chunk 8", "chunk 10", "completed"}));
    EXPECT_EQ(b.local(), body);
    // The request must have carried a User-Agent header.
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
        // A fresh Bench per status, with an older file written first, so each case can show that
        // the failure removed it.
        Bench b;
        // An older file is deleted before the server is asked.
        ASSERT_TRUE(TextFile::writeBytes(b.destination(), "old"));
        b.server.serve(QStringLiteral("/f"), testsupport::HttpFixture::Answer{c.status, "page"});
        EXPECT_EQ(b.download(b.server.url(QStringLiteral("/f")), c.language), QStringList{c.event});
        EXPECT_FALSE(QFile::exists(b.destination()));
    }
}

// With an empty address the older file stays byte for byte, unlike the server failures above,
// where it is deleted.
TEST(Downloader, EmptyAddressTouchesNothing) {
    Bench b;
    ASSERT_TRUE(TextFile::writeBytes(b.destination(), "old"));
    EXPECT_EQ(b.download(QString()), QStringList{"error Url not valid."});
    EXPECT_EQ(b.download(QString(), 1), QStringList{"error Url non valido."});
    EXPECT_EQ(b.local(), QByteArray("old"));
}

// The message holds a CR LF between its two sentences and must match exactly.
TEST(Downloader, NoServer) {
    Bench b;
    EXPECT_EQ(b.download(testsupport::HttpFixture::deadUrl(QStringLiteral("/f"))),
              QStringList{"error Can't open requested file.\r\nCheck your Internet connection."});
    EXPECT_FALSE(QFile::exists(b.destination()));
}

TEST(Downloader, ABodyOfUnstatedLengthIsReadToItsEnd) {
    // Megabytes without a Content-Length: read whole, never waiting for the
    // transfer time-out on the way.
    Bench b;
    testsupport::HttpFixture::Answer answer{200, bytes(4096), false};
    // 8 << 20 is 8,388,608 bytes, the size the file must reach.
    answer.generatedBytes = 8LL << 20;
    b.server.serve(QStringLiteral("/long"), answer);
    const QStringList events = b.download(b.server.url(QStringLiteral("/long")));
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.first(), QStringLiteral("size 0"));
    EXPECT_EQ(events.last(), QStringLiteral("completed"));
    EXPECT_EQ(QFileInfo(b.destination()).size(), 8LL << 20);
}

TEST(Downloader, ABodyWithoutALengthToABusyProgramNeitherStandsStillNorPilesUp) {
    // A server on a thread of its own sends 24 MB as fast as the connection
    // takes them, while the program is held busy a few milliseconds at a time.
    testsupport::FloodServer server;
    ASSERT_TRUE(server.listening());
    const qint64 length = 24LL << 20;
    server.serve(QStringLiteral("/f"), testsupport::FloodServer::Answer{"0123456789abcdef", length});
    server.start();
    Bench b;
    QTimer busy;
    busy.setInterval(10);
    // Each 10 ms tick blocks the event loop for 5 ms, so for about half the time the program reads
    // nothing while the server keeps sending.
    QObject::connect(&busy, &QTimer::timeout, [] { QThread::msleep(5); });
    testsupport::PeakMemory memory;
    busy.start();
    Downloader::Rules rules;
    rules.deadlineSeconds = 120;
    const QStringList events = b.download(server.url(QStringLiteral("/f")), 0, rules);
    busy.stop();
    memory.stop();
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last(), QStringLiteral("completed"));
    EXPECT_EQ(QFileInfo(b.destination()).size(), length);
    // The process may grow by less than 8 MB while 24 MB pass through, so the body has to go to
    // disk rather than pile up in memory.
    EXPECT_LT(memory.growth(), 8LL << 20)
        << "held " << memory.growth() / 1024 << " KB more than at the start";
}

TEST(Downloader, BodyShorterThanAnnouncedIsAFailedReadAndLeavesNoFile) {
    Bench b;
    // The header announces 10000 bytes but only 6000 arrive; the size event rounds 9.77 KB to 10.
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

// The 40000 bytes are 39.06 KB, hence "size 39". They come in 4096-byte pieces 20 ms apart, so the
// abort lands mid-transfer.
TEST(Downloader, AbortDuringTheDownloadDeletesThePartialFile) {
    Bench b;
    b.server.serve(QStringLiteral("/slow"),
                   testsupport::HttpFixture::Answer{200, bytes(40000), true, -1, 4096, 20});
    Downloader d;
    Recorder r(d);
    // Connected after the Recorder, so "chunk 8" is recorded before the abort is asked; "aborted"
    // must then be the next and last event.
    QObject::connect(&d, &Downloader::ChunkDownloaded, &d, [&](int32_t kb) {
        if (kb == 8)
            d.AbortDownload();
    });
    d.DownloadFile(b.server.url(QStringLiteral("/slow")), b.destination(), 0, 4096);
    EXPECT_EQ(r.events, (QStringList{"size 39", "chunk 4", "chunk 8", "aborted"}));
    EXPECT_FALSE(QFile::exists(b.destination()));
}

// An abort asked before the call still lets the header be read (size 10), but no piece is
// reported.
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

TEST(Downloader, OnlyHttpsLeavesThisMachine) {
    const struct {
        const char *url;
        bool allowed;
    } cases[] = {
        {"https://update.orvano.example/SOFTWARE/ORVANO/ORVANO1.DAT", true},
        {"HTTPS://10.1.1.1:8443/f", true},
        {"http://127.0.0.1:8080/f", true},
        {"http://127.3.4.5/f", true},
        {"http://localhost/f", true},
        {"http://[::1]:8080/f", true},
        {"http://update.orvano.example/SOFTWARE/ORVANO/", false},
        {"http://10.1.1.1:8080/f", false},
        {"http://localhost.orvano.example/f", false},
        {"http://[::ffff:10.1.1.1]/f", false},
        {"ftp://127.0.0.1/f", false},
        {"file:///etc/passwd", false},
        {"https:///f", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Downloader::isAllowedAddress(QUrl(QString::fromLatin1(c.url))), c.allowed) << c.url;
}

TEST(Downloader, PlainHttpToAnotherHostReachesNoOne) {
    // Every request of the process goes through the fixture as its proxy: a
    // connection the downloader made, to whatever host, would reach it.
    testsupport::HttpFixture proxy;
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port()));
    const QString url = QStringLiteral("http://update.orvano.example/SOFTWARE/ORVANO/ORVANO1.DAT");
    Bench b;
    ASSERT_TRUE(TextFile::writeBytes(b.destination(), "old"));
    const QStringList events = b.download(url, 1);
    // Read before the control request adds its own connection.
    const int connectionsOfTheDownload = proxy.connections();
    // The same address asked for directly does reach the proxy.
    QNetworkAccessManager control;
    QNetworkReply *reply = control.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A 60 s guard keeps the test from hanging if the proxy never answers.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    EXPECT_TRUE(reply->isFinished());
    reply->deleteLater();
    // Reset before any check, so later tests do not go through this fixture, which ends with the
    // test.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));

    EXPECT_EQ(events, QStringList{"error Url non valido."});
    // No connection from the download, while the control request did reach the proxy: the proxy
    // worked, and the downloader never used it.
    EXPECT_EQ(connectionsOfTheDownload, 0);
    EXPECT_EQ(proxy.requests(), QStringList{url});
    EXPECT_EQ(b.local(), QByteArray("old"));
}

// The first download trusts the fixture's certificate, the second trusts nothing; the file from
// the first must be gone after the second fails.
TEST(Downloader, HttpsWithATrustedCertificateOnly) {
    Bench b(testsupport::HttpFixture::Tls);
    const QByteArray body = bytes(10000);
    b.server.serve(QStringLiteral("/f"), body);
    Downloader::Rules trusting;
    trusting.trustedCertificates = {testsupport::HttpFixture::certificate()};
    EXPECT_EQ(b.download(b.server.url(QStringLiteral("/f")), 0, trusting),
              (QStringList{"size 10", "chunk 4", "chunk 8", "chunk 10", "completed"}));
    EXPECT_EQ(b.local(), body);
    // A certificate nobody vouches for: no file.
    EXPECT_EQ(b.download(b.server.url(QStringLiteral("/f"))),
              QStringList{"error Can't open requested file.\r\nCheck your Internet connection."});
    EXPECT_FALSE(QFile::exists(b.destination()));
}

TEST(Downloader, SizeLimitsAndFreeSpace) {
    using Answer = testsupport::HttpFixture::Answer;
    // 3e12 bytes, announced in the Content-Length.
    const qint64 huge = 3000000000000LL;
    const struct {
        const char *name;
        Answer answer;
        qint64 maximumBytes;
        qint64 freeBytes;
        QStringList events; // the whole list, or its first and last when `ends`
        bool ends = false;
    } cases[] = {
        {"announced beyond the limit",
         Answer{200, bytes(100), true, huge},
         512LL << 20,
         -1,
         {"error Requested file is too large."}},
        {"announced beyond the free space",
         Answer{200, bytes(9000)},
         -1,
         8999,
         {"error Not enough free space on the disk for the requested file."}},
        {"announced just within both",
         Answer{200, bytes(9000)},
         9000,
         9000,
         {"size 9", "chunk 4", "chunk 8", "chunk 9", "completed"}},
        // Without a limit 3e12 bytes are 2.9e9 KB, more than the event carries.
        {"announced far beyond the event's range",
         Answer{200, bytes(100), true, huge},
         -1,
         huge,
         {"size 2147483647", "error Error during download."},
         true},
        {"unannounced body growing beyond the limit",
         Answer{200, QByteArray(), false, -1, 0, 0, 300000000},
         4096,
         -1,
         {"size 0", "chunk 4", "error Requested file is too large."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.server.serve(QStringLiteral("/f"), c.answer);
        Downloader::Rules rules;
        rules.maximumBytes = c.maximumBytes;
        QString askedFolder;
        // A negative freeBytes leaves freeSpace unset, so the downloader uses its own way of
        // finding the free space.
        if (c.freeBytes >= 0)
            rules.freeSpace = [&](const QString &folder) {
                askedFolder = folder;
                return c.freeBytes;
            };
        const QStringList events = b.download(b.server.url(QStringLiteral("/f")), 0, rules);
        if (c.ends) {
            EXPECT_EQ((QStringList{events.value(0), events.value(events.size() - 1)}), c.events);
        } else {
            EXPECT_EQ(events, c.events);
        }
        // The file exists exactly when the case's last expected event is "completed", including
        // the first-and-last cases.
        EXPECT_EQ(QFile::exists(b.destination()), c.events.last() == QStringLiteral("completed"));
        if (c.freeBytes >= 0) {
            // The free space must have been asked for the destination's own folder.
            EXPECT_EQ(askedFolder, b.dir.path());
        }
        // The 300 MB body went no further than a few buffers.
        EXPECT_LT(b.server.bodyBytesSent(), 64LL << 20);
    }
}

// Within the block the system caps file sizes at 8000 bytes, so writing 50000 bytes fails. The
// message must start with the destination path and ": ".
TEST(Downloader, AFailedWriteLeavesNoFileAndSaysWhere) {
    if (!testsupport::FileSizeLimit::available())
        GTEST_SKIP() << "the system cannot limit file sizes";
    Bench b;
    b.server.serve(QStringLiteral("/f"), bytes(50000));
    QStringList events;
    {
        testsupport::FileSizeLimit full(8000);
        events = b.download(b.server.url(QStringLiteral("/f")));
    }
    ASSERT_FALSE(events.isEmpty());
    EXPECT_TRUE(events.last().startsWith(QStringLiteral("error ") + b.destination() + QStringLiteral(": ")))
        << events.last().toStdString();
    EXPECT_FALSE(QFile::exists(b.destination()));
}

// The deadline is 30 s and each piece after the header adds 10 s, so the download fails after
// about three or four pieces. pieces stays far below the 5000 the whole body needs.
TEST(Downloader, ATricklingServerMeetsTheDeadline) {
    testsupport::AdvancingMonotonicClock clock;
    Bench b;
    int pieces = 0;
    bool headerRead = false;
    b.onSize = [&] { headerRead = true; };
    // One byte every 20 ms, each as if ten seconds had passed: within the
    // inactivity time-out, but never done. The clock runs on once the download
    // has read the header: on a loaded machine a few pieces can go out before.
    testsupport::HttpFixture::Answer trickle{200, bytes(5000), true, -1, 1, 20};
    // Runs once per byte sent; the clock advances only once the header has been read, so pieces
    // sent before it cost no time.
    trickle.onPiece = [&] {
        ++pieces;
        if (headerRead)
            clock.advance(10);
    };
    b.server.serve(QStringLiteral("/f"), trickle);
    Downloader::Rules rules;
    rules.deadlineSeconds = 30;
    const QStringList events = b.download(b.server.url(QStringLiteral("/f")), 1, rules);
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.first(), QStringLiteral("size 5"));
    EXPECT_EQ(events.last(), QStringLiteral("error Lo scaricamento ha richiesto troppo tempo."));
    EXPECT_GE(pieces, 3);
    EXPECT_LT(pieces, 5000);
    EXPECT_FALSE(QFile::exists(b.destination()));
}

} // namespace
