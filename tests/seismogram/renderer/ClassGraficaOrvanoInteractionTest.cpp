// The renderer's keyboard and mouse, through events sent to a shown picture:
// channel scrolling, pick moves, the two-click time zoom, right-click readings,
// the scroll arrows at the edges and the time tooltip.

#include "RendererTestBench.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using renderertest::Bench;

namespace {

// Shows the bench's host window and waits until it is exposed, so the QTest mouse and key events
// sent to the picture reach a visible widget. The helpers forward to QTest with picture-local
// coordinates. pick reads a channel's pick as the recording stores it, a string.
struct Shown : Bench {
    Shown(int width, int height) : Bench(width, height) {
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void click(Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(picture, button, mods, QPoint(x, y));
    }
    void move(int x, int y) { QTest::mouseMove(picture, QPoint(x, y)); }
    void key(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(picture, key, mods); }
    QString pick(int channel) { return recording.peak(static_cast<int16_t>(channel)); }
};

// The fields of one pictureMouseDown emission that the tests check, in the order lastDown fills
// them.
struct Down {
    int button;
    int canale;
    double picking;
    qint32 zoom;
    double offset;
};

Down lastDown(const QSignalSpy &spy) {
    const QList<QVariant> a = spy.last();
    // Only the newest emission is read. Arguments 0 and 4 to 7 hold the button, channel, time-axis
    // fraction, sample and amplitude; arguments 1 to 3 are not checked here.
    return Down{a[0].toInt(), a[4].toInt(), a[5].toDouble(), a[6].toInt(), a[7].toDouble()};
}

// Every channel's band is 1000 (one sample of -500) and its zero line 0.
renderertest::SampleFunction band1000() {
    return [](int, int i) { return i == 1 ? -500 : 0; };
}

} // namespace

// 1000 samples along the 500-pixel height give 2 samples per pixel, so a click at y = 150 picks
// sample 300 and one at y = 200 picks sample 400.
TEST(ClassGraficaOrvanoZoom, TwoClicksZoomAThirdReturns) {
    Shown b(400, 500);
    b.load(2, 1000, band1000());
    auto *zoomLine = b.newLine();
    b.renderer.setLineaZoom(zoomLine);
    b.renderer.disegna();
    QSignalSpy redrawn(&b.renderer, &ClassGraficaOrvano::pictureRedrawnByInternal);
    QSignalSpy down(&b.renderer, &ClassGraficaOrvano::pictureMouseDown);

    // The first left click only stores the start and draws the horizontal zoom line at the click;
    // pointZoom2 stays -1, meaning no window yet.
    b.click(Qt::LeftButton, 50, 150);
    EXPECT_EQ(b.renderer.pointZoom1(), 300);
    EXPECT_EQ(b.renderer.pointZoom2(), -1);
    EXPECT_TRUE(zoomLine->isVisible());
    EXPECT_DOUBLE_EQ(zoomLine->y1(), 150);
    const Down d = lastDown(down);
    EXPECT_EQ(d.button, 1);
    EXPECT_EQ(d.canale, 0); // a left click reports no readings
    EXPECT_EQ(d.picking, 0);
    EXPECT_EQ(d.zoom, 0);
    EXPECT_EQ(d.offset, 0);

    b.click(Qt::LeftButton, 50, 100); // sample 200, before the first: cancelled
    EXPECT_EQ(b.renderer.pointZoom1(), -1);
    EXPECT_EQ(b.renderer.pointZoom2(), -1);
    EXPECT_FALSE(zoomLine->isVisible());
    // A cancelled zoom asks for no redraw.
    EXPECT_EQ(redrawn.count(), 0);

    // A second click past the first completes the window 300..400, hides the zoom line and redraws
    // once.
    b.click(Qt::LeftButton, 50, 150);
    b.click(Qt::LeftButton, 50, 200);
    EXPECT_EQ(b.renderer.pointZoom1(), 300);
    EXPECT_EQ(b.renderer.pointZoom2(), 400);
    EXPECT_FALSE(zoomLine->isVisible());
    EXPECT_EQ(redrawn.count(), 1);

    // With a window set, a third left click clears both points and redraws the whole recording.
    // Each of the five left clicks emitted pictureMouseDown.
    b.click(Qt::LeftButton, 50, 20);
    EXPECT_EQ(b.renderer.pointZoom1(), -1);
    EXPECT_EQ(b.renderer.pointZoom2(), -1);
    EXPECT_EQ(redrawn.count(), 2);
    EXPECT_EQ(down.count(), 5);
}

// With 500 samples on 500 pixels, one pixel is one sample. Clicks at 150 and 151 give a one-sample
// window, which the renderer widens to 150..152.
TEST(ClassGraficaOrvanoZoom, ANarrowZoomIsWidened) {
    Shown b(400, 500);
    b.load(1, 500, band1000());
    b.click(Qt::LeftButton, 50, 150);
    b.click(Qt::LeftButton, 50, 151);
    EXPECT_EQ(b.renderer.pointZoom1(), 150);
    EXPECT_EQ(b.renderer.pointZoom2(), 152);
}

// A one-sample recording still gets a window with two bounds, 0..1, whether the end is set to 0 or
// to 1.
TEST(ClassGraficaOrvanoZoom, AZoomOfAOneSampleRecordingStartsAtItsSample) {
    Shown b(400, 500);
    b.load(1, 1, band1000());
    for (int32_t end : {0, 1}) {
        b.renderer.setPointZoom1(0);
        b.renderer.setPointZoom2(end);
        EXPECT_EQ(b.renderer.pointZoom1(), 0) << end;
        EXPECT_EQ(b.renderer.pointZoom2(), 1) << end;
    }
}

TEST(ClassGraficaOrvanoReadings, RightClickReadsChannelTimeSampleAndAmplitude) {
    struct Case {
        bool onX;
        int first;
        int32_t z1, z2;
        int x, y;
        QString offsetText;
        int canale;
        double picking;
        qint32 zoom;
        double offset;
    };
    // Twelve of 24 channels across 1200 pixels make 100-pixel bands, so x = 175 falls in the
    // second shown band, 25 pixels right of its centre at 150; with a band of 1000 over 100 pixels
    // that reads amplitude 250. The time reading uses the whole recording even while a zoom window
    // is set: y = 125 of 500 gives 0.25 and sample 250. At the band centre the reading is the
    // channel's offset rounded down to a tenth, so -12.34 gives -12.4 and 12.36 gives 12.3.
    const Case cases[] = {
        {true, 1, -1, -1, 175, 125, QString(), 2, 0.25, 250, 250},
        {true, 5, -1, -1, 175, 125, QString(), 6, 0.25, 250, 250},
        {true, 1, 200, 400, 175, 125, QString(), 2, 0.25, 250, 250},
        {true, 1, -1, -1, 150, 125, QStringLiteral("-12.34"), 2, 0.25, 250, -12.4},
        {true, 1, -1, -1, 150, 125, QStringLiteral("12.36"), 2, 0.25, 250, 12.3},
        // Channels along Y (bands 500 / 12 high): the band of channel 12 is at the
        // top, its centre line at y = 20.8; y = 10 lies above it.
        {false, 1, -1, -1, 300, 10, QString(), 12, 0.25, 250, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.first << " " << c.x << "," << c.y << " " << c.offsetText.toStdString());
        Shown b(1200, 500);
        b.renderer.setCanaliSuAsseX(c.onX);
        b.load(24, 1000, band1000());
        b.renderer.setCanaliVisualizzati(12);
        b.renderer.setPrimoCanale(c.first);
        if (!c.offsetText.isEmpty())
            b.recording.setOffset(static_cast<int16_t>(c.canale), c.offsetText);
        b.renderer.disegna();
        b.renderer.setPointZoom1(c.z1);
        b.renderer.setPointZoom2(c.z2);
        QSignalSpy down(&b.renderer, &ClassGraficaOrvano::pictureMouseDown);
        // A right click both reports the readings and selects the channel, which prendiCanale then
        // returns.
        b.click(Qt::RightButton, c.x, c.y);
        ASSERT_EQ(down.count(), 1);
        const Down d = lastDown(down);
        EXPECT_EQ(d.button, 2);
        EXPECT_EQ(d.canale, c.canale);
        EXPECT_EQ(b.renderer.prendiCanale(), c.canale);
        if (c.onX) {
            EXPECT_DOUBLE_EQ(d.picking, c.picking);
            EXPECT_EQ(d.zoom, c.zoom);
            EXPECT_DOUBLE_EQ(d.offset, c.offset);
        } else {
            // Along Y, time runs across the width: x = 300 of 1200 gives 0.25.
            EXPECT_DOUBLE_EQ(d.picking, 300.0 / 1200);
            const double h = 500.0 / 12;
            // Height above the top band's centre line, scaled by 1000 amplitude units per band
            // height h and rounded down to a tenth; y = 10 lies about 10.8 pixels above it, which
            // reads about 260.
            const double want = (500.0 - c.y - 11 * h - h / 2) * 1000 / h;
            EXPECT_DOUBLE_EQ(d.offset, std::floor(want * 10) / 10);
            EXPECT_GT(d.offset, 250); // above the centre line is positive
        }
        // The zoom state is untouched by a right click.
        EXPECT_EQ(b.renderer.pointZoom1(), c.z1);
    }
}

// The recording has 1000 samples at 1000 samples per second over 500 pixels, so y = 125 is sample
// 250, shown as 250 ms. x = 300 falls in the second of two 200-pixel bands, so argument 4 is
// channel 2.
TEST(ClassGraficaOrvanoMouseMove, TooltipTimeAndNothingOnTheEdges) {
    Shown b(400, 500);
    b.load(2, 1000, band1000(), false, 1000);
    QSignalSpy moved(&b.renderer, &ClassGraficaOrvano::pictureMouseMove);
    b.move(300, 125);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.last()[4].toInt(), 2);
    EXPECT_EQ(b.picture->toolTip(), QStringLiteral("Time: 250ms"));
    // With language 1 the label becomes Tempo. Inside the window 200..400, y = 250 is half way
    // down, which is sample 300.
    b.renderer.setLingua(1);
    b.renderer.setPointZoom1(200);
    b.renderer.setPointZoom2(400);
    b.move(300, 250);
    EXPECT_EQ(b.picture->toolTip(), QStringLiteral("Tempo: 300ms"));
    // The tooltip is cleared so that the edge moves below can show they set none.
    b.picture->setToolTip(QString());
    const int before = moved.count();
    // Points on x = 0, y = 0, x = width and y = height count as outside: they raise no move signal
    // and set no tooltip.
    for (QPoint p : {QPoint(0, 100), QPoint(100, 0), QPoint(400, 100), QPoint(100, 500)})
        b.move(p.x(), p.y());
    EXPECT_EQ(moved.count(), before);
    EXPECT_TRUE(b.picture->toolTip().isEmpty());
}

