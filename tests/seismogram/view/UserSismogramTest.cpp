/*
 * Tests the seismogram panel UserSismogram bound to a four-channel recording and a
 * ClassOrvanoGraphic view. The tests cover its layout, the time zoom made with mouse clicks, the
 * status-bar readouts, the popup menus, the overlay lines and shapes, and two panels kept in step
 * by a host. The fixture owns the file, the view and the panel. Its SetUp sizes and shows the
 * panel and swaps the popup display for a presenter that records each menu and triggers the entry
 * named in `choice`. Each test calls bind (initialize) before draw, and reads the panel's signals
 * in order through PanelLog, which take empties between checks.
 */
#include "UserSismogram.h"

#include "ClassStatusBar.h"
#include "ImageControl.h"
#include "ModuleGraphic2.h"
#include "ModuleGraphicObject.h"
#include "ModuleStrings.h"
#include "OverlayLine.h"
#include "OverlayShape.h"
#include "PictureBox.h"
#include "SeismogramTestSupport.h"
#include "VbColor.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>

using seismotest::makeRecording;
using seismotest::ViewLog;

namespace {

// The panel's trace picture is 400 x 200 pixels at this size.
constexpr int kPanelWidth = 439;
// 439 is the 37-pixel time-label column, a 2-pixel gap and 400 pixels of traces. 259 is the
// 19-pixel channel-label row, a 2-pixel gap, 200 pixels of traces and two 19-pixel status bars.
constexpr int kPanelHeight = 259;

// Sends the event at once with sendEvent, so the panel's handlers have run by the time this
// returns. On release no button is held; on any other event only the given button is held.
void mouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, QPointF at,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, modifiers);
    QApplication::sendEvent(w, &e);
}

// Press and release at the same point with the same modifiers and no move between them, which the
// panel handles as one click.
void click(QWidget *w, QPointF at, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    mouse(w, QEvent::MouseButtonPress, button, at, modifiers);
    mouse(w, QEvent::MouseButtonRelease, button, at, modifiers);
}

// A move with no button held, which the panel handles as hovering over the traces.
void move(QWidget *w, QPointF at) {
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Four channels of 1000 samples at 1000 per second, coordinates 2c, 0, 1 and
// a pick on channel 2 at sample 250.
std::unique_ptr<ClassFileOrvano> recording() {
    // Channel c holds 100 * c * sin(j / (8 + c)), so its peaks grow with the channel number, from
    // about ±100 on channel 1 to about ±400 on channel 4, and each channel has its own period.
    auto r = makeRecording(4, 1000, 1000, [](int c, int32_t j) {
        return static_cast<int32_t>(std::lround(100.0 * c * std::sin(j / (8.0 + c))));
    });
    for (int16_t c = 1; c <= 4; ++c) {
        // X is 2c, so the geometry bar ends in "4m" for channel 2 and "8m" for channel 4. Z is 1
        // on every channel.
        r->setCoordinataX(c, QString::number(2 * c));
        r->setCoordinataY(c, QStringLiteral("0"));
        r->setCoordinataZ(c, QStringLiteral("1"));
    }
    // At 1000 samples per second this pick reads "250ms". Channels without a pick read 0 ms.
    r->setPeak(2, QStringLiteral("250"));
    return r;
}

// The panel's signals, in order.
struct PanelLog {
    // The second argument of pictureMouseDown is 0 for a plain click, 1 with Shift and 2 with
    // Control. The last two doubles are left out of the text.
    explicit PanelLog(UserSismogram &p) {
        QObject::connect(&p, &UserSismogram::redrawn, [this] { events << "redrawn"; });
        QObject::connect(&p, &UserSismogram::zoomPlaced, [this] { events << "zoomPlaced"; });
        QObject::connect(&p, &UserSismogram::pictureMouseDown,
                         [this](int b, int s, float x, float y, double, double) {
                             events << QStringLiteral("down(%1,%2,%3,%4)").arg(b).arg(s).arg(x).arg(y);
                         });
        QObject::connect(&p, &UserSismogram::pictureMouseMove,
                         [this](int, int, float, float, double, double) { events << "move"; });
        QObject::connect(
            &p, &UserSismogram::menuClick, [this](int i, double x, double y, double w, double h) {
                // For a host entry the text holds the entry's index, the click point and the size
                // of the trace picture, as in "menu(2,120,30,400,200)".
                events << QStringLiteral("menu(%1,%2,%3,%4,%5)").arg(i).arg(x).arg(y).arg(w).arg(h);
            });
        QObject::connect(&p, &UserSismogram::menuClickOnGlobal,
                         [this](int i) { events << QStringLiteral("global(%1)").arg(i); });
    }
    // Returns the events so far and empties the log, so each check sees only the events raised
    // since the last take.
    QStringList take() {
        QStringList out = events;
        events.clear();
        return out;
    }
    QStringList events;
};

class UserSismogramTest : public seismotest::TraceGuard {
protected:
    // The base SetUp runs first, so the error trace is reset before any panel work. The presenter
    // stands in for showing a menu. ASSERT_NE inside the lambda leaves only the lambda. A disabled
    // entry is not triggered, so choosing it raises no events.
    void SetUp() override {
        TraceGuard::SetUp();
        panel.resize(kPanelWidth, kPanelHeight);
        panel.show();
        panel.setPopupPresenter([this](QMenu *menu, const QPoint &) {
            shownMenus << menu->objectName();
            lastMenu = menu;
            if (!choice.isEmpty()) {
                QAction *a = menu->findChild<QAction *>(choice);
                ASSERT_NE(a, nullptr) << choice.toStdString();
                if (a->isEnabled())
                    a->trigger();
            }
        });
    }
    // The fixture keeps ownership of the file through its unique_ptr, and the panel receives a raw
    // pointer to it. Language 0 gives English captions and language 1 Italian ones.
    void bind(int16_t language = 0, std::shared_ptr<GraphicObjectCollection> lines = nullptr,
              const QStringList &onChannel = {}, const QStringList &onGlobal = {}) {
        panel.initialize(file.get(), &view, language, std::move(lines), onChannel, onGlobal);
    }
    PictureBox *traces() { return panel.tracePicture(); }
    // A popup entry chosen at a point of the traces (right button there first).
    void chooseOnChannel(const char *entry, QPointF at) {
        // Set before the right click so the presenter triggers the entry while the menu is up.
        // Cleared afterwards so later clicks only open menus.
        choice = QString::fromLatin1(entry);
        click(traces(), at, Qt::RightButton);
        choice.clear();
    }
    void chooseOnView(const char *entry) {
        // The menu button at (5, 5) opens the view menu. An empty entry only opens it, so its
        // check states can be read.
        choice = QString::fromLatin1(entry);
        click(panel.menuButton(), QPointF(5, 5));
        choice.clear();
    }
    // Only visible actions are listed, with a separator shown as "-". The Italian panel has no
    // host entries, and its lists end without a separator.
    QStringList entryTexts(QMenu *menu) {
        QStringList out;
        for (QAction *a : menu->actions())
            if (a->isVisible())
                out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }

    // Members are destroyed in reverse order, so the panel goes before the view and the file it
    // holds pointers to.
    std::unique_ptr<ClassFileOrvano> file = recording();
    ClassOrvanoGraphic view;
    UserSismogram panel;
    QString choice;
    QStringList shownMenus;
    QMenu *lastMenu = nullptr;
};

// True as soon as one pixel differs from the back colour. Alpha is forced opaque on both sides, so
// transparency bits never make a difference.
bool hasInk(const PictureBox &pb) {
    const QImage &img = pb.image();
    const QRgb back = pb.backColor().rgb() | 0xFF000000u;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) | 0xFF000000u) != back)
                return true;
    return false;
}

} // namespace

