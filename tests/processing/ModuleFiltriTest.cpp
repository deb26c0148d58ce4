#include "ModuleFiltri.h"
#include "ModuleError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

using ModuleFiltri::FilterSettings;
using ModuleFiltri::IIR_design;

namespace {

struct DesignCase {
    const char *type;
    double frequency;
    int order;
    int rate;
    std::vector<double> x;
    std::vector<double> y; // indices 0 .. N - 1
    double gain;
};

// The recursion exactly as written: history arrays shifted one place per step,
// sums from index 0 upwards, one pair of histories per band kept across passes
// only inside one pass.
std::vector<double> referencePass(std::vector<double> in, const ModuleFiltri::IirCoefficients &c) {
    const int n = c.order;
    std::vector<double> u(n + 1, 0.0), v(n + 1, 0.0);
    for (double &s : in) {
        for (int j = 0; j < n; ++j)
            u[j] = u[j + 1];
        u[n] = s / c.gain;
        for (int j = 0; j < n; ++j)
            v[j] = v[j + 1];
        v[n] = 0;
        for (int j = 0; j <= n; ++j)
            v[n] = u[j] * c.x[j] + v[n];
        for (int j = 0; j < n; ++j)
            v[n] = v[j] * c.y[j] + v[n];
        s = v[n];
    }
    return in;
}

std::vector<int32_t> noiseTrace(size_t n, unsigned seed, double amplitude = 20000.0) {
    std::mt19937 gen(seed);
    std::normal_distribution<double> d(0.0, amplitude);
    std::vector<int32_t> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<int32_t>(std::lround(d(gen) + 3000.0 * std::sin(i * 0.01)));
    return out;
}

} // namespace

TEST(IirDesign, MatchesTheWorkedExamples) {
    const std::vector<DesignCase> cases = {
        {"BULP", 100, 2, 1000, {1, 2, 1}, {-0.4128015981, 1.1429805025}, 14.82463775},
        {"BULP",
         100,
         4,
         1000,
         {1, 4, 6, 4, 1},
         {-0.1873794924, 1.0546654059, -2.3139884144, 2.3695130072},
         207.2820954},
        {"BULP", 250, 1, 1000, {1, 1}, {0}, 2},
        {"BUHP", 1, 2, 1000, {1, -2, 1}, {-0.9911535959, 1.9911142922}, 1.004452767},
        {"BUHP", 10, 3, 1000, {-1, 3, -3, 1}, {0.8818931306, -2.7564831952, 2.8743568927}, 1.064858789},
    };
    for (const auto &c : cases) {
        const auto d = IIR_design(QString::fromLatin1(c.type), c.frequency, c.order, c.rate);
        ASSERT_EQ(d.order, c.order);
        ASSERT_EQ(d.x.size(), static_cast<size_t>(c.order + 1));
        for (int i = 0; i <= c.order; ++i)
            EXPECT_NEAR(d.x[i], c.x[i], 1e-9) << c.type << c.order << " x" << i;
        for (int i = 0; i < c.order; ++i)
            EXPECT_NEAR(d.y[i], c.y[i], 1e-9) << c.type << c.order << " y" << i;
        EXPECT_DOUBLE_EQ(d.y[c.order], -1.0);
        // Gains are given to ten significant digits.
        EXPECT_NEAR(d.gain / c.gain, 1.0, 1e-9) << c.type << c.order;
    }
}

TEST(IirDesign, GainNormalisesThePassBand) {
    // The low-pass has unit gain at DC: a constant input settles at itself.
    for (int order = 1; order <= 8; ++order) {
        const auto lp = IIR_design("BULP", 40, order, 500);
        std::vector<double> step(6000, 1.0);
        EXPECT_NEAR(referencePass(step, lp).back(), 1.0, 1e-6) << order;
        // The high-pass has unit gain at Nyquist: an alternating input keeps its size.
        const auto hp = IIR_design("BUHP", 5, order, 500);
        std::vector<double> alt(6000);
        for (size_t i = 0; i < alt.size(); ++i)
            alt[i] = (i % 2) ? 1.0 : -1.0;
        // High orders with poles close to z = 1 lose a few digits to the coefficients.
        EXPECT_NEAR(std::abs(referencePass(alt, hp).back()), 1.0, 1e-4) << order;
    }
}

