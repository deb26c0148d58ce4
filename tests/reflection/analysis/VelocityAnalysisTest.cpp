// The headless parts of velocity analysis in the reflection window: the
// spectrum settings and their file, the picks' file behind Store and Recall,
// picking points on the spectrum picture, and the stacked trace.

#include "AnalysisFixture.h"
#include "ClassVelocitySpectraParameters.h"
#include "ModuleNormalMoveOut.h"
#include "WriteTargets.h"

#include <QFile>
#include <QFileInfo>
#include <limits>

namespace {

// Text a fresh parameter set produces: CRLF line ends, Version first and then the keys in
// alphabetical order, a blank after each equals sign, and fractions without a leading zero
// (".001"). It serves both as the expected output of toString and as input that must read back to
// the defaults.
const QString kDefaults = QStringLiteral("Version= 1\r\nAbs= 0\r\nHighest= 5000\r\nLowest= 100\r\nMode= 0\r\n"
                                         "Time step= .001\r\nVelocity step= 100\r\nWindow time= 0\r\n");

// Returns "<missing>" when the file cannot be opened, so a comparison against expected contents
// fails with a visible value instead of quietly matching an empty file.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Replaces the file with exactly these bytes, so the tests control line endings and key order.
void writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The seven values a parameter set exposes. Its defaults equal those in kDefaults, so a case like
// {.highest = 3000} lists only what differs from the defaults.
struct Settings {
    int mode = 0;
    bool abs = false;
    double timeStep = 0.001;
    int highest = 5000, lowest = 100, step = 100;
    double window = 0;
};

// The braces fill Settings in field order, so the getters must stay in the order mode, abs,
// timeStep, highest, lowest, step, window.
Settings settingsOf(const ClassVelocitySpectraParameters &p) {
    return {p.mode(),
            p.doUseAbsValue(),
            p.timeStep(),
            p.velocityHighestRange(),
            p.velocityLowestRange(),
            p.velocityStepRange(),
            p.windowTime()};
}

// Compares field by field with exact equality, doubles included, and tags every failure with the
// case name so a table row can be found.
void expectSettings(const ClassVelocitySpectraParameters &p, const Settings &e, const char *name) {
    const Settings a = settingsOf(p);
    EXPECT_EQ(a.mode, e.mode) << name;
    EXPECT_EQ(a.abs, e.abs) << name;
    EXPECT_EQ(a.timeStep, e.timeStep) << name;
    EXPECT_EQ(a.highest, e.highest) << name;
    EXPECT_EQ(a.lowest, e.lowest) << name;
    EXPECT_EQ(a.step, e.step) << name;
    EXPECT_EQ(a.window, e.window) << name;
}

} // namespace

TEST(VelocitySpectraSettings, TextAndDefaults) {
    ClassVelocitySpectraParameters p;
    EXPECT_EQ(p.toString(), kDefaults);
    // The resulting text shows the argument order: mode 2, window .025, lowest 0, highest 500,
    // step 5, abs true, time step .005.
    p.initialize(2, 0.025, 0, 500, 5, true, 0.005);
    EXPECT_EQ(p.toString(), QStringLiteral("Version= 1\r\nAbs= 1\r\nHighest= 500\r\nLowest= 0\r\nMode= 2\r\n"
                                           "Time step= .005\r\nVelocity step= 5\r\nWindow time= .025\r\n"));
    // Reading the written text back must give an equal parameter set, which makes toString and
    // initializeWithString inverses for valid values.
    ClassVelocitySpectraParameters back;
    back.initializeWithString(p.toString());
    EXPECT_EQ(back, p);
    // initialize itself checks nothing.
    p.initialize(7, -1, 900, 100, 0, false, 0);
    EXPECT_EQ(p.velocityStepRange(), 0);
    EXPECT_EQ(p.mode(), 7);
}

