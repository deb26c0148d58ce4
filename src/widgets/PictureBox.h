#pragma once
// A picture box: a widget over a persistent image, with the drawing operations
// the windows of the program draw with (Cls, Line, Box, PSet, Point, Print with
// CurrentX/CurrentY, TextWidth/TextHeight, scale modes and user scales, draw
// width and style, fill style and colour), a polyline in device pixels, and a
// scanline flood fill.
//
// Everything drawn goes into the image and stays there until it is cleared or
// drawn over, so the widget never asks its owner to repaint. Overlays (pick
// lines, the zoom line, cursor shapes, arrows) are painted above the image when
// the widget paints and never touch it.
//
// Coordinates are in the current scale units; the polyline and the flood fill
// take device pixels, as the windows' fast drawing paths do. All of it works on
// the image alone, without a display.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPoint>
#include <QPolygonF>
#include <QString>
#include <QWidget>
#include <cmath>
#include <map>
#include <span>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class QPainter;

// One shape painted above the image. Points are in image pixels.
struct PictureOverlay {
    enum class Shape { Line, Polyline, Rectangle, Ellipse, Polygon, Arrow, Text };
    Shape shape = Shape::Line;
    QPolygonF points; // Line: 2 points; Rectangle/Ellipse: 2 corners; Polygon/Polyline: all
    QColor color = Qt::black;
    int width = 1;
    Qt::PenStyle style = Qt::SolidLine;
    bool filled = false; // Rectangle, Ellipse, Polygon: filled with fillColor
    QColor fillColor = Qt::black;
    QString text;        // Text: drawn with its top-left at points[0]
    double headSize = 8; // Arrow: length of the head, in pixels
    bool visible = true;
    // Drawn with the exclusive-or pen: each colour is combined bit by bit with
    // the pixels under it, so the shape stays visible over any background and
    // the same shape drawn twice leaves no trace.
    bool xorPen = false;

    static PictureOverlay line(QPointF a, QPointF b, QColor color, int width = 1,
                               Qt::PenStyle style = Qt::SolidLine);
    static PictureOverlay rectangle(QPointF a, QPointF b, QColor color, bool filled = false);
    static PictureOverlay ellipse(QPointF centre, double rx, double ry, QColor color, bool filled = false);
    // A shaft from `from` to `to` with a filled head of `headSize` pixels at `to`.
    static PictureOverlay arrow(QPointF from, QPointF to, double headSize, QColor color);
};

class PictureBox : public QWidget {
    Q_OBJECT
public:
    // Scale modes.
    enum ScaleModeValue {
        vbUser = 0,
        vbTwips = 1,
        vbPoints = 2,
        vbPixels = 3,
        vbCharacters = 4,
        vbInches = 5,
        vbMillimeters = 6,
        vbCentimeters = 7
    };
    // Draw styles.
    enum DrawStyleValue {
        vbSolid = 0,
        vbDash = 1,
        vbDot = 2,
        vbDashDot = 3,
        vbDashDotDot = 4,
        vbInvisible = 5,
        vbInsideSolid = 6
    };
    // Fill styles (2..7 are hatches; they are drawn solid here).
    enum FillStyleValue { vbFSSolid = 0, vbFSTransparent = 1 };
    // Flood fill modes.
    enum class FloodFillMode { Border, Surface };

    static constexpr int twipsPerPixel = 15;

    // A coordinate to its pixel: the nearest integer, halves to even, kept
    // within +-2^24 (far beyond any picture, well inside what the line code
    // handles); not a number gives 0. Inline: drawing loops call it per vertex.
    static int nearestPixel(double v) {
        if (!(v == v))
            return 0;
        v = v < -16777216.0 ? -16777216.0 : (v > 16777216.0 ? 16777216.0 : v);
#if defined(__SSE2__)
        // The conversion instruction rounds in the default mode: to nearest, halves to even.
        return _mm_cvtsd_si32(_mm_set_sd(v));
#else
        return static_cast<int>(std::nearbyint(v));
#endif
    }

    explicit PictureBox(QWidget *parent = nullptr);
    ~PictureBox() override;

