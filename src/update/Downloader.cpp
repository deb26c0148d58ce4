#include "Downloader.h"

#include "Clock.h"
#include "ModuleError.h"
#include "ModuleStrings.h"
#include "Vb.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QStorageInfo>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <vector>

namespace {

// A count of KB for the events, which carry 32 bits; the limits keep real
// downloads far below, and an unlimited one saturates instead of overflowing.
int32_t eventKilobytes(double kilobytes) {
    return static_cast<int32_t>(
        std::min(kilobytes, static_cast<double>(std::numeric_limits<int32_t>::max())));
}

qint64 systemFreeSpace(const QString &folder) {
    const QStorageInfo storage(folder);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

} // namespace

Downloader::Downloader(QObject *parent) : QObject(parent) {}

Downloader::~Downloader() {
    Clean();
}

void Downloader::AbortDownload() {
    m_abort = true;
}

bool Downloader::isAllowedAddress(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

bool Downloader::pastDeadline() const {
    return m_rules.deadlineSeconds > 0 && Clock::monotonic() >= m_deadline;
}

template <typename Ready> void Downloader::waitFor(Ready ready, bool abortable) {
    while (m_request && !ready() && !m_request->isFinished() && !(abortable && m_abort) && !pastDeadline()) {
        // Woken by the reply's progress, or after a short while to look at the
        // abort flag a dispatched Cancel may have set, and at the clock.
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
    m_aborted = false;
    // A refused address touches nothing and reaches no one.
    if (URL.isEmpty() || !QUrl(URL).isValid() || !isAllowedAddress(QUrl(URL))) {
        emit DownloadError(ModuleStrings::getString3("Url not valid.", "Url non valido.", language));
        return;
    }
    QString failure;
    try {
        failure = run(URL, Destination, language, BufferSize);
    } catch (...) {
        int number = 0;
        ModuleError::describeException(std::current_exception(), number, failure);
        if (failure.isEmpty())
            failure = ModuleStrings::getString3("Error during download.", "Errore durante lo scaricamento.",
                                                language);
    }
    Clean();
    if (m_aborted || !failure.isEmpty())
        QFile::remove(Destination);
    if (!failure.isEmpty())
        emit DownloadError(failure);
    else if (m_aborted)
        emit AbortCompleted();
    else
        emit DownloadCompleted();
}

QString Downloader::run(const QString &URL, const QString &Destination, int language, int32_t BufferSize) {
    const QString duringDownload =
        ModuleStrings::getString3("Error during download.", "Errore durante lo scaricamento.", language);
    const QString tooLong = ModuleStrings::getString3("The download took too long.",
                                                      "Lo scaricamento ha richiesto troppo tempo.", language);
    const QString tooLarge = ModuleStrings::getString3("Requested file is too large.",
                                                       "Il file richiesto è troppo grande.", language);

    if (QFileInfo::exists(Destination))
        QFile::remove(Destination);
    m_deadline = Clock::monotonic() + m_rules.deadlineSeconds;

    m_internet = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request{QUrl(URL)};
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    // The body as the server stores it: its length is the Content-Length.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(kTransferTimeoutMs);
    if (!m_rules.trustedCertificates.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(m_rules.trustedCertificates);
        request.setSslConfiguration(tls);
    }
    m_request = m_internet->get(request);
    const int32_t size = BufferSize > 0 ? BufferSize : 4096;
    // The reply holds no more than a few pieces, whatever the server sends and
    // however busy this program is: the rest waits in the server's buffers and
    // the system's, not in this program's memory.
    const qint64 bound = std::max<qint64>(4 * static_cast<qint64>(size), 64 * 1024);
    m_request->setReadBufferSize(bound);

    // The server's answer is awaited whole (up to the transfer time-out or the
    // deadline); a Cancel meanwhile is carried out before the first piece.
    waitFor([this] { return m_request->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid(); },
            false);
    if (pastDeadline())
        return tooLong;
    const QVariant statusValue =
        m_request ? m_request->attribute(QNetworkRequest::HttpStatusCodeAttribute) : QVariant();
    if (!statusValue.isValid())
        return ModuleStrings::getString3(
            "Can't open requested file.\r\nCheck your Internet connection.",
            "Non posso aprire il file richiesto.\r\nVerificare la connessione Internet.", language);
    const int status = statusValue.toInt();
    if (status == 404)
        return ModuleStrings::getString3("Requested file don't exists on the server.",
                                         "Il file richiesto non esiste sul server.", language);
    if (status != 200)
        return ModuleStrings::getString3(
                   "Can't download requested file. Server error code:",
                   "Non posso scaricare il file richiesto. Codice di errore del server:", language) +
               QString::number(status);

    // The announced length is judged before a byte of the body is stored.
    const QVariant lengthValue = m_request->header(QNetworkRequest::ContentLengthHeader);
    bool lengthOk = false;
    const qint64 contentLength = lengthValue.isValid() ? lengthValue.toLongLong(&lengthOk) : -1;
    if (lengthValue.isValid() && (!lengthOk || contentLength < 0))
        return duringDownload;
    if (m_rules.maximumBytes >= 0 && contentLength > m_rules.maximumBytes)
        return tooLarge;
    const QString folder = QFileInfo(Destination).absolutePath();
    const qint64 freeBytes = m_rules.freeSpace ? m_rules.freeSpace(folder) : systemFreeSpace(folder);
    if (contentLength > 0 && freeBytes >= 0 && contentLength > freeBytes)
        return ModuleStrings::getString3("Not enough free space on the disk for the requested file.",
                                         "Spazio libero su disco insufficiente per il file richiesto.",
                                         language);
    emit SizeCalculated(contentLength > 0 ? eventKilobytes(Vb::round(contentLength / 1024.0, 0)) : 0);

    m_file.setFileName(Destination);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QDir::toNativeSeparators(Destination) + QStringLiteral(": ") + m_file.errorString();
    m_fileOpen = true;

    std::vector<char> buffer(static_cast<size_t>(size));
    double kilobytes = 0;
    qint64 received = 0;
    // The network layer refills the reply only once the reply has been read
    // empty, and it stops when the reply holds `bound` bytes since then. Pieces
    // are whole while they come; once the reply holds all it may, what it
    // holds is read, even less than a piece, or the download would stand still.
    qint64 sinceEmptied = 0;
    for (;;) {
        if (m_abort) {
            m_aborted = true;
            return {};
        }
        waitFor(
            [&] {
                const qint64 available = m_request->bytesAvailable();
                return available >= size || (available > 0 && sinceEmptied + available >= bound);
            },
            true);
        if (m_abort)
            continue;
        if (pastDeadline())
            return tooLong;
        qint64 n = m_request ? m_request->read(buffer.data(), size) : -1;
        // A finished reply says -1 at the end of its body: that is the end of the file.
        if (n < 0 && m_request && m_request->isFinished() && m_request->error() == QNetworkReply::NoError)
            n = 0;
        const bool failed = n < 0 || (n == 0 && m_request->error() != QNetworkReply::NoError);
        // A body shorter than announced is a failed read, never a finished file.
        const bool shortBody = n == 0 && !failed && contentLength >= 0 && received != contentLength;
        if (failed || shortBody) {
            m_truncated = contentLength < 0 || received != contentLength;
            return duringDownload;
        }
        if (n == 0)
            return {};
        // A piece shorter than asked for has read the reply empty.
        sinceEmptied = n < size ? 0 : sinceEmptied + n;
        // Never more than announced, nor more than allowed.
        if (contentLength >= 0 && received + n > contentLength)
            return duringDownload;
        if (m_rules.maximumBytes >= 0 && received + n > m_rules.maximumBytes)
            return tooLarge;
        received += n;
        kilobytes = Vb::round(kilobytes + static_cast<double>(n) / 1024.0, 0);
        emit ChunkDownloaded(eventKilobytes(kilobytes));
        QCoreApplication::processEvents();
        if (m_file.write(buffer.data(), n) != n || !m_file.flush())
            return QDir::toNativeSeparators(Destination) + QStringLiteral(": ") + m_file.errorString();
    }
}
