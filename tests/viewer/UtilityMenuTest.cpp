// The viewer's Utility menu: which ZUL entries it enables, in which windows,
// "Show ZUL elaboration" through the program's hook, and "Show ZUL" with its
// temporary copy of the recording, the nested viewer and the picks that come
// back, whichever way the command ends.

#include "ViewerTestSupport.h"

#include "ClassOrvanoGraphic.h"
#include "DialogService.h"
#include "ViewerWorkspace.h"
#include "WriteTargets.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

using namespace viewertest;

namespace {

// Shows children directly and ignores activating, arranging and the automatic-opening check. It
// logs each setModale call in changes, so a test can see the keep-in-front flag switched off and
// then back on, in that order. The flag starts on.
class RecordingWorkspace : public ViewerWorkspace {
public:
    void showChildForm(FormGraphic *child) override { child->show(); }
    void activateChildForm(FormGraphic *) override {}
    void arrangeChildForms(int, bool) override {}
    void checkForAutomaticFileOpening() override {}
    bool modale() const override { return m_modale; }
    void setModale(bool on) override {
        m_modale = on;
        changes.push_back(on);
    }
    std::vector<bool> changes;
    bool m_modale = true;
};

// Holds the enabled state of the two ZUL entries. The defaulted == lets EXPECT_EQ compare them,
// and the operator<< below prints them when a comparison fails.
struct Entries {
    bool elaboration, simply;
    bool operator==(const Entries &) const = default;
};

// The menu's aboutToShow is emitted first, as opening it would, so the entries show what the
// window decides at that moment and not an earlier state.
Entries openUtility(FormGraphic *w) {
    emit w->mnuUtility->aboutToShow();
    return {w->mnuShowZULElaboration->isEnabled(), w->mnuShowZULSimply->isEnabled()};
}

std::ostream &operator<<(std::ostream &os, const Entries &e) {
    return os << "{elaboration " << e.elaboration << ", simply " << e.simply << "}";
}

} // namespace

class UtilityMenuTest : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        // Every workspace request, whatever its flag, gets this fixture's workspace.
        ModuleGrafica::environment().workspace = [this](bool) { return &workspace; };
    }
    void installZulHook() {
        // Records each call's recording, the view's channel count, the language and whether the
        // workspace was keep-in-front while the hook ran.
        ModuleGrafica::environment().openZulElaboration = [this](QWidget *, ClassFileOrvano &recording,
                                                                 ClassOrvanoGraphic &view, int language) {
            zulCalls.push_back({&recording, view.getNumberOfChannels(), language, workspace.modale()});
        };
    }
    // A stand-alone window, as the survey tools open one.
    FormGraphic *openStandAlone(const QString &file) {
        ModuleGrafica::openWaveformInNormalForm(file, false, 0, false, false, false, true, true, false, true,
                                                true, home.path(), std::nullopt, 0, false);
        // Pending events are settled before the newest window is taken, so that window is the one
        // just opened.
        settle();
        return lastWindow();
    }

    struct ZulCall {
        ClassFileOrvano *recording;
        int viewChannels;
        int language;
        bool modaleDuring;
    };
    RecordingWorkspace workspace;
    std::vector<ZulCall> zulCalls;
};

