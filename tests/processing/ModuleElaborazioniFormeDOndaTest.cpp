/*
 * Drives the waveform processing routines on recordings built in memory or written to a temporary
 * program folder, then checks the samples, headers and dialogs that result. makeRecording builds
 * an acquisition with enabled channels at X = 10·c and a shot at the origin. writeRecording and
 * readBack take recordings through files for the file-to-file routines: overlap, invertAndSum,
 * concat and detrendAndConcat. ProgressLog counts the progress signals, and the ScriptedDialogs of
 * the fixture records every message and supplies scripted answers. Static correction cases tie
 * staticCorrectionFits to whether staticCorrection2 throws.
 */
#include "ModuleElaborazioniFormeDOnda.h"
#include "ClassElaborationProgress.h"
#include "ClassFileOrvano.h"
#include "ModuleError.h"
#include "ModuleFiltri.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace ModuleElaborazioniFormeDOnda;

namespace {

// Each channel c gets value(c, i) at sample i, X = 10·c and Y = Z = 0, with the shot at (0, 0, 0)
// and a fixed date and time, so tests change only what they examine.
std::unique_ptr<ClassFileOrvano> makeRecording(int16_t channels, int32_t samples, int32_t sps,
                                               const std::function<int32_t(int, int)> &value) {
    auto r = std::make_unique<ClassFileOrvano>();
    r->setSps(sps);
    r->setTypeAsAcquisition();
    r->initialize(channels, samples);
    r->setData(QStringLiteral("01/02/2024"));
    r->setOra(QStringLiteral("10:20:30"));
    for (int16_t c = 1; c <= channels; ++c) {
        r->setAbilitato(c, true);
        r->setCoordinataX(c, QString::number(10 * c));
        r->setCoordinataY(c, QStringLiteral("0"));
        r->setCoordinataZ(c, QStringLiteral("0"));
        // The buffer is sized from heldSampleCount after initialize, so it matches what
        // setChannelSamples receives for each channel.
        std::vector<int32_t> s(static_cast<size_t>(r->heldSampleCount()));
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = value(c, int(i));
        r->setChannelSamples(c, s);
    }
    r->setShotX(QStringLiteral("0"));
    r->setShotY(QStringLiteral("0"));
    r->setShotZ(QStringLiteral("0"));
    return r;
}

// EXPECT rather than ASSERT lets a failed create or write be reported while the test goes on; the
// path is returned so a call can name and write in one step.
QString writeRecording(ClassFileOrvano &r, const QString &path) {
    r.setNome(path);
    EXPECT_TRUE(r.crea());
    EXPECT_TRUE(r.Scrivi());
    return path;
}

// The header has to be read before inizializzaCampioni sizes the sample buffers, and only then can
// LeggiCampioni fill them.
std::unique_ptr<ClassFileOrvano> readBack(const QString &path) {
    auto r = std::make_unique<ClassFileOrvano>();
    r->setNome(path);
    EXPECT_TRUE(r->LeggiHeader());
    r->inizializzaCampioni();
    EXPECT_TRUE(r->LeggiCampioni());
    return r;
}

// startProcess supplies the maximum as its second argument, each processing signal supplies the
// current step first, and endProcess is only counted.
struct ProgressLog : QObject {
    int starts = 0, ends = 0;
    std::vector<double> values;
    double maximum = 0;
    explicit ProgressLog(ClassElaborationProgress &p) {
        connect(&p, &ClassElaborationProgress::startProcess, this, [this](double, double m) {
            ++starts;
            maximum = m;
        });
        connect(&p, &ClassElaborationProgress::processing, this,
                [this](double v, double, double) { values.push_back(v); });
        connect(&p, &ClassElaborationProgress::endProcess, this, [this] { ++ends; });
    }
};

// Every test gets a fresh temporary program folder and a fresh script of dialog answers, with an
// empty record of shown dialogs.
class ProcessingOnRecordings : public ::testing::Test {
protected:
    testsupport::TempProgramFolder folder;
    testsupport::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(ProcessingOnRecordings, FiltersEveryChannelAlike) {
    auto r = makeRecording(3, 2000, 1000,
                           [](int c, int i) { return int32_t(5000 * std::sin(i * 0.3 * c) + 100 * c); });
    const auto original = r->getChannelSamples(2);
    ClassElaborationProgress progress;
    ProgressLog log(progress);
    // Lowpass, highpass and zero phase are all on: 40 Hz order 8 and 2 Hz order 4.
    filters2(*r, true, true, true, 40, 8, 2, 4, &progress);
    auto expected = original;
    // The per-channel result must equal ModuleFiltri::apply_filter run alone with the same
    // settings at the recording's 1000 samples per second.
    ModuleFiltri::apply_filter(expected, {true, true, true, 40, 8, 2, 4}, 1000);
    EXPECT_EQ(r->getChannelSamples(2), expected);
    // One processing step per channel, 1 to 3, against a maximum of 3, and exactly one end.
    EXPECT_EQ(log.values, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(log.maximum, 3);
    EXPECT_EQ(log.ends, 1);
    // The first and the last channel of identical input come out identical.
    auto same = makeRecording(3, 1000, 1000, [](int, int i) { return int32_t(3000 * std::cos(i * 0.1)); });
    // No filter ticked and no progress object passed: the null progress pointer must be accepted.
    filters2(*same, false, false, false, 0, 1, 0, 1);
    EXPECT_EQ(same->getChannelSamples(1), same->getChannelSamples(3));
}

// Channel 1 holds 100 + 3i, a straight line, so a degree of 1.4 used as 1 leaves it all zeros.
TEST_F(ProcessingOnRecordings, DetrendingRoundsTheDegree) {
    auto r = makeRecording(
        3, 200, 1000, [](int c, int i) { return int32_t(c * 100 + 3 * i - (c == 2 ? i * i / 10 * 10 : 0)); });
    auto parabola = makeRecording(1, 200, 1000, [](int, int i) { return int32_t(7 + 2 * i + i * i); });
    // 7 + 2i + i² is fitted exactly by degree 2, so every sample must come out 0.
    EXPECT_TRUE(detrending2(*parabola, 2.5)); // used as 2
    for (int32_t v : parabola->getChannelSamples(1))
        EXPECT_EQ(v, 0);
    EXPECT_TRUE(detrending2(*r, 1.4));
    for (int32_t v : r->getChannelSamples(1))
        EXPECT_EQ(v, 0);

    auto keep = makeRecording(2, 50, 1000, [](int, int i) { return i; });
    const auto before = keep->getChannelSamples(1);
    // Degree 0 makes detrending2 fail: it returns false, leaves the samples as they were and shows
    // one error message.
    EXPECT_FALSE(detrending2(*keep, 0.0));
    EXPECT_EQ(keep->getChannelSamples(1), before);
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts()[0].startsWith(QStringLiteral("Error calculating trend.")));
}

// Each channel is a 50-sample sawtooth of half-range 25000·c over 40000 samples.
TEST_F(ProcessingOnRecordings, IagcScalesToHalfTheAmplitudeOnLongChannels) {
    // Longer than 32768 samples: the channel index is not limited to 16 bits.
    auto r = makeRecording(2, 40000, 1000, [](int c, int i) { return int32_t((i % 50 - 25) * 1000 * c); });
    const std::vector<double> amplitudes{0, 1000, 3000};
    // The amplitude list is indexed by channel number, and entry 0 is never used.
    iagc2(*r, 20.0, amplitudes);
    for (int16_t c = 1; c <= 2; ++c) {
        const auto s = r->getChannelSamples(c);
        const double zero = r->ValoreMedio(c);
        double largest = 0;
        for (int32_t v : s)
            largest = std::max(largest, std::abs(v - zero));
        // The peak deviation from the channel mean must land within 1 % of half the requested
        // amplitude, e.g. 1500 for channel 2.
        EXPECT_NEAR(largest, amplitudes[c] / 2, amplitudes[c] * 0.01) << c;
    }
    const std::vector<double> tooFew{0, 1000};
    auto unchanged = makeRecording(2, 100, 1000, [](int, int i) { return i; });
    const auto before = unchanged->getChannelSamples(1);
    // Two entries cover only channel 1 of two channels. iagc2 throws, and channel 1 is checked to
    // be still untouched.
    EXPECT_THROW(iagc2(*unchanged, 10, tooFew), ModuleError::RuntimeError);
    EXPECT_EQ(unchanged->getChannelSamples(1), before);
}

TEST_F(ProcessingOnRecordings, IagcWindowsUnderTwoSamplesActAsTwo) {
    // 1 ms at 1000 samples per second and 7 ms at 200 are windows of one sample:
    // they gain like a two-sample window, never zero the channel.
    const auto wave = [](int, int i) { return int32_t((i % 40 - 20) * (1 + i / 100) * 100); };
    for (const auto &[rate, shortWindow, twoSamples] :
         {std::tuple{1000, 1.0, 2.0}, std::tuple{200, 7.0, 10.0}}) {
        const std::vector<double> amplitudes{0, 2000};
        auto shortOne = makeRecording(1, 500, rate, wave);
        auto reference = makeRecording(1, 500, rate, wave);
        // Each window is compared with the window of two samples at the same rate: 1 ms against 2
        // ms at 1000 sps, and 7 ms against 10 ms at 200 sps.
        iagc2(*shortOne, shortWindow, amplitudes);
        iagc2(*reference, twoSamples, amplitudes);
        EXPECT_EQ(shortOne->getChannelSamples(1), reference->getChannelSamples(1)) << rate;
        const auto s = shortOne->getChannelSamples(1);
        // A zeroed or constant channel would have equal maximum and minimum.
        EXPECT_NE(*std::max_element(s.begin(), s.end()), *std::min_element(s.begin(), s.end())) << rate;
    }
}

// Channels get offsets 5, -7 and 9; a muted sample takes its channel's offset value.
TEST_F(ProcessingOnRecordings, MutingUpToEachChannelsIndex) {
    auto r = makeRecording(3, 200, 1000, [](int c, int i) { return i + 1000 * c; });
    r->setOffset(1, QStringLiteral("5"));
    r->setOffset(2, QStringLiteral("-7"));
    r->setOffset(3, QStringLiteral("9"));
    // Indexes are per channel and entry 0 is unused. Channel 1 mutes only sample 0, channel 2
    // mutes samples 0 to 99, and -1 mutes nothing on channel 3.
    const std::vector<int32_t> indexes{0, 0, 99, -1};
    muting2(*r, indexes);
    const auto c1 = r->getChannelSamples(1), c2 = r->getChannelSamples(2), c3 = r->getChannelSamples(3);
    // Sample 1 keeps i + 1000·c = 1001, just past the muted range.
    EXPECT_EQ(c1[0], 5);
    EXPECT_EQ(c1[1], 1001);
    EXPECT_EQ(c2[99], -7);
    EXPECT_EQ(c2[100], 2100);
    // With index -1, sample 0 keeps 0 + 3000.
    EXPECT_EQ(c3[0], 3000);
}

TEST_F(ProcessingOnRecordings, AutocorrelationAndSpectra) {
    auto r = makeRecording(2, 3, 1000, [](int c, int i) { return c == 1 ? i + 1 : 0; });
    autoCorrelation(*r);
    // Lags of {1, 2, 3}: 1+4+9 = 14, 1·2+2·3 = 8 and 1·3 = 3.
    EXPECT_EQ(r->getChannelSamples(1), (std::vector<int32_t>{14, 8, 3}));
    EXPECT_EQ(r->getChannelSamples(2), (std::vector<int32_t>{0, 0, 0}));

    auto s = makeRecording(2, 100, 500, [](int, int i) { return int32_t(1000 * std::sin(i * 0.7)); });
    // One chart per channel plus entry 0, which stays empty; 100 samples give 64 points on each
    // channel chart.
    const auto charts = computeFFT(*s);
    ASSERT_EQ(charts.size(), 3u);
    EXPECT_TRUE(charts[0].x.empty());
    EXPECT_EQ(charts[1].x.size(), 64u);
    EXPECT_DOUBLE_EQ(charts[2].y2, std::log10(400.0));
}

// The trace opens with ten zero samples followed by a small repeating pattern, and deconvolution
// must leave every sample as it was.
TEST_F(ProcessingOnRecordings, DeconvolutionKeepsAQuietWindowTrace) {
    auto r = makeRecording(1, 50, 1000, [](int, int i) { return i < 10 ? 0 : (i * 37) % 11 - 5; });
    const auto before = r->getChannelSamples(1);
    deconvolution(*r, 5, 1, 1.001, 8);
    EXPECT_EQ(r->getChannelSamples(1), before);
}

TEST_F(ProcessingOnRecordings, OverlapAndInvertAndSum) {
    auto a = makeRecording(2, 4, 1000, [](int c, int i) { return 10 * c + i; });
    auto b = makeRecording(2, 4, 1000, [](int c, int i) { return -100 * c - i; });
    a->setPretrigger(QStringLiteral("0.1"));
    // "0.1" and "0.10" differ as text but are equal as numbers; the overlap keeps the first file's
    // text.
    b->setPretrigger(QStringLiteral("0.10"));
    a->setOffset(1, QStringLiteral("3"));
    b->setData(QStringLiteral("05/06/2025"));
    b->setOra(QStringLiteral("11:12:13"));
    const QString fa = writeRecording(*a, folder.file("a.orv")),
                  fb = writeRecording(*b, folder.file("b.orv"));

    // Overlap interleaves the two files' samples per channel but keeps the header count of one
    // file, so channel 1 holds 8 values while NumeroCampioni stays 4.
    overlap(fa, fb, folder.file("ov.orv"));
    auto ov = readBack(folder.file("ov.orv"));
    EXPECT_TRUE(ov->isOverlappedType());
    EXPECT_EQ(ov->NumeroCampioni(), 4);
    EXPECT_EQ(ov->getChannelSamples(1), (std::vector<int32_t>{10, -100, 11, -101, 12, -102, 13, -103}));
    // Date and time come from the second file, b, while the channel offset of a does not survive.
    EXPECT_EQ(ov->Data(), QStringLiteral("05/06/2025"));
    EXPECT_EQ(ov->ora(), QStringLiteral("11:12:13"));
    EXPECT_EQ(ov->pretrigger(), QStringLiteral("0.1"));
    EXPECT_EQ(ov->offset(1), QString());

    invertAndSum(fa, fb, folder.file("diff.orv"));
    auto diff = readBack(folder.file("diff.orv"));
    EXPECT_EQ(diff->tipo().trimmed(), QStringLiteral("Down Hole Elaborate"));
    // The first file minus the second: 20+i − (−200−i) = 220 + 2i.
    EXPECT_EQ(diff->getChannelSamples(2), (std::vector<int32_t>{220, 222, 224, 226}));

    // With pretriggers 0.1 and 0.2 no longer equal, the overlap writes an empty pretrigger.
    b->setPretrigger(QStringLiteral("0.2"));
    writeRecording(*b, fb);
    overlap(fa, fb, folder.file("ov2.orv"));
    EXPECT_EQ(readBack(folder.file("ov2.orv"))->pretrigger(), QString());

    // A difference beyond 32 bits is an error, and nothing is written.
    auto big = makeRecording(2, 4, 1000, [](int, int) { return 2000000000; });
    auto neg = makeRecording(2, 4, 1000, [](int, int) { return -2000000000; });
    const QString fbig = writeRecording(*big, folder.file("big.orv")),
                  fneg = writeRecording(*neg, folder.file("neg.orv"));
    // 2e9 − (−2e9) = 4e9 exceeds INT32_MAX, so invertAndSum throws before the output file exists.
    EXPECT_THROW(invertAndSum(fbig, fneg, folder.file("bad.orv")), ModuleError::RuntimeError);
    EXPECT_FALSE(QFileInfo::exists(folder.file("bad.orv")));
    // A missing input throws as well and writes nothing.
    EXPECT_THROW(overlap(folder.file("missing.orv"), fb, folder.file("bad.orv")), ModuleError::RuntimeError);
    EXPECT_FALSE(QFileInfo::exists(folder.file("bad.orv")));
}

TEST_F(ProcessingOnRecordings, ConcatJoinsInListOrder) {
    // An empty list returns an empty name, and no dialog is shown even with messages on.
    EXPECT_EQ(concat({}, folder.path(), 0, QString(), true), QString());
    EXPECT_TRUE(dialogs.shown().empty());

    auto a = makeRecording(2, 3, 1000, [](int c, int i) { return c * 10 + i; });
    auto b = makeRecording(2, 2, 1000, [](int c, int i) { return -(c * 10 + i); });
    auto odd = makeRecording(2, 2, 500, [](int, int) { return 0; });
    const QString fa = writeRecording(*a, folder.file("a.orv")),
                  fb = writeRecording(*b, folder.file("b.orv"));
    const QString fo = writeRecording(*odd, folder.file("odd.orv"));

    // The last argument shows messages: a single "Done." information box on success.
    const QString out = concat({fa, fb}, folder.path(), 0, folder.file("joined.orv"), true);
    EXPECT_EQ(out, folder.file("joined.orv"));
    auto j = readBack(out);
    EXPECT_EQ(j->NumeroCampioni(), 5);
    // Three samples of a followed by two of b, in the order the list gives them.
    EXPECT_EQ(j->getChannelSamples(2), (std::vector<int32_t>{20, 21, 22, -20, -21}));
    EXPECT_EQ(j->pretrigger(), QString());
    EXPECT_EQ(j->Label(), QStringLiteral("Concat_          _        "));
    // The date comes from the first file.
    EXPECT_EQ(j->Data(), a->Data());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Done."));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Concat"));
    EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbInformation);

    dialogs.clear();
    // The sample rates differ, 1000 against 500. With 1 in the fourth argument the refusal is the
    // Italian text, and no file is written.
    EXPECT_EQ(concat({fa, fo}, folder.path(), 1, folder.file("no.orv"), true), QString());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("Gli eventi selezionati non hanno la stessa frequenza o numero di canali."));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Concatenamento non possibile"));
    EXPECT_FALSE(QFileInfo::exists(folder.file("no.orv")));
    dialogs.clear();
    // With messages off the same refusal is silent and still returns an empty name.
    EXPECT_EQ(concat({fa, fo}, folder.path(), 0, folder.file("no.orv"), false), QString());
    EXPECT_TRUE(dialogs.shown().empty());

    // A generated name lands in the folder with the concatenation's tag (when the
    // settings ask for the name, the save dialog confirms it).
    dialogs.answerFile(folder.file("2024-01-01_00-00-00_01000_00000_002_Concat.orv"));
    // An empty output name makes concat build one in the folder, and the scripted save dialog
    // returns the name to use.
    const QString generated = concat({fa}, folder.path(), 0, QString(), false);
    EXPECT_TRUE(generated.endsWith(QStringLiteral("_Concat.orv"))) << generated.toStdString();
    EXPECT_TRUE(QFileInfo::exists(generated));
}

