// The program's runs against the instrument simulator on a real desktop, with
// Qt's own message boxes answered as a user answers them: a series in the
// seismogram workspace and an export from it, after which the workspace is the
// active window again; and a whole H/V measurement (recognition, three
// recordings, the joined recording, SAF and the curve) with its window open,
// while the acquisition monitors close themselves under the boxes.
#include "ProgramRuns.h"
#include "WindowChecks.h"

#include "../reports/PrintFixture.h"

#include "FormGraphic.h"
#include "FormSetupPrinter.h"
#include "FrmHV.h"
#include "MDIFrmGraphic.h"
#include "ModuleControls.h"
#include "ModuleConversion.h"
#include "ModuleHVWindows.h"
#include "ReportHeader.h"
#include "frmConfiguration.h"
#include "frmDatiAcquisizione.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <cmath>

using namespace desktop;

// A box asked for by the workspace belongs to it: once it is answered, the
// workspace is the active window again, not the main window it disabled.
TEST_F(DesktopRuns, AfterASeriesAndAfterAnExportTheWorkspaceIsTheActiveWindow) {
    ModuleOrva::State s;
    FormMain *w = startOnTheSimulator(s);
    if (IsSkipped())
        return;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(s.globalSystem->connected());
    w->configuration().setSamplingNumber(3);

    RealBoxes real(&dialogs);
    BoxAnswerer boxes(300);
    w->CmdAuto->click(); // shows the workspace, which starts the series
    MDIFrmGraphic *frame = MDIFrmGraphic::instance(false);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return s.acquisitionCounter == 3 && !MDIFrmGraphic::model().samplingInProgress(); }, 180000))
        << s.acquisitionCounter << " " << titlesOf(boxes.seen).join(" | ").toStdString();
    ASSERT_FALSE(boxes.seen.empty());
    EXPECT_EQ(boxes.seen.front().title, QStringLiteral("File name"));
    for (const auto &box : boxes.seen)
        EXPECT_EQ(box.owner, frame) << titlesOf(boxes.seen).join(" | ").toStdString();
    EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == frame; }, 10000))
        << "active: "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    // The window manager shows it active as well: the keyboard goes to it.
    QWidget *onScreen = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (onScreen = activeOnScreen()) == frame; }, 10000))
        << "active on screen: " << nameOf(onScreen).toStdString();
    screenshot(frame, QStringLiteral("workspace-after-series"));

    // An export from the recording shown ends with "Done.".
    ASSERT_FALSE(frame->area()->subWindowList().isEmpty());
    auto *child = qobject_cast<FormGraphic *>(frame->area()->subWindowList().first()->widget());
    ASSERT_NE(child, nullptr);
    boxes.seen.clear();
    child->mnuFileSalvaCsv->trigger(); // returns once the box is answered
    ASSERT_EQ(boxes.seen.size(), 1u) << titlesOf(boxes.seen).join(" | ").toStdString();
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("Done."));
    EXPECT_EQ(boxes.seen[0].owner, frame);
    EXPECT_TRUE(QFileInfo::exists(ModuleConversion::csvTargetName(child->nomefile())));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == frame; }, 10000))
        << "active: "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    screenshot(frame, QStringLiteral("workspace-after-export"));
}

// The whole measurement, its boxes held up for longer than the monitors of the
// recognition and of each recording take to close themselves.
TEST_F(DesktopRuns, TheWholeHVRunCompletesWithTheHVWindowOpen) {
    ModuleOrva::State s;
    // The modules take a recording at once: the run's time goes to its steps.
    FormMain *w = startOnTheSimulator(s, {QStringLiteral("--sample-time"), QStringLiteral("0")});
    if (IsSkipped())
        return;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(s.globalSystem->connected());

    RealBoxes real(&dialogs);
    BoxAnswerer boxes(3000);
    w->mnuHvNew->trigger();
    frmConfiguration *configuration = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<frmConfiguration *>(top); c && c->isVisible())
            configuration = c;
    ASSERT_NE(configuration, nullptr);
    waitForFrame(configuration);
    // A minute at 1000 samples per second: three recordings of 20 s, as much as
    // a module holds.
    const int rate = configuration->cboSps->findText(QStringLiteral("1000Hz"), Qt::MatchStartsWith);
    ASSERT_GE(rate, 0);
    configuration->cboSps->setCurrentIndex(rate);
    configuration->txtTime->setText(QStringLiteral("1"));
    configuration->cmdOk->click(); // returns when the run has ended

    const HvAcquisitionRun::Result &run = configuration->lastRun();
    EXPECT_TRUE(run.recognized);
    EXPECT_EQ(run.lastCode, 0);
    ASSERT_EQ(run.recordings.size(), 3) << titlesOf(boxes.seen).join(" | ").toStdString();
    for (const QString &recording : run.recordings)
        EXPECT_TRUE(QFileInfo::exists(recording)) << recording.toStdString();
    ClassFileOrvano joined;
    joined.setNome(run.joined);
    ASSERT_TRUE(joined.leggi()) << run.joined.toStdString();
    EXPECT_EQ(joined.NumeroCampioni(), 60000);
    EXPECT_TRUE(QFileInfo::exists(ModuleConversion::safTargetName(run.joined)));
    ASSERT_GE(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen.front().title, QStringLiteral("File name"));
    EXPECT_EQ(boxes.seen.back().text, QStringLiteral("Done."));

    // The H/V window holds the three windows and their curve.
    FrmHV *hv = ModuleHV::openFormHv();
    ASSERT_NE(hv, nullptr);
    EXPECT_TRUE(hv->isVisible());
    EXPECT_EQ(hv->LblWindows->text(), QStringLiteral("0003"));
    EXPECT_EQ(hv->analysis().WindowsCount(), 3);
    const std::vector<double> &curve = hv->analysis().HVAverage();
    ASSERT_FALSE(curve.empty());
    for (double v : curve)
        EXPECT_TRUE(std::isfinite(v) && v > 0);
    waitForFrame(hv);
    screenshot(hv, QStringLiteral("hv-after-run"));
}

