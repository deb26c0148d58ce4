#pragma once
// Reads the texts a widget really paints: the widget is rendered onto a device
// whose paint engine records every text item (its characters, font and place)
// instead of drawing it. Tests then look at what shows inside each cell.

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>

class QWidget;

namespace painted {

struct TextItem {
    QString text;
    QFont font;
    QPointF baseline; // the start of the text's baseline, in the rendered widget's pixels
    // The part that holds glyphs (blanks at both ends left out), in the widget's pixels.
    double glyphLeft = 0;
    double glyphRight = 0;
    double top = 0;
    double bottom = 0;
    // Where the painting could show at all (the widget's area and the painter's
    // clip), in the widget's pixels; empty when nothing limited it.
    QRectF clip;
};

// Every text item the widget and its children paint, in painting order.
QList<TextItem> paintedTexts(QWidget *widget);

// What a cell shows: the glyphs of the text item painted in it (its centre in
// the rectangle), blanks at the ends left out, when they lie wholly inside the
// rectangle; the text marked "<cut>" when they do not; empty when nothing is
// painted there.
QString visibleText(const QList<TextItem> &items, const QRect &cell);

} // namespace painted
