// The classic survey file and its record list: the list items in both
// languages (unknown values, odd values, 100 m, negative depths, short names),
// reading records among stray lines, and the file byte for byte after each
// operation.
#include "DownholeFixture.h"

#include "ClassicSurvey.h"

namespace {

// Uses only the fixture's survey folder and helpers.
class ClassicSurveyTest : public DownholeFixture {};

// A record, the language, and the list line expected for it.
struct ItemCase {
    ShotRecord record;
    int language;
    QString item;
};

TEST_F(ClassicSurveyTest, ListItemsInBothLanguages) {
    const ItemCase cases[] = {
        {{"5", "P", "a123.orv", "Si", "0"}, 0, "   Yes    -     P    -  05.0 - a123"},
        {{"5.0", "S", "a123.orv", "Si", "0"}, 1, "    Si    - Sinistra -  05.0 - a123"},
        {{"12.5", "D", "shot.orv", "No", "0"}, 0, "    No    -   Right  -  12.5 - shot"},
        {{"12.5", "D", "shot.orv", "No", "0"}, 1, "    No    -  Destra  -  12.5 - shot"},
        {{"????", "????????", "x.orv", "Si", "0"}, 0, "   Yes    - ???????? -  ???? - x"},
        {{"3", "Q", "x.orv", "", "0"}, 0, "          - Q -  03.0 - x"},
        {{"3", "S", "x.orv", "Si", "0"}, 0, "   Yes    -   Left   -  03.0 - x"},
        // Too wide or too short: the item only shows; its record is found by its data.
        {{"105", "P", "deep.orv", "Si", "0"}, 0, "   Yes    -     P    -  105.0 - deep"},
        {{"ab", "P", "ab", "Si", "0"}, 0, "   Yes    -     P    -  00.0 - ab"},
    };
    // A failing case is named by its expected line.
    for (const ItemCase &c : cases)
        EXPECT_EQ(ClassicSurvey::listItem(c.record, c.language), c.item) << c.item.toStdString();
    EXPECT_EQ(ClassicSurvey::listHeader(0), " Enabled  -   Shot   - Depth -                    File");
    EXPECT_EQ(ClassicSurvey::listHeader(1), "Abilitato - Battuta  -  Prof -                    File");
    // Every prefix is 31 characters, so names line up under "File".
    EXPECT_EQ(ClassicSurvey::listItem({"5", "P", "abcd.orv", "Si", "0"}, 0).indexOf("abcd"), 31);
}

TEST_F(ClassicSurveyTest, RecordsAreReadByNameAmongStrayLines) {
    // Keys come in any order; only lines between "[INIZIO]" and "[FINE]" make a record, everything
    // else is skipped, and "Cartella" fills the folder.
    ASSERT_TRUE(TextFile::writeText(surveyFile(),
                                    "stray\r\n\r\n[INIZIO]\r\nFile=a.orv\r\nBattuta=P\r\n"
                                    "Profondita=5\r\n[FINE]\r\nother\r\n[INIZIO]\r\nCanale=3\r\n"
                                    "Abilitato=No\r\nFile=b.orv\r\nCartella=/old\r\n[FINE]\r\n"));
    const auto records = ClassicSurvey::readRecords(surveyFile());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].file, "a.orv");
    // A record without Abilitato has an empty enabled value.
    EXPECT_EQ(records[0].enabled, "");
    EXPECT_EQ(records[0].depth, "5");
    EXPECT_EQ(records[1].channel, "3");
    EXPECT_EQ(records[1].folder, "/old");
    // "No" counts as disabled.
    EXPECT_FALSE(records[1].isEnabled());
    // No file, or a file without records: nothing.
    EXPECT_TRUE(ClassicSurvey::readRecords(in("missing.cdh")).empty());
    ASSERT_TRUE(TextFile::writeText(in("empty.cdh"), "nothing here\r\n"));
    EXPECT_TRUE(ClassicSurvey::readRecords(in("empty.cdh")).empty());
}

