// Recording-level processing, display references, distances and copies.

#include "RecordingFixture.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Builds an acquisition recording at 1000 samples per second with one channel per inner vector,
// numbered from 1; the sample count comes from the first vector, so data must be non-empty and
// every vector as long as the first.
void channels(ClassFileOrvano &r, const std::vector<std::vector<int32_t>> &data) {
    r.setTypeAsAcquisition();
    r.setSps(1000);
    r.initialize(static_cast<int16_t>(data.size()), static_cast<int32_t>(data[0].size()));
    for (size_t c = 0; c < data.size(); ++c)
        r.setChannelSamples(static_cast<int16_t>(c + 1), data[c]);
}

} // namespace

// The fixture supplies the dialogs recorder (queued answers via answerMessage, shown() lists what
// appeared), path() for files and fillRecording used by the copy tests.
class ClassFileOrvanoProcessing : public RecordingFixture {};

// ---- References ---------------------------------------------------------------

TEST_F(ClassFileOrvanoProcessing, ZeroLineIsZeroUntilTheReferencesAreComputed) {
    ClassFileOrvano r;
    channels(r, {{1, 2, 2}, {-1, -2, -2}});
    // Before calcola_riferimenti the zero line reads 0 even for a filled channel; a channel number
    // past the last one, like 3 below, keeps reading 0 afterwards.
    EXPECT_EQ(r.ValoreMedio(1), 0.0);
    r.calcola_riferimenti();
    EXPECT_DOUBLE_EQ(r.ValoreMedio(1), 1.6);
    EXPECT_DOUBLE_EQ(r.ValoreMedio(2), -1.7);
    EXPECT_EQ(r.ValoreMedio(3), 0.0);
}

// Each case gets a fresh one-channel recording; the offset string is streamed into the failure
// message so a failing case can be told apart, and the empty string stands for an offset left
// unset.
TEST_F(ClassFileOrvanoProcessing, BandAndPeak) {
    const struct {
        std::vector<int32_t> samples;
        const char *offset;
        double banda;
        double picco;
    } cases[] = {
        {{5, 5, 5}, "5", 2, 0},
        {{4, 10, 13}, "10", 12, 6},
        {{-50, 0, 50}, "100", 300, 150},
        {{0, 0, 0}, "", 2, 0},
    };
    for (const auto &c : cases) {
        ClassFileOrvano r;
        channels(r, {c.samples});
        r.setOffset(1, QString::fromLatin1(c.offset));
        r.calcola_riferimenti();
        EXPECT_DOUBLE_EQ(r.Banda(1), c.banda) << c.offset;
        EXPECT_DOUBLE_EQ(r.picco(1), c.picco) << c.offset;
    }
}

// A channel with zero samples still gets references: the test pins picco and Banda to these fixed
// values instead of a failure.
TEST_F(ClassFileOrvanoProcessing, EmptyTraceReferences) {
    ClassFileOrvano r;
    r.setTypeAsAcquisition();
    r.initialize(1, 0);
    r.calcola_riferimenti();
    EXPECT_EQ(r.picco(1), 32768.0);
    EXPECT_EQ(r.Banda(1), 65536.0);
}

