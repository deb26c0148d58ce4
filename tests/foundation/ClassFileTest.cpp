/*
 * Exercises ClassFile, a text-file helper. It joins and splits paths, reads a file into lines
 * ended only by CR LF, and looks up key=value lines whole or within blocks opened by marker lines
 * numbered by value, by count or by tag. It also checks that the bulk readers agree with valore,
 * the access codes, writing that overwrites in place or replaces, the switch between Windows-1252
 * and UTF-8, and reading little-endian longs. The fixture resets ModuleError before each test and
 * supplies a temporary program folder and scripted dialogs.
 */
#include "ClassFile.h"
#include "ModuleError.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <array>

namespace {

// An unreadable file returns the text "<missing>" rather than empty bytes, so a missing file never
// matches an expected empty content.
QByteArray fileBytes(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// ASSERT_TRUE inside a void helper returns only from the helper, so the calling test goes on and
// fails at its own later checks.
void putBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Fills the line array straight from text, with no file involved.
ClassFile withLines(const QString &text) {
    ClassFile f;
    f.creaElementi(text);
    return f;
}

} // namespace

class ClassFileTest : public ::testing::Test {
protected:
    void SetUp() override { ModuleError::resetForTests(); }
    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
};

TEST_F(ClassFileTest, NamesAndFolders) {
    ClassFile f;
    EXPECT_TRUE(f.nome().isEmpty());
    // Folder and name are joined with "/" unless the folder already ends in a separator, so an
    // empty folder gives "/a.ini". Splitting keeps the trailing separator on the folder.
    EXPECT_EQ(f.versione(), QStringLiteral("classFile v.01.05 (07-01-2013)"));

    const struct {
        const char *folder;
        const char *name;
        const char *full;
    } joins[] = {{"/data", "a.ini", "/data/a.ini"},
                 {"/data/", "a.ini", "/data/a.ini"},
                 {"C:\\data\\", "a.ini", "C:\\data\\a.ini"},
                 {"", "a.ini", "/a.ini"}};
    for (const auto &c : joins) {
        EXPECT_EQ(f.getFullFileName(QString::fromLatin1(c.folder), QString::fromLatin1(c.name)),
                  QString::fromLatin1(c.full));
        f.ImpostaNome(QString::fromLatin1(c.folder), QString::fromLatin1(c.name));
        EXPECT_EQ(f.nome(), QString::fromLatin1(c.full));
    }

    const struct {
        const char *path;
        const char *folder;
        const char *name;
    } splits[] = {{"/data/a.ini", "/data/", "a.ini"},
                  {"C:\\data\\a.ini", "C:\\data\\", "a.ini"},
                  {"a.ini", "", "a.ini"},
                  {"/data/", "/data/", ""}};
    for (const auto &c : splits) {
        f.setNome(QString::fromLatin1(c.path));
        EXPECT_EQ(f.extractFolder(), QString::fromLatin1(c.folder)) << c.path;
        EXPECT_EQ(f.extractFolderFromFullFileName(QString::fromLatin1(c.path)),
                  QString::fromLatin1(c.folder));
        EXPECT_EQ(f.extractName(), QString::fromLatin1(c.name)) << c.path;
    }

    // Only a dot in the last path component starts an extension. A name with none gives an empty
    // result, as does ".ini", yet "/data/.ini" keeps "/data/".
    const struct {
        const char *in;
        const char *out;
    } stems[] = {{"a.b.ini", "a.b"},
                 {"README", ""},
                 {".ini", ""},
                 {"/data/a.ini", "/data/a"},
                 {"/my.folder/README", ""},
                 {"/my.folder/a.orv", "/my.folder/a"},
                 {"C:\\v1.2\\rec", ""},
                 {"/data/.ini", "/data/"}};
    for (const auto &c : stems)
        EXPECT_EQ(f.getFileNameWithoutExtension(QString::fromLatin1(c.in)), QString::fromLatin1(c.out))
            << c.in;
}

// legge returns the text and fills the lines. tag counts lines equal to a given text, and the text
// ending in CR LF has one empty last line. Keys match exactly, case and blanks included; voce
// counts the lines with a key.
TEST_F(ClassFileTest, ReadSplitsAtCrLfAndLooksUpKeysExactly) {
    ClassFile f;
    f.setNome(home.file(QStringLiteral("s.ini")));
    putBytes(f.nome(), "a=1\r\nb=2\r\n");
    EXPECT_EQ(f.legge(), QStringLiteral("a=1\r\nb=2\r\n"));
    EXPECT_EQ(f.tag(QString()), 1); // the empty last line
    EXPECT_EQ(f.valore(QStringLiteral("b")), QStringLiteral("2"));
    EXPECT_EQ(f.valore(QStringLiteral("B")), QString());
    EXPECT_EQ(f.valore(QStringLiteral("a ")), QString());
    EXPECT_EQ(f.voce(QStringLiteral("a")), 1);

    // The split is at the first "=", so "x=1=2" gives "1=2". Blanks stay on both sides, a lone CR
    // or LF stays inside a line, the first of two equal keys wins, and a line without "=" is a key
    // with an empty value.
    const struct {
        const char *text;
        const char *key;
        const char *value;
    } cases[] = {{"x=1=2", "x", "1=2"}, {" k = v ", " k ", " v "}, {"a\rb=1\nc", "a\rb", "1\nc"},
                 {"=x", "", "x"},       {"a=1\r\na=2", "a", "1"},  {"noequals", "noequals", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(withLines(QString::fromLatin1(c.text)).valore(QString::fromLatin1(c.key)),
                  QString::fromLatin1(c.value))
            << c.text;
}

// A lone CR ends no line, so "a\rb" is one line and the count of lines equal to "a" is 0.
TEST_F(ClassFileTest, SplittingIntoLines) {
    // Only CR LF ends a line; a text ending in CR LF has an empty last line.
    const struct {
        const char *text;
        const char *line;
        int count;
    } cases[] = {{"", "", 0},      {"a", "a", 1},         {"a\r\n", "", 1},       {"a\nb", "a\nb", 1},
                 {"a\rb", "a", 0}, {"a\r\n\r\nb", "", 1}, {"a\r\n\r\nb", "b", 1}, {"x\r\nx\r\nx", "x", 3}};
    for (const auto &c : cases)
        EXPECT_EQ(withLines(QString::fromLatin1(c.text)).tag(QString::fromLatin1(c.line)), c.count) << c.text;
}

// Block n holds the lines from a marker line whose value is n up to the next marker. Block 3 does
// not exist, so the result is empty; -1 ignores blocks and finds the first g; block 0 is the text
// before the first marker, which has no g.
TEST_F(ClassFileTest, ValueByMarkerNumber) {
    const ClassFile f = withLines(QStringLiteral("canale=1\r\ng=5\r\ncanale=2\r\ng=7"));
    const QString marker = QStringLiteral("canale");
    const struct {
        int block;
        const char *out;
    } cases[] = {{2, "7"}, {1, "5"}, {3, ""}, {-1, "5"}, {0, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(f.valore(QStringLiteral("g"), marker, c.block), QString::fromLatin1(c.out)) << c.block;
    EXPECT_EQ(f.voce(QStringLiteral("g")), 2);
    // The marker line belongs to the block it starts.
    EXPECT_EQ(f.valore(marker, marker, 2), QStringLiteral("2"));

    // The block number is the leading number of the marker value, rounded half to even.
    const ClassFile g = withLines(QStringLiteral("Channel= 12abc\r\nv=a\r\nChannel=2.5\r\nv=b\r\n"
                                                 "Channel=3.5\r\nv=c\r\nChannel=x\r\nv=d"));
    const struct {
        int block;
        const char *out;
    } byValue[] = {{12, "a"}, {2, "b"}, {4, "c"}, {0, "d"}};
    for (const auto &c : byValue)
        EXPECT_EQ(g.valore(QStringLiteral("v"), QStringLiteral("Channel"), c.block),
                  QString::fromLatin1(c.out));
    // Lines before the first marker are block 0.
    EXPECT_EQ(withLines(QStringLiteral("v=0\r\nChannel=1\r\nv=1"))
                  .valore(QStringLiteral("v"), QStringLiteral("Channel"), 0),
              QStringLiteral("0"));
}

// With the fourth argument true, block n is the n-th occurrence of the marker. When key and marker
// are the same, that is the n-th value, and past the last occurrence the result is empty.
TEST_F(ClassFileTest, ValueByCountOfTheKeyItself) {
    const ClassFile f = withLines(QStringLiteral("note=one\r\nx=1\r\nnote=two\r\nnote=three\r\nnote=four"));
    const QString note = QStringLiteral("note");
    const struct {
        int block;
        const char *out;
    } cases[] = {{1, "one"}, {2, "two"}, {3, "three"}, {4, "four"}, {5, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(f.valore(note, note, c.block, true), QString::fromLatin1(c.out)) << c.block;
    EXPECT_EQ(f.voce(note), 4);
}

// With the fifth argument true, lines equal to the marker text open blocks, counted in order.
TEST_F(ClassFileTest, ValueByTagLines) {
    const ClassFile f = withLines(QStringLiteral("[NMO]\r\nt=1\r\n[NMO]\r\nt=2"));
    const QString nmo = QStringLiteral("[NMO]");
    EXPECT_EQ(f.valore(QStringLiteral("t"), nmo, 2, true, true), QStringLiteral("2"));
    EXPECT_EQ(f.valore(QStringLiteral("t"), nmo, 1, true, true), QStringLiteral("1"));
    EXPECT_EQ(f.valore(QStringLiteral("t"), nmo, 3, true, true), QString());
    EXPECT_EQ(f.valore(QStringLiteral("t")), QStringLiteral("1"));
    EXPECT_EQ(f.tag(nmo), 2);
    // Without the tag switch a tag line starts no block.
    EXPECT_EQ(f.valore(QStringLiteral("t"), nmo, 2, true, false), QString());
    // A line with "=" never counts as a tag.
    EXPECT_EQ(withLines(QStringLiteral("[NMO]=x\r\nt=1"))
                  .valore(QStringLiteral("t"), QStringLiteral("[NMO]=x"), 1, true, true),
              QString());
    // Tags numbered by value take the value of the nearest key=value line above.
    const ClassFile g = withLines(QStringLiteral("n=7\r\n[S]\r\nt=9"));
    // n=7 is the nearest key=value line above [S], so the block after [S] is block 7.
    EXPECT_EQ(g.valore(QStringLiteral("t"), QStringLiteral("[S]"), 7, false, true), QStringLiteral("9"));
}

TEST_F(ClassFileTest, CountsAndBlocksBeyondSixteenBits) {
    // The text holds a header and then blocks [P] with t=k and t=again, with v=odd only in odd
    // blocks. The final "[P]=named" line has key [P], so it opens one more block holding v=last
    // and no t.
    const auto blockText = [](int blocks) {
        QString text = QStringLiteral("Version=1\r\nt=before\r\n");
        for (int k = 1; k <= blocks; ++k)
            text += QStringLiteral("[P]\r\nt=%1\r\nt=again\r\n%2")
                        .arg(k)
                        .arg(k % 2 ? QStringLiteral("v=odd\r\n") : QString());
        return text + QStringLiteral("[P]=named\r\nv=last");
    };
    const QStringList keys{QStringLiteral("t"), QStringLiteral("v")};
    const QString tag = QStringLiteral("[P]");
    // One pass reads every block as valore reads it one by one.
    const ClassFile small = withLines(blockText(7));
    const std::vector<QStringList> few = small.valoriDeiBlocchi(keys, tag);
    ASSERT_EQ(few.size(), 8u);
    for (int k = 1; k <= 8; ++k)
        for (int key = 0; key < 2; ++key)
            EXPECT_EQ(few[static_cast<size_t>(k - 1)][key], small.valore(keys[key], tag, k, true, true))
                << k << " " << key;
    // The eighth entry is the block opened by "[P]=named", with v = "last".
    EXPECT_EQ(few[7][1], QStringLiteral("last"));

    // 50,000 blocks: counted in ints, and read whole.
    const ClassFile f = withLines(blockText(50000));
    EXPECT_EQ(f.tag(tag), 50000);
    // t occurs once before the first tag and twice per block: 1 + 2 * 50000 = 100001.
    EXPECT_EQ(f.voce(QStringLiteral("t")), 100001);
    const std::vector<QStringList> blocks = f.valoriDeiBlocchi(keys, tag);
    ASSERT_EQ(blocks.size(), 50001u);
    // Index 32767 is block 32768, one past the 16-bit limit, and still holds t = 32768.
    EXPECT_EQ(blocks[32767][0], QStringLiteral("32768"));
    EXPECT_EQ(blocks[32767][0], f.valore(QStringLiteral("t"), tag, 32768, true, true));
    EXPECT_EQ(blocks[49999], (QStringList{QStringLiteral("50000"), QString()}));
    EXPECT_EQ(blocks[50000], (QStringList{QString(), QStringLiteral("last")}));
    EXPECT_EQ(ModuleError::callStackDepth(), 0);
}

// The bulk reader returns one list per block 1..n, each value as valore gives it. For block 2 the
// two m=2 groups both count: g and d come from the first group and x from the second. The later
// d=rounded under m=2.5 loses to "2d". m=1e300 names no block, m=x names block 0, and block 3
// holds only its marker because m=5 follows at once.
TEST_F(ClassFileTest, NumberedBlocksReadInOnePass) {
    // Markers named by their value: out of order, repeated, rounded, unusable.
    const ClassFile f = withLines(QStringLiteral("g=before\r\nm=2\r\ng=two\r\nd=2d\r\nm=1\r\ng=one\r\n"
                                                 "m=2\r\ng=two again\r\nx=2x\r\nno equals\r\nm= 2.5abc\r\n"
                                                 "d=rounded\r\nm=1e300\r\ng=none\r\nm=x\r\ng=zero\r\n"
                                                 "m=3\r\nm=5\r\ng=beyond"));
    const QStringList keys{QStringLiteral("m"), QStringLiteral("g"), QStringLiteral("d"),
                           QStringLiteral("x")};
    const QString marker = QStringLiteral("m");
    const std::vector<QStringList> blocks = f.valoriDeiBlocchiNumerati(keys, marker, 4);
    ASSERT_EQ(blocks.size(), 4u);
    for (int n = 1; n <= 4; ++n)
        for (int k = 0; k < keys.size(); ++k)
            EXPECT_EQ(blocks[static_cast<size_t>(n - 1)][k], f.valore(keys[k], marker, n)) << n << " " << k;
    EXPECT_EQ(blocks[1], (QStringList{QStringLiteral("2"), QStringLiteral("two"), QStringLiteral("2d"),
                                      QStringLiteral("2x")}));
    EXPECT_EQ(blocks[2], (QStringList{QStringLiteral("3"), QString(), QString(), QString()}));
    // Asking for 0 blocks gives an empty vector.
    EXPECT_TRUE(f.valoriDeiBlocchiNumerati(keys, marker, 0).empty());

    // 50,000 groups, each lacking most keys: read whole, as one by one.
    QString text = QStringLiteral("Version=2\r\n");
    // 50,000 groups but only 255 requested; values keep their leading blank (" 1") and the absent
    // Delay reads empty, matching valore.
    for (int k = 1; k <= 50000; ++k)
        text += QStringLiteral("Channel= %1\r\nGain= 1\r\n").arg(k);
    const ClassFile many = withLines(text);
    const QStringList channelKeys{QStringLiteral("Gain"), QStringLiteral("Delay")};
    const std::vector<QStringList> groups =
        many.valoriDeiBlocchiNumerati(channelKeys, QStringLiteral("Channel"), 255);
    ASSERT_EQ(groups.size(), 255u);
    EXPECT_EQ(groups[254], (QStringList{QStringLiteral(" 1"), QString()}));
    EXPECT_EQ(groups[254][1], many.valore(QStringLiteral("Delay"), QStringLiteral("Channel"), 255));
    EXPECT_EQ(ModuleError::callStackDepth(), 0);
}

TEST_F(ClassFileTest, LookupErrors) {
    ClassFile f;
    // Before any text is read, valore and voce throw. After legge of a missing file they return an
    // empty value and 0 instead.
    EXPECT_THROW(f.valore(QStringLiteral("a")), ModuleError::RuntimeError);
    EXPECT_THROW(f.voce(QStringLiteral("a")), ModuleError::RuntimeError);
    // Block numbers are ints; a marker value no int holds names no block.
    const ClassFile g = withLines(QStringLiteral("m=40000\r\nv=1\r\nm=1e300\r\nv=2\r\nm=nan\r\nv=3"));
    EXPECT_EQ(g.valore(QStringLiteral("v"), QStringLiteral("m"), 40000), QStringLiteral("1"));
    EXPECT_EQ(g.valore(QStringLiteral("v"), QStringLiteral("m"), 0), QStringLiteral("3"));
    EXPECT_EQ(g.valore(QStringLiteral("x"), QStringLiteral("m"), 1), QString());
    EXPECT_EQ(ModuleError::callStackDepth(), 0);
    // A missing file reads as an empty text and an empty line array.
    f.setNome(home.file(QStringLiteral("none.ini")));
    EXPECT_EQ(f.legge(), QString());
    EXPECT_EQ(f.valore(QStringLiteral("a")), QString());
    EXPECT_EQ(f.voce(QStringLiteral("a")), 0);
}

// accesso returns 0 for an existing file, 1 when the folder is missing (a path under a plain file
// also counts), 3 for a missing file in an existing folder, 2 for an empty name or a path ending
// in a separator, and -1 for a folder. esiste is true only for 0.
TEST_F(ClassFileTest, AccessCodes) {
    const QString existing = home.file(QStringLiteral("ok.txt"));
    putBytes(existing, "x");
    QDir(home.path()).mkdir(QStringLiteral("sub"));
    const struct {
        QString path;
        int code;
    } cases[] = {{existing, 0},
                 {home.file(QStringLiteral("nofolder/a.ini")), 1},
                 {home.file(QStringLiteral("missing.ini")), 3},
                 {QString(), 2},
                 {home.file(QStringLiteral("sub/")), 2},
                 {home.file(QStringLiteral("sub")), -1},
                 {existing + QStringLiteral("/a.ini"), 1}};
    for (const auto &c : cases) {
        ClassFile f;
        f.setNome(c.path);
        EXPECT_EQ(f.accesso(), c.code) << c.path.toStdString();
        EXPECT_EQ(f.esiste(), c.code == 0);
    }
}

// Scrivi overwrites from the start without shortening, so "abc" over "123456" leaves "abc456".
// writeFile replaces the whole content. ScriviArray writes its items one after another ("xy" over
// "abc" gives "xyc"), and crea empties the file.
TEST_F(ClassFileTest, WritesKeepEveryByte) {
    ClassFile f;
    f.setNome(home.file(QStringLiteral("w.txt")));
    putBytes(f.nome(), "123456");
    EXPECT_TRUE(f.Scrivi(QStringLiteral("abc")));
    EXPECT_EQ(fileBytes(f.nome()), QByteArray("abc456"));

    EXPECT_TRUE(f.writeFile(f.nome(), QStringLiteral("abc")));
    EXPECT_EQ(fileBytes(f.nome()), QByteArray("abc"));

    EXPECT_TRUE(f.ScriviArray({QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(fileBytes(f.nome()), QByteArray("xyc"));

    EXPECT_TRUE(f.crea());
    EXPECT_EQ(fileBytes(f.nome()), QByteArray());
    // Text that fits is written in Windows-1252: é is E9 and € is 80, and legge reads them back.
    EXPECT_TRUE(f.Scrivi(QStringLiteral("Perché €\r\n")));
    EXPECT_EQ(fileBytes(f.nome()), QByteArray("Perch\xE9 \x80\r\n"));
    EXPECT_EQ(f.legge(), QStringLiteral("Perché €\r\n"));

    const QString appended = home.file(QStringLiteral("log.txt"));
    ClassFile g;
    g.setNome(appended);
    // append creates a missing file and then adds to its end.
    EXPECT_TRUE(g.append(QStringLiteral("abc")));
    EXPECT_EQ(fileBytes(appended), QByteArray("abc"));
    EXPECT_TRUE(g.append(QStringLiteral("def")));
    EXPECT_EQ(fileBytes(appended), QByteArray("abcdef"));
    EXPECT_EQ(g.readFile(appended), QStringLiteral("abcdef"));

    // A character beyond the single-byte code page turns the file into UTF-8,
    // whatever the way it is written; a fitting text keeps today's bytes.
    const QString mixed = QStringLiteral("Łódź Ωmega 東京 ж ñ è");
    // A character outside Windows-1252 rewrites the whole file as UTF-8, old bytes included. A
    // later fitting append keeps the file in UTF-8, so readFile still decodes it.
    EXPECT_TRUE(g.append(mixed));
    EXPECT_EQ(fileBytes(appended), QByteArray("abcdef") + mixed.toUtf8());
    EXPECT_TRUE(g.append(QStringLiteral("è")));
    EXPECT_EQ(g.readFile(appended), QStringLiteral("abcdef") + mixed + QStringLiteral("è"));
    EXPECT_TRUE(f.writeFile(f.nome(), QStringLiteral("Citt\u00e0 = 123456")));
    EXPECT_EQ(fileBytes(f.nome()), QByteArray("Citt\xE0 = 123456"));
    // Scrivi replaces by characters: 水 takes the place of "C" and turns the file into UTF-8.
    // Writing è back returns it to Windows-1252 bytes.
    EXPECT_TRUE(f.Scrivi(QStringLiteral("水")));
    EXPECT_EQ(f.legge(), QStringLiteral("水itt\u00e0 = 123456"));
    EXPECT_TRUE(f.Scrivi(QStringLiteral("è")));
    EXPECT_EQ(fileBytes(f.nome()), QByteArray("\xE8itt\xE0 = 123456"));

    ClassFile h;
    h.setNome(home.file(QStringLiteral("never.txt")));
    // Scrivi and ScriviArray on a missing file return false and do not create it.
    EXPECT_FALSE(h.Scrivi(QStringLiteral("abc")));
    EXPECT_FALSE(QFileInfo::exists(h.nome()));
    EXPECT_FALSE(h.ScriviArray({QStringLiteral("abc")}));
    EXPECT_FALSE(QFileInfo::exists(h.nome()));
}

TEST_F(ClassFileTest, FailedWritesReportFailure) {
    const QString inMissingFolder = home.file(QStringLiteral("nofolder/a.ini"));
    ClassFile f;
    // Writes fail and create nothing for a missing folder, a path under a plain file, a folder as
    // the target, or an empty name.
    EXPECT_FALSE(f.writeFile(inMissingFolder, QStringLiteral("abc")));
    EXPECT_FALSE(f.append(QStringLiteral("abc")));
    EXPECT_FALSE(f.crea());
    EXPECT_FALSE(QFileInfo::exists(inMissingFolder));
    const QString underAFile = home.file(QStringLiteral("plain.txt"));
    putBytes(underAFile, "x");
    EXPECT_FALSE(f.writeFile(underAFile + QStringLiteral("/a.ini"), QStringLiteral("abc")));
    EXPECT_FALSE(f.append(QStringLiteral("abc")));
    EXPECT_FALSE(f.writeFile(home.path(), QStringLiteral("abc")));
    EXPECT_TRUE(QFileInfo(home.path()).isDir());
    ClassFile empty;
    EXPECT_FALSE(empty.crea());
    EXPECT_FALSE(empty.writeFile(QString(), QStringLiteral("x")));

    // A folder that cannot be written leaves the old file as it was.
    const QString folder = home.file(QStringLiteral("locked"));
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("locked")));
    const QString target = folder + QStringLiteral("/s.ini");
    putBytes(target, "old");
    // The folder is left readable and searchable but not writable.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(folder + QStringLiteral("/probe"));
    const bool canStillWrite = probe.open(QIODevice::WriteOnly); // root ignores permissions
    probe.close();
    QFile::remove(probe.fileName());
    // Skipped when the probe could still write, since the failures checked below would not happen
    // then.
    if (!canStillWrite) {
        ClassFile g;
        EXPECT_FALSE(g.writeFile(target, QStringLiteral("new")));
        EXPECT_FALSE(g.append(QStringLiteral("new")));
        EXPECT_FALSE(g.Scrivi(QStringLiteral("new")));
        EXPECT_EQ(fileBytes(target), QByteArray("old"));
    }
    // Write permission is restored so the temporary folder can be removed afterwards.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(ClassFileTest, ReadsLittleEndianLongs) {
    ClassFile f;
    f.setNome(home.file(QStringLiteral("r.bin")));
    std::array<int32_t, 4> values{9, 9, 9, 9};
    // On a missing file legge2long returns false.
    EXPECT_FALSE(f.legge2long(1, values));
    putBytes(f.nome(), QByteArray("HDR") + QByteArray::fromHex("01000000FFFFFFFF00000080"));
    // With 4 as the first argument the values start after the three "HDR" bytes: 01000000 → 1,
    // FFFFFFFF → -1, 00000080 → INT32_MIN. The fourth lies past the end and keeps its 9, yet the
    // call returns true.
    EXPECT_TRUE(f.legge2long(4, values));
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], -1);
    EXPECT_EQ(values[2], INT32_MIN);
    EXPECT_EQ(values[3], 9); // beyond the end of the file: left as it was
}
