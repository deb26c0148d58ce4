/*
 * Checks the Original and Processed views against the window's designed layout and their work with
 * the shared view model graphic. Geometry is compared in twips, at 15 per pixel, against a table
 * with one row per combination of channel axis and label visibility. Labels are kept in arrays
 * whose element 0 is the layout anchor, so shown() counts from 1. Pointer work goes through the
 * fixture's channelPoint and popupAt. Zoom, grouping, cut-zoom levels and fill all live in
 * graphic, which both views read, so an action on one view shows in both.
 */
#include "StackingWindowFixture.h"

#include "ClassLabels.h"
#include "ClassStatusBar.h"
#include "ImageControl.h"
#include "ModuleGraphic2.h"
#include "OverlayLine.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <set>

namespace {

using FrmStackingViewTest = StackingWindowFixture;

// Converts pixel geometry to twips at 15 per pixel, so a widget 66 pixels wide reads as 990; only
// multiples of 15 can come out.
QRect twips(const QWidget *w) {
    return QRect(w->x() * 15, w->y() * 15, w->width() * 15, w->height() * 15);
}

// One row of the layout table: the error strip, the trace picture and the channel bar, plus where
// the first label of each kind sits in the Original view, all as x, y, width and height in twips.
struct Arrangement {
    const char *what;
    bool channelsOnX, labels;
    QRect error, picture, bar;
    QRect timeAnchor, channelAnchor, coordinateAnchor; // "Original"
};

TEST_F(FrmStackingViewTest, FourArrangementsAtTheDesignedSize) {
    // With channels on X, the error strip runs across above the picture; with channels on Y, it
    // stands upright at the left, and hiding the labels lets the picture take their margin.
    const Arrangement table[] = {
        {"channels on X, labels",
         true,
         true,
         {990, 270, 5280, 285},
         {990, 1080, 5280, 3705},
         {990, 4815, 5280, 300},
         {90, 0, 780, 195},
         {0, 585, 615, 195},
         {0, 855, 615, 195}},
        {"channels on X, no labels",
         true,
         false,
         {90, 270, 6180, 285},
         {90, 585, 6180, 4200},
         {90, 4815, 6180, 300},
         {90, 0, 780, 195},
         {0, 585, 615, 195},
         {0, 855, 615, 195}},
        {"channels on Y, labels",
         false,
         true,
         {90, 465, 285, 4320},
         {990, 465, 5280, 4320},
         {990, 4815, 5280, 300},
         {0, 270, 780, 195},
         {375, 0, 615, 195},
         {375, 0, 615, 195}},
        {"channels on Y, no labels",
         false,
         false,
         {90, 270, 285, 4515},
         {375, 270, 5895, 4515},
         {375, 4815, 5895, 300},
         {0, 270, 780, 195},
         {375, 0, 615, 195},
         {375, 0, 615, 195}},
    };
    open({recording(QStringLiteral("a.orv"), 4)});
    // The client area keeps its designed size of 870 × 539 pixels.
    EXPECT_EQ(twips(window.clientArea()).size(), QSize(13050, 8085));
    EXPECT_EQ(twips(window.pctStacking), QRect(90, 90, 12855, 2580));
    // The two frames split the width with 120 twips between them: 90 + 6360 + 120 = 6570.
    EXPECT_EQ(twips(window.fraOriginal), QRect(90, 2790, 6360, 5190));
    EXPECT_EQ(twips(window.fraProcessed), QRect(6570, 2790, 6360, 5190));
    // A menu is triggered only when its state differs, so each row is reached from whatever the
    // previous one left.
    for (const Arrangement &k : table) {
        SCOPED_TRACE(k.what);
        if (graphic.channelsOnXAxis() != k.channelsOnX)
            window.mnuCanaliSuAsseX->trigger();
        if (window.labelsViewing() != k.labels)
            window.mnuVistaMostraEtichette->trigger();
        // Both views share one layout for the strips and for the channel and coordinate labels.
        for (StackingView *view : {window.viewOriginal(), window.viewProcessed()}) {
            EXPECT_EQ(twips(view->pctError), k.error);
            EXPECT_EQ(twips(view->pctSample), k.picture);
            EXPECT_EQ(twips(view->sbrChannel), k.bar);
            EXPECT_EQ(twips(view->labels(StackingView::channelLabels)[0]), k.channelAnchor);
            EXPECT_EQ(twips(view->labels(StackingView::coordinateLabels)[0]), k.coordinateAnchor);
        }
        EXPECT_EQ(twips(window.viewOriginal()->labels(StackingView::timeLabels)[0]), k.timeAnchor);
        // The Processed view's time anchor differs only in width, 765 against 780.
        QRect processedTime = k.timeAnchor;
        processedTime.setWidth(765);
        EXPECT_EQ(twips(window.viewProcessed()->labels(StackingView::timeLabels)[0]), processedTime);
        EXPECT_EQ(window.mnuCanaliSuAsseX->isChecked(), k.channelsOnX);
        EXPECT_EQ(window.mnuVistaMostraEtichette->isChecked(), k.labels);
    }
}

TEST_F(FrmStackingViewTest, ResizingFollowsTheWindowAndSurvivesRearranging) {
    open({recording(QStringLiteral("a.orv"), 4)});
    // 200 × 100 pixels more, at 15 twips per pixel.
    window.resize(window.width() + 200, window.height() + 100); // +3000 x +1500 twips
    // Lets the resize event reach the window before its geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(twips(window.pctStacking), QRect(90, 90, 12855 + 3000, 2580));
    // The grid and the top picture widen by the whole change, and the buttons at the right move
    // with it.
    EXPECT_EQ(twips(window.grdStackingFiles), QRect(1755, 90, 9330 + 3000, 2310));
    EXPECT_EQ(twips(window.cmdSave), QRect(11205 + 3000, 675, 1500, 510));
    EXPECT_EQ(twips(window.cmdResumeStacking), QRect(11205 + 3000, 90, 1500, 510));
    EXPECT_EQ(twips(window.cmdAddStackingFile), QRect(90, 90, 1500, 510));
    // Each frame takes half the width change, 1500 twips, and the whole height change; the
    // Processed frame also shifts right by 1500.
    EXPECT_EQ(twips(window.fraOriginal), QRect(90, 2790, 6360 + 1500, 5190 + 1500));
    EXPECT_EQ(twips(window.fraProcessed), QRect(6570 + 1500, 2790, 6360 + 1500, 5190 + 1500));
    StackingView *o = window.viewOriginal();
    // Inside a frame, the picture grows by the frame's change and keeps its left and top edges.
    EXPECT_EQ(twips(o->pctSample), QRect(990, 1080, 5280 + 1500, 3705 + 1500));
    EXPECT_EQ(twips(o->pctError), QRect(990, 270, 5280 + 1500, 285));
    EXPECT_EQ(twips(o->sbrChannel), QRect(990, 4815 + 1500, 5280 + 1500, 300));
    // Channels on Y after the resize: the upright strip takes the height change only.
    window.mnuCanaliSuAsseX->trigger();
    EXPECT_EQ(twips(o->pctError), QRect(90, 465, 285, 4320 + 1500));
    EXPECT_EQ(twips(o->pctSample), QRect(990, 465, 5280 + 1500, 4320 + 1500));
    window.mnuVistaMostraEtichette->trigger();
    // With the labels hidden, the picture's left edge moves from 990 to 375 twips, taking over the
    // label margin.
    EXPECT_EQ(twips(o->pctSample), QRect(375, 270, 5895 + 1500, 4515 + 1500));
    EXPECT_EQ(twips(o->labels(StackingView::channelLabels)[0]), QRect(375, 0, 615, 195));
}

// Visible labels of an array, by index.
std::set<int> shown(const std::vector<QLabel *> &labels) {
    // Visibility is judged against the parent, so the answer does not depend on the window being
    // on screen.
    std::set<int> out;
    for (size_t i = 1; i < labels.size(); ++i)
        if (labels[i]->isVisibleTo(labels[i]->parentWidget()))
            out.insert(static_cast<int>(i));
    return out;
}

TEST_F(FrmStackingViewTest, LabelsAlongTheStripsOfTheLayout) {
    // 4 channels, 1 s; coordinates X 1.239 and -1.231 on channels 1 and 2.
    const QString a = recording(QStringLiteral("a.orv"), 4);
    // The changed coordinates are written back to the file before opening, so the window loads
    // them.
    ClassFileOrvano r;
    r.setNome(a);
    ASSERT_TRUE(r.leggi());
    r.setCoordinataX(1, QStringLiteral("1.239"));
    r.setCoordinataX(2, QStringLiteral("-1.231"));
    ASSERT_TRUE(r.Scrivi());
    open({a});
    for (StackingView *view : {window.viewOriginal(), window.viewProcessed()}) {
        auto &channels = view->labels(StackingView::channelLabels);
        auto &coordinates = view->labels(StackingView::coordinateLabels);
        auto &times = view->labels(StackingView::timeLabels);
        ASSERT_EQ(channels.size(), 5u);
        // Eleven time labels: the anchor plus one per 100 ms tick over the 1 s recording.
        ASSERT_EQ(times.size(), 11u);
        EXPECT_EQ(channels[4]->text(), QStringLiteral("4"));
        // Coordinates are cut to two decimals toward minus infinity: 1.239 gives 1.23, and -1.231
        // gives -1.24.
        EXPECT_EQ(coordinates[1]->text(), QStringLiteral("1.23m"));
        EXPECT_EQ(coordinates[2]->text(), QStringLiteral("-1.24m"));
        // Channel 3 keeps the coordinate the file was written with.
        EXPECT_EQ(coordinates[3]->text(), QStringLiteral("3m"));
        EXPECT_EQ(times[5]->text(), QStringLiteral("500ms"));
        EXPECT_EQ(times[10]->text(), QStringLiteral("1s"));
        // Channels on X: one row each, centred on the traces.
        EXPECT_EQ(shown(channels), (std::set<int>{1, 2, 3, 4}));
        for (int i = 1; i <= 4; ++i) {
            // Channel i is centred at its share of the 5280-twip picture starting at 990, so for i
            // = 1 the centre is (990 + 660) / 15 = 110 pixels. The 0.5 added below makes up for
            // QRect::center rounding down.
            const double centre = (990 + 5280 * (i - 0.5) / 4) / 15.0;
            EXPECT_NEAR(channels[static_cast<size_t>(i)]->geometry().center().x() + 0.5, centre, 1.0) << i;
            EXPECT_EQ(channels[static_cast<size_t>(i)]->y(), 585 / 15);
            EXPECT_EQ(coordinates[static_cast<size_t>(i)]->y(), 855 / 15);
        }
        // Time on the Y strip, centred on its time; none at 0 and none at the end.
        EXPECT_EQ(shown(times), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(times[5]->x(), 90 / 15);
        // The label's middle sits at half the picture height: 1080 + 1852.5 minus half its
        // 195-twip height gives 2835 twips, or 189 pixels.
        EXPECT_NEAR(times[5]->y(), (1080 + 3705 * 0.5 - 97.5) / 15.0, 1.0);
        EXPECT_TRUE(times[5]->alignment() & Qt::AlignRight);
    }
    // Channels on Y: channel 1 at the bottom, its number above its line and the
    // coordinate below; time labels along the top row.
    window.mnuCanaliSuAsseX->trigger();
    for (StackingView *view : {window.viewOriginal(), window.viewProcessed()}) {
        auto &channels = view->labels(StackingView::channelLabels);
        auto &coordinates = view->labels(StackingView::coordinateLabels);
        auto &times = view->labels(StackingView::timeLabels);
        // Channel 1 is the bottom quarter of the 4320-twip picture, so its centre is 540 twips
        // above the bottom: 4245 twips, or 283 pixels.
        const double line1 = (465 + 4320 - 4320 * 0.5 / 4) / 15.0; // centre line of channel 1
        EXPECT_NEAR(channels[1]->geometry().bottom() + 1, line1, 1.0);
        EXPECT_NEAR(coordinates[1]->y(), line1, 1.0);
        EXPECT_EQ(channels[1]->x(), 375 / 15);
        // Higher channels sit higher up, so channel 1's label has the larger y.
        EXPECT_GT(channels[1]->y(), channels[4]->y());
        EXPECT_EQ(times[3]->y(), 270 / 15);
        EXPECT_LT(times[3]->x(), times[4]->x());
    }
    // Labels off: all hidden, captions kept; on: back.
    window.mnuVistaMostraEtichette->trigger();
    EXPECT_TRUE(shown(window.viewOriginal()->labels(StackingView::channelLabels)).empty());
    EXPECT_TRUE(shown(window.viewProcessed()->labels(StackingView::timeLabels)).empty());
    window.mnuVistaMostraEtichette->trigger();
    EXPECT_EQ(shown(window.viewOriginal()->labels(StackingView::channelLabels)), (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(window.viewOriginal()->labels(StackingView::coordinateLabels)[1]->text(),
              QStringLiteral("1.23m"));
}

TEST_F(FrmStackingViewTest, CrowdedLabelsAreThinned) {
    open({recording(QStringLiteral("a.orv"), 20, 10)});
    // 5280 twips for 20 channels: 264 between labels 615 wide, so every third
    // stays; the first and the last would reach beyond the strip.
    EXPECT_EQ(shown(window.viewOriginal()->labels(StackingView::channelLabels)),
              (std::set<int>{2, 5, 8, 11, 14, 17}));
}

TEST_F(FrmStackingViewTest, MeasureToShowRebuildsTheCoordinates) {
    const QString a = recording(QStringLiteral("a.orv"), 3);
    ClassFileOrvano r;
    r.setNome(a);
    ASSERT_TRUE(r.leggi());
    // The shot is placed at X 2 and channel 1 at Y 7.5.
    r.setShotX(QStringLiteral("2"));
    r.setCoordinataY(1, QStringLiteral("7.5"));
    ASSERT_TRUE(r.Scrivi());
    open({a});
    // The Processed view gets the new coordinate too, because both views are rebuilt.
    window.mnuShowYCoordinate->trigger();
    EXPECT_EQ(window.viewProcessed()->labels(StackingView::coordinateLabels)[1]->text(),
              QStringLiteral("7.5m"));
    EXPECT_TRUE(window.mnuShowYCoordinate->isChecked());
    window.mnuShowYCoordinate->trigger(); // the same measure again: nothing changes
    EXPECT_TRUE(window.mnuShowYCoordinate->isChecked());
    window.mnuShowDistance->trigger();
    // Receiver 1 at X 1, Y 7.5 from the shot at X 2: negative, behind the shot.
    EXPECT_TRUE(window.viewOriginal()->labels(StackingView::coordinateLabels)[1]->text().startsWith('-'));
    // Channel 3, at X 3, lies 1 m ahead of the shot at X 2.
    EXPECT_EQ(window.viewOriginal()->labels(StackingView::coordinateLabels)[3]->text(), QStringLiteral("1m"));
    EXPECT_TRUE(window.mnuShowDistance->isChecked());
    // The measure entries act as a single choice: checking distance clears the Y entry.
    EXPECT_FALSE(window.mnuShowYCoordinate->isChecked());
}

TEST_F(FrmStackingViewTest, LeftOutChannelsAreGreyAndRangesAreShared) {
    const QString a = recording(QStringLiteral("a.orv"), 4);
    // Four copies of one recording, so each stacked sample is four times the copy's.
    open({a, a, a, a});
    // Leave channel 4 of the shown recording out through the popup.
    popupAt(window.viewOriginal(), channelPoint(4, 4, 50), window.mnuDoNotUseChannelToStacking);
    // Row 4 is the shown entry, and leaving one of its channels out makes its Used cell Partly.
    EXPECT_EQ(cell(4, 1), QStringLiteral("Partly"));
    const QImage original = window.viewOriginal()->pctSample->image();
    const QImage processed = window.viewProcessed()->pctSample->image();
    // Counts pixels of one colour in a band of columns; the top byte is masked so that alpha does
    // not matter.
    auto count = [](const QImage &img, int x0, int x1, QRgb colour) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = x0; x < x1; ++x)
                n += (img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return n;
    };
    // With channels on X, each of the four channels takes a quarter of the width, and channel 4 is
    // the rightmost.
    const int quarter = original.width() / 4;
    // The left-out channel is drawn grey in the Original view only, while the other channels stay
    // black.
    EXPECT_GT(count(original, 3 * quarter, 4 * quarter, qRgb(128, 128, 128)), 20);
    EXPECT_EQ(count(original, 0, quarter, qRgb(128, 128, 128)), 0);
    EXPECT_GT(count(original, 0, quarter, qRgb(0, 0, 0)), 20);
    // The processed result has no left-out channel, so its channel 4 is drawn black.
    EXPECT_EQ(count(processed, 3 * quarter, 4 * quarter, qRgb(128, 128, 128)), 0);
    EXPECT_GT(count(processed, 3 * quarter, 4 * quarter, qRgb(0, 0, 0)), 20);
    // The sum of four recordings has four times the band: the shared range is the result's.
    const std::vector<double> ranges =
        ModuleGraphic2::calcChannelsRange(window.processedRecording(), &graphic);
    // The view model's range for channel 1 equals the one computed from the result, so both views
    // draw at the result's scale.
    EXPECT_DOUBLE_EQ(graphic.range(1), ranges[1]);
    EXPECT_GT(graphic.range(1),
              3.5 * ModuleGraphic2::calcChannelsRange(window.originalRecording(), &graphic)[1]);
    // The result's channel 4 holds three recordings only.
    EXPECT_EQ(window.processedRecording()->campione(4, 0), 3 * -4000);
}

TEST_F(FrmStackingViewTest, PopupEntriesFollowTheView) {
    open({recording(QStringLiteral("a.orv"), 4)});
    // nullptr opens the popup only so its entries can be read; nothing is chosen.
    popupAt(window.viewProcessed(), QPoint(20, 20), nullptr);
    EXPECT_EQ(popupEntries,
              (QStringList{"Time zoom from start to here", "Group", "Amplitude zoom +", "Amplitude zoom -"}));
    // The popup's point is kept for the command that is chosen from it.
    EXPECT_EQ(window.popupPoint(), QPointF(20, 20));
    popupAt(window.viewOriginal(), QPoint(30, 25), nullptr);
    // The Original view adds two entries, the last of which leaves a channel out of the stack.
    EXPECT_EQ(popupEntries.size(), 6);
    EXPECT_EQ(popupEntries.back(), QStringLiteral("Don't use channel to stacking elaboration"));
    // A middle press does nothing; a view without a recording opens no popup.
    popupEntries.clear();
    QTest::mouseClick(window.viewOriginal()->pctSample, Qt::MiddleButton, {}, QPoint(30, 25));
    // A pointZoom1 of -1 means no zoom start is set.
    EXPECT_EQ(graphic.pointZoom1(), -1);
    window.close();
    dialogs.clear();
    // An empty opening, so the views have no recording.
    open({}, true);
    QTest::mouseClick(window.viewOriginal()->pctSample, Qt::RightButton, {}, QPoint(30, 25));
    EXPECT_TRUE(popupEntries.isEmpty());
}

TEST_F(FrmStackingViewTest, TimeZoomByClicksActsOnBothViews) {
    open({recording(QStringLiteral("a.orv"), 2), recording(QStringLiteral("b.orv"), 2)});
    const PictureBox *p = window.viewProcessed()->pctSample;
    // With channels on X, time runs down the picture and 100 samples share its height; adding 0.5
    // puts the point inside the sample. For example, sample 20 of a 300-pixel picture lands at y
    // 61.
    const auto atSample = [p](int sample) {
        return QPoint(10, static_cast<int>((sample + 0.5) * p->height() / 100));
    };
    // First click: the zoom line in both pictures, just before the sample.
    QTest::mouseClick(window.viewProcessed()->pctSample, Qt::LeftButton, {}, atSample(20));
    // The first click marks sample 20 as the zoom start.
    EXPECT_EQ(graphic.pointZoom1(), 20);
    EXPECT_TRUE(window.viewOriginal()->lneZoom->isVisible());
    EXPECT_TRUE(window.viewProcessed()->lneZoom->isVisible());
    // While a zoom start is pending, the zoom-from-start command is disabled.
    EXPECT_FALSE(window.mnuZoomfromstart->isEnabled());
    // A click at or before it drops it.
    QTest::mouseClick(window.viewOriginal()->pctSample, Qt::LeftButton, {}, atSample(10));
    EXPECT_EQ(graphic.pointZoom1(), -1);
    EXPECT_FALSE(window.viewProcessed()->lneZoom->isVisible());
    // Two clicks: samples 20..60 in both views, time labels in ms.
    QTest::mouseClick(window.viewOriginal()->pctSample, Qt::LeftButton, {}, atSample(20));
    // A later sample closes the zoom, and the start line disappears.
    QTest::mouseClick(window.viewProcessed()->pctSample, Qt::LeftButton, {}, atSample(60));
    EXPECT_EQ(graphic.pointZoom2(), 60);
    EXPECT_FALSE(window.viewOriginal()->lneZoom->isVisible());
    for (StackingView *view : {window.viewOriginal(), window.viewProcessed()}) {
        // At 100 samples per second, samples 20 and 60 are 200 and 600 ms.
        EXPECT_DOUBLE_EQ(view->yLabels(StackingView::timeLabels)->scaleX1(), 200);
        EXPECT_DOUBLE_EQ(view->yLabels(StackingView::timeLabels)->scaleX2(), 600);
    }
    // A click while zoomed: back to the whole length.
    QTest::mouseClick(window.viewOriginal()->pctSample, Qt::LeftButton, {}, atSample(5));
    // allSamples2 is true once the full length is drawn again, up to 1000 ms.
    EXPECT_TRUE(graphic.allSamples2());
    EXPECT_DOUBLE_EQ(window.viewProcessed()->xLabels(StackingView::timeLabels)->scaleX2(), 1000);
    EXPECT_TRUE(window.mnuZoomfromstart->isEnabled());
    // "Time zoom from start to here" at sample 40; at sample 0 nothing.
    popupAt(window.viewProcessed(), atSample(40), window.mnuZoomfromstart);
    // The command zooms from sample 0 to the point under the popup.
    EXPECT_EQ(graphic.pointZoom1(), 0);
    EXPECT_EQ(graphic.pointZoom2(), 40);
    EXPECT_FALSE(window.mnuZoomfromstart->isEnabled());
    // A click while zoomed first returns to the whole length.
    QTest::mouseClick(window.viewOriginal()->pctSample, Qt::LeftButton, {}, atSample(5));
    popupAt(window.viewProcessed(), atSample(0), window.mnuZoomfromstart);
    // At sample 0 there is no span to zoom, so nothing is set.
    EXPECT_EQ(graphic.pointZoom1(), -1);
    EXPECT_TRUE(graphic.allSamples2());
}

TEST_F(FrmStackingViewTest, ViewCommandsAndTheirCheckMarks) {
    open({recording(QStringLiteral("a.orv"), 12, 20)});
    EXPECT_TRUE(window.mnuDrawZoom->isChecked());
    EXPECT_FALSE(window.mnuDrawNormal->isChecked());
    // Fill: positive twice is off; negative while positive is negative.
    window.mnuBlackPositivo->trigger();
    EXPECT_TRUE(window.mnuBlackPositivo->isChecked());
    window.mnuBlackNegativo->trigger();
    EXPECT_TRUE(window.mnuBlackNegativo->isChecked());
    EXPECT_FALSE(window.mnuBlackPositivo->isChecked());
    window.mnuBlackNegativo->trigger();
    // Triggering negative a second time turns the fill off, leaving blackArea at 0.
    EXPECT_EQ(graphic.blackArea(), 0);
    // Amplitude zoom of one channel from the popup: neither range entry checked.
    popupAt(window.viewProcessed(), channelPoint(4, 12, 30), window.mnuCanaleIngrandisci);
    EXPECT_EQ(graphic.getCutZoomOfChannel(4), 1);
    EXPECT_EQ(graphic.getCutZoomOfChannel(3), 0);
    // A per-channel level matches neither range mode, so both entries are unchecked.
    EXPECT_FALSE(window.mnuDrawZoom->isChecked());
    EXPECT_FALSE(window.mnuDrawNormal->isChecked());
    window.mnuDrawNormal->trigger();
    EXPECT_TRUE(window.mnuDrawNormal->isChecked());
    // Choosing the normal range clears the per-channel levels.
    EXPECT_EQ(graphic.getCutZoomOfChannel(4), 0);
    // Minus, minus, plus acts on every channel for a net level of -1, seen here on channel 7.
    window.mnuCutZoomMinus->trigger();
    window.mnuCutZoomMinus->trigger();
    window.mnuCutZoomPlus->trigger();
    EXPECT_EQ(graphic.getCutZoomOfChannel(7), -1);
    window.mnuCutmode->trigger();
    EXPECT_TRUE(window.mnuCutmode->isChecked());
    // Group at channel 5 of 12 on either view: both show 1..5, labels rescaled.
    popupAt(window.viewProcessed(), channelPoint(5, 12, 30), window.mnuRaggruppa);
    EXPECT_FALSE(graphic.doesDrawAllChannels());
    EXPECT_EQ(graphic.getLastChannel(12), 5);
    EXPECT_TRUE(window.mnuRaggruppa->isChecked());
    EXPECT_FALSE(window.mnuAll->isChecked());
    for (ClassLabels *set : window.labelSets())
        if (set->entries().size() == 12) {
            // The channel label scales run half a channel either side of the group: 0.5 to 5.5 for
            // channels 1 to 5.
            EXPECT_DOUBLE_EQ(set->scaleX1(), 0.5);
            EXPECT_DOUBLE_EQ(set->scaleX2(), 5.5);
        }
    // The right arrow near the right edge; a click moves the group by one.
    PictureBox *p = window.viewOriginal()->pctSample;
    // The arrow shows only while the pointer is near the edge and channels lie beyond the group.
    QTest::mouseMove(p, QPoint(p->width() - 5, 40));
    QApplication::processEvents();
    EXPECT_TRUE(window.viewOriginal()->imgRight->isVisible());
    // There is no left arrow while the group starts at channel 1.
    EXPECT_FALSE(window.viewOriginal()->imgLeft->isVisible());
    QTest::mouseClick(window.viewOriginal()->imgRight, Qt::LeftButton);
    EXPECT_EQ(graphic.getFirstChannel(), 2);
    EXPECT_EQ(graphic.getLastChannel(12), 6);
    QTest::mouseMove(p, QPoint(3, 40));
    QApplication::processEvents();
    EXPECT_TRUE(window.viewOriginal()->imgLeft->isVisible());
    // At the first channel a click on the left arrow keeps the group where it is.
    QTest::mouseClick(window.viewOriginal()->imgLeft, Qt::LeftButton);
    // The first click moves the group back to channel 1, and the second cannot go lower.
    QTest::mouseClick(window.viewOriginal()->imgLeft, Qt::LeftButton);
    EXPECT_EQ(graphic.getFirstChannel(), 1);
    // "All channels" (Ctrl+A in the menu): every channel again.
    window.mnuAll->trigger();
    EXPECT_TRUE(graphic.doesDrawAllChannels());
    EXPECT_TRUE(window.mnuAll->isChecked());
    // Group again, wherever the pointer is, shows all.
    popupAt(window.viewOriginal(), channelPoint(3, 12, 30), window.mnuRaggruppa);
    popupAt(window.viewOriginal(), channelPoint(9, 12, 30), window.mnuRaggruppa);
    EXPECT_TRUE(graphic.doesDrawAllChannels());
}

TEST_F(FrmStackingViewTest, TheGroupArrowScrollsAfterTheListIsRefilledWithMoreChannels) {
    const QString small = recording(QStringLiteral("small.orv"), 4, 20);
    const QString large = recording(QStringLiteral("large.orv"), 12, 20);
    // The removed-file notice is silenced.
    FrmStacking::hooks().removedFileDialog = [](const QString &, int16_t) {};
    open({small});
    // Plus then minus leaves every level at 0 but sizes the levels for the 4 channels then loaded.
    window.mnuCutZoomPlus->trigger(); // the view's levels are sized for 4 channels
    window.mnuCutZoomMinus->trigger();
    ASSERT_EQ(graphic.getNumberOfChannels(), 4);
    QTest::mouseClick(window.cmdRemoveStackingFile, Qt::LeftButton);
    ASSERT_EQ(window.stackingList().count(), 0);
    FrmStacking::hooks().fileChooser = [&](const QString &, int16_t) { return large; };
    // Removing the only recording empties the list, and the chooser then adds a 12-channel one.
    QTest::mouseClick(window.cmdAddStackingFile, Qt::LeftButton);
    ASSERT_EQ(window.originalRecording()->numerocanali(), 12);
    popupAt(window.viewOriginal(), channelPoint(5, 12, 30), window.mnuRaggruppa);
    ASSERT_EQ(graphic.getLastChannel(12), 5);
    PictureBox *p = window.viewOriginal()->pctSample;
    // Walk the group to the last channel: the arrow shows while a channel lies
    // beyond, and every click moves the group by one.
    for (int first = 1; first <= 7; ++first) {
        QTest::mouseMove(p, QPoint(p->width() - 5, 40));
        QApplication::processEvents();
        ASSERT_TRUE(window.viewOriginal()->imgRight->isVisible()) << "group from " << first;
        QTest::mouseClick(window.viewOriginal()->imgRight, Qt::LeftButton);
        ASSERT_EQ(graphic.getFirstChannel(), first + 1);
        ASSERT_EQ(graphic.getLastChannel(12), first + 5);
        // Moving the pointer back to the middle hides the arrow, so each pass must make it show
        // again.
        QTest::mouseMove(p, QPoint(p->width() / 2, 40));
        QApplication::processEvents();
    }
    // After seven steps the group covers channels 8 to 12, and no channel lies beyond it.
    QTest::mouseMove(p, QPoint(p->width() - 5, 40));
    QApplication::processEvents();
    EXPECT_FALSE(window.viewOriginal()->imgRight->isVisible());
}

TEST_F(FrmStackingViewTest, CommandsBeforeAnyRecordingChangeNoLevel) {
    open({}, true);
    // With no recording, the cut zoom has no channels to size levels for, so the count stays 0.
    window.mnuCutZoomPlus->trigger();
    EXPECT_EQ(graphic.getNumberOfChannels(), 0);
    window.mnuDrawNormal->trigger();
    // The range mode still switches even though no level changes.
    EXPECT_FALSE(graphic.rangeByChannel());
    window.mnuShowZCoordinate->trigger(); // no recording shown: nothing to rebuild
    // The Z coordinate is measure index 2, and it is kept even with nothing to rebuild.
    EXPECT_EQ(window.measureToShow(), 2);
}

TEST_F(FrmStackingViewTest, PointerReadoutsAndChannelErrors) {
    open({recording(QStringLiteral("a.orv"), 4)});
    StackingView *o = window.viewOriginal();
    // Panel 2 of the channel bar starts hidden.
    EXPECT_FALSE(o->sbrChannel->panelVisible(2));
    QTest::mouseMove(o->pctSample, channelPoint(2, 4, 40));
    QApplication::processEvents();
    // Panel 1 shows the channel under the pointer.
    EXPECT_EQ(o->sbrChannel->panelText(1), QStringLiteral("Channel:2"));
    EXPECT_TRUE(o->pctSample->toolTip().startsWith(QStringLiteral("Time: ")));
    // The error strip gives a tooltip for each channel.
    QTest::mouseMove(o->pctError, channelPoint(3, 4, 5));
    QApplication::processEvents();
    EXPECT_TRUE(o->pctError->toolTip().startsWith(QStringLiteral("Channel:3 ")));
    // A left click on the error strip opens a message titled with the channel.
    QTest::mouseClick(o->pctError, Qt::LeftButton, {}, channelPoint(3, 4, 5));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Channel:3"));
    // A right click shows nothing more.
    QTest::mouseClick(o->pctError, Qt::RightButton, {}, channelPoint(3, 4, 5));
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

} // namespace
