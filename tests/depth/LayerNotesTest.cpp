/*
 * Tests the LayerNote.ini file kept in the program folder. saveNmos writes a Version line and one
 * [NMO] section per pick, plus a final section at the length with the last velocity, all with CRLF
 * ends. loadDepthsNote reads the picks and notes back. areEqualNmos compares a stored list with
 * current picks and length, and areNotesChanged decides whether a close must write. Each test gets
 * a fresh temporary folder and scripted dialogs that record message boxes.
 */
#include "LayerNotes.h"

#include "DepthFixture.h"
#include "WriteTargets.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace depthtest;

namespace {

// An unopenable file reads as empty bytes, so a missing file compares equal to an empty file.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    // A fatal assertion in a helper returns only from the helper, not from the test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

struct LayerNotesTest : ::testing::Test {
    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    QString path() const { return home.file(QStringLiteral("LayerNote.ini")); }
};

TEST_F(LayerNotesTest, ExampleFileIsWrittenAndReadBack) {
    const auto nmos = picks({{0.125, 1600}, {0.25, 2000}});
    // Two picks take four notes. Element 0 is never written, and elements 1 to 3 go to the three
    // sections. Numbers are written after a space without a leading zero, so 0.125 becomes " .125"
    // and 1.0 becomes " 1".
    ASSERT_TRUE(LayerNotes::saveNmos(*nmos, 1.0, {"", "clay", "", "Data not reliable."}, 0));
    EXPECT_EQ(readAll(path()),
              QByteArray("Version=1\r\n"
                         "[NMO]\r\nTime0= .125\r\nVelocity= 1600\r\nNote=clay\r\n"
                         "[NMO]\r\nTime0= .25\r\nVelocity= 2000\r\nNote=\r\n"
                         "[NMO]\r\nTime0= 1\r\nVelocity= 2000\r\nNote=Data not reliable.\r\n"));
    const LayerNotes::Stored stored = LayerNotes::loadDepthsNote();
    ASSERT_TRUE(stored.nmos);
    EXPECT_EQ(stored.notes, (std::vector<QString>{"", "clay", "", "Data not reliable."}));
    // The stored list holds three entries, including the one at the length, yet it matches two
    // picks with length 1.0. A different length, velocity or count, or no list at all, does not
    // match.
    EXPECT_TRUE(LayerNotes::areEqualNmos(*nmos, 1.0, stored.nmos));
    EXPECT_FALSE(LayerNotes::areEqualNmos(*nmos, 1.5, stored.nmos));
    EXPECT_FALSE(LayerNotes::areEqualNmos(*picks({{0.125, 1600}, {0.25, 2001}}), 1.0, stored.nmos));
    EXPECT_FALSE(LayerNotes::areEqualNmos(*picks({{0.125, 1600}}), 1.0, stored.nmos));
    EXPECT_FALSE(LayerNotes::areEqualNmos(*nmos, 1.0, std::nullopt));
}

// Files with no [NMO] section, or no file, yield no list and the notes {""}. Within a section the
// first of each key wins, and a value is all text after the first "=". Missing or unreadable
// numbers read as 0, "2e3" reads as 2000, and keys match exactly, with case and no leading space.
TEST_F(LayerNotesTest, ReadingRules) {
    struct Case {
        const char *name;
        QByteArray text;
        bool hasList;
        std::vector<std::pair<double, double>> picks;
        std::vector<QString> notes;
    };
    const std::vector<Case> cases = {
        {"missing file", {}, false, {}, {""}},
        {"no section", "Version=1\r\nNote=x\r\n", false, {}, {""}},
        {"first key of a section wins, unknown lines skipped",
         "Version=1\r\n[NMO]\r\nTime0= .5\r\nTime0= 9\r\nOther=1\r\nVelocity= 1500\r\nNote=a=b, "
         "c\r\nNote=z\r\n",
         true,
         {{0.5, 1500}},
         {"", "a=b, c"}},
        {"missing keys read as 0 and empty",
         "[NMO]\r\n[NMO]\r\nTime0=x\r\nVelocity= 2e3\r\n",
         true,
         {{0, 0}, {0, 2000}},
         {"", "", ""}},
        {"keys are exact", "[NMO]\r\ntime0= 1\r\n Note=x\r\n", true, {{0, 0}}, {"", ""}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        QFile::remove(path());
        // A default QByteArray is null, which marks the missing-file case. The file is removed
        // first, so each case starts clean.
        if (!k.text.isNull())
            writeAll(path(), k.text);
        const LayerNotes::Stored stored = LayerNotes::loadDepthsNote();
        ASSERT_EQ(stored.nmos.has_value(), k.hasList);
        if (k.hasList) {
            ASSERT_EQ(stored.nmos->size(), k.picks.size());
            for (size_t i = 0; i < k.picks.size(); ++i) {
                EXPECT_EQ((*stored.nmos)[i].time0(), k.picks[i].first);
                EXPECT_EQ((*stored.nmos)[i].velocity(), k.picks[i].second);
            }
        }
        EXPECT_EQ(stored.notes, k.notes);
    }
}

// Line breaks are stripped from a note so it cannot add lines or sections. Commas, semicolons and
// "=" survive. One pick with three notes gives two sections.
TEST_F(LayerNotesTest, NotesCannotAddLinesAndSurviveSeparators) {
    const auto nmos = picks({{0.2, 1500}});
    ASSERT_TRUE(LayerNotes::saveNmos(*nmos, 1.0, {"", "sand\r\n[NMO]\nTime0= 5", "x=1,2;3"}, 1));
    const LayerNotes::Stored stored = LayerNotes::loadDepthsNote();
    ASSERT_TRUE(stored.nmos);
    EXPECT_EQ(stored.nmos->size(), 2u);
    EXPECT_EQ(stored.notes, (std::vector<QString>{"", "sand[NMO]Time0= 5", "x=1,2;3"}));
}

// Non-Latin characters round-trip exactly, so the reloaded notes compare as unchanged and closing
// writes nothing.
TEST_F(LayerNotesTest, NotesKeepEveryCharacterAndAnUnchangedNoteStaysUnchanged) {
    const auto nmos = picks({{0.2, 1500}, {0.4, 1800}});
    const std::vector<QString> notes{"", QStringLiteral("水"), QStringLiteral("Łódź Ωmega 東京 ж ñ è"),
                                     QStringLiteral("sabbia è")};
    ASSERT_TRUE(LayerNotes::saveNmos(*nmos, 1.0, notes, 0));
    const LayerNotes::Stored stored = LayerNotes::loadDepthsNote();
    ASSERT_TRUE(stored.nmos);
    EXPECT_EQ(stored.notes, notes);
    // Read back the same, the notes count as unchanged: closing writes nothing.
    EXPECT_FALSE(LayerNotes::areNotesChanged(stored.notes, notes));
    EXPECT_TRUE(LayerNotes::areEqualNmos(*nmos, 1.0, stored.nmos));
}

// A different count or a case difference counts as a change. Element 0 is ignored.
TEST_F(LayerNotesTest, ChangeDetection) {
    struct Case {
        std::vector<QString> before, now;
        bool changed;
    };
    const std::vector<Case> cases = {
        {{""}, {"", "", ""}, true},      {{"", "a", "b"}, {"", "a", "b"}, false},
        {{"x", "a"}, {"y", "a"}, false}, // element 0 is not compared
        {{"", "a"}, {"", "A"}, true},    {{"", "a", "b"}, {"", "a"}, true},
    };
    for (const Case &k : cases)
        EXPECT_EQ(LayerNotes::areNotesChanged(k.before, k.now), k.changed);
}

// When the file is read-only, saveNmos returns false, leaves the old bytes in place, and shows
// exactly one box whose text names the file's path.
TEST_F(LayerNotesTest, FailedWriteKeepsTheOldFileAndNamesIt) {
    const auto nmos = picks({{0.2, 1500}});
    writeAll(path(), "Version=1\r\n");
    ASSERT_TRUE(testsupport::WriteTargets::makeReadOnly(path()));
    EXPECT_FALSE(LayerNotes::saveNmos(*nmos, 1.0, {"", "x"}, 0));
    testsupport::WriteTargets::makeWritable(path());
    EXPECT_EQ(readAll(path()), QByteArray("Version=1\r\n"));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(path())) << dialogs.shown()[0].text.toStdString();
}
