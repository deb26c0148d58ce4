// Where a new window opens: centred on its owner or on the screen, and moved
// just inside the screen when that place would leave part of it off.
#include "WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

// One placement case: a frame size, the rectangle to centre on, the screen, and the expected frame
// rectangle.
struct Case {
    const char *what;
    QSize frame;
    QRect reference, screen, expected;
};

TEST(WindowPlacement, CentresOnTheReferenceAndKeepsTheWholeFrameOnTheScreen) {
    const QRect screen(0, 0, 1600, 1000), small(0, 0, 1024, 768);
    // Worked cases: (1600 - 629) / 2 = 485.5 lands on 485. An owner centred at (800, 740) puts the
    // top at 463.5, and a bottom past 1000 moves it to 1000 - 553 = 447. On the last screen, 1750
    // - 200 = 1550 is raised to 1600, and 800 + 300 passes 1024, giving 724.
    const Case cases[] = {
        {"centred on the screen", {629, 512}, screen, screen, {485, 244, 629, 512}},
        {"centred on an owner", {400, 300}, {100, 100, 600, 500}, screen, {200, 200, 400, 300}},
        {"an owner low on the screen: moved up",
         {824, 553},
         {400, 500, 800, 480},
         screen,
         {388, 447, 824, 553}},
        {"an owner at the right edge: moved left",
         {824, 553},
         {1200, 100, 400, 300},
         screen,
         {776, 0, 824, 553}},
        {"an owner off the top left: moved down and right",
         {300, 200},
         {-400, -300, 200, 100},
         screen,
         {0, 0, 300, 200}},
        {"taller than the screen: its top on the screen's",
         {829, 900},
         {0, 0, 1024, 768},
         small,
         {97, 0, 829, 900}},
        {"wider than the screen: its left on the screen's", {1200, 500}, small, small, {0, 134, 1200, 500}},
        {"a screen that does not start at 0",
         {400, 300},
         {1700, 900, 100, 100},
         {1600, 24, 1280, 1000},
         {1600, 724, 400, 300}},
    };
    // Each case's name is printed with a failing comparison, so the broken case can be found.
    for (const Case &c : cases)
        EXPECT_EQ(WindowPlacement::placedFrame(c.frame, c.reference, c.screen), c.expected) << c.what;
}

TEST(WindowPlacement, AFrameOnTheScreenStaysWhereItIs) {
    const QRect screen(0, 0, 1600, 1000);
    // 462 + 553 = 1015 passes the bottom at 1000, so the top moves up to 447 and the left stays.
    EXPECT_EQ(WindowPlacement::insideScreen({10, 20, 300, 200}, screen), QRect(10, 20, 300, 200));
    EXPECT_EQ(WindowPlacement::insideScreen({0, 462, 830, 553}, screen), QRect(0, 447, 830, 553));
}

} // namespace
