/*
 * Tests the form-position helper, which uses 15 units per pixel. A "Key=value" text becomes a
 * placement that is checked against the screen, keys missing from it keep the present values, and
 * a saved placement becomes five lines. Saving writes a widget's geometry to a file named after
 * the widget, in the program folder. Loading reads that file back and moves the window. A
 * title-bar rule keeps a frame's top on one of several screens.
 */
#include "classForm.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QEvent>
#include <QList>
#include <QRect>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The placement the window already has, which the parsed text starts from.
classForm::Placement present() {
    classForm::Placement p;
    p.height = 3000;
    p.left = 600;
    p.state = 0;
    p.top = 900;
    p.width = 4500;
    return p;
}

// The screen in the same units, 15 per pixel: 28800 x 16200.
constexpr double kScreenW = 1920 * 15;
constexpr double kScreenH = 1080 * 15;

} // namespace

TEST(classFormTest, NoFileKeepsThePresentPlacement) {
    // An empty text changes nothing.
    const auto p = classForm::applyPositionText(QString(), present(), kScreenW, kScreenH);
    EXPECT_EQ(p.height, 3000);
    EXPECT_EQ(p.left, 600);
    EXPECT_EQ(p.width, 4500);
}

TEST(classFormTest, ClampingRules) {
    struct Case {
        const char *text;
        double height, left, top, width;
        int state;
    };
    // Negative left and top, or values past the screen's 28800 x 16200, give 0, while a value
    // equal to the size is kept. A negative height keeps 3000, but 0 is taken. States 3 and -1
    // give 0, and state 2 is taken. A last line without CRLF is still read, and text that is not a
    // number gives 0.
    const Case cases[] = {
        {"WindowLeft=-60\r\nWindowTop=-60\r\n", 3000, 0, 0, 4500, 0},
        {"WindowLeft=28801\r\n", 3000, 0, 900, 4500, 0},     // beyond the screen width
        {"WindowLeft=28800\r\n", 3000, 28800, 900, 4500, 0}, // equal stays
        {"WindowTop=16201\r\n", 3000, 600, 0, 4500, 0},
        {"WindowHeight=-1\r\n", 3000, 600, 900, 4500, 0},
        {"WindowHeight=0\r\n", 0, 600, 900, 4500, 0},
        {"WindowState=3\r\n", 3000, 600, 900, 4500, 0},
        {"WindowState=-1\r\n", 3000, 600, 900, 4500, 0},
        {"WindowState=2\r\n", 3000, 600, 900, 4500, 2},
        {"WindowTop=100", 3000, 600, 100, 4500, 0},
        {"WindowWidth=abc\r\n", 3000, 600, 900, 0, 0},
        {"WindowWidth=100.5\r\nWindowWidth=7\r\n", 3000, 600, 900, 100, 0}, // first line wins, half to even
    };
    for (const Case &c : cases) {
        const auto p =
            classForm::applyPositionText(QString::fromLatin1(c.text), present(), kScreenW, kScreenH);
        EXPECT_EQ(p.height, c.height) << c.text;
        EXPECT_EQ(p.left, c.left) << c.text;
        EXPECT_EQ(p.top, c.top) << c.text;
        EXPECT_EQ(p.width, c.width) << c.text;
        EXPECT_EQ(p.state, c.state) << c.text;
    }
}

// Keys are written in alphabetical order, each ending in CRLF. The file name is the given name
// plus ".ini" in the program folder.
TEST(classFormTest, SavedFileHasFiveLinesInOrder) {
    testsupport::TempProgramFolder home;
    classForm::Placement p;
    p.height = 7335;
    p.left = 6285;
    p.state = 0;
    p.top = 4530;
    p.width = 9870;
    EXPECT_EQ(classForm::positionText(p),
              QStringLiteral("WindowHeight=7335\r\nWindowLeft=6285\r\nWindowState=0\r\nWindowTop=4530\r\n"
                             "WindowWidth=9870\r\n"));
    EXPECT_EQ(classForm::positionFileName(QStringLiteral("FormMain")),
              home.file(QStringLiteral("FormMain.ini")));
}

