// A window that keeps itself on the screen corrects only the geometry that is
// its own: never while it is maximised, nor while the window manager takes it
// out of that state in steps that reach the program in any order.
#include "WindowRestore.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct Report {
    bool fillsTheScreen;
    QRect geometry;
    bool mayCorrect;
};

struct Case {
    const char *what;
    std::vector<Report> reports;
};

// A step opened at 782 x 435 on a 1024 x 768 screen, maximised to 1024 x 749
// below a title bar of 19 pixels.
const QRect kOpened(121, 173, 782, 435), kFilled(0, 19, 1024, 749);

TEST(WindowRestore, LeavesTheGeometryToTheWindowManagerUntilItHasRestoredTheWindow) {
    const Case cases[] = {
        {"opened, then grown by its own layout",
         {{false, kOpened, true}, {false, {121, 173, 900, 435}, true}}},
        {"maximised: its state first, then its size, then its place",
         {{false, kOpened, true}, {true, {121, 173, 1024, 749}, false}, {true, kFilled, false}}},
        {"restored: the normal state with the maximised size and place, then its own",
         {{false, kOpened, true}, {true, kFilled, false}, {false, kFilled, false}, {false, kOpened, true}}},
        {"restored: its place before its size",
         {{false, kOpened, true},
          {true, kFilled, false},
          {false, {121, 173, 1024, 749}, false},
          {false, kOpened, true}}},
        {"restored: its size before its place",
         {{false, kOpened, true},
          {true, kFilled, false},
          {false, {0, 19, 782, 435}, false},
          {false, kOpened, true}}},
        {"restored elsewhere than it was: its own once neither place nor size is the maximised one",
         {{false, kOpened, true}, {true, kFilled, false}, {false, {300, 200, 700, 400}, true}}},
        {"back at the screen's corner where it was, under the same title bar",
         {{false, {0, 19, 782, 435}, true}, {true, kFilled, false}, {false, {0, 19, 782, 435}, true}}},
        {"restored, then grown and moved by itself again",
         {{false, kOpened, true},
          {true, kFilled, false},
          {false, kOpened, true},
          {false, {121, 173, 1024, 435}, true},
          {false, {0, 19, 1024, 435}, true}}},
        {"maximised and restored twice",
         {{false, kOpened, true},
          {true, kFilled, false},
          {false, {121, 173, 1024, 749}, false},
          {false, kOpened, true},
          {true, kFilled, false},
          {false, kFilled, false},
          {false, kOpened, true}}},
    };
    for (const Case &c : cases) {
        WindowRestore restore;
        for (size_t i = 0; i < c.reports.size(); ++i) {
            const Report &r = c.reports[i];
            EXPECT_EQ(restore.mayCorrect(r.fillsTheScreen, r.geometry), r.mayCorrect)
                << c.what << ", report " << i + 1;
        }
    }
}

} // namespace
