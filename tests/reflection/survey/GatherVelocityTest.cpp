// A roll-along line of one-sided shots over three flat reflectors: the CMP of
// highest fold, gathered, shows the reflectors' true velocities in its velocity
// spectrum, because NMO measures each trace from the shot that produced it.
#include "ModuleElaborazioniFormeDOnda.h"
#include "ModuleReflection.h"
#include "ReflectionFixture.h"

#include <cmath>

namespace {

using namespace ModuleReflection;

// One flat reflector: zero-offset time t0 in seconds and a velocity in offset units per second.
struct Event {
    double t0, velocity;
};
const Event kEvents[] = {{0.2, 1500}, {0.4, 2000}, {0.6, 2600}};
constexpr int32_t kSps = 1000, kSamples = 800;

// Builds a synthetic trace for one offset. Each event lands on the hyperbola t = sqrt(t0² +
// x²/v²), rounded to the nearest sample, as a five-sample triangle 4000, 7000, 10000, 7000, 4000;
// samples that fall outside the trace are dropped. Example: t0 0.4, v 2000, x 600 gives t =
// sqrt(0.16 + 0.09) = 0.5, so the peak is at sample 500.
std::vector<int32_t> traceAt(double offset) {
    std::vector<int32_t> v(kSamples, 0);
    for (const Event &e : kEvents) {
        const double t = std::sqrt(e.t0 * e.t0 + offset * offset / (e.velocity * e.velocity));
        const auto s = static_cast<long>(std::lround(t * kSps));
        for (long k = -2; k <= 2; ++k)
            if (s + k >= 0 && s + k < kSamples)
                v[static_cast<size_t>(s + k)] += static_cast<int32_t>(10000 - 3000 * std::abs(k));
    }
    return v;
}

class GatherVelocityTest : public ReflectionFixture {};

TEST_F(GatherVelocityTest, SpectrumPeaksAtTheTrueVelocities) {
    QStringList shots;
    // Thirty shots 25 m apart, each with 24 receivers 25 to 600 m ahead. Every trace depends on
    // its offset alone, so all shots record the same 24 traces. The midpoints fall at 25k + 12.5r.
    for (int k = 0; k < 30; ++k) {
        Shot s;
        s.shotX = 25.0 * k;
        s.sps = kSps;
        s.numberOfSamples = kSamples;
        for (int r = 1; r <= 24; ++r) {
            s.receivers.push_back(s.shotX + 25.0 * r);
            s.samples.push_back(traceAt(25.0 * r));
        }
        shots << writeShot(QStringLiteral("shot%1.orv").arg(k, 2, 10, QLatin1Char('0')), s);
    }
    CmpPoints points = getCmps2(shots, nullptr);
    const auto rows = getCmpsFold(points);
    const auto best = std::max_element(rows.begin(), rows.end(),
                                       [](const FoldRow &a, const FoldRow &b) { return a.fold < b.fold; });
    // Guards against a line whose best CMP is too thin to show a clear spectrum peak.
    ASSERT_GE(best->fold, 10);
    const double cmp = best->coordinate;
    // Only the points at the chosen midpoint remain, so createCMPWaveform3 must write exactly one
    // gather, as asserted next.
    std::erase_if(points, [cmp](const ClassCmpPoint &p) { return p.coordinateX != cmp; });
    const GatherResult written = createCMPWaveform3(shots, points, true, nullptr);
    ASSERT_EQ(written.names.size(), 1);
    auto gather = read(written.names[0]);
    // The absolute values make the check independent of which side of the midpoint each receiver
    // lies.
    for (int16_t ch = 1; ch <= gather->numerocanali(); ++ch)
        EXPECT_DOUBLE_EQ(std::abs(gather->moveoutDistance(ch)),
                         2 * std::abs(gather->distanza(ch)))
            << ch; // the full offset, twice the header's

    double highest = 0, lowest = 0;
    ModuleElaborazioniFormeDOnda::VelocitySpectrum spectrum;
    // A return of 0 is success. The velocity scan below walks the same 500 to 4000 m/s range in
    // steps of 50.
    ASSERT_EQ(ModuleElaborazioniFormeDOnda::velocitySpectra2(*gather, 2, false, 0.01, 500, 4000, 50, 0.001,
                                                             false, highest, lowest, spectrum),
              0);
    for (const Event &e : kEvents) {
        // The spectrum is looked up by time in milliseconds, for example 0.4 s becomes 400.
        const int32_t timeMs = static_cast<int32_t>(std::lround(e.t0 * 1000));
        int32_t bestVelocity = 0;
        // The first velocity always wins the first comparison, and the strict > keeps the lower
        // velocity on a tie.
        double bestValue = -1e300;
        for (int32_t v = 500; v <= 4000; v += 50) {
            const double value = spectrum.value(v, timeMs);
            if (value > bestValue) {
                bestValue = value;
                bestVelocity = v;
            }
        }
        // A tolerance of 100 allows two steps of the 50 m/s grid.
        EXPECT_NEAR(bestVelocity, e.velocity, 100) << "t0 " << e.t0;
    }
}

} // namespace
