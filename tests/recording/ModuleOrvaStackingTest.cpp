/*
 * Tests ModuleOrva::Stacking. It takes a CRLF-joined list of recording paths and refuses
 * recordings that differ in rate, length, channel count, enabled channels or overlapped layout. It
 * then writes the sample-wise floor average or exact sum as a new recording and returns that
 * recording's bare file name, or an empty string. The fixture writes small recordings into the
 * temporary program folder with crea followed by Scrivi, and each test reads the result back with
 * leggi. Failures show one scripted box whose wording follows the language argument, 0 giving
 * English and 1 Italian texts, and then no result file exists.
 */
#include "ModuleOrvaStacking.h"

#include "RecordingFixture.h"
#include "WriteTargets.h"

#include <QDir>
#include <QFileInfo>
#include <limits>

namespace {

// Adds a writer of tiny recordings and helpers for the path list and the folder listing to the
// shared recording fixture.
class StackingTest : public RecordingFixture {
protected:
    // A small recording: channel c sample j = values[c-1][j]; channels with an
    // empty list are disabled.
    QString write(const QString &name, const std::vector<std::vector<int32_t>> &values, int32_t sps = 1000,
                  const QString &pretrigger = QString(), const QString &data = QStringLiteral("01/02/2024"),
                  const QString &ora = QStringLiteral("10:00:00"), bool qv = false) {
        ClassFileOrvano r;
        if (qv)
            r.setTypeAsQvAcquisition();
        else
            r.setTypeAsAcquisition();
        r.setData(data);
        r.setOra(ora);
        r.setSps(sps);
        r.setLabel(QStringLiteral("Label of ") + name);
        r.setPretrigger(pretrigger);
        // The table is as long as the longest list, so a shorter list leaves the tail of its
        // channel as initialize left it.
        size_t n = 0;
        for (const auto &v : values)
            n = std::max(n, v.size());
        r.initialize(static_cast<int16_t>(values.size()), static_cast<int32_t>(n));
        for (size_t c = 0; c < values.size(); ++c) {
            const auto ch = static_cast<int16_t>(c + 1);
            r.setAbilitato(ch, !values[c].empty());
            // Every channel gets the same zero line. The averaged result clears it, as
            // AverageIsTheFloorAndSumIsExact checks.
            r.setOffset(ch, QStringLiteral("3.5"));
            // Writes through s must reach the recording, because every read-back check in these
            // tests depends on them.
            auto s = r.channelSamples(ch);
            for (size_t j = 0; j < values[c].size(); ++j)
                s[j] = values[c][j];
        }
        r.setNome(path(name));
        // Scrivi runs only if crea succeeded.
        EXPECT_TRUE(r.crea() && r.Scrivi());
        return path(name);
    }
    // Joins paths with CRLF, the separator the Stacking list uses.
    static QString list(const QStringList &names) { return names.join(QStringLiteral("\r\n")); }
    QStringList orvFiles() const { return QDir(home.path()).entryList({QStringLiteral("*.orv")}); }
};

TEST_F(StackingTest, EmptyListDoesNothing) {
    // An empty list returns an empty name, shows no box and writes no file.
    EXPECT_EQ(ModuleOrva::Stacking(QString(), home.path(), true, QString(), 0), QString());
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(orvFiles().isEmpty());
}

TEST_F(StackingTest, AverageIsTheFloorAndSumIsExact) {
    // The pretriggers "0.10" and "0.1" differ as text but are equal as numbers.
    const QString a = write(QStringLiteral("a.orv"), {{-2, 5, 7}, {}, {1, 1, 1}}, 1000,
                            QStringLiteral("0.10"), QStringLiteral("01/02/2024"), QStringLiteral("10:00:00"));
    const QString b = write(QStringLiteral("b.orv"), {{-3, 6, 7}, {}, {1, 2, 3}}, 1000, QStringLiteral("0.1"),
                            QStringLiteral("02/02/2024"), QStringLiteral("11:30:00"));
    // Given a full result path, Stacking returns only its file name.
    EXPECT_EQ(ModuleOrva::Stacking(list({a, b}), home.path(), true, path(QStringLiteral("avg.orv")), 0),
              QStringLiteral("avg.orv"));
    EXPECT_EQ(ModuleOrva::Stacking(list({a, b}), home.path(), false, path(QStringLiteral("sum.orv")), 0),
              QStringLiteral("sum.orv"));
    ClassFileOrvano avg;
    avg.setNome(path(QStringLiteral("avg.orv")));
    ASSERT_TRUE(avg.leggi());
    // Channel 1 sums to -5, 11 and 14. Floor halves give -3 (from -2.5), 5 (from 5.5) and 7.
    // Channel 3 sums to 2, 3 and 4, which gives 1, 1 and 2. The disabled channel 2 is all zeros.
    EXPECT_EQ(avg.getChannelSamples(1), (std::vector<int32_t>{-3, 5, 7}));
    EXPECT_EQ(avg.getChannelSamples(2), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(avg.getChannelSamples(3), (std::vector<int32_t>{1, 1, 2}));
    ClassFileOrvano averageType;
    averageType.setTypeAsStackingAverage();
    EXPECT_EQ(avg.tipo(), averageType.tipo());
    EXPECT_TRUE(avg.Label().startsWith(QStringLiteral("StckAv_")));
    EXPECT_EQ(avg.Data(), QStringLiteral("02/02/2024")); // the last recording's date and time
    EXPECT_EQ(avg.ora(), QStringLiteral("11:30:00"));
    EXPECT_EQ(avg.pretrigger(), QStringLiteral("0.10")); // same value, the first one's text
    EXPECT_EQ(avg.offset(1), QString());
    ClassFileOrvano sum;
    sum.setNome(path(QStringLiteral("sum.orv")));
    ASSERT_TRUE(sum.leggi());
    EXPECT_EQ(sum.getChannelSamples(1), (std::vector<int32_t>{-5, 11, 14}));
    EXPECT_EQ(sum.getChannelSamples(3), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_TRUE(sum.Label().startsWith(QStringLiteral("StckSm_")));
    ClassFileOrvano sumType;
    sumType.setTypeAsStackingSum();
    EXPECT_EQ(sum.tipo(), sumType.tipo());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(StackingTest, DisabledChannelsComeOutAsZerosAndStayDisabled) {
    // Three repeats of one shot with channels 2 and 4 switched off: the enabled
    // channels are summed (averaged), a switched-off one comes out as zeros
    // although every repeat holds data there, and stays switched off.
    QStringList names;
    for (int k = 1; k <= 3; ++k) {
        const QString name =
            write(QStringLiteral("r%1.orv").arg(k), {{k, -k}, {10 * k, 7}, {k, k}, {-5, 100 * k}});
        ClassFileOrvano r;
        r.setNome(name);
        // Only the header is read and rewritten, so channels 2 and 4 keep their sample data while
        // being marked off.
        ASSERT_TRUE(r.LeggiHeader());
        r.setAbilitato(2, false);
        r.setAbilitato(4, false);
        ASSERT_TRUE(r.ScriviHeader());
        names << name;
    }
    struct Case {
        bool average;
        std::vector<std::vector<int32_t>> expected;
    };
    // Channel 1 holds k and -k for k from 1 to 3, summing to 6 and -6 and averaging to 2 and -2.
    // Channel 3 holds k and k, giving 6 and 6, or 2 and 2.
    const Case cases[] = {{false, {{6, -6}, {0, 0}, {6, 6}, {0, 0}}}, {true, {{2, -2}, {0, 0}, {2, 2}, {0, 0}}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.average ? "average" : "sum");
        const QString result = path(c.average ? QStringLiteral("avg.orv") : QStringLiteral("sum.orv"));
        ASSERT_FALSE(ModuleOrva::Stacking(list(names), home.path(), c.average, result, 0).isEmpty());
        ClassFileOrvano r;
        r.setNome(result);
        ASSERT_TRUE(r.leggi());
        for (int16_t ch = 1; ch <= 4; ++ch) {
            EXPECT_EQ(r.getChannelSamples(ch), c.expected[static_cast<size_t>(ch - 1)]) << "channel " << ch;
            // Only the odd channels stay enabled.
            EXPECT_EQ(r.abilitato(ch), ch % 2 == 1) << "channel " << ch;
        }
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(StackingTest, AutomaticNameInTheFolderGiven) {
    const QString a = write(QStringLiteral("a.orv"), {{1, 2}, {3, 4}}, 500);
    // The fake clock fixes the moment used in the automatic name when the result path is empty.
    testsupport::FakeClock clock(QDateTime(QDate(2024, 5, 2), QTime(10, 11, 12)));
    const QString name = ModuleOrva::Stacking(a, home.path(), false, QString(), 0);
    // Two samples at 500 sps last 0.004 s, which is 0.4 hundredths and gives 00000. Two channels
    // give 002, and the sum gets the StckSm tag.
    EXPECT_EQ(name, QStringLiteral("2024-05-02_10-11-12_00500_00000_002_StckSm.orv"));
    EXPECT_TRUE(QFileInfo::exists(path(name))) << orvFiles().join(QLatin1Char(' ')).toStdString();
}

TEST_F(StackingTest, ResultOutsideAsciiOrAFolderThatCannotBeWrittenNamed) {
    // Supplies a file path with non-ASCII characters and a folder that cannot be written, plus a
    // snapshot of what exists there.
    const testsupport::WriteTargets targets(home.path());
    const QString a = write(QStringLiteral("a.orv"), {{1, 2}, {3, 4}}, 500);
    const QString b = write(QStringLiteral("b.orv"), {{1, 2}, {3, 4}}, 500);
    EXPECT_EQ(ModuleOrva::Stacking(list({a, b}), home.path(), true, targets.nonAsciiFile(), 0),
              QFileInfo(targets.nonAsciiFile()).fileName());
    EXPECT_TRUE(QFileInfo::exists(targets.nonAsciiFile()));
    EXPECT_TRUE(dialogs.shown().empty());

    const QStringList before = targets.snapshot();
    // The language here is 1, so the box text is Italian and names the folder with native
    // separators. The unchanged snapshot shows nothing was written.
    EXPECT_EQ(ModuleOrva::Stacking(list({a, b}), targets.blockedFolder(), false, QString(), 1), QString());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Impossibile trovare il perscorso\r\n") +
                                                  QDir::toNativeSeparators(targets.blockedFolder())});
    EXPECT_EQ(targets.snapshot(), before);
}

// Pretriggers whose values differ still stack, but the result's pretrigger is left empty.
TEST_F(StackingTest, DifferentPretriggersLeaveItEmpty) {
    const QString a = write(QStringLiteral("a.orv"), {{1}}, 1000, QStringLiteral("0.1"));
    const QString b = write(QStringLiteral("b.orv"), {{1}}, 1000, QStringLiteral("0.2"));
    ASSERT_FALSE(
        ModuleOrva::Stacking(list({a, b}), home.path(), true, path(QStringLiteral("r.orv")), 0).isEmpty());
    ClassFileOrvano r;
    r.setNome(path(QStringLiteral("r.orv")));
    ASSERT_TRUE(r.leggi());
    EXPECT_EQ(r.pretrigger(), QString());
}

// QV acquisitions keep their type and the first recording's label with no stacking prefix. The
// samples 1 and 3 average to 2.
TEST_F(StackingTest, QuarvelRecordingsKeepTheirTypeAndLabel) {
    const QString a = write(QStringLiteral("a.orv"), {{1}}, 1000, QString(), QStringLiteral("01/02/2024"),
                            QStringLiteral("10:00:00"), true);
    const QString b = write(QStringLiteral("b.orv"), {{3}}, 1000, QString(), QStringLiteral("01/02/2024"),
                            QStringLiteral("10:00:00"), true);
    ASSERT_FALSE(
        ModuleOrva::Stacking(list({a, b}), home.path(), true, path(QStringLiteral("r.orv")), 0).isEmpty());
    ClassFileOrvano r;
    r.setNome(path(QStringLiteral("r.orv")));
    ASSERT_TRUE(r.leggi());
    EXPECT_TRUE(r.isQvAcquisitionType());
    EXPECT_EQ(r.Label(), QStringLiteral("Label of a.orv"));
    EXPECT_EQ(r.getChannelSamples(1), (std::vector<int32_t>{2}));
}

// One way a second recording can differ from the first.
struct MismatchCase {
    const char *what;
    std::vector<std::vector<int32_t>> second;
    int32_t sps;
    bool overlapped = false; // two traces per channel, with the same header length
};

TEST_F(StackingTest, UnequalRecordingsShowTheBoxAndWriteNothing) {
    // Each case differs from the first recording (two channels of two samples at 1000 sps, both
    // enabled) in exactly one property.
    const MismatchCase cases[] = {
        {"sampling rate", {{1, 2}, {3, 4}}, 2000},
        {"samples", {{1, 2, 3}, {3, 4, 5}}, 1000},
        {"channels", {{1, 2}}, 1000},
        {"enabled channels", {{1, 2}, {}}, 1000},
        {"overlapped", {{1, 2, 3, 4}, {5, 6, 7, 8}}, 1000, true},
    };
    // The Italian text lists fewer properties than the English one.
    for (int language : {0, 1}) {
        for (const MismatchCase &k : cases) {
            SCOPED_TRACE(k.what);
            // Cleared each round, because exactly one box is asserted per case.
            dialogs.clear();
            const QString a = write(QStringLiteral("a.orv"), {{1, 2}, {3, 4}}, 1000);
            QString b = write(QStringLiteral("b.orv"), k.second, k.sps);
            // Rewrites b as overlapped, with a header count of two samples like a's. After
            // inizializzaCampioni, the copy of four values per channel relies on each channel
            // holding two interleaved traces.
            if (k.overlapped) {
                ClassFileOrvano r;
                r.setNome(b);
                ASSERT_TRUE(r.leggi());
                r.setTypeAsOverlapped();
                r.setNumeroCampioni(2);
                r.inizializzaCampioni();
                for (int16_t c = 1; c <= 2; ++c)
                    std::copy(k.second[c - 1].begin(), k.second[c - 1].end(), r.channelSamples(c).begin());
                ASSERT_TRUE(r.crea() && r.Scrivi());
            }
            EXPECT_EQ(ModuleOrva::Stacking(list({a, b}), home.path(), true, path(QStringLiteral("r.orv")),
                                           language),
                      QString());
            ASSERT_EQ(dialogs.shown().size(), 1u);
            const auto &box = dialogs.shown()[0];
            EXPECT_EQ(box.buttons, Dialogs::vbCritical);
            if (language == 0) {
                EXPECT_EQ(box.title, QStringLiteral("Error! Stacking not possible."));
                EXPECT_EQ(box.text,
                          QStringLiteral("Selected events have not the same SPS, time, total number of "
                                         "channels or enabled channels."));
            } else {
                EXPECT_EQ(box.title, QStringLiteral("Errore! Stacking non possibile."));
                EXPECT_EQ(box.text,
                          QStringLiteral("Gli eventi selezionati non hanno la stessa frequenza, durata "
                                         "e numero di canali abilitati."));
            }
            // A refused stack leaves no result file.
            EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("r.orv"))));
        }
    }
}

TEST_F(StackingTest, SumOutsideTheSampleRangeIsRefusedWithAMessage) {
    // big plus 10 is five past the largest 32-bit sample, so the sum is refused. The average, half
    // of that, fits.
    const int32_t big = std::numeric_limits<int32_t>::max() - 5;
    const QString a = write(QStringLiteral("a.orv"), {{big, 0}}, 1000);
    const QString b = write(QStringLiteral("b.orv"), {{10, 0}}, 1000);
    EXPECT_EQ(ModuleOrva::Stacking(list({a, b}), home.path(), false, path(QStringLiteral("r.orv")), 0),
              QString());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Error! Stacking not possible."));
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("The sum of the selected events exceeds the range of the samples."));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("r.orv"))));
    // The average of the same values is within range.
    dialogs.clear();
    EXPECT_EQ(ModuleOrva::Stacking(list({a, b}), home.path(), true, path(QStringLiteral("r.orv")), 0),
              QStringLiteral("r.orv"));
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(StackingTest, UnreadableRecordingShowsTheFileErrorAndWritesNothing) {
    const QString a = write(QStringLiteral("a.orv"), {{1, 2}}, 1000);
    QFile garbage(path(QStringLiteral("garbage.orv")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a recording");
    garbage.close();
    // A recording that ends one sample early: its missing sample is not stacked as a zero.
    QFile shorter(write(QStringLiteral("short.orv"), {{5, 6}}, 1000));
    // Cuts the last four bytes from the recording.
    ASSERT_TRUE(shorter.resize(shorter.size() - 4));
    const struct {
        QString name;
        QString text;
    } cases[] = {{path(QStringLiteral("missing.orv")), QStringLiteral("Can not find file")},
                 {path(QStringLiteral("garbage.orv")), QStringLiteral("File access error")},
                 {path(QStringLiteral("short.orv")), QStringLiteral("File access error")}};
    // Each message names the file after its reason.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name.toStdString());
        dialogs.clear();
        EXPECT_EQ(
            ModuleOrva::Stacking(list({a, k.name}), home.path(), true, path(QStringLiteral("r.orv")), 0),
            QString());
        // Only the last box is checked, so any box shown before it does not fail the case.
        ASSERT_FALSE(dialogs.shown().empty());
        EXPECT_EQ(dialogs.shown().back().text,
                  k.text + QStringLiteral("\r\n") + QDir::toNativeSeparators(k.name));
        // Language 0 gives the English title.
        EXPECT_EQ(dialogs.shown().back().title, QStringLiteral("Error"));
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("r.orv"))));
    }
}

} // namespace
