// The wizard's processing: the vertical, left, right and horizontal results
// (invert and sum, overlap), the done flag saved, each fault of a source named
// with nothing written for its result, and the refusals that write nothing.
#include "DownholeFixture.h"

#include "ClassConfiguration.h"
#include "DownholeProcessing.h"
#include "ModuleDownhole.h"

#include <QFile>

namespace {

using namespace ModuleDownhole;

// Fixture with a survey of two depths (1 listed before 0) and three shot types at each; its
// recordings and survey file are written before every test.
class DownholeProcessingTest : public DownholeFixture {
protected:
    void SetUp() override {
        // Base set-up first: it creates the survey folder the recordings are written into.
        DownholeFixture::SetUp();
        s = DownholeSurvey();
        s.configuration = std::make_shared<ClassConfiguration>();
        s.workFolder = survey() + QLatin1Char('/');
        s.fileName = QStringLiteral("survey.cdh");
        s.maximumDepth = 1;
        s.step = 1;
        s.fileNameV = QStringLiteral("Vertical è.orv");
        s.fileNameH = QStringLiteral("Horizontal.orv");
        s.elaborationInvertAndSum = true;
        // Depth d, type t: channel c holds 1000 * c + k + 100 * t + 10 * d.
        for (int d : {1, 0})
            for (int16_t t = 0; t < 3; ++t) {
                const QString name = QStringLiteral("d%1t%2.orv").arg(d).arg(t);
                // Each sample tells its source: channel 2, sample 0 of depth 1, type 1 holds 2000
                // + 0 + 100 + 10 = 2110; every channel's Z is minus the depth.
                write(in(name), {.channels = 3,
                                 .samples = 5,
                                 .base = 100 * t + 10 * d,
                                 .z = QStringLiteral("-%1").arg(d)});
                auto e = std::make_shared<ClassFileDownhole>();
                e->depth = d;
                e->shotType = t;
                e->fileName = name;
                // Type 0 (P) has no horizontal channel; type 1 takes channel 2 and type 2 takes
                // channel 3, which is where the left and right traces are read.
                e->setHorizontalChannel(t == 0 ? -1 : static_cast<int16_t>(t + 1)); // left 2, right 3
                s.listFiles.push_back(e);
            }
        // createFiles reads the entries from this saved file, so every change to the list below is
        // saved again before processing.
        save();
    }
    // An ASSERT inside a helper only leaves the helper; the test goes on after a failed save.
    void save() { ASSERT_TRUE(saveDownholeList(s, surveyFile())); }
    std::vector<int32_t> trace(const QString &name, int16_t channel) {
        ClassFileOrvano r;
        r.setNome(in(name));
        EXPECT_TRUE(r.leggi()) << name.toStdString();
        const auto span = r.channelSamples(channel);
        return {span.begin(), span.end()};
    }
    // Reloads the survey file into a fresh survey, so it reports the flag written to disk, not the
    // one held in s.
    bool savedDone() {
        DownholeSurvey back;
        EXPECT_EQ(loadDownholeList(surveyFile(), back), SurveyLoad::Ok);
        return back.elaborationDone;
    }
    // Five samples from base upwards, matching the five samples in each recording.
    static std::vector<int32_t> ramp(int32_t base) {
        std::vector<int32_t> v;
        for (int k = 0; k < 5; ++k)
            v.push_back(base + k);
        return v;
    }

