// CMP points, their order and fold, and the gather writer against small
// hand-computed surveys; the sort against the survey's exchange sort on random
// lines.
#include "ModuleReflection.h"
#include "ClassElaborationProgress.h"
#include "CrowdedMidpoint.h"
#include "ReflectionFixture.h"
#include "classReflection.h"

#include <QFileInfo>
#include <limits>
#include <random>

namespace {

using namespace ModuleReflection;

// Extreme sample values, used to check that mean, negation and rounding stay within 32 bits.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

class CmpPointsTest : public ReflectionFixture {};

// One expected CMP point: midpoint, shot X and receiver X, with its traces in order as (0-based
// file index, 1-based channel).
struct Expected {
    double coordinate, shot, receiver;
    std::vector<std::pair<int, int>> traces; // (file index, channel)
};

// Compares in order, so the order that getCmps2 returns is tested as well as the contents. Trace
// positions inside a point are 1-based.
void expectPoints(const CmpPoints &points, const std::vector<Expected> &expected) {
    ASSERT_EQ(points.size(), expected.size());
    for (size_t k = 0; k < points.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(points[k].coordinateX, expected[k].coordinate);
        EXPECT_DOUBLE_EQ(points[k].shotX, expected[k].shot);
        EXPECT_DOUBLE_EQ(points[k].channelCoordinateX, expected[k].receiver);
        ASSERT_EQ(points[k].getNumberOfChannels(), static_cast<int>(expected[k].traces.size()));
        for (size_t j = 0; j < expected[k].traces.size(); ++j) {
            EXPECT_EQ(points[k].getFileIndex(static_cast<int>(j + 1)), expected[k].traces[j].first);
            EXPECT_EQ(points[k].getChannelIndex(static_cast<int>(j + 1)), expected[k].traces[j].second);
        }
    }
}

TEST_F(CmpPointsTest, FindsSortsAndCountsTheLayoutsOfTheLine) {
    // One shot, receivers on one side.
    const QString a = writeShot("a.orv", {0, {2, 4, 6}});
    // Shot at 0 with receivers at 2, 4 and 6 gives midpoints 1, 2 and 3, one trace each from
    // channels 1 to 3 of file 0.
    expectPoints(getCmps2({a}, nullptr), {{1, 0, 2, {{0, 1}}}, {2, 0, 4, {{0, 2}}}, {3, 0, 6, {{0, 3}}}});
    // The same shot twice: each point two traces, the fold stays 1.
    const CmpPoints twice = getCmps2({a, a}, nullptr);
    expectPoints(twice,
                 {{1, 0, 2, {{0, 1}, {1, 1}}}, {2, 0, 4, {{0, 2}, {1, 2}}}, {3, 0, 6, {{0, 3}, {1, 3}}}});
    // Fold counts the points at a coordinate, not their traces: here each point holds two traces
    // and still has fold 1.
    for (const FoldRow &row : getCmpsFold(twice))
        EXPECT_EQ(row.fold, 1);
    // Two geometries at one midpoint: fold 2, the nearer receiver first.
    const QString b = writeShot("b.orv", {0, {4}});
    const QString c = writeShot("c.orv", {2, {2}});
    const CmpPoints shared = getCmps2({b, c}, nullptr);
    // b (shot 0, receiver 4) and c (shot 2, receiver 2) both give midpoint 2. The point with
    // receiver 2, from file 1, comes before the one from file 0.
    expectPoints(shared, {{2, 2, 2, {{1, 1}}}, {2, 0, 4, {{0, 1}}}});
    ASSERT_EQ(getCmpsFold(shared).size(), 1u);
    // The number text keeps a leading space where a minus sign would stand.
    EXPECT_EQ(getCmpsFold(shared)[0].foldText, QStringLiteral(" 2"));
    // A receiver at the shot, two channels at one X, an unreadable recording
    // that still counts in the positions.
    const QString d = writeShot("d.orv", {5, {5, 7, 7}});
    // The missing file still takes file index 0, so d's traces carry index 1. The receiver at the
    // shot gives midpoint 5 at zero offset, and the two channels at 7 merge into one point at 6.
    expectPoints(getCmps2({path("missing.orv"), d}, nullptr),
                 {{5, 5, 5, {{1, 1}}}, {6, 5, 7, {{1, 2}, {1, 3}}}});
}

TEST_F(CmpPointsTest, DisabledChannelsGiveTheirPoints) {
    const QString a = writeShot("a.orv", {0, {2, 4}});
    auto r = read(a);
    r->setAbilitato(2, false);
    ASSERT_TRUE(r->crea() && r->Scrivi());
    // The channel disabled in the file still yields a point: getCmps2 does not skip disabled
    // channels.
    EXPECT_EQ(getCmps2({a}, nullptr).size(), 2u);
}

// Both pairs average to 995.1, (1025.1 + 965.1) / 2 and (1022.6 + 967.6) / 2, but the binary sums
// can differ in their last bits. The exact equality below shows that both land on one value.
TEST_F(CmpPointsTest, MidpointsEqualToTheThousandthAreOneCmp) {
    const QString a = writeShot("a.orv", {1025.1, {965.1}});
    const QString b = writeShot("b.orv", {1022.6, {967.6}});
    const CmpPoints points = getCmps2({a, b}, nullptr);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].coordinateX, points[1].coordinateX);
    const auto rows = getCmpsFold(points);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].coordinateText, QStringLiteral(" 995.1"));
    EXPECT_EQ(rows[0].fold, 2);
}

