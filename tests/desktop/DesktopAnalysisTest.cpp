// The reflection processing window under a real window manager, in both
// languages, opened as the viewer opens it: framed on the screen, its title
// and every caption whole (the static-correction frame, the widest, shown),
// a screenshot of each; Escape on an unchanged chain closes it at once.
#include "AppWindows.h"
#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "ClassStatusBar.h"
#include "FormCorrelation.h"
#include "FormGraphicDoubleOrvano2.h"
#include "FrmGraphicDoubleOrvano.h"
#include "ModuleControls.h"
#include "ModuleGrafica.h"
#include "PictureBox.h"
#include "PictureInk.h"
#include "ReadoutChecks.h"
#include "ReflectionAnalysisModel.h"
#include "UserSismogram.h"
#include "WindowChecks.h"
#include "XInput.h"

#include <QCursor>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegion>

namespace desktop {
namespace {

using testsupport::hasInk;

// The viewer's processing command on a small gather, given from `owner` in
// `language`: the window that opens is a `Window`, shown with its
// static-correction frame (the widest), checked by `more` and as every
// window is, then closed with Escape on its unchanged chain.
template <class Window>
void checkAnalysisWindow(FormMain *owner, int language, const QString &name,
                         const std::function<void(Window *)> &more = {}) {
    auto gather = smallRecording(SmallRecording::CmpGather, 12);
    ClassOrvanoGraphic view;
    view.initializeGlobalParameters(true, true, true, false, 1);
    bool checked = false;
    onNextModal([&](QWidget *modal) {
        auto *a = qobject_cast<Window *>(modal);
        ASSERT_NE(a, nullptr);
        waitForFrame(a);
        // Over the window it opens from, wholly on the screen.
        expectCentred(a, frameOnScreen(owner));
        a->cmdSetStaticCorrection->click();
        if (more)
            more(a);
        checkWindow(a, inLanguage(name, language));
        EXPECT_EQ(a->windowTitle(),
                  language == 1 ? QStringLiteral("Elaborazioni") : QStringLiteral("Elaboration"));
        checked = true;
        QTest::keyClick(a, Qt::Key_Escape);
    });
    ModuleGrafica::commandElaborateWaveform(false, *gather, view, 0, language, owner);
    EXPECT_TRUE(checked);
}

TEST_F(DesktopTest, ReflectionAnalysisWindowInBothLanguages) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        ModuleOrva::State s;
        FormMain *w = startWithWindows(s, language);
        toBottomRight(w);
        // The NMO frame's captions, the longest of the narrow frames, are
        // checked too; the static-correction frame is shown last.
        checkAnalysisWindow<FrmGraphicDoubleOrvano>(
            w, language, QStringLiteral("reflection-analysis"), [language](FrmGraphicDoubleOrvano *a) {
                a->cmdSetNMO->click();
                checkWindow(a, inLanguage(QStringLiteral("reflection-analysis-nmo"), language));
                a->cmdSetStaticCorrection->click();
            });
        stop(w);
    }
}

// The form on seismogram panels, as the viewer opens it with the panels' switch
// on: framed, its captions whole in both languages, the three panels drawn.
TEST_F(DesktopTest, ReflectionAnalysisOnPanelsInBothLanguages) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        ModuleOrva::State s;
        FormMain *w = startWithWindows(s, language);
        ModuleOrva::installAnalysisWindows(true);
        checkAnalysisWindow<FormGraphicDoubleOrvano2>(
            w, language, QStringLiteral("reflection-analysis-panels"), [w](FormGraphicDoubleOrvano2 *a) {
                EXPECT_FALSE(w->isEnabled()) << "the viewer's window waits disabled";
                for (UserSismogram *pane :
                     {a->UserSismogramOriginal, a->UserSismogramProcessed, a->UserSismogramStacked})
                    EXPECT_TRUE(pane->isVisible()) << pane->objectName().toStdString();
            });
        EXPECT_TRUE(w->isEnabled());
        ModuleOrva::installAnalysisWindows(false);
        stop(w);
    }
}

