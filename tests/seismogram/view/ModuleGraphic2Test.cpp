/*
 * Checks the ModuleGraphic2 drawing helpers against pictures in pixels. They cover channel ranges
 * from a recording's bands and the view's levels, and the seismogram with its fill, zero line and
 * dotted grid. They also cover labels, overlay placement, channel error texts and strips, the
 * mouse readout into status panels, menu flags and the memory gauge. Most tests call setRange
 * before drawWaveform2, since the drawing reads the view's ranges. Two tests compare whole images
 * pixel by pixel: one against ClassGraficaOrvano drawing an overlapped recording, the other
 * against drawEverySample, which draws every sample in full.
 */
#include "ModuleGraphic2.h"

#include "../renderer/RendererTestBench.h"
#include "ClassFileOrvano.h"
#include "ClassGraficaOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "ClassStatusBar.h"
#include "ImageControl.h"
#include "ModuleStrings.h"
#include "OverlayLine.h"
#include "PictureBox.h"
#include "SeismogramTestSupport.h"
#include "StatusBarChecks.h"
#include "Vb.h"
#include "VbColor.h"

#include <QAction>
#include <QLabel>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using seismotest::makeRecording;
using seismotest::pixel;

namespace {

const QRgb white = qRgb(255, 255, 255);
const QRgb black = qRgb(0, 0, 0);
const QRgb navy = qRgb(0, 0, 128);
const QRgb red = qRgb(255, 0, 0);

// Palette colour n with its alpha forced opaque, so that it compares equal to the results of
// pixel().
QRgb palette(int n) {
    return VbColor::qbColor(n).rgb() | 0xFF000000u;
}

class ModuleGraphic2Test : public seismotest::TraceGuard {
protected:
    static void preparePicture(PictureBox &pb, int w, int h) {
        pb.setPixelSize(w, h);
        pb.setScaleMode(PictureBox::vbPixels);
        pb.setBackColor(Qt::white);
    }
    // Rows (or columns) of a picture that hold something other than the background.
    static std::vector<bool> ink(const PictureBox &pb, bool rows) {
        const QImage &img = pb.image();
        std::vector<bool> out(static_cast<size_t>(rows ? img.height() : img.width()), false);
        const QRgb back = pb.backColor().rgb() | 0xFF000000u;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (pixel(pb, x, y) != back)
                    out[static_cast<size_t>(rows ? y : x)] = true;
        return out;
    }
    static std::vector<bool> inkRows(const PictureBox &pb) { return ink(pb, true); }
    static std::vector<bool> inkColumns(const PictureBox &pb) { return ink(pb, false); }
    // True when any mark lies in from..to; both bounds are clamped to the vector.
    static bool anyIn(const std::vector<bool> &v, int from, int to) {
        for (int i = std::max(from, 0); i <= to && i < static_cast<int>(v.size()); ++i)
            if (v[static_cast<size_t>(i)])
                return true;
        return false;
    }
};

// Two channels of 100 samples: channel 1 at +50 then -50, channel 2 at -100
// then +100; both means are 0, the bands 100 and 200.
std::unique_ptr<ClassFileOrvano> squareWaves() {
    // Values are 50 / -50 and -100 / 100 around a mean of 0, so the bands (peak to peak) are 100
    // and 200.
    return makeRecording(2, 100, 1000, [](int c, int32_t j) {
        const int32_t a = c == 1 ? 50 : -100;
        return j < 50 ? a : -a;
    });
}

// A view with a global range, no clip, the grid and the given fill.
std::unique_ptr<ClassOrvanoGraphic> globalView(int16_t fill, bool grid = true, bool alongX = true) {
    auto v = std::make_unique<ClassOrvanoGraphic>();
    v->initArrays(2);
    // Arguments in order: grid, channels along X, per-channel ranges (off here), clip (off), fill.
    v->initializeGlobalParameters(grid, alongX, false, false, fill);
    return v;
}

} // namespace

// ---- Ranges ------------------------------------------------------------------------------

TEST_F(ModuleGraphic2Test, RangesPerChannelHalveWithEachLevelAndGlobalTakesTheLargest) {
    auto r =
        makeRecording(2, 10, 1000, [](int c, int32_t j) { return (j % 2 ? 1 : -1) * (c == 1 ? 500 : 1500); });
    ASSERT_EQ(r->Banda(1), 1000);
    ASSERT_EQ(r->Banda(2), 3000);
    ClassOrvanoGraphic v;
    v.initArrays(2);
    v.setCutZoom(2, 1);
    // Per-channel ranges are the band halved once per level, so channel 2 at level 1 reads 3000 /
    // 2 = 1500. Index 0 stays 0.
    EXPECT_EQ(ModuleGraphic2::calcChannelsRange(r.get(), &v), (std::vector<double>{0, 1000, 1500}));
    v.initializeGlobalParameters(true, true, false, true, 0); // global: levels back to 0
    v.setCutZoom(2, 1);
    // In global mode every channel takes the largest per-channel range, max(1000, 1500) = 1500.
    EXPECT_EQ(ModuleGraphic2::calcChannelsRange(r.get(), &v), (std::vector<double>{0, 1500, 1500}));
    // setRange writes the same values into the view.
    ModuleGraphic2::setRange(r.get(), &v);
    EXPECT_EQ(v.range(1), 1500);
    EXPECT_EQ(v.range(2), 1500);
}

TEST_F(ModuleGraphic2Test, TwoRecordingsShareTheLargerRange) {
    auto first =
        makeRecording(2, 10, 1000, [](int c, int32_t j) { return (j % 2 ? 1 : -1) * (c == 1 ? 100 : 150); });
    auto second = makeRecording(2, 10, 1000, [](int, int32_t j) { return (j % 2 ? 1 : -1) * 150; });
    ClassOrvanoGraphic v;
    v.initArrays(2);
    ModuleGraphic2::setRange(first.get(), &v, second.get());
    EXPECT_EQ(v.range(1), 300); // 200 and 300
    EXPECT_EQ(v.range(2), 300); // equal
    ClassOrvanoGraphic untouched;
    // With no recording the view keeps its unset ranges.
    ModuleGraphic2::setRange(nullptr, &untouched);
    EXPECT_EQ(untouched.range(1), 0);
}

// ---- Seismogram ---------------------------------------------------------------------------

TEST_F(ModuleGraphic2Test, WithoutRecordingOrViewThePictureIsOnlyCleared) {
    PictureBox pb;
    preparePicture(pb, 50, 40);
    auto r = squareWaves();
    // Pass 0 gives no recording and pass 1 no view. In each pass the red line is erased and
    // nothing else is drawn.
    for (int missing = 0; missing < 2; ++missing) {
        pb.line(0, 0, 49, 39, Qt::red);
        auto v = globalView(1);
        ModuleGraphic2::drawWaveform2(missing ? r.get() : nullptr, missing ? nullptr : v.get(), &pb);
        EXPECT_FALSE(anyIn(inkRows(pb), 0, 39)) << missing;
    }
}

