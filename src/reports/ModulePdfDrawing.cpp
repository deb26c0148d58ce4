// The drawing helpers that both reports share; every position and size is in
// millimetres of the canvas unless a comment says otherwise.
#include "ModulePdf.h"

#include "ChartDrawing.h"
#include "ClassFileOrvano.h"
#include "ClassGraphic.h"
#include "ClassOrvanoGraphic.h"
#include "GeometrySymbols.h"
#include "LayerModel.h"
#include "ModuleError.h"
#include "ModuleGraphic2.h"
#include "ModuleStrings.h"
#include "PictureBox.h"
#include "Vb.h"
#include "VbColor.h"

#include <cmath>

namespace ModulePdf {

namespace {

// The object name that every ModuleError::Trace below is given, alongside the routine's own name.
const QString kObject = QStringLiteral("Module - ModulePdf");

// Turns a fractional sample position into an index. NaN, the only value unequal to itself, gives
// 0. Any other value is clamped to the int32 range before rounding, so the cast cannot overflow:
// 3e9 becomes 2147483647 and 12.4 becomes 12.
int32_t nearestSample(double s) {
    if (!(s == s))
        return 0;
    return static_cast<int32_t>(Vb::round(std::clamp(s, -2147483648.0, 2147483647.0)));
}

} // namespace

// Puts a canvas into the state the helpers below expect: no border, persistent drawing, black on
// white, Times New Roman, and millimetre coordinates for every later position and size.
void prepareCanvas(PictureBox *picture) {
    picture->setPixelDensity(canvasDpi);
    picture->setBorderStyle(0);
    picture->setAutoRedraw(true);
    picture->setBackColor(Qt::white);
    picture->setForeColor(Qt::black);
    picture->setFontName(QStringLiteral("Times New Roman"));
    picture->setScaleMode(PictureBox::vbMillimeters);
}

// Sizes the canvas in pixels from millimetres: millimetres become twips, and a pixel is 1440 twips
// over the pixel density. At density 300 a pixel is 4.8 twips, so 5669 twips give 1181 pixels.
// Each side is at least one pixel.
void setPictureDimensions(double width, double height, PictureBox *picture) {
    ModuleError::Trace t(kObject, QStringLiteral("setPictureDimensions"));
    const double twipsPerPixel = 1440.0 / picture->pixelDensity();
    const int w = std::max(1, static_cast<int>(std::lround(getTwipFromMm(width) / twipsPerPixel)));
    const int h = std::max(1, static_cast<int>(std::lround(getTwipFromMm(height) / twipsPerPixel)));
    picture->setPixelSize(w, h);
}

// Changes only the weight, slant and point size of the canvas font and keeps its family; the size
// is a whole number of points.
void setFont(PictureBox *picture, int16_t size, bool bold, bool italic) {
    QFont f = picture->font();
    f.setBold(bold);
    f.setItalic(italic);
    f.setPointSizeF(size);
    picture->setFont(f);
}

// The label is printed in italics and the value upright after it, and then the caller's italic
// setting is restored. The label is measured while italic is set, so the value starts one scale
// unit past the italic label's real end.
void drawTextLabelValue(double x, double y, const QString &label, const QString &value, PictureBox *picture) {
    ModuleError::Trace t(kObject, QStringLiteral("drawTextLabelValue"));
    QFont f = picture->font();
    const bool italic = f.italic();
    f.setItalic(true);
    picture->setFont(f);
    ModuleGraphic2::printTextOnPicturebox(picture, label, -1, 0, x, y);
    const double labelWidth = picture->textWidth(label);
    f.setItalic(false);
    picture->setFont(f);
    ModuleGraphic2::printTextOnPicturebox(picture, value, -1, 0, x + labelWidth + 1, y);
    f.setItalic(italic);
    picture->setFont(f);
}

// Word-wraps text into a box from y down to bottom and returns what did not fit, or an empty
// string when everything fits. Lines are split at CR LF. Each printed line advances by lineHeight,
// and a line with no characters takes no height.
QString drawTextBox(const QString &text, PictureBox *picture, double x, double width, double y,
                    double lineHeight, double bottom) {
    ModuleError::Trace t(kObject, QStringLiteral("drawTextBox"));
    if (text.isEmpty())
        return QString();
    const float limit = static_cast<float>(width);
    auto tooWide = [&](const QString &piece) {
        return static_cast<float>(picture->textWidth(piece)) > limit;
    };
    double position = y;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QString &line = lines[l];
        qsizetype printed = 0;
        while (printed < line.size()) {
            // The box is full: the rest, from this line's first word not printed.
            if (position + lineHeight > bottom + 1e-9) {
                QStringList rest{line.mid(printed)};
                rest += lines.mid(l + 1);
                return rest.join(QStringLiteral("\r\n"));
            }
            QString piece = line.mid(printed);
            while (tooWide(piece)) {
                const qsizetype blank = piece.lastIndexOf(QLatin1Char(' '));
                if (blank > 0) {
                    piece.truncate(blank);
                    continue;
                }
                // One word wider than the box: as many characters as fit (at
                // least one, so that the line always moves on), never splitting
                // a character made of two code units.
                qsizetype fit = 1;
                // Binary search for the longest prefix that fits; the whole piece is known to be
                // too wide, so high starts one short. For 8 characters of which 5 fit, mid 4 fits,
                // mid 6 does not, mid 5 fits, and fit ends at 5.
                qsizetype low = 1, high = piece.size() - 1;
                while (low <= high) {
                    const qsizetype mid = (low + high) / 2;
                    if (tooWide(piece.left(mid))) {
                        high = mid - 1;
                    } else {
                        fit = mid;
                        low = mid + 1;
                    }
                }
                // A cut through a surrogate pair moves back one unit, or forward to keep the whole
                // pair when it is the first character, even if that pair alone is too wide.
                if (fit < piece.size() && piece.at(fit - 1).isHighSurrogate())
                    fit = fit > 1 ? fit - 1 : fit + 1;
                piece.truncate(fit);
                break;
            }
            ModuleGraphic2::printTextOnPicturebox(picture, piece, -1, -1, x, position);
            // The next piece starts right after the last kept unit, at the blank where the cut was
            // made.
            printed += piece.size();
            position += lineHeight;
        }
    }
    return QString();
}

