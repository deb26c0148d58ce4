// The reflection processing window offscreen on a synthetic gather: what its
// pictures show, the zoom, mute and static-correction mouse work, the keys,
// the NMO store and recall, the closing question, the lazy FFT tab, the layout
// on resize, the Italian texts, and the ways the viewer and the survey open it.

#include "AnalysisFixture.h"

#include "ClassStatusBar.h"
#include "CurrentReport.h"
#include "FrmGraphicDoubleOrvano.h"
#include "ImageControl.h"
#include "ModuleGrafica.h"
#include "ModuleGraphicDoubleOrvano.h"
#include "PictureBox.h"
#include "WhenShown.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

// Pixels of the picture that are not its white background.
int inkIn(const PictureBox *p) {
    // Every pixel that differs from pure white counts, so grey anti-aliasing and coloured marks
    // count too. An image with no rows gives 0.
    const QImage &img = p->image();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) != QColor(Qt::white))
                ++n;
    return n;
}

// The smallest rectangle that holds every pixel of the picture that is not white.
QRect inkBounds(const PictureBox *p) {
    const QImage &img = p->image();
    // A default QRect is null, and uniting a null rect with a pixel's rect gives that pixel's
    // rect. An all-white picture therefore returns a null rect whose width and height are 0.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) != QColor(Qt::white))
                r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

// Opens the whole processing window on the gather instead of the bare model that
// AnalysisFixture::open builds. It reuses the fixture's gather, view, folder and scripted dialogs.
class WindowFixture : public AnalysisFixture {
protected:
    // Each call builds a new gather and view over the fixture's members. A test that shows the
    // window twice resets the window in between. The view gets no initArrays here: the window's
    // initialize receives it with the gather.
    FrmGraphicDoubleOrvano &show(const Gather &g = Gather(), int language = 0) {
        gather = makeGather(g, home.file(QStringLiteral("gather.orv")));
        view = std::make_unique<ClassOrvanoGraphic>();
        view->initializeGlobalParameters(true, true, true, false, 0);
        window = std::make_unique<FrmGraphicDoubleOrvano>();
        window->initialize(gather.get(), view.get(), 0, language);
        window->show();
        // EXPECT rather than ASSERT, because this helper returns a reference. A slow exposure is
        // reported, and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The sections are drawn after show() returns, so this waits up to 20 s until the original
        // section holds ink before any test looks at a picture.
        EXPECT_TRUE(QTest::qWaitFor([&] { return inkIn(window->pctSampleOriginal) > 0; }, 20000));
        return *window;
    }
    // Runs before the base TearDown, because the window holds references to the gather and view
    // that the base class releases.
    void TearDown() override {
        if (window) {
            // Clears the applied list before closing. The close then has no changed chain to ask
            // about, unlike the Escape test, where the save question appears.
            window->model()->newFunctionsList();
            window->close();
            window.reset();
        }
        // The base class then drops the model and restores the error box actions.
        AnalysisFixture::TearDown();
    }
    // The picture point of a channel at a sample of the sections.
    QPoint pointOf(const PictureBox *p, int channel, int32_t sample) const {
        // The view maps a channel and sample to picture coordinates from the section's channel and
        // sample counts and the picture's scale. The cast truncates, so a point can sit up to a
        // pixel off, which is why the tests allow 2 or 3 samples of tolerance.
        double x = 0, y = 0;
        view->getPointFromChannelAndSample(channel, sample, gather->numerocanali(), gather->NumeroCampioni(),
                                           p->scaleWidth(), p->scaleHeight(), x, y);
        return QPoint(static_cast<int>(x), static_cast<int>(y));
    }
    void click(PictureBox *p, QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        // A press and release at one point, with optional modifiers such as Shift for mute and
        // static picks.
        QTest::mouseClick(p, Qt::LeftButton, modifiers, at);
    }
    void moveWithShift(PictureBox *p, QPoint at, bool shift) {
        // A move with no button held, sent straight to the picture. sendEvent delivers it before
        // returning, so a check right after sees its effect. The Shift flag selects between the
        // live preview and the stored line.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), p->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, shift ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::sendEvent(p, &move);
    }
    // Owned here so that TearDown can clear and close it. Reset it before calling show() again.
    std::unique_ptr<FrmGraphicDoubleOrvano> window;
};

// Checks the first state of a freshly shown window: ink in every section and label, the English
// titles, a history of one header row, and no set-up frame open.
TEST_F(WindowFixture, SectionsStackedTraceAndLabelsAreDrawn) {
    auto &w = show();
    for (PictureBox *p : {w.pctSampleOriginal, w.pctSampleProcessed, w.pctSampleStacking,
                          w.pctOriginalChannelLabel, w.pctOriginalCoordinateLabel, w.pctOriginalYLabel,
                          w.pctProcessedChannelLabel, w.pctProcessedCoordinateLabel})
        EXPECT_GT(inkIn(p), 0) << p->objectName().toStdString();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Elaboration"));
    EXPECT_EQ(w.SSTabView->tabText(1), QStringLiteral("Velocity"));
    // The history list holds only its header.
    EXPECT_EQ(w.grdHistory->rowCount(), 1);
    EXPECT_EQ(w.grdHistory->item(0, 0)->text(), QStringLiteral("Function applied"));
    // Each set-up frame stays hidden until its own button is clicked.
    for (QGroupBox *f :
         {w.FraFilters, w.fraIAGC, w.fraMuting, w.fraDetrending, w.fraNormalmoveout, w.FraStaticCorrection})
        EXPECT_FALSE(f->isVisible()) << f->objectName().toStdString();
}

// Two clicks on the original section set a sample window that all three pictures show.
TEST_F(WindowFixture, TwoClicksZoomEveryPicture) {
    auto &w = show();
    PictureBox *p = w.pctSampleOriginal;
    // The first click at sample 100 shows the three zoom lines but leaves the view on all samples.
    click(p, pointOf(p, 3, 100));
    const OverlayLine *lines[] = {w.overlays().findLine(QStringLiteral("lneZoomOriginal")),
                                  w.overlays().findLine(QStringLiteral("lneZoomProcessed")),
                                  w.overlays().findLine(QStringLiteral("lneZoomStacked"))};
    for (const OverlayLine *l : lines) {
        ASSERT_NE(l, nullptr);
        EXPECT_TRUE(l->isVisible());
    }
    EXPECT_TRUE(view->allSamples2());
    // An earlier sample clears the first point.
    click(p, pointOf(p, 3, 50));
    EXPECT_FALSE(lines[0]->isVisible());
    // Clicks at samples 100 then 300 zoom to that window. The first and last samples come back
    // within 3 because of pixel rounding.
    click(p, pointOf(p, 3, 100));
    click(p, pointOf(p, 3, 300));
    EXPECT_FALSE(view->allSamples2());
    EXPECT_NEAR(view->getFirstSample(), 100, 3);
    EXPECT_NEAR(view->getLastSample(gather->NumeroCampioni()), 300, 3);
    // The stacked trace shows the same window; a click on the processed section returns all three.
    click(w.pctSampleProcessed, QPoint(10, 10));
    // After the click on the processed section, the view covers all samples again.
    EXPECT_TRUE(view->allSamples2());
}

// Eight channels give wide columns, so that clicks land on the intended channel.
TEST_F(WindowFixture, MuteLineFollowsShiftClicksAndTheRubberBand) {
    auto &w = show(Gather{.channels = 8});
    PictureBox *p = w.pctSampleProcessed;
    // Mute picks are only taken with the muting frame shown.
    w.cmdSetMuting->click();
    ASSERT_TRUE(w.fraMuting->isVisible());
    // Shift-clicks store picks: channel 2 at sample 100 and channel 6 at sample 300. Each is read
    // back within 2 samples.
    click(p, pointOf(p, 2, 100), Qt::ShiftModifier);
    click(p, pointOf(p, 6, 300), Qt::ShiftModifier);
    const auto &mutes = w.model()->mutingSamples();
    EXPECT_NEAR(mutes[2], 100, 2);
    EXPECT_NEAR(mutes[6], 300, 2);
    // A marker shows only on a channel that holds a pick. Channel 3 has none, so its marker stays
    // hidden.
    EXPECT_TRUE(w.overlays().findShape(QStringLiteral("shpMute"), 2)->isVisible());
    EXPECT_FALSE(w.overlays().findShape(QStringLiteral("shpMute"), 3)->isVisible());
    const OverlayLine *segment = w.overlays().findLine(QStringLiteral("lneMuting"), 7);
    ASSERT_TRUE(segment->isVisible());
    // The stored end of this segment is kept, so that it can be compared after the Shift preview
    // has moved it.
    const double storedEnd = segment->y2();
    // With Shift held the line runs through the pointer; without, the stored line shows again.
    moveWithShift(p, pointOf(p, 8, 450), true);
    EXPECT_NEAR(segment->y2(), pointOf(p, 8, 450).y(), 2);
    moveWithShift(p, pointOf(p, 8, 450), false);
    // Exact equality holds because the segment is drawn again from the stored picks, not from the
    // pointer.
    EXPECT_DOUBLE_EQ(segment->y2(), storedEnd);
    EXPECT_FALSE(w.overlays().findLine(QStringLiteral("lneMuting"), 8)->isVisible());
    w.cmdApplyMuting->click();
    // Applying writes a "Muting;" line, and the history gains one row under its header, which
    // makes 2.
    EXPECT_TRUE(w.model()->appliedFunctions().startsWith(QStringLiteral("Muting;")));
    EXPECT_EQ(w.grdHistory->rowCount(), 2);
    // Reset removes the picks, so the channel 2 marker disappears.
    w.cmdResetMute->click();
    EXPECT_FALSE(w.overlays().findShape(QStringLiteral("shpMute"), 2)->isVisible());
}

// With the shot at 0 m and receivers from 10 m to 120 m, every receiver lies on one side, so only
// the first set of boxes is in use.
TEST_F(WindowFixture, StaticPicksWithShiftAndTheKindKeys) {
    auto &w = show(Gather{.shotX = 0});
    PictureBox *p = w.pctSampleProcessed;
    w.cmdSetStaticCorrection->click();
    ASSERT_TRUE(w.FraStaticCorrection->isVisible());
    EXPECT_TRUE(w.optStaticCorrectionIndexOfPoint[0]->isChecked());
    EXPECT_FALSE(w.txtDirect[1]->isVisible()) << "the shot lies at the left end: one side";
    // The direct-wave box shows "?" until picks give it a value.
    EXPECT_EQ(w.txtDirect[0]->text(), QStringLiteral("?"));
    // Key A selects point kind 1, and the matching option button follows.
    QTest::keyClick(&w, Qt::Key_A);
    EXPECT_EQ(w.model()->staticCorrectionIndexOfPoint(), 1);
    EXPECT_TRUE(w.optStaticCorrectionIndexOfPoint[1]->isChecked());
    // Two Shift picks each store a point and advance the kind, from 1 to 2 to 3. The direct-wave
    // value is then known; the refractor value is still "?".
    click(p, pointOf(p, 1, 20), Qt::ShiftModifier);
    click(p, pointOf(p, 5, 120), Qt::ShiftModifier);
    EXPECT_EQ(w.model()->staticCorrectionIndexOfPoint(), 3);
    EXPECT_NE(w.txtDirect[0]->text(), QStringLiteral("?"));
    EXPECT_EQ(w.txtRefractor[0]->text(), QStringLiteral("?"));
    // The first pick line is drawn; the second is not, until the pointer moves.
    EXPECT_TRUE(w.overlays().findLine(QStringLiteral("lneStaticCorrection"), 0)->isVisible());
    EXPECT_FALSE(w.overlays().findLine(QStringLiteral("lneStaticCorrection"), 1)->isVisible());
    // The preview follows the pointer without storing anything.
    moveWithShift(p, pointOf(p, 9, 150), false);
    EXPECT_TRUE(w.overlays().findLine(QStringLiteral("lneStaticCorrection"), 1)->isVisible());
    // Channel 0 marks point 3 of the first side as still unset, so the preview stored nothing.
    EXPECT_EQ(w.model()->staticCorrectionPoints()[0][3].channel, 0);
    // Q goes back to kind 0 and D goes to kind 3.
    QTest::keyClick(&w, Qt::Key_Q);
    EXPECT_EQ(w.model()->staticCorrectionIndexOfPoint(), 0);
    QTest::keyClick(&w, Qt::Key_D);
    EXPECT_EQ(w.model()->staticCorrectionIndexOfPoint(), 3);
    // Keys mean nothing with the frame hidden.
    w.cmdSetFilters->click();
    QTest::keyClick(&w, Qt::Key_S);
    EXPECT_EQ(w.model()->staticCorrectionIndexOfPoint(), 3);
}

// Return or Enter applies the frame that is shown, and does nothing when none is shown.
TEST_F(WindowFixture, EnterAppliesTheShownFrame) {
    auto &w = show();
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_EQ(w.model()->currentStep(), 0) << "no frame shown: nothing";
    w.cmdSetFilters->click();
    w.chkPassaBasso->setChecked(true);
    // A comma as the decimal sign is accepted, and the box is rewritten with a point once the
    // value is applied.
    w.TxtLPFilter->setText(QStringLiteral("12,5"));
    w.TxtLPOrder->setText(QStringLiteral("2"));
    // Return typed in the order box, not only on the window, applies the frame.
    QTest::keyClick(w.TxtLPOrder, Qt::Key_Return);
    EXPECT_EQ(w.TxtLPFilter->text(), QStringLiteral("12.5"));
    // Three flags, then four numbers: low-pass alone gives "1; 0; 0", the 12.5 cut-off and order
    // 2, and zeros for the unused filter fields.
    EXPECT_EQ(w.model()->appliedFunctions(), QStringLiteral("Filters; 1; 0; 0; 12.5; 2; 0; 0\r\n"));
    w.cmdSetIagc->click();
    w.txtTimeWindow->setText(QStringLiteral("150"));
    // Enter (the keypad key) applies the shown IAGC frame just as Return does.
    QTest::keyClick(&w, Qt::Key_Enter);
    EXPECT_TRUE(w.model()->appliedFunctions().endsWith(QStringLiteral("IAGC; 150\r\n")));
    // The header plus two steps gives 3 rows, and the last step's row is selected as the current
    // one.
    EXPECT_EQ(w.grdHistory->rowCount(), 3);
    EXPECT_TRUE(w.grdHistory->item(2, 0)->isSelected());
    // Undo moves the selection back one row but keeps the undone row, so Redo can still reach it.
    w.findChild<QAction *>(QStringLiteral("mnuUndo"))->trigger();
    EXPECT_TRUE(w.grdHistory->item(1, 0)->isSelected());
    EXPECT_EQ(w.grdHistory->rowCount(), 3) << "the undone step stays listed";
}

// Each of these frames opens with the focus in a number box, whose own undo
// would take Ctrl+Z: the Edit menu's Undo comes first there too.
// The number boxes of the set-up frames have their own undo, which would
// take Ctrl+Z: the Edit menu's Undo comes first there too.
TEST_F(WindowFixture, CtrlZUndoesWhileANumberBoxHasTheFocus) {
    // Keyboard shortcuts reach the window only when it is active, so the test waits for that
    // before typing.
    auto &w = show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const std::pair<QPushButton *, QLineEdit *> frames[] = {{w.cmdSetFilters, w.TxtLPFilter},
                                                            {w.cmdSetDetrending, w.txtDetrendingDegree},
                                                            {w.cmdSetIagc, w.txtTimeWindow},
                                                            {w.cmdSetStaticCorrection, w.txtDatum}};
    for (const auto &[frameButton, box] : frames) {
        SCOPED_TRACE(box->objectName().toStdString());
        // Each round starts from one applied IAGC step. The round before ended undone at step 0,
        // and applying again brings the current step back to 1.
        ASSERT_TRUE(w.model()->applyIagc(150));
        ASSERT_EQ(w.model()->currentStep(), 1);
        frameButton->click();
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(box->hasFocus());
        // Typing into the box gives it an undo history of its own, the one that would otherwise
        // take Ctrl+Z.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("12"));
        // Earlier messages are cleared, so only the message of this undo is compared.
        dialogs.clear();
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(w.model()->currentStep(), 0) << "the step is undone";
        // Undoing to step 0 shows the single message "Reload original data".
        EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Reload original data")});
        EXPECT_EQ(box->text(), QStringLiteral("12")) << "the box keeps what was typed";
        // Ctrl+Y from the same box redoes it.
        QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(w.model()->currentStep(), 1);
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(w.model()->currentStep(), 0);
    }
}

// NMO picks are written to NMOs.ini in the program folder and read back from there.
TEST_F(WindowFixture, NmoPicksAreStoredAndRecalled) {
    auto &w = show();
    w.cmdSetNMO->click();
    // The time is typed in milliseconds, so 100 is stored as 0.1 s.
    w.txtTime->setText(QStringLiteral("100"));
    w.txtVelocity->setText(QStringLiteral("1500"));
    w.cmdAddNmo->click();
    ASSERT_EQ(w.grdNMO->rowCount(), 1);
    w.cmdStoreNmos->click();
    EXPECT_EQ(dialogs.messageTexts().last(), QStringLiteral("NMO(s) stored."));
    QFile stored(home.file(QStringLiteral("NMOs.ini")));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // The exact bytes: a version line, the [NMO] section, the time in seconds as " .1" and the
    // velocity, each line ending in CRLF.
    EXPECT_EQ(stored.readAll(), QByteArray("Version=1\r\n[NMO]\r\nTime0= .1\r\nVelocity= 1500\r\n"));
    w.grdNMO->selectRow(0);
    // Removing the only row empties the grid. Recall then refills both the model's collection and
    // the grid from the file.
    w.cmdRemoveNmo->click();
    EXPECT_EQ(w.grdNMO->rowCount(), 0);
    w.cmdRecallNmos->click();
    ASSERT_EQ(w.model()->nmoCollection().size(), 1u);
    EXPECT_DOUBLE_EQ(w.model()->nmoCollection()[0].velocity(), 1500);
    EXPECT_EQ(w.grdNMO->rowCount(), 1);
}

// Escape closes at once when nothing was applied, and asks first when the chain has changed.
TEST_F(WindowFixture, EscapeAsksToSaveAChangedChain) {
    auto &w = show();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible()) << "nothing applied: no question";
    EXPECT_TRUE(dialogs.shown().empty());
    // The first window is dropped before show() builds a new gather for the second.
    window.reset();

    auto &again = show();
    ASSERT_TRUE(again.model()->applyIagc(100));
    // Cancel leaves the window open with its applied step in place.
    dialogs.answerMessage(Dialogs::vbCancel);
    QTest::keyClick(&again, Qt::Key_Escape);
    ASSERT_EQ(dialogs.messageTexts(),
              QStringList{QStringLiteral("The applied functions are changed.\r\nDo you want save them?")});
    EXPECT_EQ(dialogs.shown().back().title, QStringLiteral("Save"));
    EXPECT_TRUE(again.isVisible());
    EXPECT_EQ(again.model()->currentStep(), 1);
    // Yes writes the list and closes.
    dialogs.answerMessage(Dialogs::vbYes);
    // The scripted save dialog returns this path, and the list written there holds one line per
    // applied step.
    dialogs.answerFile(home.file(QStringLiteral("kept.PLOVfun")));
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_FALSE(again.isVisible());
    QFile list(home.file(QStringLiteral("kept.PLOVfun")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), QByteArray("IAGC; 100\r\n"));
}

