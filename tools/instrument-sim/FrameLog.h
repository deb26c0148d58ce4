#pragma once
// The log of received frames: one line per frame, the two letters, a blank and the
// frame's bytes in hexadecimal ("MV 244D562D2D2D2D0D"). Bytes that form no frame are
// written as "?? " and their hexadecimal. Each line is flushed at once.

#include <QByteArray>
#include <QFile>
#include <QString>

class FrameLog {
public:
    // Empty path: no log. Returns false when the file cannot be created.
    bool open(const QString &path, QString &error);
    void frame(const QByteArray &bytes);
    void garbage(const QByteArray &bytes);

    static QByteArray line(const QByteArray &bytes, bool isFrame);

private:
    QFile m_file;
};
