// Sample downloads against the simulator in each coding, and the faults it can
// inject: each gives its result within its time-out, never a hang or a wrong
// success, and a dropped connection is reported and opened again.
#include "HeldUpPasses.h"
#include "LinkFixture.h"

#include <QSignalSpy>
#include <QThread>
#include <functional>
#include <memory>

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

    // Runs `pass` against a fresh simulator with `extra` until a pass runs with the
    // simulator keeping its time. Held up, the simulator leaves the line silent
    // rather than send an answer late (a straggler could pass for the next answer),
    // so what the program takes is never another command's answer.
    void runPasses(const QStringList &extra, const std::function<void()> &pass) {
        passes.run([&] {
            start(extra);
            if (::testing::Test::HasFatalFailure())
                return false;
            pass();
            return instrument->sim.wasHeldUp(passes.heldUpMs());
        });
    }
    void start(const QStringList &extra) {
        instrument = std::make_unique<e2e::SimulatedInstrument>();
        QStringList args{
            "--modules",     "1:01.50,2:02.50,3:03.10",   "--waveform", "ramp", "--sample-time", "0",
            "--samples-out", instrument->sim.workFolder()};
        args << e2e::heldUpWhenItMatters() << extra;
        ASSERT_TRUE(instrument->start(transport(), args)) << instrument->sim.errorText().toStdString();
    }
    // Arms, shoots and waits for the end of sampling; false (a timing problem) when
    // the instrument did not answer in time.
    bool shoot(int32_t n) {
        const int32_t r = e2e::recordShot(instrument->link, 1000, n, coding().id);
        passes.expect(r == 0, QStringLiteral("the shot: result %1").arg(r));
        return r == 0;
    }
    int32_t download(int32_t n, std::vector<int32_t> &samples, int32_t sps = 1000) {
        bool series = false;
        return instrument->link.getChannelSamples(1, 1, coding().id, coding().bytesForSample,
                                                  coding().compressed, n, 0, samples, sps, series);
    }
    std::vector<int32_t> sent() const {
        return e2e::SimulatedInstrument::sentSamples(instrument->sim.workFolder(), coding().id);
    }
    // Never a sample that was not sent, whatever came: what a download keeps is the
    // samples as sent up to where the bytes stopped. Held up, the simulator
    // leaves the line silent rather than send a straggler, and the link takes
    // only what came after its request went out: this holds in every pass.
    void expectNothingButWhatWasSent(const std::vector<int32_t> &samples, int32_t r) {
        const std::vector<int32_t> sentSamples = sent();
        EXPECT_TRUE(e2e::asSentUpToWhatCame(samples, sentSamples))
            << "a sample that was not sent: result " << r << "; " << e2e::whereNotAsSent(samples, sentSamples)
            << "; commands: " << instrument->commands().join(' ').toStdString();
    }
    void expectResult(int32_t r, int32_t expected, const char *what) {
        passes.expect(r == expected, QStringLiteral("%1: result %2, not %3").arg(what).arg(r).arg(expected));
    }

    std::unique_ptr<e2e::SimulatedInstrument> instrument;
    // The simulator leaves answers up to that late in time: so does this process.
    testsupport::HeldUpPasses passes{5, e2e::kHeldUpWhenItMattersMs};
};

class DownloadFault : public Download {};

TEST_P(Download, EverySampleArrivesAsSent) {
    runPasses({}, [&] {
        const int32_t n = 3000;
        if (!shoot(n))
            return;
        std::vector<int32_t> samples;
        const int32_t r = download(n, samples);
        if (coding().compressed && transport() == Transport::Tcp) {
            EXPECT_EQ(r, 5);
            EXPECT_EQ(samples, std::vector<int32_t>(n + 1, 0));
            return;
        }
        expectResult(r, 0, "download");
        if (r != 0) {
            expectNothingButWhatWasSent(samples, r);
            return;
        }
        EXPECT_EQ(samples, sent());
        EXPECT_EQ(instrument->link.downloadSps(), 1000);
        EXPECT_EQ(instrument->link.downloadLen(), n);
        EXPECT_EQ(instrument->link.downloadNumberOfSamples(), coding().compressed ? n + 4 : 0);
        const auto minmax = std::minmax_element(samples.begin() + 1, samples.end());
        EXPECT_LT(*minmax.first, *minmax.second); // a ramp, not a block of equal values
    });
}

