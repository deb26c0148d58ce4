#pragma once
// The geometry services the report pages draw with, as the reflection survey
// defines them: the map symbols (a filled star for a shot, a triangle for a
// receiver), the fitting of a scale with whole-number steps around a range of
// coordinates, and the source-receiver offset of a trace. The survey library
// sits beside this one in the build, so the few lines the pages need are here.

#include <cstdint>

class ClassFileOrvano;
class PictureBox;

namespace ReportGeometry {

// One symbol centred on (x, y) in the picture's scale and fore colour: kind 1 a
// star of diameter width, filled black; 2 a triangle with its flat side up; 3 a
// circle of diameter width; 4 a triangle pointing right, filled black; other
// kinds nothing. Nothing when y is below 0.
void drawObject(int kind, PictureBox *picture, double x, double y, double width, double height);

// The scale of a geometry strip: the smallest width, a multiple of 10 and at
// least highest - lowest, whose start (a multiple of a tenth of the width, at
// most one tenth above 0 and at least -width) gives a scale holding both ends.
void optimizeToScale(double lowest, double highest, double &returnFirstValue, double &returnLastValue);

// The receiver's signed distance from the shot that produced its trace: the
// trace's own shot (channelShotX/Y/Z) when it has one, as on a CMP gather,
// else the recording's shot.
double moveoutDistance(const ClassFileOrvano &recording, int channel);

} // namespace ReportGeometry
