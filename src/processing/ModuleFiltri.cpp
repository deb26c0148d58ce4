#include "ModuleFiltri.h"

#include "ModuleError.h"
#include "RoundToWhole.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace ModuleFiltri {

namespace {

// The design keeps the constants of the published method, slightly below the
// full-precision values, so that coefficients come out the same on every build.
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
constexpr int kMaxOrder = 21;

struct Cpx {
    double re = 0.0;
    double im = 0.0;
};

Cpx cAdd(Cpx a, Cpx b) {
    return {a.re + b.re, a.im + b.im};
}
Cpx cSub(Cpx a, Cpx b) {
    return {a.re - b.re, a.im - b.im};
}
Cpx cNeg(Cpx a) {
    return {0.0 - a.re, 0.0 - a.im};
}
Cpx cMul(Cpx a, Cpx b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
Cpx cDiv(Cpx a, Cpx b) {
    const double d = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}
Cpx expj(double theta) {
    return {std::cos(theta), std::sin(theta)};
}
double hypot(Cpx a) {
    return std::sqrt(a.re * a.re + a.im * a.im);
}
Cpx blt(Cpx s) {
    const Cpx two{2.0, 0.0};
    return cDiv(cAdd(two, s), cSub(two, s));
}

void multIn(Cpx w, int n, std::vector<Cpx> &c) {
    const Cpx v = cNeg(w);
    for (int i = n; i >= 1; --i)
        c[static_cast<size_t>(i)] = cAdd(cMul(v, c[static_cast<size_t>(i)]), c[static_cast<size_t>(i - 1)]);
    c[0] = cMul(v, c[0]);
}

std::vector<Cpx> expand(const std::vector<Cpx> &roots) {
    const int n = static_cast<int>(roots.size());
    std::vector<Cpx> c(static_cast<size_t>(n) + 1);
    c[0] = {1.0, 0.0};
    for (const Cpx &w : roots)
        multIn(w, n, c);
    return c;
}

// The cascade of the design: each conjugate pair of poles makes one second-order
// section, the real pole of an odd order a first-order one; the zeros are dealt
// out in their order, two to a pair and one to the real pole. Sections with poles
// far from the unit circle come first, so that the sharp ones work on an already
// smoothed signal.
std::vector<Biquad> cascade(std::vector<Cpx> poles, const std::vector<Cpx> &zeros) {
    struct Part {
        Cpx pole;
        bool pair;
    };
    std::vector<Part> parts;
    if (poles.size() % 2 == 1) {
        // The real pole: the one nearest the real axis (its imaginary part is only
        // rounding left by the prototype's angle of pi).
        const auto real = std::min_element(poles.begin(), poles.end(), [](const Cpx &a, const Cpx &b) {
            return std::abs(a.im) < std::abs(b.im);
        });
        parts.push_back({{real->re, 0.0}, false});
        poles.erase(real);
    }
    while (!poles.empty()) {
        const auto upper = std::max_element(poles.begin(), poles.end(),
                                            [](const Cpx &a, const Cpx &b) { return a.im < b.im; });
        const Cpx p = *upper;
        poles.erase(upper);
        const auto mate = std::min_element(poles.begin(), poles.end(), [&](const Cpx &a, const Cpx &b) {
            return hypot(cSub(a, {p.re, -p.im})) < hypot(cSub(b, {p.re, -p.im}));
        });
        poles.erase(mate);
        parts.push_back({p, true});
    }
    std::stable_sort(parts.begin(), parts.end(), [](const Part &a, const Part &b) {
        return std::abs(1.0 - hypot(a.pole)) > std::abs(1.0 - hypot(b.pole));
    });

    std::vector<Biquad> sections;
    size_t z = 0;
    for (const Part &part : parts) {
        Biquad q;
        if (part.pair) {
            const Cpx z1 = zeros[z++], z2 = zeros[z++];
            q.b1 = -(z1.re + z2.re);
            q.b2 = cMul(z1, z2).re;
            q.a1 = -2.0 * part.pole.re;
            q.a2 = part.pole.re * part.pole.re + part.pole.im * part.pole.im;
        } else {
            q.b1 = -zeros[z++].re;
            q.a1 = -part.pole.re;
        }
        sections.push_back(q);
    }
    return sections;
}

// One section over the data, forward (stride 1) or backward (stride -1), from
// zero histories.
void runSection(double *data, ptrdiff_t count, ptrdiff_t stride, const Biquad &q) {
    const double b0 = q.b0, b1 = q.b1, b2 = q.b2, a1 = q.a1, a2 = q.a2;
    double s1 = 0.0, s2 = 0.0;
    for (ptrdiff_t k = 0; k < count; ++k) {
        double &v = data[k * stride];
        const double in = v;
        const double out = b0 * in + s1;
        s1 = b1 * in - a1 * out + s2;
        s2 = b2 * in - a2 * out;
        v = out;
    }
}

// Two sections in one walk: each sample goes through the first and then the
// second, so the second sees the very inputs it would on a walk of its own, and
// the processor works on both recursions at once.
void runPair(double *data, ptrdiff_t count, ptrdiff_t stride, const Biquad &p, const Biquad &q) {
    const double pb0 = p.b0, pb1 = p.b1, pb2 = p.b2, pa1 = p.a1, pa2 = p.a2;
    const double qb0 = q.b0, qb1 = q.b1, qb2 = q.b2, qa1 = q.a1, qa2 = q.a2;
    double p1 = 0.0, p2 = 0.0, q1 = 0.0, q2 = 0.0;
    for (ptrdiff_t k = 0; k < count; ++k) {
        double &v = data[k * stride];
        const double in = v;
        const double middle = pb0 * in + p1;
        p1 = pb1 * in - pa1 * middle + p2;
        p2 = pb2 * in - pa2 * middle;
        const double out = qb0 * middle + q1;
        q1 = qb1 * middle - qa1 * out + q2;
        q2 = qb2 * middle - qa2 * out;
        v = out;
    }
}

// The sections one after the other over the data, two to a walk.
void runSections(double *data, ptrdiff_t count, ptrdiff_t stride, const std::vector<Biquad> &sections) {
    size_t j = 0;
    for (; j + 2 <= sections.size(); j += 2)
        runPair(data, count, stride, sections[j], sections[j + 1]);
    if (j < sections.size())
        runSection(data, count, stride, sections[j]);
}

int halveForZeroPhase(int order) {
    if (order < 2)
        order = 2;
    return static_cast<int>(std::nearbyint(order / 2.0));
}

} // namespace

IirCoefficients IIR_design(const QString &type, double frequency, int order, int32_t samplingRate) {
    ModuleError::Trace trace(QStringLiteral("Module - ModuleFiltri"), QStringLiteral("IIR_design"));
    const bool lowPass = type == QLatin1String("BULP");
    if (!lowPass && type != QLatin1String("BUHP"))
        throw ModuleError::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
    if (order < 1 || order > kMaxOrder)
        throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
    if (samplingRate <= 0)
        throw ModuleError::RuntimeError(11, QStringLiteral("Division by zero"));

    // Prototype poles: the points of the unit circle with a negative real part.
    std::vector<Cpx> sPoles;
    for (int i = 0; i < 2 * order; ++i) {
        const double theta = (order % 2 == 1) ? i * kPi / order : (i + 0.5) * kPi / order;
        const Cpx p = expj(theta);
        if (p.re < 0.0)
            sPoles.push_back(p);
    }
    // Prewarp and scale to the cut-off.
    const double alpha = frequency / static_cast<double>(samplingRate);
    const double warped = std::tan(kPi * alpha) / kPi;
    const double w = kTwoPi * warped;
    for (Cpx &p : sPoles) {
        p.re *= w;
        p.im *= w;
    }
    std::vector<Cpx> sZeros;
    if (!lowPass)
        sZeros.assign(sPoles.size(), Cpx{0.0, 0.0});

    // Bilinear transform; the missing zeros go to z = -1.
    std::vector<Cpx> zPoles, zZeros;
    for (const Cpx &p : sPoles)
        zPoles.push_back(blt(p));
    for (const Cpx &z : sZeros)
        zZeros.push_back(blt(z));
    while (zZeros.size() < zPoles.size())
        zZeros.push_back({-1.0, 0.0});

    const std::vector<Cpx> top = expand(zZeros);
    const std::vector<Cpx> bottom = expand(zPoles);
    const int n = static_cast<int>(zPoles.size());
    // The normalising gain is the response at DC (low-pass) or Nyquist (high-pass).
    // Both polynomials are monic, so the response is the ratio of the root
    // products; evaluating it from the expanded coefficients instead cancels
    // badly when the poles crowd z = 1 (a low-pass far below the sampling rate
    // came out up to a fifth off at order 8).
    const Cpx at = lowPass ? Cpx{1.0, 0.0} : Cpx{-1.0, 0.0};
    Cpx numerator{1.0, 0.0}, denominator{1.0, 0.0};
    for (const Cpx &z : zZeros)
        numerator = cMul(numerator, cSub(at, z));
    for (const Cpx &p : zPoles)
        denominator = cMul(denominator, cSub(at, p));
    const Cpx response = cDiv(numerator, denominator);

    IirCoefficients result;
    result.order = n;
    const double b = bottom[static_cast<size_t>(n)].re;
    for (int i = 0; i <= n; ++i) {
        result.x.push_back(top[static_cast<size_t>(i)].re / b);
        result.y.push_back(-bottom[static_cast<size_t>(i)].re / b);
    }
    result.gain = hypot(response);
    result.sections = cascade(zPoles, zZeros);
    // The input scaling 1 / gain rides on the first section.
    if (!result.sections.empty()) {
        Biquad &first = result.sections.front();
        first.b0 /= result.gain;
        first.b1 /= result.gain;
        first.b2 /= result.gain;
    }
    return result;
}

EffectiveFilter effectiveFilter(const FilterSettings &s, int32_t samplingRate) {
    const double fs = samplingRate;
    EffectiveFilter e{s.lowPassFrequency, s.lowPassOrder, s.highPassFrequency, s.highPassOrder};
    if (e.lowPassOrder < 1)
        e.lowPassOrder = 1;
    if (!s.lowPassOn || !(e.lowPassFrequency > 0.0))
        e.lowPassFrequency = fs / 4.0;
    if (fs / 2.0 < e.lowPassFrequency)
        e.lowPassFrequency = fs / 2.0;
    if (e.highPassOrder < 1)
        e.highPassOrder = 1;
    if (!s.highPassOn || !(e.highPassFrequency > 0.0))
        e.highPassFrequency = fs / 1000.0;
    if (fs / 4.0 < e.highPassFrequency)
        e.highPassFrequency = fs / 4.0;
    if (s.zeroPhase) {
        e.lowPassOrder = halveForZeroPhase(e.lowPassOrder);
        e.highPassOrder = halveForZeroPhase(e.highPassOrder);
    }
    if (e.highPassFrequency >= e.lowPassFrequency)
        e.highPassFrequency = e.lowPassFrequency / 2.0;
    if (e.highPassFrequency < 0.05)
        e.highPassFrequency = 0.05;
    return e;
}

bool isDesignable(const FilterSettings &settings, int32_t samplingRate) {
    if (samplingRate < 1)
        return false;
    const EffectiveFilter e = effectiveFilter(settings, samplingRate);
    const auto finite = [](const IirCoefficients &c) {
        if (!std::isfinite(c.gain) || c.gain == 0.0)
            return false;
        for (const Biquad &q : c.sections)
            for (const double v : {q.b0, q.b1, q.b2, q.a1, q.a2})
                if (!std::isfinite(v))
                    return false;
        return true;
    };
    try {
        return finite(IIR_design(QStringLiteral("BULP"), e.lowPassFrequency, e.lowPassOrder, samplingRate)) &&
               finite(IIR_design(QStringLiteral("BUHP"), e.highPassFrequency, e.highPassOrder, samplingRate));
    } catch (const ModuleError::RuntimeError &) {
        return false; // an order the design has no room for
    }
}

void runRecursion(std::span<double> buffer, const IirCoefficients &c, bool backward) {
    const ptrdiff_t count = static_cast<ptrdiff_t>(buffer.size());
    if (count == 0)
        return;
    double *data = backward ? buffer.data() + count - 1 : buffer.data();
    const ptrdiff_t stride = backward ? -1 : 1;
    for (const Biquad &q : c.sections)
        runSection(data, count, stride, q);
}

namespace {

// Filters the trace into a padded scratch buffer and returns the filtered trace
// inside it. The buffer is kept between calls: fresh pages for every channel
// cost more than the filtering itself.
template <typename Sample>
std::span<const double> filterPadded(std::span<Sample> trace, const FilterSettings &settings,
                                     int32_t samplingRate) {
    const size_t n = trace.size();
    const EffectiveFilter e = effectiveFilter(settings, samplingRate);
    const IirCoefficients lowPass =
        IIR_design(QStringLiteral("BULP"), e.lowPassFrequency, e.lowPassOrder, samplingRate);
    const IirCoefficients highPass =
        IIR_design(QStringLiteral("BUHP"), e.highPassFrequency, e.highPassOrder, samplingRate);

    // Four seconds of zeros at each end; the buffer takes whatever length that needs.
    const size_t pad = static_cast<size_t>(std::nearbyint(static_cast<double>(samplingRate) * 4.0));
    if (trace[0] == 0 && n > 1)
        trace[0] = trace[1];
    double sum = 0.0;
    for (const Sample v : trace)
        sum += static_cast<double>(v);
    const double mean = sum / static_cast<double>(n);

    thread_local std::vector<double> scratch;
    const size_t length = 2 * pad + n;
    if (scratch.size() < length)
        scratch.resize(length);
    const std::span<double> buffer(scratch.data(), length);
    std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(pad), 0.0);
    for (size_t i = 0; i < n; ++i)
        buffer[pad + i] = static_cast<double>(trace[i]) - mean;
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(pad + n), buffer.end(), 0.0);
    // The high-pass sections and then the low-pass ones, forward; backward the
    // same again, as far as the trace's first sample: the padding before it is
    // not returned, and a backward walk never carries anything the other way.
    std::vector<Biquad> sections = highPass.sections;
    sections.insert(sections.end(), lowPass.sections.begin(), lowPass.sections.end());
    runSections(buffer.data(), static_cast<ptrdiff_t>(length), 1, sections);
    if (settings.zeroPhase)
        runSections(buffer.data() + length - 1, static_cast<ptrdiff_t>(length - pad), -1, sections);
    return buffer.subspan(pad, n);
}

} // namespace