// Twelve of 24 channels are shown from channel 1, so at first only scrolling forward is possible.
TEST(ClassGraficaOrvanoArrows, ShownNearAnEdgeOnlyWhenScrollingIsPossible) {
    Shown b(1200, 500);
    b.load(24, 100, band1000());
    b.renderer.setCanaliVisualizzati(12);
    // Arrows of 32 x 32 pixels, children of the picture.
    ImageControl *arrows[4];
    for (int i = 0; i < 4; ++i)
        arrows[i] = new ImageControl(ImageControl::arrowPicture(i % 2 == 1), b.picture);
    ImageControl *up = arrows[0], *right = arrows[1], *down = arrows[2], *left = arrows[3];
    b.renderer.initGraphicControls(b.picture, nullptr, nullptr, up, right, down, left);
    b.renderer.disegna();

    // Near the right edge the right arrow appears flush with that edge, centred on the pointer's
    // y.
    b.move(1190, 300);
    EXPECT_FALSE(right->isHidden());
    EXPECT_DOUBLE_EQ(right->left(), 1200 - 32);
    EXPECT_DOUBLE_EQ(right->top(), 300 - 16);
    b.move(1195, 495); // kept inside the picture
    EXPECT_DOUBLE_EQ(right->top(), 500 - 32);
    // Near the left edge the right arrow hides again, and the left arrow does not appear.
    b.move(10, 300);
    EXPECT_TRUE(left->isHidden()); // p = 1: nothing to the left
    EXPECT_TRUE(right->isHidden());
    b.move(1190, 300);
    QSignalSpy redrawn(&b.renderer, &ClassGraficaOrvano::pictureRedrawnByInternal);
    // Clicking the arrow itself, in its own coordinates, scrolls forward by one channel and
    // redraws once; the redraw hides every arrow.
    QTest::mouseClick(right, Qt::LeftButton, {}, QPoint(16, 16));
    EXPECT_EQ(b.renderer.primoCanale(), 2);
    EXPECT_EQ(redrawn.count(), 1);
    for (auto *a : arrows)
        EXPECT_TRUE(a->isHidden());
    b.move(10, 300);
    EXPECT_FALSE(left->isHidden());
    // The left arrow scrolls back by one channel.
    QTest::mouseClick(left, Qt::LeftButton, {}, QPoint(16, 16));
    EXPECT_EQ(b.renderer.primoCanale(), 1);

    // Channels along Y: the down arrow scrolls back, the up arrow forward.
    b.renderer.setCanaliSuAsseX(false);
    b.renderer.setPrimoCanale(2);
    b.renderer.disegna();
    // Along Y the down arrow sits flush with the bottom, centred on the pointer's x. At the top
    // edge the up arrow shows because channels 14 to 24 are still ahead.
    b.move(600, 490);
    EXPECT_FALSE(down->isHidden());
    EXPECT_DOUBLE_EQ(down->top(), 500 - 32);
    EXPECT_DOUBLE_EQ(down->left(), 600 - 16);
    b.move(600, 10);
    EXPECT_TRUE(down->isHidden());
    EXPECT_FALSE(up->isHidden());

    // All channels shown: never an arrow.
    b.renderer.setCanaliVisualizzati(24);
    b.renderer.setPrimoCanale(1);
    b.renderer.setCanaliSuAsseX(true);
    b.renderer.disegna();
    // With every channel shown, neither edge shows an arrow.
    for (QPoint p : {QPoint(5, 200), QPoint(1195, 200)}) {
        b.move(p.x(), p.y());
        for (auto *a : arrows)
            EXPECT_TRUE(a->isHidden());
    }
}

