#pragma once
// The energy-weighted ("reflected") display form of a trace, and its negation.

#include <cstdint>
#include <span>
#include <vector>

namespace ModuleElaborazioniFormeDOnda {

// Each sample's magnitude times the trace's cumulative energy up to it, scaled
// to run up to 500 at the last sample; even indexes negated. A value beyond the
// 32-bit range becomes 2147483647 (before the sign).
std::vector<int32_t> getReflected(std::span<const int32_t> trace);
// The same in place.
void reflectInPlace(std::span<int32_t> trace);
// Every sample negated in two's complement (-2147483648 stays itself).
std::vector<int32_t> getInverted(std::span<const int32_t> trace);

} // namespace ModuleElaborazioniFormeDOnda