TEST_F(ModuleGraphic2Test, TracesFillZeroLineAndGrid) {
    PictureBox pb;
    preparePicture(pb, 200, 100);
    const QColor green(0, 100, 0);
    // Fore colour, transparent fill style and fill colour are set beforehand so the test can see
    // that they are given back afterwards.
    pb.setForeColor(green);
    pb.setFillStyle(PictureBox::vbFSTransparent);
    pb.setFillColor(Qt::magenta);
    auto r = squareWaves();
    auto v = globalView(1);
    // The global range is the larger band, 200. With bands 100 pixels wide, 50 units move the
    // trace 25 pixels from its zero line.
    ModuleGraphic2::setRange(r.get(), v.get());
    ModuleGraphic2::drawWaveform2(r.get(), v.get(), &pb, {QColor(Qt::red)});

    // Channel 1 (band 0..100, zero line 50) lies at x 75, then at x 25; its
    // second pass takes the first colour.
    EXPECT_EQ(pixel(pb, 75, 25), red);
    EXPECT_EQ(pixel(pb, 25, 75), red);
    // The positive lobe between the zero line and the trace is filled; the
    // negative one is not.
    EXPECT_EQ(pixel(pb, 62, 25), black);
    EXPECT_EQ(pixel(pb, 40, 25), white);
    EXPECT_EQ(pixel(pb, 40, 75), white);
    // Channel 2 has no colour item: the picture's fore colour.
    EXPECT_EQ(pixel(pb, 100, 25), green.rgb() | 0xFF000000u);
    EXPECT_EQ(pixel(pb, 175, 75), black);
    // Dotted grid in palette 1: the time line of sample 10 at row 10, and the
    // channel line over the erased zero line.
    int dots = 0;
    // The dotted line shows some, but not all, of these 20 pixels.
    for (int x = 1; x <= 20; ++x)
        dots += pixel(pb, x, 10) == navy ? 1 : 0;
    EXPECT_GT(dots, 3);
    EXPECT_LT(dots, 20);
    int column = 0;
    for (int y = 1; y <= 40; ++y)
        column += pixel(pb, 50, y) == navy ? 1 : 0;
    EXPECT_GT(column, 5);
    // Every property is given back.
    EXPECT_EQ(pb.foreColor(), green);
    EXPECT_EQ(pb.drawStyle(), PictureBox::vbSolid);
    EXPECT_EQ(pb.fillStyle(), PictureBox::vbFSTransparent);
    EXPECT_EQ(pb.fillColor(), QColor(Qt::magenta));
}

TEST_F(ModuleGraphic2Test, FillModesAndNoGrid) {
    struct Case {
        int16_t fill;
        QRgb positiveLobe, negativeLobe;
    };
    // Fill 0 fills nothing, 1 fills only the lobe right of the zero line, and -1 fills only the
    // lobe to its left.
    for (const Case &c : {Case{0, white, white}, Case{1, black, white}, Case{-1, white, black}}) {
        PictureBox pb;
        preparePicture(pb, 200, 100);
        auto r = squareWaves();
        auto v = globalView(c.fill, false);
        ModuleGraphic2::setRange(r.get(), v.get());
        ModuleGraphic2::drawWaveform2(r.get(), v.get(), &pb);
        EXPECT_EQ(pixel(pb, 62, 25), c.positiveLobe) << c.fill;
        EXPECT_EQ(pixel(pb, 40, 75), c.negativeLobe) << c.fill;
        EXPECT_EQ(pixel(pb, 10, 10), white) << c.fill; // no grid
        EXPECT_EQ(pixel(pb, 50, 30), white) << c.fill; // zero line drawn and erased in every mode
    }
}

TEST_F(ModuleGraphic2Test, ChannelsAlongYFillAboveTheirZeroLine) {
    PictureBox pb;
    preparePicture(pb, 100, 50);
    auto r = makeRecording(1, 100, 1000, [](int, int32_t j) { return j < 50 ? 50 : -50; });
    ClassOrvanoGraphic v;
    v.initArrays(1);
    v.initializeGlobalParameters(false, false, true, false, 1);
    v.setCutZoom(1, -1); // range 200: the trace at y 12.5, then 37.5 around the zero line 25
    ModuleGraphic2::setRange(r.get(), &v);
    ModuleGraphic2::drawWaveform2(r.get(), &v, &pb);
    // The positive lobe between the trace at 12.5 and the zero line at 25 is filled; the lower
    // lobe is not.
    EXPECT_EQ(pixel(pb, 20, 18), black);
    EXPECT_EQ(pixel(pb, 70, 31), white);
    EXPECT_EQ(pixel(pb, 20, 25), white); // erased zero line
    EXPECT_EQ(pixel(pb, 20, 12), black); // the trace, second pass
}

TEST_F(ModuleGraphic2Test, AnOverlappedRecordingIsDrawnAsTheRendererDrawsIt) {
    // Two channels, each with two interleaved traces of different shapes.
    constexpr int kW = 400, kH = 300, kSteps = 200;
    // In each layout the same recording is drawn by the renderer and by drawWaveform2, and the two
    // pictures are compared pixel by pixel.
    for (bool onX : {true, false}) {
        SCOPED_TRACE(onX);
        renderertest::Bench bench(kW, kH);
        bench.renderer.setVisualizzazioneGriglia(false);
        bench.renderer.setBlackArea(0);
        bench.renderer.setCanaliSuAsseX(onX);
        // Overlapped mode doubles the sample count and interleaves two traces: even indices hold a
        // sine scaled by channel, odd ones a cosine raised by 150.
        bench.load(
            2, kSteps,
            [](int c, int i) {
                const int step = i / 2;
                return i % 2 == 0 ? static_cast<int32_t>(std::lround(900 * c * std::sin(step / 9.0)))
                                  : static_cast<int32_t>(std::lround(400 * std::cos(step / 23.0)) + 150);
            },
            true);
        // The renderer draws into the bench's picture, which is then read back through isWhite.
        bench.renderer.disegna();

        PictureBox pb;
        preparePicture(pb, kW, kH);
        ClassOrvanoGraphic v;
        v.initArrays(2);
        // The view matches the renderer's settings: no grid, the same layout, per-channel ranges,
        // no clip and no fill.
        v.initializeGlobalParameters(false, onX, true, false, 0);
        ModuleGraphic2::setRange(&bench.recording, &v);
        ModuleGraphic2::drawWaveform2(&bench.recording, &v, &pb);

        int traced = 0, differing = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool renderer = !bench.isWhite(x, y);
                const bool view = pixel(pb, x, y) != white;
                traced += renderer ? 1 : 0;
                differing += renderer != view ? 1 : 0;
            }
        // Needs more inked pixels than twice the steps, so that two blank pictures cannot match.
        EXPECT_GT(traced, 2 * kSteps);
        EXPECT_EQ(differing, 0);
    }
}