TEST_F(ProcessingOnRecordings, ConcatKeepsQvAndTakesTheHeaderCountOfOverlapped) {
    auto a = makeRecording(1, 3, 1000, [](int, int i) { return i; });
    auto b = makeRecording(1, 3, 1000, [](int, int i) { return 10 + i; });
    a->setTypeAsQvAcquisition();
    b->setTypeAsQvAcquisition();
    const QString fa = writeRecording(*a, folder.file("a.orv")),
                  fb = writeRecording(*b, folder.file("b.orv"));
    // Joining two QV acquisitions keeps the QV type on the result.
    auto qv = readBack(concat({fa, fb}, folder.path(), 0, folder.file("qv.orv"), false));
    EXPECT_TRUE(qv->isQvAcquisitionType());

    // The overlapped file holds 0,10,1,11,2,12 on channel 1 under a header count of 3.
    overlap(fa, fb, folder.file("ov.orv"));
    auto mixed =
        readBack(concat({folder.file("ov.orv"), fa}, folder.path(), 0, folder.file("mixed.orv"), false));
    EXPECT_FALSE(mixed->isQvAcquisitionType());
    // Only the header count of 3 is taken from the overlapped file, 0, 10, 1, followed by a's 0,
    // 1, 2, and the QV type is lost.
    EXPECT_EQ(mixed->getChannelSamples(1), (std::vector<int32_t>{0, 10, 1, 0, 1, 2}));
}

