#pragma once
// Fetches one file over HTTP into a local file. The download runs inside the
// call of DownloadFile: the body is read in pieces of the caller's size (a
// shorter one where the reply must be read empty to be refilled), the window
// events are dispatched after every piece (so a Cancel button is heard),
// and progress and outcome arrive as signals. Every call ends with exactly one
// of DownloadCompleted, DownloadError and AbortCompleted; every failure and
// every abort leaves no file at the destination. One object serves one download.
//
// Only https is spoken with the outside world; plain http is refused before any
// connection unless the host is this machine's loopback address. Redirects are
// not followed: the file is where it was asked for, or the download fails.

#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

class Downloader : public QObject {
    Q_OBJECT
public:
    // What a download may take; the caller sets them for the file it expects.
    struct Rules {
        // A larger body is refused: before the first piece when the server
        // announces its length, as soon as it grows beyond otherwise. < 0: no limit.
        qint64 maximumBytes = -1;
        // The whole download, answer and body, must end within this many seconds
        // of the monotonic clock (a server trickling bytes keeps any inactivity
        // time-out at bay). <= 0: no deadline.
        double deadlineSeconds = 0;
        // Bytes free in a folder; unset: what the file system says.
        std::function<qint64(const QString &folder)> freeSpace;
        // Certificates trusted besides the system's (the tests' own server).
        QList<QSslCertificate> trustedCertificates;
    };

    explicit Downloader(QObject *parent = nullptr);
    ~Downloader() override;

    void setRules(Rules rules) { m_rules = std::move(rules); }

    // `language` (0 English, 1 Italian) picks the language of the error messages.
    void DownloadFile(const QString &URL, const QString &Destination, int language, int32_t BufferSize);
    // Asks the download to stop before its next piece.
    void AbortDownload();
    // True when the last download failed because the body ended before the
    // length the server announced (or the connection dropped mid-body).
    bool wasTruncated() const { return m_truncated; }

    // https anywhere; http only to a loopback host, named as such (no name is
    // looked up to decide).
    static bool isAllowedAddress(const QUrl &url);

    // Milliseconds without any data after which a request is given up.
    static constexpr int kTransferTimeoutMs = 30000;

signals:
    void SizeCalculated(int32_t TotalSize);
    void ChunkDownloaded(int32_t CurSize);
    void DownloadCompleted();
    void DownloadError(const QString &Error);
    void AbortCompleted();

private:
    void Clean();
    // The steps of DownloadFile once the address has been accepted; a failure
    // returns its message, a completed or aborted download an empty one.
    QString run(const QString &URL, const QString &Destination, int language, int32_t BufferSize);
    // Runs the window events until `ready` holds, the reply has finished or the
    // deadline has passed; when `abortable`, also until an abort is asked.
    template <typename Ready> void waitFor(Ready ready, bool abortable);
    bool pastDeadline() const;

    Rules m_rules;
    bool m_abort = false;
    bool m_aborted = false;
    bool m_truncated = false;
    double m_deadline = 0;
    std::unique_ptr<QNetworkAccessManager> m_internet;
    QPointer<QNetworkReply> m_request;
    QFile m_file;
    bool m_fileOpen = false;
};