// The seismogram drawn as drawWaveform2 draws a trace point by point: the
// polyline through every sample in the border colour, the zero line, the fill
// seeded from every sample, the zero line erased, the polyline again in the
// trace's colour. Traces with many samples to a pixel are drawn from the pixels
// they cover instead; this is what they must come to.
void drawEverySample(const ClassFileOrvano &r, const ClassOrvanoGraphic &v, PictureBox &pb,
                     const std::vector<QColor> &colours) {
    const int n = r.numerocanali();
    const int32_t m = r.NumeroCampioni();
    const double w = pb.scaleWidth(), h = pb.scaleHeight();
    // Palette 1 is the border colour that bounds the flood fill, and palette 0 is the fill.
    const QColor border = VbColor::qbColor(1), fill = VbColor::qbColor(0);
    for (int c = 1; c <= n; ++c) {
        const auto channel = static_cast<int16_t>(c);
        std::vector<double> xs, ys;
        int32_t count = 0;
        // Channels the view does not draw, such as those outside the group or with too few
        // samples, are skipped.
        if (!v.drawChannel3(c, n, m, r.channelSamples(channel), r.ValoreMedio(channel), w, h, xs, ys, count))
            continue;
        std::vector<QPoint> points;
        for (int32_t i = 0; i < count; ++i)
            points.emplace_back(PictureBox::nearestPixel(xs[static_cast<size_t>(i)]),
                                PictureBox::nearestPixel(ys[static_cast<size_t>(i)]));
        // Draws the polyline segment by segment. The first segment runs from point 0 to itself,
        // which is a single dot.
        auto pass = [&](const QColor &colour) {
            for (size_t i = 0; i < points.size(); ++i)
                pb.line(points[i == 0 ? 0 : i - 1].x(), points[i == 0 ? 0 : i - 1].y(), points[i].x(),
                        points[i].y(), colour);
        };
        pass(border);
        double zeroX = 0, zeroY = 0;
        v.getPointFromChannelAndSample(c, 0, n, m, w, h, zeroX, zeroY);
        const bool alongX = v.channelsOnXAxis();
        auto zeroLine = [&](const QColor &colour) {
            if (alongX)
                pb.line(zeroX, 0, zeroX, h, colour);
            else
                pb.line(0, zeroY, w, zeroY, colour);
        };
        // Drawing the zero line in the border colour closes each lobe, so the fill stays between
        // the line and the trace.
        zeroLine(border);
        // The fill goes to the lobes on the side chosen by the view's fill mode.
        if (alongX)
            ModuleGraphic2::wiggle(&pb, xs, ys, count, zeroX, fill, border, v.blackArea());
        else
            ModuleGraphic2::wiggleAlongY(&pb, xs, ys, count, zeroY, fill, border, v.blackArea());
        // Erasing the zero line in the back colour leaves only the filled lobes, and the trace is
        // then drawn over them in its own colour.
        zeroLine(pb.backColor());
        // Channel c takes colours[c - 1] when the list is long enough, and the picture's fore
        // colour otherwise.
        pass(static_cast<size_t>(c) <= colours.size() ? colours[static_cast<size_t>(c) - 1] : pb.foreColor());
    }
}

TEST_F(ModuleGraphic2Test, ADenseTraceDrawsTheSamePixelsAsEverySampleDrawnInFull) {
    // Samples by channel and position: each shape on 3 channels of 6000 samples,
    // some 40 to a pixel along time; some cases with one to five samples to a
    // pixel, fewer samples than pixels, or a time window of the recording.
    using Shape = std::function<int32_t(int, int32_t)>;
    const Shape sine = [](int c, int32_t j) {
        return static_cast<int32_t>(std::lround(1000 * c * std::sin(j * 0.013 * c)));
    };
    const Shape spikes = [](int c, int32_t j) {
        // Sparse large spikes of both signs over a small ramp of -3..3.
        return j % (397 + 50 * c) == 0 ? 5000 : (j % (251 + c) == 0 ? -4000 : (j % 7) - 3);
    };
    const Shape noise = [](int c, int32_t j) {
        // A hash of j and c, mixed by multiplies and shifts and folded into -10000..10000.
        uint32_t x = static_cast<uint32_t>(j) * 2654435761u + static_cast<uint32_t>(c) * 40503u;
        x ^= x >> 13;
        x *= 0x5bd1e995u;
        x ^= x >> 15;
        return static_cast<int32_t>(x % 20001) - 10000;
    };
    // Alternate signs with a growing envelope, as the reflected recordings are.
    const Shape reflected = [](int c, int32_t j) {
        // The envelope grows by 7 per sample, wraps at 9000 and is shifted by 1000 per channel.
        const int32_t a = (j * 7 + c * 1000) % 9000;
        return j % 2 == 0 ? -a : a;
    };
    // Wide steps: zoomed on a wide band, the fill's seeds lie far from the zero line.
    const Shape steps = [](int c, int32_t j) { return (j / (700 + 100 * c)) % 2 == 0 ? 3000 : -3000; };
    struct Case {
        const char *name;
        Shape shape;
        int16_t fill;
        bool alongX;
        int level;     // amplitude zoom of every channel
        bool clip;     // clip mode
        bool colours;  // the middle channel in the border colour, which bounds later fills
        bool overlaid; // over an earlier drawing with its dotted grid
        int width, height;
        // The recording length; zoomFrom and zoomTo stay -1 unless a case sets a window.
        int32_t samples = 6000;
        int32_t zoomFrom = -1, zoomTo = -1; // a time window, when set
    };
    const Case cases[] = {
        {"sine", sine, 0, true, 0, false, false, false, 120, 150},
        {"sine filled right", sine, 1, true, 0, false, false, false, 120, 150},
        {"sine filled left", sine, -1, true, 0, false, false, false, 121, 149},
        {"sine along Y", sine, 1, false, 0, false, false, false, 150, 120},
        {"sine along Y filled below", sine, -1, false, 0, false, false, false, 149, 121},
        {"spikes filled", spikes, 1, true, 0, false, false, false, 90, 140},
        {"spikes zoomed past the band", spikes, 1, true, 3, false, false, false, 300, 140},
        {"spikes along Y zoomed", spikes, -1, false, 3, false, false, false, 140, 300},
        {"noise clipped", noise, 1, true, 2, true, false, false, 120, 150},
        {"noise clipped along Y", noise, 1, false, 2, true, false, false, 150, 120},
        {"noise zoomed, no clip", noise, -1, true, 2, false, false, false, 200, 130},
        {"steps far from the zero line", steps, 1, true, 1, false, false, false, 900, 120},
        {"steps along Y far below the zero line", steps, -1, false, 1, false, false, false, 120, 900},
        {"reflected filled", reflected, 1, true, 0, false, false, false, 60, 150},
        {"coloured channels", sine, 1, true, 1, false, true, false, 120, 150},
        {"over an earlier drawing", noise, 1, true, 0, false, false, true, 120, 150},
        {"noise, 1.1 samples to a pixel", noise, 1, true, 1, false, false, false, 90, 900, 1000},
        {"noise, 1.5 samples to a pixel along Y", noise, -1, false, 1, false, false, false, 900, 90, 1350},
        {"reflected, 2.5 samples to a pixel", reflected, 1, true, 0, false, false, false, 60, 400, 1000},
        {"sine, 4.5 samples to a pixel, clipped", sine, -1, true, 3, true, false, false, 100, 880, 4000},
        {"spikes, 3 samples to a pixel along Y", spikes, 1, false, 2, false, true, false, 700, 100, 2100},
        {"reflected, fewer samples than pixels", reflected, 1, true, 1, false, false, false, 120, 900, 500},
        {"noise, fewer samples than pixels along Y", noise, -1, false, 0, false, false, false, 700, 90, 600},
        {"noise in a time window", noise, 1, true, 1, false, false, false, 100, 300, 6000, 1500, 3200},
        {"sine in a short time window along Y", sine, 1, false, 0, true, false, false, 500, 90, 6000, 200,
         500},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto r = makeRecording(3, k.samples, 1000, k.shape);
        ClassOrvanoGraphic v;
        v.initArrays(3);
        // No grid, per-channel ranges, and the case's layout, clip and fill. Every channel then
        // receives the case's level.
        v.initializeGlobalParameters(false, k.alongX, true, k.clip, k.fill);
        for (int c = 1; c <= 3; ++c)
            v.setCutZoom(c, k.level);
        // Two zoom clicks set the window, which is checked before drawing.
        if (k.zoomFrom >= 0) {
            v.setZoom(k.zoomFrom);
            v.setZoom(k.zoomTo);
            ASSERT_EQ(v.getFirstSample(), k.zoomFrom);
        }
        // Ranges are computed after the levels are set, because they halve the bands once per
        // level.
        ModuleGraphic2::setRange(r.get(), &v);
        std::vector<QColor> colours;
        // The middle colour is the border colour itself, so that channel's trace bounds the fills
        // of later channels.
        if (k.colours)
            colours = {QColor(Qt::red), VbColor::qbColor(1), QColor(Qt::darkGreen)};
        PictureBox thinned, full;
        // Both pictures start out the same, including the optional earlier drawing with its grid,
        // so any difference comes from the two ways of drawing.
        for (PictureBox *pb : {&thinned, &full}) {
            preparePicture(*pb, k.width, k.height);
            pb->cls();
            if (k.overlaid) {
                // A few samples, drawn one by one, with the grid: dotted lines in the border colour.
                auto earlier = makeRecording(3, 40, 1000, sine);
                ClassOrvanoGraphic grid;
                grid.initArrays(3);
                grid.initializeGlobalParameters(true, k.alongX, true, false, 0);
                ModuleGraphic2::setRange(earlier.get(), &grid);
                ModuleGraphic2::drawWaveform2(earlier.get(), &grid, pb);
            }
        }
        // One picture is drawn by drawWaveform2 with its last argument false, and the other by the
        // full reference drawing.
        ModuleGraphic2::drawWaveform2(r.get(), &v, &thinned, colours, false);
        drawEverySample(*r, v, full, colours);
        const QImage &a = thinned.image(), &b = full.image();
        ASSERT_EQ(a.size(), b.size());
        int differing = 0, inked = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                // Alpha is forced on both sides, so only the colour is compared.
                differing += (a.pixel(x, y) | 0xFF000000u) != (b.pixel(x, y) | 0xFF000000u) ? 1 : 0;
                inked += (b.pixel(x, y) | 0xFF000000u) != white ? 1 : 0;
            }
        EXPECT_EQ(differing, 0);
        // The case draws something: a blank picture would match trivially.
        EXPECT_GT(inked, k.width * k.height / 20);
    }
}