TEST(VelocitySpectraSettings, ReadingAndRepairs) {
    struct Case {
        const char *name;
        QString text;
        Settings expected;
    };
    // Highlights: keys are case-sensitive and must touch the equals sign; only CRLF ends a line,
    // so "Highest=3000\nLowest=200" keeps lowest at 100. A bad value falls back to its own
    // default: lowest -100 becomes 100 while highest 3000 stays. Highest 50 reverts to 5000
    // because it is not above the default lowest of 100. A time step must round to at least 1 ms,
    // so .0004 is rejected and .0006 is kept as given.
    const std::vector<Case> cases{
        {"empty text gives the defaults", QString(), {}},
        {"defaults read back", kDefaults, {}},
        {"abs 2 is true", QStringLiteral("Abs=2"), {.abs = true}},
        {"abs -1 is true", QStringLiteral("Abs=-1"), {.abs = true}},
        {"abs not a number is false", QStringLiteral("Abs=yes"), {}},
        {"key in lower case ignored", QStringLiteral("abs=1\r\nmode=2"), {}},
        {"blank before the equals sign ignored", QStringLiteral("Mode =2"), {}},
        {"value with a further equals sign", QStringLiteral("Mode=2=3"), {.mode = 2}},
        {"other modes are kept", QStringLiteral("Mode=1"), {.mode = 1}},
        {"mode rounds half to even", QStringLiteral("Mode=2.5"), {.mode = 2}},
        {"any order, the last repeated key wins",
         QStringLiteral("Window time=.01\r\nHighest=3000\r\nLowest=0\r\nHighest=2000\r\nVelocity step=25"),
         {.highest = 2000, .lowest = 0, .step = 25, .window = 0.01}},
        {"velocities round half to even",
         QStringLiteral("Highest=2500.5\r\nLowest=100.5\r\nVelocity step=10.5"),
         {.highest = 2500, .lowest = 100, .step = 10}},
        {"line without an equals sign changes nothing",
         QStringLiteral("Highest=3000\r\nHighest\r\n"),
         {.highest = 3000}},
        {"bare line feeds do not split lines", QStringLiteral("Highest=3000\nLowest=200"), {.highest = 3000}},
        // Values the computation cannot use read as their defaults.
        {"velocity step 0", QStringLiteral("Velocity step=0"), {}},
        {"velocity step negative", QStringLiteral("Velocity step=-5"), {}},
        {"velocity step rounding to 0", QStringLiteral("Velocity step=.4"), {}},
        {"time step 0", QStringLiteral("Time step=0"), {}},
        {"time step under half a millisecond", QStringLiteral("Time step=.0004"), {}},
        {"time step rounding to 1 ms is kept", QStringLiteral("Time step=.0006"), {.timeStep = 0.0006}},
        {"time step negative", QStringLiteral("Time step=-.002"), {}},
        {"window time negative", QStringLiteral("Window time=-.01"), {}},
        {"lowest negative", QStringLiteral("Lowest=-100\r\nHighest=3000"), {.highest = 3000}},
        {"highest negative", QStringLiteral("Highest=-1"), {}},
        {"lowest equal to highest", QStringLiteral("Lowest=500\r\nHighest=500"), {}},
        {"lowest above highest", QStringLiteral("Lowest=400\r\nHighest=300\r\nVelocity step=5"), {.step = 5}},
        {"default lowest above a small highest", QStringLiteral("Highest=50"), {}},
        {"beyond 16 bits", QStringLiteral("Highest=40000\r\nVelocity step=99999"), {}},
        {"mode beyond 32 bits", QStringLiteral("Mode=1e12"), {}},
    };
    // Every case starts from non-default values, so a key absent from the text must still end at
    // its default and not at the earlier value.
    for (const Case &c : cases) {
        ClassVelocitySpectraParameters p;
        p.initialize(2, 0.02, 300, 400, 5, true, 0.009); // all replaced by the reading
        p.initializeWithString(c.text);
        expectSettings(p, c.expected, c.name);
    }
}

