// The reflection processing window in the whole program against the instrument
// simulator over TCP, offscreen: a shot recorded with F1 and opened with F3,
// "Show elaboration window" on it, a low-pass filter and a mute applied and the
// function list saved; then a reflection survey shot along a line, the CMP of
// highest fold gathered, its "Open", and the saved list replayed on the gather
// with the same step lines and the samples the same steps give.
#include "ClassConfiguration.h"
#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "FlexGrid.h"
#include "FormFileManagement.h"
#include "FormGraphic.h"
#include "FormListCmp.h"
#include "FormMain.h"
#include "FormReflection.h"
#include "FrmGraphicDoubleOrvano.h"
#include "MDIFrmGraphic.h"
#include "PictureBox.h"
#include "ProgramOnSimulator.h"
#include "ReflectionAnalysisModel.h"
#include "ReflectionSurvey.h"
#include "Vb.h"
#include "WhenShown.h"
#include "classChannelOrvano.h"
#include "classReflection.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

using testsupport::hasInk;
using testsupport::waitFor;

FormReflection *surveyWindow() {
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<FormReflection *>(top); r && r->isVisible())
            return r;
    return nullptr;
}

// What a window's chain came to.
struct Chain {
    bool seen = false;
    QString lines;
    SampleTable samples;
    std::vector<int32_t> mutes;
};

// The low-pass filter and the mute line the test types, applied by the model on
// its own to the recording named: what the window must come to.
Chain headlessChain(const QString &name, const std::vector<int32_t> &mutes) {
    ClassFileOrvano section;
    section.setNome(name);
    EXPECT_TRUE(section.leggi()) << name.toStdString();
    ClassOrvanoGraphic view;
    view.initializeGlobalParameters(true, true, true, false, 0);
    ReflectionAnalysisModel model(section, view, 0);
    EXPECT_TRUE(model.applyFilters(true, false, false, 60, 4, 0, 0));
    for (int c = 1; c < static_cast<int>(mutes.size()); ++c)
        model.setMutingSample(c, mutes[static_cast<size_t>(c)]);
    EXPECT_TRUE(model.applyMuting());
    Chain out;
    out.lines = model.appliedFunctions();
    out.samples = model.processedFile().campioni();
    model.newFunctionsList();
    return out;
}

