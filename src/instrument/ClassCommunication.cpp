/*
 * Drives the instrument link. Each public operation sends one command frame to the head unit, a
 * booster or a channel module over a TCP socket or a serial port, then waits for an answer of
 * known length, checks and decodes it, records the result and reports it through signals. Most
 * operations go through runExchange: it holds the link with Exchange, opens the port through
 * prepare (checkSetup, then openCommunicationPort) and calls transact, which is sendCommandFrame
 * followed by waitAnswer. Bytes from either transport collect in m_receiveBuffer through
 * onReadyRead and pump, and sendCommandFrame discards them before each frame. When an answer was
 * wrong, late or followed by extra bytes, expectStragglers marks the line, so the next send first
 * waits in settle until it goes quiet. A socket or serial port must be handed in with
 * setControlForEthernet or setControlForSerial before any operation can succeed.
 */
#include "ClassCommunication.h"

#include "Clock.h"
#include "ModuleError.h"
#include "SampleDecoding.h"
#include "Vb.h"
#include "WaitLoop.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>

namespace {

// The byte that isAck looks for at the head of an answer; commands that only acknowledge are
// judged by it alone.
constexpr char kAck = '\x06';
// Passed with each procedure name to ModuleError::Trace, so traces name this class.
const QString kClassObject = QStringLiteral("Class - ClassCommunication");
// Dynamic property names under which lTestWinsockControl stores the host and port on the socket.
// checkSetup compares the current settings against them, and openTcpIp connects to them.
const char *const kHostProperty = "orvanoRemoteHost";
const char *const kPortProperty = "orvanoRemotePort";

// Latin-1 maps each byte to exactly one character, so any byte value 0 to 255 survives in the text
// shown for raw answers.
QString textOf(const QByteArray &bytes) {
    return QString::fromLatin1(bytes);
}

// Positions are one-based, as in the protocol tables; a position past the end reads as 0, so a
// 3-byte answer gives byteOf(answer, 5) == 0. The cast to uint8_t makes byte 0xF0 read as 240
// rather than a negative value.
int byteOf(const QByteArray &answer, int position1) {
    return position1 - 1 < answer.size() ? static_cast<uint8_t>(answer.at(position1 - 1)) : 0;
}

// A measured value as the health tables show it, always with a decimal point.
QString readingText(double value, const QString &pattern) {
    // Any comma that the formatting produces becomes a point, whatever the locale.
    return Vb::format(value, pattern).replace(QLatin1Char(','), QLatin1Char('.'));
}

// An empty answer is never an acknowledgement.
bool isAck(const QByteArray &answer) {
    return answer.size() >= 1 && answer.at(0) == kAck;
}

// One-based like byteOf; a position past the end is not a digit.
bool isDigit(const QByteArray &answer, int position1) {
    return position1 - 1 < answer.size() && answer.at(position1 - 1) >= '0' &&
           answer.at(position1 - 1) <= '9';
}

// A version text as the head unit and the boosters send it: two digits, ".", two digits.
bool isVersionText(const QByteArray &answer) {
    // "02.15" passes; "2.150" fails because byte 2 is the point. The size check guards at(2),
    // which is evaluated before isDigit(answer, 4) could prove the length.
    return isDigit(answer, 1) && isDigit(answer, 2) && answer.size() >= 3 && answer.at(2) == '.' &&
           isDigit(answer, 4) && isDigit(answer, 5);
}

// A channel module sends its four version digits in bytes 4 to 7.
bool hasModuleVersionDigits(const QByteArray &answer) {
    // One-based positions 4 to 7 are indices 3 to 6; getChannelVersion turns "abc0215" into
    // "02.15".
    return isDigit(answer, 4) && isDigit(answer, 5) && isDigit(answer, 6) && isDigit(answer, 7);
}

// The longest a line that keeps babbling can hold back the next command.
constexpr double kSettleLimit = 0.5;

// Empty by default, so systemSerialPorts falls back to QSerialPortInfo; setSerialPortLister
// replaces it.
std::function<QStringList()> &serialPortLister() {
    static std::function<QStringList()> lister;
    return lister;
}

// Listing the system's serial ports takes tens of milliseconds; a link that keeps
// trying a missing port (a poll, the port search) reads the list at most this often.
constexpr double kPortListLifetime = 1.0;

// The last device list and the monotonic time it was read; readAt stays empty until the first
// read.
struct PortList {
    QStringList devices;
    std::optional<double> readAt;
};

PortList &portListCache() {
    static PortList cache;
    return cache;
}

// The list is reused while it is younger than kPortListLifetime and the clock has not gone back.
// Read at 10.0 s, a call at 10.4 s gets the cached list and a call at 11.0 s reads again. Entries
// are system locations (device paths), not bare port names.
QStringList systemSerialPorts() {
    PortList &cache = portListCache();
    const double now = Clock::monotonic();
    if (cache.readAt && now - *cache.readAt < kPortListLifetime && now >= *cache.readAt)
        return cache.devices;
    // Cleared first, so a lister that returns nothing leaves an empty list rather than the stale
    // one.
    cache.devices.clear();
    if (serialPortLister()) {
        cache.devices = serialPortLister()();
    } else {
        for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
            cache.devices << info.systemLocation();
    }
    cache.readAt = now;
    return cache.devices;
}

// Natural order of two names: runs of digits compare by value.
bool naturalLess(const QString &a, const QString &b) {
    // The two names have separate indexes because digit runs of different lengths are consumed
    // whole on each side.
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            // Leading zeros do not count; then the longer run is the larger number.
            QStringView da = QStringView(a).mid(i, ei - i), db = QStringView(b).mid(j, ej - j);
            // At least one digit is kept, so "000" compares as "0".
            while (da.size() > 1 && da.front() == QLatin1Char('0'))
                da = da.mid(1);
            while (db.size() > 1 && db.front() == QLatin1Char('0'))
                db = db.mid(1);
            // "COM2" against "COM10": after "COM" the runs are "2" and "10", and the shorter run
            // is smaller, so COM2 sorts first.
            if (da.size() != db.size())
                return da.size() < db.size();
            // Equal numbers such as "007" and "7" do not decide; the scan continues after both
            // runs.
            if (const int c = da.compare(db); c != 0)
                return c < 0;
            i = ei;
            j = ej;
        } else {
            // Other characters compare by UTF-16 code unit, so upper and lower case differ.
            if (a.at(i) != b.at(j))
                return a.at(i) < b.at(j);
            ++i;
            ++j;
        }
    }
    // When one name runs out first, the shorter rest sorts first, e.g. "tty" before "ttyS0".
    if ((a.size() - i) != (b.size() - j))
        return a.size() - i < b.size() - j;
    // Names equal in natural order, such as "ttyUSB007" and "ttyUSB7", fall back to plain
    // comparison, so the order is still total and fixed.
    return a < b;
}

