#pragma once
// Drawing procedures of the ModuleGraphic2 module that the chart plots and the
// seismogram views share: a chart's curve with its variable-area fill, the
// border flood fill it is made of, the channel-number labels of a label strip,
// one chart per channel of a recording, and aligned or rotated texts.
//
// Pictures that take curves and fills are in pixels. Every procedure gives the
// picture back the fore colour, styles and widths it found, unless its comment
// says otherwise.

#include "ClassGraphic.h"

#include <QColor>
#include <QPoint>
#include <QString>
#include <cstdint>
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

// Variable-area fill of one vertical curve: a border fill halfway between the
// zero line and each point on the filled side (fill mode 1: right of it, -1:
// left of it; other modes nothing). A seed already in the fill or the border
// colour is skipped: it lies in a filled lobe or on a border, so a lobe costs
// one fill however many points seed it.
void wiggle(PictureBox *picture, const std::vector<double> &graphicX, const std::vector<double> &graphicY,
            int32_t numberOfPoints, double zeroX, const QColor &fillColor, const QColor &borderColor,
            int16_t fillMode);
// The same for a horizontal curve (channels along Y): the lobes above its zero
// line (fill mode 1: larger values are higher on the picture) or below it (-1).
void wiggleAlongY(PictureBox *picture, const std::vector<double> &graphicX,
                  const std::vector<double> &graphicY, int32_t numberOfPoints, double zeroY,
                  const QColor &fillColor, const QColor &borderColor, int16_t fillMode);

// The same fill from seeds given as pixels (picture in pixels): a seed off the
// picture, or on the fill or the border colour, fills nothing.
void fillFromPixelSeeds(PictureBox *picture, std::span<const QPoint> seeds, const QColor &fillColor,
                        const QColor &borderColor);

// Border flood fill from a point in the picture's scale (converted to pixels by
// size only, not shifted by the scale's origin).
void graphicFill(PictureBox *picture, double x, double y, const QColor &fillColor, const QColor &borderColor);

// The numbers 1..numberOfChannels printed on a label strip, each over the
// middle of its column for the shown channels firstChannel..lastChannel.
void drawLabelsOfChannels(PictureBox *picture, int numberOfChannels, double firstChannel, double lastChannel,
                          int16_t language);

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
