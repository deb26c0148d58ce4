/*
 * Writes each received frame, or each run of bytes that forms no frame, as one hexadecimal line to
 * an optional log file. frame and garbage write nothing unless open succeeded with a non-empty
 * path.
 */
#include "FrameLog.h"

#include "FrameParser.h"

bool FrameLog::open(const QString &path, QString &error) {
    if (path.isEmpty())
        return true;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QString("cannot write the log %1: %2").arg(path, m_file.errorString());
        return false;
    }
    return true;
}

QByteArray FrameLog::line(const QByteArray &bytes, bool isFrame) {
    return (isFrame ? FrameParser::letters(bytes) : QByteArray("??")) + ' ' + bytes.toHex().toUpper() + '\n';
}

void FrameLog::frame(const QByteArray &bytes) {
    if (m_file.isOpen()) {
        m_file.write(line(bytes, true));
        m_file.flush();
    }
}

void FrameLog::garbage(const QByteArray &bytes) {
    if (m_file.isOpen()) {
        m_file.write(line(bytes, false));
        m_file.flush();
    }
}