TEST_F(ProcessingOnRecordings, DetrendAndConcatAsksForTheDegree) {
    auto a = makeRecording(1, 20, 1000, [](int, int i) { return 100 + 5 * i; });
    const QString fa = writeRecording(*a, folder.file("a.orv"));
    // The answer "1 abc" is accepted as degree 1, so the linear trace 100 + 5i becomes all zeros.
    dialogs.answerInput(QStringLiteral("1 abc"));
    auto d = readBack(detrendAndConcat({fa}, folder.path(), 0, folder.file("d.orv"), false));
    for (int32_t v : d->getChannelSamples(1))
        EXPECT_EQ(v, 0);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].kind, testsupport::ShownDialog::Input);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Insert detrending degree:"));
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("Detrending success"));
    // The source file itself is never rewritten.
    EXPECT_EQ(readBack(fa)->getChannelSamples(1), a->getChannelSamples(1));

    dialogs.clear();
    // Cancelling the degree prompt still concatenates, without detrending, and reports "No
    // detrending".
    dialogs.answerInput(std::nullopt);
    auto n = readBack(detrendAndConcat({fa}, folder.path(), 0, folder.file("n.orv"), false));
    EXPECT_EQ(n->getChannelSamples(1), a->getChannelSamples(1));
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("No detrending"));
}

