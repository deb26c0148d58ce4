#pragma once
// A small velocity-depth case made by the test: a stacked recording of one
// channel, 1000 samples at 1000 samples per second (1 s), its view, a pick
// list and a depth trace.

#include "ClassFileOrvano.h"
#include "ClassNormalMoveOut.h"
#include "ClassOrvanoGraphic.h"
#include "TestSupport.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace depthtest {

inline std::shared_ptr<std::vector<ClassNormalMoveOut>>
picks(std::initializer_list<std::pair<double, double>> timeVelocity) {
    auto out = std::make_shared<std::vector<ClassNormalMoveOut>>();
    for (auto [t, v] : timeVelocity) {
        out->emplace_back();
        out->back().initialize(t, v);
    }
    return out;
}

struct Recording {
    ClassFileOrvano file;
    ClassOrvanoGraphic view;
    explicit Recording(int32_t samples = 1000, int32_t sps = 1000) {
        file.setSps(sps);
        file.initialize(1, samples);
        std::vector<int32_t> s(static_cast<size_t>(samples));
        for (int32_t i = 0; i < samples; ++i)
            s[static_cast<size_t>(i)] = static_cast<int32_t>(1000 * std::sin(i * 0.15));
        file.setChannelSamples(1, s);
        view.initArrays(1);
    }
};

// A depth trace of `metres` + 1 bins: a slow wave.
inline std::vector<double> depthTrace(int metres) {
    std::vector<double> out;
    for (int d = 0; d <= metres; ++d)
        out.push_back(100.0 * std::sin(d * 0.3));
    return out;
}

} // namespace depthtest
