// The frame both reports share (the writer, placing canvases, new pages, the
// photo block, page headers and footers, saving) and the pages of the PLOV and
// ZUL reports.
#include "ModulePdf.h"

#include "ChartDrawing.h"
#include "ClassFile.h"
#include "ClassFileOrvano.h"
#include "ClassGraphic.h"
#include "ClassLabels.h"
#include "ClassOrvanoGraphic.h"
#include "CurrentReport.h"
#include "DepthPlots.h"
#include "GeometrySymbols.h"
#include "ModuleError.h"
#include "ModuleGraphic2.h"
#include "ModuleStrings.h"
#include "ModuleVariable.h"
#include "PdfWriter.h"
#include "PictureBox.h"
#include "ProgramFolder.h"
#include "Vb.h"
#include "VelocitySpectrumPlot.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <cmath>

namespace ModulePdf {

namespace {

// Object name that every error trace in this file reports under, used by runReport and
// isRegisteredDll.
const QString kObject = QStringLiteral("Module - ModulePdf");
// The maker's address printed at the right of every footer.
const QString kWebAddress = QStringLiteral("www.orvano.example");
// A photo is embedded at its own pixel size, but no denser than this on the page.
constexpr double kPhotoMaximumDpi = 300.0;

// The factory lives in a function-local static, so it exists from its first use. It starts empty,
// which means "use the program's own writer" until setPdfWriterFactory fills it.
PdfWriterFactory &factorySlot() {
    static PdfWriterFactory factory;
    return factory;
}

// A registered factory wins; otherwise a plain PdfWriter is made. A factory may hand back nullptr,
// so callers such as start and isRegisteredDll test the result.
std::unique_ptr<PdfWriter> createWriter() {
    if (factorySlot())
        return factorySlot()();
    return std::make_unique<PdfWriter>();
}

// Throws run-time error 91 naming the absent object. Being noreturn lets the callers in check and
// runReport dereference right after the test.
[[noreturn]] void missing(const QString &what) {
    throw ModuleError::RuntimeError(91, QStringLiteral("Object variable or With block variable not set: ") +
                                            what);
}

// A bound of a grid or label loop as a 16-bit whole number, halves to even,
// kept within the type instead of overflowing.
int64_t int16Bound(double v) {
    // NaN is the only value not equal to itself. It gives -1, so the grid and label loops in
    // depthPage, which start at 0 or 10 and run while below or equal to the bound, draw nothing.
    if (!(v == v))
        return -1;
    // Example: a range end of 40000 clamps to 32767, so the 250 m/s grid loop stops at 32750
    // instead of running on.
    return static_cast<int64_t>(Vb::round(std::clamp(v, -32768.0, 32767.0)));
}

// Converts velocities to 32-bit whole numbers with Vb::clng for the spectrum drawing calls in
// buildPLOV.
int32_t velocityOf(double v) {
    return Vb::clng(v);
}

// What one report needs, checked before anything is drawn.
struct Inputs {
    const ClassReport &report;
    bool plov;

    // Runs before the builder touches the canvas or writer, so a missing input fails without any
    // half-built PDF. The PLOV report also needs the unprocessed and processed recordings and the
    // analysis view.
    void check() const {
        auto recording = [](const std::shared_ptr<ClassFileOrvano> &f, const char *name) {
            if (!f)
                missing(QString::fromUtf8(name));
            // A recording needs at least one channel, a positive sample rate, at least one sample
            // and allocated sample storage. Otherwise run-time error 5 names which recording
            // failed.
            if (f->numerocanali() < 1 || f->sps() <= 0 || f->NumeroCampioni() < 1 || !f->samplesDimensioned())
                throw ModuleError::RuntimeError(
                    5, QStringLiteral("Invalid procedure call or argument: the %1 holds no samples")
                           .arg(QString::fromUtf8(name)));
        };
        if (plov) {
            recording(report.fileOrvanoOriginal(), "recording before processing");
            recording(report.fileOrvanoProcessed(), "processed recording");
            if (!report.graphicOrvano())
                missing(QStringLiteral("view of the analysis"));
        }
        recording(report.fileOrvanoStacked(), "stacked recording");
        if (!report.graphicOrvanoStacked())
            missing(QStringLiteral("view of the stacked recording"));
        if (!report.nmos())
            missing(QStringLiteral("list of picks"));
        if (!report.graphicLayerByTime() || !report.graphicDepth() || !report.graphicLayer())
            missing(QStringLiteral("depth charts"));
        // The table needs at least one row holding at least one cell, since drawGrid treats an
        // empty table as an error.
        if (report.layersTable().empty() || report.layersTable().front().empty())
            missing(QStringLiteral("layer table"));
        if (!plov && !report.fileOrvanoProcessed())
            missing(QStringLiteral("processed recording"));
    }
};

// The builder keeps one writer, the current page number and the shared canvas. Each block sizes
// the canvas, clears it, draws on it and places it at a box in millimetres. The order is start,
// then newPage before each later page, then finish last.
class ReportBuilder {
public:
    ReportBuilder(const ClassReport &report, PictureBox *canvas, QLabel *holder, int16_t language)
        : m_report(report), m_canvas(canvas), m_holder(holder), m_language(language) {}