// A port text as the socket takes it: a whole number 1..65535 (blanks allowed).
bool parseRemotePort(const QString &text, int &port) {
    // Leading and trailing blanks are trimmed. Text that is not a number, or lies outside
    // 1..65535, returns false and leaves port untouched.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || v < 1 || v > 65535)
        return false;
    // The accepted value goes through Vb::clng to become the integer port.
    port = static_cast<int>(Vb::clng(v));
    return true;
}

// For commands whose answer says nothing: the exchange counts as done once sent.
int32_t ignoreAnswer(int32_t, const QByteArray &) {
    return ClassCommunication::resultOk;
}

} // namespace

// Marks the link busy for the life of one public operation.
class ClassCommunication::Exchange {
public:
    // The link is owned only when it was free. An operation started again through event processing
    // inside a running one, for example from a signal handler during pump, gets refused() and
    // returns resultBusy. Clearing m_lostReported lets linkLost report a lost connection once per
    // owned operation.
    explicit Exchange(ClassCommunication &link) : m_link(link), m_owner(!link.m_busy) {
        if (m_owner) {
            m_link.m_busy = true;
            m_link.m_lostReported = false;
        }
    }
    // Only the owner releases the link, so a refused inner Exchange cannot free the outer
    // operation's hold.
    ~Exchange() {
        if (m_owner)
            m_link.m_busy = false;
    }
    bool refused() const { return !m_owner; }

private:
    ClassCommunication &m_link;
    bool m_owner;
};

namespace {

// A frame that has no answer (the arming, the shot) is acknowledged by the
// peer's system only after its delayed-acknowledgement time (40 ms and more);
// holding the next frame back until then, as a socket does by default, eats
// into that frame's answer time-out, and an answer then late could pass for the
// next one's. Every frame goes out as it is written.
void sendFramesAtOnce(QTcpSocket &socket) {
    // The option is written only when it is not already on.
    if (socket.socketOption(QAbstractSocket::LowDelayOption).toInt() != 1)
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

} // namespace

ClassCommunication::ClassCommunication(QObject *parent) : QObject(parent) {}

ClassCommunication::~ClassCommunication() = default;

// Signals from the previous socket are disconnected so its bytes no longer reach m_receiveBuffer.
void ClassCommunication::setControlForEthernet(QTcpSocket *socket) {
    if (m_socket)
        disconnect(m_socket, nullptr, this, nullptr);
    m_socket = socket;
    if (m_socket) {
        // bytesWritten drives onSendComplete, which clears the buffer once a frame has gone out.
        connect(m_socket, &QTcpSocket::readyRead, this, &ClassCommunication::onReadyRead);
        connect(m_socket, &QTcpSocket::bytesWritten, this, &ClassCommunication::onSendComplete);
    }
}

// Only readyRead is connected for serial; sendCommandFrame waits for the write itself.
void ClassCommunication::setControlForSerial(QSerialPort *port) {
    if (m_serial)
        disconnect(m_serial, nullptr, this, nullptr);
    m_serial = port;
    // The device name belongs to the previous port; openSerial looks it up again from the port
    // number.
    m_serialDevice.clear();
    if (m_serial)
        connect(m_serial, &QSerialPort::readyRead, this, &ClassCommunication::onReadyRead);
}

QString ClassCommunication::defaultRemoteHost() {
    return QStringLiteral("192.168.1.100");
}

// Each flag resets only its own setting; the other setting keeps its text.
void ClassCommunication::setWinsockDefaultParameters(bool doSetRemoteHost, bool doSetRemotePort) {
    if (doSetRemoteHost)
        m_remoteHost = defaultRemoteHost();
    if (doSetRemotePort)
        m_remotePort = defaultRemotePort();
}

// The public form holds the link, so the socket is not aborted in the middle of another operation.
int32_t ClassCommunication::testWinsockControl() {
    ModuleError::Trace trace(kClassObject, QStringLiteral("testWinsockControl"));
    Exchange exchange(*this);
    if (exchange.refused())
        return resultBusy;
    return lTestWinsockControl();
}

// Port numbers are one-based. ORVANO_SERIAL_PORTS, a colon-separated list, replaces the system
// listing and keeps its given order: with "/dev/ttyS0:/dev/ttyUSB0", port 2 is /dev/ttyUSB0 and
// port 3 is empty, which openSerial reports as resultPortNotFound.
QString ClassCommunication::serialDeviceForPort(int portNumber) {
    if (portNumber < 1)
        return {};
    if (qEnvironmentVariableIsSet("ORVANO_SERIAL_PORTS")) {
        const QStringList devices = QString::fromLocal8Bit(qgetenv("ORVANO_SERIAL_PORTS"))
                                        .split(QLatin1Char(':'), Qt::SkipEmptyParts);
        return portNumber <= devices.size() ? devices.at(portNumber - 1) : QString();
    }
    // Natural order keeps the numbering stable as devices come and go, with ttyS2 before ttyS10.
    const QStringList devices = naturalOrder(systemSerialPorts());
    return portNumber <= devices.size() ? devices.at(portNumber - 1) : QString();
}

QStringList ClassCommunication::naturalOrder(QStringList devices) {
    std::stable_sort(devices.begin(), devices.end(), naturalLess);
    return devices;
}

// The cache is emptied so the next lookup uses the new lister at once rather than a list up to one
// second old.
void ClassCommunication::setSerialPortLister(std::function<QStringList()> lister) {
    serialPortLister() = std::move(lister);
    portListCache() = PortList{};
}

// ---------------------------------------------------------------------------
// Transport

int32_t ClassCommunication::checkSetup() {
    // For TCP/IP the socket must be set and the port text valid. A socket that has never been
    // tested has port property 0, which matches no valid port, so the first call runs
    // lTestWinsockControl. A later change of host or port text, e.g. "5000" against a stored 4000,
    // also re-runs it, and that drops the old connection.
    if (m_portType == portTcpIp) {
        if (!m_socket)
            return resultNoControl;
        int port = 0;
        if (!parseRemotePort(m_remotePort, port))
            return resultBadRemotePort;
        const int controlPort = m_socket->property(kPortProperty).toInt();
        const QString controlHost = m_socket->property(kHostProperty).toString();
        if (port != controlPort || m_remoteHost != controlHost)
            return lTestWinsockControl();
        return resultOk;
    }
    if (m_portType == portSerial)
        return m_serial ? resultOk : resultNoControl;
    // Any other port type has no control here, although openCommunicationPort lets it pass.
    return resultNoControl;
}

// abort drops the connection and any unsent data, and buffered bytes from the old connection are
// cleared. The new host and port are only stored here; openTcpIp connects to them on the next
// operation.
int32_t ClassCommunication::lTestWinsockControl() {
    if (!m_socket)
        return resultNoControl;
    m_socket->abort();
    m_receiveBuffer.clear();
    m_socket->setProperty(kHostProperty, m_remoteHost);
    int port = 0;
    if (!parseRemotePort(m_remotePort, port))
        return resultBadRemotePort;
    m_socket->setProperty(kPortProperty, port);
    return resultOk;
}

// prepare calls this only after checkSetup has passed, so the control it uses is set.
int32_t ClassCommunication::openCommunicationPort() {
    if (m_portType == portTcpIp)
        return openTcpIp();
    if (m_portType == portSerial)
        return openSerial();
    return resultOk;
}

// m_socket is not checked on entry; prepare reaches this only after checkSetup found a socket.
int32_t ClassCommunication::openTcpIp() {
    // Let a close by the peer that has already happened show in the state.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    const auto state = m_socket->state();
    if (state == QAbstractSocket::ConnectedState) {
        sendFramesAtOnce(*m_socket); // a connection made elsewhere (the port test) too
        return resultOk;
    }
    // Host lookup, connecting or closing already under way is not waited on: the attempt fails at
    // once.
    if (state != QAbstractSocket::UnconnectedState)
        return resultCannotOpen;
    m_receiveBuffer.clear();
    m_socket->connectToHost(m_socket->property(kHostProperty).toString(),
                            static_cast<quint16>(m_socket->property(kPortProperty).toInt()));
    // The loop checks the state after each WaitLoop::pass, and checks m_socket again each time
    // before using it.
    const double t0 = Clock::monotonic();
    for (;;) {
        WaitLoop::pass(true);
        if (!m_socket)
            return resultNoControl;
        if (m_socket->state() == QAbstractSocket::ConnectedState) {
            // A new connection carries nothing of an answer sent over the old one.
            m_settlePending = false;
            sendFramesAtOnce(*m_socket);
            return resultOk;
        }
        // A refused connection ends the wait at once; a silent host after 1 s.
        // Either way the attempt is dropped so that the next operation starts anew.
        if (m_socket->state() == QAbstractSocket::UnconnectedState || Clock::monotonic() - t0 > 1.0) {
            m_socket->abort();
            return resultCannotOpen;
        }
    }
}

// A closed port has nothing to test and passes; openSerial opens it afterwards.
bool ClassCommunication::serialPortTest() const {
    if (!m_serial->isOpen())
        return true;
    const auto error = m_serial->error();
    if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
        error == QSerialPort::WriteError)
        return false;
    // The device behind the name must still be the one that was opened (a
    // pseudo-terminal or a USB adapter may come back as another device).
    return QFileInfo(m_serialDevice).canonicalFilePath() == m_openedDevice;
}