TEST(IirDesign, SectionsMultiplyOutToTheDesign) {
    // The cascade is the designed filter itself: its sections' polynomials
    // multiply out to the x and y coefficients (in powers of 1 / z).
    const auto multiply = [](const std::vector<double> &a, const std::vector<double> &b) {
        std::vector<double> c(a.size() + b.size() - 1, 0.0);
        for (size_t i = 0; i < a.size(); ++i)
            for (size_t j = 0; j < b.size(); ++j)
                c[i + j] += a[i] * b[j];
        return c;
    };
    for (const char *type : {"BULP", "BUHP"}) {
        for (int order = 1; order <= 8; ++order) {
            const auto d = IIR_design(QString::fromLatin1(type), 30, order, 1000);
            ASSERT_EQ(d.sections.size(), static_cast<size_t>((order + 1) / 2));
            std::vector<double> num{1.0}, den{1.0};
            for (const auto &q : d.sections) {
                const bool second = q.a2 != 0.0;
                num = multiply(num, second ? std::vector<double>{q.b0, q.b1, q.b2}
                                           : std::vector<double>{q.b0, q.b1});
                den = multiply(den, second ? std::vector<double>{1.0, q.a1, q.a2}
                                           : std::vector<double>{1.0, q.a1});
            }
            ASSERT_EQ(num.size(), static_cast<size_t>(order + 1));
            for (int i = 0; i <= order; ++i) {
                // x[N - i] goes with 1 / z^i; the input is divided by the gain.
                EXPECT_NEAR(num[i], d.x[order - i] / d.gain, 1e-9 * std::abs(d.x[order - i] / d.gain) + 1e-15)
                    << type << order << " b" << i;
                EXPECT_NEAR(den[i], -d.y[order - i], 1e-9 * (1 + std::abs(d.y[order - i])))
                    << type << order << " a" << i;
            }
        }
    }
}

TEST(IirDesign, RefusesWhatCannotBeDesigned) {
    EXPECT_THROW(IIR_design("bulp", 10, 2, 1000), ModuleError::RuntimeError);
    EXPECT_THROW(IIR_design("BUBP", 10, 2, 1000), ModuleError::RuntimeError);
    EXPECT_THROW(IIR_design("BULP", 10, 22, 1000), ModuleError::RuntimeError);
    EXPECT_THROW(IIR_design("BULP", 10, 0, 1000), ModuleError::RuntimeError);
    EXPECT_THROW(IIR_design("BULP", 10, 2, 0), ModuleError::RuntimeError);
    EXPECT_NO_THROW(IIR_design("BULP", 10, 21, 1000));
}

TEST(IirDesign, WorksAtEveryRateOfTheTable) {
    // Rates above 32767 samples per second are designed like any other.
    for (int rate : {200, 1000, 20000, 25000, 30000, 40000, 50000}) {
        const auto d = IIR_design("BULP", rate / 8.0, 4, rate);
        const auto ref = IIR_design("BULP", 125.0, 4, 1000);
        for (int i = 0; i <= 4; ++i)
            EXPECT_NEAR(d.y[i], ref.y[i], 1e-9) << rate;
    }
}

TEST(TraceFilter, SettlesCutOffsAndOrders) {
    struct Case {
        FilterSettings in;
        int rate;
        double lp, hp;
        int lpOrder, hpOrder;
    };
    const Case cases[] = {
        // Switches off: low-pass at fs / 4, high-pass at fs / 1000.
        {{false, false, false, 100, 4, 10, 4}, 1000, 250, 1, 4, 4},
        {{false, false, false, 100, 4, 10, 4}, 200, 50, 0.2, 4, 4},
        // High-pass above the low-pass runs at half the low-pass.
        {{true, true, false, 50, 2, 80, 2}, 1000, 50, 25, 2, 2},
        {{true, true, false, 100, 2, 0.01, 2}, 1000, 100, 0.05, 2, 2},
        // Low-pass above Nyquist is cut to Nyquist; high-pass above fs/4 to fs/4 (then halved).
        {{true, true, false, 900, 2, 400, 2}, 1000, 500, 250, 2, 2},
        // Zero phase halves the orders, half to even; order 1 first becomes 2.
        {{true, true, true, 100, 5, 10, 1}, 1000, 100, 10, 2, 1},
        {{true, true, true, 100, 8, 10, 4}, 1000, 100, 10, 4, 2},
        {{true, true, true, 100, 7, 10, 3}, 1000, 100, 10, 4, 2},
        {{true, true, true, 100, 6, 10, 0}, 1000, 100, 10, 3, 1},
        // Negative cut-off counts as off.
        {{true, true, false, -5, 0, -1, -3}, 1000, 250, 1, 1, 1},
    };
    for (const auto &c : cases) {
        const auto e = ModuleFiltri::effectiveFilter(c.in, c.rate);
        EXPECT_DOUBLE_EQ(e.lowPassFrequency, c.lp);
        EXPECT_DOUBLE_EQ(e.highPassFrequency, c.hp);
        EXPECT_EQ(e.lowPassOrder, c.lpOrder);
        EXPECT_EQ(e.highPassOrder, c.hpOrder);
    }
}

