/*
 * Tests the move-out pick list: addNmo inserts picks in time-then-velocity order and refuses times
 * outside 0..limit, nmosText and nmosFromText write and parse the INI-like text, and
 * saveNmos/loadNmos keep it in the program folder. Picks are compared as plain (time0, velocity)
 * pairs: listOf builds a list in the given order and values reads one back. The file tests point
 * the program folder at a temporary place before any save or load.
 */
#include "ModuleNormalMoveOut.h"
#include "TestSupport.h"
#include "WriteTargets.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <vector>

using namespace ModuleNormalMoveOut;

namespace {

// Defaulted equality lets whole pick lists be compared with a single EXPECT_EQ.
struct Pick {
    double time0, velocity;
    bool operator==(const Pick &) const = default;
};

std::vector<Pick> values(const std::vector<ClassNormalMoveOut> &list) {
    std::vector<Pick> out;
    for (const ClassNormalMoveOut &n : list)
        out.push_back({n.time0(), n.velocity()});
    return out;
}

// No sorting happens here, so a test can start from any order, even one addNmo would never
// produce.
std::vector<ClassNormalMoveOut> listOf(const std::vector<Pick> &picks) {
    std::vector<ClassNormalMoveOut> out;
    for (const Pick &p : picks) {
        ClassNormalMoveOut n;
        n.initialize(p.time0, p.velocity);
        out.push_back(n);
    }
    return out;
}

// An unreadable or absent file yields a marker text, so the comparison fails instead of matching
// an empty file.
QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(ModuleNormalMoveOut, AddKeepsTimeThenVelocityOrderWithinTheLimit) {
    const std::vector<Pick> start{{0.1, 1500}, {0.2, 1600}, {0.2, 1800}};
    struct Case {
        Pick pick;
        double limit;
        int position;
    };
    // Positions are 1-based and -1 means refused. Against the start list, (0.2, 1700) lands at 3,
    // between 1600 and 1800; an equal (0.2, 1800) goes after its twin at 4; (0.2, -5) goes before
    // 1600 at 2. Time 1.0 equal to the limit is kept, while 1.0000001 and -0.001 are refused.
    for (const Case c : {Case{{0.2, 1700}, 1.0, 3}, Case{{0.2, 1800}, 1.0, 4}, Case{{0.05, 3000}, 1.0, 1},
                         Case{{0.2, 1600}, 1.0, 3}, Case{{0.9, 0}, 1.0, 4}, Case{{0.2, -5}, 1.0, 2},
                         Case{{1.0, 2000}, 1.0, 4}, Case{{0.0, 2000}, 1.0, 1},
                         Case{{1.0000001, 2000}, 1.0, -1}, Case{{-0.001, 2000}, 1.0, -1}}) {
        auto list = listOf(start);
        const int position = addNmo(c.pick.time0, c.pick.velocity, list, c.limit);
        EXPECT_EQ(position, c.position) << c.pick.time0 << " " << c.pick.velocity;
        if (position < 0) {
            EXPECT_EQ(values(list), start);
            continue;
        }
        ASSERT_EQ(list.size(), start.size() + 1);
        // The 1-based position is turned into a vector index here.
        EXPECT_EQ(values(list)[static_cast<size_t>(position - 1)], c.pick);
        std::vector<Pick> rest = values(list);
        rest.erase(rest.begin() + (position - 1));
        EXPECT_EQ(rest, start) << "the others keep their order";
    }
    std::vector<ClassNormalMoveOut> empty;
    EXPECT_EQ(addNmo(0.3, 1500, empty, 2.0), 1);
}

TEST(ModuleNormalMoveOut, FileText) {
    EXPECT_EQ(nmosText({}), QStringLiteral("Version=1\r\n"));
    // Each pick becomes a [NMO] group; values follow "= " and drop the zero before the point, with
    // CRLF line ends.
    EXPECT_EQ(nmosText(listOf({{0.25, 1500}, {0.6, 2100}})),
              QStringLiteral("Version=1\r\n[NMO]\r\nTime0= .25\r\nVelocity= 1500\r\n"
                             "[NMO]\r\nTime0= .6\r\nVelocity= 2100\r\n"));
    EXPECT_EQ(nmosText(listOf({{0, 0}})),
              QStringLiteral("Version=1\r\n[NMO]\r\nTime0= 0\r\nVelocity= 0\r\n"));

    struct Case {
        const char *name;
        QString text;
        std::vector<Pick> picks;
    };
    // Parsing keeps the file order, gives 0 to a missing key, and needs headings and keys in exact
    // case with no spaces. The first valid line for a key wins, and a value reads only its leading
    // number ("  .5s" gives 0.5, "abc" gives 0). Lines before any heading are ignored, and only
    // CRLF splits lines.
    const std::vector<Case> cases{
        {"empty", QString(), {}},
        {"version only", QStringLiteral("Version=1\r\n"), {}},
        {"descending order kept",
         QStringLiteral("[NMO]\r\nTime0= .6\r\nVelocity= 2100\r\n[NMO]\r\nTime0= .25\r\nVelocity= 1500\r\n"),
         {{0.6, 2100}, {0.25, 1500}}},
        {"missing velocity",
         QStringLiteral("[NMO]\r\nTime0= .3\r\n[NMO]\r\nVelocity= 900\r\n"),
         {{0.3, 0}, {0, 900}}},
        {"group heading in other case or with a blank",
         QStringLiteral("[nmo]\r\nTime0=1\r\n[NMO] \r\nTime0=2\r\n"),
         {}},
        {"keys exact, first line wins, values read as number prefixes",
         QStringLiteral("Time0=9\r\n[NMO]\r\ntime0=5\r\nTime0 =6\r\nTime0=  .5s\r\nTime0=.7\r\n"
                        "Velocity=abc\r\nOther=1\r\n"),
         {{0.5, 0}}},
        {"value with a further equals sign",
         QStringLiteral("[NMO]\r\nTime0=.2=3\r\nVelocity=1e3\r\n"),
         {{0.2, 1000}}},
        {"bare line feeds do not split lines", QStringLiteral("[NMO]\nTime0=.2\r\nVelocity=1500\r\n"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(values(nmosFromText(c.text)), c.picks) << c.name;
}

TEST(ModuleNormalMoveOut, FileSavedAndLoadedInTheProgramFolder) {
    const testsupport::TempProgramFolder temp;
    // A program folder outside ASCII.
    const testsupport::WriteTargets targets(temp.path());
    const QDir folder(targets.nonAsciiFolder());
    // The environment variable redirects the program folder; its non-ASCII name checks that the
    // path survives UTF-8 encoding.
    qputenv("ORVANO_HOME", folder.path().toUtf8());
    struct Home {
        QDir folder;
        QString file(const QString &name) const { return folder.filePath(name); }
    } home{folder};
    EXPECT_TRUE(loadNmos().empty()); // no file yet
    // Fifteen significant digits, a negative velocity, tiny and huge exponents and a repeated time
    // must all load back unchanged and in the saved order.
    const std::vector<Pick> picks{{0.123456789012345, 1512.5}, {0.6, 2100}, {0.6, -3}, {2.5e-7, 1e20}};
    ASSERT_TRUE(saveNmos(listOf(picks)));
    EXPECT_EQ(nmosFileName(), home.file(QStringLiteral("NMOs.ini")));
    EXPECT_EQ(values(loadNmos()), picks);
    ASSERT_TRUE(saveNmos({}));
    EXPECT_EQ(fileBytes(home.file(QStringLiteral("NMOs.ini"))), QByteArray("Version=1\r\n"));
    EXPECT_TRUE(loadNmos().empty());
}

// A read-only file makes saveNmos return false, and the old bytes must still be there afterwards.
TEST(ModuleNormalMoveOut, FailedSaveKeepsTheOldFile) {
    const testsupport::TempProgramFolder home;
    const QString path = home.file(QStringLiteral("NMOs.ini"));
    ASSERT_TRUE(saveNmos(listOf({{0.25, 1500}})));
    const QByteArray before = fileBytes(path);
    ASSERT_TRUE(testsupport::WriteTargets::makeReadOnly(path));
    EXPECT_FALSE(saveNmos(listOf({{0.5, 2000}, {0.7, 2500}})));
    testsupport::WriteTargets::makeWritable(path);
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(values(loadNmos()), (std::vector<Pick>{{0.25, 1500}}));
}

TEST(ModuleNormalMoveOut, PositionsBeyond32767DoNotWrap) {
    std::vector<ClassNormalMoveOut> list;
    for (int k = 0; k < 32770; ++k)
        ASSERT_EQ(addNmo(k * 1e-5, 1500, list, 1.0), k + 1);
    EXPECT_EQ(addNmo(0.5, 1500, list, 1.0), 32771);
    // (0.0, 1000) sorts before (0.0, 1500) and so goes first.
    EXPECT_EQ(addNmo(0.0, 1000, list, 1.0), 1);
}
