/*
 * Tests GainTable, a table of 19 rows of dB, linear factor and two codes kept in tabgain.ini
 * inside a program folder. initializeGainsTable writes the default rows when the file is missing
 * or empty. It reads an existing file without rewriting it, whether lines end in CR LF or LF alone
 * and whatever the locale. Values that are missing, beyond 16 bits or not finite take the row
 * default without asking. stringa_guadagno formats one row as text. Rows outside the table and
 * write failures are reported through scripted message boxes answered with Ignore.
 */
#include "GainTable.h"

#include "ConfigurationTestHelpers.h"
#include "TestSupport.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace configtest;

namespace {

// The four values of one table row, in the order they appear in the file.
struct Expected {
    int db;
    double factor;
    int code1;
    int code2;
};

// The default rows in table order; expectDefaults compares all 19 against the table.
const Expected kDefaultRows[19] = {
    {27, 22.39, 1, 1},     {28, 25.12, 4, 5},     {29, 28.18, 7, 6},   {30, 31.62, 8, 8},
    {31, 35.48, 9, 10},    {32, 39.81, 10, 11},   {33, 44.67, 12, 12}, {34, 50.12, 14, 12},
    {35, 56.23, 13, 16},   {36, 63.1, 15, 16},    {40, 100, 18, 20},   {45, 177.83, 22, 22},
    {50, 316.23, 24, 26},  {55, 562.34, 28, 25},  {60, 1000, 28, 28},  {65, 1778.28, 26, 30},
    {70, 3162.28, 28, 30}, {75, 5623.41, 31, 26}, {80, 10000, 31, 28}};

// SCOPED_TRACE adds the row index to any failure inside the loop.
void expectDefaults(const GainTable &t) {
    for (int i = 0; i < 19; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.row(i).gainDb, kDefaultRows[i].db);
        EXPECT_DOUBLE_EQ(t.row(i).linearFactor, kDefaultRows[i].factor);
        EXPECT_EQ(t.row(i).gainCode1, kDefaultRows[i].code1);
        EXPECT_EQ(t.row(i).gainCode2, kDefaultRows[i].code2);
    }
}

TEST(GainTable, MissingFileIsWrittenWithTheDefaultRows) {
    testsupport::TempProgramFolder home;
    GainTable t;
    t.initializeGainsTable(home.path());
    expectDefaults(t);
    const QByteArray written = readAll(home.file(QStringLiteral("tabgain.ini")));
    EXPECT_EQ(written, golden(QStringLiteral("tabgain.ini")));
    // 19 rows times 4 values gives 76 lines, each one ending in CR LF and starting with a blank,
    // as the prefix check shows.
    EXPECT_EQ(written.count("\r\n"), 76);
    EXPECT_TRUE(written.startsWith(" 27\r\n 22.39\r\n 1\r\n 1\r\n 28\r\n 25.12\r\n 4\r\n 5\r\n"));
    EXPECT_TRUE(written.endsWith(" 80\r\n 10000\r\n 31\r\n 28\r\n"));
}

TEST(GainTable, EmptyFileIsRewrittenWithTheDefaults) {
    testsupport::TempProgramFolder home;
    ASSERT_TRUE(writeAll(home.file(QStringLiteral("tabgain.ini")), QByteArray()));
    GainTable t;
    t.initializeGainsTable(home.path());
    expectDefaults(t);
    EXPECT_EQ(readAll(home.file(QStringLiteral("tabgain.ini"))), golden(QStringLiteral("tabgain.ini")));
}

TEST(GainTable, HandEditedFileIsReadAndLeftUnchanged) {
    testsupport::TempProgramFolder home;
    QByteArray edited = golden(QStringLiteral("tabgain.ini"));
    ASSERT_FALSE(edited.isEmpty());
    // Drops the leading blank from this value, so reading must accept a value with or without it.
    edited.replace(" 22.39\r\n", "20\r\n");                     // row 0 factor, without the blank
    edited.replace(" 80\r\n 10000\r\n", " 81\r\n 12345.5\r\n"); // last row
    ASSERT_TRUE(writeAll(home.file(QStringLiteral("tabgain.ini")), edited));
    GainTable t;
    t.initializeGainsTable(home.path());
    EXPECT_DOUBLE_EQ(t.row(0).linearFactor, 20.0);
    EXPECT_EQ(t.row(18).gainDb, 81);
    EXPECT_DOUBLE_EQ(t.row(18).linearFactor, 12345.5);
    EXPECT_EQ(t.row(1).gainDb, 28);
    EXPECT_EQ(t.row(8).gainCode1, 13);
    // The file stays byte for byte as edited, so reading a valid table never rewrites it.
    EXPECT_EQ(readAll(home.file(QStringLiteral("tabgain.ini"))), edited);
}

TEST(GainTable, TableEditedWithBareLineFeedsReadsTheSame) {
    testsupport::TempProgramFolder home;
    QByteArray edited = golden(QStringLiteral("tabgain.ini"));
    // Turns every CR LF into a bare LF before one value is changed.
    edited.replace("\r\n", "\n");
    edited.replace(" 63.1\n", " 60.5\n");
    ASSERT_TRUE(writeAll(home.file(QStringLiteral("tabgain.ini")), edited));
    GainTable t;
    t.initializeGainsTable(home.path());
    EXPECT_DOUBLE_EQ(t.row(9).linearFactor, 60.5);
    EXPECT_EQ(t.row(18).gainCode2, 28);
    EXPECT_EQ(readAll(home.file(QStringLiteral("tabgain.ini"))), edited);
}

