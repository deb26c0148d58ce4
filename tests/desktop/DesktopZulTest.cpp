// The ZUL analysis window under a real window manager, in both languages,
// opened through the viewer's hook as "Show ZUL elaboration" opens it: framed
// on the screen, its title and every caption whole (the filter frame, the
// tallest, shown; the narrow views' readouts of the channel under the mouse
// filled in), a screenshot of each; Escape on an unchanged chain closes it at
// once.
#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "FormZUL.h"
#include "ModuleGrafica.h"
#include "PictureBox.h"
#include "UserSismogram.h"
#include "WindowChecks.h"

#include <QPushButton>
#include <cmath>

namespace desktop {
namespace {

std::unique_ptr<ClassFileOrvano> smallShot() {
    auto r = std::make_unique<ClassFileOrvano>();
    r->setTypeAsAcquisition();
    r->setData(QStringLiteral("01/02/2024"));
    r->setOra(QStringLiteral("10:00:00"));
    r->setSps(1000);
    r->initialize(6, 500);
    for (int16_t c = 1; c <= 6; ++c) {
        r->setAbilitato(c, true);
        r->setCoordinataX(c, QString::number(2 * c));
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

TEST_F(DesktopTest, ZulAnalysisWindowInBothLanguages) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        settings(language);
        ModuleOrva::State s;
        FormMain *w = start(s);
        ModuleOrva::installDefaultWindows(s);
        ASSERT_TRUE(static_cast<bool>(ModuleGrafica::environment().openZulElaboration));
        auto shot = smallShot();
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

} // namespace
} // namespace desktop