// ---- Layout and binding -------------------------------------------------------------------------

TEST_F(UserSismogramTest, LayoutFollowsTheControlsSize) {
    // x 39 is the 37-pixel label column plus a 2-pixel gap. y 21 is the 19-pixel label row plus a
    // 2-pixel gap.
    EXPECT_EQ(traces()->geometry(), QRect(39, 21, 400, 200));
    EXPECT_EQ(panel.channelLabelsPicture()->geometry(), QRect(39, 0, 400, 19));
    EXPECT_EQ(panel.timeLabelsPicture()->geometry(), QRect(0, 21, 37, 200));
    EXPECT_EQ(panel.channelStatusBar()->geometry(), QRect(39, 221, 400, 19));
    EXPECT_EQ(panel.geometryStatusBar()->geometry(), QRect(39, 240, 400, 19));
    EXPECT_EQ(panel.menuButton()->geometry(), QRect(0, 0, 37, 19));
    // Five panels of equal width: each one is a fifth of the bar's width in twips.
    EXPECT_EQ(panel.channelStatusBar()->panelCount(), 5);
    EXPECT_DOUBLE_EQ(panel.channelStatusBar()->panelWidth(1),
                     panel.channelStatusBar()->panelsWidthTwips() / 5.0);
    // Width 30 - 39 and height 50 - 21 - 38 are negative, and both clamp to 0. The traces keep
    // their origin, and the lower bar stays anchored to the bottom at 50 - 19 = 31.
    panel.resize(30, 50); // narrower than the labels, lower than the bars
    EXPECT_EQ(traces()->width(), 0);
    EXPECT_EQ(traces()->height(), 0);
    EXPECT_EQ(traces()->pos(), QPoint(39, 21));
    EXPECT_EQ(panel.geometryStatusBar()->y(), 50 - 19);
}

TEST_F(UserSismogramTest, NothingHappensBeforeInitialize) {
    // With no file bound, no signal is raised and no menu opens, but the last press point is still
    // stored.
    PanelLog log(panel);
    panel.draw();
    panel.drawZoom();
    click(traces(), QPointF(100, 50));
    click(traces(), QPointF(100, 50), Qt::RightButton);
    move(traces(), QPointF(120, 60));
    click(panel.menuButton(), QPointF(5, 5));
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_TRUE(shownMenus.isEmpty());
    EXPECT_FALSE(hasInk(*traces()));
    EXPECT_EQ(panel.lastMouseDownPoint(), QPointF(100, 50)); // still stored
}

TEST_F(UserSismogramTest, InitializeSizesTheLevelsAndLabelsTheBars) {
    // Binding sizes the view for four channels without any view signal. The Italian panel shares
    // the fixture's file and view.
    ViewLog viewLog(view);
    bind();
    EXPECT_EQ(view.getNumberOfChannels(), 4);
    EXPECT_TRUE(viewLog.events.isEmpty());
    EXPECT_FALSE(hasInk(*traces())); // draws nothing
    const QStringList channel = {"Channel:", "Pick: ", "Offset:", "Range:", "Peak:"};
    const QStringList geometry = {
        "Coordinate X: ", "Coordinate Y: ", "Coordinate Z: ", "Distance from shot:", ""};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(panel.channelStatusBar()->panelToolTip(i), channel[i - 1]);
        EXPECT_EQ(panel.geometryStatusBar()->panelToolTip(i), geometry[i - 1]);
    }
    UserSismogram italian;
    italian.initialize(file.get(), &view, 1);
    EXPECT_EQ(italian.channelStatusBar()->panelToolTip(1), "Canale:");
    EXPECT_EQ(italian.channelStatusBar()->panelToolTip(5), "Picco:");
    EXPECT_EQ(italian.geometryStatusBar()->panelToolTip(1), "Coordinata X:");
    EXPECT_EQ(italian.geometryStatusBar()->panelToolTip(4), "Distanza dalla battuta:");
}