TEST(GainTable, ReadBackIsIndependentOfTheLocale) {
    // Italian formats decimals with a comma. The previous default locale is put back right after
    // the two reads, so later tests run under it.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    testsupport::TempProgramFolder home;
    GainTable written;
    written.initializeGainsTable(home.path());
    GainTable read;
    read.initializeGainsTable(home.path());
    QLocale::setDefault(previous);
    expectDefaults(read);
    EXPECT_EQ(read.toFileText(), written.toFileText());
}

// A damaged table must not ask at every start: what is missing, or beyond what a
// field can hold, takes the row's default.
TEST(GainTable, TruncatedFileTakesTheDefaultsOfWhatIsMissing) {
    AbortThrows guard;
    testsupport::TempProgramFolder home;
    // Row 0 complete, row 1 with only its dB; every other value is missing.
    ASSERT_TRUE(writeAll(home.file(QStringLiteral("tabgain.ini")), " 20\r\n 10\r\n 1\r\n 1\r\n 29"));
    testsupport::ScriptedDialogs dialogs;
    GainTable t;
    t.initializeGainsTable(home.path());
    EXPECT_EQ(t.row(0).gainDb, 20);
    EXPECT_DOUBLE_EQ(t.row(0).linearFactor, 10.0);
    EXPECT_EQ(t.row(1).gainDb, 29);
    // Row 1's factor is missing, so it takes that row's default, 25.12.
    EXPECT_DOUBLE_EQ(t.row(1).linearFactor, 25.12);
    EXPECT_EQ(t.row(1).gainCode1, 4);
    EXPECT_EQ(t.row(18).gainDb, 80);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST(GainTable, ValueBeyondSixteenBitsOrNotFiniteTakesTheDefault) {
    AbortThrows guard;
    testsupport::TempProgramFolder home;
    QByteArray edited = golden(QStringLiteral("tabgain.ini"));
    // Replaces " 27\r\n" with 99999, which is above the 32767 limit of a 16-bit signed value. The
    // 1e999 below overflows a double to infinity. Both take their defaults.
    edited.replace(0, 5, " 99999\r\n");
    edited.replace(edited.indexOf("22.39"), 5, "1e999");
    ASSERT_TRUE(writeAll(home.file(QStringLiteral("tabgain.ini")), edited));
    testsupport::ScriptedDialogs dialogs;
    GainTable t;
    t.initializeGainsTable(home.path());
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(t.row(0).gainDb, 27);
    EXPECT_DOUBLE_EQ(t.row(0).linearFactor, 22.39);
}

// Row index, whether only the dB is wanted, and the expected text.
struct GainTextCase {
    int row;
    bool onlyDb;
    const char *text;
};

class GainText : public ::testing::TestWithParam<GainTextCase> {};

TEST_P(GainText, OfDefaultRow) {
    GainTable t;
    t.setDefaults();
    EXPECT_EQ(t.stringa_guadagno(GetParam().row, GetParam().onlyDb), QString::fromLatin1(GetParam().text));
}

// The full form is the dB, then the factor in parentheses with two decimals, zero-padded to eight
// characters. So 63.1 becomes "00063.10" and 10000 becomes "10000.00".
INSTANTIATE_TEST_SUITE_P(
    Rows, GainText,
    ::testing::Values(GainTextCase{0, true, "27"}, GainTextCase{0, false, "27 (00022.39)"},
                      GainTextCase{9, false, "36 (00063.10)"}, GainTextCase{9, true, "36"},
                      GainTextCase{10, false, "40 (00100.00)"}, GainTextCase{18, false, "80 (10000.00)"}));

TEST(GainTable, SmallDbIsWrittenWithTwoDigits) {
    GainTable t;
    // Row 3 is set to 6 dB with factor 1.995, which rounds to "00002.00". The dB is padded to two
    // digits as "06".
    t.inizializzaGuadagno(3, 6, 1.995, 0, 0);
    EXPECT_EQ(t.stringa_guadagno(3, true), QStringLiteral("06"));
    EXPECT_EQ(t.stringa_guadagno(3, false), QStringLiteral("06 (00002.00)"));
}

// Three Ignore answers are queued, one for each bad call. Each call is reported once, the text
// calls return empty, and the failed set leaves every row at its default.
TEST(GainTable, RowOutsideTheTableIsAnErrorAndGivesEmptyText) {
    AbortThrows guard;
    testsupport::ScriptedDialogs dialogs;
    dialogs.answerMessage(Dialogs::vbIgnore);
    dialogs.answerMessage(Dialogs::vbIgnore);
    dialogs.answerMessage(Dialogs::vbIgnore);
    GainTable t;
    t.setDefaults();
    EXPECT_EQ(t.stringa_guadagno(19, true), QString());
    EXPECT_EQ(t.stringa_guadagno(-1, false), QString());
    t.inizializzaGuadagno(19, 1, 1, 1, 1);
    EXPECT_EQ(dialogs.messageTexts().size(), 3);
    expectDefaults(t);
}

TEST(GainTable, WriteFailureIsReportedAndTheTableKeepsTheDefaults) {
    AbortThrows guard;
    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    dialogs.answerMessage(Dialogs::vbIgnore);
    GainTable t;
    // The folder does not exist, so writing the defaults fails. The rows in memory still hold the
    // defaults, and the one message names initializeGainsTable.
    t.initializeGainsTable(home.file(QStringLiteral("no/such/folder")));
    expectDefaults(t);
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts().first().contains(QStringLiteral("initializeGainsTable")));
}

} // namespace