// The spectra are computed only when their tab is shown and something changed since the last
// computation.
TEST_F(WindowFixture, TheFftTabComputesOnlyWhenShown) {
    auto &w = show();
    ASSERT_TRUE(w.model()->applyIagc(100));
    // Applying a step while the FFT tab is hidden computes nothing.
    EXPECT_EQ(w.fftComputations(), 0);
    w.SSTabView->setCurrentIndex(2);
    EXPECT_EQ(w.fftComputations(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return inkIn(w.pctFFT) > 0; }, 20000));
    // The channel numbers run along the strip above the columns, the
    // frequencies down the strip beside them.
    const QRect channels = inkBounds(w.pctFFTXLabel), frequencies = inkBounds(w.pctFFTYLabel);
    // More than half the width and height of the label strips is inked, so the labels spread along
    // the axes instead of bunching at one end.
    EXPECT_GT(channels.width(), w.pctFFTXLabel->width() / 2) << channels.width();
    EXPECT_GT(frequencies.height(), w.pctFFTYLabel->height() / 2) << frequencies.height();
    const int fftWidth = w.pctFFT->width();
    // The FFT picture takes half of the added width: 40 px more on the window gives it 20 px.
    w.resize(w.width() + 40, w.height() + 20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.pctFFT->width() == fftWidth + 20; }, 20000));
    EXPECT_EQ(w.fftComputations(), 1) << "a resize redraws without computing";
    // After a new step with the tab hidden, showing the tab again computes once more, which makes
    // 2 in all.
    w.SSTabView->setCurrentIndex(0);
    ASSERT_TRUE(w.model()->applyIagc(50));
    w.SSTabView->setCurrentIndex(2);
    EXPECT_EQ(w.fftComputations(), 2);
}

