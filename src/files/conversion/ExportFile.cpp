#include "ExportFile.h"

#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryFile>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace ModuleConversion {

BulkWriter::BulkWriter(QIODevice &device, qsizetype chunkSize) : m_device(device), m_chunk(chunkSize) {
    m_pending.resize(m_chunk);
}

BulkWriter::~BulkWriter() = default;

char *BulkWriter::reserve(qsizetype n) {
    if (m_used + n > m_pending.size()) {
        flush();
        if (n > m_pending.size())
            m_pending.resize(n);
    }
    char *p = m_pending.data() + m_used;
    m_used += n;
    return p;
}

void BulkWriter::append(const char *data, qsizetype n) {
    if (n <= 0)
        return;
    if (n >= m_chunk) {
        // Large pieces go straight through.
        flush();
        if (m_ok && m_device.write(data, n) != n)
            m_ok = false;
        return;
    }
    std::memcpy(reserve(n), data, static_cast<size_t>(n));
}

bool BulkWriter::flush() {
    if (m_used > 0) {
        if (m_ok && m_device.write(m_pending.constData(), m_used) != m_used)
            m_ok = false;
        m_used = 0;
    }
    return m_ok;
}

bool writeFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &body) {
    if (path.isEmpty())
        return false;
    const QFileInfo target(path);
    // The temporary file lies beside the target, so the rename never crosses file
    // systems, and is removed by its guard on every path but success. The disk is
    // not flushed before the rename (as the recording file does): the rename alone
    // already keeps a half-written export from ever carrying the target's name.
    QTemporaryFile out(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!out.open())
        return false;
    if (!body(out) || !out.flush())
        return false;
    out.close();
    // A replaced export keeps its rights; a new one gets the usual rights of a
    // user's file instead of the temporary file's private ones.
    out.setPermissions(target.exists() ? QFile::permissions(target.absoluteFilePath())
                                       : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadGroup | QFileDevice::ReadOther);
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(out.fileName().toStdWString()),
                            std::filesystem::path(target.absoluteFilePath().toStdWString()), error);
    if (error)
        return false;
    out.setAutoRemove(false);
    return true;
}

} // namespace ModuleConversion
