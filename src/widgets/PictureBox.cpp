/*
 * Provides a drawing surface with the methods of a picture control: a backing image sized to the
 * widget less its border, drawing calls in scale units turned into pixels, and overlays painted
 * above the image only when the widget paints. Each drawing call first brings the image to the
 * widget's size through syncImageSize, then writes either straight into the 32-bit pixels
 * (one-pixel solid pens, spans, fills, cached dash stamps) or through a QPainter, and ends with
 * changed(), which bumps a generation counter and asks once for a repaint. The generation lets a
 * repeated flood fill return early, and the current point (m_currentX, m_currentY) carries from
 * call to call for lineTo, print and the polyline calls.
 */
#include "PictureBox.h"

#include "VbColor.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

int toPixel(double v) {
    return PictureBox::nearestPixel(v);
}

// Format_RGB32 keeps alpha at FF in every pixel, so colours written straight into the bits get FF
// over their RGB, whatever the colour's own alpha.
uint32_t opaque(const QColor &c) {
    return 0xFF000000u | (c.rgb() & 0x00FFFFFFu);
}

// What a one-pixel segment comes to on a w x h picture: nothing (it lies
// wholly outside), its pixels, or a painter's line (it sticks out of the
// picture and is very long: the painter clips it).
enum class SegmentFate { Outside, Pixels, Painter };

// inside is set when both ends lie in the picture, which lets the pixel walk skip its bounds
// check. A segment whose bounding box misses the picture is Outside; one that sticks out goes to
// the painter when its length along x plus along y, taken in 64 bits so far ends cannot overflow,
// exceeds 4 x (w + h), 2800 on a 400 x 300 picture.
SegmentFate segmentFate(int w, int h, QPoint a, QPoint b, bool &inside) {
    const int x0 = a.x(), y0 = a.y(), x1 = b.x(), y1 = b.y();
    inside = x0 >= 0 && x0 < w && y0 >= 0 && y0 < h && x1 >= 0 && x1 < w && y1 >= 0 && y1 < h;
    if (inside)
        return SegmentFate::Pixels;
    if (std::max(x0, x1) < 0 || std::min(x0, x1) >= w || std::max(y0, y1) < 0 || std::min(y0, y1) >= h)
        return SegmentFate::Outside;
    if (std::abs(static_cast<int64_t>(x1) - x0) + std::abs(static_cast<int64_t>(y1) - y0) > 4 * (w + h))
        return SegmentFate::Painter;
    return SegmentFate::Pixels;
}

// The pixels of a segment, both ends included, that lie within the picture,
// one by one from a to b.
template <class Visit> void segmentPixels(int w, int h, QPoint a, QPoint b, bool inside, Visit visit) {
    // Bresenham's walk: err tracks the distance to the true line, each step moves x, y or both,
    // and the loop stops on reaching b, so both ends are visited. From (0, 0) to (5, 1) it gives
    // (0, 0), (1, 0), (2, 0), (3, 1), (4, 1), (5, 1).
    int x0 = a.x(), y0 = a.y();
    const int x1 = b.x(), y1 = b.y();
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (inside || (x0 >= 0 && x0 < w && y0 >= 0 && y0 < h))
            visit(x0, y0);
        if (x0 == x1 && y0 == y1)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// One-pixel solid segment, both ends included, straight into the image bits.
// Segments that stick out of the picture are checked pixel by pixel; very long
// ones that do are left to the painter (false).
bool rasterSegment(uint32_t *bits, size_t stride, int w, int h, QPoint a, QPoint b, uint32_t value) {
    bool inside = false;
    switch (segmentFate(w, h, a, b, inside)) {
    case SegmentFate::Outside:
        return true;
    case SegmentFate::Painter:
        return false;
    case SegmentFate::Pixels:
        break;
    }
    const int x0 = a.x(), y0 = a.y(), x1 = b.x(), y1 = b.y();
    if (x0 == x1) {
        // Vertical (the common case of dense traces, and of zero lines running
        // past the picture's edge): its pixels within the picture.
        if (x0 < 0 || x0 >= w)
            return true;
        // The ends are clamped to the picture's rows, so a zero line from y -50 to 500 on a
        // 300-row picture fills rows 0 to 299.
        const int top = std::max(std::min(y0, y1), 0), bottom = std::min(std::max(y0, y1), h - 1);
        uint32_t *p = bits + static_cast<size_t>(top) * stride + static_cast<size_t>(x0);
        for (int y = top; y <= bottom; ++y, p += stride)
            *p = value;
        return true;
    }
    if (y0 == y1) {
        if (y0 < 0 || y0 >= h)
            return true;
        // Likewise clamped to the picture's columns.
        const int left = std::max(std::min(x0, x1), 0), right = std::min(std::max(x0, x1), w - 1);
        uint32_t *p = bits + static_cast<size_t>(y0) * stride;
        std::fill(p + left, p + right + 1, value);
        return true;
    }
    // Any other slope takes the walk, which skips pixels off the picture unless both ends are
    // known to be inside.
    segmentPixels(w, h, a, b, inside, [=](int x, int y) {
        bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] = value;
    });
    return true;
}

// A rectangle overlay with a border band of its pen width (wider than one
// pixel, or drawn with the exclusive-or pen).
void paintBorderedRectangle(QPainter &p, const PictureOverlay &o) {
    // The corners are the first and last pixels the shape covers; its border is
    // a band of the pen's width inside that area. Band and fill are painted as
    // separate areas, so that no pixel is painted twice: with the exclusive-or
    // pen a second pass would take the first one back.
    const QRectF outer = QRectF(o.points[0], o.points[1]).normalized().adjusted(0, 0, 1, 1);
    // For corners (10, 10) and (19, 19) with width 3, outer covers pixels 10 to 19 and inner 13 to
    // 16, leaving a band of 3 pixels each side; a border of half the size or more leaves no inner
    // area, so the whole shape is band.
    const double b = std::max(1, o.width);
    QRectF inner = outer.adjusted(b, b, -b, -b);
    if (inner.width() <= 0 || inner.height() <= 0)
        inner = QRectF();
    QPainterPath band;
    band.setFillRule(Qt::OddEvenFill);
    band.addRect(outer);
    if (!inner.isNull())
        band.addRect(inner);
    p.save();
    // With antialiasing off each pixel is wholly in or out of the band, so the exclusive-or pen
    // never touches a pixel partly.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    if (o.filled && !inner.isNull())
        p.fillRect(inner, o.fillColor);
    p.fillPath(band, o.color);
    p.restore();
}

} // namespace

// ---------------------------------------------------------------------------
// Overlays

PictureOverlay PictureOverlay::line(QPointF a, QPointF b, QColor color, int width, Qt::PenStyle style) {
    PictureOverlay o;
    o.shape = Shape::Line;
    o.points = QPolygonF({a, b});
    o.color = color;
    o.width = width;
    o.style = style;
    return o;
}

// The fill colour starts equal to the border colour.
PictureOverlay PictureOverlay::rectangle(QPointF a, QPointF b, QColor color, bool filled) {
    PictureOverlay o;
    o.shape = Shape::Rectangle;
    o.points = QPolygonF({a, b});
    o.color = color;
    o.filled = filled;
    o.fillColor = color;
    return o;
}

// Stored as the ellipse's bounding box, centre minus and plus the radii; paintOverlays draws the
// ellipse inside that box.
PictureOverlay PictureOverlay::ellipse(QPointF centre, double rx, double ry, QColor color, bool filled) {
    PictureOverlay o;
    o.shape = Shape::Ellipse;
    o.points = QPolygonF({centre - QPointF(rx, ry), centre + QPointF(rx, ry)});
    o.color = color;
    o.filled = filled;
    o.fillColor = color;
    return o;
}

