// What a hold-up of the machine excuses in a case run in passes against the
// simulator: only the checks on the timing, judged by the case's own margin.
// The probe is a fake here, so what it reports is what each case says.
#include "HeldUpPasses.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::HeldUpReading;
using testsupport::TimerLateness;

// What a run of runUntilNotHeldUp reported to the case: its failures and skips.
struct Outcome {
    std::vector<std::string> failures;
    std::vector<std::string> skips;
    int passes = 0;
};

// A probe that reports the same reading after every pass.
testsupport::HeldUpProbe reporting(HeldUpReading reading) {
    return [reading](TimerLateness::Clock::time_point) { return reading; };
}
const HeldUpReading kHeldUp{1000, false};
const HeldUpReading kOnTime{0, false};

Outcome run(int heldUpMs, const std::function<void(int pass)> &pass, const testsupport::HeldUpProbe &probe) {
    Outcome out;
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        testsupport::runUntilNotHeldUp(
            heldUpMs, [&] { pass(++out.passes); }, 5, probe);
    }
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult &r = results.GetTestPartResult(i);
        (r.skipped() ? out.skips : out.failures).push_back(r.message());
    }
    return out;
}

TEST(HeldUpPasses, AFailedCheckOutsideTheTimingChecksFailsAHeldUpPassAtOnce) {
    const Outcome out = run(
        50,
        [](int) {
            EXPECT_EQ(QStringLiteral("Errore"), QStringLiteral("Error")) << "the box's text";
            TIMING_CHECK(EXPECT_EQ(5, 0) << "the shot");
        },
        reporting(kHeldUp));
    EXPECT_EQ(out.passes, 1);
    ASSERT_EQ(out.failures.size(), 1u);
    EXPECT_NE(out.failures[0].find("the box's text"), std::string::npos) << out.failures[0];
    EXPECT_TRUE(out.skips.empty());
}

TEST(HeldUpPasses, AFatalFailureOutsideTheTimingChecksFailsAHeldUpPass) {
    const Outcome out = run(
        50, [](int) { ASSERT_EQ(3, 4) << "the frame's bytes"; }, reporting(kHeldUp));
    EXPECT_EQ(out.passes, 1);
    ASSERT_EQ(out.failures.size(), 1u);
    EXPECT_NE(out.failures[0].find("the frame's bytes"), std::string::npos);
}

TEST(HeldUpPasses, AFailedTimingCheckInAHeldUpPassRunsItAgain) {
    // Held up in the first two passes only: the third counts, and holds.
    int pass = 0;
    const Outcome out = run(
        50,
        [](int n) {
            testsupport::TimingChecks timing;
            EXPECT_GE(n, 3) << "an answer in time";
        },
        [&pass](TimerLateness::Clock::time_point) { return ++pass < 3 ? kHeldUp : kOnTime; });
    EXPECT_EQ(out.passes, 3);
    EXPECT_TRUE(out.failures.empty()) << out.failures[0];
    EXPECT_TRUE(out.skips.empty());
}

TEST(HeldUpPasses, AFatalTimingFailureInAHeldUpPassRunsItAgain) {
    int pass = 0;
    const Outcome out = run(
        50,
        [](int n) {
            TIMING_CHECK(ASSERT_GE(n, 2) << "the recognition");
            EXPECT_EQ(n, 2);
        },
        [&pass](TimerLateness::Clock::time_point) { return ++pass < 2 ? kHeldUp : kOnTime; });
    EXPECT_EQ(out.passes, 2);
    EXPECT_TRUE(out.failures.empty());
}

TEST(HeldUpPasses, TheCaseSkipsWithItsReasonOnlyWhenEveryPassWasHeldUp) {
    const Outcome out = run(
        50, [](int) { TIMING_CHECK(EXPECT_TRUE(false) << "an answer in time"); }, reporting(kHeldUp));
    EXPECT_EQ(out.passes, 5);
    EXPECT_TRUE(out.failures.empty());
    ASSERT_EQ(out.skips.size(), 1u);
    EXPECT_NE(out.skips[0].find("in each of 5 passes"), std::string::npos) << out.skips[0];
    EXPECT_NE(out.skips[0].find("held the simulator or this process up"), std::string::npos) << out.skips[0];
}

TEST(HeldUpPasses, AFailedTimingCheckWithNothingHeldUpFails) {
    const Outcome out = run(
        50, [](int) { TIMING_CHECK(EXPECT_TRUE(false) << "an answer in time"); }, reporting(kOnTime));
    EXPECT_EQ(out.passes, 1);
    ASSERT_EQ(out.failures.size(), 1u);
    EXPECT_NE(out.failures[0].find("an answer in time"), std::string::npos);
    EXPECT_TRUE(out.skips.empty());
}

TEST(HeldUpPasses, AHeldUpPassThatHeldCounts) {
    const Outcome out = run(
        50, [](int) { TIMING_CHECK(EXPECT_TRUE(true)); }, reporting(kHeldUp));
    EXPECT_EQ(out.passes, 1);
    EXPECT_TRUE(out.failures.empty());
    EXPECT_TRUE(out.skips.empty());
}

// This process's timers 30 ms late: held up for a case whose checks leave 20 ms,
// not for one that leaves 50 ms. The simulator saying it was held up past the
// margin the case gave it holds up the pass whatever this process saw.
struct MarginCase {
    const char *name;
    int caseMarginMs;
    HeldUpReading reading;
    bool heldUp;
};

class HeldUpMargins : public ::testing::TestWithParam<MarginCase> {};

TEST_P(HeldUpMargins, AreTheCases) {
    const MarginCase &c = GetParam();
    const Outcome out = run(
        c.caseMarginMs, [](int) { TIMING_CHECK(ADD_FAILURE() << "an answer in time"); },
        reporting(c.reading));
    EXPECT_EQ(out.passes, c.heldUp ? 5 : 1);
    EXPECT_EQ(out.failures.size(), c.heldUp ? 0u : 1u);
    EXPECT_EQ(out.skips.size(), c.heldUp ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Probe, HeldUpMargins,
                         ::testing::Values(MarginCase{"late_30_of_50", 50, {30, false}, false},
                                           MarginCase{"late_30_of_20", 20, {30, false}, true},
                                           MarginCase{"late_50_of_50", 50, {50, false}, false},
                                           MarginCase{"late_51_of_50", 50, {51, false}, true},
                                           MarginCase{"simulator_overdue", 50, {0, true}, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
