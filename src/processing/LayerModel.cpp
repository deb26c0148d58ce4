#include "LayerModel.h"

#include "ModuleError.h"

#include <cmath>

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
    const double q = (bottom.velocity() * bottom.velocity() * bottom.time0() -
                      top.velocity() * top.velocity() * top.time0()) /
                     dt;
    if (!(q >= 0))
        return 0;
    return std::sqrt(q);
}

} // namespace

double getIntervalVelocity(int layerIndex, const std::vector<ClassNormalMoveOut> &nmoCollection) {
    ModuleError::Trace t(kObject, QStringLiteral("getIntervalVelocity"));
    double result = 0;
    t.step(1, [&] { result = intervalVelocity(layerIndex, nmoCollection); });
    return result;
}

double getLayerDepth(int layerIndex, const std::vector<ClassNormalMoveOut> &nmoCollection,
                     double recordLength, bool useIntervalVelocity) {
    ModuleError::Trace t(kObject, QStringLiteral("getLayerDepth"));
    double result = 0;
    t.step(1, [&] {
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
        result = (bottomTime - topTime) * v / 2;
    });
    return result;
}

} // namespace ModuleReflection
