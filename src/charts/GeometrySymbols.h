#pragma once
// The symbols of a survey map (a filled star for a shot, a triangle for a
// receiver, a circle and a filled triangle pointing right) and the scale that
// fits a range of coordinates with whole-number steps. The survey window's
// geometry map and the report pages draw with these, on any picture and in any
// scale unit.

class PictureBox;

namespace ModuleReflection {

// Draws the symbol of `kind` centred at (x, y), in the picture's units: 1 filled
// star (radius width / 2), 2 triangle with its flat side up, 3 circle (radius
// width / 2), 4 filled triangle pointing right; anything else, or y < 0, draws
// nothing. Outlines take the picture's fore colour, width and style; fills are
// black within black.
void drawObject(int kind, PictureBox &picture, double x, double y, double width, double height);
// The outline of a five-pointed star of outer radius `radius`.
void drawStar(double x, double y, double radius, PictureBox &picture);

// The smallest multiple of 10 (at least 10) not below the range's width.
double calcScaleWidth(double lowest, double highest);
// The scale's start for a width: a multiple of width / 10, the largest not
// above `lowest` between -width and width / 10.
double calcScaleX1(double lowest, double width);
// True when start..end covers lowest..highest.
bool checkScale(double lowest, double highest, double scaleStart, double scaleEnd);
// The scale of the narrowest width (a multiple of 10, from calcScaleWidth up)
// whose start calcScaleX1 gives and that covers the range. Found without trying
// the widths one by one, so a far coordinate cannot hold the window up.
void optimizeToScale(double lowest, double highest, double &scaleStart, double &scaleEnd);

} // namespace ModuleReflection