TEST_P(DownloadFault, ShortBlockByOneIsPartial) {
    runPasses({"--fault", "short=1@DL"}, [&] {
        const int32_t n = 2000;
        if (!shoot(n))
            return;
        std::vector<int32_t> samples;
        const int32_t r = download(n, samples);
        expectResult(r, 9, "short block");
        EXPECT_NE(r, 0);
        // The simulator writes the block before it sends it: there is one to compare
        // unless the download timed out before the simulator took the request (a
        // pass held up).
        const auto sentSamples = sent();
        if (r != ClassCommunication::resultTimeout || !sentSamples.empty())
            ASSERT_EQ(sentSamples.size(), samples.size());
        expectNothingButWhatWasSent(samples, r);
        if (r == 9) {
            EXPECT_TRUE(std::equal(samples.begin(), samples.end() - 1, sentSamples.begin()));
        }
    });
}

TEST_P(DownloadFault, ShortBlockByTooMuchIsATimeOut) {
    runPasses({"--fault", "short=200@DL"}, [&] {
        const int32_t n = 2000;
        if (!shoot(n))
            return;
        std::vector<int32_t> samples;
        const int32_t r = download(n, samples);
        EXPECT_EQ(r, 5);
        EXPECT_EQ(samples.back(), 0);
        EXPECT_EQ(instrument->link.lastResult(), 5);
        expectNothingButWhatWasSent(samples, r);
    });
}

TEST_P(DownloadFault, SilenceIsATimeOutWithZeroSamples) {
    runPasses({"--fault", "silence@DL"}, [&] {
        if (!shoot(500))
            return;
        std::vector<int32_t> samples;
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(download(500, samples), 5);
        passes.expect(t.elapsed() < 20000, QStringLiteral("the time-out took %1 ms").arg(t.elapsed()));
        EXPECT_EQ(samples, std::vector<int32_t>(501, 0));
    });
}

TEST_P(DownloadFault, ALateBlockWithinTheTimeOutSucceeds) {
    runPasses({"--fault", "delay=600@DL"}, [&] {
        if (!shoot(500))
            return;
        std::vector<int32_t> samples;
        const int32_t r = download(500, samples);
        expectResult(r, 0, "late block");
        if (r == 0) {
            EXPECT_EQ(samples, sent());
        }
    });
}

TEST_P(DownloadFault, ACorruptedHeaderIsReported) {
    runPasses({"--fault", "corrupt=0@DL"}, [&] {
        if (!shoot(500))
            return;
        std::vector<int32_t> samples;
        const int32_t r = download(500, samples);
        EXPECT_NE(r, 0);
        expectResult(r, 18, "corrupted header");
        if (r == 18) {
            EXPECT_EQ(instrument->link.downloadSps(), 1000 ^ 0xFF);
        }
    });
}

