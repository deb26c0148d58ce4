#pragma once
// Waits for another process on its progress, not on the wall clock: on a loaded
// machine a process may wait long for a processor, and a fixed wall-clock limit
// then fails a run that was only starved. The wait gives up when the process has
// used its whole budget of processor time, or when it has used none for a long
// while (it waits for something that never comes).
//
//   testsupport::ProcessProgress progress(process.processId());
//   while (!done()) {
//       if (progress.exhausted(10000, 60000)) return fail(progress.why());
//       process.waitForReadyRead(50);
//   }

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <unistd.h>

namespace testsupport {

class ProcessProgress {
public:
    explicit ProcessProgress(qint64 pid) : m_pid(pid) {
        m_sinceProgress.start();
        m_lastCpuMs = cpuMs();
    }

    // The processor time the process and the children it has waited for have
    // used so far, in milliseconds (-1 when the system does not say): a script
    // whose work is done by the tools it runs makes progress with them.
    qint64 cpuMs() const {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(m_pid));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray text = stat.readAll();
        // The command's name is in parentheses and may hold spaces: count from after it.
        const qsizetype close = text.lastIndexOf(')');
        if (close < 0)
            return -1;
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() < 15)
            return -1;
        // Fields 14 to 17 of the file (user and system time, its own and its
        // ended children's), 12 to 15 after the name.
        const qint64 ticks = fields[11].toLongLong() + fields[12].toLongLong() + fields[13].toLongLong() +
                             fields[14].toLongLong();
        static const long perSecond = sysconf(_SC_CLK_TCK);
        return ticks * 1000 / (perSecond > 0 ? perSecond : 100);
    }

    // True when the process has used more than `cpuBudgetMs` of processor time,
    // or none for `stalledMs` of wall-clock time; why() then says which.
    bool exhausted(qint64 cpuBudgetMs, qint64 stalledMs) {
        const qint64 now = cpuMs();
        if (now < 0) {
            // No such file (the process ended, or another system): the wall clock decides.
            if (m_sinceProgress.elapsed() > stalledMs) {
                m_why = QStringLiteral("no word from the process for %1 ms").arg(stalledMs);
                return true;
            }
            return false;
        }
        m_advanced = now > m_lastCpuMs;
        if (m_advanced) {
            m_lastCpuMs = now;
            m_sinceProgress.restart();
        }
        if (now > cpuBudgetMs) {
            m_why = QStringLiteral("the process used %1 ms of processor time, more than its %2 ms")
                        .arg(now)
                        .arg(cpuBudgetMs);
            return true;
        }
        if (m_sinceProgress.elapsed() > stalledMs) {
            m_why = QStringLiteral("the process used no processor time for %1 ms").arg(stalledMs);
            return true;
        }
        return false;
    }
    QString why() const { return m_why; }
    // True when the process used processor time since the call of exhausted() before.
    bool advanced() const { return m_advanced; }

private:
    qint64 m_pid;
    QElapsedTimer m_sinceProgress;
    qint64 m_lastCpuMs = 0;
    bool m_advanced = false;
    QString m_why;
};

} // namespace testsupport