TEST_F(ModuleGraphic2Test, WiggleFillsOnlyClosedLobesOnItsSide) {
    PictureBox pb;
    preparePicture(pb, 40, 40);
    const QColor border = VbColor::qbColor(1);
    pb.line(10, 0, 10, 39, border);
    const std::vector<double> x = {10, 20, 20, 10}, y = {5, 10, 30, 35};
    pb.line(10, 5, 20, 10, border);
    pb.line(20, 10, 20, 30, border);
    pb.line(20, 30, 10, 35, border);
    // A closed lobe is formed by the zero line at x 10 and a polyline out to x 20 and back. With
    // fill -1 there is nothing on the left to fill.
    ModuleGraphic2::wiggle(&pb, x, y, 4, 10, Qt::black, border, -1); // nothing left of the line
    EXPECT_EQ(pixel(pb, 15, 20), white);
    // Fill 1 fills inside the lobe only; the picture on both sides of it stays white.
    ModuleGraphic2::wiggle(&pb, x, y, 4, 10, Qt::black, border, 1);
    EXPECT_EQ(pixel(pb, 15, 20), black);
    EXPECT_EQ(pixel(pb, 5, 20), white);
    EXPECT_EQ(pixel(pb, 25, 20), white);
    // The same lobe given in twips.
    pb.setBackColor(Qt::white);
    pb.line(10, 0, 10, 39, border);
    pb.line(10, 5, 20, 10, border);
    pb.line(20, 10, 20, 30, border);
    pb.line(20, 30, 10, 35, border);
    // In twips the same points are given times 15, with the zero line at 150, and they still fill
    // the same pixel lobe.
    pb.setScaleMode(PictureBox::vbTwips);
    std::vector<double> tx, ty;
    for (size_t i = 0; i < x.size(); ++i) {
        tx.push_back(x[i] * 15);
        ty.push_back(y[i] * 15);
    }
    ModuleGraphic2::wiggle(&pb, tx, ty, 4, 150, Qt::black, border, 1);
    EXPECT_EQ(pixel(pb, 15, 20), black);
    EXPECT_EQ(pixel(pb, 5, 20), white);
    // A point on the zero line seeds nothing.
    PictureBox open;
    preparePicture(open, 40, 40);
    open.line(10, 0, 10, 39, border);
    // Both points lie on the zero line, so there is no seed and nothing is filled.
    ModuleGraphic2::wiggle(&open, {10, 10}, {5, 20}, 2, 10, Qt::black, border, 1);
    EXPECT_EQ(pixel(open, 20, 20), white);
}

TEST_F(ModuleGraphic2Test, FloodFillConvertsOtherScalesBySizeOnly) {
    PictureBox pb;
    preparePicture(pb, 40, 40);
    pb.box(10, 10, 30, 30, Qt::blue, false);
    pb.setScaleMode(PictureBox::vbTwips);
    // The fill spreads inside the blue box and stops at its border, so the corner outside stays
    // white.
    ModuleGraphic2::graphicFill(&pb, 300, 300, Qt::black, Qt::blue); // pixel (20, 20)
    EXPECT_EQ(pixel(pb, 20, 20), black);
    EXPECT_EQ(pixel(pb, 5, 5), white);
    pb.setScaleMode(PictureBox::vbPixels);
    pb.cls();
    pb.box(10, 10, 30, 30, Qt::blue, false);
    pb.scale(100, 0, 140, 40); // 1 unit = 1 pixel, origin shifted by 100
    ModuleGraphic2::graphicFill(&pb, 20, 20, Qt::black, Qt::blue);
    // graphicFill converts units to pixels by size alone and ignores the scale's origin. It also
    // leaves the fill style transparent.
    EXPECT_EQ(pixel(pb, 20, 20), black); // not shifted to -80
    EXPECT_EQ(pb.fillStyle(), PictureBox::vbFSTransparent);
}

