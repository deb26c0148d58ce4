/*
 * Checks the CSV and SAF exports by writing fixture recordings through an ExportView into a
 * buffer, decoding it as Latin-1 and splitting it at CR LF. The expected line lists pin the exact
 * header order, the number formats and the sample rows. Helper tests cover pick times in
 * milliseconds and the SAF start time, and file tests cover replacement of longer files, failure
 * reporting and Windows-1252 text.
 */
#include "TextExport.h"
#include "ExportRecording.h"
#include "RecordingFixture.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ModuleConversion;
using namespace filestest;

namespace {

// Requires a successful write ending in CR LF; the split leaves one empty string after the last CR
// LF, which is dropped. Latin-1 decoding maps each byte to one character.
QStringList csvLines(ClassFileOrvano &r) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const ExportView view(r);
    EXPECT_TRUE(writeCsv(buffer, view.recording()));
    EXPECT_TRUE(buffer.data().endsWith("\r\n"));
    QStringList lines = QString::fromLatin1(buffer.data()).split(QStringLiteral("\r\n"));
    lines.removeLast(); // after the last CR LF
    return lines;
}

// Same as csvLines but through writeSaf.
QStringList safLines(ClassFileOrvano &r) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const ExportView view(r);
    EXPECT_TRUE(writeSaf(buffer, view.recording()));
    EXPECT_TRUE(buffer.data().endsWith("\r\n"));
    QStringList lines = QString::fromLatin1(buffer.data()).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

// The note spans two lines, channel 2's description holds a semicolon, channel 2 is disabled and
// inverted, and channel 1 has a fractional zero line, so the expected output shows how each is
// written.
std::unique_ptr<ClassFileOrvano> twoChannels() {
    auto r = makeRecording(2, 3, 1000, [](int c, int j) {
        const int32_t v[2][3] = {{-12, 5, 7}, {40, -41, 0}};
        return v[c - 1][j];
    });
    r->setNote(QStringLiteral("first line\r\nsecond"));
    r->setDescrizione(2, QStringLiteral("Geo;2"));
    r->setGuadagno(1, QStringLiteral("12"));
    r->setGuadagno(2, QStringLiteral("24"));
    r->setPeak(1, QStringLiteral("250"));
    r->setAbilitato(2, false);
    r->setInvertito(2, QStringLiteral("Si"));
    r->setOffset(1, QStringLiteral("-0.7"));
    r->setOffset(2, QStringLiteral("12"));
    r->setCoordinataX(2, QStringLiteral("2.5"));
    r->setShotX(QStringLiteral("-1"));
    return r;
}

} // namespace

// The note's CR LF makes two "note=" lines, "Geo;2" is written unquoted, -0.7 loses its leading
// zero, and each sample row begins with a blank and the 1-based sample number. Pick 250 at 1000
// sps appears as 250 ms.
TEST(CsvExport, HeaderRowsAndSamples) {
    auto r = twoChannels();
    const QStringList expected = {
        QStringLiteral("tipo=Acquisizione  "),
        QStringLiteral("data=05/11/2020"),
        QStringLiteral("ora=10:22:33"),
        QStringLiteral("sps=1000"),
        QStringLiteral("etichetta=shot"),
        QStringLiteral("note=first line"),
        QStringLiteral("note=second"),
        QStringLiteral("numero canali=2"),
        QStringLiteral("shot x=-1"),
        QStringLiteral("shot y=0"),
        QStringLiteral("shot z=0"),
        QStringLiteral("canale;1;2"),
        QStringLiteral("descrizione;Ch1;Geo;2"),
        QStringLiteral("guadagno;12;24"),
        QStringLiteral("intervallo;;"),
        QStringLiteral("pick;250;0"),
        QStringLiteral("abilitato;Vero;Falso"),
        QStringLiteral("invertito;No;Si"),
        QStringLiteral("offset;-.7;12"),
        QStringLiteral("coordinata x;0;2.5"),
        QStringLiteral("coordinata y;0;0"),
        QStringLiteral("coordinata z;0;0"),
        QStringLiteral("numero campioni=3"),
        QStringLiteral(" 1;-12;40"),
        QStringLiteral(" 2;5;-41"),
        QStringLiteral(" 3;7;0"),
    };
    EXPECT_EQ(csvLines(*r), expected);
}