TEST(ClassGraficaOrvanoKeys, ArrowsSelectAndScrollChannels) {
    struct Case {
        int channels, shown, first, selected;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int wantSelected, wantFirst;
        bool redraw;
    };
    // Ctrl+Right jumps the selection to the last channel and Ctrl+Left to the first; plain Right
    // and Left move it by one. The first shown channel moves only when the selection would leave
    // the shown range, and then the picture redraws once. With 12 shown, 24 channels put the last
    // one in view at first 13, and 20 channels at first 9.
    const Case cases[] = {
        {24, 12, 1, 12, Qt::Key_Right, {}, 13, 2, true},
        {24, 12, 1, 12, Qt::Key_Right, Qt::ControlModifier, 24, 13, true},
        {24, 12, 13, 24, Qt::Key_Right, Qt::ControlModifier, 24, 13, false},
        {20, 12, 1, 12, Qt::Key_Right, Qt::ControlModifier, 20, 9, true},
        {24, 5, 3, 3, Qt::Key_Left, Qt::ControlModifier, 1, 1, true},
        {24, 12, 1, 5, Qt::Key_Left, {}, 4, 1, false},
        {24, 12, 1, 1, Qt::Key_Left, {}, 1, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " " << c.first << " " << c.selected << " " << c.key);
        Shown b(1200, 200);
        b.load(c.channels, 50, band1000());
        b.renderer.setCanaliVisualizzati(c.shown);
        b.renderer.setPrimoCanale(c.first);
        b.renderer.setSelectedPoint(c.selected);
        QSignalSpy redrawn(&b.renderer, &ClassGraficaOrvano::pictureRedrawnByInternal);
        QSignalSpy update(&b.renderer, &ClassGraficaOrvano::aggiornaCanale);
        b.key(c.key, c.mods);
        EXPECT_EQ(b.renderer.SelectedPoint(), c.wantSelected);
        EXPECT_EQ(b.renderer.primoCanale(), c.wantFirst);
        EXPECT_EQ(redrawn.count(), c.redraw ? 1 : 0);
        EXPECT_GE(update.count(), 2); // the selection, then the key itself
    }
}

