// The processing window on seismogram panels, offscreen: the panels kept in
// step, the overlay objects of the processed panel by their codes, the Shift
// picks with their previews, the NMO cursor, the stacked panel's "Save", the
// processed recording's file, the window that opened it, the layout and the
// Italian captions.

#include "ModuleGraphicDoubleOrvano2.h"
#include "NmoPickDrawing.h"
#include "ShownFormFixture.h"
#include "VelocitySpectrumViewModel.h"
#include "WhenShown.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

// Builds the overlay code the window itself uses, so tests name objects as the window does. Each
// number comes after one blank, except that a negative number carries its minus sign where the
// blank would be: {3, -1} gives " 3-1".
QString code(std::initializer_list<int> numbers) {
    return FormGraphicDoubleOrvano2::overlayCode(numbers);
}

} // namespace

// Fixture for the processing window. It opens the form on a made-up gather and gives helpers that
// click, move and look up overlays on one panel in that panel's own pixels.
class PanelWindow : public ShownForm<FormGraphicDoubleOrvano2> {
protected:
    // Opens the form through the fixture's showForm, which supplies the recording and the viewer
    // view. Language 0 gives the English texts and 1 the Italian ones, as the tests at the end
    // expect. A non-null sender is the widget the form disables while it is open.
    FormGraphicDoubleOrvano2 &show(const Gather &g = Gather(), int language = 0, QWidget *sender = nullptr) {
        return showForm(g, [language, sender](ClassFileOrvano *gather, ClassOrvanoGraphic *view) {
            auto w = std::make_unique<FormGraphicDoubleOrvano2>();
            w->initialize(gather, view, language, sender);
            return w;
        });
    }
    // Turns a channel and a sample into the pixel where this pane's own view draws them, using the
    // pane's recording size and its picture's scale. Each panel has its own view and zoom, so a
    // point must be computed for the pane it is sent to. The coordinates are truncated to whole
    // pixels, which is why the sample checks below allow a tolerance of about 3.
    QPoint pointOf(UserSismogram *pane, int channel, int32_t sample) const {
        PictureBox *p = pane->tracePicture();
        double x = 0, y = 0;
        pane->orvanoGraphic()->getPointFromChannelAndSample(
            channel, sample, pane->fileOrvano()->numerocanali(), pane->fileOrvano()->NumeroCampioni(),
            p->scaleWidth(), p->scaleHeight(), x, y);
        return QPoint(static_cast<int>(x), static_cast<int>(y));
    }
    // Sends a left click to the trace picture, not to the panel, because the picture is where the
    // mouse events are handled.
    void click(UserSismogram *pane, QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(pane->tracePicture(), Qt::LeftButton, modifiers, at);
    }
    // Builds the move event by hand because QTest::mouseMove takes no keyboard modifiers, and the
    // Shift state decides whether a pick preview is drawn. No button is held, as in a plain hover.
    void move(UserSismogram *pane, QPoint at, bool shift) {
        PictureBox *p = pane->tracePicture();
        QMouseEvent event(QEvent::MouseMove, QPointF(at), p->mapToGlobal(QPointF(at)), Qt::NoButton,
                          Qt::NoButton, shift ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::sendEvent(p, &event);
    }
    // Looks up an overlay of the processed panel by its code. It returns null when no object
    // carries that code, and several tests rely on that to check what is absent.
    std::shared_ptr<ClassGraphicObject> object(std::initializer_list<int> numbers) const {
        return window->UserSismogramProcessed->getGraphicObject(code(numbers));
    }
};

// The code starts with a blank even for one-digit numbers, and numbers of any width are simply
// joined: {4, 2, 17} gives " 4 2 17".
TEST_F(PanelWindow, CodesAreBlankLedNumbers) {
    EXPECT_EQ(code({1, 5}), QStringLiteral(" 1 5"));
    EXPECT_EQ(code({4, 2, 17}), QStringLiteral(" 4 2 17"));
    EXPECT_EQ(code({7, 0, 1}), QStringLiteral(" 7 0 1"));
    EXPECT_EQ(code({3, -1}), QStringLiteral(" 3-1"));
}

TEST_F(PanelWindow, ThreePanelsShowTheirRecordingsThroughTheirOwnViews) {
    // Eight channels make the count below easy to trace.
    auto &w = show(Gather{.channels = 8});
    EXPECT_EQ(w.UserSismogramOriginal->fileOrvano(), gather.get());
    EXPECT_EQ(w.UserSismogramProcessed->fileOrvano(), &w.model()->processedFile());
    EXPECT_EQ(w.UserSismogramStacked->fileOrvano()->numerocanali(), 4);
    // The original and processed panels each get a view of their own, distinct from the viewer's
    // view that opened the window, so zooming a panel does not move the viewer.
    EXPECT_NE(w.originalView(), view.get());
    EXPECT_NE(w.processedView(), view.get());
    EXPECT_NE(w.originalView(), w.processedView());
    EXPECT_EQ(w.UserSismogramOriginal->orvanoGraphic(), w.originalView());
    EXPECT_EQ(w.UserSismogramStacked->orvanoGraphic(), w.stackedView());
    // Drawing may finish only after the form is shown, so each panel is polled for up to 20 s
    // until its picture holds ink.
    for (UserSismogram *pane : {w.UserSismogramOriginal, w.UserSismogramProcessed, w.UserSismogramStacked})
        EXPECT_TRUE(QTest::qWaitFor([&] { return inkIn(pane->tracePicture()) > 0; }, 20000));
    // The viewer's own pictures and view menu have given way to the panels.
    EXPECT_FALSE(w.pctSampleOriginal->isVisible());
    EXPECT_FALSE(w.pctSampleProcessed->isVisible());
    EXPECT_FALSE(w.mnuDrawZoom->isVisible());
    EXPECT_FALSE(w.mnuAll->isVisible());
    // The muting, cursor and static-correction objects, all hidden, in their order.
    const auto lines = w.UserSismogramProcessed->lines();
    // Kinds 1 and 3 give one object per channel and kind 2 gives one per channel but the last, so
    // 8 + 8 + 7 = 23. Four more objects follow, the last of them coded 7 1 2, for 27 in all.
    ASSERT_EQ(lines->size(), 3u * 8 - 1 + 4);
    // The first three objects show the order in which they are laid for each channel: mute marker,
    // then cursor, then mute segment.
    EXPECT_EQ((*lines)[0]->code(), code({1, 1}));
    EXPECT_EQ((*lines)[1]->code(), code({3, 1}));
    EXPECT_EQ((*lines)[2]->code(), code({2, 1}));
    EXPECT_EQ(lines->back()->code(), code({7, 1, 2}));
    for (const auto &o : *lines)
        EXPECT_FALSE(o->doShow()) << o->code().toStdString();
    // A kind-2 segment reaches from its channel to the next one, as the preview in the Shift test
    // shows. Channel 8 has no channel after it, so it has no segment.
    EXPECT_EQ(object({2, 8}), nullptr) << "the last channel has no mute segment";
}

// A panel's own zoom: the first click hands its first zoom sample to the two
// other views and places their lines; the second redraws it, and its view
// goes to the two others, each drawn once; nothing comes back.
TEST_F(PanelWindow, APanelsZoomIsFollowedOnceByTheOtherTwo) {
    // The same steps run with each panel in turn as the one clicked. The draw counts are read
    // fresh on every pass, so each pass is judged on its own.
    auto &w = show();
    for (UserSismogram *source :
         {w.UserSismogramOriginal, w.UserSismogramProcessed, w.UserSismogramStacked}) {
        SCOPED_TRACE(source->objectName().toStdString());
        const int original = w.drawsOf(w.UserSismogramOriginal);
        const int processed = w.drawsOf(w.UserSismogramProcessed);
        const int stacked = w.drawsOf(w.UserSismogramStacked);
        click(source, pointOf(source, 1, 100));
        const int32_t first = source->orvanoGraphic()->pointZoom1();
        // The click was aimed at sample 100. Anything above 50 shows that the click was mapped
        // into samples and did not stay at the default of -1.
        ASSERT_GT(first, 50);
        for (ClassOrvanoGraphic *v : {w.originalView(), w.processedView(), w.stackedView()})
            EXPECT_EQ(v->pointZoom1(), first);
        EXPECT_EQ(w.drawsOf(w.UserSismogramOriginal), original) << "a zoom line redraws no panel";
        click(source, pointOf(source, 1, 300));
        const int32_t from = source->orvanoGraphic()->getFirstSample();
        const int32_t to = source->orvanoGraphic()->getLastSample(500);
        // The zoom starts at the first click, near sample 100, within pixel rounding.
        EXPECT_NEAR(from, 100, 3);
        for (ClassOrvanoGraphic *v : {w.originalView(), w.processedView(), w.stackedView()}) {
            EXPECT_EQ(v->getFirstSample(), from);
            EXPECT_EQ(v->getLastSample(500), to);
        }
        // The panel clicked redraws itself without adding to its count, and each other panel is
        // counted exactly once, so a follower does not pass the zoom back again.
        EXPECT_EQ(w.drawsOf(w.UserSismogramOriginal) - original, source == w.UserSismogramOriginal ? 0 : 1);
        EXPECT_EQ(w.drawsOf(w.UserSismogramProcessed) - processed,
                  source == w.UserSismogramProcessed ? 0 : 1);
        EXPECT_EQ(w.drawsOf(w.UserSismogramStacked) - stacked, source == w.UserSismogramStacked ? 0 : 1);
        // A click while zoomed clears the zoom everywhere.
        click(source, pointOf(source, 1, 200));
        for (ClassOrvanoGraphic *v : {w.originalView(), w.processedView(), w.stackedView()})
            EXPECT_EQ(v->getFirstSample(), 0);
    }
}

TEST_F(PanelWindow, ShiftClicksSetMutePointsAndThePreviewFollowsThePointer) {
    // All of the test's checks are made on the processed panel, where the mute picks are taken.
    auto &w = show(Gather{.channels = 8});
    UserSismogram *p = w.UserSismogramProcessed;
    // No frame open: Shift + click neither picks nor zooms.
    click(p, pointOf(p, 2, 100), Qt::ShiftModifier);
    EXPECT_EQ(w.model()->mutingSamples()[2], 0);
    EXPECT_EQ(w.processedView()->pointZoom1(), -1);
    w.cmdSetMuting->click();
    // Two picks, on channels 2 and 6, leave channel 3 without a point, and that case is checked
    // below.
    click(p, pointOf(p, 2, 100), Qt::ShiftModifier);
    click(p, pointOf(p, 6, 300), Qt::ShiftModifier);
    EXPECT_NEAR(w.model()->mutingSamples()[2], 100, 3);
    EXPECT_TRUE(object({1, 2})->doShow());
    EXPECT_NEAR(object({1, 2})->y1Value(), 100, 3);
    EXPECT_FALSE(object({1, 3})->doShow()) << "a channel without a point has no marker";
    // This is the segment from channel 7 to channel 8. It lies past the last pick, so a preview
    // reaching channel 8 moves its end.
    const auto segment = object({2, 7});
    ASSERT_TRUE(segment->doShow());
    const double storedEnd = segment->y2Value();
    // With Shift held, the preview is drawn to the pointer at channel 8, sample 450. Nothing is
    // stored, so the muting sample of channel 8 stays 0.
    move(p, pointOf(p, 8, 450), true);
    EXPECT_NEAR(segment->y2Value(), 450, 3) << "the preview runs through the pointer";
    EXPECT_EQ(w.model()->mutingSamples()[8], 0);
    // The same point without Shift drops the preview, and the segment ends where it did before.
    move(p, pointOf(p, 8, 450), false);
    EXPECT_DOUBLE_EQ(segment->y2Value(), storedEnd);
    // Another frame hides the mute line; the muting frame shows it again.
    w.cmdSetFilters->click();
    EXPECT_FALSE(object({1, 2})->doShow());
    EXPECT_FALSE(object({2, 3})->doShow());
    w.cmdSetMuting->click();
    EXPECT_TRUE(object({1, 2})->doShow());
}

TEST_F(PanelWindow, StaticPicksAndTheirPreviewAreOverlaysOfKindSeven) {
    // The shot is set at x 0 so that the static picks below are made relative to a known shot
    // position.
    auto &w = show(Gather{.shotX = 0});
    UserSismogram *p = w.UserSismogramProcessed;
    w.cmdSetStaticCorrection->click();
    // Key A chooses the segment that the next two Shift picks set.
    QTest::keyClick(&w, Qt::Key_A);
    click(p, pointOf(p, 1, 20), Qt::ShiftModifier);
    click(p, pointOf(p, 5, 120), Qt::ShiftModifier);
    EXPECT_TRUE(object({7, 0, 1})->doShow());
    // The x values of kind-7 objects are channel numbers: the segment runs from channel 1 to
    // channel 5, as picked.
    EXPECT_DOUBLE_EQ(object({7, 0, 1})->x1Value(), 1);
    EXPECT_DOUBLE_EQ(object({7, 0, 1})->x2Value(), 5);
    EXPECT_FALSE(object({7, 0, 2})->doShow());
    // After two points the pointer previews the next one, so a plain move to channel 9 shows
    // segment 7 0 2 even though no third point is stored.
    move(p, pointOf(p, 9, 150), false);
    EXPECT_TRUE(object({7, 0, 2})->doShow()) << "the preview of the third point";
    EXPECT_DOUBLE_EQ(object({7, 0, 2})->x2Value(), 9);
    // The previewed point is not stored: point 3 of shot 0 still has channel 0.
    EXPECT_EQ(w.model()->staticCorrectionPoints()[0][3].channel, 0);
    w.cmdSetFilters->click();
    EXPECT_FALSE(object({7, 0, 1})->doShow());
}

TEST_F(PanelWindow, EachStaticSegmentStandsOnItsOwnTwoPoints) {
    auto &w = show(Gather{.shotX = 0});
    UserSismogram *p = w.UserSismogramProcessed;
    w.cmdSetStaticCorrection->click();
    // S and D picked, A never: the refracted segment shows alone.
    QTest::keyClick(&w, Qt::Key_S);
    click(p, pointOf(p, 5, 120), Qt::ShiftModifier);
    click(p, pointOf(p, 9, 150), Qt::ShiftModifier);
    ASSERT_EQ(w.model()->staticCorrectionPoints()[0][3].channel, 9);
    EXPECT_EQ(w.model()->staticCorrectionPoints()[0][1].channel, 0);
    // Segment 1 has no stored points, so it stays hidden. Segment 2 is drawn from its own two
    // points only.
    EXPECT_FALSE(object({7, 0, 1})->doShow());
    EXPECT_TRUE(object({7, 0, 2})->doShow());
    EXPECT_DOUBLE_EQ(object({7, 0, 2})->x1Value(), 5);
    EXPECT_DOUBLE_EQ(object({7, 0, 2})->x2Value(), 9);
    move(p, pointOf(p, 3, 60), false);
    // The preview applies the same rule, so moving the pointer to channel 3 does not hide segment
    // 2.
    EXPECT_TRUE(object({7, 0, 2})->doShow()) << "the pointer's preview decides the same";
}

TEST_F(PanelWindow, EachPickOwnsItsMarksAndSegmentsOnEveryChannel) {
    auto &w = show(Gather{.channels = 10});
    // The window's own objects are counted first, so only what the picks add is compared.
    const size_t base = w.UserSismogramProcessed->lines()->size();
    w.model()->addNewNmo(0.1, 1500);
    w.model()->addNewNmo(0.2, 2000);
    // Each pick adds 10 squares of kind 4, 9 segments of kind 5 and 9 of kind 6, which is 28 = 3 *
    // 10 - 2. Two picks add 56.
    ASSERT_EQ(w.UserSismogramProcessed->lines()->size(), base + 2 * (3 * 10 - 2));
    EXPECT_NE(object({4, 2, 10}), nullptr);
    EXPECT_EQ(object({5, 1, 1}), nullptr) << "channel 1 has no segment";
    EXPECT_NE(object({5, 1, 2}), nullptr);
    EXPECT_NE(object({6, 2, 10}), nullptr);
    // Pick 1 at 0.1 s lies on its hyperbola: later on the farther channels.
    EXPECT_TRUE(object({4, 1, 1})->doShow());
    // Before the correction, a pick's mark is later on the farther channels.
    EXPECT_GT(object({4, 1, 10})->y1Value(), object({4, 1, 1})->y1Value());
    EXPECT_TRUE(object({6, 1, 5})->doShow());
    // The first-multiple menu hides only the kind-6 objects. Its Show and Hide items swap
    // visibility, so only one of them is offered at a time.
    w.mnuHideFirstMultiple->trigger();
    EXPECT_FALSE(object({6, 1, 5})->doShow());
    EXPECT_TRUE(w.mnuShowFirstMultiple->isVisible());
    EXPECT_FALSE(w.mnuHideFirstMultiple->isVisible());
    w.mnuShowFirstMultiple->trigger();
    EXPECT_TRUE(object({6, 1, 5})->doShow());
    // With the correction applied the marks lie flat at t0.
    ASSERT_TRUE(w.model()->applyNmoCorrection());
    // In this gather, 0.1 s falls on sample 100, so after the correction both the first and the
    // last channel sit there exactly.
    EXPECT_DOUBLE_EQ(object({4, 1, 10})->y1Value(), 100);
    EXPECT_DOUBLE_EQ(object({4, 1, 1})->y1Value(), 100);
    // Removing a pick takes the objects of the highest index out.
    w.mnuUndo->trigger();
    // After the undo, removing pick 1 drops the 0.1 s pick. Its objects are not left behind under
    // index 1: the objects with the highest index, 4 2 *, are the ones that go. Index 1 then marks
    // the 0.2 s pick, near sample 200 on channel 1.
    w.model()->removeNmo(1);
    EXPECT_EQ(w.UserSismogramProcessed->lines()->size(), base + 3 * 10 - 2);
    EXPECT_EQ(object({4, 2, 1}), nullptr);
    EXPECT_NEAR(object({4, 1, 1})->y1Value(), 200, 1) << "index 1 now marks the pick left";
}

// A list's "NMOs" line of thousands of picks, opened as the user opens it:
// each pick gets its marks and segments on every channel, in slots after the
// window's own marks, the marks lie flat at each pick's time (the list applies
// the correction) and the last pick's squares show over the traces; "New"
// takes every one of them out again.
TEST_F(PanelWindow, AListOfThousandsOfPicksShowsEveryPickAndNewTakesThemOut) {
    // Two thousand picks on six channels check that adding objects pick by pick gives the right
    // slots, counts and order at scale.
    constexpr int kPicks = 2000, kChannels = 6;
    auto &w = show(Gather{.channels = kChannels});
    UserSismogram *p = w.UserSismogramProcessed;
    const size_t ownObjects = p->lines()->size();
    const int ownLines = p->genericLineSlots(), ownShapes = p->genericShapeSlots();
    // The list is written into the test's home folder, and the file dialog is told to answer with
    // it, so the menu item goes the same way a user would.
    const QString list = home.file(QStringLiteral("picks.PLOVfun"));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(listOfPicks(kPicks));
    file.close();
    dialogs.answerFile(list);
    w.mnuOpenFunctionsList->trigger();

    ASSERT_EQ(w.model()->nmoCollection().size(), static_cast<size_t>(kPicks));
    EXPECT_TRUE(w.model()->isNmoApplied());
    // Any message box shown while loading would be a failure. Its text is joined into the failure
    // output.
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join(' ').toStdString();
    EXPECT_EQ(w.grdNMO->rowCount(), kPicks);
    // The last pick loaded is the one selected in the grid.
    EXPECT_EQ(w.grdNMO->currentRow(), kPicks - 1);
    // Each pick adds 3 * 6 - 2 = 16 objects, so 2000 picks add 32000.
    ASSERT_EQ(p->lines()->size(), ownObjects + kPicks * (3 * kChannels - 2));
    // Each pick takes one shape slot per channel for its squares, and two line slots per pair of
    // neighbouring channels for its kind-5 and kind-6 segments: 2000 * 6 and 2000 * 2 * 5.
    EXPECT_EQ(p->genericShapeSlots(), ownShapes + kPicks * kChannels);
    EXPECT_EQ(p->genericLineSlots(), ownLines + kPicks * 2 * (kChannels - 1));
    // The first, middle and last picks are checked, on the first, a middle and the last channel.
    for (int k : {1, kPicks / 2, kPicks}) {
        SCOPED_TRACE(testing::Message() << "pick " << k);
        // The list applies the correction, so each square lies at its pick's own time turned into
        // a sample, the same on every channel.
        const int32_t sample = NmoPickDrawing::sampleOfTime(listPickTime(k), 1000);
        for (int ch : {1, 4, kChannels}) {
            const auto square = object({4, k, ch});
            ASSERT_NE(square, nullptr) << ch;
            EXPECT_TRUE(square->doShow()) << ch;
            EXPECT_DOUBLE_EQ(square->x1Value(), ch);
            EXPECT_DOUBLE_EQ(square->y1Value(), sample) << ch;
        }
        EXPECT_NE(object({5, k, kChannels}), nullptr);
        EXPECT_NE(object({6, k, 2}), nullptr);
    }
    // No object has an index past the last pick.
    EXPECT_EQ(object({4, kPicks + 1, 1}), nullptr);
    // The squares of the last pick were laid last: they lie over every other mark.
    const QImage shown = p->tracePicture()->composedImage();
    for (int ch : {1, 4, kChannels}) {
        const QPoint at = pointOf(p, ch, NmoPickDrawing::sampleOfTime(listPickTime(kPicks), 1000));
        // The last pick's squares are drawn after every other object, so at their points the pixel
        // is pure red.
        EXPECT_EQ(shown.pixelColor(at), QColor(255, 0, 0)) << ch;
    }

    // New clears the grid, the objects and the slots, back to the counts the window had before the
    // list was opened.
    w.mnuNewFunctionsList->trigger();
    EXPECT_TRUE(w.model()->nmoCollection().empty());
    EXPECT_EQ(w.grdNMO->rowCount(), 0);
    EXPECT_EQ(p->lines()->size(), ownObjects);
    EXPECT_EQ(p->genericShapeSlots(), ownShapes);
    EXPECT_EQ(p->genericLineSlots(), ownLines);
    EXPECT_EQ(object({4, 1, 1}), nullptr);
}

TEST_F(PanelWindow, TheNmoCursorFollowsThePointerOverTheSpectrumAndHidesOnLeavingTheTab) {
    auto &w = show(Gather{.channels = 8});
    // Tab 1 holds the velocity spectrum. It is computed after the tab opens, so the test waits up
    // to 30 s for it.
    w.SSTabView->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.spectrumView()->hasSpectrum(); }, 30000));
    PictureBox *map = w.pctVelocity;
    // The pointer is sent to the middle of the map's width and a quarter of its height, a point
    // inside the map where the cursor time must come out positive.
    QMouseEvent event(QEvent::MouseMove, QPointF(map->width() / 2.0, map->height() / 4.0),
                      map->mapToGlobal(QPointF(map->width() / 2.0, map->height() / 4.0)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(map, &event);
    ASSERT_GT(w.spectrumView()->cursorTime(), 0);
    for (int c = 1; c <= 8; ++c)
        EXPECT_TRUE(object({3, c})->doShow()) << c;
    // Each channel gets its own cursor point, and the last channel's is at the same sample as the
    // first's or later.
    EXPECT_GE(object({3, 8})->y1Value(), object({3, 1})->y1Value());
    // Going back to tab 0 hides every cursor object again.
    w.SSTabView->setCurrentIndex(0);
    for (int c = 1; c <= 8; ++c)
        EXPECT_FALSE(object({3, c})->doShow()) << c;
}

TEST_F(PanelWindow, TheStackedPanelSavesFourEqualChannels) {
    auto &w = show();
    // A filtered stack makes the stacked samples differ from the raw ones.
    ASSERT_TRUE(w.model()->applyFilters(true, false, false, 60, 4, 0, 0));
    // The target name has a non-ASCII letter, so the save path must carry it unchanged.
    const QString target = home.file(QStringLiteral("stacked è.orv"));
    dialogs.answerFile(target);
    // Instead of showing the channel menu, the presenter triggers its visible Save item. The
    // right-click then saves without a menu open.
    w.UserSismogramStacked->setPopupPresenter([](QMenu *menu, const QPoint &) {
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("Save") && a->isVisible())
                a->trigger();
    });
    QTest::mouseClick(w.UserSismogramStacked->tracePicture(), Qt::RightButton, {}, QPoint(20, 50));
    ClassFileOrvano saved;
    saved.setNome(target);
    ASSERT_TRUE(saved.leggi());
    ASSERT_EQ(saved.numerocanali(), 4);
    const ClassFileOrvano &stacked = w.model()->stackedFile();
    for (int16_t c = 1; c <= 4; ++c)
        for (int32_t s = 0; s < saved.NumeroCampioni(); ++s)
            ASSERT_EQ(saved.campione(c, s), stacked.campione(1, s)) << c << " " << s;
    // A non-zero sample shows that the saved stack is not just empty channels.
    EXPECT_NE(saved.campione(1, 100), 0);
}

