// Conversion of older recordings (text header and one text file per channel).

#include "LegacyRecordingConverter.h"
#include "FrmUpdate.h"
#include "RecordingFixture.h"

#include "Vb.h"
#include "WriteTargets.h"

#include <QDir>
#include <QLabel>

namespace {

// Writes the text as Windows-1252 bytes through Vb::toCp1252.
void writeText(const QString &path, const QString &text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Vb::toCp1252(text));
}

QString samplesText(int first, int count) {
    // The first line holds two items that never reach the samples. Then come the numbers, three
    // per CRLF-ended line; first -5 with count 10 ends "1,2,3\r\n4,", with a comma after the last
    // value.
    QString t = QStringLiteral("unused,also unused\r\n");
    for (int k = 0; k < count; ++k)
        t += QString::number(first + k) + (k % 3 == 2 ? QStringLiteral("\r\n") : QStringLiteral(","));
    return t;
}

QString gainText(int16_t row) {
    // Names the gain row, so the expectations show which row the converter chose.
    return QStringLiteral("row %1").arg(row);
}

} // namespace

class LegacyRecordingConverterTest : public RecordingFixture {
protected:
    // A recording of 3 channels of 10 samples at 1000 per second; channel 3 has no
    // sample file.
    void writeLegacy(const QString &stem) {
        writeText(
            path(stem + QStringLiteral(".stp")),
            QStringLiteral("0,\"Geo, one\",25,0.5,120\r\n1,Two,3,1,7\r\n2,Three,-1,0,0\r\n\"the note\"\r\n"));
        writeText(path(stem + QStringLiteral("_001.dat")), samplesText(-5, 10));
        // Channel 2 has one value beyond its ten samples, and only ten reach the recording.
        writeText(path(stem + QStringLiteral("_002.dat")), samplesText(100, 10) + QStringLiteral("\r\n2.5"));
    }
};

TEST_F(LegacyRecordingConverterTest, ConvertsAFolder) {
    const QString a = QStringLiteral("2004-03-15_10-20-30_01000_0001_003");
    const QString b = QStringLiteral("2005-01-02_03-04-05_01000_0001_003");
    writeLegacy(a);
    writeLegacy(b);
    LegacyRecordingConverter converter(gainText);
    QStringList progress;
    converter.setProgressHandler([&](const QString &t) { progress << t; });
    // convertFolder returns the number of recordings converted.
    EXPECT_EQ(converter.convertFolder(home.path()), 2);
    // Progress is reported before each file as index and total, each right-aligned to two
    // characters.
    EXPECT_EQ(progress, (QStringList{QStringLiteral(" 0 of  2"), QStringLiteral(" 1 of  2")}));
    EXPECT_TRUE(dialogs.shown().empty());

    ClassFileOrvano r;
    // The output is the stem plus "_Aggior.orv". Its date and time come from the stem, and its
    // label is SetHeaderLabel of an empty tag.
    r.setNome(path(a + QStringLiteral("_Aggior.orv")));
    ASSERT_TRUE(r.leggi());
    EXPECT_EQ(r.tipo(), QStringLiteral("Aggiornamento "));
    EXPECT_EQ(r.Data(), QStringLiteral("15/03/2004"));
    EXPECT_EQ(r.ora(), QStringLiteral("10:20:30"));
    EXPECT_EQ(r.Label(), QStringLiteral("      _2004-03-15_10-20-30"));
    EXPECT_EQ(r.sps(), 1000);
    EXPECT_EQ(r.NumeroCampioni(), 10);
    EXPECT_EQ(r.numerocanali(), 3);
    EXPECT_EQ(r.Descrizione(1), QStringLiteral("Geo, one"));
    // Gain row 25 falls outside the table and gets row 0, as does -1 for channel 3.
    EXPECT_EQ(r.Guadagno(1), QStringLiteral("row 0")) << "row 25 is out of the table";
    EXPECT_EQ(r.Guadagno(2), QStringLiteral("row 3"));
    EXPECT_EQ(r.Guadagno(3), QStringLiteral("row 0"));
    EXPECT_EQ(r.intervallo(1), QStringLiteral(".5"));
    EXPECT_EQ(r.peak(1), QStringLiteral("120"));
    EXPECT_EQ(r.invertito(2), QStringLiteral("No"));
    EXPECT_TRUE(r.abilitato(1));
    // Channel 3, which has no sample file, is disabled and its samples are all zero.
    EXPECT_FALSE(r.abilitato(3));
    EXPECT_EQ(r.note(), QStringLiteral("the note"));
    EXPECT_EQ(r.mode24BitText(), QString()) << "never set by the conversion";
    EXPECT_EQ(r.getChannelSamples(1), (std::vector<int32_t>{-5, -4, -3, -2, -1, 0, 1, 2, 3, 4}));
    EXPECT_EQ(r.getChannelSamples(2)[9], 109);
    EXPECT_EQ(r.getChannelSamples(3), std::vector<int32_t>(10, 0));

    // The sources are renamed with ".bck", so legacyHeaders finds nothing left to convert.
    const QStringList left = QDir(home.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_TRUE(left.contains(a + QStringLiteral(".stp.bck")));
    EXPECT_TRUE(left.contains(a + QStringLiteral("_001.dat.bck")));
    EXPECT_TRUE(left.contains(b + QStringLiteral("_002.dat.bck")));
    EXPECT_TRUE(LegacyRecordingConverter::legacyHeaders(home.path()).isEmpty());
}

TEST_F(LegacyRecordingConverterTest, TooManySamplesIsAnOverflow) {
    const QString stem = QStringLiteral("2004-03-15_10-20-30_20000_0200_001");
    writeText(path(stem + QStringLiteral(".stp")), QStringLiteral("0,a,1,0,0\r\nnote\r\n"));
    LegacyRecordingConverter converter(gainText);
    dialogs.answerMessage(Dialogs::vbIgnore);
    // These stem values make the sample count overflow. The error names the FrmUpdate form, no
    // .orv is written and the header stays in place.
    EXPECT_EQ(converter.convertFolder(home.path()), 0);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("Overflow")));
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("Form - FrmUpdate")));
    EXPECT_FALSE(QFile::exists(path(stem + QStringLiteral("_Aggior.orv"))));
    EXPECT_TRUE(QFile::exists(path(stem + QStringLiteral(".stp"))));
}