TEST_F(ModuleGraphic2Test, LineWithWidthGivesTheWidthBack) {
    PictureBox pb;
    preparePicture(pb, 30, 30);
    pb.setForeColor(Qt::red);
    // A width of 3 covers rows 14..16 around row 15, and the draw width is then set back to 1.
    ModuleGraphic2::graphicLineWithWidth(&pb, 5, 15, 25, 15, 3);
    EXPECT_EQ(pixel(pb, 15, 14), red);
    EXPECT_EQ(pixel(pb, 15, 16), red);
    EXPECT_EQ(pb.drawWidth(), 1);
}

// ---- Labels -------------------------------------------------------------------------------

TEST_F(ModuleGraphic2Test, TimeLabelsStandAtTenthsOfTheWholeRecording) {
    PictureBox pb;
    preparePicture(pb, 60, 1000);
    ModuleGraphic2::drawLabelsOfTime(&pb, 2.0, 0.0, 2.0, 0); // 0.2 s every 100 rows
    const auto rows = inkRows(pb);
    EXPECT_FALSE(anyIn(rows, 0, 15)); // no label at 0 s
    for (int k = 1; k <= 9; ++k) {
        // Each label stands within 3 rows of its mark, and the gap between labels stays empty.
        EXPECT_TRUE(anyIn(rows, 100 * k - 3, 100 * k + 3)) << k;
        EXPECT_FALSE(anyIn(rows, 100 * k + 35, 100 * k + 65)) << k;
    }
    const auto cols = inkColumns(pb);
    EXPECT_TRUE(anyIn(cols, 50, 59)); // right-aligned
    // Zoomed to 1.0 .. 2.0 s: labels at 1.2, 1.4 ... every 200 rows.
    pb.cls();
    // From 1.0 to 2.0 s on 1000 rows, labels every 0.2 s are 200 rows apart, and 1.1 s is not such
    // a multiple.
    ModuleGraphic2::drawLabelsOfTime(&pb, 2.0, 1.0, 2.0, 0);
    const auto zoomed = inkRows(pb);
    EXPECT_TRUE(anyIn(zoomed, 197, 203));
    EXPECT_FALSE(anyIn(zoomed, 80, 120)); // the label at 1.1 s does not exist
}

TEST_F(ModuleGraphic2Test, ChannelLabelsStandOverTheirColumns) {
    PictureBox pb;
    preparePicture(pb, 600, 20);
    // Channels 3..8 share 600 pixels, 100 each, and each label is centred on its column at 50 +
    // 100 * (c - 3).
    ModuleGraphic2::drawLabelsOfChannels(&pb, 12, 3, 8, 0); // value scale 2.5 .. 8.5
    const auto cols = inkColumns(pb);
    for (int c = 3; c <= 8; ++c) {
        EXPECT_TRUE(anyIn(cols, 100 * (c - 3) + 45, 100 * (c - 3) + 55)) << c;
        EXPECT_FALSE(anyIn(cols, 100 * (c - 3) + 90, 100 * (c - 3) + 110)) << c;
    }
}

TEST_F(ModuleGraphic2Test, CoordinateCaptions) {
    auto r = makeRecording(1, 4, 1000, [](int, int32_t) { return 0; });
    r->setCoordinataX(1, QStringLiteral("12.349"));
    r->setCoordinataY(1, QStringLiteral("-3"));
    r->setCoordinataZ(1, QStringLiteral("x"));
    r->setShotX(QStringLiteral("2"));
    // X is cut to two decimals without rounding, so 12.349 gives 12.34.
    EXPECT_EQ(ModuleGraphic2::getCaptionOfCoordinateLabel(r.get(), 1, 0), "12.34m");
    EXPECT_EQ(ModuleGraphic2::getCaptionOfCoordinateLabel(r.get(), 1, 1), "-3m");
    // A text that is not a number reads as 0.
    EXPECT_EQ(ModuleGraphic2::getCaptionOfCoordinateLabel(r.get(), 1, 2), "0m");
    // Index 3 is the distance, formatted by ModuleStrings. Indices outside 0..3 give an empty
    // caption.
    EXPECT_EQ(ModuleGraphic2::getCaptionOfCoordinateLabel(r.get(), 1, 3),
              ModuleStrings::getStringOfCoordinate2(r->distanza(1), true));
    EXPECT_EQ(ModuleGraphic2::getCaptionOfCoordinateLabel(r.get(), 1, 4), "");
    EXPECT_EQ(ModuleGraphic2::getCaptionOfCoordinateLabel(r.get(), 1, -1), "");
}

// ---- Placing ---------------------------------------------------------------------------------

TEST_F(ModuleGraphic2Test, ZoomLineStandsOneSampleBeforeTheFirstPoint) {
    PictureBox pb;
    preparePicture(pb, 100, 100);
    OverlayLine line(&pb);
    ClassOrvanoGraphic v;
    // The arguments describe 1000 samples on a picture 100 wide and 200 high. With no first point
    // armed, the line stays hidden.
    ModuleGraphic2::placeLineZoom2(&line, &v, 1000, 100, 200);
    EXPECT_FALSE(line.isVisible()); // no first point
    v.setZoom(101);
    // Armed at 101, the line stands at sample 100, which is row 100 * 200 / 1000 = 20, and spans
    // the full width of 100.
    ModuleGraphic2::placeLineZoom2(&line, &v, 1000, 100, 200);
    EXPECT_TRUE(line.isVisible());
    EXPECT_EQ(line.y1(), 20);
    EXPECT_EQ(line.x2(), 100);
    // With no view the line hides and is left where it was.
    ModuleGraphic2::placeLineZoom2(&line, nullptr, 1000, 100, 200);
    EXPECT_FALSE(line.isVisible());
    EXPECT_EQ(line.y1(), 20); // left where it was
    // The line lies above the image: nothing was drawn into it.
    EXPECT_EQ(pixel(pb, 50, 20), white);
}

TEST_F(ModuleGraphic2Test, AZoomArmedOnTheFirstRowShowsItsLine) {
    PictureBox pb;
    preparePicture(pb, 100, 100);
    OverlayLine line(&pb);
    for (bool onX : {true, false}) {
        ClassOrvanoGraphic v;
        v.initializeGlobalParameters(true, onX, true, false, 0);
        // A click on the top row (channels on X) or the left column: sample 0.
        v.setZoom(v.getSample(1000, 0, 0, 100, 200));
        ASSERT_EQ(v.pointZoom1(), 0);
        ModuleGraphic2::placeLineZoom2(&line, &v, 1000, 100, 200);
        EXPECT_TRUE(line.isVisible()) << onX;
        EXPECT_EQ(onX ? line.y1() : line.x1(), 0) << onX;
        // Zoomed from sample 0: no line stands in the zoomed view.
        v.setZoom(500);
        ModuleGraphic2::placeLineZoom2(&line, &v, 1000, 100, 200);
        EXPECT_FALSE(line.isVisible()) << onX;
    }
}

TEST_F(ModuleGraphic2Test, ImagesHideAtMinusOne) {
    QWidget host;
    ImageControl image(ImageControl::arrowPicture(true), &host);
    host.show();
    // Any value other than -1 shows the image at the given point; -1 hides it and keeps its
    // position.
    ModuleGraphic2::placeImage(&image, 0, 12, 34);
    EXPECT_TRUE(image.isVisible());
    EXPECT_EQ(image.pos(), QPoint(12, 34));
    ModuleGraphic2::placeImage(&image, -1, 50, 50);
    EXPECT_FALSE(image.isVisible());
    EXPECT_EQ(image.pos(), QPoint(12, 34));
}

