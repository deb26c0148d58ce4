// Every window of the program on a real desktop, in both languages: its frame
// on the screen, each caption painted whole inside its control, the title
// whole in the title bar, and a screenshot of each for the build's artefacts.
// The viewer with its labels hidden and channels along the vertical axis shows
// the first milliseconds of its traces, alone and tiled in the workspace.
#include "ConnectByHand.h"
#include "FailedSteps.h"
#include "WindowChecks.h"
#include "XInput.h"

#include "ClassEvents.h"
#include "FormFileManagement.h"
#include "FormGraphic.h"
#include "FormSetupInstrument.h"
#include "FrmAcquisitionReport.h"
#include "FrmHV.h"
#include "FrmStacking.h"
#include "FrmUpdateExe.h"
#include "MDIFrmGraphic.h"
#include "ModuleControls.h"
#include "ModuleFormSave.h"
#include "ModuleGrafica.h"
#include "ModuleHVWindows.h"
#include "PictureBox.h"
#include "frmConfiguration.h"
#include "frmSalva.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>

using namespace desktop;

namespace {

// Notes every paint of a status bar's panel that lies partly outside its bar:
// what a user would see of a panel laid out wrong, however briefly.
class PanelPaints : public QObject {
public:
    PanelPaints() { qApp->installEventFilter(this); }
    ~PanelPaints() override { qApp->removeEventFilter(this); }
    QStringList outside;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            auto *panel = qobject_cast<QLabel *>(watched);
            QWidget *bar = panel ? panel->parentWidget() : nullptr;
            if (bar && qobject_cast<QStatusBar *>(bar) && !bar->rect().contains(panel->geometry()))
                outside << QStringLiteral("\"%1\" at %2..%3 in a bar %4 wide")
                               .arg(panel->text())
                               .arg(panel->x())
                               .arg(panel->x() + panel->width())
                               .arg(bar->width());
        }
        return false;
    }
};

constexpr int kSps = 2000;
constexpr int kSamples = 1000;   // 0.5 s
constexpr int kSpikeSample = 10; // 5 ms
constexpr int kChannels = 6;

// A recording whose every channel holds a small ripple and, at 5 ms, a spike.
QString writeSpikeRecording(const QString &path) {
    ClassFileOrvano r;
    r.setTypeAsAcquisition();
    r.setData(QStringLiteral("05/03/2014"));
    r.setOra(QStringLiteral("14:07:09"));
    r.setSps(kSps);
    r.setLabel(QStringLiteral("Spike"));
    r.setShotX(QStringLiteral("-5"));
    r.setShotY(QStringLiteral("0"));
    r.setShotZ(QStringLiteral("0"));
    r.initialize(kChannels, kSamples);
    for (int c = 1; c <= kChannels; ++c) {
        const auto ch = static_cast<int16_t>(c);
        r.setAbilitato(ch, true);
        r.setCoordinataX(ch, QString::number((c - 1) * 2.5));
        r.setCoordinataY(ch, QStringLiteral("0"));
        r.setCoordinataZ(ch, QStringLiteral("0"));
        r.setRitardo(ch, QStringLiteral("0"));
        r.setGuadagno(ch, QStringLiteral("24"));
        r.setInvertito(ch, QStringLiteral("No"));
        auto s = r.channelSamples(ch);
        for (int i = 0; i < kSamples; ++i)
            s[static_cast<size_t>(i)] = i == kSpikeSample ? 4000 : (i % 40) - 20;
    }
    r.setNome(path);
    EXPECT_TRUE(r.crea());
    EXPECT_TRUE(r.Scrivi());
    return path;
}

