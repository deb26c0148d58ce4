// The user takes his time, against the instrument simulator on a real desktop,
// in English and in Italian, with his own hands: clicks and keys go through the
// X server to the window the window manager made active. The file-name box of
// a new H/V measurement answered only after 5 s, while the recognition monitor
// closes itself under it; and Break in each window of F2's record-and-stack
// loop, in its third shot: in "Modules Comms" while the head unit waits out its
// pause after the previous shot, in "Sampling time left" long before the
// modules end their sampling and just as they end it.
#include "ProgramRuns.h"
#include "SystemLog.h"
#include "WindowChecks.h"
#include "XInput.h"

#include "FormCommunication.h"
#include "FrmAcquisitionReport.h"
#include "FrmBars2.h"
#include "FrmStacking.h"
#include "ModuleFormSave.h"
#include "frmConfiguration.h"
#include "frmSalva.h"
#include "frmTimeLeft.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <optional>

using namespace desktop;

namespace {

template <class Window> Window *shownWindow() {
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<Window *>(top); w && w->isVisible())
            return w;
    return nullptr;
}

bool framed(QWidget *w) {
    return w && w->isVisible() && w->windowHandle() && !w->windowHandle()->frameMargins().isNull();
}

// The window is framed and has stayed where it is for 200 ms on end, wholly on
// the screen: the window manager and the program have placed it, so that a
// click aimed at one of its buttons lands there.
class Settled {
public:
    bool operator()(QWidget *w) {
        if (!framed(w)) {
            m_window = nullptr;
            return false;
        }
        const QRect now = frameOnScreen(w);
        if (w != m_window || now != m_rect) {
            m_window = w;
            m_rect = now;
            m_still.start();
        }
        return m_still.elapsed() >= 200 && w->screen()->availableGeometry().contains(now);
    }

private:
    QPointer<QWidget> m_window;
    QRect m_rect;
    QElapsedTimer m_still;
};

// Every framed message box that the window manager made active is read and
// answered with Enter (its default button), as a user who read it.
class EnterOnBoxes : public QObject {
public:
    EnterOnBoxes() {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!framed(box) || !xinput::isActive(box))
                return;
            if (box != m_last) {
                m_last = box;
                texts << box->text();
                m_shown.start();
            }
            // Once a second until the box has gone: a key pressed while the box
            // was still being mapped may have gone to nobody.
            if (m_shown.elapsed() >= m_pressed * 1000 + 300) {
                ++m_pressed;
                xinput::key(xinput::kReturn);
            }
        });
        m_timer.start(20);
    }
    QStringList texts;

private:
    QTimer m_timer;
    QPointer<QMessageBox> m_last;
    QElapsedTimer m_shown;
    qint64 m_pressed = 0;
};

// The channel modules of F2's loop, each downloaded once per shot.
constexpr int kModules = 3;

const char *brokenText(int language) {
    return language == 0 ? "Acquisition broken by user" : "Acquisizione interrotta dall'operatore";
}

