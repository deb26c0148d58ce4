// Recognition of the simulated instrument through a real socket and a real
// pseudo-terminal: head unit, boosters and modules with their versions, the
// switch to 230400 baud, the automatic serial-port search and the recognition
// window seen through its interface.
#include "ClassEvents.h"
#include "HeldUpPasses.h"
#include "LinkFixture.h"
#include "ModuleSeriale.h"
#include "RecognitionWindow.h"

#include <QDeadlineTimer>
#include <QMap>
#include <QSignalSpy>
#include <QThread>
#include <functional>
#include <pty.h>
#include <unistd.h>

namespace {

using e2e::Transport;

QStringList repeated(const QString &s, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << s;
    return out;
}

// What is found and which commands go out depend on each answer coming within
// its time-out (timing checks): a pass that failed one while the machine held
// the simulator or this process up runs again, on a fresh simulator. Held up,
// the simulator leaves the line silent rather than send an answer late (a
// straggler could pass for the next answer), so what was found is found right
// in every pass: each unit's version, its ID.
void runPasses(Transport transport, const QStringList &extra,
               const std::function<void(e2e::SimulatedInstrument &)> &pass) {
    testsupport::runUntilNotHeldUp(e2e::kHeldUpWhenItMattersMs, [&] {
        e2e::SimulatedInstrument instrument;
        QStringList args = extra;
        args << e2e::heldUpWhenItMatters();
        ASSERT_TRUE(instrument.start(transport, args)) << instrument.sim.errorText().toStdString();
        pass(instrument);
        // The simulator's output is read before the pass is judged: an
        // "overdue" line in it marks the pass held up.
        (void)instrument.sim.wasHeldUp(e2e::kHeldUpWhenItMattersMs);
    });
}

class Recognition : public ::testing::TestWithParam<Transport> {
protected:
    void runPasses(const QStringList &extra, const std::function<void(e2e::SimulatedInstrument &)> &pass) {
        ::runPasses(GetParam(), extra, pass);
    }
};

using e2e::expectResult;

TEST_P(Recognition, FindsHeadUnitBoostersAndModulesAndSwitchesToTheFastRate) {
    runPasses(
        {"--head-version", "02.20", "--boosters", "1,2:01.10", "--modules", "1-3:03.10,5:02.50,9:01.50"},
        [&](e2e::SimulatedInstrument &instrument) {
            QSignalSpy changed(&instrument.system, &ClassSystem::systemChanged);
            ClassEvents events;
            const int32_t result = ModuleSeriale::recognizeSystem(
                instrument.link, instrument.system, &events, false, true, ChannelIdList{1, 2, 3, 4, 5, 9});
            EXPECT_EQ(changed.count(), 1);
            if (!expectResult(result, 0, "recognition"))
                return;
            EXPECT_TRUE(instrument.system.connected());
            EXPECT_EQ(instrument.system.masterVersion(), QStringLiteral("02.20"));
            // Whatever was found carries its own version.
            const QMap<int, QString> boosterVersions{{1, "01.00"}, {2, "01.10"}};
            std::vector<int> boosterIds;
            for (const auto &b : instrument.system.boosters()) {
                boosterIds.push_back(b->id());
                EXPECT_EQ(b->boosterVersion(), boosterVersions.value(b->id())) << b->id();
            }
            const QMap<int, QString> moduleVersions{
                {1, "03.10"}, {2, "03.10"}, {3, "03.10"}, {5, "02.50"}, {9, "01.50"}};
            std::vector<int> ids;
            for (const ChannelPtr &c : instrument.system.channels()) {
                ids.push_back(c->id());
                EXPECT_EQ(c->channelVersion(), moduleVersions.value(c->id())) << c->id();
                EXPECT_TRUE(c->enabling());
            }
            QString answer;
            const int32_t after = instrument.link.getMasterVersion(answer);

            testsupport::TimingChecks timing;
            EXPECT_EQ(boosterIds, (std::vector<int>{1, 2}));
            EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 5, 9}));
            EXPECT_EQ(instrument.system.getFirstChannelVersionValue(), 310);
            EXPECT_EQ(instrument.link.serialBaudrate(), 1);
            QStringList expected{"MV", "BR", "ON"};
            expected << repeated("BV", 8) << "ON"
                     << "BI"
                     << "BI" << repeated("VE", 6);
            EXPECT_EQ(instrument.commands().mid(0, expected.size()), expected);
            // The next exchange runs at the fast rate.
            EXPECT_EQ(after, 0);
            if (GetParam() == Transport::Serial) {
                EXPECT_EQ(instrument.serial.baudRate(), 230400);
            }
        });
}

