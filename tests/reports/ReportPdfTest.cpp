// The PLOV and ZUL reports built from analyses made in memory, checked from
// outside with the PDF tools (pdfinfo, qpdf, pypdf, pdfimages, pdftoppm,
// pdftotext) by check_report_pdf.py, and from inside through what the writer
// was asked to place.
#include "ReportFixture.h"

#include "CaseGuard.h"
#include "PictureBox.h"
#include "ProcessProgress.h"
#include "TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <algorithm>

using namespace reporttest;

namespace {

using Boxes = std::vector<std::vector<QRectF>>;

// The boxes of every page in placing order, headers and footers last.
Boxes plovBoxes(bool photo, bool spectrum, QSizeF photoSize = {}) {
    // The expected PLOV layout in millimetres, six pages, each box as x, y, width, height.
    // expectBoxes compares box by box in order, so the order of the push_back calls here must
    // match the order in which the writer places blocks. The content spans x = 20 to 277, a 257 mm
    // band, and y = 30 to 180. That leaves room for the header at y = 20 and the footer at y =
    // 180.
    Boxes b(6);
    b[0] = {{20, 30, 257, 150}};
    // Page 2 holds a full-width block and a 50 x 95 block at (20, 85). With a photo, the fitted
    // photo box at (135, 85) follows, then its 80 x 10 caption box at y = 170.
    b[1] = {{20, 30, 257, 55}, {20, 85, 50, 95}};
    if (photo) {
        b[1].push_back({135, 85, photoSize.width(), photoSize.height()});
        b[1].push_back({135, 170, 80, 10});
    }
    b[2] = {{20, 30, 257, 150}};
    // Page 4 holds section columns 55.75 mm wide with 5 mm gaps: 39 + 55.75 + 5 = 99.75, then
    // 160.5, then 221.25, and 221.25 + 55.75 = 277 reaches the band's right edge. Next come the
    // two 10 mm label rows above the first two columns at y = 30, then the 14 mm strip at x = 20.
    b[3] = {{39, 40, 55.75, 140},
            {99.75, 40, 55.75, 140},
            {39, 30, 55.75, 10},
            {99.75, 30, 55.75, 10},
            {20, 40, 14, 140}};
    // The third and fourth columns are placed only with a spectrum. Their label rows at 160.5 and
    // 221.25 are placed either way, after them.
    if (spectrum) {
        b[3].push_back({160.5, 40, 55.75, 140});
        b[3].push_back({221.25, 40, 55.75, 140});
    }
    b[3].push_back({160.5, 30, 55.75, 10});
    b[3].push_back({221.25, 30, 55.75, 10});
    // Page 5 has nine boxes. Exactly two of them, at x = 90 and x = 215, are 48 x 10 label rows at
    // y = 30; the depth-label test picks its rows by that y and height.
    b[4] = {{20, 40, 14, 140},  {38, 40, 48, 140}, {90, 30, 48, 10},   {90, 40, 48, 140}, {142, 40, 17, 140},
            {163, 40, 48, 140}, {215, 30, 48, 10}, {215, 40, 48, 140}, {267, 40, 10, 140}};
    b[5] = {{20, 30, 257, 115}, {20, 150, 257, 20}};
    // The header and footer close every page, so each page's header sits at index size() - 2 and
    // its footer at back(), and the tests index on that.
    for (auto &page : b) {
        page.push_back({20, 20, 257, 10});
        page.push_back({20, 180, 257, 10});
    }
    return b;
}

// The expected ZUL layout in millimetres, three pages. Page 1 is a 170 mm survey block; with a
// photo, the photo box at (192, 60) and an 85 x 10 caption box at y = 155 follow it.
Boxes zulBoxes(bool photo, QSizeF photoSize = {}) {
    Boxes b(3);
    b[0] = {{20, 30, 170, 150}};
    if (photo) {
        b[0].push_back({192, 60, photoSize.width(), photoSize.height()});
        b[0].push_back({192, 155, 85, 10});
    }
    // Page 2 reuses the PLOV page 5. That page ends in the header and footer boxes that plovBoxes
    // appended, making 11 boxes, so resize(9) drops those two before this function appends its
    // own.
    b[1] = plovBoxes(false, false)[4];
    b[1].resize(9);
    // Page 3 holds a 100 mm block, a 10 mm band, and the 20 mm final-note block at y = 150, which
    // the long-note test finds at index size() - 3.
    b[2] = {{20, 30, 257, 100}, {20, 135, 257, 10}, {20, 150, 257, 20}};
    for (auto &page : b) {
        page.push_back({20, 20, 257, 10});
        page.push_back({20, 180, 257, 10});
    }
    return b;
}

// Every box that was placed, page by page, in placing order.
Boxes placedBoxes(const PlacedPages &placed) {
    // Keeps only each placement's box, so the placed layout and the expected one can be compared
    // with expectBoxes or written as JSON.
    Boxes out;
    for (const auto &page : placed.pages) {
        out.emplace_back();
        for (const auto &p : page)
            out.back().push_back(p.box);
    }
    return out;
}

// The page count and each page's box count are asserted first, so the indexing below stays in
// range; a fatal failure here ends only this helper. Positions must match to 1e-9. Sizes get 1e-6,
// because photo sizes are computed from pixels, for example 300 * 15 / 56.7 = 79.365... mm.
// Messages give pages counted from 1 and blocks from 0.
void expectBoxes(const Boxes &actual, const Boxes &expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t p = 0; p < actual.size(); ++p) {
        ASSERT_EQ(actual[p].size(), expected[p].size()) << "page " << p + 1;
        for (size_t i = 0; i < actual[p].size(); ++i) {
            const QRectF a = actual[p][i], e = expected[p][i];
            EXPECT_NEAR(a.x(), e.x(), 1e-9) << "page " << p + 1 << " block " << i;
            EXPECT_NEAR(a.y(), e.y(), 1e-9) << "page " << p + 1 << " block " << i;
            EXPECT_NEAR(a.width(), e.width(), 1e-6) << "page " << p + 1 << " block " << i;
            EXPECT_NEAR(a.height(), e.height(), 1e-6) << "page " << p + 1 << " block " << i;
        }
    }
}