class DesktopLateAnswers : public DesktopRuns, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        ModuleFormSave::setSaveDialog({});
        DesktopRuns::TearDown();
    }

    // The windows an H/V measurement leaves open, before the next start.
    static void closeHvWindows() {
        ModuleHV::closeForm(QStringLiteral("FrmHV"));
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<frmConfiguration *>(top) || qobject_cast<FormGraphic *>(top))
                top->deleteLater();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // F2, "Start recording" and shots until Break, clicked through the X server
    // in the window `breakWindow` finds of the third shot (or a later one, should
    // that window go before it took the click), once the window manager made it
    // the active window. What the user then meets is checked by `afterBreak`.
    struct Loop {
        int listed = -1;              // recordings in the stacking list at the end
        int logged = -1;              // download lines in the recordings log
        int armed = -1;               // shots armed ("PT" received by the instrument)
        int downloads = -1;           // channel downloads ("DL" received by the instrument)
        int brokenInShot = 0;         // the shot whose window took the click
        qint64 buttonsChangedMs = -1; // from the click taken to Break disabled and Exit enabled
        bool downloadAfterBreak = false;
        QStringList boxes;
        // A step that failed before the break (the machine held the line up):
        // the user pressed Exit and the loop ended there.
        QString failedStep;
        bool heldUp = false;
    };
    // Break clicked in the third shot (or a later one) of F2's loop, in
    // "Modules Comms" or in "Sampling time left": the shot is neither downloaded
    // nor asked about, and the loop ends with the shots before it listed. In
    // "Modules Comms" Break disables itself and enables Exit at once.
    void expectBroken(int language, const QStringList &simulator, bool inModulesComms) {
        const Loop loop = runTheLoop(language, simulator, inModulesComms);
        if (IsSkipped())
            return;
        if (loop.heldUp)
            GTEST_SKIP() << "the machine held the line up: a step failed before the break ("
                         << loop.failedStep.toStdString() << ")";
        ASSERT_TRUE(loop.failedStep.isEmpty()) << loop.failedStep.toStdString();
        ASSERT_GE(loop.brokenInShot, 3);
        if (inModulesComms) {
            EXPECT_GE(loop.buttonsChangedMs, 0);
            EXPECT_LT(loop.buttonsChangedMs, 1000);
        }
        EXPECT_EQ(loop.listed, loop.brokenInShot - 1);
        EXPECT_EQ(loop.logged, loop.brokenInShot - 1) << "the broken shot was downloaded";
        // What the instrument was asked: in "Modules Comms" the broken shot is
        // not even armed; no channel of it is downloaded.
        EXPECT_EQ(loop.armed, inModulesComms ? loop.brokenInShot - 1 : loop.brokenInShot);
        EXPECT_EQ(loop.downloads, kModules * (loop.brokenInShot - 1)) << "the broken shot was downloaded";
        EXPECT_FALSE(loop.downloadAfterBreak);
        EXPECT_EQ(loop.boxes, QStringList{QString::fromUtf8(brokenText(language))});
    }

    Loop runTheLoop(int language, const QStringList &simulator, bool inModulesComms) {
        Loop loop;
        ModuleOrva::State s;
        FormMain *w = startOnTheSimulator(
            s, simulator, QStringLiteral("Window=0\r\nFile name required=0\r\n"), language, kModules);
        if (::testing::Test::IsSkipped())
            return loop;
        if (!w || !s.globalSystem->connected()) {
            ADD_FAILURE() << "not connected";
            return loop;
        }
        w->configuration().setSps(1000);
        w->configuration().setSamplingLen(0.25);
        const QString log = home.file(QStringLiteral("system.log"));
        const qsizetype loggedBefore = testsupport::logRecords(log).size();
        const auto from = testsupport::TimerLateness::now();
        const int line = int(sim.outputLines().size());
        const qsizetype framesBefore = sim.loggedCommands().size();
        std::optional<RealBoxes> real(std::in_place, &dialogs);
        EnterOnBoxes boxes;

        QPointer<FrmStacking> stacking;
        QPointer<QWidget> target; // the window whose Break is clicked
        QPointer<QPushButton> breakButton;
        bool opening = false, started = false, clickTaken = false, clickSent = false, ended = false;
        QElapsedTimer sinceTaken;
        // The shot under way, told by the loop itself: it lists each shot it
        // recorded before it starts the next. The shots' windows cannot tell:
        // the first shot's sampling step (no pause after a power-off, no gains
        // to set) lets events through for a millisecond or two, so its window
        // comes and goes between two looks.
        const auto shotUnderWay = [&] { return stacking ? stacking->stackingList().count() + 1 : 0; };
        // Each shot's window of the kind broken, as it comes.
        const auto shotWindow = [&]() -> QWidget * {
            if (inModulesComms) {
                auto *c = qobject_cast<FormCommunication *>(QApplication::activeModalWidget());
                // The sampling step's window: the download's has its bars above it.
                return c && c->isStepRunning() && !shownWindow<FrmBars2>() ? c : nullptr;
            }
            auto *t = qobject_cast<frmTimeLeft *>(QApplication::activeModalWidget());
            return t && t->isStepRunning() ? t : nullptr;
        };
        Settled settled;
        QElapsedTimer sinceF2, sinceStart;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // A click on "Start recording" that went nowhere (the window still
            // being placed on a busy machine) is made again, as a user would.
            if (!started && sinceStart.isValid() && sinceStart.elapsed() > 3000 && stacking &&
                QApplication::activeModalWidget() == stacking && xinput::isActive(stacking)) {
                xinput::click(stacking->cmdResumeStacking);
                sinceStart.start();
            }
            // So is a click on F2's button that went nowhere.
            if (!opening && sinceF2.isValid() && sinceF2.elapsed() > 3000 &&
                !QApplication::activeModalWidget() && xinput::isActive(w)) {
                xinput::click(w->CmdAutostacking);
                sinceF2.start();
            }
            if (!clickTaken) {
                auto *c = shownWindow<FormCommunication>();
                if (c && !c->isStepRunning() && c->cmdEsci->isEnabled()) {
                    loop.failedStep = c->LblOperation->text();
                    c->cmdEsci->click();
                }
                auto *t = shownWindow<frmTimeLeft>();
                if (t && t->isWaitingForClose()) {
                    loop.failedStep = t->LblOperation->text();
                    t->cmdCancel->click();
                }
                if (!loop.failedStep.isEmpty() && !ended && stacking && !shownWindow<FormCommunication>() &&
                    !shownWindow<frmTimeLeft>() && stacking->cmdResumeStacking->isEnabled() &&
                    QApplication::activeModalWidget() == stacking) {
                    real.reset();
                    dialogs.answerMessage(Dialogs::vbNo);
                    stacking->reject();
                    ended = true;
                }
            }
            if (clickTaken && !loop.downloadAfterBreak && shownWindow<FrmBars2>())
                loop.downloadAfterBreak = true;
            if (clickTaken && loop.buttonsChangedMs < 0 && inModulesComms && target) {
                auto *c = static_cast<FormCommunication *>(target.data());
                if (!c->cmdCancel->isEnabled() && c->cmdEsci->isEnabled())
                    loop.buttonsChangedMs = sinceTaken.elapsed();
            }
        });
        watch.start(10);

        std::vector<Step> steps{
            // F2's button clicked once the main window is the active one again:
            // the recognition window that has just closed may still be the X
            // server's active window, and a click sent then goes nowhere.
            {[&] { return settled(w) && xinput::isActive(w); },
             [&] {
                 QObject::connect(w->CmdAutostacking, &QPushButton::pressed, &watch, [&] { opening = true; });
                 xinput::click(w->CmdAutostacking);
                 sinceF2.start();
             }},
            // The stacking window opens; the user starts recording in it.
            {[&] {
                 stacking = framedModal<FrmStacking>();
                 return stacking && settled(stacking) && xinput::isActive(stacking);
             },
             [&] {
                 QObject::connect(stacking->cmdResumeStacking, &QPushButton::pressed, &watch,
                                  [&] { started = true; });
                 xinput::click(stacking->cmdResumeStacking);
                 sinceStart.start();
             }},
            // From the third shot on: Break in the window, once it is the active one.
            {[&] {
                 QWidget *now = shotWindow();
                 if (shotUnderWay() < 3 || !now || !settled(now) || !xinput::isActive(now))
                     return false;
                 if (clickSent && now == target)
                     return false; // sent, not yet taken
                 if (clickSent && !clickTaken)
                     std::fprintf(stderr, "shot %d: the window went before it took the click\n",
                                  int(shotUnderWay() - 1));
                 target = now;
                 breakButton = target->findChild<QPushButton *>(QStringLiteral("cmdCancel"));
                 QObject::connect(breakButton, &QPushButton::clicked, target, [&] {
                     clickTaken = true;
                     sinceTaken.start();
                     loop.brokenInShot = int(shotUnderWay());
                 });
                 return breakButton != nullptr;
             },
             [&] {
                 clickSent = true;
                 xinput::click(breakButton);
             }},
            // In "Modules Comms" the step then ends and the window waits for Exit.
            {[&] {
                 if (!clickTaken)
                     return false;
                 if (!inModulesComms)
                     return true;
                 auto *c = qobject_cast<FormCommunication *>(target.data());
                 return c && !c->isStepRunning() && c->cmdEsci->isEnabled() && settled(c) &&
                        xinput::isActive(c);
             },
             [&] {
                 if (inModulesComms)
                     xinput::click(static_cast<FormCommunication *>(target.data())->cmdEsci);
             }},
            // The loop has ended: the stacking window is the active one again
            // and takes no more shots; it is closed without saving its result.
            {[&] {
                 return stacking && QApplication::activeModalWidget() == stacking && !shotWindow() &&
                        !shownWindow<FormCommunication>() && !shownWindow<frmTimeLeft>() &&
                        stacking->cmdResumeStacking->isEnabled() && xinput::isActive(stacking);
             },
             [&] {
                 loop.listed = stacking->stackingList().count();
                 real.reset();
                 dialogs.answerMessage(Dialogs::vbNo);
                 stacking->reject();
                 ended = true;
             }}};
        QString ranOut;
        Script script(std::move(steps), 90000, [&] {
            if (ended)
                return;
            // Judged once the loop has ended: on a machine that held the line or
            // this process up, a shot's window may come and go between two looks.
            ranOut = QStringLiteral("the loop went on: shot %1, click sent %2, taken %3")
                         .arg(shotUnderWay())
                         .arg(clickSent)
                         .arg(clickTaken);
            // What is left open is ended as a user would end it, so that the case
            // ends; after half a minute whatever window is still up is closed.
            QTimer *stop = new QTimer(&owner);
            auto *since = new QElapsedTimer;
            since->start();
            QObject::connect(stop, &QTimer::destroyed, [since] { delete since; });
            QObject::connect(stop, &QTimer::timeout, [stop, since, &ended, &real, this] {
                if (since->elapsed() > 30000) {
                    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                        box->reject();
                }
                if (auto *t = shownWindow<frmTimeLeft>())
                    t->cmdCancel->click();
                if (auto *c = shownWindow<FormCommunication>())
                    (c->cmdEsci->isEnabled() ? c->cmdEsci : c->cmdCancel)->click();
                if (auto *f = framedModal<FrmStacking>(); f && !shownWindow<FormCommunication>() &&
                                                          !shownWindow<frmTimeLeft>() &&
                                                          f->cmdResumeStacking->isEnabled()) {
                    real.reset();
                    dialogs.answerMessage(Dialogs::vbNo);
                    f->reject();
                    ended = true;
                    stop->deleteLater();
                }
            });
            stop->start(100);
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended && !framedModal<FrmStacking>(); }, 300000));
        watch.stop();
        loop.logged = static_cast<int>(testsupport::logRecords(log).size() - loggedBefore);
        const QStringList frames = sim.loggedCommands().mid(framesBefore);
        loop.armed = static_cast<int>(frames.count(QStringLiteral("PT")));
        loop.downloads = static_cast<int>(frames.count(QStringLiteral("DL")));
        loop.boxes = boxes.texts;
        if (!ranOut.isEmpty()) {
            if (sim.heldUpSince(from, line)) {
                loop.failedStep = ranOut;
            } else {
                ADD_FAILURE() << ranOut.toStdString();
            }
        }
        loop.heldUp = !loop.failedStep.isEmpty() && sim.heldUpSince(from, line);
        leave(w);
        return loop;
    }
};

} // namespace

