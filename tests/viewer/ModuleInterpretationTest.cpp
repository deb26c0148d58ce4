/*
 * Tests the interpretation of first-arrival picks along a line of receivers.
 * initializeInterpretingData fills a table with receiver distances and pick times and reports
 * whether the X coordinates run in one direction. interpretReflectionData then derives the layer
 * velocities from the slopes and the depths from the change of velocity. The text and drawing
 * helpers report inversions and draw the layers as a column. Row 0 of the table holds zeros, so a
 * table for n receivers has n + 1 rows.
 */
#include "ModuleInterpretation.h"

#include "ClassFileOrvano.h"
#include "PictureBox.h"
#include "ViewerToolsFixture.h"

#include <QLabel>
#include <cmath>

namespace {

using namespace ModuleInterpretation;

class ModuleInterpretationTest : public ViewerToolsFixture {
protected:
    // Receivers at the given X with picks in ms, at 1000 samples per second.
    static void receivers(ClassFileOrvano &r, const std::vector<double> &x, const std::vector<int> &picksMs) {
        // One channel per receiver; the coordinates and picks are set as text, then
        // calcola_riferimenti recomputes the recording's references from them.
        makeRecording(r, static_cast<int16_t>(x.size()), 100);
        for (size_t i = 0; i < x.size(); ++i) {
            const auto c = static_cast<int16_t>(i + 1);
            r.setCoordinataX(c, QString::number(x[i]));
            r.setPeak(c, QString::number(picksMs[i]));
        }
        r.calcola_riferimenti();
    }
    static InterpretationTable interpret(const ClassFileOrvano &r) {
        InterpretationTable data;
        initializeInterpretingData(r, data);
        interpretReflectionData(data);
        return data;
    }
};

TEST_F(ModuleInterpretationTest, ExampleOfTwoLayers) {
    ClassFileOrvano r;
    receivers(r, {5, 10, 15, 20, 25, 30}, {10, 20, 30, 35, 40, 45});
    const InterpretationTable data = interpret(r);
    ASSERT_EQ(data.size(), 7u);
    // 5 m per 10 ms gives 500 m/s for the first three receivers, and 5 m per 5 ms gives 1000 m/s
    // after them.
    const double velocities[] = {0, 500, 500, 500, 1000, 1000, 1000};
    // The crossover at 15 m gives depth = 15/2 · √((1000−500)/(1000+500)) ≈ 4.33 m. Every row but
    // the last carries it.
    const double depth = 15.0 / 2 * std::sqrt(500.0 / 1500.0);
    EXPECT_NEAR(depth, 4.33, 0.005);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_DOUBLE_EQ(data[i].velocity, velocities[i]) << i;
    for (size_t i = 1; i <= 5; ++i)
        EXPECT_DOUBLE_EQ(data[i].depth, depth) << i;
    EXPECT_EQ(data[6].depth, 0);
    // The velocities only rise, so the inversion text is a bare dash.
    EXPECT_EQ(inversionText(data), QStringLiteral("-"));
    EXPECT_EQ(scaleText(data[1].depth), QStringLiteral("4.3"));
}

TEST_F(ModuleInterpretationTest, VelocityDropIsAnInversionAndStopsTheDepths) {
    ClassFileOrvano r;
    // 500, 500, 500, then 10 m in 40 ms: 250 m/s.
    receivers(r, {5, 10, 15, 25, 30}, {10, 20, 30, 70, 75});
    const InterpretationTable data = interpret(r);
    EXPECT_DOUBLE_EQ(data[4].velocity, 250);
    // The depth is worked with 600 m/s below 500 m/s: 15/2 · √(100/1100).
    const double depth = 15.0 / 2 * std::sqrt(100.0 / 1100.0); // 1.2 x 500 below
    EXPECT_DOUBLE_EQ(data[3].depth, depth);
    EXPECT_EQ(data[4].depth, 0);
    EXPECT_EQ(data[5].depth, 0);
    // The drop at row 4 ends the depths there, and the inversion text gives its row with a leading
    // space.
    EXPECT_EQ(inversionText(data), QStringLiteral(" 4"));
}

TEST_F(ModuleInterpretationTest, EqualPickTimesLeaveAZeroVelocity) {
    ClassFileOrvano r;
    // Receivers 2 and 3 share the 20 ms pick, so no slope exists and row 3 keeps velocity 0. That
    // row counts as the inversion.
    receivers(r, {5, 10, 15}, {10, 20, 20});
    const InterpretationTable data = interpret(r);
    EXPECT_EQ(data[3].velocity, 0);
    EXPECT_EQ(inversionIndex(data), 3);
}

TEST_F(ModuleInterpretationTest, OrderOfTheReceivers) {
    struct Case {
        std::vector<double> x;
        bool monotonic;
        double firstDistance; // of record 1
    } cases[] = {
        {{5, 10, 15}, true, 5}, {{15, 10, 5}, true, 5}, {{5, 5, 10}, false, 0}, {{5, 10, 7}, false, 0}};
    for (const Case &c : cases) {
        ClassFileOrvano r;
        receivers(r, c.x, {10, 20, 30});
        InterpretationTable data;
        EXPECT_EQ(initializeInterpretingData(r, data), c.monotonic);
        EXPECT_DOUBLE_EQ(data[1].distance, c.firstDistance);
        if (c.x.front() > c.x.back()) // reversed: channel 3 comes first, with its pick
            EXPECT_DOUBLE_EQ(data[1].time, 0.030);
    }
}

TEST_F(ModuleInterpretationTest, ScaleTextsAreFlooredToOneDecimal) {
    struct Case {
        double value;
        const char *text;
    } cases[] = {{4.33, "4.3"}, {0.5, ".5"}, {1000, "1000"}, {4.39, "4.3"}, {0.04, "0"}};
    for (const Case &c : cases)
        EXPECT_EQ(scaleText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST_F(ModuleInterpretationTest, ColumnOfTheExampleIsOneGreyBox) {
    ClassFileOrvano r;
    receivers(r, {5, 10, 15, 20, 25, 30}, {10, 20, 30, 35, 40, 45});
    const InterpretationTable data = interpret(r);
    PictureBox container;
    container.resize(163, 304);
    PictureBox *image = new PictureBox(&container);
    image->setGeometry(54, 9, 61, 286);
    QLabel label;
    // The six-receiver example has one depth, so the drawn column is grey from top to bottom, and
    // the label gets the dash inversion text.
    drawStratigraphy(data, image, &container, 10, &label);
    EXPECT_EQ(label.text(), QStringLiteral("-"));
    const QImage &pixels = image->image();
    const QRgb grey = qRgb(127, 127, 127);
    EXPECT_EQ(pixels.pixel(30, 10), grey);
    EXPECT_EQ(pixels.pixel(30, pixels.height() / 2), grey);
    EXPECT_EQ(pixels.pixel(5, pixels.height() - 3), grey);
}

TEST_F(ModuleInterpretationTest, EmptyTableDrawsNothingAndShowsADash) {
    PictureBox container;
    container.resize(100, 100);
    PictureBox *image = new PictureBox(&container);
    image->setGeometry(10, 10, 50, 80);
    QLabel label(QStringLiteral("x"));
    // A four-row table of zeros draws no layer: two distant pixels share the back colour, and the
    // label text "x" is replaced by the dash.
    drawStratigraphy(InterpretationTable(4), image, &container, 1, &label);
    EXPECT_EQ(label.text(), QStringLiteral("-"));
    EXPECT_EQ(image->image().pixel(20, 40), image->image().pixel(45, 70)); // back colour only
}

} // namespace
