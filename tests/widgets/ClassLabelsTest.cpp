/*
 * Tests of ClassLabels in three modes. In entry mode, values with widths are placed on a
 * value-to-graphic scale and each entry is reported through drawLabel. In picture mode, texts are
 * printed on a PictureBox, dropping any that stick out or clash with one already printed. In
 * control mode, QLabel widgets are moved in twips at 15 per pixel and hidden when they overlap.
 * Clash rules differ: touching entries lose in entry mode and picture mode, but touching QLabels
 * are both shown.
 */
#include "ClassLabels.h"
#include "PictureBox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace {

// One drawLabel emission: whether the label is shown and where it starts.
struct Drawn {
    bool visible;
    float position;
};

// The collector captures a local map by reference, so it is disconnected before returning. A
// second emission for the same index overwrites the first.
std::map<int, Drawn> runDraw2(ClassLabels &labels, bool mirrored = false) {
    std::map<int, Drawn> out;
    auto c = QObject::connect(&labels, &ClassLabels::drawLabel, [&](int i, bool v, float p) {
        out[i] = Drawn{v, p};
    });
    labels.draw2(mirrored);
    QObject::disconnect(c);
    return out;
}

} // namespace

// --- Entry mode ---------------------------------------------------------------

TEST(ClassLabelsEntryMode, PlacementCentredAndInsideBothRanges) {
    // Value 5 of 0..10 maps to 50 on 0..100, and a width of 10 centred there starts at 45. The
    // mirrored flag also gives 45, as 5 is the middle. Value 0 centred at 0 starts at -5, outside
    // the range. A range of 3..3 has no span, so the label is hidden at position 0.
    ClassLabel l;
    l.initialize(1, 5, 10);
    l.setPositionAndVisibility(0, 10, 0, 100, false);
    EXPECT_DOUBLE_EQ(l.labelPosition(), 45);
    EXPECT_TRUE(l.labelVisibility());
    l.setPositionAndVisibility(0, 10, 0, 100, true);
    EXPECT_DOUBLE_EQ(l.labelPosition(), 45);
    ClassLabel edge;
    edge.initialize(2, 0, 10);
    edge.setPositionAndVisibility(0, 10, 0, 100, false); // half outside
    EXPECT_FALSE(edge.labelVisibility());
    edge.setPositionAndVisibility(-1, 9, 0, 100, false); // widened: centred at 10
    EXPECT_TRUE(edge.labelVisibility());
    ClassLabel zero;
    zero.initialize(3, 5, 10);
    zero.setPositionAndVisibility(3, 3, 0, 100, false);
    EXPECT_FALSE(zero.labelVisibility());
    EXPECT_EQ(zero.labelPosition(), 0);
}

// In either order of adding, the left entry is hidden and the right one kept at 10.
TEST(ClassLabelsEntryMode, TouchingEntriesKeepTheRightOne) {
    // Values 5 and 15 on a 1:1 scale with width 10 give positions 0 and 10.
    for (bool reversed : {false, true}) {
        ClassLabels labels;
        labels.setScale(0, 100, 0, 100, 0);
        if (!reversed) {
            labels.add(1, 5, 10);
            labels.add(2, 15, 10);
        } else {
            labels.add(2, 15, 10);
            labels.add(1, 5, 10);
        }
        const auto d = runDraw2(labels);
        EXPECT_FALSE(d.at(1).visible) << reversed;
        EXPECT_TRUE(d.at(2).visible) << reversed;
        EXPECT_FLOAT_EQ(d.at(2).position, 10);
    }
}

// Width 11 puts the entries at 0 and 10, overlapping by 1; the entry added first is kept.
TEST(ClassLabelsEntryMode, OverlappingEntriesKeepTheEarlierOne) {
    for (bool reversed : {false, true}) {
        ClassLabels labels;
        labels.setScale(0, 100, 0, 100, 0);
        if (!reversed) {
            labels.add(1, 5.5, 11);
            labels.add(2, 15.5, 11);
        } else {
            labels.add(2, 15.5, 11);
            labels.add(1, 5.5, 11);
        }
        const auto d = runDraw2(labels);
        EXPECT_EQ(d.at(1).visible, !reversed);
        EXPECT_EQ(d.at(2).visible, reversed);
    }
}

