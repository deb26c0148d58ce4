// The classic survey's shot commands without their window: "Start Work" with a
// scripted acquisition, "Show" with a scripted viewer, and "Process" from the
// survey file to the result recordings, the survey file's changes and the
// messages, for either way of combining the shear recordings.
#include "DownholeFixture.h"

#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassSystem.h"
#include "ClassicProcessing.h"
#include "ClassicSurvey.h"
#include "classChannelOrvano.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Fixture whose ClassicProcessing gets scripted services: acquisition, viewer and survey-change
// callbacks that only log into the fields at the end of the class, so each test checks what the
// commands asked for with no instrument and no window.
class ClassicProcessingTest : public DownholeFixture {
protected:
    // Each call builds a new ClassicProcessing over surveyFile() in the given language; the
    // callbacks capture this, so they stay valid while the fixture lives, and their logs build up
    // across calls within one test.
    ClassicProcessing processing(int language = 0) {
        ClassicProcessing::Services s;
        // Logs channel 1's Z coordinate and the boosters flag as 1 or 0 before it looks at
        // failAcquisition, so a failed acquisition still counts; on failure it returns 3 and
        // writes nothing, otherwise it writes a recording and hands it back with 0.
        s.acquire = [this](ClassSystem &, ClassConfiguration &c, ClassCommunication &, const QString &folder,
                           int, bool, int16_t, int16_t, bool, bool boosters, const QString &,
                           std::unique_ptr<ClassFileOrvano> &out, bool, const std::vector<double> *,
                           bool) -> int32_t {
            acquired << QStringLiteral("%1 %2").arg(c.getChannel(1)->coordinateZ()).arg(boosters ? 1 : 0);
            if (failAcquisition)
                return 3;
            // The number is the log size after this call's entry, so failed calls also advance it:
            // the first call writes shot1.orv, the second shot2.orv.
            const QString name = QDir(folder).filePath(QStringLiteral("shot%1.orv").arg(acquired.size()));
            write(name);
            out = std::make_unique<ClassFileOrvano>();
            out->setNome(name);
            return 0;
        };
        // Logs the file name without its folder, the offered channel and the choose flag, e.g.
        // "d.orv 3 1"; the returned viewerAnswer plays the channel picked in the viewer.
        s.view = [this](const QString &file, int channel, bool choose) {
            viewed << QStringLiteral("%1 %2 %3").arg(QFileInfo(file).fileName()).arg(channel).arg(choose);
            return viewerAnswer;
        };
        s.surveyChanged = [this] { ++changes; };
        return ClassicProcessing(surveyFile(), language, std::move(s));
    }
    // One P, S-right and S-left shot at each depth, written and listed.
    void surveyOf(const std::vector<QString> &depths) {
        std::vector<QStringList> records;
        for (const QString &depth : depths)
            for (const char *shot : {"P", "D", "S"}) {
                // Shot "D" at depth "02.0" gives D02.0.orv.
                const QString name = QStringLiteral("%1%2.orv").arg(QLatin1String(shot), depth);
                // The base follows the depth, e.g. "02.0" gives 200, so traces from different
                // depths can be told apart in the results.
                write(in(name), {.base = static_cast<int>(depth.toDouble() * 100)});
                records.push_back(rec(depth, QString::fromLatin1(shot), name));
            }
        writeSurvey(records);
    }
    // Reads one channel of a recording; a failed read is reported with the file name while the
    // test goes on.
    static std::vector<int32_t> samples(const QString &name, int channel) {
        ClassFileOrvano r;
        r.setNome(name);
        EXPECT_TRUE(r.leggi()) << name.toStdString();
        return r.getChannelSamples(static_cast<int16_t>(channel));
    }

    // acquired holds "Z boosters" for each acquisition, viewed holds "name channel choose" for
    // each viewer call.
    QStringList acquired, viewed;
    bool failAcquisition = false;
    // The channel the scripted viewer returns; 0 leaves a shear shot without a channel.
    int viewerAnswer = 0;
    // Counts surveyChanged calls.
    int changes = 0;
};