// headSize is both the head's length along the line and the width of its base (see paintOverlays).
PictureOverlay PictureOverlay::arrow(QPointF from, QPointF to, double headSize, QColor color) {
    PictureOverlay o;
    o.shape = Shape::Arrow;
    o.points = QPolygonF({from, to});
    o.color = color;
    o.fillColor = color;
    o.filled = true;
    o.headSize = headSize;
    return o;
}

// ---------------------------------------------------------------------------

PictureBox::PictureBox(QWidget *parent) : QWidget(parent) {
    // mouseMove is emitted with no button held because of mouse tracking, and StrongFocus lets the
    // box take key events; with WA_OpaquePaintEvent Qt does not clear the background before
    // paintEvent.
    m_backColor = VbColor::fromVb(VbColor::vbButtonFace);
    QWidget::setFont(defaultFont());
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PictureBox::~PictureBox() = default;

// The system's general font at 8 points, the size setFontSize also falls back to.
QFont PictureBox::defaultFont() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPointSizeF(8.0);
    return f;
}

// Names are compared trimmed and lower-cased: the two sans serif names and an empty name become
// the platform's general font, the courier names its fixed font, and any other name passes through
// as given.
QString PictureBox::mapFontFamily(const QString &name) {
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("ms sans serif") || n == QLatin1String("microsoft sans serif") || n.isEmpty())
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (n == QLatin1String("courier new") || n == QLatin1String("courier"))
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    // The metric-compatible serif keeps the widths, and so the wrapping, of the
    // pages laid out for this font.
    if (n == QLatin1String("times new roman") && QFontDatabase::hasFamily(QStringLiteral("Liberation Serif")))
        return QStringLiteral("Liberation Serif");
    return name;
}

void PictureBox::setFontName(const QString &name) {
    QFont f = font();
    f.setFamily(mapFontFamily(name));
    // The monospace hint lets font matching pick a fixed-width face when the mapped family is not
    // found.
    if (name.trimmed().compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        f.setStyleHint(QFont::Monospace);
    QWidget::setFont(f);
}

void PictureBox::setFontSize(double points) {
    QFont f = font();
    // Zero, negative or NaN sizes fall back to 8 points.
    f.setPointSizeF(points > 0 ? points : 8.0);
    QWidget::setFont(f);
}

void PictureBox::setFontBold(bool bold) {
    QFont f = font();
    f.setBold(bold);
    QWidget::setFont(f);
}

// ---------------------------------------------------------------------------
// Image

void PictureBox::syncImageSize() const {
    // The border is the only margin, so the drawing area is the size less it.
    const int m = m_borderStyle ? 2 : 0;
    const QSize want(std::max(0, width() - 2 * m), std::max(0, height() - 2 * m));
    // Every drawing and measuring call runs this first, so a resize is only taken up when the
    // image is next used; an image already of the right size is left alone.
    if (m_image.size() == want && !m_image.isNull())
        return;
    if (want.isEmpty()) {
        if (!m_image.isNull())
            m_image = QImage();
        return;
    }
    // The new image is filled with the back colour and the old one painted at its top-left, so a
    // resize keeps the drawing where it was, cut off or extended with back colour.
    QImage next(want, QImage::Format_RGB32);
    next.fill(m_backColor);
    // A density set by setPixelDensity carries into each new image: 1440 twips an inch over
    // m_twipsPerPixel gives dots per inch, over 0.0254 dots per metre; 10 twips a pixel gives 144
    // dpi, 5669 dots a metre.
    if (m_twipsPerPixel != twipsPerPixel) {
        const int dotsPerMeter = static_cast<int>(std::lround(1440.0 / m_twipsPerPixel / 0.0254));
        next.setDotsPerMeterX(dotsPerMeter);
        next.setDotsPerMeterY(dotsPerMeter);
    }
    if (!m_image.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, m_image);
    }
    m_image = std::move(next);
    // A new image counts as a change, so a flood fill remembered on the old one cannot return
    // early.
    ++m_generation;
}

// Non-const access drops any remembered flood fill, because the generation no longer matches
// m_lastFill.
QImage &PictureBox::image() {
    syncImageSize();
    ++m_generation; // the caller may draw into it
    return m_image;
}

const QImage &PictureBox::image() const {
    syncImageSize();
    return m_image;
}

// The overlays are painted into a copy, so the backing image never holds them.
QImage PictureBox::composedImage() const {
    syncImageSize();
    QImage out = m_image.copy();
    if (!out.isNull()) {
        QPainter p(&out);
        paintOverlays(p);
    }
    return out;
}

// The same 2-pixel border on each side that syncImageSize takes off, hence 4 in all.
int PictureBox::pixelWidth() const {
    return std::max(0, width() - (m_borderStyle ? 4 : 0));
}

int PictureBox::pixelHeight() const {
    return std::max(0, height() - (m_borderStyle ? 4 : 0));
}

// The margins are added so that the drawing area, not the widget, gets the asked size, and the
// image is resized at once rather than at the next draw.
void PictureBox::setPixelSize(int width, int height) {
    const QMargins m = contentsMargins();
    resize(width + m.left() + m.right(), height + m.top() + m.bottom());
    syncImageSize();
}

// The negated test also rejects NaN. 96 dpi gives 15 twips a pixel.
void PictureBox::setPixelDensity(double dotsPerInch) {
    if (!(dotsPerInch > 0))
        return;
    m_twipsPerPixel = 1440.0 / dotsPerInch;
    // The image takes the density at once, so that fonts measure at it.
    syncImageSize();
    // syncImageSize does not rebuild an image already of the right size, so the density is also
    // set on the current image here.
    if (!m_image.isNull()) {
        const int dotsPerMeter = static_cast<int>(std::lround(dotsPerInch / 0.0254));
        m_image.setDotsPerMeterX(dotsPerMeter);
        m_image.setDotsPerMeterY(dotsPerMeter);
    }
}

void PictureBox::setBorderStyle(int style) {
    m_borderStyle = style;
    const int m = style ? 2 : 0;
    // The 2-pixel margins keep contentsRect, eventPoint and setPixelSize in step with the border
    // paintEvent draws.
    setContentsMargins(m, m, m, m);
    changed();
}

// The whole image is cleared to the new colour, so whatever was drawn is lost; cls and resizes use
// it from then on.
void PictureBox::setBackColor(const QColor &c) {
    m_backColor = c;
    syncImageSize();
    if (!m_image.isNull())
        m_image.fill(m_backColor);
    changed();
}

// The generation moves on every change. update() is asked once until the next paint:
// m_updatePending stays set while a paint is due, so a burst of drawing calls makes one request.
void PictureBox::changed() {
    ++m_generation;
    if (m_updatePending)
        return;
    update();
    // Only a widget that can paint clears the flag again (paintEvent); a hidden
    // one is painted whole when it shows.
    m_updatePending = isVisible() && updatesEnabled();
}

// ---------------------------------------------------------------------------
// Scales

double PictureBox::unitsPerPixelX() const {
    // Scale units per image pixel along x, from m_twipsPerPixel: points are 20 twips and
    // characters 120 twips wide, so at 15 twips a pixel one pixel is 0.75 point, 0.125 character
    // or 15 x 25.4 / 1440 = 0.2646 mm. In user mode it is the user width over the pixel width, or
    // the user width itself when there are no pixels.
    switch (m_scaleMode) {
    case vbUser:
        return pixelWidth() > 0 ? m_userWidth / pixelWidth() : m_userWidth;
    case vbTwips:
        return m_twipsPerPixel;
    case vbPoints:
        return m_twipsPerPixel / 20.0;
    case vbPixels:
        return 1.0;
    case vbCharacters:
        return m_twipsPerPixel / 120.0;
    case vbInches:
        return m_twipsPerPixel / 1440.0;
    case vbMillimeters:
        return m_twipsPerPixel * 25.4 / 1440.0;
    case vbCentimeters:
        return m_twipsPerPixel * 2.54 / 1440.0;
    default:
        return m_twipsPerPixel;
    }
}