// A version question that missed its time-out is asked again at the other rate:
// which rates the questions went at is a timing check. That the recognition
// starts at the slow rate, never asks an older head unit to change it, and stays
// at the rate of its last question hold in every pass.
TEST_P(Recognition, AnOlderHeadUnitStaysAtTheSlowRate) {
    runPasses({"--head-version", "02.15", "--modules", "4:03.10"}, [&](e2e::SimulatedInstrument &instrument) {
        std::vector<int> rates;
        QObject::connect(&instrument.link, &ClassCommunication::sendCommand, &instrument.link,
                         [&](int code, int) {
                             if (code == 9)
                                 rates.push_back(instrument.link.serialBaudrate());
                         });
        expectResult(ModuleSeriale::recognizeSystem(instrument.link, instrument.system, nullptr, false, true,
                                                    ChannelIdList{4}),
                     0, "recognition");
        EXPECT_FALSE(instrument.commands().contains(QStringLiteral("BR")));
        ASSERT_FALSE(rates.empty());
        EXPECT_EQ(rates.front(), 0);
        EXPECT_EQ(instrument.link.serialBaudrate(), rates.back());
        if (GetParam() == Transport::Serial && rates.back() == 0) {
            EXPECT_EQ(instrument.serial.baudRate(), 115200);
        }
        testsupport::TimingChecks timing;
        EXPECT_EQ(rates, std::vector<int>{0});
        QStringList expected{"MV", "ON"};
        expected << repeated("BV", 8) << "ON"
                 << "VE";
        EXPECT_EQ(instrument.commands(), expected);
    });
}

TEST_P(Recognition, ASecondRecognitionStartsAtTheFastRate) {
    runPasses({"--head-version", "02.20", "--modules", "1:03.10"}, [&](e2e::SimulatedInstrument &instrument) {
        if (!expectResult(ModuleSeriale::recognizeSystem(instrument.link, instrument.system, nullptr, false,
                                                         false, ChannelIdList{1}),
                          0, "first recognition"))
            return;
        instrument.link.setSerialBaudrate(0);
        std::vector<int> ratesAtVersionQuery;
        QObject::connect(&instrument.link, &ClassCommunication::sendCommand, &instrument.link,
                         [&](int code, int) {
                             if (code == 9)
                                 ratesAtVersionQuery.push_back(instrument.link.serialBaudrate());
                         });
        expectResult(ModuleSeriale::recognizeSystem(instrument.link, instrument.system, nullptr, false, false,
                                                    ChannelIdList{1}),
                     0, "second recognition");
        // Its first question goes at the fast rate; only one that missed its
        // time-out is asked again, at the slow rate.
        ASSERT_FALSE(ratesAtVersionQuery.empty());
        EXPECT_EQ(ratesAtVersionQuery.front(), 1);
        EXPECT_LE(ratesAtVersionQuery.size(), 2u);
        TIMING_CHECK(EXPECT_EQ(ratesAtVersionQuery, std::vector<int>{1}));
    });
}

TEST_P(Recognition, NoHeadUnitGivesTheTimeOutAndStillRaisesSystemChanged) {
    runPasses({"--fault", "silence@MV"}, [&](e2e::SimulatedInstrument &instrument) {
        QSignalSpy changed(&instrument.system, &ClassSystem::systemChanged);
        EXPECT_EQ(ModuleSeriale::recognizeSystem(instrument.link, instrument.system, nullptr, false, true,
                                                 ChannelIdList{1, 2}),
                  5);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_FALSE(instrument.system.connected());
        EXPECT_TRUE(instrument.system.channels().empty());
        EXPECT_TRUE(instrument.system.firstChannelVersion().isEmpty());
        // Both questions go unanswered: the second may reach the simulator's log
        // after the recognition gave up on it.
        instrument.sim.waitForFrames(2);
        EXPECT_EQ(instrument.commands(), (QStringList{"MV", "MV"}));
    });
}

