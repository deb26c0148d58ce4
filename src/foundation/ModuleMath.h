#pragma once
// Complex-number helpers of the spectral code, the degrees-to-radians
// conversion of the star symbols, and the base-10 logarithm of the spectral
// axes.

#include "Complex.h"

#include <span>
#include <vector>

namespace ModuleMath {

// (re, -im).
Complex CConj(const Complex &c);
// Element i is (values[i], 0). An empty array is RuntimeError 9.
std::vector<Complex> VectorToComplex(std::span<const double> values);
// Lengthens the array with (0, 0) to the smallest power of two not below its
// length, and at least 128 elements; existing elements keep their values.
// An empty array is RuntimeError 9.
void VectorFFTZeroPadding(std::vector<Complex> &values);
// angle x 3.14159265358979 / 180 (the 15-digit constant, multiplied first).
double getAngleAsRadiant(double angle);
// ln x / ln 10, exactly 0 for x = 0 (a frequency axis starts at 0 Hz). A
// negative x is run-time error 5 for the central handler; going on past it
// gives 0.
double Log10(double x);

} // namespace ModuleMath