// Each page becomes an array of [x, y, width, height] arrays, in the same order as the layout.
QJsonArray toJson(const Boxes &boxes) {
    QJsonArray pages;
    for (const auto &page : boxes) {
        QJsonArray list;
        for (const QRectF &r : page)
            list.append(QJsonArray{r.x(), r.y(), r.width(), r.height()});
        pages.append(list);
    }
    return pages;
}

// Runs the outside checks; the report of the script on failure.
void checkFromOutside(const QString &pdf, const Boxes &boxes, const QJsonObject &more = {}) {
    // The "pages" and "boxes" keys are written after copying `more`, so they override any keys of
    // the same name in it. The layout goes to the PDF's name plus ".json", beside the PDF, and its
    // path is handed to the script.
    QJsonObject layout = more;
    layout[QStringLiteral("pages")] = static_cast<int>(boxes.size());
    layout[QStringLiteral("boxes")] = toJson(boxes);
    const QString layoutFile = pdf + QStringLiteral(".json");
    QFile f(layoutFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(layout).toJson());
    f.close();
    QProcess p;
    // With the channels merged, readAll below returns the script's standard output and error
    // together for the failure message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(REPORTS_PDF_CHECK), pdf, layoutFile});
    ASSERT_TRUE(p.waitForStarted(60000)) << p.errorString().toStdString();
    // The script renders every page several times with the tools it runs: on a
    // loaded machine it is waited for while it makes progress, not for a fixed
    // time on the wall clock (a quiet machine checks a report in a few seconds
    // of processor time).
    testsupport::ProcessProgress progress(p.processId());
    // Polls in 100 ms slices. Each slice where the script advanced counts as progress of the test
    // case. Once the progress tracker reports it exhausted, the script is killed, and the case
    // fails with the tracker's reason.
    while (!p.waitForFinished(100) && p.state() != QProcess::NotRunning) {
        const bool exhausted = progress.exhausted(120000, 120000);
        if (progress.advanced())
            testsupport::caseMadeProgress();
        if (exhausted) {
            p.kill();
            p.waitForFinished(5000);
            FAIL() << "the outside check of " << pdf.toStdString() << ": " << progress.why().toStdString();
        }
    }
    // A crash fails fatally. A non-zero exit only fails the expectation, and it prints the
    // script's report.
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    // The reports to look at, when asked for.
    const QString artefacts = qEnvironmentVariable("ORVANO_REPORT_ARTEFACTS");
    if (!artefacts.isEmpty()) {
        QDir().mkpath(artefacts);
        const QString copy = QDir(artefacts).filePath(QFileInfo(pdf).fileName());
        // QFile::copy does not overwrite an existing file, so the copy from an earlier run is
        // removed first.
        QFile::remove(copy);
        QFile::copy(pdf, copy);
    }
}

