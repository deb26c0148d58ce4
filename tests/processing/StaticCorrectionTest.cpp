/*
 * Checks the static-correction helpers. validateStaticSets returns 0 for usable sets, 1 for equal
 * velocities and 2 for a zero first velocity, and it judges the second set only when the flag is
 * set. The shot and receiver times are held against hand-worked layer formulas.
 */
#include "StaticCorrection.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ModuleElaborazioniFormeDOnda;

TEST(StaticCorrection, Validation) {
    const StaticLayerSet good{500, 2000, 0.01}, equal{800, 800, 0}, zero{0, 0, 0};
    EXPECT_EQ(validateStaticSets(good, good, true), 0);
    EXPECT_EQ(validateStaticSets(equal, good, false), 1);
    EXPECT_EQ(validateStaticSets(zero, good, false), 2);
    EXPECT_EQ(validateStaticSets(good, zero, false), 0); // left not used
    EXPECT_EQ(validateStaticSets(good, zero, true), 2);
    EXPECT_EQ(validateStaticSets(good, equal, true), 1);
    EXPECT_EQ(validateStaticSets(StaticLayerSet{0, 100, 0}, good, false), 2);
}

TEST(StaticCorrection, ShotAndReceiverTerms) {
    const StaticLayerSet set{500, 2000, 0.0};
    EXPECT_EQ(shotCorrectionTime(100, 100, set, 0), 0.0);
    EXPECT_EQ(receiverCorrectionTime(100, 100, set), 0.0);
    // 10 m below the datum at 2000 m/s: +5 ms.
    EXPECT_DOUBLE_EQ(receiverCorrectionTime(90, 100, set), 0.005);
    // Above the datum with ti = 0: h = 0 and tC = -(zc - E) / V2.
    EXPECT_DOUBLE_EQ(receiverCorrectionTime(110, 100, set), -10.0 / 2000);
    EXPECT_DOUBLE_EQ(shotCorrectionTime(100, 100, set, 3), -3.0 / 500);

    const StaticLayerSet layered{600, 1800, 0.02};
    // The thickness comes from ti as h = ti·V1·V2 / (2·√(V2² − V1²)). 20 m above the datum, the
    // time through h at V1 plus the rest at V2 is subtracted, and a 2 m shot depth shortens the V1
    // path.
    const double h = 0.02 * 600 * 1800 / (2 * std::sqrt(1800.0 * 1800 - 600.0 * 600));
    EXPECT_DOUBLE_EQ(lowVelocityLayerThickness(layered), h);
    EXPECT_DOUBLE_EQ(receiverCorrectionTime(120, 100, layered), -(h / 600 + (20 - h) / 1800));
    EXPECT_DOUBLE_EQ(shotCorrectionTime(120, 100, layered, 2), -((h - 2) / 600 + (20 - h) / 1800));
}
