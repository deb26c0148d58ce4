/*
 * Checks how HvAcquisitionRun splits a requested recording time into lengths the module memory
 * accepts, names each recording of a series with an index-and-count suffix, and joins the series
 * into one recording named by the common stem. The run tests call HvAcquisitionRun::run with a
 * FakeRunPort and a FakeWindowHost. The port answers recognition and keeps every
 * HvRecordingRequest, shown name and export. The host collects the windows handed to the H/V
 * analysis and counts closes. Each run writes into its own QTemporaryDir, and readBack reopens the
 * written files so samples can be compared between single and joined recordings.
 */
#include "HvAcquisitionRun.h"

#include "HvRunFakes.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using hvtest::configurationWith;
using hvtest::FakeRunPort;
using hvtest::FakeWindowHost;

namespace {

// Memory probe for getRecordingTimes: a length in seconds at sps samples per second costs
// sps*length*bytes/2 words, rounded, and anything over 30000 words is refused with -1. At 200 sps
// and 3 bytes, 90 s costs 27000 words.
std::function<int32_t(int32_t, double)> modules(int bytes) {
    return [bytes](int32_t sps, double length) {
        const double words = std::nearbyint(sps * length * bytes / 2.0);
        return words > 30000 ? -1 : static_cast<int32_t>(words);
    };
}

// Fails the current test, naming the path, when the file cannot be read, and returns the object
// either way.
std::unique_ptr<ClassFileOrvano> readBack(const QString &path) {
    auto r = std::make_unique<ClassFileOrvano>();
    r->setNome(path);
    EXPECT_TRUE(r->leggi()) << path.toStdString();
    return r;
}

} // namespace

TEST(HvAcquisitionRun, RecordingLengthsFitTheModuleMemory) {
    using V = std::vector<double>;
    // The time is in minutes: 10 minutes is 600 s, cut into six 90 s pieces and a 60 s remainder.
    EXPECT_EQ(HvAcquisitionRun::getRecordingTimes(10, 200, modules(3)), (V{90, 90, 90, 90, 90, 90, 60}));
    EXPECT_EQ(HvAcquisitionRun::getRecordingTimes(1.5, 200, modules(3)), (V{90}));
    // 1.6 minutes is 96 s, one 90 s piece and about 6 s; the remainder is compared with a
    // tolerance because 1.6 is not exact in binary.
    const V two = HvAcquisitionRun::getRecordingTimes(1.6, 200, modules(3));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], 90);
    EXPECT_NEAR(two[1], 6, 1e-9);
    // At 500 sps a 40 s piece costs 500*40*3/2 = 30000 words, right at the limit, so 180 s becomes
    // four 40 s pieces and 20 s.
    EXPECT_EQ(HvAcquisitionRun::getRecordingTimes(3, 500, modules(3)), (V{40, 40, 40, 40, 20}));
    // 0.01 minutes at 50000 sps: 0.4 s costs exactly 30000 words, so the first piece is 0.4 s.
    EXPECT_EQ(HvAcquisitionRun::getRecordingTimes(0.01, 50000, modules(3)).front(), 0.4);
    // With 2 bytes per sample, 150 s at 200 sps also costs exactly 30000 words.
    EXPECT_EQ(HvAcquisitionRun::getRecordingTimes(5, 200, modules(2)).front(), 150);
    // Zero or negative time gives no pieces.
    for (double none : {0.0, -1.0})
        EXPECT_TRUE(HvAcquisitionRun::getRecordingTimes(none, 200, modules(3)).empty());
    // Nothing fits at all: nothing to record rather than a loop without end.
    EXPECT_TRUE(HvAcquisitionRun::getRecordingTimes(1, 200, [](int32_t, double) { return -1; }).empty());
}