// The pointer, moved by the X server onto the middle of a section, makes its
// status bar show the readouts of the channel under it; each readout's value
// is then painted whole inside its panel, inside the bar (a caption may give
// way, a value never loses a character).
void expectReadoutsWhole(QWidget *section, StatusBarControl *bar, const QString &name) {
    pointAt(section);
    desktop::expectReadoutsWhole(bar, shownPanels(bar), name);
}

// The caption over the stacked trace is painted where nothing covers it (its
// letters down to the baseline: "Stacked" has nothing below it).
void expectStackedCaptionShown(QLabel *caption, const QString &name) {
    const QRegion visible = caption->visibleRegion();
    bool painted = false;
    for (const painted::TextItem &item : painted::paintedTexts(caption)) {
        if (!item.text.contains(QStringLiteral("Stacked")))
            continue;
        painted = true;
        const QRect glyphs(
            QPoint(int(std::floor(item.glyphLeft)), int(std::floor(item.top))),
            QPoint(int(std::ceil(item.glyphRight)) - 1, int(std::ceil(item.baseline.y())) - 1));
        EXPECT_TRUE((QRegion(glyphs) - visible).isEmpty())
            << name.toStdString() << ": \"Stacked\" painted at " << glyphs.x() << "," << glyphs.y() << " "
            << glyphs.width() << "x" << glyphs.height() << ", the label shows " << visible.boundingRect().x()
            << "," << visible.boundingRect().y() << " " << visible.boundingRect().width() << "x"
            << visible.boundingRect().height();
    }
    EXPECT_TRUE(painted) << name.toStdString() << ": \"Stacked\" not painted";
}

void expectReadoutsAndStackedCaption(FrmGraphicDoubleOrvano *a, const QString &name) {
    waitForLayouts(a);
    expectReadoutsWhole(a->pctSampleOriginal, a->sbrChannelOriginal, name + QStringLiteral(" original"));
    expectReadoutsWhole(a->pctSampleProcessed, a->sbrChannelProcessed, name + QStringLiteral(" processed"));
    expectStackedCaptionShown(a->lblStacked, name);
    screenshot(a, name);
}

// The sections' status bars and the stacked trace's caption, at the size the
// window opens with and maximised by the window manager, in both languages.
TEST_F(DesktopTest, ReflectionAnalysisReadoutsAndStackedCaptionAtOpeningSizeAndMaximised) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        ModuleOrva::State s;
        FormMain *w = startWithWindows(s, language);
        auto gather = smallRecording(SmallRecording::CmpGather, 12);
        ClassOrvanoGraphic view;
        view.initializeGlobalParameters(true, true, true, false, 1);
        bool checked = false;
        onNextModal([&](QWidget *modal) {
            auto *a = qobject_cast<FrmGraphicDoubleOrvano *>(modal);
            ASSERT_NE(a, nullptr);
            waitForFrame(a);
            expectReadoutsAndStackedCaption(
                a, inLanguage(QStringLiteral("reflection-analysis-opened"), language));
            a->windowHandle()->showMaximized();
            const QRect screen = a->screen()->availableGeometry();
            EXPECT_TRUE(waitUntil(
                [&] {
                    return a->windowState().testFlag(Qt::WindowMaximized) &&
                           frameOnScreen(a).width() >= screen.width() - 2 &&
                           frameOnScreen(a).height() >= screen.height() - 2;
                },
                10000))
                << "the window manager did not maximise the window";
            waitForFrame(a);
            expectReadoutsAndStackedCaption(
                a, inLanguage(QStringLiteral("reflection-analysis-maximised"), language));
            checked = true;
            QTest::keyClick(a, Qt::Key_Escape);
        });
        ModuleGrafica::commandElaborateWaveform(false, *gather, view, 0, language, w);
        EXPECT_TRUE(checked);
        stop(w);
    }
}