double PictureBox::unitsPerPixelY() const {
    switch (m_scaleMode) {
    case vbUser:
        return pixelHeight() > 0 ? m_userHeight / pixelHeight() : m_userHeight;
    // Characters are 240 twips high, twice their width; every other mode uses the x value.
    case vbCharacters:
        return m_twipsPerPixel / 240.0;
    default:
        return unitsPerPixelX();
    }
}

// Entering user mode captures the current scale first, read while the old mode still holds, so the
// mapping from units to pixels does not jump. Other modes outside 0 to vbCentimeters are ignored.
void PictureBox::setScaleMode(int mode) {
    if (mode == vbUser) {
        if (m_scaleMode != vbUser) {
            m_userLeft = scaleLeft();
            m_userTop = scaleTop();
            m_userWidth = scaleWidth();
            m_userHeight = scaleHeight();
        }
        m_scaleMode = vbUser;
        return;
    }
    if (mode < 0 || mode > vbCentimeters)
        return;
    m_scaleMode = mode;
}

double PictureBox::scaleLeft() const {
    return m_scaleMode == vbUser ? m_userLeft : 0.0;
}

double PictureBox::scaleTop() const {
    return m_scaleMode == vbUser ? m_userTop : 0.0;
}

double PictureBox::scaleWidth() const {
    return m_scaleMode == vbUser ? m_userWidth : pixelWidth() * unitsPerPixelX();
}

double PictureBox::scaleHeight() const {
    return m_scaleMode == vbUser ? m_userHeight : pixelHeight() * unitsPerPixelY();
}

// The mode switch comes first so the other three user values are captured from the current scale
// before this one is overwritten.
void PictureBox::setScaleLeft(double v) {
    setScaleMode(vbUser);
    m_userLeft = v;
}

void PictureBox::setScaleTop(double v) {
    setScaleMode(vbUser);
    m_userTop = v;
}

// A zero width would make unitsPerPixelX zero and every conversion divide by it, so it is ignored.
void PictureBox::setScaleWidth(double v) {
    if (v == 0)
        return;
    setScaleMode(vbUser);
    m_userWidth = v;
}

void PictureBox::setScaleHeight(double v) {
    if (v == 0)
        return;
    setScaleMode(vbUser);
    m_userHeight = v;
}

// Sets the user scale from two corners; y2 below y1 gives a negative height, so scale(0, 100, 200,
// 0) puts 0 at the bottom and 100 at the top. Equal coordinates on either axis are ignored.
void PictureBox::scale(double x1, double y1, double x2, double y2) {
    if (x1 == x2 || y1 == y2)
        return;
    m_scaleMode = vbUser;
    m_userLeft = x1;
    m_userTop = y1;
    m_userWidth = x2 - x1;
    m_userHeight = y2 - y1;
}

// Back to twips; the stored user values stay, unused while the mode is not user.
void PictureBox::resetScale() {
    m_scaleMode = vbTwips;
}

// Pixels mode maps straight through; other modes subtract the scale's origin and divide by the
// units per pixel, giving fractional pixels that toPixel turns into whole ones.
double PictureBox::toPixelX(double x) const {
    if (m_scaleMode == vbPixels)
        return x;
    return (x - scaleLeft()) / unitsPerPixelX();
}

double PictureBox::toPixelY(double y) const {
    if (m_scaleMode == vbPixels)
        return y;
    return (y - scaleTop()) / unitsPerPixelY();
}

double PictureBox::fromPixelX(double px) const {
    return px * unitsPerPixelX() + scaleLeft();
}

double PictureBox::fromPixelY(double py) const {
    return py * unitsPerPixelY() + scaleTop();
}

// Sizes ignore the origin: only the units per pixel apply, with the sign of a negative user width
// or height.
double PictureBox::widthToPixels(double w) const {
    return w / unitsPerPixelX();
}

double PictureBox::heightToPixels(double h) const {
    return h / unitsPerPixelY();
}

double PictureBox::pixelsToWidth(double px) const {
    return px * unitsPerPixelX();
}

double PictureBox::pixelsToHeight(double py) const {
    return py * unitsPerPixelY();
}

// ---------------------------------------------------------------------------
// Drawing

bool PictureBox::simplePen() const {
    // Only a one-pixel solid pen may write straight into the bits: any other width or style needs
    // the painter or the dash stamps.
    return m_drawWidth == 1 && (m_drawStyle == vbSolid || m_drawStyle == vbInsideSolid);
}

// vbInsideSolid and any style not listed draw solid.
void PictureBox::setupPen(QPainter &p, const QColor &color) const {
    QPen pen(color);
    if (m_drawWidth <= 1) {
        pen.setWidth(1);
        pen.setCapStyle(Qt::SquareCap);
        switch (m_drawStyle) {
        case vbDash:
            pen.setStyle(Qt::DashLine);
            break;
        case vbDot:
            pen.setStyle(Qt::DotLine);
            break;
        case vbDashDot:
            pen.setStyle(Qt::DashDotLine);
            break;
        case vbDashDotDot:
            pen.setStyle(Qt::DashDotDotLine);
            break;
        case vbInvisible:
            pen.setStyle(Qt::NoPen);
            break;
        default:
            pen.setStyle(Qt::SolidLine);
        }
    } else {
        // Wide pens draw solid with round ends, whatever the style (except invisible).
        pen.setWidth(m_drawWidth);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setStyle(m_drawStyle == vbInvisible ? Qt::NoPen : Qt::SolidLine);
    }
    p.setPen(pen);
    // No brush, so outlines stay hollow unless the caller sets one after.
    p.setBrush(Qt::NoBrush);
}

// Tries the cheapest way first: straight bits for a one-pixel solid pen (unless the segment is
// very long and sticks out), one pixel for a zero-length thin line, a cached dash stamp for a thin
// opaque dashed line, and the painter for the rest.
void PictureBox::drawLinePixels(int x1, int y1, int x2, int y2, const QColor &color) {
    syncImageSize();
    if (m_image.isNull() || m_drawStyle == vbInvisible)
        return;
    if (simplePen() && rasterSegment(reinterpret_cast<uint32_t *>(m_image.bits()),
                                     static_cast<size_t>(m_image.bytesPerLine()) / 4, m_image.width(),
                                     m_image.height(), QPoint(x1, y1), QPoint(x2, y2), opaque(color))) {
        // drawn
    } else if (x1 == x2 && y1 == y2 && m_drawWidth <= 1) {
        if (m_image.rect().contains(x1, y1))
            m_image.setPixel(x1, y1, opaque(color));
    } else if (m_drawWidth <= 1 && color.alpha() == 255 && drawPatternedLine(x1, y1, x2, y2, opaque(color))) {
        // drawn
    } else {
        QPainter p(&m_image);
        setupPen(p, color);
        p.drawLine(x1, y1, x2, y2);
    }
    changed();
}