TEST_F(UserSismogramTest, HostDrawsAreSilentAndShowTheWindow) {
    // A group of two starting at 1 scrolls 1..2, 2..3, 3..4. Samples 100..200 at 1000 per second
    // span 0.1 s to 0.2 s.
    bind();
    PanelLog log(panel);
    view.setGroup(2);
    view.scrollRightGroup();
    view.scrollRightGroup(); // 3..4
    view.setSamplesRange(100, 200);
    panel.draw();
    panel.drawZoom();
    // draw and drawZoom called by the host raise no signals. The two-panel test relies on this to
    // avoid loops.
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_TRUE(hasInk(*traces()));
    // The labels are those of the shown window: channels 3..4, 0.1 s .. 0.2 s.
    PictureBox channels, times;
    channels.setPixelSize(400, 19);
    times.setPixelSize(37, 200);
    // Reference labels are drawn directly at the panel's label sizes for the same window, and the
    // panel's labels must match them pixel for pixel.
    ModuleGraphic2::drawLabelsOfChannels(&channels, 4, 3, 4, 0);
    ModuleGraphic2::drawLabelsOfTime(&times, 1.0, 0.1, 0.2, 0);
    EXPECT_EQ(panel.channelLabelsPicture()->image(), channels.image());
    EXPECT_EQ(panel.timeLabelsPicture()->image(), times.image());
}

// ---- Time zoom with the mouse ------------------------------------------------------------------------

TEST_F(UserSismogramTest, TwoPlainClicksZoomAndAThirdReturns) {
    bind();
    panel.draw();
    PanelLog log(panel);
    const QImage whole = traces()->image();
    click(traces(), QPointF(50, 50)); // sample 50 * 1000 / 200 = 250
    EXPECT_EQ(log.take(), QStringList({"down(1,0,50,50)", "zoomPlaced"}));
    // The trace picture maps 1000 samples onto 200 pixels down the y axis, so y 50 gives sample
    // 250.
    EXPECT_EQ(view.pointZoom1(), 250);
    EXPECT_TRUE(panel.zoomLine()->isVisible());
    // The line's y1 is 49.8, which is 200 * 249 / 1000.
    EXPECT_DOUBLE_EQ(panel.zoomLine()->y1(), 200.0 * 249 / 1000);
    EXPECT_EQ(traces()->image(), whole); // placing the first point redraws nothing

    click(traces(), QPointF(50, 150)); // sample 750: zoom 250..750
    EXPECT_EQ(log.take(), QStringList({"down(1,0,50,150)", "zoomPlaced", "redrawn"}));
    EXPECT_FALSE(view.allSamples2());
    EXPECT_EQ(view.pointZoom2(), 750);
    EXPECT_NE(traces()->image(), whole);
    EXPECT_FALSE(panel.zoomLine()->isVisible()); // sample 249 lies before the window

    // Any third plain click brings back every sample. The redraw equals the first image, so the
    // drawing depends only on the view's state.
    click(traces(), QPointF(10, 10));
    EXPECT_EQ(log.take(), QStringList({"down(1,0,10,10)", "zoomPlaced", "redrawn"}));
    EXPECT_TRUE(view.allSamples2());
    EXPECT_EQ(traces()->image(), whole);
}

// y 100 places sample 500. y 60 is sample 300, earlier than 500, so the first point is dropped:
// pointZoom1 is -1, the line is hidden and nothing redraws.
TEST_F(UserSismogramTest, ASecondClickAtOrBeforeTheFirstRemovesIt) {
    bind();
    panel.draw();
    PanelLog log(panel);
    click(traces(), QPointF(50, 100));
    click(traces(), QPointF(50, 60));
    EXPECT_EQ(log.take(), QStringList({"down(1,0,50,100)", "zoomPlaced", "down(1,0,50,60)", "zoomPlaced"}));
    EXPECT_EQ(view.pointZoom1(), -1);
    EXPECT_FALSE(panel.zoomLine()->isVisible());
}

