// The program's runs against the instrument simulator on a real desktop, with
// Qt's own message boxes answered as a user answers them: a series in the
// seismogram workspace and an export from it, after which the workspace is the
// active window again; and a whole H/V measurement (recognition, three
// recordings, the joined recording, SAF and the curve) with its window open,
// while the acquisition monitors close themselves under the boxes.
#include "DesktopFixture.h"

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

namespace {

// Message and input boxes are Qt's own; a file dialog takes the name it offers.
class RealBoxes : public Dialogs::DialogService {
public:
    explicit RealBoxes(Dialogs::DialogService *previous) : m_previous(previous) {
        Dialogs::setService(nullptr);
        m_qt = &Dialogs::service();
        Dialogs::setService(this);
    }
    ~RealBoxes() override { Dialogs::setService(m_previous); }

    int message(const QString &text, int buttons, const QString &title) override {
        return m_qt->message(text, buttons, title);
    }
    std::optional<QString> input(const QString &prompt, const QString &title,
                                 const QString &defaultText) override {
        return m_qt->input(prompt, title, defaultText);
    }
    QString openFile(const Dialogs::FileDialogRequest &r) override { return offered(r); }
    QStringList openFiles(const Dialogs::FileDialogRequest &r) override { return {offered(r)}; }
    QString saveFile(const Dialogs::FileDialogRequest &r) override { return offered(r); }
    QString folder(const Dialogs::FileDialogRequest &r) override { return r.folder; }

private:
    static QString offered(const Dialogs::FileDialogRequest &r) {
        if (r.folder.isEmpty() || QFileInfo(r.fileName).isAbsolute())
            return r.fileName;
        return r.folder + QLatin1Char('/') + r.fileName;
    }
    Dialogs::DialogService *m_previous;
    Dialogs::DialogService *m_qt = nullptr;
};

// Answers every message box once it is framed on the screen, after holding it
// up for a while as a user reading it would, with its default button.
class BoxAnswerer : public QObject {
public:
    struct Box {
        QString title;
        QString text;
        QPointer<QWidget> owner;
        QString ownerClass;
    };

    explicit BoxAnswerer(int holdMs) : m_holdMs(holdMs) {
        connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_timer.start(20);
    }
    std::vector<Box> seen;

private:
    void look() {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(top);
            if (!box || !box->isVisible() || !box->windowHandle() ||
                box->windowHandle()->frameMargins().isNull())
                continue;
            if (box != m_current) {
                m_current = box;
                m_shownFor.start();
                QWidget *owner = box->parentWidget();
                seen.push_back({box->windowTitle(), box->text(), owner,
                                owner ? QString::fromLatin1(owner->metaObject()->className()) : QString()});
            }
            if (m_shownFor.elapsed() < m_holdMs)
                return;
            QAbstractButton *button = box->defaultButton();
            if (!button && !box->buttons().isEmpty())
                button = box->buttons().first();
            if (button)
                button->click();
            return;
        }
    }

    int m_holdMs;
    QTimer m_timer;
    QPointer<QMessageBox> m_current;
    QElapsedTimer m_shownFor;
};

QStringList titlesOf(const std::vector<BoxAnswerer::Box> &boxes) {
    QStringList titles;
    for (const auto &b : boxes)
        titles << b.title + QStringLiteral(": ") + b.text + QStringLiteral(" (over ") + b.ownerClass +
                      QLatin1Char(')');
    return titles;
}

class DesktopRuns : public DesktopTest {
protected:
    void TearDown() override {
        if (MDIFrmGraphic *frame = MDIFrmGraphic::instance(false)) {
            frame->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ModuleHV::closeForm(QStringLiteral("FrmHV"));
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<frmConfiguration *>(top) || qobject_cast<FormGraphic *>(top))
                top->deleteLater();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleSeriale::setRecognitionWindowFactory({});
        DesktopTest::TearDown();
    }

