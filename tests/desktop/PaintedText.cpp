/*
 * Records where a widget paints its texts by rendering it onto a device whose engine draws
 * nothing. RecordingEngine follows the painter's transform and clip through state updates, and
 * turns each text item into a TextItem in widget pixels, with its glyph span and clip. All other
 * drawing calls are ignored. visibleText then takes the first item whose glyph centre falls inside
 * a cell and marks it "<cut>" when its glyphs overrun the cell.
 */
#include "PaintedText.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>
#include <QWidget>

namespace painted {

namespace {

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    // Only the clip's bounding rectangle is kept, so a non-rectangular clip is treated as its
    // bounding box.
    void updateState(const QPaintEngineState &state) override {
        const QPaintEngine::DirtyFlags dirty = state.state();
        if (dirty & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
        if (dirty & (QPaintEngine::DirtyClipRegion | QPaintEngine::DirtyClipPath)) {
            const QRectF area = (dirty & QPaintEngine::DirtyClipRegion)
                                    ? QRectF(state.clipRegion().boundingRect())
                                    : state.clipPath().boundingRect();
            // The clip is mapped through the state's transform so that it is in the same widget
            // pixels as the text positions from m_transform.
            const QRectF mapped = state.transform().mapRect(area);
            switch (state.clipOperation()) {
            case Qt::NoClip:
                m_clip = QRectF();
                break;
            case Qt::ReplaceClip:
                m_clip = mapped;
                break;
            case Qt::IntersectClip:
                // A null m_clip means no clip is in force yet, so the first intersection simply
                // takes the new area.
                m_clip = m_clip.isNull() ? mapped : m_clip.intersected(mapped);
                break;
            }
        }
        if ((dirty & QPaintEngine::DirtyClipEnabled) && !state.isClipEnabled())
            m_clip = QRectF();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawPath(const QPainterPath &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    // The glyph span excludes blanks at both ends, measured with the item's font. For example, "
    // ab " gives lead=2 and end=4, so x0 is the advance of "  " and x1 is the advance of "  ab".
    void drawTextItem(const QPointF &p, const QTextItem &textItem) override {
        TextItem item;
        item.text = textItem.text();
        item.font = textItem.font();
        const QFontMetricsF fm(item.font);
        const QString text = item.text;
        qsizetype lead = 0;
        while (lead < text.size() && text[lead].isSpace())
            ++lead;
        qsizetype end = text.size();
        while (end > lead && text[end - 1].isSpace())
            --end;
        const double x0 = fm.horizontalAdvance(text.left(lead));
        const double x1 = fm.horizontalAdvance(text.left(end));
        const QPointF base = m_transform.map(p);
        item.baseline = base;
        item.glyphLeft = base.x() + x0;
        item.glyphRight = base.x() + x1;
        item.top = base.y() - fm.ascent();
        item.bottom = base.y() + fm.descent();
        item.clip = m_clip;
        // The system clip (the rendered widget's area) limits the item as well, so a null clip
        // only remains when nothing at all restricted the painting.
        const QRegion system = systemClip();
        if (!system.isEmpty())
            item.clip = item.clip.isNull() ? QRectF(system.boundingRect())
                                           : item.clip.intersected(QRectF(system.boundingRect()));
        items.append(item);
    }
    Type type() const override { return QPaintEngine::User; }

    QList<TextItem> items;

private:
    QTransform m_transform;
    QRectF m_clip;
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(const QWidget *widget) : m_widget(widget) {}
    // paintEngine() is const, which is why m_engine is mutable; render() paints into this one
    // engine.
    QPaintEngine *paintEngine() const override { return &m_engine; }
    RecordingEngine &engine() { return m_engine; }

protected:
    // The device reports the widget's size and logical DPI with pixel ratio 1, so fonts and
    // coordinates resolve in the widget's logical pixels.
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return m_widget->width();
        case PdmHeight:
            return m_widget->height();
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_widget->logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_widget->logicalDpiY();
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return 1 * QPaintDevice::devicePixelRatioFScale();
        default:
            return QPaintDevice::metric(m);
        }
    }

private:
    const QWidget *m_widget;
    mutable RecordingEngine m_engine;
};

} // namespace

QList<TextItem> paintedTexts(QWidget *widget) {
    RecordingDevice device(widget);
    widget->render(&device);
    return device.engine().items;
}

QString visibleText(const QList<TextItem> &items, const QRect &cell) {
    // Items are checked in painting order, and the first nonblank one whose centre lies in both
    // the cell and its clip decides the result.
    for (const TextItem &item : items) {
        const QString shown = item.text.trimmed();
        if (shown.isEmpty())
            continue;
        const QPointF centre((item.glyphLeft + item.glyphRight) / 2.0, (item.top + item.bottom) / 2.0);
        if (!QRectF(cell).contains(centre) || (!item.clip.isNull() && !item.clip.contains(centre)))
            continue;
        // Half a pixel of anti-aliasing at either end is still inside.
        QRectF area = QRectF(cell).adjusted(-0.5, 0, 1.5, 0);
        // The clip is widened by half a pixel on each side, so glyphs that only touch its edge
        // still count as whole.
        if (!item.clip.isNull())
            area = area.intersected(item.clip.adjusted(-0.5, 0, 0.5, 0));
        // The item is whole only when both glyph ends lie within the widened area; otherwise the
        // trimmed text is marked "<cut>".
        const bool whole = item.glyphLeft >= area.left() && item.glyphRight <= area.right();
        return whole ? shown : shown + QStringLiteral("<cut>");
    }
    return QString();
}

} // namespace painted