TEST(TraceFilter, MatchesTheDirectRecursion) {
    const int rate = 500;
    for (bool zeroPhase : {false, true}) {
        const FilterSettings s{true, true, zeroPhase, 60, 4, 4, 2};
        auto samples = noiseTrace(1500, 7);
        std::vector<double> in(samples.begin(), samples.end());

        // Reference: mean removal, 4 s padding, high-pass then low-pass, backward again.
        const auto e = ModuleFiltri::effectiveFilter(s, rate);
        const auto lp = IIR_design("BULP", e.lowPassFrequency, e.lowPassOrder, rate);
        const auto hp = IIR_design("BUHP", e.highPassFrequency, e.highPassOrder, rate);
        double mean = 0;
        for (double v : in)
            mean += v;
        mean /= in.size();
        const size_t pad = 4 * rate;
        std::vector<double> buf(2 * pad + in.size(), 0.0);
        for (size_t i = 0; i < in.size(); ++i)
            buf[pad + i] = in[i] - mean;
        buf = referencePass(referencePass(buf, hp), lp);
        if (zeroPhase) {
            std::reverse(buf.begin(), buf.end());
            buf = referencePass(referencePass(buf, hp), lp);
            std::reverse(buf.begin(), buf.end());
        }

        std::vector<double> ours = in;
        ModuleFiltri::filterTrace(ours, s, rate);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR(ours[i], buf[pad + i], 1e-9 * (1 + std::abs(buf[pad + i]))) << i;

        ModuleFiltri::apply_filter(samples, s, rate);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_LE(std::abs(samples[i] - buf[pad + i]), 0.5 + 1e-6) << i;
    }
}

TEST(TraceFilter, EveryCallStartsClean) {
    // The same input gives the same output whatever was filtered before.
    const FilterSettings s{true, true, true, 40, 4, 2, 4};
    const auto input = noiseTrace(3000, 11);
    auto first = input;
    ModuleFiltri::apply_filter(first, s, 1000);
    auto other = noiseTrace(3000, 12, 1e6);
    ModuleFiltri::apply_filter(other, s, 1000);
    auto again = input;
    ModuleFiltri::apply_filter(again, s, 1000);
    EXPECT_EQ(first, again);
}

TEST(TraceFilter, RemovesTheMeanAndReplacesAZeroFirstSample) {
    std::vector<int32_t> constant(400, 1234);
    ModuleFiltri::apply_filter(constant, {}, 1000);
    for (int32_t v : constant)
        EXPECT_EQ(v, 0);

    // Element 0 equal to 0 takes element 1's value before anything else: the
    // trace (0, 5, 5, ...) filters as the constant trace (5, 5, 5, ...).
    std::vector<int32_t> zeroFirst(400, 5000);
    zeroFirst[0] = 0;
    ModuleFiltri::apply_filter(zeroFirst, {}, 1000);
    for (int32_t v : zeroFirst)
        EXPECT_EQ(v, 0);

    std::vector<double> kept{3.0, 5.0, 7.0};
    ModuleFiltri::filterTrace(kept, {}, 200);
    std::vector<double> shifted{0.0, 5.0, 7.0};
    ModuleFiltri::filterTrace(shifted, {}, 200);
    EXPECT_NE(kept[0], shifted[0]);
}

TEST(TraceFilter, HandlesHighRatesAndLongTraces) {
    // 25000 to 50000 samples per second pad 8 s and more beyond any fixed buffer.
    for (int rate : {25000, 30000, 40000, 50000}) {
        std::vector<int32_t> s(rate / 10);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<int32_t>(10000 * std::sin(2 * M_PI * 50.0 * i / rate)); // 50 Hz passes
        auto before = s;
        ModuleFiltri::apply_filter(s, {true, true, true, rate / 8.0, 4, 5, 2}, rate);
        double e0 = 0, e1 = 0;
        for (size_t i = s.size() / 4; i < 3 * s.size() / 4; ++i) {
            e0 += double(before[i]) * before[i];
            e1 += double(s[i]) * s[i];
        }
        EXPECT_NEAR(e1 / e0, 1.0, 0.05) << rate;
    }
}

TEST(TraceFilter, StaysStableAtHighOrdersAndLowCutOffs) {
    // Eight poles crowded near z = 1 (a cut-off at a five-thousandth of the rate):
    // the trace comes out bounded by its input, never as an overflow.
    for (int rate : {500, 1000, 4000, 20000}) {
        const auto input = noiseTrace(2000, 31);
        for (const FilterSettings &s : {FilterSettings{true, true, false, rate / 5000.0, 8, 0, 8},
                                        FilterSettings{false, true, false, 0, 8, rate / 5000.0, 8}}) {
            auto samples = input;
            ASSERT_NO_THROW(ModuleFiltri::apply_filter(samples, s, rate)) << rate;
            for (int32_t v : samples)
                ASSERT_LE(std::abs(v), 200000) << rate;
        }
    }
}

