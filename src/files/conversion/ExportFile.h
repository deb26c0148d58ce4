#pragma once
// Output of the export writers: bytes are gathered in large pieces and handed to
// the device in bulk. Whole files go through TextFile::writeAtomically, so that a
// failure never leaves a partial export behind.

#include <QByteArray>
#include <QString>

class QIODevice;

namespace ModuleConversion {

class BulkWriter {
public:
    explicit BulkWriter(QIODevice &device, qsizetype chunkSize = qsizetype(1) << 20);
    ~BulkWriter();
    BulkWriter(const BulkWriter &) = delete;
    BulkWriter &operator=(const BulkWriter &) = delete;

    // Room for n more bytes at the end of the pending piece; the caller fills them.
    char *reserve(qsizetype n);
    // Gives back the last n reserved bytes that were not filled.
    void unreserve(qsizetype n) { m_used -= n; }
    void append(const char *data, qsizetype n);
    void append(const QByteArray &bytes) { append(bytes.constData(), bytes.size()); }
    void append(char c) { *reserve(1) = c; }
    // Hands the pending bytes to the device; false once any write has failed.
    bool flush();
    bool ok() const { return m_ok; }

private:
    void flushIfFull();
    QIODevice &m_device;
    QByteArray m_pending;
    qsizetype m_used = 0;
    qsizetype m_chunk;
    bool m_ok = true;
};

} // namespace ModuleConversion
