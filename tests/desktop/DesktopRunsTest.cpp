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
#include "ModuleConversion.h"
#include "ModuleHVWindows.h"
#include "frmConfiguration.h"
#include "frmDatiAcquisizione.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>

using namespace desktop;

// A box asked for by the workspace belongs to it: once it is answered, the
// workspace is the active window again, not the main window it disabled.
TEST_F(DesktopRuns, AfterASeriesAndAfterAnExportTheWorkspaceIsTheActiveWindow) {
    ModuleOrva::State s;
    FormMain *w = startOnTheSimulator(s);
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

// F1 records a shot into the seismogram workspace, in both languages: the
// workspace, where the user works now, lies in front of the main window it
// disabled, and both lie wholly on the screen.
TEST_F(DesktopRuns, AfterF1TheSeismogramsLieInFrontOfTheDisabledMainWindow) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        ModuleOrva::State s;
        // The workspace maximised and a name asked for each recording, as a new
        // program has them.
        FormMain *w =
            startOnTheSimulator(s, {}, QStringLiteral("Window=1\r\nFile name required=1\r\n"), language);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(s.globalSystem->connected());
        {
            RealBoxes real(&dialogs);
            BoxAnswerer boxes(100);
            ASSERT_NE(recordWithF1(w, s, inLanguage(QStringLiteral("f1-seismograms-in-front"), language)),
                      nullptr)
                << titlesOf(boxes.seen).join(" | ").toStdString();
        }
        MDIFrmGraphic::instance(false)->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->isEnabled(); }, 30000));
        leave(w);
    }
}