// The check slot is connected after the log, and it runs while pointZoom1 is still -1. This proves
// pictureMouseDown is raised before the zoom is handled.
TEST_F(UserSismogramTest, OnlyAPlainLeftClickZooms) {
    bind();
    PanelLog log(panel);
    // The host sees the press before the zoom handling.
    QObject::connect(&panel, &UserSismogram::pictureMouseDown,
                     [&] { EXPECT_EQ(view.pointZoom1(), -1) << "zoom handled before the host"; });
    // Shift and Control clicks reach the host but do not zoom. A middle click reaches no one, yet
    // lastMouseDownPoint still records it.
    click(traces(), QPointF(50, 50), Qt::LeftButton, Qt::ShiftModifier);
    click(traces(), QPointF(50, 50), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(log.take(), QStringList({"down(1,1,50,50)", "down(1,2,50,50)"}));
    EXPECT_EQ(view.pointZoom1(), -1);
    click(traces(), QPointF(70, 80), Qt::MiddleButton);
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(panel.lastMouseDownPoint(), QPointF(70, 80));
}

// ---- Readouts ------------------------------------------------------------------------------------------

TEST_F(UserSismogramTest, MouseMoveWritesBothBarsAndTheTooltip) {
    bind();
    panel.draw();
    PanelLog log(panel);
    // Four channels over 400 pixels are 100 pixels each, so x 150 falls on channel 2. y 40 is
    // sample 40 * 1000 / 200 = 200.
    move(traces(), QPointF(150, 40)); // channel 2, sample 200
    EXPECT_EQ(log.take(), QStringList({"move"}));
    EXPECT_EQ(traces()->toolTip(), "Time: 200ms");
    StatusBarControl *bar = panel.channelStatusBar();
    StatusBarControl *geo = panel.geometryStatusBar();
    const std::vector<double> ranges = ModuleGraphic2::calcChannelsRange(file.get(), &view);
    const QStringList values = {"2", "250ms", ModuleStrings::infoOffset(file->ValoreMedio(2), 0, false, true),
                                ModuleStrings::infoRange(ranges[2], 0, false, true),
                                ModuleStrings::infoPicco(file->picco(2), 0, false, true)};
    const QStringList labels = {"Channel:", "Pick: ", "Offset:", "Range:", "Peak:"};
    // A panel shows either its caption with the value or the value alone, because a caption gives
    // way when the two don't fit.
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(bar->panelText(i) == labels[i - 1] + values[i - 1] || bar->panelText(i) == values[i - 1])
            << bar->panelText(i).toStdString();
    EXPECT_TRUE(geo->panelText(1).endsWith("4m"));
    EXPECT_TRUE(geo->panelText(3).endsWith("1m"));
    EXPECT_EQ(geo->panelText(5), "");

    // x 350 falls on channel 4, which has no pick, so the pick readout ends in "0ms".
    move(traces(), QPointF(350, 40)); // channel 4, no pick: sample 0
    EXPECT_TRUE(bar->panelText(2).endsWith("0ms"));
    EXPECT_TRUE(bar->panelText(1).endsWith("4"));
    // x 0 lies on the edge. The bars keep channel 4 while pictureMouseMove is still raised.
    move(traces(), QPointF(0, 40)); // on the edge: no readout, but the host hears of it
    EXPECT_TRUE(bar->panelText(1).endsWith("4"));
    EXPECT_EQ(log.take(), QStringList({"move", "move"}));
}

// Whatever a panel shows fits in it, at every width the host gives the control:
// a caption gives way to its value when the two no longer fit, a value too long
// loses its end, and a caption comes back when the width does.
TEST_F(UserSismogramTest, ReadoutsFitTheirPanelsAtEveryWidth) {
    // Each language gets its own panel on the shared view and file, so both caption sets are
    // checked at every width.
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        UserSismogram p;
        p.resize(kPanelWidth, kPanelHeight);
        p.show();
        p.initialize(file.get(), &view, static_cast<int16_t>(language));
        p.draw();
        StatusBarControl *bars[] = {p.channelStatusBar(), p.geometryStatusBar()};
        // Every panel of both bars is checked: the text's width must not exceed the panel width
        // less its chrome.
        const auto expectFit = [&](const char *when) {
            for (StatusBarControl *bar : bars)
                for (int i = 1; i <= bar->panelCount(); ++i)
                    EXPECT_LE(bar->textWidthTwips(bar->panelText(i)),
                              bar->panelWidth(i) - bar->panelChromeTwips(i))
                        << when << ": \"" << bar->panelText(i).toStdString() << "\" in panel " << i;
        };
        expectFit("wide, empty");
        const QString wideCaption = p.channelStatusBar()->panelText(1);
        EXPECT_TRUE(wideCaption.startsWith(p.channelStatusBar()->panelToolTip(1)))
            << wideCaption.toStdString();
        // Narrower than any caption: the captions give way at once.
        p.resize(240, kPanelHeight);
        expectFit("narrow, empty");
        for (StatusBarControl *bar : bars)
            for (int i = 1; i <= bar->panelCount(); ++i)
                EXPECT_EQ(bar->panelText(i), QString()) << i;
        // The readouts of channel 2 at that width: values alone, cut to fit.
        move(p.tracePicture(), QPointF(p.tracePicture()->width() * 3 / 8.0, 40));
        expectFit("narrow, channel 2");
        EXPECT_EQ(p.channelStatusBar()->panelText(1), QStringLiteral("2"));
        const QString offset =
            ModuleStrings::infoOffset(file->ValoreMedio(2), static_cast<int16_t>(language), false, true);
        const QString shown = p.channelStatusBar()->panelText(3);
        // U+2026 is the ellipsis. A cut value must be a prefix of the full offset text with the
        // ellipsis in place of its end.
        EXPECT_TRUE(shown == offset || (shown.endsWith(QChar(0x2026)) && offset.startsWith(shown.chopped(1))))
            << shown.toStdString() << " of " << offset.toStdString();
        // Wide again: each caption back with its value where the two fit.
        p.resize(1600, kPanelHeight);
        expectFit("wide, channel 2");
        // At width 1600 the caption and value fit together again, so panel 1 reads the caption
        // followed by "2".
        EXPECT_EQ(p.channelStatusBar()->panelText(1),
                  p.channelStatusBar()->panelToolTip(1) + QStringLiteral("2"));
    }
}

TEST_F(UserSismogramTest, ScrollArrowsShowAtTheEdgesAndScrollTheGroup) {
    bind();
    view.setGroup(2);
    // Channels 2..3 are shown, so channel 1 lies to the left and channel 4 to the right, and
    // either arrow may appear.
    view.scrollRightGroup(); // 2..3
    panel.draw();
    move(traces(), QPointF(5, 100));
    EXPECT_TRUE(panel.leftArrow()->isVisible());
    EXPECT_FALSE(panel.rightArrow()->isVisible());
    move(traces(), QPointF(395, 100));
    EXPECT_TRUE(panel.rightArrow()->isVisible());
    // The right arrow sits at x 400 - 32 at the right edge of the traces.
    EXPECT_EQ(panel.rightArrow()->pos(), QPoint(400 - 32, 84));
    PanelLog log(panel);
    // One step right makes the group 3..4. The panel raises zoomPlaced then redrawn, and the
    // redraw hides both arrows.
    click(panel.rightArrow(), QPointF(5, 5));
    EXPECT_EQ(view.getFirstChannel(), 3);
    EXPECT_EQ(log.take(), QStringList({"zoomPlaced", "redrawn"}));
    EXPECT_FALSE(panel.rightArrow()->isVisible()); // every redraw hides them
    move(traces(), QPointF(5, 100));
    click(panel.leftArrow(), QPointF(5, 5));
    EXPECT_EQ(view.getFirstChannel(), 2);
}