// The H/V measurement asks for the file name while the recognition monitor is
// still up; it closes itself 2.5 s later. The user answers the box after 5 s:
// the box is still there, takes the name, and the measurement runs through.
TEST_P(DesktopLateAnswers, TheHVFileNameBoxAnsweredAfterFiveSeconds) {
    const int language = GetParam();
    {
        ModuleOrva::State s;
        FormMain *w = startOnTheSimulator(s, {QStringLiteral("--sample-time"), QStringLiteral("0")},
                                          QStringLiteral("Window=0\r\nFile name required=1\r\n"), language);
        if (IsSkipped())
            return;
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(s.globalSystem->connected());
        installSaveDialog();
        std::optional<RealBoxes> real(std::in_place, &dialogs);
        EnterOnBoxes boxes;

        const auto from = testsupport::TimerLateness::now();
        const int line = int(sim.outputLines().size());
        FailedSteps failed;
        w->mnuHvNew->trigger();
        frmConfiguration *configuration = shownWindow<frmConfiguration>();
        ASSERT_NE(configuration, nullptr);
        waitForFrame(configuration);
        const int rate = configuration->cboSps->findText(QStringLiteral("1000Hz"), Qt::MatchStartsWith);
        ASSERT_GE(rate, 0);
        configuration->cboSps->setCurrentIndex(rate);
        configuration->txtTime->setText(QStringLiteral(".1")); // one recording of 6 s

        Settled settled;
        QPointer<frmSalva> box;
        QPointer<FrmAcquisitionReport> monitor;
        QElapsedTimer shownFor;
        bool monitorWentUnderTheBox = false, answered = false;
        Script script({{[&] { return settled(configuration) && xinput::isActive(configuration); },
                        [&] { xinput::click(configuration->cmdOk); }},
                       {[&] {
                            box = framedModal<frmSalva>();
                            return box != nullptr;
                        },
                        [&] {
                            shownFor.start();
                            monitor = shownWindow<FrmAcquisitionReport>();
                            EXPECT_NE(monitor, nullptr) << "the recognition monitor is up with the box";
                        }},
                       // The user reads the box for 5 s; meanwhile the monitor goes.
                       {[&] {
                            if (monitor.isNull())
                                monitorWentUnderTheBox = true;
                            return !box || (shownFor.elapsed() >= 5000 && xinput::isActive(box));
                        },
                        [&] {
                            ASSERT_TRUE(box);
                            EXPECT_TRUE(box->isVisible());
                            screenshot(box, inLanguage(QStringLiteral("hv-file-name-after-5-s"), language));
                            xinput::key(xinput::kReturn);
                            answered = true;
                        }}},
                      120000);
        // The run ends recorded, or on a step that failed against the simulator.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const HvAcquisitionRun::Result &run = configuration->lastRun();
                return configuration->isEnabled() &&
                       ((answered && !run.recordings.isEmpty()) || run.lastCode != 0 ||
                        (!failed.texts.isEmpty() && failed.allClosed()));
            },
            180000))
            << "steps done: " << script.done() << "; boxes: " << boxes.texts.join(" | ").toStdString();
        const HvAcquisitionRun::Result &run = configuration->lastRun();
        if (run.lastCode != 0 && failed.texts.isEmpty())
            failed.texts << QStringLiteral("the run ended with code %1").arg(run.lastCode);
        if (!noStepFailed(failed, from, line))
            return;
        EXPECT_TRUE(monitorWentUnderTheBox);
        EXPECT_EQ(run.lastCode, 0);
        ASSERT_EQ(run.recordings.size(), 1);
        EXPECT_TRUE(QFileInfo::exists(run.recordings[0])) << run.recordings[0].toStdString();
        EXPECT_TRUE(QFileInfo::exists(run.joined)) << run.joined.toStdString();
        real.reset();
        ModuleFormSave::setSaveDialog({});
        closeHvWindows();
        leave(w);
    }
}

// Break in "Modules Comms" in the third shot, during the head unit's pause
// after the second: it disables itself and enables Exit at once, the shot is
// neither fired nor downloaded, and Exit ends the loop with two shots listed.
TEST_P(DesktopLateAnswers, BreakInModulesCommsEndsTheStackingLoop) {
    expectBroken(GetParam(), {}, true);
}

// Break in "Sampling time left" in the third shot: long before the modules end
// their sampling, and as they end it (the click taken only once the window
// lets events through again, when the modules have their samples). Either
// way the window closes with the break: no download, no question.
TEST_P(DesktopLateAnswers, BreakInSamplingTimeLeftLongBeforeTheEndEndsTheStackingLoop) {
    expectBroken(GetParam(), {QStringLiteral("--sample-time"), QStringLiteral("3000")}, false);
}

TEST_P(DesktopLateAnswers, BreakInSamplingTimeLeftAsTheSamplingEndsEndsTheStackingLoop) {
    expectBroken(GetParam(), {}, false);
}

INSTANTIATE_TEST_SUITE_P(Languages, DesktopLateAnswers, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return info.param == 0 ? std::string("English") : std::string("Italian");
                         });