// The most rows of channel 1's band (the bottom band with channels along the
// vertical axis) that one column of the trace picture from `from` to `to`
// shows ink in, as the screen shows it (the background is light grey).
int inkInBottomBand(PictureBox *traces, int from, int to) {
    const int band = traces->height() / kChannels;
    const QPoint top = traces->mapToGlobal(QPoint(from, traces->height() - band));
    const QImage shot = traces->screen()->grabWindow(0, top.x(), top.y(), to - from + 1, band).toImage();
    int most = 0;
    for (int x = 0; x < shot.width(); ++x) {
        int ink = 0;
        for (int y = 0; y < shot.height(); ++y)
            ink += qGray(shot.pixel(x, y)) < 210 ? 1 : 0; // faint anti-aliased ink included
        most = std::max(most, ink);
    }
    return most;
}

// The spike at 5 ms shows on the screen where the picture draws it: a column
// of ink across channel 1's band, where a column later in the trace has only
// the ripple's few pixels.
void expectSpikeShown(FormGraphic *viewer, const QString &name) {
    PictureBox *p = viewer->graSample;
    ASSERT_TRUE(waitUntil([&] { return p->isVisible() && p->width() > 50; })) << name.toStdString();
    const int band = p->height() / kChannels;
    // Where the spike stands: the line's anti-aliasing and the picture's own
    // rounding move it by a pixel or two; the pick line at 0 ms stays out.
    const int spike =
        static_cast<int>(std::lround(static_cast<double>(kSpikeSample) * (p->width() - 1) / (kSamples - 1)));
    const int from = std::max(3, spike - 3), to = spike + 4;
    // The window manager and the picture's repaint land when they land: wait
    // for the spike to show, and fail when it never does.
    int best = 0;
    const bool shown = waitUntil(
        [&] {
            best = inkInBottomBand(p, from, to);
            return best >= band / 4; // the spike climbs half a band
        },
        10000);
    EXPECT_TRUE(shown) << name.toStdString() << ": the spike at 5 ms (x " << spike << " of " << p->width()
                       << ") is not on the screen (" << best << " rows of ink in a band of " << band
                       << "); the picture starts at " << p->mapTo(p->window(), QPoint(0, 0)).x();
    // Between two grid lines later in the trace only the ripple shows.
    const int later = static_cast<int>(std::lround(550.0 * (p->width() - 1) / (kSamples - 1)));
    EXPECT_LT(inkInBottomBand(p, later - 3, later + 4), band / 4) << name.toStdString();
}

class DesktopWindowsTest : public DesktopTest {
protected:
    void TearDown() override {
        if (MDIFrmGraphic *frame = MDIFrmGraphic::instance(false)) {
            frame->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        for (FormGraphic *w : FormGraphic::openWindows())
            delete w;
        ModuleFormSave::setSaveDialog(nullptr);
        DesktopTest::TearDown();
    }

    // The program as a user starts it in `language`, with its captions fitted
    // as the program fits them and the work folder `work`.
    FormMain *startIn(ModuleOrva::State &s, int language, const QString &more = QString()) {
        ModuleControls::fitCaptionsOfEveryWindow();
        work = home.file(QStringLiteral("recordings"));
        QDir().mkpath(work);
        FormMain *w = startWithWindows(s, language, QStringLiteral("WorkFolder=%1\r\n").arg(work) + more);
        installSaveDialog();
        return w;
    }

    // Opens a modal window with `open`, checks it once it is framed, then
    // closes it with Esc where the focus is, as a user would.
    void checkModal(QWidget *owner, const QString &name, const std::function<void()> &open,
                    const std::function<void(QWidget *)> &more = {}) {
        QPointer<QWidget> dialog;
        bool checked = false;
        int presses = 0;
        Script script({{[&] {
                            dialog = framedModal<QWidget>();
                            return dialog && dialog != owner;
                        },
                        [&] {
                            checkWindow(dialog, name);
                            if (more)
                                more(dialog);
                            checked = true;
                        }},
                       {[&] {
                            if (!dialog || !dialog->isVisible())
                                return true;
                            if (presses++ % 50 == 0) {
                                QWidget *target =
                                    dialog->focusWidget() ? dialog->focusWidget() : dialog.data();
                                QTest::keyClick(target, Qt::Key_Escape);
                            }
                            return false;
                        },
                        {}}},
                      60000);
        open();
        EXPECT_TRUE(waitUntil([&] { return script.finished(); })) << name.toStdString() << " not checked";
        EXPECT_TRUE(checked) << name.toStdString();
    }

    // F1 with a series of two against the simulator, in `language`: the
    // sampling window is checked while it samples, then the run is broken.
    void checkSamplingWindowOfASeries(int language);

    QString work;
};

} // namespace