// No entries means no emissions. A value scale running from 10 down to 0, or with no span, hides
// the entry, the latter at position 0.
TEST(ClassLabelsEntryMode, EmptyAndReversedScales) {
    ClassLabels empty;
    empty.setScale(0, 10, 0, 100, 0);
    EXPECT_TRUE(runDraw2(empty).empty());
    ClassLabels reversed;
    reversed.setScale(10, 0, 0, 100, 0);
    reversed.add(1, 5, 2);
    EXPECT_FALSE(runDraw2(reversed).at(1).visible);
    ClassLabels zero;
    zero.setScale(0, 0, 0, 100, 0);
    zero.add(4, 0, 2);
    const auto d = runDraw2(zero);
    EXPECT_FALSE(d.at(4).visible);
    EXPECT_EQ(d.at(4).position, 0);
}

// setScale changes both scales silently, while setValueScale and setGraphicScale each emit
// scaleChanged once.
TEST(ClassLabelsEntryMode, ScaleSettersAnnounceAndSetScaleDoesNot) {
    ClassLabels labels;
    int changes = 0;
    QObject::connect(&labels, &ClassLabels::scaleChanged, [&] { ++changes; });
    labels.setScale(0, 1, 0, 1, 0);
    EXPECT_EQ(changes, 0);
    labels.setValueScale(0, 10);
    labels.setGraphicScale(0, 200);
    EXPECT_EQ(changes, 2);
}

// --- Picture mode ---------------------------------------------------------------

class ClassLabelsPictureMode : public ::testing::Test {
protected:
    void SetUp() override {
        pb.setPixelSize(200, 40);
        pb.setBackColor(Qt::white);
        labels.initialize(&pb, true);
    }
    PictureBox pb;
    ClassLabels labels;
};

// A resize of the picture to 300 px resets the graphic scale to 0..300 and emits scaleChanged.
TEST_F(ClassLabelsPictureMode, InitializeSetsPixelScaleAndResizeResetsTheGraphicScale) {
    EXPECT_EQ(pb.scaleMode(), PictureBox::vbPixels);
    int changes = 0;
    QObject::connect(&labels, &ClassLabels::scaleChanged, [&] { ++changes; });
    pb.setPixelSize(300, 40);
    QResizeEvent ev(pb.size(), QSize(200, 40));
    QCoreApplication::sendEvent(&pb, &ev);
    EXPECT_GE(changes, 1);
    EXPECT_EQ(labels.graphic1(), 0);
    EXPECT_EQ(labels.graphic2(), 300);
}

// Value 10 maps to 10 and a label 20 wide centred there starts at x 0. In a strip 40 high, a label
// 10 high centred gives y 15. b at value 30 starts at x 20, touching a, which counts as over. The
// wide label spans x -20..40 and y 10..30, enclosing a, yet isOver reports false.
TEST_F(ClassLabelsPictureMode, HorizontalLabelTouchingAPrintedOneIsNotPrinted) {
    ClassLabel a, b;
    a.initializeOnPicturebox(10, QStringLiteral("a"), 20, 10, true, false, false, true, false, false);
    b.initializeOnPicturebox(30, QStringLiteral("b"), 20, 10, true, false, false, true, false, false);
    bool va, vb;
    double x, y;
    a.setPositionOnPicturebox(true, 0, 100, 0, 100, 0, 40, false, va, x, y);
    EXPECT_DOUBLE_EQ(x, 0);
    EXPECT_DOUBLE_EQ(y, 15);
    b.setPositionOnPicturebox(true, 0, 100, 0, 100, 0, 40, false, vb, x, y);
    EXPECT_DOUBLE_EQ(x, 20); // left edge on a's right edge
    EXPECT_TRUE(b.isOver(a));
    ClassLabel wide;
    wide.initializeOnPicturebox(10, QStringLiteral("w"), 60, 20, true, false, false, true, false, false);
    wide.setPositionOnPicturebox(true, -100, 100, -100, 100, 0, 40, false, vb, x, y);
    a.setPositionOnPicturebox(true, -100, 100, -100, 100, 0, 40, false, va, x, y);
    EXPECT_FALSE(wide.isOver(a)); // both tested corners outside the narrower label
}

