// The status window of the alternative shell: its gauge and lamps for the
// answers of the link, its captions, and its poll against the simulator.
#include "FormStatus.h"

#include "ClassBooster.h"
#include "HealthRead.h"
#include "HeldUpPasses.h"
#include "LinkFixture.h"
#include "ShapeControl.h"
#include "TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QColor kGrey(128, 128, 128), kGreen(0, 255, 0), kRed(255, 0, 0);

std::vector<QColor> barColours(const FormStatus &w) {
    std::vector<QColor> out;
    for (ShapeControl *bar : w.Shape2)
        out.push_back(bar->fillColor());
    return out;
}

// The status window's world: the program's folder, the dialog service and the
// simulated instrument, fresh for each pass of a case.
struct StatusBench {
    // The instrument as the recognition leaves it: head unit and boosters known.
    // The simulator runs with strict timing: held up past the margin, it says so
    // and leaves the line silent rather than send a straggler.
    void startInstrument(QStringList arguments, std::initializer_list<int16_t> boosters) {
        ASSERT_TRUE(instrument.start(e2e::Transport::Tcp, arguments << e2e::heldUpWhenItMatters()))
            << instrument.sim.errorText().toStdString();
        instrument.system.setMasterVersion(QStringLiteral("02.20"));
        for (int16_t id : boosters) {
            auto b = std::make_shared<ClassBooster>();
            b->setId(id);
            instrument.system.boosters().push_back(b);
        }
    }

    std::unique_ptr<FormStatus> window(int language, int pollIntervalMs = 15000) {
        auto w = std::make_unique<FormStatus>(pollIntervalMs);
        w->initialize(&instrument.system, &instrument.link, language,
                      FormStatus::Settings{[] { return true; }, &lastVoltage});
        return w;
    }

    // Waits, with the window's events running, until the frame log holds at least
    // `count` frames; false when it did not in time.
    bool waitForCommands(int count, int timeoutMs = 20000) {
        return QTest::qWaitFor([&] { return instrument.commands().size() >= count; }, timeoutMs);
    }

    ~StatusBench() {
        // A hold-up the simulator saw is read before it stops: the pass is judged by it.
        if (instrument.sim.isRunning())
            (void)instrument.sim.wasHeldUp(e2e::kHeldUpWhenItMattersMs);
    }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    e2e::SimulatedInstrument instrument;
    QString lastVoltage;
};

class FormStatusTest : public ::testing::Test {
protected:
    // Runs `body` as a pass on a fresh bench; a pass in which a check on the
    // timing failed while the machine held it up runs again.
    static void inPasses(const std::function<void(StatusBench &)> &body) {
        testsupport::runUntilNotHeldUp(e2e::kHeldUpWhenItMattersMs, [&] {
            StatusBench t;
            body(t);
        });
    }
};

} // namespace

TEST_F(FormStatusTest, LayoutAndCaptionsInBothLanguages) {
    StatusBench t;
    struct Case {
        int language;
        const char *title, *battery, *boosters, *hide;
    };
    const Case cases[] = {{0, "Status", "Battery", "Power boosters", "Hide"},
                          {1, "Stato", "Batteria", "Booster", "Nascondi"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.language);
        auto w = t.window(k.language);
        w->show();
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(k.title));
        EXPECT_EQ(w->Label14->text(), QString::fromUtf8(k.battery));
        EXPECT_EQ(w->Label1->text(), QString::fromUtf8(k.boosters));
        EXPECT_EQ(w->cmdHide->text(), QString::fromUtf8(k.hide));
        EXPECT_EQ(w->lblTensione->text(), QStringLiteral("?"));
        EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        // As designed, widened for its title when needed, the controls centred in it.
        EXPECT_EQ(w->height(), 3570 / 15);
        EXPECT_GE(w->width(), 1575 / 15);
        const int shift = (w->width() - 1575 / 15) / 2;
        // The poll runs from the load on, every 15 s.
        EXPECT_TRUE(w->enable());
        EXPECT_TRUE(w->tmrMaster->isActive());
        EXPECT_EQ(w->tmrMaster->interval(), 15000);
        // Booster 3 lights the first lamp of the second row, left; booster 4 the right one.
        EXPECT_EQ(w->shpBooster[2]->geometry().topLeft(), QPoint(315 / 15 + shift, 1755 / 15));
        EXPECT_EQ(w->shpBooster[3]->geometry().topLeft(), QPoint(1125 / 15 + shift, 1755 / 15));
        EXPECT_EQ(w->lblBoosterNumber[7]->text(), QStringLiteral("8"));
        for (ShapeControl *lamp : w->shpBooster)
            EXPECT_EQ(lamp->fillColor(), kGrey);
        // A user cannot close it; only the shell's end unloads it.
        w->close();
        EXPECT_TRUE(w->isVisible());
        w->unload();
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(w->tmrMaster->isActive());
    }
}