// Draws a table as a ruled grid with a 5 mm margin. The width less 10 mm is split among the widest
// row's columns, and rows share the height less 10 mm up to 15 mm each. Height 100 with 3 rows
// gives 30, capped to 15. An empty table is run-time error 9.
void drawGrid(double width, double height, const TextTable &table, PictureBox *picture) {
    ModuleError::Trace t(kObject, QStringLiteral("drawGrid"));
    size_t columnCount = 0;
    for (const auto &row : table)
        columnCount = std::max(columnCount, row.size());
    if (table.empty() || columnCount == 0)
        throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range: the table is empty"));
    const auto columns = static_cast<double>(columnCount);
    const auto rows = static_cast<double>(table.size());
    const double columnWidth = (width - 10) / columns;
    double rowHeight = (height - 10) / rows;
    if (rowHeight > 15)
        rowHeight = 15;
    setPictureDimensions(width, height, picture);
    picture->cls();
    const double right = 5 + columns * columnWidth, bottom = 5 + rows * rowHeight;
    picture->box(5, 5, right, bottom, false);
    for (size_t r = 1; r < table.size(); ++r)
        picture->line(5, 5 + r * rowHeight, right, 5 + r * rowHeight);
    for (size_t c = 1; c < columnCount; ++c)
        picture->line(5 + c * columnWidth, 5, 5 + c * columnWidth, bottom);
    // Text goes at each cell's centre point; a row shorter than the widest leaves its last cells
    // blank.
    for (size_t r = 0; r < table.size(); ++r)
        for (size_t c = 0; c < table[r].size(); ++c)
            ModuleGraphic2::printTextOnPicturebox(picture, table[r][c], 0, 0,
                                                  5 + c * columnWidth + columnWidth / 2,
                                                  5 + r * rowHeight + rowHeight / 2);
}

