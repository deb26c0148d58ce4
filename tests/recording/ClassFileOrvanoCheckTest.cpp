// Channel quality checks: the code letters and the Quarvel check.

#include "RecordingFixture.h"

namespace {

// One channel at the given rate with the given samples.
void channel(ClassFileOrvano &r, int32_t sps, const std::vector<int32_t> &samples, bool mode24 = false) {
    // Delay "0" lets the checks start at the first sample; the other settings make a one-channel
    // acquisition at the given rate and bit mode.
    r.setTypeAsAcquisition();
    r.setSps(sps);
    r.setMode24Bit(mode24);
    r.initialize(1, static_cast<int32_t>(samples.size()));
    r.setChannelSamples(1, samples);
    r.setRitardo(1, QStringLiteral("0"));
}

// 400 samples of 7, with length copies of value from sample 50 on.
std::vector<int32_t> withPlateau(int length, int32_t value, int32_t total = 400) {
    std::vector<int32_t> s(static_cast<size_t>(total), 7);
    for (int i = 0; i < length; ++i)
        s[static_cast<size_t>(50 + i)] = value;
    return s;
}

// Recomputes the references before checking, then returns channel 1's letters. An empty mask is
// passed by default.
QString codes(ClassFileOrvano &r, const std::vector<bool> &mask = {}) {
    r.calcola_riferimenti();
    r.checkChannelsError(mask);
    return r.channelErrorCodes(1);
}

} // namespace

class ClassFileOrvanoCheck : public RecordingFixture {};

// In 16-bit mode an offset of 2000 passes, but 2000.5 or -2001 flags O. In 24-bit mode 50000
// passes and 100001 flags it. An O also counts as critical.
TEST_F(ClassFileOrvanoCheck, OffsetLimitDependsOnTheMode) {
    const struct {
        const char *offset;
        bool mode24;
        bool flagged;
    } cases[] = {{"2000", false, false},
                 {"2000.5", false, true},
                 {"-2001", false, true},
                 {"50000", true, false},
                 {"100001", true, true}};
    for (const auto &c : cases) {
        ClassFileOrvano r;
        channel(r, 1000, std::vector<int32_t>(200, 3), c.mode24);
        r.setOffset(1, QString::fromLatin1(c.offset));
        EXPECT_EQ(codes(r).contains(QLatin1Char('O')), c.flagged) << c.offset;
        EXPECT_EQ(r.hasOffsetErrorChannel(1), c.flagged);
        EXPECT_EQ(r.hasCriticalErrorChannel(1), c.flagged);
    }
}

// The plateau must be long enough for the rate and large enough in size. At 1000 sps, 11 samples
// at 8000 clip and 10 do not; 50 at 5000 do not clip while 50 at -5001 do, so the sign does not
// matter. A C also counts as a warning.
TEST_F(ClassFileOrvanoCheck, Clipping) {
    const struct {
        int32_t sps;
        std::vector<int32_t> samples;
        bool clipped;
    } cases[] = {
        {1000, withPlateau(11, 8000), true},  {1000, withPlateau(10, 8000), false},
        {1000, withPlateau(50, 5000), false}, {1000, withPlateau(50, -5001), true},
        {250, withPlateau(3, 8000), true},                                       // run length 2
        {250, withPlateau(2, 8000), false},   {350, withPlateau(5, 8000), true}, // run length 4
        {350, withPlateau(4, 8000), false},
    };
    for (const auto &c : cases) {
        ClassFileOrvano r;
        channel(r, c.sps, c.samples);
        EXPECT_EQ(codes(r), c.clipped ? QStringLiteral("C") : QString()) << c.sps;
        EXPECT_EQ(r.hasClipErrorChannel(1), c.clipped);
        EXPECT_EQ(r.hasWarningErrorChannel(1), c.clipped);
    }
}

// Alternating 8000 and 8001 still count as one plateau. A lone 0 between 6 and 5 samples at 8000
// neither ends the run nor joins it, which leaves 11, just enough at 1000 sps.
TEST_F(ClassFileOrvanoCheck, PlateauMayDriftByOneAndSmallSamplesNeitherBreakNorExtend) {
    std::vector<int32_t> s(300, 7);
    for (int i = 0; i < 11; ++i)
        s[static_cast<size_t>(20 + i)] = i % 2 ? 8001 : 8000;
    ClassFileOrvano r;
    channel(r, 1000, s);
    EXPECT_EQ(codes(r), QStringLiteral("C"));

    std::vector<int32_t> t(300, 7);
    for (int i = 0; i < 6; ++i)
        t[static_cast<size_t>(20 + i)] = 8000;
    t[26] = 0;
    for (int i = 0; i < 5; ++i)
        t[static_cast<size_t>(27 + i)] = 8000;
    ClassFileOrvano r2;
    channel(r2, 1000, t);
    EXPECT_EQ(codes(r2), QStringLiteral("C"));
}

