#include "MainWindowLayout.h"

#include "ClassControl.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Shown = MainWindowLayout::Shown;

// A control's rectangle in twips, as the re-layout sets it.
class Rect : public ControlGeometry {
public:
    Rect(double l, double t, double w, double h) : L(l), T(t), W(w), H(h) {}
    double left() const override { return L; }
    double top() const override { return T; }
    double width() const override { return W; }
    double height() const override { return H; }
    void setLeft(double v) override { L = v; }
    void setTop(double v) override { T = v; }
    void setWidth(double v) override { W = v; }
    void setHeight(double v) override { H = v; }
    double L, T, W, H;
};

// The main window's design: a client area of 9810 x 7350 twips under a menu
// bar 18 pixels high, the "Channel Setup" frame in it and the channel grid in
// the frame, both growing with the client area.
const QSize kClient(654, 490);
const QSize kWindow(654, 508);

struct Design {
    MainWindowLayout layout{kWindow, kClient};
    std::shared_ptr<Rect> frame = std::make_shared<Rect>(3555, 3510, 6240, 3705);
    std::shared_ptr<Rect> grid = std::make_shared<Rect>(135, 1440, 6060, 2190);
    Design() {
        layout.addGrowing(frame);
        layout.addGrowing(grid);
    }
};

} // namespace

TEST(MainWindowLayoutTest, ANormalWindowGoesBackToTheDesignedWidthAndAtLeastTheDesignedHeight) {
    struct Case {
        Shown shown;
        QSize window;
        std::optional<QSize> snapped;
    };
    const Case cases[] = {
        {Shown::Normal, kWindow, std::nullopt},
        {Shown::Normal, QSize(654, 700), std::nullopt},
        {Shown::Normal, QSize(900, 508), QSize(654, 508)},
        {Shown::Normal, QSize(900, 700), QSize(654, 700)},
        {Shown::Normal, QSize(600, 400), kWindow},
        {Shown::Normal, QSize(654, 400), kWindow},
        // The maximised size while the window still counts as normal (a
        // window manager that reports the size before the state).
        {Shown::Normal, QSize(1024, 749), QSize(654, 749)},
        {Shown::Maximized, QSize(1600, 981), std::nullopt},
        {Shown::Maximized, QSize(400, 300), std::nullopt},
        {Shown::Maximized, kWindow, std::nullopt},
        {Shown::Minimized, QSize(160, 30), std::nullopt},
    };
    const MainWindowLayout layout(kWindow, kClient);
    for (const Case &c : cases)
        EXPECT_EQ(layout.snappedSize(c.shown, c.window), c.snapped)
            << int(c.shown) << " " << c.window.width() << "x" << c.window.height();
}

TEST(MainWindowLayoutTest, TheFrameAndTheGridGrowWithTheClientAreaAndEndInsideIt) {
    // Client areas under a menu bar of 18 pixels: designed, dragged taller,
    // maximised on screens of 1600 x 1000 and 1024 x 768 under a title bar of
    // 19, and restored.
    const QSize clients[] = {kClient, QSize(654, 700), QSize(1600, 963), QSize(1024, 731), kClient};
    Design d;
    for (const QSize &client : clients) {
        d.layout.clientResized(Shown::Normal, client);
        SCOPED_TRACE(testing::Message() << client.width() << "x" << client.height());
        // The frame keeps its left and top edges and its designed margins to
        // the client area's right and bottom edges (15 and 135 twips).
        EXPECT_EQ(d.frame->L, 3555);
        EXPECT_EQ(d.frame->T, 3510);
        EXPECT_EQ(d.frame->L + d.frame->W, client.width() * 15 - 15);
        EXPECT_EQ(d.frame->T + d.frame->H, client.height() * 15 - 135);
        // The grid keeps its margins inside the frame (45 on the right, 75 below).
        EXPECT_EQ(d.grid->L, 135);
        EXPECT_EQ(d.grid->T, 1440);
        EXPECT_EQ(d.grid->L + d.grid->W, d.frame->W - 45);
        EXPECT_EQ(d.grid->T + d.grid->H, d.frame->H - 75);
    }
}

// A restore after a maximise: whether the window manager reports the normal
// state before the normal size or after it, and whether the window or its
// client area hears of the new size first, the controls end as designed.
TEST(MainWindowLayoutTest, ARestoreAfterAMaximiseEndsAsDesignedInEitherOrder) {
    struct Event {
        Shown shown;
        QSize client;
    };
    const QSize maximised(1024, 731);
    const std::vector<std::vector<Event>> orders = {
        {{Shown::Normal, maximised},
         {Shown::Maximized, maximised},
         {Shown::Maximized, kClient},
         {Shown::Normal, kClient}},
        {{Shown::Maximized, kClient},
         {Shown::Maximized, maximised},
         {Shown::Normal, maximised},
         {Shown::Normal, kClient}},
        {{Shown::Maximized, maximised}, {Shown::Normal, maximised}, {Shown::Normal, kClient}},
        {{Shown::Maximized, maximised}, {Shown::Minimized, kClient}, {Shown::Normal, kClient}},
    };
    for (size_t i = 0; i < orders.size(); ++i) {
        Design d;
        for (const Event &e : orders[i])
            d.layout.clientResized(e.shown, e.client);
        EXPECT_EQ(d.frame->H, 3705) << "order " << i;
        EXPECT_EQ(d.frame->W, 6240) << "order " << i;
        EXPECT_EQ(d.grid->H, 2190) << "order " << i;
        EXPECT_EQ(d.grid->W, 6060) << "order " << i;
    }
}

TEST(MainWindowLayoutTest, AMinimizedWindowKeepsItsLayout) {
    Design d;
    d.layout.clientResized(Shown::Normal, QSize(654, 700));
    const double frameHeight = d.frame->H, gridHeight = d.grid->H;
    d.layout.clientResized(Shown::Minimized, QSize(160, 10));
    EXPECT_EQ(d.frame->H, frameHeight);
    EXPECT_EQ(d.grid->H, gridHeight);
}
