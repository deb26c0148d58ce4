#pragma once
// How much memory the process holds, and the most it held while a test ran.

#include <QByteArray>
#include <QFile>
#include <atomic>
#include <chrono>
#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANO_TEST_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ORVANO_TEST_UNDER_ASAN 1
#endif
#ifdef ORVANO_TEST_UNDER_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace testsupport {

// The memory the process holds: under AddressSanitizer the bytes allocated and
// not yet freed (its quarantine keeps freed memory resident, so the resident set
// grows with any traffic), else the resident set.
inline qint64 heldBytes() {
#ifdef ORVANO_TEST_UNDER_ASAN
    return static_cast<qint64>(__sanitizer_get_current_allocated_bytes());
#else
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
#endif
}

// The most the process held (heldBytes) while alive, looked at every
// millisecond from a thread of its own, whatever the test's thread is doing.
class PeakMemory {
public:
    PeakMemory() : m_start(heldBytes()), m_peak(m_start) {
        m_thread = std::thread([this] {
            while (!m_stop) {
                const qint64 now = heldBytes();
                qint64 peak = m_peak.load();
                while (now > peak && !m_peak.compare_exchange_weak(peak, now)) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~PeakMemory() { stop(); }
    void stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // How far above the start the process went.
    qint64 growth() const { return m_peak.load() - m_start; }

private:
    const qint64 m_start;
    std::atomic<qint64> m_peak;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace testsupport