// ---- Popup menus ----------------------------------------------------------------------------------------

TEST_F(UserSismogramTest, ChannelMenuEntriesActAtThePointOfTheClick) {
    bind();
    panel.draw();
    PanelLog log(panel);
    // x 250 falls on channel 3. Group makes the view show channels 1..3, and the menu's object
    // name is "mnuGraphic".
    chooseOnChannel("mnuGroup", QPointF(250, 50)); // channel 3: group 1..3
    EXPECT_EQ(shownMenus, QStringList({"mnuGraphic"}));
    EXPECT_FALSE(view.doesDrawAllChannels());
    EXPECT_EQ(view.getLastChannel(4), 3);
    EXPECT_EQ(log.take(), QStringList({"zoomPlaced", "redrawn"}));
    EXPECT_TRUE(panel.channelMenu()->findChild<QAction *>("mnuGroup")->isChecked());
    chooseOnChannel("mnuGroup", QPointF(10, 50)); // a group is shown: back to all
    EXPECT_TRUE(view.doesDrawAllChannels());
    // Two increases on channel 2 give it cut zoom 2. One decrease at x 350 gives channel 4 cut
    // zoom -1.
    chooseOnChannel("mnuIncreaseChannel", QPointF(150, 50));
    chooseOnChannel("mnuIncreaseChannel", QPointF(150, 50));
    chooseOnChannel("mnuDecreaseChannel", QPointF(350, 50));
    EXPECT_EQ(view.getCutZoomOfChannel(2), 2);
    EXPECT_EQ(view.getCutZoomOfChannel(4), -1);
    log.take();
    // y 100 is sample 500, so the window becomes 0..500.
    chooseOnChannel("mnuZoomFromStart", QPointF(10, 100)); // 0 .. sample 500
    EXPECT_FALSE(view.allSamples2());
    EXPECT_EQ(view.pointZoom2(), 500);
    EXPECT_EQ(log.take(), QStringList({"zoomPlaced", "redrawn"}));
    // The entry is disabled while zoomed. The presenter does not trigger it, and no event follows.
    chooseOnChannel("mnuZoomFromStart", QPointF(10, 100)); // disabled while zoomed
    EXPECT_FALSE(panel.channelMenu()->findChild<QAction *>("mnuZoomFromStart")->isEnabled());
    EXPECT_TRUE(log.events.isEmpty());
}

TEST_F(UserSismogramTest, ZoomFromStartAtSampleZeroStillRedraws) {
    bind();
    PanelLog log(panel);
    // y 0 is sample 0. The view keeps all samples, with no first point placed, yet both signals
    // are still raised.
    chooseOnChannel("mnuZoomFromStart", QPointF(10, 0));
    EXPECT_TRUE(view.allSamples2());
    EXPECT_EQ(view.pointZoom1(), -1);
    EXPECT_EQ(log.take(), QStringList({"zoomPlaced", "redrawn"}));
}

TEST_F(UserSismogramTest, ViewMenuChangesTheViewAndShowsItsState) {
    bind();
    PanelLog log(panel);
    chooseOnView("mnuPositiveFill");
    // Positive fill sets blackArea to 1 and negative fill sets it to -1. Clip mode toggles cutMode
    // off. The view-wide increase puts channel 3 at cut zoom 1.
    EXPECT_EQ(view.blackArea(), 1);
    chooseOnView("mnuNegativeFill");
    EXPECT_EQ(view.blackArea(), -1);
    chooseOnView("mnuClipMode");
    EXPECT_FALSE(view.cutMode());
    chooseOnView("mnuIncreaseZoom");
    EXPECT_EQ(view.getCutZoomOfChannel(3), 1);
    EXPECT_EQ(log.take().count("redrawn"), 4);
    chooseOnView(""); // just open it
    QMenu *menu = panel.viewMenu();
    auto checked = [&](const char *name) { return menu->findChild<QAction *>(name)->isChecked(); };
    EXPECT_TRUE(checked("mnuNegativeFill"));
    EXPECT_FALSE(checked("mnuPositiveFill"));
    EXPECT_FALSE(checked("mnuClipMode"));
    // The per-channel maximum is not checked, because channel 3's level is 1.
    EXPECT_FALSE(checked("mnuTraceMaximum")); // a level other than 0
    EXPECT_FALSE(checked("mnuGlobalMaximum"));
    EXPECT_TRUE(checked("mnuAllChannels"));
    chooseOnView("mnuGlobalMaximum");
    // Choosing the global maximum switches off per-channel ranges and sets channel 3's level back
    // to 0.
    EXPECT_FALSE(view.rangeByChannel());
    EXPECT_EQ(view.getCutZoomOfChannel(3), 0);
    chooseOnView("");
    EXPECT_TRUE(checked("mnuGlobalMaximum"));
    // With the global range the per-channel amplitude entries are off.
    click(traces(), QPointF(10, 10), Qt::RightButton);
    EXPECT_FALSE(panel.channelMenu()->findChild<QAction *>("mnuIncreaseChannel")->isEnabled());
    EXPECT_FALSE(panel.channelMenu()->findChild<QAction *>("mnuDecreaseChannel")->isEnabled());
    log.take();
    chooseOnView("mnuAllChannels"); // all channels shown already: nothing
    EXPECT_TRUE(log.events.isEmpty());
    // A group is shown now, so choosing all channels acts again and raises zoomPlaced then
    // redrawn.
    view.setGroup(2);
    chooseOnView("mnuAllChannels");
    EXPECT_TRUE(view.doesDrawAllChannels());
    EXPECT_EQ(log.take(), QStringList({"zoomPlaced", "redrawn"}));
}