TEST(HvAcquisitionRun, JoinedNamesDropTheSeriesSuffixByItsWidth) {
    // After the underscore the index and the count are each padded to two digits; wider values
    // keep every digit, as 120 and 101 show.
    EXPECT_EQ(HvAcquisitionRun::seriesSuffix(1, 3), QStringLiteral("_0103"));
    EXPECT_EQ(HvAcquisitionRun::seriesSuffix(7, 120), QStringLiteral("_07120"));
    EXPECT_EQ(HvAcquisitionRun::seriesSuffix(101, 120), QStringLiteral("_101120"));
    // joinedName removes the suffix seriesSuffix would give for that count, "_0103" for 3 and
    // "_01120" for 120; a count of 1 leaves the name as it is.
    EXPECT_EQ(HvAcquisitionRun::joinedName(QStringLiteral("/w/a_b_0103.orv"), 3),
              QStringLiteral("/w/a_b.orv"));
    EXPECT_EQ(HvAcquisitionRun::joinedName(QStringLiteral("/w/a_b_01120.orv"), 120),
              QStringLiteral("/w/a_b.orv"));
    EXPECT_EQ(HvAcquisitionRun::joinedName(QStringLiteral("/w/single.orv"), 1),
              QStringLiteral("/w/single.orv"));
    // A first name without the suffix never gives a name of the run's own recordings.
    EXPECT_EQ(HvAcquisitionRun::joinedName(QStringLiteral("/w/typed.orv"), 3),
              QStringLiteral("/w/typed_joined.orv"));
}

// The requests show 180 s at 500 sps cut into 40, 40, 40, 40 and 20 s, so five acquisitions and
// five recordings.
TEST(HvAcquisitionRun, ThreeMinutesAt500SpsBecomeFiveWindowsJoinedShownAndExported) {
    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    FakeRunPort port;
    FakeWindowHost host;
    auto configuration = configurationWith(3, 500, 3);
    HvAcquisitionRun run(port, host);
    const HvAcquisitionRun::Result r = run.run(*configuration, dir.path(), 0);

    EXPECT_TRUE(r.recognized);
    // The H/V window already open is closed once, before the first acquisition.
    EXPECT_EQ(host.closes, 1);
    ASSERT_EQ(r.recordings.size(), 5);
    EXPECT_EQ(r.lastCode, 0);
    // Every acquisition saw the series: its index, the count, its own length.
    ASSERT_EQ(port.requests.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const HvRecordingRequest &q = port.requests[static_cast<size_t>(i)];
        EXPECT_EQ(q.index, i + 1);
        EXPECT_EQ(q.count, 5);
        // Only the first request is marked first; each later one carries the file name of the
        // recording before it.
        EXPECT_EQ(q.firstRecording, i == 0);
        EXPECT_EQ(q.previousFileName, i == 0 ? QString() : r.recordings[i - 1]);
        EXPECT_EQ(q.lengths, (std::vector<double>{40, 40, 40, 40, 20}));
        EXPECT_TRUE(
            r.recordings[i].endsWith(HvAcquisitionRun::seriesSuffix(i + 1, 5) + QStringLiteral(".orv")));
    }
    EXPECT_EQ(configuration->samplingNumber(), 0); // the window's configuration is left alone

    // Each recording reached the H/V window as one window.
    ASSERT_EQ(host.windows.size(), 5u);
    // A 40 s recording at 500 sps is 20000 samples; the last, 20 s, is 10000.
    EXPECT_EQ(host.windows[0].SamplesCount, 20000);
    EXPECT_EQ(host.windows[4].SamplesCount, 10000);
    EXPECT_EQ(host.windows[0].Sps, 500);
    EXPECT_EQ(host.rates.front(), 500);
    EXPECT_EQ(host.windows[2].StartTime, QStringLiteral("2024/03/15 10:22:33"));
    const auto third = readBack(r.recordings[2]);
    for (size_t c = 0; c < 3; ++c)
        EXPECT_EQ(host.windows[2].Signal[c][0], third->campione(static_cast<int16_t>(c + 1), 0));

    // The joined recording: the common stem, every recording end to end.
    EXPECT_EQ(r.joined, QDir(dir.path()).filePath(QStringLiteral("2024-03-15_10-00-00_HVTEST.orv")));
    const auto joined = readBack(r.joined);
    // 4*20000 + 10000 = 90000 samples; the third recording starts at sample 40000, and sample
    // 89999 is the last of the fifth.
    EXPECT_EQ(joined->NumeroCampioni(), 90000);
    EXPECT_EQ(joined->campione(2, 40000), readBack(r.recordings[2])->campione(2, 0));
    EXPECT_EQ(joined->campione(3, 89999), readBack(r.recordings[4])->campione(3, 9999));
    // Shown after each recording and once more at the end; exported to SAF once.
    EXPECT_EQ(port.shown, QStringList(6, r.joined));
    EXPECT_EQ(port.exported, QStringList{r.joined});
    EXPECT_TRUE(
        QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("2024-03-15_10-00-00_HVTEST.saf"))));
    EXPECT_FALSE(dialogs.messageTexts().isEmpty()); // the conversion result
}