void filterTrace(std::span<double> trace, const FilterSettings &settings, int32_t samplingRate) {
    if (trace.empty())
        return;
    const auto filtered = filterPadded(trace, settings, samplingRate);
    std::copy(filtered.begin(), filtered.end(), trace.begin());
}

void apply_filter(std::span<int32_t> samples, const FilterSettings &settings, int32_t samplingRate) {
    ModuleError::Trace trace(QStringLiteral("Module - ModuleFiltri"), QStringLiteral("apply_filter"));
    if (samples.empty())
        return;
    const int32_t first = samples[0];
    std::span<const double> filtered;
    try {
        filtered = filterPadded(samples, settings, samplingRate);
    } catch (...) {
        samples[0] = first; // a trace that cannot be filtered is left as it was
        throw;
    }
    // Check the whole trace before writing, so that an overflow leaves it as it was.
    bool fits = true;
    for (const double v : filtered) {
        const double r = Dsp::roundToWhole(v);
        fits &= r >= -2147483648.0 && r <= 2147483647.0;
    }
    if (!fits) {
        samples[0] = first;
        throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
    }
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int32_t>(Dsp::roundToWhole(filtered[i]));
}

namespace {

// Four traces side by side, one lane each: element 4 j + t is sample j of
// trace t. Each lane goes through exactly the operations of runSection, in
// the same order, so that each trace comes out as it does alone.
using Lanes = double __attribute__((vector_size(4 * sizeof(double))));

// The first `Count` sections from `q` over the lanes, walking from `data` for
// `count` samples by `step` elements (4 forward, -4 backward), each section
// from zero histories.
template <int Count> void runLanes(double *data, ptrdiff_t count, ptrdiff_t step, const Biquad *q) {
    Lanes b0[Count], b1[Count], b2[Count], a1[Count], a2[Count], s1[Count], s2[Count];
    const auto all = [](double v) { return Lanes{v, v, v, v}; };
    for (int i = 0; i < Count; ++i) {
        b0[i] = all(q[i].b0);
        b1[i] = all(q[i].b1);
        b2[i] = all(q[i].b2);
        a1[i] = all(q[i].a1);
        a2[i] = all(q[i].a2);
        s1[i] = Lanes{};
        s2[i] = Lanes{};
    }
    for (ptrdiff_t k = 0; k < count; ++k, data += step) {
        Lanes v;
        std::memcpy(&v, data, sizeof v);
        for (int i = 0; i < Count; ++i) {
            const Lanes out = b0[i] * v + s1[i];
            s1[i] = b1[i] * v - a1[i] * out + s2[i];
            s2[i] = b2[i] * v - a2[i] * out;
            v = out;
        }
        std::memcpy(data, &v, sizeof v);
    }
}

void runLanes(double *data, ptrdiff_t count, ptrdiff_t step, const std::vector<Biquad> &sections) {
    // Up to four sections to a walk: their recursions overlap in the processor.
    size_t j = 0;
    for (; j + 4 <= sections.size(); j += 4)
        runLanes<4>(data, count, step, sections.data() + j);
    switch (sections.size() - j) {
    case 3:
        runLanes<3>(data, count, step, sections.data() + j);
        break;
    case 2:
        runLanes<2>(data, count, step, sections.data() + j);
        break;
    case 1:
        runLanes<1>(data, count, step, sections.data() + j);
        break;
    default:
        break;
    }
}

// Up to four traces of one length filtered side by side; false when one of
// them overflows, which is then `failed` (the traces before it written, it
// and those after it left as they came).
bool filterLanes(std::span<const std::span<int32_t>> traces, const std::vector<Biquad> &sections, size_t pad,
                 bool zeroPhase, size_t &failed) {
    const size_t lanes = traces.size(), n = traces[0].size();
    // apply_filter's buffer holds the trace between `pad` zeros at each end.
    // The forward walk over the leading zeros, from zero histories, gives
    // zeros and leaves zero histories (a zero's sign aside, which no whole
    // sample shows): it starts at the trace.
    const size_t length = n + pad;
    thread_local std::vector<double> scratch;
    if (scratch.size() < 4 * length)
        scratch.resize(4 * length);
    double *x = scratch.data();
    std::array<int32_t, 4> firsts{};
    for (size_t t = 0; t < 4; ++t) {
        if (t >= lanes) {
            for (size_t j = 0; j < length; ++j)
                x[4 * j + t] = 0.0;
            continue;
        }
        const std::span<int32_t> trace = traces[t];
        firsts[t] = trace[0];
        if (trace[0] == 0 && n > 1)
            trace[0] = trace[1];
        double sum = 0.0;
        for (const int32_t v : trace)
            sum += static_cast<double>(v);
        const double mean = sum / static_cast<double>(n);
        for (size_t j = 0; j < n; ++j)
            x[4 * j + t] = static_cast<double>(trace[j]) - mean;
        for (size_t j = n; j < length; ++j)
            x[4 * j + t] = 0.0;
    }
    runLanes(x, static_cast<ptrdiff_t>(length), 4, sections);
    if (zeroPhase)
        runLanes(x + 4 * (length - 1), static_cast<ptrdiff_t>(length), -4, sections);
    for (size_t t = 0; t < lanes; ++t) {
        bool fits = true;
        for (size_t j = 0; j < n; ++j)
            fits &= Dsp::roundsToInt32(x[4 * j + t]);
        if (!fits) {
            for (size_t u = t; u < lanes; ++u)
                traces[u][0] = firsts[u];
            failed = t;
            return false;
        }
        const std::span<int32_t> trace = traces[t];
        for (size_t j = 0; j < n; ++j)
            trace[j] = Dsp::roundToInt32(x[4 * j + t]);
    }
    return true;
}

} // namespace