    void start() {
        // The holder's stretch setting is remembered before photoBlock changes it, so
        // restoreHolder can put it back after success or failure.
        m_stretch = m_holder && m_holder->hasScaledContents();
        prepareCanvas(m_canvas);
        m_pdf = createWriter();
        if (!m_pdf)
            throw ModuleError::RuntimeError(429, QStringLiteral("ActiveX component can't create object"));
        m_pdf->initializeDocument();
        m_pdf->setFirstOption(1);
        m_pdf->setSecondOption(1);
        m_pdf->setPageFormat(QStringLiteral("A4 Landscape"));
        // Pages are numbered from 1 in the writer. m_page follows its count so newPage can move to
        // the page it just added.
        m_page = 1;
        m_pdf->goToPage(1);
    }

    // The canvas as it is now, from memory, into the box.
    void place(double x, double y, double w, double h) {
        // The canvas is reloaded on every call, so each placement is a snapshot of what is drawn
        // now.
        m_pdf->selectImage(m_pdf->loadImage(m_canvas->image()));
        m_pdf->drawImage(x, y, w, h);
    }
    // The image placed last, once more.
    void placeAgain(double x, double y, double w, double h) { m_pdf->drawImage(x, y, w, h); }

    // Adding a page does not move the writer there, so goToPage follows with the incremented
    // number.
    void newPage() {
        m_pdf->addPage();
        ++m_page;
        m_pdf->goToPage(m_page);
    }

    // Puts the scale back to millimetres after blocks that drew in pixels, so the next
    // setPictureDimensions works in millimetres.
    void millimetres() { m_canvas->setScaleMode(PictureBox::vbMillimeters); }

    void text(const QString &s, int h, int v, double x, double y) {
        ModuleGraphic2::printTextOnPicturebox(m_canvas, s, h, v, x, y);
    }

    // The survey data of the first page. The PLOV page is wider and adds the
    // reflection figures. Gives back the part of the note that did not fit the
    // page (continueNote prints it).
    QString surveyPage(double width, double placeColumn, double noteWidth) {
        // The two callers pass 257 (PLOV) and 170 (ZUL), so the width alone picks the variant.
        const bool plov = width > 200;
        // 150 mm is the full body height, from 30 to 180 mm.
        setPictureDimensions(width, 150, m_canvas);
        m_canvas->cls();
        auto title = [&](double x, double y, const char *en, const char *it) {
            setFont(m_canvas, 18, true, false);
            text(ModuleStrings::getString3(en, it, m_language), -1, 0, x, y);
        };
        auto line = [&](double x, double y, const char *en, const char *it, const QString &value) {
            setFont(m_canvas, 12, false, false);
            drawTextLabelValue(x, y, ModuleStrings::getString3(en, it, m_language), value, m_canvas);
        };
        const ClassReport &r = m_report;
        // Titles sit 15 mm above their first row; rows are 10 mm apart.
        title(0, 20, "Sistem information", "Sistema");
        line(0, 35, "Channels number:", "Numero di canali:", r.getNumberOfChannels());
        line(0, 45, "Sensors:", "Sensori:", r.sensor());
        title(0, 60, "Survey information", "Indagine");
        line(0, 75, "Date:", "Data:", r.surveyDate());
        line(0, 85, "Customer:", "Cliente:", r.customer());
        line(0, 95, "Sampling rate:", "Frequenza:", r.getSps());
        line(0, 105, "Recording time:", "Durata:",
             ModuleStrings::getStringOfTime(m_language, false, r.getLength(), 0));
        // Only PLOV prints these three rows, at 115, 125 and 135 mm, below the recording time.
        if (plov) {
            line(0, 115, "Shots number:", "Numero di scoppi:", r.getNumberOfShots());
            line(0, 125, "Folding:", "Copertura:", r.getFolding());
            line(0, 135, "CMPs number:", "Numero di CMP:", r.getNumberOfCmps());
        }
        const double c = placeColumn;
        title(c, 20, "Place information", "Localizzazione");
        line(c, 35, "City:", "Comune:", r.city());
        line(c, 45, "Place:", "Localizzazione:", r.locality());
        line(c, 55, "Address:", "Indirizzo:", r.address());
        line(c, 65, "Latitude:", "Latitudine:", r.latitude());
        line(c, 75, "Longitude:", "Longitudine:", r.longitude());
        line(c, 85, "Elevation:", "Quota:", r.altitude());
        line(c, 95, "Coordinate:", "Coordinate:", r.coordinate());
        line(c, 105, "Weather condition:", "Condizioni climatiche:", r.weather());
        setFont(m_canvas, 12, false, true);
        const QString noteLabel = QStringLiteral("Note:");
        // Measured while the italic label font is still set, so the note starts 1 mm after the
        // label as printed.
        const double w = m_canvas->textWidth(noteLabel);
        text(noteLabel, -1, -1, c, 115);
        setFont(m_canvas, 12, false, false);
        // The note's column never runs past the canvas, where its lines would be cut.
        m_noteX = c + w + 1;
        // Example for PLOV: c = 128 with a 10 mm label gives m_noteX = 139, and min(127, 257 -
        // 139) = 118. For ZUL: c = 85 gives 96, and min(40, 74) = 40.
        m_noteWidth = std::min(noteWidth, width - m_noteX);
        // Note lines start at 115 mm, every 5 mm, down to the canvas bottom at 150. Whatever is
        // left over is returned for continueNote.
        const QString rest = drawTextBox(r.initialNote(), m_canvas, m_noteX, m_noteWidth, 115, 5, 150);
        place(20, 30, width, 150);
        // Resets to 10 pt, the font the following blocks expect.
        setFont(m_canvas, 10, false, false);
        return rest;
    }

