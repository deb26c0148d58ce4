#include "FormSystem.h"

#include "ClassCommunication.h"
#include "ClassEvents.h"
#include "ClassSystem.h"
#include "HeldUpPasses.h"
#include "LinkBench.h"
#include "ModuleSeriale.h"
#include "PictureBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace {

using Bench = LinkBench;

// Shows the window modally; `whenIdle` runs once each time a run has ended while
// the window is still open (with the number of runs so far), until it closes it.
// Against the simulator, whether the runs end before the guard depends on the
// answers coming in time: its failure is a timing check in a case run in passes.
void runModal(FormSystem &window, const std::function<void(int)> &whenIdle) {
    int runs = 0;
    bool wasRunning = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (window.isRunning()) {
            wasRunning = true;
            return;
        }
        if (wasRunning && window.isVisible()) {
            wasRunning = false;
            whenIdle(++runs);
        }
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        TIMING_CHECK(ADD_FAILURE() << "the window did not close");
        window.done(QDialog::Rejected);
    });
    watch.start();
    guard.start(120000);
    window.showModal();
}

TEST(FormSystem, CellsFollowTheLinkQuestionsAndAnswers) {
    Bench b;
    FormSystem window;
    window.initializeForRecognize(&b.system, &b.link, &b.events, 0, false, ChannelIdList{});
    window.show();
    emit b.link.sendCommand(9, 0);
    EXPECT_EQ(window.masterCellText(), QStringLiteral("?"));
    emit b.link.masterVersionChanged(0, QStringLiteral("02.20"));
    EXPECT_EQ(window.masterCellText(), QStringLiteral("02.20"));
    emit b.link.sendCommand(4, 3);
    EXPECT_EQ(window.boosterCellText(3), QStringLiteral("3: ?"));
    emit b.link.boosterVersionChanged(0, 3, QStringLiteral("01.10"));
    EXPECT_EQ(window.boosterCellText(3), QStringLiteral("3: 01.10"));
    EXPECT_EQ(window.boosterCellColor(3), FormSystem::answeredColor());
    emit b.link.boosterVersionChanged(5, 4, QString());
    EXPECT_EQ(window.boosterCellText(4), QStringLiteral("4: -"));
    EXPECT_EQ(window.boosterCellColor(4), window.backgroundColor());
    emit b.link.sendCommand(17, 12);
    EXPECT_EQ(window.channelCellText(12), QStringLiteral("12: ?"));
    emit b.link.channelVersionChanged(0, 12, QStringLiteral("03.10"));
    EXPECT_EQ(window.channelCellText(12), QStringLiteral("12: 03.10"));
    EXPECT_EQ(window.channelCellColor(12), FormSystem::answeredColor());
    emit b.link.channelVersionChanged(5, 255, QString());
    EXPECT_EQ(window.channelCellText(255), QStringLiteral("255: -"));
    // Other commands change nothing.
    emit b.link.sendCommand(14, 0);
    emit b.link.sendCommand(5, 13);
    EXPECT_EQ(window.masterCellText(), QStringLiteral("02.20"));
    EXPECT_EQ(window.channelCellText(13), QString());
    // The answered cell is painted green in the channel table (ID 12: row 1, column 1).
    const QImage img = window.pctChannels->image();
    const int x = window.pctChannels->pixelWidth() * 1 / 10 + 3;
    const int y = window.pctChannels->pixelHeight() * 1 / 26 + 2;
    EXPECT_EQ(img.pixelColor(x, y), FormSystem::answeredColor());
    window.done(QDialog::Rejected);
}

TEST(FormSystem, CaptionsInBothLanguages) {
    Bench b;
    b.pointAtNothing();
    FormSystem en;
    en.initializeForRecognize(&b.system, &b.link, &b.events, 0, false, ChannelIdList{});
    en.show();
    EXPECT_EQ(en.windowTitle(), QStringLiteral("System"));
    EXPECT_EQ(en.lblHeadUnit->text(), QStringLiteral("Head Unit"));
    EXPECT_EQ(en.cmdRecognize->text(), QStringLiteral("Recognize"));
    en.done(QDialog::Rejected);
    FormSystem it;
    it.initializeForRecognize(&b.system, &b.link, &b.events, 1, false, ChannelIdList{});
    it.show();
    EXPECT_EQ(it.windowTitle(), QStringLiteral("Sistema"));
    EXPECT_EQ(it.lblHeadUnit->text(), QStringLiteral("Unità di testa"));
    EXPECT_EQ(it.lblBooster->text(), QStringLiteral("Boosters"));
    EXPECT_EQ(it.lblModule->text(), QStringLiteral("Canali"));
    EXPECT_EQ(it.cmdRecognize->text(), QStringLiteral("Scansiona"));
    EXPECT_EQ(it.cmdBreak->text(), QStringLiteral("Interrompi"));
    EXPECT_EQ(it.cmdExit->text(), QStringLiteral("Esci"));
    it.done(QDialog::Rejected);
}

