#include "ZulAnalysis.h"

#include <gtest/gtest.h>

TEST(ZulAnalysisTest, Placeholder) {
    EXPECT_EQ(ZulAnalysis::kPicks, QStringLiteral("Picks"));
}
