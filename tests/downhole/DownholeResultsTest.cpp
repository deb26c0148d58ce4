// The result recordings: names, the gathering of one trace per shot in depth
// order with its channel values, invert-and-sum and overlap with their header
// rules, and every refusal (nothing to gather, an unreadable, truncated or
// overlapped source, a missing channel, an incompatible pair, an overflow).
#include "DownholeFixture.h"

#include "DownholeResults.h"

#include <QFile>
#include <functional>
#include <limits>

namespace {

using namespace DownholeResults;

// Fixture adding the fixed time used in labels, the base name that results are named from, and a
// reader for written results.
class DownholeResultsTest : public DownholeFixture {
protected:
    const QDateTime when{QDate(2025, 3, 4), QTime(5, 6, 7)};
    QString base() const { return in("survey.orv"); }
    // A failed read is reported, but the recording is still returned, so the checks after it fail
    // on its values.
    std::unique_ptr<ClassFileOrvano> read(const QString &name) {
        auto r = std::make_unique<ClassFileOrvano>();
        r->setNome(name);
        EXPECT_TRUE(r->leggi()) << name.toStdString();
        return r;
    }
};

TEST_F(DownholeResultsTest, NamesFollowTheBaseName) {
    // The base name loses only its last extension, then takes an underscore, the prefix with its
    // spaces, and .orv: a.b.orv gives a.b_Overl .orv.
    EXPECT_EQ(creaNomeNuovoFileDownhole(in("survey.orv"), kPrefixP), in("survey_DH P  .orv"));
    EXPECT_EQ(creaNomeNuovoFileDownhole(in("a.b.orv"), kPrefixOverlap), in("a.b_Overl .orv"));
    EXPECT_EQ(creaNomeNuovoFileDownhole(in("a.b.orv"), kPrefixInvertAndSum), in("a.b_DH_El .orv"));
}

TEST_F(DownholeResultsTest, TracesComeInDepthOrderWithTheirChannelValues) {
    // Depths 10, 2 and 5: traces 1, 2 and 3 are 2, 5 and 10.
    write(in("d10.orv"),
          {.channels = 24, .base = 100, .pretrigger = "0.2", .date = "10/10/2020", .z = "-10"});
    write(in("d2.orv"), {.channels = 24, .base = 20, .date = "02/02/2020", .z = "-2"});
    write(in("d5.orv"), {.channels = 24, .base = 50, .date = "05/05/2020", .z = "-5"});
    // Items are depth text, channel and file, given out of depth order; traces come sorted by
    // depth, so trace 1 is channel 1 at depth 2: 1000 + 20 = 1020, then 1050 and 1100.
    const QString p = elaborazione_DownHole(
        {{"10.0", 1, in("d10.orv")}, {"02.0", 1, in("d2.orv")}, {"05.0", 1, in("d5.orv")}}, when, kPrefixP, 0,
        base(), 0);
    ASSERT_EQ(p, in("survey_DH P  .orv"));
    const auto r = read(p);
    // One channel per item, three here.
    EXPECT_EQ(r->numerocanali(), 3);
    // The date is the shallowest shot's.
    EXPECT_EQ(r->Data(), "02/02/2020");
    EXPECT_EQ(r->tipo(), "Down Hole Batt P");
    // The label is the prefix, an underscore and the time given.
    EXPECT_EQ(r->Label(), "DH P  _2025-03-04_05-06-07");
    // The sources' pretriggers differ (0.2 against 0.01), and the result has none.
    EXPECT_EQ(r->pretrigger(), "");
    EXPECT_EQ(r->getChannelSamples(1), (std::vector<int32_t>{1020, 1021, 1022, 1023}));
    EXPECT_EQ(r->getChannelSamples(2), (std::vector<int32_t>{1050, 1051, 1052, 1053}));
    EXPECT_EQ(r->getChannelSamples(3), (std::vector<int32_t>{1100, 1101, 1102, 1103}));
    // Trace 2 takes the header of its source channel, channel 1 of the depth 5 shot: Z −5, gain 6
    // dB, description Ch1, peak 11.
    EXPECT_EQ(r->CoordinataZ(2), "-5");
    EXPECT_EQ(r->Guadagno(2), "6 dB");
    EXPECT_EQ(r->Descrizione(2), "Ch1");
    EXPECT_EQ(r->peak(2), "11");
    EXPECT_TRUE(r->abilitato(3));
    // Channel 3 of each shot for a shear recording, with its values.
    const QString d = elaborazione_DownHole({{"05.0", 3, in("d5.orv")}, {"02.0", 3, in("d2.orv")}}, when,
                                            kPrefixRight, 1, base(), 0);
    const auto right = read(d);
    EXPECT_EQ(right->tipo(), "Down Hole Batt D");
    EXPECT_EQ(right->getChannelSamples(1), (std::vector<int32_t>{3020, 3021, 3022, 3023}));
    EXPECT_EQ(right->Descrizione(2), "Ch3");
    const auto left =
        read(elaborazione_DownHole({{"05.0", 2, in("d5.orv")}}, when, kPrefixLeft, -1, base(), 0));
    EXPECT_EQ(left->tipo(), "Down Hole Batt S");
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(DownholeResultsTest, AFaultySourceStopsTheBuilderAndWritesNothing) {
    // short.orv below loses four bytes, longer.orv holds 8 samples against good's 4, and
    // garbage.orv is text, not a recording.
    write(in("good.orv"));
    write(in("short.orv"));
    {
        QFile f(in("short.orv"));
        ASSERT_TRUE(f.resize(f.size() - 4));
    }
    write(in("overlapped.orv"), {.overlapped = true});
    ASSERT_TRUE(TextFile::writeText(in("garbage.orv"), "not a recording"));
    write(in("longer.orv"), {.samples = 8});
    const QString readError = "Error on reading of a or more file/s.";
    const std::vector<std::pair<ProcessingItem, QString>> cases{
        {{"2", 1, in("short.orv")}, readError},
        {{"2", 1, in("overlapped.orv")}, readError},
        {{"2", 1, in("garbage.orv")}, readError},
        {{"2", 1, in("missing.orv")}, readError},
        {{"2", 1, in("longer.orv")}, readError},
        {{"2", 1, QString()}, readError},
        {{"2", 4, in("good.orv")}, "The channel 4 is not in the file " + in("good.orv") + "."},
        {{"2", 0, in("good.orv")}, "The channel 0 is not in the file " + in("good.orv") + "."},
    };
    for (const auto &[bad, message] : cases) {
        dialogs.clear();
        // The good item comes first, yet one bad item makes the builder return an empty name, show
        // one box and write no file.
        EXPECT_TRUE(
            elaborazione_DownHole({{"1", 1, in("good.orv")}, bad}, when, kPrefixP, 0, base(), 0).isEmpty());
        EXPECT_EQ(dialogs.messageTexts(), QStringList{message});
        EXPECT_EQ(dialogs.shown().back().title, "DownHole processing not possible.");
        EXPECT_FALSE(QFile::exists(in("survey_DH P  .orv")));
    }
    dialogs.clear();
    // With nothing to gather, language 1 names the result by its file name only.
    EXPECT_TRUE(elaborazione_DownHole({}, when, kPrefixP, 0, base(), 1).isEmpty());
    EXPECT_EQ(
        dialogs.messageTexts(),
        QStringList{"Nessuna battuta abilitata per la registrazione survey_DH P  .orv: non viene scritta."});
    EXPECT_FALSE(QFile::exists(in("survey_DH P  .orv")));
}

TEST_F(DownholeResultsTest, MoreTracesThanOneRecordingDescribesAreNamedAndNothingIsWritten) {
    write(in("d.orv"), {.channels = 24});
    struct Case {
        int traces, language;
        QString start;
    } cases[] = {
        // A header larger than the file's.
        {700, 0, "These recordings were not written, too many traces for one recording file"},
        // More than the channel count holds.
        {32770, 1,
         "Queste registrazioni non sono state scritte, troppe tracce per un solo file di registrazione"},
    };
    // 700 traces overflow the header; 32770 is above 32767, the largest int16_t, the type the
    // recordings are given channel counts in. Both are reported in one box ending with the
    // result's path, never in a runtime error box.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.traces);
        std::vector<ProcessingItem> items;
        // Channels cycle through 1 to 24, so every item names a channel the file has.
        for (int k = 0; k < c.traces; ++k)
            items.push_back({QString::number(k), 1 + k % 24, in("d.orv")});
        dialogs.clear();
        EXPECT_TRUE(elaborazione_DownHole(items, when, kPrefixP, 0, base(), c.language).isEmpty());
        ASSERT_EQ(dialogs.messageTexts().size(), 1);
        EXPECT_TRUE(dialogs.messageTexts()[0].startsWith(c.start)) << dialogs.messageTexts()[0].toStdString();
        EXPECT_TRUE(dialogs.messageTexts()[0].endsWith(in("survey_DH P  .orv")));
        for (const auto &box : dialogs.shown())
            EXPECT_FALSE(box.title.contains(QStringLiteral("Runtime error")));
        EXPECT_FALSE(QFile::exists(in("survey_DH P  .orv")));
    }
}

TEST_F(DownholeResultsTest, InvertAndSumIsRightMinusLeft) {
    write(in("right.orv"), {.pretrigger = "0.10"});
    // Left holds the negated values, so right minus left doubles them: channel 2, sample 1 gives 2
    // × 2001 = 4002.
    write(in("left.orv"), {.value = [](int c, int k) { return -(1000 * c + k); }, .pretrigger = "0.1"});
    const QString out = ElaborazioneInverteSomma(in("right.orv"), in("left.orv"), base(), when, 0);
    ASSERT_EQ(out, in("survey_DH_El .orv"));
    const auto r = read(out);
    EXPECT_EQ(r->tipo(), "Down Hole Elaborate");
    EXPECT_EQ(r->Label(), "DH_El _2025-03-04_05-06-07");
    // 0.10 and 0.1 count as the same pretrigger, and the result keeps the right one's text.
    EXPECT_EQ(r->pretrigger(), "0.10");
    EXPECT_EQ(r->offset(1), "");
    EXPECT_EQ(r->getChannelSamples(2), (std::vector<int32_t>{4000, 4002, 4004, 4006}));
    // Identical recordings give zeros; different pretriggers none.
    write(in("left2.orv"), {.pretrigger = "0.2"});
    // left2 has the right one's samples but pretrigger 0.2, so the difference is all zeros and the
    // pretrigger is empty.
    const auto zero = read(ElaborazioneInverteSomma(in("right.orv"), in("left2.orv"), base(), when, 0));
    EXPECT_EQ(zero->getChannelSamples(3), (std::vector<int32_t>(4, 0)));
    EXPECT_EQ(zero->pretrigger(), "");
}

TEST_F(DownholeResultsTest, OverlapInterleavesTheTwoTraces) {
    write(in("right.orv"), {.samples = 1000});
    write(in("left.orv"), {.samples = 1000, .base = 500000});
    // Right goes on even positions and left on odd ones; the header keeps 1000 samples while each
    // channel holds 2000: v[1] is 500000 + 1000 + 0 = 501000, and v[1999] is left sample 999,
    // 501999.
    const QString out = ElaborazioneSovrappone(in("right.orv"), in("left.orv"), base(), when, 0);
    ASSERT_EQ(out, in("survey_Overl .orv"));
    const auto r = read(out);
    EXPECT_EQ(r->tipo(), "Overlapped      ");
    EXPECT_EQ(r->NumeroCampioni(), 1000);
    const auto v = r->getChannelSamples(1);
    ASSERT_EQ(v.size(), 2000u);
    EXPECT_EQ(v[0], 1000);
    EXPECT_EQ(v[1], 501000);
    EXPECT_EQ(v[1999], 501999);
}

TEST_F(DownholeResultsTest, PairsThatDoNotMatchOrCannotBeReadWriteNothing) {
    write(in("right.orv"));
    write(in("fast.orv"), {.sps = 2000});
    write(in("two.orv"), {.channels = 2});
    write(in("short.orv"));
    {
        QFile f(in("short.orv"));
        ASSERT_TRUE(f.resize(f.size() - 4));
    }
    const QString refused =
        "Selected events have not the same SPS, time, total number of channels or enabled channels.";
    // A different rate, a different channel count and a missing file all give the refusal text;
    // only the truncated file gives the read error.
    const std::pair<QString, QString> cases[] = {{in("fast.orv"), refused},
                                                 {in("two.orv"), refused},
                                                 {in("missing.orv"), refused},
                                                 {in("short.orv"), "Error on reading of a or more file/s."}};
    for (const auto &[second, message] : cases) {
        dialogs.clear();
        EXPECT_TRUE(ElaborazioneSovrappone(in("right.orv"), second, base(), when, 0).isEmpty());
        EXPECT_TRUE(ElaborazioneInverteSomma(in("right.orv"), second, base(), when, 0).isEmpty());
        // Each builder shows its own box in every case.
        EXPECT_EQ(dialogs.messageTexts(), (QStringList{message, message}));
    }
    // Counts only the last case's boxes, since dialogs were cleared before it.
    EXPECT_EQ(dialogs.shown().size(), 2u);
    EXPECT_FALSE(QFile::exists(in("survey_Overl .orv")));
    EXPECT_FALSE(QFile::exists(in("survey_DH_El .orv")));
}

TEST_F(DownholeResultsTest, ADifferenceBeyond32BitsIsNamedAndNothingIsWritten) {
    const QString name = in("survey_DH_El .orv");
    // INT32_MAX − (−1) goes past the top; at channel 3, sample 3, the last sample of the last
    // channel, INT32_MIN − 1 goes past the bottom.
    const struct {
        const char *where;
        std::function<int32_t(int, int)> right, left;
    } pairs[] = {
        {"above, everywhere", [](int, int) { return std::numeric_limits<int32_t>::max(); },
         [](int, int) { return -1; }},
        {"below, the last sample of the last channel",
         [](int c, int k) { return c == 3 && k == 3 ? std::numeric_limits<int32_t>::min() : 1000 * c + k; },
         [](int c, int k) { return c == 3 && k == 3 ? 1 : 0; }},
    };
    const struct {
        int language;
        QString fault, box;
    } languages[] = {
        {0, name + ": not built, a difference of left and right is beyond 32 bits.", "Fault."},
        {1, name + ": non creato, una differenza tra sinistra e destra supera i 32 bit.", "Errore."},
    };
    for (const auto &pair : pairs) {
        write(in("right.orv"), {.value = pair.right});
        write(in("left.orv"), {.value = pair.left});
        for (const auto &l : languages) {
            SCOPED_TRACE(testing::Message() << pair.where << ", language " << l.language);
            dialogs.clear();
            QStringList faults;
            // Given a list, the builder adds its fault there and shows no box.
            EXPECT_TRUE(
                ElaborazioneInverteSomma(in("right.orv"), in("left.orv"), base(), when, l.language, &faults)
                    .isEmpty());
            EXPECT_EQ(faults, QStringList{l.fault});
            EXPECT_TRUE(dialogs.shown().empty());
            // Without a list of faults the builder says it at once, in the closing box's words.
            EXPECT_TRUE(ElaborazioneInverteSomma(in("right.orv"), in("left.orv"), base(), when, l.language)
                            .isEmpty());
            // Without a list, a box shows Fault. or Errore., a CR LF line break, and the same
            // fault.
            EXPECT_EQ(dialogs.messageTexts(), QStringList{l.box + "\r\n" + l.fault});
            // No file is written either way.
            EXPECT_FALSE(QFile::exists(name));
        }
    }
}

} // namespace