TEST_F(AnalysisFixture, SpectrumSettingsFileIsReadAdoptedAndRewritten) {
    const QString file = home.file(QStringLiteral("Velocity spectra.ini"));
    // Velocity step 0 cannot be used, so opening reads it as the default of 100 and keeps highest
    // 3000 and mode 2.
    writeAll(file, "Highest=3000\r\nVelocity step=0\r\nMode=2\r\n");
    auto &m = open();
    EXPECT_EQ(ReflectionAnalysisModel::spectrumParametersFileName(), file);
    expectSettings(m.spectrumParameters(), {.mode = 2, .highest = 3000}, "read when opened");
    EXPECT_EQ(readAll(file), QByteArray("Highest=3000\r\nVelocity step=0\r\nMode=2\r\n")); // not rewritten
    // The repaired step is told, with the file.
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_EQ(dialogs.messageTexts()[0],
              QStringLiteral(
                  "Some velocity spectrum settings could not be used; their defaults replace them:\r\n") +
                  QDir::toNativeSeparators(file));
    dialogs.clear();

    ClassVelocitySpectraParameters chosen;
    chosen.initialize(0, 0.01, 0, 2000, 10, true, 0.002);
    // Turning the flag off first shows that adopting turns it back on.
    m.setSpectrumToCompute(false);
    ASSERT_TRUE(m.adoptSpectrumParameters(chosen));
    EXPECT_EQ(m.spectrumParameters(), chosen);
    EXPECT_TRUE(m.isSpectrumToCompute());
    // Adopting writes the new set to the file as the Latin-1 form of toString.
    EXPECT_EQ(readAll(file), chosen.toString().toLatin1());
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());

    // A failed write says so and keeps the old file.
    ASSERT_TRUE(testsupport::WriteTargets::makeReadOnly(file));
    ClassVelocitySpectraParameters other;
    other.initialize(2, 0, 100, 4000, 50, false, 0.001);
    EXPECT_FALSE(m.adoptSpectrumParameters(other));
    testsupport::WriteTargets::makeWritable(file);
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts().front().contains(QStringLiteral("Velocity spectra.ini")))
        << dialogs.messageTexts().front().toStdString();
    EXPECT_EQ(readAll(file), chosen.toString().toLatin1());

    // Nothing is taken over while the NMO correction is applied.
    ASSERT_EQ(m.addNewNmo(0.1, 1500), 1);
    ASSERT_TRUE(m.applyNmoCorrection());
    const ClassVelocitySpectraParameters before = m.spectrumParameters();
    dialogs.clear();
    EXPECT_FALSE(m.adoptSpectrumParameters(chosen));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("NMO correction already applied.")});
    EXPECT_EQ(m.spectrumParameters(), before);
}