TEST_F(WindowFixture, TheFftStatusBarSharesItsWidthAfterEachResize) {
    auto &w = show();
    // True when every panel's width equals the total width divided by the panel count, to within
    // 1e-6.
    auto shared = [&] {
        StatusBarControl *bar = w.sbrFFT;
        for (int i = 1; i <= bar->panelCount(); ++i)
            if (std::abs(bar->panelWidth(i) - bar->panelsWidthTwips() / bar->panelCount()) > 1e-6)
                return false;
        return true;
    };
    EXPECT_TRUE(QTest::qWaitFor(shared, 20000));
    const int width = w.sbrFFT->width();
    w.resize(w.width() + 300, w.height() + 100);
    // The bar takes half of the added width: 300 px gives it 150.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.sbrFFT->width() == width + 150; }, 20000));
    EXPECT_TRUE(QTest::qWaitFor(shared, 20000));
    // The section bars have five panels and the FFT bar has three.
    EXPECT_EQ(w.sbrChannelOriginal->panelCount(), 5);
    EXPECT_EQ(w.sbrFFT->panelCount(), 3);
}

TEST_F(WindowFixture, TheFftReadoutFollowsThePointer) {
    // The loop runs in English (0) and Italian (1). Each pass closes its window, so the next
    // show() starts fresh.
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        auto &w = show(Gather(), language);
        w.SSTabView->setCurrentIndex(2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return inkIn(w.pctFFT) > 0; }, 20000));
        // The label of each FFT panel in the window's language, trailing space included where the
        // panel's text puts one.
        const QStringList labels = language == 0 ? QStringList{"Channel:", "Frequency: ", "Module: "}
                                                 : QStringList{"Canale:", "Frequenza: ", "Valore: "};
        // Across the picture at mid height: the first channel's column, then the last one's.
        std::vector<double> frequencies;
        // At 2% and 98% of the width, the pointer lies over the first and the last channel's
        // column.
        for (double at : {0.02, 0.98}) {
            const QPoint p(static_cast<int>(w.pctFFT->width() * at), w.pctFFT->height() / 2);
            QMouseEvent move(QEvent::MouseMove, QPointF(p), w.pctFFT->mapToGlobal(QPointF(p)), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w.pctFFT, &move);
            // Each panel shows its value, after its label when the panels are wide enough.
            QStringList values;
            for (int i = 1; i <= 3; ++i) {
                const QString text = w.sbrFFT->panelText(i);
                // The label is stripped when present. Narrow panels show only the value.
                const QString value =
                    (text.startsWith(labels[i - 1]) ? text.mid(labels[i - 1].size()) : text).trimmed();
                values << value;
                bool isNumber = false;
                value.toDouble(&isNumber);
                EXPECT_TRUE(isNumber) << "panel " << i << ": \"" << text.toStdString() << "\"";
            }
            // The column's own channel: the first at the left, the last of the twelve at the right.
            EXPECT_EQ(values[0], at < 0.5 ? QStringLiteral("1") : QStringLiteral("12"));
            // A frequency of the spectrum (up to half the 1000 samples a second), one
            // decimal; a module is never negative.
            const double frequency = values[1].toDouble();
            EXPECT_GT(frequency, 0.0);
            EXPECT_LE(frequency, 500.0);
            // The value must already have one decimal: formatting it back with one decimal gives
            // the same text, so "45.0" passes and "45" does not.
            EXPECT_EQ(values[1], QString::number(frequency, 'f', 1));
            EXPECT_GE(values[2].toDouble(), 0.0);
            frequencies.push_back(frequency);
        }
        // Every channel's spectrum has the same frequency axis: one height, one frequency.
        ASSERT_EQ(frequencies.size(), 2u);
        // Both points lie at mid height, so equal frequencies show that all columns share one
        // frequency axis.
        EXPECT_EQ(frequencies[0], frequencies[1]);
        window->close();
        window.reset();
    }
}