    DownholeSurvey s;
};

TEST_F(DownholeProcessingTest, TheResultsHoldOneTracePerDepth) {
    dialogs.answerMessage(Dialogs::vbOK);
    // Language 0; the one box, Done., is answered OK beforehand.
    const DownholeProcessing::Outcome o = DownholeProcessing::createFiles(s, 0);
    EXPECT_TRUE(o.done) << o.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Done.")});
    EXPECT_TRUE(savedDone());
    // Shallowest first; channel 1 of P, channel 2 of the left and 3 of the right shots.
    EXPECT_EQ(trace(s.fileNameV, 1), ramp(1000));
    // Vertical trace 2 is depth 1, channel 1 of its P shot: 1000 + 10 = 1010; trace 1, at depth 0,
    // was 1000.
    EXPECT_EQ(trace(s.fileNameV, 2), ramp(1010));
    // Left trace 2 is channel 2 of the type 1 shot at depth 1: 2000 + 100 + 10 = 2110.
    EXPECT_EQ(trace(QStringLiteral("DownholeLeft.orv"), 2), ramp(2110));
    // Right trace 1 is channel 3 of the type 2 shot at depth 0: 3000 + 200 = 3200. The horizontal
    // trace below is therefore 2100 − 3200 = −1100 at every sample.
    EXPECT_EQ(trace(QStringLiteral("DownholeRight.orv"), 1), ramp(3200));
    // Left minus right.
    EXPECT_EQ(trace(s.fileNameH, 1), std::vector<int32_t>(5, 2100 - 3200));
    // Overlap: left on the even, right on the odd positions.
    s.elaborationInvertAndSum = false;
    // Run again with overlap; the horizontal result read next is the new one.
    DownholeProcessing::createFiles(s, 0);
    const std::vector<int32_t> h = trace(s.fileNameH, 2);
    // Five left and five right samples interleaved: left 2110 first, right 3210 next, and right
    // 3214 last.
    ASSERT_EQ(h.size(), 10u);
    EXPECT_EQ(h[0], 2110);
    EXPECT_EQ(h[1], 3210);
    EXPECT_EQ(h[9], 3214);
    // The choice of overlap is saved to the survey file as well.
    DownholeSurvey back;
    loadDownholeList(surveyFile(), back);
    EXPECT_FALSE(back.elaborationInvertAndSum);
}

// The three bool fields say which of the vertical, left and right results exist afterwards; the
// horizontal one exists only when both sides do.
TEST_F(DownholeProcessingTest, AFaultySourceLeavesItsResultUnwrittenAndIsNamed) {
    const struct {
        const char *name;
        std::function<void()> spoil;
        const char *named; // in the message
        bool vertical, left, right;
    } cases[] = {
        {"missing", [this] { QFile::remove(in("d1t0.orv")); }, "d1t0.orv", false, true, true},
        {"truncated",
         [this] {
             QFile f(in("d1t1.orv"));
             f.open(QIODevice::ReadWrite);
             // Eight bytes cut from the end, so the samples come up short.
             f.resize(f.size() - 8);
         },
         "d1t1.orv", true, false, true},
        {"overlapped", [this] { write(in("d0t2.orv"), {.channels = 3, .samples = 5, .overlapped = true}); },
         "d0t2.orv", true, true, false},
        {"channel beyond",
         [this] {
             // listFiles[2] is depth 1, type 2, the right shot; channel 9 is beyond its three
             // channels.
             s.listFiles[2]->setHorizontalChannel(9);
             save();
         },
         "d1t2.orv", true, true, false},
        {"another rate", [this] { write(in("d1t0.orv"), {.sps = 500, .channels = 3, .samples = 5}); },
         "d1t0.orv", false, true, true},
        {"other samples", [this] { write(in("d1t1.orv"), {.channels = 3, .samples = 6}); }, "d1t1.orv", true,
         false, true},
        // A name that leads out of the survey's folder counts as missing, even
        // where a recording lies there.
        {"outside the folder",
         [this] {
             QDir().mkpath(home.file(QStringLiteral("outside")));
             write(home.file(QStringLiteral("outside/elsewhere.orv")), {.channels = 3, .samples = 5});
             // The recording exists one level up, yet the name counts as missing, as does a name
             // in a sub folder below.
             s.listFiles[0]->fileName = QStringLiteral("../outside/elsewhere.orv");
             save();
         },
         "../outside/elsewhere.orv", false, true, true},
        {"folder part",
         [this] {
             QDir().mkpath(in(QStringLiteral("sub")));
             write(in(QStringLiteral("sub/d1t0.orv")), {.channels = 3, .samples = 5});
             s.listFiles[0]->fileName = QStringLiteral("sub/d1t0.orv");
             save();
         },
         "sub/d1t0.orv", false, true, true},
    };
    for (const auto &c : cases) {
        // Each case rebuilds the fixture and, after TearDown, removes the survey folder, so no
        // result from a previous case remains; the last SetUp leaves the fixture ready for the
        // framework's own TearDown.
        SetUp();
        c.spoil();
        dialogs.clear();
        dialogs.answerMessage(Dialogs::vbOK);
        // Language 1: the one box starts with Errore. and names the spoilt source.
        const DownholeProcessing::Outcome o = DownholeProcessing::createFiles(s, 1);
        EXPECT_FALSE(o.done) << c.name;
        ASSERT_EQ(dialogs.shown().size(), 1u) << c.name;
        EXPECT_TRUE(dialogs.shown()[0].text.startsWith(QStringLiteral("Errore.")));
        EXPECT_TRUE(dialogs.shown()[0].text.contains(QString::fromUtf8(c.named)))
            << c.name << ": " << dialogs.shown()[0].text.toStdString();
        EXPECT_EQ(QFile::exists(in(s.fileNameV)), c.vertical) << c.name;
        EXPECT_EQ(QFile::exists(in(QStringLiteral("DownholeLeft.orv"))), c.left) << c.name;
        EXPECT_EQ(QFile::exists(in(QStringLiteral("DownholeRight.orv"))), c.right) << c.name;
        // No horizontal result from a faulty side, and never a zero trace.
        EXPECT_EQ(QFile::exists(in(s.fileNameH)), c.left && c.right) << c.name;
        // A fault leaves the done flag unsaved.
        EXPECT_FALSE(savedDone()) << c.name;
        TearDown();
        QDir(survey()).removeRecursively();
    }
    SetUp();
}

TEST_F(DownholeProcessingTest, ASurveyCutInsideABlockNamesItsFileInTheFault) {
    const struct {
        int language;
        const char *fault;
        const char *entry;
    } cases[] = {
        {0, "Fault.",
         "the entry at depth 00.0, S-Right, without a recording name: the recording cannot be read."},
        {1, "Errore.",
         "la voce a profondità 00.0, S-Destra, senza nome di registrazione: la registrazione non può essere "
         "letta."},
    };
    for (const auto &c : cases) {
        SetUp();
        // The file ends inside its last block (d0t2), just after "File name=": an
        // entry without a recording name (one cut before that line is no entry).
        QString text;
        ASSERT_TRUE(TextFile::readText(surveyFile(), text));
        // This is the key line as saved; keeping cut + 10 characters keeps "File name=" (10
        // characters) with no name after it.
        const qsizetype cut = text.lastIndexOf(QStringLiteral("File name=d0t2.orv"));
        ASSERT_GT(cut, 0);
        ASSERT_TRUE(TextFile::writeText(surveyFile(), text.left(cut + 10)));
        dialogs.clear();
        dialogs.answerMessage(Dialogs::vbOK);
        const DownholeProcessing::Outcome o = DownholeProcessing::createFiles(s, c.language);
        EXPECT_FALSE(o.done);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        const QString message = dialogs.shown()[0].text;
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.fault))) << message.toStdString();
        // The fault gives the survey file's native path, a comma, then the entry by depth and
        // side.
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(surveyFile()) + QStringLiteral(", ") +
                                     QString::fromUtf8(c.entry)))
            << message.toStdString();
        // No line break may come just before the colon in the message.
        EXPECT_FALSE(message.contains(QStringLiteral("\r\n: "))) << message.toStdString();
        TearDown();
        QDir(survey()).removeRecursively();
    }
    SetUp();
}

