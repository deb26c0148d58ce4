// One whole acquisition through callAcquisition with its progress windows
// (offscreen): power-on, the modules' health, arming, the shot from the PC, the
// wait for the end of sampling, the download of 24 channels x 4096 compressed
// 24-bit samples and the saved recording, against the instrument simulator
// pacing its answers at 230400 baud over a pseudo-terminal.
//
// The limit is the time the wire and the instrument's rules allow: every byte
// exchanged (the 8-byte commands and their answers, 10 bits a byte at 230400
// baud) plus the waits the acquisition prescribes (0.1 s after the power-on,
// 0.25 s after arming, 1 s after the shot, 1 s before the first end-of-sampling
// poll). Prints the cycle, the limit and the CPU share of the program during the
// cycle; the last line is "ratio: <cycle / limit>".

#include "AcquisitionSettings.h"
#include "AcquisitionWindowsRegistration.h"
#include "BenchRatio.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassFileOrvano.h"
#include "ClassSystem.h"
#include "ModuleAcquisition.h"
#include "ModuleSeriale.h"
#include "OffscreenApplication.h"
#include "RecordingSettings.h"
#include "SimulatorBench.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

constexpr int kChannels = 24;
constexpr int32_t kSps = 8000;
constexpr double kLength = 0.512; // 4096 samples
constexpr double kBaud = 230400.0;
constexpr double kFixedWaits = 0.1 + 0.25 + 1.0 + 1.0;

// Answer bytes of each command the acquisition sends (the download's are counted apart).
int answerBytes(const QByteArray &letters) {
    if (letters == "CH" || letters == "VE")
        return 8;
    if (letters == "ON" || letters == "BO" || letters == "OF" || letters == "BI")
        return 1;
    return 0; // PT, SM, RS: no answer
}

} // namespace

int main(int argc, char **argv) {
    OffscreenApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("ORVANO_HOME", dir.path().toLocal8Bit());
    const QString samplesDir = dir.filePath(QStringLiteral("samples"));
    QDir().mkpath(samplesDir);
    const QString logPath = dir.filePath(QStringLiteral("frames.log"));

    QProcess sim;
    sim.start(QStringLiteral(ORVANO_INSTRUMENT_SIM_EXE),
              {"--no-tcp", "--pty", "--pace", "--no-stdin", "--head-version", "02.20", "--modules",
               QStringLiteral("1-%1:03.10").arg(kChannels), "--waveform", "shot", "--samples-out", samplesDir,
               "--log", logPath});
    const QString pty = simbench::readPtyPath(sim);
    if (pty.isEmpty()) {
        std::fprintf(stderr, "the simulator did not start: %s\n", sim.readAllStandardError().constData());
        return 1;
    }
    qputenv("ORVANO_SERIAL_PORTS", pty.toLocal8Bit());
    QSerialPort serial;
    ClassCommunication link;
    ClassSystem system;
    link.setControlForSerial(&serial);
    link.setCommunicationPortType(ClassCommunication::portSerial);
    link.setSerialPortNumber(1);
    ChannelIdList ids;
    for (int16_t id = 1; id <= kChannels; ++id)
        ids.push_back(id);
    if (ModuleSeriale::recognizeSystem(link, system, nullptr, false, false, ids) != 0 ||
        static_cast<int>(system.channels().size()) != kChannels) {
        std::fprintf(stderr, "the instrument was not recognised\n");
        return 1;
    }

    registerAcquisitionWindows();
    RecordingSettings::setFileNameRequired(0);
    AcquisitionSettings::Bindings bindings;
    bindings.globalSystem = &system;
    bindings.globalCommunication = &link;
    AcquisitionSettings::bind(bindings);
    ClassConfiguration configuration;
    for (int16_t id = 1; id <= kChannels; ++id) {
        auto c = std::make_shared<classChannelOrvano>();
        c->init(id, true, 0, QString::number(2 * id), QStringLiteral("0"), QStringLiteral("0"), QString(), 0,
                QString());
        configuration.addChannel(c);
    }
    configuration.setSps(kSps);
    configuration.setSamplingLen(kLength);
    configuration.setStartFromPc(true);

    QFile log(logPath);
    log.open(QIODevice::ReadOnly);
    const qint64 framesBefore = log.readAll().count('\n');

    std::unique_ptr<ClassFileOrvano> recording;
    const double cpu0 = simbench::cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    const int32_t code =
        ModuleAcquisition::callAcquisition(system, configuration, link, dir.path(), 0, false, -1, -1, true,
                                           false, QString(), recording, false, nullptr, true);
    const double cycle = wall.nsecsElapsed() / 1e9;
    const double cpu = simbench::cpuSeconds() - cpu0;
    if (code != 0 || !recording || !QFile::exists(recording->Nome())) {
        std::fprintf(stderr, "the acquisition gave %d\n", code);
        return 1;
    }

    // Every byte exchanged: the commands from the frame log, their answers, and
    // the sample blocks as the simulator sent them.
    QThread::msleep(300); // lets the commands sent last (no answer) reach the log
    log.seek(0);
    const QList<QByteArray> lines = log.readAll().split('\n');
    int64_t bytes = 0;
    int frames = 0;
    for (qint64 i = framesBefore; i < lines.size(); ++i) {
        const QByteArray letters = lines[i].left(2);
        if (letters.size() < 2)
            continue;
        ++frames;
        bytes += 8 + answerBytes(letters);
    }
    for (int id = 1; id <= kChannels; ++id) {
        QFile f(QDir(samplesDir).filePath(QStringLiteral("%1.txt").arg(id)));
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        bytes += 4;
        for (const QByteArray &v : f.readAll().split('\n'))
            if (!v.trimmed().isEmpty())
                bytes += simbench::compressedBytes(v.trimmed().toInt());
    }
    const double wire = bytes * 10.0 / kBaud;
    const double limit = wire + kFixedWaits;
    std::printf("frames %d, bytes exchanged %lld\n", frames, static_cast<long long>(bytes));
    std::printf("cycle %.3f s  wire %.3f s  fixed waits %.3f s  limit %.3f s\n", cycle, wire, kFixedWaits,
                limit);
    std::printf("cpu %.3f s: %.1f %% of one core during the cycle (target under 20 %%)\n", cpu,
                100.0 * cpu / cycle);
    BenchRatio::print(cycle / limit, 4);
    sim.terminate();
    sim.waitForFinished(3000);
    return 0;
}