// The Italian instrument setup on a small screen, opened from the Setup
// menu with the pointer: its "Suono del PC" box shows "Nessuno" whole in its
// field beside the drop-down arrow, as the screen paints it, and so would
// every longer item it holds.
TEST_F(DesktopWindowsTest, InstrumentSetupSoundBoxShowsItsItemWholeInItalian) {
    ASSERT_TRUE(xinput::available());
    ModuleOrva::State s;
    FormMain *w = startIn(s, 1);
    QPointer<FormSetupInstrument> setup;
    bool checked = false;
    Script script(
        {{[&] { return (setup = framedModal<FormSetupInstrument>()) != nullptr; },
          [&] {
              // Its captions fitted, as they are once it has shown.
              checkWindow(setup, QStringLiteral("instrument-setup-sound-italian"));
              QComboBox *box = setup->CboSuono;
              QStyleOptionComboBox option;
              option.initFrom(box);
              option.editable = box->isEditable();
              option.frame = box->hasFrame();
              const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, box);
              EXPECT_EQ(box->currentText(), QStringLiteral("Nessuno"));
              EXPECT_EQ(painted::visibleText(painted::paintedTexts(box), field), QStringLiteral("Nessuno"))
                  << "a box " << box->width() << " pixels wide, its field " << field.width();
              for (int i = 0; i < box->count(); ++i)
                  EXPECT_LE(box->fontMetrics().horizontalAdvance(box->itemText(i)) + 2, field.width())
                      << box->itemText(i).toStdString();
              checked = true;
              EXPECT_TRUE(xinput::click(setup->CmdAnnulla));
          }},
         {[&] { return !setup || !setup->isVisible(); }, {}}},
        60000, [&] {
            if (setup)
                setup->reject();
        });
    EXPECT_TRUE(xinput::chooseFromMenuBar(w->menuBar(), w->mnuSetupInstrument));
    EXPECT_TRUE(waitUntil([&] { return script.finished(); }, 70000)) << "stopped at step " << script.done();
    EXPECT_TRUE(checked);
    stop(w);
}

TEST_F(DesktopWindowsTest, TheMainWindowAndItsDialogsFitTheirCaptions) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        ModuleOrva::State s;
        FormMain *w = startIn(s, language);
        w->CmdAggiungi->click();
        checkWindow(w, inLanguage(QStringLiteral("main-window"), language));
        const std::pair<const char *, QAction *> menus[] = {{"file-settings", w->mnuSetupfile},
                                                            {"instrument-setup", w->mnuSetupInstrument},
                                                            {"graphic-setup", w->mnuSetupWaveformdisplay},
                                                            {"recording-setup", w->mnuSetupRecording},
                                                            {"language", w->mnuSetupProgramLanguage},
                                                            {"about", w->mnuAboutAbout}};
        for (const auto &[name, menu] : menus) {
            QAction *action = menu;
            const QString shown = inLanguage(QString::fromLatin1(name), language);
            // The setup's red warnings wrap onto several lines.
            checkModal(
                w, shown, [action] { action->trigger(); },
                [shown](QWidget *dialog) { expectWrappedLabelsWhole(dialog, shown); });
        }
        checkModal(w, inLanguage(QStringLiteral("system-status"), language),
                   [w] { w->cmdHealthSystem->click(); });
        checkModal(w, inLanguage(QStringLiteral("gains"), language),
                   [w] { w->gridChannels_modifyCell(1, 1, 3); });
        checkModal(w, inLanguage(QStringLiteral("channel-positions"), language),
                   [w] { w->gridChannels_modifyCell(1, 2, 4); });
        dialogs.answerMessage(Dialogs::vbNo); // the changed configuration is not saved
        stop(w);
    }
}

