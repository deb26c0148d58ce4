// What the renderer draws, probed on the picture's image: band geometry for
// several channel counts, sample sizes and both layouts (normal and overlapped
// recordings), clipping, the fill comb, the dotted grid, the labels beside the
// picture and the pick lines above it.

#include "RendererTestBench.h"

#include <QLabel>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using renderertest::Bench;
using renderertest::kGrid;

namespace {

// True when a pixel of the nearest integer of (x, y), or of its other
// neighbour on an exact half, is black.
bool blackNear(const Bench &b, double x, double y) {
    auto candidates = [](double v) {
        std::vector<int> c{static_cast<int>(std::nearbyint(v))};
        if (std::abs(v - std::floor(v) - 0.5) < 1e-6)
            c.push_back(static_cast<int>(std::floor(v)) + (c[0] == std::floor(v) ? 1 : 0));
        return c;
    };
    const QImage &img = b.picture->image();
    for (int px : candidates(x))
        for (int py : candidates(y))
            if (img.rect().contains(px, py) && (img.pixel(px, py) & 0xFFFFFF) == 0)
                return true;
    return false;
}

// Position of a vertex on the picture: `along` the amplitude axis from the band
// origin of the channel, at time step j of a window of `count` samples.
QPointF vertex(bool onX, double w, double h, double bandOrigin, double along, int j, int count) {
    const double axis = onX ? h : w;
    const double t = axis * j / (count - 1);
    return onX ? QPointF(bandOrigin + along, t) : QPointF(t, h - (bandOrigin + along));
}

} // namespace

