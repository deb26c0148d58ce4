// The downhole wizard's step windows on a real desktop, in both languages:
// opened over the main window as the wizard opens them, framed by the window
// manager (the steps as fixed dialogs without a close box, the selection as a
// window that closes) wholly on the screen, every caption fitting its
// control, and a screenshot of each. The road's small-screen run checks them
// on a 1024x768 screen too.
#include "DesktopFixture.h"
#include "ReadoutChecks.h"
#include "XInput.h"

#include "DownholeWizard.h"
#include "ModuleDownhole.h"
#include "frmDownholeWizardConfiguration.h"
#include "frmDownholeWizardDoubleFile.h"
#include "frmDownholeWizardElaboration.h"
#include "frmDownholeWizardFile.h"
#include "frmDownholeWizardParameters.h"
#include "frmDownholeWizardSelection.h"
#include "frmDownholeWizardShot.h"

#include "ClassStatusBar.h"
#include "PictureBox.h"
#include "PictureInk.h"

#include <QPointer>

using namespace desktop;

namespace {

void expectWizardCaptionsFit(QWidget *window) {
    for (auto *b : window->findChildren<QAbstractButton *>())
        if (b->isVisible())
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    for (auto *l : window->findChildren<QLabel *>())
        if (l->isVisible() && !l->wordWrap())
            EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
    for (auto *g : window->findChildren<QGroupBox *>())
        if (g->isVisible())
            EXPECT_GE(g->width(), g->fontMetrics().horizontalAdvance(g->title()) + 8)
                << g->title().toStdString();
}

// A survey of `depths` depths, one metre apart, with its recordings, in the
// program folder; the channel a shot's wave reaches best swings `loud` up and
// down, the others 500.
DownholeSurvey smallSurvey(const QString &folder, int32_t loud = 4000, int depths = 2) {
    QDir().mkpath(folder);
    DownholeSurvey s;
    s.configuration = std::make_shared<ClassConfiguration>();
    s.configuration->setSps(1000);
    s.configuration->setSamplingLen(0.1);
    for (int16_t id = 1; id <= 3; ++id) {
        auto c = std::make_shared<classChannelOrvano>();
        c->setId(id);
        s.configuration->addChannel(c);
    }
    s.workFolder = folder + QLatin1Char('/');
    s.fileName = QStringLiteral("wizard.cdh");
    s.maximumDepth = depths - 1;
    s.step = 1;
    s.fileNameV = QStringLiteral("Vertical.orv");
    s.fileNameH = QStringLiteral("Horizontal.orv");
    s.elaborationInvertAndSum = true;
    for (int d = 0; d < depths; ++d)
        for (int16_t t = 0; t < 3; ++t) {
            ClassFileOrvano r;
            r.setTypeAsAcquisition();
            r.setData(QStringLiteral("14/12/2026"));
            r.setOra(QStringLiteral("10:00:00"));
            r.setSps(1000);
            r.initialize(3, 100);
            r.inizializzaCampioni();
            for (int16_t c = 1; c <= 3; ++c) {
                r.setAbilitato(c, true);
                std::vector<int32_t> v(100);
                for (int k = 0; k < 100; ++k)
                    v[size_t(k)] = int32_t((c == 2 + (t == 2) ? loud : 500) * ((k / 5) % 2 ? 1 : -1));
                r.setChannelSamples(c, v);
            }
            const QString name = QStringLiteral("shot_%1_%2.orv").arg(d).arg(t);
            r.setNome(s.workFolder + name);
            EXPECT_TRUE(r.crea() && r.Scrivi());
            auto e = std::make_shared<ClassFileDownhole>();
            e->depth = d;
            e->shotType = t;
            e->fileName = name;
            s.listFiles.push_back(e);
        }
    EXPECT_TRUE(ModuleDownhole::saveDownholeList(s, s.fullFileName()));
    return s;
}

// The selection step over `survey`, which the caller keeps while the step
// lives, in the language, one channel at a time.
void setUpSelection(frmDownholeWizardSelection &w, DownholeSurvey &survey, int language) {
    w.setSurvey(&survey);
    w.setLanguage(language);
    w.setViewSettings({1, true, false, 0});
}

template <class W> void check(W &w, bool fixed, const QString &name) {
    w.show();
    waitForFrame(&w);
    if (fixed) {
        EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint) << name.toStdString();
        EXPECT_EQ(w.minimumSize(), w.maximumSize()) << name.toStdString();
    }
    EXPECT_TRUE(w.screen()->availableGeometry().contains(frameOnScreen(&w))) << name.toStdString();
    expectWizardCaptionsFit(&w);
    screenshot(&w, name);
    w.hide();
}

} // namespace

