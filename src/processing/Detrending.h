#pragma once
// Least-squares polynomial trend in the sample index, solved through the normal
// equations with a Gauss-Jordan inverse.

#include <cstdint>
#include <span>
#include <vector>

namespace ModuleElaborazioniFormeDOnda {

using Matrix = std::vector<std::vector<double>>;

// The inverse of a square matrix (Gauss-Jordan without pivot search). A zero
// pivot is a run-time error (11 "Division by zero"), a result that overflows the
// Double range one too (6 "Overflow").
Matrix MxInverse(const Matrix &a);
void MxGaussJordan(Matrix &w);
std::vector<double> MxMultiplyCV(const Matrix &m, const std::vector<double> &v);

// Fits the polynomial of degree d to y (abscissa = index) and writes it into trend
// (resized to y.size()). On a failure of the fit itself (a degree below 1, power
// sums beyond the Double range) it shows "Error calculating trend." with the
// error's number and description and returns false, leaving trend untouched.
bool calculateTrend(std::span<const double> y, int d, std::vector<double> &trend);

// Removes the trend of degree d from one channel in place, each residual rounded
// to the nearest whole sample (ties to even). Returns false, with the channel
// unchanged, when the fit fails.
bool detrendChannel(std::span<int32_t> samples, int d);

} // namespace ModuleElaborazioniFormeDOnda