TEST(classFormTest, WindowRoundTripThroughItsFile) {
    testsupport::TempProgramFolder home;
    QWidget form;
    form.setObjectName(QStringLiteral("FormMain"));
    form.setGeometry(20, 30, 300, 200);
    classForm f;
    f.saveLastPosition(&form);
    QString text;
    ASSERT_TRUE(TextFile::readText(home.file(QStringLiteral("FormMain.ini")), text));
    // The geometry 300 x 200 at (20, 30) is saved as 200 * 15 = 3000 and 20 * 15 = 300.
    EXPECT_TRUE(text.startsWith(QStringLiteral("WindowHeight=3000\r\nWindowLeft=300\r\n")))
        << text.toStdString();

    ASSERT_TRUE(TextFile::writeText(home.file(QStringLiteral("FormMain.ini")),
                                    QStringLiteral("WindowHeight=1500\r\nWindowLeft=150\r\nWindowState=0\r\n"
                                                   "WindowTop=-60\r\nWindowWidth=3000\r\n")));
    // Stays true only if resizeEvent() was true at every resize and move event seen after the
    // filter is installed; the last check needs it false at least once.
    bool resizeFlagDuringMove = true;
    struct Spy : QObject {
        bool *flag;
        classForm *cf;
        bool eventFilter(QObject *, QEvent *e) override {
            if (e->type() == QEvent::Resize || e->type() == QEvent::Move)
                *flag = *flag && cf->resizeEvent();
            return false;
        }
    } spy;
    spy.flag = &resizeFlagDuringMove;
    spy.cf = &f;
    form.installEventFilter(&spy);
    form.show();
    // From the file: 150 / 15 = 10 and 3000 / 15 = 200 wide, 1500 / 15 = 100 high, and a top of
    // -60 becomes 0. The outer frame is compared.
    f.loadLastPosition(&form);
    EXPECT_EQ(form.frameGeometry(), QRect(10, 0, 200, 100)); // the outer rectangle
    EXPECT_TRUE(f.resizeEvent());
    EXPECT_FALSE(resizeFlagDuringMove);
}

TEST(classFormTest, MissingFileLeavesTheWindow) {
    testsupport::TempProgramFolder home;
    QWidget form;
    form.setObjectName(QStringLiteral("FormOther"));
    form.setGeometry(20, 30, 300, 200);
    classForm f;
    // With no file for this name, the geometry set before stays as it was.
    f.loadLastPosition(&form);
    EXPECT_EQ(form.geometry(), QRect(20, 30, 300, 200));
    EXPECT_EQ(f.versione(), QStringLiteral("classForm v.01.00 (29-11-2013)"));
}

// The corner returned keeps a 25-pixel title bar on a screen. 900 + 650 passes 1280, giving 630,
// and 1024 - 25 = 999 is the lowest top allowed. A frame from 1000 to 1650 overlaps the first
// screen by 280 and the second by 370, so it goes to the second.
TEST(classFormTest, TheTitleBarIsKeptOnAScreen) {
    const QList<QRect> one = {QRect(0, 0, 1280, 1024)};
    const QList<QRect> two = {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)};
    struct Case {
        QRect frame;
        QList<QRect> screens;
        QPoint corner;
    };
    const Case cases[] = {
        {QRect(100, 50, 650, 500), one, QPoint(100, 50)},     // on the screen: unchanged
        {QRect(900, 50, 650, 500), one, QPoint(630, 50)},     // hanging over the right edge
        {QRect(-30, -10, 650, 500), one, QPoint(0, 0)},       // over the top left corner
        {QRect(100, 1010, 650, 500), one, QPoint(100, 999)},  // title bar below the bottom
        {QRect(1500, 100, 650, 500), two, QPoint(1500, 100)}, // wholly on the second screen
        {QRect(1000, 100, 650, 500), two, QPoint(1280, 100)}, // across both: onto the one it overlaps most
        {QRect(100, 100, 1400, 500), one, QPoint(0, 100)},    // wider than the screen: left edges meet
        {QRect(5000, 5000, 650, 500), one, QPoint(630, 999)}, // on no screen: the first
    };
    for (const Case &c : cases)
        EXPECT_EQ(classForm::keepTitleBarOnScreen(c.frame, 25, c.screens), c.corner)
            << c.frame.x() << "," << c.frame.y();
}