// ---- Channel errors ------------------------------------------------------------------------

namespace {

// Six channels at 1000 samples per second: 1 clean, 2 clipping, 3 clipping and
// offset, 4 disabled (and empty), 5 empty, 6 with a gap of zeros.
std::unique_ptr<ClassFileOrvano> checkedRecording() {
    // Channels 2 and 3 reach 10000 for samples 100..119, channel 6 holds zeros for samples
    // 100..249, and channels 4 and 5 are all zeros.
    auto r = makeRecording(6, 400, 1000, [](int c, int32_t j) {
        const int32_t wiggle = j % 2 ? 100 : -100;
        switch (c) {
        case 2:
        case 3:
            return j >= 100 && j < 120 ? 10000 : wiggle;
        case 4:
        case 5:
            return 0;
        case 6:
            return j >= 100 && j < 250 ? 0 : wiggle;
        default:
            return wiggle;
        }
    });
    // Channel 4 is disabled and channel 3 is given offset 3000 before the check runs. The check's
    // flag vector has one entry for each index 0..6, all true.
    r->setAbilitato(4, false);
    r->setOffset(3, QStringLiteral("3000"));
    r->checkChannelsError(std::vector<bool>(7, true));
    return r;
}

// Three channels of a QV recording; the third clips and strays from the others.
std::unique_ptr<ClassFileOrvano> qvRecording() {
    // Only channel 3 reaches 10000, for samples 100..119, before the QV type is set and the check
    // runs.
    auto r = makeRecording(3, 400, 1000, [](int c, int32_t j) {
        if (c == 3 && j >= 100 && j < 120)
            return 10000;
        return j % 2 ? 100 : -100;
    });
    r->setTypeAsQvAcquisition();
    r->checkChannelsError(std::vector<bool>(4, true));
    return r;
}

} // namespace