TEST_F(DesktopTest, TheDownholeWizardStepsAreFramedWithCaptionsThatFitInBothLanguages) {
    DownholeSurvey s = smallSurvey(home.file("pozzo"));
    for (int language : {0, 1}) {
        const QString suffix = language ? QStringLiteral("-italian") : QStringLiteral("-english");
        // The main window in a corner of the screen, where a step centred
        // over it would leave the screen.
        ModuleOrva::State state;
        FormMain *main = startWithWindows(state, language);
        toBottomRight(main);
        {
            frmDownholeWizardConfiguration w(main);
            w.setConfiguration(s.configuration);
            w.setLanguage(language);
            check(w, true, QStringLiteral("downhole-wizard-configuration") + suffix);
        }
        {
            frmDownholeWizardFile w(main);
            w.setFileName(s.fileName);
            w.setWorkFolder(s.workFolder);
            w.setLanguage(language);
            check(w, true, QStringLiteral("downhole-wizard-file") + suffix);
        }
        {
            frmDownholeWizardParameters w(main);
            w.setDepth(30);
            w.setStep(0.5);
            w.setLanguage(language);
            check(w, true, QStringLiteral("downhole-wizard-parameters") + suffix);
        }
        {
            DownholeSurvey toDo = s;
            toDo.listFiles.resize(2);
            frmDownholeWizardShot w(main);
            w.setSurvey(&toDo);
            w.setLanguage(language);
            w.show();
            waitForFrame(&w);
            w.cmdManualShot->click(); // the manual panel too
            check(w, false, QStringLiteral("downhole-wizard-shot") + suffix);
            ModuleDownhole::saveDownholeList(s, s.fullFileName());
        }
        {
            frmDownholeWizardSelection w(main);
            DownholeSurvey chosen = s;
            setUpSelection(w, chosen, language);
            check(w, false, QStringLiteral("downhole-wizard-selection") + suffix);
            EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);
            ASSERT_TRUE(w.selection());
            EXPECT_TRUE(w.selection()->isLoaded());
        }
        {
            frmDownholeWizardElaboration w(main);
            w.setSurvey(&s);
            w.setLanguage(language);
            check(w, true, QStringLiteral("downhole-wizard-processing") + suffix);
        }
        {
            frmDownholeWizardDoubleFile w(main);
            check(w, true, QStringLiteral("downhole-wizard-duplicate") + suffix);
        }
        stop(main);
    }
}

// The selection step of a survey recorded at the instrument's full scale
// (24 bits): the pointer over the overlaid recordings fills the status bar
// with the channel, its range and its peak, each whole inside the bar, and
// the depth grid shows its titles whole ("Canale selezionato" too), at the
// size the step opens with, where the grid's many depths bring its scroll
// bar, and maximised.
TEST_F(DesktopTest, DownholeWizardSelectionReadoutsAndGridTitlesAreWholeAtOpeningSizeAndMaximised) {
    DownholeSurvey s = smallSurvey(home.file("pozzo"), 8388607, 30);
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        ModuleOrva::State state;
        FormMain *main = startWithWindows(state, language);
        {
            frmDownholeWizardSelection w(main);
            DownholeSurvey chosen = s;
            setUpSelection(w, chosen, language);
            w.show();
            waitForFrame(&w);
            ASSERT_TRUE(waitUntil([&] { return testsupport::hasInk(w.graSample); })) << "no traces";
            const QString name = inLanguage(QStringLiteral("downhole-wizard-selection-readouts"), language);
            pointAt(w.graSample);
            expectReadoutsWhole(w.sbrCanale, shownPanels(w.sbrCanale), name + QStringLiteral(" opened"));
            EXPECT_TRUE(w.grdFiles->verticalScrollBar()->isVisible()) << "no scroll bar beside 30 depths";
            expectGridTitlesWhole(w.grdFiles, name + QStringLiteral(" opened"));
            maximise(&w);
            pointAt(w.graSample);
            expectReadoutsWhole(w.sbrCanale, shownPanels(w.sbrCanale), name + QStringLiteral(" maximised"));
            waitForLayouts(&w);
            expectGridTitlesWhole(w.grdFiles, name + QStringLiteral(" maximised"));
            screenshot(&w, name);
            w.hide();
        }
        stop(main);
    }
}

