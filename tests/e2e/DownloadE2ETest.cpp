// Sample downloads against the simulator in each coding, and the faults it can
// inject: each gives its result within its time-out, never a hang or a wrong
// success, and a dropped connection is reported and opened again.
#include "LinkFixture.h"

#include <QSignalSpy>

namespace {

using e2e::Transport;

struct Coding {
    const char *name;
    int id;
    int bytesForSample;
    bool compressed;
};

const Coding kTwoBytes{"two_bytes", 1, 2, false};
const Coding kThreeBytes{"three_bytes", 2, 3, false};
const Coding kCompressed{"compressed", 3, 1, true};

class Download : public ::testing::TestWithParam<std::tuple<Transport, Coding>> {
protected:
    Transport transport() const { return std::get<0>(GetParam()); }
    Coding coding() const { return std::get<1>(GetParam()); }
    void start(QStringList extra = {}) {
        QStringList args{
            "--modules",     "1:01.50,2:02.50,3:03.10",  "--waveform", "ramp", "--sample-time", "0",
            "--samples-out", instrument.sim.workFolder()};
        args << extra;
        ASSERT_TRUE(instrument.start(transport(), args)) << instrument.sim.errorText().toStdString();
    }
    int32_t download(int32_t n, std::vector<int32_t> &samples, int32_t sps = 1000) {
        bool series = false;
        return instrument.link.getChannelSamples(1, 1, coding().id, coding().bytesForSample,
                                                 coding().compressed, n, 0, samples, sps, series);
    }
    e2e::SimulatedInstrument instrument;
};

class DownloadFault : public Download {};

TEST_P(Download, EverySampleArrivesAsSent) {
    start();
    const int32_t n = 3000;
    ASSERT_EQ(e2e::recordShot(instrument.link, 1000, n, coding().id), 0);
    std::vector<int32_t> samples;
    const int32_t r = download(n, samples);
    if (coding().compressed && transport() == Transport::Tcp) {
        EXPECT_EQ(r, 5);
        EXPECT_EQ(samples, std::vector<int32_t>(n + 1, 0));
        return;
    }
    ASSERT_EQ(r, 0);
    EXPECT_EQ(samples, e2e::SimulatedInstrument::sentSamples(instrument.sim.workFolder(), coding().id));
    EXPECT_EQ(instrument.link.downloadSps(), 1000);
    EXPECT_EQ(instrument.link.downloadLen(), n);
    EXPECT_EQ(instrument.link.downloadNumberOfSamples(), coding().compressed ? n + 4 : 0);
    const auto minmax = std::minmax_element(samples.begin() + 1, samples.end());
    EXPECT_LT(*minmax.first, *minmax.second); // a ramp, not a block of equal values
}

TEST_P(DownloadFault, ShortBlockByOneIsPartial) {
    start({"--fault", "short=1@DL"});
    const int32_t n = 2000;
    ASSERT_EQ(e2e::recordShot(instrument.link, 1000, n, coding().id), 0);
    std::vector<int32_t> samples;
    EXPECT_EQ(download(n, samples), 9);
    const auto sent = e2e::SimulatedInstrument::sentSamples(instrument.sim.workFolder(), coding().id);
    ASSERT_EQ(sent.size(), samples.size());
    EXPECT_TRUE(std::equal(samples.begin(), samples.end() - 1, sent.begin()));
}

TEST_P(DownloadFault, ShortBlockByTooMuchIsATimeOut) {
    start({"--fault", "short=200@DL"});
    const int32_t n = 2000;
    ASSERT_EQ(e2e::recordShot(instrument.link, 1000, n, coding().id), 0);
    std::vector<int32_t> samples;
    EXPECT_EQ(download(n, samples), 5);
    EXPECT_EQ(samples.back(), 0);
    EXPECT_EQ(instrument.link.lastResult(), 5);
}

TEST_P(DownloadFault, SilenceIsATimeOutWithZeroSamples) {
    start({"--fault", "silence@DL"});
    ASSERT_EQ(e2e::recordShot(instrument.link, 1000, 500, coding().id), 0);
    std::vector<int32_t> samples;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(download(500, samples), 5);
    EXPECT_LT(t.elapsed(), 20000);
    EXPECT_EQ(samples, std::vector<int32_t>(501, 0));
}

TEST_P(DownloadFault, ALateBlockWithinTheTimeOutSucceeds) {
    start({"--fault", "delay=600@DL"});
    ASSERT_EQ(e2e::recordShot(instrument.link, 1000, 500, coding().id), 0);
    std::vector<int32_t> samples;
    EXPECT_EQ(download(500, samples), 0);
}

TEST_P(DownloadFault, ACorruptedHeaderIsReported) {
    start({"--fault", "corrupt=0@DL"});
    ASSERT_EQ(e2e::recordShot(instrument.link, 1000, 500, coding().id), 0);
    std::vector<int32_t> samples;
    EXPECT_EQ(download(500, samples), 18);
    EXPECT_EQ(instrument.link.downloadSps(), 1000 ^ 0xFF);
}

TEST_P(DownloadFault, ADisconnectMidBlockIsReportedAndTheNextOperationReconnects) {
    start({"--fault", "disconnect@DL#1"});
    ASSERT_EQ(e2e::recordShot(instrument.link, 1000, 4000, coding().id), 0);
    QSignalSpy lost(&instrument.link, &ClassCommunication::connectionLost);
    std::vector<int32_t> samples;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(download(4000, samples), 5);
    EXPECT_LT(t.elapsed(), 20000);
    EXPECT_EQ(lost.count(), 1);
    QString answer;
    int32_t r = -1;
    // The simulator may need a moment to offer its new pseudo-terminal.
    for (int i = 0; i < 20 && r != 0; ++i) {
        r = instrument.link.getMasterVersion(answer);
        if (r != 0)
            QThread::msleep(100);
    }
    EXPECT_EQ(r, 0);
    EXPECT_EQ(answer, QStringLiteral("02.20"));
    EXPECT_EQ(download(4000, samples), 0);
    EXPECT_EQ(samples, e2e::SimulatedInstrument::sentSamples(instrument.sim.workFolder(), coding().id));
}

// Compressed blocks are read over the serial port only, so their faults are tried there.
INSTANTIATE_TEST_SUITE_P(TransportsAndCodings, DownloadFault,
                         ::testing::Values(std::make_tuple(Transport::Tcp, kTwoBytes),
                                           std::make_tuple(Transport::Tcp, kThreeBytes),
                                           std::make_tuple(Transport::Serial, kTwoBytes),
                                           std::make_tuple(Transport::Serial, kThreeBytes),
                                           std::make_tuple(Transport::Serial, kCompressed)),
                         [](const auto &info) {
                             return std::string(e2e::transportName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

INSTANTIATE_TEST_SUITE_P(TransportsAndCodings, Download,
                         ::testing::Combine(::testing::Values(Transport::Tcp, Transport::Serial),
                                            ::testing::Values(kTwoBytes, kThreeBytes, kCompressed)),
                         [](const auto &info) {
                             return std::string(e2e::transportName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

// ---------------------------------------------------------------------------

class Faults : public ::testing::TestWithParam<Transport> {
protected:
    void start(QStringList extra) {
        QStringList args{"--modules", "1:03.10", "--sample-time", "0"};
        args << extra;
        ASSERT_TRUE(instrument.start(GetParam(), args)) << instrument.sim.errorText().toStdString();
    }
    e2e::SimulatedInstrument instrument;
};

TEST_P(Faults, SilenceLateAnswerDroppedAndCorruptedBytes) {
    start({"--fault", "silence@MV#1", "--fault", "delay=700@MV#2", "--fault", "delay=80@MV#3", "--fault",
           "drop@MV#4", "--fault", "corrupt=0@ON#1", "--fault", "corrupt=0@SP#1", "--fault", "corrupt=0@GA#1",
           "--fault", "corrupt=0@BR#1"});
    ClassCommunication &link = instrument.link;
    QString answer;
    EXPECT_EQ(link.getMasterVersion(answer), 5);
    EXPECT_EQ(link.getMasterVersion(answer), 5);
    EXPECT_TRUE(answer.isEmpty());
    // That answer comes 450 ms after its time-out (later still on a loaded machine), too
    // late for the link to tell it from the next one: let it reach the line first.
    ASSERT_TRUE(instrument.sim.control(QStringLiteral("drain")));
    EXPECT_EQ(link.getMasterVersion(answer), 0);
    EXPECT_EQ(link.getMasterVersion(answer), 5);
    EXPECT_EQ(link.getMasterVersion(answer), 0);
    EXPECT_EQ(link.poweronMaster(220), 7);
    EXPECT_EQ(link.poweronMaster(220), 0);
    EXPECT_EQ(link.pretrigger(1000, 100), 0);
    EXPECT_EQ(link.doesShot(), 11);
    bool series = false;
    EXPECT_EQ(link.setChannelGain(1, 1, 1, series), 10);
    EXPECT_EQ(link.setBaudrate(), 17);
    EXPECT_EQ(link.serialBaudrate(), 0);
}

TEST_P(Faults, AVersionAnswerThatArrivesLateDoesNotSpoilTheNextAnswer) {
    start({"--fault", "delay=400@MV#1"});
    ClassCommunication &link = instrument.link;
    QString answer;
    EXPECT_EQ(link.getMasterVersion(answer), 5);
    ASSERT_TRUE(instrument.sim.control(QStringLiteral("drain")));
    QCoreApplication::processEvents();
    bool series = false;
    EXPECT_EQ(link.getChannelVersion(1, answer, series), 0);
    EXPECT_EQ(answer, QStringLiteral("03.10"));
}

TEST_P(Faults, ADisconnectOnAShortAnswerIsReportedAndRecovered) {
    start({"--fault", "disconnect=3@MV#1"});
    ClassCommunication &link = instrument.link;
    QSignalSpy lost(&link, &ClassCommunication::connectionLost);
    QString answer;
    EXPECT_EQ(link.getMasterVersion(answer), 5);
    EXPECT_EQ(lost.count(), 1);
    int32_t r = -1;
    for (int i = 0; i < 20 && r != 0; ++i) {
        r = link.getMasterVersion(answer);
        if (r != 0)
            QThread::msleep(100);
    }
    EXPECT_EQ(r, 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, Faults, ::testing::Values(Transport::Tcp, Transport::Serial),
                         [](const auto &info) { return std::string(e2e::transportName(info.param)); });

TEST(LargeCompressedDownload, MoreThanThirtyThousandSamplesEachAtTheirIndex) {
    e2e::SimulatedInstrument instrument;
    ASSERT_TRUE(
        instrument.start(Transport::Serial, {"--modules", "3:03.10", "--waveform", "ramp", "--sample-time",
                                             "0", "--samples-out", instrument.sim.workFolder()}));
    const int32_t n = 40000;
    ASSERT_EQ(e2e::recordShot(instrument.link, 2000, n, 3), 0);
    std::vector<int32_t> samples;
    bool series = true;
    ASSERT_EQ(instrument.link.getChannelSamples(1, 1, 3, 1, true, n, 0, samples, 2000, series), 0);
    const auto sent = e2e::SimulatedInstrument::sentSamples(instrument.sim.workFolder(), 3);
    ASSERT_EQ(sent.size(), static_cast<size_t>(n) + 1);
    EXPECT_EQ(samples, sent);
    EXPECT_NE(samples[30001], samples[30000]);
    EXPECT_EQ(instrument.link.downloadNumberOfSamples(), n + 4);
}

} // namespace