// The user clicks "Deconvolution" in the analysis window: the dialog opens
// with the autocorrelations and their stack drawn, before anything resizes it.
TEST_F(DesktopTest, ReflectionAnalysisDeconvolutionDialogShowsItsTracesAtOnce) {
    ASSERT_TRUE(xinput::available());
    // The program fits the captions of every window it shows.
    ModuleControls::fitCaptionsOfEveryWindow();
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        ModuleOrva::State s;
        FormMain *w = startWithWindows(s, language);
        auto gather = smallRecording(SmallRecording::CmpGather, 12);
        ClassOrvanoGraphic view;
        view.initializeGlobalParameters(true, true, true, false, 1);
        QPointer<FrmGraphicDoubleOrvano> analysis;
        QPointer<FormCorrelation> dialog;
        bool drawn = false;
        Script script({{[&] { return (analysis = framedModal<FrmGraphicDoubleOrvano>()) != nullptr; },
                        [&] {
                            waitForFrame(analysis);
                            EXPECT_TRUE(xinput::click(analysis->cmdSetDeconvolution));
                        }},
                       {[&] { return (dialog = framedModal<FormCorrelation>()) != nullptr; }, {}},
                       {[&] {
                            return dialog && hasInk(dialog->UserSismogram1->tracePicture()) &&
                                   hasInk(dialog->UserSismogramStacked->tracePicture());
                        },
                        [&] {
                            drawn = true;
                            EXPECT_EQ(dialog->windowTitle(), language == 1 ? QStringLiteral("Correlazione")
                                                                           : QStringLiteral("Waveform"));
                            checkWindow(dialog, inLanguage(QStringLiteral("deconvolution"), language));
                            EXPECT_TRUE(xinput::key(QStringLiteral("Escape")));
                        }},
                       // Back in the analysis window once the window manager has given it the focus.
                       {[&] { return (!dialog || !dialog->isVisible()) && analysis->isActiveWindow(); },
                        [&] { EXPECT_TRUE(xinput::key(QStringLiteral("Escape"))); }}},
                      60000, [&] {
                          // Ran out: the windows close so that the case ends.
                          if (dialog)
                              dialog->reject();
                          if (analysis)
                              analysis->close();
                      });
        ModuleGrafica::commandElaborateWaveform(false, *gather, view, 0, language, w);
        EXPECT_TRUE(drawn) << "the dialog's panels stayed white";
        EXPECT_TRUE(script.finished()) << "stopped at step " << script.done();
        stop(w);
    }
}

// A set-up frame opens with the focus in its number box: Ctrl+Z, pressed
// there, undoes the last step of the chain and leaves the box as typed.
TEST_F(DesktopTest, ReflectionAnalysisCtrlZInANumberBoxUndoesTheLastStep) {
    ASSERT_TRUE(xinput::available());
    ModuleOrva::State s;
    FormMain *w = startWithWindows(s, 0);
    auto gather = smallRecording(SmallRecording::CmpGather, 12);
    ClassOrvanoGraphic view;
    view.initializeGlobalParameters(true, true, true, false, 1);
    QPointer<FrmGraphicDoubleOrvano> a;
    bool undone = false;
    Script script({{[&] { return (a = framedModal<FrmGraphicDoubleOrvano>()) != nullptr; },
                    [&] {
                        waitForFrame(a);
                        EXPECT_TRUE(xinput::click(a->cmdSetIagc));
                    }},
                   {[&] { return a->txtTimeWindow->hasFocus(); },
                    [&] { EXPECT_TRUE(xinput::type(QStringLiteral("150"))); }},
                   {[&] { return a->txtTimeWindow->text() == QStringLiteral("150"); },
                    [&] { EXPECT_TRUE(xinput::key(QStringLiteral("Return"))); }},
                   {[&] { return a->model()->currentStep() == 1; },
                    [&] {
                        dialogs.clear();
                        EXPECT_TRUE(a->txtTimeWindow->hasFocus());
                        EXPECT_TRUE(xinput::key(QStringLiteral("z"), true));
                    }},
                   {[&] { return a->model()->currentStep() == 0; },
                    [&] {
                        undone = true;
                        EXPECT_EQ(dialogs.messageTexts(),
                                  QStringList{QStringLiteral("Reload original data")});
                        EXPECT_EQ(a->txtTimeWindow->text(), QStringLiteral("150"));
                        a->model()->newFunctionsList();
                        a->close();
                    }}},
                  60000, [&] {
                      if (a) {
                          a->model()->newFunctionsList();
                          a->close();
                      }
                  });
    ModuleGrafica::commandElaborateWaveform(false, *gather, view, 0, 0, w);
    EXPECT_TRUE(undone) << "Ctrl+Z in the box did not undo; stopped at step " << script.done();
    stop(w);
}

} // namespace
} // namespace desktop
