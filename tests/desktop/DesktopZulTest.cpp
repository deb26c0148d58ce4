// The ZUL analysis window under a real window manager, in both languages,
// opened through the viewer's hook as "Show ZUL elaboration" opens it: framed
// on the screen, its title and every caption whole (the filter frame, the
// tallest, shown; the narrow views' readouts of the channel under the mouse
// filled in), a screenshot of each; Escape on an unchanged chain closes it at
// once. And the user's road to it, F3, the viewer, its Utility menu, the
// window and its Depth window: under the pointer every status bar shows its
// readouts whole, at the size each window opens with and maximised.
#include "CaseGuard.h"
#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "FlexGrid.h"
#include "FormDepth.h"
#include "FormFileManagement.h"
#include "FormGraphic.h"
#include "FormZUL.h"
#include "MDIFrmGraphic.h"
#include "ModuleControls.h"
#include "ModuleGrafica.h"
#include "PictureBox.h"
#include "PictureInk.h"
#include "ReadoutChecks.h"
#include "UserSismogram.h"
#include "WindowChecks.h"
#include "XInput.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace desktop {
namespace {

// Each column title of the grid lies whole in the grid's inside, and fits its
// section, as the grid is scrolled now.
void expectTitlesWhole(FlexGrid *grid, const QString &name) {
    const QHeaderView *header = grid->horizontalHeader();
    const QFontMetrics fm(header->font());
    for (int c = 0; c < grid->cols(); ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
            continue;
        const QString title = grid->textMatrix(0, c);
        const int left = header->sectionViewportPosition(c), size = header->sectionSize(c);
        EXPECT_GE(left, 0) << name.toStdString() << ": \"" << title.toStdString() << "\" scrolled off by "
                           << -left;
        EXPECT_LE(left + size, header->viewport()->width())
            << name.toStdString() << ": " << title.toStdString();
        EXPECT_LE(fm.horizontalAdvance(title) + grid->titleTextMargin(), size)
            << name.toStdString() << ": " << title.toStdString();
    }
}

TEST_F(DesktopTest, ZulAnalysisWindowInBothLanguages) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        ModuleOrva::State s;
        FormMain *w = startWithWindows(s, language);
        ASSERT_TRUE(static_cast<bool>(ModuleGrafica::environment().openZulElaboration));
        auto shot = smallRecording(SmallRecording::Shot, 6);
        ClassOrvanoGraphic view;
        view.initializeGlobalParameters(true, true, true, false, 1);
        bool checked = false;
        onNextModal([&](QWidget *modal) {
            auto *z = qobject_cast<FormZUL *>(modal);
            ASSERT_NE(z, nullptr);
            z->cmdFilters->click();
            // The pointer over channel 3 of each view fills its readouts in.
            for (UserSismogram *view :
                 {z->UserSismogramOriginal, z->UserSismogramZULPositive, z->UserSismogramZULNegative}) {
                if (!view->isVisible())
                    continue;
                PictureBox *traces = view->tracePicture();
                ASSERT_TRUE(waitUntil([&] {
                    QTest::mouseMove(traces, QPoint(traces->width() * 5 / 12, traces->height() / 2));
                    return !view->channelStatusBar()->panelText(1).isEmpty() &&
                           !view->geometryStatusBar()->panelText(1).isEmpty();
                })) << "no readouts";
            }
            checkWindow(z, inLanguage(QStringLiteral("zul-analysis"), language));
            // Picks enough to bring the grid's scroll bar, the last one current:
            // the titles of the picks and of the applied functions stay whole.
            z->cmdPicks->click();
            for (int k = 1; k <= 9; ++k) {
                z->txtTime->setText(QString::number(40 * k));
                z->txtVelocity->setText(QString::number(1000 + 100 * k));
                z->cmdAddPick->click();
            }
            z->grdPicks->setCurrentCell(z->grdPicks->rowCount() - 1, 1);
            z->grdPicks->scrollTo(z->grdPicks->model()->index(z->grdPicks->rowCount() - 1, 1));
            QApplication::processEvents();
            EXPECT_GE(z->grdPicks->rowCount(), 9);
            expectTitlesWhole(z->grdPicks, QStringLiteral("picks"));
            expectTitlesWhole(z->grdHistory, QStringLiteral("history"));
            screenshot(z, inLanguage(QStringLiteral("zul-analysis-picks"), language));
            EXPECT_EQ(z->windowTitle(), QStringLiteral("ZUL"));
            EXPECT_EQ(z->cmdDepth->text(),
                      language == 1 ? QStringLiteral("Converti in profondità") : QStringLiteral("Depth"));
            checked = true;
            QTest::keyClick(z, Qt::Key_Escape);
        });
        ModuleGrafica::environment().openZulElaboration(w, *shot, view, language);
        EXPECT_TRUE(checked);
        stop(w);
    }
}