TEST_F(DesktopWindowsTest, FileManagementTheSaveDialogAndStackingFitTheirCaptions) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        ModuleOrva::State s;
        FormMain *w = startIn(s, language);
        writeSpikeRecording(QDir(work).filePath(QStringLiteral("shot-with-a-long-name_0103.orv")));
        // F3 opens the file-management window over the work folder.
        checkModal(w, inLanguage(QStringLiteral("file-management"), language),
                   [w] { w->CmdVisual->click(); });
        // The save dialog as every export shows it.
        checkModal(w, inLanguage(QStringLiteral("save-dialog"), language), [&] {
            ModuleFormSave::selectFileNameToSave(QDir(work).filePath(QStringLiteral("export_SEGY.sgy")),
                                                 QStringLiteral("*.sgy"), QStringLiteral(".sgy"), false,
                                                 static_cast<int16_t>(language), true);
        });
        // F2 opens the stacking window; its list shows file names.
        checkModal(
            w, inLanguage(QStringLiteral("stacking"), language), [w] { w->CmdAutostacking->click(); },
            [](QWidget *window) {
                auto *stacking = qobject_cast<FrmStacking *>(window);
                ASSERT_NE(stacking, nullptr);
                const QList<painted::TextItem> items = painted::paintedTexts(stacking->grdStackingFiles);
                QHeaderView *header = stacking->grdStackingFiles->horizontalHeader();
                for (int col = 0; col < stacking->grdStackingFiles->cols(); ++col) {
                    const QRect cell(header->mapTo(stacking->grdStackingFiles, QPoint(0, 0)) +
                                         QPoint(header->sectionViewportPosition(col), 0),
                                     QSize(header->sectionSize(col), header->height()));
                    EXPECT_EQ(painted::visibleText(items, cell),
                              stacking->grdStackingFiles->textMatrix(0, col).trimmed())
                        << "header " << col;
                }
            });
        stop(w);
    }
}

TEST_F(DesktopWindowsTest, HvWindowsAcquisitionMonitorAndUpdateFitTheirCaptions) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        ModuleOrva::State s;
        FormMain *w = startIn(s, language);
        // Tools > H/V > New: the H/V configuration, over the disabled main window.
        w->mnuHvNew->trigger();
        frmConfiguration *configuration = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *c = qobject_cast<frmConfiguration *>(top); c && c->isVisible())
                    configuration = c;
            return configuration != nullptr;
        }));
        EXPECT_EQ(configuration->windowTitle(), QStringLiteral("HV configuration"));
        checkWindow(configuration, inLanguage(QStringLiteral("hv-configuration"), language));
        configuration->cmdCancel->click();
        ASSERT_TRUE(waitUntil([&] { return w->isEnabled(); }));

        // The real-time H/V window as the run opens it (its texts exist in English only).
        FrmHV *hv = ModuleHV::initializeFormHv(work, 500, false);
        hv->show();
        checkWindow(hv, inLanguage(QStringLiteral("hv-window"), language));
        expectWrappedLabelsWhole(hv, inLanguage(QStringLiteral("hv-window"), language));
        hv->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The acquisition monitor of a series, second recording of three.
        ClassEvents events;
        const std::vector<double> lengths{90, 90, 60};
        QPointer<FrmAcquisitionReport> report = new FrmAcquisitionReport;
        report->setAttribute(Qt::WA_DeleteOnClose);
        report->initialize(language, s.globalCommunication, &events, 90, &lengths, 2);
        report->showNonModal();
        checkWindow(report, inLanguage(QStringLiteral("acquisition-monitor"), language));
        report->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete report.data();

        // "? > Update" downloading from a server that refuses: the window stays
        // with its error until it is closed.
        QPointer<FrmUpdateExe> update = new FrmUpdateExe(w);
        update->DownloadFile(QStringLiteral("http://127.0.0.1:1/ORVANO1.DAT"), home.file("ORVANO1.DAT"),
                             false, language);
        if (update && update->isVisible()) {
            checkWindow(update, inLanguage(QStringLiteral("update"), language));
            update->close();
        }
        delete update.data();
        stop(w);
    }
}

