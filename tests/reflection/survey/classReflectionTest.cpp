// The survey file: the bytes written, reading back (version 2 names relative
// to the survey folder, older files with full paths, subfolders), what reading
// refuses, and the changed flag of every operation.
#include "classReflection.h"
#include "ReflectionFixture.h"
#include "TextFile.h"

#include <QFile>

namespace {

// Checks the survey file kept by classReflection. save writes a Version=2 line, then one key=value
// line per name, joined by CRLF with no final break, and names each file relative to the folder of
// the file it writes. initWithFile joins version 2 names to the folder of the file it reads and
// cuts older full paths down to their file name. writeRef puts raw bytes into the fixture's folder
// and bytesOf reads a file back whole, so each case compares exact bytes. The changed flag and
// name() are checked after every save, read and edit.
class ReflectionFile : public ReflectionFixture {
protected:
    QString writeRef(const QString &name, const QByteArray &bytes) {
        const QString full = path(name);
        EXPECT_TRUE(TextFile::writeBytes(full, bytes));
        return full;
    }
    static QByteArray bytesOf(const QString &file) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

TEST_F(ReflectionFile, SavesTheExactBytes) {
    const QString folder = home.path() + QLatin1Char('/');
    struct Case {
        QStringList used, gathers;
        QString result;
        QByteArray bytes;
    } cases[] = {
        {{}, {}, folder + "R_CMPSt .orv", "Version=2\r\nFile resulted=R_CMPSt .orv"},
        {{folder + "a.orv", "/elsewhere/b.orv"},
         {folder + "CMPStacking_012.500.orv"},
         folder + "r.orv",
         "Version=2\r\nFile used=a.orv\r\nFile used=b.orv\r\nFile gathering CMP=CMPStacking_012.500.orv\r\n"
         "File to stacking=CMPStacking_012.500.orv\r\nFile resulted=r.orv"},
        {{folder + "sub/c.orv"}, {}, QString(), "Version=2\r\nFile used=sub\\c.orv\r\nFile resulted="},
    };
    for (const Case &c : cases) {
        classReflection r;
        for (const QString &u : c.used)
            r.addFileToUse(u);
        // Gathers given to initCollectionOfGatheringCmp also fill the stacking list, so the second
        // case writes the same name under both keys. /elsewhere/b.orv lies outside the folder and
        // is written as its bare name, b.orv.
        if (!c.gathers.isEmpty())
            r.initCollectionOfGatheringCmp(c.gathers);
        // A result set without elaboration leaves the changed flag false. An empty result still
        // writes an empty File resulted= line, and a name in a subfolder is written with a
        // backslash, as the third case shows.
        r.setResultFile(c.result, false);
        const QString file = path("s.ref");
        // A successful save returns 0, clears the changed flag and takes the written path as the
        // object's name.
        ASSERT_EQ(r.save(file), 0);
        EXPECT_EQ(bytesOf(file), c.bytes);
        EXPECT_FALSE(r.changed());
        EXPECT_EQ(r.name(), file);
    }
}

TEST_F(ReflectionFile, ReadsNamesIntoTheSurveyFolder) {
    const QString folder = home.path() + QLatin1Char('/');
    struct Case {
        const char *what;
        QByteArray bytes;
        QStringList used, gathers, stacking;
        QString result;
        QStringList refused;
    } cases[] = {
        {"version 2",
         "Version=2\r\nFile used=a.orv\r\nFile used=a.orv\r\nFile gathering CMP=g.orv\r\nFile to "
         "stacking=g.orv\r\nFile resulted=r.orv",
         {folder + "a.orv", folder + "a.orv"},
         {folder + "g.orv"},
         {folder + "g.orv"},
         folder + "r.orv",
         {}},
        {"older file, Windows paths",
         "File used=C:\\Survey\\x.orv\r\nFile resulted=C:\\Survey\\r.orv",
         {folder + "x.orv"},
         {},
         {},
         folder + "r.orv",
         {}},
        {"version 1 with keys in any order",
         "File resulted=D:\\r.orv\r\nVersion=1\r\nFile used=E:\\a\\y.orv",
         {folder + "y.orv"},
         {},
         {},
         folder + "r.orv",
         {}},
        {"subfolder",
         "Version=2\r\nFile used=sub\\z.orv\r\nFile used=sub/w.orv",
         {folder + "sub/z.orv", folder + "sub/w.orv"},
         {},
         {},
         folder,
         {}},
        {"no result line", "Version=2\r\nFile used=a.orv", {folder + "a.orv"}, {}, {}, folder, {}},
        {"leading out of the folder",
         "Version=2\r\nFile used=..\\x.orv\r\nFile used=C:\\x.orv\r\nFile used=/x.orv"
         "\r\nFile used=ok.orv",
         {folder + "ok.orv"},
         {},
         {},
         folder,
         {"..\\x.orv", "C:\\x.orv", "/x.orv"}},
        {"other keys and lines without =",
         "Version=2\r\nfile used=a.orv\r\nnoise\r\nFile used=b.orv",
         {folder + "b.orv"},
         {},
         {},
         folder,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = writeRef("in.ref", c.bytes);
        classReflection r;
        // Version 2 names are joined to the folder, either slash marks a subfolder, and a repeated
        // File used line is kept twice. With no Version line, or with Version=1, only the file
        // name of each full path is kept, whatever the key order. With no result line the result
        // is the folder itself. Names with .., a drive or a leading slash enter no list and go to
        // refusedNames. Keys match only in their exact case.
        ASSERT_EQ(r.initWithFile(file), 0);
        EXPECT_EQ(r.filesUsed(), c.used);
        EXPECT_EQ(r.gatheringCmpFiles(), c.gathers);
        EXPECT_EQ(r.stackingFiles(), c.stacking);
        EXPECT_EQ(r.resultFile(), c.result);
        EXPECT_EQ(r.refusedNames(), c.refused);
        EXPECT_FALSE(r.changed());
        EXPECT_EQ(r.name(), file);
    }
}

TEST_F(ReflectionFile, AnEmptyResultIsWrittenBackEmpty) {
    for (const QByteArray &bytes : {QByteArray("Version=2\r\nFile used=a.orv\r\nFile resulted="),
                                    QByteArray("Version=2\r\nFile used=a.orv")}) {
        classReflection r;
        // Whether the result line is empty or missing on input, saving writes an empty File
        // resulted= line.
        ASSERT_EQ(r.initWithFile(writeRef("in.ref", bytes)), 0);
        ASSERT_EQ(r.save(path("out.ref")), 0);
        EXPECT_EQ(bytesOf(path("out.ref")), QByteArray("Version=2\r\nFile used=a.orv\r\nFile resulted="));
    }
}

TEST_F(ReflectionFile, RefusesWhatCannotBeRead) {
    struct Case {
        const char *what;
        QString file;
        int16_t code;
    } cases[] = {
        {"missing file", path("none.ref"), 3},
        {"missing folder", path("nowhere/none.ref"), 1},
        {"empty name", QString(), 2},
        {"version beyond 16 bits", writeRef("big.ref", "Version=40000\r\nFile used=a.orv"), -1},
        {"version below 16 bits", writeRef("small.ref", "Version=-40000\r\nFile used=a.orv"), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        classReflection r;
        // Each failure has its own code: 3 for a missing file, 1 for a missing folder, 2 for an
        // empty name, and -1 for a Version that does not fit in 16 bits, such as 40000 or -40000.
        // After a refusal the object has no name and no files.
        EXPECT_EQ(r.initWithFile(c.file), c.code);
        EXPECT_TRUE(r.name().isEmpty());
        EXPECT_EQ(r.getFileNumber(), 0);
    }
}

TEST_F(ReflectionFile, RoundTripInAnotherFolderKeepsEveryList) {
    classReflection r;
    const QString a = home.path() + "/one/";
    QDir().mkpath(a);
    QDir().mkpath(home.path() + "/two");
    r.setName(a + "s.ref");
    r.addFileToUse(a + "shot1.orv");
    r.addFileToUse(a + "sub/shot2.orv");
    r.initCollectionOfGatheringCmp({a + "CMPStacking_001.000.orv", a + "CMPStacking_002.000.orv"});
    // The stacking index counts from 1. Index 2 replaces the second gathered name, so stacking
    // reads back as CMPStacking_001.000.orv followed by st.orv.
    r.changeFileNameToStacking(a + "st.orv", 2);
    r.setResultFile(a + "res.orv", true);
    // Names are made relative to the folder being written, not to the name set before.
    // one/sub/shot2.orv lies outside two/, so only shot2.orv is written and it reads back as
    // two/shot2.orv.
    ASSERT_EQ(r.save(home.path() + "/two/s.ref"), 0);
    classReflection back;
    ASSERT_EQ(back.initWithFile(home.path() + "/two/s.ref"), 0);
    const QString b = home.path() + "/two/";
    EXPECT_EQ(back.filesUsed(), QStringList({b + "shot1.orv", b + "shot2.orv"}));
    EXPECT_EQ(back.gatheringCmpFiles(),
              QStringList({b + "CMPStacking_001.000.orv", b + "CMPStacking_002.000.orv"}));
    EXPECT_EQ(back.stackingFiles(), QStringList({b + "CMPStacking_001.000.orv", b + "st.orv"}));
    EXPECT_EQ(back.resultFile(), b + "res.orv");
}

TEST_F(ReflectionFile, AFailedSaveKeepsNameAndChangedFlag) {
    classReflection r;
    r.setName(path("s.ref"));
    r.addFileToUse(path("a.orv"));
    // A missing folder returns 1 and an empty name returns 2. Neither changes the name or the
    // changed flag, and neither writes anything to disk.
    EXPECT_EQ(r.save(path("missing/s.ref")), 1);
    EXPECT_EQ(r.save(QString()), 2);
    EXPECT_EQ(r.name(), path("s.ref"));
    EXPECT_TRUE(r.changed());
    EXPECT_FALSE(QFileInfo::exists(path("missing/s.ref")));
}

TEST_F(ReflectionFile, ChangedFlagFollowsEachOperation) {
    struct Case {
        const char *what;
        std::function<void(classReflection &)> act;
        bool changed;
    } cases[] = {
        {"name", [](classReflection &r) { r.setName("x.ref"); }, false},
        {"result, not by elaboration", [](classReflection &r) { r.setResultFile("x", false); }, false},
        {"result by elaboration", [](classReflection &r) { r.setResultFile("x", true); }, true},
        {"add", [](classReflection &r) { r.addFileToUse("x"); }, true},
        {"add gather", [](classReflection &r) { r.addFileNameOfGatheringCmp("x"); }, true},
        {"gathers, same names", [](classReflection &r) { r.initCollectionOfGatheringCmp({}); }, true},
        {"remove 0", [](classReflection &r) { r.removeFile(0); }, false},
        {"remove count + 1", [](classReflection &r) { r.removeFile(1); }, false},
        {"stacking index out of range", [](classReflection &r) { r.changeFileNameToStacking("x", 1); },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        classReflection r;
        // The flag stays false after setting a name, setting a result not made by elaboration, or
        // removing or replacing at an index that does not exist. It turns true after adding any
        // name, or after setting the gathers, even to an empty list.
        c.act(r);
        EXPECT_EQ(r.changed(), c.changed);
    }
    classReflection r;
    r.initCollectionOfGatheringCmp({"a", "b", "c"});
    EXPECT_EQ(r.getFileNumberOfGatheringCmp(), 3);
    EXPECT_EQ(r.getFileNumberToStacking(), 3);
    r.changeFileNameToStacking("x", 2);
    EXPECT_EQ(r.stackingFiles(), QStringList({"a", "x", "c"}));
    // Index 0 falls outside the 1-based range and index 4 is past the three gathers, so both
    // return an empty string.
    EXPECT_EQ(r.getFile(0), QString());
    EXPECT_EQ(r.getFileNameOfGatheringCmp(4), QString());
}

} // namespace