int32_t ClassCommunication::openSerial() {
    // m_baudrateChoice is 1 only after setBaudrate was acknowledged; otherwise the line runs at
    // 115200.
    const qint32 desired = m_baudrateChoice == 1 ? 230400 : 115200;
    // The rate changes only on a closed port, so the port is closed and reopened below at the new
    // rate.
    if (m_serial->baudRate() != desired) {
        m_serial->close();
        m_serial->setBaudRate(desired);
    }
    if (!serialPortTest())
        m_serial->close();
    // Errors from earlier use are cleared so the switch below reads only this attempt's error.
    m_serial->clearError();
    // An open port stays in use while its number and its device are the same, so
    // the system's ports are listed only when the port is opened again.
    if (m_serial->isOpen() && (m_openedPortNumber != m_serialPortNumber ||
                               (qEnvironmentVariableIsSet("ORVANO_SERIAL_PORTS") &&
                                serialDeviceForPort(m_serialPortNumber) != m_serialDevice)))
        m_serial->close();
    if (m_serial->isOpen())
        return resultOk;

    // An empty name, meaning no device has that number, ends the attempt with resultPortNotFound.
    const QString device = serialDeviceForPort(m_serialPortNumber);
    m_serialDevice = device;
    m_openedDevice.clear();
    if (device.isEmpty())
        return resultPortNotFound;
    // 8 data bits, no parity, one stop bit, no flow control; the rate is set last, after the port
    // was possibly closed above.
    m_serial->setPortName(device);
    m_serial->setDataBits(QSerialPort::Data8);
    m_serial->setParity(QSerialPort::NoParity);
    m_serial->setStopBits(QSerialPort::OneStop);
    m_serial->setFlowControl(QSerialPort::NoFlowControl);
    m_serial->setBaudRate(desired);
    if (m_serial->open(QIODevice::ReadWrite)) {
        // The resolved path is what serialPortTest later compares against to notice that the
        // device behind the name has changed.
        m_openedDevice = QFileInfo(device).canonicalFilePath();
        m_openedPortNumber = m_serialPortNumber;
        m_receiveBuffer.clear();
        // A freshly opened line carries nothing from earlier answers, so buffered bytes and any
        // pending settle are dropped.
        m_settlePending = false;
        return resultOk;
    }
    // Qt errors map onto the link's results; other errors return their enumerator negated.
    switch (m_serial->error()) {
    case QSerialPort::DeviceNotFoundError:
        return resultPortNotFound;
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
        return resultPortInUse;
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
        m_serial->close();
        return resultPortFailed;
    case QSerialPort::NoError:
        return resultCannotOpen;
    default:
        return -static_cast<int32_t>(m_serial->error());
    }
}

// The first failure wins: an invalid setup never tries to open the port.
int32_t ClassCommunication::prepare() {
    int32_t r = checkSetup();
    if (r == resultOk)
        r = openCommunicationPort();
    return r;
}

