#pragma once
// The straight line through two points (x1, y1) and (x2, y2), used to turn two
// points picked on traces into a velocity and an intercept time.

namespace ModuleGeometricFunction {

// (x2 - x1) / (y2 - y1); 0 when y2 - y1 is 0.
double getAngularCoefficient(double x1, double y1, double x2, double y2);
// The y of the line at x; 0 when x2 - x1 is 0.
double getUnkownY(double x1, double y1, double x2, double y2, double x);

} // namespace ModuleGeometricFunction