TEST_F(DesktopWindowsTest, AViewerWithoutLabelsShowsTheFirstMillisecondsAloneAndTiled) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        ModuleOrva::State s;
        // The settings that hide the labels and run the channels down the vertical axis.
        FormMain *w =
            startIn(s, language, QStringLiteral("Show label=0\r\nCanali su asse X=0\r\nWindow=1\r\n"));
        QStringList files;
        for (int i = 1; i <= 3; ++i)
            files << writeSpikeRecording(QDir(work).filePath(QStringLiteral("spike_%1.orv").arg(i)));

        // Stand-alone, maximised.
        ModuleGrafica::openWaveformInNormalForm(files[0], false, 0, false, false, false, true, true, false,
                                                true, false, work, std::nullopt, language, true);
        ASSERT_FALSE(FormGraphic::openWindows().isEmpty());
        FormGraphic *alone = FormGraphic::openWindows().last();
        checkWindow(alone, inLanguage(QStringLiteral("viewer"), language));
        expectSpikeShown(alone, QStringLiteral("stand-alone viewer"));
        alone->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // One, two and three children tiled side by side in the workspace.
        MDIFrmGraphic::model().workFolder = work;
        MDIFrmGraphic *frame = MDIFrmGraphic::instance(true);
        frame->initialize(language);
        frame->show();
        PanelPaints paints;
        for (int n = 1; n <= 3; ++n) {
            MDIFrmGraphic::environment().openChildren(files[n - 1], work, language);
            frame->arrangeChildForms(2, false);
            ASSERT_TRUE(waitUntil([&] { return frame->countOpenedChildren() == n; }));
            // The children tiled first: their captions are checked at the size they take.
            for (QMdiSubWindow *sub : frame->area()->subWindowList()) {
                auto *child = qobject_cast<FormGraphic *>(sub->widget());
                ASSERT_NE(child, nullptr);
                ASSERT_TRUE(waitUntil([&] { return child->graSample->width() < frame->width() / n + 5; }));
            }
            checkWindow(frame, inLanguage(QStringLiteral("workspace-%1-children").arg(n), language));
            for (QMdiSubWindow *sub : frame->area()->subWindowList()) {
                auto *child = qobject_cast<FormGraphic *>(sub->widget());
                expectSpikeShown(child, QStringLiteral("%1 of %2 tiled").arg(child->nomefile()).arg(n));
            }
        }
        // No panel was ever painted outside its status bar while the children were tiled.
        EXPECT_TRUE(paints.outside.isEmpty()) << paints.outside.join(QStringLiteral("; ")).toStdString();
        frame->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        stop(w);
    }
}