// The time of the last byte is what settle measures quiet from.
void ClassCommunication::appendReceived(const QByteArray &bytes) {
    if (bytes.isEmpty())
        return;
    m_receiveBuffer.append(bytes);
    m_lastByteAt = Clock::monotonic();
}

// Both the socket and the serial port feed this slot; sender() tells which device to drain.
void ClassCommunication::onReadyRead() {
    if (auto *device = qobject_cast<QIODevice *>(sender()))
        appendReceived(device->readAll());
}

// Bytes that arrived before the frame went out answer something older.
void ClassCommunication::onSendComplete() {
    // Over TCP/IP the frame has gone: whatever came before belongs to an old answer.
    m_receiveBuffer.clear();
}

// At 230400 baud a character (10 bits) takes about 43 µs, and eight of them about 0.35 ms, so the
// 30 ms floor applies. TCP/IP has no character time and always gets 30 ms.
double ClassCommunication::settleTime() const {
    // A few character times at the line's speed, and never less than 30 ms: a
    // USB serial adapter holds received bytes back for up to 16 ms.
    const double characterTime =
        m_portType == portSerial ? 10.0 / (m_baudrateChoice == 1 ? 230400.0 : 115200.0) : 0.0;
    return std::max(0.030, 8 * characterTime);
}

// The next sendCommandFrame will first wait in settle, with quiet counted from now or from a later
// byte.
void ClassCommunication::expectStragglers() {
    m_settlePending = true;
    m_settleFrom = Clock::monotonic();
}

// Returns its argument so that answer checks can mark the line and give their result in one
// expression.
int32_t ClassCommunication::badAnswer(int32_t result) {
    // The bytes taken were not this command's answer; its own may still be coming.
    expectStragglers();
    return result;
}

// The pending flag is cleared first, so one mark causes one wait. Bytes are drained and dropped
// until the line has been quiet for settleTime since the later of the mark and the last byte,
// until kSettleLimit passes, or until the transport goes down. If bytes keep coming every 10 ms, a
// 30 ms quiet never comes, and the wait ends after 0.5 s.
void ClassCommunication::settle() {
    if (!m_settlePending)
        return;
    m_settlePending = false;
    const double start = Clock::monotonic();
    const double quiet = settleTime();
    for (;;) {
        pump();
        m_receiveBuffer.clear();
        const double now = Clock::monotonic();
        if (now - std::max(m_settleFrom, m_lastByteAt) >= quiet || now - start >= kSettleLimit ||
            transportDown())
            return;
        QThread::msleep(1);
    }
}

// Order matters: settle first, then drop everything received, then write, so that whatever
// waitAnswer collects afterwards follows this frame.
int32_t ClassCommunication::sendCommandFrame(const QByteArray &frame) {
    settle();
    if (m_portType == portTcpIp) {
        // Discard every byte still waiting from earlier answers, also what the
        // system holds and the socket has not read yet.
        pump();
        if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
            return resultCannotOpen;
        m_socket->readAll();
        m_receiveBuffer.clear();
        if (m_socket->write(frame) != frame.size())
            return resultCannotOpen;
        // flush hands the frame to the system without waiting for the event loop.
        m_socket->flush();
        return resultOk;
    }
    // Serial: discard every byte still waiting from earlier answers.
    if (!m_serial || !m_serial->isOpen() || m_serial->error() == QSerialPort::ResourceError)
        return resultPortFailed;
    // clear(Input) drops the driver's input queue and readAll what QSerialPort has already
    // buffered; together they remove every unread byte.
    m_serial->clear(QSerialPort::Input);
    m_serial->readAll();
    m_receiveBuffer.clear();
    if (m_serial->write(frame) != frame.size())
        return resultPortFailed;
    m_serial->flush();
    // The write is given up to 100 ms to finish; its outcome is not checked.
    if (m_serial->bytesToWrite() > 0)
        m_serial->waitForBytesWritten(100);
    return resultOk;
}

// Processing events delivers readyRead (and bytesWritten over TCP/IP) to the slots above. The
// direct read for serial picks up bytes that arrived without a delivered readyRead. Both paths
// append in arrival order.
void ClassCommunication::pump() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (m_portType == portSerial && m_serial && m_serial->bytesAvailable() > 0)
        appendReceived(m_serial->readAll());
}

// A check without side effects; linkLost adds the once-per-operation signal.
bool ClassCommunication::transportDown() const {
    if (m_portType == portTcpIp)
        return !m_socket || m_socket->state() != QAbstractSocket::ConnectedState;
    if (m_portType == portSerial)
        return !m_serial || !m_serial->isOpen() || m_serial->error() == QSerialPort::ResourceError ||
               m_serial->error() == QSerialPort::ReadError || m_serial->error() == QSerialPort::WriteError;
    return false;
}

// connectionLost is emitted only for the first loss seen since Exchange last cleared
// m_lostReported.
bool ClassCommunication::linkLost() {
    const bool lost = transportDown();
    if (lost && !m_lostReported) {
        m_lostReported = true;
        emit connectionLost();
    }
    return lost;
}

// The time-out counts from the last byte received, not from the start: with a 0.2 s time-out,
// bytes arriving every 0.1 s keep the wait going. With keepPartial, a timed-out wait returns what
// arrived so far.
int32_t ClassCommunication::waitAnswer(int32_t expectedLength, float timeout, bool keepPartial,
                                       QByteArray &answer) {
    answer.clear();
    double tLast = Clock::monotonic();
    qsizetype previous = 0;
    const bool tcp = m_portType == portTcpIp;
    for (;;) {
        pump();
        const qsizetype n = m_receiveBuffer.size();
        if (n != previous) {
            tLast = Clock::monotonic();
            previous = n;
            // Serial reports progress only when the count changes; TCP/IP reports on every pass.
            if (!tcp)
                emit progressOfReception(static_cast<int>(n), expectedLength);
        }
        if (tcp)
            emit progressOfReception(static_cast<int>(n), expectedLength);
        if (n >= expectedLength) {
            // More bytes than asked: the line carries something besides this answer,
            // so the next command waits for it to go quiet.
            if (n > expectedLength)
                expectStragglers();
            // Only the expected length is returned; the rest is dropped with the buffer.
            answer = m_receiveBuffer.left(expectedLength);
            m_receiveBuffer.clear();
            return resultOk;
        }
        // A dropped connection brings no more bytes: it ends the wait as a time-out would.
        const bool lost = linkLost();
        if (lost || Clock::monotonic() - tLast > timeout) {
            // The line is read once more first: on a loaded machine this program may
            // have been held up itself between its last read and the clock reading,
            // and bytes that came in time are waiting.
            if (!lost) {
                pump();
                if (m_receiveBuffer.size() != previous)
                    continue;
            }
            if (keepPartial)
                answer = m_receiveBuffer;
            m_receiveBuffer.clear();
            // After a loss there is no line left to settle, so stragglers are marked only on a
            // time-out.
            if (!lost)
                expectStragglers();
            return resultTimeout;
        }
        QThread::msleep(1);
    }
}

