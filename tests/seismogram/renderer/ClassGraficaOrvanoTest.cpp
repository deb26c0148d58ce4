// The renderer's state and draw cycle: ranges, per-channel state, the time
// window, the channel geometry, cursor, zoom line, arrows and the overlay.

#include "ModuleError.h"
#include "RendererTestBench.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using renderertest::Bench;

namespace {

// Channel c holds one sample of -half[c] (so its band is 2 half[c]) and zeros.
renderertest::SampleFunction bands(std::vector<int> half) {
    // Channels are numbered from 1, so channel c reads half[c - 1]; sample 3 is the only non-zero
    // sample.
    return [half](int c, int i) { return i == 3 ? -half[static_cast<size_t>(c - 1)] : 0; };
}

} // namespace

TEST(ClassGraficaOrvanoRanges, PerChannelLevelsAndGlobalMaximum) {
    struct Case {
        bool global;
        int level1, level2;
        double range1, range2;
    };
    // The bands are 1000 and 400. Level 1 halves a channel's range and -1 doubles it, so 400 at
    // level 1 gives 200 and 1000 at level -1 gives 2000. With the global range both channels take
    // the larger band, 1000, scaled in these cases by channel 1's level, so levels 1 and 0 give
    // 500 for both.
    const Case cases[] = {
        {false, 0, 1, 1000, 200},
        {true, 0, 1, 1000, 1000},
        {false, -1, 0, 2000, 400},
        {true, 1, 0, 500, 500},
    };
    for (const Case &c : cases) {
        Bench b(200, 100);
        b.load(2, 10, bands({500, 200}));
        b.renderer.setBandaGlobale(c.global);
        b.renderer.setCutZoom(1, c.level1);
        b.renderer.setCutZoom(2, c.level2);
        b.renderer.disegna();
        EXPECT_DOUBLE_EQ(b.renderer.bandarappresentata(1), c.range1);
        EXPECT_DOUBLE_EQ(b.renderer.bandarappresentata(2), c.range2);
    }
}

// A zero range draws no trace, and with the grid off every pixel stays white.
TEST(ClassGraficaOrvanoRanges, NoReferencesGiveAZeroGlobalRangeAndDrawNoTrace) {
    Bench b(200, 100);
    b.recording.setSps(1000);
    b.recording.initialize(2, 10); // references never computed: every Banda is 0
    b.renderer.setCanaliVisualizzati(2);
    b.renderer.setBandaGlobale(true);
    b.renderer.setVisualizzazioneGriglia(false);
    b.renderer.disegna();
    EXPECT_EQ(b.renderer.bandarappresentata(1), 0);
    EXPECT_EQ(b.renderer.bandarappresentata(2), 0);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_TRUE(b.isWhite(x, y)) << x << "," << y;
}

// Changing the recording's channel count asks once for new controls and resets the cut level,
// colour and range of channels 0 to 4. Channel 5 and label 11 are out of range and throw.
TEST(ClassGraficaOrvanoState, NewChannelCountResetsPerChannelStateAndAsksForControls) {
    Bench b(200, 100);
    b.load(3, 10, bands({5, 5, 5}));
    b.renderer.setCutZoom(2, 3);
    b.renderer.setChannelColor(2, Qt::red);
    auto *line = b.newLine();
    b.renderer.setLineaPrimoArrivo(2, line);
    QSignalSpy created(&b.renderer, &ClassGraficaOrvano::creaOggetti);
    b.recording.setNumerocanali(4);
    EXPECT_EQ(created.count(), 1);
    for (int c = 0; c <= 4; ++c) {
        EXPECT_EQ(b.renderer.cutZoom(c), 0);
        EXPECT_EQ(b.renderer.channelColor(c), QColor(Qt::black));
        EXPECT_EQ(b.renderer.bandarappresentata(c), 0);
    }
    EXPECT_THROW(b.renderer.cutZoom(5), ModuleError::RuntimeError);
    EXPECT_THROW(b.renderer.setEtichettaTempo(11, nullptr), ModuleError::RuntimeError);
}

// channelZoom 0 selects the global range and 1 the per-channel ranges; cutMode is read as a flag.
TEST(ClassGraficaOrvanoState, GlobalParametersFollowTheSettings) {
    ClassGraficaOrvano r;
    ClassGraficaOrvano::GlobalParameters s;
    s.channelZoom = 0;
    s.blackArea = -1;
    s.labelViewing = 1;
    s.channelsOnXAxis = false;
    s.cutMode = 0;
    s.pickViewing = 1;
    r.initializeGlobalParameters(s);
    EXPECT_TRUE(r.BandaGlobale());
    EXPECT_EQ(r.blackArea(), -1);
    EXPECT_EQ(r.visualizzaEtichette(), 1);
    EXPECT_FALSE(r.canaliSuAsseX());
    EXPECT_FALSE(r.cutMode());
    EXPECT_EQ(r.visualizzaPrimoArrivo(), 1);
    s.channelZoom = 1;
    s.cutMode = 1;
    r.initializeGlobalParameters(s);
    EXPECT_FALSE(r.BandaGlobale());
    EXPECT_TRUE(r.cutMode());
    EXPECT_EQ(r.versione(), QStringLiteral("classGraficaOrvano v.01.11 (23-04-2014)"));
}