// Thin dashed lines drawn again at the same length and slope get a stamp: the pixels the painter
// drew for that shape, written again at each new place. A shape is keyed by its length on each
// axis, the axes it may move along, its fixed coordinates on the others, the style and the picture
// size; a first sighting is only remembered (32 at most), a second makes a stamp (16 kept), the
// oldest dropped first.
bool PictureBox::drawPatternedLine(int x1, int y1, int x2, int y2, uint32_t value) {
    if (m_drawStyle != vbDash && m_drawStyle != vbDot && m_drawStyle != vbDashDot &&
        m_drawStyle != vbDashDotDot)
        return false;
    const int w = m_image.width(), h = m_image.height();
    // Two pixels of room beyond both ends: the pen's square ends reach half a
    // pixel past them.
    constexpr int margin = 2;
    // Lines longer than 16384 pixels on either axis are left to the painter, which also bounds the
    // strip's size.
    constexpr int longest = 1 << 14;
    const int64_t dx = static_cast<int64_t>(x2) - x1, dy = static_cast<int64_t>(y2) - y1;
    if (std::abs(dx) > longest || std::abs(dy) > longest)
        return false;
    // The stamp moves along an axis on which the line keeps clear of the
    // edges; on another axis it is drawn where it stands, so that the
    // picture's edges cut it just as they cut the line.
    const bool moveX = std::min(x1, x2) - margin >= 0 && std::max(x1, x2) + margin < w;
    const bool moveY = std::min(y1, y2) - margin >= 0 && std::max(y1, y2) + margin < h;
    if (!moveX && !moveY)
        return false;
    PatternStamp shape{static_cast<int>(dx), static_cast<int>(dy), moveX, moveY, moveX ? 0 : x1,
                       moveY ? 0 : y1,       m_drawStyle,          w,     h,     {}};
    const auto same = [&shape](const PatternStamp &s) {
        return s.dx == shape.dx && s.dy == shape.dy && s.moveX == shape.moveX && s.moveY == shape.moveY &&
               s.keptX == shape.keptX && s.keptY == shape.keptY && s.style == shape.style &&
               s.pictureWidth == shape.pictureWidth && s.pictureHeight == shape.pictureHeight;
    };
    auto stamp = std::find_if(m_patternStamps.begin(), m_patternStamps.end(), same);
    if (stamp == m_patternStamps.end()) {
        // A shape drawn once is left to the painter; one drawn again (the lines
        // of a grid) gets its stamp.
        const auto seen = std::find_if(m_patternShapes.begin(), m_patternShapes.end(), same);
        if (seen == m_patternShapes.end()) {
            if (m_patternShapes.size() >= 32)
                m_patternShapes.erase(m_patternShapes.begin());
            m_patternShapes.push_back(shape);
            return false;
        }
        m_patternShapes.erase(seen);
        // The line as the painter draws it, in a strip as long as the line (and
        // the margins) along a moving axis and as the picture along another.
        const int stripWidth = moveX ? static_cast<int>(std::abs(dx)) + 2 * margin + 1 : w;
        const int stripHeight = moveY ? static_cast<int>(std::abs(dy)) + 2 * margin + 1 : h;
        // The line starts margin pixels in from the strip's edge, further by its length when it
        // runs backwards, so it lies inside the strip; on a fixed axis it stands where it does in
        // the picture.
        const int sx = moveX ? margin + static_cast<int>(std::max<int64_t>(-dx, 0)) : x1;
        const int sy = moveY ? margin + static_cast<int>(std::max<int64_t>(-dy, 0)) : y1;
        QImage strip(stripWidth, stripHeight, QImage::Format_RGB32);
        strip.fill(Qt::white);
        {
            QPainter p(&strip);
            setupPen(p, Qt::black);
            p.drawLine(sx, sy, sx + static_cast<int>(dx), sy + static_cast<int>(dy));
        }
        // Only the line's box (with the margins) can hold its pixels.
        const int top = std::max(0, std::min(sy, sy + static_cast<int>(dy)) - margin);
        const int bottom = std::min(stripHeight - 1, std::max(sy, sy + static_cast<int>(dy)) + margin);
        const int left = std::max(0, std::min(sx, sx + static_cast<int>(dx)) - margin);
        const int right = std::min(stripWidth - 1, std::max(sx, sx + static_cast<int>(dx)) + margin);
        for (int y = top; y <= bottom; ++y) {
            const auto *row = reinterpret_cast<const uint32_t *>(strip.constScanLine(y));
            // Any non-white pixel is the line's; on a moving axis it is kept relative to the
            // start, on a fixed one as it stands.
            for (int x = left; x <= right; ++x)
                if ((row[x] & 0x00FFFFFFu) != 0x00FFFFFFu)
                    shape.pixels.emplace_back(moveX ? x - sx : x, moveY ? y - sy : y);
        }
        if (m_patternStamps.size() >= 16)
            m_patternStamps.erase(m_patternStamps.begin());
        m_patternStamps.push_back(std::move(shape));
        stamp = m_patternStamps.end() - 1;
    }
    auto *bits = reinterpret_cast<uint32_t *>(m_image.bits());
    const size_t stride = static_cast<size_t>(m_image.bytesPerLine()) / 4;
    // A moving axis adds the new start; moveX and moveY are this line's, equal to the stamp's by
    // the key.
    for (const QPoint &q : stamp->pixels) {
        const int x = moveX ? x1 + q.x() : q.x(), y = moveY ? y1 + q.y() : q.y();
        bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] = value;
    }
    return true;
}

// Both corners are included, in either order, and clipped to the image; a rectangle wholly outside
// changes nothing and does not call changed.
void PictureBox::fillPixels(int x1, int y1, int x2, int y2, const QColor &color) {
    syncImageSize();
    if (m_image.isNull())
        return;
    const QRect r =
        QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)))
            .intersected(m_image.rect());
    if (r.isEmpty())
        return;
    const uint32_t v = opaque(color);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto *row = reinterpret_cast<uint32_t *>(m_image.scanLine(y));
        std::fill(row + r.left(), row + r.right() + 1, v);
    }
    changed();
}

// Clears to the back colour and puts the current point at 0, 0.
void PictureBox::cls() {
    syncImageSize();
    if (!m_image.isNull())
        m_image.fill(m_backColor);
    m_currentX = 0;
    m_currentY = 0;
    changed();
}

void PictureBox::line(double x1, double y1, double x2, double y2) {
    line(x1, y1, x2, y2, m_foreColor);
}

// The current point moves to the end even when nothing is drawn (no image or an invisible style).
void PictureBox::line(double x1, double y1, double x2, double y2, const QColor &color) {
    drawLinePixels(toPixel(toPixelX(x1)), toPixel(toPixelY(y1)), toPixel(toPixelX(x2)), toPixel(toPixelY(y2)),
                   color);
    m_currentX = x2;
    m_currentY = y2;
}

// The current point takes the last line's end before the checks, so it moves even when nothing is
// drawn. With a one-pixel solid pen each line goes through drawLinePixels; otherwise one painter
// serves every line that is neither a single pixel nor a dash stamp, and changed() is called once.
void PictureBox::lines(std::span<const QLineF> lines) {
    if (lines.empty())
        return;
    m_currentX = lines.back().x2();
    m_currentY = lines.back().y2();
    syncImageSize();
    if (m_image.isNull() || m_drawStyle == vbInvisible)
        return;
    if (simplePen()) {
        // Solid lines go straight into the bits: nothing to share.
        for (const QLineF &l : lines)
            drawLinePixels(toPixel(toPixelX(l.x1())), toPixel(toPixelY(l.y1())), toPixel(toPixelX(l.x2())),
                           toPixel(toPixelY(l.y2())), m_foreColor);
        return;
    }
    QPainter p(&m_image);
    setupPen(p, m_foreColor);
    for (const QLineF &l : lines) {
        const int x1 = toPixel(toPixelX(l.x1())), y1 = toPixel(toPixelY(l.y1()));
        const int x2 = toPixel(toPixelX(l.x2())), y2 = toPixel(toPixelY(l.y2()));
        // As drawLinePixels: a line of one pixel is that pixel.
        if (x1 == x2 && y1 == y2 && m_drawWidth <= 1) {
            if (m_image.rect().contains(x1, y1))
                m_image.setPixel(x1, y1, opaque(m_foreColor));
        } else if (m_drawWidth <= 1 && m_foreColor.alpha() == 255 &&
                   drawPatternedLine(x1, y1, x2, y2, opaque(m_foreColor))) {
            // drawn
        } else {
            p.drawLine(x1, y1, x2, y2);
        }
    }
    p.end();
    changed();
}

void PictureBox::lineTo(double x2, double y2) {
    line(m_currentX, m_currentY, x2, y2, m_foreColor);
}