TEST_F(CmpPointsTest, FoldTableTexts) {
    // A point needs only a coordinate, a receiver and one trace to count in the fold table.
    const auto point = [](double x, double receiver) {
        ClassCmpPoint p;
        p.coordinateX = x;
        p.channelCoordinateX = receiver;
        p.addTrace(0, 1);
        return p;
    };
    EXPECT_TRUE(getCmpsFold({}).empty());
    const auto rows =
        getCmpsFold({point(-3.25, 0), point(0.5, 0), point(12.5, 1), point(12.5, 2), point(12.5, 3)});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].coordinateText, QStringLiteral("-3.25"));
    EXPECT_EQ(rows[1].coordinateText, QStringLiteral(" .5"));
    EXPECT_EQ(rows[2].coordinateText, QStringLiteral(" 12.5"));
    EXPECT_EQ(rows[2].foldText, QStringLiteral(" 3"));
    EXPECT_EQ(rows[0].foldText, QStringLiteral(" 1"));
}

TEST_F(CmpPointsTest, SortGivesTheExchangeSortsOrderOnRandomLines) {
    // A fixed seed keeps the 200 lines the same from run to run.
    std::mt19937 random(31);
    for (int line = 0; line < 200; ++line) {
        CmpPoints points;
        const int n = 1 + static_cast<int>(random() % 60);
        // Few distinct values, so that equal midpoints and equal receivers meet.
        const int spread = line % 2 == 0 ? 6 : 1000;
        for (int k = 0; k < n; ++k) {
            ClassCmpPoint p;
            p.coordinateX = static_cast<double>(random() % spread) / 2;
            p.channelCoordinateX = static_cast<double>(random() % spread);
            // Each point's file index is its original position k, so comparing file indices checks
            // where equal keys end up, not only the sorted keys.
            p.shotX = static_cast<double>(k);
            p.addTrace(k, 1);
            points.push_back(p);
        }
        CmpPoints expected = points;
        // exchangeSortCmpPoints is the reference; sortCmpPoints2 must give the same order, ties
        // included.
        exchangeSortCmpPoints(expected);
        sortCmpPoints2(points);
        ASSERT_EQ(points.size(), expected.size());
        for (size_t k = 0; k < points.size(); ++k)
            ASSERT_EQ(points[k].fileIndex(), expected[k].fileIndex()) << "line " << line << " position " << k;
    }
}

TEST_F(CmpPointsTest, CompatibilityWithTheFirstShot) {
    classReflection survey;
    // An empty survey accepts any sampling rate and sample count.
    EXPECT_TRUE(areCompatibleToReflectSettings(123, 45, survey));
    // The Shot fields here are shot X, receivers, samples (empty, so filled by the fixture), sps
    // 1000 and 8 samples. From now on only 1000 and 8 are accepted.
    survey.addFileToUse(writeShot("a.orv", {0, {2}, {}, 1000, 8}));
    EXPECT_TRUE(areCompatibleToReflectSettings(1000, 8, survey));
    EXPECT_FALSE(areCompatibleToReflectSettings(2000, 8, survey));
    EXPECT_FALSE(areCompatibleToReflectSettings(1000, 9, survey));
    classReflection lost;
    lost.addFileToUse(path("missing.orv"));
    // A survey whose first file cannot be read accepts nothing.
    EXPECT_FALSE(areCompatibleToReflectSettings(1000, 8, lost));
}