TEST_F(UtilityMenuTest, TheZulEntriesFollowTheWindowTheRecordingAndTheHook) {
    struct Case {
        const char *what;
        bool workspaceChild;
        Kind kind;
        bool hook;
        Entries expected;
    };
    // Without the hook only the elaboration entry goes off. An overlapped recording turns both
    // off, and so does a stand-alone window even with the hook installed.
    const Case cases[] = {
        {"workspace child", true, Kind::Acquisition, true, {true, true}},
        {"workspace child without the analysis", true, Kind::Acquisition, false, {false, true}},
        {"overlapped recording", true, Kind::Overlapped, true, {false, false}},
        {"stand-alone window of a survey tool", false, Kind::Acquisition, true, {false, false}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The hook is cleared on each pass so that one case's hook cannot carry into the next;
        // each case also writes its own file, r1.orv, r2.orv and so on.
        ModuleGrafica::environment().openZulElaboration = nullptr;
        if (c.hook)
            installZulHook();
        RecordingSpec spec;
        spec.kind = c.kind;
        const QString file = write(QStringLiteral("r%1.orv").arg(++n), spec);
        FormGraphic *w = c.workspaceChild ? openChild(file) : openStandAlone(file);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(openUtility(w), c.expected);
    }
}

TEST_F(UtilityMenuTest, ShowZulElaborationHandsTheRecordingAndAViewCopyToTheHook) {
    installZulHook();
    // The hook must get the window's own recording and the language 1 it was opened with. It runs
    // with keep-in-front off, and changes {false, true} shows exactly one switch off and one
    // switch back on.
    FormGraphic *w = openChild(write(QStringLiteral("a.orv")), 1);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(openUtility(w).elaboration);
    w->mnuShowZULElaboration->trigger();
    ASSERT_EQ(zulCalls.size(), 1u);
    EXPECT_EQ(zulCalls[0].recording, w->recording());
    EXPECT_EQ(zulCalls[0].language, 1);
    EXPECT_FALSE(zulCalls[0].modaleDuring);
    EXPECT_TRUE(workspace.modale());
    EXPECT_EQ(workspace.changes, (std::vector<bool>{false, true}));
}

TEST_F(UtilityMenuTest, AnOverlappedRecordingIsRefusedWithAMessage) {
    installZulHook();
    RecordingSpec spec;
    spec.kind = Kind::Overlapped;
    FormGraphic *w = openChild(write(QStringLiteral("o.orv"), spec));
    ASSERT_NE(w, nullptr);
    for (QAction *entry : {w->mnuShowZULElaboration, w->mnuShowZULSimply}) {
        // An entry enabled before the recording became overlapped still refuses.
        entry->setEnabled(true);
        dialogs.clear();
        entry->trigger();
        ASSERT_EQ(dialogs.shown().size(), 1u) << entry->objectName().toStdString();
        EXPECT_EQ(dialogs.shown()[0].text,
                  QStringLiteral("The function not is available with this file type."));
        EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Waveform"));
    }
    EXPECT_TRUE(zulCalls.empty());
    EXPECT_FALSE(QFileInfo::exists(w->nomefile() + QStringLiteral(".tmp")));
    EXPECT_EQ(FormGraphic::openWindows().size(), 1);
}

TEST_F(UtilityMenuTest, ShowZulOpensANestedViewerOnATemporaryCopyAndTakesItsSavedPicksBack) {
    const QString file = write(QStringLiteral("shot ü.orv"));
    FormGraphic *w = openChild(file);
    ASSERT_NE(w, nullptr);
    // The copy is named after the recording with ".tmp" appended; the stale "old" file written
    // below must be overwritten by it.
    const QString temporary = file + QStringLiteral(".tmp");
    // A file of that name is replaced.
    {
        QFile stale(temporary);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("old");
    }
    // Pick 4 is set in memory only, so finding it in the copy shows that the copy is written from
    // the open recording and not from the file on disk.
    w->recording()->setPeak(4, QStringLiteral("77"));
    struct Seen {
        bool nested = false, temporaryHeld = false, modale = true;
        Entries entries{true, true};
    } seen;
    // The nested viewer runs while trigger() has not yet returned, so a 10 ms timer plays the
    // user's part from inside that wait and stops once it has found the window.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (FormGraphic *nested : FormGraphic::openWindows()) {
            // The first window that is neither the original nor hidden nor unloaded is taken as
            // the nested viewer.
            if (nested == w || !nested->isVisible() || nested->isUnloaded())
                continue;
            poll.stop();
            seen.nested = nested->nomefile() == temporary;
            seen.modale = workspace.modale();
            seen.entries = openUtility(nested);
            // What the nested window holds is the copy, unsaved pick included.
            ClassFileOrvano copy;
            copy.setNome(temporary);
            seen.temporaryHeld = copy.LeggiHeader() && copy.peak(4) == QStringLiteral("77");
            // The user sets a pick on channel 2 there and saves the header.
            copy.setPeak(2, QStringLiteral("123"));
            EXPECT_TRUE(copy.ScriviHeader());
            // Three No answers are queued for any save prompts when the nested window closes.
            for (int i = 0; i < 3; ++i)
                dialogs.answerMessage(Dialogs::vbNo);
            nested->close();
            return;
        }
    });
    poll.start(10);
    ASSERT_TRUE(openUtility(w).simply);
    w->mnuShowZULSimply->trigger();
    poll.stop();
    // Afterwards pick 2, saved into the copy, has come back to the recording and pick 4 is kept.
    // The header is marked modified, keep-in-front is restored, the nested entries were both off,
    // and the copy is gone.
    EXPECT_TRUE(seen.nested);
    EXPECT_TRUE(seen.temporaryHeld);
    EXPECT_FALSE(seen.modale);
    EXPECT_EQ(seen.entries, (Entries{false, false}));
    EXPECT_TRUE(workspace.modale());
    EXPECT_EQ(w->recording()->peak(2), QStringLiteral("123"));
    EXPECT_EQ(w->recording()->peak(4), QStringLiteral("77"));
    EXPECT_TRUE(w->recording()->headerModificato());
    EXPECT_FALSE(QFileInfo::exists(temporary));
}

