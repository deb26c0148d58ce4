/*
 * Tests of ClassControls, which stores rectangles with four growth factors (left, width, top,
 * height) against a reference form size and, on each resize2, recomputes them from the stored base
 * rectangle. The factors multiply the change in form width or height. FakeRect records the order
 * of property writes, so tests can check which sides were touched and which were left alone.
 * Virtual entries, kept under a numeric code, are laid out the same way and copied onto a
 * destination by copyPosition. A code of -1 copies a registered control. Real QWidgets are
 * measured in twips at 15 per pixel.
 */
#include "ClassControls.h"
#include "TestSupport.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A control rectangle that records every property set on it.
class FakeRect : public ControlGeometry {
public:
    // Each setter appends one letter to `sets`, so a string such as "LH" shows both which
    // properties were written and in what order.
    FakeRect(double l, double t, double w, double h) : L(l), T(t), W(w), H(h) {}
    double left() const override { return L; }
    double top() const override { return T; }
    double width() const override { return W; }
    double height() const override { return H; }
    void setLeft(double v) override {
        L = v;
        sets.push_back('L');
    }
    void setTop(double v) override {
        T = v;
        sets.push_back('T');
    }
    void setWidth(double v) override {
        W = v;
        sets.push_back('W');
    }
    void setHeight(double v) override {
        H = v;
        sets.push_back('H');
    }
    double L, T, W, H;
    std::string sets;
};

} // namespace

// The version strings are compared literally, so any change to their text fails this test.
TEST(ClassControlsTest, VersionTexts) {
    EXPECT_EQ(ClassControls().versione(), QStringLiteral("classControls v.01.02 (23-04-2014)"));
    EXPECT_EQ(ClassControl().versione(), QStringLiteral("classControl v.01.02 (23-04-2014)"));
}

// Until a reference size is set, resize2 writes nothing. A reference width of 0 also keeps the
// rectangle untouched, even with a height of 3000.
TEST(ClassControlsTest, ResizeBeforeReferenceSizeChangesNothing) {
    ClassControls c;
    auto r = std::make_shared<FakeRect>(100, 200, 300, 400);
    c.add2(r, 1, 1, 1, 1);
    c.resize2(5000, 5000);
    EXPECT_TRUE(r->sets.empty());
    c.setParentFormDimensions(0, 3000);
    c.resize2(5000, 5000);
    EXPECT_TRUE(r->sets.empty());
}

// Base rectangle 1000,200,300,400 on a 4000x3000 form. The first case grows 100 both ways, so L
// 1000+1*100 and H 400+1*100. The second case grows width by 3: left becomes 1001.5, unrounded,
// while width 301.5 is rounded to 302. A shrink of 1000 clamps widths and heights at 0, but not a
// top edge: 200-1000 = -800. Only the properties with a nonzero factor are written.
TEST(ClassControlsTest, FactorsShareTheGrowth) {
    struct Case {
        double fl, fw, ft, fh;
        int32_t newW, newH;
        double L, W, T, H;
        std::string sets;
    };
    const std::vector<Case> cases{
        {1, 0, 0, 1, 4100, 3100, 1100, 300, 200, 500, "LH"},       // grows by 100 x 100
        {0.5, 0.5, 0, 0, 4003, 3000, 1001.5, 302, 200, 400, "LW"}, // 3 * 0.5 = 1.5, width 301.5 -> 302
        {0, 1, 0, 1, 3000, 2000, 1000, 0, 200, 0, "WH"},           // much narrower: sizes stop at 0
        {0, 0, 1, 0, 4000, 2000, 1000, 300, -800, 400, "T"},       // a top edge may go negative
        {0, 0, 0, 0, 9000, 9000, 1000, 300, 200, 400, ""},         // never touched
    };
    for (const Case &k : cases) {
        ClassControls c;
        c.setParentFormDimensions(4000, 3000);
        auto r = std::make_shared<FakeRect>(1000, 200, 300, 400);
        c.add2(r, k.fl, k.fw, k.ft, k.fh);
        c.resize2(k.newW, k.newH);
        EXPECT_DOUBLE_EQ(r->L, k.L);
        EXPECT_DOUBLE_EQ(r->W, k.W);
        EXPECT_DOUBLE_EQ(r->T, k.T);
        EXPECT_DOUBLE_EQ(r->H, k.H);
        EXPECT_EQ(r->sets, k.sets);
    }
}

// Each resize starts from the registered rectangle rather than the last result. Returning to
// 4000x3000 therefore gives back the exact base values, with no drift from earlier roundings.
TEST(ClassControlsTest, RepeatedResizesStartFromTheBaseRectangle) {
    ClassControls c;
    c.setParentFormDimensions(4000, 3000);
    auto r = std::make_shared<FakeRect>(1000, 200, 300, 400);
    c.add2(r, 0.5, 0.5, 0.5, 0.5);
    for (int w : {4001, 4003, 4007, 5000, 3000})
        c.resize2(w, 3000);
    c.resize2(4000, 3000);
    EXPECT_DOUBLE_EQ(r->L, 1000);
    EXPECT_DOUBLE_EQ(r->W, 300);
    EXPECT_DOUBLE_EQ(r->T, 200);
    EXPECT_DOUBLE_EQ(r->H, 400);
}