namespace {

// What the window manager reports of the window once it has settled: the same
// frame and states for 300 ms on end, after the program has taken in the last
// of them (its own geometry that of its window in the frame). False when it
// kept changing for 10 s.
bool settledFraming(QWidget *w, xinput::Framing &settled) {
    xinput::Framing last;
    QElapsedTimer still;
    still.start();
    return waitUntil(
        [&] {
            const xinput::Framing now = xinput::framing(w->internalWinId());
            const bool same = now.frame == last.frame && now.client == last.client &&
                              now.isMaximised() == last.isMaximised();
            last = now;
            if (!same || now.frame.isEmpty() || w->geometry() != now.client)
                still.restart();
            settled = now;
            return still.elapsed() >= 300;
        },
        10000);
}

std::string described(const xinput::Framing &f) {
    return "framed at " + std::to_string(f.frame.x()) + "," + std::to_string(f.frame.y()) + " " +
           std::to_string(f.frame.width()) + "x" + std::to_string(f.frame.height()) + ", client " +
           std::to_string(f.client.width()) + "x" + std::to_string(f.client.height()) +
           (f.isMaximised() ? ", maximised" : ", not maximised");
}

// Double-clicks the window's title bar, as a user maximises or restores a
// window, until the window manager reports it maximised (or not), and waits
// until it has settled there. A double click the window manager took for two
// clicks (on a busy machine) is given again, as a user would, three times in
// all.
bool toggledByTitleBar(QWidget *w, bool maximised, xinput::Framing &now) {
    const QRect screen = w->screen()->availableGeometry();
    const auto reached = [&] {
        now = xinput::framing(w->internalWinId());
        if (!maximised)
            return !now.isMaximised();
        return now.maximisedVertically && now.maximisedHorizontally &&
               now.frame.width() >= screen.width() - 2 && now.frame.height() >= screen.height() - 2;
    };
    bool done = false;
    for (int attempt = 0; attempt < 3 && !done; ++attempt) {
        if (!xinput::doubleClickAt(xinput::framing(w->internalWinId()).titleBar()))
            return false;
        done = waitUntil(reached, 5000);
    }
    return done && settledFraming(w, now);
}

} // namespace

// The selection step maximised and restored by the user, twice, with a double
// click on its title bar: restored, it is back at the size and place it
// opened with, and no longer maximised, as the window manager reports it (the
// road's runs check it on 1600 x 1000 and 1024 x 768 screens too).
TEST_F(DesktopTest, DownholeWizardSelectionRestoredAfterMaximisingIsBackAtItsOpeningSizeAndPlace) {
    ASSERT_TRUE(xinput::available()) << "no XTest on the X server";
    DownholeSurvey s = smallSurvey(home.file("pozzo"), 4000, 30);
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        ModuleOrva::State state;
        FormMain *main = startWithWindows(state, language);
        {
            frmDownholeWizardSelection w(main);
            DownholeSurvey chosen = s;
            setUpSelection(w, chosen, language);
            w.show();
            waitForFrame(&w);
            ASSERT_TRUE(waitUntil([&] { return testsupport::hasInk(w.graSample); })) << "no traces";
            const QString name = inLanguage(QStringLiteral("downhole-wizard-selection-restored"), language);
            const QRect screen = w.screen()->availableGeometry();
            xinput::Framing opened;
            ASSERT_TRUE(settledFraming(&w, opened)) << "opened and still moving: " << described(opened);
            ASSERT_FALSE(opened.isMaximised()) << described(opened);
            xinput::Framing now = opened;
            for (int round = 1; round <= 2; ++round) {
                SCOPED_TRACE(round);
                ASSERT_TRUE(toggledByTitleBar(&w, true, now))
                    << "not maximised by a double click on its title bar: " << described(now);
                EXPECT_TRUE(now.isMaximised()) << "maximised, then " << described(now);
                ASSERT_TRUE(toggledByTitleBar(&w, false, now))
                    << "not restored by a double click on its title bar: " << described(now);
                EXPECT_FALSE(now.isMaximised()) << described(now);
                EXPECT_TRUE(now.frame == opened.frame)
                    << "restored " << described(now) << "; opened " << described(opened) << " on a screen "
                    << screen.width() << "x" << screen.height();
                EXPECT_FALSE(w.isMaximized());
            }
            screenshot(&w, name);
            w.hide();
        }
        stop(main);
    }
}