// One header row, then one row per channel with its receiver X, Y and Z and the shot in columns 4
// to 7. With CMP stacking every channel has its own shot; otherwise only the first channel row
// holds the single shot, numbered 1. No channels is error 9.
TextTable geometryTable(const ClassFileOrvano &recording, int16_t language) {
    const int n = recording.numerocanali();
    if (n < 1)
        throw ModuleError::RuntimeError(
            9, QStringLiteral("Subscript out of range: a recording without channels"));
    TextTable table(static_cast<size_t>(n) + 1, std::vector<QString>(8));
    table[0] = {ModuleStrings::getString3("Channel", "Canale", language),
                QStringLiteral("X"),
                QStringLiteral("Y"),
                QStringLiteral("Z"),
                ModuleStrings::getString3("Shot", "Scoppio", language),
                QStringLiteral("X"),
                QStringLiteral("Y"),
                QStringLiteral("Z")};
    const bool cmp = recording.isCmpStackingType();
    for (int i = 1; i <= n; ++i) {
        const auto ch = static_cast<int16_t>(i);
        auto &row = table[static_cast<size_t>(i)];
        row[0] = QString::number(i);
        row[1] = recording.CoordinataX(ch);
        row[2] = recording.CoordinataY(ch);
        row[3] = recording.CoordinataZ(ch);
        if (cmp) {
            row[4] = QString::number(i);
            row[5] = recording.channelShotX(ch);
            row[6] = recording.channelShotY(ch);
            row[7] = recording.channelShotZ(ch);
        }
    }
    if (!cmp) {
        table[1][4] = QStringLiteral("1");
        table[1][5] = recording.shotX();
        table[1][6] = recording.shotY();
        table[1][7] = recording.shotZ();
    }
    return table;
}

// Lays out the recording's geometry table as a grid filling the canvas.
void drawTableOfGeometry(const ClassFileOrvano &recording, double width, double height, PictureBox *picture,
                         int16_t language) {
    ModuleError::Trace t(kObject, QStringLiteral("drawTableOfGeometry"));
    drawGrid(width, height, geometryTable(recording, language), picture);
}

namespace {
// The margin of the geometry strip's scale bar at both ends, and of the scale
// inside the bar, in millimetres.
constexpr double kStripMargin = 5;
} // namespace

// Draws receivers above a bar from 20 to 35 mm and shots below it, along X. Both point sets get
// the same value and graphic ranges, so one X lands at the same canvas position in either set, and
// the scale spans both.
void drawGeometryOfCmp(const ClassFileOrvano &recording, double width, double height, PictureBox *picture) {
    ModuleError::Trace t(kObject, QStringLiteral("drawGeometryOfCmp"));
    const int n = recording.numerocanali();
    const bool cmp = recording.isCmpStackingType();
    ClassGraphic receivers, sources;
    for (int i = 1; i <= n; ++i) {
        const auto ch = static_cast<int16_t>(i);
        if (cmp)
            sources.addPoint(Vb::val(recording.channelShotX(ch)), 0);
        receivers.addPoint(Vb::val(recording.CoordinataX(ch)), 0);
    }
    if (!cmp)
        sources.addPoint(Vb::val(recording.shotX()), 0);
    double lowest = std::min(receivers.getLowestValueX(false), sources.getLowestValueX(false));
    double highest = std::max(receivers.getHighestValueX(false), sources.getHighestValueX(false));
    setPictureDimensions(width, height, picture);
    picture->cls();
    double s1 = 0, s2 = 0;
    ModuleReflection::optimizeToScale(lowest, highest, s1, s2);
    const double innerWidth = picture->scaleWidth(), innerHeight = picture->scaleHeight();
    // The bar keeps a margin at both ends of the canvas, and the scale one
    // inside the bar: a receiver or shot at either end of the scale (5 mm
    // wide) is drawn whole, clear of the bar's edge, above or below its own
    // tick and scale number.
    for (ClassGraphic *chart : {&receivers, &sources}) {
        chart->setValueRanges(s1, s2, 0, 0);
        chart->setGraphicRanges2(2 * kStripMargin, innerWidth - 2 * kStripMargin, 0, innerHeight, true);
    }
    picture->box(kStripMargin, 20, innerWidth - kStripMargin, 35, false);
    double gx1, gy1, gx2, gy2;
    // Eleven ticks mark tenths of the scale, each with stubs at the bar's top and bottom and its
    // value at 27.5 mm between them; s1 0 and s2 100 give 0, 10, ..., 100.
    for (int k = 0; k <= 10; ++k) {
        const double v = s1 + (s2 - s1) / 10 * k;
        receivers.drawGridX(v, gx1, gy1, gx2, gy2);
        picture->line(gx1, 20, gx1, 25);
        picture->line(gx1, 30, gx1, 35);
        ModuleGraphic2::printTextOnPicturebox(picture, Vb::cstr(v), 0, 0, gx1, 27.5);
    }
    // A mark at the midpoint of channel 1's receiver and shot: a receiver at 10 and a shot at 30
    // give 20, drawn from 5 to 20 mm with its value at 2.5 mm.
    if (cmp && n >= 1) {
        const double receiver = Vb::val(recording.CoordinataX(1));
        const double c = (Vb::val(recording.channelShotX(1)) - receiver) / 2 + receiver;
        receivers.drawGridX(c, gx1, gy1, gx2, gy2);
        picture->line(gx1, 5, gx1, 20);
        ModuleGraphic2::printTextOnPicturebox(picture, Vb::cstr(c), 0, 0, gx1, 2.5);
    }
    std::vector<double> xs, ys;
    int count = 0;
    // Receiver stems run from 15 to 20 mm with the symbol at 12.5 mm; shot stems run from 35 to 40
    // mm with the symbol at 42.5 mm.
    receivers.draw(xs, ys, count);
    for (int i = 0; i < count; ++i) {
        picture->line(xs[static_cast<size_t>(i)], 15, xs[static_cast<size_t>(i)], 20);
        ModuleReflection::drawObject(2, *picture, xs[static_cast<size_t>(i)], 12.5, 5, 5);
    }
    count = 0;
    sources.draw(xs, ys, count);
    for (int i = 0; i < count; ++i) {
        picture->line(xs[static_cast<size_t>(i)], 35, xs[static_cast<size_t>(i)], 40);
        ModuleReflection::drawObject(1, *picture, xs[static_cast<size_t>(i)], 42.5, 5, 5);
    }
}