    // --- The persistent image -------------------------------------------------
    QImage &image();
    const QImage &image() const;
    // The image with the overlays painted over it (what the widget shows).
    QImage composedImage() const;
    // Pixel size of the drawing area (the widget less its border).
    int pixelWidth() const;
    int pixelHeight() const;
    // Resizes the widget so that its drawing area has this many pixels.
    void setPixelSize(int width, int height);
    // Dots per inch of the image: what the physical scales (twips, points,
    // millimetres...) and font sizes map to. The screen's 96 (15 twips a pixel)
    // unless set; a page canvas takes a print density.
    void setPixelDensity(double dotsPerInch);
    double pixelDensity() const {
        return 1440.0 / m_twipsPerPixel;
    }

    // --- Properties -----------------------------------------------------------
    bool autoRedraw() const {
        return m_autoRedraw;
    }
    void setAutoRedraw(bool on) {
        m_autoRedraw = on;
    } // the image is always kept
    int borderStyle() const {
        return m_borderStyle;
    }
    void setBorderStyle(int style); // 0 none, 1 fixed single
    QColor foreColor() const {
        return m_foreColor;
    }
    void setForeColor(const QColor &c) {
        m_foreColor = c;
    }
    QColor backColor() const {
        return m_backColor;
    }
    // Setting the background colour clears the picture to it.
    void setBackColor(const QColor &c);
    QColor fillColor() const {
        return m_fillColor;
    }
    void setFillColor(const QColor &c) {
        m_fillColor = c;
    }
    int fillStyle() const {
        return m_fillStyle;
    }
    void setFillStyle(int s) {
        m_fillStyle = s;
    }
    int drawWidth() const {
        return m_drawWidth;
    }
    void setDrawWidth(int w) {
        m_drawWidth = w < 1 ? 1 : w;
    }
    int drawStyle() const {
        return m_drawStyle;
    }
    void setDrawStyle(int s) {
        m_drawStyle = s;
    }
    bool fontTransparent() const {
        return m_fontTransparent;
    }
    void setFontTransparent(bool t) {
        m_fontTransparent = t;
    }
    // Font by the names the windows use ("MS Sans Serif", "Courier New", ...).
    void setFontName(const QString &name);
    QString fontName() const {
        return font().family();
    }
    void setFontSize(double points);
    double fontSize() const {
        return font().pointSizeF();
    }
    void setFontBold(bool bold);
    // The family that a font name of the windows maps to.
    static QString mapFontFamily(const QString &name);
    // The default font of a picture box (sans-serif, 8 points).
    static QFont defaultFont();

    // --- Scales ---------------------------------------------------------------
    int scaleMode() const {
        return m_scaleMode;
    }
    void setScaleMode(int mode);
    double scaleLeft() const;
    double scaleTop() const;
    double scaleWidth() const;
    double scaleHeight() const;
    void setScaleLeft(double v);
    void setScaleTop(double v);
    void setScaleWidth(double v);
    void setScaleHeight(double v);
    // Scale (x1, y1)-(x2, y2): a user scale with (x1, y1) at the top-left corner.
    void scale(double x1, double y1, double x2, double y2);
    // Scale with no arguments: back to twips.
    void resetScale();
    // Scale units to pixels and back: positions and lengths.
    double toPixelX(double x) const;
    double toPixelY(double y) const;
    double fromPixelX(double px) const;
    double fromPixelY(double py) const;
    double widthToPixels(double w) const;
    double heightToPixels(double h) const;
    double pixelsToWidth(double px) const;
    double pixelsToHeight(double py) const;

    double currentX() const {
        return m_currentX;
    }
    double currentY() const {
        return m_currentY;
    }
    void setCurrentX(double x) {
        m_currentX = x;
    }
    void setCurrentY(double y) {
        m_currentY = y;
    }