// Channel 1 at (10, 0) and shot at (0, 5) give sqrt(100 + 25) = 11.1803; moving the shot to (20,
// -5), past the channel in X, keeps the size but makes the result negative, so the distance is
// signed.
TEST_F(ClassFileOrvanoProcessing, Distances) {
    ClassFileOrvano r;
    r.setNumerocanali(2);
    r.setCoordinataX(1, QStringLiteral("10"));
    r.setCoordinataY(1, QStringLiteral("0"));
    r.setShotX(QStringLiteral("0"));
    r.setShotY(QStringLiteral("5"));
    EXPECT_NEAR(r.distanza(1), 11.1803, 1e-4);
    r.setShotX(QStringLiteral("20"));
    r.setShotY(QStringLiteral("-5"));
    EXPECT_NEAR(r.distanza(1), -11.1803, 1e-4);
    r.setShotX(QStringLiteral("0"));
    r.setShotY(QStringLiteral("0"));
    r.setShotZ(QStringLiteral("0"));
    // Channel 2 has only Z set and the shot is at the origin, so its distance of 3 shows Z counts
    // and unset coordinates count as 0.
    r.setCoordinataZ(2, QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(r.distanza(2), 3.0);
}

// With no channels the shot position is -1; with channels at X 0, 5 and 10 the cases pin -1 for
// shots at 0 and -2, 1 for 10 and 0 for 4.
TEST_F(ClassFileOrvanoProcessing, ShotPositionAlongTheLine) {
    ClassFileOrvano r;
    EXPECT_EQ(r.getXPositionOfShot(), -1);
    r.setNumerocanali(3);
    r.setCoordinataX(1, QStringLiteral("0"));
    r.setCoordinataX(2, QStringLiteral("5"));
    r.setCoordinataX(3, QStringLiteral("10"));
    const std::pair<const char *, int> cases[] = {{"0", -1}, {"-2", -1}, {"10", 1}, {"4", 0}};
    for (const auto &[x, expected] : cases) {
        r.setShotX(QString::fromLatin1(x));
        EXPECT_EQ(r.getXPositionOfShot(), expected) << x;
    }
    // Once every channel sits at X 4, the shot at 4 maps back to -1.
    for (int16_t c = 1; c <= 3; ++c)
        r.setCoordinataX(c, QStringLiteral("4"));
    EXPECT_EQ(r.getXPositionOfShot(), -1);
}

// ---- Processing ---------------------------------------------------------------

TEST_F(ClassFileOrvanoProcessing, Muting) {
    ClassFileOrvano r;
    channels(r, {{1, 1, 1}, {5, 5, 5}});
    r.setOffset(2, QStringLiteral("10.5"));
    // Muting writes the offset, rounded half to even, from sample 0 through the given index: 10.5
    // becomes 10 over sample 0 only, and 11.5 becomes 12 over samples 0 and 1.
    r.applyMuting(2, 0);
    EXPECT_EQ(r.getChannelSamples(2), (std::vector<int32_t>{10, 5, 5}));
    r.setOffset(2, QStringLiteral("11.5"));
    r.applyMuting(2, 1);
    EXPECT_EQ(r.getChannelSamples(2), (std::vector<int32_t>{12, 12, 5}));
    // Channel numbers 0 and 3 lie outside the two channels and leave every sample alone without
    // any dialog.
    r.applyMuting(0, 100);
    r.applyMuting(3, 100);
    EXPECT_EQ(r.getChannelSamples(1), (std::vector<int32_t>{1, 1, 1}));
    EXPECT_TRUE(dialogs.shown().empty());
    // The answer is queued before the call; muting through index 3 of a three-sample channel
    // raises exactly one message and, answered with Ignore, changes nothing.
    dialogs.answerMessage(Dialogs::vbIgnore);
    r.applyMuting(1, 3);
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(r.getChannelSamples(1), (std::vector<int32_t>{1, 1, 1}));
}

TEST_F(ClassFileOrvanoProcessing, Stretching) {
    std::vector<int32_t> ramp(300);
    for (size_t j = 0; j < ramp.size(); ++j)
        ramp[j] = static_cast<int32_t>(j * 10);
    ClassFileOrvano r;
    channels(r, {ramp});
    // Source positions 10 to 20 spread over 20 output samples step by 0.5, so output j reads 10 *
    // (10 + j / 2) = 100 + 5j; sample 20 lies past the output and keeps 200.
    r.stretchWaveform(1, 10, 20, 0, 20);
    for (int j = 0; j < 20; ++j)
        EXPECT_EQ(r.campione(1, j), 100 + 5 * j) << j;
    EXPECT_EQ(r.campione(1, 20), 200);

    ClassFileOrvano m;
    channels(m, {ramp});
    // A source span as long as the output copies samples 100 to 199 onto 0 to 99 unchanged.
    m.stretchWaveform(1, 100, 200, 0, 100);
    for (int j = 0; j < 100; ++j)
        EXPECT_EQ(m.campione(1, j), (100 + j) * 10);

    ClassFileOrvano e;
    channels(e, {{0, 10, 20, 30}});
    e.stretchWaveform(1, 3, 5, 0, 4); // positions 3, 3.5, 4, 4.5
    EXPECT_EQ(e.getChannelSamples(1), (std::vector<int32_t>{30, 30, 20, 30}));
    // A call whose last two arguments are equal leaves the channel as it was.
    e.stretchWaveform(1, 0, 5, 2, 2);
    EXPECT_EQ(e.getChannelSamples(1), (std::vector<int32_t>{30, 30, 20, 30}));
}

TEST_F(ClassFileOrvanoProcessing, StackingAndAutoPicking) {
    ClassFileOrvano r;
    channels(r, {{1, 2, 3}, {10, 20, 30}});
    r.setAbilitato(1, false);
    // The expected stack is the sample-by-sample sum of both channels: 1 + 10, 2 + 20, 3 + 30.
    EXPECT_EQ(r.stackingChannels(), (std::vector<double>{11, 22, 33}));

    ClassFileOrvano p;
    channels(p, {{-5, -1, 0, 4}, {1, 2, 3, 4}});
    // A channel that already has a peak text keeps it through auto-picking.
    p.setPeak(2, QStringLiteral("keep"));
    int events = 0;
    QObject::connect(&p, &ClassFileOrvano::primoArrivo, [&] { ++events; });
    // Channel 1 gets the text " 2", with its leading space, and no primoArrivo signal is counted
    // during auto-picking.
    p.autoPicking();
    EXPECT_EQ(p.peak(1), QStringLiteral(" 2"));
    EXPECT_EQ(p.peak(2), QStringLiteral("keep"));
    EXPECT_EQ(events, 0);
}

TEST_F(ClassFileOrvanoProcessing, OrderingByDistance) {
    ClassFileOrvano r;
    r.setNumerocanali(3);
    const char *xs[] = {"-10", "20", "5"};
    for (int16_t c = 1; c <= 3; ++c)
        r.setCoordinataX(c, QString::fromLatin1(xs[c - 1]));
    // Entry 0 is 0 and channels follow by rising X: 1 at -10, 3 at 5, 2 at 20.
    EXPECT_EQ(r.orderChannelsByCoordinates(), (std::vector<int16_t>{0, 1, 3, 2}));
    const char *ties[] = {"5", "5", "3"};
    for (int16_t c = 1; c <= 3; ++c)
        r.setCoordinataX(c, QString::fromLatin1(ties[c - 1]));
    // Channel 3 at X 3 comes first; for the tie at X 5 the higher channel, 2, precedes 1.
    EXPECT_EQ(r.orderChannelsByCoordinates(), (std::vector<int16_t>{0, 3, 2, 1}));
}

TEST_F(ClassFileOrvanoProcessing, InstantaneousGainControl) {
    ClassFileOrvano zero;
    channels(zero, {std::vector<int32_t>(20, 0)});
    const SampleTable z = zero.applyInstantaneousGainControl(4, 1);
    // An all-zero channel has a zero RMS everywhere, so every gained value stays 0.
    EXPECT_EQ(z, SampleTable(1, 20));

    // Position 10 is scaled by the RMS of positions 9 to 12.
    std::vector<int32_t> s(30, 1);
    s[9] = 3;
    s[10] = 2;
    s[11] = 1;
    s[12] = 1;
    ClassFileOrvano r;
    channels(r, {s, std::vector<int32_t>(30, -1)});
    const SampleTable g = r.applyInstantaneousGainControl(4, 1);
    const double rms10 = std::sqrt((9.0 + 4 + 1 + 1) / 4);
    const double gained10 = 2 / rms10;
    // The largest gained value over the recording sets the common factor.
    double largest = 0;
    for (int j = 0; j < 30; ++j)
        largest = std::max(largest, std::abs(static_cast<double>(g.at(1, j))));
    // After normalising, the largest magnitude over all channels is exactly 2^31 - 1.
    EXPECT_EQ(largest, 2147483647.0);
    // Position 9 holds 3 and its window 8 to 11 holds 1, 3, 2, 1, giving the largest gained value
    // 3 / sqrt(15 / 4).
    const double k = 2147483647.0 / (3 / std::sqrt((1.0 + 9 + 4 + 1) / 4)); // position 9: window 8..11
    EXPECT_NEAR(g.at(1, 10), gained10 * k, 1.0);
    // Every window of the constant -1 channel has RMS 1, edges included, so it gains to one
    // constant value.
    EXPECT_EQ(g.at(2, 0), g.at(2, 20)) << "a constant channel gains to a constant";
    // A negative scaling flips every gained value's sign but not the largest magnitude, so after
    // normalising and symmetric rounding each value is exactly negated.
    const SampleTable negative = r.applyInstantaneousGainControl(4, -3);
    EXPECT_EQ(negative.at(1, 10), -g.at(1, 10));

    // A window under two samples is taken as two: it still follows the envelope
    // instead of gaining every sample to the same size.
    const SampleTable two = r.applyInstantaneousGainControl(2, 1);
    EXPECT_NE(two.at(1, 9), -two.at(2, 9)) << "not every value gained to the same size";
    for (int32_t window : {1, 0, -5})
        EXPECT_EQ(r.applyInstantaneousGainControl(window, 1), two) << window;
}

namespace {

// The gain sample by sample as its definition reads: the window's sum of
// squares kept from one sample to the next (the oldest value out, then the
// newest in), the root mean square of every value's window, the largest gained
// value over all channels scaled to 2^31 - 1, each value rounded half to even.
SampleTable gainedOneByOne(const std::vector<std::vector<int32_t>> &data, int32_t samplesNumber,
                           double scalingValue) {
    const int64_t n = static_cast<int64_t>(data[0].size());
    // Windows under two count as two; half is the window over two rounded half to even: window 4
    // gives 2, 3 gives 2, 5 gives 2.
    const int64_t half = static_cast<int64_t>(std::nearbyint(std::max(samplesNumber, 2) / 2.0));
    std::vector<std::vector<double>> gained(data.size());
    // These bounds give way to the first gained value, whose size stays below sqrt(window) times
    // the scaling and so far within them.
    double largest = -30000, smallest = 30000;
    for (size_t c = 0; c < data.size(); ++c) {
        const auto sq = [&](int64_t p) {
            // Converting to double before squaring keeps values near 2^31 from overflowing.
            const double v = data[c][static_cast<size_t>(p)];
            return v * v;
        };
        double sum = 0;
        int64_t w = 0;
        for (int64_t j = 0; j < n; ++j) {
            // The first window covers samples 0 through half; each later step drops j - half and
            // adds j + half, so sample j sees j - half + 1 to j + half, clipped to the channel.
            if (j == 0) {
                for (int64_t p = 0; p <= half && p < n; ++p) {
                    sum += sq(p);
                    ++w;
                }
            } else {
                if (j - half >= 0) {
                    sum -= sq(j - half);
                    --w;
                }
                if (j + half < n) {
                    sum += sq(j + half);
                    ++w;
                }
            }
            double factor = 0;
            if (w > 0) {
                // Clamping at 0 stops the running subtraction from leaving a small negative sum
                // under the square root.
                const double r = std::sqrt(std::max(sum, 0.0) / w);
                // A silent window leaves its value at 0 instead of dividing by zero.
                factor = r != 0 ? scalingValue / r : 0;
            }
            const double v = data[c][static_cast<size_t>(j)] * factor;
            gained[c].push_back(v);
            largest = std::max(largest, v);
            smallest = std::min(smallest, v);
        }
    }
    const double top = std::max(std::abs(largest), std::abs(smallest));
    // When every gained value is 0 the factor 1 keeps the table at zeros.
    const double k = top == 0 ? 1.0 : 2147483647.0 / top;
    SampleTable out(static_cast<int>(data.size()), static_cast<int32_t>(n));
    for (size_t c = 0; c < data.size(); ++c)
        for (int64_t j = 0; j < n; ++j)
            out.set(static_cast<int>(c + 1), static_cast<int32_t>(j),
                    static_cast<int32_t>(std::nearbyint(k * gained[c][static_cast<size_t>(j)])));
    return out;
}

} // namespace

TEST_F(ClassFileOrvanoProcessing, InstantaneousGainIsTheGainOfEverySampleInItsWindow) {
    // Channels of noise, of spikes over silence, of a constant and of zeros,
    // odd and even lengths, windows from two samples to longer than the
    // channels: the table and the gain in place against the gain sample by
    // sample, value for value.
    std::mt19937 gen(5);
    std::normal_distribution<double> noise(0, 3e6);
    for (const int32_t n : {1, 2, 3, 7, 400, 1001}) {
        std::vector<std::vector<int32_t>> data(5, std::vector<int32_t>(static_cast<size_t>(n), 0));
        for (int32_t j = 0; j < n; ++j) {
            data[0][static_cast<size_t>(j)] = static_cast<int32_t>(noise(gen));
            // Spikes near the int32 limits test the squares in double; channel index 3 is left all
            // zeros.
            data[1][static_cast<size_t>(j)] = j % 97 == 5 ? 2000000000 : (j % 89 == 0 ? -1999999999 : 0);
            data[2][static_cast<size_t>(j)] = -7;
            data[4][static_cast<size_t>(j)] = static_cast<int32_t>(noise(gen) / 1000 * std::sin(j * 0.01));
        }
        // Window 5000 is longer than every channel, including 1001 samples.
        for (const int32_t window : {2, 3, 4, 50, 201, 5000}) {
            for (const double scaling : {1.0, -2.5}) {
                SCOPED_TRACE(testing::Message()
                             << n << " samples, window " << window << ", scaling " << scaling);
                ClassFileOrvano r;
                channels(r, data);
                const SampleTable expected = gainedOneByOne(data, window, scaling);
                EXPECT_EQ(r.applyInstantaneousGainControl(window, scaling), expected);
                // The in-place gain must leave the same table as the returned one.
                r.applyInstantaneousGain(window, scaling);
                EXPECT_EQ(r.campioni(), expected);
            }
        }
    }
}

TEST_F(ClassFileOrvanoProcessing, DynamicGainEqualizesLobes) {
    // Lobes of three samples, peaks 100 and -50 in turn, zero line 0 (Banda 200).
    // With sensibility 9 a lobe's gain is Banda / 2 over the mean of the nine
    // lobe peaks around it: 100 / (700 / 9) for a lobe of 100, 100 / (650 / 9)
    // for a lobe of 50.
    std::vector<int32_t> s;
    for (int lobe = 0; lobe < 20; ++lobe)
        for (int i = 0; i < 3; ++i)
            s.push_back(lobe % 2 ? -50 : 100);
    ClassFileOrvano r;
    channels(r, {s});
    r.setOffset(1, QStringLiteral("0"));
    r.calcola_riferimenti();
    EXPECT_EQ(r.Banda(1), 200.0);
    r.applyDinamicGain(9);
    // Sample 30 starts lobe 10 of peak 100: 100 * 100 / (700 / 9) = 128.57 rounds to 129; sample
    // 33 is lobe 11: -50 * 100 / (650 / 9) = -69.2 becomes -69.
    EXPECT_EQ(r.campione(1, 30), 129);
    EXPECT_EQ(r.campione(1, 33), -69);
    // At the start, lobe numbers below 1 count as the lobe itself: lobe 1 sees
    // 100 x 5 (itself four more times) + 100 x 2 + 50 x 2 over 9.
    EXPECT_EQ(r.campione(1, 0), 112) << "112.5 rounds to even";

    ClassFileOrvano before;
    channels(before, {s});
    // Without calcola_riferimenti the band is 0, so every lobe's gain, and each sample, becomes 0.
    before.applyDinamicGain(9);
    EXPECT_EQ(before.getChannelSamples(1), std::vector<int32_t>(s.size(), 0))
        << "before the references the band is 0";
}

// ---- Copies ---------------------------------------------------------------------

TEST_F(ClassFileOrvanoProcessing, CopyWithChannels) {
    ClassFileOrvano src;
    fillRecording(src, 4, 10);
    src.setNome(QStringLiteral("/data/src.orv"));
    ClassFileOrvano c;
    c.setNome(QStringLiteral("/data/own.orv"));
    int picks = 0;
    QObject::connect(&c, &ClassFileOrvano::primoArrivo, [&] { ++picks; });
    // The list mixes numbers with a number as text, repeats channel 3 and names channel 9, which
    // does not exist and becomes a disabled channel with empty X and zero samples.
    c.copyWithChannels(src, {3, QStringLiteral("1"), 9, 3});
    EXPECT_EQ(c.numerocanali(), 4);
    // The header text is rewritten with the new channel count.
    EXPECT_TRUE(c.header().contains(QStringLiteral("numero canali=4\r\n")));
    EXPECT_EQ(c.Descrizione(1), src.Descrizione(3));
    EXPECT_EQ(c.CoordinataX(2), src.CoordinataX(1));
    EXPECT_EQ(c.getChannelSamples(1), src.getChannelSamples(3));
    EXPECT_EQ(c.getChannelSamples(2), src.getChannelSamples(1));
    EXPECT_EQ(c.getChannelSamples(4), src.getChannelSamples(3));
    EXPECT_FALSE(c.abilitato(3));
    EXPECT_EQ(c.CoordinataX(3), QString());
    EXPECT_EQ(c.getChannelSamples(3), std::vector<int32_t>(10, 0));
    // The copy takes the source's name over its own.
    EXPECT_EQ(c.Nome(), QStringLiteral("/data/src.orv"));
    c.setCampione(1, 0, 12345);
    // The copied samples become the originals, so restoring undoes the edit back to source channel
    // 3.
    c.restoreOriginalSamples();
    EXPECT_EQ(c.getChannelSamples(1), src.getChannelSamples(3));
}

TEST_F(ClassFileOrvanoProcessing, CopyWithChannelsKeepsTheFileItWorksOn) {
    ClassFileOrvano src;
    fillRecording(src, 2, 4);
    src.setNome(path(QStringLiteral("never-written.orv")));
    ClassFileOrvano c;
    fillRecording(c, 1, 4);
    c.setNome(path(QStringLiteral("own.orv")));
    // The object's own file is written first so existence can be checked after the copy.
    ASSERT_TRUE(c.crea() && c.Scrivi());
    c.copyWithChannels(src, {2});
    EXPECT_EQ(c.Nome(), src.Nome());
    // copyWithChannels takes the source's name, yet esiste still reports own.orv, which exists.
    EXPECT_TRUE(c.esiste()) << "existence is asked of the file the object had";

    ClassFileOrvano whole;
    whole.setNome(path(QStringLiteral("own.orv")));
    // A whole copy checks the source's never-written file, so esiste is false.
    whole.copy(src);
    EXPECT_FALSE(whole.esiste()) << "a whole copy works on the source's file";
}

TEST_F(ClassFileOrvanoProcessing, CopyOfAShiftedOverlappedRecording) {
    ClassFileOrvano src;
    fillRecording(src, 2, 10, true);
    // The overlapped recording is shifted before copying, so the copy must carry the shifted
    // table.
    src.shiftDownChannel(1, 3, false, true);
    ClassFileOrvano c;
    c.copy(src);
    EXPECT_TRUE(c.isOverlappedType());
    // The copy holds 20 samples, its table equals the source's and it is not flagged as modified.
    EXPECT_EQ(c.heldSampleCount(), 20);
    EXPECT_EQ(c.campioni(), src.campioni());
    EXPECT_FALSE(c.waveformModified());
    // Restoring gives back the source's table, not earlier samples of the copy.
    c.restoreOriginalSamples();
    EXPECT_EQ(c.campioni(), src.campioni());
    EXPECT_EQ(c.Nome(), src.Nome());
}

TEST_F(ClassFileOrvanoProcessing, CopyWithNoChannelsIsReported) {
    ClassFileOrvano src;
    fillRecording(src, 2, 10);
    ClassFileOrvano c;
    // Two Ignore answers are queued so every message the empty list raises has an answer.
    dialogs.answerMessage(Dialogs::vbIgnore);
    dialogs.answerMessage(Dialogs::vbIgnore);
    c.copyWithChannels(src, {});
    EXPECT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(c.numerocanali(), 0);
}

TEST_F(ClassFileOrvanoProcessing, CopyingFromItself) {
    ClassFileOrvano r;
    fillRecording(r, 3, 6);
    const SampleTable before = r.campioni();
    // Copying from itself leaves the samples as they were.
    r.copy(r);
    EXPECT_EQ(r.campioni(), before);
    // The selection reads channel 3 of the source before the copy replaces it, so the new channel
    // 1 holds old channel 3, without any dialog.
    r.copyWithChannels(r, {3, 1});
    EXPECT_EQ(r.numerocanali(), 2);
    EXPECT_EQ(r.getChannelSamples(1),
              std::vector<int32_t>(before.channel(3).begin(), before.channel(3).end()));
    EXPECT_TRUE(dialogs.shown().empty());
}
