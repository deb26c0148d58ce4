#include "Downloader.h"

#include "ModuleStrings.h"
#include "Vb.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <vector>

namespace {

QString text(const char *english, const char *italian, int language) {
    return ModuleStrings::getString3(QString::fromUtf8(english), QString::fromUtf8(italian), language);
}

} // namespace

Downloader::Downloader(QObject *parent) : QObject(parent) {}

Downloader::~Downloader() {
    Clean();
}

void Downloader::AbortDownload() {
    m_abort = true;
}

template <typename Ready> void Downloader::waitFor(Ready ready, bool abortable) {
    while (m_request && !ready() && !m_request->isFinished() && !(abortable && m_abort)) {
        // Woken by the reply's progress, or after a short while to look at the
        // abort flag a dispatched Cancel may have set.
        QEventLoop loop;
        connect(m_request, &QNetworkReply::readyRead, &loop, &QEventLoop::quit);
        connect(m_request, &QNetworkReply::metaDataChanged, &loop, &QEventLoop::quit);
        connect(m_request, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void Downloader::Clean() {
    if (m_request) {
        QNetworkReply *reply = m_request;
        m_request = nullptr;
        reply->abort();
        reply->deleteLater();
    }
    m_internet.reset();
    if (m_fileOpen) {
        m_file.close();
        m_fileOpen = false;
    }
}

void Downloader::DownloadFile(const QString &URL, const QString &Destination, int language,
                              int32_t BufferSize) {
    m_truncated = false;
    if (URL.isEmpty()) {
        emit DownloadError(text("Url not valid.", "Url non valido.", language));
        return;
    }
    if (QFileInfo::exists(Destination))
        QFile::remove(Destination);

    m_internet = std::make_unique<QNetworkAccessManager>();
    const QUrl url(URL);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        Clean();
        emit DownloadError(text("Can't open requested file.\r\nCheck your Internet connection.",
                                "Non posso aprire il file richiesto.\r\nVerificare la connessione Internet.",
                                language));
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    // The body as the server stores it: its length is the Content-Length.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(kTransferTimeoutMs);
    m_request = m_internet->get(request);

    // The server's answer is awaited whole (up to the transfer time-out); a
    // Cancel meanwhile is carried out before the first piece.
    waitFor([this] { return m_request->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid(); },
            false);
    const QVariant statusValue =
        m_request ? m_request->attribute(QNetworkRequest::HttpStatusCodeAttribute) : QVariant();
    if (!statusValue.isValid()) {
        Clean();
        emit DownloadError(text("Can't open requested file.\r\nCheck your Internet connection.",
                                "Non posso aprire il file richiesto.\r\nVerificare la connessione Internet.",
                                language));
        return;
    }
    const int status = statusValue.toInt();
    if (status != 200) {
        Clean();
        if (status == 404)
            emit DownloadError(text("Requested file don't exists on the server.",
                                    "Il file richiesto non esiste sul server.", language));
        else
            emit DownloadError(
                text("Can't download requested file. Server error code:",
                     "Non posso scaricare il file richiesto. Codice di errore del server:", language) +
                QString::number(status));
        return;
    }
    const QVariant lengthValue = m_request->header(QNetworkRequest::ContentLengthHeader);
    const qint64 contentLength = lengthValue.isValid() ? lengthValue.toLongLong() : -1;
    emit SizeCalculated(contentLength > 0 ? Vb::clng(static_cast<double>(contentLength) / 1024.0) : 0);

    m_file.setFileName(Destination);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString reason = m_file.errorString();
        Clean();
        emit DownloadError(reason);
        return;
    }
    m_fileOpen = true;

    const int32_t size = BufferSize > 0 ? BufferSize : 4096;
    std::vector<char> buffer(static_cast<size_t>(size));
    int32_t kilobytes = 0;
    qint64 received = 0;
    for (;;) {
        if (m_abort) {
            Clean();
            QFile::remove(Destination);
            emit AbortCompleted();
            return;
        }
        waitFor([&] { return m_request->bytesAvailable() >= size; }, true);
        if (m_abort)
            continue;
        qint64 n = m_request ? m_request->read(buffer.data(), size) : -1;
        // A finished reply says -1 at the end of its body: that is the end of the file.
        if (n < 0 && m_request && m_request->isFinished() && m_request->error() == QNetworkReply::NoError)
            n = 0;
        const bool failed = n < 0 || (n == 0 && m_request->error() != QNetworkReply::NoError);
        // A body shorter than announced is a failed read, never a finished file.
        const bool shortBody = n == 0 && !failed && contentLength >= 0 && received != contentLength;
        if (failed || shortBody) {
            m_truncated = contentLength < 0 || received != contentLength;
            Clean();
            QFile::remove(Destination);
            emit DownloadError(text("Error during download.", "Errore durante lo scaricamento.", language));
            return;
        }
        if (n == 0) {
            Clean();
            emit DownloadCompleted();
            return;
        }
        received += n;
        kilobytes = Vb::clng(kilobytes + static_cast<double>(n) / 1024.0);
        emit ChunkDownloaded(kilobytes);
        QCoreApplication::processEvents();
        if (m_file.write(buffer.data(), n) != n) {
            const QString reason = m_file.errorString();
            Clean();
            emit DownloadError(reason);
            return;
        }
    }
}
