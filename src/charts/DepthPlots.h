#pragma once
// The plots that turn NMO picks into depths: red lines at the picks' times over
// a stacked seismogram, the strip of lines that joins each time to its depth,
// depth charts with their reflectors, and the layer plot of interval velocity
// by depth. Also the fitting of a photo into a frame.
//
// Layer i lies between picks i - 1 and i; the depth of reflector i is the sum of
// the thicknesses of layers 1..i (ModuleReflection::getLayerDepth). The picks
// are in time0 order. Pictures are in pixels.
//
// A pick's time becomes a sample of the stacked recording (time x sampling
// rate, to the nearest sample) and a line across the seismogram through the
// seismogram's view: the caller hands that mapping in as a SampleLine.

#include "ClassGraphic.h"
#include "ClassNormalMoveOut.h"

#include <cstdint>
#include <functional>
#include <vector>

class ClassFileOrvano;
class PictureBox;

namespace ModuleGraphic2 {

// The line across a picture of the given size at a sample of a recording of
// numberOfSamples samples, as the seismogram view places it; true when the
// sample lies in the view's shown time window.
using SampleLine = std::function<bool(int32_t indexOfSample, int32_t numberOfSamples, double pictureWidth,
                                      double pictureHeight, double &returnGraphicX1, double &returnGraphicY1,
                                      double &returnGraphicX2, double &returnGraphicY2)>;

// Clears the strip and joins, for each pick, the height of its time on the
// seismogram (left edge) to the height of its reflector on the depth chart
// (right edge), 3 pixels wide in light red; with showLayerNumbers the layer
// number in bold at the middle of its line.
void drawTimeDepthConnection(const std::vector<ClassNormalMoveOut> &nmos, const ClassFileOrvano &fileOrvano,
                             const SampleLine &sampleLine, const ClassGraphic &depthGraphic,
                             PictureBox *picture, bool showLayerNumbers, bool useIntervalVelocity);

// One depth chart (curve with the fill mode of drawGraphic), dotted depth lines
// every 10 m up to its deepest point and its dotted zero line. The picture is
// not cleared, so several charts share it.
void drawDepth(PictureBox *picture, const ClassGraphic &depthGraphic, int blackArea);

// Clears the picture and draws one grey bar per layer, from the left edge to
// its interval velocity between its top and bottom depth (the chart holds two
// points per layer), then a dotted grid every 250 m/s and every 10 m down to
// highestDepth.
void drawLayers(PictureBox *picture, const ClassGraphic &layerGraphic, double highestDepth);

// A light-red line, 3 pixels wide, at each pick's time that lies in the shown
// window of the seismogram already on the picture.
void drawTimeLayers(const std::vector<ClassNormalMoveOut> &nmos, const ClassFileOrvano &fileOrvano,
                    PictureBox *picture, const SampleLine &sampleLine);

// A light-red line, 3 pixels wide, at each reflector's depth across the chart.
void drawReflectors(const std::vector<ClassNormalMoveOut> &nmos, const ClassGraphic &depthGraphic,
                    PictureBox *picture, bool useIntervalVelocity);

// The size that fits a photo into a frame keeping its proportions; a photo that
// already fits is never enlarged. A frame of no size gives 0 x 0.
void scaleImage(double imageWidth, double imageHeight, double maximumWidth, double maximumHeight,
                double &returnWidth, double &returnHeight);

} // namespace ModuleGraphic2