TEST_P(Recognition, WithoutBoostersNoBoosterIsAskedOrPoweredOn) {
    runPasses({"--head-version", "02.10", "--boosters", "1", "--modules", "1"},
              [&](e2e::SimulatedInstrument &instrument) {
                  expectResult(ModuleSeriale::recognizeSystem(instrument.link, instrument.system, nullptr,
                                                              false, false, ChannelIdList{}),
                               0, "recognition");
                  EXPECT_TRUE(instrument.system.boosters().empty());
                  EXPECT_FALSE(instrument.commands().contains(QStringLiteral("BV")));
                  EXPECT_FALSE(instrument.commands().contains(QStringLiteral("BI")));
                  TIMING_CHECK(EXPECT_EQ(instrument.commands(), (QStringList{"MV", "ON", "ON"})));
                  EXPECT_TRUE(instrument.system.firstChannelVersion().isEmpty());
              });
}

TEST_P(Recognition, TheListOrderIsKept) {
    runPasses({"--modules", "3:03.10,7:02.00"}, [&](e2e::SimulatedInstrument &instrument) {
        expectResult(ModuleSeriale::recognizeSystem(instrument.link, instrument.system, nullptr, false, false,
                                                    ChannelIdList{12, 7, 3}),
                     0, "recognition");
        std::vector<int> ids;
        for (const ChannelPtr &c : instrument.system.channels())
            ids.push_back(c->id());
        // What was found is in the list's order, whatever was missed.
        EXPECT_TRUE(ids == std::vector<int>({7, 3}) || ids.size() < 2u);
        testsupport::TimingChecks timing;
        EXPECT_EQ(ids, (std::vector<int>{7, 3}));
        EXPECT_EQ(instrument.system.firstChannelVersion(), QStringLiteral("02.00"));
    });
}

TEST_P(Recognition, ABreakStopsTheFullScanAndKeepsWhatWasFound) {
    // Which modules are found, and whether the recognition got past the head
    // unit to the scan at all, depend on each answer coming within its time-out:
    // a pass that failed that check while the machine held the simulator or this
    // process up runs again on a fresh simulator. Where a scan that began stops
    // does not, nor that a recognition that failed before it asked no module.
    testsupport::runUntilNotHeldUp(e2e::kHeldUpWhenItMattersMs, [&] {
        e2e::SimulatedInstrument fresh;
        QStringList args{"--modules", "2-4:03.10,200:03.10"};
        args << e2e::heldUpWhenItMatters();
        ASSERT_TRUE(fresh.start(GetParam(), args)) << fresh.sim.errorText().toStdString();
        ClassEvents events;
        QObject::connect(&fresh.link, &ClassCommunication::channelVersionChanged, &events,
                         [&](int, int id, const QString &) {
                             if (id == 6)
                                 events.broken();
                         });
        const int32_t r =
            ModuleSeriale::recognizeSystem(fresh.link, fresh.system, &events, false, false, std::nullopt);
        expectResult(r, 0, "recognition");
        std::vector<int> ids;
        for (const ChannelPtr &c : fresh.system.channels())
            ids.push_back(c->id());
        // The simulator's output is read before the pass is judged: an "overdue"
        // line in it marks the pass held up.
        (void)fresh.sim.wasHeldUp(e2e::kHeldUpWhenItMattersMs);
        // Only a recognition that got past the head unit and its power-on scans
        // (its result is then 0): the scan asks IDs 1 to 6 and stops there. The
        // last question reaches the simulator's log when the simulator reads it,
        // on a loaded machine maybe after the recognition gave up on its answer.
        const int questions = r == 0 ? 6 : 0;
        const QDeadlineTimer logged(10000);
        while (fresh.commands().count(QStringLiteral("VE")) < questions && !logged.hasExpired())
            QThread::msleep(2);
        EXPECT_EQ(fresh.commands().count(QStringLiteral("VE")), questions);
        if (r != 0)
            EXPECT_TRUE(ids.empty());
        TIMING_CHECK(EXPECT_EQ(ids, (std::vector<int>{2, 3, 4})));
    });
}

INSTANTIATE_TEST_SUITE_P(Transports, Recognition, ::testing::Values(Transport::Tcp, Transport::Serial),
                         [](const auto &info) { return std::string(e2e::transportName(info.param)); });

// ---------------------------------------------------------------------------