TEST_F(FormStatusTest, GaugeShowsTheHeadUnitVoltageAtEachThreshold) {
    StatusBench t;
    struct Case {
        const char *voltage;
        const char *shown;
        std::vector<QColor> bars;
    };
    const Case cases[] = {
        {"10.0", "10.0 V", {kRed, kGrey, kGrey, kGrey, kGrey}},
        {"11.0", "11.0 V", {kRed, kGrey, kGrey, kGrey, kGrey}},
        {"11.1", "11.1 V", {kGreen, kGrey, kGrey, kGrey, kGrey}},
        {"13.9", "13.9 V", {kGreen, kGrey, kGrey, kGrey, kGrey}},
        {"14.0", "14.0 V", {kGreen, kGreen, kGrey, kGrey, kGrey}},
        {"14.1", "14.1 V", {kGreen, kGreen, kGrey, kGrey, kGrey}},
        {"14.2", "14.2 V", {kGreen, kGreen, kGreen, kGrey, kGrey}},
        {"14.5", "14.5 V", {kGreen, kGreen, kGreen, kGrey, kGrey}},
        {"14.6", "14.6 V", {kGreen, kGreen, kGreen, kGreen, kGrey}},
        {"15.0", "15.0 V", {kGreen, kGreen, kGreen, kGreen, kGrey}},
        {"15.1", "15.1 V", {kGreen, kGreen, kGreen, kGreen, kGreen}},
    };
    auto w = t.window(0);
    w->show();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.voltage);
        w->lCommunication_masterHealthChanged(0, QString(), QString::fromLatin1(k.voltage), QString());
        EXPECT_EQ(w->lblTensione->text(), QString::fromLatin1(k.shown));
        EXPECT_TRUE(w->lblTensione->isEnabled());
        EXPECT_TRUE(w->Label14->isEnabled());
        EXPECT_EQ(barColours(*w), k.bars);
    }
    // A failed answer shows no reading.
    w->lCommunication_masterHealthChanged(5, QString(), QStringLiteral("14.2"), QString());
    EXPECT_EQ(w->lblTensione->text(), QStringLiteral("?"));
    EXPECT_FALSE(w->lblTensione->isEnabled());
    EXPECT_FALSE(w->Label14->isEnabled());
    EXPECT_EQ(barColours(*w), std::vector<QColor>(5, kGrey));
}

TEST_F(FormStatusTest, BoosterLampsFollowTheirAnswersAndOutliveADisconnection) {
    StatusBench t;
    struct Case {
        int result, id;
        const char *voltage;
        QColor lamp;
    };
    const Case cases[] = {
        {0, 1, "11.0", kRed},
        {0, 2, "11.1", kGreen},
        {5, 3, "12.4", kGrey},
        {0, 8, "12.4", kGreen},
    };
    auto w = t.window(0);
    w->show();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.id);
        w->lCommunication_boosterHealthChanged(k.result, k.id, QString(), QString(),
                                               QString::fromLatin1(k.voltage));
        EXPECT_EQ(w->shpBooster[static_cast<size_t>(k.id - 1)]->fillColor(), k.lamp);
    }
    // An ID without a lamp changes nothing.
    w->lCommunication_boosterHealthChanged(0, 9, QString(), QString(), QStringLiteral("12.4"));
    w->lCommunication_masterHealthChanged(0, QString(), QStringLiteral("14.2"), QString());
    t.instrument.system.setMasterVersion(QStringLiteral("02.20"));
    t.instrument.system.disconnect();
    EXPECT_EQ(w->lblTensione->text(), QStringLiteral("?"));
    EXPECT_EQ(barColours(*w), std::vector<QColor>(5, kGrey));
    EXPECT_EQ(w->shpBooster[0]->fillColor(), kRed);
    EXPECT_EQ(w->shpBooster[1]->fillColor(), kGreen);
}

TEST_F(FormStatusTest, HideMinimisesTheWindow) {
    StatusBench t;
    auto w = t.window(0);
    w->show();
    w->cmdHide->click();
    EXPECT_TRUE(w->windowState() & Qt::WindowMinimized);
}

TEST_F(FormStatusTest, EnableOffStopsThePollAndOnWaitsAFullPeriod) {
    StatusBench t;
    auto w = t.window(0);
    w->show();
    w->setEnable(false);
    EXPECT_FALSE(w->tmrMaster->isActive());
    w->setEnable(true);
    EXPECT_TRUE(w->tmrMaster->isActive());
    EXPECT_GT(w->tmrMaster->remainingTime(), 14000);
}