TEST_F(WindowFixture, GroupScrollArrowsShowAtTheEdgesAndMoveTheGroup) {
    auto &w = show(Gather{.channels = 8});
    // A group of 4 of the 8 channels, starting at channel 1, so channels lie to the right of the
    // group.
    view->setGroup(4);
    ASSERT_EQ(view->getFirstChannel(), 1);
    auto moveTo = [](PictureBox *p, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), p->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(p, &move);
    };
    struct Case {
        PictureBox *picture;
        ImageControl *left, *right;
    };
    for (const Case &c : {Case{w.pctSampleOriginal, w.imgLeftOriginal, w.imgRightOriginal},
                          Case{w.pctSampleProcessed, w.imgLeftProcessed, w.imgRightProcessed}}) {
        SCOPED_TRACE(c.picture->objectName().toStdString());
        // The first channel is read for each picture. The first case ends where it began, one step
        // right and one step left.
        const int first = view->getFirstChannel();
        const int middle = c.picture->height() / 2;
        // Away from the edges no arrow; near the right edge the right one, while
        // channels lie beyond the group.
        moveTo(c.picture, QPoint(c.picture->width() / 2, middle));
        EXPECT_FALSE(c.left->isVisible());
        EXPECT_FALSE(c.right->isVisible());
        // 5 px from the right edge shows the right arrow. Clicking it moves the group one channel
        // along.
        moveTo(c.picture, QPoint(c.picture->width() - 5, middle));
        ASSERT_TRUE(c.right->isVisible());
        QTest::mouseClick(c.right, Qt::LeftButton);
        EXPECT_EQ(view->getFirstChannel(), first + 1);
        EXPECT_FALSE(c.right->isVisible()) << "the redraw hides the arrows";
        // Near the left edge, now that channels lie before the group, the left arrow shows and
        // moves the group back.
        moveTo(c.picture, QPoint(5, middle));
        ASSERT_TRUE(c.left->isVisible());
        QTest::mouseClick(c.left, Qt::LeftButton);
        EXPECT_EQ(view->getFirstChannel(), first);
    }
    // The whole section shown: no arrow at either edge.
    view->resetGroup();
    moveTo(w.pctSampleOriginal, QPoint(5, w.pctSampleOriginal->height() / 2));
    moveTo(w.pctSampleOriginal, QPoint(w.pctSampleOriginal->width() - 5, w.pctSampleOriginal->height() / 2));
    EXPECT_FALSE(w.imgLeftOriginal->isVisible());
    EXPECT_FALSE(w.imgRightOriginal->isVisible());
}

