// The depth step: layers under the three laws, the refusals in their order,
// the depth trace, the report's analysis data, the steps it records and the
// hand-over to the velocity-depth window.

#include "ZulAnalysis.h"

#include "ClassReport.h"
#include "CurrentReport.h"
#include "DepthModel.h"
#include "DialogService.h"
#include "FormDepth.h"
#include "WhenShown.h"
#include "ZulFixture.h"

#include <QTest>
#include <numeric>

namespace {
using Law = ZulAnalysis::VelocityLaw;

// Adds to ZulFixture a recording with a single spike and a helper for picks; TearDown clears the
// current report before the base teardown, so a report renewed by one test cannot reach the next.
class ZulAnalysisDepthTest : public ZulFixture {
protected:
    void TearDown() override {
        CurrentReport::clear();
        ZulFixture::TearDown();
    }
    // A recording whose channel 1 is silent but for one sample, so that the
    // depth trace shows where that sample lands.
    ZulAnalysis &openWithSpike(int32_t sample, int32_t value) {
        shot = makeShot(Shot(), home.file(QStringLiteral("spike.orv")));
        for (int32_t i = 0; i < shot->NumeroCampioni(); ++i)
            shot->setCampione(1, i, i == sample ? value : 0);
        shot->calcola_riferimenti();
        viewerView = std::make_unique<ClassOrvanoGraphic>();
        viewerView->initializeGlobalParameters(true, true, true, false, 0);
        viewerView->initArrays(3);
        return open();
    }
    // Each pick is bounded by the whole recording length and must be accepted, with a row above 0;
    // ASSERT_GT returns only from this helper, so a refused pick fails the test without stopping
    // the caller.
    static void addPicks(ZulAnalysis &m, std::initializer_list<std::pair<double, QString>> picks) {
        for (const auto &[t, v] : picks)
            ASSERT_GT(m.addNewPick(t, v, true, m.recordingLength()), 0);
    }
};

// Keeps each layer's start time and velocity, so whole layer lists compare with == or pair by
// pair.
std::vector<std::pair<double, double>> layersOf(const std::vector<ClassNormalMoveOut> &nmos) {
    std::vector<std::pair<double, double>> out;
    for (const ClassNormalMoveOut &n : nmos)
        out.emplace_back(n.time0(), n.velocity());
    return out;
}
} // namespace

// Picks at 0.1 and 0.3 s over the 1 s recording. A constant law gives 2000 at both; a linear law
// from 1000 to 3000 gives 1000 + 0.1 x 2000 = 1200 and 1000 + 0.3 x 2000 = 1600; reversed it gives
// 3000 - 0.1 x 2000 = 2800 and 2400; type 3 takes each pick's own text, so "2200 m/s" reads as
// 2200 and the constant box's 9 goes unused.
TEST_F(ZulAnalysisDepthTest, LayersOfTheThreeLaws) {
    auto &m = open();
    addPicks(m, {{0.1, QStringLiteral("1500.5")}, {0.3, QStringLiteral("2200 m/s")}});
    struct Case {
        Law law;
        std::vector<std::pair<double, double>> layers;
    } cases[] = {
        {Law{1, QStringLiteral("2000"), {}, {}}, {{0.1, 2000}, {0.3, 2000}}},
        {Law{2, {}, QStringLiteral("1000"), QStringLiteral("3000")}, {{0.1, 1200}, {0.3, 1600}}},
        // Minimum above maximum: the velocity falls with time.
        {Law{2, {}, QStringLiteral("3000"), QStringLiteral("1000")}, {{0.1, 2800}, {0.3, 2400}}},
        {Law{3, QStringLiteral("9"), {}, {}}, {{0.1, 1500.5}, {0.3, 2200}}},
    };
    for (const Case &c : cases) {
        const auto layers = layersOf(m.layers(c.law));
        ASSERT_EQ(layers.size(), c.layers.size());
        for (size_t i = 0; i < layers.size(); ++i) {
            EXPECT_DOUBLE_EQ(layers[i].first, c.layers[i].first);
            // Velocities interpolated by the linear law are compared within 1e-9 rather than
            // exactly.
            EXPECT_NEAR(layers[i].second, c.layers[i].second, 1e-9);
        }
    }
}

