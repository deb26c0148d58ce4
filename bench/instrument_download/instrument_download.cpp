// Download throughput of the instrument link: 24 channels x 10000 samples in each
// sample coding, from the instrument simulator pacing its answers at 230400 baud
// over a pseudo-terminal. Prints, per coding and in total, the measured time, the
// wire time (answer bytes x 10 / baud) and the CPU time the process used while it
// waited; the last line is "ratio: <measured / wire>".

#include "BenchRatio.h"
#include "ClassCommunication.h"
#include "SampleDecoding.h"
#include "SimulatorBench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSerialPort>
#include <cstdio>

namespace {

// Each of the 24 channels returns 10000 samples; for 16-bit coding that is 4 + 10000 x 2 = 20004
// bytes a channel, so 480096 bytes over the run and 480096 x 10 / 230400 ≈ 20.84 s on the wire.
constexpr int kChannels = 24;
constexpr int kSamples = 10000;
constexpr int kSps = 1000;
constexpr double kBaud = 230400.0;

// The version goes to the simulator's --modules option; bytesForSample and compressed go to
// getChannelSamples and also decide how the wire bytes are counted.
struct Coding {
    const char *name;
    const char *version;
    int bytesForSample;
    bool compressed;
};

// Holds the wall seconds, the wire seconds and the process CPU seconds; ok stays false when the
// simulator or the handshake fails.
struct Result {
    double measured = 0;
    double wire = 0;
    double cpu = 0;
    bool ok = false;
};

Result run(const Coding &coding) {
    Result result;
    QProcess sim;
    sim.start(QStringLiteral(ORVANO_INSTRUMENT_SIM_EXE),
              {"--no-tcp", "--pty", "--pace", "--no-stdin", "--head-version", "02.20", "--modules",
               QStringLiteral("1-%1:%2").arg(kChannels).arg(coding.version), "--waveform", "shot",
               "--sample-time", "0"});
    // An empty path means the simulator gave no pseudo-terminal, so the coding is reported with
    // zero times.
    const QString pty = simbench::readPtyPath(sim);
    if (pty.isEmpty()) {
        std::fprintf(stderr, "the simulator did not start: %s\n", sim.readAllStandardError().constData());
        return result;
    }
    // The pseudo-terminal path must be in the environment before the link is set up on serial port
    // number 1.
    qputenv("ORVANO_SERIAL_PORTS", pty.toLocal8Bit());
    QSerialPort serial;
    ClassCommunication link;
    link.setControlForSerial(&serial);
    link.setCommunicationPortType(ClassCommunication::portSerial);
    link.setSerialPortNumber(1);
    QString answer;
    // The calls run in order and stop at the first nonzero return, so a later step never runs
    // after a failed one.
    if (link.getMasterVersion(answer) != 0 || link.setBaudrate() != 0 || link.getMasterVersion(answer) != 0 ||
        link.pretrigger(kSps, kSamples) != 0 || link.shotFromPC() != 0) {
        std::fprintf(stderr, "the simulator did not answer\n");
        return result;
    }
    // Starts nonzero so the loop polls; it gives up after 100 polls even if sampling has not
    // ended.
    int32_t ended = 5;
    for (int i = 0; i < 100 && ended != 0; ++i)
        ended = link.isEndedSampling(1);

    std::vector<int32_t> samples;
    bool series = true;
    int64_t bytes = 0;
    result.ok = true;
    // The clock starts only after sampling, so it times just the 24 downloads.
    const double cpu0 = simbench::cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    for (int id = 1; id <= kChannels; ++id) {
        const int32_t r = link.getChannelSamples(id, kChannels, id, coding.bytesForSample, coding.compressed,
                                                 kSamples, 1, samples, kSps, series);
        if (r != 0) {
            std::fprintf(stderr, "%s: channel %d gave %d\n", coding.name, id, r);
            result.ok = false;
        }
        // Each answer adds 4 bytes; compressed samples are counted one by one from index 1 to
        // kSamples.
        bytes += 4;
        if (coding.compressed)
            for (int k = 1; k <= kSamples; ++k)
                bytes += simbench::compressedBytes(samples[static_cast<size_t>(k)]);
        else
            bytes += static_cast<int64_t>(kSamples) * coding.bytesForSample;
    }
    result.measured = wall.nsecsElapsed() / 1e9;
    result.cpu = simbench::cpuSeconds() - cpu0;
    // A serial byte takes 10 bit times.
    result.wire = bytes * 10.0 / kBaud;
    sim.terminate();
    sim.waitForFinished(3000);
    return result;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const Coding codings[] = {{"16-bit", "01.50", 2, false},
                              {"advanced 16-bit", "02.50", 3, false},
                              {"compressed 24-bit", "03.10", 1, true}};
    double measured = 0, wire = 0, cpu = 0;
    bool ok = true;
    for (const Coding &c : codings) {
        const Result r = run(c);
        // A failed coding still adds its times to the totals, but the exit code becomes 1.
        ok = ok && r.ok;
        std::printf("%-18s measured %7.3f s  wire %7.3f s  ratio %.4f  cpu while waiting %.3f s (%.1f %%)\n",
                    c.name, r.measured, r.wire, r.wire > 0 ? r.measured / r.wire : 0.0, r.cpu,
                    r.measured > 0 ? 100.0 * r.cpu / r.measured : 0.0);
        measured += r.measured;
        wire += r.wire;
        cpu += r.cpu;
    }
    std::printf("total              measured %7.3f s  wire %7.3f s  cpu %.3f s (%.1f %% of one core)\n",
                measured, wire, cpu, measured > 0 ? 100.0 * cpu / measured : 0.0);
    BenchRatio::print(BenchRatio::of(measured, wire), 4);
    return ok ? 0 : 1;
}