// Each case gives the share of the added width or height that goes to a control's left, width, top
// and height. For example, FraFilters with left 0.5 moves 150 px right when the window grows by
// 300 px.
TEST_F(WindowFixture, ControlsFollowTheResizeFactors) {
    auto &w = show();
    struct Case {
        QWidget *control;
        double left, width, top, height;
    };
    const std::vector<Case> cases = {
        {w.FraFilters, 0.5, 0, 0, 0},
        {w.FraStaticCorrection, 0.5, 0, 0, 0},
        {w.cmdSetMuting, 0.5, 0, 0, 0},
        {w.SSTabView, 0, 0.5, 0, 1},
        {w.fraProcessed, 0.5, 0.5, 0, 1},
        {w.grdHistory, 0.5, 0, 0, 1},
        {w.cmdCalcDepth, 1, 0, 0, 0},
        {w.pctSampleProcessed, 0, 0.5, 0, 1},
        {w.sbrChannelProcessed, 0, 0.5, 1, 0},
        {w.pctSampleStacking, 0.5, 0, 0, 1},
        {w.pctProcessedChannelLabel, 0, 0.5, 0, 0},
    };
    std::vector<QRect> before;
    for (const Case &c : cases)
        before.push_back(c.control->geometry());
    const QSize client = w.m_client->size();
    w.resize(w.width() + 300, w.height() + 160);
    // Waits until the client area has grown by exactly the resize, so that the layout has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.m_client->size() == client + QSize(300, 160); }, 20000));
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        const QRect now = c.control->geometry();
        SCOPED_TRACE(c.control->objectName().toStdString());
        // 2 px of tolerance covers rounding of the half shares.
        EXPECT_NEAR(now.left() - before[i].left(), 300 * c.left, 2);
        EXPECT_NEAR(now.width() - before[i].width(), 300 * c.width, 2);
        EXPECT_NEAR(now.top() - before[i].top(), 160 * c.top, 2);
        EXPECT_NEAR(now.height() - before[i].height(), 160 * c.height, 2);
    }
}