// Collects a compressed sample block until SampleDecoding counts the expected number of values in
// it. Each chunk is counted with the number of bytes already collected before it is appended. Over
// TCP/IP nothing is read: the result is resultTimeout with zero values. The count is stored in
// m_downloadNumberOfSamples for either outcome.
int32_t ClassCommunication::waitCompressedAnswer(int32_t expected, float timeout, QByteArray &answer,
                                                 int32_t &received) {
    answer.clear();
    int32_t count = 0;
    int32_t result = resultOk;
    if (m_portType == portTcpIp) {
        result = resultTimeout;
    } else {
        double tLast = Clock::monotonic();
        // Room for four bytes per value plus eight, so appends seldom reallocate.
        answer.reserve(expected * 4 + 8);
        for (;;) {
            pump();
            if (!m_receiveBuffer.isEmpty()) {
                count += SampleDecoding::countCompressedValues(m_receiveBuffer.constData(),
                                                               m_receiveBuffer.size(), answer.size());
                answer.append(m_receiveBuffer);
                m_receiveBuffer.clear();
                emit progressOfReception(count, expected);
                tLast = Clock::monotonic();
            }
            // Counting stops at the expected number; bytes beyond it in the same chunk stay in
            // answer.
            if (count >= expected)
                break;
            const bool lost = linkLost();
            if (lost || Clock::monotonic() - tLast > timeout) {
                // Read once more first, as the plain answers do.
                if (!lost) {
                    pump();
                    if (!m_receiveBuffer.isEmpty())
                        continue;
                    expectStragglers();
                }
                result = resultTimeout;
                break;
            }
            QThread::msleep(1);
        }
    }
    received = count;
    m_downloadNumberOfSamples = count;
    return result;
}

// A command with answerLength 0 returns as soon as it has been sent, with an empty answer. A
// failed wait also leaves the answer empty, so checks see nothing.
int32_t ClassCommunication::transact(const CommandFrames::Command &command, QByteArray &answer) {
    answer.clear();
    int32_t r = sendCommandFrame(command.frame);
    if (r != resultOk || command.answerLength == 0)
        return r;
    r = waitAnswer(command.answerLength, command.timeout, false, answer);
    if (r != resultOk)
        answer.clear();
    return r;
}

// m_lastResult keeps the outcome of the latest operation that held the link.
int32_t ClassCommunication::finish(int32_t result) {
    m_lastResult = result;
    return result;
}

// Steps in order: trace, take the link (resultBusy if held), emit beginNewSeries once per series
// and clear the caller's flag, prepare, announce the command, transact, let check rewrite the
// result, record it, then run after. check and makeCommand run only when prepare succeeded; after
// runs in every case except a refused link.
int32_t ClassCommunication::runExchange(const QString &procedure, int opCode, int id,
                                        const std::function<CommandFrames::Command()> &makeCommand,
                                        const AnswerCheck &check, const AfterExchange &after,
                                        bool *isBeginningOfSeries) {
    ModuleError::Trace trace(kClassObject, procedure);
    Exchange exchange(*this);
    if (exchange.refused())
        return resultBusy;
    if (isBeginningOfSeries && *isBeginningOfSeries) {
        emit beginNewSeries();
        *isBeginningOfSeries = false;
    }
    int32_t r = prepare();
    if (r == resultOk) {
        emit sendCommand(opCode, id);
        QByteArray raw;
        r = transact(makeCommand(), raw);
        if (check)
            r = check(r, raw);
    }
    finish(r);
    if (after)
        after(r);
    return r;
}

// ---------------------------------------------------------------------------
// Operations

int32_t ClassCommunication::getMasterVersion(QString &answer) {
    // Cleared first, so a failed read leaves an empty version for the signal.
    answer.clear();
    return runExchange(
        QStringLiteral("getMasterVersion"), CommandFrames::opGetMasterVersion, 0,
        CommandFrames::masterVersion,
        [&](int32_t r, const QByteArray &raw) {
            if (r != resultOk)
                return r;
            if (!isVersionText(raw))
                return badAnswer(resultTimeout);
            // The first five bytes, e.g. "02.15"; anything after them is ignored.
            answer = textOf(raw.left(5));
            return r;
        },
        [&](int32_t r) { emit masterVersionChanged(r, answer); });
}

// Same shape as getMasterVersion; indexBooster selects the frame and is passed on in the signal.
int32_t ClassCommunication::getBoosterVersion(int indexBooster, QString &answer) {
    answer.clear();
    return runExchange(
        QStringLiteral("getBoosterVersion"), CommandFrames::opGetBoosterVersion, indexBooster,
        [&] { return CommandFrames::boosterVersion(indexBooster); },
        [&](int32_t r, const QByteArray &raw) {
            if (r != resultOk)
                return r;
            if (!isVersionText(raw))
                return badAnswer(resultTimeout);
            answer = textOf(raw.left(5));
            return r;
        },
        [&](int32_t r) { emit boosterVersionChanged(r, indexBooster, answer); });
}

// Byte positions 4 and 5 become the major and 6 and 7 the minor part: "abc0215" gives "02.15".
int32_t ClassCommunication::getChannelVersion(int indexChannel, QString &answer, bool &isBeginningOfSeries) {
    answer.clear();
    return runExchange(
        QStringLiteral("getChannelVersion"), CommandFrames::opGetChannelVersion, indexChannel,
        [&] { return CommandFrames::channelVersion(indexChannel); },
        [&](int32_t r, const QByteArray &raw) {
            if (r != resultOk)
                return r;
            if (!hasModuleVersionDigits(raw))
                return badAnswer(resultTimeout);
            answer = textOf(raw.mid(3, 2)) + QLatin1Char('.') + textOf(raw.mid(5, 2));
            return r;
        },
        [&](int32_t r) { emit channelVersionChanged(r, indexChannel, answer); }, &isBeginningOfSeries);
}