class GatherWriterTest : public ReflectionFixture {
protected:
    // Shots A and C repeat one geometry, B lies 2 m further: midpoints 0.5,
    // 1.5 (fold 2) and 2.5.
    QStringList survey() {
        // Shot fields: shot X, receiver Xs, per-channel samples, sps and sample count. A and C
        // give midpoints 0.5 and 1.5; B, with its shot at 2, gives 1.5 and 2.5.
        Shot a{0, {1, 3}, {{3, -5}, {1, kMax}}, 1000, 2};
        Shot b{2, {1, 3}, {{10, kMin}, {7, 8}}, 1000, 2};
        Shot c{0, {1, 3}, {{4, -6}, {2, kMax}}, 1000, 2};
        return {writeShot("A.orv", a), writeShot("B.orv", b), writeShot("C.orv", c)};
    }
};

TEST_F(GatherWriterTest, WritesTheHandComputedGathers) {
    const QStringList shots = survey();
    ClassElaborationProgress progress;
    const GatherResult result = createCMPWaveform3(shots, getCmps2(shots, nullptr), true, &progress);
    ASSERT_EQ(result.names, QStringList({path("CMPStacking_000.500.orv"), path("CMPStacking_001.500.orv"),
                                         path("CMPStacking_002.500.orv")}));
    EXPECT_TRUE(result.failed.isEmpty());
    EXPECT_TRUE(result.duplicates.isEmpty());

    struct Channel {
        QString receiver, inverted, channelShot;
        std::vector<int32_t> samples;
    };
    // At 1.5, B's receiver 1 lies before its shot at 2, so its trace is inverted: -(-2147483648)
    // does not fit and becomes kMax. The receiver at 1 comes before the receiver at 3.
    const std::vector<std::vector<Channel>> expected = {
        {{"1", "No", "0", {4, -6}}},                                  // mean of 3,4 and -5,-6, halves to even
        {{"1", "Si", "2", {-10, kMax}}, {"3", "No", "0", {2, kMax}}}, // negated; then 1.5 -> 2
        {{"3", "No", "2", {7, 8}}},
    };
    const QStringList shotTexts = {" .5", " 1.5", " 2.5"};
    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        auto gather = read(result.names[g]);
        EXPECT_TRUE(gather->isCmpStackingType());
        EXPECT_EQ(gather->shotX(), shotTexts[g]);
        EXPECT_EQ(gather->shotY(), QStringLiteral("0"));
        EXPECT_EQ(gather->sps(), 1000);
        EXPECT_EQ(gather->NumeroCampioni(), 2);
        // The date is taken from the shots, which the fixture writes as 01/02/2024.
        EXPECT_EQ(gather->Data(), QStringLiteral("01/02/2024"));
        ASSERT_EQ(gather->numerocanali(), static_cast<int16_t>(expected[g].size()));
        for (int16_t ch = 1; ch <= gather->numerocanali(); ++ch) {
            const Channel &e = expected[g][static_cast<size_t>(ch - 1)];
            EXPECT_EQ(gather->CoordinataX(ch), e.receiver);
            EXPECT_EQ(gather->CoordinataY(ch), QStringLiteral("0"));
            EXPECT_EQ(gather->invertito(ch), e.inverted);
            EXPECT_EQ(gather->channelShotX(ch), e.channelShot);
            EXPECT_EQ(gather->getChannelSamples(ch), e.samples);
        }
    }
}