// An empty note still gives one "note=" line, so "numero canali" moves to index 6 and "canale" to
// 10. The sample rows are j - 1: -1 and 0.
TEST(CsvExport, EmptyNoteAndOneChannel) {
    auto r = makeRecording(1, 2, 500, [](int, int j) { return j - 1; });
    const QStringList lines = csvLines(*r);
    EXPECT_EQ(lines[5], QStringLiteral("note="));
    EXPECT_EQ(lines[6], QStringLiteral("numero canali=1"));
    EXPECT_EQ(lines[10], QStringLiteral("canale;1"));
    EXPECT_EQ(lines.last(), QStringLiteral(" 2;0"));
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral(" 1;-1"));
}

// A pick in samples becomes milliseconds cut to microseconds. 1 at 3 sps is 333.333…, so 333.333;
// 1 at 30000 sps gives 0.033. 2.5 → 2 and 3.5 → 4 show half-to-even rounding, and an empty pick or
// 0 sps gives 0.
TEST(CsvExport, PickInMillisecondsCutToMicroseconds) {
    const struct {
        const char *peak;
        int sps;
        double ms;
    } cases[] = {{"250", 1000, 250}, {"1", 3, 333.333}, {"", 1000, 0}, {"0", 1000, 0},
                 {"2.5", 1000, 2},   {"3.5", 1000, 4},  {"7", 0, 0},   {"1", 30000, 0.033}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(csvPickMilliseconds(QString::fromLatin1(c.peak), c.sps), c.ms)
            << c.peak << " " << c.sps;
    auto r = makeRecording(1, 2, 3, [](int, int) { return 0; });
    r->setPeak(1, QStringLiteral("1"));
    EXPECT_EQ(csvLines(*r)[14], QStringLiteral("pick;333.333"));
}

// From the 6 interleaved values only the even positions (0, 2, 4) are written, under a count of 3
// samples.
TEST(CsvExport, OverlappedRecordingWritesTheFirstTrace) {
    auto r = makeRecording(1, 1, 1000, [](int, int) { return 0; });
    r->setTypeAsOverlapped();
    r->setNumeroCampioni(3);
    r->inizializzaCampioni();
    auto s = r->channelSamples(1);
    for (int i = 0; i < 6; ++i)
        s[static_cast<size_t>(i)] = i % 2 == 0 ? i : -100;
    const QStringList lines = csvLines(*r);
    EXPECT_TRUE(lines.contains(QStringLiteral("numero campioni=3")));
    EXPECT_EQ(lines.mid(lines.size() - 3),
              (QStringList{QStringLiteral(" 1;0"), QStringLiteral(" 2;2"), QStringLiteral(" 3;4")}));
}

// SAF rows hold each sample less its zero line rounded half to even (channel 2's zero line is 0),
// with every value preceded by a blank and each row ending in one. The start time joins the date
// and time fields, the notes become "# " lines, and OFFSET comes from the recording's QV offset, 0
// here.
TEST(SafExport, HeaderAndSamplesLessTheirMean) {
    auto r = twoChannels();
    r->setOffset(1, QStringLiteral("11.5"));
    r->setOffset(2, QStringLiteral("0"));
    const QStringList expected = {
        QStringLiteral("SESAME ASCII data format (saf) v. 1    (this line must not be modified)"),
        QStringLiteral("SAMP_FREQ = 1000"),
        QStringLiteral("NDAT = 3"),
        QStringLiteral("START_TIME = 2020 11 05 10 22 33.000"),
        QStringLiteral("SENSOR_TYPE = "),
        QStringLiteral("SENSOR_ID = "),
        QStringLiteral("GAIN = 24"),
        QStringLiteral("SENS_DAMPING = "),
        QStringLiteral("STA_CODE = "),
        QStringLiteral("UNITS = "),
        QStringLiteral("OFFSET (m) = 0"),
        QStringLiteral("# first line"),
        QStringLiteral("# second"),
        QStringLiteral("CH0_ID = "),
        QStringLiteral("CH1_ID = "),
        QStringLiteral("####--------------------------------"),
        // -12 - 11.5 = -23.5 -> -24; 5 - 11.5 = -6.5 -> -6; 7 - 11.5 = -4.5 -> -4
        QStringLiteral(" -24  40 "),
        QStringLiteral(" -6  -41 "),
        QStringLiteral(" -4  0 "),
    };
    EXPECT_EQ(safLines(*r), expected);
}

// Day-first dates are reversed to year month day. Year-first dates with a blank-led time are read
// as written, and a blank in the day becomes a leading zero. Milliseconds are kept only when there
// are exactly three fraction digits. Other forms are cut by character position, which gives "2018
// .2 1.".
TEST(SafExport, StartTimeFromEitherFormOfTheDate) {
    const struct {
        const char *data, *ora, *out;
    } cases[] = {
        {"01/03/2018", "10:22:33", "2018 03 01 10 22 33.000"},
        {"01/03/2018", "10:22:33.125", "2018 03 01 10 22 33.125"},
        // An import: year first, the time after a blank.
        {"2020/11/05", " 00:00:00.000", "2020 11 05 00 00 00.000"},
        {"2018/03/ 7", " 10:22:33.000", "2018 03 07 10 22 33.000"},
        // A processed recording's window start is no fraction of a second.
        {"01/03/2018", "10:22:33.500000", "2018 03 01 10 22 33.000"},
        // Neither form: by character positions.
        {"1.3.2018", "10-22-33", "2018 .2 1. 10 22 33.000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(safStartTime(QString::fromLatin1(c.data), QString::fromLatin1(c.ora)),
                  QString::fromLatin1(c.out))
            << c.data << " " << c.ora;
}

// A note ending in CR LF gives a last "# " line. Five channels still get only CH0 to CH2 ID lines
// before the separator, and the samples form one row of five.
TEST(SafExport, ChannelLinesNotesAndQvOffset) {
    auto r = makeRecording(5, 1, 100, [](int c, int) { return c; });
    for (int16_t c = 1; c <= 5; ++c)
        r->setOffset(c, QStringLiteral("0"));
    r->setNote(QStringLiteral("only\r\n"));
    r->setQvOffset(2.5);
    const QStringList lines = safLines(*r);
    EXPECT_EQ(lines[10], QStringLiteral("OFFSET (m) = 2.5"));
    EXPECT_EQ(lines[11], QStringLiteral("# only"));
    EXPECT_EQ(lines[12], QStringLiteral("# "));
    EXPECT_EQ(lines.mid(13, 3), (QStringList{QStringLiteral("CH0_ID = "), QStringLiteral("CH1_ID = "),
                                             QStringLiteral("CH2_ID = ")}));
    EXPECT_EQ(lines[16], QStringLiteral("####--------------------------------"));
    EXPECT_EQ(lines[17], QStringLiteral(" 1  2  3  4  5 "));

    // A single channel with an empty note gets no "#" line at all, so CH0_ID follows OFFSET
    // directly, unlike the CSV's "note=".
    auto one = makeRecording(1, 1, 100, [](int, int) { return 0; });
    const QStringList oneLines = safLines(*one);
    EXPECT_EQ(oneLines[11], QStringLiteral("CH0_ID = "));
    EXPECT_EQ(oneLines[12], QStringLiteral("####--------------------------------"));
    EXPECT_EQ(oneLines[10], QStringLiteral("OFFSET (m) = 0"));
}

// A 100,000-byte file is wholly replaced: no x's remain, and the file ends with the last sample
// row. A missing folder makes both createSafFile and createCsvFile return false.
TEST(TextExport, FilesReplaceLongerOnesAndFailuresAreReported) {
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("a.csv"));
    {
        QFile old(csv);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    auto r = makeRecording(1, 2, 100, [](int, int) { return 1; });
    ASSERT_TRUE(createCsvFile(*r, csv));
    EXPECT_FALSE(readAll(csv).contains("xxxx"));
    EXPECT_LT(readAll(csv).size(), 1000);
    EXPECT_TRUE(readAll(csv).endsWith(" 2;1\r\n"));
    EXPECT_FALSE(createSafFile(*r, dir.filePath(QStringLiteral("none/a.saf"))));
    EXPECT_FALSE(createCsvFile(*r, dir.filePath(QStringLiteral("none/a.csv"))));
}

// Texts are encoded as Windows-1252: é becomes byte E9 and € byte 80.
TEST(TextExport, TextsAreWindows1252) {
    auto r = makeRecording(1, 1, 100, [](int, int) { return 0; });
    r->setLabel(QStringLiteral("perché €"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const ExportView view(*r);
    ASSERT_TRUE(writeCsv(buffer, view.recording()));
    EXPECT_TRUE(buffer.data().contains(QByteArray("etichetta=perch\xE9 \x80\r\n")));
}
