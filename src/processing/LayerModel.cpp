/*
 * Computes Dix interval velocities and layer thicknesses from a time-ordered list of NMO picks,
 * and uses them to convert channel 1 of a stacked recording from time to depth. Each public
 * function runs its work inside step 1 of a ModuleError::Trace named after it, while the unnamed
 * helpers do the arithmetic without tracing. getDepths sums the thicknesses through getLayerDepth
 * to size its bins. It then walks the same layers again, placing each sample at its depth inside
 * the layer plus the depth of the layers above.
 */
#include "LayerModel.h"

#include "ClassFileOrvano.h"
#include "ModuleError.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ModuleReflection {

namespace {

const QString kObject = QStringLiteral("Module - ModuleReflection");

void checkLayer(int layerIndex, size_t picks) {
    if (picks == 0 || layerIndex < 1 || static_cast<size_t>(layerIndex) > picks + 1)
        throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
}

double intervalVelocity(int i, const std::vector<ClassNormalMoveOut> &picks) {
    checkLayer(i, picks.size());
    const int n = static_cast<int>(picks.size());
    if (i > n)
        i = i - 1;
    const ClassNormalMoveOut &bottom = picks[static_cast<size_t>(i - 1)];
    if (i == 1)
        return bottom.velocity();
    const ClassNormalMoveOut &top = picks[static_cast<size_t>(i - 2)];
    const double dt = bottom.time0() - top.time0();
    if (dt == 0)
        return 0;
    // Example: picks (0.1 s, 1000 m/s) and (0.3 s, 1500 m/s) give q = (675000 - 100000) / 0.2 =
    // 2875000, so layer 2 moves at about 1695.6 m/s.
    const double q = (bottom.velocity() * bottom.velocity() * bottom.time0() -
                      top.velocity() * top.velocity() * top.time0()) /
                     dt;
    // The test is negated so that a NaN quotient also gives 0.
    if (!(q >= 0))
        return 0;
    return std::sqrt(q);
}

} // namespace

double getIntervalVelocity(int layerIndex, const std::vector<ClassNormalMoveOut> &nmoCollection) {
    ModuleError::Trace t(kObject, QStringLiteral("getIntervalVelocity"));
    // result starts at 0, so a step that stops before the assignment leaves 0.
    double result = 0;
    t.step(1, [&] { result = intervalVelocity(layerIndex, nmoCollection); });
    return result;
}

double getLayerDepth(int layerIndex, const std::vector<ClassNormalMoveOut> &nmoCollection,
                     double recordLength, bool useIntervalVelocity) {
    ModuleError::Trace t(kObject, QStringLiteral("getLayerDepth"));
    double result = 0;
    t.step(1, [&] {
        // This is called first even when the stacking velocity is used, because it rejects an
        // out-of-range index before nmoCollection is indexed below.
        const double interval = intervalVelocity(layerIndex, nmoCollection);
        const size_t n = nmoCollection.size();
        double topTime, bottomTime, stacking;
        if (static_cast<size_t>(layerIndex) > n) {
            topTime = nmoCollection[n - 1].time0();
            bottomTime = recordLength;
            stacking = nmoCollection[n - 1].velocity();
        } else {
            const size_t i = static_cast<size_t>(layerIndex);
            bottomTime = nmoCollection[i - 1].time0();
            topTime = i == 1 ? 0.0 : nmoCollection[i - 2].time0();
            stacking = nmoCollection[i - 1].velocity();
        }
        const double v = useIntervalVelocity ? interval : stacking;
        // With the picks of the example above, layer 2 is 0.2 x 1695.6 / 2, about 169.6 m, by
        // interval velocity, or 0.2 x 1500 / 2 = 150 m by stacking velocity.
        result = (bottomTime - topTime) * v / 2;
    });
    return result;
}

std::vector<int32_t> getDepths(const ClassFileOrvano &stackedFile,
                               const std::vector<ClassNormalMoveOut> &nmoCollection,
                               bool useIntervalVelocity) {
    ModuleError::Trace t(kObject, QStringLiteral("getDepths"));
    std::vector<int32_t> result;
    const size_t n = nmoCollection.size();
    const int32_t sps = stackedFile.sps();
    if (n == 0 || sps <= 0 || stackedFile.numerocanali() < 1 || !stackedFile.samplesDimensioned())
        return result;
    t.step(1, [&] {
        const double recordLength = stackedFile.getTimeLen();
        double total = 0;
        for (size_t i = 1; i <= n + 1; ++i)
            total += getLayerDepth(static_cast<int>(i), nmoCollection, recordLength, useIntervalVelocity);
        // A model no survey reaches must not become an allocation.
        if (!(total >= 0 && total <= kDeepestModelMetres))
            return;
        const int64_t depth = static_cast<int64_t>(std::floor(total));
        // There is one bin per whole metre from 0 to depth; the range test above keeps this size
        // bounded.
        std::vector<int64_t> bins(static_cast<size_t>(depth) + 1, 0);
        const std::span<const int32_t> samples = stackedFile.channelSamples(1);
        const int64_t held =
            std::min<int64_t>(static_cast<int64_t>(samples.size()), stackedFile.NumeroCampioni());
        double running = 0;
        for (size_t i = 1; i <= n + 1; ++i) {
            double velocity, topTime, bottomTime;
            if (useIntervalVelocity)
                velocity = intervalVelocity(static_cast<int>(i), nmoCollection);
            else
                velocity = nmoCollection[std::min(i, n) - 1].velocity();
            topTime = i == 1 ? 0.0 : nmoCollection[i - 2].time0();
            bottomTime = i > n ? recordLength : nmoCollection[i - 1].time0();
            const double first = std::floor(stackedFile.getSample(topTime));
            const double last = std::floor(stackedFile.getSample(bottomTime));
            // A layer takes the samples from the top time's index up to, but not including, the
            // bottom time's index, so a boundary sample goes to the layer below; both ends are
            // kept within 0..held.
            const int64_t from =
                static_cast<int64_t>(std::max(0.0, std::min(first, static_cast<double>(held))));
            const int64_t to = static_cast<int64_t>(std::max(0.0, std::min(last, static_cast<double>(held))));
            for (int64_t s = from; s < to; ++s) {
                const double time = stackedFile.getSampleTime(static_cast<int32_t>(s));
                // running is the unrounded depth of the layers above, so rounding happens once per
                // sample and depths stay continuous across layer boundaries.
                const double bin = std::floor((time - topTime) * velocity / 2 + running);
                if (!(bin >= 0 && bin <= static_cast<double>(depth)))
                    continue;
                bins[static_cast<size_t>(bin)] += samples[static_cast<size_t>(s)];
            }
            // This is added after each layer with the same formula as getLayerDepth, so the last
            // layer ends at total.
            running += (bottomTime - topTime) * velocity / 2;
        }
        result.resize(bins.size());
        for (size_t d = 0; d < bins.size(); ++d)
            result[d] = static_cast<int32_t>(std::clamp<int64_t>(bins[d], std::numeric_limits<int32_t>::min(),
                                                                 std::numeric_limits<int32_t>::max()));
    });
    return result;
}

} // namespace ModuleReflection
