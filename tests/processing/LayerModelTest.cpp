#include "LayerModel.h"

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
