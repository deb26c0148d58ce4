// Every instrument operation against the simulator, over TCP and over a
// pseudo-terminal, with the result each must give.
#include "ClassEvents.h"
#include "HeldUpPasses.h"
#include "LinkFixture.h"
#include "ModuleSeriale.h"

#include <QSignalSpy>
#include <algorithm>
#include <functional>

namespace {

using e2e::Transport;

class Operations : public ::testing::TestWithParam<Transport> {
protected:
    // Every result but the injected ones depends on each answer coming within
    // its time-out: a pass whose exchange timed out while the machine held the
    // simulator or this process up runs again, on a fresh simulator. Held up,
    // the simulator leaves the line silent rather than send an answer late (a
    // straggler could pass for the next answer), so any other wrong result, an
    // answer read wrong and the frames sent count in every pass.
    void runPasses(const QStringList &extra, const std::function<void(e2e::SimulatedInstrument &)> &pass) {
        testsupport::runUntilNotHeldUp(e2e::kHeldUpWhenItMattersMs, [&] {
            e2e::SimulatedInstrument instrument;
            QStringList args{"--head-version",    "02.20",      "--boosters", "1,2",           "--modules",
                             "1-3:03.10,9:01.50", "--waveform", "ramp",       "--sample-time", "0"};
            args << e2e::heldUpWhenItMatters() << extra;
            ASSERT_TRUE(instrument.start(GetParam(), args)) << instrument.sim.errorText().toStdString();
            pass(instrument);
            // The simulator's output is read before the pass is judged: an
            // "overdue" line in it marks the pass held up.
            (void)instrument.sim.wasHeldUp(e2e::kHeldUpWhenItMattersMs);
        });
    }
};

using e2e::expectResult;

TEST_P(Operations, VersionsAndHealth) {
    runPasses({}, [&](e2e::SimulatedInstrument &instrument) {
        ClassCommunication &link = instrument.link;
        QString answer, voltage, temperature;
        if (expectResult(link.getMasterVersion(answer), 0, "head unit version"))
            EXPECT_EQ(answer, QStringLiteral("02.20"));
        if (expectResult(link.getBoosterVersion(2, answer), 0, "booster 2 version"))
            EXPECT_EQ(answer, QStringLiteral("01.00"));
        EXPECT_EQ(link.getBoosterVersion(5, answer), 5);
        EXPECT_TRUE(answer.isEmpty());
        bool series = true;
        if (expectResult(link.getChannelVersion(9, answer, series), 0, "module 9 version"))
            EXPECT_EQ(answer, QStringLiteral("01.50"));
        EXPECT_EQ(link.getChannelVersion(4, answer, series), 5);
        if (expectResult(link.getMasterHealth(220, true, answer, voltage, temperature), 0,
                         "head unit health")) {
            EXPECT_EQ(voltage, QStringLiteral("12.6"));
            EXPECT_EQ(temperature, QStringLiteral("25.0"));
        }
        if (expectResult(link.getBoosterHealth(1, answer, temperature, voltage), 0, "booster health")) {
            EXPECT_EQ(voltage, QStringLiteral("12.4"));
            EXPECT_EQ(temperature, QStringLiteral("25.0"));
        }
        if (expectResult(link.getChannelHealth(1, answer, voltage, series), 0, "module health"))
            EXPECT_EQ(voltage, QStringLiteral("12.0"));
        EXPECT_EQ(link.getChannelHealth(4, answer, voltage, series), 5);
        EXPECT_TRUE(voltage.isEmpty());
    });
}

TEST_P(Operations, PowerGainNoiseAndTheClosingCommands) {
    runPasses({}, [&](e2e::SimulatedInstrument &instrument) {
        ClassCommunication &link = instrument.link;
        expectResult(link.poweronMaster(220), 0, "head unit power-on");
        expectResult(link.poweronBooster(1), 0, "booster power-on");
        EXPECT_EQ(link.poweronBooster(4), 5); // no such booster: no answer
        bool series = true;
        expectResult(link.setChannelGain(2, 3, 4, series), 0, "gain");
        int32_t level = 0;
        expectResult(link.getNoiseLevel(1, 5, level), 0, "noise of module 1");
        expectResult(link.getNoiseLevel(9, 4, level), 0, "noise of module 9");
        EXPECT_EQ(link.getNoiseLevel(9, 6, level), 5); // a 4-byte module does not fill 6 bytes
        expectResult(link.calibrateChannelsOffset(), 0, "offset calibration");
        expectResult(link.setRecordingDelay(1000, QStringLiteral("0.01")), 0, "recording delay");
        expectResult(link.reset(), 0, "reset");
        expectResult(link.poweroffBoosters(), 0, "boosters off");
        expectResult(link.poweroffMaster(), 0, "head unit off");
        if (expectResult(link.setBaudrate(), 0, "baud rate"))
            EXPECT_EQ(link.serialBaudrate(), 1);
        // The link never asks again: the same commands go out whatever came back.
        // A question whose answer the simulator left out, held up, may reach its
        // log a moment later: that all reach it in time is a timing check.
        TIMING_CHECK(ASSERT_TRUE(instrument.sim.waitForFrames(13)));
        const QStringList sent = instrument.commands();
        EXPECT_EQ(sent, (QStringList{"ON", "BI", "BI", "GA", "NM", "NM", "NM", "AO", "DE", "RS", "BO", "OF",
                                     "BR"}));
        const QList<QByteArray> frames = instrument.sim.loggedFrames();
        ASSERT_EQ(frames.size(), 13);
        EXPECT_EQ(frames[3].toHex(' '), QByteArray("24 47 41 02 03 04 00 0d"));
        EXPECT_EQ(frames[8].toHex(' '), QByteArray("24 44 45 00 0a 00 00 0d"));
    });
}

TEST_P(Operations, ArmShotAndEndOfSampling) {
    runPasses({"--shot-after", "2"}, [&](e2e::SimulatedInstrument &instrument) {
        ClassCommunication &link = instrument.link;
        EXPECT_EQ(link.pretrigger(1000, 500), 0);
        expectResult(link.doesShot(), 14, "first shot poll");
        expectResult(link.doesShot(), 14, "second shot poll");
        QSignalSpy shot(&link, &ClassCommunication::doShot);
        if (expectResult(link.doesShot(), 0, "third shot poll")) {
            ASSERT_EQ(shot.count(), 1);
            EXPECT_EQ(shot.at(0).at(1).toString(), QString(QChar(0)));
        }
        int32_t r = 5;
        for (int i = 0; i < 50 && r != 0; ++i)
            r = link.isEndedSampling(1);
        expectResult(r, 0, "end of sampling");
    });
}

TEST_P(Operations, ShotFromThePc) {
    runPasses({}, [&](e2e::SimulatedInstrument &instrument) {
        ClassCommunication &link = instrument.link;
        EXPECT_EQ(link.pretrigger(1000, 100), 0);
        EXPECT_EQ(link.shotFromPC(), 0);
        int32_t r = 5;
        for (int i = 0; i < 50 && r != 0; ++i)
            r = link.isEndedSampling(2);
        expectResult(r, 0, "end of sampling");
    });
}

TEST_P(Operations, AnOldHeadUnitDoesNotAnswerTheShotPoll) {
    runPasses({"--head-version", "02.05"}, [&](e2e::SimulatedInstrument &instrument) {
        EXPECT_EQ(instrument.link.pretrigger(1000, 100), 0);
        EXPECT_EQ(instrument.link.doesShot(), 5);
    });
}

TEST_P(Operations, IdProgramming) {
    runPasses({"--modules", "1:03.10", "--boosters", "1"}, [&](e2e::SimulatedInstrument &instrument) {
        ClassCommunication &link = instrument.link;
        QString answer;
        expectResult(link.changeChannelId(1, 40, answer), 0, "ID change");
        bool series = false;
        expectResult(link.getChannelVersion(40, answer, series), 0, "version of module 40");
        expectResult(link.setChannelId(7, answer), 0, "ID setting");
        expectResult(link.getChannelVersion(7, answer, series), 0, "version of module 7");
        expectResult(link.setBoosterId(3, answer), 0, "booster ID");
        expectResult(link.getBoosterVersion(3, answer), 0, "version of booster 3");
    });
}

// The recognition's result and the commands that follow it depend on every
// answer coming in time.
TEST_P(Operations, StatusPollAsksHeadUnitBoostersAndTwentyFourBitModules) {
    runPasses({}, [&](e2e::SimulatedInstrument &instrument) {
        TIMING_CHECK(ASSERT_EQ(ModuleSeriale::recognizeSystem(instrument.link, instrument.system, nullptr,
                                                              false, true, ChannelIdList{1, 2, 9}),
                               0));
        const QStringList before = instrument.commands();
        ModuleSeriale::pollingHealth(instrument.link, instrument.system, nullptr,
                                     instrument.system.channels(), true);
        const QStringList poll = instrument.commands().mid(before.size());
        TIMING_CHECK(EXPECT_EQ(poll, (QStringList{"SH", "ON", "BS", "BS", "ON", "BI", "BI", "CH", "CH"})));
    });
}

// Which boosters are found depends on their answers coming in time: a booster 1
// that missed its time-out is not powered on, and the recognition then goes on
// to the modules. Once booster 1 was found, its silent power-on ends the
// recognition with a time-out before any module is asked, and a recognition that
// failed finds no module: these hold in every pass.
TEST_P(Operations, PowerOnSystemStopsAtTheFirstSilentBooster) {
    runPasses({"--fault", "silence@BI/1"}, [&](e2e::SimulatedInstrument &instrument) {
        const int32_t r = ModuleSeriale::recognizeSystem(instrument.link, instrument.system, nullptr, false,
                                                         true, ChannelIdList{1});
        const BoosterList &boosters = instrument.system.boosters();
        const bool firstFound =
            std::any_of(boosters.begin(), boosters.end(), [](const BoosterPtr &b) { return b->id() == 1; });
        if (firstFound) {
            EXPECT_EQ(r, 5);
            EXPECT_FALSE(instrument.commands().contains(QStringLiteral("VE")));
        }
        if (r != 0)
            EXPECT_TRUE(instrument.system.channels().empty());
        testsupport::TimingChecks timing; // what came before the silent booster came in time
        EXPECT_EQ(r, 5);
        EXPECT_EQ(boosters.size(), 2u);
        EXPECT_TRUE(instrument.system.channels().empty());
        EXPECT_EQ(instrument.commands().mid(instrument.commands().size() - 2), (QStringList{"ON", "BI"}));
    });
}

TEST_P(Operations, DiagnosticsPortTestOpensTheConfiguredPort) {
    runPasses({}, [&](e2e::SimulatedInstrument &instrument) {
        if (GetParam() == Transport::Tcp) {
            QString answer;
            // gives the socket its host and port
            TIMING_CHECK(ASSERT_EQ(instrument.link.getMasterVersion(answer), 0));
            EXPECT_EQ(
                ModuleSeriale::openCommunicationPort(QStringLiteral("TCP/IP"), &instrument.socket, nullptr),
                0);
            instrument.socket.abort();
            // A connection made anew counts within its second: a timing check.
            TIMING_CHECK(EXPECT_EQ(
                ModuleSeriale::openCommunicationPort(QStringLiteral("TCP/IP"), &instrument.socket, nullptr),
                0));
        } else {
            QSerialPort other;
            EXPECT_EQ(ModuleSeriale::openCommunicationPort(QStringLiteral("Com1"), nullptr, &other), 0);
            other.close();
            QSerialPort third;
            EXPECT_EQ(ModuleSeriale::openCommunicationPort(QStringLiteral("Com9"), nullptr, &third), 3);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Transports, Operations, ::testing::Values(Transport::Tcp, Transport::Serial),
                         [](const auto &info) { return std::string(e2e::transportName(info.param)); });

// The ports' errors come before any byte goes out: they count in every pass;
// the answer once the port is free is a timing check.
TEST(SerialPortErrors, MissingBusyAndVanishedPorts) {
    testsupport::runUntilNotHeldUp(e2e::kHeldUpWhenItMattersMs, [] {
        e2e::SimulatedInstrument instrument;
        ASSERT_TRUE(instrument.start(Transport::Serial, e2e::heldUpWhenItMatters()))
            << instrument.sim.errorText().toStdString();
        ClassCommunication &link = instrument.link;
        QString answer;
        link.setSerialPortNumber(2); // beyond the configured list
        EXPECT_EQ(link.getMasterVersion(answer), 2);
        qputenv("ORVANO_SERIAL_PORTS", "/dev/orvano-no-such-port");
        link.setSerialPortNumber(1);
        EXPECT_EQ(link.getMasterVersion(answer), 2);
        qputenv("ORVANO_SERIAL_PORTS", instrument.ptyLink().toLocal8Bit());
        QSerialPort holder;
        holder.setPortName(instrument.ptyLink());
        ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
        EXPECT_EQ(link.getMasterVersion(answer), 3);
        holder.close();
        expectResult(link.getMasterVersion(answer), 0, "the version once the port is free");
        (void)instrument.sim.wasHeldUp(e2e::kHeldUpWhenItMattersMs);
    });
}

// The port is opened again once, on the change of rate, whatever the answers'
// timing; each answer coming in time is a timing check.
TEST(SerialBaudRate, ChangingTheRateReopensThePortOnceAndOnlyThen) {
    testsupport::runUntilNotHeldUp(e2e::kHeldUpWhenItMattersMs, [] {
        // Counted until the instrument is gone: its port closes once more then.
        int closes = 0;
        e2e::SimulatedInstrument instrument;
        ASSERT_TRUE(instrument.start(Transport::Serial, e2e::heldUpWhenItMatters()))
            << instrument.sim.errorText().toStdString();
        ClassCommunication &link = instrument.link;
        QObject::connect(&instrument.serial, &QSerialPort::aboutToClose, [&] { ++closes; });
        QString answer;
        [&] {
            if (!expectResult(link.getMasterVersion(answer), 0, "first version"))
                return;
            EXPECT_EQ(instrument.serial.baudRate(), 115200);
            if (!expectResult(link.getMasterVersion(answer), 0, "second version"))
                return;
            EXPECT_EQ(closes, 0);
            link.setSerialBaudrate(1);
            if (!expectResult(link.getMasterVersion(answer), 0, "version at the fast rate"))
                return;
            EXPECT_EQ(instrument.serial.baudRate(), 230400);
            EXPECT_EQ(closes, 1);
            if (!expectResult(link.getMasterVersion(answer), 0, "second version at the fast rate"))
                return;
            EXPECT_EQ(closes, 1);
        }();
        (void)instrument.sim.wasHeldUp(e2e::kHeldUpWhenItMattersMs);
    });
}

} // namespace