TEST(ClassGraficaOrvanoTraces, BandsForEveryChannelCountSampleSizeAndRecordingType) {
    struct Case {
        int channels;
        bool bits24;
        bool overlapped;
        bool onX;
    };
    std::vector<Case> cases;
    for (int channels : {1, 12, 48, 255})
        for (bool bits24 : {false, true})
            for (bool overlapped : {false, true})
                for (bool onX : {true, false})
                    cases.push_back({channels, bits24, overlapped, onX});
    constexpr int kSteps = 200;
    constexpr int kW = 1920, kH = 1080;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, 24-bit " << c.bits24 << ", overlapped "
                                        << c.overlapped << ", on X " << c.onX);
        const int a = c.bits24 ? 4000000 : 1000;
        const int traces = c.overlapped ? 2 : 1;
        Bench b(kW, kH);
        b.renderer.setVisualizzazioneGriglia(false);
        b.renderer.setCanaliSuAsseX(c.onX);
        // Trace 1: -A at step 10 (the band is 2A), +A/2 at step 100. Trace 2 of
        // an overlapped recording: +A/2 at step 150 only.
        b.load(
            c.channels, kSteps,
            [&](int, int i) {
                const int step = i / traces, trace = i % traces + 1;
                if (trace == 1 && step == 10)
                    return -a;
                if (trace == 1 && step == 100)
                    return a / 2;
                if (trace == 2 && step == 150)
                    return a / 2;
                return 0;
            },
            c.overlapped, 1000, c.bits24);
        auto *highlight = b.newLine();
        b.renderer.setLineaPrimoArrivo(0, highlight);
        std::vector<OverlayLine *> lines(static_cast<size_t>(c.channels) + 1);
        for (int ch = 1; ch <= c.channels; ++ch) {
            lines[static_cast<size_t>(ch)] = b.newLine();
            b.renderer.setLineaPrimoArrivo(ch, lines[static_cast<size_t>(ch)]);
            b.recording.setPeak(static_cast<int16_t>(ch), QString::number(ch % kSteps));
        }
        b.renderer.setVisualizzaPrimoArrivo(1);
        b.renderer.setSelectedPoint(c.channels);
        b.renderer.disegna();

        const double bw = (c.onX ? kW : kH) / static_cast<double>(c.channels);
        for (int ch = 1; ch <= c.channels; ++ch) {
            SCOPED_TRACE(ch);
            EXPECT_DOUBLE_EQ(b.renderer.bandarappresentata(ch), 2.0 * a);
            const double o = (ch - 1) * bw;
            const QPointF origin = vertex(c.onX, kW, kH, o, 0, 10, kSteps);
            const QPointF zero = vertex(c.onX, kW, kH, o, bw / 2, 50, kSteps);
            const QPointF peak = vertex(c.onX, kW, kH, o, 0.75 * bw, 100, kSteps);
            const QPointF second = vertex(c.onX, kW, kH, o, 0.75 * bw, 150, kSteps);
            const QPointF first = vertex(c.onX, kW, kH, o, bw / 2, 150, kSteps);
            if (origin.y() < kH) { // the first band's origin on Y is the bottom edge, off the picture
                EXPECT_TRUE(blackNear(b, origin.x(), origin.y()));
            }
            EXPECT_TRUE(blackNear(b, zero.x(), zero.y()));
            EXPECT_TRUE(blackNear(b, peak.x(), peak.y()));
            EXPECT_TRUE(blackNear(b, first.x(), first.y()));
            if (c.overlapped) {
                EXPECT_TRUE(blackNear(b, second.x(), second.y()));
            } else if (bw >= 20) {
                EXPECT_FALSE(blackNear(b, second.x(), second.y()));
            }

            // The pick line lies over the middle 70 % of the band at the pick's time.
            const OverlayLine *line = lines[static_cast<size_t>(ch)];
            const double q =
                static_cast<float>((c.onX ? kH : kW) * static_cast<double>(ch % kSteps) / (kSteps - 1));
            ASSERT_TRUE(line->isVisible());
            if (c.onX) {
                EXPECT_NEAR(line->x1(), o + 0.15 * bw, 1e-9);
                EXPECT_NEAR(line->x2(), o + bw - 0.15 * bw, 1e-9);
                EXPECT_DOUBLE_EQ(line->y1(), q);
                EXPECT_DOUBLE_EQ(line->y2(), q);
            } else {
                EXPECT_NEAR(line->y1(), kH - o - 0.15 * bw, 1e-9);
                EXPECT_NEAR(line->y2(), kH - o - bw + 0.15 * bw, 1e-9);
                EXPECT_DOUBLE_EQ(line->x1(), q);
            }
        }
        const OverlayLine *last = lines.back();
        EXPECT_TRUE(highlight->isVisible());
        EXPECT_EQ(QLineF(highlight->x1(), highlight->y1(), highlight->x2(), highlight->y2()),
                  QLineF(last->x1(), last->y1(), last->x2(), last->y2()));
    }
}

TEST(ClassGraficaOrvanoTraces, FirstAndLastSampleOnTheEdgesOfTheWindow) {
    for (bool onX : {true, false}) {
        SCOPED_TRACE(onX);
        Bench b(101, 101);
        b.renderer.setVisualizzazioneGriglia(false);
        b.renderer.setCanaliSuAsseX(onX);
        // A ramp across the band: from its near edge to its far edge on X; from
        // its top to its bottom on Y (positive deviations point up there).
        b.load(1, 11, [&](int, int i) { return onX ? 10 * i - 50 : 50 - 10 * i; });
        auto anyBlack = [&](int x0, int x1, int y0, int y1) {
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    if (b.isBlack(x, y))
                        return true;
            return false;
        };
        b.renderer.disegna();
        EXPECT_TRUE(b.isBlack(0, 0));
        // Sample 10 lands on (101, 101), just off the picture: the last drawn
        // segment leads straight into that corner.
        EXPECT_TRUE(b.isBlack(100, 100));
        b.renderer.setPointZoom1(2);
        b.renderer.setPointZoom2(7); // samples 2..6 fill the axis
        b.renderer.disegna();
        // Sample 2 (20 % of the band from its near edge) at the start of the axis;
        // the line to sample 6 (60 %) runs into the far end of the axis.
        EXPECT_TRUE(onX ? b.isBlack(20, 0) : b.isBlack(0, 20));
        EXPECT_TRUE(onX ? anyBlack(59, 61, 100, 100) : anyBlack(100, 100, 59, 61));
    }
}

