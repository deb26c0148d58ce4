// The print page composed offscreen: the print copy and its renderer, the
// header values, the label columns of both layouts, the pick lines drawn into
// the picture, zoomed and grouped views, 1 to 255 channels, the placement of
// the page block on large and small printable areas, and pixel probes of the
// composed block.
#include "PrintFixture.h"

#include "FrmStampa.h"
#include "OverlayLine.h"

#include <QFontMetricsF>
#include <QLabel>
#include <algorithm>

using namespace printtest;

namespace {

// Fixture whose compose builds a print page from a viewer's drawing; the counting helpers probe
// the labels and pixels of the result.
class PrintPageTest : public PrintTest {
protected:
    // Points the page at the viewer's renderer, sets the note and the measure, and composes. The
    // language and measure codes are passed through as they are. Composition is expected to
    // succeed every time.
    std::unique_ptr<FrmStampa> compose(ViewerDrawing &v, int language = 0, int measure = 0,
                                       const QString &note = QStringLiteral("note")) {
        auto page = std::make_unique<FrmStampa>();
        page->initialize(language);
        page->GraficaOrvano = v.renderer.get();
        page->note = note;
        page->setMeasureToPrint(measure);
        page->compose();
        EXPECT_TRUE(page->isComposed());
        return page;
    }
    // Counts the labels that are not hidden, starting at entry 1 so that entry 0 of each label
    // vector is never counted.
    static int shownCount(const std::vector<QLabel *> &labels) {
        int n = 0;
        for (size_t i = 1; i < labels.size(); ++i)
            n += labels[i]->isHidden() ? 0 : 1;
        return n;
    }
    // Pixels of the picture that are not its white background.
    static int ink(const QImage &image, const QRect &area) {
        int n = 0;
        // The area is clipped to the image first, so rectangles reaching past it are safe to pass.
        const QRect r = area.intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += QColor(image.pixel(x, y)).lightness() < 200 ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(PrintPageTest, HeaderValues) {
    // Key=value lines separated by CRLF. The coordinates line shows that a value keeps any '='
    // after the first one, so its value is "x=1".
    ASSERT_TRUE(TextFile::writeBytes(surveyFile(),
                                     "Company name=Geo\r\nOperator name=Anna\r\nCustomer name=Comune\r\n"
                                     "Place of survey=Cava\r\nCoordinates of place=x=1\r\n"
                                     "Instrument name-model=Orvano\r\nOffset=5 m\r\n"));
    struct Case {
        int32_t sps;
        int32_t samples;
        QString name;
        const char *period, *length, *file;
    };
    // The period is a million over the rate in uS, e.g. 1e6/3000 = 333.333333333333uS. The length
    // is samples over rate, e.g. 300/3000 = 0.1 s, printed as 100ms. The file name is the last
    // part of either a backslash or a slash path.
    const Case cases[] = {
        {1000, 1000, QStringLiteral("C:\\Rilievi\\tiro 07.orv"), "1000uS (1000 SPS)", "1s", "tiro 07.orv"},
        {3000, 300, QStringLiteral("tiro.orv"), "333.333333333333uS (3000 SPS)", "100ms", "tiro.orv"},
        {250, 100, QStringLiteral("/data/rilievo/a.orv"), "4000uS (250 SPS)", "400ms", "a.orv"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sps);
        Shot s;
        s.channels = 3;
        s.sps = c.sps;
        s.samples = c.samples;
        s.name = c.name;
        ViewerDrawing v = makeViewer(s);
        // The note keeps its CRLF line break unchanged on the label.
        auto page = compose(v, 0, 0, QStringLiteral("first line\r\nsecond line"));
        EXPECT_EQ(page->lblPeriodo->text(), QString::fromUtf8(c.period));
        EXPECT_EQ(page->lblTemporegistrazione->text(), QString::fromUtf8(c.length));
        EXPECT_EQ(page->lblNomefile->text(), QString::fromUtf8(c.file));
        EXPECT_EQ(page->LblDitta->text(), QStringLiteral("Geo"));
        EXPECT_EQ(page->LblOperatore->text(), QStringLiteral("Anna"));
        EXPECT_EQ(page->lblCliente->text(), QStringLiteral("Comune"));
        EXPECT_EQ(page->lblLuogo->text(), QStringLiteral("Cava"));
        EXPECT_EQ(page->lblCoordinate->text(), QStringLiteral("x=1"));
        EXPECT_EQ(page->lblStrumento->text(), QStringLiteral("Orvano"));
        EXPECT_EQ(page->lblOffset->text(), QStringLiteral("5 m"));
        EXPECT_EQ(page->lblData->text(), QStringLiteral("05/03/2014"));
        EXPECT_EQ(page->lblOra->text(), QStringLiteral("14:07:09"));
        EXPECT_EQ(page->lblNote->text(), QStringLiteral("first line\r\nsecond line"));
        EXPECT_EQ(errorBoxes(), 0) << c.sps;
        // Recordings refuse a rate of 0 when read; a header that loses its
        // rate still prints, without period and length.
        page->printRecording()->setSps(0);
        // Refreshes only the header from the changed print recording, without composing the page
        // again.
        page->aggiornaIntestazione();
        EXPECT_EQ(page->lblPeriodo->text(), QStringLiteral("-"));
        EXPECT_EQ(page->lblTemporegistrazione->text(), QStringLiteral("-"));
        EXPECT_EQ(errorBoxes(), 0) << c.sps;
    }
}

TEST_F(PrintPageTest, CaptionsInBothLanguagesAndNoSurveyFile) {
    Shot s;
    s.channels = 2;
    ViewerDrawing v = makeViewer(s);
    // One viewer composed twice, so the two pages differ only in language.
    auto en = compose(v, 0);
    auto it = compose(v, 1);
    EXPECT_EQ(en->boxLabels[0]->text(), QStringLiteral("Company name:"));
    EXPECT_EQ(it->boxLabels[0]->text(), QStringLiteral("Nome ditta:"));
    // Entry 9 of the box captions is the sampling-period caption; entry 0 is the company caption.
    EXPECT_EQ(it->boxLabels[9]->text(), QStringLiteral("Periodo di campionamento:"));
    EXPECT_EQ(it->windowTitle(), QStringLiteral("Anteprima di stampa"));
    // No survey file was written in this test, so every header value from it stays empty without
    // raising an error.
    EXPECT_TRUE(it->LblDitta->text().isEmpty());
    EXPECT_TRUE(it->lblOffset->text().isEmpty());
}

TEST_F(PrintPageTest, LabelsOfEveryChannelAndTheTimeColumn) {
    Shot s;
    s.channels = 24;
    ViewerDrawing v = makeViewer(s);
    v.renderer->setVisualizzaEtichette(0); // switched off in the viewer: printed anyway
    // The picture's left edge on a page that was never composed, used below to check that
    // composing keeps the right edge in place.
    const int pictureLeft = FrmStampa().Picture1->x();
    for (const int measure : {0, 1, 3, 7}) {
        auto page = compose(v, 0, measure);
        // 24 channels give 25 entries in each per-channel vector, entry 0 included.
        ASSERT_EQ(page->LblCanale.size(), 25u);
        ASSERT_EQ(page->LblDistanza.size(), 25u);
        ASSERT_EQ(page->lneStampa.size(), 25u);
        ASSERT_EQ(page->LblTempo.size(), 11u);
        EXPECT_EQ(page->LblCanale[24]->text(), QStringLiteral("24"));
        // Expected texts for channel 2 per measure code: 0 gives 2.5m, 1 gives 1.25m, 3 gives
        // 7.62m, and 7 gives an empty text. The index expression maps 7 to entry 3 and 3 to entry
        // 2; codes 0 and 1 index themselves.
        const QString expected[] = {QStringLiteral("2.5m"), QStringLiteral("1.25m"), QStringLiteral("7.62m"),
                                    QString()};
        EXPECT_EQ(page->LblDistanza[2]->text(), expected[measure == 7 ? 3 : (measure == 3 ? 2 : measure)])
            << measure;
        // Eleven time labels divide the 1 s recording into tenths, so label 5 reads 500ms.
        EXPECT_EQ(page->LblTempo[0]->text(), QStringLiteral("0ms"));
        EXPECT_EQ(page->LblTempo[5]->text(), QStringLiteral("500ms"));
        EXPECT_EQ(page->LblTempo[10]->text(), QStringLiteral("1s"));
        // Time labels right-aligned in a column left of the picture, which
        // moved right and narrowed, its right edge kept.
        int column = 0;
        for (QLabel *l : page->LblTempo) {
            EXPECT_FALSE(l->isHidden());
            // The column's right edge is taken as the rightmost label end; every label must then
            // end within one pixel of it.
            column = std::max(column, l->x() + l->width());
        }
        for (QLabel *l : page->LblTempo)
            EXPECT_NEAR(l->x() + l->width(), column, 1);
        EXPECT_GT(page->Picture1->x(), column);
        EXPECT_NEAR(page->Picture1->x() - column, 9, 1) << "a quarter centimetre";
        // The right edge stays 718 pixels right of the uncomposed picture's left edge, so the
        // picture narrowed by the amount it moved.
        EXPECT_NEAR(page->Picture1->x() + page->Picture1->width(), pictureLeft + 718, 1);
        // Channel labels on the row above the picture, each over its band.
        EXPECT_GE(shownCount(page->LblCanale), 12);
        EXPECT_EQ(page->LblCanale[1]->y(), page->LblCanale[0]->y());
        EXPECT_LT(page->LblCanale[1]->x(), page->LblCanale[24]->x());
    }
}

TEST_F(PrintPageTest, DistanceLabelsThatWouldTouchAreLeftOut) {
    // 48 channels 2.5 m apart on the page's width: the texts of the distance
    // labels printed keep at least a blank between them ("5m7.5m10m" never
    // prints); those that would come closer are left out.
    Shot s;
    s.channels = 48;
    ViewerDrawing v = makeViewer(s);
    auto page = compose(v, 0, 0);
    std::vector<QLabel *> shown;
    for (size_t i = 1; i < page->LblDistanza.size(); ++i)
        if (!page->LblDistanza[i]->isHidden())
            shown.push_back(page->LblDistanza[i]);
    ASSERT_GE(shown.size(), 5u);
    std::sort(shown.begin(), shown.end(), [](QLabel *a, QLabel *b) { return a->x() < b->x(); });
    // The metrics of the label font measure the visible text inside each label.
    const QFontMetricsF fm(shown.front()->font());
    const double blank = fm.horizontalAdvance(QLatin1Char(' '));
    // Assumes each text is centred in its label, so its left end is half the label's spare width
    // in from the label's edge.
    auto textLeft = [&](QLabel *l) { return l->x() + (l->width() - fm.horizontalAdvance(l->text())) / 2; };
    auto textRight = [&](QLabel *l) { return textLeft(l) + fm.horizontalAdvance(l->text()); };
    // Neighbouring texts, sorted left to right, must be at least one blank apart; 0.5 pixel is
    // allowed for rounding.
    for (size_t k = 1; k < shown.size(); ++k)
        EXPECT_GE(textLeft(shown[k]) - textRight(shown[k - 1]), blank - 0.5)
            << shown[k - 1]->text().toStdString() << " and " << shown[k]->text().toStdString();
}

TEST_F(PrintPageTest, ChannelsOnTheYAxisPutTheChannelLabelsInAColumn) {
    Shot s;
    s.channels = 12;
    ViewerDrawing v = makeViewer(s);
    // Channels along the vertical axis instead of the horizontal one.
    v.renderer->setCanaliSuAsseX(false);
    auto page = compose(v, 0, 3);
    int column = 0;
    for (int i = 1; i <= 12; ++i)
        for (QLabel *l :
             {page->LblCanale[static_cast<size_t>(i)], page->LblDistanza[static_cast<size_t>(i)]}) {
            EXPECT_FALSE(l->isHidden()) << i;
            // The column is as wide as the widest channel or distance label.
            column = std::max(column, l->width());
        }
    // The column ends 9 pixels left of the picture, the same gap as the time column in the
    // horizontal layout.
    const int left = page->Picture1->x() - column - 9;
    for (int i = 1; i <= 12; ++i) {
        QLabel *l = page->LblCanale[static_cast<size_t>(i)];
        // Each channel label is centred in that column, within 1.5 pixels.
        EXPECT_NEAR(l->x() + l->width() / 2.0, left + column / 2.0, 1.5) << i;
    }
    // Channel 1 at the bottom.
    EXPECT_GT(page->LblCanale[1]->y(), page->LblCanale[12]->y());
    // The time labels move to the row of distance label 0 and run from left to right.
    for (QLabel *l : page->LblTempo)
        EXPECT_EQ(l->y(), page->LblDistanza[0]->y());
    EXPECT_LT(page->LblTempo[0]->x(), page->LblTempo[10]->x());
}

TEST_F(PrintPageTest, GroupedAndZoomedViewsPrintWhatTheViewerShows) {
    Shot s;
    s.channels = 24;
    ViewerDrawing v = makeViewer(s);
    // The viewer shows channels 13 to 24, zoomed to points 200..400, with a cut zoom of 2 on
    // channel 14.
    v.renderer->setPrimoCanale(13);
    v.renderer->setCanaliVisualizzati(12);
    v.renderer->setPointZoom1(200);
    v.renderer->setPointZoom2(400);
    v.renderer->setCutZoom(14, 2);
    auto page = compose(v);
    // The print renderer must carry each of these settings over from the viewer's renderer.
    ClassGraficaOrvano *r = page->printRenderer();
    EXPECT_EQ(r->primoCanale(), 13);
    EXPECT_EQ(r->canaliVisualizzati(), 12);
    EXPECT_EQ(r->pointZoom1(), 200);
    EXPECT_EQ(r->pointZoom2(), 400);
    EXPECT_EQ(r->cutZoom(14), 2);
    // Channels 1 to 12 lie outside the view, so their labels are hidden and exactly 12 others
    // show.
    for (int i = 1; i <= 12; ++i)
        EXPECT_TRUE(page->LblCanale[static_cast<size_t>(i)]->isHidden()) << i;
    EXPECT_EQ(shownCount(page->LblCanale), 12);
    // The time labels still divide the whole recording.
    EXPECT_EQ(page->LblTempo[10]->text(), QStringLiteral("1s"));
    // The viewer's own objects are untouched.
    EXPECT_EQ(v.renderer->primoCanale(), 13);
    // The page prints from its own copy of the recording, not the viewer's.
    EXPECT_NE(page->printRecording(), v.recording.get());
}

TEST_F(PrintPageTest, PickLinesBecomeDrawingWhereTheRendererShowsThem) {
    Shot s;
    s.channels = 4;
    s.samples = 1000;
    // Picks at samples 200, 400 and 600 for channels 1 to 3, and 900 for channel 4.
    s.pick = [](int c) { return c == 4 ? 900.0 : 200.0 * c; };
    ViewerDrawing v = makeViewer(s);
    v.renderer->setPointZoom1(0);
    v.renderer->setPointZoom2(800); // channel 4's pick lies outside
    v.renderer->setVisualizzaPrimoArrivo(0);
    // The same view composed without and with first arrivals, so the pictures differ only in the
    // pick lines.
    auto without = compose(v);
    v.renderer->setVisualizzaPrimoArrivo(1);
    auto with = compose(v);
    // Pick lines must be drawn into the picture; no line control may stay visible on the page.
    for (const auto &line : with->lneStampa)
        EXPECT_FALSE(line->isVisible()) << "a line control is left on the page";
    const QImage b = with->Picture1->image(), c = without->Picture1->image();
    ASSERT_EQ(b.size(), c.size());
    // Each of the 4 channels owns a quarter of the picture's width.
    const double h = with->Picture1->scaleHeight(), bandWidth = with->Picture1->scaleWidth() / 4;
    for (int band = 0; band < 4; ++band) {
        // Row of the pick 200*(band+1) in the 0..799 window, e.g. band 0 at 200/799 of the height.
        const int y = static_cast<int>(std::lround(h * 200.0 * (band + 1) / 799.0));
        int differing = 0;
        // One row above and below is compared too, so a line drawn one pixel off still counts.
        for (int x = static_cast<int>(band * bandWidth); x < static_cast<int>((band + 1) * bandWidth); ++x)
            for (int dy = -1; dy <= 1; ++dy)
                if (y + dy >= 0 && y + dy < c.height() && c.pixel(x, y + dy) != b.pixel(x, y + dy))
                    ++differing;
        // In bands 0 to 2 more than half the band's columns must change. In band 3, whose pick at
        // 900 lies outside the window, nothing may change.
        if (band < 3)
            EXPECT_GT(differing, bandWidth / 2) << "no pick line drawn in band " << band;
        else
            EXPECT_EQ(differing, 0) << "the hidden pick of channel 4 was drawn";
    }
}

TEST_F(PrintPageTest, OneTo255Channels) {
    // The lowest, an ordinary and the highest channel count.
    for (const int n : {1, 24, 255}) {
        Shot s;
        s.channels = n;
        s.samples = 500;
        ViewerDrawing v = makeViewer(s);
        auto page = compose(v);
        EXPECT_EQ(page->LblCanale.size(), static_cast<size_t>(n + 1));
        EXPECT_EQ(page->printRecording()->numerocanali(), n);
        const QImage block = page->blockImage();
        // When ORVANO_KEEP_PAGE is set, the 24-channel block is saved to the path it names so it
        // can be looked at.
        if (n == 24 && qEnvironmentVariableIsSet("ORVANO_KEEP_PAGE"))
            block.save(qEnvironmentVariable("ORVANO_KEEP_PAGE"));
        // The picture is inset by 2 pixels so that its frame alone cannot count as traces.
        const QRect picture = page->Picture1->geometry().adjusted(2, 2, -2, -2);
        EXPECT_GT(ink(block, picture), picture.width() / 2) << n << ": no traces in the seismogram area";
        // Every caption must put more ink pixels into its box than the box is wide.
        for (QLabel *box : page->boxLabels)
            EXPECT_GT(ink(block, box->geometry()), box->width())
                << n << ": no ink in " << box->text().toStdString();
        EXPECT_EQ(errorBoxes(), 0) << n;
    }
}

TEST_F(PrintPageTest, TheBlockIsCentredAtItsSizeOrScaledDownToFit) {
    struct Case {
        const char *what;
        QRectF area;
        double dpi;
        bool scaled;
    };
    // At 600 dpi the block's own width is 11040/1440*600 = 4600 and its height 6481.25, which fits
    // A4. At 300 dpi it is 2300 by 3240.6, which fits A4 but is taller than letter's 3150, so
    // letter is scaled. A5's 3300 width is narrower than 4600, so A5 is scaled as well.
    const Case cases[] = {
        {"A4 at 600 dpi, 1/4 inch margins", QRectF(0, 0, 4660, 6716), 600, false},
        {"A4 at 300 dpi, 1/8 inch margins", QRectF(0, 0, 2405, 3433), 300, false},
        {"letter at 300 dpi, 1/4 inch margins", QRectF(0, 0, 2400, 3150), 300, true},
        {"A5 at 600 dpi", QRectF(0, 0, 3300, 4760), 600, true},
        {"a wide, low area", QRectF(10, 20, 8000, 2000), 600, true},
    };
    for (const Case &c : cases) {
        // Takes the printable area and the dots per inch, and gives the rectangle the page block
        // is drawn into.
        const QRectF r = FrmStampa::blockPlacement(c.area, c.dpi);
        EXPECT_NEAR(r.center().x(), c.area.center().x(), 1e-6) << c.what;
        EXPECT_NEAR(r.center().y(), c.area.center().y(), 1e-6) << c.what;
        // The shape is kept in every case, even when the block is scaled.
        EXPECT_NEAR(r.width() / r.height(), 11040.0 / 15555.0, 1e-9) << c.what;
        // 1e-6 is allowed on each side for floating rounding.
        EXPECT_TRUE(c.area.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(r)) << c.what;
        if (!c.scaled)
            EXPECT_NEAR(r.width(), 11040.0 / 1440 * c.dpi, 1e-6) << c.what << ": not at its physical size";
        else
            EXPECT_TRUE(std::abs(r.width() - c.area.width()) < 1e-6 ||
                        std::abs(r.height() - c.area.height()) < 1e-6)
                << c.what;
    }
}