TEST_F(ProcessingOnRecordings, EnergyWeightingNmoAndVelocitySpectrum) {
    auto r = makeRecording(2, 4, 1000, [](int, int i) { return i == 3 ? 9 : 0; });
    // Applies the same weighting as getReflected to each channel: a lone 9 at odd index 3 gives
    // 4500.
    calcola_riflessione2(*r);
    EXPECT_EQ(r->getChannelSamples(1), (std::vector<int32_t>{0, 0, 0, 4500}));

    auto g = makeRecording(3, 500, 1000, [](int c, int i) { return (i * 7 + c) % 13; });
    g->setCoordinataX(1, QStringLiteral("0"));
    const auto channel1 = g->getChannelSamples(1);
    ClassNormalMoveOut p;
    p.initialize(0.2, 1500);
    ClassElaborationProgress progress;
    ProgressLog log(progress);
    // Channel 1 is moved to X 0, the shot's position, so its zero offset leaves it unchanged by
    // the correction.
    nmoCorrection(*g, std::vector<ClassNormalMoveOut>{p}, &progress);
    EXPECT_EQ(g->getChannelSamples(1), channel1); // offset 0
    // For 3 channels the maximum is 2·3 + 1 = 7, and the last processing value reported is 6.
    EXPECT_EQ(log.maximum, 2 * 3 + 1);
    EXPECT_EQ(log.values.back(), 6);

    double hi = -1, lo = 1;
    VelocitySpectrum spectrum;
    // With the flag true the routine returns 0, leaves hi at -1 and only sizes the spectrum: 500
    // samples at 1000 sps are 500 ms.
    EXPECT_EQ(velocitySpectra2(*g, 0, false, 0.0f, 0, 1000, 100, 0.001, true, hi, lo, spectrum), 0);
    EXPECT_EQ(hi, -1);
    EXPECT_EQ(spectrum.lengthMs(), 500);
    // With the flag false, hi and lo are set around zero and the spectrum holds a positive value
    // at 1000 and 250.
    EXPECT_EQ(velocitySpectra2(*g, 0, false, 0.0f, 0, 1000, 100, 0.001, false, hi, lo, spectrum), 0);
    EXPECT_GE(hi, 0);
    EXPECT_LE(lo, 0);
    EXPECT_GT(spectrum.value(1000, 250), 0);
}