TEST_F(AnalysisFixture, NmoStoreAndRecallGoThroughThePickFile) {
    auto &m = open();
    const QString file = home.file(QStringLiteral("NMOs.ini"));
    // addNewNmo returns the pick's 1-based place in time order: 0.1 s goes before 0.25 s, so both
    // calls return 1; later 0.3 s returns 3; -1 marks a time beyond the record.
    ASSERT_EQ(m.addNewNmo(0.25, 1500), 1);
    ASSERT_EQ(m.addNewNmo(0.1, 2000), 1);
    EXPECT_EQ(m.addNewNmo(0.5001, 1800), -1); // beyond the 0.5 s record
    ASSERT_TRUE(m.storeNmos());
    EXPECT_EQ(dialogs.messageTexts().last(), QStringLiteral("NMO(s) stored."));
    // The stored file lists the picks sorted by time, one [NMO] section each, whatever order they
    // were added in.
    EXPECT_EQ(readAll(file), QByteArray("Version=1\r\n[NMO]\r\nTime0= .1\r\nVelocity= 2000\r\n"
                                        "[NMO]\r\nTime0= .25\r\nVelocity= 1500\r\n"));

    // A failed store shows the file error, not the success text, and keeps the file.
    ASSERT_EQ(m.addNewNmo(0.3, 1700), 3);
    ASSERT_TRUE(testsupport::WriteTargets::makeReadOnly(file));
    dialogs.clear();
    EXPECT_FALSE(m.storeNmos());
    testsupport::WriteTargets::makeWritable(file);
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_NE(dialogs.messageTexts().front(), QStringLiteral("NMO(s) stored."));
    EXPECT_TRUE(dialogs.messageTexts().front().contains(QStringLiteral("NMOs.ini")));
    // The read-only file still holds the two earlier picks, not the three now set.
    EXPECT_EQ(ModuleNormalMoveOut::loadNmos().size(), 2u);

    // Recall feeds each stored pick through the bound and the order again; one
    // beyond the record is named and not recalled.
    writeAll(file, "[NMO]\r\nTime0=.4\r\nVelocity=1600\r\n[NMO]\r\nTime0=9\r\nVelocity=1\r\n"
                   "[NMO]\r\nTime0=.2\r\nVelocity=1900\r\n");
    dialogs.clear();
    // Queued answers are used in order: OK for the list of rejected picks, then No for keeping the
    // picks already set.
    dialogs.answerMessage(Dialogs::vbOK);
    dialogs.answerMessage(Dialogs::vbNo); // do not keep the picks set
    ASSERT_TRUE(m.recallNmos());
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(
        dialogs.shown()[0].text,
        QStringLiteral("These stored NMO picks lie outside the picking limits and were not recalled:\r\n"
                       "Time0=9 Velocity=1"));
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("You recall 2 NMO(s).\r\nYou have set 3 NMO(s).\r\n"
                                                      "Do you want preserve it(them)?"));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("NMO Setup"));
    EXPECT_EQ(dialogs.shown()[1].title, QStringLiteral("NMO Setup"));
    std::vector<std::pair<double, double>> picks;
    for (const ClassNormalMoveOut &n : m.nmoCollection())
        picks.emplace_back(n.time0(), n.velocity());
    // The recalled picks replace the three set ones and come back sorted by time.
    EXPECT_EQ(picks, (std::vector<std::pair<double, double>>{{0.2, 1900}, {0.4, 1600}}));
}

TEST_F(AnalysisFixture, NmoStoreAndRecallBoxesInItalian) {
    // Opened with 1, the model shows its boxes in Italian; storing with no pick fails with the
    // first expected text.
    auto &m = open(Gather(), 1);
    const QString file = home.file(QStringLiteral("NMOs.ini"));
    ASSERT_FALSE(m.storeNmos());
    ASSERT_EQ(m.addNewNmo(0.25, 1500), 1);
    ASSERT_TRUE(m.storeNmos());
    writeAll(file, "[NMO]\r\nTime0=.4\r\nVelocity=1600\r\n[NMO]\r\nTime0=.2\r\nVelocity=1900\r\n");
    dialogs.answerMessage(Dialogs::vbCancel); // the recall stops: the pick set stays alone
    EXPECT_FALSE(m.recallNmos());
    // A file with only the version line holds no pick, so recall fails with the "no stored" text.
    writeAll(file, "Version=1\r\n");
    EXPECT_FALSE(m.recallNmos());
    const std::vector<std::pair<QString, QString>> expected{
        {"Impostazione NMO", "Nessun NMO impostato."},
        {"Impostazione NMO", "NMO memorizzati."},
        {"Impostazione NMO", "2 NMO richiamati.\r\n1 NMO impostati.\r\nVuoi conservarli?"},
        {"Impostazione NMO", "Non ci sono NMO memorizzati."}};
    std::vector<std::pair<QString, QString>> shown;
    for (const auto &box : dialogs.shown())
        shown.emplace_back(box.title, box.text);
    EXPECT_EQ(shown, expected);
    // Cancelling the recall leaves the one pick set earlier.
    ASSERT_EQ(m.nmoCollection().size(), 1u);
    EXPECT_DOUBLE_EQ(m.nmoCollection()[0].time0(), 0.25);
}