TEST_F(ModuleGraphic2Test, ErrorTextsOfAChannel) {
    auto r = checkedRecording();
    struct Case {
        int channel;
        int16_t language;
        bool detailed;
        QString text;
    };
    // Language 0 gives English texts and 1 Italian. The detailed form adds the reasons after the
    // heading, joined by CR LF.
    const std::vector<Case> cases = {
        {1, 0, false, "Ok"},
        {1, 0, true, "Ok"}, // not a QV recording: nothing follows
        {2, 0, false, "Warning"},
        {2, 1, true, "Avvertenza\r\nClipping"},
        {3, 0, true, "Error\r\nClipping\r\nOffset too high"},
        {3, 1, true, "Errore\r\nClipping\r\nOffset eccessivo"},
        {4, 0, true, "Disabled"},
        {5, 0, true, "Error\r\nData missing"},
        {5, 1, true, "Errore\r\nDati assenti"},
        {6, 0, true, "Error\r\nSome data are missing"},
        {6, 1, true, "Errore\r\nAlcuni dati sono mancanti"},
        {99, 0, false, "Disabled"},
        {99, 1, false, "Disabilitato"},
        {0, 0, false, "Disabled"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ModuleGraphic2::getChannelErrorMessage2(r.get(), c.channel, c.language, c.detailed), c.text)
            << c.channel << " " << c.language;
    // The tooltip is the channel caption followed only by the heading.
    EXPECT_EQ(ModuleGraphic2::getErrorToolTipText(2, 0, r.get()), "Channel:2 Warning");
    EXPECT_EQ(ModuleGraphic2::getErrorToolTipText(2, 1, r.get()), "Canale:2 Avvertenza");
}

TEST_F(ModuleGraphic2Test, QvResultsFollowTheHeading) {
    auto r = qvRecording();
    ASSERT_TRUE(r->hasQVErrorChannel(3));
    double middle = 0, difference = 0, deviation = 0;
    r->getQvResult(3, middle, difference, deviation);
    const QStringList lines = ModuleGraphic2::getChannelErrorMessage2(r.get(), 3, 0, true).split("\r\n");
    // getQvResult returns the middle value, difference and deviation in that order, but the text
    // prints middle, deviation, difference.
    EXPECT_EQ(lines, QStringList({"Warning", "Clipping", "QV test failed", "Middle value=" + Vb::cstr(middle),
                                  "Deviation=" + Vb::cstr(deviation), "Difference=" + Vb::cstr(difference)}));
    // In a QV recording, a channel that passes still gets the QV line after its heading.
    EXPECT_EQ(ModuleGraphic2::getChannelErrorMessage2(r.get(), 1, 1, true).split("\r\n").mid(0, 2),
              QStringList({"Ok", "Test QV passato"}));
}

TEST_F(ModuleGraphic2Test, ErrorStripColoursEachShownChannel) {
    auto r = checkedRecording();
    PictureBox strip;
    preparePicture(strip, 60, 10);
    ClassOrvanoGraphic v;
    // With all channels shown, the 60-pixel strip gives each channel 10 pixels. Channel c is
    // sampled at its centre 10c - 5 and painted in the palette colour of its state.
    ModuleGraphic2::drawChannelsError(r.get(), &v, &strip);
    const int expected[] = {10, 14, 14, 9, 12, 12};
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(pixel(strip, 10 * c - 5, 5), palette(expected[c - 1])) << c;
    v.setGroup(3); // three shown channels share the strip
    ModuleGraphic2::drawChannelsError(r.get(), &v, &strip);
    // Three shown channels take 20 pixels each, so x 50 lies in channel 3.
    EXPECT_EQ(pixel(strip, 50, 5), palette(14));
    auto qv = qvRecording();
    ClassOrvanoGraphic all;
    ModuleGraphic2::drawChannelsError(qv.get(), &all, &strip);
    // In the QV recording channel 3 is painted palette 6, and channel 1 palette 10, as for a clean
    // channel.
    EXPECT_EQ(pixel(strip, 50, 5), palette(6));
    EXPECT_EQ(pixel(strip, 10, 5), palette(10));
    // With no recording the strip is cleared, and the draw style is left solid.
    ModuleGraphic2::drawChannelsError(nullptr, &all, &strip);
    EXPECT_EQ(pixel(strip, 10, 5), white);
    EXPECT_EQ(strip.drawStyle(), PictureBox::vbSolid);
}

TEST_F(ModuleGraphic2Test, ErrorStripTooltipNamesTheChannelUnderThePointer) {
    auto r = checkedRecording();
    PictureBox strip;
    preparePicture(strip, 60, 10);
    ClassOrvanoGraphic v;
    // x 15 on 10-pixel columns is channel 2, and the language chooses the caption.
    ModuleGraphic2::showToolTipTextOnErrorPicture(&strip, 15, 5, &v, r.get(), 0);
    EXPECT_EQ(strip.toolTip(), "Channel:2 Warning");
    ModuleGraphic2::showToolTipTextOnErrorPicture(&strip, 35, 5, &v, r.get(), 1);
    EXPECT_EQ(strip.toolTip(), "Canale:4 Disabilitato");
    // Without a view the tooltip is left unchanged.
    ModuleGraphic2::showToolTipTextOnErrorPicture(&strip, 5, 5, nullptr, r.get(), 0);
    EXPECT_EQ(strip.toolTip(), "Canale:4 Disabilitato");
}

// ---- Readouts --------------------------------------------------------------------------------

TEST_F(ModuleGraphic2Test, MouseReadoutWritesTooltipArrowsAndPanels) {
    // Channel c swings by ±100c, so channel 2's range is 400.
    auto r = makeRecording(4, 1000, 1000, [](int c, int32_t j) { return (j % 2 ? 1 : -1) * 100 * c; });
    r->setPeak(2, QStringLiteral("100"));
    QWidget host;
    PictureBox pb(&host);
    preparePicture(pb, 400, 100);
    ImageControl left(ImageControl::arrowPicture(false), &pb), right(ImageControl::arrowPicture(true), &pb);
    // Five panels as wide as the viewer's, in a bar that holds them.
    StatusBarControl bar(&host);
    bar.resize(700, 20);
    // Five panels in the bar, wide enough here that each shows its whole text and each tooltip
    // equals that text.
    for (int i = 1; i <= 5; ++i)
        bar.setPanelWidth(bar.addPanel(), 1800);
    host.show();
    ClassOrvanoGraphic v;
    v.initArrays(4);
    v.setGroup(2);
    v.scrollRightGroup(); // channels 2..3, 200 pixels each
    // x 10 lies in channel 2's 200-pixel column. Row 50 of 100 over 1000 samples at 1000 per
    // second is sample 500, or 500 ms. Channel 1 exists to the left, so the left arrow shows at y
    // 50 - 16 = 34.
    ModuleGraphic2::samplePictureMousemove(&pb, 10, 50, &v, r.get(), 0, &bar, &left, &right, nullptr,
                                           nullptr);
    EXPECT_EQ(pb.toolTip(), "Time: 500ms");
    EXPECT_TRUE(left.isVisible());
    EXPECT_EQ(left.pos(), QPoint(0, 34));
    EXPECT_FALSE(right.isVisible());
    EXPECT_EQ(bar.panelText(1), "Channel:2");
    // Channel 2's pick, set to 100, is shown with two decimals.
    EXPECT_EQ(bar.panelText(2), "Pick: 100.00 ms");
    EXPECT_EQ(bar.panelText(3), ModuleStrings::infoOffset(r->ValoreMedio(2), 0, true, true));
    EXPECT_EQ(bar.panelText(4), "Range: 400");
    EXPECT_EQ(bar.panelText(5), ModuleStrings::infoPicco(r->picco(2), 0, true, true));
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(bar.panelToolTip(i), bar.panelText(i)) << i;

    // x 390 is channel 3, shown in Italian. Channel 4 lies beyond it, so the right arrow shows at
    // x 400 - 32 and the left one hides.
    ModuleGraphic2::samplePictureMousemove(&pb, 390, 50, &v, r.get(), 1, &bar, &left, &right, nullptr,
                                           nullptr);
    EXPECT_EQ(bar.panelText(1), "Canale:3");
    EXPECT_EQ(bar.panelText(2), "Pick: 0.00 ms"); // no pick: sample 0
    EXPECT_TRUE(right.isVisible());
    EXPECT_EQ(right.pos(), QPoint(400 - 32, 34));
    EXPECT_FALSE(left.isVisible());
    // On the edge of the picture nothing changes.
    ModuleGraphic2::samplePictureMousemove(&pb, 0, 50, &v, r.get(), 0, &bar, &left, &right, nullptr, nullptr);
    ModuleGraphic2::samplePictureMousemove(&pb, 100, 100, &v, r.get(), 0, &bar, &left, &right, nullptr,
                                           nullptr);
    EXPECT_EQ(bar.panelText(1), "Canale:3");
    EXPECT_EQ(pb.toolTip(), "Tempo: 500ms");
}

// The channel bar of a viewer tiled narrow, and of the downhole selection step
// with its pick and offset panels hidden: every value the panels are given
// shows whole inside the bar, a caption where it fits, the whole text in the
// tooltip.
TEST_F(ModuleGraphic2Test, PanelsKeepEveryValueWholeInsideANarrowBar) {
    QWidget host;
    host.resize(800, 100);
    for (const bool hidden : {false, true})
        for (const int width : {250, 330, 420}) {
            SCOPED_TRACE(width);
            StatusBarControl bar(&host);
            bar.setGeometry(0, 0, width, 19);
            for (int i = 1; i <= 5; ++i)
                bar.setPanelWidth(bar.addPanel(), 1800); // the viewer's design
            if (hidden) {
                bar.setPanelVisible(3, false);
                bar.setPanelVisible(2, false);
            }
            host.show();
            for (const int language : {0, 1}) {
                // Arguments after the language: channel, peak, offset, range, pick.
                ModuleGraphic2::updatePanels2(&bar, static_cast<int16_t>(language), 12, 8388607, -1234.5,
                                              16777214, 1.2345);
                const QString name = QStringLiteral("%1 pixels, %2").arg(width).arg(language);
                testsupport::expectPanelsWholeInside(&bar, {1, 2, 3, 4, 5}, name);
                // whole holds each panel's text with its caption, and values the same text without
                // it.
                const QStringList whole = {ModuleStrings::getChannelString(12, language, true, true),
                                           ModuleStrings::getStringOfPick(1.2345, language, true, true, true),
                                           ModuleStrings::infoOffset(-1234.5, language, true, true),
                                           ModuleStrings::infoRange(16777214, language, true, true),
                                           ModuleStrings::infoPicco(8388607, language, true, true)};
                const QStringList values = {
                    ModuleStrings::getChannelString(12, language, false, true),
                    ModuleStrings::getStringOfPick(1.2345, language, false, true, true),
                    ModuleStrings::infoOffset(-1234.5, language, false, true),
                    ModuleStrings::infoRange(16777214, language, false, true),
                    ModuleStrings::infoPicco(8388607, language, false, true)};
                for (int i = 1; i <= 5; ++i) {
                    // Each panel shows one of the two forms, and its tooltip is always the whole
                    // text.
                    EXPECT_TRUE(bar.panelText(i) == whole[i - 1] || bar.panelText(i) == values[i - 1])
                        << name.toStdString() << ": \"" << bar.panelText(i).toStdString() << "\"";
                    EXPECT_EQ(bar.panelToolTip(i), whole[i - 1]) << i;
                }
            }
        }
}

// ---- View menus, copy and gauge ------------------------------------------------------------------

TEST_F(ModuleGraphic2Test, ViewMenuChecksFollowTheView) {
    QAction clip, pos, neg, global, trace, all, x, y, z, dist;
    auto flags = [&](const ClassOrvanoGraphic &v, int channels, int16_t measure) {
        // Arguments: view, channel count, clip, positive and negative fill, global range,
        // per-trace range, all channels, the four coordinate measures, and the chosen measure.
        ModuleGraphic2::updateMenuFlags(&v, channels, &clip, &pos, &neg, &global, &trace, &all, &x, &y, &z,
                                        &dist, measure);
    };
    ClassOrvanoGraphic v;
    v.initArrays(3);
    v.changeBlackArea(1);
    // Measure 2 checks only z among x, y, z and distance.
    flags(v, 3, 2);
    EXPECT_TRUE(clip.isChecked());
    EXPECT_TRUE(pos.isChecked());
    EXPECT_FALSE(neg.isChecked());
    EXPECT_TRUE(trace.isChecked());
    EXPECT_FALSE(global.isChecked());
    EXPECT_TRUE(all.isChecked());
    EXPECT_EQ(std::make_tuple(x.isChecked(), y.isChecked(), z.isChecked(), dist.isChecked()),
              std::make_tuple(false, false, true, false));
    v.changeBlackArea(1); // fill off
    v.setCutZoom(2, 1);
    v.setGroup(2);
    v.changeCutMode();
    // Measure 5 checks none of the four.
    flags(v, 3, 5);
    EXPECT_FALSE(clip.isChecked());
    EXPECT_FALSE(pos.isChecked());
    EXPECT_FALSE(neg.isChecked());
    EXPECT_FALSE(trace.isChecked()); // a level other than 0: neither maximum
    EXPECT_FALSE(global.isChecked());
    EXPECT_FALSE(all.isChecked());
    EXPECT_FALSE(x.isChecked() || y.isChecked() || z.isChecked() || dist.isChecked());
    flags(v, 0, 0); // no channel: the levels count as all zero
    EXPECT_TRUE(trace.isChecked());
    v.setRangesByGlobal();
    flags(v, 3, 0);
    // Global mode checks global and unchecks per-trace.
    EXPECT_TRUE(global.isChecked());
    EXPECT_FALSE(trace.isChecked());
    clip.setChecked(true);
    ModuleGraphic2::updateMenuFlags(nullptr, 3, &clip, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, 0); // nothing without a view
    EXPECT_TRUE(clip.isChecked());
}

TEST_F(ModuleGraphic2Test, PopupFlagsFollowTheTimeWindowAndTheGroup) {
    QAction zoom, group;
    ClassOrvanoGraphic v;
    // On a fresh view zoom is enabled and group is unchecked.
    ModuleGraphic2::setPopupMenuFlags(&v, &zoom, &group);
    EXPECT_TRUE(zoom.isEnabled());
    EXPECT_FALSE(group.isChecked());
    v.setZoom(10);
    v.setGroup(3);
    ModuleGraphic2::setPopupMenuFlags(&v, &zoom, &group);
    // One armed point disables zoom, and a set group checks the group item.
    EXPECT_FALSE(zoom.isEnabled());
    EXPECT_TRUE(group.isChecked());
    v.setZoom(20); // zoomed
    ModuleGraphic2::setPopupMenuFlags(&v, &zoom, &group);
    EXPECT_FALSE(zoom.isEnabled());
}

TEST_F(ModuleGraphic2Test, ViewFromARendererShowsItsGroup) {
    auto r = makeRecording(24, 10, 1000, [](int, int32_t) { return 0; });
    // The renderer's settings held as plain fields, from which the copy takes grid, layout, fill,
    // the shown count and the first channel.
    GraficaOrvanoViewState renderer;
    renderer.visualizzazioneGriglia = false;
    renderer.canaliSuAsseX = false;
    renderer.blackArea = -1;
    renderer.canaliVisualizzati = 12;
    renderer.primoCanale = 7;
    renderer.fileOrvano = r.get();
    ClassOrvanoGraphic v;
    v.setCutZoom(1, 1); // unsized: dropped
    ModuleGraphic2::copyClassGraficaOrvano2ClassOrvanoGraphic(renderer, &v);
    EXPECT_FALSE(v.gridShown());
    EXPECT_FALSE(v.channelsOnXAxis());
    EXPECT_EQ(v.blackArea(), -1);
    EXPECT_FALSE(v.cutMode());
    EXPECT_FALSE(v.rangeByChannel());
    // The view is sized from the recording's 24 channels; after the copy clip is off and the
    // ranges are global.
    EXPECT_EQ(v.getNumberOfChannels(), 24);
    EXPECT_FALSE(v.doesDrawAllChannels());
    EXPECT_EQ(v.getFirstChannel(), 7);
    // 12 channels from 7 end at 18, a group, because fewer than 24 are shown.
    EXPECT_EQ(v.getLastChannel(24), 18);
    EXPECT_TRUE(v.allSamples2());
    renderer.canaliVisualizzati = 24;
    renderer.primoCanale = 1;
    ClassOrvanoGraphic whole;
    ModuleGraphic2::copyClassGraficaOrvano2ClassOrvanoGraphic(renderer, &whole);
    // 24 of 24 shown from channel 1 counts as all channels.
    EXPECT_TRUE(whole.doesDrawAllChannels());
}

TEST_F(ModuleGraphic2Test, ViewFromTheRendererItself) {
    auto r = makeRecording(24, 10, 1000, [](int, int32_t) { return 0; });
    ClassGraficaOrvano renderer;
    renderer.setFileOrvano(r.get());
    renderer.setVisualizzazioneGriglia(false);
    renderer.setBlackArea(1);
    renderer.setCanaliVisualizzati(6);
    renderer.setPrimoCanale(4);
    ClassOrvanoGraphic v;
    // The overload that takes the renderer itself: channels stay along X, and a group of 6 from 4
    // ends at 9.
    ModuleGraphic2::copyClassGraficaOrvano2ClassOrvanoGraphic(renderer, &v);
    EXPECT_FALSE(v.gridShown());
    EXPECT_TRUE(v.channelsOnXAxis());
    EXPECT_EQ(v.blackArea(), 1);
    EXPECT_EQ(v.getFirstChannel(), 4);
    EXPECT_EQ(v.getLastChannel(24), 9);
}

TEST_F(ModuleGraphic2Test, MemoryGauge) {
    PictureBox gauge;
    gauge.setPixelSize(100, 10);
    QLabel caption;
    const QRgb blue = qRgb(128, 128, 255), green = qRgb(192, 255, 192);
    // 15000 fills the 100-pixel gauge up to somewhere between columns 45 and 55 and leaves the
    // rest green; the caption follows the language.
    ModuleGraphic2::drawGraMemory(&gauge, &caption, 15000, 0);
    EXPECT_EQ(caption.text(), "used memory");
    EXPECT_EQ(pixel(gauge, 10, 5), blue);
    EXPECT_EQ(pixel(gauge, 45, 5), blue);
    EXPECT_EQ(pixel(gauge, 55, 5), green);
    EXPECT_EQ(pixel(gauge, 99, 5), green);
    // 30000 fills the gauge to its last column.
    ModuleGraphic2::drawGraMemory(&gauge, &caption, 30000, 1);
    EXPECT_EQ(caption.text(), "memoria usata");
    EXPECT_EQ(pixel(gauge, 99, 9), blue);
    // -1 paints the gauge red, and the caption reads out of memory.
    ModuleGraphic2::drawGraMemory(&gauge, &caption, -1, 0);
    EXPECT_EQ(caption.text(), "out of memory");
    EXPECT_EQ(pixel(gauge, 50, 5), red);
    ModuleGraphic2::drawGraMemory(&gauge, &caption, -1, 1);
    EXPECT_EQ(caption.text(), "fuori memoria");
}
