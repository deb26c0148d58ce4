/*
 * Tests the trace editor window and the window that lists its trashed traces. Each test opens a
 * FormModifyWaveform on the fixture's four charts, then changes the trace order by killing,
 * inverting, dragging or restoring traces. It then checks the resulting channel list, the picture
 * layout, the undo messages or the question asked on closing. Dialog answers are queued on the
 * fixture's dialogs object before the call that asks. Popup menus go through a presenter that
 * triggers the first action instead of opening the menu.
 */
#include "FormModifyWaveform.h"
#include "FormTrashedWaveform.h"

#include "ChartDrawing.h"
#include "ClassGraphic.h"
#include "PictureBox.h"
#include "TraceStrip.h"
#include "ViewerSwitches.h"
#include "ViewerToolsFixture.h"
#include "WhenShown.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

using List = TraceEditorModel::TraceList;

class FormModifyWaveformTest : public ViewerToolsFixture {
protected:
    // Builds a four-channel, 50-sample recording and converts it into one chart per channel;
    // pointers holds raw pointers into charts, so it is valid only while charts lives.
    void SetUp() override {
        ViewerToolsFixture::SetUp();
        ClassFileOrvano r;
        makeRecording(r, 4, 50);
        ModuleGraphic2::classFileOrvano2classGraphic(&r, charts);
        for (auto &c : charts)
            pointers.push_back(c.get());
    }
    ClassGraphicArray charts;
    std::vector<ClassGraphic *> pointers;
};

TEST_F(FormModifyWaveformTest, StaysOffBehindItsSwitch) {
    // The editor stays off behind a compile-time switch, and this test pins that value to false.
    EXPECT_FALSE(ViewerSwitches::kTraceEditorEnabled);
}

TEST_F(FormModifyWaveformTest, CaptionsInBothLanguages) {
    FormModifyWaveform it;
    // The second argument picks the language: 1 gives the Italian captions checked here and 0 the
    // English ones.
    it.initialize(pointers, 1);
    EXPECT_EQ(it.windowTitle(), QStringLiteral("Modifica sismogramma"));
    EXPECT_EQ(it.mnuReplace->text(), QStringLiteral("Ripristina tracce rimosse"));
    EXPECT_EQ(it.mnuKill->text(), QStringLiteral("Rimuovi"));
    FormTrashedWaveform trashed;
    trashed.initialize(pointers, {1}, 1);
    EXPECT_EQ(trashed.windowTitle(), QStringLiteral("Tracce rimosse"));
    EXPECT_EQ(trashed.mnuReplaceAll->text(), QStringLiteral("Ripristina tutte"));
    FormModifyWaveform en;
    en.initialize(pointers, 0);
    EXPECT_EQ(en.windowTitle(), QStringLiteral("Modify waveform"));
    EXPECT_EQ(en.mnuUndo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
}

TEST_F(FormModifyWaveformTest, KillFromThePopupHidesThePictureAndTilesTheRest) {
    FormModifyWaveform form;
    form.initialize(pointers, 0);
    // The first popup action is the kill command, so right-clicking a picture trashes that trace
    // without a menu waiting for input.
    form.setPopupPresenter([&](QMenu *menu) { menu->actions().front()->trigger(); });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TraceStrip *strip = form.strip();
    // Right-clicking picture 2 kills trace 2, which leaves 1, 3 and 4 in order.
    QTest::mouseClick(strip->picture(2), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(form.channels(), (List{1, 3, 4}));
    EXPECT_FALSE(strip->picture(2)->isVisible());
    // The remaining pictures tile their parent's width with no gap: 1 starts at 0, 3 starts right
    // after 1, and 4 ends at the width.
    const int w = strip->picture(1)->parentWidget()->width();
    EXPECT_EQ(strip->picture(1)->x(), 0);
    EXPECT_EQ(strip->picture(4)->geometry().right() + 1, w);
    EXPECT_EQ(strip->picture(3)->x(), strip->picture(1)->geometry().right() + 1);

    // The Edit menu refreshes its items, and Replace is enabled only because a trace is trashed.
    form.mnuEdit_Click();
    EXPECT_TRUE(form.mnuReplace->isEnabled());
    // The order has changed, so closing asks; the queued Yes keeps the killed trace out.
    dialogs.answerMessage(Dialogs::vbYes);
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.channels(), (List{1, 3, 4}));
}

// Inverting turns 1,2,3,4 into 4,3,2,1 before Esc asks. Yes keeps that order and closes, No
// restores the original and closes, and Cancel leaves the window open with the inverted order.
TEST_F(FormModifyWaveformTest, ClosingQuestionAnswers) {
    struct Case {
        int answer;
        bool closed;
        List channels;
    } cases[] = {{Dialogs::vbYes, true, {4, 3, 2, 1}},
                 {Dialogs::vbNo, true, {1, 2, 3, 4}},
                 {Dialogs::vbCancel, false, {4, 3, 2, 1}}};
    for (const Case &c : cases) {
        // Clearing the dialog record makes shown() count only this case's single question.
        dialogs.clear();
        FormModifyWaveform form;
        form.initialize(pointers, 0);
        form.show();
        form.mnuInvert_Click();
        dialogs.answerMessage(c.answer);
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_EQ(form.isVisible(), !c.closed) << c.answer;
        EXPECT_EQ(form.channels(), c.channels) << c.answer;
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Do you want confirm the sismogram modifies?"));
        EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Modify waveform"));
        EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbYesNoCancel | Dialogs::vbQuestion);
        // Hides the form a Cancel left open before the next case builds a new one.
        form.hide();
    }
}