TEST_P(DownloadFault, ADisconnectMidBlockIsReportedAndTheNextOperationReconnects) {
    runPasses({"--fault", "disconnect@DL#1"}, [&] {
        if (!shoot(4000))
            return;
        QSignalSpy lost(&instrument->link, &ClassCommunication::connectionLost);
        std::vector<int32_t> samples;
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(download(4000, samples), 5);
        passes.expect(t.elapsed() < 20000, QStringLiteral("the time-out took %1 ms").arg(t.elapsed()));
        passes.expect(lost.count() == 1, QStringLiteral("%1 connections lost, not one").arg(lost.count()));
        QString answer;
        int32_t r = -1;
        // The simulator may need a moment to offer its new pseudo-terminal.
        for (int i = 0; i < 20 && r != 0; ++i) {
            r = instrument->link.getMasterVersion(answer);
            if (r != 0)
                QThread::msleep(100);
        }
        expectResult(r, 0, "head unit version after the reconnection");
        EXPECT_EQ(answer, r == 0 ? QStringLiteral("02.20") : QString());
        r = download(4000, samples);
        expectResult(r, 0, "download after the reconnection");
        if (r == 0) {
            EXPECT_EQ(samples, sent());
        }
    });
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

// Each case runs in passes, each on a fresh simulator: an answer that should
// come in time may time out while the machine holds the simulator or this
// process up (a timing check: such a pass runs again); every other result, the
// injected faults' codes among them, and every answer read count in every pass.
class Faults : public ::testing::TestWithParam<Transport> {
protected:
    void startOn(e2e::SimulatedInstrument &on, QStringList extra) {
        QStringList args{"--modules", "1:03.10", "--sample-time", "0"};
        args << extra;
        ASSERT_TRUE(on.start(GetParam(), args)) << on.sim.errorText().toStdString();
    }
    void runPasses(const QStringList &extra, const std::function<void(e2e::SimulatedInstrument &)> &pass) {
        testsupport::runUntilNotHeldUp(e2e::kHeldUpWhenItMattersMs, [&] {
            e2e::SimulatedInstrument fresh;
            startOn(fresh, extra + e2e::heldUpWhenItMatters());
            if (::testing::Test::HasFatalFailure())
                return;
            pass(fresh);
            // The simulator's output is read before the pass is judged: an
            // "overdue" line in it marks the pass held up.
            (void)fresh.sim.wasHeldUp(e2e::kHeldUpWhenItMattersMs);
        });
    }
};

TEST_P(Faults, SilenceLateAnswerDroppedAndCorruptedBytes) {
    // An answer that should come in time may time out while the machine holds
    // the simulator or this process up (a timing check: such a pass runs again
    // on a fresh simulator); every other result, the injected faults' codes
    // among them, counts in every pass.
    testsupport::runUntilNotHeldUp(e2e::kHeldUpWhenItMattersMs, [&] {
        e2e::SimulatedInstrument fresh;
        startOn(fresh, {"--fault", "silence@MV#1", "--fault", "delay=700@MV#2", "--fault", "delay=80@MV#3",
                        "--fault", "drop@MV#4", "--fault", "corrupt=0@ON#1", "--fault", "corrupt=0@SP#1",
                        "--fault", "corrupt=0@GA#1", "--fault", "corrupt=0@BR#1", "--strict-timing",
                        "--overdue-ms", QString::number(e2e::kHeldUpWhenItMattersMs)});
        if (::testing::Test::HasFatalFailure())
            return;
        ClassCommunication &link = fresh.link;
        QString answer;
        EXPECT_EQ(link.getMasterVersion(answer), 5);
        EXPECT_EQ(link.getMasterVersion(answer), 5);
        EXPECT_TRUE(answer.isEmpty());
        // That answer comes 450 ms after its time-out (later still on a loaded machine), too
        // late for the link to tell it from the next one: let it reach the line first.
        ASSERT_TRUE(fresh.sim.control(QStringLiteral("drain")));
        e2e::expectResult(link.getMasterVersion(answer), 0, "an answer 80 ms late");
        EXPECT_EQ(link.getMasterVersion(answer), 5);
        e2e::expectResult(link.getMasterVersion(answer), 0, "the next version");
        e2e::expectResult(link.poweronMaster(220), 7, "a corrupted power-on answer");
        e2e::expectResult(link.poweronMaster(220), 0, "the next power-on");
        EXPECT_EQ(link.pretrigger(1000, 100), 0);
        e2e::expectResult(link.doesShot(), 11, "a corrupted shot answer");
        bool series = false;
        e2e::expectResult(link.setChannelGain(1, 1, 1, series), 10, "a corrupted gain answer");
        e2e::expectResult(link.setBaudrate(), 17, "a corrupted baud-rate answer");
        EXPECT_EQ(link.serialBaudrate(), 0);
        (void)fresh.sim.wasHeldUp(e2e::kHeldUpWhenItMattersMs);
    });
}

TEST_P(Faults, AVersionAnswerThatArrivesLateDoesNotSpoilTheNextAnswer) {
    runPasses({"--fault", "delay=400@MV#1"}, [](e2e::SimulatedInstrument &instrument) {
        ClassCommunication &link = instrument.link;
        QString answer;
        EXPECT_EQ(link.getMasterVersion(answer), 5);
        ASSERT_TRUE(instrument.sim.control(QStringLiteral("drain")));
        QCoreApplication::processEvents();
        bool series = false;
        if (e2e::expectResult(link.getChannelVersion(1, answer, series), 0, "the next version"))
            EXPECT_EQ(answer, QStringLiteral("03.10"));
    });
}

TEST_P(Faults, ADisconnectOnAShortAnswerIsReportedAndRecovered) {
    runPasses({"--fault", "disconnect=3@MV#1"}, [](e2e::SimulatedInstrument &instrument) {
        ClassCommunication &link = instrument.link;
        QSignalSpy lost(&link, &ClassCommunication::connectionLost);
        QString answer;
        EXPECT_EQ(link.getMasterVersion(answer), 5);
        // The hang-up may reach the program only after its time-out ended the
        // question (a loaded machine): the loss is waited for, not sampled. The
        // link notices a loss while it waits for an answer; a hang-up that comes
        // after the time-out is met by the next question, which connects anew.
        if (lost.count() == 0)
            lost.wait(10000);
        TIMING_CHECK(EXPECT_EQ(lost.count(), 1));
        EXPECT_LE(lost.count(), 1) << "one loss reported more than once";
        int32_t r = -1;
        for (int i = 0; i < 20 && r != 0; ++i) {
            r = link.getMasterVersion(answer);
            if (r != 0)
                QThread::msleep(100);
        }
        e2e::expectResult(r, 0, "the version asked again after the loss");
    });
}

INSTANTIATE_TEST_SUITE_P(Transports, Faults, ::testing::Values(Transport::Tcp, Transport::Serial),
                         [](const auto &info) { return std::string(e2e::transportName(info.param)); });

TEST(LargeCompressedDownload, MoreThanThirtyThousandSamplesEachAtTheirIndex) {
    std::unique_ptr<e2e::SimulatedInstrument> instrument;
    // The simulator leaves answers up to that late in time: so does this process.
    testsupport::HeldUpPasses passes{5, e2e::kHeldUpWhenItMattersMs};
    // Its timing checks ask only that the shot and the download end in time.
    passes.countingHeldUpPassesThatHeld().run([&] {
        instrument = std::make_unique<e2e::SimulatedInstrument>();
        const QString folder = instrument->sim.workFolder();
        const QStringList args = QStringList{"--modules",     "3:03.10", "--waveform",    "ramp",
                                             "--sample-time", "0",       "--samples-out", folder}
                                 << e2e::heldUpWhenItMatters();
        if (!instrument->start(Transport::Serial, args)) {
            ADD_FAILURE() << instrument->sim.errorText().toStdString();
            return false;
        }
        const int32_t n = 40000;
        const int32_t shot = e2e::recordShot(instrument->link, 2000, n, 3);
        passes.expect(shot == 0, QStringLiteral("the shot: result %1").arg(shot));
        if (shot == 0) {
            std::vector<int32_t> samples;
            bool series = true;
            const int32_t r =
                instrument->link.getChannelSamples(1, 1, 3, 1, true, n, 0, samples, 2000, series);
            passes.expect(r == 0, QStringLiteral("download: result %1").arg(r));
            // Asked for the block, the simulator writes what it sends before it
            // sends it. The program may have given up on a block that the simulator
            // was still making (a pass held up): the request is in its log from
            // the moment it takes it, and the block is written once it answers a
            // control line after that. A pass held up before the simulator took
            // the request leaves nothing to compare.
            bool asked = r == 0;
            if (!asked && instrument->sim.loggedCommands().contains(QStringLiteral("DL"))) {
                EXPECT_TRUE(instrument->sim.control(QStringLiteral("ping")));
                asked = true;
            }
            const auto sent = e2e::SimulatedInstrument::sentSamples(folder, 3);
            if (asked)
                EXPECT_EQ(sent.size(), static_cast<size_t>(n) + 1);
            if (r == 0) {
                EXPECT_EQ(samples, sent);
                EXPECT_NE(samples[30001], samples[30000]);
                EXPECT_EQ(instrument->link.downloadNumberOfSamples(), n + 4);
            }
        }
        return instrument->sim.wasHeldUp(passes.heldUpMs());
    });
}

} // namespace
