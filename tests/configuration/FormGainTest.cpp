/*
 * Tests for FormGain, the window that sets each channel's gain on a chart with one column per
 * channel and 19 gain rows (0 at the bottom, 18 at the top). A list with the top row for 18, a
 * scroll bar and Shift-arrow keys also drive the chart. Edits change only working gains. They
 * reach the configuration only on Ok, on Enter, or on a Yes to the question asked when closing
 * after a change. The helpers build configurations, press chart points and find cell centres, so
 * each test can act as a user would.
 */
#include "FormGain.h"

#include "ClassConfiguration.h"
#include "PictureBox.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A gain table with its default rows, shared by the window and the expected list texts.
GainTable defaultTable() {
    GainTable t;
    t.setDefaults();
    return t;
}

// A configuration of n channels with IDs 101.. and the given gains; channels in `disabled` are off.
std::unique_ptr<ClassConfiguration> configuration(std::vector<int16_t> gains,
                                                  std::vector<int> disabled = {}) {
    // Channels get ids 101 upward in order. The positions in disabled are 1-based, since they go
    // to getChannel.
    auto c = std::make_unique<ClassConfiguration>();
    for (size_t i = 0; i < gains.size(); ++i) {
        auto ch = std::make_shared<classChannelOrvano>();
        ch->setId(static_cast<int16_t>(101 + i));
        ch->setGain(gains[i]);
        c->addChannel(ch);
    }
    for (int p : disabled)
        c->getChannel(p)->setEnabling(false);
    return c;
}

// Reads the gains in position order, to compare with the configuration after the window closes.
std::vector<int16_t> gainsOf(const ClassConfiguration &c) {
    std::vector<int16_t> out;
    for (int i = 1; i <= c.getNumberOfChannels(); ++i)
        out.push_back(c.getChannel(i)->gain());
    return out;
}

