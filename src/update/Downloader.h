#pragma once
// Fetches one file over HTTP into a local file. The download runs inside the
// call of DownloadFile: the body is read in pieces of the caller's size, the
// window events are dispatched after every piece (so a Cancel button is heard),
// and progress and outcome arrive as signals. Every call ends with exactly one
// of DownloadCompleted, DownloadError and AbortCompleted. One object serves one
// download.

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

class Downloader : public QObject {
    Q_OBJECT
public:
    explicit Downloader(QObject *parent = nullptr);
    ~Downloader() override;

    // `language` (0 English, 1 Italian) picks the language of the error messages.
    void DownloadFile(const QString &URL, const QString &Destination, int language, int32_t BufferSize);
    // Asks the download to stop before its next piece.
    void AbortDownload();
    // True when the last download failed because the body ended before the
    // length the server announced (or the connection dropped mid-body).
    bool wasTruncated() const { return m_truncated; }

    // Seconds without any data after which a request is given up.
    static constexpr int kTransferTimeoutMs = 30000;

signals:
    void SizeCalculated(int32_t TotalSize);
    void ChunkDownloaded(int32_t CurSize);
    void DownloadCompleted();
    void DownloadError(const QString &Error);
    void AbortCompleted();

private:
    void Clean();
    // Runs the window events until `ready` holds or the reply has finished;
    // when `abortable`, also until an abort is asked.
    template <typename Ready> void waitFor(Ready ready, bool abortable);

    bool m_abort = false;
    bool m_truncated = false;
    std::unique_ptr<QNetworkAccessManager> m_internet;
    QPointer<QNetworkReply> m_request;
    QFile m_file;
    bool m_fileOpen = false;
};