// The traces are drawn by drawWaveform2 in pixels, and the canvas returns to millimetres
// afterwards for the helpers that follow.
void drawWaveform(const ClassFileOrvano &recording, const ClassOrvanoGraphic &view, double width,
                  double height, PictureBox *picture) {
    ModuleError::Trace t(kObject, QStringLiteral("drawWaveform"));
    setPictureDimensions(width, height, picture);
    picture->setScaleMode(PictureBox::vbPixels);
    // The view's ranges are the scale the window drew the sections at (both
    // sections alike, with the amplitude zoom): they are used as they are,
    // whether or not the view has sized its zoom levels. Only a view handed
    // over without a range for every channel is ranged, on a copy, so that the
    // owner's view stays as it is.
    std::unique_ptr<ClassOrvanoGraphic> ranged;
    const ClassOrvanoGraphic *use = &view;
    bool hasRanges = true;
    // Only a positive range counts. The check stops at the first channel without one, and a
    // recording with no channels keeps the view as it is.
    for (int c = 1; c <= recording.numerocanali() && hasRanges; ++c)
        hasRanges = view.range(c) > 0;
    if (!hasRanges) {
        ranged = view.copy();
        ranged->initArrays(recording.numerocanali());
        ModuleGraphic2::setRange(&recording, ranged.get());
        use = ranged.get();
    }
    ModuleGraphic2::drawWaveform2(&recording, use, picture);
    picture->setScaleMode(PictureBox::vbMillimeters);
}