// Language 1 switches titles, menus, tabs, buttons, options and the history header to Italian.
TEST_F(WindowFixture, ItalianTexts) {
    auto &w = show(Gather(), 1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Elaborazioni"));
    QStringList bar;
    for (QAction *a : w.menuBar->actions())
        bar << a->text();
    EXPECT_EQ(bar, (QStringList{QStringLiteral("File"), QStringLiteral("Modifica"), QStringLiteral("Vista"),
                                QStringLiteral("Impostazioni")}));
    EXPECT_EQ(w.SSTabView->tabText(0), QStringLiteral("Originale"));
    EXPECT_EQ(w.SSTabView->tabText(1), QStringLiteral("Velocità"));
    // The Italian button texts carry no '&' mnemonic marks.
    for (QPushButton *b : {w.cmdSetFilters, w.cmdSetIagc, w.cmdSetNMO, w.cmdSetMuting, w.cmdSetDetrending,
                           w.cmdSetDeconvolution, w.cmdSetStaticCorrection})
        EXPECT_FALSE(b->text().contains(QLatin1Char('&'))) << b->text().toStdString();
    EXPECT_EQ(w.cmdSetDeconvolution->text(), QStringLiteral("Deconvoluzione"));
    EXPECT_EQ(w.FraStaticCorrection->title(), QStringLiteral("Correzione statica"));
    EXPECT_EQ(w.optStaticCorrectionIndexOfPoint[3]->text(),
              QStringLiteral("(D) Secondo punto di rifrazione"));
    EXPECT_EQ(w.fraProcessed->title(), QStringLiteral("Elaborato"));
    EXPECT_EQ(w.findChild<QAction *>(QStringLiteral("mnuHideFirstMultiple"))->text(),
              QStringLiteral("Nascondi multiple"));
    // After one step the history header reads in Italian.
    ASSERT_TRUE(w.model()->applyIagc(10));
    EXPECT_EQ(w.grdHistory->item(0, 0)->text(), QStringLiteral("Funzioni applicate"));
}

// Only one of the two entries is visible at a time, and triggering the visible one swaps them.
TEST_F(WindowFixture, MultipleMenuShowsOneOfItsTwoEntries) {
    auto &w = show();
    QAction *showMultiple = w.findChild<QAction *>(QStringLiteral("mnuShowFirstMultiple"));
    QAction *hideMultiple = w.findChild<QAction *>(QStringLiteral("mnuHideFirstMultiple"));
    EXPECT_FALSE(showMultiple->isVisible());
    EXPECT_TRUE(hideMultiple->isVisible());
    hideMultiple->trigger();
    EXPECT_TRUE(showMultiple->isVisible());
    EXPECT_FALSE(hideMultiple->isVisible());
}

// ---- Opening from the viewer and the survey -----------------------------------------------------

TEST_F(WindowFixture, TheViewerCommandOpensTheWindowOnACopyWithANewReport) {
    // The gather is built but no window yet: the viewer's command opens one itself.
    gather = makeGather(Gather(), home.file(QStringLiteral("gather.orv")));
    ClassOrvanoGraphic start;
    start.initializeGlobalParameters(true, true, true, false, 0);
    // The command opens the window through this hook. It is cleared afterwards, so no later test
    // inherits it.
    auto &hook = ModuleGrafica::environment().openElaboration;
    hook = [](QWidget *parent, ClassFileOrvano &recording, ClassOrvanoGraphic &v, int measure, int language) {
        ModuleGraphicDoubleOrvano::openAnalysisWindow(parent, recording, v, measure, language);
    };
    CurrentReport::clear();
    QObject owner;
    bool seen = false;
    // The callback runs once the window shows, while the command is still running. The checks
    // after the command therefore see its effects.
    testsupport::whenShown<FrmGraphicDoubleOrvano>(&owner, [&](FrmGraphicDoubleOrvano *w) {
        seen = true;
        EXPECT_NE(CurrentReport::get(), nullptr);
        EXPECT_EQ(w->model()->numberOfChannels(), 12);
        // The window works on a copy, not on the viewer's recording.
        EXPECT_NE(&w->model()->originalFile(), gather.get());
        ASSERT_TRUE(w->model()->applyIagc(100));
        // Clearing the list lets the close go through without the save question.
        w->model()->newFunctionsList();
        w->close();
    });
    const SampleTable before = gather->campioni();
    ModuleGrafica::commandElaborateWaveform(false, *gather, start, 0, 0);
    hook = nullptr;
    EXPECT_TRUE(seen);
    // The IAGC applied in the window leaves the viewer's samples exactly as they were.
    EXPECT_EQ(gather->campioni(), before);
}

// A list saved in a window opened from the viewer's shot, when opened in a window on a CMP file
// holding the same traces, gives the same lines and the same samples.
TEST_F(WindowFixture, AListSavedFromTheViewerReplaysOnTheSurveysGather) {
    // The shot the viewer shows, and the same traces written as the survey's gather.
    auto shot = makeGather(Gather(), home.file(QStringLiteral("shot.orv")));
    ASSERT_TRUE(shot->crea() && shot->Scrivi());
    auto cmp = makeGather(Gather(), home.file(QStringLiteral("CMPStacking_010.000.orv")));
    ASSERT_TRUE(cmp->crea() && cmp->Scrivi());
    const QString list = home.file(QStringLiteral("chain.PLOVfun"));
    ModuleGrafica::environment().openElaboration = [](QWidget *parent, ClassFileOrvano &recording,
                                                      ClassOrvanoGraphic &v, int measure, int language) {
        ModuleGraphicDoubleOrvano::openAnalysisWindow(parent, recording, v, measure, language);
    };
    QString lines;
    SampleTable processed;
    QObject owner;
    testsupport::whenShown<FrmGraphicDoubleOrvano>(&owner, [&](FrmGraphicDoubleOrvano *w) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return inkIn(w->pctSampleProcessed) > 0; }, 20000));
        w->cmdSetFilters->click();
        w->chkPassaBasso->setChecked(true);
        w->TxtLPFilter->setText(QStringLiteral("60"));
        w->TxtLPOrder->setText(QStringLiteral("4"));
        QTest::keyClick(w, Qt::Key_Return);
        w->cmdSetMuting->click();
        ClassOrvanoGraphic *v = &w->model()->view();
        // With the default 12 channels and 500 samples, Shift-clicks pick channel 2 at sample 60
        // and channel 9 at sample 140.
        for (auto [channel, sample] : {std::pair{2, 60}, std::pair{9, 140}}) {
            double x = 0, y = 0;
            v->getPointFromChannelAndSample(channel, sample, 12, 500, w->pctSampleProcessed->scaleWidth(),
                                            w->pctSampleProcessed->scaleHeight(), x, y);
            QTest::mouseClick(w->pctSampleProcessed, Qt::LeftButton, Qt::ShiftModifier,
                              QPoint(static_cast<int>(x), static_cast<int>(y)));
        }
        w->cmdApplyMuting->click();
        // The scripted file dialog answers the save with this path.
        dialogs.answerFile(list);
        w->findChild<QAction *>(QStringLiteral("mnuSaveFunctionsList"))->trigger();
        lines = w->model()->appliedFunctions();
        processed = w->model()->processedFile().campioni();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    ClassOrvanoGraphic start;
    start.initializeGlobalParameters(true, true, true, false, 0);
    ModuleGrafica::commandElaborateWaveform(false, *shot, start, 0, 0);
    ModuleGrafica::environment().openElaboration = nullptr;
    // Exactly two lines, each ending in CRLF: the filter step and the muting step.
    ASSERT_EQ(lines.count(QStringLiteral("\r\n")), 2) << lines.toStdString();
    // Low-pass at 60 Hz, order 4, with the other fields 0.
    EXPECT_TRUE(lines.startsWith(QStringLiteral("Filters; 1; 0; 0; 60; 4; 0; 0\r\nMuting;")));

    // The survey's "Open" hands its first gather over; the list replays there.
    QString replayed;
    SampleTable replayedSamples;
    testsupport::whenShown<FrmGraphicDoubleOrvano>(&owner, [&](FrmGraphicDoubleOrvano *w) {
        dialogs.answerFile(list);
        w->findChild<QAction *>(QStringLiteral("mnuOpenFunctionsList"))->trigger();
        replayed = w->model()->appliedFunctions();
        replayedSamples = w->model()->processedFile().campioni();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // The CMP gather is read back from its file, as a survey would load it.
    auto gather = std::make_unique<ClassFileOrvano>();
    gather->setNome(cmp->Nome());
    ASSERT_TRUE(gather->leggi());
    ClassOrvanoGraphic surveyView;
    surveyView.initializeGlobalParameters(true, true, true, false, 0);
    // Opened directly, without the viewer's hook, in English.
    ModuleGraphicDoubleOrvano::openAnalysisWindow(nullptr, *gather, surveyView, 0, 0);
    EXPECT_EQ(replayed, lines);
    // Replaying the list on equal traces gives sample tables that are equal to the last sample.
    EXPECT_EQ(replayedSamples, processed);
}

TEST_F(WindowFixture, ARecordingWithoutSamplesIsRefusedWithABox) {
    // No samples at all, with the refusal checked in Italian (language 1).
    gather = makeGather(Gather{.samples = 0}, home.file(QStringLiteral("empty.orv")));
    ClassOrvanoGraphic start;
    start.initializeGlobalParameters(true, true, true, false, 0);
    QObject owner;
    bool opened = false;
    testsupport::whenShown<FrmGraphicDoubleOrvano>(&owner, [&](FrmGraphicDoubleOrvano *w) {
        opened = true;
        w->close();
    });
    // The window is never shown. Exactly one box explains the refusal, with the window's Italian
    // title.
    ModuleGraphicDoubleOrvano::openAnalysisWindow(nullptr, *gather, start, 0, 1);
    EXPECT_FALSE(opened);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("La registrazione non contiene campioni: non può essere elaborata."));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Elaborazioni"));
}