// No answer check: the result is that of transact.
int32_t ClassCommunication::calibrateChannelsOffset() {
    return runExchange(QStringLiteral("calibrateChannelsOffset"), CommandFrames::opCalibrateChannelsOffset, 0,
                       CommandFrames::calibrateChannelsOffset);
}

// Holds the link for the whole operation, including the wait after an earlier power-off.
int32_t ClassCommunication::poweronMaster(int masterVersionValue) {
    ModuleError::Trace trace(kClassObject, QStringLiteral("poweronMaster"));
    Exchange exchange(*this);
    if (exchange.refused())
        return resultBusy;
    // The head unit needs 5 s after a power-off before it can be powered on again.
    // The pause comes between the shots of a series, while the step's window is
    // up: it takes its Break meanwhile, as in every other wait of the link (the
    // link is held, so nothing that would talk to the instrument runs).
    if (m_lastMasterPoweroffTime) {
        // The wait ends 5 s after the last power-off and never lasts more than 5 s itself. A
        // power-off at 100 s and a call at 102 s wait until 105 s.
        const double start = Clock::monotonic();
        while (Clock::monotonic() - *m_lastMasterPoweroffTime < 5.0 && Clock::monotonic() - start <= 5.0)
            WaitLoop::pass(true);
    }
    int32_t r = prepare();
    // A head unit version below 200 is sent nothing: the result is that of prepare.
    if (r == resultOk && masterVersionValue >= 200) {
        emit sendCommand(CommandFrames::opPoweronMaster, 0);
        QByteArray raw;
        r = transact(CommandFrames::poweronMaster(), raw);
        if (r == resultOk && !isAck(raw))
            r = badAnswer(resultMasterNotAcknowledged);
    }
    return finish(r);
}

// Powers on one booster; the answer must begin with the acknowledgement byte.
int32_t ClassCommunication::poweronBooster(int idBooster) {
    ModuleError::Trace trace(kClassObject, QStringLiteral("poweronBooster"));
    Exchange exchange(*this);
    if (exchange.refused())
        return resultBusy;
    int32_t r = prepare();
    if (r == resultOk) {
        QByteArray raw;
        r = transact(CommandFrames::powerOnBooster(idBooster), raw);
        emit sendCommand(CommandFrames::opPoweronBooster, idBooster);
        if (r == resultOk && !isAck(raw))
            r = badAnswer(resultBoosterNotAcknowledged);
    }
    return finish(r);
}

// Acknowledged, the choice goes to 1: the next openSerial reopens the port at 230400 baud, and
// settleTime uses the faster character time.
int32_t ClassCommunication::setBaudrate() {
    return runExchange(QStringLiteral("setBaudrate"), CommandFrames::opSetBaudrate, 0,
                       CommandFrames::baudrate, [&](int32_t r, const QByteArray &raw) {
                           if (r == resultOk) {
                               if (isAck(raw))
                                   m_baudrateChoice = 1;
                               else
                                   r = badAnswer(resultBaudrateNotAcknowledged);
                           }
                           return r;
                       });
}

// Temperature and voltage come as little-endian pairs, bytes 1 and 2, and bytes 5 and 6. answer
// holds the raw bytes as text even on failure, and is then empty.
int32_t ClassCommunication::getMasterHealth(int masterVersionValue, bool buzzer, QString &answer,
                                            QString &internalVoltage, QString &temperature) {
    answer.clear();
    internalVoltage.clear();
    temperature.clear();
    return runExchange(
        QStringLiteral("getMasterHealth"), CommandFrames::opGetMasterHealth, 0,
        [&] { return CommandFrames::masterHealth(buzzer); },
        [&](int32_t r, const QByteArray &raw) {
            answer = textOf(raw);
            if (r == resultOk) {
                if (masterVersionValue > 0) {
                    // Temperature is decoded only when the head unit version is known (above 0).
                    const double rawTemperature = byteOf(raw, 2) * 256.0 + byteOf(raw, 1);
                    // Bytes 232 and 0 give 232. Above version 209 that is 23.2; for older units
                    // 232×5/1024 = 1.133, minus 0.464 is 0.669, divided by 0.00625 is about 107.0.
                    const double t = masterVersionValue > 209
                                         ? rawTemperature / 10.0
                                         : ((rawTemperature * 5.0 / 1024.0) - 0.464) / 0.00625;
                    temperature = readingText(t, QStringLiteral("0.0"));
                }
                // Bytes 0 and 1 at positions 5 and 6 give 256, and 256×5/1024×4.3 = 5.375.
                const double v = (byteOf(raw, 6) * 256.0 + byteOf(raw, 5)) * 5.0 / 1024.0 * 4.3;
                internalVoltage = readingText(v, QStringLiteral("00.0"));
            }
            return r;
        },
        [&](int32_t r) { emit masterHealthChanged(r, answer, internalVoltage, temperature); });
}

// The raw answer is returned as text whether or not it was acknowledged.
int32_t ClassCommunication::setBoosterId(int newId, QString &answer) {
    answer.clear();
    return runExchange(
        QStringLiteral("setBoosterId"), CommandFrames::opSetBoosterId, newId,
        [&] { return CommandFrames::setBoosterId(newId); },
        [&](int32_t r, const QByteArray &raw) {
            answer = textOf(raw);
            // A received answer that is not an acknowledgement becomes
            // resultBoosterIdNotAcknowledged, and the line is left to settle.
            return r == resultOk && !isAck(raw) ? badAnswer(resultBoosterIdNotAcknowledged) : r;
        });
}

// Same shape as setBoosterId, with its own frame and the channel result code.
int32_t ClassCommunication::setChannelId(int id, QString &answer) {
    answer.clear();
    return runExchange(
        QStringLiteral("setChannelId"), CommandFrames::opSetChannelId, id,
        [&] { return CommandFrames::setChannelId(id); },
        [&](int32_t r, const QByteArray &raw) {
            answer = textOf(raw);
            return r == resultOk && !isAck(raw) ? badAnswer(resultChannelIdNotAcknowledged) : r;
        });
}

