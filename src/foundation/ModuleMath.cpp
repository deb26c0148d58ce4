/*
 * Small math helpers for the spectral code. Most open a trace so they appear in the error box's
 * call stack. Empty arrays raise RuntimeError 9 for the central handler. Log10 opens its trace
 * only on the negative path.
 */
#include "ModuleMath.h"

#include "ModuleError.h"

#include <cmath>

namespace ModuleMath {

namespace {
const QString kObject = QStringLiteral("Module - ModuleMath");

[[noreturn]] void subscriptOutOfRange() {
    throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
}
} // namespace

Complex CConj(const Complex &c) {
    ModuleError::Trace t(kObject, QStringLiteral("CConj"));
    return Complex{c.realPart, -c.imaginaryPart};
}

std::vector<Complex> VectorToComplex(std::span<const double> values) {
    ModuleError::Trace t(kObject, QStringLiteral("VectorToComplex"));
    if (values.empty())
        subscriptOutOfRange();
    std::vector<Complex> out(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        out[i].realPart = values[i];
    return out;
}

void VectorFFTZeroPadding(std::vector<Complex> &values) {
    ModuleError::Trace t(kObject, QStringLiteral("VectorFFTZeroPadding"));
    if (values.empty())
        subscriptOutOfRange();
    // The power of two is found on whole numbers: a logarithm ratio in floating
    // point can land just above an exact power and double the length for nothing.
    size_t n = 128;
    while (n < values.size())
        n *= 2;
    // resize keeps the existing elements in place and adds the new ones after them.
    values.resize(n);
}

double getAngleAsRadiant(double angle) {
    ModuleError::Trace t(kObject, QStringLiteral("getAngleAsRadiant"));
    return angle * 3.14159265358979 / 180.0;
}

double Log10(double x) {
    // Zero and positive inputs return without opening a trace.
    if (x == 0)
        return 0.0;
    if (x < 0) {
        ModuleError::Trace t(kObject, QStringLiteral("Log10"));
        // The step catches its own throw and asks the handler. Retry throws again, Ignore makes
        // step return false, and Abort calls abortProgram; if that returns, the function still
        // gives 0.
        t.step(1, [] {
            throw ModuleError::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
        });
        return 0.0;
    }
    // For example, x = 100 gives about 2.
    return std::log(x) / std::log(10.0);
}

} // namespace ModuleMath
