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

TEST_F(DesktopTest, ReflectionAnalysisWindowInBothLanguages) {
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
            a->cmdSetStaticCorrection->click();
            checkWindow(a, inLanguage(QStringLiteral("reflection-analysis"), language));
            EXPECT_EQ(a->windowTitle(),
                      language == 1 ? QStringLiteral("Elaborazioni") : QStringLiteral("Elaboration"));
            checked = true;
            QTest::keyClick(a, Qt::Key_Escape);
        });
        ModuleGrafica::commandElaborateWaveform(false, *gather, view, 0, language, w);
        EXPECT_TRUE(checked);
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
        auto gather = smallRecording(SmallRecording::CmpGather, 12);
        ClassOrvanoGraphic view;
        view.initializeGlobalParameters(true, true, true, false, 1);
        bool checked = false;
        onNextModal([&](QWidget *modal) {
            auto *a = qobject_cast<FormGraphicDoubleOrvano2 *>(modal);
            ASSERT_NE(a, nullptr);
            EXPECT_FALSE(w->isEnabled()) << "the viewer's window waits disabled";
            a->cmdSetStaticCorrection->click();
            for (UserSismogram *pane :
                 {a->UserSismogramOriginal, a->UserSismogramProcessed, a->UserSismogramStacked})
                EXPECT_TRUE(pane->isVisible()) << pane->objectName().toStdString();
            checkWindow(a, inLanguage(QStringLiteral("reflection-analysis-panels"), language));
            EXPECT_EQ(a->windowTitle(),
                      language == 1 ? QStringLiteral("Elaborazioni") : QStringLiteral("Elaboration"));
            checked = true;
            QTest::keyClick(a, Qt::Key_Escape);
        });
        ModuleGrafica::commandElaborateWaveform(false, *gather, view, 0, language, w);
        EXPECT_TRUE(checked);
        EXPECT_TRUE(w->isEnabled());
        ModuleOrva::installAnalysisWindows(false);
        stop(w);
    }
}

} // namespace
} // namespace desktop
