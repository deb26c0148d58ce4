// The PLOV and ZUL reports built from analyses made in memory, checked from
// outside with the PDF tools (pdfinfo, qpdf, pypdf, pdfimages, pdftoppm,
// pdftotext) by check_report_pdf.py, and from inside through what the writer
// was asked to place.
#include "ReportFixture.h"

#include "PictureBox.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

using namespace reporttest;

namespace {

using Boxes = std::vector<std::vector<QRectF>>;

// The boxes of every page in placing order, headers and footers last.
Boxes plovBoxes(bool photo, bool spectrum, QSizeF photoSize = {}) {
    Boxes b(6);
    b[0] = {{20, 30, 257, 150}};
    b[1] = {{20, 30, 257, 55}, {20, 85, 50, 95}};
    if (photo) {
        b[1].push_back({135, 85, photoSize.width(), photoSize.height()});
        b[1].push_back({135, 170, 80, 10});
    }
    b[2] = {{20, 30, 257, 150}};
    b[3] = {{39, 40, 55.75, 140}, {99.75, 40, 55.75, 140}, {39, 30, 55.75, 10}, {99.75, 30, 55.75, 10},
            {20, 40, 14, 140}};
    if (spectrum) {
        b[3].push_back({160.5, 40, 55.75, 140});
        b[3].push_back({221.25, 40, 55.75, 140});
    }
    b[3].push_back({160.5, 30, 55.75, 10});
    b[3].push_back({221.25, 30, 55.75, 10});
    b[4] = {{20, 40, 14, 140}, {38, 40, 48, 140},  {90, 30, 48, 10},   {90, 40, 48, 140},
            {142, 40, 17, 140}, {163, 40, 48, 140}, {215, 30, 48, 10}, {215, 40, 48, 140},
            {267, 40, 10, 140}};
    b[5] = {{20, 30, 257, 115}, {20, 150, 257, 20}};
    for (auto &page : b) {
        page.push_back({20, 20, 257, 10});
        page.push_back({20, 180, 257, 10});
    }
    return b;
}

Boxes zulBoxes(bool photo, QSizeF photoSize = {}) {
    Boxes b(3);
    b[0] = {{20, 30, 170, 150}};
    if (photo) {
        b[0].push_back({192, 60, photoSize.width(), photoSize.height()});
        b[0].push_back({192, 155, 85, 10});
    }
    b[1] = plovBoxes(false, false)[4];
    b[1].resize(9);
    b[2] = {{20, 30, 257, 100}, {20, 135, 257, 10}, {20, 150, 257, 20}};
    for (auto &page : b) {
        page.push_back({20, 20, 257, 10});
        page.push_back({20, 180, 257, 10});
    }
    return b;
}

// Every box that was placed, page by page, in placing order.
Boxes placedBoxes(const PlacedPages &placed) {
    Boxes out;
    for (const auto &page : placed.pages) {
        out.emplace_back();
        for (const auto &p : page)
            out.back().push_back(p.box);
    }
    return out;
}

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
    QJsonObject spec = more;
    spec[QStringLiteral("pages")] = static_cast<int>(boxes.size());
    spec[QStringLiteral("boxes")] = toJson(boxes);
    const QString specFile = pdf + QStringLiteral(".json");
    QFile f(specFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(spec).toJson());
    f.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(REPORTS_PDF_CHECK), pdf, specFile});
    ASSERT_TRUE(p.waitForFinished(180000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    // The reports to look at, when asked for.
    const QString artefacts = qEnvironmentVariable("ORVANO_REPORT_ARTEFACTS");
    if (!artefacts.isEmpty()) {
        QDir().mkpath(artefacts);
        const QString copy = QDir(artefacts).filePath(QFileInfo(pdf).fileName());
        QFile::remove(copy);
        QFile::copy(pdf, copy);
    }
}

class ReportPdf : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        canvas = std::make_unique<PictureBox>();
        holder = std::make_unique<QLabel>();
        holder->setScaledContents(true);
        ModulePdf::setPdfWriterFactory([this] { return std::make_unique<KeepingPdfWriter>(&placed); });
    }
    QString pdf(const QString &name) const { return home.file(name); }

    std::unique_ptr<PictureBox> canvas;
    std::unique_ptr<QLabel> holder;
    PlacedPages placed;
    testsupport::ScriptedDialogs dialogs;
};

} // namespace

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
    checkFromOutside(file, plovBoxes(true, true, photoSize),
                     {{QStringLiteral("spectrum_page"), 4}, {QStringLiteral("spectrum_present"), true}});
}