TEST_F(ClassicSurveyTest, OperationsRewriteTheFileExactly) {
    ClassicSurvey::appendRecord(surveyFile(), ClassicSurvey::shotRecordLines("05.0", "S", "a.orv"));
    ClassicSurvey::appendRecord(surveyFile(), ClassicSurvey::addedRecordLines("b.orv"));
    EXPECT_EQ(surveyText(),
              "[INIZIO]\r\nProfondita=05.0\r\nBattuta=S\r\nFile=a.orv\r\nAbilitato=Si\r\nCanale=0\r\n"
              "[FINE]\r\n[INIZIO]\r\nProfondita=????\r\nBattuta=????????\r\nFile=b.orv\r\n"
              "Abilitato=Si\r\nCanale=0\r\n[FINE]\r\n");
    // Changes the shot of b.orv; b.orv is removed below, so only the removal shows in the result.
    ClassicSurvey::setField(surveyFile(), "File=b.orv", "Battuta", "D");
    // summedRecordLines puts the shot before the depth.
    ClassicSurvey::appendRecord(surveyFile(), ClassicSurvey::summedRecordLines("P", "05.0", "sum.orv"));
    ClassicSurvey::appendRecord(surveyFile(), ClassicSurvey::shotRecordLines("06.0", "P", "a.orv"));
    // Every record naming the recording stops counting, not only the first.
    ClassicSurvey::disableAll(surveyFile(), "File=a.orv");
    // The whole record goes, markers included.
    ClassicSurvey::removeRecord(surveyFile(), "File=b.orv");
    EXPECT_EQ(surveyText(),
              "[INIZIO]\r\nProfondita=05.0\r\nBattuta=S\r\nFile=a.orv\r\nAbilitato=No\r\nCanale=0\r\n"
              "[FINE]\r\n[INIZIO]\r\nBattuta=P\r\nProfondita=05.0\r\nFile=sum.orv\r\n"
              "Abilitato=Si\r\nCanale=0\r\n[FINE]\r\n[INIZIO]\r\nProfondita=06.0\r\nBattuta=P\r\n"
              "File=a.orv\r\nAbilitato=No\r\nCanale=0\r\n[FINE]\r\n");
    // recordText gives the record's lines without the markers, found by a key line; a missing file
    // gives "".
    EXPECT_EQ(ClassicSurvey::recordText(surveyFile(), "File=sum.orv"),
              "Battuta=P\r\nProfondita=05.0\r\nFile=sum.orv\r\nAbilitato=Si\r\nCanale=0\r\n");
    EXPECT_EQ(ClassicSurvey::recordText(in("none.cdh"), "File=sum.orv"), "");
}

TEST_F(ClassicSurveyTest, FileValuesWithAFolderPartNameNothing) {
    // Any folder part, parent link, drive prefix or empty value gives an empty path, so only names
    // inside the survey folder are resolved.
    for (const char *bad : {"../x.orv", "/etc/passwd", "a/b.orv", "a\\b.orv", "..", "", "c:x.orv"})
        EXPECT_TRUE(ClassicSurvey::recordingPath(surveyFile(), bad).isEmpty()) << bad;
    // Dots within a name are allowed; only a name that is exactly ".." is refused.
    EXPECT_EQ(ClassicSurvey::recordingPath(surveyFile(), "a..b.orv"), in("a..b.orv"));
}

TEST_F(ClassicSurveyTest, ProcessingItemsSortNumericallyByDepthChannelAndName) {
    std::vector<ProcessingItem> items{{"10.0", 1, "c"}, {"2", 1, "b"},    {"100.0", 1, "a"},
                                      {"05.0", 2, "a"}, {"5.04", 1, "z"}, {"5", 1, "y"}};
    // Depths compare as numbers, not text, so "10.0" follows "2"; "5" and "5.04" compare equal, so
    // the channel decides next and "05.0" on channel 2 follows "5.04" on channel 1; equal depth
    // and channel fall to the name, "y" before "z".
    ClassicSurvey::sortItems(items);
    QStringList order;
    for (const auto &i : items)
        order << i.depthText + "/" + QString::number(i.channel) + "/" + i.fileName;
    EXPECT_EQ(order, (QStringList{"2/1/b", "5/1/y", "5.04/1/z", "05.0/2/a", "10.0/1/c", "100.0/1/a"}));
}