    // The lines of a note that did not fit its block, on pages of their own
    // that follow, in the same column from the top of the body, so that no
    // typed text is lost.
    void continueText(QString rest, double canvasWidth, double x, double width) {
        // Each pass puts the remainder on a fresh page and keeps going until drawTextBox gives
        // back empty text. An empty remainder adds no page.
        while (!rest.isEmpty()) {
            newPage();
            setFont(m_canvas, 12, false, false);
            setPictureDimensions(canvasWidth, 150, m_canvas);
            m_canvas->cls();
            // Continuation lines begin at the top of the canvas (y = 0), not at 115 mm.
            rest = drawTextBox(rest, m_canvas, x, width, 0, 5, 150);
            place(20, 30, canvasWidth, 150);
        }
        setFont(m_canvas, 10, false, false);
    }
    void continueNote(const QString &rest, double canvasWidth) {
        continueText(rest, canvasWidth, m_noteX, m_noteWidth);
    }

    // side is the square box the photo is fitted into; px,py place the photo; cx,cy,cw place its
    // caption. With no photo path, neither the photo nor the caption is drawn.
    void photoBlock(double side, double px, double py, double cx, double cy, double cw) {
        const QString path = m_report.photo();
        if (path.isEmpty())
            return;
        QImageReader reader(path);
        // The format is taken from the file's bytes, and the auto-transform turns the image to its
        // stored orientation.
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(true);
        QImage photo = reader.read();
        if (photo.isNull())
            throw ModuleError::RuntimeError(
                481, QStringLiteral("Invalid picture: \"%1\" (%2)").arg(path, reader.errorString()));
        if (m_holder) {
            m_holder->setScaledContents(false);
            m_holder->setPixmap(QPixmap::fromImage(photo));
        }
        // Natural size at the screen's 15 twips a pixel, fitted without enlarging.
        double w = 0, h = 0;
        // Example: a 1200×800 px photo is 18000×12000 twips. An 80 mm side is 4536 twips, so the
        // photo fits to 4536×3024 twips, that is 80×53.3 mm.
        ModuleGraphic2::scaleImage(photo.width() * 15.0, photo.height() * 15.0, getTwipFromMm(side),
                                   getTwipFromMm(side), w, h);
        const double wMm = getMmFromTwip(w), hMm = getMmFromTwip(h);
        // Continuing the example: 80/25.4*300 rounds up to 945 and 53.3/25.4*300 rounds up to 630.
        // The 1200-px photo is therefore reduced to fit 945×630. The page size stays the same and
        // only its pixel density drops.
        const int maxW = static_cast<int>(std::ceil(wMm / 25.4 * kPhotoMaximumDpi));
        const int maxH = static_cast<int>(std::ceil(hMm / 25.4 * kPhotoMaximumDpi));
        if (photo.width() > maxW || photo.height() > maxH)
            photo = photo.scaled(std::max(1, maxW), std::max(1, maxH), Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
        if (m_holder) {
            // The holder is sized in screen pixels at 15 twips each, e.g. 4536/15 = 302.
            m_holder->resize(static_cast<int>(std::lround(w / 15)), static_cast<int>(std::lround(h / 15)));
            m_holder->setScaledContents(true);
        }
        // The photo goes to the writer from memory, at the millimetre size computed before any
        // reduction.
        m_pdf->selectImage(m_pdf->loadImage(photo));
        m_pdf->drawImage(px, py, wMm, hMm);
        // The caption is centred on an 85×10 mm canvas and drawn into a box cw wide.
        setPictureDimensions(85, 10, m_canvas);
        m_canvas->cls();
        text(m_report.caption(), 0, 0, m_canvas->scaleWidth() / 2, m_canvas->scaleHeight() / 2);
        place(cx, cy, cw, 10);
    }

    // Velocity labels every 250 m/s (none at 0) over a chart's velocities; a
    // blank at least between those kept.
    void velocityLabels(const ClassGraphic &chart, double width, double x, double y) {
        // Draws a 10 mm strip above a chart column, with labels placed along the chart's velocity
        // axis.
        setPictureDimensions(width, 10, m_canvas);
        ClassLabels labels;
        labels.initialize(m_canvas, true);
        labels.setBlankBetweenLabels(true);
        labels.setGraphicScale(0, m_canvas->scaleWidth());
        const double end = chart.getValueRangeX2();
        // The loop stops at the chart's range end, or at 1e7 when the range is huge. A NaN end
        // makes the condition false, so no labels appear. Example: an end of 1100 gives 250, 500,
        // 750 and 1000.
        for (double v = 250; v <= end && v < 1.0e7; v += 250)
            labels.addOnPicturebox(v, Vb::cstr(v) + QStringLiteral("m/s"), true, false, false, true, false,
                                   false);
        // The scale runs from 0 to the highest velocity, cut to hundreds, plus 200. Example: 1130
        // gives Int(11.3) = 11, then 13*100 = 1300.
        labels.setValueScale(0, (Vb::vbInt(chart.getHighestValueX(false) / 100) + 2) * 100);
        labels.drawOnPicturebox(false);
        place(x, y, width, 10);
        millimetres();
    }

    // A 14 mm time column at x = 20, beside a seismogram placed at 38 or 39 mm. It covers the
    // times of the first and last sample the view shows.
    void timeLabels(const ClassFileOrvano &recording, const ClassOrvanoGraphic &view) {
        setPictureDimensions(14, 140, m_canvas);
        const double length = recording.getTimeLen();
        const double t1 = recording.getSampleTime(view.getFirstSample());
        const double t2 = recording.getSampleTime(view.getLastSample(recording.NumeroCampioni()));
        ModuleGraphic2::drawLabelsOfTime(m_canvas, length, t1, t2, m_language);
        place(20, 40, 14, 140);
        millimetres();
    }

    // The stacked section with its layers in time and depth (PLOV page 5, ZUL page 2).
    void depthPage(bool useIntervalVelocity) {
        // check() has already ensured that every pointer dereferenced here is set.
        const ClassFileOrvano &stacked = *m_report.fileOrvanoStacked();
        const ClassOrvanoGraphic &view = *m_report.graphicOrvanoStacked();
        const NmoList &nmos = *m_report.nmos();
        ClassGraphic &layerByTime = *m_report.graphicLayerByTime();
        ClassGraphic &depth = *m_report.graphicDepth();
        ClassGraphic &layer = *m_report.graphicLayer();
        // Wraps the view's sample-to-line mapping, so time layers and the time–depth link line up
        // with the seismogram the same view drew.
        const ModuleGraphic2::SampleLine sampleLine =
            [&view](int32_t s, int32_t n, double w, double h, double &x1, double &y1, double &x2,
                    double &y2) { return view.sample2GraphicLine(s, n, w, h, x1, y1, x2, y2); };

        // Column layout (x in mm): time 20, section 38, time layers 90, link 142, depth 163,
        // layers 215, depth labels 267 (ending at 277). All columns run from 40 to 180.
        timeLabels(stacked, view);

        drawWaveform(stacked, view, 48, 140, m_canvas);
        // Layers are drawn in pixels over the seismogram, then the scale goes back to millimetres
        // before placing.
        m_canvas->setScaleMode(PictureBox::vbPixels);
        ModuleGraphic2::drawTimeLayers(nmos, stacked, m_canvas, sampleLine);
        millimetres();
        place(38, 40, 48, 140);

        velocityLabels(layerByTime, 48, 90, 30);

        m_canvas->cls();
        setPictureDimensions(48, 140, m_canvas);
        m_canvas->cls();
        // The time-layer chart is mapped onto the whole canvas before drawing.
        layerByTime.setGraphicRanges2(0, m_canvas->scaleWidth(), 0, m_canvas->scaleHeight(), true);
        std::vector<double> xs, ys;
        int count = 0;
        // draw fills xs/ys with count points, four per layer bar. Points i and i+2 are opposite
        // corners, so count 8 gives two boxes: (0,2) and (4,6).
        layerByTime.draw(xs, ys, count);
        m_canvas->setFillStyle(PictureBox::vbFSSolid);
        m_canvas->setFillColor(QColor(128, 128, 128));
        for (int i = 0; i + 2 < count; i += 4)
            m_canvas->box(xs[static_cast<size_t>(i)], ys[static_cast<size_t>(i)],
                          xs[static_cast<size_t>(i + 2)], ys[static_cast<size_t>(i + 2)], false);
        m_canvas->setFillStyle(PictureBox::vbFSTransparent);
        m_canvas->setDrawStyle(PictureBox::vbDot);
        double gx1, gy1, gx2, gy2;
        // Dotted vertical lines every 250 m/s from 0 up to the clamped range end.
        const int64_t lastVelocity = int16Bound(layerByTime.getValueRangeX2());
        for (int64_t v = 0; v <= lastVelocity; v += 250) {
            layerByTime.drawGridX(static_cast<double>(v), gx1, gy1, gx2, gy2);
            m_canvas->line(gx1, gy1, gx2, gy2);
        }
        const double length = stacked.getTimeLen();
        // Eleven horizontal lines, at 0, 1/10 … 10/10 of the recording length, both ends included.
        for (int k = 0; k <= 10; ++k) {
            layerByTime.drawGridY(length / 10 * k, gx1, gy1, gx2, gy2);
            m_canvas->line(gx1, gy1, gx2, gy2);
        }
        m_canvas->setDrawStyle(PictureBox::vbSolid);
        place(90, 40, 48, 140);

        setPictureDimensions(17, 140, m_canvas);
        m_canvas->setScaleMode(PictureBox::vbPixels);
        // The link strip uses the depth chart's mapping, so its lines end where the depth column
        // puts each reflector.
        depth.setGraphicRanges(0, m_canvas->scaleWidth(), 0, m_canvas->scaleHeight());
        ModuleGraphic2::drawTimeDepthConnection(nmos, stacked, sampleLine, depth, m_canvas, true,
                                                useIntervalVelocity);
        millimetres();
        place(142, 40, 17, 140);

        setPictureDimensions(48, 140, m_canvas);
        m_canvas->setScaleMode(PictureBox::vbPixels);
        m_canvas->cls();
        const double W = m_canvas->scaleWidth(), H = m_canvas->scaleHeight();
        // The same depth picture is drawn four times side by side, each in a quarter of the width.
        // For W = 400 the quarters span 0–100, 100–200, 200–300 and 300–400.
        for (int k = 0; k < 4; ++k) {
            depth.setGraphicRanges(W / 4 * k, W / 4 * (k + 1), 0, H);
            ModuleGraphic2::drawDepth(m_canvas, depth, view.blackArea());
            ModuleGraphic2::drawReflectors(nmos, depth, m_canvas, useIntervalVelocity);
        }
        place(163, 40, 48, 140);
        millimetres();

        velocityLabels(layer, 48, 215, 30);

        setPictureDimensions(48, 140, m_canvas);
        m_canvas->setScaleMode(PictureBox::vbPixels);
        layer.setGraphicRanges(0, m_canvas->scaleWidth(), 0, m_canvas->scaleHeight());
        // Layers are drawn down to the depth chart's deepest value, so this column shares the
        // depth column's vertical scale.
        ModuleGraphic2::drawLayers(m_canvas, layer, depth.getHighestValueY());
        millimetres();
        place(215, 40, 48, 140);

        setPictureDimensions(10, 140, m_canvas);
        ClassLabels labels;
        labels.initialize(m_canvas, false);
        labels.setGraphicScale(0, m_canvas->scaleHeight());
        // Labels every 10 m from 10 up to the clamped deepest depth. Example: 47.6 rounds to 48,
        // giving 10, 20, 30 and 40.
        const int64_t deepest = int16Bound(depth.getHighestValueY());
        for (int64_t d = 10; d <= deepest; d += 10)
            labels.addOnPicturebox(static_cast<double>(d), QString::number(d) + QStringLiteral("m"), false,
                                   false, true, true, false, false);
        // The depth chart's own range is used, so the labels line up with the depth column beside
        // them.
        labels.setValueScale(depth.getValueRangeY1(), depth.getValueRangeY2());
        labels.drawOnPicturebox(false);
        place(267, 40, 10, 140);
        millimetres();
    }

    // A 20 mm box at y = 150, below the layers table. Any overflow continues full-width from the
    // top of new pages.
    void finalNote() {
        setFont(m_canvas, 12, false, false);
        setPictureDimensions(257, 20, m_canvas);
        m_canvas->cls();
        const QString rest = drawTextBox(m_report.finalNote(), m_canvas, 0, 257, 0, 5, 20);
        place(20, 150, 257, 20);
        continueText(rest, 257, 0, 257);
    }

    // The table starts at the top of the body. Callers keep its height short enough to leave room
    // for the notes below.
    void layersTable(double height) {
        drawGrid(257, height, m_report.layersTable(), m_canvas);
        place(20, 30, 257, height);
    }

    // Two passes over every page, including note continuations. The first draws the header band
    // with the page number; the second draws the footer band. After that the PDF is saved and the
    // holder's setting is restored.
    void finish(const QString &path, const QString &makerLine) {
        setPictureDimensions(257, 10, m_canvas);
        // The page count is read once, because no page is added while headers are drawn.
        const int32_t n = m_pdf->getPageCount();
        for (int32_t i = 1; i <= n; ++i) {
            m_canvas->cls();
            setFont(m_canvas, 12, false, true);
            text(m_report.esecutore(), 0, 0, m_canvas->scaleWidth() / 2, m_canvas->scaleHeight() / 2);
            setFont(m_canvas, 12, false, false);
            // Example: the third of six pages reads "Page 3/6", right-aligned at 257 mm.
            text(ModuleStrings::getString3("Page", "Pagina", m_language) +
                     QStringLiteral(" %1/%2").arg(i).arg(m_pdf->getPageCount()),
                 1, 0, 257, m_canvas->scaleHeight() / 2);
            // Each header is reloaded because its page number differs from page to page.
            m_pdf->selectImage(m_pdf->loadImage(m_canvas->image()));
            m_pdf->goToPage(i);
            m_pdf->drawImage(20, 20, 257, 10);
        }
        setFont(m_canvas, 12, false, true);
        setPictureDimensions(257, 10, m_canvas);
        m_canvas->cls();
        text(makerLine, -1, 0, 0, m_canvas->scaleHeight() / 2);
        text(kWebAddress, 1, 0, 257, m_canvas->scaleHeight() / 2);
        // The footer is the same on every page, so it is saved to a file once, loaded once and
        // placed on each page at y = 180.
        const QString file = temporaryImageFile();
        // If the image cannot be written, run-time error 75 names the absolute path, and the PDF
        // is not saved.
        if (!m_canvas->image().save(file, "BMP"))
            throw ModuleError::RuntimeError(75, QStringLiteral("Path/File access error: cannot write \"%1\"")
                                                    .arg(QFileInfo(file).absoluteFilePath()));
        m_pdf->selectImage(m_pdf->loadImageFile(file, 0));
        for (int32_t i = 1; i <= m_pdf->getPageCount(); ++i) {
            m_pdf->goToPage(i);
            m_pdf->drawImage(20, 180, 257, 10);
        }
        m_pdf->saveToFile(path);
        restoreHolder();
    }

    void restoreHolder() {
        if (m_holder)
            m_holder->setScaledContents(m_stretch);
    }

    // These members are read directly by buildPLOV and buildZUL, which use the builder's report,
    // canvas and language.
    const ClassReport &m_report;
    PictureBox *m_canvas;
    QLabel *m_holder;
    int16_t m_language;
    std::unique_ptr<PdfWriter> m_pdf;
    // The page the writer is on, numbered from 1.
    int16_t m_page = 1;
    // The holder's stretch setting as it was before photoBlock changed it.
    bool m_stretch = false;
    // The note's column on the first page.
    double m_noteX = 0;
    // Set by surveyPage and reused by continueNote, so overflow lines keep the first page's note
    // column.
    double m_noteWidth = 0;
};

// Six pages: survey data, geometry with legend and photo, geometry table, seismograms with
// spectra, depth analysis, and layers table with final note. Note continuations can add pages
// after page 1 and page 6.
void buildPLOV(ReportBuilder &b, const QString &path) {
    const ClassReport &r = b.m_report;
    PictureBox *canvas = b.m_canvas;
    const int16_t language = b.m_language;
    b.start();
    // Page 1: survey data (and the rest of a long note).
    b.continueNote(b.surveyPage(257, 128, 127), 257);

    // Page 2: geometry, legend and photo.
    b.newPage();
    // The geometry strip fills the top 55 mm. The legend (50×95) sits below it at 85 mm, and the
    // photo sits to the right.
    drawGeometryOfCmp(*r.fileOrvanoProcessed(), 257, 55, canvas);
    b.place(20, 30, 257, 55);
    setPictureDimensions(50, 95, canvas);
    canvas->cls();
    b.text(ModuleStrings::getString3("Legend", "Legenda", language), 0, 0, canvas->scaleWidth() / 2, 5);
    // Symbol kinds 1 and 2 are drawn beside the "Shot" and "Channel" texts.
    ModuleReflection::drawObject(1, *canvas, 5, 15, 5, 5);
    b.text(ModuleStrings::getString3("Shot", "Scoppio", language), -1, 0, 15, 15);
    ModuleReflection::drawObject(2, *canvas, 5, 25, 5, 5);
    b.text(ModuleStrings::getString3("Channel", "Canale", language), -1, 0, 15, 25);
    b.place(20, 85, 50, 95);
    // An 80 mm photo at (135, 85), with a caption at 170 to 180, the bottom of the body.
    b.photoBlock(80, 135, 85, 135, 170, 80);

    // Page 3: geometry table.
    b.newPage();
    drawTableOfGeometry(*r.fileOrvanoProcessed(), 257, 150, canvas, language);
    b.place(20, 30, 257, 150);

    // Page 4: seismograms and velocity spectrum.
    b.newPage();
    const ClassFileOrvano &original = *r.fileOrvanoOriginal();
    const ClassFileOrvano &processed = *r.fileOrvanoProcessed();
    const ClassOrvanoGraphic &view = *r.graphicOrvano();
    const NmoList &nmos = *r.nmos();
    // Four 55.75 mm columns with 5 mm gaps: 39, 99.75, 160.5 and 221.25. The last ends at 277, the
    // right margin.
    drawWaveform(original, view, 55.75, 140, canvas);
    b.place(39, 40, 55.75, 140);
    // Both seismograms use the same view, so the NMO curves on the processed one match the
    // unprocessed one sample for sample.
    drawWaveform(processed, view, 55.75, 140, canvas);
    drawNmoOnWaveform(processed, view, canvas, nmos);
    b.place(99.75, 40, 55.75, 140);
    const int n = original.numerocanali();
    setPictureDimensions(55.75, 10, canvas);
    // Channel labels 1..n are drawn once and placed above both seismograms.
    ModuleGraphic2::drawLabelsOfChannels(canvas, n, 1, n, language);
    b.place(39, 30, 55.75, 10);
    b.placeAgain(99.75, 30, 55.75, 10);
    b.millimetres();
    b.timeLabels(original, view);
    // Without a spectrum the two right columns stay blank, but the velocity labels below are still
    // placed.
    if (r.hasSpectrum()) {
        const auto &spectrum = r.spectrumView();
        setPictureDimensions(55.75, 140, canvas);
        ModuleGraphic2::drawVelocitySpectra(spectrum, r.lowestEnergy(), r.highestEnergy(), r.lowestTime(),
                                            r.highestTime(), velocityOf(r.lowestVelocity()),
                                            velocityOf(r.highestVelocity()), velocityOf(r.velocityStep()),
                                            canvas);
        ModuleGraphic2::drawVelocityGrid(spectrum, r.lowestTime(), r.highestTime(),
                                         velocityOf(r.lowestVelocity()), velocityOf(r.highestVelocity()),
                                         canvas);
        canvas->setForeColor(Qt::black);
        drawNmoOnSpectrum(nmos, processed, view, canvas, r.lowestVelocity(), r.highestVelocity());
        b.place(160.5, 40, 55.75, 140);

        // The second spectrum column is cleared and shows only the grid and the picks, without the
        // energy image.
        setPictureDimensions(55.75, 140, canvas);
        canvas->cls();
        ModuleGraphic2::drawVelocityGrid(spectrum, r.lowestTime(), r.highestTime(),
                                         velocityOf(r.lowestVelocity()), velocityOf(r.highestVelocity()),
                                         canvas);
        drawNmoOnSpectrum(nmos, processed, view, canvas, r.lowestVelocity(), r.highestVelocity());
        b.place(221.25, 40, 55.75, 140);
    }
    setPictureDimensions(55.75, 10, canvas);
    {
        ClassLabels labels;
        labels.initialize(canvas, true);
        labels.setGraphicScale(0, canvas->scaleWidth());
        // Eleven labels: 0, 500, … 5000, positioned by the lowest-to-highest velocity scale set
        // below.
        for (int i = 1; i <= 5000 / 500 + 1; ++i) {
            const int v = (i - 1) * 500;
            labels.addOnPicturebox(v, QString::number(v), true, false, false, true, false, false);
        }
        labels.setValueScale(r.lowestVelocity(), r.highestVelocity());
        labels.drawOnPicturebox(false);
    }
    b.place(160.5, 30, 55.75, 10);
    b.placeAgain(221.25, 30, 55.75, 10);
    b.millimetres();

    // Page 5: stacked section, interval velocities and depths.
    b.newPage();
    // The interval-velocity variant of the depth page.
    b.depthPage(true);

    // Page 6: layers table and final note.
    b.newPage();
    // The table spans 30 to 145 mm, leaving 150 to 170 for the final note.
    b.layersTable(115);
    b.finalNote();

    b.finish(path, QStringLiteral("Tolvenix - PLOV"));
}

// Three pages: survey data with photo, depth analysis, and layers table with notes.
void buildZUL(ReportBuilder &b, const QString &path) {
    const ClassReport &r = b.m_report;
    PictureBox *canvas = b.m_canvas;
    b.start();
    // Page 1: survey data, photo and caption (and the rest of a long note).
    const QString rest = b.surveyPage(170, 85, 40);
    b.photoBlock(85, 192, 60, 192, 155, 85);
    b.continueNote(rest, 170);

    // Page 2: the recording and its velocity-depth analysis.
    b.newPage();
    // The variant without interval velocity.
    b.depthPage(false);

    // Page 3: layers table and notes.
    b.newPage();
    // The table spans 30 to 130 mm. note2 is one centred line at 135 to 145, and the final note
    // follows at 150.
    b.layersTable(100);
    setPictureDimensions(257, 10, canvas);
    canvas->cls();
    b.text(r.note2(), 0, 0, canvas->scaleWidth() / 2, canvas->scaleHeight() / 2);
    b.place(20, 135, 257, 10);
    b.finalNote();

    b.finish(path, QStringLiteral("Tolvenix - ZUL"));
}

bool runReport(const QString &procedure, const QString &path, PictureBox *picture, QLabel *image,
               int16_t language, bool plov) {
    // The steps run inside the trace; done stays false unless every step completes.
    ModuleError::Trace t(kObject, procedure);
    bool done = false;
    t.step(1, [&] {
        done = false;
        const std::shared_ptr<ClassReport> report = CurrentReport::get();
        if (!report)
            missing(QStringLiteral("report"));
        if (!picture)
            missing(QStringLiteral("report canvas"));
        // Inputs are validated before the builder exists, so a missing input never touches the
        // canvas or the writer.
        Inputs{*report, plov}.check();
        ReportBuilder b(*report, picture, image, language);
        try {
            if (plov)
                buildPLOV(b, path);
            else
                buildZUL(b, path);
        } catch (...) {
            // Any failure gives the holder back its stretch setting before the error passes on.
            b.restoreHolder();
            throw;
        }
        done = true;
    });
    return done;
}

} // namespace

// An empty factory makes createWriter fall back to the default writer.
void setPdfWriterFactory(PdfWriterFactory factory) {
    factorySlot() = std::move(factory);
}

// A writer is created and dropped at once, only to test that creation works.
bool isRegisteredDll() {
    ModuleError::Trace t(kObject, QStringLiteral("isRegisteredDll"));
    return createWriter() != nullptr;
}

// 567 twips per centimetre, so 80 mm gives 4536 twips.
double getTwipFromMm(double mm) {
    return mm * 567 / 10;
}

// The inverse: 4536 twips gives 80 mm.
double getMmFromTwip(double twips) {
    return twips * 10 / 567;
}

// The file sits in the program folder and is overwritten by each report's footer.
QString temporaryImageFile() {
    return ClassFile().getFullFileName(programFolder(), QStringLiteral("tmp1.png"));
}

bool createPLOVReport(const QString &path, PictureBox *picture, QLabel *image, int16_t language) {
    return runReport(QStringLiteral("createPLOVReport"), path, picture, image, language, true);
}

bool createZULReport(const QString &path, PictureBox *picture, QLabel *image, int16_t language) {
    return runReport(QStringLiteral("createZULReport"), path, picture, image, language, false);
}

} // namespace ModulePdf
