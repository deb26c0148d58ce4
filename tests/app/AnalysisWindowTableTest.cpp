// The two places that open the processing window, the survey's "Open" and the
// viewer's processing command, reach it through the application's window
// table: with the panels' switch on they open the form on panels (the survey's
// modeless over the disabled survey window, the viewer's modal), off the
// processing window itself. The table is filled here as start-up fills it for
// either value of the switch.

#include "../reflection/analysis/AnalysisFixture.h"

#include "AppWindows.h"
#include "CurrentReport.h"
#include "FormDepth.h"
#include "FormGraphicDoubleOrvano2.h"
#include "FrmGraphicDoubleOrvano.h"
#include "ModuleGrafica.h"
#include "ModuleOrva.h"
#include "OrvanoSwitches.h"
#include "ReflectionSurvey.h"
#include "StartUp.h"
#include "WhenShown.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// What the viewer holds when its processing command runs: a shot, the view it
// is drawn with and the viewer's window, shown; no report is open.
struct ViewerOnAShot {
    explicit ViewerOnAShot(const QString &fileName) : shot(makeGather(Gather(), fileName)) {
        start.initializeGlobalParameters(true, true, true, false, 0);
        CurrentReport::clear();
        window.show();
    }
    // The viewer's processing command, as its menu gives it.
    void elaborate() { ModuleGrafica::commandElaborateWaveform(false, *shot, start, 0, 0, &window); }

    std::unique_ptr<ClassFileOrvano> shot;
    ClassOrvanoGraphic start;
    QWidget window;
};

class AnalysisWindowTable : public AnalysisFixture {
protected:
    void TearDown() override {
        ModuleOrva::installAnalysisWindows(ModuleOrva::configuredAnalysisOnControl());
        AnalysisFixture::TearDown();
    }
    // Filters, two picks, the NMO correction and "Depth" on a window of either form.
    void work(FrmGraphicDoubleOrvano *w) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->cmdSetFilters->click();
        ASSERT_TRUE(w->model()->applyFilters(true, false, false, 60, 4, 0, 0));
        w->cmdSetNMO->click();
        for (auto [time, velocity] : {std::pair{"100", "1500"}, std::pair{"250", "2000"}}) {
            w->txtTime->setText(QString::fromLatin1(time));
            w->txtVelocity->setText(QString::fromLatin1(velocity));
            w->cmdAddNmo->click();
        }
        w->cmdApplyNmo->click();
        EXPECT_TRUE(w->model()->isNmoApplied());
        bool depthOpened = false;
        testsupport::whenShown<FormPLOVDepth>(w, [&](FormPLOVDepth *d) {
            depthOpened = true;
            QTest::keyClick(d, Qt::Key_Escape);
        });
        w->cmdCalcDepth->click();
        EXPECT_TRUE(depthOpened);
        w->model()->newFunctionsList();
    }
};

// Start-up fills the table with the form the build's switch names. The test
// command runs this suite a second time in a build with the switch on.
TEST_F(AnalysisWindowTable, StartUpOpensTheFormTheBuildsSwitchNames) {
    ModuleOrva::State state;
    ModuleOrva::installDefaultWindows(state);
    ViewerOnAShot viewer(home.file(QStringLiteral("shot.orv")));
    QObject owner;
    bool seen = false, panels = false;
    testsupport::whenShown<FrmGraphicDoubleOrvano>(&owner, [&](FrmGraphicDoubleOrvano *w) {
        seen = true;
        panels = qobject_cast<FormGraphicDoubleOrvano2 *>(w) != nullptr;
        w->close();
    });
    viewer.elaborate();
    EXPECT_TRUE(seen);
    EXPECT_EQ(panels, OrvanoSwitches::analysisOnControl);
    EXPECT_EQ(ModuleOrva::configuredAnalysisOnControl(), OrvanoSwitches::analysisOnControl);
}

TEST_F(AnalysisWindowTable, TheViewersCommandOpensTheFormTheTableHolds) {
    for (bool onControl : {true, false}) {
        SCOPED_TRACE(onControl);
        ModuleOrva::installAnalysisWindows(onControl);
        ViewerOnAShot viewer(home.file(QStringLiteral("shot.orv")));
        QObject owner;
        bool panels = false, seen = false, senderDisabled = false;
        testsupport::whenShown<FrmGraphicDoubleOrvano>(&owner, [&](FrmGraphicDoubleOrvano *w) {
            seen = true;
            panels = qobject_cast<FormGraphicDoubleOrvano2 *>(w) != nullptr;
            senderDisabled = !viewer.window.isEnabled();
            EXPECT_NE(CurrentReport::get(), nullptr);
            work(w);
            w->close();
        });
        viewer.elaborate();
        EXPECT_TRUE(seen);
        EXPECT_EQ(panels, onControl);
        EXPECT_EQ(senderDisabled, onControl);
        EXPECT_TRUE(viewer.window.isEnabled());
    }
}

TEST_F(AnalysisWindowTable, TheSurveysOpenHandsItsGatherToTheFormTheTableHolds) {
    ModuleOrva::installAnalysisWindows(true);
    QWidget survey;
    survey.show();
    ClassOrvanoGraphic start;
    start.initializeGlobalParameters(true, true, true, false, 0);
    auto cmp = makeGather(Gather(), home.file(QStringLiteral("CMPStacking_010.000.orv")));
    ClassFileOrvano *handed = cmp.get();
    ReflectionSurveyHooks::hooks().openAnalysis(&survey, std::move(cmp), start, 0);
    // Modeless: the call has returned with the window open over the disabled survey.
    FormGraphicDoubleOrvano2 *w = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<FormGraphicDoubleOrvano2 *>(top); f && f->isVisible())
            w = f;
    ASSERT_NE(w, nullptr);
    QPointer<FormGraphicDoubleOrvano2> alive(w);
    EXPECT_EQ(&w->model()->originalFile(), handed) << "the window keeps the gather it was handed";
    EXPECT_FALSE(survey.isEnabled());
    work(w);
    w->close();
    EXPECT_TRUE(survey.isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 20000);

    // Off: the processing window itself, modal.
    ModuleOrva::installAnalysisWindows(false);
    QObject owner;
    bool panels = true;
    testsupport::whenShown<FrmGraphicDoubleOrvano>(&owner, [&](FrmGraphicDoubleOrvano *f) {
        panels = qobject_cast<FormGraphicDoubleOrvano2 *>(f) != nullptr;
        f->close();
    });
    ReflectionSurveyHooks::hooks().openAnalysis(
        &survey, makeGather(Gather(), home.file(QStringLiteral("CMPStacking_020.000.orv"))), start, 0);
    EXPECT_FALSE(panels);
}