TEST_F(ClassicProcessingTest, StartWorkRecordsAppendsAndShowsTheShot) {
    // Two channels, so the test can see that the depth reaches every channel and not only channel
    // 1, which the acquisition logs.
    ClassConfiguration configuration;
    for (int id = 1; id <= 2; ++id) {
        auto ch = std::make_shared<classChannelOrvano>();
        ch->setId(static_cast<int16_t>(id));
        configuration.addChannel(ch);
    }
    ClassSystem system;
    ClassCommunication link;
    // A shear shot "D" at depth "07.5" with the flag set, which the acquisition log shows as
    // boosters on ("-7.5 1"); the depth becomes the Z coordinate -7.5.
    const QString name = processing().recordShot(configuration, &system, &link, true, QStringLiteral("07.5"),
                                                 QStringLiteral("D"));
    EXPECT_EQ(name, in("shot1.orv"));
    EXPECT_EQ(acquired, QStringList{"-7.5 1"});
    EXPECT_EQ(configuration.getChannel(2)->coordinateZ(), "-7.5");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(viewed, QStringList{"shot1.orv 0 1"}) << "a shear shot is shown with the channel choice";
    ASSERT_EQ(ClassicSurvey::readRecords(surveyFile()).size(), 1u);
    // The record keeps the depth text as typed, "07.5", not the negated coordinate.
    EXPECT_EQ(ClassicSurvey::recordText(surveyFile(), QStringLiteral("File=shot1.orv")),
              "Profondita=07.5\r\nBattuta=D\r\nFile=shot1.orv\r\nAbilitato=Si\r\nCanale=0\r\n");

    processing().recordShot(configuration, &system, &link, false, QStringLiteral("08.0"),
                            QStringLiteral("P"));
    // A P shot is shown without the channel choice.
    EXPECT_EQ(viewed.last(), "shot2.orv 0 0");

    // A failed acquisition appends nothing; without an instrument only the
    // coordinates change.
    failAcquisition = true;
    EXPECT_TRUE(
        processing()
            .recordShot(configuration, &system, &link, false, QStringLiteral("09.0"), QStringLiteral("P"))
            .isEmpty());
    // Without a system the acquisition is not called, which is why three acquisitions are logged
    // for four shots: two written, one failed.
    EXPECT_TRUE(
        processing()
            .recordShot(configuration, nullptr, &link, false, QStringLiteral("10.0"), QStringLiteral("P"))
            .isEmpty());
    EXPECT_EQ(acquired.size(), 3);
    // The Z text takes the shortest number form: "10.0" becomes "-10".
    EXPECT_EQ(configuration.getChannel(1)->coordinateZ(), "-10");
    EXPECT_EQ(ClassicSurvey::readRecords(surveyFile()).size(), 2u);
    // Only the two written shots appended a record and reported a change.
    EXPECT_EQ(changes, 2);
}

TEST_F(ClassicProcessingTest, ShowOffersTheStoredChannelAndStoresAChangedOne) {
    write(in("p.orv"));
    write(in("d.orv"));
    // d.orv stores channel 3; the name "../s.orv" leaves the survey folder.
    writeSurvey({rec("5", "P", "p.orv"), rec("5", "D", "d.orv", "Si", "3"), rec("5", "S", "../s.orv")});
    viewerAnswer = 3;
    processing().showRecord(QStringLiteral("File=d.orv"));
    // Answering the stored channel leaves the survey text as it was.
    const QString unchanged = surveyText();
    EXPECT_TRUE(unchanged.contains("File=d.orv\r\nAbilitato=Si\r\nCanale=3"));
    viewerAnswer = 4;
    // Logged as "d.orv 3 1" again: the channel offered is the one stored when the viewer opens,
    // and the answer 4 is written afterwards.
    processing().showRecord(QStringLiteral("File=d.orv"));
    EXPECT_TRUE(surveyText().contains("File=d.orv\r\nAbilitato=Si\r\nCanale=4"));
    viewerAnswer = 0;
    processing().showRecord(QStringLiteral("File=p.orv"));
    // A name outside the survey folder shows nothing.
    processing().showRecord(QStringLiteral("File=../s.orv"));
    EXPECT_EQ(viewed, (QStringList{"d.orv 3 1", "d.orv 3 1", "p.orv 0 0"}));
    EXPECT_TRUE(surveyText().contains("File=p.orv\r\nAbilitato=Si\r\nCanale=0"));
}