// On registration, 10.5 becomes 10, 11.5 becomes 12, 12.5 becomes 12 and 13.5 becomes 14. A real
// control's entry carries the virtual code "-1".
TEST(ClassControlsTest, RegistrationRoundsHalvesToEven) {
    ClassControls c;
    c.setParentFormDimensions(1000, 1000);
    c.add2(std::make_shared<FakeRect>(10.5, 11.5, 12.5, 13.5), 0, 0, 0, 0);
    const ClassControl &e = *c.entries()[0];
    EXPECT_EQ(e.originalLeft, 10);
    EXPECT_EQ(e.originalTop, 12);
    EXPECT_EQ(e.controlWidth, 12);
    EXPECT_EQ(e.controlHeight, 14);
    EXPECT_EQ(e.virtualControlCode, QStringLiteral("-1"));
}

// Factors here are 0,1,0,1, so only width and height follow the form. copyPosition writes in the
// order H, L, T, W. After resizing to 4500x2000, width is 1000+500, while height 500-1000 stops at
// 0. An unknown code (8) writes nothing.
TEST(ClassControlsTest, VirtualEntriesAreLaidOutAndCopied) {
    ClassControls c;
    c.setParentFormDimensions(4000, 3000);
    c.addVirtual(7, 100, 100, 1000, 500, 0, 1, 0, 1);
    FakeRect dest(0, 0, 0, 0);
    c.copyPosition(7, dest); // before any resize: the registered rectangle
    EXPECT_DOUBLE_EQ(dest.W, 1000);
    EXPECT_EQ(dest.sets, "HLTW");
    c.resize2(4500, 2000);
    c.copyPosition(7, dest);
    EXPECT_DOUBLE_EQ(dest.L, 100);
    EXPECT_DOUBLE_EQ(dest.W, 1500);
    EXPECT_DOUBLE_EQ(dest.H, 0); // 500 - 1000 stops at 0
    FakeRect untouched(1, 2, 3, 4);
    c.copyPosition(8, untouched);
    EXPECT_TRUE(untouched.sets.empty());
}

// Two virtual entries with code 3: copyPosition takes the one added last (width 20). Code -1
// copies the rectangle of a registered real control.
TEST(ClassControlsTest, LaterVirtualEntryOfACodeWinsAndMinusOneCopiesControls) {
    ClassControls c;
    c.setParentFormDimensions(4000, 3000);
    c.addVirtual(3, 0, 0, 10, 10, 0, 0, 0, 0);
    c.addVirtual(3, 0, 0, 20, 20, 0, 0, 0, 0);
    FakeRect dest(0, 0, 0, 0);
    c.copyPosition(3, dest);
    EXPECT_DOUBLE_EQ(dest.W, 20);
    c.add2(std::make_shared<FakeRect>(5, 6, 7, 8), 0, 0, 0, 0);
    FakeRect d2(0, 0, 0, 0);
    c.copyPosition(-1, d2);
    EXPECT_DOUBLE_EQ(d2.L, 5);
    EXPECT_DOUBLE_EQ(d2.H, 8);
}

// modify2 takes left, top, width, height (50,60,70,80) as the new base. With factors 1,1 on left
// and width and the form 10 wider, left becomes 60 and width 80.
TEST(ClassControlsTest, Modify2ReplacesTheBaseOfEveryEntryOfTheControl) {
    ClassControls c;
    c.setParentFormDimensions(4000, 3000);
    auto r = std::make_shared<FakeRect>(1000, 200, 300, 400);
    c.add2(r, 1, 1, 0, 0);
    c.modify2(r->identity(), 50, 60, 70, 80);
    c.resize2(4010, 3000);
    EXPECT_DOUBLE_EQ(r->L, 60);
    EXPECT_DOUBLE_EQ(r->W, 80);
}

// A 400-pixel form is 6000 twips, so 15 twips per pixel. Growing the form by 20x10 pixels moves
// the button left by 20 px (factor 1) and adds 10 px to its height. copyPosition(-1) restores the
// registered 10,20,100,30.
TEST(ClassControlsTest, WidgetsAreMovedInTwips) {
    QWidget form;
    form.resize(400, 300);
    auto *button = new QWidget(&form);
    button->setGeometry(10, 20, 100, 30);
    ClassControls c;
    c.setParentFormDimensions(ClassControls::twipsWidth(&form), ClassControls::twipsHeight(&form));
    EXPECT_EQ(c.referenceWidth(), 6000);
    c.add2(button, 1, 0, 0, 1);
    form.resize(420, 310);
    c.resize2(ClassControls::twipsWidth(&form), ClassControls::twipsHeight(&form));
    EXPECT_EQ(button->geometry(), QRect(30, 20, 100, 40));
    c.copyPosition(-1, button);
    EXPECT_EQ(button->geometry(), QRect(10, 20, 100, 30));
}
