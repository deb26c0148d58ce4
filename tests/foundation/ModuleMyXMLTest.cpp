/*
 * Exercises one file routine whose integer operation code selects what it does to a text file of
 * records, each record a run of lines framed by [INIZIO] and [FINE] with CRLF endings. The cases
 * show 1 appending, 2 removing, 3 reading, 4 tabulating, 5 setting a field, 6 replacing the whole
 * file, and 0 and 7 doing nothing. A record is selected by a key that must equal one of its lines
 * exactly. Reads fill the values text, and tabulation fills the fixture's table.
 */
#include "ModuleMyXML.h"
#include "ModuleError.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using ModuleMyXML::MyXML;

namespace {

// Returns a marker instead of empty bytes for a file that cannot be opened, so a missing file
// never matches an expected empty content.
QByteArray bytesOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Three records with a blank line between the first two; the third repeats Canale and holds a line
// without '='.
const QByteArray kThreeRecords = "[INIZIO]\r\nFile=a.orv\r\nCanale=1\r\n[FINE]\r\n"
                                 "\r\n"
                                 "[INIZIO]\r\nFile=b.orv\r\nTipo=P\r\n[FINE]\r\n"
                                 "[INIZIO]\r\nFile=c.orv\r\nCanale=3\r\nCanale=4\r\nx\r\n[FINE]\r\n";

} // namespace

class ModuleMyXMLTest : public ::testing::Test {
protected:
    QString path() const { return home.file(QStringLiteral("survey.txt")); }
    // Every call uses the same file and the same table, so a table filled by one call is still
    // there for the next.
    void run(int op, const QString &key, QString &values) { MyXML(path(), op, key, values, table); }
    testsupport::TempProgramFolder home;
    std::vector<QStringList> table;
};

TEST_F(ModuleMyXMLTest, AppendCreatesTheFileAndAddsRecords) {
    QString values = QStringLiteral("File=a.orv\r\nCanale=1");
    run(1, QString(), values);
    EXPECT_EQ(bytesOf(path()), QByteArray("[INIZIO]\r\nFile=a.orv\r\nCanale=1\r\n[FINE]\r\n"));
    QString none;
    // Empty values still append a record that holds only its two frame lines.
    run(1, QString(), none);
    EXPECT_EQ(bytesOf(path()),
              QByteArray("[INIZIO]\r\nFile=a.orv\r\nCanale=1\r\n[FINE]\r\n[INIZIO]\r\n[FINE]\r\n"));
}

TEST_F(ModuleMyXMLTest, ReadOneRecordByItsKeyLine) {
    put(path(), kThreeRecords);
    // Only whole, case-sensitive lines match. Any line of the record can act as the key, not just
    // the first. The result is the record's inner lines, each ending in CRLF.
    const struct {
        const char *key;
        const char *values;
    } cases[] = {{"File=b.orv", "File=b.orv\r\nTipo=P\r\n"},
                 {"File=c.orv", "File=c.orv\r\nCanale=3\r\nCanale=4\r\nx\r\n"},
                 {"File=z.orv", ""},
                 {"file=a.orv", ""},
                 {"Canale=1", "File=a.orv\r\nCanale=1\r\n"}};
    for (const auto &c : cases) {
        // Starts stale so that a miss is seen to clear the text rather than leave it.
        QString values = QStringLiteral("stale");
        run(3, QString::fromLatin1(c.key), values);
        EXPECT_EQ(values, QString::fromLatin1(c.values)) << c.key;
    }
    // A key line in two records selects the first.
    put(path(), "[INIZIO]\r\nT=1\r\nK\r\n[FINE]\r\n[INIZIO]\r\nT=2\r\nK\r\n[FINE]\r\n");
    QString values;
    run(3, QStringLiteral("K"), values);
    EXPECT_EQ(values, QStringLiteral("T=1\r\nK\r\n"));
    // Without an end line nothing is selected.
    put(path(), "[INIZIO]\r\nFile=a.orv\r\n");
    run(3, QStringLiteral("File=a.orv"), values);
    EXPECT_EQ(values, QString());
}

TEST_F(ModuleMyXMLTest, RemoveOnlyTheSelectedRecord) {
    put(path(), kThreeRecords);
    QString values;
    // Removing the first record leaves the blank line that followed it, so the file now starts
    // with CRLF.
    run(2, QStringLiteral("File=a.orv"), values);
    EXPECT_EQ(bytesOf(path()),
              QByteArray("\r\n[INIZIO]\r\nFile=b.orv\r\nTipo=P\r\n[FINE]\r\n"
                         "[INIZIO]\r\nFile=c.orv\r\nCanale=3\r\nCanale=4\r\nx\r\n[FINE]\r\n"));
    const QByteArray before = bytesOf(path());
    run(2, QStringLiteral("File=none"), values);
    EXPECT_EQ(bytesOf(path()), before);
}

TEST_F(ModuleMyXMLTest, TableOfNamedFields) {
    put(path(), kThreeRecords);
    // Field names go one per line, and each record gives one row in that order. An absent field
    // gives an empty cell, and a repeated field gives its last value, as the 4 of c.orv shows.
    QString names = QStringLiteral("File\r\nCanale");
    run(4, QString(), names);
    const std::vector<QStringList> expected = {{QStringLiteral("a.orv"), QStringLiteral("1")},
                                               {QStringLiteral("b.orv"), QString()},
                                               {QStringLiteral("c.orv"), QStringLiteral("4")}};
    EXPECT_EQ(table, expected);

    // No record: the table keeps what it held.
    put(path(), "File=x\r\n\r\n");
    run(4, QString(), names);
    EXPECT_EQ(table, expected);
}