// Shot at 0 with one receiver at +2 (right) or -2 (left); left traces are negated. For example {3,
// 4} averages to 3.5 and rounds to 4, giving -4 on the left, while {2, 3} gives 2.5, which rounds
// to 2. The kMin cases clamp to kMax when negated, and kMax pairs stay at kMax.
TEST_F(GatherWriterTest, MeansRoundHalvesToEvenAndStayWithin32Bits) {
    struct Case {
        std::vector<int32_t> traces;
        bool right;
        int32_t mean;
    } cases[] = {
        {{3, 4}, true, 4},
        {{3, 4}, false, -4},
        {{1, 2}, true, 2},
        {{2, 3}, true, 2},
        {{-3, -4}, true, -4},
        {{kMin}, false, kMax},
        {{kMin, kMin}, false, kMax},
        {{kMax, kMax}, true, kMax},
        {{kMin, kMin, kMin}, true, kMin},
        {{5}, true, 5},
    };
    int k = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(k);
        // Each case in its own folder: its gather must not find another's.
        const QString folder = path(QStringLiteral("case%1").arg(k));
        QDir().mkpath(folder);
        QStringList shots;
        for (size_t j = 0; j < c.traces.size(); ++j)
            shots << writeShot(QStringLiteral("s%1.orv").arg(j),
                               {0, {c.right ? 2.0 : -2.0}, {{c.traces[j]}}, 1000, 1}, folder);
        // With write false the names are still returned, but no file is created; the second call
        // writes.
        const GatherResult r = createCMPWaveform3(shots, getCmps2(shots, nullptr), false, nullptr);
        ASSERT_EQ(r.names.size(), 1);
        EXPECT_FALSE(QFileInfo::exists(r.names[0])); // nothing written without write
        const GatherResult w = createCMPWaveform3(shots, getCmps2(shots, nullptr), true, nullptr);
        EXPECT_EQ(read(w.names[0])->getChannelSamples(1), std::vector<int32_t>{c.mean});
        ++k;
    }
}