TEST_F(AnalysisFixture, SpectrumPointsGiveTheirPick) {
    writeAll(home.file(QStringLiteral("Velocity spectra.ini")), "Lowest=0\r\nHighest=2000\r\n");
    auto &m = open(); // 500 samples at 1000 sps, the whole time window shown
    struct Case {
        double x, width;
        double velocity;
    };
    // Velocity is lowest + x/width × (highest - lowest), rounded half to even: 200/400 × 2000 =
    // 1000, 0.25 gives 1.25 → 1, 0.1 gives 0.5 → 0, 0.3 gives 1.5 → 2, 0.125 gives 0.625 → 1.
    for (const Case c : {Case{0, 400, 0}, Case{400, 400, 2000}, Case{200, 400, 1000}, Case{0.25, 400, 1},
                         Case{0.1, 400, 0}, Case{0.3, 400, 2}, Case{0.125, 400, 1}})
        EXPECT_EQ(m.getNmoVelocity(c.x, c.width), c.velocity) << c.x; // halves to even: 0.5 -> 0, 1.5 -> 2
    // Time runs down the picture; each time is cut to whole milliseconds.
    struct TimeCase {
        double y, height;
    };
    for (const TimeCase c :
         {TimeCase{0, 500}, TimeCase{250, 500}, TimeCase{499, 500}, TimeCase{333.3, 700}}) {
        // The time comes from the view's sample under y, that sample's time floored to whole
        // milliseconds; y 250 of 500 lands near 0.25 s, within 3 ms of y/height × 0.5 s.
        const double t = m.getNmoTime(10, c.y, 300, c.height);
        const int32_t sample = m.view().getSample(500, 10.0f, static_cast<float>(c.y), 300, c.height);
        EXPECT_EQ(t, std::floor(m.originalFile().getSampleTime(sample) * 1000.0) / 1000.0) << c.y;
        EXPECT_EQ(t * 1000.0, std::round(t * 1000.0)) << c.y;
        EXPECT_NEAR(t, c.y / c.height * 0.5, 0.003) << c.y;
    }
}

TEST_F(AnalysisFixture, StackedTraceIsTheChannelSumOnFourChannels) {
    struct Case {
        int channels;
        std::vector<int> fieldsOf; // the gather channel each stacked channel describes
    };
    for (const Case &c :
         {Case{12, {1, 2, 3, 4}}, Case{4, {1, 2, 3, 4}}, Case{2, {1, 2, 1, 1}}, Case{1, {1, 1, 1, 1}}}) {
        SCOPED_TRACE(c.channels);
        model.reset();
        auto &m = open(Gather{.channels = c.channels});
        const ClassFileOrvano &stacked = m.stackedFile();
        ASSERT_EQ(stacked.numerocanali(), 4);
        EXPECT_EQ(stacked.NumeroCampioni(), gather->NumeroCampioni());
        EXPECT_EQ(stacked.sps(), gather->sps());
        // The stacked file sits beside the gather, with a name ending in "_004_Proces.orv".
        EXPECT_TRUE(stacked.Nome().endsWith(QStringLiteral("_004_Proces.orv")))
            << stacked.Nome().toStdString();
        EXPECT_EQ(QFileInfo(stacked.Nome()).absolutePath(), QFileInfo(gather->Nome()).absolutePath());
        // The expected trace is the plain sample-by-sample sum of every gather channel, and each
        // of the four stacked channels must equal it.
        std::vector<int32_t> sum(static_cast<size_t>(gather->NumeroCampioni()), 0);
        for (int16_t ch = 1; ch <= c.channels; ++ch) {
            const auto s = gather->getChannelSamples(ch);
            for (size_t k = 0; k < sum.size(); ++k)
                sum[k] += s[k];
        }
        for (int16_t ch = 1; ch <= 4; ++ch) {
            EXPECT_EQ(stacked.getChannelSamples(ch), sum) << ch;
            const auto from = static_cast<int16_t>(c.fieldsOf[static_cast<size_t>(ch - 1)]);
            EXPECT_EQ(stacked.Descrizione(ch), gather->Descrizione(from)) << ch;
            EXPECT_EQ(stacked.CoordinataX(ch), gather->CoordinataX(from)) << ch;
        }
        // After a step and its undo the stack follows the processed section.
        ASSERT_TRUE(m.applyIagc(50));
        m.computeStacking();
        EXPECT_NE(m.stackedFile().getChannelSamples(1), sum);
        ASSERT_EQ(m.undo(), 0);
        m.computeStacking();
        EXPECT_EQ(m.stackedFile().getChannelSamples(4), sum);
    }
}