TEST(HvAcquisitionRun, AFailedAcquisitionEndsTheLoopAndKeepsWhatWasRecorded) {
    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    FakeRunPort port;
    // The third acquisition fails, so two recordings remain and their join holds 2*20000 = 40000
    // samples; the code of the failed acquisition comes back as lastCode.
    port.failAt = 3;
    FakeWindowHost host;
    auto configuration = configurationWith(3, 500, 3);
    HvAcquisitionRun run(port, host);
    const HvAcquisitionRun::Result r = run.run(*configuration, dir.path(), 0);
    EXPECT_EQ(r.lastCode, 6);
    EXPECT_EQ(r.recordings.size(), 2);
    EXPECT_EQ(host.windows.size(), 2u);
    EXPECT_EQ(readBack(r.joined)->NumeroCampioni(), 40000);
    EXPECT_EQ(port.exported.size(), 1);
    // Shown after each of the two recordings and once at the end.
    EXPECT_EQ(port.shown.size(), 3);

    FakeRunPort first;
    // Failing on the first acquisition leaves nothing to join, show or export.
    first.failAt = 1;
    const HvAcquisitionRun::Result none = HvAcquisitionRun(first, host).run(*configuration, dir.path(), 0);
    EXPECT_TRUE(none.recordings.isEmpty());
    EXPECT_TRUE(none.joined.isEmpty());
    EXPECT_TRUE(first.shown.isEmpty());
    EXPECT_TRUE(first.exported.isEmpty());
}

TEST(HvAcquisitionRun, ASingleRecordingIsItsOwnJoinedRecording) {
    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    FakeRunPort port;
    FakeWindowHost host;
    // Half a minute at 500 sps is 30 s, 15000 samples, in one recording.
    auto configuration = configurationWith(3, 500, 0.5);
    const HvAcquisitionRun::Result r = HvAcquisitionRun(port, host).run(*configuration, dir.path(), 0);
    ASSERT_EQ(r.recordings.size(), 1);
    EXPECT_EQ(r.joined, r.recordings.front());
    // A lone recording carries no series suffix.
    EXPECT_FALSE(r.joined.contains(QStringLiteral("_0101")));
    // Not rewritten as a concatenation: still the acquisition it was.
    const auto back = readBack(r.joined);
    EXPECT_FALSE(back->isQvAcquisitionType());
    // Its tipo matches a plainly made recording, so the file keeps its acquisition type.
    EXPECT_EQ(back->tipo(), filestest::makeRecording(1, 1, 500, [](int, int) { return 0; })->tipo());
    EXPECT_EQ(back->NumeroCampioni(), 15000);
    EXPECT_EQ(port.exported, QStringList{r.joined});
}

TEST(HvAcquisitionRun, TwoChannelsHandNothingToTheHVWindow) {
    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    FakeRunPort port;
    port.channels = 2;
    FakeWindowHost host;
    // Two channels still give recordings that join to 60 s, 30000 samples, and an export, but no
    // window reaches the host.
    auto configuration = configurationWith(2, 500, 1);
    const HvAcquisitionRun::Result r = HvAcquisitionRun(port, host).run(*configuration, dir.path(), 0);
    EXPECT_EQ(r.recordings.size(), 2);
    EXPECT_TRUE(host.windows.empty());
    EXPECT_EQ(readBack(r.joined)->NumeroCampioni(), 30000);
    EXPECT_EQ(port.exported.size(), 1);
}

TEST(HvAcquisitionRun, NothingIsRecordedWithoutRecognitionOrTime) {
    QTemporaryDir dir;
    FakeRunPort port;
    // Without recognition the run stops before closing any window or making a request.
    port.recognizes = false;
    FakeWindowHost host;
    auto configuration = configurationWith(3, 500, 3);
    HvAcquisitionRun::Result r = HvAcquisitionRun(port, host).run(*configuration, dir.path(), 0);
    EXPECT_FALSE(r.recognized);
    EXPECT_EQ(host.closes, 0);
    EXPECT_TRUE(port.requests.empty());

    FakeRunPort ready;
    // With a total time of 0 the port is recognized and the window closed, yet nothing is
    // requested or exported.
    configuration->setTotalRecordingTime(0);
    r = HvAcquisitionRun(ready, host).run(*configuration, dir.path(), 0);
    EXPECT_TRUE(r.recognized);
    EXPECT_EQ(host.closes, 1); // the H/V window of an earlier run is closed all the same
    EXPECT_TRUE(ready.requests.empty());
    EXPECT_TRUE(ready.exported.isEmpty());
}
