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
#include <cmath>

namespace desktop {
namespace {

std::unique_ptr<ClassFileOrvano> smallGather() {
    auto r = std::make_unique<ClassFileOrvano>();
    r->setTypeAsCmpStacking();
    r->setData(QStringLiteral("01/02/2024"));
    r->setOra(QStringLiteral("10:00:00"));
    r->setSps(1000);
    r->setShotX(QStringLiteral("55"));
    r->setShotY(QStringLiteral("0"));
    r->setShotZ(QStringLiteral("0"));
    r->initialize(12, 500);
    for (int16_t c = 1; c <= 12; ++c) {
        r->setAbilitato(c, true);
        r->setCoordinataX(c, QString::number(10 * c));
        r->setCoordinataY(c, QStringLiteral("0"));
        r->setCoordinataZ(c, QStringLiteral("0"));
        for (int32_t s = 0; s < 500; ++s) {
            const double t = s / 1000.0, t0 = 0.05 + 0.01 * c;
            const double v =
                t < t0 ? 0 : 20000 * std::exp(-(t - t0) * 30) * std::sin(2 * M_PI * 40 * (t - t0));
            r->setCampione(c, s, static_cast<int32_t>(std::lround(v)));
        }
    }
    r->calcola_riferimenti();
    return r;
}

TEST_F(DesktopTest, ReflectionAnalysisWindowInBothLanguages) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        settings(language);
        ModuleOrva::State s;
        FormMain *w = start(s);
        ModuleOrva::installDefaultWindows(s);
        auto gather = smallGather();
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
        settings(language);
        ModuleOrva::State s;
        FormMain *w = start(s);
        ModuleOrva::installDefaultWindows(s);
        ModuleOrva::installAnalysisWindows(true);
        auto gather = smallGather();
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
