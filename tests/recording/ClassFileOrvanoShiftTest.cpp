// Time shifts of traces, with their fill values, and the overlapped traces.

#include "RecordingFixture.h"

namespace {

// A recording whose unshifted samples are the given ones, as after reading it.
void loaded(ClassFileOrvano &r, const std::vector<std::vector<int32_t>> &channels, bool overlapped = false,
            const QString &offset = QStringLiteral("0")) {
    // Builds a separate source and copies it into r, so that r holds these values both as its
    // current samples and as its unshifted samples, as a recording that has just been read would.
    ClassFileOrvano source;
    if (overlapped)
        source.setTypeAsOverlapped();
    else
        source.setTypeAsAcquisition();
    // For an overlapped recording, the vector interleaves both traces, so the nominal count passed
    // to initialize is half its length: six values give 3.
    const auto held = static_cast<int32_t>(channels[0].size());
    source.initialize(static_cast<int16_t>(channels.size()), overlapped ? held / 2 : held);
    for (size_t c = 0; c < channels.size(); ++c) {
        source.setChannelSamples(static_cast<int16_t>(c + 1), channels[c]);
        // The offset text is the channel's zero line, and the fill values after a shift are taken
        // from it.
        source.setOffset(static_cast<int16_t>(c + 1), offset);
    }
    r.copy(source);
}

} // namespace

class ClassFileOrvanoShift : public RecordingFixture {};

TEST_F(ClassFileOrvanoShift, DelayAndAdvanceFromTheUnshiftedSamples) {
    ClassFileOrvano r;
    loaded(r, {{10, 20, 30, 40, 50}});
    r.shiftDownChannel(1, 2, false, true);
    EXPECT_EQ(r.getChannelSamples(1), (std::vector<int32_t>{0, 1, 10, 20, 30}));
    EXPECT_EQ(r.shiftOf(1, 0), 2);
    EXPECT_TRUE(r.waveformModified());
    // With true, the new total is the current one moved by the count (2 - 4 = -2) and is applied
    // to the unshifted samples. So 30, 40, 50 lead, and positions 3 and 4 take 1 and 0.
    r.shiftUpChannel(1, 4, false, true);
    EXPECT_EQ(r.getChannelSamples(1), (std::vector<int32_t>{30, 40, 50, 1, 0}));
    EXPECT_EQ(r.shiftOf(1, 0), -2);
}

TEST_F(ClassFileOrvanoShift, FillValueIsTheZeroLineRoundedToEven) {
    ClassFileOrvano r;
    loaded(r, {{10, 20, 30, 40, 50}}, false, QStringLiteral("10.5"));
    // Position 0 takes the zero line rounded half to even: 10.5 gives 10 and 11.5 gives 12.
    r.shiftDownChannel(1, 1, false, true);
    EXPECT_EQ(r.campione(1, 0), 10);
    // Loading again replaces both the samples and the shift of r.
    loaded(r, {{10, 20, 30, 40, 50}}, false, QStringLiteral("11.5"));
    r.shiftDownChannel(1, 1, false, true);
    EXPECT_EQ(r.campione(1, 0), 12);
}

TEST_F(ClassFileOrvanoShift, SignOfTheCountIsIgnored) {
    ClassFileOrvano r;
    loaded(r, {{1, 2, 3, 4, 5, 6}});
    // A negative count is taken as its size, so -3 delays by 3 and, in shiftUpChannel, advances by
    // 3.
    r.shiftDownChannel(1, -3, false, true);
    EXPECT_EQ(r.shiftOf(1, 0), 3);
    r.resetShiftChannel(1, false);
    r.shiftUpChannel(1, -3, false, true);
    EXPECT_EQ(r.shiftOf(1, 0), -3);
    // A total of -3 on six values puts 4, 5, 6 first. Positions 3, 4, 5 are filled by parity with
    // 1, 0, 1.
    EXPECT_EQ(r.getChannelSamples(1), (std::vector<int32_t>{4, 5, 6, 1, 0, 1}));
}