// The copy is overwritten with text only after the nested window has closed, so reading its header
// back fails. The picks stay as they were, but the copy is still deleted and keep-in-front is
// still restored.
TEST_F(UtilityMenuTest, ShowZulRemovesItsCopyWhenTheNestedHeaderCannotBeRead) {
    const QString file = write(QStringLiteral("b.orv"));
    FormGraphic *w = openChild(file);
    ASSERT_NE(w, nullptr);
    const QString temporary = file + QStringLiteral(".tmp");
    const QString pickBefore = w->recording()->peak(2);
    bool spoiltOnce = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (FormGraphic *nested : FormGraphic::openWindows()) {
            if (nested == w || !nested->isVisible() || nested->isUnloaded())
                continue;
            poll.stop();
            for (int i = 0; i < 3; ++i)
                dialogs.answerMessage(Dialogs::vbNo);
            nested->close();
            // The copy is spoilt after the nested window has gone.
            QFile spoilt(temporary);
            EXPECT_TRUE(spoilt.open(QIODevice::WriteOnly | QIODevice::Truncate));
            spoilt.write("not a recording");
            spoiltOnce = true;
            return;
        }
    });
    poll.start(10);
    ASSERT_TRUE(openUtility(w).simply);
    w->mnuShowZULSimply->trigger();
    poll.stop();
    EXPECT_TRUE(spoiltOnce);
    EXPECT_EQ(w->recording()->peak(2), pickBefore);
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_TRUE(workspace.modale());
}

TEST_F(UtilityMenuTest, ShowZulWhoseCopyCannotBeWrittenSaysSoAndOpensNothing) {
    const QString file = write(QStringLiteral("c.orv"));
    FormGraphic *w = openChild(file);
    ASSERT_NE(w, nullptr);
    // A folder stands where the copy would go: it cannot be written, and it is
    // not the command's to delete.
    const QString temporary = file + QStringLiteral(".tmp");
    // With a folder at the copy's path, exactly one message naming the file is shown. No window
    // opens, the folder is left in place, and changes stays empty because keep-in-front was never
    // switched.
    ASSERT_TRUE(QDir().mkpath(temporary));
    dialogs.clear();
    w->mnuShowZULSimply->setEnabled(true);
    w->mnuShowZULSimply->trigger();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QFileInfo(temporary).fileName()))
        << dialogs.shown()[0].text.toStdString();
    EXPECT_EQ(FormGraphic::openWindows().size(), 1);
    EXPECT_TRUE(QFileInfo(temporary).isDir());
    EXPECT_TRUE(workspace.changes.empty());
}