TEST_F(ClassicProcessingTest, ProcessBuildsTheResultsOfEitherCombination) {
    // Each combination with its result suffix and the samples per trace of its combined recording:
    // overlap gives twice as many (8) as invertAndSum (4).
    const struct {
        ClassicProcessing::Combination combination;
        const char *suffix;
        int samplesPerTrace;
    } cases[] = {{ClassicProcessing::Combination::invertAndSum, "_DH_El .orv", 4},
                 {ClassicProcessing::Combination::overlap, "_Overl .orv", 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.suffix);
        // Depths are listed deepest first; each pass rewrites the survey and clears the logs so
        // the two combinations don't mix.
        surveyOf({QStringLiteral("02.0"), QStringLiteral("01.0")});
        viewed.clear();
        dialogs.clear();
        viewerAnswer = 2;
        // Language 1 gives the Italian messages checked below.
        const ClassicProcessing::Results results = processing(1).process(c.combination);
        const QString base = in("survey");
        EXPECT_EQ(results.p, base + "_DH P  .orv");
        EXPECT_EQ(results.right, base + "_DH D  .orv");
        EXPECT_EQ(results.left, base + "_DH S  .orv");
        EXPECT_EQ(results.combined, base + c.suffix);
        EXPECT_EQ(results.shown(), (QStringList{results.p, results.combined}));
        // The viewer opens once per shear recording, in survey order, each with the choice, and
        // the answer 2 becomes every shear record's channel.
        EXPECT_EQ(viewed, (QStringList{"D02.0.orv 0 1", "S02.0.orv 0 1", "D01.0.orv 0 1", "S01.0.orv 0 1"}));
        EXPECT_EQ(dialogs.messageTexts(), (QStringList{"Seleziona i canali orizzontali", "Fatto."}));
        // The traces go shallowest first: the shot at 1.0 m, then at 2.0 m.
        EXPECT_EQ(samples(results.p, 1), (std::vector<int32_t>{1100, 1101, 1102, 1103}));
        EXPECT_EQ(samples(results.right, 2), (std::vector<int32_t>{2200, 2201, 2202, 2203}));
        EXPECT_EQ(samples(results.combined, 1).size(), static_cast<size_t>(c.samplesPerTrace));
        // P records keep channel 0, while every D and S record stores the 2 chosen in the viewer.
        for (const ShotRecord &r : ClassicSurvey::readRecords(surveyFile()))
            EXPECT_EQ(r.channel, r.shot == QLatin1String("P") ? "0" : "2") << r.file.toStdString();
    }
}

TEST_F(ClassicProcessingTest, RepeatedShotsAreSummedBeforeTheChannelsAreChosen) {
    surveyOf({QStringLiteral("01.0")});
    // A second P shot at depth "1", the same depth as "01.0", with a different base.
    write(in("P01.0b.orv"), {.base = 7});
    ClassicSurvey::appendRecord(surveyFile(),
                                ClassicSurvey::shotRecordLines(QStringLiteral("1"), QStringLiteral("P"),
                                                               QStringLiteral("P01.0b.orv")));
    viewerAnswer = 3;
    const ClassicProcessing::Results results =
        processing().process(ClassicProcessing::Combination::invertAndSum);
    // Summing and processing together report the survey change once.
    EXPECT_EQ(changes, 1);
    const auto records = ClassicSurvey::readRecords(surveyFile());
    // Three shots, the extra P, and the sum appended last; both summed P records, 0 and 3, stop
    // counting.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].enabled, "No");
    EXPECT_EQ(records[3].enabled, "No");
    EXPECT_TRUE(records[4].file.contains("StckSm"));
    // Each result sample is the two P shots summed, so it rises by 2 per sample where a single
    // recording rises by 1.
    EXPECT_EQ(samples(results.p, 1), (std::vector<int32_t>{2107, 2109, 2111, 2113}));
}

TEST_F(ClassicProcessingTest, AShearShotLeftWithoutAChannelEndsWithoutResults) {
    surveyOf({QStringLiteral("05.0")});
    // The viewer answers no channel for the first shear shot.
    viewerAnswer = 0;
    const ClassicProcessing::Results results =
        processing().process(ClassicProcessing::Combination::invertAndSum);
    EXPECT_TRUE(results.isEmpty());
    // Processing stops at that first shot: S05.0.orv is never shown, only the prompt is said, and
    // no result recording named after the survey is written.
    EXPECT_EQ(viewed, QStringList{"D05.0.orv 0 1"});
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Select the orizontal channels"});
    EXPECT_TRUE(QDir(survey()).entryList({"survey_*"}).isEmpty());
}

TEST_F(ClassicProcessingTest, ACancelledBaseNameChangesNothing) {
    surveyOf({QStringLiteral("05.0")});
    const QString before = surveyText();
    // Makes process ask for a base name; the empty answer cancels it before any viewer call,
    // survey change or write.
    RecordingSettings::setFileNameRequired(1);
    dialogs.answerFile(QString());
    EXPECT_TRUE(processing().process(ClassicProcessing::Combination::overlap).isEmpty());
    EXPECT_TRUE(viewed.isEmpty());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(surveyText(), before);
}

} // namespace