// A pseudo-terminal nobody answers on.
class DeadPty {
public:
    DeadPty() {
        char name[256] = {};
        int slave = -1;
        if (openpty(&m_master, &slave, name, nullptr, nullptr) == 0) {
            ::close(slave);
            m_path = QString::fromLocal8Bit(name);
        }
    }
    ~DeadPty() {
        if (m_master >= 0)
            ::close(m_master);
    }
    QString path() const { return m_path; }

private:
    int m_master = -1;
    QString m_path;
};

TEST(AutomaticPortSearch, FindsTheSimulatorAmongSeveralPorts) {
    runPasses(Transport::Serial, {"--head-version", "02.20", "--modules", "1:03.10"},
              [](e2e::SimulatedInstrument &instrument) {
                  DeadPty a, b;
                  ASSERT_FALSE(a.path().isEmpty());
                  const QString ports = QStringLiteral("/dev/orvano-no-such-port:%1:%2:%3")
                                            .arg(a.path(), b.path(), instrument.ptyLink());
                  qputenv("ORVANO_SERIAL_PORTS", ports.toLocal8Bit());
                  instrument.link.setSerialPortNumber(1);
                  const int32_t result = ModuleSeriale::recognizeSystem(
                      instrument.link, instrument.system, nullptr, true, false, ChannelIdList{1});
                  {
                      testsupport::TimingChecks timing; // the simulator's port answered in time
                      EXPECT_EQ(instrument.system.channels().size(), 1u);
                      ASSERT_EQ(result, 0);
                  }
                  EXPECT_EQ(instrument.link.serialPortNumber(), 4);
                  EXPECT_EQ(instrument.link.communicationPortType(), ClassCommunication::portSerial);
                  // The version was asked once on the found port, then once more by the search's caller.
                  EXPECT_EQ(instrument.commands().mid(0, 2), (QStringList{"MV", "MV"}));
              });
}

TEST(AutomaticPortSearch, NoPortAnswersGivesZeroAndKeepsThePortSetting) {
    DeadPty a;
    qputenv("ORVANO_SERIAL_PORTS", a.path().toLocal8Bit());
    QSerialPort serial;
    ClassCommunication link;
    link.setControlForSerial(&serial);
    link.setCommunicationPortType(ClassCommunication::portSerial);
    link.setSerialPortNumber(3);
    EXPECT_EQ(ModuleSeriale::searchSerialPort(link), 0);
    EXPECT_EQ(link.serialPortNumber(), 3); // the port chosen before stays chosen
    qunsetenv("ORVANO_SERIAL_PORTS");
}

// ---------------------------------------------------------------------------

// A headless recognition window: runs the recognition when shown and keeps the
// cells it would show from the link's events.
class HeadlessRecognitionWindow : public QObject, public RecognitionWindow {
public:
    void initializeForRecognize(ClassSystem *system, ClassCommunication *communication, ClassEvents *events,
                                int language, bool automaticSearch,
                                const std::optional<ChannelIdList> &channels) override {
        m_system = system;
        m_link = communication;
        m_events = events;
        m_language = language;
        m_automaticSearch = automaticSearch;
        m_channels = channels;
        connect(m_link, &ClassCommunication::sendCommand, this, [this](int code, int id) {
            if (code == 9)
                cells[QStringLiteral("head")] = QStringLiteral("?");
            else if (code == 4)
                cells[QStringLiteral("booster %1").arg(id)] = QStringLiteral("%1: ?").arg(id);
            else if (code == 17)
                cells[QStringLiteral("channel %1").arg(id)] = QStringLiteral("%1: ?").arg(id);
        });
        connect(m_link, &ClassCommunication::masterVersionChanged, this, [this](int r, const QString &a) {
            cells[QStringLiteral("head")] = r == 0 ? a : QStringLiteral("-");
        });
        connect(m_link, &ClassCommunication::boosterVersionChanged, this,
                [this](int r, int id, const QString &a) {
                    cells[QStringLiteral("booster %1").arg(id)] =
                        QStringLiteral("%1: %2").arg(id).arg(r == 0 ? a : "-");
                });
        connect(m_link, &ClassCommunication::channelVersionChanged, this,
                [this](int r, int id, const QString &a) {
                    cells[QStringLiteral("channel %1").arg(id)] =
                        QStringLiteral("%1: %2").arg(id).arg(r == 0 ? a : "-");
                });
    }
    void showModal() override {
        ++shown;
        ClassEvents own;
        m_result =
            ModuleSeriale::recognizeSystem(*m_link, *m_system, &own, m_automaticSearch, true, m_channels);
    }
    int32_t resultAcquisition() const override { return m_result; }

