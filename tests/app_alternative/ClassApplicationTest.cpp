// The application object of the alternative shell: the status window it shows,
// the poll it pauses around every acquisition, and the end of the program.
#include "ClassApplication.h"

#include "AcquisitionBench.h"
#include "AcquisitionSettings.h"
#include "HeldUpPasses.h"
#include "ShapeControl.h"

#include <QCloseEvent>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A window of the program that has its own closing steps.
class OtherWindow : public QWidget {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent *event) override {
        ++closes;
        event->accept();
    }
};

class ClassApplicationTest : public ::testing::Test {
protected:
    std::unique_ptr<ClassApplication> application(int pollIntervalMs = 15000) {
        ClassApplication::Environment e;
        e.system = &bench->instrument.system;
        e.communication = &bench->instrument.link;
        e.statusSettings.headUnitArmBuzzer = [] { return true; };
        e.statusSettings.lastInternalVoltage = &bench->lastInternalVoltage;
        e.quit = [this](int code) { exitCodes.push_back(code); };
        e.pollIntervalMs = pollIntervalMs;
        return std::make_unique<ClassApplication>(std::move(e));
    }

    // The hooks as start-up binds them, with a record of the poll's state.
    void bindHooks(ClassApplication &app) {
        bench->bind();
        AcquisitionSettings::Bindings b;
        // bench->bind() set the rest; only the hooks are added here.
        b = currentBindings();
        b.onAcquisitionStart = [&] {
            app.startAcquisition();
            pollWhileAcquiring.push_back(app.statusWindow()->tmrMaster->isActive());
        };
        b.onAcquisitionEnd = [&] { app.endAcquisition(); };
        AcquisitionSettings::bind(b);
    }

    AcquisitionSettings::Bindings currentBindings() {
        AcquisitionSettings::Bindings b;
        b.globalSystem = &bench->instrument.system;
        b.globalCommunication = &bench->instrument.link;
        b.gainTable = &bench->gains;
        b.boosterEnabled = &bench->boostersEnabled;
        b.soundOfThePc = &bench->soundOfThePc;
        b.audioFile = &bench->audioFile;
        b.noiseMonitorScale = &bench->noiseMonitorScale;
        b.seg2AutomaticConversion = &bench->seg2Conversion;
        b.segyAutomaticConversion = &bench->segyConversion;
        b.seg2Extension = &bench->seg2Extension;
        b.segyExtension = &bench->segyExtension;
        b.lastInternalVoltage = &bench->lastInternalVoltage;
        return b;
    }

    std::unique_ptr<e2e::AcquisitionBench> bench = std::make_unique<e2e::AcquisitionBench>();
    std::vector<int> exitCodes;
    std::vector<bool> pollWhileAcquiring;
};

} // namespace

TEST_F(ClassApplicationTest, LanguageIsEnglishUntilInitialised) {
    auto app = application();
    EXPECT_EQ(app->language(), 0);
    app->initialize(1);
    EXPECT_EQ(app->language(), 1);
}

TEST_F(ClassApplicationTest, StartShowsTheStatusWindowInTheLanguageAndAcquisitionsPauseItsPoll) {
    auto app = application();
    app->initialize(1);
    app->startApp();
    FormStatus *status = app->statusWindow();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->parentWidget(), nullptr);
    EXPECT_EQ(status->windowTitle(), QStringLiteral("Stato"));
    EXPECT_TRUE(status->tmrMaster->isActive());
    app->startAcquisition();
    EXPECT_FALSE(status->enable());
    EXPECT_FALSE(status->tmrMaster->isActive());
    app->endAcquisition();
    EXPECT_TRUE(status->enable());
    EXPECT_GT(status->tmrMaster->remainingTime(), 14000);
    app->endApp();
}

TEST_F(ClassApplicationTest, EndClosesEveryWindowTheOrdinaryWayAndLeavesWithCodeZero) {
    auto app = application();
    app->startApp();
    QPointer<FormStatus> status = app->statusWindow();
    OtherWindow other;
    other.show();
    app->endApp();
    EXPECT_TRUE(!status || !status->isVisible());
    EXPECT_EQ(other.closes, 1);
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    // Ending twice ends once.
    app->endApp();
    EXPECT_EQ(exitCodes, std::vector<int>{0});
}

