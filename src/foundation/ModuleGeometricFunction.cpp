/*
 * Straight-line helpers for two points; each opens a trace and returns 0 instead of dividing by a
 * zero difference.
 */
#include "ModuleGeometricFunction.h"

#include "ModuleError.h"

namespace ModuleGeometricFunction {

namespace {
const QString kObject = QStringLiteral("Module - ModuleGeometricFunction");
}

double getAngularCoefficient(double x1, double y1, double x2, double y2) {
    ModuleError::Trace t(kObject, QStringLiteral("getAngularCoefficient"));
    const double dy = y2 - y1;
    if (dy == 0.0)
        return 0.0;
    // Points (0,0) and (4,2) give 4 / 2 = 2: the change in x for each unit of y.
    return (x2 - x1) / dy;
}

double getUnkownY(double x1, double y1, double x2, double y2, double x) {
    ModuleError::Trace t(kObject, QStringLiteral("getUnkownY"));
    const double dx = x2 - x1;
    if (dx == 0.0)
        return 0.0;
    // Points (0,1) and (2,5) at x = 1 give (4·1 + 2·1 − 0·5) / 2 = 3.
    return ((y2 - y1) * x + x2 * y1 - x1 * y2) / dx;
}

} // namespace ModuleGeometricFunction