// Which frames a tick sends, and what the window shows, depend on each answer
// coming in time (a late head unit is asked its version instead): timing
// checks. The boosters' order holds in every pass.
TEST_F(FormStatusTest, EachTickReadsTheHeadUnitThenEveryBoosterInOrder) {
    inPasses([](StatusBench &t) {
        ASSERT_NO_FATAL_FAILURE(t.startInstrument(
            {"--boosters", "1,2", "--modules", "1-3:03.10", "--battery", "14.2", "--booster-battery", "11.0"},
            {2, 1}));
        auto w = t.window(0, 100);
        std::vector<int> askedBoosters;
        QObject::connect(&t.instrument.link, &ClassCommunication::boosterHealthChanged, w.get(),
                         [&](int, int id) { askedBoosters.push_back(id); });
        w->show();
        // A head unit that missed its time-outs is disconnected: later ticks send nothing.
        const bool six = t.waitForCommands(6);
        const QStringList frames = t.instrument.commands();
        {
            testsupport::TimingChecks timing;
            EXPECT_TRUE(six) << "timed out waiting for 6 frames";
            EXPECT_EQ(frames.mid(0, 6), (QStringList{"SH", "BS", "BS", "SH", "BS", "BS"}));
        }
        // The boosters in the model's order: 2, then 1.
        if (askedBoosters.size() >= 2) {
            EXPECT_EQ(askedBoosters[0], 2);
            EXPECT_EQ(askedBoosters[1], 1);
        }
        {
            testsupport::TimingChecks timing;
            ASSERT_GE(askedBoosters.size(), 2u);
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return w->lblTensione->text() == QStringLiteral("14.2 V"); }, 10000));
            EXPECT_EQ(t.lastVoltage.toDouble(), 14.2);
            EXPECT_EQ(barColours(*w), (std::vector<QColor>{kGreen, kGreen, kGreen, kGrey, kGrey}));
            EXPECT_EQ(w->shpBooster[0]->fillColor(), kRed);
            EXPECT_EQ(w->shpBooster[1]->fillColor(), kRed);
        }
        EXPECT_EQ(w->shpBooster[2]->fillColor(), kGrey);
        w->setEnable(false);
    });
}

// The version asked after a silenced health answer keeps the instrument
// connected only when it comes in time (a timing check); with both silenced the
// instrument is disconnected in every pass.
TEST_F(FormStatusTest, AFailedHealthAnswerAsksTheVersionAndBothFailingDisconnect) {
    inPasses([](StatusBench &t) {
        ASSERT_NO_FATAL_FAILURE(
            t.startInstrument({"--boosters", "1", "--modules", "1:03.10", "--fault", "silence@SH"}, {1}));
        auto w = t.window(0);
        w->show();
        // Health fails, the version answers: still connected, the gauge greyed, the booster asked.
        w->lCommunication_masterHealthChanged(0, QString(), QStringLiteral("14.2"), QString());
        w->TmrMaster_Timer();
        EXPECT_EQ(w->lblTensione->text(), QStringLiteral("?"));
        const bool connected = t.instrument.system.connected();
        {
            testsupport::TimingChecks timing;
            EXPECT_TRUE(connected);
            EXPECT_TRUE(t.waitForCommands(3)) << "timed out waiting for 3 frames";
            EXPECT_EQ(t.instrument.commands(), (QStringList{"SH", "MV", "BS"}));
        }
        if (!connected)
            return;

        // Neither answers: disconnected in that tick, no booster asked, later ticks send nothing.
        ASSERT_TRUE(t.instrument.sim.control(QStringLiteral("fault silence@MV")));
        w->TmrMaster_Timer();
        EXPECT_FALSE(t.instrument.system.connected());
        EXPECT_EQ(w->lblTensione->text(), QStringLiteral("?"));
        w->TmrMaster_Timer();
        EXPECT_TRUE(t.waitForCommands(5)) << "timed out waiting for 5 frames";
        EXPECT_EQ(t.instrument.commands(), (QStringList{"SH", "MV", "BS", "SH", "MV"}));
    });
}

// A tick while the link waits is skipped in every pass; that every round was a
// whole one (a late head unit is asked its version instead) is a timing check.
TEST_F(FormStatusTest, ATickWhileAnotherReadWaitsForItsAnswerIsSkipped) {
    inPasses([](StatusBench &t) {
        ASSERT_NO_FATAL_FAILURE(
            t.startInstrument({"--boosters", "1,2", "--modules", "1:03.10", "--latency", "150"}, {1, 2}));
        auto w = t.window(0, 20);
        int busyTicks = 0;
        QObject::connect(w->tmrMaster, &QTimer::timeout, w.get(), [&] {
            if (t.instrument.link.isBusy())
                ++busyTicks;
        });
        w->show();
        // Another reader (the main window's activation read) while the poll ticks.
        QString voltage;
        for (int i = 0; i < 3; ++i)
            HealthRead::readOnce(t.instrument.system, t.instrument.link, true, voltage);
        w->setEnable(false);
        EXPECT_GT(busyTicks, 0);
        const bool nine = t.waitForCommands(9);
        const QStringList frames = t.instrument.commands();
        // Strict rounds: a second "SH" never starts while a round waits for its answers.
        {
            testsupport::TimingChecks timing;
            EXPECT_TRUE(nine) << "timed out waiting for 9 frames";
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^(SH BS BS ?)+$"))
                            .match(frames.join(QLatin1Char(' ')))
                            .hasMatch())
                << frames.join(QLatin1Char(' ')).toStdString();
        }
    });
}
