/*
 * Pins the sampling tables to fixed contents. Rates and periods are parallel lists matched by
 * index, and the joined list builds each entry from the rate and period at the same index.
 * standard() is checked against a freshly built instance.
 */
#include "SamplingTables.h"

#include <gtest/gtest.h>

namespace {

TEST(SamplingTables, RatesPeriodsAndJoinedTexts) {
    const SamplingTables t;
    // The period at each index is the reciprocal of the rate there: 30000 Hz gives 33.33 us, and
    // 1500 Hz gives 667 us.
    const QStringList rates{"200",  "300",  "400",  "500",   "1000",  "1500",  "2000",  "3000",  "4000",
                            "5000", "6000", "8000", "10000", "20000", "25000", "30000", "40000", "50000"};
    const QStringList periods{"5 ms",   "3.33 ms", "2.5 ms", "2 ms",     "1 ms",   "667 us",
                              "500 us", "333 us",  "250 us", "200 us",   "167 us", "125 us",
                              "100 us", "50 us",   "40 us",  "33.33 us", "25 us",  "20 us"};
    EXPECT_EQ(t.samplingRateTable(), rates);
    EXPECT_EQ(t.samplingPeriodTable(), periods);
    // There are 18 joined entries, one per rate, and entry 15 pairs rate 30000 with period 33.33
    // us.
    ASSERT_EQ(t.samplingRatePeriodTable().size(), 18);
    EXPECT_EQ(t.samplingRatePeriodTable().at(0), QStringLiteral("200Hz [5 ms]"));
    EXPECT_EQ(t.samplingRatePeriodTable().at(15), QStringLiteral("30000Hz [33.33 us]"));
    EXPECT_EQ(t.samplingRatePeriodTable().at(17), QStringLiteral("50000Hz [20 us]"));
}

TEST(SamplingTables, RecordingLengths) {
    const SamplingTables t;
    const QStringList lens{"0.1", "0.15", "0.2", "0.25", "0.3", "0.4", "0.5", "1",
                           "1.5", "2",    "3",   "4",    "5",   "6",   "10",  "15",
                           "20",  "30",   "40",  "50",   "60",  "90",  "120", "150"};
    EXPECT_EQ(t.samplingLenTable(), lens);
    EXPECT_EQ(t.samplingLenTable().size(), 24);
    EXPECT_EQ(t.samplingLenTable().last(), QStringLiteral("150"));
}

TEST(SamplingTables, FrequencyPeriodText) {
    EXPECT_EQ(SamplingTables::getStringOfFrequencyPeriod(QStringLiteral("1000"), QStringLiteral("1 ms")),
              QStringLiteral("1000Hz [1 ms]"));
    // Empty parts are not rejected; the fixed text around them remains.
    EXPECT_EQ(SamplingTables::getStringOfFrequencyPeriod(QString(), QString()), QStringLiteral("Hz []"));
}

TEST(SamplingTables, StandardTablesAreTheBuiltOnes) {
    EXPECT_EQ(SamplingTables::standard().samplingRateTable(), SamplingTables().samplingRateTable());
    EXPECT_EQ(SamplingTables::standard().samplingLenTable().first(), QStringLiteral("0.1"));
}

} // namespace