// Only idToChange is announced in sendCommand; newId goes only into the frame.
int32_t ClassCommunication::changeChannelId(int idToChange, int newId, QString &answer) {
    answer.clear();
    return runExchange(
        QStringLiteral("changeChannelId"), CommandFrames::opChangeChannelId, idToChange,
        [&] { return CommandFrames::changeChannelId(idToChange, newId); },
        [&](int32_t r, const QByteArray &raw) {
            answer = textOf(raw);
            return r == resultOk && !isAck(raw) ? badAnswer(resultChannelIdNotAcknowledged) : r;
        });
}

// Booster temperature is always in tenths: bytes 44 and 1 give 1×256+44 = 300, shown as 30.0.
// Voltage uses the same formula as the head unit.
int32_t ClassCommunication::getBoosterHealth(int id, QString &answer, QString &temperature,
                                             QString &voltage) {
    answer.clear();
    temperature.clear();
    voltage.clear();
    return runExchange(
        QStringLiteral("getBoosterHealth"), CommandFrames::opGetBoosterHealth, id,
        [&] { return CommandFrames::boosterHealth(id); },
        [&](int32_t r, const QByteArray &raw) {
            answer = textOf(raw);
            if (r == resultOk) {
                const double t = (byteOf(raw, 2) * 256.0 + byteOf(raw, 1)) / 10.0;
                const double v = (byteOf(raw, 6) * 256.0 + byteOf(raw, 5)) * 5.0 / 1024.0 * 4.3;
                temperature = readingText(t, QStringLiteral("0.0"));
                voltage = readingText(v, QStringLiteral("0.0"));
            }
            return r;
        },
        [&](int32_t r) { emit boosterHealthChanged(r, id, answer, temperature, voltage); });
}

int32_t ClassCommunication::getChannelHealth(int indexChannel, QString &answer, QString &voltage,
                                             bool &isBeginningOfSeries) {
    answer.clear();
    voltage.clear();
    return runExchange(
        QStringLiteral("getChannelHealth"), CommandFrames::opGetChannelHealth, indexChannel,
        [&] { return CommandFrames::channelHealth(indexChannel); },
        [&](int32_t r, const QByteArray &raw) {
            answer = textOf(raw);
            if (r == resultOk) {
                // A single byte: 128 gives 128×5/256 = 2.5, times 4.4 is 11.0, plus 0.7 is 11.7.
                const double v = byteOf(raw, 1) * 5.0 / 256.0 * 4.4 + 0.7;
                voltage = readingText(v, QStringLiteral("0.0"));
            }
            return r;
        },
        [&](int32_t r) { emit channelHealthChanged(r, indexChannel, answer, voltage); },
        &isBeginningOfSeries);
}

// The caller's series flag passes through runExchange, which emits beginNewSeries before the first
// channel of a series.
int32_t ClassCommunication::setChannelGain(int channelid, int gain1, int gain2, bool &isBeginningOfSeries) {
    return runExchange(
        QStringLiteral("setChannelGain"), CommandFrames::opSetChannelGain, channelid,
        [&] { return CommandFrames::channelGain(channelid, gain1, gain2); },
        [&](int32_t r, const QByteArray &raw) {
            return r == resultOk && !isAck(raw) ? badAnswer(resultGainNotAcknowledged) : r;
        },
        [&](int32_t r) { emit channelGainSet(r, channelid); }, &isBeginningOfSeries);
}

// answerLen chooses the layout of the answer, and the same value is asked for in the frame.
int32_t ClassCommunication::getNoiseLevel(int channelid, int answerLen, int32_t &answer) {
    answer = 0;
    return runExchange(
        QStringLiteral("getNoiseLevel"), CommandFrames::opGetNoiseLevel, channelid,
        [&] { return CommandFrames::noiseLevel(channelid, answerLen); },
        [&](int32_t r, const QByteArray &raw) {
            if (r != resultOk)
                return r;
            // The first byte of a noise answer must be 130; anything else marks the line and
            // fails.
            if (byteOf(raw, 1) != 130)
                return badAnswer(resultBadNoiseAnswer);
            if (answerLen == 4) {
                // Byte 4 adds 128 to the low byte (bit 0) and to the high byte (bit 1), and the
                // pair is read as signed 16-bit. Bytes 127, 127 and flags 3 give low 255 and high
                // 255, which is 65535 and so -1.
                const int b4 = byteOf(raw, 4);
                const int low = byteOf(raw, 2) + 128 * (b4 & 1);
                const int high = byteOf(raw, 3) + 128 * ((b4 >> 1) & 1);
                const int v = high * 256 + low;
                answer = v >= 32768 ? v - 65536 : v;
            } else if (answerLen == 5) {
                // Byte 5 carries a bit for each of the three data bytes; the 24-bit value is kept
                // unsigned.
                const int b5 = byteOf(raw, 5);
                const int low = byteOf(raw, 2) + 128 * (b5 & 1);
                const int middle = byteOf(raw, 3) + 128 * ((b5 >> 1) & 1);
                const int high = byteOf(raw, 4) + 128 * ((b5 >> 2) & 1);
                answer = high * 65536 + middle * 256 + low;
            } else {
                // Any other length is refused with resultNoControl, without marking the line.
                return int32_t(resultNoControl);
            }
            return r;
        },
        [&](int32_t r) { emit channelNoiseLevelChanged(r, channelid, answer); });
}

// No answer check: the result is that of transact.
int32_t ClassCommunication::setRecordingDelay(int32_t sps, const QString &delay) {
    return runExchange(QStringLiteral("setRecordingDelay"), CommandFrames::opSetRecordingDelay, 0,
                       [&] { return CommandFrames::recordingDelay(sps, delay); });
}

// ignoreAnswer makes any sent pretrigger count as done.
int32_t ClassCommunication::pretrigger(int32_t sps, int32_t numberOfSamples) {
    return runExchange(
        QStringLiteral("pretrigger"), CommandFrames::opPretrigger, 0,
        [&] { return CommandFrames::pretrigger(sps, numberOfSamples); }, ignoreAnswer);
}

int32_t ClassCommunication::shotFromPC() {
    return runExchange(QStringLiteral("shotFromPC"), CommandFrames::opShotFromPC, 0,
                       CommandFrames::shotFromPC, ignoreAnswer);
}