TEST(ClassGraficaOrvanoKeys, PickMovesInsideTheWindow) {
    struct Case {
        bool onX;
        int sps;
        int32_t z1, z2;
        QString pick;
        Qt::Key key;
        QString want;
    };
    // Home and End put the pick on the window's first sample and on the sample before its end, Up
    // and Down step one sample, and no key moves the pick outside the window; a pick already
    // outside it (50) is left alone. The page keys step 4 samples at 4000 samples per second, 1 at
    // 1000 and none at 500, clamped to 0..999 over the whole recording. An empty pick counts as 0,
    // so Down gives 1.
    const Case cases[] = {
        // A zoomed window 200..400: the keys keep the pick between 200 and 399.
        {true, 1000, 200, 400, QStringLiteral("300"), Qt::Key_Home, QStringLiteral("200")},
        {true, 1000, 200, 400, QStringLiteral("300"), Qt::Key_End, QStringLiteral("399")},
        {true, 1000, 200, 400, QStringLiteral("398"), Qt::Key_Down, QStringLiteral("399")},
        {true, 1000, 200, 400, QStringLiteral("399"), Qt::Key_Down, QStringLiteral("399")},
        {true, 1000, 200, 400, QStringLiteral("200"), Qt::Key_Up, QStringLiteral("200")},
        {true, 1000, 200, 400, QStringLiteral("50"), Qt::Key_Home, QStringLiteral("50")},
        {true, 1000, 200, 400, QStringLiteral("202"), Qt::Key_PageUp, QStringLiteral("201")},
        // The whole recording of 1000 samples.
        {true, 1000, -1, -1, QStringLiteral("10"), Qt::Key_Up, QStringLiteral("9")},
        {true, 1000, -1, -1, QStringLiteral("10"), Qt::Key_End, QStringLiteral("999")},
        {true, 1000, -1, -1, QString(), Qt::Key_Down, QStringLiteral("1")},
        {true, 4000, -1, -1, QStringLiteral("10"), Qt::Key_PageDown, QStringLiteral("14")},
        {true, 4000, -1, -1, QStringLiteral("2"), Qt::Key_PageUp, QStringLiteral("0")},
        {true, 4000, -1, -1, QStringLiteral("997"), Qt::Key_PageDown, QStringLiteral("999")},
        {true, 500, -1, -1, QStringLiteral("10"), Qt::Key_PageDown, QStringLiteral("10")},
        // Channels along Y: Left and Right move the pick; Home and the page keys do nothing.
        {false, 1000, -1, -1, QStringLiteral("10"), Qt::Key_Left, QStringLiteral("9")},
        {false, 1000, -1, -1, QStringLiteral("10"), Qt::Key_Right, QStringLiteral("11")},
        {false, 1000, -1, -1, QStringLiteral("10"), Qt::Key_Home, QStringLiteral("10")},
        {false, 4000, -1, -1, QStringLiteral("10"), Qt::Key_PageDown, QStringLiteral("10")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.onX << " " << c.pick.toStdString() << " key " << c.key);
        Shown b(400, 500);
        b.renderer.setCanaliSuAsseX(c.onX);
        b.load(3, 1000, band1000(), false, c.sps);
        // Picks must be shown and channel 2 selected for the keys to move channel 2's pick.
        b.renderer.setVisualizzaPrimoArrivo(1);
        b.renderer.setSelectedPoint(2);
        b.renderer.setPointZoom1(c.z1);
        b.renderer.setPointZoom2(c.z2);
        b.recording.setPeak(2, c.pick);
        // primoArrivo is the recording's signal that a pick was written.
        QSignalSpy picked(&b.recording, &ClassFileOrvano::primoArrivo);
        b.key(c.key);
        EXPECT_EQ(b.pick(2), c.want.isEmpty() ? c.pick : c.want);
        if (c.sps == 500 && c.key == Qt::Key_PageDown) {
            EXPECT_EQ(picked.count(), 1); // a step of 0 samples still writes the pick
        }
    }
}