// 99 zero samples in a row pass and 100 flag I. A channel of nothing but zeros gets Z instead.
TEST_F(ClassFileOrvanoCheck, MissingData) {
    std::vector<int32_t> s99(300, 5), s100(300, 5);
    std::fill(s99.begin() + 10, s99.begin() + 109, 0);
    std::fill(s100.begin() + 10, s100.begin() + 110, 0);
    ClassFileOrvano a, b, z;
    channel(a, 1000, s99);
    EXPECT_EQ(codes(a), QString());
    channel(b, 1000, s100);
    EXPECT_EQ(codes(b), QStringLiteral("I"));
    EXPECT_TRUE(b.hasBrokenErrorChannel(1));
    channel(z, 1000, std::vector<int32_t>(50, 0));
    EXPECT_EQ(codes(z), QStringLiteral("Z"));
    EXPECT_TRUE(z.hasZeroErrorChannel(1));
}

// The only non-zero sample, at index 10, falls inside the skipped start with either delay, so the
// channel reads as all zeros.
TEST_F(ClassFileOrvanoCheck, DelaySkipsTheFirstSamples) {
    std::vector<int32_t> s(200, 0);
    s[10] = 40;
    ClassFileOrvano r;
    channel(r, 1000, s);
    r.setRitardo(1, QStringLiteral("0.05"));
    EXPECT_EQ(codes(r), QStringLiteral("Z"));
    r.setRitardo(1, QStringLiteral("10"));
    EXPECT_EQ(codes(r), QStringLiteral("Z"));
}

// When offset, clipping and missing data are all found, their letters come in the order O, C, I.
TEST_F(ClassFileOrvanoCheck, LettersComeInOrder) {
    std::vector<int32_t> s(400, 9000);
    std::fill(s.begin() + 200, s.begin() + 320, 0);
    ClassFileOrvano r;
    channel(r, 1000, s);
    r.setOffset(1, QStringLiteral("3000"));
    EXPECT_EQ(codes(r), QStringLiteral("OCI"));
}

// Overlapped recordings get A on every channel and no other flag. Channels 0 and 4, outside the
// three, report no warning.
TEST_F(ClassFileOrvanoCheck, OverlappedRecordingsGetA) {
    ClassFileOrvano r;
    fillRecording(r, 3, 100, true);
    r.calcola_riferimenti();
    r.checkChannelsError({});
    for (int16_t c = 1; c <= 3; ++c) {
        EXPECT_EQ(r.channelErrorCodes(c), QStringLiteral("A"));
        EXPECT_FALSE(r.hasWarningErrorChannel(c));
        EXPECT_FALSE(r.hasCriticalErrorChannel(c));
        EXPECT_FALSE(r.hasClipErrorChannel(c));
        EXPECT_FALSE(r.hasOffsetErrorChannel(c));
        EXPECT_FALSE(r.hasZeroErrorChannel(c));
        EXPECT_FALSE(r.hasBrokenErrorChannel(c));
        EXPECT_FALSE(r.hasQVErrorChannel(c));
    }
    EXPECT_FALSE(r.hasWarningErrorChannel(0));
    EXPECT_FALSE(r.hasWarningErrorChannel(4));
}

namespace {

// A Quarvel recording whose channel c has standard deviation deviations[c - 1]
// about a zero line of 0 (a square wave of that amplitude).
void quarvel(ClassFileOrvano &r, const std::vector<int> &deviations) {
    // Alternating -d and +d has mean 0 and a standard deviation of exactly d.
    r.setTypeAsQvAcquisition();
    r.setSps(1000);
    r.initialize(static_cast<int16_t>(deviations.size()), 200);
    for (size_t c = 0; c < deviations.size(); ++c) {
        std::vector<int32_t> s(200);
        for (size_t j = 0; j < s.size(); ++j)
            s[j] = j % 2 ? deviations[c] : -deviations[c];
        r.setChannelSamples(static_cast<int16_t>(c + 1), s);
        r.setRitardo(static_cast<int16_t>(c + 1), QStringLiteral("0"));
    }
}

} // namespace