// Overlays each pick on the traces in VbColor::qbColor(4) and restores the caller's colour at the
// end. Per channel, the pick's correction at the moveout distance is added to its zero time and
// turned into the nearest sample. Each point gets a small square and is joined to the pick's
// previous point.
void drawNmoOnWaveform(const ClassFileOrvano &recording, const ClassOrvanoGraphic &view, PictureBox *picture,
                       const NmoList &nmos) {
    ModuleError::Trace t(kObject, QStringLiteral("drawNmoOnWaveform"));
    const QColor kept = picture->foreColor();
    const QColor curve = VbColor::qbColor(4);
    picture->setForeColor(curve);
    const int n = recording.numerocanali();
    const int32_t samples = recording.NumeroCampioni();
    const double innerWidth = picture->scaleWidth(), innerHeight = picture->scaleHeight();
    for (const ClassNormalMoveOut &pick : nmos) {
        bool drawn = false;
        double lastX = 0, lastY = 0;
        for (int ch = 1; ch <= n; ++ch) {
            const double dt = pick.computeTimeCorrection(recording.moveoutDistance(static_cast<int16_t>(ch)));
            // Channels with a negative correction, or that the view cannot place, are skipped, and
            // the curve joins straight across them.
            if (dt < 0)
                continue;
            const int32_t s = nearestSample(recording.getSample(pick.time0() + dt));
            double gx = 0, gy = 0;
            if (!view.getPointFromChannelAndSample(ch, s, n, samples, innerWidth, innerHeight, gx, gy))
                continue;
            picture->box(gx - 0.25, gy - 0.25, gx + 0.25, gy + 0.25, curve, true);
            if (drawn)
                picture->line(lastX, lastY, gx, gy, curve);
            drawn = true;
            lastX = gx;
            lastY = gy;
        }
    }
    picture->setForeColor(kept);
}

// X is velocity, mapped linearly from lowestVelocity at the left edge to highestVelocity at the
// right; Y is the pick's zero time as the view places it. A solid line joins the picks from the
// top edge to the bottom, and a dotted staircase shows each interval velocity.
void drawNmoOnSpectrum(const NmoList &nmos, const ClassFileOrvano &recording, const ClassOrvanoGraphic &view,
                       PictureBox *picture, double lowestVelocity, double highestVelocity) {
    ModuleError::Trace t(kObject, QStringLiteral("drawNmoOnSpectrum"));
    picture->setScaleMode(PictureBox::vbMillimeters);
    const int32_t samples = recording.NumeroCampioni();
    const double span = highestVelocity - lowestVelocity;
    const double innerWidth = picture->scaleWidth(), innerHeight = picture->scaleHeight();
    // Velocities 1000 to 3000 over 200 mm put 2000 at 100 mm; equal ends put every pick at X 0
    // instead of dividing by zero.
    auto toX = [&](double v) { return span != 0 ? (v - lowestVelocity) / span * innerWidth : 0.0; };
    bool previous = false;
    double previousX = 0, previousY = 0;
    for (size_t i = 0; i < nmos.size(); ++i) {
        const ClassNormalMoveOut &pick = nmos[i];
        const bool last = i + 1 == nmos.size();
        double x1, y, x2, y2;
        if (!view.sample2GraphicLine(nearestSample(recording.getSample(pick.time0())), samples, innerWidth,
                                     innerHeight, x1, y, x2, y2))
            continue;
        const double x = toX(pick.velocity());
        picture->box(x - 0.5, y - 0.5, x + 0.5, y + 0.5, picture->foreColor(), true);
        // The first pick drawn starts both lines at the top edge, so neither
        // begins at a pick that was not shown.
        if (!previous)
            picture->line(x, 0, x, y);
        else
            picture->line(previousX, previousY, x, y);
        if (last)
            picture->line(x, y, x, innerHeight);
        // This is the interval velocity of layer i + 1. The dotted path runs across from the
        // previous pick (or down from the top at the first) to it, down to this pick's time, then
        // across to the pick.
        const double xi = toX(ModuleReflection::getIntervalVelocity(static_cast<int>(i) + 1, nmos));
        const double xs = previous ? previousX : xi;
        const double ys = previous ? previousY : 0;
        const int style = picture->drawStyle();
        picture->setDrawStyle(PictureBox::vbDot);
        picture->line(xs, ys, xi, ys);
        picture->line(xi, ys, xi, y);
        picture->line(xi, y, x, y);
        if (last)
            picture->line(xi, y, xi, innerHeight);
        // The caller's style is restored unless it was dotted; a dotted style becomes solid, so
        // the next pick's solid lines stay solid.
        picture->setDrawStyle(style == PictureBox::vbDot ? PictureBox::vbSolid : style);
        previous = true;
        previousX = x;
        previousY = y;
    }
    picture->setDrawStyle(PictureBox::vbSolid);
}

} // namespace ModulePdf
