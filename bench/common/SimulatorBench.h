#pragma once
// What the benchmarks against the instrument simulator share: the pseudo-terminal
// the simulator opened, the process's CPU time, and the size of a compressed
// 24-bit sample on the wire.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <cstdint>
#include <sys/resource.h>

namespace simbench {

// The simulator's pseudo-terminal, once it printed "ready"; empty when it did not start.
inline QString readPtyPath(QProcess &sim) {
    QString pty;
    QElapsedTimer t;
    t.start();
    QByteArray pending;
    while (t.elapsed() < 15000) {
        sim.waitForReadyRead(100);
        pending += sim.readAllStandardOutput();
        for (const QByteArray &line : pending.split('\n')) {
            if (line.startsWith("pty "))
                pty = QString::fromLocal8Bit(line.mid(4).trimmed());
            if (line.trimmed() == "ready" && !pty.isEmpty())
                return pty;
        }
        if (sim.state() != QProcess::Running)
            break;
    }
    return {};
}

// User and system CPU seconds of this process so far.
inline double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// Bytes of one compressed value: 7 bits per byte, two's complement.
inline int compressedBytes(int32_t v) {
    if (v >= -64 && v < 64)
        return 1;
    if (v >= -8192 && v < 8192)
        return 2;
    if (v >= -1048576 && v < 1048576)
        return 3;
    return 4;
}

} // namespace simbench