// The mask's entry 0 is false and entries 1 to 4 are the channels. With the others at 100, channel
// 4 at 120 reports a middle of 100, a difference of 20 and its own deviation, and it is flagged.
// At 115 it is not.
TEST_F(ClassFileOrvanoCheck, QuarvelCheck) {
    ClassFileOrvano r;
    quarvel(r, {100, 100, 100, 120});
    r.calcola_riferimenti();
    r.checkChannelsError({false, true, true, true, true});
    EXPECT_TRUE(r.hasQVErrorChannel(4));
    EXPECT_FALSE(r.hasQVErrorChannel(1));
    double middle = -1, difference = -1, deviation = -1;
    r.getQvResult(4, middle, difference, deviation);
    EXPECT_EQ(middle, 100);
    EXPECT_EQ(difference, 20);
    EXPECT_EQ(deviation, 120);

    ClassFileOrvano ok;
    quarvel(ok, {100, 100, 100, 115});
    ok.calcola_riferimenti();
    ok.checkChannelsError({false, true, true, true, true});
    for (int16_t c = 1; c <= 4; ++c)
        EXPECT_FALSE(ok.hasQVErrorChannel(c));
}

// Channels 2 and 3 are masked out, so their deviations of 5 and 300 flag nothing and their results
// read 0. Two silent channels get Z and Q, with a difference of 100 and a middle of 0.
TEST_F(ClassFileOrvanoCheck, QuarvelMaskAndSilentChannels) {
    ClassFileOrvano r;
    quarvel(r, {100, 5, 300, 100, 100});
    r.calcola_riferimenti();
    r.checkChannelsError({false, true, false, false, true, true});
    EXPECT_FALSE(r.hasQVErrorChannel(2));
    EXPECT_FALSE(r.hasQVErrorChannel(3));
    double middle = 0, difference = -1, deviation = -1;
    r.getQvResult(2, middle, difference, deviation);
    EXPECT_EQ(difference, 0);
    EXPECT_EQ(deviation, 0);

    ClassFileOrvano zero;
    quarvel(zero, {0, 0});
    zero.calcola_riferimenti();
    zero.checkChannelsError({false, true, true});
    EXPECT_EQ(zero.channelErrorCodes(1), QStringLiteral("ZQ"));
    zero.getQvResult(1, middle, difference, deviation);
    EXPECT_EQ(difference, 100);
    EXPECT_EQ(middle, 0);
}

TEST_F(ClassFileOrvanoCheck, QvResultOnOtherTypesChangesNothing) {
    ClassFileOrvano r;
    channel(r, 1000, std::vector<int32_t>(10, 1));
    double a = 1, b = 2, c = 3;
    r.getQvResult(1, a, b, c);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
}

// A mask too short for three channels shows one box, here answered Ignore.
TEST_F(ClassFileOrvanoCheck, ShortMaskIsReported) {
    ClassFileOrvano r;
    quarvel(r, {100, 100, 100});
    r.calcola_riferimenti();
    dialogs.answerMessage(Dialogs::vbIgnore);
    r.checkChannelsError({true, true});
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

// The channel mean is the running sum of sample / count taken down to tenths;
// the quick way through an integer sum must give the very same value.
TEST_F(ClassFileOrvanoCheck, ChannelMeanEqualsTheRunningSumInTenths) {
    // Sums each sample divided by the count in double and floors the total to tenths; the channel
    // mean must match this exactly.
    auto reference = [](const std::vector<int32_t> &s) {
        double m = 0;
        for (int32_t v : s)
            m += static_cast<double>(v) / static_cast<double>(s.size());
        return std::floor(m * 10) / 10;
    };
    std::vector<std::vector<int32_t>> cases = {
        {5, 5, 5, 5},           // exactly on a tenth
        {1, 2},                 // 1.5
        {-1, -2},               // negative halves
        {1, 1, 1},              // thirds of nothing
        {0, 0, 0, 1},           // .25
        {-3, 0, 0, 0, 0, 0, 0}, // just below zero
        {8388607, -8388608, 3}, // 24-bit extremes
    };
    // A linear congruential generator: the top 24 bits, shifted down by 2^23, give values from
    // -8388608 to 8388607. Every third case keeps only remainders modulo 50, between -49 and 49.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int32_t>(seed >> 8) - (1 << 23);
    };
    for (int k = 0; k < 200; ++k) {
        // Lengths run 1, 38, 75 and so on, up to 7364 samples.
        std::vector<int32_t> s(static_cast<size_t>(1 + k * 37));
        for (auto &v : s)
            v = k % 3 == 0 ? next() % 50 : next();
        cases.push_back(s);
    }
    for (const auto &s : cases) {
        ClassFileOrvano r;
        channel(r, 1000, s);
        r.calcola_riferimenti();
        ASSERT_EQ(r.ValoreMedio(1), reference(s)) << "size " << s.size();
    }
}