// A shot recorded from the simulator and shown in the workspace is printed
// from its window: both print dialogs answered with Ok, one page written by
// the PDF printer.
TEST_F(DesktopRuns, AShotFromTheSimulatorIsPrintedFromTheWorkspace) {
    ModuleOrva::State s;
    FormMain *w = startOnTheSimulator(s);
    if (IsSkipped())
        return;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(s.globalSystem->connected());
    w->configuration().setSamplingNumber(1);
    {
        RealBoxes real(&dialogs);
        BoxAnswerer boxes(100);
        w->CmdAuto->click();
        ASSERT_NE(MDIFrmGraphic::instance(false), nullptr);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return s.acquisitionCounter == 1 && !MDIFrmGraphic::model().samplingInProgress(); },
            180000))
            << titlesOf(boxes.seen).join(" | ").toStdString();
    }
    MDIFrmGraphic *frame = MDIFrmGraphic::instance(false);
    ASSERT_FALSE(frame->area()->subWindowList().isEmpty());
    auto *child = qobject_cast<FormGraphic *>(frame->area()->subWindowList().first()->widget());
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->mnuFilePrint->isVisible());
    ASSERT_TRUE(child->mnuFilePrint->isEnabled());

    printtest::InstalledPrinters printers(home.path(), {QStringLiteral("PDF")});
    QPointer<FormSetupPrinter> printer;
    QPointer<frmDatiAcquisizione> survey;
    Script script({{[&] { return (printer = framedModal<FormSetupPrinter>()) != nullptr; },
                    [&] { printer->cmdOk->click(); }},
                   {[&] { return (survey = framedModal<frmDatiAcquisizione>()) != nullptr; },
                    [&] {
                        EXPECT_FALSE(MDIFrmGraphic::instance(false)->modale());
                        screenshot(survey, QStringLiteral("print-survey-over-workspace"));
                        survey->Command1->click();
                    }}},
                  60000);
    child->mnuFilePrint->trigger();
    EXPECT_TRUE(script.finished());
    const QString pdf = printers.fake().outputOf(0);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    if (!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        info.waitForFinished(60000);
        EXPECT_TRUE(QString::fromLocal8Bit(info.readAll())
                        .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    }
}

// F1 records a shot into the seismogram workspace, in both languages, the
// workspace maximised as a new program has it and at its designed size: the
// workspace, where the user works now, lies in front of the main window it
// disabled and is the active window, after its file-name window and after a
// click on the main window, and both lie wholly on the screen.
TEST_F(DesktopRuns, AfterF1TheSeismogramsLieInFrontOfTheDisabledMainWindow) {
    const struct {
        int language;
        int window;
    } runs[] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (const auto &run : runs) {
        SCOPED_TRACE(
            QStringLiteral("language %1, window %2").arg(run.language).arg(run.window).toStdString());
        ModuleOrva::State s;
        FormMain *w = startOnTheSimulator(
            s, {}, QStringLiteral("Window=%1\r\nFile name required=1\r\n").arg(run.window), run.language);
        if (IsSkipped())
            return;
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(s.globalSystem->connected());
        m_mainWindowCovered = false;
        // The main window moved aside, as a user may have it, so that part of
        // it shows beside the workspace at its designed size.
        if (run.window == 0)
            toBottomRight(w);
        {
            RealBoxes real(&dialogs);
            BoxAnswerer boxes(100);
            MDIFrmGraphic *frame = recordWithF1(
                w, s,
                inLanguage(QStringLiteral("f1-seismograms-in-front-window%1").arg(run.window), run.language));
            if (IsSkipped())
                return;
            ASSERT_NE(frame, nullptr) << titlesOf(boxes.seen).join(" | ").toStdString();
        }
        // At its designed size the workspace leaves part of the main window to click.
        if (run.window == 0)
            EXPECT_FALSE(m_mainWindowCovered) << "nowhere to click on the main window";
        MDIFrmGraphic::instance(false)->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->isEnabled(); }, 30000));
        leave(w);
    }
}