TEST(ClassGraficaOrvanoTimeWindow, EndWidensToTwoSampleSteps) {
    struct Case {
        int samples;
        int32_t z1, z2;
        int32_t want1, want2;
    };
    // Two sample steps is the shortest window: an end closer than z1 + 2, or before z1, becomes z1
    // + 2. Near the end of a 500-sample recording the window is moved back to 498..500 instead.
    const Case cases[] = {
        {1000, 100, 100, 100, 102}, {1000, 100, 101, 100, 102}, {1000, 100, 250, 100, 250},
        {500, 499, 499, 498, 500},  {500, 500, 500, 498, 500},  {1000, 300, 5, 300, 302},
    };
    for (const Case &c : cases) {
        Bench b(100, 100);
        b.load(1, c.samples, bands({5}));
        b.renderer.setPointZoom1(c.z1);
        b.renderer.setPointZoom2(c.z2);
        EXPECT_EQ(b.renderer.pointZoom1(), c.want1) << c.z1 << " " << c.z2;
        EXPECT_EQ(b.renderer.pointZoom2(), c.want2) << c.z1 << " " << c.z2;
    }
    // Setting the end to -1 clears the window and keeps the start.
    Bench b(100, 100);
    b.load(1, 1000, bands({5}));
    b.renderer.setPointZoom1(77);
    b.renderer.setPointZoom2(-1);
    EXPECT_EQ(b.renderer.pointZoom1(), 77);
    EXPECT_EQ(b.renderer.pointZoom2(), -1);
}

// 12 channels over 1200 pixels make 100-pixel bands, so x = 150 is in the second band, or in
// channel 6 when channel 5 comes first. x = 0, x = width and y = height count as outside and give
// 0. Along Y the bands count up from the bottom: 6 bands of 100 pixels put y = 590 in channel 1
// and y = 10 in channel 6. A null picture gives 0.
TEST(ClassGraficaOrvanoGeometry, ChannelUnderAPointOfAnyPicture) {
    ClassGraficaOrvano r;
    PictureBox strip;
    strip.setScaleMode(PictureBox::vbPixels);
    strip.setPixelSize(1200, 600);
    r.setCanaliVisualizzati(12);
    EXPECT_EQ(r.calcChannelNumber(&strip, 150, 300), 2);
    EXPECT_EQ(r.calcChannelNumber(&strip, 0, 300), 0);
    EXPECT_EQ(r.calcChannelNumber(&strip, 1200, 300), 0);
    EXPECT_EQ(r.calcChannelNumber(&strip, 150, 600), 0);
    r.setPrimoCanale(5);
    EXPECT_EQ(r.calcChannelNumber(&strip, 150, 300), 6);
    r.setCanaliSuAsseX(false);
    r.setPrimoCanale(1);
    r.setCanaliVisualizzati(6);
    EXPECT_EQ(r.calcChannelNumber(&strip, 10, 590), 1);
    EXPECT_EQ(r.calcChannelNumber(&strip, 10, 10), 6);
    EXPECT_EQ(r.calcChannelNumber(nullptr, 10, 10), 0);
}

// With channel 3 first, channel 5 is the third shown band. Along X, 100-pixel bands put it at x =
// 200; along Y, 50-pixel bands put it 450 pixels from the top. Selecting emits aggiornaCanale
// once. A selection beyond the shown bands is kept but hides the cursor.
TEST(ClassGraficaOrvanoGeometry, CursorCoversTheSelectedBand) {
    for (bool onX : {true, false}) {
        Bench b(1200, 600);
        b.load(24, 100, bands(std::vector<int>(24, 50)));
        auto *cursor = b.newShape();
        b.renderer.setShpCursore(cursor);
        b.renderer.setCanaliSuAsseX(onX);
        b.renderer.setCanaliVisualizzati(12);
        b.renderer.setPrimoCanale(3);
        QSignalSpy update(&b.renderer, &ClassGraficaOrvano::aggiornaCanale);
        b.renderer.setSelectedPoint(5);
        EXPECT_EQ(update.count(), 1);
        EXPECT_TRUE(cursor->isVisible());
        if (onX) {
            EXPECT_DOUBLE_EQ(cursor->left(), 200);
            EXPECT_DOUBLE_EQ(cursor->top(), 0);
            EXPECT_DOUBLE_EQ(cursor->width(), 100);
            EXPECT_DOUBLE_EQ(cursor->height(), 600);
        } else {
            EXPECT_DOUBLE_EQ(cursor->left(), 0);
            EXPECT_DOUBLE_EQ(cursor->top(), 600 - 3 * 50);
            EXPECT_DOUBLE_EQ(cursor->width(), 1200);
            EXPECT_DOUBLE_EQ(cursor->height(), 50);
        }
        b.renderer.setSelectedPoint(15); // beyond p + cv - 1 = 14
        EXPECT_FALSE(cursor->isVisible());
        EXPECT_EQ(b.renderer.SelectedPoint(), 15);
    }
}