// The value scale 0..200 matches the 200-pixel picture. 100 is printed, 101 clashes with it, and 0
// is dropped.
TEST_F(ClassLabelsPictureMode, DrawPrintsSurvivorsOnly) {
    labels.addOnPicturebox(100, QStringLiteral("100"), true, false, false, true, false, false);
    labels.addOnPicturebox(101, QStringLiteral("101"), true, false, false, true, false, false);
    labels.addOnPicturebox(0, QStringLiteral("0"), true, false, false, true, false, false); // sticks out
    labels.setValueScale(0, 200);
    labels.drawOnPicturebox(false);
    const auto &e = labels.entries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_TRUE(e[0].labelVisibility());
    EXPECT_FALSE(e[1].labelVisibility());
    EXPECT_FALSE(e[2].labelVisibility());
    // Something was printed around x = 100.
    bool ink = false;
    for (int x = 80; x < 120; ++x)
        for (int y = 0; y < 40; ++y)
            ink |= (pb.image().pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_TRUE(ink);
}

// With ends inside, the first label's top lands on y 0 and the last one's bottom on y 200, and ink
// appears in the outer 5 px rows.
TEST(ClassLabelsEndsInside, TheLabelsOfBothEndsAreMovedInsideTheStrip) {
    // A vertical strip of 0m .. 40m, each label centred on its value: the first
    // and the last stick out by half their height. Asked for, they are moved
    // just inside and printed; by default they are left out.
    for (const bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "ends inside" : "default");
        PictureBox pb;
        pb.setPixelSize(40, 200);
        pb.setBackColor(Qt::white);
        ClassLabels labels;
        labels.initialize(&pb, false);
        labels.setEndLabelsInside(inside);
        for (int d = 0; d <= 40; d += 10)
            labels.addOnPicturebox(d, QStringLiteral("%1m").arg(d), false, false, true, true, false, false);
        labels.setGraphicScale(0, 200);
        labels.setValueScale(0, 40);
        labels.drawOnPicturebox(false);
        const auto &e = labels.entries();
        ASSERT_EQ(e.size(), 5u);
        EXPECT_EQ(e[0].labelVisibility(), inside);
        EXPECT_EQ(e[4].labelVisibility(), inside);
        for (size_t i = 1; i < 4; ++i)
            EXPECT_TRUE(e[i].labelVisibility()) << i;
        if (inside) {
            EXPECT_DOUBLE_EQ(e[0].positionY1(), 0);
            EXPECT_DOUBLE_EQ(e[4].positionY2(), 200);
        }
        auto inkInRows = [&](int y1, int y2) {
            for (int y = y1; y < y2; ++y)
                for (int x = 0; x < 40; ++x)
                    if ((pb.image().pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                        return true;
            return false;
        };
        EXPECT_EQ(inkInRows(0, 5), inside);
        EXPECT_EQ(inkInRows(195, 200), inside);
    }
}

// Overlap is checked strictly, so even touching printed labels fail. On even axes the kept labels
// step by a constant 2, 5, 10, 20 or 50 value steps, starting at a multiple of that spacing. The
// uneven decade values need only be free of overlap.
TEST(ClassLabelsTightAxis, PrintedLabelsNeverOverlapAndEvenAxesThinEvenly) {
    struct Axis {
        const char *name;
        bool horizontal;
        QSize size;
        std::vector<double> values;
        QString suffix;
        bool even;
    };
    std::vector<double> depths, velocities, uneven;
    for (int d = 0; d <= 1000; d += 10)
        depths.push_back(d); // "90m" right-aligned beside the wider "100m"
    for (int v = 250; v <= 6000; v += 250)
        velocities.push_back(v);
    for (double decade : {1.0, 10.0, 100.0})
        for (int k = 1; k <= 9; ++k)
            uneven.push_back(k * decade); // crowded at the low end of a linear axis
    const Axis axes[] = {
        {"depths", false, QSize(60, 200), depths, QStringLiteral("m"), true},
        {"depths, roomier", false, QSize(60, 700), depths, QStringLiteral("m"), true},
        {"velocities", true, QSize(300, 20), velocities, QStringLiteral("m/s"), true},
        {"uneven", true, QSize(400, 20), uneven, QString(), false},
    };
    for (const Axis &a : axes) {
        SCOPED_TRACE(a.name);
        PictureBox pb;
        pb.setPixelSize(a.size.width(), a.size.height());
        pb.setBackColor(Qt::white);
        ClassLabels labels;
        labels.initialize(&pb, a.horizontal);
        for (double v : a.values)
            labels.addOnPicturebox(v, QString::number(v) + a.suffix, a.horizontal, false, !a.horizontal, true,
                                   false, false);
        const double length = a.horizontal ? a.size.width() : a.size.height();
        labels.setGraphicScale(0, length);
        // The value scale ends 2% past the last value, so the last label's position lies inside
        // the strip.
        labels.setValueScale(0, a.values.back() * 1.02);
        labels.drawOnPicturebox(false);
        std::vector<const ClassLabel *> shown;
        for (const ClassLabel &e : labels.entries())
            if (e.labelVisibility())
                shown.push_back(&e);
        ASSERT_GE(shown.size(), 3u);
        ASSERT_LT(shown.size(), a.values.size()); // the axis is tight: some were left out
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const ClassLabel &p = *shown[i], &q = *shown[j];
                const bool apart = p.positionX2() < q.positionX1() || q.positionX2() < p.positionX1() ||
                                   p.positionY2() < q.positionY1() || q.positionY2() < p.positionY1();
                EXPECT_TRUE(apart) << p.labelString().toStdString() << " / " << q.labelString().toStdString();
            }
        if (a.even) {
            // One round stride of the values throughout, counted from 0.
            const double spacing = shown[1]->labelValue() - shown[0]->labelValue();
            const double step = a.values[1] - a.values[0];
            const double stride = spacing / step;
            EXPECT_TRUE(stride == 2 || stride == 5 || stride == 10 || stride == 20 || stride == 50) << stride;
            for (size_t i = 1; i < shown.size(); ++i)
                EXPECT_DOUBLE_EQ(shown[i]->labelValue() - shown[i - 1]->labelValue(), spacing);
            EXPECT_DOUBLE_EQ(std::fmod(shown[0]->labelValue(), spacing), 0.0);
        }
    }
}

// With no labels, the call only clears the picture to its back colour, wiping the black pixel.
TEST_F(ClassLabelsPictureMode, EmptyCollectionOnlyClears) {
    pb.pset(5, 5, Qt::black);
    labels.drawOnPicturebox(false);
    EXPECT_EQ(pb.image().pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
}

// The label is 10 wide and right-aligned to x 50, so x is 40. With mirroring, value 0 falls at y
// 100. Starting there, the top-aligned label (y 100..108) sticks out, while the bottom-aligned one
// (92..100) fits.
TEST(ClassLabelsVertical, RightAlignedAndMirrored) {
    ClassLabel top, bottom;
    top.initializeOnPicturebox(0, QStringLiteral("t"), 10, 8, false, false, true, false, true, false);
    bottom.initializeOnPicturebox(0, QStringLiteral("b"), 10, 8, false, false, true, false, false, true);
    bool v;
    double x, y;
    // Value 0 at the area's lower end (y = 100): top-aligned sticks out, bottom-aligned fits.
    top.setPositionOnPicturebox(false, 0, 10, 0, 50, 0, 100, true, v, x, y);
    EXPECT_FALSE(v);
    EXPECT_DOUBLE_EQ(x, 40);
    EXPECT_DOUBLE_EQ(y, 100);
    bottom.setPositionOnPicturebox(false, 0, 10, 0, 50, 0, 100, true, v, x, y);
    EXPECT_TRUE(v);
    EXPECT_DOUBLE_EQ(y, 92);
    EXPECT_DOUBLE_EQ(bottom.positionX2(), 50);
    EXPECT_DOUBLE_EQ(bottom.positionY2(), 100);
}

// With the centre flag set, the horizontal code is 0 whatever the other horizontal flags say; the
// vertical code follows the last flag, giving 2. With every flag off, both codes are 0.
TEST(ClassLabelsAlignment, CentreFlagWins) {
    ClassLabel l;
    l.initializeOnPicturebox(0, QString(), 1, 1, true, true, true, false, false, true);
    EXPECT_EQ(l.horizontalAlignment(), 0);
    EXPECT_EQ(l.verticalAlignment(), 2);
    l.initializeOnPicturebox(0, QString(), 1, 1, false, false, false, false, false, false);
    EXPECT_EQ(l.horizontalAlignment(), 0);
    EXPECT_EQ(l.verticalAlignment(), 0);
}

// --- Label-control mode ---------------------------------------------------------

class ClassLabelsControlMode : public ::testing::Test {
protected:
    // Each label is a child of host, which owns and deletes it.
    QLabel *makeLabel(int widthPixels, Qt::Alignment a = Qt::AlignLeft) {
        auto *l = new QLabel(&host);
        l->resize(widthPixels, 10);
        l->setAlignment(a);
        return l;
    }
    QWidget host;
    ClassLabels labels;
};

// Scale 0..1500 over 0..1500 twips puts a at 0 px and b at 150/15 = 10 px, touching; both stay
// shown. The offset of 300 twips gives y 20 px.
TEST_F(ClassLabelsControlMode, TouchingLabelsAreBothShown) {
    QLabel *a = makeLabel(10), *b = makeLabel(10);
    labels.addLabelWithData(a, QStringLiteral("1"), QStringLiteral("0"));
    labels.addLabelWithData(b, QStringLiteral("2"), QStringLiteral("150")); // 150 twips = 10 px
    labels.setScale(0, 1500, 0, 1500, 300);
    labels.draw(false);
    EXPECT_EQ(a->x(), 0);
    EXPECT_EQ(b->x(), 10);
    EXPECT_EQ(a->y(), 20);
    EXPECT_FALSE(a->isHidden());
    EXPECT_FALSE(b->isHidden());
    EXPECT_EQ(b->text(), QStringLiteral("2"));
}

// b at 75 twips (5 px) overlaps a and is hidden. setCursor(2) shows label 2 (b) and hides a, which
// it overlaps. Repeating cursor 2 changes nothing even after draw restored a, and cursor 0 does
// not show b again.
TEST_F(ClassLabelsControlMode, OverlappingLaterLabelIsHiddenAndCursorWins) {
    QLabel *a = makeLabel(10), *b = makeLabel(10), *c = makeLabel(10);
    labels.addLabelWithData(a, QStringLiteral("a"), QStringLiteral("0"));
    labels.addLabelWithData(b, QStringLiteral("b"), QStringLiteral("75"));
    labels.addLabelWithData(c, QStringLiteral("c"), QStringLiteral("300"));
    labels.setScale(0, 1500, 0, 1500, 0);
    labels.draw(false);
    EXPECT_FALSE(a->isHidden());
    EXPECT_TRUE(b->isHidden());
    EXPECT_FALSE(c->isHidden());
    labels.setCursor(2);
    EXPECT_TRUE(a->isHidden());
    EXPECT_FALSE(b->isHidden());
    EXPECT_FALSE(c->isHidden());
    EXPECT_EQ(labels.lastCursor(), 2);
    labels.draw(false);
    labels.setCursor(2); // same cursor as last time: nothing changes, even after a draw
    EXPECT_FALSE(a->isHidden());
    EXPECT_TRUE(b->isHidden());
    labels.setCursor(0);
    EXPECT_FALSE(a->isHidden());
    EXPECT_TRUE(b->isHidden());
}

// Labels without data get evenly spread values over 0..1 as captions, dropping the leading zero
// (".5"), and the same text goes in the Tag property. 1500..3000 twips is 100..200 px: the centred
// 20-px label starts at 90, the right-aligned one ends at 150, and the left-aligned one starts at
// 200.
TEST_F(ClassLabelsControlMode, AlignmentPlacesAndAutomaticCaptions) {
    QLabel *l = makeLabel(20, Qt::AlignHCenter), *r = makeLabel(20, Qt::AlignRight),
           *m = makeLabel(20, Qt::AlignLeft);
    labels.addLabel(l);
    labels.addLabel(r);
    labels.addLabel(m);
    labels.setScale(0, 1, 1500, 3000, 0);
    labels.draw(true);
    EXPECT_EQ(l->text(), QStringLiteral("0"));
    EXPECT_EQ(r->text(), QStringLiteral(".5"));
    EXPECT_EQ(m->text(), QStringLiteral("1"));
    EXPECT_EQ(r->property("Tag").toString(), QStringLiteral(".5"));
    EXPECT_EQ(l->x(), 100 - 10); // centred on 1500 twips
    EXPECT_EQ(r->x(), 150 - 20); // right edge on 2250 twips
    EXPECT_EQ(m->x(), 200);      // left edge on 3000 twips
}

// With the value scale reversed, value 0 goes to 1500 twips (100 px) and value 10 to 0, and
// neither label clashes.
TEST_F(ClassLabelsControlMode, ReversedScaleStillPlacesMirrored) {
    QLabel *a = makeLabel(10), *b = makeLabel(10);
    labels.addLabelWithData(a, QStringLiteral("a"), QStringLiteral("0"));
    labels.addLabelWithData(b, QStringLiteral("b"), QStringLiteral("10"));
    labels.setScale(10, 0, 0, 1500, 0);
    labels.draw(false);
    EXPECT_EQ(a->x(), 100);
    EXPECT_EQ(b->x(), 0);
    EXPECT_FALSE(a->isHidden());
    EXPECT_FALSE(b->isHidden());
}