TEST_F(ClassApplicationTest, AnAcquisitionFailingAtItsFirstCheckRestartsThePoll) {
    auto app = application();
    app->startApp();
    bindHooks(*app);
    // Not connected: the first check fails.
    EXPECT_EQ(bench->acquire(), ModuleAcquisition::resultNotConnected);
    EXPECT_EQ(pollWhileAcquiring, std::vector<bool>{false});
    EXPECT_TRUE(app->statusWindow()->tmrMaster->isActive());
    app->endApp();
}

// The series succeeds, and the poll's round after it is a whole one, when the
// instrument's answers come in time: timing checks. That no poll falls into an
// acquisition holds in every pass.
TEST_F(ClassApplicationTest, NoPollBetweenTheStartAndTheEndOfEachAcquisitionOfASeries) {
    testsupport::runUntilNotHeldUp(e2e::kHeldUpWhenItMattersMs, [this] {
        // A fresh bench and simulator in every pass; the old bench goes first, so
        // that the new one's bindings stay.
        bench.reset();
        bench = std::make_unique<e2e::AcquisitionBench>();
        pollWhileAcquiring.clear();
        exitCodes.clear();
        // However the pass ends, a hold-up the simulator saw is read before it
        // stops: the pass is judged by it.
        struct ReadHoldUps {
            e2e::AcquisitionBench &b;
            ~ReadHoldUps() {
                if (b.instrument.sim.isRunning())
                    (void)b.instrument.sim.wasHeldUp(e2e::kHeldUpWhenItMattersMs);
            }
        } readHoldUps{*bench};
        const bool recognised =
            bench->start(e2e::Transport::Tcp,
                         QStringList{"--modules", "1-2:03.10", "--boosters", "1", "--sample-time", "600"}
                             << e2e::heldUpWhenItMatters(),
                         {1, 2}, {1});
        ASSERT_TRUE(bench->instrument.sim.isRunning()) << bench->instrument.sim.errorText().toStdString();
        TIMING_CHECK(ASSERT_TRUE(recognised) << "the head unit or a module did not answer in time");
        bench->configure({1, 2}, 1000, 0.5);
        // A poll every 30 ms would fall many times into each acquisition.
        auto app = application(30);
        app->startApp();
        bindHooks(*app);
        // Its own rounds before the series.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return bench->instrument.commands().size() >= bench->framesBefore + 2; }, 10000));
        // A round on its way finishes before the series starts.
        app->startAcquisition();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !bench->instrument.link.isBusy(); }, 10000));
        bench->instrument.sim.waitForFrames(bench->instrument.commands().size() + 1, 300);
        const qsizetype before = bench->instrument.commands().size();
        // A failed step waits for Exit; the test fails on the code instead of waiting.
        e2e::AutoExit exit;
        QStringList names;
        for (int16_t i = 1; i <= 2; ++i) {
            TIMING_CHECK(
                ASSERT_EQ(bench->acquire(0, true, i, 2, names.isEmpty() ? QString() : names.back()), 0));
            names << bench->recording->Nome();
        }
        const QString during = bench->instrument.commands().mid(before).join(QLatin1Char(' '));
        EXPECT_EQ(pollWhileAcquiring, (std::vector<bool>{false, false}));
        // The acquisition itself reads no health: a "SH" or "BS" would be the poll's.
        EXPECT_EQ(during.count(QLatin1String("ON")), 2) << during.toStdString();
        EXPECT_FALSE(during.contains(QLatin1String("SH")) || during.contains(QLatin1String("BS")))
            << during.toStdString();
        // After the series the poll runs again.
        const qsizetype after = bench->instrument.commands().size();
        EXPECT_TRUE(app->statusWindow()->tmrMaster->isActive());
        TIMING_CHECK(ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return bench->instrument.commands()
                    .mid(after)
                    .join(QLatin1Char(' '))
                    .contains(QLatin1String("SH BS"));
            },
            10000)));
        app->endApp();
    });
}
