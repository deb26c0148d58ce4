#pragma once
// The sample arithmetic of the combined recordings: overlapped (two traces
// interleaved) and difference (first minus second) channels.

#include <cstdint>
#include <span>
#include <vector>

namespace ModuleElaborazioniFormeDOnda {

// out(2k) = first(k), out(2k + 1) = second(k) for k < count.
std::vector<int32_t> interleaveTraces(std::span<const int32_t> first, std::span<const int32_t> second,
                                      size_t count);
// first(k) - second(k) for k < count, formed in 64 bits. A difference that does
// not fit 32 bits is a run-time error (6 "Overflow"); nothing is wrapped.
std::vector<int32_t> differenceOfTraces(std::span<const int32_t> first, std::span<const int32_t> second,
                                        size_t count);
// The same into `out`, for its size: first(k) - second(k), for the callers that
// name a difference beyond 32 bits themselves. False when any difference does
// not fit; `out` then holds no usable values (nothing is wrapped for a caller
// that goes on). Both traces hold at least out.size() samples, else the
// run-time error 9.
bool subtractTraces(std::span<const int32_t> first, std::span<const int32_t> second, std::span<int32_t> out);

// The sample rescaling that follows IAGC: every sample times g, where g makes the
// channel's largest deviation from its zero line half the given amplitude (1 when
// the channel does not deviate). Whole samples, ties to even. When that would
// take a sample beyond 32 bits, g is lowered so that the largest magnitude is
// 2147483647: the channel keeps its shape and is as large as 32 bits allow.
void scaleToAmplitude(std::span<int32_t> samples, double zeroLine, double amplitude);

} // namespace ModuleElaborazioniFormeDOnda