TEST_F(LegacyRecordingConverterTest, AHeaderThatEndsEarlyIsReported) {
    const QString stem = QStringLiteral("2004-03-15_10-20-30_01000_0001_002");
    // The stem announces two channels, but the header has one line and no note, so reading runs
    // past its end.
    writeText(path(stem + QStringLiteral(".stp")), QStringLiteral("0,a,1,0,0\r\n"));
    LegacyRecordingConverter converter(gainText);
    dialogs.answerMessage(Dialogs::vbIgnore);
    EXPECT_EQ(converter.convertFolder(home.path()), 0);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("Input past end of file")));
}

TEST_F(LegacyRecordingConverterTest, AConvertedFileThatCannotBeWrittenIsNamed) {
    // A read-only file stands where the converted recording goes: the user learns
    // which path, no run-time error box, and the older files stay to be converted again.
    const struct {
        int16_t language;
        QString text;
    } cases[] = {{0, QStringLiteral("File access error")}, {1, QStringLiteral("Errore di accesso al file")}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.language);
        const QString stem = QStringLiteral("2004-03-15_10-20-30_01000_0001_003");
        writeLegacy(stem);
        const QString target = path(stem + QStringLiteral("_Aggior.orv"));
        writeText(target, QStringLiteral("kept"));
        // A read-only file at the target makes the write fail.
        ASSERT_TRUE(testsupport::WriteTargets::makeReadOnly(target));
        dialogs.clear();
        LegacyRecordingConverter converter(gainText);
        converter.setLanguage(k.language);
        EXPECT_EQ(converter.convertFolder(home.path()), 0);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        // The message is the localized access-error text, a CRLF and the target path with native
        // separators.
        EXPECT_EQ(dialogs.shown()[0].text,
                  k.text + QStringLiteral("\r\n") + QDir::toNativeSeparators(target));
        EXPECT_FALSE(dialogs.shown()[0].title.contains(QStringLiteral("Runtime error")));
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("kept"));
        EXPECT_TRUE(QFile::exists(path(stem + QStringLiteral(".stp"))));
        EXPECT_TRUE(QFile::exists(path(stem + QStringLiteral("_001.dat"))));
        // Made writable and removed, so the next language case starts with no file at the target.
        testsupport::WriteTargets::makeWritable(target);
        QFile::remove(target);
    }
}

TEST_F(LegacyRecordingConverterTest, Items) {
    // Items split at commas and at CRLF, LF or CR. Blanks around items are trimmed, and quotes are
    // removed while the commas inside them are kept.
    LegacyRecordingFormat::ItemReader r(QStringLiteral("  \"a, b\" ,c d ,\r\n\"x\"\r\n7\n8\r9,"));
    EXPECT_EQ(r.next(), QStringLiteral("a, b"));
    EXPECT_EQ(r.next(), QStringLiteral("c d"));
    // A comma followed by a line end yields one empty item.
    EXPECT_EQ(r.next(), QString());
    EXPECT_EQ(r.next(), QStringLiteral("x"));
    EXPECT_EQ(r.next(), QStringLiteral("7"));
    EXPECT_EQ(r.next(), QStringLiteral("8"));
    EXPECT_EQ(r.next(), QStringLiteral("9"));
    // The final comma only ends "9"; one more read is past the end and throws.
    EXPECT_THROW(r.next(), ModuleError::RuntimeError);
}

TEST_F(LegacyRecordingConverterTest, WindowCaptionsAndRun) {
    FrmUpdate english;
    english.initialize(0);
    EXPECT_EQ(english.windowTitle(), QStringLiteral("Update File Version"));
    EXPECT_EQ(english.Label1->text(), QStringLiteral("Update file version. Wait, please."));

    FrmUpdate window;
    window.initialize(1);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Aggiornamento formato dei file"));
    EXPECT_EQ(window.Label1->text(), QStringLiteral("Aggiornamento formato dei file. Attendere, prego."));
    writeLegacy(QStringLiteral("2004-03-15_10-20-30_01000_0001_003"));
    // The folder and the gain-text function are set before convert runs.
    window.setCartella(home.path());
    window.setGainText(gainText);
    EXPECT_EQ(window.convert(), 1);
    // The label keeps the last progress, reported in Italian before the only file.
    EXPECT_EQ(window.LblProgress->text(), QStringLiteral(" 0 di  1"));
}