TEST(TraceFilter, EmptyTraceAndOverflow) {
    std::vector<int32_t> empty;
    EXPECT_NO_THROW(ModuleFiltri::apply_filter(empty, {}, 1000));

    // A full-scale step overshoots the 32-bit range: an error, and the samples stay.
    std::vector<int32_t> step(2000, -2147483647);
    for (size_t i = 1000; i < step.size(); ++i)
        step[i] = 2147483647;
    step[999] = -2147483647;
    const auto before = step;
    EXPECT_THROW(ModuleFiltri::apply_filter(step, {true, true, false, 200, 8, 1, 1}, 1000),
                 ModuleError::RuntimeError);
    EXPECT_EQ(step, before);
}

TEST(TraceFilter, SeveralTracesComeOutAsEachAlone) {
    // Traces filtered together, in groups of every size and of mixed lengths,
    // against each filtered alone: sample for sample, for every kind of design
    // (sections of both orders, one band or both, one way or both ways).
    const FilterSettings settings[] = {{true, true, true, 100, 4, 5, 4},  {true, true, false, 40, 8, 2, 4},
                                       {true, false, true, 45, 7, 0, 2},  {false, true, false, 0, 1, 3, 3},
                                       {false, false, false, 0, 1, 0, 1}, {true, true, true, 200, 21, 1, 21}};
    const size_t lengths[] = {1500, 1500, 1500, 1500, 1500, 1, 2, 1500, 900, 900, 0, 1500, 1500};
    for (const FilterSettings &s : settings) {
        for (const int rate : {1000, 250}) {
            std::vector<std::vector<int32_t>> alone, together;
            for (size_t t = 0; t < std::size(lengths); ++t) {
                auto trace = noiseTrace(lengths[t], static_cast<uint32_t>(40 + t), t % 3 == 0 ? 1e6 : 3e4);
                if (t == 2 && !trace.empty())
                    trace[0] = 0; // takes its second value
                alone.push_back(trace);
                together.push_back(trace);
            }
            for (auto &trace : alone)
                ModuleFiltri::apply_filter(trace, s, rate);
            std::vector<std::span<int32_t>> spans(together.begin(), together.end());
            ModuleFiltri::apply_filter(spans, s, rate);
            for (size_t t = 0; t < alone.size(); ++t)
                ASSERT_EQ(together[t], alone[t])
                    << t << " at " << rate << " Hz, orders " << s.lowPassOrder << "/" << s.highPassOrder;
        }
    }
}

TEST(TraceFilter, AnOverflowAmongSeveralTracesStopsThere) {
    // The third of five traces overshoots the 32-bit range: the first two come
    // out filtered, it and the ones after it as they were (its first sample,
    // a zero, too), and the error follows.
    const FilterSettings s{true, true, false, 200, 8, 1, 1};
    std::vector<int32_t> step(2000, -2147483647);
    for (size_t i = 1000; i < step.size(); ++i)
        step[i] = 2147483647;
    step[0] = 0;
    std::vector<std::vector<int32_t>> traces{noiseTrace(2000, 1), noiseTrace(2000, 2), step,
                                             noiseTrace(2000, 3), noiseTrace(2000, 4)};
    traces[3][0] = 0;
    const auto before = traces;
    std::vector<std::span<int32_t>> spans(traces.begin(), traces.end());
    EXPECT_THROW(ModuleFiltri::apply_filter(spans, s, 1000), ModuleError::RuntimeError);
    for (size_t t = 0; t < 2; ++t) {
        auto alone = before[t];
        ModuleFiltri::apply_filter(alone, s, 1000);
        EXPECT_EQ(traces[t], alone) << t;
    }
    for (size_t t = 2; t < traces.size(); ++t)
        EXPECT_EQ(traces[t], before[t]) << t;
}

TEST(TraceFilter, AcquisitionArgumentList) {
    const auto input = noiseTrace(1200, 21);
    auto viaSettings = input;
    ModuleFiltri::apply_filter(viaSettings, {true, false, true, 45, 6, 0, 2}, 500);
    auto viaArguments = input;
    ModuleFiltri::apply_filter(1, 0, 1200.0, viaArguments, 500, 1, 45, 6, 0, 2);
    EXPECT_EQ(viaArguments, viaSettings);
    // Only the first n samples are filtered.
    auto part = input;
    ModuleFiltri::apply_filter(1, 1, 1000.0, part, 500, 0, 45, 2, 1, 2);
    EXPECT_TRUE(std::equal(part.begin() + 1000, part.end(), input.begin() + 1000));
    EXPECT_THROW(ModuleFiltri::apply_filter(1, 1, 1201.0, part, 500, 0, 45, 2, 1, 2),
                 ModuleError::RuntimeError);
}