// Every test gets a fresh canvas and label holder, and a writer factory that records each
// placement and image into `placed` instead of relying only on the file. The factory captures
// `this`, so `placed` is the fixture's own member, which lives for the whole test. The base SetUp
// runs first so the fixture's home and report support exist before the factory is set.
class ReportPdf : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        canvas = std::make_unique<PictureBox>();
        holder = std::make_unique<QLabel>();
        // Several tests check that building a report leaves this flag set.
        holder->setScaledContents(true);
        ModulePdf::setPdfWriterFactory([this] { return std::make_unique<KeepingPdfWriter>(&placed); });
    }
    // Every report is written into the test's home folder under the given name.
    QString pdf(const QString &name) const { return home.file(name); }

    std::unique_ptr<PictureBox> canvas;
    std::unique_ptr<QLabel> holder;
    PlacedPages placed;
    testsupport::ScriptedDialogs dialogs;
};

} // namespace

// A default analysis with a 300 x 150 photo and a caption. The report must build without any
// dialog, and the layout is checked both from the recorded placements and by the outside script.
TEST_F(ReportPdf, PlovReportOfACmpSectionWithPhotoSpectrumAndPicks) {
    makeReport({});
    const QString photo = writePhoto(home.path(), QStringLiteral("quarry.jpg"), "jpg", 300, 150);
    CurrentReport::get()->setPhoto(photo);
    CurrentReport::get()->setCaption(QStringLiteral("The quarry face"));
    const QString file = pdf(QStringLiteral("plov en.pdf"));
    ASSERT_TRUE(ModulePdf::createPLOVReport(file, canvas.get(), holder.get(), 0));
    EXPECT_TRUE(dialogs.shown().empty());
    // 300 x 150 pixels are 79.4 x 39.7 mm at 15 twips a pixel: they fit the 80 mm box.
    const QSizeF photoSize(300 * 15 / 56.7, 150 * 15 / 56.7);
    expectBoxes(placedBoxes(placed), plovBoxes(true, true, photoSize));
    EXPECT_TRUE(holder->hasScaledContents());
    // The script is told that page 4 carries the spectrum and that it is present.
    checkFromOutside(file, plovBoxes(true, true, photoSize),
                     {{QStringLiteral("spectrum_page"), 4}, {QStringLiteral("spectrum_present"), true}});
}

// The same report is built with handedOver off and on. In both cases the script gets the two
// section columns of page 4 with the analysis's channel count, to compare the drawn sections
// against them.
TEST_F(ReportPdf, PlovSectionsAreDrawnAsTheWindowShowsThem) {
    struct Case {
        const char *name;
        bool handedOver;
    };
    for (const Case &c : {Case{"plov sections.pdf", false}, Case{"plov handed over.pdf", true}}) {
        SCOPED_TRACE(c.name);
        Analysis a;
        a.handedOver = c.handedOver;
        makeReport(a);
        const QString file = pdf(QString::fromUtf8(c.name));
        ASSERT_TRUE(ModulePdf::createPLOVReport(file, canvas.get(), holder.get(), 0));
        const QJsonArray sections{
            QJsonObject{{QStringLiteral("page"), 4},
                        {QStringLiteral("box"), QJsonArray{39, 40, 55.75, 140}},
                        {QStringLiteral("channels"), a.channels}},
            QJsonObject{{QStringLiteral("page"), 4},
                        {QStringLiteral("box"), QJsonArray{99.75, 40, 55.75, 140}},
                        {QStringLiteral("channels"), a.channels}},
        };
        checkFromOutside(file, plovBoxes(false, true),
                         {{QStringLiteral("spectrum_page"), 4},
                          {QStringLiteral("spectrum_present"), true},
                          {QStringLiteral("sections"), sections}});
    }
}

namespace {

// The leftmost dark column of the right-aligned page text of a header image,
// in millimetres: 257 less the text's width.
double pageTextLeft(const QImage &header) {
    // Scans columns from 200 mm rightwards and, in each column, every row; the first pixel darker
    // than mid-grey gives the result. The image width is taken to span 257 mm: a 2024-pixel header
    // gives 7.88 px per mm, and a hit at x = 1970 gives 250.0 mm. With no ink it returns 257, the
    // band's right edge.
    const double perMm = header.width() / 257.0;
    for (int x = static_cast<int>(200 * perMm); x < header.width(); ++x)
        for (int y = 0; y < header.height(); ++y)
            if (qGray(header.pixel(x, y)) < 128)
                return x / perMm;
    return 257;
}

// Sets up a scratch canvas the way a header image is prepared: 257 x 10 mm, font size 12, both
// flags off. The right-aligned text then starts at 257 less its measured width.
double expectedPageTextLeft(const QString &text) {
    PictureBox box;
    ModulePdf::prepareCanvas(&box);
    ModulePdf::setPictureDimensions(257, 10, &box);
    ModulePdf::setFont(&box, 12, false, false);
    return 257 - box.textWidth(text);
}

} // namespace

