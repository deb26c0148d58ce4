// The velocity-spectrum tab without the window, on bare pictures: when the
// spectrum is computed (counted) and when only drawn again, the warning when it
// cannot be allocated, what the map, the labels and the colour strip show, the
// colour-scale clicks, the read-out, and the cursor marks on the section
// (pixel probes of the section as shown, overlays included).

#include "AnalysisFixture.h"

#include "AnalysisOverlays.h"
#include "ClassElaborationProgress.h"
#include "ModuleElaborazioniFormeDOnda.h"
#include "PictureBox.h"
#include "Vb.h"
#include "VelocitySpectrumPlot.h"
#include "VelocitySpectrumViewModel.h"

#include <QImage>
#include <cmath>

namespace {

// The map spans 100 to 5000 m/s across 490 px, which is 10 m/s per pixel. So 1500 m/s falls at x =
// (1500 - 100) / 10 = 140. Time runs over 500 rows, about 1 ms per row.
constexpr int kMapWidth = 490, kMapHeight = 500;

// Auto redraw keeps whatever was drawn in image(). The white background lets the white-pixel
// counts tell undrawn area apart from drawn area.
std::unique_ptr<PictureBox> picture(int w, int h) {
    auto p = std::make_unique<PictureBox>();
    p->setScaleMode(PictureBox::vbPixels);
    p->setAutoRedraw(true);
    p->setBackColor(Qt::white);
    p->setPixelSize(w, h);
    return p;
}

QColor colourOfIndex(int i) {
    const int32_t v = ModuleGraphic2::calcRGBColor(i);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

int countOf(const QImage &image, const QColor &colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

const QColor kCyan(0, 255, 255);

} // namespace

class SpectrumViewFixture : public AnalysisFixture {
protected:
    // Builds the five pictures at fixed sizes and creates the view model on the fixture's model.
    // It then attaches the pictures together with the overlays and replaces the computation with a
    // lambda the tests can control.
    VelocitySpectrumViewModel &openView(const Gather &g = Gather(), int language = 0) {
        open(g, language);
        map = picture(kMapWidth, kMapHeight);
        velocityLabels = picture(kMapWidth, 19);
        timeLabels = picture(58, kMapHeight);
        scale = picture(223, 19);
        section = picture(300, 400);
        spectrum = std::make_unique<VelocitySpectrumViewModel>(*model);
        overlays = std::make_unique<AnalysisOverlays>();
        spectrum->attach({map.get(), velocityLabels.get(), timeLabels.get(), scale.get(), section.get()},
                         *overlays);
        spectrum->setComputation([this](const ClassFileOrvano &r, const ClassVelocitySpectraParameters &p,
                                        bool allocateOnly, double &hi, double &lo,
                                        ModuleElaborazioniFormeDOnda::VelocitySpectrum &s,
                                        ClassElaborationProgress *progress) -> int32_t {
            // An allocation-only call is counted before the refusal check, so refused allocations
            // are counted too. A nonzero return is what the tests treat as a spectrum that cannot
            // be allocated.
            if (allocateOnly)
                ++trials;
            if (refuse)
                return 1;
            return ModuleElaborazioniFormeDOnda::velocitySpectra2(
                r, p.mode(), p.doUseAbsValue(), p.windowTime(), p.velocityLowestRange(),
                p.velocityHighestRange(), p.velocityStepRange(), p.timeStep(), allocateOnly, hi, lo, s, {},
                progress);
        });
        return *spectrum;
    }
    // The view model was built on *model, so it is destroyed before the base fixture's teardown.
    void TearDown() override {
        spectrum.reset();
        AnalysisFixture::TearDown();
    }
    // Where channel ch shows a sample on the section.
    QPoint pointOf(int channel, double sample) const {
        // The sample is rounded to the nearest index before the view maps it to section
        // coordinates. The result is then rounded to a pixel.
        double x = 0, y = 0;
        view->getPointFromChannelAndSample(channel, static_cast<int32_t>(std::nearbyint(sample)),
                                           gather->numerocanali(), gather->NumeroCampioni(),
                                           section->scaleWidth(), section->scaleHeight(), x, y);
        return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    }
    // Whether the section as shown is cyan at the centre of channel ch's mark
    // for a moveout curve (t0 s, v m/s), with offsets 10, 20, ... m.
    bool markAt(int channel, double t0, double v, bool flat = false) const {
        // Offsets are 10 m per channel and the moveout is t = sqrt(t0² + x²/v²). For channel 12
        // with t0 = 0.1 s and v = 400 m/s: x = 120, x/v = 0.3, so t = sqrt(0.01 + 0.09) ≈ 0.316 s,
        // which is sample 316 after ×1000. With flat set, the mark is looked for at t0 instead.
        const double x = 10.0 * channel;
        const double t = flat ? t0 : std::sqrt(t0 * t0 + x * x / (v * v));
        return section->composedImage().pixelColor(pointOf(channel, t * 1000.0)) == kCyan;
    }

    std::unique_ptr<PictureBox> map, velocityLabels, timeLabels, scale, section;
    std::unique_ptr<AnalysisOverlays> overlays;
    std::unique_ptr<VelocitySpectrumViewModel> spectrum;
    int trials = 0;
    bool refuse = false;
};

TEST_F(SpectrumViewFixture, ComputedOncePerChangeDrawnAgainOnRequest) {
    auto &s = openView();
    // Hidden and not forced: nothing at all.
    s.updateVelocitySpectra(false);
    EXPECT_EQ(s.computations(), 0);
    EXPECT_TRUE(model->isSpectrumToCompute());
    EXPECT_FALSE(s.isToDraw());
    // Forced while hidden: computed and kept, not drawn.
    s.updateVelocitySpectra(true);
    EXPECT_EQ(s.computations(), 1);
    EXPECT_EQ(s.drawings(), 0);
    EXPECT_TRUE(s.isToDraw());
    EXPECT_FALSE(model->isSpectrumToCompute());
    // Shown: drawn from what was kept.
    ASSERT_TRUE(s.tabChanged(VelocitySpectrumViewModel::kSpectrumTab));
    EXPECT_EQ(s.computations(), 1);
    EXPECT_EQ(s.drawings(), 1);
    // Resize, zoom, colour-scale click, pointer moves: drawn again or not at all, never computed.
    s.redraw();
    view->setZoom(100);
    view->setZoom(300);
    s.redraw();
    s.scaleMouseDown(Qt::LeftButton, 50, 5);
    for (int y = 10; y < 400; y += 37)
        s.mapMouseMove(200, y);
    // Redraws, zooms, a strip click and mouse moves never compute. Mouse moves also draw nothing,
    // so every drawing counted here comes from the other calls.
    EXPECT_EQ(s.computations(), 1);
    EXPECT_EQ(s.drawings(), 4);
    // A processing step, undo, new settings: computed again once each, when shown.
    ASSERT_TRUE(model->applyIagc(50));
    // The step is computed once: the first update clears the due flag, so the second update finds
    // nothing to do.
    s.updateVelocitySpectra(false);
    s.updateVelocitySpectra(false);
    EXPECT_EQ(s.computations(), 2);
    ASSERT_TRUE(s.tabChanged(0));
    model->undo();
    // The undo while hidden only marks the spectrum due. Choosing the tab performs the third
    // computation.
    s.updateVelocitySpectra(false);
    EXPECT_EQ(s.computations(), 2) << "hidden: the change waits for the tab";
    ASSERT_TRUE(s.tabChanged(VelocitySpectrumViewModel::kSpectrumTab));
    EXPECT_EQ(s.computations(), 3);
    ClassVelocitySpectraParameters p;
    p.initialize(2, 0.01, 0, 2000, 25, false, 0.002);
    ASSERT_TRUE(model->adoptSpectrumParameters(p));
    s.updateVelocitySpectra(false);
    EXPECT_EQ(s.computations(), 4);
    // The lowest velocity is given as 0, so the velocity axis starts at the step (25) rather than
    // at zero.
    EXPECT_EQ(s.velocitySpectrum().velocities().front(), 25) << "lowest 0 starts at the step";
    EXPECT_EQ(s.velocitySpectrum().times()[1], 3);
    // No "Elaboration" warning may appear at any point in the sequence.
    EXPECT_FALSE(dialogs.messageTexts().join(QString()).contains(QStringLiteral("Elaboration")));
}

TEST_F(SpectrumViewFixture, ASpectrumThatCannotBeAllocatedIsReported) {
    struct Case {
        int language;
        const char *text, *title;
    };
    for (const Case &c : {Case{0, "Elaboration not possible.", "Compute velocity spectrum"},
                          Case{1, "Elaborazione non possibile.", "Calcolo spettro di velocità"}}) {
        auto &s = openView(Gather(), c.language);
        dialogs.clear();
        // With refuse set, the tab change fails and tab 0 stays current. One exclamation box
        // appears, in the window's language, and nothing counts as computed.
        refuse = true;
        EXPECT_FALSE(s.tabChanged(VelocitySpectrumViewModel::kSpectrumTab));
        EXPECT_EQ(s.currentTab(), 0) << "the tab left stays current";
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(dialogs.shown()[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbExclamation);
        EXPECT_EQ(s.computations(), 0);
        EXPECT_FALSE(s.hasSpectrum());

        // With a spectrum kept, a failing recomputation keeps it and stays due.
        refuse = false;
        ASSERT_TRUE(s.tabChanged(VelocitySpectrumViewModel::kSpectrumTab));
        const double highest = s.highestEnergy();
        ASSERT_TRUE(model->applyIagc(40));
        refuse = true;
        dialogs.clear();
        // The recomputation fails, but the earlier spectrum and its energy stay in place. The
        // model still has the spectrum due, so the next successful update computes it, and only
        // successes are counted.
        s.updateVelocitySpectra(false);
        EXPECT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(s.highestEnergy(), highest);
        EXPECT_TRUE(model->isSpectrumToCompute());
        refuse = false;
        s.updateVelocitySpectra(false);
        EXPECT_EQ(s.computations(), 2);
        EXPECT_FALSE(model->isSpectrumToCompute());
        // The old view model is destroyed before the next openView replaces the pictures it is
        // attached to.
        spectrum.reset();
    }
}

TEST_F(SpectrumViewFixture, MapLabelsAndColourStrip) {
    auto &s = openView();
    ASSERT_TRUE(s.tabChanged(VelocitySpectrumViewModel::kSpectrumTab));
    ASSERT_TRUE(s.hasSpectrum());
    EXPECT_LE(s.lowestEnergy(), 0);
    EXPECT_GE(s.highestEnergy(), 0);
    EXPECT_EQ(s.lowestEnergyShown(), s.lowestEnergy());
    const QImage m = map->image();
    EXPECT_EQ(countOf(m, Qt::white), 0) << "every pixel is a cell";
    // The cell of 1500 m/s at 250 ms, 10 pixels wide from x = 140, a pixel row
    // (the 499 ms shown over 500 pixels).
    const int row = static_cast<int>(s.yOfTime(0.2505));
    auto colourAt1500 = [&] {
        const double e = s.velocitySpectrum().value(1500, 250);
        const double shown = s.lowestEnergyShown();
        return colourOfIndex(
            std::max(0, static_cast<int>(std::nearbyint((e - shown) * 1279 / (s.highestEnergy() - shown)))));
    };
    // x = 145 lies inside the 1500 m/s cell, which covers x = 140 to 149.
    EXPECT_EQ(m.pixelColor(145, row), colourAt1500());
    EXPECT_GT(m.width() * m.height() - countOf(velocityLabels->image(), Qt::white), 0);
    EXPECT_GT(m.width() * m.height() - countOf(timeLabels->image(), Qt::white), 0);
    // The strip: blue at the left end, magenta at the right, the marker at the bottom value.
    // (1280 colours over 223 pixels: each pixel shows the last colour starting in it.)
    const QImage strip = scale->image();
    const QColor left = strip.pixelColor(0, 10), right = strip.pixelColor(strip.width() - 1, 10),
                 middle = strip.pixelColor(strip.width() / 2, 10);
    EXPECT_TRUE(left.red() == 0 && left.green() < 10 && left.blue() == 255) << left.name().toStdString();
    EXPECT_TRUE(right.red() == 255 && right.green() == 0 && right.blue() > 245) << right.name().toStdString();
    // The colour at the middle of the strip has to fall in the green-yellow part of the palette.
    EXPECT_TRUE(middle.red() > 120 && middle.red() < 135 && middle.green() == 255 && middle.blue() == 0)
        << middle.name().toStdString();
    const OverlayLine *marker = overlays->findLine(QStringLiteral("lneSpectra"));
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->isVisible());
    // The marker sits at x = 0 while the shown bottom equals the lowest energy.
    EXPECT_DOUBLE_EQ(marker->x1(), 0);

    // A click at three quarters: the bottom moves there, more cells turn blue.
    const int blueBefore = countOf(m, colourOfIndex(0));
    const double x = scale->scaleWidth() * 0.75;
    EXPECT_EQ(
        s.scaleToolTip(x, 5),
        Vb::format(s.lowestEnergy() + 0.75 * (s.highestEnergy() - s.lowestEnergy()), QStringLiteral("0")));
    EXPECT_TRUE(s.scaleToolTip(0, 5).isEmpty()) << "only strictly inside";
    // A right click leaves the bottom where it is. A left click at fraction 0.75 moves the bottom
    // to lowest + 0.75 × range, and the marker moves to the click's x.
    s.scaleMouseDown(Qt::RightButton, x, 5);
    EXPECT_EQ(s.lowestEnergyShown(), s.lowestEnergy());
    s.scaleMouseDown(Qt::LeftButton, x, 5);
    EXPECT_DOUBLE_EQ(s.lowestEnergyShown(), s.lowestEnergy() + 0.75 * (s.highestEnergy() - s.lowestEnergy()));
    EXPECT_NEAR(marker->x1(), x, 1e-9);
    // Raising the bottom sends more cells to index 0, while the 1500 m/s cell still follows the
    // formula above.
    EXPECT_GT(countOf(map->image(), colourOfIndex(0)), blueBefore);
    EXPECT_EQ(map->image().pixelColor(145, row), colourAt1500());
}

TEST_F(SpectrumViewFixture, SilentSectionIsBlueWithoutMarker) {
    Gather g;
    auto &s = openView(g);
    // Every sample on its zero line.
    for (int16_t c = 1; c <= gather->numerocanali(); ++c)
        model->processedFile().setChannelSamples(c, std::vector<int32_t>(static_cast<size_t>(g.samples), 0));
    ASSERT_TRUE(s.tabChanged(VelocitySpectrumViewModel::kSpectrumTab));
    EXPECT_EQ(s.highestEnergy(), 0);
    EXPECT_EQ(s.lowestEnergy(), 0);
    const QImage m = map->image();
    const int blue = countOf(m, colourOfIndex(0));
    const int grid = countOf(m, QColor(0, 0, 128));
    // Every pixel is either index-0 blue or the (0, 0, 128) grid colour. The marker is hidden.
    EXPECT_EQ(blue + grid, m.width() * m.height());
    EXPECT_FALSE(overlays->findLine(QStringLiteral("lneSpectra"))->isVisible());
}

TEST_F(SpectrumViewFixture, ReadOutAndCursorMarks) {
    struct Case {
        int language;
        const char *time, *velocity;
    };
    for (const Case &c :
         {Case{0, "Time: 250ms", "Velocity: 1500"}, Case{1, "Tempo: 250ms", "Velocità: 1500"}}) {
        auto &s = openView(Gather(), c.language);
        ASSERT_TRUE(s.tabChanged(VelocitySpectrumViewModel::kSpectrumTab));
        const int drawings = s.drawings();
        // 100 .. 5000 m/s over 490 pixels, 500 ms over 500 pixels.
        s.mapMouseMove(140, 250);
        EXPECT_EQ(s.timeReadOut(), QString::fromUtf8(c.time));
        EXPECT_EQ(s.velocityReadOut(), QString::fromUtf8(c.velocity));
        EXPECT_EQ(s.cursorVelocity(), 1500);
        EXPECT_NEAR(s.cursorTime(), 0.25, 0.0015);
        EXPECT_EQ(s.drawings(), drawings) << "the pointer moves only the marks";
        // A move onto x = 0 is ignored because the edge is not inside. The cursor keeps 1500 m/s
        // from the earlier move.
        s.mapMouseMove(0, 250);
        EXPECT_EQ(s.cursorVelocity(), 1500) << "the edge is not inside";
        spectrum.reset();
    }

    auto &s = openView(Gather(), 0);
    ASSERT_TRUE(s.tabChanged(VelocitySpectrumViewModel::kSpectrumTab));
    const QImage before = section->composedImage();
    // Marks are drawn for 12 channels with 25 cyan pixels each. They live on the overlay only, so
    // the section image stays unchanged.
    s.drawNmo(0.1, 400);
    for (int ch : {1, 6, 12})
        EXPECT_TRUE(markAt(ch, 0.1, 400)) << "channel " << ch;
    EXPECT_FALSE(markAt(12, 0.1, 400, true)) << "the far channel's mark lies below t0";
    EXPECT_EQ(countOf(section->composedImage(), kCyan), 12 * 25);
    EXPECT_EQ(section->image(), before.copy()) << "the marks lie above the picture";
    // Hiding the cursor clears the marks and sets the cursor time to -1.
    s.hideCursor();
    EXPECT_EQ(countOf(section->composedImage(), kCyan), 0);
    EXPECT_EQ(s.cursorTime(), -1);
    // Leaving the tab hides them too.
    s.drawNmo(0.2, 2000);
    EXPECT_GT(countOf(section->composedImage(), kCyan), 0);
    // Leaving the tab clears the marks. Off the tab, drawNmo draws nothing.
    ASSERT_TRUE(s.tabChanged(0));
    EXPECT_EQ(countOf(section->composedImage(), kCyan), 0);
    s.drawNmo(0.2, 2000);
    EXPECT_EQ(countOf(section->composedImage(), kCyan), 0) << "only on the spectrum tab";

    // With the correction applied the marks are a row at t0.
    ASSERT_TRUE(s.tabChanged(VelocitySpectrumViewModel::kSpectrumTab));
    // Once the correction is applied, each channel's mark lies flat at t0.
    ASSERT_GT(model->addNewNmo(0.2, 1500), 0);
    ASSERT_TRUE(model->applyNmoCorrection());
    s.drawNmo(0.1, 400);
    for (int ch : {1, 6, 12})
        EXPECT_TRUE(markAt(ch, 0.1, 400, true)) << "channel " << ch;
}

TEST_F(SpectrumViewFixture, GeometryForThePickMarks) {
    auto &s = openView();
    ASSERT_TRUE(s.tabChanged(VelocitySpectrumViewModel::kSpectrumTab));
    EXPECT_DOUBLE_EQ(s.xOfVelocity(100), 0);
    EXPECT_DOUBLE_EQ(s.xOfVelocity(5000), kMapWidth);
    EXPECT_DOUBLE_EQ(s.xOfVelocity(1500), 140);
    // t2 is the time of the last sample shown; it maps to the bottom of the map.
    const double t2 = gather->getSampleTime(view->getLastSample(gather->NumeroCampioni()));
    EXPECT_DOUBLE_EQ(s.yOfTime(0), 0);
    EXPECT_DOUBLE_EQ(s.yOfTime(t2), kMapHeight);
    // Read back through the model's picking.
    EXPECT_EQ(model->getNmoVelocity(s.xOfVelocity(2300), kMapWidth), 2300);
    int drawn = 0;
    // Each redraw emits spectrumDrawn exactly once.
    QObject::connect(&s, &VelocitySpectrumViewModel::spectrumDrawn, [&] { ++drawn; });
    s.redraw();
    EXPECT_EQ(drawn, 1);
}