TEST_F(UserSismogramTest, CaptionsInBothLanguagesAndHostEntries) {
    // Host entries follow a separator: two in the channel menu and one in the view menu. Captions
    // are compared as the panel shows them.
    bind(0, nullptr, {"Set pick", "Clear pick"}, {"Export"});
    click(traces(), QPointF(1, 1), Qt::RightButton);
    EXPECT_EQ(entryTexts(panel.channelMenu()),
              QStringList({"Time zoom from start to here", "Group", "Amplitude zoom +", "Amplitude zoom -",
                           "-", "Set pick", "Clear pick"}));
    click(panel.menuButton(), QPointF(5, 5));
    EXPECT_EQ(entryTexts(panel.viewMenu()),
              QStringList({"Trace maximun", "Global maximum", "Amplitudes zoom +", "Amplitude zoom -",
                           "Clip mode", "Wiggle with positive fill", "Wiggle with negative fill",
                           "All channels", "-", "Export"}));
    EXPECT_EQ(panel.viewMenu()->title(), "Amplitude zoom");

    UserSismogram italian;
    italian.initialize(file.get(), &view, 1);
    EXPECT_EQ(entryTexts(italian.channelMenu()),
              QStringList({"Zoom da <t0> a qui", "Raggruppa", "Amplifica ampiezza", "Attenua ampiezza"}));
    EXPECT_EQ(
        entryTexts(italian.viewMenu()),
        QStringList({"Massimo su canale", "Massimo su globale", "Amplifica ampiezze", "Attenua ampiezze",
                     "Modalità clip", "Semionda nera +", "Semionda nera -", "Tutti i canali"}));
    EXPECT_EQ(italian.viewMenu()->title(), "Vista");
}

TEST_F(UserSismogramTest, HostEntriesRaiseTheirIndexAndRedrawNothing) {
    bind(0, nullptr, {"Set pick", "Clear pick"}, {"Export"});
    PanelLog log(panel);
    // Object names carry the host entry's 1-based index. The channel entry also reports the click
    // point and the 400 x 200 trace size.
    chooseOnChannel("mnuOtherOnChannel2", QPointF(120, 30));
    chooseOnView("mnuOtherOnGlobal1");
    EXPECT_EQ(log.take(), QStringList({"menu(2,120,30,400,200)", "global(1)"}));
}

// ---- Overlays --------------------------------------------------------------------------------------------

TEST_F(UserSismogramTest, OverlaysStayOnTheirChannelAndSample) {
    auto lines = std::make_shared<GraphicObjectCollection>();
    // A width-2 red line across channel 3 at sample 100, a line from channel 0.5 to 4.5 at sample
    // 500, and a 5 x 5 blue shape of type 2 on channel 4 at sample 250.
    ModuleGraphicObject::addGraphicObjectToCollection(*lines, 1, 3 - 0.4, 100, 3 + 0.4, 100, 2,
                                                      VbColor::rgb(255, 0, 0), true, 0, 0, "pick3");
    ModuleGraphicObject::addGraphicObjectToCollection(*lines, 1, 0.5, 500, 4.5, 500, 1, 0, true, 0, 0,
                                                      "across");
    ModuleGraphicObject::addGraphicObjectToCollection(*lines, 2, 4, 250, 0, 0, 1, VbColor::rgb(0, 0, 255),
                                                      true, 5, 5, "square");
    bind(0, lines);
    // The panel keeps the host's shared collection itself, so later additions show in both.
    EXPECT_EQ(panel.lines(), lines); // the host's own collection
    ASSERT_EQ(panel.genericLineSlots(), 2);
    ASSERT_EQ(panel.genericShapeSlots(), 1);
    EXPECT_FALSE(panel.genericLine(1)->isVisible()); // invisible until placed
    panel.draw();
    const OverlayLine *pick = panel.genericLine(1);
    EXPECT_TRUE(pick->isVisible());
    // Channel c is centred at (c - 1) * 100 + 50. This puts channel 2.6 at 210 and channel 3.4 at
    // 290. Sample 100 is 20 pixels down.
    EXPECT_DOUBLE_EQ(pick->x1(), 2.6 * 100 - 100 + 50);
    EXPECT_DOUBLE_EQ(pick->x2(), 3.4 * 100 - 100 + 50);
    EXPECT_DOUBLE_EQ(pick->y1(), 20);
    EXPECT_EQ(pick->borderWidth(), 2);
    EXPECT_EQ(pick->borderColor(), QColor(255, 0, 0));
    EXPECT_TRUE(panel.genericLine(2)->isVisible()); // channel 4 is shown
    const OverlayShape *square = panel.genericShape(1);
    EXPECT_TRUE(square->isVisible());
    // The shape is centred on its point: channel 4 at x 350 and sample 250 at y 50, less half its
    // size of 5.
    EXPECT_DOUBLE_EQ(square->left(), 350 - 2.5);
    EXPECT_DOUBLE_EQ(square->top(), 50 - 2.5);
    EXPECT_DOUBLE_EQ(square->width(), 5);

    // With only channel 1 shown, both lines and the shape are hidden. Setting samples 200..300
    // hides the pick at sample 100, and -1, -1 brings back the whole recording.
    view.setGroup(1); // channel 1 alone: neither end of the lines is shown
    panel.draw();
    EXPECT_FALSE(pick->isVisible());
    EXPECT_FALSE(panel.genericLine(2)->isVisible());
    EXPECT_FALSE(square->isVisible());
    view.resetGroup();
    view.setSamplesRange(200, 300); // sample 100 outside the window
    panel.draw();
    EXPECT_FALSE(pick->isVisible());
    view.setSamplesRange(-1, -1);
    panel.draw();
    EXPECT_TRUE(pick->isVisible());
}