// The window the user types in milliseconds covers 2 * floor(ms * rate / 2000) + 1
// samples; a window that reached the routine through single precision lost one
// sample each side for 10, 18, 20 and 22 ms.
TEST_F(ProcessingOnRecordings, VelocitySpectrumWindowAsTyped) {
    // Every sample is 1, so a window sum equals the number of samples in the window.
    auto g = makeRecording(1, 200, 1000, [](int, int) { return 1; });
    g->setCoordinataX(1, QStringLiteral("0"));
    struct Case {
        int milliseconds;
        int32_t sps;
        int samples;
    };
    // E.g. 11 ms at 1000 sps gives floor(5.5) = 5 and so 11 samples, while 7 ms at 4000 sps gives
    // 14 and so 29; 0 ms still leaves the centre sample.
    for (const Case c :
         {Case{10, 1000, 11}, Case{18, 1000, 19}, Case{20, 1000, 21}, Case{22, 1000, 23}, Case{11, 1000, 11},
          Case{1, 1000, 1}, Case{0, 1000, 1}, Case{10, 2000, 21}, Case{7, 4000, 29}}) {
        g->setSps(c.sps);
        double hi = 0, lo = 0;
        VelocitySpectrum spectrum;
        ASSERT_EQ(velocitySpectra2(*g, 0, false, c.milliseconds / 1000.0, 1000, 1000, 100, 0.001, false, hi,
                                   lo, spectrum),
                  0);
        // A time well inside the trace, at zero offset: the window sum of ones.
        EXPECT_EQ(spectrum.value(1000, 25), c.samples) << c.milliseconds << " ms at " << c.sps;
    }
    // A window longer than any trace sums the whole trace.
    g->setSps(1000);
    double hi = 0, lo = 0;
    VelocitySpectrum spectrum;
    // The 200 ones of the trace bound the sum whatever the window.
    ASSERT_EQ(velocitySpectra2(*g, 0, false, 1e300, 1000, 1000, 100, 0.001, false, hi, lo, spectrum), 0);
    EXPECT_EQ(spectrum.value(1000, 25), 200);
}