// A shot as the demo records it on three channels: the receivers every 2 m
// from 0, the shot 1 m before the first, a decaying wavelet arriving later on
// each channel.
QString writeDemoShot(const QString &path) {
    ClassFileOrvano r;
    r.setTypeAsAcquisition();
    r.setData(QStringLiteral("14/12/2026"));
    r.setOra(QStringLiteral("10:00:00"));
    r.setSps(2000);
    r.setLabel(QStringLiteral("Demo"));
    r.setShotX(QStringLiteral("-1"));
    r.setShotY(QStringLiteral("0"));
    r.setShotZ(QStringLiteral("0"));
    constexpr int kSamples = 1000;
    r.initialize(3, kSamples);
    for (int16_t c = 1; c <= 3; ++c) {
        r.setAbilitato(c, true);
        r.setCoordinataX(c, QString::number(2 * (c - 1)));
        r.setCoordinataY(c, QStringLiteral("0"));
        r.setCoordinataZ(c, QStringLiteral("0"));
        r.setRitardo(c, QStringLiteral("0"));
        r.setGuadagno(c, QStringLiteral("24"));
        r.setInvertito(c, QStringLiteral("No"));
        auto samples = r.channelSamples(c);
        for (int i = 0; i < kSamples; ++i) {
            const double t = i / 2000.0, t0 = 0.04 + 0.01 * c;
            samples[static_cast<size_t>(i)] = static_cast<int32_t>(std::lround(
                t < t0 ? 0 : 20000 * std::exp(-(t - t0) * 30) * std::sin(2 * M_PI * 40 * (t - t0))));
        }
    }
    r.setNome(path);
    EXPECT_TRUE(r.crea());
    EXPECT_TRUE(r.Scrivi());
    return path;
}

// Clicks the widget through the X server and waits until the click has come
// through to it: keys typed next go where the click left the focus and the
// cursor.
class ClickThrough : public QObject {
public:
    explicit ClickThrough(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    bool done() {
        return xinput::click(m_widget) && waitUntil([this] { return m_released; }, 10000);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonRelease)
            m_released = true;
        return false;
    }

private:
    QWidget *m_widget;
    bool m_released = false;
};

bool clickThrough(QWidget *widget) {
    return ClickThrough(widget).done();
}

// Types `text` into the box over what it held, as a user who clicks into it,
// selects all and types.
void typeInto(QLineEdit *box, const QString &text) {
    ASSERT_TRUE(clickThrough(box)) << box->objectName().toStdString();
    ASSERT_TRUE(waitUntil([&] { return box->hasFocus(); })) << box->objectName().toStdString();
    EXPECT_TRUE(xinput::key(QStringLiteral("a"), true));
    EXPECT_TRUE(xinput::type(text));
    ASSERT_TRUE(waitUntil([&] { return box->text() == text; }, 10000))
        << box->objectName().toStdString() << " holds \"" << box->text().toStdString() << "\"";
}