TEST_F(UserSismogramTest, MovingAnOverlayLeavesTheTracesUntouched) {
    bind();
    panel.draw();
    // The panel had no collection, so this addition creates one. The new line stays hidden until
    // it is placed.
    ModuleGraphicObject::addGraphicObjectToUsersismogram(&panel, 1, 1, 100, 4, 100, 1,
                                                         VbColor::rgb(255, 0, 0), true, 0, 0, "mark");
    ASSERT_NE(panel.lines(), nullptr); // made by the panel
    const QImage before = traces()->image();
    EXPECT_FALSE(panel.genericLine(1)->isVisible()); // added, not drawn
    ModuleGraphicObject::modifyAndDrawGraphicObject(&panel, 1, 100.5, 4, 101.5, -1, "mark");
    const OverlayLine *mark = panel.genericLine(1);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_DOUBLE_EQ(mark->y1(), 20);                 // 100.5 rounds to 100
    EXPECT_DOUBLE_EQ(mark->y2(), 200.0 * 102 / 1000); // 101.5 to 102
    // Moving an overlay leaves the trace image unchanged. The line appears only in the composed
    // image, red at (200, 20), which is between channel 1's centre and channel 4's.
    EXPECT_EQ(traces()->image(), before);
    // The line is painted above the image.
    const QImage shown = traces()->composedImage();
    EXPECT_EQ(shown.pixel(200, 20) | 0xFF000000u, qRgb(255, 0, 0));
    ModuleGraphicObject::hideAndDrawGraphicObject(&panel, "mark");
    EXPECT_FALSE(mark->isVisible());
    // A visibility of -1 keeps the hidden state but still moves the line: sample 300 is y 60.
    ModuleGraphicObject::modifyAndDrawGraphicObject(&panel, 1, 300, 4, 300, -1, "mark"); // stays hidden
    EXPECT_FALSE(mark->isVisible());
    EXPECT_DOUBLE_EQ(mark->y1(), 60);
    ModuleGraphicObject::modifyAndDrawGraphicObject(&panel, 1, 300, 4, 300, 1, "mark");
    EXPECT_TRUE(mark->isVisible());
    // An unknown code changes nothing.
    ModuleGraphicObject::showAndDrawGraphicObject(&panel, "nobody"); // unknown code: nothing
    EXPECT_EQ(traces()->image(), before);
}

TEST_F(UserSismogramTest, RemovedSlotsAreReusedAndCodesFindTheFirstObject) {
    bind();
    // Three type-1 lines take slots 1..3. Type 3 is stored in the collection without a control, so
    // the line slots stay at 3 and the shape slots at 0.
    for (const char *code : {"a", "b", "c"})
        ModuleGraphicObject::addGraphicObjectToUsersismogram(&panel, 1, 1, 10, 2, 10, 1, 0, true, 0, 0, code);
    ModuleGraphicObject::addGraphicObjectToUsersismogram(&panel, 3, 1, 10, 2, 10, 1, 0, true, 0, 0, "odd");
    EXPECT_EQ(panel.lines()->size(), 4u); // type 3 kept, without a control
    EXPECT_EQ(panel.genericLineSlots(), 3);
    EXPECT_EQ(panel.genericShapeSlots(), 0);
    // Removing "b" empties slot 2, and the next line "d" reuses it, while "a" and "c" keep their
    // slots.
    panel.removeFromCollectionGraphicObject("b");
    EXPECT_EQ(panel.genericLine(2), nullptr);
    ModuleGraphicObject::addGraphicObjectToUsersismogram(&panel, 1, 1, 10, 2, 10, 1, 0, true, 0, 0, "d");
    EXPECT_EQ(panel.genericLine(2)->tag(), "d");
    EXPECT_EQ(panel.genericLine(1)->tag(), "a");
    EXPECT_EQ(panel.genericLine(3)->tag(), "c");
    panel.removeFromCollectionGraphicObject("zzz"); // unknown: unchanged
    EXPECT_EQ(panel.lines()->size(), 4u);
    // Two objects with one code: finding and removing take the first; placing
    // places the element once per object, so the later one wins.
    ModuleGraphicObject::addGraphicObjectToUsersismogram(&panel, 1, 1, 300, 2, 300, 1, 0, true, 0, 0, "a");
    // A second "a" lands in slot 4. Lookup returns the first "a", at sample 10.
    EXPECT_DOUBLE_EQ(panel.getGraphicObject("a")->y1Value(), 10);
    EXPECT_EQ(panel.getGraphicObject("A"), nullptr); // exact comparison
    panel.drawGraphicObject("a");
    EXPECT_DOUBLE_EQ(panel.genericLine(1)->y1(), 60);
    EXPECT_DOUBLE_EQ(panel.genericLine(4)->y1(), 60);
    // Removing takes the first "a" out of slot 1. The later one, at sample 300, remains in slot 4.
    panel.removeFromCollectionGraphicObject("a");
    EXPECT_DOUBLE_EQ(panel.getGraphicObject("a")->y1Value(), 300);
    EXPECT_EQ(panel.genericLine(1), nullptr);
    EXPECT_NE(panel.genericLine(4), nullptr);
}

