#pragma once
// The first-arrival picks of a recording read as a layered ground: velocities
// between consecutive receivers, the depth of every velocity change by the
// crossover distance of refraction, and the first receiver where the velocity
// drops. The viewer draws the result as a column of grey layers, darker for
// slower ones, with depths on the left and velocities on the right.
//
// Each viewer window keeps its own table (a StratigraphyTable member), so that
// two windows never draw each other's interpretation.

#include <QString>
#include <vector>

class ClassFileOrvano;
class PictureBox;
class QLabel;

namespace ModuleInterpretation {

struct InterpretationRecord {
    double distance = 0; // signed distance of the receiver from the shot, m
    double time = 0;     // time of its pick, s
    double velocity = 0; // of the stretch that ends here, m/s
    double depth = 0;    // m
};

// Record 0 is the shot point; 1..n the receivers by increasing distance.
using InterpretationTable = std::vector<InterpretationRecord>;

// Fills records 0..n from the recording; true when the receivers' distances are
// strictly monotonic (otherwise records 1..n stay at zero).
bool initializeInterpretingData(const ClassFileOrvano &recording, InterpretationTable &data);
// Fills velocity and depth.
void interpretReflectionData(InterpretationTable &data);
// The first record whose velocity is below the one before it; 0 for none.
int inversionIndex(const InterpretationTable &data);
// The inversion label's text: a blank and the index, or "-".
QString inversionText(const InterpretationTable &data);
// A depth or velocity as the column prints it: floored to one decimal, "."
// separator, no blank, no zero before the point.
QString scaleText(double value);

// Prints a value vertically centred on y, ending at x (isLeft) or starting at it.
void printScale(double value, double x, double y, bool isLeft, PictureBox *picture);
// Draws the column on `image` and its scale on `container` (image must be a
// child of container), the line of the selected receiver, and the inversion label.
void drawStratigraphy(const InterpretationTable &data, PictureBox *image, PictureBox *container,
                      int selectedEntry, QLabel *inversionLabel);

} // namespace ModuleInterpretation