    // --- Drawing --------------------------------------------------------------
    // Fills the picture with the background colour; the current position goes
    // to the top-left corner.
    void cls();
    // A line from (x1, y1) to (x2, y2), both end points drawn, in the fore
    // colour unless a colour is given. The current position ends at (x2, y2).
    void line(double x1, double y1, double x2, double y2);
    void line(double x1, double y1, double x2, double y2, const QColor &color);
    // Many lines in the fore colour, each as line() draws it (a dotted line's
    // pattern starts again at each line), with one painter for them all: grids
    // of hundreds of lines. The current position ends at the last line's end.
    void lines(std::span<const QLineF> lines);
    // A line from the current position.
    void lineTo(double x2, double y2);
    void lineTo(double x2, double y2, const QColor &color);
    // A box with corners (x1, y1) and (x2, y2), both included. Filled: one
    // solid box in the colour. Not filled: the outline in the colour, and the
    // inside filled with the fill colour unless the fill style is transparent.
    void box(double x1, double y1, double x2, double y2, const QColor &color, bool filled);
    void box(double x1, double y1, double x2, double y2, bool filled);
    // A point (a dot of the draw width) in the fore colour or in a colour.
    void pset(double x, double y);
    void pset(double x, double y, const QColor &color);
    // The colour of a point as &H00BBGGRR, -1 outside the picture.
    int32_t point(double x, double y) const;
    // A circle of radius r (in scale units along x) around (x, y).
    void circle(double x, double y, double r, const QColor &color);
    // Print: the text with its top-left corner at the current position. With a
    // line break (the default) the position goes to the left edge of the next
    // line; without one it moves to the end of the text.
    void print(const QString &text, bool newLine = true);
    double textWidth(const QString &text) const;
    double textHeight(const QString &text) const;
    // Copies an image with its top-left corner at (x, y) in scale units.
    void paintPicture(const QImage &picture, double x, double y);

    // A polyline through the points (device pixels) with the current pen: fore
    // colour, draw width and draw style. The current position ends on the last
    // point. polylineTo starts at the current position.
    void polyline(std::span<const QPoint> points);
    void polylineTo(std::span<const QPoint> points);
    // A polyline given run by run (device pixels): each run lies on one line of
    // pixels, a row at y = line when `rows`, else a column at x = line, and goes
    // through its points first, low, high and last across that line, in that
    // order; each run is joined from its last point to the next run's first.
    // Draws the pixels of polyline() through all those points with the same
    // pen, and the current position ends on the last point. A trace with many
    // samples to a pixel of its time axis comes to one run per pixel line.
    struct PixelRun {
        int line = 0;
        int first = 0, low = 0, high = 0, last = 0;
    };
    void polylineRuns(std::span<const PixelRun> runs, bool rows);
    // The pixels that polylineRuns draws, as spans on the lines of pixels (rows
    // when `rows`, else columns) within the picture, to draw them again in
    // another colour without working them out again (fillSpans). False, with
    // the spans of no use, when the pen is not the plain one-pixel pen or a
    // join runs so far out of the picture that the painter draws it.
    struct PixelSpan {
        int line = 0, from = 0, to = 0;
    };
    bool runSpans(std::span<const PixelRun> runs, bool rows, std::vector<PixelSpan> &spans);
    // Fills spans in the fore colour; the current position ends on `end`
    // (device pixels), as after the polyline they came from.
    void fillSpans(std::span<const PixelSpan> spans, bool rows, QPoint end);
    // Flood fill from a pixel with the fill colour. Border: every connected
    // pixel that is not `color`; Surface: every connected pixel that is `color`.
    // Nothing happens when the seed lies outside the picture, on the border
    // colour (Border) or off the surface colour (Surface), or when the fill
    // style is transparent. Connection is by the four neighbours.
    void extFloodFill(int px, int py, const QColor &color, FloodFillMode mode);
    // Border fill from a point in scale units with a given fill colour; the fill
    // style and colour are given back afterwards.
    void floodFill(double x, double y, const QColor &fillColor, const QColor &borderColor);

    // Repaints the widget now.
    void refresh();

    // --- Overlays -------------------------------------------------------------
    int addOverlay(const PictureOverlay &overlay);
    void setOverlay(int id, const PictureOverlay &overlay);
    void removeOverlay(int id);
    void clearOverlays();
    const PictureOverlay *overlay(int id) const;
    int overlayCount() const {
        return static_cast<int>(m_overlays.size());
    }
    void paintOverlays(QPainter &painter) const;

