/*
 * Tests RecordingStack: floorDivide, the per-channel Channel accumulator that keeps sums wider
 * than 32 bits, and stack(). stack() reads each input recording, adds only the channels flagged in
 * use and fills a SampleTable, reporting which input failed. The last test covers how
 * ClassFileOrvano adopts such a table as its samples.
 */
#include "RecordingStack.h"

#include "RecordingFixture.h"

#include <QFile>
#include <limits>

TEST(RecordingStack, FloorDivisionRoundsTowardsMinusInfinity) {
    struct Case {
        int64_t numerator, denominator, quotient;
    } cases[] = {{7, 2, 3}, {-7, 2, -4}, {-5, 5, -1}, {-1, 3, -1}, {0, 4, 0}, {-6, 3, -2}};
    for (const Case &k : cases)
        EXPECT_EQ(RecordingStack::floorDivide(k.numerator, k.denominator), k.quotient) << k.numerator;
}

TEST(RecordingStack, ChannelGivesSumOrFloorAverage) {
    RecordingStack::Channel channel(2);
    std::vector<int32_t> out(2, 99);
    // With nothing added the result is zeros, not a division by a zero count.
    channel.result(true, out);
    EXPECT_EQ(out, (std::vector<int32_t>{0, 0})); // nothing added
    channel.add(std::vector<int32_t>{-2, 3});
    channel.add(std::vector<int32_t>{-3, 4});
    EXPECT_EQ(channel.count(), 2);
    channel.result(true, out);
    // Sums -5 and 7 halve to -3 (from -2.5) and 3 (from 3.5).
    EXPECT_EQ(out, (std::vector<int32_t>{-3, 3}));
    channel.result(false, out);
    EXPECT_EQ(out, (std::vector<int32_t>{-5, 7}));
    channel.clear();
    EXPECT_EQ(channel.count(), 0);
}

TEST(RecordingStack, SumsBeyond32BitsAreKept) {
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    RecordingStack::Channel channel(1);
    for (int i = 0; i < 4; ++i)
        channel.add(std::vector<int32_t>{top});
    // Four times the 32-bit maximum is 8589934588, which does not fit as a sum. The average, the
    // maximum itself, does fit.
    EXPECT_FALSE(channel.fits(false));
    EXPECT_TRUE(channel.fits(true));
    std::vector<int32_t> out(1);
    channel.result(true, out);
    EXPECT_EQ(out[0], top);
}

class RecordingStackFiles : public RecordingFixture {
protected:
    QString write(const QString &name, int16_t channels, int32_t samples, bool overlapped, int seed) {
        ClassFileOrvano r;
        fillRecording(r, channels, samples, overlapped);
        for (int16_t c = 1; c <= channels; ++c)
            for (int32_t &v : r.channelSamples(c))
                v = v / 4 + seed;
        r.setNome(path(name));
        EXPECT_TRUE(r.crea() && r.Scrivi());
        return path(name);
    }
};

TEST_F(RecordingStackFiles, StacksEveryHeldValueOfTheChannelsInUse) {
    for (bool overlapped : {false, true}) {
        const QString a = write(QStringLiteral("a.orv"), 3, 5, overlapped, 1);
        const QString b = write(QStringLiteral("b.orv"), 3, 5, overlapped, -7);
        ClassFileOrvano ra, rb;
        ra.setNome(a);
        rb.setNome(b);
        ASSERT_TRUE(ra.leggi() && rb.leggi());
        // The table starts uninitialized, so every cell checked below, including channel 3's
        // zeros, must be written by stack.
        SampleTable out = SampleTable::uninitialized(3, ra.heldSampleCount());
        // Flags are indexed by channel number with index 0 unused, and the two lists may differ in
        // length. Channel 1 is averaged over both files, channel 2 comes from a alone (its count
        // of 1 leaves it unchanged), and channel 3 is in use nowhere.
        const std::vector<RecordingStack::Input> inputs{{a, {false, true, true, false}},
                                                        {b, {false, true, false}}};
        int failed = 0;
        ASSERT_EQ(RecordingStack::stack(inputs, true, out, failed), RecordingStack::stacked);
        // Success reports -1 as the failing input.
        EXPECT_EQ(failed, -1);
        for (int32_t k = 0; k < ra.heldSampleCount(); ++k) {
            EXPECT_EQ(out.at(1, k),
                      RecordingStack::floorDivide(int64_t(ra.campione(1, k)) + rb.campione(1, k), 2));
            EXPECT_EQ(out.at(2, k), ra.campione(2, k));
            EXPECT_EQ(out.at(3, k), 0);
        }
    }
}

TEST_F(RecordingStackFiles, ShortOrMissingFileIsNamed) {
    const QString a = write(QStringLiteral("a.orv"), 2, 4, false, 0);
    const QString b = write(QStringLiteral("b.orv"), 2, 4, false, 0);
    SampleTable out(2, 4);
    QFile f(b);
    // Truncating b makes the second input fail, reported as index 1. A missing sole input reports
    // index 0.
    ASSERT_TRUE(f.resize(f.size() - 2));
    int failed = -1;
    EXPECT_EQ(RecordingStack::stack({{a, {false, true, true}}, {b, {false, true, true}}}, false, out, failed),
              RecordingStack::readFailed);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(RecordingStack::stack({{path(QStringLiteral("none.orv")), {false, true}}}, false, out, failed),
              RecordingStack::readFailed);
    EXPECT_EQ(failed, 0);
}

TEST_F(RecordingStackFiles, RecordingAdoptsABuiltTableAsItsSamples) {
    ClassFileOrvano r;
    fillRecording(r, 2, 3);
    SampleTable built(2, 3);
    built.set(2, 1, 42);
    r.adoptSamples(std::move(built));
    EXPECT_EQ(r.campione(2, 1), 42);
    // Shifting and then restoring brings back the adopted values, so the adopted table also serves
    // as the unshifted original.
    r.shiftUpChannel(2, 1, false, false);
    r.restoreOriginalSamples(); // the adopted table is also the unshifted one
    EXPECT_EQ(r.campione(2, 1), 42);
    EXPECT_EQ(r.campione(1, 1), 0);
    // A table of another shape is a subscript error for the handler.
    dialogs.answerMessage(Dialogs::vbIgnore);
    r.adoptSamples(SampleTable(2, 4));
    EXPECT_EQ(r.heldSampleCount(), 3);
    ASSERT_EQ(dialogs.shown().size(), 1u);
}