void PictureBox::lineTo(double x2, double y2, const QColor &color) {
    line(m_currentX, m_currentY, x2, y2, color);
}

void PictureBox::box(double x1, double y1, double x2, double y2, bool filled) {
    box(x1, y1, x2, y2, m_foreColor, filled);
}

// Filled, the box is a solid rectangle of the given colour with no outline; otherwise the
// picture's fill style and colour fill it first, then the pen draws its outline, and a box with no
// width or height is drawn as a line.
void PictureBox::box(double x1, double y1, double x2, double y2, const QColor &color, bool filled) {
    const int px1 = toPixel(toPixelX(x1)), py1 = toPixel(toPixelY(y1));
    const int px2 = toPixel(toPixelX(x2)), py2 = toPixel(toPixelY(y2));
    m_currentX = x2;
    m_currentY = y2;
    if (filled) {
        fillPixels(px1, py1, px2, py2, color);
        return;
    }
    syncImageSize();
    if (m_image.isNull())
        return;
    const int l = std::min(px1, px2), r = std::max(px1, px2), t = std::min(py1, py2), b = std::max(py1, py2);
    if (m_fillStyle != vbFSTransparent)
        fillPixels(l, t, r, b, m_fillColor);
    if (m_drawStyle == vbInvisible)
        return;
    QPainter p(&m_image);
    setupPen(p, color);
    if (l == r || t == b)
        p.drawLine(l, t, r, b);
    else
        p.drawRect(QRect(l, t, r - l, b - t));
    changed();
}

void PictureBox::pset(double x, double y) {
    pset(x, y, m_foreColor);
}

// A wide pen draws a disc as wide as the pen, centred on the middle of the pixel; a thin one sets
// just that pixel if it lies in the picture.
void PictureBox::pset(double x, double y, const QColor &color) {
    m_currentX = x;
    m_currentY = y;
    syncImageSize();
    if (m_image.isNull())
        return;
    const int px = toPixel(toPixelX(x)), py = toPixel(toPixelY(y));
    if (m_drawWidth <= 1) {
        if (m_image.rect().contains(px, py))
            m_image.setPixel(px, py, opaque(color));
    } else {
        QPainter p(&m_image);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        const double r = m_drawWidth / 2.0;
        p.drawEllipse(QPointF(px + 0.5, py + 0.5), r, r);
    }
    changed();
}

// -1 when there is no image or the point lies outside it; otherwise the pixel's colour through
// VbColor::toVb.
int32_t PictureBox::point(double x, double y) const {
    syncImageSize();
    const int px = toPixel(toPixelX(x)), py = toPixel(toPixelY(y));
    if (m_image.isNull() || !m_image.rect().contains(px, py))
        return -1;
    return VbColor::toVb(QColor(m_image.pixel(px, py)));
}

// The radius is measured in x units and used for both axes, so an unequal user scale still draws a
// round circle; a fill style other than transparent fills it with the fill colour.
void PictureBox::circle(double x, double y, double r, const QColor &color) {
    syncImageSize();
    if (m_image.isNull())
        return;
    const double rp = std::abs(widthToPixels(r));
    const QPointF c(toPixel(toPixelX(x)), toPixel(toPixelY(y)));
    QPainter p(&m_image);
    setupPen(p, color);
    if (m_fillStyle != vbFSTransparent)
        p.setBrush(m_fillColor);
    p.drawEllipse(c, rp, rp);
    m_currentX = x;
    m_currentY = y;
    changed();
}

double PictureBox::textWidth(const QString &text) const {
    syncImageSize();
    // Measuring shapes the text, which costs far more than looking it up: the
    // labels of a picture are measured again at every redraw. The widths hold
    // for one font at one density.
    const double density = m_image.isNull() ? 0.0 : m_image.dotsPerMeterX() + 1e-6 * m_image.dotsPerMeterY();
    if (m_textWidthsDensity != density || m_textWidthsFont != font() || m_textWidths.size() > 4096) {
        m_textWidths.clear();
        m_textWidthsFont = font();
        m_textWidthsDensity = density;
    }
    const auto known = m_textWidths.find(text);
    if (known != m_textWidths.end())
        return pixelsToWidth(known->second);
    const QFontMetrics fm = m_image.isNull() ? QFontMetrics(font()) : QFontMetrics(font(), &m_image);
    int w = 0;
    // Several lines measure as their widest.
    const QStringList lines =
        QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (const QString &l : lines)
        w = std::max(w, fm.horizontalAdvance(l));
    // Widths are kept in pixels and turned into units at each call, so a change of scale needs no
    // clearing.
    m_textWidths.emplace(text, w);
    return pixelsToWidth(w);
}

// A line break adds one font height: text with two breaks is three lines high.
double PictureBox::textHeight(const QString &text) const {
    syncImageSize();
    const QFontMetrics fm = m_image.isNull() ? QFontMetrics(font()) : QFontMetrics(font(), &m_image);
    const int lines =
        static_cast<int>(
            QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).count(QLatin1Char('\n'))) +
        1;
    return pixelsToHeight(static_cast<double>(fm.height()) * lines);
}

// Each line is drawn with its top at the current point and its baseline an ascent below, on a
// back-colour box unless the font is transparent. Every line but the last, and the last too when
// newLine is set, sends the point to the scale's left and one line height down; otherwise x moves
// on by the line's width, so print("ab", false) then print("c", true) gives "abc" and ends at the
// start of the next line.
void PictureBox::print(const QString &text, bool newLine) {
    syncImageSize();
    const QStringList lines =
        QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    const QFontMetrics fm = m_image.isNull() ? QFontMetrics(font()) : QFontMetrics(font(), &m_image);
    for (int i = 0; i < lines.size(); ++i) {
        const QString &l = lines[i];
        // An empty line draws nothing but still moves the point down.
        if (!m_image.isNull() && !l.isEmpty()) {
            const int px = toPixel(toPixelX(m_currentX)), py = toPixel(toPixelY(m_currentY));
            QPainter p(&m_image);
            p.setFont(font());
            if (!m_fontTransparent)
                p.fillRect(QRect(px, py, fm.horizontalAdvance(l), fm.height()), m_backColor);
            p.setPen(m_foreColor);
            p.drawText(QPoint(px, py + fm.ascent()), l);
        }
        const bool last = i == lines.size() - 1;
        if (last && !newLine) {
            m_currentX += pixelsToWidth(fm.horizontalAdvance(l));
        } else {
            m_currentX = scaleLeft();
            m_currentY += pixelsToHeight(fm.height());
        }
    }
    changed();
}

// The picture is drawn at its own pixel size with its top-left at the given point, without
// scaling.
void PictureBox::paintPicture(const QImage &picture, double x, double y) {
    syncImageSize();
    if (m_image.isNull() || picture.isNull())
        return;
    QPainter p(&m_image);
    p.drawImage(QPoint(toPixel(toPixelX(x)), toPixel(toPixelY(y))), picture);
    changed();
}