// With picks hidden, the time keys leave the pick alone but each still emits aggiornaCanale, and
// Right still moves the selection.
TEST(ClassGraficaOrvanoKeys, HiddenPicksStayPutWhileChannelKeysWork) {
    Shown b(400, 500);
    b.load(3, 1000, band1000());
    b.renderer.setVisualizzaPrimoArrivo(0);
    b.renderer.setSelectedPoint(2);
    b.recording.setPeak(2, QStringLiteral("10"));
    QSignalSpy update(&b.renderer, &ClassGraficaOrvano::aggiornaCanale);
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown})
        b.key(k);
    EXPECT_EQ(b.pick(2), QStringLiteral("10"));
    EXPECT_EQ(update.count(), 5);
    b.key(Qt::Key_Right);
    EXPECT_EQ(b.renderer.SelectedPoint(), 3);
    // A selected channel outside the shown bands cannot have its pick moved.
    b.renderer.setVisualizzaPrimoArrivo(1);
    // With two shown channels, the selected channel 3 lies outside the bands.
    b.renderer.setCanaliVisualizzati(2);
    b.key(Qt::Key_Down);
    EXPECT_EQ(b.pick(3), QString());
}

// 1001 samples over 1000 pixels put sample n at y = n. Moving the pick from 100 to 101 therefore
// moves both the channel's line and the line at index 0 to y = 101, and shows the latter.
TEST(ClassGraficaOrvanoKeys, PickKeysMoveTheDrawnLine) {
    Shown b(300, 1000);
    b.load(3, 1001, band1000());
    b.renderer.setVisualizzaPrimoArrivo(1);
    auto *line = b.newLine();
    auto *highlight = b.newLine();
    b.renderer.setLineaPrimoArrivo(2, line);
    b.renderer.setLineaPrimoArrivo(0, highlight);
    b.renderer.setSelectedPoint(2);
    b.recording.setPeak(2, QStringLiteral("100"));
    b.key(Qt::Key_Down);
    EXPECT_DOUBLE_EQ(line->y1(), 101);
    EXPECT_DOUBLE_EQ(highlight->y1(), 101);
    EXPECT_TRUE(highlight->isVisible());
}

// Resizing the picture alone redraws it: the recording's disegna signal fires, and the single
// band's zero line lands at x = 150, half the new width.
TEST(ClassGraficaOrvanoResize, AResizeRedraws) {
    Shown b(200, 100);
    b.load(1, 100, band1000());
    QSignalSpy drawn(&b.recording, qOverload<qint16>(&ClassFileOrvano::disegna));
    b.picture->setPixelSize(300, 120);
    EXPECT_GE(drawn.count(), 1);
    EXPECT_TRUE(b.isBlack(150, 60)); // the zero line of the new width
}