// Each refusal shows one box and leaves the survey file and the four result names as they were;
// the row using the left result's name in lower case shows that names are matched without regard
// to case.
TEST_F(DownholeProcessingTest, RefusedNamesAndEmptySurveysWriteNothing) {
    const struct {
        const char *name;
        std::function<void()> change;
    } cases[] = {
        {"empty V", [this] { s.fileNameV.clear(); }},
        {"dot dot H", [this] { s.fileNameH = QStringLiteral(".."); }},
        {"folder in V", [this] { s.fileNameV = QStringLiteral("sub/V.orv"); }},
        {"absolute H", [this] { s.fileNameH = QStringLiteral("/tmp/H.orv"); }},
        {"V is H", [this] { s.fileNameH = s.fileNameV; }},
        {"H is left", [this] { s.fileNameH = QStringLiteral("downholeleft.orv"); }},
        {"V is right", [this] { s.fileNameV = QStringLiteral("DownholeRight.orv"); }},
        {"no survey file", [this] { QFile::remove(surveyFile()); }},
        {"no cdh section", [this] { TextFile::writeText(surveyFile(), QStringLiteral("[INIZIO]\r\n")); }},
        {"nothing recorded",
         [this] {
             s.listFiles.clear();
             save();
         }},
        {"depth below 0",
         [this] {
             // A negative maximum depth, saved to the file, is refused as well.
             s.maximumDepth = -1;
             save();
         }},
    };
    for (const auto &c : cases) {
        SetUp();
        c.change();
        QString before;
        // Where the survey file is missing, both texts stay empty and still compare equal.
        TextFile::readText(surveyFile(), before);
        dialogs.clear();
        const DownholeProcessing::Outcome o = DownholeProcessing::createFiles(s, 0);
        EXPECT_TRUE(o.refused) << c.name;
        EXPECT_FALSE(s.elaborationDone) << c.name;
        EXPECT_EQ(dialogs.shown().size(), 1u) << c.name;
        QString after;
        TextFile::readText(surveyFile(), after);
        EXPECT_EQ(after, before) << c.name;
        for (const QString &result : {QStringLiteral("DownholeLeft.orv"), QStringLiteral("DownholeRight.orv"),
                                      QStringLiteral("Vertical è.orv"), QStringLiteral("Horizontal.orv")})
            EXPECT_FALSE(QFile::exists(in(result))) << c.name << " " << result.toStdString();
        TearDown();
        QDir(survey()).removeRecursively();
    }
    SetUp();
}

} // namespace
