/*
 * Tests SimOptions::parse, which turns an argument list into an optional options value and fills
 * the error string when it refuses, and the SimVersion helpers that convert version text. An empty
 * list gives the defaults: TCP on port 10001, head version 02.20, twelve modules and no boosters.
 * The other tests cover unit lists, refused inputs and the lateness settings.
 */
#include "SimOptions.h"

#include <gtest/gtest.h>

TEST(SimOptions, Defaults) {
    QString error;
    auto o = SimOptions::parse({}, error);
    ASSERT_TRUE(o.has_value()) << error.toStdString();
    EXPECT_TRUE(o->tcp);
    EXPECT_EQ(o->port, 10001);
    EXPECT_FALSE(o->pty);
    EXPECT_EQ(o->headVersion, "02.20");
    EXPECT_TRUE(o->boosters.empty());
    ASSERT_EQ(o->modules.size(), 12u);
    EXPECT_EQ(o->modules.front().id, 1);
    EXPECT_EQ(o->modules.back().id, 12);
    EXPECT_EQ(o->modules.back().version, "03.10");
}

TEST(SimOptions, UnitListsKeepTheirOrderAndVersions) {
    QString error;
    // With "3.1" as the module version the whole parse fails, even though every other argument is
    // the same as in the accepted call below.
    auto o = SimOptions::parse({"--modules", "20:150,3-4:02.10,255", "--module-version", "3.1", "--boosters",
                                "2,5-6:01.30", "--pty-link", "/tmp/x"},
                               error);
    EXPECT_FALSE(o.has_value()); // "3.1" is no version
    o = SimOptions::parse({"--modules", "20:150,3-4:02.10,255", "--module-version", "310", "--boosters",
                           "2,5-6:01.30", "--pty-link", "/tmp/x"},
                          error);
    ASSERT_TRUE(o.has_value()) << error.toStdString();
    ASSERT_EQ(o->modules.size(), 4u);
    // "150" normalizes to "01.50", the range 3-4 gives two modules that share "02.10", and 255 has
    // no version of its own, so it takes --module-version 310, which becomes "03.10".
    const std::pair<int, const char *> modules[] = {
        {20, "01.50"}, {3, "02.10"}, {4, "02.10"}, {255, "03.10"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(o->modules[i].id, modules[i].first);
        EXPECT_EQ(o->modules[i].version, modules[i].second);
    }
    ASSERT_EQ(o->boosters.size(), 3u);
    // Booster 2 names no version and no booster version is given, so it gets "01.00".
    EXPECT_EQ(o->boosters[0].version, "01.00");
    EXPECT_EQ(o->boosters[2].id, 6);
    EXPECT_EQ(o->boosters[2].version, "01.30");
    // Giving --pty-link alone turns on the pseudo-terminal.
    EXPECT_TRUE(o->pty);
}

TEST(SimOptions, RefusesWhatTheInstrumentCannotBe) {
    // Each of these argument lists must yield no value and a non-empty error. They include a
    // reversed range, a duplicate id and an unknown positional argument.
    const QStringList bad[] = {
        {"--modules", "0:03.10"},
        {"--modules", "256"},
        {"--modules", "3,3"},
        {"--boosters", "9"},
        {"--head-version", "2.2"},
        {"--port", "70000"},
        {"--no-tcp"},
        {"--waveform", "square"},
        {"--velocity", "0"},
        {"--fault", "explode"},
        {"--sample-time", "-1"},
        {"--battery", "x"},
        {"extra"},
        {"--modules", "5-3:03.10"},
    };
    for (const QStringList &args : bad) {
        QString error;
        EXPECT_FALSE(SimOptions::parse(args, error).has_value()) << args.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(SimOptions, VersionValues) {
    EXPECT_EQ(SimVersion::value("02.15"), 215);
    EXPECT_EQ(SimVersion::value("12.40"), 1240);
    // Only the "NN.NN" form has a value; "2.20" yields 0.
    EXPECT_EQ(SimVersion::value("2.20"), 0);
    EXPECT_EQ(SimVersion::normalize("5"), "00.05");
    EXPECT_EQ(SimVersion::normalize("1240"), "12.40");
    // Five digits cannot fit "NN.NN", so normalize returns an empty string.
    EXPECT_EQ(SimVersion::normalize("12345"), "");
}

TEST(SimOptions, HowLateCountsAsHeldUp) {
    QString error;
    auto o = SimOptions::parse({}, error);
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->overdueMs, 15);
    EXPECT_FALSE(o->strictTiming);
    o = SimOptions::parse({"--overdue-ms", "50", "--strict-timing"}, error);
    ASSERT_TRUE(o.has_value()) << error.toStdString();
    EXPECT_EQ(o->overdueMs, 50);
    EXPECT_TRUE(o->strictTiming);
    // --overdue-ms takes only a positive whole number.
    for (const char *bad : {"0", "-5", "fast"})
        EXPECT_FALSE(SimOptions::parse({"--overdue-ms", bad}, error).has_value()) << bad;
}