TEST(FormSystem, NoHeadUnitEndsTheRunAndLeavesTheOtherCellsEmpty) {
    Bench b;
    b.pointAtNothing();
    FormSystem window;
    window.initializeForRecognize(&b.system, &b.link, &b.events, 0, false, ChannelIdList{1, 2});
    runModal(window, [&](int) {
        EXPECT_EQ(window.masterCellText(), QStringLiteral("-"));
        for (int id = 1; id <= 8; ++id)
            EXPECT_EQ(window.boosterCellText(id), QString());
        EXPECT_EQ(window.channelCellText(1), QString());
        EXPECT_FALSE(window.cmdBreak->isEnabled());
        EXPECT_TRUE(window.cmdRecognize->isEnabled());
        // Esc while idle closes at once, also with the channel table in focus.
        window.pctChannels->setFocus();
        QTest::keyClick(window.pctChannels, Qt::Key_Escape);
    });
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.resultAcquisition(), ClassCommunication::resultCannotOpen);
    EXPECT_FALSE(b.system.connected());
}

// The full scan asks 255 IDs one after the other: on a loaded machine a module
// may miss its time-out for the machine's sake alone, and so may the head unit,
// whose silence ends a run before any booster or module is asked. What was found,
// and whether a run got as far as the boosters and the modules (its result), are
// timing checks. Which IDs a run asks once it gets there, that it asks none when
// it failed before, and what the cells of the IDs nobody answers show, hold in
// every pass.
TEST(FormSystem, ListedModulesOnlyThenRecognizeScansEveryId) {
    testsupport::runUntilNotHeldUp(kAnswersInTimeMs, [] {
        Bench b;
        ASSERT_TRUE(b.startSimulator(simulatorArguments(
            {"--boosters", "3:01.10", "--modules", "1-250:03.10", "--head-version", "02.10"})))
            << b.sim.errorText().toStdString();
        FormSystem window;
        window.initializeForRecognize(&b.system, &b.link, &b.events, 0, false, ChannelIdList{3, 7, 200});
        std::vector<int> asked;
        std::vector<int> boostersAsked;
        QObject::connect(&b.link, &ClassCommunication::sendCommand, [&](int command, int id) {
            if (command == 17)
                asked.push_back(id);
            else if (command == 4)
                boostersAsked.push_back(id);
        });
        std::vector<int> everyBooster(8);
        std::iota(everyBooster.begin(), everyBooster.end(), 1);
        std::vector<int> everyId(255);
        std::iota(everyId.begin(), everyId.end(), 1);
        runModal(window, [&](int run) {
            // Only a run that got past the head unit and the power-on asks modules
            // (its result is then 0), and such a run asked every booster first.
            const bool scanned = window.resultAcquisition() == 0;
            if (run == 1) {
                const std::vector<int> listed{3, 7, 200};
                EXPECT_EQ(asked, scanned ? listed : std::vector<int>());
                EXPECT_TRUE(boostersAsked.empty() || boostersAsked == everyBooster);
                if (scanned)
                    EXPECT_EQ(boostersAsked, everyBooster);
                for (int id : {1, 2, 4, 5, 6, 7, 8}) {
                    EXPECT_EQ(window.boosterCellText(id),
                              boostersAsked.empty() ? QString() : QStringLiteral("%1: -").arg(id));
                    EXPECT_EQ(window.boosterCellColor(id), window.backgroundColor());
                }
                for (int id = 1; id <= 255; ++id)
                    if (id != 3 && id != 7 && id != 200)
                        EXPECT_EQ(window.channelCellText(id), QString()) << id;
                {
                    testsupport::TimingChecks timing;
                    EXPECT_EQ(window.resultAcquisition(), 0);
                    EXPECT_EQ(window.masterCellText(), QStringLiteral("02.10"));
                    EXPECT_EQ(window.boosterCellText(3), QStringLiteral("3: 01.10"));
                    EXPECT_EQ(window.boosterCellColor(3), FormSystem::answeredColor());
                    for (int id : {3, 7, 200})
                        EXPECT_EQ(window.channelCellText(id), QStringLiteral("%1: 03.10").arg(id)) << id;
                    EXPECT_EQ(b.system.channels().size(), 3u);
                }
                asked.clear();
                // Pressed from the event loop, as a user would.
                QTimer::singleShot(0, window.cmdRecognize, &QPushButton::click);
                return;
            }
            EXPECT_EQ(asked, scanned ? everyId : std::vector<int>{});
            EXPECT_EQ(window.channelCellText(251), scanned ? QStringLiteral("251: -") : QString());
            EXPECT_EQ(window.channelCellText(255), scanned ? QStringLiteral("255: -") : QString());
            EXPECT_EQ(window.channelCellColor(255), window.backgroundColor());
            {
                testsupport::TimingChecks timing;
                EXPECT_EQ(window.resultAcquisition(), 0);
                EXPECT_EQ(window.channelCellText(1), QStringLiteral("1: 03.10"));
                EXPECT_EQ(window.channelCellText(250), QStringLiteral("250: 03.10"));
                EXPECT_EQ(b.system.channels().size(), 250u);
            }
            window.cmdExit->click();
        });
        EXPECT_FALSE(window.isVisible());
    });
}

