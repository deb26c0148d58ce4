#include "LayerModel.h"

#include "ClassFileOrvano.h"

#include "ModuleError.h"
#include "TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace ModuleReflection;

namespace {

std::vector<ClassNormalMoveOut> picks(std::initializer_list<std::pair<double, double>> timeVelocity) {
    std::vector<ClassNormalMoveOut> out;
    for (auto [t, v] : timeVelocity) {
        out.emplace_back();
        out.back().initialize(t, v);
    }
    return out;
}

} // namespace

TEST(LayerModel, DixIntervalVelocities) {
    const auto p = picks({{0.1, 1000}, {0.3, 2000}, {0.3, 2500}, {0.5, 100}});
    EXPECT_DOUBLE_EQ(getIntervalVelocity(1, p), 1000);
    // (2000^2 x 0.3 - 1000^2 x 0.1) / 0.2 = 5.5e6
    EXPECT_DOUBLE_EQ(getIntervalVelocity(2, p), std::sqrt(5.5e6));
    EXPECT_EQ(getIntervalVelocity(3, p), 0); // equal times
    EXPECT_EQ(getIntervalVelocity(4, p), 0); // a negative quotient
    EXPECT_EQ(getIntervalVelocity(5, p), 0); // below the last pick: layer 4's
}

TEST(LayerModel, LayerThicknessByIntervalOrStackingVelocity) {
    const auto p = picks({{0.1, 1000}, {0.3, 2000}});
    struct Case {
        int layer;
        bool interval;
        double want;
    };
    const Case cases[] = {
        {1, true, 0.1 * 1000 / 2},
        {1, false, 0.1 * 1000 / 2},
        {2, true, 0.2 * std::sqrt(5.5e6) / 2},
        {2, false, 0.2 * 2000 / 2},
        {3, true, (1.0 - 0.3) * std::sqrt(5.5e6) / 2}, // down to the 1 s record length
        {3, false, (1.0 - 0.3) * 2000 / 2},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(getLayerDepth(c.layer, p, 1.0, c.interval), c.want) << c.layer << c.interval;
    // A record shorter than the last pick gives a negative thickness below it.
    EXPECT_LT(getLayerDepth(3, p, 0.2, false), 0);
}

TEST(LayerModel, ALayerOutsideThePicksIsARunTimeError) {
    testsupport::ScriptedDialogs dialogs;
    dialogs.answerMessage(Dialogs::vbIgnore);
    dialogs.answerMessage(Dialogs::vbIgnore);
    EXPECT_EQ(getLayerDepth(4, picks({{0.1, 1000}, {0.3, 2000}}), 1.0, true), 0);
    EXPECT_EQ(getIntervalVelocity(1, {}), 0);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("Number: 9")));
}

namespace {

// Channel 1 of a recording at `sps` holding `samples`.
std::unique_ptr<ClassFileOrvano> stacked(int32_t sps, const std::vector<int32_t> &samples) {
    auto r = std::make_unique<ClassFileOrvano>();
    r->setSps(sps);
    r->initialize(1, static_cast<int32_t>(samples.size()));
    r->setChannelSamples(1, samples);
    return r;
}

} // namespace

TEST(LayerModel, DepthTraceOfTheLayerExamples) {
    struct Case {
        const char *what;
        std::vector<std::pair<double, double>> picks;
        bool interval;
        size_t bins;
    } cases[] = {
        {"one pick", {{0.1, 2000}}, true, 501},
        {"one pick, stacking", {{0.1, 2000}}, false, 501},
        {"two picks, interval", {{0.1, 2000}, {0.2, 2500}}, true, 684},
        {"two picks, stacking", {{0.1, 2000}, {0.2, 2500}}, false, 601},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ClassNormalMoveOut> p;
        for (auto [t, v] : c.picks) {
            p.emplace_back();
            p.back().initialize(t, v);
        }
        auto r = stacked(1000, std::vector<int32_t>(500, 1));
        const std::vector<int32_t> depths = getDepths(*r, p, c.interval);
        ASSERT_EQ(depths.size(), c.bins);
        int64_t total = 0;
        for (int32_t d : depths)
            total += d;
        EXPECT_EQ(total, 500); // every sample lands in one bin
    }
    // One pick at 2000 m/s: sample s lies about s metres deep.
    std::vector<ClassNormalMoveOut> one(1);
    one[0].initialize(0.1, 2000);
    std::vector<int32_t> ramp(500);
    for (int s = 0; s < 500; ++s)
        ramp[static_cast<size_t>(s)] = s;
    const std::vector<int32_t> d = getDepths(*stacked(1000, ramp), one, false);
    ASSERT_EQ(d.size(), 501u);
    int64_t sum = 0;
    for (int32_t v : d) {
        EXPECT_GE(v, 0);
        sum += v;
    }
    EXPECT_EQ(sum, 499 * 500 / 2);
    EXPECT_EQ(d[500], 0); // the last sample lies above the bottom
}

TEST(LayerModel, DepthBinsSaturateAndModelsOutOfReachGiveNothing) {
    std::vector<ClassNormalMoveOut> slow(1);
    slow[0].initialize(0.5, 2); // 0.5 m deep over 1000 samples: two bins hold everything
    const std::vector<int32_t> d =
        getDepths(*stacked(1000, std::vector<int32_t>(500, 2147483647)), slow, false);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0], 2147483647);
    const std::vector<int32_t> n =
        getDepths(*stacked(1000, std::vector<int32_t>(500, -2147483647 - 1)), slow, false);
    EXPECT_EQ(n[0], -2147483647 - 1);
    // 0.5 s at V m/s reaches V / 4 metres: a hundred kilometres convert, a
    // metre more does not, nor a velocity a digit too long.
    const struct {
        double velocity;
        size_t bins; // 0: nothing
    } depths[] = {{400000, 100001}, {400004, 0}, {4000000, 0}, {1e9, 0}};
    for (const auto &c : depths) {
        SCOPED_TRACE(c.velocity);
        std::vector<ClassNormalMoveOut> deep(1);
        deep[0].initialize(0.1, c.velocity);
        EXPECT_EQ(getDepths(*stacked(1000, std::vector<int32_t>(500, 1)), deep, false).size(), c.bins);
    }
    std::vector<ClassNormalMoveOut> negative(1);
    negative[0].initialize(0.1, -2000);
    EXPECT_TRUE(getDepths(*stacked(1000, std::vector<int32_t>(500, 1)), negative, false).empty());
    EXPECT_TRUE(getDepths(*stacked(1000, std::vector<int32_t>(500, 1)), {}, false).empty());
}