TEST_F(ReportPdf, PlovReportsInBothLanguagesWithAndWithoutTheirData) {
    struct Case {
        const char *name;
        int16_t language;
        bool photo, spectrum, picks;
    };
    // Language 1 gives the Italian texts, "Pagina" instead of "Page". Each case drops a different
    // combination of photo, spectrum and picks.
    const Case cases[] = {
        {"plov it.pdf", 1, false, true, true},
        {"plov no spectrum.pdf", 0, false, false, true},
        {"plov no picks.pdf", 1, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Analysis a;
        a.spectrum = c.spectrum;
        a.picks = c.picks;
        makeReport(a);
        QSizeF photoSize;
        if (c.photo) {
            CurrentReport::get()->setPhoto(writePhoto(home.path(), QStringLiteral("p.bmp"), "bmp", 151, 113));
            // 151 x 113 pixels are 39.95 x 29.89 mm, inside the 80 mm box, so the size is kept.
            photoSize = QSizeF(151 * 15 / 56.7, 113 * 15 / 56.7);
        }
        const QString file = pdf(QString::fromUtf8(c.name));
        ASSERT_TRUE(ModulePdf::createPLOVReport(file, canvas.get(), holder.get(), c.language));
        const Boxes boxes = plovBoxes(c.photo, c.spectrum, photoSize);
        expectBoxes(placedBoxes(placed), boxes);
        // Page texts, right-aligned at the end of the header band.
        for (size_t p = 0; p < placed.pages.size(); ++p) {
            // The header is the second-last placement of its page. Handles count from 1, so handle
            // - 1 indexes placed.images.
            const auto &header = placed.pages[p][placed.pages[p].size() - 2];
            // For example, page 2 of the Italian report reads "Pagina 2/6"; its measured left edge
            // may differ from the computed one by 0.6 mm.
            const QString text = QStringLiteral("%1 %2/6").arg(c.language ? "Pagina" : "Page").arg(p + 1);
            EXPECT_NEAR(pageTextLeft(placed.images[static_cast<size_t>(header.handle - 1)]),
                        expectedPageTextLeft(text), 0.6)
                << text.toStdString();
        }
        checkFromOutside(
            file, boxes,
            {{QStringLiteral("spectrum_page"), 4}, {QStringLiteral("spectrum_present"), c.spectrum}});
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ReportPdf, ZulReportsInBothLanguages) {
    struct Case {
        const char *name;
        int16_t language;
        bool photo;
    };
    // English with a photo, Italian without. Every page must be numbered out of 3.
    const Case cases[] = {{"zul en.pdf", 0, true}, {"zul it.pdf", 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Analysis a;
        a.plov = false;
        makeReport(a);
        QSizeF photoSize;
        if (c.photo) {
            CurrentReport::get()->setPhoto(writePhoto(home.path(), QStringLiteral("p.gif"), "gif", 640, 320));
            // 640 x 320 pixels are 169.3 x 84.7 mm: halved into the 85 mm box.
            photoSize = QSizeF(85, 85.0 / 2);
        }
        const QString file = pdf(QString::fromUtf8(c.name));
        ASSERT_TRUE(ModulePdf::createZULReport(file, canvas.get(), holder.get(), c.language));
        const Boxes boxes = zulBoxes(c.photo, photoSize);
        expectBoxes(placedBoxes(placed), boxes);
        for (size_t p = 0; p < placed.pages.size(); ++p) {
            const auto &header = placed.pages[p][placed.pages[p].size() - 2];
            const QString text = QStringLiteral("%1 %2/3").arg(c.language ? "Pagina" : "Page").arg(p + 1);
            EXPECT_NEAR(pageTextLeft(placed.images[static_cast<size_t>(header.handle - 1)]),
                        expectedPageTextLeft(text), 0.6);
        }
        checkFromOutside(file, boxes);
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

// Each photo must land at (135, 85) on page 2 and keep its aspect ratio. It shrinks only when it
// exceeds the 80 mm box and is never enlarged. For example, 900 x 225 pixels are 238 x 59.5 mm,
// and scaling by 80 / 238 gives 80 x 20. 100 x 50 pixels are 26.5 x 13.2 mm and stay so.
TEST_F(ReportPdf, PhotosAreFittedIntoTheirBoxWithoutEnlarging) {
    struct Case {
        const char *file, *format;
        int width, height;
        QSizeF mm;
    };
    const double px = 15 / 56.7; // millimetres of a pixel at 15 twips
    const Case cases[] = {
        {"small.bmp", "bmp", 100, 50, {100 * px, 50 * px}},
        {"wide.bmp", "bmp", 900, 225, {80, 20}},
        {"tall.gif", "gif", 225, 900, {20, 80}},
        {"small.gif", "gif", 60, 90, {60 * px, 90 * px}},
        {"wide.jpg", "jpg", 800, 400, {80, 40}},
        {"tall.jpg", "jpg", 400, 800, {40, 80}},
        {"dense.jpg", "jpg", 2400, 1200, {80, 40}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // A small analysis for each case, since only the photo's placement is checked.
        Analysis small;
        small.channels = 4;
        small.samples = 200;
        makeReport(small);
        const QString photo = writePhoto(home.path(), QString::fromUtf8(c.file), c.format, c.width, c.height);
        ASSERT_FALSE(photo.isEmpty());
        CurrentReport::get()->setPhoto(photo);
        ASSERT_TRUE(
            ModulePdf::createPLOVReport(pdf(QStringLiteral("photo.pdf")), canvas.get(), holder.get(), 0));
        // The photo is the third block of page 2, after the full-width block and the 50 x 95
        // block.
        const auto &placement = placed.pages[1][2];
        EXPECT_NEAR(placement.box.x(), 135, 1e-9);
        EXPECT_NEAR(placement.box.y(), 85, 1e-9);
        EXPECT_NEAR(placement.box.width(), c.mm.width(), 1e-6);
        EXPECT_NEAR(placement.box.height(), c.mm.height(), 1e-6);
        // The photo keeps its own pixels up to 300 dpi on the page.
        const QSize embedded = placed.images[static_cast<size_t>(placement.handle - 1)].size();
        // 80 mm at 300 dpi are 80 / 25.4 * 300 = 944.9, so 945 pixels. Only the 2400 x 1200 photo
        // is wider; it is reduced to 945 wide, and 1200 * 945 / 2400 = 472.5 gives 472 rows.
        if (c.width <= 945)
            EXPECT_EQ(embedded, QSize(c.width, c.height));
        else
            EXPECT_EQ(embedded, QSize(945, 472));
        EXPECT_TRUE(holder->hasScaledContents());
    }
}

// The footer image file keeps its .png name but holds BMP data: it starts with "BM" and is read
// back with the format forced to BMP, at 2024 x 79 pixels.
TEST_F(ReportPdf, TheFooterStaysInTheTemporaryImageFile) {
    makeReport({});
    ASSERT_TRUE(ModulePdf::createPLOVReport(pdf(QStringLiteral("r.pdf")), canvas.get(), holder.get(), 0));
    QFile tmp(home.file(QStringLiteral("tmp1.png")));
    ASSERT_TRUE(tmp.open(QIODevice::ReadOnly));
    EXPECT_EQ(tmp.read(2), QByteArray("BM"));
    const QImage footer(home.file(QStringLiteral("tmp1.png")), "BMP");
    EXPECT_EQ(footer.size(), QSize(2024, 79));
    // The same image closes every page.
    for (const auto &page : placed.pages)
        EXPECT_EQ(page.back().handle, placed.pages.front().back().handle);
}

// Each case spoils one input of the report with initialize, initializeDepth or setPhoto, answers
// the message box with Ignore, and expects no report. A file already at the path must keep its
// earlier text, so a failed build never writes over it. Only the low four bits of the box's flags
// are compared, so bits above them do not matter.
TEST_F(ReportPdf, MissingInputsGiveTheErrorBoxAndNoPdf) {
    struct Case {
        const char *name;
        bool plov;
        std::function<void(ClassReport &)> spoil;
    };
    const Case cases[] = {
        {"no stacked recording", true,
         [](ClassReport &r) {
             // A null stacked recording, while the other inputs are taken back from the report
             // unchanged.
             r.initializeDepth(nullptr, r.graphicOrvanoStacked(), r.graphicLayerByTime(), r.graphicDepth(),
                               r.graphicLayer(), r.layersTable(), r.note2());
         }},
        {"no depth chart", false,
         [](ClassReport &r) {
             r.initializeDepth(r.fileOrvanoStacked(), r.graphicOrvanoStacked(), r.graphicLayerByTime(),
                               nullptr, r.graphicLayer(), r.layersTable(), r.note2());
         }},
        {"no layer table", false,
         [](ClassReport &r) {
             r.initializeDepth(r.fileOrvanoStacked(), r.graphicOrvanoStacked(), r.graphicLayerByTime(),
                               r.graphicDepth(), r.graphicLayer(), {}, r.note2());
         }},
        {"no processed recording", true,
         [](ClassReport &r) {
             r.initialize(r.fileOrvanoOriginal(), nullptr, r.graphicOrvano(), {}, r.nmos());
         }},
        {"an unreadable photo", true,
         [](ClassReport &r) { r.setPhoto(QStringLiteral("/nonexistent/photo.jpg")); }},
        {"a recording without samples", false,
         [](ClassReport &r) {
             // A freshly made recording object stands for a recording without samples.
             r.initializeDepth(std::make_shared<ClassFileOrvano>(), r.graphicOrvanoStacked(),
                               r.graphicLayerByTime(), r.graphicDepth(), r.graphicLayer(), r.layersTable(),
                               r.note2());
         }},
    };
    const QString file = pdf(QStringLiteral("kept.pdf"));
    ASSERT_TRUE(TextFile::writeText(file, QStringLiteral("an older report")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Analysis a;
        a.plov = c.plov;
        // makeReport returns the report that spoil edits in place before the build.
        c.spoil(*makeReport(a));
        dialogs.clear();
        dialogs.answerMessage(Dialogs::vbIgnore);
        const bool built = c.plov ? ModulePdf::createPLOVReport(file, canvas.get(), holder.get(), 0)
                                  : ModulePdf::createZULReport(file, canvas.get(), holder.get(), 0);
        EXPECT_FALSE(built);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].buttons & 0xf, Dialogs::vbAbortRetryIgnore);
        QString text;
        ASSERT_TRUE(TextFile::readText(file, text));
        EXPECT_EQ(text, QStringLiteral("an older report"));
        EXPECT_TRUE(holder->hasScaledContents());
    }
    // With no current report at all, the PLOV build also fails with a single box.
    CurrentReport::clear();
    dialogs.clear();
    dialogs.answerMessage(Dialogs::vbIgnore);
    EXPECT_FALSE(ModulePdf::createPLOVReport(file, canvas.get(), holder.get(), 0));
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

// A factory that makes no writer turns isRegisteredDll false without showing a box. A build then
// fails with one box whose text contains "429".
TEST_F(ReportPdf, AWriterThatCannotBeMadeOrSave) {
    ModulePdf::setPdfWriterFactory([] { return nullptr; });
    EXPECT_FALSE(ModulePdf::isRegisteredDll());
    EXPECT_TRUE(dialogs.shown().empty());
    makeReport({});
    dialogs.answerMessage(Dialogs::vbIgnore);
    EXPECT_FALSE(ModulePdf::createPLOVReport(pdf(QStringLiteral("r.pdf")), canvas.get(), holder.get(), 0));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("429")));

    // An empty factory brings back the default writer. Saving into a folder that does not exist
    // must fail with one box naming the path, and must leave no file there.
    ModulePdf::setPdfWriterFactory({});
    EXPECT_TRUE(ModulePdf::isRegisteredDll());
    dialogs.clear();
    dialogs.answerMessage(Dialogs::vbIgnore);
    const QString nowhere = home.file(QStringLiteral("no folder/r.pdf"));
    EXPECT_FALSE(ModulePdf::createZULReport(nowhere, canvas.get(), holder.get(), 0));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("no folder/r.pdf")));
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

namespace {

// Which lines of a text box hold ink: line slot k is the band from top + 5 k to
// top + 5 (k + 1) mm of the image (drawn `widthMm` wide), from x = left mm on.
std::vector<bool> inkedLines(const QImage &image, double widthMm, double left, double top, int lineCount) {
    // Line slot k covers top + 5k to top + 5k + 5 mm, but only rows from 0.5 mm below its top to
    // 0.5 mm above its bottom are scanned. The lowest slot is clamped to the image height. For
    // example, top = 115, k = 2 scans 125.5 to 129.5 mm. A slot stops at its first pixel darker
    // than mid-grey. perMm comes from the image width over the width the image is drawn at.
    const double perMm = image.width() / widthMm;
    std::vector<bool> inked(static_cast<size_t>(lineCount), false);
    for (int k = 0; k < lineCount; ++k) {
        const int y1 = static_cast<int>((top + 5 * k + 0.5) * perMm);
        const int y2 = std::min(image.height(), static_cast<int>((top + 5 * k + 4.5) * perMm));
        for (int y = y1; y < y2 && !inked[static_cast<size_t>(k)]; ++y)
            for (int x = static_cast<int>(left * perMm); x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    inked[static_cast<size_t>(k)] = true;
                    break;
                }
    }
    return inked;
}

int inkedCount(const std::vector<bool> &v) {
    return static_cast<int>(std::count(v.begin(), v.end(), true));
}

QString numberedLines(const QString &word, int n) {
    QStringList lines;
    for (int k = 1; k <= n; ++k)
        lines << QStringLiteral("%1 %2").arg(word).arg(k);
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

// With the extra note pages, the ZUL report grows from 3 pages to 5: the note's continuation comes
// right after page 1, and the final note's continuation comes last.
TEST_F(ReportPdf, LongNotesContinueOnPagesOfTheirOwn) {
    // 30 lines of note: 7 fit below "Note:" on the first page, the other 23 follow
    // on a page of their own in the same column; 10 lines of final note: 4 fit
    // its block, 6 follow on a last page.
    Analysis a;
    a.plov = false;
    makeReport(a);
    CurrentReport::get()->setInitialNote(numberedLines(QStringLiteral("Line"), 30));
    CurrentReport::get()->setFinalNote(numberedLines(QStringLiteral("Remark"), 10));
    const QString file = pdf(QStringLiteral("zul long note.pdf"));
    ASSERT_TRUE(ModulePdf::createZULReport(file, canvas.get(), holder.get(), 0));
    EXPECT_TRUE(dialogs.shown().empty());
    ASSERT_EQ(placed.pages.size(), 5u);
    // The first placement of a page, whose handle - 1 indexes its image.
    auto firstImage = [&](size_t page) {
        return placed.images[static_cast<size_t>(placed.pages[page].front().handle - 1)];
    };
    // Page 1: the survey block, the note's first 7 lines from 115 mm down.
    EXPECT_EQ(placed.pages[0].front().box, QRectF(20, 30, 170, 150));
    // The seven slots from 115 mm, looked at from 95 mm across the 170 mm block, must all hold
    // ink.
    EXPECT_EQ(inkedCount(inkedLines(firstImage(0), 170, 95, 115, 7)), 7);
    // Page 2: the other 23 lines, in the note's column from the top.
    EXPECT_EQ(placed.pages[1].front().box, QRectF(20, 30, 170, 150));
    const std::vector<bool> rest = inkedLines(firstImage(1), 170, 0, 0, 30);
    // Of 30 slots from the top, exactly 23 are inked, and rest[22] && !rest[23] puts them in the
    // first 23 slots.
    EXPECT_EQ(inkedCount(rest), 23);
    EXPECT_TRUE(rest[22] && !rest[23]);
    // Pages 3 and 4 as ever; the final note's block holds 4 lines, page 5 the other 6.
    const auto &tablePage = placed.pages[3];
    // The third-last placement of the table page comes before its header and footer. It is the
    // final-note block, whose 20 mm hold four 5 mm slots.
    const PdfWriter::Placement finalBlock = tablePage[tablePage.size() - 3];
    EXPECT_EQ(finalBlock.box, QRectF(20, 150, 257, 20));
    EXPECT_EQ(inkedCount(inkedLines(placed.images[static_cast<size_t>(finalBlock.handle - 1)], 257, 0, 0, 4)),
              4);
    EXPECT_EQ(inkedCount(inkedLines(firstImage(4), 257, 0, 0, 30)), 6);
    // Every page is numbered out of five.
    for (size_t p = 0; p < placed.pages.size(); ++p) {
        const auto &header = placed.pages[p][placed.pages[p].size() - 2];
        EXPECT_NEAR(pageTextLeft(placed.images[static_cast<size_t>(header.handle - 1)]),
                    expectedPageTextLeft(QStringLiteral("Page %1/5").arg(p + 1)), 0.6);
    }
}

TEST_F(ReportPdf, TheNoteOfThePlovReportIsWrappedInsideThePage) {
    // A long note line wraps before the page's right edge: no line is cut there.
    makeReport({});
    QStringList words;
    for (int k = 0; k < 120; ++k)
        words << QStringLiteral("W");
    CurrentReport::get()->setInitialNote(words.join(QLatin1Char(' ')));
    CurrentReport::get()->setFinalNote(QString());
    const QString file = pdf(QStringLiteral("plov wrapped note.pdf"));
    ASSERT_TRUE(ModulePdf::createPLOVReport(file, canvas.get(), holder.get(), 0));
    ASSERT_GE(placed.pages.size(), 6u);
    const QImage survey = placed.images[static_cast<size_t>(placed.pages[0].front().handle - 1)];
    EXPECT_EQ(inkedCount(inkedLines(survey, 257, 256.5, 115, 7)), 0) << "ink at the right edge";
    EXPECT_GE(inkedCount(inkedLines(survey, 257, 140, 115, 7)), 3);
}

namespace {

// The texts of a row of labels: runs of inked columns, split where at least
// `split` columns are blank. Left and right ink edges, in pixels.
std::vector<std::pair<int, int>> inkTexts(const QImage &row, int split) {
    // A column counts as ink when any pixel in it is darker than 160. `blank` starts at `split`,
    // so the first inked column opens a text. Later, a gap of at least `split` blank columns
    // starts a new text, and a shorter gap joins the ink to the current one. For example, with
    // split = 3, ink at columns 0-4, 6-9 and 14-20 gives two texts, (0, 9) and (14, 20). Edges are
    // inclusive.
    std::vector<std::pair<int, int>> texts;
    int blank = split;
    for (int x = 0; x < row.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < row.height() && !ink; ++y)
            ink = qGray(row.pixel(x, y)) < 160;
        if (!ink) {
            ++blank;
            continue;
        }
        if (blank >= split || texts.empty())
            texts.push_back({x, x});
        texts.back().second = x;
        blank = 0;
    }
    return texts;
}

} // namespace

// Slow layers put the velocity labels 11 mm apart, about the width of
// "250m/s": those kept on the depth page (PLOV page 5, ZUL page 2) stand a
// blank apart at least, and none runs into the next ("250m/s500m/s750m/s").
TEST_F(ReportPdf, TheDepthPagesVelocityLabelsStandABlankApart) {
    // Picks are given as time and velocity pairs. The test replaces the report's depth charts with
    // ones built from them, then checks the label rows of the depth page.
    struct Case {
        const char *name;
        bool plov;
        size_t page;
        std::vector<std::pair<double, double>> picks; // time, velocity
    };
    // PLOV draws interval velocities (to 985 m/s here), ZUL the picks' own: both
    // velocity scales end at 1100 m/s.
    for (const Case &c : {Case{"plov slow.pdf", true, 4, {{0.10, 400}, {0.20, 500}, {0.30, 700}}},
                          Case{"zul slow.pdf", false, 1, {{0.10, 450}, {0.20, 650}, {0.30, 950}}}}) {
        SCOPED_TRACE(c.name);
        Analysis a;
        a.plov = c.plov;
        auto report = makeReport(a);
        NmoList picks(c.picks.size());
        for (size_t k = 0; k < picks.size(); ++k)
            picks[k].initialize(c.picks[k].first, c.picks[k].second);
        // The depth charts are built from these picks over the stacked recording's length, for
        // PLOV or ZUL. They then replace those of the report, with an empty note.
        const DepthCharts charts = makeDepthCharts(picks, report->fileOrvanoStacked()->getTimeLen(), c.plov);
        report->initializeDepth(report->fileOrvanoStacked(), report->graphicOrvanoStacked(),
                                charts.layerByTime, charts.depth, charts.layer, charts.table, QString());
        const QString file = pdf(QString::fromUtf8(c.name));
        ASSERT_TRUE(c.plov ? ModulePdf::createPLOVReport(file, canvas.get(), holder.get(), 0)
                           : ModulePdf::createZULReport(file, canvas.get(), holder.get(), 0));
        ASSERT_GT(placed.pages.size(), c.page);
        // A blank and the widest label in the labels' pixels.
        ModulePdf::setPictureDimensions(48, 10, canvas.get());
        const double perMm = canvas->toPixelX(1) - canvas->toPixelX(0);
        const double blank = canvas->textWidth(QStringLiteral(" ")) * perMm;
        const double widest = canvas->textWidth(QStringLiteral("1000m/s")) * perMm;
        // Half a blank is the split width for inkTexts. A blank over 2 pixels keeps that split at
        // 1 or more; with a split of 0, every inked column would open a text of its own.
        ASSERT_GT(blank, 2);
        int rows = 0;
        for (const PdfWriter::Placement &p : placed.pages[c.page]) {
            // The exact comparison works because expectBoxes-style layouts put these rows at
            // exactly y = 30 and height 10. On the depth page, only the two rows at x = 90 and 215
            // match.
            if (p.box.y() != 30 || p.box.height() != 10)
                continue;
            ++rows;
            const QImage &row = placed.images.at(static_cast<size_t>(p.handle - 1));
            const auto texts = inkTexts(row, static_cast<int>(blank / 2));
            ASSERT_FALSE(texts.empty()) << "row at " << p.box.x();
            for (size_t k = 0; k < texts.size(); ++k) {
                // A text wider than the widest label plus a pixel means two labels ran together.
                EXPECT_LE(texts[k].second - texts[k].first + 1, widest + 1)
                    << "labels run together at " << texts[k].first << " px, row at " << p.box.x();
                if (k > 0)
                    EXPECT_GE(texts[k].first - texts[k - 1].second - 1, blank - 0.5)
                        << "labels closer than a blank at " << texts[k].first << " px, row at " << p.box.x();
            }
        }
        // Both label rows must be found; fewer would mean the layout of the page changed.
        EXPECT_EQ(rows, 2);
    }
}