    QMap<QString, QString> cells;
    int shown = 0;
    int m_language = -1;

private:
    ClassSystem *m_system = nullptr;
    ClassCommunication *m_link = nullptr;
    ClassEvents *m_events = nullptr;
    bool m_automaticSearch = false;
    std::optional<ChannelIdList> m_channels;
    int32_t m_result = -1;
};

TEST(RecognitionWindowRun, ShowsWhatAnsweredAndHandsBackTheResult) {
    runPasses(Transport::Tcp, {"--boosters", "2", "--modules", "1:03.10,3:02.50"},
              [](e2e::SimulatedInstrument &instrument) {
                  HeadlessRecognitionWindow *window = nullptr;
                  const int32_t result = ModuleSeriale::callRecognizeSystem(
                      instrument.link, instrument.system, 1, false, ChannelIdList{1, 2, 3}, [&window] {
                          auto w = std::make_unique<HeadlessRecognitionWindow>();
                          window = w.get();
                          return std::unique_ptr<RecognitionWindow>(std::move(w));
                      });
                  ASSERT_NE(window, nullptr);
                  // The window is released once the call returns; its cells were checked through the link
                  // meanwhile.
                  testsupport::TimingChecks timing; // what answered, answered in time
                  EXPECT_EQ(result, 0);
                  EXPECT_EQ(instrument.system.channels().size(), 2u);
                  EXPECT_EQ(instrument.system.boosters().size(), 1u);
              });
}

// A cell of a unit that answered shows its version, or "-" when the answer
// missed its time-out (a timing check); the units that are not there show "-".
// A head unit that missed its time-out ends the run before any booster is asked,
// and only a run that got past the power-on (its result is then 0) asks the
// modules: which cells were asked follows from that in every pass.
TEST(RecognitionWindowRun, CellsFollowTheLinkEvents) {
    runPasses(Transport::Tcp, {"--boosters", "2", "--modules", "1:03.10,3:02.50"},
              [](e2e::SimulatedInstrument &instrument) {
                  HeadlessRecognitionWindow window;
                  ClassEvents events;
                  window.initializeForRecognize(&instrument.system, &instrument.link, &events, 0, false,
                                                ChannelIdList{1, 2, 3});
                  window.showModal();
                  TIMING_CHECK(EXPECT_EQ(window.resultAcquisition(), 0));
                  const bool scanned = window.resultAcquisition() == 0;
                  const bool boostersAsked = window.cells.contains(QStringLiteral("booster 1"));
                  if (scanned)
                      EXPECT_TRUE(boostersAsked);
                  const struct {
                      const char *cell;
                      QString answered;
                      QString timedOut;
                      bool asked;
                  } cells[] = {{"head", "02.20", "-", true},
                               {"booster 2", "2: 01.00", "2: -", boostersAsked},
                               {"channel 1", "1: 03.10", "1: -", scanned},
                               {"channel 3", "3: 02.50", "3: -", scanned}};
                  for (const auto &c : cells) {
                      const QString cell = QString::fromLatin1(c.cell);
                      EXPECT_EQ(window.cells.contains(cell), c.asked) << c.cell;
                      if (!c.asked)
                          continue;
                      const QString shown = window.cells.value(cell);
                      EXPECT_TRUE(shown == c.answered || shown == c.timedOut)
                          << c.cell << ": " << shown.toStdString();
                      TIMING_CHECK(EXPECT_EQ(shown, c.answered) << c.cell);
                  }
                  EXPECT_EQ(window.cells.value("booster 1"),
                            boostersAsked ? QStringLiteral("1: -") : QString());
                  EXPECT_EQ(window.cells.value("channel 2"), scanned ? QStringLiteral("2: -") : QString());
              });
}

TEST(RecognitionWindowRun, WithoutAWindowTheRecognitionRunsHeadless) {
    runPasses(Transport::Tcp, {"--modules", "1:03.10"}, [](e2e::SimulatedInstrument &instrument) {
        testsupport::TimingChecks timing; // the head unit and the module answered in time
        EXPECT_EQ(ModuleSeriale::callRecognizeSystem(instrument.link, instrument.system, 0, false,
                                                     ChannelIdList{1}),
                  0);
        EXPECT_EQ(instrument.system.channels().size(), 1u);
    });
}

} // namespace