struct Opened {
    // The window takes its own default table, loads the configuration with the selected channel
    // and language, and is shown so that mouse and key events reach it.
    Opened(ClassConfiguration &c, int16_t selected = 1, int language = 0) : window(defaultTable()) {
        window.initialize(selected, &c, language);
        window.show();
    }
    // A press (and release) at a pixel of the chart.
    void pressChart(int x, int y) {
        // A press followed by a release at the same point, which is a plain click.
        QTest::mousePress(window.Picture1, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        QTest::mouseRelease(window.Picture1, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    }
    // The centre of a channel's column at the height of a gain row.
    QPoint cell(int position, int row) const {
        // x is the column centre, (position - 0.5) × w / n. y is the middle of a row counted from
        // the bottom, using 19 rows of h / 19: with h = 190, row 0 gives y = 185.
        const int w = window.Picture1->pixelWidth();
        const int h = window.Picture1->pixelHeight();
        const int n = window.numberOfChannels();
        return {static_cast<int>((position - 0.5) * w / n), static_cast<int>(h - (row + 0.5) * h / 19.0)};
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::ShiftModifier) {
        // Shift is the default, since Shift with an arrow is what drives the window. Plain arrows
        // only move the list.
        QTest::keyClick(window.LstGuadagni, Qt::Key(k), m);
    }
    // List row 0 holds gain 18, so the gain row is 18 minus the current list row.
    int listRow() const { return 18 - window.LstGuadagni->currentRow(); }
    FormGain window;
};

// The results fit column = floor(x × n / w) + 1 capped at n, so 25 × 4 / 100 gives column 2 and x
// = 100 is capped at 4. They also fit row = 18 - floor(y × 19 / h) with a floor of 0: y = 95 gives
// 18 - 9 = 9, and y = 190 gives -1, which is raised to 0.
TEST(FormGain, MappingOfChartPoints) {
    EXPECT_EQ(FormGain::channelAt(0, 100, 4), 1);
    EXPECT_EQ(FormGain::channelAt(24.9, 100, 4), 1);
    EXPECT_EQ(FormGain::channelAt(25, 100, 4), 2);
    EXPECT_EQ(FormGain::channelAt(99.9, 100, 4), 4);
    EXPECT_EQ(FormGain::channelAt(100, 100, 4), 4);
    EXPECT_EQ(FormGain::gainRowAt(0, 190), 18);
    EXPECT_EQ(FormGain::gainRowAt(5, 190), 18);
    EXPECT_EQ(FormGain::gainRowAt(189, 190), 0);
    EXPECT_EQ(FormGain::gainRowAt(190, 190), 0);
    EXPECT_EQ(FormGain::gainRowAt(95, 190), 9);
}

// Channel 2 starts selected with gain 7, so the scroll bar is at 2 with a maximum of 3 channels,
// and the list shows row 7.
TEST(FormGain, LoadShowsTheGainRowsAndTheSelectedChannel) {
    auto c = configuration({3, 7, 11});
    Opened o(*c, 2);
    ASSERT_EQ(o.window.LstGuadagni->count(), 19);
    const GainTable t = defaultTable();
    EXPECT_EQ(o.window.LstGuadagni->item(0)->text(), t.stringa_guadagno(18, false));
    EXPECT_EQ(o.window.LstGuadagni->item(18)->text(), t.stringa_guadagno(0, false));
    EXPECT_EQ(o.window.List1->item(0)->text(), QStringLiteral("db  (factor)"));
    EXPECT_EQ(o.window.LabelCanale->text(), QStringLiteral("2"));
    EXPECT_EQ(o.window.HScroll1->maximum(), 3);
    EXPECT_EQ(o.window.HScroll1->value(), 2);
    EXPECT_EQ(o.listRow(), 7);
}

// y = 1 lies in the top band and sets gain 18. The bottom pixel sets 0. Each press also selects
// the pressed column.
TEST(FormGain, PressInTopAndBottomBands) {
    auto c = configuration({5, 5, 5, 5});
    Opened o(*c);
    o.pressChart(o.cell(3, 18).x(), 1);
    EXPECT_EQ(o.window.workingGain(3), 18);
    EXPECT_EQ(o.window.selectedChannel(), 3);
    EXPECT_EQ(o.listRow(), 18);
    o.pressChart(o.cell(2, 0).x(), o.window.Picture1->pixelHeight() - 1);
    EXPECT_EQ(o.window.workingGain(2), 0);
    EXPECT_EQ(o.window.LabelCanale->text(), QStringLiteral("2"));
    EXPECT_EQ(o.window.workingGain(1), 5);
    // Nothing reaches the configuration before Ok.
    EXPECT_EQ(gainsOf(*c), (std::vector<int16_t>{5, 5, 5, 5}));
    o.window.CmdOk->click();
    EXPECT_EQ(gainsOf(*c), (std::vector<int16_t>{5, 0, 18, 5}));
}

// With Apply to all checked, one press sets all five channels to 12, including the disabled
// positions 2 and 4.
TEST(FormGain, ApplyToAllSetsEveryChannelDisabledOnesIncluded) {
    auto c = configuration({1, 2, 3, 4, 5}, {2, 4});
    Opened o(*c);
    o.window.ChkApplicaATutti->setChecked(true);
    const QPoint p = o.cell(4, 12);
    o.pressChart(p.x(), p.y());
    EXPECT_EQ(o.window.selectedChannel(), 4);
    o.window.CmdOk->click();
    EXPECT_EQ(gainsOf(*c), (std::vector<int16_t>(5, 12)));
}

// Moving with the left button held sets the gain in each column the pointer reaches. The first
// column keeps row 4 and the last gets row 9.
TEST(FormGain, DragMovesAcrossColumns) {
    auto c = configuration({0, 0, 0});
    Opened o(*c);
    const QPoint a = o.cell(1, 4), b = o.cell(3, 9);
    QTest::mousePress(o.window.Picture1, Qt::LeftButton, Qt::NoModifier, a);
    // A move event with the left button held, sent directly so that the chart sees a drag rather
    // than a plain hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(b), o.window.Picture1->mapToGlobal(QPointF(b)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(o.window.Picture1, &move);
    QTest::mouseRelease(o.window.Picture1, Qt::LeftButton, Qt::NoModifier, b);
    EXPECT_EQ(o.window.workingGain(1), 4);
    EXPECT_EQ(o.window.workingGain(3), 9);
    EXPECT_EQ(o.window.selectedChannel(), 3);
    EXPECT_TRUE(o.window.Picture1->toolTip().startsWith(QStringLiteral("Ch:3 - Gain:")));
}

// Channel 1 is disabled and channel 2 is at gain 18, so it has a full bar.
TEST(FormGain, ChartDrawsDisabledColumnsGreyAndBarsByGain) {
    auto c = configuration({0, 18}, {1});
    Opened o(*c);
    const QImage img = o.window.Picture1->image();
    const int h = o.window.Picture1->pixelHeight();
    const QPoint top1 = o.cell(1, 17);
    // Disabled column: light grey above its bar, grey bar in the bottom band.
    EXPECT_EQ(img.pixelColor(top1.x() - 2, top1.y()), QColor(192, 192, 192));
    EXPECT_EQ(img.pixelColor(o.cell(1, 0).x() - 2, h - 3), QColor(128, 128, 128));
    // Enabled channel at row 18: black up to the top band.
    EXPECT_EQ(img.pixelColor(o.cell(2, 18).x() - 2, o.cell(2, 18).y()), QColor(Qt::black));
}

// Plain Up moves the list selection from row 2 to 3 and changes no gain. Shift+Up then steps from
// that row 3 to 4. A mouse click on a row applies it to the selected channel only.
TEST(FormGain, ListClickAppliesKeysAloneDoNot) {
    auto c = configuration({2, 2});
    Opened o(*c, 2);
    // The list's own arrow keys move its selection only.
    QTest::keyClick(o.window.LstGuadagni, Qt::Key_Up);
    EXPECT_EQ(o.listRow(), 3);
    EXPECT_EQ(o.window.workingGain(2), 2);
    // A following Shift+Up starts from the row the list shows.
    o.key(Qt::Key_Up);
    EXPECT_EQ(o.window.workingGain(2), 4);
    EXPECT_EQ(o.listRow(), 4);
    // A mouse click on a row applies it to the selected channel.
    QListWidgetItem *item = o.window.LstGuadagni->item(18 - 10);
    const QRect r = o.window.LstGuadagni->visualItemRect(item);
    QTest::mouseClick(o.window.LstGuadagni->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(o.window.workingGain(2), 10);
    EXPECT_EQ(o.window.workingGain(1), 2);
}

// Shift+Up at 18 and Shift+Down at 0 stay put. Left at channel 1 and Right at the last channel do
// not move. The scroll bar follows the selection. With Ctrl added, the arrows are left to the list
// alone.
TEST(FormGain, ShiftArrowsStayInsideTheLimits) {
    auto c = configuration({18, 0, 5});
    Opened o(*c);
    o.key(Qt::Key_Up);
    EXPECT_EQ(o.window.workingGain(1), 18);
    o.key(Qt::Key_Left);
    EXPECT_EQ(o.window.selectedChannel(), 1);
    o.key(Qt::Key_Right);
    EXPECT_EQ(o.window.selectedChannel(), 2);
    EXPECT_EQ(o.listRow(), 0);
    o.key(Qt::Key_Down);
    EXPECT_EQ(o.window.workingGain(2), 0);
    o.key(Qt::Key_Right);
    o.key(Qt::Key_Right);
    EXPECT_EQ(o.window.selectedChannel(), 3);
    EXPECT_EQ(o.window.HScroll1->value(), 3);
    // With Ctrl held the arrows do nothing of the window's own.
    o.key(Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(o.window.selectedChannel(), 3);
}

// Apply to all affects chart presses only; Shift+Up still changes just channel 2.
TEST(FormGain, ShiftUpSetsOnlyTheSelectedChannelEvenWithApplyToAll) {
    auto c = configuration({3, 3, 3});
    Opened o(*c, 2);
    o.window.ChkApplicaATutti->setChecked(true);
    o.key(Qt::Key_Up);
    EXPECT_EQ(o.window.workingGain(1), 3);
    EXPECT_EQ(o.window.workingGain(2), 4);
    EXPECT_EQ(o.window.workingGain(3), 3);
}

// With one channel the scroll bar runs from 1 to 1, the arrows cannot move, and the rightmost
// pixel still maps to channel 1.
TEST(FormGain, OneChannel) {
    auto c = configuration({6});
    Opened o(*c);
    EXPECT_EQ(o.window.HScroll1->minimum(), 1);
    EXPECT_EQ(o.window.HScroll1->maximum(), 1);
    o.key(Qt::Key_Left);
    EXPECT_EQ(o.window.selectedChannel(), 1);
    o.key(Qt::Key_Right);
    EXPECT_EQ(o.window.selectedChannel(), 1);
    o.pressChart(o.window.Picture1->pixelWidth() - 1, 1);
    EXPECT_EQ(o.window.workingGain(1), 18);
}

// A jump of the scroll bar from 2 to 6 moves the selection by a single step, to 3, and sets the
// bar back to 3. A jump down to 1 likewise only reaches 2.
TEST(FormGain, ScrollBarMovesOnePositionPerChange) {
    auto c = configuration({1, 2, 3, 4, 5, 6});
    Opened o(*c, 2);
    o.window.HScroll1->setValue(6); // a thumb drag over several positions
    EXPECT_EQ(o.window.selectedChannel(), 3);
    EXPECT_EQ(o.window.HScroll1->value(), 3);
    EXPECT_EQ(o.listRow(), 3);
    o.window.HScroll1->setValue(1);
    EXPECT_EQ(o.window.selectedChannel(), 2);
}

// ScriptedDialogs records every message box shown and answers with the scripted value. Cancel
// shows none, hides the window and keeps the configured gains.
TEST(FormGain, CancelClosesWithoutAskingAndKeepsTheGains) {
    testsupport::ScriptedDialogs dialogs;
    auto c = configuration({1, 1});
    Opened o(*c);
    o.pressChart(o.cell(1, 9).x(), o.cell(1, 9).y());
    o.window.CmdAnnulla->click();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_FALSE(o.window.isVisible());
    EXPECT_EQ(gainsOf(*c), (std::vector<int16_t>{1, 1}));
}

// Esc after a change asks Yes, No or Cancel. Yes applies 9 to channel 1 and closes, No closes
// without applying, and Cancel keeps the window open without applying.
TEST(FormGain, EscAfterChangesAsks) {
    struct Case {
        int answer;
        bool staysOpen;
        std::vector<int16_t> gains;
    };
    for (const Case &k : {Case{Dialogs::vbYes, false, {9, 1}}, Case{Dialogs::vbNo, false, {1, 1}},
                          Case{Dialogs::vbCancel, true, {1, 1}}}) {
        testsupport::ScriptedDialogs dialogs;
        dialogs.answerMessage(k.answer);
        auto c = configuration({1, 1});
        Opened o(*c);
        o.pressChart(o.cell(1, 9).x(), o.cell(1, 9).y());
        o.key(Qt::Key_Escape, Qt::NoModifier);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Gain"));
        EXPECT_EQ(dialogs.shown()[0].text,
                  QStringLiteral("The gains are changed.\r\nDo you want apply them?"));
        EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbYesNoCancel | Dialogs::vbQuestion);
        EXPECT_EQ(o.window.isVisible(), k.staysOpen);
        EXPECT_EQ(gainsOf(*c), k.gains);
    }
}

// Language 1 asks in Italian. Yes applies the Shift+Up, so channel 1 goes from 1 to 2.
TEST(FormGain, CloseBoxAsksInItalian) {
    testsupport::ScriptedDialogs dialogs;
    dialogs.answerMessage(Dialogs::vbYes);
    auto c = configuration({1, 1});
    Opened o(*c, 1, 1);
    o.key(Qt::Key_Up);
    o.window.close();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Guadagno"));
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("I guadagni sono cambiati.\r\nVuoi applicarli?"));
    EXPECT_EQ(gainsOf(*c), (std::vector<int16_t>{2, 1}));
}

// Up then Down brings the gain back to 4, and no question is asked. This shows the window compares
// working gains with the configured ones rather than just noting that an edit happened.
TEST(FormGain, GainsChangedBackCloseWithoutAsking) {
    testsupport::ScriptedDialogs dialogs;
    auto c = configuration({4, 4});
    Opened o(*c);
    o.key(Qt::Key_Up);
    o.key(Qt::Key_Down);
    o.key(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_FALSE(o.window.isVisible());
}

// Shift+Down takes channel 2 from 4 to 3, and Return applies it and closes the window.
TEST(FormGain, EnterApplies) {
    auto c = configuration({4, 4});
    Opened o(*c, 2);
    o.key(Qt::Key_Down);
    o.key(Qt::Key_Return, Qt::NoModifier);
    EXPECT_FALSE(o.window.isVisible());
    EXPECT_EQ(gainsOf(*c), (std::vector<int16_t>{4, 3}));
}

// Four channels show every number. Two hundred channels in a window 400 wide must leave some
// numbers out, yet still keep some.
TEST(FormGain, ManyChannelsLeaveOverlappingNumbersOut) {
    {
        auto few = configuration({0, 0, 0, 0});
        Opened o(*few);
        EXPECT_EQ(o.window.shownChannelNumbers(), (std::vector<int16_t>{1, 2, 3, 4}));
    }
    std::vector<int16_t> gains(200, 0);
    auto c = configuration(gains);
    Opened o(*c);
    o.window.resize(400, 300);
    QCoreApplication::processEvents();
    const std::vector<int16_t> &shown = o.window.shownChannelNumbers();
    ASSERT_FALSE(shown.empty());
    EXPECT_LT(shown.size(), 200u);
    // The label service also leaves out a number that would stick out of the strip.
    EXPECT_LT(shown.front(), 10);
    // The numbers kept do not overlap: their centres are at least one text width apart.
    const double w = o.window.pctLabel->pixelWidth();
    for (size_t i = 1; i < shown.size(); ++i) {
        // The distance between two centres is their position difference times w / 200, and it must
        // be at least the mean of the two text widths.
        const double gap = (shown[i] - shown[i - 1]) * w / 200.0;
        const double half = (o.window.pctLabel->textWidth(QString::number(shown[i])) +
                             o.window.pctLabel->textWidth(QString::number(shown[i - 1]))) /
                            2.0;
        EXPECT_GE(gap, half) << shown[i];
    }
    // The chart still has one column per channel.
    o.pressChart(o.window.Picture1->pixelWidth() - 1, 1);
    EXPECT_EQ(o.window.selectedChannel(), 200);
}

TEST(FormGain, Captions) {
    auto c = configuration({0});
    Opened en(*c, 1, 0);
    EXPECT_EQ(en.window.windowTitle(), QStringLiteral("Channel Gain"));
    EXPECT_EQ(en.window.ChkApplicaATutti->text(), QStringLiteral("Apply to all channels"));
    Opened it(*c, 1, 1);
    EXPECT_EQ(it.window.windowTitle(), QStringLiteral("Guadagno del canale"));
    EXPECT_EQ(it.window.Label3->text(), QStringLiteral("ID Canale"));
    EXPECT_EQ(it.window.Label1->text(), QStringLiteral("Unità di misura"));
    EXPECT_EQ(it.window.Label2->text(), QStringLiteral("Guadagno"));
    EXPECT_EQ(it.window.ChkApplicaATutti->text(), QStringLiteral("Applica a tutti i canali"));
    EXPECT_EQ(it.window.CmdAnnulla->text(), QStringLiteral("Annulla"));
    EXPECT_EQ(it.window.List1->item(0)->text(), QStringLiteral("db (fattore)"));
}

} // namespace

// With two channels, the line between the columns is at w / 2, and the band lines lie on multiples
// of h / 19.
TEST(FormGain, BandAndColumnLinesStandOutFromTheChart) {
    auto c = configuration({0, 0});
    Opened o(*c);
    const QImage &chart = o.window.Picture1->image();
    const int w = o.window.Picture1->pixelWidth();
    const int h = o.window.Picture1->pixelHeight();
    // Above the bars: the chart's own colour between the lines, white on them.
    const auto whiteNear = [&chart](int x, int y, bool vertical) {
        for (int d = -1; d <= 1; ++d)
            if (chart.pixelColor(vertical ? x + d : x, vertical ? y : y + d) == QColor(Qt::white))
                return true;
        return false;
    };
    // Halfway between the band lines for rows 16 and 17, measured from the bottom, so no line can
    // be sampled here.
    const QColor between = chart.pixelColor(w / 4, static_cast<int>(h - 16.5 * h / 19.0));
    EXPECT_NE(between, QColor(Qt::white));
    EXPECT_TRUE(whiteNear(w / 4, static_cast<int>(h - 17 * h / 19.0), false)); // a band line
    EXPECT_TRUE(whiteNear(w / 2, h / 4, true));                                // the column line
}