// The channel strip above the traces (light green for each channel that
// recorded well) spans the whole row of each child again after every
// arrangement of its Window menu.
TEST_F(DesktopWindowsTest, TheChannelStripFollowsEveryArrangementOfTheWorkspace) {
    ModuleOrva::State s;
    // The channels along the horizontal axis: the strip is a row above the traces.
    FormMain *w = startIn(s, 0, QStringLiteral("Canali su asse X=1\r\n"));
    MDIFrmGraphic::model().workFolder = work;
    MDIFrmGraphic *frame = MDIFrmGraphic::instance(true);
    frame->initialize(0);
    frame->show();
    for (int n = 1; n <= 3; ++n) {
        MDIFrmGraphic::environment().openChildren(
            writeSpikeRecording(QDir(work).filePath(QStringLiteral("strip_%1.orv").arg(n))), work, 0);
        frame->arrangeChildForms(2, false);
        ASSERT_TRUE(waitUntil([&] { return frame->countOpenedChildren() == n; }));
    }
    waitForFrame(frame);
    // Every channel's cell, one after the other along the strip, is light green.
    // What the screen shows of the strip: light green from one end to the
    // other, each channel's middle included.
    const auto stripWhole = [](FormGraphic *child) {
        PictureBox *strip = child->graErrori;
        const QRect inside = strip->contentsRect().adjusted(1, 1, -1, -1);
        if (inside.width() < kChannels * 4)
            return false;
        const QPoint at = strip->mapToGlobal(inside.topLeft());
        const QImage shown =
            strip->screen()->grabWindow(0, at.x(), at.y(), inside.width(), inside.height()).toImage();
        QList<int> xs{2, shown.width() - 3};
        for (int c = 1; c <= kChannels; ++c)
            xs << (2 * c - 1) * shown.width() / (2 * kChannels);
        for (int x : xs)
            if (shown.pixelColor(x, shown.height() / 2) != QColor(0, 255, 0))
                return false;
        return true;
    };
    const struct {
        const char *name;
        QAction *FormGraphic::*action;
    } arrangements[] = {{"Cascade", &FormGraphic::mnuArrangeCascade},
                        {"Horizontal", &FormGraphic::mnuArrangeHorizontal},
                        {"Vertical", &FormGraphic::mnuArrangeVertical},
                        {"Cascade again", &FormGraphic::mnuArrangeCascade}};
    for (const auto &arrangement : arrangements) {
        SCOPED_TRACE(arrangement.name);
        auto *active = qobject_cast<FormGraphic *>(frame->area()->subWindowList().last()->widget());
        ASSERT_NE(active, nullptr);
        (active->*arrangement.action)->trigger();
        waitForLayouts(frame);
        const QList<QMdiSubWindow *> stacked = frame->area()->subWindowList(QMdiArea::StackingOrder);
        for (qsizetype i = 0; i < stacked.size(); ++i) {
            auto *child = qobject_cast<FormGraphic *>(stacked[i]->widget());
            ASSERT_NE(child, nullptr);
            // A strip under a cascaded window in front of it does not show.
            const QRect strip(child->graErrori->mapTo(frame->area(), QPoint(0, 0)), child->graErrori->size());
            bool covered = false;
            for (qsizetype k = i + 1; k < stacked.size(); ++k)
                covered = covered || stacked[k]->geometry().intersects(strip);
            if (covered)
                continue;
            EXPECT_TRUE(waitUntil([&] { return stripWhole(child); }, 10000))
                << child->nomefile().toStdString() << ": a strip drawn " << child->graErrori->image().width()
                << " pixels wide in a control " << child->graErrori->width() << " wide";
        }
        screenshot(frame, QStringLiteral("workspace-strip-%1")
                              .arg(QString::fromLatin1(arrangement.name))
                              .replace(QLatin1Char(' '), QLatin1Char('-')));
    }
    frame->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    stop(w);
}

