// The survey window's gathering command without the window: which shots it
// refuses before gathering, and what it says about gathers it could not write.
#include "ReflectionSurvey.h"
#include "ClassConfiguration.h"
#include "ReflectionFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class ReflectionSurveyTest : public ReflectionFixture {
protected:
    // A survey of the named shots, opened on the model.
    ReflectionSurvey &open(const QStringList &shots) {
        auto survey = std::make_unique<classReflection>();
        survey->setName(path("survey.ref"));
        for (const QString &s : shots)
            survey->addFileToUse(s);
        model = std::make_unique<ReflectionSurvey>();
        model->initialize(home.path(), configuration, 0, false, nullptr, nullptr, std::move(survey));
        return *model;
    }
    static ReflectionSurvey::CmpChooser all() {
        // A chooser that accepts every CMP point.
        return [](const CmpPoints &, int) { return CmpChoice{true, -1}; };
    }
    // Two shots whose points fall on the midpoints 10, 10.5 and 11.
    QStringList twoShots() { return {writeShot("a.orv", {0, {20, 21}}), writeShot("b.orv", {1, {20, 21}})}; }

    ClassConfiguration configuration;
    std::unique_ptr<ReflectionSurvey> model;
};

TEST_F(ReflectionSurveyTest, GathersThatCannotBeWrittenAreNamedAndNotListed) {
    ReflectionSurvey &m = open(twoShots());
    // A prior list, so the test can see whether gathering replaces it.
    m.survey().initCollectionOfGatheringCmp({path("old.orv")});
    // A folder where the gather of 10.5 would go: it cannot be written.
    const QString blocked = path("CMPStacking_010.500.orv");
    // A directory with the gather's name makes that one write fail.
    ASSERT_TRUE(QDir().mkpath(blocked));
    // One failure out of three still counts as success. The dialog names the failed path with
    // native separators, and both lists hold only the two gathers that were written.
    ASSERT_TRUE(m.createCmpGathering(all(), nullptr));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("File access error\r\n") + QDir::toNativeSeparators(blocked));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Error"));
    EXPECT_EQ(m.survey().gatheringCmpFiles(),
              QStringList({path("CMPStacking_010.000.orv"), path("CMPStacking_011.000.orv")}));
    EXPECT_EQ(m.survey().stackingFiles(), m.survey().gatheringCmpFiles());
    EXPECT_TRUE(QFileInfo(blocked).isDir());
}

TEST_F(ReflectionSurveyTest, EveryGatherFailingIsReportedAndTheListStays) {
    ReflectionSurvey &m = open(twoShots());
    m.survey().initCollectionOfGatheringCmp({path("old.orv")});
    QStringList blocked;
    for (const char *name :
         {"CMPStacking_010.000.orv", "CMPStacking_010.500.orv", "CMPStacking_011.000.orv"}) {
        blocked << path(QString::fromLatin1(name));
        ASSERT_TRUE(QDir().mkpath(blocked.back()));
    }
    // With every write failing, the command returns false, one dialog names each path in midpoint
    // order, and the prior list stays.
    EXPECT_FALSE(m.createCmpGathering(all(), nullptr));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    QString expected = QStringLiteral("File access error");
    for (const QString &b : blocked)
        expected += QStringLiteral("\r\n") + QDir::toNativeSeparators(b);
    EXPECT_EQ(dialogs.shown()[0].text, expected);
    EXPECT_EQ(m.survey().gatheringCmpFiles(), QStringList{path("old.orv")});
}

TEST_F(ReflectionSurveyTest, AShotThatCannotBeReadWholeIsNamedAndNothingIsGathered) {
    struct Case {
        const char *what;
        std::function<void(const QString &)> damage;
    };
    const std::vector<Case> cases = {
        {"missing", [](const QString &f) { QFile::remove(f); }},
        {"garbage",
         [](const QString &f) {
             QFile file(f);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(QByteArray(70000, '\x7f'));
         }},
        {"cut short", [](const QString &f) { ASSERT_TRUE(QFile::resize(f, 60000)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        // Previous cases' recordings are removed so each case starts from two fresh shots.
        for (const QString &old : QDir(home.path()).entryList({QStringLiteral("*.orv")}, QDir::Files))
            QFile::remove(path(old));
        // Three channels of 4000 samples: a file well beyond 60000 bytes.
        const QString a = writeShot("a.orv", {0, {20, 21, 22}, {}, 1000, 4000});
        const QString b = writeShot("b.orv", {1, {20, 21, 22}, {}, 1000, 4000});
        c.damage(b);
        // a appears twice, yet only the damaged b is named, once.
        ReflectionSurvey &m = open({a, b, a});
        m.survey().initCollectionOfGatheringCmp({path("old.orv")});
        bool listShown = false;
        EXPECT_FALSE(m.createCmpGathering(
            [&](const CmpPoints &, int) {
                listShown = true;
                return CmpChoice{true, -1};
            },
            nullptr));
        // The chooser is never asked, so the damaged shot stops the command before any CMP list is
        // offered.
        EXPECT_FALSE(listShown);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text,
                  QStringLiteral("File access error\r\n") + QDir::toNativeSeparators(b));
        EXPECT_EQ(m.survey().gatheringCmpFiles(), QStringList{path("old.orv")});
        EXPECT_TRUE(QDir(home.path()).entryList({QStringLiteral("CMPStacking_*")}).isEmpty());
    }
}

TEST_F(ReflectionSurveyTest, TheMessagesSpeakItalian) {
    const QStringList shots = twoShots();
    QFile::remove(shots[1]);
    auto survey = std::make_unique<classReflection>();
    survey->setName(path("survey.ref"));
    for (const QString &s : shots)
        survey->addFileToUse(s);
    model = std::make_unique<ReflectionSurvey>();
    // Language 1: the same missing-shot message in Italian.
    model->initialize(home.path(), configuration, 1, false, nullptr, nullptr, std::move(survey));
    EXPECT_FALSE(model->createCmpGathering(all(), nullptr));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("Errore di accesso al file\r\n") + QDir::toNativeSeparators(shots[1]));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Errore"));
}

} // namespace