// ---- What the user sees after processing -------------------------------------------------------

namespace {

// The mean number of inked pixels per row of a section: a flat trace leaves
// only its zero line on a row, a wiggle spreads across its band.
double inkPerRow(const PictureBox *p) {
    const QImage &img = p->image();
    // An image with no rows gives 0 instead of dividing by zero.
    return img.height() > 0 ? static_cast<double>(inkIn(p)) / img.height() : 0.0;
}

} // namespace

// IAGC rescales each channel to the range the view showed it with, so the processed section stays
// about as busy as the original.
TEST_F(WindowFixture, IagcKeepsTheProcessedSectionAsLivelyAsTheOriginal) {
    auto &w = show();
    // Measured before any step, as the reference for the redrawn processed section.
    const double original = inkPerRow(w.pctSampleOriginal);
    w.cmdSetIagc->click();
    w.txtTimeWindow->setText(QStringLiteral("200"));
    w.cmdApplyIagc->click();
    ASSERT_EQ(w.model()->currentStep(), 1);
    const ClassFileOrvano &processed = w.model()->processedFile();
    for (int c = 1; c <= processed.numerocanali(); ++c) {
        SCOPED_TRACE(c);
        // The largest deviation becomes half the range the section showed the
        // channel with: the band, twice that deviation, comes back to the range.
        const double band = processed.Banda(static_cast<int16_t>(c));
        EXPECT_GT(band, 0.8 * view->range(c));
        EXPECT_LT(band, 1.05 * view->range(c));
    }
    // The redraw comes after the step, so this waits for the processed section to reach half the
    // original's ink per row.
    EXPECT_TRUE(QTest::qWaitFor([&] { return inkPerRow(w.pctSampleProcessed) > 0.5 * original; }, 20000))
        << inkPerRow(w.pctSampleProcessed) << " against " << original;
    // More than 3 inked pixels per row on average means the stacked trace moves, not just a zero
    // line.
    EXPECT_GT(inkPerRow(w.pctSampleStacking), 3) << "the stacked trace is not a flat line";
}

// A gather as a 24-bit instrument records it: a second of 1024 samples, so
// that the spectrum has bins below 1 Hz, two damped arrivals and some noise.
std::unique_ptr<ClassFileOrvano> makeLongGather(const QString &fullName) {
    // 24 channels of 1024 samples at 1000 a second, about one second of data.
    const int n = 24, samples = 1024;
    auto g = makeGather(Gather{.channels = n, .samples = samples}, fullName);
    // A fixed seed, so every run gets the same traces.
    uint64_t state = 12345;
    auto uniform = [&] {
        // A 64-bit linear congruential step; the unsigned arithmetic wraps modulo 2^64.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits, divided by 2^53, give a value in [0, 1).
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    auto arrival = [](double t, double f, double k) {
        // Zero before the onset, then a sine of frequency f that decays at rate k.
        return t < 0 ? 0.0 : std::exp(-t * k) * std::sin(2 * M_PI * f * t);
    };
    // The largest value a signed 24-bit sample can hold, 2^23 - 1.
    const double top = 8388607;
    for (int c = 1; c <= n; ++c) {
        // d grows 2 per channel, and so the onsets d/400 and d/180 do too. Channel 5 has d = 10:
        // onsets at 0.025 s and about 0.056 s, and a first arrival of amplitude 0.3·top/3 =
        // 0.1·top.
        const double d = 2.0 * c;
        for (int j = 0; j < samples; ++j) {
            const double t = j / 1000.0;
            // Two uniforms give a normal value by the Box–Muller transform. The max keeps log away
            // from 0.
            const double noise =
                std::sqrt(-2 * std::log(std::max(uniform(), 1e-300))) * std::cos(2 * M_PI * uniform());
            const double v = 0.3 * top / (1 + d / 5) * arrival(t - d / 400, 60, 25) +
                             0.55 * top / (1 + d / 10) * arrival(t - d / 180, 18, 6) + 0.002 * top * noise;
            g->setCampione(static_cast<int16_t>(c), j, static_cast<int32_t>(std::lround(v)));
        }
    }
    // The reference values are computed again after every sample has been replaced.
    g->calcola_riferimenti();
    return g;
}

// Each channel gets its own column, with a curve in it, instead of an area filled solid.
TEST_F(WindowFixture, TheFftTabShowsEachChannelsSpectrumNotABlock) {
    gather = makeLongGather(home.file(QStringLiteral("gather.orv")));
    view = std::make_unique<ClassOrvanoGraphic>();
    view->initializeGlobalParameters(true, true, true, false, 0);
    window = std::make_unique<FrmGraphicDoubleOrvano>();
    window->initialize(gather.get(), view.get(), 0, 0);
    window->show();
    auto &w = *window;
    ASSERT_TRUE(QTest::qWaitFor([&] { return inkIn(w.pctSampleOriginal) > 0; }, 20000));
    w.SSTabView->setCurrentIndex(2);
    // Waits for the one computation and the drawn spectra together.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.fftComputations() == 1 && inkIn(w.pctFFT) > 0; }, 20000));
    const QImage &img = w.pctFFT->image();
    // A pixel counts as dark when its grey value is below 128.
    auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    int darkPixels = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            darkPixels += dark(x, y) ? 1 : 0;
    const double fraction = static_cast<double>(darkPixels) / (img.width() * img.height());
    EXPECT_LT(fraction, 0.5) << "the spectra are one filled block";
    // Every column holds its curve, and most of its width is left white at
    // the frequencies where the spectrum is low.
    const int columns = gather->numerocanali();
    // Columns share the width equally: 480 px over 24 channels gives 20 px each.
    const double columnWidth = static_cast<double>(img.width()) / columns;
    for (int c = 0; c < columns; ++c) {
        SCOPED_TRACE(c + 1);
        const int left = static_cast<int>(c * columnWidth), right = static_cast<int>((c + 1) * columnWidth);
        int ink = 0, white = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = left + 1; x < right - 1; ++x)
                (dark(x, y) ? ink : white) += 1;
        // A column is inked on more than a quarter of the rows, and has more white than ink.
        EXPECT_GT(ink, img.height() / 4);
        EXPECT_GT(white, ink);
    }
}

