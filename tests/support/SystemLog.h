#pragma once
// The recordings log the program keeps in its folder ("system.log").

#include <QFile>
#include <QString>
#include <QStringList>

namespace testsupport {

// The log's recording lines ("Rec=..."), in the order written; none when the
// log is not there.
inline QStringList logRecords(const QString &logPath) {
    QFile f(logPath);
    QStringList out;
    if (f.open(QIODevice::ReadOnly))
        for (const QString &line : QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n")))
            if (line.startsWith(QLatin1String("Rec=")))
                out << line;
    return out;
}

} // namespace testsupport