// Chooses a tab with a click on it, as a user does.
void chooseTab(QTabWidget *tabs, int index) {
    if (tabs->currentIndex() == index)
        return;
    ASSERT_TRUE(xinput::click(tabs->tabBar(), tabs->tabBar()->tabRect(index).center()));
    ASSERT_TRUE(waitUntil([&] { return tabs->currentIndex() == index; }, 10000))
        << "the tab " << index << " was not chosen";
}

// The view's drawing spans its trace picture as the screen shows it: ink in
// the last tenth of the picture's width and in the last tenth of its height.
// A view drawn at a former, smaller size leaves both white.
void expectTracesSpanTheView(UserSismogram *view, const QString &name) {
    PictureBox *traces = view->tracePicture();
    const QRect inside = traces->contentsRect().adjusted(1, 1, -1, -1);
    int right = 0, bottom = 0;
    const auto inkNearTheFarEdges = [&] {
        const QPoint at = traces->mapToGlobal(inside.topLeft());
        const QImage shot =
            traces->screen()->grabWindow(0, at.x(), at.y(), inside.width(), inside.height()).toImage();
        right = bottom = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qGray(shot.pixel(x, y)) < 200) {
                    right += x >= shot.width() * 9 / 10 ? 1 : 0;
                    bottom += y >= shot.height() * 9 / 10 ? 1 : 0;
                }
        return right > 0 && bottom > 0;
    };
    // The repaint lands when it lands: wait for it, and fail when it never does.
    EXPECT_TRUE(waitUntil(inkNearTheFarEdges, 10000))
        << name.toStdString() << ": drawn short of the view's far edges (" << right
        << " pixels of ink in the last tenth of its width, " << bottom << " in the last tenth of its height, "
        << traces->width() << "x" << traces->height() << " pixels)";
}

// The ZUL window as it is now: each view, its tab chosen with a click, shows
// its traces across the whole view; the pointer over each view's traces fills
// its two bars, over the spectra the spectrum bar; every readout whole.
void expectZulReadoutsWhole(FormZUL *z, const QString &name) {
    const struct {
        QTabWidget *tabs;
        int tab;
        UserSismogram *view;
    } views[] = {{z->SSTabOriginal, 0, z->UserSismogramOriginal},
                 {z->SSTabProcessed, 0, z->UserSismogramZULPositive},
                 {z->SSTabProcessed, 1, z->UserSismogramZULNegative}};
    for (const auto &v : views) {
        chooseTab(v.tabs, v.tab);
        PictureBox *traces = v.view->tracePicture();
        ASSERT_TRUE(waitUntil([&] { return traces->isVisible() && testsupport::hasInk(traces); }))
            << v.view->objectName().toStdString() << " shows no traces";
        const QString view = name + QLatin1Char(' ') + v.view->objectName();
        expectTracesSpanTheView(v.view, view);
        pointAt(traces);
        expectReadoutsWhole(v.view->channelStatusBar(), {1, 2, 3, 4, 5}, view + QStringLiteral(" channel"));
        expectReadoutsWhole(v.view->geometryStatusBar(), {1, 2, 3, 4}, view + QStringLiteral(" geometry"));
    }
    chooseTab(z->SSTabOriginal, 1);
    ASSERT_TRUE(waitUntil([&] { return z->pctFFT->isVisible() && testsupport::hasInk(z->pctFFT); }))
        << "no spectra";
    pointAt(z->pctFFT);
    expectReadoutsWhole(z->sbrFFT, {1, 2, 3}, name + QStringLiteral(" spectrum"));
    screenshot(z, name + QStringLiteral("-spectrum"));
    chooseTab(z->SSTabOriginal, 0);
    chooseTab(z->SSTabProcessed, 0);
}