// Whether the run reached the module at which the user acts, and what it found,
// depends on the head unit and the modules answering in time: timing checks.
// Where the run stopped, and what the cells it never reached show, hold in every
// pass.
TEST(FormSystem, BreakStopsTheScanAfterTheCurrentModule) {
    testsupport::runUntilNotHeldUp(kAnswersInTimeMs, [] {
        Bench b;
        ASSERT_TRUE(b.startSimulator(simulatorArguments({"--modules", "1-20:03.10"})))
            << b.sim.errorText().toStdString();
        FormSystem window;
        ChannelIdList ids;
        for (int16_t id = 1; id <= 20; ++id)
            ids.push_back(id);
        window.initializeForRecognize(&b.system, &b.link, &b.events, 0, false, ids);
        QObject::connect(&b.link, &ClassCommunication::channelVersionChanged,
                         [&](int, int id, const QString &) {
                             if (id == 5)
                                 window.cmdBreak->click();
                         });
        runModal(window, [&](int) {
            EXPECT_EQ(window.channelCellText(6), QString());
            {
                testsupport::TimingChecks timing;
                EXPECT_EQ(window.resultAcquisition(), 0);
                EXPECT_EQ(window.channelCellText(5), QStringLiteral("5: 03.10"));
                EXPECT_EQ(b.system.channels().size(), 5u);
            }
            window.cmdExit->click();
        });
        EXPECT_FALSE(window.isVisible());
    });
}

TEST(FormSystem, ExitDuringTheRunClosesWhenTheRunReturns) {
    testsupport::runUntilNotHeldUp(kAnswersInTimeMs, [] {
        Bench b;
        ASSERT_TRUE(b.startSimulator(simulatorArguments({"--modules", "1-9:03.10", "--boosters", "1"})))
            << b.sim.errorText().toStdString();
        FormSystem window;
        window.initializeForRecognize(&b.system, &b.link, &b.events, 0, false, ChannelIdList{1, 2, 3, 4});
        bool exitPressed = false;
        QObject::connect(&b.link, &ClassCommunication::boosterVersionChanged,
                         [&](int, int id, const QString &) {
                             if (id == 2) {
                                 exitPressed = true;
                                 window.cmdExit->click();
                             }
                         });
        runModal(window, [&](int) {
            // Only a head unit that missed its time-out ends the run before the boosters.
            TIMING_CHECK(ADD_FAILURE() << "the window stayed open");
            window.done(0);
        });
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.channelCellText(2), QString());
        {
            testsupport::TimingChecks timing;
            EXPECT_TRUE(exitPressed);
            EXPECT_EQ(window.resultAcquisition(), 0);
            EXPECT_EQ(window.channelCellText(1), QStringLiteral("1: 03.10"));
        }
        // The booster scan and the power-on went on after the press; one channel was asked.
        if (exitPressed)
            EXPECT_EQ(window.boosterCellText(8), QStringLiteral("8: -"));
    });
}

// Only a head unit that missed its time-out ends the run before the module at
// which the window is closed: the window then stays open after the run, a timing
// check. What the cells after that module show holds in every pass.
TEST(FormSystem, TheCloseBoxDuringTheRunActsAsExit) {
    testsupport::runUntilNotHeldUp(kAnswersInTimeMs, [] {
        Bench b;
        ASSERT_TRUE(b.startSimulator(simulatorArguments({"--modules", "1-9:03.10"})))
            << b.sim.errorText().toStdString();
        FormSystem window;
        EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
        window.initializeForRecognize(&b.system, &b.link, &b.events, 0, false, ChannelIdList{1, 2, 3, 4});
        QObject::connect(&b.link, &ClassCommunication::channelVersionChanged,
                         [&](int, int id, const QString &) {
                             if (id == 2) {
                                 window.close(); // the close box
                                 EXPECT_TRUE(window.isVisible());
                             }
                         });
        runModal(window, [&](int) {
            TIMING_CHECK(ADD_FAILURE() << "the window stayed open");
            window.done(0);
        });
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.channelCellText(3), QString());
    });
}