TEST_F(PanelWindow, TheProcessedRecordingKeepsItsHeader) {
    auto &w = show();
    ASSERT_TRUE(w.model()->applyIagc(100));
    // The answer is given before the menu runs so that the save dialog returns this path.
    dialogs.answerFile(home.file(QStringLiteral("gather_Processed.orv")));
    w.mnuSaveProcessed->trigger();
    ASSERT_FALSE(dialogs.shown().empty());
    // The name suggested by the dialog already ends in gather_Processed.orv, the same name the
    // answer gives.
    EXPECT_TRUE(dialogs.shown().back().defaultText.endsWith(QStringLiteral("gather_Processed.orv")))
        << dialogs.shown().back().defaultText.toStdString();
    ClassFileOrvano saved;
    saved.setNome(home.file(QStringLiteral("gather_Processed.orv")));
    ASSERT_TRUE(saved.leggi());
    // The saved file keeps the source gather's date, time and label, while its samples are the
    // processed ones.
    EXPECT_EQ(saved.Data(), gather->Data());
    EXPECT_EQ(saved.ora(), gather->ora());
    EXPECT_EQ(saved.Label(), gather->Label());
    EXPECT_EQ(saved.campioni(), w.model()->processedFile().campioni());
}

TEST_F(PanelWindow, TheSenderIsDisabledWhileTheWindowIsOpen) {
    QWidget sender;
    sender.show();
    auto &w = show(Gather(), 0, &sender);
    EXPECT_FALSE(sender.isEnabled());
    EXPECT_TRUE(w.isEnabled());
    // Escape closes the form, and closing gives the sender back.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(sender.isEnabled());
    // Closing by destruction gives it back as well.
    window.reset();
    auto &again = show(Gather(), 0, &sender);
    EXPECT_FALSE(sender.isEnabled());
    (void)again;
    window.reset();
    EXPECT_TRUE(sender.isEnabled());
}

