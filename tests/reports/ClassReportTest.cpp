// The report data: the header file written and read back byte for byte, the
// reader's rules, the figures derived from the processed recording, and the
// header file of a work folder as the dialogs keep it.
#include "ReportFixture.h"
#include "ReportHeader.h"
#include "TextFile.h"
#include "Vb.h"

#include <QDir>
#include <QFile>
#include <functional>

using namespace reporttest;

namespace {

// Tests ClassReport's header texts and the figures it derives from a recording, along with
// ReportHeader's header file in a work folder. golden reads an expected file from
// REPORTS_GOLDEN_DIR. fillFull sets all sixteen header texts, including accented letters and CRLF
// inside the caption and notes. headerTexts lists the same sixteen in a fixed order, so two
// reports compare in one check. read parses text through ModuleVariable::getDictionary and then
// initializeWithDictionary.
QByteArray golden(const char *name) {
    QFile f(QStringLiteral(REPORTS_GOLDEN_DIR "/") + QString::fromUtf8(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

void fillFull(ClassReport &r) {
    r.setAddress(QStringLiteral("Via Roma 1"));
    r.setAltitude(QStringLiteral("120 m"));
    r.setCaption(QStringLiteral("Quarry face\r\nseen from the north"));
    r.setCity(QStringLiteral("Città Alta"));
    r.setCoordinate(QStringLiteral("WGS84"));
    r.setCustomer(QStringLiteral("Town council"));
    r.setSurveyDate(QStringLiteral("12/05/2026"));
    r.setEsecutore(QStringLiteral("Geo Survey Ltd"));
    r.setLatitude(QStringLiteral("45.70 N"));
    r.setLocality(QStringLiteral("North quarry"));
    r.setLongitude(QStringLiteral("9.67 E"));
    r.setInitialNote(QStringLiteral("First\r\n\r\nThird\r\n"));
    r.setFinalNote(QStringLiteral("Done"));
    r.setPhoto(QStringLiteral("/data/photos/cava.jpg"));
    r.setSensor(QStringLiteral("4.5 Hz geophones"));
    r.setWeather(QStringLiteral("Sunny, 18 °C"));
}

QStringList headerTexts(const ClassReport &r) {
    return {r.address(),    r.altitude(),  r.caption(),  r.city(),     r.coordinate(), r.customer(),
            r.surveyDate(), r.esecutore(), r.latitude(), r.locality(), r.longitude(),  r.initialNote(),
            r.finalNote(),  r.photo(),     r.sensor(),   r.weather()};
}

ClassReport read(const QString &text) {
    ClassReport r;
    r.initializeWithDictionary(ModuleVariable::getDictionary(text));
    return r;
}

} // namespace

TEST_F(ReportTest, HeaderFileIsWrittenByteForByteAndReadBack) {
    struct Case {
        const char *golden;
        std::function<void(ClassReport &)> fill;
    };
    const Case cases[] = {{"empty-header.ini", [](ClassReport &) {}}, {"full-header.ini", fillFull}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        ClassReport r;
        c.fill(r);
        // toString is converted to Windows-1252 before the comparison, so the golden files hold
        // single-byte text, such as the à of Città and the ° in the weather. The golden file is
        // read back through fromCp1252.
        EXPECT_EQ(Vb::toCp1252(r.toString()), golden(c.golden));
        const ClassReport back = read(Vb::fromCp1252(golden(c.golden)));
        ClassReport expected;
        c.fill(expected);
        // Only the caption's line break cannot come back: it was written as a blank.
        expected.setCaption(QString(expected.caption()).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        EXPECT_EQ(headerTexts(back), headerTexts(expected));
    }
}

TEST_F(ReportTest, ReaderTakesKnownKeysOnlyAndBuildsNotesLineByLine) {
    struct Case {
        const char *name;
        QString text;
        std::function<void(const ClassReport &)> check;
    };
    const Case cases[] = {
        {"the alias Note fills the initial note", QStringLiteral("Note=A\r\nNote=B\r\n"),
         [](const ClassReport &r) { EXPECT_EQ(r.initialNote(), QStringLiteral("A\r\nB")); }},
        {"Note and Initial note append in file order",
         QStringLiteral("Initial note=A\r\nNote=B\r\nInitial note=C\r\n"),
         [](const ClassReport &r) { EXPECT_EQ(r.initialNote(), QStringLiteral("A\r\nB\r\nC")); }},
        {"keys differing in case or by a blank are skipped",
         QStringLiteral("city=a\r\nCity =b\r\n City=c\r\nCITY=d\r\nTown=e\r\n"),
         [](const ClassReport &r) { EXPECT_TRUE(r.city().isEmpty()); }},
        {"the last single value wins", QStringLiteral("City=A\r\nCity=B\r\n"),
         [](const ClassReport &r) { EXPECT_EQ(r.city(), QStringLiteral("B")); }},
        {"leading empty note lines are dropped, inner and last ones kept",
         QStringLiteral(
             "Final note=\r\nFinal note=\r\nFinal note=X\r\nFinal note=\r\nFinal note=Y\r\nFinal note=\r\n"),
         [](const ClassReport &r) { EXPECT_EQ(r.finalNote(), QStringLiteral("X\r\n\r\nY\r\n")); }},
        {"a value stops at its second =", QStringLiteral("Address=a=b\r\n"),
         [](const ClassReport &r) { EXPECT_EQ(r.address(), QStringLiteral("a")); }},
        {"lines without = and a bare LF do not end or make lines",
         QStringLiteral("no key here\r\nSensor=x\ny\r\nWeather=rain\r\n"),
         [](const ClassReport &r) {
             // The bare LF stays inside the Sensor value. The line without = is skipped and does
             // not disturb the next key.
             EXPECT_EQ(r.sensor(), QStringLiteral("x\ny"));
             EXPECT_EQ(r.weather(), QStringLiteral("rain"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // In the fifth case the note lines are empty, empty, X, empty, Y, empty. The two leading
        // empties are dropped and the rest are joined with CRLF, which gives X, a blank line, Y
        // and a final CRLF.
        c.check(read(c.text));
    }
}

TEST_F(ReportTest, ReadingReplacesEveryHeaderTextButNoAnalysisData) {
    auto r = makeReport({});
    fillFull(*r);
    const auto stacked = r->fileOrvanoStacked();
    // A dictionary holding only City empties the other fifteen texts; index 3 is the city in
    // headerTexts order. The stacked file and the four-row layers table built by makeReport stay
    // untouched.
    r->initializeWithDictionary(ModuleVariable::getDictionary(QStringLiteral("City=Bergamo\r\n")));
    QStringList expected(16);
    expected[3] = QStringLiteral("Bergamo");
    EXPECT_EQ(headerTexts(*r), expected);
    EXPECT_EQ(r->fileOrvanoStacked(), stacked);
    EXPECT_EQ(r->layersTable().size(), 4u);
}

TEST_F(ReportTest, TypedLineBreaksCannotAddKeys) {
    ClassReport r;
    r.setCaption(QStringLiteral("a photo\r\nCity=Injected"));
    r.setWeather(QStringLiteral("rain\nPhoto=/etc/passwd"));
    r.setInitialNote(QStringLiteral("one\rCustomer=x\r\ntwo"));
    // On writing, the caption's CRLF and the note's lone CR become blanks, and the weather's LF
    // does not end its line. The text after each typed break therefore reads back only up to its
    // =, never as a key, while the note's CRLF still splits it into two note lines.
    const QString text = r.toString();
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 16); // 14 single lines and 2 note lines
    const ClassReport back = read(text);
    EXPECT_TRUE(back.city().isEmpty());
    EXPECT_TRUE(back.customer().isEmpty());
    EXPECT_TRUE(back.photo().isEmpty());
    EXPECT_EQ(back.caption(), QStringLiteral("a photo City"));
    EXPECT_EQ(back.initialNote(), QStringLiteral("one Customer\r\ntwo"));
}

TEST_F(ReportTest, SettingANoteReplacesIt) {
    ClassReport r;
    r.setInitialNote(QStringLiteral("A"));
    r.setInitialNote(QStringLiteral("B"));
    // A setter replaces the note, unlike reading, where repeated note keys append.
    EXPECT_EQ(r.initialNote(), QStringLiteral("B"));
}

TEST_F(ReportTest, DerivedValuesComeFromTheProcessedRecording) {
    struct Case {
        bool cmp;
        int channels;
        int32_t samples, sps;
        const char *shots, *folding, *cmps;
        double length;
    };
    const Case cases[] = {
        {true, 24, 500, 250, "24", "24", "1", 2.0},
        {false, 24, 500, 250, "1", "-", "-", 2.0},
        {false, 3, 1000, 1000, "1", "-", "-", 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.channels);
        ClassReport r;
        auto f = makeSection(c.channels, c.samples, c.sps, c.cmp);
        r.initialize(f, f, makeView(*f), {}, std::make_shared<NmoList>());
        // With cmp set, the shots and the folding both equal the channel count and there is one
        // CMP. Without it there is one shot, and folding and CMPs print as -. The length is
        // samples over sps: 500 over 250 gives 2.0, and 1000 over 1000 gives 1.0.
        EXPECT_EQ(r.getNumberOfShots(), QString::fromUtf8(c.shots));
        EXPECT_EQ(r.getNumberOfChannels(), QString::number(c.channels));
        EXPECT_EQ(r.getFolding(), QString::fromUtf8(c.folding));
        EXPECT_EQ(r.getNumberOfCmps(), QString::fromUtf8(c.cmps));
        EXPECT_EQ(r.getSps(), QString::number(c.sps));
        EXPECT_DOUBLE_EQ(r.getLength(), c.length);
    }
    ClassReport none;
    // A report never initialized with a recording throws when asked for a figure.
    EXPECT_THROW(none.getNumberOfChannels(), ModuleError::RuntimeError);
}

TEST_F(ReportTest, ArraysAreCopiesObjectsAreShared) {
    auto r = makeReport({});
    // layersTable and spectrum hand out copies, so editing them leaves the report alone. nmos
    // gives the report's own list, so one push_back there makes the report's list four entries
    // long.
    TextTable t = r->layersTable();
    t[0][0] = QStringLiteral("changed");
    EXPECT_EQ(r->layersTable()[0][0], QStringLiteral("Layer"));
    auto s = r->spectrum();
    s.setCell(0, 0, 99);
    EXPECT_NE(r->spectrum().cell(0, 0), 99);
    r->nmos()->push_back(ClassNormalMoveOut());
    EXPECT_EQ(r->nmos()->size(), 4u);
}

TEST_F(ReportTest, TheWorkFolderKeepsTheHeaderFile) {
    const QString folder = home.path() + QStringLiteral("/Rilievi è ñ");
    ASSERT_TRUE(QDir().mkpath(folder));
    ClassReport r;
    fillFull(r);
    for (auto kind : {ReportHeader::Kind::Plov, ReportHeader::Kind::Zul}) {
        // Both kinds write the same bytes as the golden file, into a folder whose name has
        // accented letters, under the names PLOVReport.ini and ZULReport.ini.
        ASSERT_TRUE(ReportHeader::save(kind, folder, r, 0));
        QByteArray bytes;
        ASSERT_TRUE(TextFile::readBytes(ReportHeader::headerFilePath(kind, folder), bytes));
        EXPECT_EQ(bytes, golden("full-header.ini"));
    }
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/PLOVReport.ini")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/ZULReport.ini")));

    ClassReport loaded;
    loaded.setCity(QStringLiteral("kept when the file is empty"));
    ASSERT_TRUE(
        TextFile::writeText(ReportHeader::headerFilePath(ReportHeader::Kind::Zul, folder), QString()));
    // An empty header file and a missing folder both leave the loaded report untouched. Only a
    // file that holds keys replaces its texts.
    ReportHeader::load(ReportHeader::Kind::Zul, folder, loaded);
    EXPECT_EQ(loaded.city(), QStringLiteral("kept when the file is empty"));
    ReportHeader::load(ReportHeader::Kind::Plov, folder + QStringLiteral("/missing"), loaded);
    EXPECT_EQ(loaded.city(), QStringLiteral("kept when the file is empty"));
    ReportHeader::load(ReportHeader::Kind::Plov, folder, loaded);
    EXPECT_EQ(loaded.city(), QStringLiteral("Città Alta"));
}

TEST_F(ReportTest, AHeaderThatCannotBeWrittenSaysWhere) {
    testsupport::ScriptedDialogs dialogs;
    ClassReport r;
    const QString folder = home.path() + QStringLiteral("/not a folder");
    // A missing folder makes save fail with one message that names the header file. With 1 as the
    // last argument the message is in Italian, and the folder is not created.
    EXPECT_FALSE(ReportHeader::save(ReportHeader::Kind::Plov, folder, r, 1));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("PLOVReport.ini")));
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(QStringLiteral("Non è stato possibile")));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(ReportTest, ProposedPdfNames) {
    const QDateTime moment(QDate(2026, 5, 12), QTime(7, 8, 9));
    struct Case {
        const char *customer, *place, *city, *expected;
    };
    const Case cases[] = {
        {"", "", "", "2026-05-12_07-08-09.pdf"},
        {"Town council", "", "", "Town council 2026-05-12_07-08-09.pdf"},
        {"", "North quarry", "", "North quarry 2026-05-12_07-08-09.pdf"},
        {"Town council", "North quarry", "Bergamo", "Town council North quarry 2026-05-12_07-08-09.pdf"},
        {"A/B \\ C:D", "E*F?G\"H<I>J|K\tL", "", "A_B _ C_D E_F_G_H_I_J_K_L 2026-05-12_07-08-09.pdf"},
    };
    for (const Case &c : cases) {
        ClassReport r;
        r.setCustomer(QString::fromUtf8(c.customer));
        r.setLocality(QString::fromUtf8(c.place));
        r.setCity(QString::fromUtf8(c.city));
        EXPECT_EQ(ReportHeader::proposedPdfName(r, moment), QString::fromUtf8(c.expected));
    }
}