void apply_filter(std::span<const std::span<int32_t>> traces, const FilterSettings &settings,
                  int32_t samplingRate) {
    ModuleError::Trace trace(QStringLiteral("Module - ModuleFiltri"), QStringLiteral("apply_filter"));
    if (traces.empty())
        return;
    // The design apply_filter makes for every trace.
    const EffectiveFilter e = effectiveFilter(settings, samplingRate);
    const IirCoefficients lowPass =
        IIR_design(QStringLiteral("BULP"), e.lowPassFrequency, e.lowPassOrder, samplingRate);
    const IirCoefficients highPass =
        IIR_design(QStringLiteral("BUHP"), e.highPassFrequency, e.highPassOrder, samplingRate);
    std::vector<Biquad> sections = highPass.sections;
    sections.insert(sections.end(), lowPass.sections.begin(), lowPass.sections.end());
    const size_t pad = static_cast<size_t>(std::nearbyint(static_cast<double>(samplingRate) * 4.0));
    size_t k = 0;
    while (k < traces.size()) {
        if (traces[k].empty()) {
            ++k;
            continue;
        }
        // Traces of the same length, up to four, side by side.
        size_t lanes = 1;
        while (lanes < 4 && k + lanes < traces.size() && traces[k + lanes].size() == traces[k].size())
            ++lanes;
        size_t failed = 0;
        if (!filterLanes(traces.subspan(k, lanes), sections, pad, settings.zeroPhase, failed))
            throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
        k += lanes;
    }
}

void apply_filter(int16_t lowPassOn, int16_t highPassOn, double n, std::span<int32_t> samples,
                  int32_t samplingRate, int16_t zeroPhase, double lowPassFrequency, int16_t lowPassOrder,
                  double highPassFrequency, int16_t highPassOrder) {
    const double count = std::nearbyint(n);
    if (!(count >= 0.0) || count > static_cast<double>(samples.size()))
        throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
    const FilterSettings settings{lowPassOn != 0, highPassOn != 0,   zeroPhase >= 1, lowPassFrequency,
                                  lowPassOrder,   highPassFrequency, highPassOrder};
    apply_filter(samples.first(static_cast<size_t>(count)), settings, samplingRate);
}

} // namespace ModuleFiltri