// Point 300 of 1000 samples gives y = 150 of 500 on X, with the line spanning the width, and x =
// 120 of 400 on Y, with the line spanning the height. Once both points are set the line stays
// hidden, even when the start is set again.
TEST(ClassGraficaOrvanoGeometry, ZoomLineOnlyBetweenTheTwoClicks) {
    for (bool onX : {true, false}) {
        Bench b(400, 500);
        b.load(2, 1000, bands({5, 5}));
        b.renderer.setCanaliSuAsseX(onX);
        auto *zoom = b.newLine();
        b.renderer.setLineaZoom(zoom);
        b.renderer.setPointZoom1(300);
        EXPECT_TRUE(zoom->isVisible());
        if (onX) {
            EXPECT_DOUBLE_EQ(zoom->y1(), 150);
            EXPECT_DOUBLE_EQ(zoom->y2(), 150);
            EXPECT_DOUBLE_EQ(zoom->x2(), 400);
        } else {
            EXPECT_DOUBLE_EQ(zoom->x1(), 120);
            EXPECT_DOUBLE_EQ(zoom->y2(), 500);
        }
        b.renderer.setPointZoom2(400);
        b.renderer.disegna();
        EXPECT_FALSE(zoom->isVisible());
        b.renderer.setPointZoom1(100); // a window is still set
        EXPECT_FALSE(zoom->isVisible());
    }
}

// The arrows are shown before drawing so the test can see that disegna hides each one.
TEST(ClassGraficaOrvanoCycle, EveryCycleHidesTheArrows) {
    Bench b(300, 200);
    b.load(4, 100, bands({5, 5, 5, 5}));
    ImageControl *arrows[4];
    for (auto *&a : arrows) {
        a = new ImageControl(ImageControl::arrowPicture(true), b.picture);
        a->show();
    }
    b.renderer.initGraphicControls(b.picture, nullptr, nullptr, arrows[0], arrows[1], arrows[2], arrows[3]);
    b.renderer.disegna();
    for (auto *a : arrows)
        EXPECT_TRUE(a->isHidden());
}

// Without a recording, disegna leaves the green background untouched.
TEST(ClassGraficaOrvanoCycle, NothingHappensWithoutARecordingOrWithoutSamples) {
    Bench b(100, 100);
    b.picture->setBackColor(Qt::green);
    b.renderer.setFileOrvano(nullptr);
    b.renderer.disegna();
    EXPECT_EQ(b.at(50, 50), QColor(Qt::green).rgb() & 0xFFFFFF);

    // A recording with channels but no samples raises no draw event; the picks
    // still run.
    b.renderer.setFileOrvano(&b.recording);
    b.recording.setNumerocanali(2);
    b.renderer.setCanaliVisualizzati(2);
    b.renderer.setVisualizzaPrimoArrivo(1);
    QSignalSpy update(&b.renderer, &ClassGraficaOrvano::aggiornaCanale);
    b.renderer.disegna();
    EXPECT_EQ(b.at(50, 50), QColor(Qt::green).rgb() & 0xFFFFFF);
    // Two shown channels give two aggiornaCanale emissions.
    EXPECT_EQ(update.count(), 2);
}

TEST(ClassGraficaOrvanoCycle, ProcessedOverlayIsWhiteAndOnlyWhenShown) {
    Bench b(200, 100);
    b.renderer.setWaveformBackColor(QColor(200, 200, 200));
    b.load(1, 101, [](int, int i) { return i == 0 ? -100 : 0; });
    ClassFileOrvano processed;
    processed.setSps(1000);
    processed.initialize(1, 101);
    auto s = processed.channelSamples(1);
    std::fill(s.begin(), s.end(), 50); // a quarter band right of the zero line
    b.renderer.setFileElaborato(&processed);
    b.renderer.setVisualizzazioneGriglia(false);
    b.renderer.disegna();
    // Until setVisualizzaElaborazione(true) is called, the processed recording is not drawn, and x
    // = 150 keeps the grey waveform background, 200 in each component.
    EXPECT_EQ(b.at(150, 50), 0xC8C8C8u);
    b.renderer.setVisualizzaElaborazione(true);
    b.renderer.disegna();
    // Drawn with the bound recording's mean (0) and range (200): x = 150.
    EXPECT_EQ(b.at(150, 50), 0xFFFFFFu);
    EXPECT_EQ(b.at(100, 50), 0u); // the trace itself is still there
}