TEST(FormSystem, EscTwiceDuringTheRunBreaksThenCloses) {
    testsupport::runUntilNotHeldUp(kAnswersInTimeMs, [] {
        Bench b;
        ASSERT_TRUE(b.startSimulator(simulatorArguments({"--modules", "1-9:03.10"})))
            << b.sim.errorText().toStdString();
        FormSystem window;
        window.initializeForRecognize(&b.system, &b.link, &b.events, 0, false, ChannelIdList{1, 2, 3, 4});
        QObject::connect(&b.link, &ClassCommunication::channelVersionChanged,
                         [&](int, int id, const QString &) {
                             if (id == 2) {
                                 QTest::keyClick(&window, Qt::Key_Escape);
                                 EXPECT_TRUE(window.isVisible());
                                 QTest::keyClick(&window, Qt::Key_Escape);
                             }
                         });
        runModal(window, [&](int) {
            TIMING_CHECK(ADD_FAILURE() << "the window stayed open");
            window.done(0);
        });
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.channelCellText(3), QString());
    });
}

// The run's result is a timing check (a head unit that answers late ends it
// with an error); that no module is asked holds in every pass.
TEST(FormSystem, EmptyListAsksNoModule) {
    testsupport::runUntilNotHeldUp(kAnswersInTimeMs, [] {
        Bench b;
        ASSERT_TRUE(
            b.startSimulator(simulatorArguments({"--modules", "1-3:03.10", "--head-version", "02.10"})))
            << b.sim.errorText().toStdString();
        FormSystem window;
        window.initializeForRecognize(&b.system, &b.link, &b.events, 0, false, ChannelIdList{});
        runModal(window, [&](int) {
            TIMING_CHECK(EXPECT_EQ(window.resultAcquisition(), 0));
            for (int id = 1; id <= 255; ++id)
                EXPECT_EQ(window.channelCellText(id), QString()) << id;
            window.cmdExit->click();
        });
        EXPECT_FALSE(b.sim.loggedCommands().contains(QStringLiteral("VE")));
        EXPECT_TRUE(b.system.channels().empty());
    });
}

TEST(FormSystem, AutomaticSearchWithoutHeadUnitAsksThirtyFourTimes) {
    Bench b;
    b.pointAtNothing();
    qputenv("ORVANO_SERIAL_PORTS", "/nonexistent/ttyORVANO-none");
    int answers = 0;
    QObject::connect(&b.link, &ClassCommunication::masterVersionChanged, [&](int result, const QString &) {
        EXPECT_NE(result, 0);
        ++answers;
    });
    FormSystem window;
    window.initializeForRecognize(&b.system, &b.link, &b.events, 0, true, ChannelIdList{1});
    runModal(window, [&](int) {
        EXPECT_EQ(window.masterCellText(), QStringLiteral("-"));
        EXPECT_EQ(window.boosterCellText(1), QString());
        EXPECT_EQ(window.channelCellText(1), QString());
        window.cmdExit->click();
    });
    qunsetenv("ORVANO_SERIAL_PORTS");
    EXPECT_EQ(answers, 34);
    EXPECT_NE(window.resultAcquisition(), 0);
}

// The result, and the module found, depend on the head unit and the module
// answering in time: timing checks; the version of a module found holds in every
// pass.
TEST(FormSystem, RegisteredWindowRunsTheLinkRecognition) {
    testsupport::runUntilNotHeldUp(kAnswersInTimeMs, [] {
        Bench b;
        ASSERT_TRUE(b.startSimulator(simulatorArguments({"--modules", "4:02.50"})))
            << b.sim.errorText().toStdString();
        registerRecognitionWindow();
        const auto pressExit = [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *window = qobject_cast<FormSystem *>(w))
                    window->cmdExit->click();
        };
        // The window closes itself: Exit is pressed as soon as the module has answered.
        QObject::connect(&b.link, &ClassCommunication::channelVersionChanged,
                         [&](int, int id, const QString &) {
                             if (id == 4)
                                 pressExit();
                         });
        // A head unit that missed its time-out ends the run before the module is
        // asked: the window, left open, is closed as a user would.
        bool wasRunning = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *window = qobject_cast<FormSystem *>(w);
                if (!window || !window->isVisible())
                    continue;
                if (window->isRunning()) {
                    wasRunning = true;
                } else if (wasRunning) {
                    TIMING_CHECK(ADD_FAILURE() << "the window stayed open after the run");
                    pressExit();
                }
            }
        });
        watch.start(5);
        const int32_t result =
            ModuleSeriale::callRecognizeSystem(b.link, b.system, 0, false, ChannelIdList{4});
        watch.stop();
        ModuleSeriale::setRecognitionWindowFactory({});
        {
            testsupport::TimingChecks timing;
            EXPECT_EQ(result, 0);
            ASSERT_EQ(b.system.channels().size(), 1u);
        }
        EXPECT_EQ(b.system.channels()[0]->channelVersion(), QStringLiteral("02.50"));
    });
}

} // namespace
