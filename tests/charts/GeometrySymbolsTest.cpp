// The map's scale and symbols: the scale table, the fit against the stepping
// loop it replaces on random ranges, and the pixels of each symbol.
#include "GeometrySymbols.h"
#include "PictureBox.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using namespace ModuleReflection;

// The fit as stepping 10 m at a time finds it.
void steppedScale(double lowest, double highest, double &start, double &end) {
    // This is the reference: start from calcScaleWidth's width and widen it by 10 until checkScale
    // accepts start..end; optimizeToScale must reach the same pair.
    double width = calcScaleWidth(lowest, highest);
    start = calcScaleX1(lowest, width);
    end = start + width;
    // Each retry recomputes start from lowest for the new width, so the start can move as the
    // width grows.
    while (!checkScale(lowest, highest, start, end)) {
        width += 10;
        start = calcScaleX1(lowest, width);
        end = start + width;
    }
}

// Traced cases: 0..0 becomes 0..10, -5..5 stays as given, and -100..-50 grows to reach 0.
TEST(ScaleTest, TableOfRanges) {
    struct Case {
        double lowest, highest, start, end;
    } cases[] = {
        {-5, 115, -13, 117}, {0, 115, 0, 120},        {0, 0, 0, 10},
        {3, 7, 1, 11},       {-5, 5, -5, 5},          {-100, -50, -100, 0},
        {120, 235, 22, 242}, {1000, 1100, 100, 1100}, {-20000, -19900, -20000, 0},
    };
    for (const Case &c : cases) {
        double start = 0, end = 0;
        optimizeToScale(c.lowest, c.highest, start, end);
        EXPECT_DOUBLE_EQ(start, c.start) << c.lowest << ".." << c.highest;
        EXPECT_DOUBLE_EQ(end, c.end) << c.lowest << ".." << c.highest;
    }
}

TEST(ScaleTest, SameScaleAsSteppingOnRandomRanges) {
    std::mt19937 random(7);
    for (int k = 0; k < 3000; ++k) {
        // The magnitude is a power of ten from 1 to 10000, and a lies within ±magnitude.
        const double magnitude = std::pow(10.0, static_cast<double>(random() % 5));
        const double a = (static_cast<double>(random() % 20001) - 10000) / 10000 * magnitude;
        // b adds 0, 1 or 2 times a fraction of the magnitude, so about a third of the ranges have
        // zero width.
        const double b = a + static_cast<double>(random() % 10001) / 10000 * magnitude * (random() % 3);
        double s1 = 0, e1 = 0, s2 = 0, e2 = 0;
        optimizeToScale(a, b, s1, e1);
        steppedScale(a, b, s2, e2);
        // ASSERT stops at the first mismatch instead of reporting up to 3000 failures.
        ASSERT_EQ(s1, s2) << a << ".." << b;
        ASSERT_EQ(e1, e2) << a << ".." << b;
    }
}

TEST(ScaleTest, FarCoordinatesFitAtOnce) {
    double start = 0, end = 0;
    // Only containment is checked here, not equality with the stepping loop.
    optimizeToScale(1e12, 1e12 + 100, start, end);
    EXPECT_LE(start, 1e12);
    EXPECT_GE(end, 1e12 + 100);
}

class SymbolTest : public ::testing::Test {
protected:
    // cls runs after the back colour is set, so every test starts on an all-white picture.
    void SetUp() override {
        picture.setPixelSize(100, 100);
        picture.setBackColor(Qt::white);
        picture.setScaleMode(PictureBox::vbPixels);
        picture.cls();
    }
    // Only near-black pixels, grey below 64, count as ink.
    bool black(int x, int y) const { return qGray(picture.image().pixel(x, y)) < 64; }
    int blackPixels() const {
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                n += black(x, y);
        return n;
    }
    PictureBox picture;
};

TEST_F(SymbolTest, StarIsFilledTriangleIsNot) {
    // Kind 1 is drawn centred at (50, 50) with width and height 40.
    drawObject(1, picture, 50, 50, 40, 40);
    EXPECT_TRUE(black(50, 50));  // the fill
    EXPECT_TRUE(black(50, 31));  // near the top vertex
    EXPECT_FALSE(black(50, 80)); // below the star
    picture.cls();
    // Kind 2 has its flat side up and its apex down.
    drawObject(2, picture, 50, 50, 40, 40);
    EXPECT_TRUE(black(50, 30));  // the flat side, on top
    EXPECT_TRUE(black(50, 70));  // the apex, below
    EXPECT_FALSE(black(50, 50)); // not filled
}

TEST_F(SymbolTest, OtherKindsAndNegativeY) {
    drawObject(4, picture, 50, 50, 40, 40);
    EXPECT_TRUE(black(45, 50));
    picture.cls();
    drawObject(3, picture, 50, 50, 40, 40);
    EXPECT_TRUE(black(70, 50));
    EXPECT_FALSE(black(50, 50));
    // Kinds 0 and 5, and kinds 1 and 2 at y = -1, leave the picture blank.
    for (int kind : {0, 5, 1, 2}) {
        picture.cls();
        drawObject(kind, picture, 50, kind == 1 || kind == 2 ? -1 : 50, 40, 40);
        EXPECT_EQ(blackPixels(), 0) << kind;
    }
}

} // namespace