TEST_F(FormModifyWaveformTest, UnchangedOrderClosesWithoutAQuestion) {
    FormModifyWaveform form;
    form.initialize(pointers, 0);
    form.show();
    // A second inversion brings back the original order, so closing finds nothing to confirm.
    form.mnuInvert_Click();
    form.mnuInvert_Click();
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(FormModifyWaveformTest, UndoBoxes) {
    FormModifyWaveform form;
    form.initialize(pointers, 0);
    // With an empty history, undo only shows the "None to undo" message.
    form.mnuUndo_Click();
    // Dropping trace 1 on trace N puts it just before N: the first drop gives 2,1,3,4 and the
    // second gives 2,3,1,4.
    form.pctTrace_DragDrop(1, 3, 1);
    form.pctTrace_DragDrop(1, 4, 1);
    EXPECT_EQ(form.channels(), (List{2, 3, 1, 4}));
    form.mnuUndo_Click();
    EXPECT_EQ(form.channels(), (List{2, 1, 3, 4}));
    // The undo that gets back to the original order shows "Reload original data".
    form.mnuUndo_Click();
    EXPECT_EQ(form.channels(), (List{1, 2, 3, 4}));
    EXPECT_EQ(dialogs.messageTexts(),
              (QStringList{QStringLiteral("None to undo"), QStringLiteral("Reload original data")}));
}

TEST_F(FormModifyWaveformTest, ReplaceTrashedThroughTheTrashedWindow) {
    FormModifyWaveform form;
    form.initialize(pointers, 0);
    form.mnuEdit_Click();
    EXPECT_FALSE(form.mnuReplace->isEnabled());
    form.setPopupPresenter([](QMenu *menu) { menu->actions().front()->trigger(); });
    // Trashing 4, 1 and 3 by right mouse down leaves only trace 2.
    for (int trace : {4, 1, 3})
        form.pctTrace_MouseDown(trace, Qt::RightButton);
    EXPECT_EQ(form.channels(), (List{2}));

    // Trace 3 first, then the rest: they come back in the order chosen.
    testsupport::whenShown<FormTrashedWaveform>(&form, [](FormTrashedWaveform *w) {
        // The trashed window lists traces in ascending order whatever order they were killed in,
        // and it shows only their pictures.
        EXPECT_EQ(w->model().listed(), (List{1, 3, 4}));
        EXPECT_TRUE(w->strip()->picture(3)->isVisible());
        EXPECT_FALSE(w->strip()->picture(2)->isVisible());
        w->setPopupPresenter([](QMenu *menu) { menu->actions().front()->trigger(); });
        // Restores trace 3 first, then Replace All restores 1 and 4, which disables the command.
        QTest::mouseClick(w->strip()->picture(3), Qt::LeftButton, {}, QPoint(3, 3));
        w->mnuReplaceAll_Click();
        w->mnuEdit_Click();
        EXPECT_FALSE(w->mnuReplaceAll->isEnabled());
        QTest::keyClick(w, Qt::Key_Escape);
    });
    form.mnuReplace_Click();
    // Restored traces go back after trace 2 in the order they were chosen.
    EXPECT_EQ(form.channels(), (List{2, 3, 1, 4}));

    // Closed without a choice: nothing changes and no snapshot is added.
    form.mnuKill_Click();
    // Counts the undo snapshots before a trashed window closes with no choice, so the count can be
    // compared after.
    const size_t snapshots = form.model().history().size();
    testsupport::whenShown<FormTrashedWaveform>(&form, [](FormTrashedWaveform *w) { w->close(); });
    form.mnuReplace_Click();
    EXPECT_EQ(form.model().history().size(), snapshots);
}

} // namespace
