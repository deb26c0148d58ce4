#pragma once
// Drawing procedures that the plots share (they belong with the plots of the
// ModuleGraphic2 module): a chart's curve with its variable-area fill, the
// border flood fill it is made of, the channel-number labels of a label strip,
// one chart per channel of a recording, and aligned or rotated texts.
//
// Pictures that take curves and fills are in pixels. Every procedure gives the
// picture back the fore colour, styles and widths it found, unless its comment
// says otherwise.

#include "ClassGraphic.h"

#include <QColor>
#include <QString>
#include <memory>
#include <span>
#include <vector>

class ClassFileOrvano;
class PictureBox;

// One chart per channel: element i - 1 is channel i.
using ClassGraphicArray = std::vector<std::unique_ptr<ClassGraphic>>;

namespace ModuleGraphic2 {

// The chart's points (graphic and value ranges already set) as one polyline.
// blackArea 0 draws the curve once in the picture's fore colour. 1 (-1) first
// draws the zero line and the curve in dark blue, fills every half-wave right
// (left) of the zero line in black, erases the zero line and draws the curve
// again in black; the fore colour is then black.
void drawGraphic(PictureBox *picture, const ClassGraphic &graphic, int blackArea);

// Variable-area fill of one curve of m points: for fill mode 1 every point right
// of the zero line (x strictly greater), for -1 every point left of it, seeds a
// border fill halfway between the zero line and the point. Other modes: nothing.
void wiggle(PictureBox *picture, std::span<const double> x, std::span<const double> y, qsizetype m,
            double zeroX, const QColor &fillColor, const QColor &borderColor, int blackArea);

// Border flood fill from a point in the picture's scale (converted to pixels by
// size only, as the picture's own scale conversion of lengths does).
void graphicFill(PictureBox *picture, double x, double y, const QColor &fillColor, const QColor &borderColor);

// The numbers 1..numberOfChannels printed on a label strip, each centred on its
// column for the shown channels firstChannel..lastChannel.
void drawLabelsOfChannels(PictureBox *labelPicture, int numberOfChannels, double firstChannel,
                          double lastChannel, int language);

// Replaces the array by one chart per channel of the recording: x the sample
// value, y the sample index from 0 (a vertical trace). Nothing without a recording.
void classFileOrvano2classGraphic(const ClassFileOrvano *fileOrvano, ClassGraphicArray &channelGraphics);

// The text at (x, y) in the picture's scale, font and fore colour, placed by
// the alignment codes: horizontal -1 starts at x, 0 centred on it, 1 ends at
// it; vertical -1 top at y, 0 centred, 1 bottom at y; other codes as -1.
void printTextOnPicturebox(PictureBox *picture, const QString &text, int horizontalAlignment,
                           int verticalAlignment, double x, double y);

// The text in light red bold, turned by 90 degrees to read upward, centred on
// x and on the picture's height less y (y is measured up from the bottom edge).
// workPicture is a scratch picture of the same window; only the text's pixels
// of the target change. The largest font size from 6 to 20 points that fits
// the target's width is used; when not even 6 points fits, 6 points is used.
void printRotateTextOnPicturebox(PictureBox *picture, double x, double y, PictureBox *workPicture,
                                 const QString &text);

} // namespace ModuleGraphic2