// Survey files of every shape the record operations meet, as bytes: stray
// lines, records without "[FINE]" or inside one another, a key line twice, no
// last line end, Windows-1252 and UTF-8 text, text whose Windows-1252 bytes read
// as UTF-8, and no text at all.
const std::vector<QByteArray> &oddSurveys() {
    // Built once and shared by the tests below; each entry is one whole file, the last an empty
    // one.
    static const std::vector<QByteArray> files{
        "[INIZIO]\r\nFile=a.orv\r\nAbilitato=Si\r\n[FINE]\r\n[INIZIO]\r\nFile=b.orv\r\nAbilitato=Si\r\n[FINE]"
        "\r\n",
        "stray\r\n[INIZIO]\r\nFile=a.orv\r\nAbilitato=Si\r\n[INIZIO]\r\nFile=b.orv\r\nAbilitato=Si\r\n"
        "Abilitato=x\r\n[FINE]\r\nFile=a.orv\r\n[FINE]\r\n[INIZIO]\r\nFile=a.orv\r\nAbilitato=Si\r\n"
        "[FINE]\r\n[FINE]\r\n[INIZIO]\r\nFile=c.orv\r\nAbilitato=Si\r\n",
        "[INIZIO]\r\nFile=a.orv\r\nAbilitato=Si\r\n[FINE]",
        "[INIZIO]\r\nFile=a.orv\r\nAbilitato=Si",
        "[INIZIO]\r\nFile=a.orv\r\r\nAbilitato=Si\r\n[FINE]\r\n\r\n",
        "[INIZIO]\r\nFile=\xe8.orv\r\nAbilitato=Si\r\n[FINE]\r\n[INIZIO]\r\nFile=a.orv\r\nAbilitato=Si\r\n["
        "FINE]\r\n",
        "[INIZIO]\r\nFile=\xc3\xa8.orv\r\nAbilitato=Si\r\n[FINE]\r\n[INIZIO]\r\nFile=a.orv\r\nAbilitato="
        "Si\r\n"
        "[FINE]\r\n",
        "[INIZIO]\r\nFile=\xc3\x83\xc2\xa8.orv\r\nAbilitato=Si\r\n[FINE]\r\n[INIZIO]\r\nFile=a.orv\r\n"
        "Abilitato=Si\r\n[FINE]\r\n",
        "",
    };
    return files;
}

// Raw bytes, so comparisons see line ends and encoding exactly as written.
QByteArray bytesOf(const QString &path) {
    QByteArray bytes;
    TextFile::readBytes(path, bytes);
    return bytes;
}

// All six fields joined with '|', so one comparison covers a whole record.
QString fields(const ShotRecord &r) {
    return QStringList{r.depth, r.shot, r.file, r.enabled, r.channel, r.folder}.join('|');
}

TEST_F(ClassicSurveyTest, OneReadingGivesEveryRecordAsTheSingleReadsDo) {
    // Each shape is written as raw bytes so the parser meets it exactly.
    for (const QByteArray &bytes : oddSurveys()) {
        SCOPED_TRACE(bytes.toStdString());
        ASSERT_TRUE(TextFile::writeBytes(surveyFile(), bytes));
        // One Reading parses the file once; each of its answers must equal the matching single
        // read of the file.
        const ClassicSurvey::Reading reading(surveyFile());
        const auto records = ClassicSurvey::readRecords(surveyFile());
        ASSERT_EQ(reading.records().size(), records.size());
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(fields(reading.records()[i]), fields(records[i]));
        // Every line of the file serves as a key, markers, stray and empty lines included, plus
        // one that no record has.
        QStringList keys = TextFile::decode(bytes).split("\r\n");
        keys << "File=none.orv";
        for (const QString &key : keys)
            EXPECT_EQ(reading.recordText(key), ClassicSurvey::recordText(surveyFile(), key))
                << key.toStdString();
    }
    // A missing file gives no records and empty text.
    const ClassicSurvey::Reading none(in("none.cdh"));
    EXPECT_TRUE(none.records().empty());
    EXPECT_EQ(none.recordText("File=a.orv"), "");
}