// Only midpoint 1.5 is kept. A file already holding other bytes under its name is replaced by a
// readable two-channel gather.
TEST_F(GatherWriterTest, OneChosenCmpAndAReplacedGather) {
    const QStringList shots = survey();
    CmpPoints points = getCmps2(shots, nullptr);
    std::erase_if(points, [](const ClassCmpPoint &p) { return p.coordinateX != 1.5; });
    QFile old(path("CMPStacking_001.500.orv"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    const GatherResult r = createCMPWaveform3(shots, points, true, nullptr);
    ASSERT_EQ(r.names, QStringList{path("CMPStacking_001.500.orv")});
    EXPECT_EQ(read(r.names[0])->numerocanali(), 2);
}

// The crowded midpoint's gather is named 0 and the lone trace's is named 101. When the crowded
// gather does not fit, it is listed in tooLarge only, it is not written and no dialog appears,
// while the other gather is still written.
TEST_F(GatherWriterTest, AMidpointOfMoreTracesThanOneRecordingHoldsIsNamedAndTheOthersAreWritten) {
    struct Case {
        const char *name;
        int traces;
        bool recorded, fits;
    } cases[] = {
        {"20 recorded traces", 20, true, true},
        {"270 recorded traces: a header larger than the file's", 270, true, false},
        {"32770 traces: more than the channel count holds", 32770, false, false},
    };
    int k = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = path(QStringLiteral("crowd%1").arg(++k));
        QDir().mkpath(folder);
        const QStringList shots = testsupport::writeCrowdedMidpoint(folder, c.traces, c.recorded);
        ASSERT_FALSE(shots.isEmpty());
        const GatherResult r = createCMPWaveform3(shots, getCmps2(shots, nullptr), true, nullptr);
        const QString crowd = folder + QLatin1Char('/') + gatherFileName(0);
        const QString apart = folder + QLatin1Char('/') + gatherFileName(101);
        EXPECT_TRUE(r.failed.isEmpty());
        EXPECT_TRUE(r.duplicates.isEmpty());
        EXPECT_EQ(r.names, c.fits ? QStringList({crowd, apart}) : QStringList{apart});
        EXPECT_EQ(r.tooLarge, c.fits ? QStringList() : QStringList{crowd});
        EXPECT_EQ(QFileInfo::exists(crowd), c.fits);
        ASSERT_TRUE(QFileInfo::exists(apart));
        EXPECT_EQ(read(apart)->numerocanali(), 1);
        if (c.fits)
            EXPECT_EQ(read(crowd)->numerocanali(), c.traces);
        EXPECT_TRUE(dialogs.shown().empty());
    }
}

// A minus sign goes before the padded digits, and more than three integer digits are kept when
// needed.
TEST_F(GatherWriterTest, FileNamesOfTheMidpoints) {
    EXPECT_EQ(gatherFileName(12.5), QStringLiteral("CMPStacking_012.500.orv"));
    EXPECT_EQ(gatherFileName(-3.25), QStringLiteral("CMPStacking_-003.250.orv"));
    EXPECT_EQ(gatherFileName(1234.5), QStringLiteral("CMPStacking_1234.500.orv"));
}

TEST_F(GatherWriterTest, ShotsUnreadableOrUnlikeTheFirstAreNamedOnce) {
    const QString a = writeShot("a.orv", {0, {2}, {}, 1000, 8});
    const QString b = writeShot("b.orv", {0, {2}, {}, 2000, 8});
    const QString c = writeShot("c.orv", {0, {2}, {}, 1000, 4});
    const QString d = writeShot("d.orv", {0, {2}, {}, 1000, 8});
    // Unlike means different from the first readable shot, a (1000 sps, 8 samples). Each name is
    // listed once even when given twice, and d, which matches, is not listed.
    const ShotCheck check = checkShots({path("gone.orv"), a, b, c, b, d, path("gone.orv")});
    EXPECT_EQ(check.unreadable, QStringList{path("gone.orv")});
    EXPECT_EQ(check.unlike, QStringList({b, c}));
}

TEST_F(GatherWriterTest, TheSideOfTheShotIsJudgedOnTheMidpointGrid) {
    // Shot at 10.0004: the receiver at it, and one 0.3 mm before it, lie at or
    // before their midpoint and are turned over; one 2 m after it is not.
    const QString s = writeShot("s.orv", {10.0004, {10.0001, 10.0004, 12}, {{5}, {6}, {7}}, 1000, 1});
    const GatherResult r = createCMPWaveform3({s}, getCmps2({s}, nullptr), true, nullptr);
    ASSERT_EQ(r.names, QStringList({path("CMPStacking_010.000.orv"), path("CMPStacking_011.000.orv")}));
    auto atShot = read(r.names[0]);
    ASSERT_EQ(atShot->numerocanali(), 2);
    for (int16_t ch = 1; ch <= 2; ++ch) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(atShot->invertito(ch), QStringLiteral("Si"));
        EXPECT_EQ(atShot->getChannelSamples(ch), std::vector<int32_t>{-(4 + ch)});
    }
    auto after = read(r.names[1]);
    EXPECT_EQ(after->invertito(1), QStringLiteral("No"));
    EXPECT_EQ(after->getChannelSamples(1), std::vector<int32_t>{7});
}

TEST_F(GatherWriterTest, CountsBeyond32767TracesDoNotWrap) {
    // More traces than a 16-bit count holds (32767): the point's count must go past it without
    // wrapping.
    constexpr int kRepeats = 32770;
    const QString a = writeShot("a.orv", {0, {2}, {{3, -4}}, 1000, 2});
    ClassCmpPoint point;
    for (int i = 0; i < kRepeats; ++i)
        point.addTrace(i, 1);
    point.coordinateX = 1;
    point.channelCoordinateX = 2;
    EXPECT_EQ(point.getNumberOfChannels(), kRepeats);
    const QStringList shots(kRepeats, a);
    const GatherResult r = createCMPWaveform3(shots, {point}, true, nullptr);
    ASSERT_EQ(r.names.size(), 1);
    // All 32770 traces are the same channel, so their mean equals that trace.
    EXPECT_EQ(read(r.names[0])->getChannelSamples(1), std::vector<int32_t>({3, -4}));

    // The survey counts them all, and its first shot still decides what fits.
    classReflection survey;
    for (int i = 0; i < kRepeats; ++i)
        survey.addFileToUse(a);
    EXPECT_EQ(survey.getFileNumber(), kRepeats);
    EXPECT_FALSE(areCompatibleToReflectSettings(2000, 2, survey));
    EXPECT_TRUE(areCompatibleToReflectSettings(1000, 2, survey));
}

} // namespace