class ReflectionAnalysisE2E : public testsupport::ProgramOnSimulatorTest {
protected:
    // The viewer that shows each survey shot waits for the user: closed as it comes.
    void closeWaitingWindow(QWidget *top) override {
        if (auto *g = qobject_cast<FormGraphic *>(top); g && g->isVisible())
            g->close();
    }
    void closeOwnWindows() override {
        if (FormReflection *r = surveyWindow()) {
            dialogs.answerMessage(Dialogs::vbNo);
            r->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MDIFrmGraphic::environment().acquire = nullptr;
    }
    void TearDown() override {
        ProgramOnSimulatorTest::TearDown();
        ReflectionSurveyHooks::hooks() = ReflectionSurveyHooks::Hooks{};
    }

    // Waits until the window has drawn its processed section.
    static bool drawn(FrmGraphicDoubleOrvano *w) {
        return waitFor([w] { return hasInk(w->pctSampleProcessed) && hasInk(w->pctSampleOriginal); });
    }

    // Runs `act` on the processing window once it shows, then closes it with
    // Esc; a check that stopped `act` leaves nothing to save, so the window
    // asks nothing and the test goes on to report it.
    void inWindow(std::function<void(FrmGraphicDoubleOrvano *)> act) {
        testsupport::whenShown<FrmGraphicDoubleOrvano>(&owner, [act](FrmGraphicDoubleOrvano *a) {
            act(a);
            if (::testing::Test::HasFatalFailure())
                a->model()->newFunctionsList();
            QTest::keyClick(a, Qt::Key_Escape);
        });
    }

    QString shoot(FormReflection *r) {
        const int before = r->lstFile->count();
        if (!takeStep([r] { r->cmdShot->click(); }))
            return QString();
        EXPECT_TRUE(failedSteps.isEmpty()) << failedSteps.join(" | ").toStdString();
        EXPECT_EQ(r->lstFile->count(), before + 1) << dialogs.messageTexts().join(" | ").toStdString();
        return r->model().survey().getFile(r->lstFile->count());
    }
};

TEST_F(ReflectionAnalysisE2E, AListSavedOnAViewedShotReplaysOnTheSurveysGather) {
    ASSERT_NO_FATAL_FAILURE(startProgram());
    if (IsSkipped())
        return;
    FormMain *w = window.get();
    ClassConfiguration &c = w->configuration();
    c.setSamplingLen(0.25);
    c.setSamplingNumber(1);
    // Channels at 20, 10 and 0 m; the shot 30 m before the first.
    for (int id = 1; id <= kModules; ++id)
        c.getChannelById(static_cast<int16_t>(id))->setCoordinateX(Vb::str(10.0 * (kModules - id)));
    c.setShotCoordinateX(QStringLiteral("-30"));

    // One shot with F1; its workspace closed, F3 shows it again.
    QString shot;
    ASSERT_NO_FATAL_FAILURE(recordShot(shot));
    if (IsSkipped())
        return;
    FormGraphic *viewer = nullptr;
    ASSERT_NO_FATAL_FAILURE(viewShot(shot, viewer));

    // "Show elaboration window": a low-pass filter typed and applied with Enter,
    // a mute line through two Shift-clicks, the list saved.
    const QString list = home.file(QStringLiteral("chain.PLOVfun"));
    Chain typed;
    inWindow([&](FrmGraphicDoubleOrvano *a) {
        typed.seen = true;
        ASSERT_TRUE(drawn(a));
        ASSERT_EQ(a->model()->numberOfChannels(), kModules);
        a->cmdSetFilters->click();
        a->chkPassaBasso->setChecked(true);
        a->TxtLPFilter->setText(QStringLiteral("60"));
        a->TxtLPOrder->setText(QStringLiteral("4"));
        QTest::keyClick(a, Qt::Key_Return);
        ASSERT_EQ(a->model()->currentStep(), 1) << dialogs.messageTexts().join(" | ").toStdString();
        a->cmdSetMuting->click();
        ASSERT_TRUE(waitFor([a] { return a->fraMuting->isVisible(); }));
        const int32_t n = a->model()->numberOfSamples();
        for (auto [channel, sample] : {std::pair{1, n / 5}, std::pair{3, n / 2}}) {
            double x = 0, y = 0;
            a->model()->view().getPointFromChannelAndSample(channel, sample, kModules, n,
                                                            a->pctSampleProcessed->scaleWidth(),
                                                            a->pctSampleProcessed->scaleHeight(), x, y);
            QTest::mouseClick(a->pctSampleProcessed, Qt::LeftButton, Qt::ShiftModifier,
                              QPoint(static_cast<int>(x), static_cast<int>(y)));
        }
        a->cmdApplyMuting->click();
        ASSERT_EQ(a->model()->currentStep(), 2) << dialogs.messageTexts().join(" | ").toStdString();
        dialogs.answerFile(list);
        a->mnuSaveFunctionsList->trigger();
        typed.lines = a->model()->appliedFunctions();
        typed.samples = a->model()->processedFile().campioni();
        typed.mutes = a->model()->mutingSamples();
    });
    dialogs.clear();
    viewer->mnuShowCommonShotGather->trigger();
    ASSERT_TRUE(typed.seen);
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join(" | ").toStdString();
    ASSERT_EQ(typed.lines.count(QStringLiteral("\r\n")), 2) << typed.lines.toStdString();
    EXPECT_TRUE(typed.lines.startsWith(QStringLiteral("Filters; 1; 0; 0; 60; 4; 0; 0\r\nMuting;")))
        << typed.lines.toStdString();
    QByteArray saved;
    ASSERT_TRUE(TextFile::readBytes(list, saved));
    EXPECT_EQ(QString::fromLatin1(saved), typed.lines);
    // The window worked on a copy: the recording is as the instrument gave it.
    const Chain fromShot = headlessChain(shot, typed.mutes);
    EXPECT_EQ(fromShot.lines, typed.lines);
    EXPECT_EQ(fromShot.samples, typed.samples);
    MDIFrmGraphic::instance(false)->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(waitFor([] { return MDIFrmGraphic::instance(false) == nullptr; }));

    // The survey: three shots 10 m apart before a fixed spread, so the CMP at
    // -5 m holds one trace of each.
    w->mnuReflectionNew->trigger();
    FormReflection *r = surveyWindow();
    ASSERT_NE(r, nullptr);
    r->txtMoveShot->setText(QStringLiteral("10"));
    for (int k = 0; k < 3; ++k) {
        if (k > 0)
            r->cmdMoveForwardShot->click();
        shoot(r);
        if (IsSkipped())
            return;
    }
    ASSERT_EQ(r->lstFile->count(), 3);
    testsupport::whenShown<FormListCmp>(&owner, [](FormListCmp *d) {
        int best = 1;
        for (int row = 1; row < d->grdCmp->rows(); ++row)
            if (Vb::val(d->grdCmp->textMatrix(row, 1)) > Vb::val(d->grdCmp->textMatrix(best, 1)))
                best = row;
        d->grdCmp->setRow(best);
        d->cmdOk->click();
    });
    r->cmdCreateCmpGathering->click();
    ASSERT_EQ(r->model().survey().getFileNumberOfGatheringCmp(), 1);
    const QString gather = r->model().survey().getFileNameOfGatheringCmp(1);
    {
        ClassFileOrvano g;
        g.setNome(gather);
        ASSERT_TRUE(g.leggi());
        ASSERT_EQ(g.numerocanali(), kModules) << "the CMP of highest fold holds one trace of each shot";
    }

    // "Open" on the gather; the saved list opened there.
    Chain replayed;
    inWindow([&](FrmGraphicDoubleOrvano *a) {
        replayed.seen = true;
        ASSERT_TRUE(drawn(a));
        EXPECT_EQ(a->model()->currentStep(), 0);
        dialogs.answerFile(list);
        a->mnuOpenFunctionsList->trigger();
        replayed.lines = a->model()->appliedFunctions();
        replayed.samples = a->model()->processedFile().campioni();
        replayed.mutes = a->model()->mutingSamples();
        EXPECT_EQ(a->model()->functionsListFileName(), list);
        EXPECT_EQ(a->grdHistory->rowCount(), 3);
    });
    dialogs.clear();
    r->cmdOpen->click();
    ASSERT_TRUE(replayed.seen);
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join(" | ").toStdString();
    EXPECT_EQ(replayed.lines, typed.lines);
    EXPECT_EQ(replayed.mutes, typed.mutes);
    const Chain fromGather = headlessChain(gather, typed.mutes);
    EXPECT_EQ(replayed.samples, fromGather.samples);
    EXPECT_NE(replayed.samples, typed.samples) << "the gather's traces are not the viewed shot's";
}

} // namespace