TEST_F(ClassicSurveyTest, RemovingRecordsAtOnceLeavesTheFileAsOneByOne) {
    // Keys removed at once against one by one: two records, one key three times, a record with a
    // stray line, a marker line, a line that is not a File line, a key no record has, and the
    // encoding variants.
    const std::vector<QStringList> removals{{"File=b.orv", "File=a.orv"},
                                            {"File=a.orv", "File=a.orv", "File=a.orv"},
                                            {"File=c.orv", "stray"},
                                            {"[INIZIO]", "File=b.orv"},
                                            {"Abilitato=Si", "File=a.orv"},
                                            {"File=none.orv"},
                                            {"File=\u00e8.orv"},
                                            {"File=\u00c3\u00a8.orv", "File=a.orv"}};
    const QString once = in("once.cdh");
    for (const QByteArray &bytes : oddSurveys())
        for (const QStringList &keys : removals) {
            SCOPED_TRACE(bytes.toStdString() + " / " + keys.join(", ").toStdString());
            ASSERT_TRUE(TextFile::writeBytes(surveyFile(), bytes));
            ASSERT_TRUE(TextFile::writeBytes(once, bytes));
            // Single removals run one after another; removeRecords on the copy must end in the
            // same bytes.
            for (const QString &key : keys)
                ClassicSurvey::removeRecord(surveyFile(), key);
            ClassicSurvey::removeRecords(once, keys);
            EXPECT_EQ(bytesOf(once), bytesOf(surveyFile()));
        }
}

// The changes of the summing of repeated shots, made at once, against the same
// operations one by one: records disabled, sums appended (with names in
// Windows-1252, beyond it, or whose Windows-1252 bytes read as UTF-8), a
// disabling that finds nothing to change, appends one after another.
TEST_F(ClassicSurveyTest, ChangesMadeAtOnceLeaveTheFileAsOneByOne) {
    using Step = std::pair<bool, QString>; // disable the record of a key line, or append a sum of a name
    // Each run mixes disablings and appends; one run disables a key found nowhere, and the last
    // disables a sum it appended itself.
    const std::vector<std::vector<Step>> runs{
        {{true, "File=a.orv"}, {false, "s1.orv"}, {true, "File=b.orv"}, {false, "s2.orv"}},
        {{false, "s1.orv"}, {false, "s2.orv"}, {true, "File=a.orv"}},
        {{true, "File=none.orv"}, {false, "s\u00f9.orv"}, {true, "File=a.orv"}, {false, "s\u20ac.orv"}},
        {{false, "\u0142.orv"}, {false, "\u00e8.orv"}, {true, "File=\u00e8.orv"}, {false, "t.orv"}},
        {{true, "File=\u00e8.orv"}, {false, "s.orv"}, {true, "File=\u00c3\u00a8.orv"}, {false, "\u00e8.orv"}},
        {{false, "\u00c3\u00a8.orv"}, {false, "\u00e8.orv"}, {false, "t.orv"}},
        {{true, "File=a.orv"},
         {true, "File=a.orv"},
         {true, "File=c.orv"},
         {false, "s.orv"},
         {true, "File=s.orv"}},
    };
    const QString once = in("once.cdh");
    for (const QByteArray &bytes : oddSurveys())
        for (const auto &run : runs) {
            SCOPED_TRACE(bytes.toStdString() + " / run " + std::to_string(&run - runs.data()));
            ASSERT_TRUE(TextFile::writeBytes(surveyFile(), bytes));
            ASSERT_TRUE(TextFile::writeBytes(once, bytes));
            // Changes works on its own copy and collects the same steps while surveyFile() is
            // changed one step at a time.
            ClassicSurvey::Changes changes(once);
            for (const auto &[disable, text] : run) {
                // Every step builds the sum lines, but only appends use them.
                const QStringList sum = ClassicSurvey::summedRecordLines("P", "05.0", text);
                if (disable) {
                    ClassicSurvey::disableAll(surveyFile(), text);
                    changes.disableAll(text);
                } else {
                    ClassicSurvey::appendRecord(surveyFile(), sum);
                    changes.appendRecord(sum);
                }
            }
            // Changes holds its edits until write().
            EXPECT_EQ(bytesOf(once), bytes); // nothing written yet
            changes.write();
            EXPECT_EQ(bytesOf(once), bytesOf(surveyFile()));
        }
    // A missing survey is refused as disableAll refuses it.
    ClassicSurvey::Changes missing(in("none.cdh"));
    try {
        // Building Changes on the missing file raised nothing; the error comes at the first
        // disableAll.
        missing.disableAll("File=a.orv");
        ADD_FAILURE() << "no error";
    } catch (const ModuleError::RuntimeError &e) {
        EXPECT_EQ(e.number(), 53);
    }
}

} // namespace