    // The program started on the simulator, its three modules in the
    // configuration and recognised through the recognition window.
    FormMain *
    startOnTheSimulator(ModuleOrva::State &s, const QStringList &extra = {},
                        const QString &display = QStringLiteral("Window=0\r\nFile name required=0\r\n")) {
        QStringList args{QStringLiteral("--modules"), QStringLiteral("1-3:02.50")};
        if (!sim.start(args + extra)) {
            ADD_FAILURE() << sim.errorText().toStdString();
            return nullptr;
        }
        work = home.file(QStringLiteral("recordings"));
        QDir().mkpath(work);
        // With the window table filled, the real recognition window opens.
        FormMain *w = startWithWindows(
            s, 0,
            QStringLiteral("Communication port=TCP/IP\r\nRemote Host=127.0.0.1\r\nRemote Port=%1\r\n"
                           "WorkFolder=%2\r\n")
                    .arg(sim.tcpPort())
                    .arg(work) +
                display);
        while (w->configuration().getNumberOfChannels() < 3)
            w->CmdAggiungi->click();
        dialogs.answerMessage(Dialogs::vbYes); // the channels' versions from the modules
        QPointer<FormSystem> form;
        Script script({{[&] {
                            form = framedModal<FormSystem>();
                            return form && !form->isRunning() && s.globalSystem->connected();
                        },
                        [&] { form->cmdExit->click(); }}},
                      60000);
        w->cmdConnect->click(); // returns when the window has closed
        EXPECT_TRUE(script.finished());
        EXPECT_TRUE(s.globalSystem->connected());
        w->configuration().setStartFromPc(true);
        return w;
    }

    testsupport::SimulatorLauncher sim;
    QString work;
};

} // namespace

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

namespace {

// The window the window manager stacks highest among the program's shown
// windows, read from the root window's stacking list as another client sees it.
QWidget *topmostWindow() {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    if (!xprop.waitForStarted(10000))
        return nullptr;
    if (!QTest::qWaitFor([&] { return xprop.state() == QProcess::NotRunning; }, 20000))
        return nullptr;
    const QString text = QString::fromLatin1(xprop.readAllStandardOutput());
    const QStringList ids = text.section(QLatin1Char('#'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (auto it = ids.crbegin(); it != ids.crend(); ++it) {
        bool ok = false;
        const WId id = it->trimmed().toULongLong(&ok, 16);
        for (QWidget *top : QApplication::topLevelWidgets())
            if (ok && top->isVisible() && top->internalWinId() == id)
                return top;
    }
    return nullptr;
}

QString nameOf(const QWidget *w) {
    return w ? QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") + w->windowTitle() +
                   QLatin1Char('"')
             : QStringLiteral("none");
}

} // namespace

// F1 records a shot into the seismogram workspace: the workspace, where the
// user works now, lies in front of the main window it disabled, and both lie
// wholly on the screen.
TEST_F(DesktopRuns, AfterF1TheSeismogramsLieInFrontOfTheDisabledMainWindow) {
    ModuleOrva::State s;
    // The workspace maximised and a name asked for each recording, as a new
    // program has them.
    FormMain *w = startOnTheSimulator(s, {}, QStringLiteral("Window=1\r\nFile name required=1\r\n"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(s.globalSystem->connected());
    w->configuration().setSamplingNumber(1);
    RealBoxes real(&dialogs);
    BoxAnswerer boxes(100);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_F1);
    MDIFrmGraphic *frame = MDIFrmGraphic::instance(false);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return s.acquisitionCounter == 1 && !MDIFrmGraphic::model().samplingInProgress(); }, 180000))
        << titlesOf(boxes.seen).join(" | ").toStdString();
    waitForFrame(frame);
    EXPECT_FALSE(w->isEnabled());
    QWidget *top = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (top = topmostWindow()) == frame; }, 10000))
        << "in front: " << nameOf(top).toStdString();
    // A click on the disabled main window raises it as far as the window
    // manager lets it: the workspace stays in front.
    w->raise();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return (top = topmostWindow()) == frame; }, 10000))
        << "in front after the main window was raised: " << nameOf(top).toStdString();
    screenshot(frame, QStringLiteral("f1-seismograms-in-front"));
    for (QWidget *window : {static_cast<QWidget *>(w), static_cast<QWidget *>(frame)}) {
        const QRect f = window->windowHandle()->frameGeometry();
        EXPECT_TRUE(window->screen()->availableGeometry().contains(f))
            << nameOf(window).toStdString() << " framed at " << f.x() << "," << f.y() << " " << f.width()
            << "x" << f.height();
    }
}