TEST(ClassGraficaOrvanoTraces, ClippingOnlyAtANonZeroLevelInClipMode) {
    struct Case {
        int level;
        bool cut;
        bool clipped;
    };
    for (const Case &c : {Case{1, true, true}, Case{1, false, false}, Case{0, true, false}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " cut " << c.cut);
        Bench b(200, 100);
        b.renderer.setVisualizzazioneGriglia(false);
        b.load(1, 101, [](int, int i) { return i == 10 ? -100 : (i == 50 ? 100 : 0); });
        b.renderer.setCutMode(c.cut);
        b.renderer.setCutZoom(1, c.level);
        b.renderer.disegna();
        int leftmost = 200, rightmost = -1;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                if (b.isBlack(x, y)) {
                    leftmost = std::min(leftmost, x);
                    rightmost = std::max(rightmost, x);
                }
        if (c.clipped) {
            EXPECT_EQ(leftmost, 20); // 10 % of the band
            EXPECT_EQ(rightmost, 180);
        } else {
            EXPECT_EQ(leftmost, 0);
            EXPECT_EQ(rightmost, 199);
        }
    }
}

TEST(ClassGraficaOrvanoTraces, FillCombBetweenTraceAndZeroLine) {
    for (bool onX : {true, false}) {
        for (int mode : {1, -1}) {
            SCOPED_TRACE(testing::Message() << "on X " << onX << " mode " << mode);
            Bench b(200, 100);
            b.renderer.setVisualizzazioneGriglia(false);
            b.renderer.setCanaliSuAsseX(onX);
            b.renderer.setBlackArea(mode);
            auto value = [](int i) { return static_cast<int>(std::lround(80 * std::sin(i * M_PI / 10))); };
            // 101 samples over an axis of 100 pixels: sample j sits on pixel j
            // of the time axis (when channels lie along Y the axis is 200 wide).
            b.load(1, onX ? 101 : 201, [&](int, int i) { return value(i); });
            b.renderer.disegna();
            const int zero = onX ? 100 : 50;
            const double scale = (onX ? 200.0 : 100.0) / 160.0;
            const int samples = onX ? 100 : 200;
            for (int j = 1; j < samples - 1; ++j) {
                const int v = value(j);
                const int a = static_cast<int>(std::nearbyint((v + 80) * scale));
                auto pixelBlack = [&](int along) {
                    return onX ? b.isBlack(along, j) : b.isBlack(j, 100 - along);
                };
                if (v * mode > 0) {
                    // The band's far edge (X) or near edge (Y) lies just off the picture.
                    const int low = onX ? 0 : 1, high = onX ? 199 : 100;
                    for (int along = std::max(std::min(a, zero), low);
                         along <= std::min(std::max(a, zero), high); ++along)
                        ASSERT_TRUE(pixelBlack(along)) << j << " " << along;
                } else if (v * mode < 0) {
                    // The other half-wave: nothing between the zero line and the
                    // trace, beyond the trace's own neighbours.
                    const int next = static_cast<int>(std::nearbyint((value(j + 1) + 80) * scale));
                    const int prev = static_cast<int>(std::nearbyint((value(j - 1) + 80) * scale));
                    const bool apart =
                        std::abs(zero - a) > 3 && std::abs(zero - next) > 3 && std::abs(zero - prev) > 3;
                    if (apart) {
                        EXPECT_FALSE(pixelBlack(zero + (a < zero ? -1 : 1))) << j;
                    }
                }
            }
        }
    }
}

TEST(ClassGraficaOrvanoTraces, FlatChannelIsOneStraightLineWithoutStrokes) {
    for (int mode : {0, 1, -1}) {
        Bench b(40, 50);
        b.renderer.setVisualizzazioneGriglia(false);
        b.renderer.setBlackArea(mode);
        b.load(1, 60, [](int, int) { return 7; });
        b.recording.setOffset(1, QStringLiteral("7")); // every sample at the mean
        b.recording.calcola_riferimenti();
        b.renderer.disegna();
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(b.isBlack(x, y), x == 20) << x << "," << y;
    }
}