void DesktopWindowsTest::checkSamplingWindowOfASeries(int language) {
    // A simulated instrument that samples for half a minute after the shot: the
    // sampling window stays up until the test has checked it and breaks the run.
    testsupport::SimulatorLauncher sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--modules"), QStringLiteral("1-3:02.50"),
                           QStringLiteral("--sample-time"), QStringLiteral("30000")}))
        << sim.errorText().toStdString();
    {
        ModuleOrva::State s;
        FormMain *w = startIn(s, language,
                              QStringLiteral("Communication port=TCP/IP\r\nRemote Host=127.0.0.1\r\n"
                                             "Remote Port=%1\r\nFile name required=0\r\nWindow=0\r\n")
                                  .arg(sim.tcpPort()));
        while (w->configuration().getNumberOfChannels() < 3)
            w->CmdAggiungi->click();
        if (!connectWithEveryModule(w, s, sim, dialogs, language, 3))
            return;
        w->configuration().setStartFromPc(true);
        w->configuration().setSamplingNumber(2);

        QPointer<QWidget> sampling;
        bool checked = false;
        // A step before the sampling that failed against the simulator.
        FailedSteps failed;
        Script script(
            {{[&] {
                  auto *form = framedModal<QWidget>();
                  if (!form || QString::fromLatin1(form->metaObject()->className()) != "frmTimeLeft")
                      return false;
                  auto *progress = form->findChild<QProgressBar *>();
                  // Sampling: the time left shows.
                  if (!progress || !progress->isVisible())
                      return false;
                  sampling = form;
                  return true;
              },
              [&] {
                  failed.stop(); // the break that follows is the test's
                  checkWindow(sampling, inLanguage(QStringLiteral("sampling"), language));
                  checked = true;
                  // Break the run: Esc where the focus is.
                  QTest::keyClick(sampling->focusWidget() ? sampling->focusWidget() : sampling.data(),
                                  Qt::Key_Escape);
              }}},
            120000);
        const auto from = testsupport::TimerLateness::now();
        const int line = int(sim.outputLines().size());
        w->CmdAuto->click();
        EXPECT_TRUE(waitUntil(
            [&] { return script.finished() || (!failed.texts.isEmpty() && failed.allClosed()); }, 120000));
        if (!noStepFailed(failed, sim, from, line))
            return;
        EXPECT_TRUE(checked);
        // The series ends broken; the workspace goes once nothing samples.
        EXPECT_TRUE(waitUntil([&] { return !MDIFrmGraphic::model().samplingInProgress(); }, 60000));
        if (MDIFrmGraphic *frame = MDIFrmGraphic::instance(false)) {
            frame->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ASSERT_TRUE(waitUntil([&] { return w->isEnabled(); }, 30000));
        dialogs.answerMessage(Dialogs::vbNo); // the changed configuration is not saved
        stop(w);
    }
}

TEST_F(DesktopWindowsTest, TheSamplingWindowOfASeriesFitsItsCaptionsInEnglish) {
    checkSamplingWindowOfASeries(0);
}

TEST_F(DesktopWindowsTest, TheSamplingWindowOfASeriesFitsItsCaptionsInItalian) {
    checkSamplingWindowOfASeries(1);
}

// The seismogram workspace opened maximised fills the screen, also when the
// window manager takes the window only after the program has maximised it.
TEST_F(DesktopWindowsTest, TheMaximisedWorkspaceFillsTheScreenWhenTheWindowManagerIsSlow) {
    ModuleOrva::State s;
    FormMain *w = startIn(s, 0, QStringLiteral("Window=1\r\n"));
    ASSERT_EQ(s.settingWindow, 1);
    MDIFrmGraphic::model().workFolder = work;
    xinput::SlowWindowManager slow([](QObject *o) { return qobject_cast<MDIFrmGraphic *>(o) != nullptr; });
    for (int round = 1; round <= 6; ++round) {
        MDIFrmGraphic *frame = MDIFrmGraphic::instance(true);
        frame->initialize(0);
        frame->show();
        // With a recording in it, as after a shot (an empty one asks for files).
        MDIFrmGraphic::environment().openChildren(
            writeSpikeRecording(QDir(work).filePath(QStringLiteral("maximised_%1.orv").arg(round))), work, 0);
        ASSERT_TRUE(waitUntil([&] { return frame->countOpenedChildren() == 1; }));
        waitForFrame(frame);
        const QRect screen = frame->screen()->availableGeometry();
        QRect framed;
        EXPECT_TRUE(waitUntil([&] { return (framed = frameOnScreen(frame)) == screen; }, 10000))
            << "round " << round << ": framed at " << framed.x() << "," << framed.y() << " " << framed.width()
            << "x" << framed.height() << " on a screen " << screen.width() << "x" << screen.height()
            << (frame->isMaximized() ? " (maximised)" : " (not maximised)");
        frame->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(slow.held(), 6);
    stop(w);
}