// Hosts lay thousands of overlays and move them one by one by code: the panel
// keeps them indexed, and the index follows every addition, removal and
// reused slot.
TEST_F(UserSismogramTest, ManyOverlaysAreFoundAndPlacedByCodeThroughAdditionsAndRemovals) {
    auto lines = std::make_shared<GraphicObjectCollection>();
    // Odd i gives a type-1 line and even i a type-2 shape, all invisible, with code " 9 i" and
    // sample i.
    for (int i = 1; i <= 200; ++i)
        ModuleGraphicObject::addGraphicObjectToCollection(*lines, i % 2 ? 1 : 2, 1, i, 2, i, 1, 0, false, 3,
                                                          3, QStringLiteral(" 9 %1").arg(i));
    bind(0, lines);
    // Removes i = 1, 4, ..., 199, which is 67 objects. The 60 additions after that can reuse the
    // freed slots.
    for (int i = 1; i <= 200; i += 3)
        panel.removeFromCollectionGraphicObject(QStringLiteral(" 9 %1").arg(i));
    for (int i = 201; i <= 260; ++i)
        ModuleGraphicObject::addGraphicObjectToUsersismogram(&panel, i % 2 ? 1 : 2, 1, i, 2, i, 1, 0, false,
                                                             3, 3, QStringLiteral(" 9 %1").arg(i));
    panel.draw();
    // A removed code must not be found. Every other code must return its object, whose y1 equals
    // i.
    for (int i = 1; i <= 260; ++i) {
        const QString code = QStringLiteral(" 9 %1").arg(i);
        const auto object = panel.getGraphicObject(code);
        if (i <= 200 && i % 3 == 1) {
            EXPECT_EQ(object, nullptr) << i;
            continue;
        }
        ASSERT_NE(object, nullptr) << i;
        EXPECT_DOUBLE_EQ(object->y1Value(), i);
        ModuleGraphicObject::modifyAndDrawGraphicObject(&panel, 1, 500, 2, 500, 1, code);
        // Exactly the object's own control moved and showed.
        int shown = 0;
        // A visible control with the object's own tag adds 1 and any other visible control adds
        // 100. A total of 1 means exactly its own control was placed and shown.
        for (int k = 1; k <= panel.genericLineSlots(); ++k)
            if (const OverlayLine *l = panel.genericLine(k); l && l->isVisible())
                shown += l->tag() == code ? 1 : 100;
        for (int k = 1; k <= panel.genericShapeSlots(); ++k)
            if (const OverlayShape *sh = panel.genericShape(k); sh && sh->isVisible())
                shown += sh->tag() == code ? 1 : 100;
        EXPECT_EQ(shown, 1) << i;
        // Hidden again, so the next code starts with no control visible.
        ModuleGraphicObject::hideAndDrawGraphicObject(&panel, code);
    }
}

// ---- Panels kept in step --------------------------------------------------------------------------------

TEST_F(UserSismogramTest, TwoPanelsFollowEachOtherOnceWithoutLoops) {
    // The second panel has its own view over the same file, so only the host's slots below keep
    // the two panels in step.
    ClassOrvanoGraphic otherView;
    UserSismogram other;
    other.resize(kPanelWidth, kPanelHeight);
    other.show();
    bind();
    other.initialize(file.get(), &otherView, 0);
    panel.draw();
    other.draw();
    // The host of both: each panel's own redraws are copied into the other.
    int hostCalls = 0;
    // Each signal copies the zoom state into the other view and redraws that panel. Draws called
    // by the host raise no signals, so a change crosses once and does not bounce back.
    auto follow = [&](UserSismogram &from, UserSismogram &to) {
        QObject::connect(&from, &UserSismogram::zoomPlaced, [&from, &to, &hostCalls] {
            ++hostCalls;
            to.orvanoGraphic()->setSampleOfZoom(from.orvanoGraphic()->pointZoom1());
            to.drawZoom();
        });
        QObject::connect(&from, &UserSismogram::redrawn, [&from, &to, &hostCalls] {
            ++hostCalls;
            to.orvanoGraphic()->setSamplesRange(from.orvanoGraphic()->pointZoom1(),
                                                from.orvanoGraphic()->pointZoom2());
            to.draw();
        });
    };
    follow(panel, other);
    follow(other, panel);
    PanelLog otherLog(other);
    const QImage otherWhole = other.tracePicture()->image();

    // Placing the first point raises only zoomPlaced, so the follower gets the zoom line at the
    // same height.
    click(traces(), QPointF(50, 50));
    EXPECT_EQ(hostCalls, 1);
    EXPECT_EQ(otherView.pointZoom1(), 250);
    EXPECT_TRUE(other.zoomLine()->isVisible());
    EXPECT_EQ(other.zoomLine()->y1(), panel.zoomLine()->y1());
    click(traces(), QPointF(50, 150));
    // The second click raises zoomPlaced and redrawn, and the follower draws the same image
    // without signalling anything itself.
    EXPECT_EQ(hostCalls, 3); // zoomPlaced and redrawn, once each
    EXPECT_FALSE(otherView.allSamples2());
    EXPECT_EQ(otherView.pointZoom2(), 750);
    EXPECT_EQ(other.tracePicture()->image(), traces()->image());
    EXPECT_NE(other.tracePicture()->image(), otherWhole);
    EXPECT_TRUE(otherLog.events.isEmpty()); // the follower raised nothing
    // And the other way round.
    click(other.tracePicture(), QPointF(10, 10));
    // A third click on the follower brings back every sample in both panels, two more host calls,
    // five in all.
    EXPECT_EQ(hostCalls, 5);
    EXPECT_TRUE(view.allSamples2());
    EXPECT_EQ(traces()->image(), otherWhole);
}