void PictureBox::drawPolylinePixels(std::span<const QPoint> points) {
    syncImageSize();
    if (points.empty() || m_image.isNull() || m_drawStyle == vbInvisible)
        return;
    if (simplePen()) {
        // Points that share a pixel column draw one vertical span from their
        // lowest to their highest y, whatever their order, so each run of them
        // is drawn as the segment that enters it plus that span: the same
        // pixels as every segment drawn one by one. Points that share a pixel
        // row (a dense trace running down the picture) likewise draw one
        // horizontal span.
        auto *bits = reinterpret_cast<uint32_t *>(m_image.bits());
        const size_t stride = static_cast<size_t>(m_image.bytesPerLine()) / 4;
        const int w = m_image.width(), h = m_image.height();
        const uint32_t value = opaque(m_foreColor);
        const size_t n = points.size();
        const QPoint *pts = points.data();
        QPoint prev;
        bool havePrev = false;
        size_t i = 0;
        while (i < n) {
            const int x = pts[i].x(), y = pts[i].y();
            // A run goes along a row only when the next point shares this y but not this x;
            // otherwise it gathers the following points of the same column. Points (5, 10), (5,
            // 3), (5, 7), (6, 8) give a column run from 3 to 10 ending at 7, then the segment (5,
            // 7) to (6, 8).
            const bool alongRow = i + 1 < n && pts[i + 1].x() != x && pts[i + 1].y() == y;
            const int first = alongRow ? x : y;
            int mn = first, mx = first, last = first;
            size_t j = i + 1;
            if (alongRow) {
                while (j < n && pts[j].y() == y) {
                    const int v = pts[j].x();
                    mn = v < mn ? v : mn;
                    mx = v > mx ? v : mx;
                    last = v;
                    ++j;
                }
            } else {
                while (j < n && pts[j].x() == x) {
                    const int v = pts[j].y();
                    mn = v < mn ? v : mn;
                    mx = v > mx ? v : mx;
                    last = v;
                    ++j;
                }
            }
            const QPoint start(x, y);
            if (havePrev) {
                // A painter is opened only for such a segment, so the usual trace stays in the
                // bits.
                if (!rasterSegment(bits, stride, w, h, prev, start, value)) {
                    QPainter p(&m_image);
                    setupPen(p, m_foreColor);
                    p.drawLine(prev, start);
                }
            }
            // A run of one point after a segment is already that segment's end pixel, so only
            // longer runs and the very first point fill a span.
            if (j - i > 1 || !havePrev) {
                if (alongRow) {
                    if (y >= 0 && y < h && mx >= 0 && mn < w) {
                        const int left = mn < 0 ? 0 : mn, right = mx >= w ? w - 1 : mx;
                        uint32_t *q = bits + static_cast<size_t>(y) * stride;
                        std::fill(q + left, q + right + 1, value);
                    }
                } else if (x >= 0 && x < w && mx >= 0 && mn < h) {
                    const int top = mn < 0 ? 0 : mn, bottom = mx >= h ? h - 1 : mx;
                    uint32_t *q = bits + static_cast<size_t>(top) * stride + static_cast<size_t>(x);
                    for (int r = top; r <= bottom; ++r, q += stride)
                        *q = value;
                }
            }
            // The next segment starts where this run ended, not at its extremes.
            prev = alongRow ? QPoint(last, y) : QPoint(x, last);
            havePrev = true;
            i = j;
        }
        // The current point is the last point turned back into scale units.
        m_currentX = fromPixelX(points.back().x());
        m_currentY = fromPixelY(points.back().y());
        changed();
        return;
    }
    // Other pens draw all the points as one painter polyline.
    QPainter p(&m_image);
    setupPen(p, m_foreColor);
    if (points.size() == 1) {
        p.drawPoint(points[0]);
    } else {
        p.drawPolyline(points.data(), static_cast<int>(points.size()));
    }
    p.end();
    m_currentX = fromPixelX(points.back().x());
    m_currentY = fromPixelY(points.back().y());
    changed();
}

void PictureBox::polyline(std::span<const QPoint> points) {
    drawPolylinePixels(points);
}

// The line starts at the current point, in pixels, before the given points.
void PictureBox::polylineTo(std::span<const QPoint> points) {
    if (points.empty())
        return;
    std::vector<QPoint> all;
    all.reserve(points.size() + 1);
    all.emplace_back(toPixel(toPixelX(m_currentX)), toPixel(toPixelY(m_currentY)));
    all.insert(all.end(), points.begin(), points.end());
    drawPolylinePixels(all);
}

// Runs become spans through runSpans and are written straight into the bits; when that fails
// (another pen, or a join the painter must draw) each run's first, low, high and last points go
// through drawPolylinePixels instead.
void PictureBox::polylineRuns(std::span<const PixelRun> runs, bool rows) {
    syncImageSize();
    if (runs.empty() || m_image.isNull() || m_drawStyle == vbInvisible)
        return;
    // Kept per thread so its memory is reused from call to call.
    thread_local std::vector<PixelSpan> spans;
    const PixelRun &end = runs.back();
    if (runSpans(runs, rows, spans)) {
        fillSpans(spans, rows, rows ? QPoint(end.last, end.line) : QPoint(end.line, end.last));
        return;
    }
    std::vector<QPoint> points;
    points.reserve(runs.size() * 4);
    for (const PixelRun &r : runs)
        for (const int a : {r.first, r.low, r.high, r.last})
            points.push_back(rows ? QPoint(a, r.line) : QPoint(r.line, a));
    drawPolylinePixels(points);
}

bool PictureBox::runSpans(std::span<const PixelRun> runs, bool rows, std::vector<PixelSpan> &spans) {
    // Returns false only for another pen or a join the painter must draw, leaving spans empty;
    // with no runs or no image it returns true with no spans.
    spans.clear();
    syncImageSize();
    if (!simplePen())
        return false;
    if (runs.empty() || m_image.isNull())
        return true;
    // The segments of a run all lie on its line: together they cover the span
    // from its smallest point to its largest. A join to the next line covers
    // the pixels of its segment (segmentPixels): on the first line from its
    // start for as many pixels as half its length less one rounds down to, one
    // more, and the rest on the second line up to its end. Each line's pixels
    // thus form one span with those of its run. Any other join adds the pixels
    // of its segment.
    const int w = m_image.width(), h = m_image.height();
    const int lines = rows ? h : w, across = rows ? w : h;
    const int64_t longest = 4 * (static_cast<int64_t>(w) + h);
    // One span for each run at most, and the pixels of the other joins apart.
    spans.resize(runs.size());
    PixelSpan *next = spans.data();
    thread_local std::vector<PixelSpan> joins;
    joins.clear();
    // add clips a span to the picture and drops one wholly off it; with at most one span per run
    // the room reserved above always suffices.
    const auto add = [&next, lines, across](int line, int64_t low, int64_t high) {
        if (line < 0 || line >= lines || high < 0 || low >= across)
            return;
        *next++ = {line, low < 0 ? 0 : static_cast<int>(low),
                   high >= across ? across - 1 : static_cast<int>(high)};
    };
    const auto holds = [lines, across](int line, int a) {
        return line >= 0 && line < lines && a >= 0 && a < across;
    };
    // The span of the run being worked on, widened by its joins.
    int64_t low = std::min(std::min(runs[0].first, runs[0].last), std::min(runs[0].low, runs[0].high));
    int64_t high = std::max(std::max(runs[0].first, runs[0].last), std::max(runs[0].low, runs[0].high));
    int line = runs[0].line, last = runs[0].last;
    for (size_t i = 1; i < runs.size(); ++i) {
        const PixelRun r = runs[i];
        const int64_t runLow = std::min(std::min(r.first, r.last), std::min(r.low, r.high));
        const int64_t runHigh = std::max(std::max(r.first, r.last), std::max(r.low, r.high));
        const int64_t step = static_cast<int64_t>(r.line) - line;
        const int64_t d = std::abs(static_cast<int64_t>(r.first) - last);
        // A join to the next line that segmentFate would not leave to the painter (d + 1 within 4
        // x (w + h), or both ends inside) is folded into the two lines' spans; others fall to the
        // branch below.
        if ((step == 1 || step == -1) &&
            (d + 1 <= longest || (holds(line, last) && holds(r.line, r.first)))) {
            // The last pixel on the first line (a join straight across has only
            // its ends), and the first on the second.
            const int64_t s = r.first >= last ? 1 : -1;
            // Last 10, next first 15, d = 5: turn = 10 + 2 = 12, so this line's span reaches 12
            // and the next starts from 13, as the walk from (10, y) to (15, y + 1) gives.
            const int64_t turn = d == 0 ? last : last + s * ((d - 1) / 2);
            const int64_t next = d == 0 ? r.first : turn + s;
            add(line, std::min(low, turn), std::max(high, turn));
            low = std::min(runLow, next);
            high = std::max(runHigh, next);
        } else {
            add(line, low, high);
            // A join on the same line to the same or an adjacent pixel adds nothing beyond the two
            // runs' spans.
            if (step != 0 || d > 1) {
                const QPoint from = rows ? QPoint(last, line) : QPoint(line, last);
                const QPoint to = rows ? QPoint(r.first, r.line) : QPoint(r.line, r.first);
                bool inside = false;
                switch (segmentFate(w, h, from, to, inside)) {
                case SegmentFate::Painter:
                    // A join the painter must draw ends the span path: spans is cleared and the
                    // caller falls back to points.
                    spans.clear();
                    return false;
                case SegmentFate::Outside:
                    break;
                case SegmentFate::Pixels:
                    segmentPixels(w, h, from, to, inside, [rows](int x, int y) {
                        joins.push_back(rows ? PixelSpan{y, x, x} : PixelSpan{x, y, y});
                    });
                    break;
                }
            }
            low = runLow;
            high = runHigh;
        }
        line = r.line;
        last = r.last;
    }
    add(line, low, high);
    spans.resize(static_cast<size_t>(next - spans.data()));
    // Join pixels go after the run spans, each as a span of one pixel.
    spans.insert(spans.end(), joins.begin(), joins.end());
    return true;
}