TEST(ClassGraficaOrvanoGrid, DottedZeroLinesAndTimeLinesAtTenths) {
    for (bool onX : {true, false}) {
        SCOPED_TRACE(onX);
        Bench b(onX ? 400 : 500, onX ? 500 : 400);
        b.renderer.setCanaliSuAsseX(onX);
        // Traces lie on their band origins, with one spike between two grid
        // rows: they stay off the grid's lines.
        b.load(2, 1000, [](int, int i) { return i == 25 ? 100 : -100; });
        b.renderer.disegna();
        auto grid = [&](int along, int time) {
            return onX ? b.at(along, time) == kGrid : b.at(time, 400 - along) == kGrid;
        };
        // Zero lines of both channels, dotted: some pixels in the grid colour
        // and some in the back colour.
        for (int zero : {100, 300}) {
            int on = 0, off = 0;
            for (int t = 10; t < 490; ++t)
                grid(zero, t) ? ++on : ++off;
            EXPECT_GT(on, 100);
            EXPECT_GT(off, 100);
        }
        // Time lines at 0, 100 .. 900 samples of 1000 (every 50 pixels), none between.
        for (int t = 0; t < 500; ++t) {
            int on = 0;
            for (int along = 120; along < 280; ++along)
                on += grid(along, t) ? 1 : 0;
            if (t % 50 == 0) {
                EXPECT_GT(on, 30) << t;
            } else {
                EXPECT_EQ(on, 0) << t;
            }
        }
        // In the window 200..400 only the lines of 200 and 300 show.
        b.renderer.setPointZoom1(200);
        b.renderer.setPointZoom2(400);
        b.renderer.disegna();
        for (int t = 0; t < 500; ++t) {
            int on = 0;
            for (int along = 120; along < 280; ++along)
                on += grid(along, t) ? 1 : 0;
            EXPECT_EQ(on > 0, t == 0 || t == 250) << t;
        }
    }
}

TEST(ClassGraficaOrvanoGrid, GridLiesUnderTheTracesAndCanBeSwitchedOff) {
    Bench b(200, 100);
    b.load(1, 101, [](int, int) { return 0; });
    b.renderer.disegna();
    for (int y = 0; y < 100; ++y)
        EXPECT_TRUE(b.isBlack(100, y)); // the trace covers its dotted zero line
    b.renderer.setVisualizzazioneGriglia(false);
    b.renderer.disegna();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_NE(b.at(x, y), kGrid);
    // Without a shown channel there is no grid at all.
    b.renderer.setVisualizzazioneGriglia(true);
    b.renderer.setPrimoCanale(2);
    b.renderer.disegna();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_NE(b.at(x, y), kGrid);
}

namespace {

// Labels as the print page hands them in: siblings of the picture in its
// container, of a fixed size in pixels.
struct LabelBench : Bench {
    std::vector<QLabel *> channel, distance, time;
    LabelBench(int channels, int labelWidth, int labelHeight) : Bench(400, 500) {
        load(channels, 1000, [](int, int i) { return i == 0 ? 50 : 0; });
        renderer.setVisualizzaEtichette(1);
        channel.push_back(nullptr);
        distance.push_back(nullptr);
        for (int c = 1; c <= channels; ++c) {
            channel.push_back(make(labelWidth, labelHeight));
            distance.push_back(make(labelWidth, labelHeight));
            renderer.setEtichettaCanale(c, channel.back());
            renderer.setEtichettaDistanza(c, distance.back());
        }
        for (int k = 0; k <= 10; ++k) {
            time.push_back(make(labelWidth, labelHeight));
            renderer.setEtichettaTempo(k, time.back());
        }
    }
    QLabel *make(int w, int h) {
        auto *l = new QLabel(QStringLiteral("x"), &host);
        l->setFixedSize(w, h);
        return l;
    }
};

} // namespace