TEST_F(ClassFileOrvanoShift, WholeRecordingDownThenUpGivesTheSamplesBack) {
    ClassFileOrvano r;
    loaded(r, {{1, 2, 3}, {4, 5, 6}});
    // Each channel moves by one place, so channel 2 (4, 5, 6) becomes 0, 4, 5. shiftUp then brings
    // every total back to zero.
    r.shiftDown(false);
    EXPECT_EQ(r.getChannelSamples(2), (std::vector<int32_t>{0, 4, 5}));
    r.shiftUp(false);
    EXPECT_EQ(r.getChannelSamples(1), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(r.getChannelSamples(2), (std::vector<int32_t>{4, 5, 6}));
    // With every total back at zero, the recording no longer counts as modified.
    EXPECT_FALSE(r.waveformModified());
}

TEST_F(ClassFileOrvanoShift, SecondTraceOnlyOnOverlappedRecordings) {
    ClassFileOrvano r;
    loaded(r, {{1, 2, 3, 4}});
    // On a recording that is not overlapped, the second-trace shifts change neither the samples
    // nor the shift of trace 1.
    r.shiftDown(true);
    r.shiftDownChannel(1, 1, true, true);
    EXPECT_EQ(r.getChannelSamples(1), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(r.shiftOf(1, 1), 0);
}

TEST_F(ClassFileOrvanoShift, OverlappedSecondTraceMovesOnTheOddPositions) {
    ClassFileOrvano r;
    // First trace 10, 20, 30; second trace -1, -2, -3; zero line 4.5.
    loaded(r, {{10, -1, 20, -2, 30, -3}}, true, QStringLiteral("4.5"));
    // Only the odd positions move. -1 and -2 go to positions 3 and 5, position 1 takes a fill
    // value, and the even positions keep 10, 20, 30.
    r.shiftDown(true);
    EXPECT_EQ(r.getChannelSamples(1), (std::vector<int32_t>{10, 6, 20, -1, 30, -2}));
    // resetShift rebuilds both traces from the unshifted samples and clears the modified state.
    r.resetShift();
    EXPECT_EQ(r.getChannelSamples(1), (std::vector<int32_t>{10, -1, 20, -2, 30, -3}));
    EXPECT_FALSE(r.waveformModified());
}

TEST_F(ClassFileOrvanoShift, OverlappedFirstTraceMovesOnTheEvenPositions) {
    ClassFileOrvano r;
    loaded(r, {{10, -1, 20, -2, 30, -3}}, true, QStringLiteral("4.5"));
    r.shiftDownChannel(1, 1, false, true);
    EXPECT_EQ(r.getChannelSamples(1), (std::vector<int32_t>{4, -1, 10, -2, 20, -3}));
    // From total 1, advancing 2 gives -1. So 20 and 30 lead, and held position 4 takes the fill 4.
    r.shiftUpChannel(1, 2, false, true);
    EXPECT_EQ(r.getChannelSamples(1), (std::vector<int32_t>{20, -1, 30, -2, 4, -3}));
    // The second trace is delayed on its own and leaves the first trace's -1 total in place.
    r.shiftDown(true);
    EXPECT_EQ(r.getChannelSamples(1), (std::vector<int32_t>{20, 6, 30, -1, 4, -2}));
    r.resetShift();
    EXPECT_EQ(r.getChannelSamples(1), (std::vector<int32_t>{10, -1, 20, -2, 30, -3}));
}

TEST_F(ClassFileOrvanoShift, FromTheCurrentSamplesMovesByTheWholeNewTotal) {
    ClassFileOrvano r;
    loaded(r, {{1, 2, 3, 4, 5, 6, 7, 8, 9}});
    r.shiftDownChannel(1, 2, false, true);
    EXPECT_EQ(r.getChannelSamples(1), (std::vector<int32_t>{0, 1, 1, 2, 3, 4, 5, 6, 7}));
    // With false, the count still adds to the total (2 + 3 = 5), but the move of five places is
    // applied to the current samples, which already carry the first shift. So 0, 1, 1, 2 land at
    // positions 5 to 8, and positions 0 to 4 are filled again.
    r.shiftDownChannel(1, 3, false, false);
    EXPECT_EQ(r.getChannelSamples(1), (std::vector<int32_t>{0, 1, 0, 1, 0, 0, 1, 1, 2}));
}

TEST_F(ClassFileOrvanoShift, ShiftBeyondTheTraceFillsIt) {
    ClassFileOrvano r;
    loaded(r, {{5, 6, 7}}, false, QStringLiteral("2"));
    r.shiftDownChannel(1, 3, false, true);
    EXPECT_EQ(r.getChannelSamples(1), (std::vector<int32_t>{2, 3, 2}));
}

TEST_F(ClassFileOrvanoShift, BadChannelsAreIgnoredAndResetShiftOnlyTouchesShiftedChannels) {
    ClassFileOrvano r;
    loaded(r, {{1, 2, 3}, {4, 5, 6}});
    // Channel 0 and channel 3 (above the count of 2) are skipped without any dialog and leave
    // nothing modified.
    r.shiftDownChannel(0, 1, false, true);
    r.shiftDownChannel(3, 1, false, true);
    r.resetShiftChannel(3, false);
    EXPECT_FALSE(r.waveformModified());
    r.setCampione(1, 0, 100); // processed since reading
    // Only channels with a non-zero shift are rebuilt, so the direct edit on unshifted channel 1
    // stays.
    r.resetShift();
    EXPECT_EQ(r.campione(1, 0), 100);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ClassFileOrvanoShift, ShiftOverflowIsReported) {
    ClassFileOrvano r;
    loaded(r, {{1, 2, 3}});
    // Taking the total to the int32 maximum passes without a dialog. The next single place
    // overflows the total.
    r.shiftDownChannel(1, std::numeric_limits<int32_t>::max(), false, true);
    // The queued answer makes the overflow dialog return Ignore, so the test carries on.
    dialogs.answerMessage(Dialogs::vbIgnore);
    r.shiftDownChannel(1, 1, false, true);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("Overflow")));
}