void PictureBox::fillSpans(std::span<const PixelSpan> spans, bool rows, QPoint end) {
    syncImageSize();
    if (m_image.isNull() || m_drawStyle == vbInvisible)
        return;
    auto *bits = reinterpret_cast<uint32_t *>(m_image.bits());
    const size_t stride = static_cast<size_t>(m_image.bytesPerLine()) / 4;
    const uint32_t value = opaque(m_foreColor);
    const int lines = rows ? m_image.height() : m_image.width(),
              across = rows ? m_image.width() : m_image.height();
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(value));
#endif
    for (const PixelSpan &p : spans) {
        const int line = p.line, from = p.from, to = p.to;
        // Spans are skipped whole, not clipped: runSpans has already clipped its own.
        if (line < 0 || line >= lines || from < 0 || to >= across)
            continue; // not of this picture
        if (rows) {
            uint32_t *q = bits + static_cast<size_t>(line) * stride + static_cast<size_t>(from);
            const int count = to - from + 1;
#if defined(__SSE2__)
            // Four pixels a store, the last four (over the ones before) too.
            if (count >= 4) {
                // A row span of 4 or more pixels is stored four at a time, the last store covering
                // the final four over pixels already set: 6 pixels take stores at 0 and 2.
                int k = 0;
                for (; k + 4 <= count; k += 4)
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(q + k), four);
                if (k < count)
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(q + count - 4), four);
                continue;
            }
#endif
            for (int k = 0; k < count; ++k)
                q[k] = value;
        } else {
            // A column span steps one row at a time.
            uint32_t *q = bits + static_cast<size_t>(from) * stride + static_cast<size_t>(line);
            for (int k = from; k <= to; ++k, q += stride)
                *q = value;
        }
    }
    m_currentX = fromPixelX(end.x());
    m_currentY = fromPixelY(end.y());
    changed();
}

// In Border mode the colour is the border the fill stops at; otherwise it is the surface colour
// that is replaced. Either way the picture's fill colour is used, and nothing happens while the
// fill style is transparent.
void PictureBox::extFloodFill(int px, int py, const QColor &color, FloodFillMode mode) {
    if (m_fillStyle == vbFSTransparent)
        return;
    floodPixels(px, py, opaque(color), opaque(m_fillColor), mode == FloodFillMode::Border);
}

// A scanline fill: each popped seed is widened left and right over fillable pixels, that span
// filled, and one seed pushed for each run of fillable pixels in the rows above and below.
void PictureBox::floodPixels(int px, int py, uint32_t target, uint32_t fill, bool border) {
    syncImageSize();
    if (m_image.isNull() || px < 0 || py < 0 || px >= m_image.width() || py >= m_image.height())
        return;
    const int w = m_image.width(), h = m_image.height();
    auto *bits = reinterpret_cast<uint32_t *>(m_image.bits());
    const size_t stride = static_cast<size_t>(m_image.bytesPerLine()) / 4;
    if (!border && fill == target)
        return; // the surface is already in the fill colour
    // A border fill whose colour differs from the border needs marks: the filled
    // pixels stay fillable and must not be visited again.
    const bool useStamps = border && fill != target;
    if (useStamps && m_lastFill.generation == m_generation && m_lastFill.fill == fill &&
        m_lastFill.border == target &&
        m_fillStamp.size() == static_cast<size_t>(w) * static_cast<size_t>(h) &&
        m_fillStamp[static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)] ==
            m_lastFill.stamp) {
        // Nothing was drawn since the last fill of this very area with the same
        // colours: filling it again would change no pixel.
        return;
    }
    // The mark grid matches the picture's size and is rebuilt when that changes; each fill takes a
    // new stamp number, so old marks need no clearing until the counter wraps to 0.
    if (useStamps) {
        const size_t need = static_cast<size_t>(w) * static_cast<size_t>(h);
        if (m_fillStamp.size() != need) {
            m_fillStamp.assign(need, 0);
            m_stamp = 0;
        }
        if (++m_stamp == 0) {
            std::fill(m_fillStamp.begin(), m_fillStamp.end(), 0);
            m_stamp = 1;
        }
    }
    const uint32_t stamp = m_stamp;
    uint32_t *marks = useStamps ? m_fillStamp.data() : nullptr;

    // In border mode a pixel is fillable unless it has the border colour or this fill's mark; in
    // surface mode only pixels of the target colour are.
    auto fillable = [&](int x, int y) -> bool {
        const uint32_t v = bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x)];
        if (border) {
            if (v == target)
                return false;
            return !marks ||
                   marks[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] != stamp;
        }
        return v == target;
    };
    if (!fillable(px, py))
        return;

    std::vector<QPoint> stack;
    stack.reserve(256);
    stack.emplace_back(px, py);
    while (!stack.empty()) {
        const QPoint s = stack.back();
        stack.pop_back();
        const int y = s.y();
        if (!fillable(s.x(), y))
            continue;
        int xl = s.x(), xr = s.x();
        while (xl > 0 && fillable(xl - 1, y))
            --xl;
        while (xr < w - 1 && fillable(xr + 1, y))
            ++xr;
        uint32_t *row = bits + static_cast<size_t>(y) * stride;
        std::fill(row + xl, row + xr + 1, fill);
        if (marks) {
            uint32_t *mrow = marks + static_cast<size_t>(y) * static_cast<size_t>(w);
            std::fill(mrow + xl, mrow + xr + 1, stamp);
        }
        for (int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= h)
                continue;
            bool inRun = false;
            for (int x = xl; x <= xr; ++x) {
                if (fillable(x, ny)) {
                    if (!inRun) {
                        stack.emplace_back(x, ny);
                        inRun = true;
                    }
                } else {
                    inRun = false;
                }
            }
        }
    }
    changed();
    // Recorded after changed(), so the stored generation is the one the next call sees if nothing
    // else is drawn.
    if (useStamps)
        m_lastFill = LastFill{m_generation, stamp, fill, target};
}

void PictureBox::floodFill(double x, double y, const QColor &fillColor, const QColor &borderColor) {
    // A solid fill of its own: the picture's fill style and colour are untouched.
    floodPixels(toPixel(toPixelX(x)), toPixel(toPixelY(y)), opaque(borderColor), opaque(fillColor), true);
}

// Paints at once, and only while visible; a hidden widget is painted when it shows.
void PictureBox::refresh() {
    if (isVisible())
        repaint();
}

// ---------------------------------------------------------------------------
// Overlays