TEST(ClassGraficaOrvanoLabels, TimeLabelsAtTenthsClampedAtTheEnds) {
    LabelBench b(2, 30, 10);
    b.renderer.disegna();
    // The picture is at (60, 40) and 500 pixels high: label k is centred on
    // row 50 k, the first and last kept inside.
    for (int k = 0; k <= 10; ++k) {
        EXPECT_FALSE(b.time[k]->isHidden()) << k;
        const int want = k == 0 ? 40 : (k == 10 ? 40 + 490 : 40 + 50 * k - 5);
        EXPECT_EQ(b.time[k]->y(), want) << k;
    }
    b.renderer.setPointZoom1(200);
    b.renderer.setPointZoom2(400);
    b.renderer.disegna();
    for (int k = 0; k <= 10; ++k)
        EXPECT_EQ(!b.time[k]->isHidden(), k == 2 || k == 3) << k;
    EXPECT_EQ(b.time[2]->y(), 40);
    EXPECT_EQ(b.time[3]->y(), 40 + 250 - 5);
}

TEST(ClassGraficaOrvanoLabels, EarlierLabelsThatReachALaterOneAreHidden) {
    // Labels 60 pixels high every 50 pixels: each reaches into the next.
    LabelBench b(2, 30, 60);
    b.renderer.disegna();
    for (int k = 0; k <= 10; ++k)
        EXPECT_EQ(!b.time[k]->isHidden(), k % 2 == 0) << k;
}

TEST(ClassGraficaOrvanoLabels, ChannelLabelsCentredOnTheirBands) {
    LabelBench b(2, 30, 10);
    b.renderer.disegna();
    // Bands 200 pixels wide from x = 60.
    EXPECT_EQ(b.channel[1]->x(), 60 + 100 - 15);
    EXPECT_EQ(b.channel[2]->x(), 60 + 300 - 15);
    EXPECT_EQ(b.distance[2]->x(), 60 + 300 - 15);
    EXPECT_FALSE(b.channel[1]->isHidden());

    // Channels along Y: the channel label just above its zero line, the distance
    // label just below it (bands 250 pixels high from y = 40, first at the bottom).
    b.renderer.setCanaliSuAsseX(false);
    b.renderer.disegna();
    EXPECT_EQ(b.channel[1]->y(), 40 + 375 - 10 - 0); // one twip up rounds to the same pixel
    EXPECT_EQ(b.distance[1]->y(), 40 + 375);
    EXPECT_EQ(b.channel[2]->y(), 40 + 125 - 10);

    // Channels outside the window and switched-off labels are hidden.
    b.renderer.setCanaliSuAsseX(true);
    b.renderer.setCanaliVisualizzati(1);
    b.renderer.disegna();
    EXPECT_FALSE(b.channel[1]->isHidden());
    EXPECT_TRUE(b.channel[2]->isHidden());
    b.renderer.setVisualizzaEtichette(0);
    b.renderer.disegna();
    for (QLabel *l : {b.channel[1], b.distance[1], b.time[0], b.time[10]})
        EXPECT_TRUE(l->isHidden());
}

TEST(ClassGraficaOrvanoLabels, ChannelLabelsKeptInsideThePicture) {
    LabelBench b(12, 60, 10); // bands of 33.3 pixels, labels 60 wide
    b.renderer.disegna();
    EXPECT_EQ(b.channel[12]->x() + 60, 60 + 400); // pushed back inside
    EXPECT_FALSE(b.channel[12]->isHidden());
    EXPECT_TRUE(b.channel[11]->isHidden()); // it reaches into the last one
}