TEST_F(ZulAnalysisDepthTest, TheWorkedExampleLandsASampleAtItsDepth) {
    // A sample at 0.2 s under picks at 0.1 and 0.3 s and 2000 m/s lies at
    // 100 + (0.2 - 0.1) x 2000 / 2 = 200 m; the whole model reaches 1000 m.
    auto &m = openWithSpike(200, 7);
    addPicks(m, {{0.1, QString()}, {0.3, QString()}});
    m.setVelocityLaw(Law{1, QStringLiteral("2000"), {}, {}});
    // prepareDepth builds the hand-over without opening the velocity-depth window; its
    // graphicDepth has one bin per metre, here 0 to 1000.
    const auto handOver = m.prepareDepth();
    ASSERT_TRUE(handOver);
    ASSERT_EQ(handOver->graphicDepth.size(), 1001u);
    // The expected value comes from the positive recording, not the working copy, because the
    // depth trace is built from the reflected samples; the spike of 7 must stay non-zero there.
    const int32_t reflected = m.positiveFile().getChannelSamples(1)[200];
    EXPECT_NE(reflected, 0);
    // Only bin 200 carries the spike; every other bin must be exactly 0.
    for (size_t d = 0; d < handOver->graphicDepth.size(); ++d)
        EXPECT_EQ(handOver->graphicDepth[d], d == 200 ? reflected : 0.0) << d;
    EXPECT_EQ(layersOf(*handOver->nmos), (std::vector<std::pair<double, double>>{{0.1, 2000}, {0.3, 2000}}));
    // samplingTimeLen carries the recording length, 1.0 s here, and velocityType the law's type; a
    // successful step shows no box.
    EXPECT_DOUBLE_EQ(handOver->samplingTimeLen, 1.0);
    EXPECT_EQ(handOver->velocityType, 1);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ZulAnalysisDepthTest, ASinglePickReachesTheWholeRecordingAtItsVelocity) {
    auto &m = open();
    addPicks(m, {{0.4, QString()}});
    m.setVelocityLaw(Law{1, QStringLiteral("2000"), {}, {}});
    const auto handOver = m.prepareDepth();
    ASSERT_TRUE(handOver);
    EXPECT_EQ(handOver->graphicDepth.size(), 1001u); // 0 .. L x v / 2 = 1000 m
    // Every sample of channel 1 of the positive recording lands in a bin.
    const std::vector<int32_t> channel = m.positiveFile().getChannelSamples(1);
    // Equal totals show that no amplitude of channel 1 is lost or counted twice when samples are
    // spread over the depth bins.
    EXPECT_EQ(std::accumulate(handOver->graphicDepth.begin(), handOver->graphicDepth.end(), 0.0),
              std::accumulate(channel.begin(), channel.end(), 0.0));
}

// Each case passes every earlier check, so its message is the first one met: a pick before the
// type, the type before the values. A linear law from -1000 to 3000 is -600 at 0.1 s; a constant
// of 910100 m/s over 1 s reaches 455050 m.
TEST_F(ZulAnalysisDepthTest, RefusalsComeInOrderAndRecordNothing) {
    struct Case {
        const char *name;
        std::vector<std::pair<double, QString>> picks;
        Law law;
        QString message;
    } cases[] = {
        {"no pick comes first", {}, Law{0, {}, {}, {}}, QStringLiteral("None Pick set")},
        {"then no type",
         {{0.1, {}}},
         Law{0, QStringLiteral("1"), {}, {}},
         QStringLiteral("Velocity type not set")},
        {"an empty constant",
         {{0.1, {}}},
         Law{1, {}, QStringLiteral("5"), QStringLiteral("5")},
         QStringLiteral("Velocity values not set")},
        {"a linear law from 0",
         {{0.1, {}}},
         Law{2, QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("3000")},
         QStringLiteral("Velocity values not set")},
        {"a pick without velocity",
         {{0.1, QStringLiteral("1500")}, {0.2, {}}},
         Law{3, QStringLiteral("5"), {}, {}},
         QStringLiteral("Velocity values not set")},
        {"a velocity that is not a number",
         {{0.1, QStringLiteral("fast")}},
         Law{3, {}, {}, {}},
         QStringLiteral("Velocity values not set")},
        {"a negative constant",
         {{0.1, {}}},
         Law{1, QStringLiteral("-2000"), {}, {}},
         QStringLiteral("Velocity values not set")},
        {"a negative pick velocity",
         {{0.1, QStringLiteral("1500")}, {0.2, QStringLiteral("-5")}},
         Law{3, {}, {}, {}},
         QStringLiteral("Velocity values not set")},
        {"a linear law crossing zero",
         {{0.1, {}}, {0.3, {}}},
         Law{2, {}, QStringLiteral("-1000"), QStringLiteral("3000")},
         QStringLiteral("Velocity values not set")},
        {"a model too deep to convert",
         {{0.1, {}}},
         Law{1, QStringLiteral("1e9"), {}, {}},
         QStringLiteral("Velocity values not set")},
        {"a model 455 km deep, its velocity a digit too long",
         {{0.1, {}}},
         Law{1, QStringLiteral("910100"), {}, {}},
         QStringLiteral("Velocity values not set")},
    };
    // Each case opens a new analysis, renews the current report and puts in an opener that only
    // sets a flag; a refused depth() must show exactly one exclamation box and leave the window
    // unopened, the step at 0 and the report without layers.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto &m = open();
        for (const auto &[t, v] : c.picks)
            m.addNewPick(t, v, true, 1.0);
        m.setVelocityLaw(c.law);
        const std::shared_ptr<ClassReport> report = CurrentReport::renew();
        bool opened = false;
        m.setDepthWindowOpener(
            [&](const ZulAnalysis::DepthHandOver &, ZulAnalysis &, QWidget *) { opened = true; });
        dialogs.clear();
        EXPECT_FALSE(m.depth());
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, c.message);
        EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbOKOnly | Dialogs::vbExclamation);
        EXPECT_FALSE(opened);
        EXPECT_EQ(m.currentStep(), 0);
        EXPECT_EQ(report->nmos(), nullptr);
    }
    // Language 1 gives the Italian message; prepareDepth refuses as depth() does.
    auto &italian = open(1);
    italian.addNewPick(0.1, QString(), true, 1.0);
    italian.setVelocityType(0);
    dialogs.clear();
    EXPECT_FALSE(italian.prepareDepth());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Il tipo di velocità non è impostata")});
}

