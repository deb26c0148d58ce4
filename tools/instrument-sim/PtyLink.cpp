#include "PtyLink.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

PtyLink::PtyLink(QString symlinkPath, bool pace, QObject *parent)
    : SimLink(pace, parent), m_symlinkPath(std::move(symlinkPath)) {}

PtyLink::~PtyLink() {
    const QString ours = m_slavePath;
    closeTerminal();
    if (!m_symlinkPath.isEmpty() && QFileInfo(m_symlinkPath).isSymLink() &&
        QFileInfo(m_symlinkPath).symLinkTarget() == ours)
        QFile::remove(m_symlinkPath);
}

QString PtyLink::description() const {
    return "pty " + m_slavePath;
}

bool PtyLink::open(QString &error) {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        error = QString("cannot open a pseudo-terminal: %1").arg(std::strerror(errno));
        closeTerminal();
        return false;
    }
    char name[256] = {};
    if (::ptsname_r(m_master, name, sizeof name) != 0) {
        error = QString("cannot name the pseudo-terminal: %1").arg(std::strerror(errno));
        closeTerminal();
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave >= 0) {
        // Raw until the program sets its own line settings: no echo, no line editing.
        termios t{};
        if (::tcgetattr(m_slave, &t) == 0) {
            ::cfmakeraw(&t);
            ::cfsetispeed(&t, B115200);
            ::cfsetospeed(&t, B115200);
            ::tcsetattr(m_slave, TCSANOW, &t);
        }
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_readNotifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_readNotifier.get(), &QSocketNotifier::activated, this, &PtyLink::readMaster);
    m_writeNotifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Write);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier.get(), &QSocketNotifier::activated, this, &PtyLink::flushPending);

    if (!m_symlinkPath.isEmpty()) {
        // Replace an old link, never a file or folder that someone else put there.
        const QFileInfo existing(m_symlinkPath);
        if (existing.isSymLink()) {
            QFile::remove(m_symlinkPath);
        } else if (existing.exists()) {
            error = QString("%1 exists and is not a link").arg(m_symlinkPath);
            return false;
        }
        if (!QFile::link(m_slavePath, m_symlinkPath)) {
            error = QString("cannot create the link %1").arg(m_symlinkPath);
            return false;
        }
    }
    return true;
}

int PtyLink::lineSpeed() const {
    // The master reads the terminal settings that the program made on the slave side.
    termios t{};
    if (m_master < 0 || ::tcgetattr(m_master, &t) != 0)
        return 0;
    switch (::cfgetospeed(&t)) {
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    case B230400:
        return 230400;
    case B460800:
        return 460800;
    default:
        return 0; // a speed we cannot name: accept it
    }
}

void PtyLink::closeTerminal() {
    m_readNotifier.reset();
    m_writeNotifier.reset();
    m_pending.clear();
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = m_master = -1;
}

void PtyLink::readMaster() {
    QByteArray got;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            got.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && m_readNotifier) {
            // No slave open at all: wait for the next write of ours or a new session.
            m_readNotifier->setEnabled(false);
            QTimer::singleShot(50, this, [this] {
                if (m_readNotifier)
                    m_readNotifier->setEnabled(true);
            });
        }
        break;
    }
    if (!got.isEmpty())
        deliver(got);
}

bool PtyLink::hasUnreadInput() const {
    int n = 0;
    return m_master >= 0 && ::ioctl(m_master, FIONREAD, &n) == 0 && n > 0;
}

void PtyLink::writeRaw(const QByteArray &bytes) {
    m_pending.append(bytes);
    flushPending();
}

void PtyLink::flushPending() {
    while (!m_pending.isEmpty() && m_master >= 0) {
        const ssize_t n = ::write(m_master, m_pending.constData(), size_t(m_pending.size()));
        if (n > 0) {
            m_pending.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_pending.isEmpty());
}

void PtyLink::dropLink() {
    // Let the program read what was sent, then pull the cable: bytes still
    // waiting on the terminal's side are lost when it hangs up. How long the
    // program takes to read them depends on how busy the machine is, so the
    // cable goes when they are read, not after a fixed time; a program that
    // reads nothing for seconds loses them as it would on a real line.
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    auto pull = std::make_shared<std::function<void()>>();
    *pull = [this, since, pull] {
        int unread = 0;
        const bool waiting =
            !m_pending.isEmpty() || (m_slave >= 0 && ::ioctl(m_slave, FIONREAD, &unread) == 0 && unread > 0);
        if (waiting && since->elapsed() < 5000) {
            QTimer::singleShot(10, this, *pull);
            return;
        }
        *pull = nullptr; // breaks the cycle of the shared pointer
        closeTerminal();
        parser() = FrameParser();
        QString error;
        if (open(error))
            emit reopened(m_slavePath);
        else
            emit closed();
    };
    QTimer::singleShot(10, this, *pull);
}