// The shot is at X -5 and elevation 100, and the channels are at X 10 and 20 with elevations 90
// and 100.
TEST_F(ProcessingOnRecordings, StaticCorrectionShiftsChannels) {
    auto r = makeRecording(2, 100, 1000, [](int, int i) { return i + 1; });
    r->setShotX(QStringLiteral("-5"));
    r->setShotZ(QStringLiteral("100"));
    r->setCoordinataZ(1, QStringLiteral("90"));
    r->setCoordinataZ(2, QStringLiteral("100"));
    // Equal direct and refraction velocities are refused with code 1, and zero velocities with
    // code 2; neither shifts a channel.
    EXPECT_EQ(staticCorrection2(*r, 100, 800, 800, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(staticCorrection2(*r, 100, 0, 0, 0, 0, 0, 0, 0), 2);
    EXPECT_EQ(r->shiftOf(1, 0), 0);
    // Channel 1 lies 10 m below the datum of 100; at the 2000 refraction velocity that is 10 /
    // 2000 = 0.005 s.
    EXPECT_DOUBLE_EQ(getCorrectionTimeOfChannel(*r, 1, 100, 500, 2000, 0), 0.005);
    EXPECT_EQ(staticCorrection2(*r, 100, 500, 2000, 0, 0, 0, 0, 0),
              0); // left zeros accepted: shot off the spread
    // 0.005 s at 1000 samples per second is a 5-sample shift; channel 2 sits at the datum and is
    // not shifted.
    EXPECT_EQ(r->shiftOf(1, 0), 5);
    EXPECT_EQ(r->shiftOf(2, 0), 0);
    r->setChannelShotZ(2, QStringLiteral("110"));
    // A channel's own shot elevation of 110 puts it 10 m above the datum: −10/2000 s.
    EXPECT_DOUBLE_EQ(getCorrectionTimeOfShot(*r, 2, 100, 500, 2000, 0, 0), -10.0 / 2000);
    // With 3 in the last argument the expected time is −3/500, taken at the 500 direct velocity.
    EXPECT_DOUBLE_EQ(getCorrectionTimeOfShot(*r, 1, 100, 500, 2000, 0, 3), -3.0 / 500);
}

TEST_F(ProcessingOnRecordings, StaticCorrectionFitsWhereTheCorrectionRunsWithoutOverflow) {
    // Shot at elevation 100, receivers at 90 and 100, 1000 samples/s: with the
    // datum D at or above them and a shot depth of 0, channel 1 is shifted by
    // (2 D - 190) / 2 samples, the largest shift.
    struct Case {
        const char *what;
        double datum, direct, refraction, intercept, depth;
        bool fits;
    };
    // "Largest shift 32 bits hold": (2·2147483742 − 190)/2 = 2147483647 = INT32_MAX, so one more
    // metre of datum overflows.
    const Case cases[] = {
        {"usual values", 100, 500, 2000, 0.01, 1, true},
        {"velocities the correction refuses", 100, 2000, 500, 0, 0, true},
        {"largest shift 32 bits hold", 2147483742, 500, 2000, 0, 0, true},
        {"one sample beyond", 2147483743, 500, 2000, 0, 0, false},
        {"datum far below", -1e10, 500, 2000, 0, 0, false},
        {"datum without a finite shift", 1e300, 500, 2000, 0, 0, false},
        {"shot depth far down", 100, 500, 2000, 0, 1e300, false},
        {"intercept time of a layer without end", 0, 500, 2000, 1e300, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto r = makeRecording(2, 100, 1000, [](int, int i) { return i + 1; });
        r->setShotX(QStringLiteral("-5"));
        r->setShotZ(QStringLiteral("100"));
        r->setCoordinataZ(1, QStringLiteral("90"));
        r->setCoordinataZ(2, QStringLiteral("100"));
        // The same case runs through both the check and the correction, on a fresh recording each
        // time.
        EXPECT_EQ(staticCorrectionFits(*r, c.datum, c.direct, c.refraction, c.intercept, 0, 0, 0, c.depth),
                  c.fits);
        // The check and the correction agree.
        bool overflowed = false;
        // A refused pair of velocities returns a code rather than throwing, so only overflow
        // counts as not fitting here.
        try {
            staticCorrection2(*r, c.datum, c.direct, c.refraction, c.intercept, 0, 0, 0, c.depth);
        } catch (const ModuleError::RuntimeError &) {
            overflowed = true;
        }
        EXPECT_EQ(overflowed, !c.fits);
    }
}

// Concatenating a single file keeps its samples and count but retypes it as "Concat" with a
// "Concat_" label.
TEST_F(ProcessingOnRecordings, SingleConcatAndEqualPretriggers) {
    auto a = makeRecording(1, 6, 1000, [](int, int i) { return i * 2; });
    auto b = makeRecording(1, 6, 1000, [](int, int i) { return i; });
    a->setPretrigger(QString());
    b->setPretrigger(QStringLiteral("0"));
    const QString fa = writeRecording(*a, folder.file("a.orv")),
                  fb = writeRecording(*b, folder.file("b.orv"));
    auto one = readBack(concat({fa}, folder.path(), 0, folder.file("one.orv"), false));
    EXPECT_EQ(one->NumeroCampioni(), 6);
    EXPECT_EQ(one->tipo().trimmed(), QStringLiteral("Concat"));
    EXPECT_TRUE(one->Label().startsWith(QStringLiteral("Concat_")));
    EXPECT_EQ(one->getChannelSamples(1), a->getChannelSamples(1));

    // Pretriggers "0.0" and "0" are equal as numbers, and the difference keeps the first file's
    // text; the samples give 2i − i = i.
    a->setPretrigger(QStringLiteral("0.0"));
    writeRecording(*a, fa);
    invertAndSum(fa, fb, folder.file("d.orv"));
    auto d = readBack(folder.file("d.orv"));
    EXPECT_EQ(d->pretrigger(), QStringLiteral("0.0"));
    EXPECT_EQ(d->getChannelSamples(1), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

// Three channels at X 10, 20 and 30, all at elevation 90, with the shot at X 20 inside the spread.
TEST_F(ProcessingOnRecordings, StaticCorrectionWithTheShotInsideTheSpread) {
    auto r = makeRecording(3, 100, 1000, [](int, int i) { return i + 1; });
    // Channels at X 10, 20, 30; the shot at 20: channel 1 uses the left-hand set.
    r->setShotX(QStringLiteral("20"));
    r->setShotZ(QStringLiteral("100"));
    for (int16_t c = 1; c <= 3; ++c)
        r->setCoordinataZ(c, QStringLiteral("90"));
    // The fifth and sixth arguments are a second velocity pair for channels left of the shot; an
    // equal pair is refused with 1.
    EXPECT_EQ(staticCorrection2(*r, 100, 500, 2000, 0, 500, 500, 0, 0), 1); // left pair not increasing
    EXPECT_EQ(staticCorrection2(*r, 100, 500, 2000, 0, 500, 1000, 0, 0), 0);
    // Channel 1 is on the left, so 10 m at 1000 m/s gives 0.01 s, 10 samples; channel 2, at the
    // shot, uses the right-hand 2000 and gets 5 samples.
    EXPECT_EQ(r->shiftOf(1, 0), 10); // 10 m / 1000 m/s
    EXPECT_EQ(r->shiftOf(2, 0), 5);  // at the shot: right-hand set
    EXPECT_EQ(r->shiftOf(3, 0), 5);
}
