// The reflection processing window under a real window manager, in both
// languages, opened as the viewer opens it: framed on the screen, its title
// and every caption whole (the static-correction frame, the widest, shown),
// a screenshot of each; Escape on an unchanged chain closes it at once.
#include "AppWindows.h"
#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "FormGraphicDoubleOrvano2.h"
#include "FrmGraphicDoubleOrvano.h"
#include "ModuleGrafica.h"
#include "UserSismogram.h"
#include "WindowChecks.h"

#include <QGroupBox>
#include <QPushButton>

namespace desktop {
namespace {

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

} // namespace
} // namespace desktop
