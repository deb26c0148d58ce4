// The recording changes behind the trace commands and the choice of the
// horizontal channel, without a window.

#include "TraceOperations.h"
#include "ClassFileOrvano.h"
#include "ModuleError.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

// Builds a recording at 1000 sps, overlapped or acquisition, and fills sample i of channel c with
// 100 * c + i, so channel 2 reads 200, 201, 202 and every channel's values can be told apart.
std::unique_ptr<ClassFileOrvano> recording(int channels, int samples, bool overlapped = false) {
    auto r = std::make_unique<ClassFileOrvano>();
    overlapped ? r->setTypeAsOverlapped() : r->setTypeAsAcquisition();
    r->setSps(1000);
    r->initialize(static_cast<int16_t>(channels), samples);
    for (int c = 1; c <= channels; ++c) {
        auto s = r->channelSamples(static_cast<int16_t>(c));
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<int32_t>(100 * c + i);
    }
    return r;
}

} // namespace

// Without a time window the sample is the fraction of n rounded down: 0.4567 of 1000 gives 456,
// and 1.0 gives 1000 itself. With the window 200..400, 0.5 gives 300; with 200..401, 200 + 0.5 x
// 201 = 300.5 still gives 300; 0.999 gives 399.
TEST(TraceOperations, PickSampleOfAPointOnTheTimeAxis) {
    struct Case {
        int32_t n, zoom1, zoom2;
        double fraction;
        int32_t sample;
    };
    const Case cases[] = {
        {1000, -1, -1, 0.0, 0},     {1000, -1, -1, 0.4567, 456}, {1000, -1, -1, 1.0, 1000},
        {1000, 200, 400, 0.5, 300}, {1000, 200, 401, 0.5, 300},  {1000, 200, 400, 0.999, 399},
        {1000, 0, -1, 0.25, 250}, // a first zoom corner alone is no time window
    };
    for (const Case &c : cases)
        EXPECT_EQ(TraceOperations::pickSample(c.n, c.zoom1, c.zoom2, c.fraction), c.sample) << c.fraction;
}

TEST(TraceOperations, PickAndOffsetTexts) {
    EXPECT_EQ(TraceOperations::pickText(456), QStringLiteral(" 456"));
    EXPECT_EQ(TraceOperations::pickText(0), QStringLiteral(" 0"));
    const std::pair<double, const char *> offsets[] = {{123.4, "123.4"}, {-5.6, "-5.6"}, {0.5, ".5"},
                                                       {-0.3, "-.3"},    {0, "0"},       {-1200, "-1200"}};
    for (const auto &[value, text] : offsets)
        EXPECT_EQ(TraceOperations::offsetText(value), QString::fromLatin1(text)) << value;
}

// Only the exact spellings "No" and "Si" are swapped. A non-empty offset is negated, except that
// "0" stays "0", and an empty one stays empty. The samples are negated in every case, and a second
// inversion restores them.
TEST(TraceOperations, InvertFlipsTheFlagNegatesOffsetAndSamples) {
    struct Case {
        const char *flag, *offset;
        const char *flagAfter, *offsetAfter;
    };
    const Case cases[] = {
        {"No", "", "Si", ""},
        {"Si", "12.5", "No", "-12.5"},
        {"si", "-.5", "si", ".5"}, // a flag of another spelling stays
        {"", "0", "", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flag);
        auto owned = recording(3, 5);
        ClassFileOrvano &r = *owned;
        r.setInvertito(2, QString::fromLatin1(c.flag));
        r.setOffset(2, QString::fromLatin1(c.offset));
        const auto before = r.getChannelSamples(2);
        TraceOperations::invertChannel(r, 2);
        EXPECT_EQ(r.invertito(2), QString::fromLatin1(c.flagAfter));
        EXPECT_EQ(r.offset(2), QString::fromLatin1(c.offsetAfter));
        const auto after = r.getChannelSamples(2);
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(after[i], -before[i]);
        // Channel 1's first sample is 100 from the helper, so any change here would mean the wrong
        // channel was touched.
        EXPECT_EQ(r.getChannelSamples(1)[0], 100); // other channels untouched
        TraceOperations::invertChannel(r, 2);
        EXPECT_EQ(r.getChannelSamples(2), before);
    }
}

// Two channels of four samples hold eight, and channel 1 reads back all eight values, 100 to 107,
// each negated.
TEST(TraceOperations, InvertOnAnOverlappedRecordingNegatesBothTraces) {
    auto owned = recording(2, 4, true);
    ClassFileOrvano &r = *owned;
    ASSERT_EQ(r.heldSampleCount(), 8);
    TraceOperations::invertChannel(r, 1);
    EXPECT_EQ(r.getChannelSamples(1), (std::vector<int32_t>{-100, -101, -102, -103, -104, -105, -106, -107}));
}

TEST(TraceOperations, InvertRefusesASampleWithoutNegativeAndUndoPutsBack) {
    ModuleError::resetForTests();
    auto owned = recording(2, 4);
    ClassFileOrvano &r = *owned;
    // The lowest int32 value has no positive counterpart, so the whole inversion is refused: the
    // exception leaves both the samples and the "No" flag as they were.
    r.setCampione(1, 2, std::numeric_limits<int32_t>::min());
    r.setInvertito(1, QStringLiteral("No"));
    const auto before = r.getChannelSamples(1);
    EXPECT_THROW(TraceOperations::invertChannel(r, 1), ModuleError::RuntimeError);
    EXPECT_EQ(r.getChannelSamples(1), before);
    EXPECT_EQ(r.invertito(1), QStringLiteral("No"));

    r.setOffset(2, QStringLiteral("3.25"));
    // The value returned by invertChannel is what undoInversion needs to restore the offset text
    // "3.25" and the samples; sample 3 of channel 2 is back at 200 + 3 = 203.
    const auto inversion = TraceOperations::invertChannel(r, 2);
    TraceOperations::undoInversion(r, inversion);
    EXPECT_EQ(r.offset(2), QStringLiteral("3.25"));
    EXPECT_EQ(r.getChannelSamples(2)[3], 203);
}

TEST(TraceOperations, QvMaskFromTheOpenersChannels) {
    using Mask = std::vector<bool>;
    // The mask has one entry per channel plus index 0, which is never set. With no list, channels
    // 1, 4 and 5 are marked; an empty list marks none; in the last list 0, -2 and 6 are out of
    // range and ignored, leaving 2 and 5.
    EXPECT_EQ(TraceOperations::qvChannelMask(5, std::nullopt), (Mask{false, true, false, false, true, true}));
    EXPECT_EQ(TraceOperations::qvChannelMask(5, std::vector<int>{}), (Mask(6, false)));
    EXPECT_EQ(TraceOperations::qvChannelMask(5, std::vector<int>{0, -2, 2, 6, 5}),
              (Mask{false, false, true, false, false, true}));
}