int PictureBox::addOverlay(const PictureOverlay &overlay) {
    // Ids come from a counter that only grows, so none is handed out twice while the box lives.
    const int id = m_nextOverlayId++;
    m_overlays[id] = overlay;
    update();
    return id;
}

// Adds the overlay when the id is new; the counter moves past it so addOverlay cannot hand it out
// again.
void PictureBox::setOverlay(int id, const PictureOverlay &overlay) {
    const auto [it, added] = m_overlays.try_emplace(id, overlay);
    // A change to an overlay hidden before and after shows nothing new.
    const bool unseen = !overlay.visible && (added || !it->second.visible);
    if (!added)
        it->second = overlay;
    if (id >= m_nextOverlayId)
        m_nextOverlayId = id + 1;
    if (!unseen)
        update();
}

void PictureBox::removeOverlay(int id) {
    m_overlays.erase(id);
    update();
}

void PictureBox::clearOverlays() {
    m_overlays.clear();
    update();
}

const PictureOverlay *PictureBox::overlay(int id) const {
    const auto it = m_overlays.find(id);
    return it == m_overlays.end() ? nullptr : &it->second;
}

void PictureBox::paintOverlays(QPainter &p) const {
    const QPainter::CompositionMode mode = p.compositionMode();
    for (const auto &[id, o] : m_overlays) {
        if (!o.visible || o.points.isEmpty())
            continue;
        QPen pen(o.color, o.width, o.style);
        p.setPen(pen);
        p.setBrush(o.filled ? QBrush(o.fillColor) : QBrush(Qt::NoBrush));
        // Each visible overlay sets its own pen, brush and composition mode; the exclusive-or pen
        // uses RasterOp_SourceXorDestination, so drawing it twice restores the pixels, and the
        // caller's mode is restored at the end.
        p.setCompositionMode(o.xorPen ? QPainter::RasterOp_SourceXorDestination : mode);
        switch (o.shape) {
        case PictureOverlay::Shape::Line:
            if (o.points.size() >= 2)
                p.drawLine(o.points[0], o.points[1]);
            break;
        case PictureOverlay::Shape::Polyline:
            p.drawPolyline(o.points);
            break;
        case PictureOverlay::Shape::Rectangle:
            if (o.points.size() < 2)
                break;
            if (o.width > 1 || o.xorPen)
                paintBorderedRectangle(p, o);
            else
                p.drawRect(QRectF(o.points[0], o.points[1]).normalized());
            break;
        case PictureOverlay::Shape::Ellipse:
            if (o.points.size() >= 2)
                p.drawEllipse(QRectF(o.points[0], o.points[1]).normalized());
            break;
        case PictureOverlay::Shape::Polygon:
            p.drawPolygon(o.points);
            break;
        case PictureOverlay::Shape::Arrow: {
            if (o.points.size() < 2)
                break;
            const QPointF a = o.points[0], b = o.points[1];
            p.drawLine(a, b);
            const QPointF d = b - a;
            const double len = std::hypot(d.x(), d.y());
            if (len <= 0)
                break;
            // u is the unit vector along the arrow and n its normal: the head is a triangle with
            // its tip at the end, headSize long and headSize wide at its base.
            const QPointF u = d / len, n(-u.y(), u.x());
            const QPointF base = b - u * o.headSize;
            const QPolygonF head({b, base + n * (o.headSize / 2), base - n * (o.headSize / 2)});
            p.setBrush(o.fillColor);
            p.drawPolygon(head);
            break;
        }
        case PictureOverlay::Shape::Text:
            // Text is placed by its top-left corner, its baseline one ascent below the point.
            p.setFont(font());
            p.drawText(QPointF(o.points[0].x(), o.points[0].y() + QFontMetricsF(font()).ascent()), o.text);
            break;
        }
    }
    p.setCompositionMode(mode);
}

// ---------------------------------------------------------------------------
// Events

void PictureBox::paintEvent(QPaintEvent *) {
    // The pending flag is cleared first, so any changed() from here on asks for a new paint.
    m_updatePending = false;
    syncImageSize();
    QPainter p(this);
    const QRect c = contentsRect();
    // The border is two rectangles, dark outside and light inside, in the 2 pixels the margins
    // leave.
    if (m_borderStyle) {
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::Light));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
    if (!m_image.isNull())
        p.drawImage(c.topLeft(), m_image);
    // Overlays are painted in image coordinates and clipped to the drawing area, so they cannot
    // spill over the border.
    p.translate(c.topLeft());
    p.setClipRect(QRect(QPoint(0, 0), c.size()));
    paintOverlays(p);
}

// A hidden widget gets no paint event, so the flag is cleared here or changed() would never ask
// again.
void PictureBox::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    m_updatePending = false;
}

// The image is resized at once, before listeners of resized() draw into it.
void PictureBox::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    syncImageSize();
    emit resized();
}

// Event positions are in widget coordinates; the margin is taken off before turning them into
// scale units.
QPointF PictureBox::eventPoint(const QPointF &pos) const {
    const QPointF local = pos - QPointF(contentsRect().topLeft());
    return QPointF(fromPixelX(local.x()), fromPixelY(local.y()));
}

// Buttons and modifiers become bit masks of 1, 2 and 4: left, right, middle, and Shift, Control,
// Alt.
int PictureBox::vbButton(Qt::MouseButtons buttons) {
    int b = 0;
    if (buttons & Qt::LeftButton)
        b |= 1;
    if (buttons & Qt::RightButton)
        b |= 2;
    if (buttons & Qt::MiddleButton)
        b |= 4;
    return b;
}

int PictureBox::vbShift(Qt::KeyboardModifiers modifiers) {
    int s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= 1;
    if (modifiers & Qt::ControlModifier)
        s |= 2;
    if (modifiers & Qt::AltModifier)
        s |= 4;
    return s;
}

// Digits also keep Qt's code, which equals their character; F1 onwards count up from 112, and any
// key not listed keeps the low 16 bits of its Qt code.
int PictureBox::vbKeyCode(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey; // same as ASCII capitals
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Plus:
        return 107;
    case Qt::Key_Minus:
        return 109;
    case Qt::Key_Asterisk:
        return 106;
    case Qt::Key_Slash:
        return 111;
    case Qt::Key_Period:
        return 190;
    case Qt::Key_Comma:
        return 188;
    default:
        return qtKey & 0xFFFF;
    }
}

// m_pressed remembers a press in this widget, so a release counts as a click only after one.
void PictureBox::mousePressEvent(QMouseEvent *event) {
    const QPointF v = eventPoint(event->position());
    m_pressed = true;
    emit mouseDown(vbButton(event->button()), vbShift(event->modifiers()), v.x(), v.y());
}

void PictureBox::mouseMoveEvent(QMouseEvent *event) {
    const QPointF v = eventPoint(event->position());
    emit mouseMove(vbButton(event->buttons()), vbShift(event->modifiers()), v.x(), v.y());
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event) {
    const QPointF v = eventPoint(event->position());
    emit mouseUp(vbButton(event->button()), vbShift(event->modifiers()), v.x(), v.y());
    // A click also needs the release to land inside the widget's rectangle.
    if (m_pressed && rect().contains(event->position().toPoint()))
        emit click();
    m_pressed = false;
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *event) {
    const QPointF v = eventPoint(event->position());
    // The second press of a double click emits mouseDown again but clears m_pressed, so its
    // release gives no click; dblClick is emitted instead.
    m_pressed = false;
    emit mouseDown(vbButton(event->button()), vbShift(event->modifiers()), v.x(), v.y());
    emit dblClick();
}

void PictureBox::keyPressEvent(QKeyEvent *event) {
    emit keyDown(vbKeyCode(event->key()), vbShift(event->modifiers()));
}

void PictureBox::keyReleaseEvent(QKeyEvent *event) {
    emit keyUp(vbKeyCode(event->key()), vbShift(event->modifiers()));
}