// The window manager's close (the close box, Alt+F4, the window menu) sent to
// the main window while the workspace disables it is refused: the program
// goes on, and the main window and the workspace with its recording stay open.
TEST_F(DesktopRuns, TheDisabledMainWindowRefusesTheWindowManagersClose) {
    ModuleOrva::State s;
    FormMain *w = startOnTheSimulator(s, {}, QStringLiteral("Window=0\r\nFile name required=1\r\n"));
    if (IsSkipped())
        return;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(s.globalSystem->connected());
    RealBoxes real(&dialogs);
    BoxAnswerer boxes(100);
    QPointer<MDIFrmGraphic> frame = recordWithF1(w, s, QStringLiteral("f1-before-close-request"));
    if (IsSkipped())
        return;
    ASSERT_NE(frame, nullptr) << titlesOf(boxes.seen).join(" | ").toStdString();
    ASSERT_EQ(frame->countOpenedChildren(), 1);
    ASSERT_FALSE(w->isEnabled());

    // The close request is seen by the main window; nothing closes.
    bool requested = false;
    struct CloseSeen : QObject {
        bool *seen;
        explicit CloseSeen(bool *s) : seen(s) {}
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::Close)
                *seen = true;
            return false;
        }
    } seen(&requested);
    w->windowHandle()->installEventFilter(&seen);
    ASSERT_TRUE(xinput::closeRequest(w->winId()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return requested; }, 10000)) << "the close request never came";
    w->windowHandle()->removeEventFilter(&seen);
    QTest::qWait(0);
    EXPECT_TRUE(w->isVisible()) << "the main window closed";
    ASSERT_FALSE(frame.isNull()) << "the workspace closed";
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->countOpenedChildren(), 1);
    EXPECT_FALSE(w->isEnabled());
    expectInFrontAndActive(frame);
    screenshot(frame, QStringLiteral("workspace-after-close-request"));

    frame->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->isEnabled(); }, 30000));
    leave(w);
}

// A box whose text wraps anew once it is shown (a long path in a few lines)
// changes its size while the window manager is still framing it: each one
// still opens over its window and wholly on the screen, its title bar too.
TEST_F(DesktopRuns, BoxesThatChangeSizeAsTheyShowOpenOverTheirWindowWhollyOnTheScreen) {
    ASSERT_TRUE(xinput::available());
    // As the program starts: every window's captions are fitted once shown,
    // which sizes a box's wrapped text anew.
    ModuleControls::fitCaptionsOfEveryWindow();
    RealBoxes real(&dialogs);
    QDialog owner;
    owner.setWindowTitle(QStringLiteral("Rapporto"));
    owner.resize(642, 399);
    owner.show();
    waitForFrame(&owner);
    ASSERT_TRUE(QTest::qWaitFor([&] { return xinput::isActive(&owner); }, 10000));
    // A window manager slow to frame each box: the box's last change of size
    // reaches it before the box has a frame.
    xinput::SlowWindowManager slow([](QObject *o) { return qobject_cast<QMessageBox *>(o) != nullptr; });
    int shown = 0;
    for (int i = 0; i < 16; ++i) {
        const QString pdf = home.file(
            QStringLiteral("recordings/2026-12-15_07-22-44%1.pdf").arg(QString(i * 3, QLatin1Char('x'))));
        const QString title = i % 2 ? QStringLiteral("Creazione PDF") : QStringLiteral("Create PDF");
        QPointer<QMessageBox> box;
        Script answer({{[&] {
                            box = framedModal<QMessageBox>();
                            return box != nullptr;
                        },
                        [&] {
                            ++shown;
                            expectWhollyOnScreen(box);
                            expectOver(box, &owner);
                            // Return goes where the keyboard is: the box, once active.
                            ASSERT_TRUE(QTest::qWaitFor([&] { return box && xinput::isActive(box); }, 10000))
                                << "box " << shown << " never became the active window";
                            ASSERT_TRUE(xinput::key(xinput::kReturn));
                        }}},
                      20000, [] {
                          if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                              modal->reject();
                      });
        Dialogs::msgBox(ReportHeader::notOpenedText(pdf, static_cast<int16_t>(i % 2)), Dialogs::vbExclamation,
                        title);
        ASSERT_TRUE(answer.finished()) << "box " << i << " was not answered";
    }
    EXPECT_EQ(shown, 16);
    EXPECT_EQ(slow.held(), 16);
}
