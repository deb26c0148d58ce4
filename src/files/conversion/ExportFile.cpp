/*
 * BulkWriter gathers bytes into one pending buffer of the chunk size and writes it to the device
 * when it fills, at flush, or before a piece of chunk size or more, which is written directly.
 * After the first short write m_ok stays false and further writes are skipped.
 */
#include "ExportFile.h"

#include <QIODevice>
#include <cstring>

namespace ModuleConversion {

BulkWriter::BulkWriter(QIODevice &device, qsizetype chunkSize) : m_device(device), m_chunk(chunkSize) {
    m_pending.resize(m_chunk);
}

BulkWriter::~BulkWriter() = default;

char *BulkWriter::reserve(qsizetype n) {
    if (m_used + n > m_pending.size()) {
        flush();
        // Flushing empties the buffer first; only a reservation larger than the whole buffer makes
        // it grow.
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

} // namespace ModuleConversion