// The velocity-depth window: the pointer over each picture fills the bar below it.
void expectDepthReadoutsWhole(FormDepth *d, const QString &name) {
    const struct {
        PictureBox *picture;
        StatusBarControl *bar;
        QList<int> valued;
    } pictures[] = {{d->Picture1, d->sbrStacked, {1}},
                    {d->pctLayerByTime, d->sbrLayerByTime, {1, 2}},
                    {d->Picture2, d->sbrDepth, {1}},
                    {d->pctLayer, d->sbrLayer, {1, 2}}};
    for (const auto &p : pictures) {
        pointAt(p.picture);
        expectReadoutsWhole(p.bar, p.valued, name + QLatin1Char(' ') + p.bar->objectName());
    }
}

class DesktopZulRoad : public DesktopTest {
protected:
    void TearDown() override {
        if (MDIFrmGraphic *frame = MDIFrmGraphic::instance(false)) {
            frame->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        for (FormGraphic *viewer : FormGraphic::openWindows())
            delete viewer;
        DesktopTest::TearDown();
    }
};

} // namespace

// The user opens a three-channel shot with F3, then the ZUL window from the
// viewer's Utility menu, sets a constant velocity and two picks and opens the
// Depth window. The viewer's bar, the three views' bars and the spectrum bar
// of the ZUL window and the four bars of the Depth window each show every
// readout of the point under the pointer whole inside the bar, at the size the
// window opens with and maximised. Maximised with the Positive view in front,
// the ZUL window shows the Negative view, once its tab is clicked, drawn
// across the whole view.
TEST_F(DesktopZulRoad, ZulReadoutsOfEveryBarAreWholeFromTheViewerToDepthAtOpeningSizeAndMaximised) {
    ASSERT_TRUE(xinput::available());
    testsupport::extendCaseWatchdog(300,
                                    "the road from F3 to the Depth window twice, every window maximised");
    // The program fits the captions of every window it shows.
    ModuleControls::fitCaptionsOfEveryWindow();
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const auto named = [language](const char *name) {
            return inLanguage(QString::fromLatin1(name), language);
        };
        const QString work = home.file(QStringLiteral("recordings"));
        QDir().mkpath(work);
        writeDemoShot(QDir(work).filePath(QStringLiteral("demo_0001.orv")));
        ModuleOrva::State s;
        // The workspace opens as a window of its own size, not maximised.
        FormMain *w =
            startWithWindows(s, language, QStringLiteral("WorkFolder=%1\r\nWindow=0\r\n").arg(work));
        QPointer<FormFileManagement> files;
        QPointer<FormGraphic> viewer;
        QPointer<FormZUL> zul;
        QPointer<FormDepth> depth;
        bool depthChecked = false;
        const auto viewerShown = [&] {
            MDIFrmGraphic *frame = MDIFrmGraphic::instance(false);
            if (!frame || !frame->isVisible() || frame->windowHandle()->frameMargins().isNull() ||
                FormGraphic::openWindows().isEmpty())
                return false;
            viewer = FormGraphic::openWindows().last();
            return viewer->graSample->isVisible() && testsupport::hasInk(viewer->graSample);
        };
        Script script(
            {{[&] {
                  return (files = framedModal<FormFileManagement>()) != nullptr &&
                         files->FilEvent->count() > 0;
              },
              [&] {
                  waitForFrame(files);
                  QListWidget *list = files->FilEvent;
                  EXPECT_TRUE(xinput::click(list->viewport(), list->visualItemRect(list->item(0)).center()));
              }},
             {[&] { return files && files->FilEvent->currentRow() == 0; },
              [&] { EXPECT_TRUE(xinput::click(files->CmdOk)); }},
             // The viewer in the workspace, at its size and maximised.
             {viewerShown,
              [&] {
                  MDIFrmGraphic *frame = MDIFrmGraphic::instance(false);
                  waitForFrame(frame);
                  pointAt(viewer->graSample);
                  expectReadoutsWhole(viewer->sbrCanale, shownPanels(viewer->sbrCanale),
                                      named("viewer-opened"));
                  maximise(frame);
                  pointAt(viewer->graSample);
                  expectReadoutsWhole(viewer->sbrCanale, shownPanels(viewer->sbrCanale),
                                      named("viewer-maximised"));
                  screenshot(frame, named("viewer-maximised"));
                  EXPECT_TRUE(xinput::chooseFromMenuBar(frame->menuBar(), viewer->mnuShowZULElaboration));
              }},
             // The ZUL window at its size and maximised; a constant velocity and two picks, then Depth.
             {[&] {
                  return (zul = framedModal<FormZUL>()) != nullptr && zul->UserSismogramOriginal->isVisible();
              },
              [&] {
                  waitForFrame(zul);
                  expectZulReadoutsWhole(zul, named("zul-opened"));
                  maximise(zul);
                  expectZulReadoutsWhole(zul, named("zul-maximised"));
                  ASSERT_TRUE(clickThrough(zul->cmdVelocity));
                  ASSERT_TRUE(waitUntil([&] { return zul->optConstant->isVisible(); }));
                  ASSERT_TRUE(clickThrough(zul->optConstant));
                  ASSERT_TRUE(waitUntil([&] { return zul->optConstant->isChecked(); }));
                  // Over the law the window kept from the last time.
                  typeInto(zul->txtConstant, QStringLiteral("1500"));
                  ASSERT_TRUE(clickThrough(zul->cmdPicks));
                  for (const char *ms : {"100", "250"}) {
                      ASSERT_TRUE(waitUntil([&] { return zul->txtTime->isVisible(); }));
                      typeInto(zul->txtTime, QString::fromLatin1(ms));
                      const int before = zul->grdPicks->rows();
                      ASSERT_TRUE(clickThrough(zul->cmdAddPick));
                      ASSERT_TRUE(waitUntil([&] { return zul->grdPicks->rows() == before + 1; }));
                  }
                  EXPECT_TRUE(xinput::click(zul->cmdDepth));
              }},
             {[&] { return (depth = framedModal<FormDepth>()) != nullptr; },
              [&] {
                  waitForFrame(depth);
                  expectDepthReadoutsWhole(depth, named("depth-opened"));
                  maximise(depth);
                  expectDepthReadoutsWhole(depth, named("depth-maximised"));
                  screenshot(depth, named("depth-maximised"));
                  depthChecked = true;
                  EXPECT_TRUE(xinput::key(QStringLiteral("Escape")));
              }},
             // Back in the ZUL window, closed without saving its list of functions.
             {[&] { return !depth && QApplication::activeModalWidget() == zul && zul->isActiveWindow(); },
              [&] {
                  dialogs.answerMessage(Dialogs::vbNo);
                  EXPECT_TRUE(xinput::key(QStringLiteral("Escape")));
              }},
             {[&] { return !zul || !zul->isVisible(); }, {}}},
            120000, [&] {
                if (files)
                    ADD_FAILURE() << "the file management lists " << files->FilEvent->count() << " files of "
                                  << files->listFolder().toStdString();
                // Ran out: the windows close so that the case ends.
                if (depth)
                    depth->reject();
                if (zul) {
                    zul->analysis()->newFunctionsList();
                    zul->close();
                }
                if (files)
                    files->reject();
            });
        // F3 where the user presses it: in the main window, once it is the active one.
        EXPECT_TRUE(waitUntil([&] { return w->isActiveWindow() && xinput::isActive(w); }, 10000));
        EXPECT_TRUE(xinput::key(QStringLiteral("F3")));
        EXPECT_TRUE(waitUntil([&] { return script.finished(); }, 150000))
            << "stopped at step " << script.done()
            << "; boxes: " << dialogs.messageTexts().join(" | ").toStdString();
        EXPECT_TRUE(depthChecked);
        if (MDIFrmGraphic *frame = MDIFrmGraphic::instance(false)) {
            frame->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        stop(w);
        if (HasFatalFailure())
            return;
    }
}

} // namespace desktop