TEST_F(PanelWindow, PanelsFollowTheResizeFactors) {
    auto &w = show();
    const QRect original = w.UserSismogramOriginal->geometry();
    const QRect stacked = w.UserSismogramStacked->geometry();
    // The width grows by 200 and the height by 100. Layout is done after the resize, so the test
    // polls for up to 20 s.
    w.resize(w.width() + 200, w.height() + 100);
    QTRY_VERIFY_WITH_TIMEOUT(w.UserSismogramOriginal->height() >= original.height() + 90, 20000);
    // The original panel takes half of the extra width, about 100, and all of the extra height.
    // The stacked panel keeps its width and also takes all of the extra height.
    EXPECT_NEAR(w.UserSismogramOriginal->width(), original.width() + 100, 3);
    EXPECT_NEAR(w.UserSismogramStacked->width(), stacked.width(), 3);
    EXPECT_NEAR(w.UserSismogramStacked->height(), stacked.height() + 100, 3);
}

TEST_F(PanelWindow, ItalianCaptions) {
    auto &w = show(Gather(), 1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Elaborazioni"));
    EXPECT_EQ(w.SSTabView->tabText(0), QStringLiteral("Originale"));
    EXPECT_EQ(w.cmdSetStaticCorrection->text(), QStringLiteral("Correzione statica"));
    bool salva = false;
    // The Italian menu must offer Salva, checked among the visible items of the stacked panel's
    // channel menu.
    for (QAction *a : w.UserSismogramStacked->channelMenu()->actions())
        salva = salva || (a->text() == QStringLiteral("Salva") && a->isVisible());
    EXPECT_TRUE(salva);
}

TEST_F(PanelWindow, TheStackedRecordingLeavesTheChannelsTheGatherLacksEmpty) {
    // A two-channel gather still gives a four-channel stack.
    auto &w = show(Gather{.channels = 2});
    const ClassFileOrvano &stacked = w.model()->stackedFile();
    ASSERT_EQ(stacked.numerocanali(), 4);
    EXPECT_EQ(stacked.Descrizione(1), QStringLiteral("ch1"));
    EXPECT_EQ(stacked.Descrizione(2), QStringLiteral("ch2"));
    // A newly set up four-channel file gives the values that untouched channels keep.
    ClassFileOrvano fresh;
    fresh.initialize(4, 1);
    for (int16_t c = 3; c <= 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(stacked.Descrizione(c), fresh.Descrizione(c));
        EXPECT_EQ(stacked.CoordinataX(c), fresh.CoordinataX(c));
        // Channels 3 and 4 keep a fresh file's description and X coordinate, but they still carry
        // the stacked samples.
        EXPECT_EQ(stacked.getChannelSamples(c), stacked.getChannelSamples(1)) << "the stack on every channel";
    }
    // The two channels from the gather keep the gather's own X coordinates, which differ from a
    // fresh file's.
    EXPECT_NE(stacked.CoordinataX(3), stacked.CoordinataX(1));
    EXPECT_NE(stacked.getChannelSamples(1), std::vector<int32_t>(stacked.getChannelSamples(1).size(), 0));
}

TEST_F(PanelWindow, ARecordingWithoutSamplesOpensNoPanels) {
    // The gather is replaced by a recording with no samples, written into the test's home folder.
    gather = makeGather(Gather{.samples = 0}, home.file(QStringLiteral("empty.orv")));
    ClassOrvanoGraphic start;
    // Starting options for the view that the modules copy into the window.
    start.initializeGlobalParameters(true, true, true, false, 0);
    QWidget sender;
    // Should a form open all the same, it is closed so that nothing waits on it.
    QObject owner;
    bool opened = false;
    // The hook closes any form that is shown, so no test waits on a window that should not have
    // opened.
    testsupport::whenShown<FormGraphicDoubleOrvano2>(&owner, [&](FormGraphicDoubleOrvano2 *w) {
        opened = true;
        w->close();
    });
    auto copy = std::make_unique<ClassFileOrvano>();
    copy->copy(*gather);
    // Opening from a survey takes ownership of a copy of the gather. It returns null when there is
    // nothing to process, and the sender is enabled again.
    EXPECT_EQ(ModuleGraphicDoubleOrvano2::openFromSurvey(&sender, std::move(copy), start, 0), nullptr);
    EXPECT_TRUE(sender.isEnabled());
    ModuleGraphicDoubleOrvano2::openFromViewer(&sender, *gather, start, 1);
    // Each way of opening shows one message, in the language it was given: 0 gives English first,
    // then 1 gives Italian.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("The recording holds no samples: it cannot be processed."));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Elaboration"));
    EXPECT_EQ(dialogs.shown()[1].text,
              QStringLiteral("La registrazione non contiene campioni: non può essere elaborata."));
    // Pending events are processed so that a form shown late would still set the flag before it is
    // checked.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
}