TEST(ClassGraficaOrvanoPicks, LinesFollowTheWindowAndTheHighlightFollowsTheSelection) {
    Bench b(1200, 600);
    b.load(12, 1001, [](int, int i) { return i == 0 ? 10 : 0; });
    b.renderer.setVisualizzaPrimoArrivo(1);
    auto *highlight = b.newLine();
    std::vector<OverlayLine *> lines{highlight};
    for (int c = 1; c <= 12; ++c) {
        lines.push_back(b.newLine());
        b.renderer.setLineaPrimoArrivo(c, lines.back());
    }
    b.renderer.setLineaPrimoArrivo(0, highlight);
    b.recording.setPeak(1, QStringLiteral("0"));
    b.recording.setPeak(2, QStringLiteral("1000"));
    b.recording.setPeak(3, QString());
    b.recording.setPeak(4, QStringLiteral("399"));
    b.recording.setPeak(5, QStringLiteral("400"));
    b.recording.setPeak(6, QStringLiteral("200"));
    b.renderer.setSelectedPoint(2);
    b.renderer.disegna();
    EXPECT_DOUBLE_EQ(lines[1]->y1(), 0);
    EXPECT_DOUBLE_EQ(lines[2]->y1(), 600);
    EXPECT_DOUBLE_EQ(lines[3]->y1(), 0); // no pick reads as sample 0
    EXPECT_DOUBLE_EQ(lines[2]->x1(), 115);
    EXPECT_DOUBLE_EQ(lines[2]->x2(), 185);
    EXPECT_DOUBLE_EQ(highlight->y1(), 600);
    EXPECT_DOUBLE_EQ(highlight->x1(), 115);

    // The lines are painted above the image, never into it.
    EXPECT_TRUE(b.isWhite(130, 599));
    b.renderer.setSelectedPoint(1);
    EXPECT_DOUBLE_EQ(highlight->x1(), 15);
    EXPECT_DOUBLE_EQ(highlight->y1(), 0);

    b.renderer.setPointZoom1(200);
    b.renderer.setPointZoom2(400);
    b.renderer.disegna();
    EXPECT_TRUE(lines[4]->isVisible());
    EXPECT_DOUBLE_EQ(lines[4]->y1(), 600);
    EXPECT_FALSE(lines[5]->isVisible());
    EXPECT_DOUBLE_EQ(lines[6]->y1(), 0);
    EXPECT_FALSE(lines[1]->isVisible());
    EXPECT_FALSE(highlight->isVisible()); // the selected channel's pick is outside

    // Picks are shown only for exactly 1; a change while hidden hides them all.
    b.renderer.setPointZoom1(-1);
    b.renderer.setPointZoom2(-1);
    b.renderer.setSelectedPoint(2);
    EXPECT_TRUE(highlight->isVisible());
    b.renderer.setVisualizzaPrimoArrivo(-1);
    b.recording.setPeak(7, QStringLiteral("5"));
    for (OverlayLine *l : lines)
        EXPECT_FALSE(l->isVisible());
}

TEST(ClassGraficaOrvanoPicks, ChannelsAlongYAndAOneSampleRecording) {
    Bench b(1000, 600);
    b.renderer.setCanaliSuAsseX(false);
    b.load(6, 101, [](int, int i) { return i == 0 ? 10 : 0; });
    b.renderer.setVisualizzaPrimoArrivo(1);
    auto *line = b.newLine();
    b.renderer.setLineaPrimoArrivo(2, line);
    b.recording.setPeak(2, QStringLiteral("50"));
    b.renderer.disegna();
    EXPECT_DOUBLE_EQ(line->x1(), 500);
    EXPECT_DOUBLE_EQ(line->y1(), 600 - 100 - 15);
    EXPECT_DOUBLE_EQ(line->y2(), 600 - 200 + 15);

    Bench one(100, 100);
    one.load(1, 1, [](int, int) { return 0; });
    one.renderer.setVisualizzaPrimoArrivo(1);
    auto *l1 = one.newLine();
    one.renderer.setLineaPrimoArrivo(1, l1);
    one.renderer.disegna();
    EXPECT_TRUE(l1->isVisible());
    EXPECT_DOUBLE_EQ(l1->y1(), 0);
    EXPECT_TRUE(one.isBlack(50, 0)); // the single sample is a single point
}
