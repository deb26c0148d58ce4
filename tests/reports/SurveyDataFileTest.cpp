// The survey-data file of printouts: its reading rules as a table of file
// texts, the seven lines written (golden bytes in Windows-1252 with CR LF),
// and a write that fails without touching the old file.
#include "PrintFixture.h"

#include "SurveyDataFile.h"
#include "Vb.h"

#include <QFile>

using namespace printtest;
using SurveyDataFile::SurveyData;

namespace {

// The tests below use the PrintTest fixture's surveyFile(), surveyBytes(), home and dialogs.
class SurveyDataFileTest : public PrintTest {};

// One row of the reading table: a label printed on failure, the file text given to parse, and the
// record it must yield.
struct ReadCase {
    const char *what;
    QString text;
    SurveyData expected;
};

// Arguments follow the order of the file's seven lines: company, operator, customer, place,
// coordinates, instrument, offset.
SurveyData data(QString company, QString operatorName, QString customer, QString place, QString coordinates,
                QString instrument, QString offset) {
    return SurveyData{company, operatorName, customer, place, coordinates, instrument, offset};
}

} // namespace

TEST_F(SurveyDataFileTest, ReadingRules) {
    // Rules the table pins down: unknown keys and lines without = are ignored, the first duplicate
    // wins, a line splits at its first =, values keep their blanks, keys match exactly, and only
    // CR LF ends a line. So "Company name=a\nOffset=b" gives the company "a\nOffset=b".
    const ReadCase cases[] = {
        {"the seven lines in order",
         QStringLiteral(
             "Company name=Geo\r\nOperator name=Anna\r\nCustomer name=Comune\r\nPlace of survey=Cava\r\n"
             "Coordinates of place=45N 9E\r\nInstrument name-model=Orvano 24\r\nOffset=5 m\r\n"),
         data("Geo", "Anna", "Comune", "Cava", "45N 9E", "Orvano 24", "5 m")},
        {"another order, extra lines and lines without =",
         QStringLiteral("Offset=2\r\n[header]\r\nremark\r\nCompany name=Geo\r\nColour=red\r\n"),
         data("Geo", "", "", "", "", "", "2")},
        {"duplicate keys: the first wins", QStringLiteral("Company name=first\r\nCompany name=second\r\n"),
         data("first", "", "", "", "", "", "")},
        {"= inside a value, blanks kept",
         QStringLiteral("Coordinates of place=x=12, y=7\r\nOperator name=  Anna  \r\n"),
         data("", "  Anna  ", "", "", "x=12, y=7", "", "")},
        {"keys are case-sensitive and not trimmed",
         QStringLiteral("company name=a\r\nOffset =b\r\n Offset=c\r\nOFFSET=d\r\n"),
         data("", "", "", "", "", "", "")},
        {"an empty value and a last line without CR LF", QStringLiteral("Company name=\r\nOffset=9"),
         data("", "", "", "", "", "", "9")},
        {"lines end only at CR LF", QStringLiteral("Company name=a\nOffset=b\r\n"),
         data("a\nOffset=b", "", "", "", "", "", "")},
        {"an empty file", QString(), data("", "", "", "", "", "", "")},
    };
    // Every case is checked even after a failure, and the label tells which one failed.
    for (const ReadCase &c : cases)
        EXPECT_EQ(SurveyDataFile::parse(c.text), c.expected) << c.what;
}

TEST_F(SurveyDataFileTest, WritesTheSevenLinesInWindows1252WithCrLf) {
    // The mix covers characters the golden bytes show as single bytes, blanks around a value, an =
    // inside a value and an empty customer.
    const SurveyData d =
        data(QStringLiteral("Società Geo"), QStringLiteral(" Anna "), QString(), QStringLiteral("Cava=Nord"),
             QStringLiteral("45°N, 9°E"), QStringLiteral("Orvano € 24 –"), QStringLiteral("5"));
    ASSERT_TRUE(SurveyDataFile::save(d, 0));
    // The literal is split after \xb0 because a hex escape takes every following hex digit, and E
    // is one.
    const QByteArray golden("Company name=Societ\xe0 Geo\r\n"
                            "Operator name= Anna \r\n"
                            "Customer name=\r\n"
                            "Place of survey=Cava=Nord\r\n"
                            "Coordinates of place=45\xb0N, 9\xb0"
                            "E\r\n"
                            "Instrument name-model=Orvano \x80 24 \x96\r\n"
                            "Offset=5\r\n");
    // The empty customer is still written, and the lines come in fixed order whatever order the
    // fields have.
    EXPECT_EQ(surveyBytes(), golden);
    SurveyData back;
    // Loading what was saved must give back the same record.
    ASSERT_TRUE(SurveyDataFile::load(back));
    EXPECT_EQ(back, d);
}

TEST_F(SurveyDataFileTest, ATextOutsideWindows1252KeepsEveryCharacter) {
    // These characters cannot be stored in Windows-1252, so the expected Company line holds UTF-8
    // bytes instead.
    const SurveyData d = data(QStringLiteral("Łódź Ωmega 東京"), QStringLiteral("ж ñ è"), QString(),
                              QString(), QString(), QStringLiteral("Orvano € 24 – Ω"), QStringLiteral("5"));
    ASSERT_TRUE(SurveyDataFile::save(d, 0));
    // Split after \xb3 because d is a hex digit; on failure the whole file is printed in hex.
    EXPECT_TRUE(surveyBytes().contains("Company name=\xc5\x81\xc3\xb3"
                                       "d\xc5\xba \xce\xa9mega"))
        << surveyBytes().toHex(' ').toStdString();
    SurveyData back;
    ASSERT_TRUE(SurveyDataFile::load(back));
    EXPECT_EQ(back, d);
}

TEST_F(SurveyDataFileTest, AFailedWriteKeepsTheOldFileAndNamesIt) {
    const QByteArray old("Company name=old\r\n");
    ASSERT_TRUE(TextFile::writeBytes(surveyFile(), old));
    // A read-only file inside a read-only folder blocks both overwriting it and creating a new
    // file beside it.
    QFile::setPermissions(surveyFile(), QFile::ReadOwner);
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool saved = SurveyDataFile::save(data("new", "", "", "", "", "", ""), 1);
    // Permissions are restored before any assertion, so a failing check still leaves the folder
    // writable.
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(surveyFile(), QFile::ReadOwner | QFile::WriteOwner);
    // A user who ignores permissions, such as root, saves successfully, so the test is skipped
    // rather than failed.
    if (saved)
        GTEST_SKIP() << "this user writes into read-only folders (root)";
    EXPECT_EQ(surveyBytes(), old);
    // With 1 passed to save, exactly one message appears, in Italian, naming printerheader.ini.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(QStringLiteral("Non è stato possibile salvare")));
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("printerheader.ini")));
}

TEST_F(SurveyDataFileTest, NoFileReadsAsEmpty) {
    // The record is filled beforehand, so the test shows that a missing file clears it and load
    // returns false.
    SurveyData d = data("x", "", "", "", "", "", "");
    EXPECT_FALSE(SurveyDataFile::load(d));
    EXPECT_EQ(d, SurveyData{});
    EXPECT_EQ(SurveyDataFile::filePath(), surveyFile());
}