TEST_F(ZulAnalysisDepthTest, FillsTheReportAndRecordsPicksAndVelocityOnce) {
    auto &m = open();
    addPicks(m, {{0.1, QString()}, {0.3, QString()}});
    m.setVelocityLaw(Law{2, QStringLiteral("7"), QStringLiteral("1000"), QStringLiteral("3000")});
    // The IAGC step comes first so the recorded text shows Picks and Velocity after it; pressing
    // twice must not record them again, and picks without velocity are written as ".1;; 1".
    ASSERT_TRUE(m.applyIagc(60));
    const std::shared_ptr<ClassReport> report = CurrentReport::renew();
    for (int press = 0; press < 2; ++press)
        ASSERT_TRUE(m.prepareDepth());
    EXPECT_EQ(m.appliedFunctions(),
              QStringLiteral("IAGC; 60\r\nPicks; .1;; 1; .3;; 1\r\nVelocity; 2; 7; 1000; 3000\r\n"));

    ASSERT_NE(report->nmos(), nullptr);
    EXPECT_EQ(layersOf(*report->nmos()), (std::vector<std::pair<double, double>>{{0.1, 1200}, {0.3, 1600}}));
    EXPECT_EQ(report->muting(), std::vector<int32_t>{0});
    // The report's original is the shot the viewer holds, its processed file the positive
    // recording.
    EXPECT_EQ(report->fileOrvanoOriginal()->campioni(), shot->campioni());
    EXPECT_EQ(report->fileOrvanoProcessed()->campioni(), m.positiveFile().campioni());
    ASSERT_NE(report->graphicOrvano(), nullptr);
    // The report gets a view object of its own, not the analysis' view.
    EXPECT_NE(report->graphicOrvano().get(), &m.view());

    // Without a report the step goes on.
    CurrentReport::clear();
    EXPECT_TRUE(m.prepareDepth());
}

TEST_F(ZulAnalysisDepthTest, AFullHistoryWarnsTwiceAndStillHandsOver) {
    auto &m = open();
    // Twenty IAGC steps fill the history, so the Picks and Velocity steps prepareDepth tries to
    // record are each refused with a box, two in all, while the hand-over is still returned.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(m.applyIagc(10 + i));
    addPicks(m, {{0.5, QString()}});
    m.setVelocityLaw(Law{1, QStringLiteral("1800"), {}, {}});
    dialogs.clear();
    EXPECT_TRUE(m.prepareDepth());
    EXPECT_EQ(dialogs.messageTexts(), QStringList(2, QStringLiteral("I can't apply new functions.")));
}

TEST_F(ZulAnalysisDepthTest, OpensTheVelocityDepthWindowUntilItCloses) {
    auto &m = open();
    addPicks(m, {{0.1, QStringLiteral("1500")}, {0.3, QStringLiteral("1900")}});
    m.setVelocityLaw(Law{2, {}, QStringLiteral("1000"), QStringLiteral("3000")});
    QObject owner;
    bool shown = false;
    int16_t velocityType = 0;
    size_t layers = 0;
    QString workFolder;
    // whenShown runs as the form appears, reads its model and closes it, which lets depth()
    // return; the model must carry the linear type, both layers and the recording's folder.
    testsupport::whenShown<FormZULDepth>(&owner, [&](FormZULDepth *w) {
        shown = true;
        velocityType = w->model().velocityType();
        layers = w->model().nmos().size();
        workFolder = w->model().workFolder();
        w->close();
    });
    EXPECT_TRUE(m.depth());
    EXPECT_TRUE(shown);
    EXPECT_EQ(velocityType, 2);
    EXPECT_EQ(layers, 2u);
    EXPECT_EQ(workFolder, m.recordingFolder());
    // The view settings stay the analysis' own.
    EXPECT_EQ(m.currentStep(), 2);
}