// The section status bars hold every caption whole, before and after a readout and after a
// widening, in both languages.
TEST_F(WindowFixture, SectionReadoutsFitTheirPanelsInBothLanguages) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        auto &w = show(Gather(), language);
        struct Section {
            PictureBox *picture;
            StatusBarControl *bar;
        };
        // Every panel lies inside its bar, beside the one before it, and shows
        // its whole text: no caption runs into the next one or is cut.
        auto expectWhole = [](StatusBarControl *bar, const char *when) {
            SCOPED_TRACE(bar->objectName().toStdString() + " " + when);
            const QList<QLabel *> panels = bar->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
            // Each section bar has five label panels as direct children.
            ASSERT_EQ(panels.size(), 5);
            // The bar lays its panels out again after their widths changed.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    for (int i = 1; i < panels.size(); ++i)
                        if (panels[i]->x() < panels[i - 1]->geometry().right())
                            return false;
                    return true;
                },
                20000));
            int right = 0;
            for (const QLabel *p : panels) {
                const QRect r = p->geometry();
                const int text = p->fontMetrics().horizontalAdvance(p->text());
                // Each panel starts at or after the right edge of the one before, and its text
                // fits both the panel and the bar.
                EXPECT_GE(r.left(), right) << p->text().toStdString();
                right = r.right();
                EXPECT_LE(text, p->contentsRect().width()) << p->text().toStdString();
                EXPECT_LE(r.left() + p->contentsRect().left() + text, bar->width())
                    << p->text().toStdString();
            }
        };
        for (const Section &s : {Section{w.pctSampleOriginal, w.sbrChannelOriginal},
                                 Section{w.pctSampleProcessed, w.sbrChannelProcessed}}) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return s.bar->width() > 0 && s.bar->isVisible(); }, 20000));
            expectWhole(s.bar, "before");
            // Over channel 3 at sample 200, the first panel ends in "3" and the other four are
            // filled.
            const QPoint p = pointOf(s.picture, 3, 200);
            QMouseEvent move(QEvent::MouseMove, QPointF(p), s.picture->mapToGlobal(QPointF(p)), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(s.picture, &move);
            expectWhole(s.bar, "after a move");
            // The channel's values are there, each in its panel.
            EXPECT_TRUE(s.bar->panelText(1).endsWith(QStringLiteral("3")))
                << s.bar->panelText(1).toStdString();
            for (int i = 2; i <= 5; ++i)
                EXPECT_FALSE(s.bar->panelText(i).isEmpty()) << i;
            // The tooltip carries the full caption even when the panel shows only the value.
            EXPECT_TRUE(s.bar->panelToolTip(1).startsWith(language == 0 ? QStringLiteral("Channel:")
                                                                        : QStringLiteral("Canale:")))
                << s.bar->panelToolTip(1).toStdString();
            // A wider window gives the captions room again.
            w.resize(w.width() + 800, w.height());
            ASSERT_TRUE(QTest::qWaitFor([&] { return s.bar->panelWidth(1) > 1400; }, 20000));
            expectWhole(s.bar, "wider");
            EXPECT_TRUE(s.bar->panelText(4).startsWith(QStringLiteral("Range:")))
                << s.bar->panelText(4).toStdString();
            // The width is restored, so that the next section's check starts from the same window.
            w.resize(w.width() - 800, w.height());
        }
        window->close();
        window.reset();
    }
}

namespace {

// The window with its redraw of every picture open to the test.
class RedrawableWindow : public FrmGraphicDoubleOrvano {
public:
    using FrmGraphicDoubleOrvano::picture_draw;
};

} // namespace

// A step changes only the processed copy: the window may keep the original
// section and the labels it drew when nothing they are drawn from moved, and
// must draw them again when the shared ranges did. Either way every picture
// is the one a redraw of everything gives.
TEST_F(WindowFixture, AfterEachStepEveryPictureIsTheOneAWholeRedrawGives) {
    // Built by hand so that the window is the subclass that exposes the whole redraw.
    gather = makeGather(Gather{.channels = 12, .samples = 600}, home.file(QStringLiteral("gather.orv")));
    view = std::make_unique<ClassOrvanoGraphic>();
    view->initializeGlobalParameters(true, true, true, false, 0);
    auto owned = std::make_unique<RedrawableWindow>();
    RedrawableWindow &w = *owned;
    // The fixture takes ownership, so TearDown clears and closes this window as well.
    window = std::move(owned);
    w.initialize(gather.get(), view.get(), 0, 0);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const std::vector<PictureBox *> pictures{w.pctSampleOriginal,         w.pctSampleProcessed,
                                             w.pctSampleStacking,         w.pctOriginalYLabel,
                                             w.pctOriginalChannelLabel,   w.pctOriginalCoordinateLabel,
                                             w.pctProcessedChannelLabel, w.pctProcessedCoordinateLabel};
    std::vector<double> rangesBefore;
    int rangeChanges = 0, rangeKeeps = 0;
    // The view's range per channel, which both sections and the labels are scaled from.
    const auto ranges = [&] {
        std::vector<double> r;
        for (int c = 1; c <= gather->numerocanali(); ++c)
            r.push_back(view->range(c));
        return r;
    };
    const auto expectAsAWholeRedraw = [&](const char *step) {
        SCOPED_TRACE(step);
        const std::vector<double> now = ranges();
        // Counts whether this step kept the ranges or changed them, then keeps the new ones for
        // the next step.
        ++(now == rangesBefore ? rangeKeeps : rangeChanges);
        rangesBefore = now;
        std::vector<QImage> shown;
        for (PictureBox *p : pictures)
            shown.push_back(p->image().copy());
        // A full redraw of every picture. Every image must come out identical, pixel for pixel, to
        // the one the step left.
        w.picture_draw();
        for (size_t i = 0; i < pictures.size(); ++i)
            EXPECT_TRUE(shown[i] == pictures[i]->image()) << pictures[i]->objectName().toStdString();
    };
    rangesBefore = ranges();
    ASSERT_TRUE(w.model()->applyFilters(true, true, true, 100, 4, 5, 4));
    expectAsAWholeRedraw("filters");
    ASSERT_TRUE(w.model()->applyIagc(100));
    expectAsAWholeRedraw("IAGC");
    // Channels 1, 4, 7 and 10 are muted from samples 120, 180, 240 and 300.
    for (int c = 1; c <= gather->numerocanali(); c += 3)
        w.model()->setMutingSample(c, 100 + 20 * c);
    ASSERT_TRUE(w.model()->applyMuting());
    expectAsAWholeRedraw("muting");
    // Undoing the muting returns 2, the IAGC step, which is now current.
    ASSERT_EQ(w.model()->undo(), 2);
    expectAsAWholeRedraw("undo");
    ASSERT_TRUE(w.model()->redo());
    expectAsAWholeRedraw("redo");
    // Both ways were taken: a step that moved the ranges and one that did not.
    EXPECT_GT(rangeChanges, 0);
    EXPECT_GT(rangeKeeps, 0);
}