    // Key code of the windows (vbKeyReturn 13, vbKeyF1 112, letters and digits as
    // their capital ASCII) and shift state (1 Shift, 2 Ctrl, 4 Alt).
    static int vbKeyCode(int qtKey);
    static int vbShift(Qt::KeyboardModifiers modifiers);
    static int vbButton(Qt::MouseButtons buttons);

signals:
    // Mouse positions are in scale units; button 1 left, 2 right, 4 middle.
    void mouseDown(int button, int shift, double x, double y);
    void mouseMove(int button, int shift, double x, double y);
    void mouseUp(int button, int shift, double x, double y);
    void click();
    void dblClick();
    void keyDown(int keyCode, int shift);
    void keyUp(int keyCode, int shift);
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void syncImageSize() const;
    void changed();
    void floodPixels(int px, int py, uint32_t target, uint32_t fill, bool border);
    double unitsPerPixelX() const;
    double unitsPerPixelY() const;
    void setupPen(QPainter &p, const QColor &color) const;
    bool simplePen() const;
    void drawLinePixels(int x1, int y1, int x2, int y2, const QColor &color);
    void fillPixels(int x1, int y1, int x2, int y2, const QColor &color);
    void drawPolylinePixels(std::span<const QPoint> points);
    // A one-pixel line of a patterned pen (dotted, dashed...) in an opaque
    // colour, from what the painter draws for it once: the painter's pixels
    // of a line do not change when it moves by whole pixels along an axis on
    // which neither end nor its pattern reaches the picture's edge, so the
    // lines of a grid share one drawing. False when the line cannot be drawn
    // so (the caller paints it).
    bool drawPatternedLine(int x1, int y1, int x2, int y2, uint32_t value);
    QPointF eventPoint(const QPointF &pos) const;

    mutable QImage m_image;
    bool m_autoRedraw = false;
    int m_borderStyle = 0;
    QColor m_foreColor = Qt::black;
    QColor m_backColor;
    QColor m_fillColor = Qt::black;
    int m_fillStyle = vbFSTransparent;
    int m_drawWidth = 1;
    int m_drawStyle = vbSolid;
    bool m_fontTransparent = true;
    int m_scaleMode = vbTwips;
    double m_twipsPerPixel = twipsPerPixel;
    double m_userLeft = 0, m_userTop = 0, m_userWidth = 1, m_userHeight = 1;
    double m_currentX = 0, m_currentY = 0;
    bool m_pressed = false;
    int m_nextOverlayId = 1;
    std::map<int, PictureOverlay> m_overlays;
    // Fill marks for border fills: one stamp per pixel, a new stamp per fill.
    std::vector<uint32_t> m_fillStamp;
    uint32_t m_stamp = 0;
    // Every change of the image counts up; a border fill of the area that the
    // last fill covered, with nothing drawn in between, is skipped.
    mutable uint64_t m_generation = 0;
    struct LastFill {
        uint64_t generation = ~uint64_t(0);
        uint32_t stamp = 0;
        uint32_t fill = 0;
        uint32_t border = 0;
    } m_lastFill;
    // An update of the whole widget is on its way: changes until it paints need
    // not ask for another (each request costs more than most drawing calls).
    bool m_updatePending = false;
    // The pixels that the painter gives a patterned line: the line's shape,
    // the axes along which it moves freely (clear of the edges), where it
    // stands on the others, the pen and the picture's size; the pixels as
    // offsets from the line's start along a moving axis, positions on another.
    struct PatternStamp {
        int dx = 0, dy = 0;
        bool moveX = true, moveY = true;
        int keptX = 0, keptY = 0;
        int style = -1, pictureWidth = 0, pictureHeight = 0;
        std::vector<QPoint> pixels;
    };
    std::vector<PatternStamp> m_patternStamps;
    // Shapes drawn once lately (without their pixels): a second one gets a stamp.
    std::vector<PatternStamp> m_patternShapes;
    // Text widths of the current font at the current density.
    mutable std::map<QString, int> m_textWidths;
    mutable QFont m_textWidthsFont;
    mutable double m_textWidthsDensity = 0;
};