TEST_F(ModuleMyXMLTest, SetFieldChangesOnlyTheSelectedRecord) {
    put(path(), kThreeRecords);
    QString value = QStringLiteral("9=x");
    // The key holds the selecting line, then the field name. Every Canale line of that record
    // takes the whole value, second '=' included.
    run(5, QStringLiteral("File=c.orv\r\nCanale"), value);
    EXPECT_EQ(bytesOf(path()),
              QByteArray("[INIZIO]\r\nFile=a.orv\r\nCanale=1\r\n[FINE]\r\n"
                         "\r\n"
                         "[INIZIO]\r\nFile=b.orv\r\nTipo=P\r\n[FINE]\r\n"
                         "[INIZIO]\r\nFile=c.orv\r\nCanale=9=x\r\nCanale=9=x\r\nx\r\n[FINE]\r\n"));
    const QByteArray before = bytesOf(path());
    run(5, QStringLiteral("File=none\r\nCanale"), value);
    EXPECT_EQ(bytesOf(path()), before);
    // A key without a field name throws and writes nothing.
    EXPECT_THROW(run(5, QStringLiteral("File=a.orv"), value), ModuleError::RuntimeError);
    EXPECT_EQ(bytesOf(path()), before);
}

TEST_F(ModuleMyXMLTest, ReplaceLeavesOneRecord) {
    put(path(), kThreeRecords);
    QString values = QStringLiteral("File=n.orv");
    // Whatever the file held, it becomes one record with the given values.
    run(6, QString(), values);
    EXPECT_EQ(bytesOf(path()), QByteArray("[INIZIO]\r\nFile=n.orv\r\n[FINE]\r\n"));
    values = QStringLiteral("Perché=è");
    run(6, QString(), values);
    // Characters of the single-byte code page are stored one byte each, and a read by key still
    // finds them.
    EXPECT_EQ(bytesOf(path()), QByteArray("[INIZIO]\r\nPerch\xE9=\xE8\r\n[FINE]\r\n"));
    run(3, QStringLiteral("Perché=è"), values);
    EXPECT_EQ(values, QStringLiteral("Perché=è\r\n"));
}

TEST_F(ModuleMyXMLTest, EveryOperationKeepsEveryCharacter) {
    // A record beyond the single-byte code page turns the list into UTF-8; every
    // later operation reads and keeps every character, the records before too.
    put(path(), "[INIZIO]\r\nFile=citt\xE0.orv\r\n[FINE]\r\n");
    QString values = QStringLiteral("File=tiro_ж.orv\r\nNota=Łódź Ωmega 東京 ж ñ è");
    // Appending a record with characters outside the code page rewrites the whole file as UTF-8,
    // the older record included.
    run(1, QString(), values);
    EXPECT_EQ(bytesOf(path()), QStringLiteral("[INIZIO]\r\nFile=città.orv\r\n[FINE]\r\n"
                                              "[INIZIO]\r\nFile=tiro_ж.orv\r\nNota=Łódź Ωmega 東京 ж ñ è\r\n"
                                              "[FINE]\r\n")
                                   .toUtf8());
    run(3, QStringLiteral("File=tiro_ж.orv"), values);
    EXPECT_EQ(values, QStringLiteral("File=tiro_ж.orv\r\nNota=Łódź Ωmega 東京 ж ñ è\r\n"));
    QString names = QStringLiteral("File\r\nNota");
    run(4, QString(), names);
    EXPECT_EQ(table, (std::vector<QStringList>{
                         {QStringLiteral("città.orv"), QString()},
                         {QStringLiteral("tiro_ж.orv"), QStringLiteral("Łódź Ωmega 東京 ж ñ è")}}));
    QString value = QStringLiteral("水");
    // Setting File on the first record changes its key line, so the read and remove that follow
    // must use the new line.
    run(5, QStringLiteral("File=città.orv\r\nFile"), value);
    run(3, QStringLiteral("File=水"), values);
    EXPECT_EQ(values, QStringLiteral("File=水\r\n"));
    run(2, QStringLiteral("File=水"), values);
    run(3, QStringLiteral("File=tiro_ж.orv"), values);
    EXPECT_EQ(values, QStringLiteral("File=tiro_ж.orv\r\nNota=Łódź Ωmega 東京 ж ñ è\r\n"));
}

TEST_F(ModuleMyXMLTest, FailuresAreRunTimeErrors) {
    QString values;
    // Each operation that needs an existing file fails with error number 53 and does not create
    // the file.
    for (int op : {2, 3, 4, 5}) {
        try {
            run(op, QStringLiteral("File=a\r\nX"), values);
            ADD_FAILURE() << "operation " << op << " on a missing file";
        } catch (const ModuleError::RuntimeError &e) {
            EXPECT_EQ(e.number(), 53);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(path()));
    // Operations 7 and 0 do nothing, not even create the file.
    run(7, QString(), values);
    run(0, QString(), values);
    EXPECT_FALSE(QFileInfo::exists(path()));
    // A folder that does not exist makes both writing operations throw.
    const QString unwritable = home.file(QStringLiteral("nofolder/survey.txt"));
    EXPECT_THROW(MyXML(unwritable, 1, QString(), values, table), ModuleError::RuntimeError);
    EXPECT_THROW(MyXML(unwritable, 6, QString(), values, table), ModuleError::RuntimeError);
    // The throws leave nothing on the error call stack.
    EXPECT_EQ(ModuleError::callStackDepth(), 0);
}