// Byte 1 of the answer: 6 means a shot is awaited (resultShotAwaited), 0 gives resultOk, and
// anything else marks the line. doShot also gets the raw answer as text.
int32_t ClassCommunication::doesShot() {
    QString answer;
    return runExchange(
        QStringLiteral("doesShot"), CommandFrames::opDoesShot, 0, CommandFrames::isWaitingShot,
        [&](int32_t r, const QByteArray &raw) {
            answer = textOf(raw);
            if (r != resultOk)
                return r;
            const int b = byteOf(raw, 1);
            if (b != 6 && b != 0)
                return badAnswer(resultBadShotAnswer);
            return int32_t(b == 6 ? resultShotAwaited : resultOk);
        },
        [&](int32_t r) { emit doShot(r, answer); });
}

// The channel version request serves as a probe: a well-formed version answer means sampling has
// ended.
int32_t ClassCommunication::isEndedSampling(int channelid) {
    // Only a module that has finished sampling answers; stray bytes are no answer.
    return runExchange(
        QStringLiteral("isEndedSampling"), CommandFrames::opIsEndedSampling, 0,
        [&] { return CommandFrames::channelVersion(channelid); },
        [&](int32_t r, const QByteArray &raw) {
            return r == resultOk && !hasModuleVersionDigits(raw) ? badAnswer(resultTimeout) : r;
        });
}

// The download counters are reset first. On failure, a short block is padded by SampleDecoding,
// and the result is resultPartialDownload when isPartial judges enough arrived, resultTimeout
// otherwise. received counts bytes for plain blocks and values for compressed ones. A failed send
// returns at once with an empty answer.
int32_t ClassCommunication::sendCommandDownload(bool compressed, int channelId, int32_t answerLength,
                                                int32_t baudFlag, QByteArray &answer) {
    const CommandFrames::Command command = CommandFrames::download(channelId, baudFlag, answerLength);
    answer.clear();
    m_downloadNumberOfSamples = 0;
    m_downloadSps = 0;
    m_downloadLen = 0;
    int32_t received = 0;
    int32_t r = resultOk;
    if (compressed && m_portType == portTcpIp) {
        // Compressed blocks are read over the serial port only. The request is not
        // sent: a block streamed back nobody reads would spoil the next answers.
        r = waitCompressedAnswer(answerLength, command.timeout, answer, received);
    } else {
        r = sendCommandFrame(command.frame);
        if (r != resultOk)
            return r;
        if (compressed) {
            r = waitCompressedAnswer(answerLength, command.timeout, answer, received);
        } else {
            r = waitAnswer(answerLength, command.timeout, true, answer);
            received = static_cast<int32_t>(answer.size());
        }
    }
    if (r != resultOk) {
        SampleDecoding::padShortBlock(answer, answerLength, received, compressed);
        r = SampleDecoding::isPartial(answerLength, received) ? resultPartialDownload : resultTimeout;
    }
    return r;
}

// answer is sized numberOfSamples + 1 and zeroed before the link is taken, so a refused or failed
// call still yields zeros; a negative count gives one element.
int32_t ClassCommunication::getChannelSamples(int indexOfChannel, int numberOfChannels, int channelid,
                                              int bytesForSample, bool compressed, int32_t numberOfSamples,
                                              int32_t baudrate, std::vector<int32_t> &answer, int32_t sps,
                                              bool &isBeginningOfSeries) {
    ModuleError::Trace trace(kClassObject, QStringLiteral("getChannelSamples"));
    answer.assign(static_cast<size_t>(std::max<int32_t>(numberOfSamples, 0)) + 1, 0);
    Exchange exchange(*this);
    if (exchange.refused())
        return resultBusy;
    if (isBeginningOfSeries) {
        emit beginNewSeries();
        isBeginningOfSeries = false;
    }
    int32_t rate = 0;
    int32_t length = 0;
    int32_t r = prepare();
    if (r == resultOk) {
        // Computed in 64 bits: 3 bytes per sample × 1000 samples + 4 gives 3004 bytes.
        const int64_t answerLength = static_cast<int64_t>(bytesForSample) * numberOfSamples + 4;
        emit sendCommand(CommandFrames::opGetChannelSamples, channelid);
        QByteArray raw;
        r = sendCommandDownload(compressed, channelid, static_cast<int32_t>(answerLength), baudrate, raw);
        // Any data received is decoded, partial blocks included. A header whose rate or length
        // differs from the request fails an otherwise complete download, but its samples are still
        // decoded.
        if (!raw.isEmpty()) {
            rate = SampleDecoding::headerRate(raw);
            length = SampleDecoding::headerLength(raw);
            if (r == resultOk && (rate != sps || length != numberOfSamples))
                r = badAnswer(resultHeaderMismatch);
            SampleDecoding::decode(raw, bytesForSample, compressed, numberOfSamples, answer);
        }
    }
    finish(r);
    // The signal fires on every outcome except a refused link; the header values are stored after
    // it.
    emit channelSamplesReceived(r, channelid, indexOfChannel, numberOfChannels);
    m_downloadSps = rate;
    m_downloadLen = length;
    return r;
}

// No answer check: the result is that of transact.
int32_t ClassCommunication::reset() {
    return runExchange(QStringLiteral("reset"), CommandFrames::opReset, 0, CommandFrames::reset);
}

int32_t ClassCommunication::poweroffBoosters() {
    return runExchange(QStringLiteral("poweroffBoosters"), CommandFrames::opPoweroffBoosters, 0,
                       CommandFrames::poweroffBoosters);
}

// Powers off the head unit; the time is taken right after the send, whether or not the send
// succeeded, so the next poweronMaster waits out the 5 s.
int32_t ClassCommunication::poweroffMaster() {
    ModuleError::Trace trace(kClassObject, QStringLiteral("poweroffMaster"));
    Exchange exchange(*this);
    if (exchange.refused())
        return resultBusy;
    int32_t r = prepare();
    if (r == resultOk) {
        emit sendCommand(CommandFrames::opPoweroffMaster, 0);
        const CommandFrames::Command command = CommandFrames::poweroffMaster();
        r = sendCommandFrame(command.frame);
        m_lastMasterPoweroffTime = Clock::monotonic();
        if (r == resultOk) {
            QByteArray raw;
            // The answer is waited for only after a successful send, and its content is not
            // checked.
            r = waitAnswer(command.answerLength, command.timeout, false, raw);
        }
    }
    return finish(r);
}
