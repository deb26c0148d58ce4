// The main window's recording commands and its "Tools" and "Commands" menus:
// the menu tree in both languages, the names of a new reflection survey on a
// fixed clock, the language note, and what F1 and F3 do before the workspace
// takes over.
#include "AppWindows.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassSystem.h"
#include "FormMain.h"
#include "FormMainFixture.h"
#include "MDIFrmGraphic.h"
#include "ModuleOrva.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleSeriale.h"
#include "StartUp.h"
#include "TestSupport.h"
#include "frmConfiguration.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Adds to the shared fixture the cleanup of process-wide state these tests touch: a leftover
// graphic workspace, its environment hooks, the model's autostart flag and the file-management
// opener.
class FormMainRecordingCommands : public FormMainFixture {
protected:
    void TearDown() override {
        // instance(false) is how these tests ask whether a workspace exists; one left open by a
        // failing test is deleted before its hooks, which capture the test's locals, are cleared.
        if (MDIFrmGraphic *frame = MDIFrmGraphic::instance(false))
            delete frame;
        MDIFrmGraphic::environment() = MDIFrmGraphic::Environment{};
        MDIFrmGraphic::model().autoStartSampling = false;
        // The base TearDown then clears the recognition factory, the language chooser and the
        // installed windows.
        FormMainFixture::TearDown();
        ModuleOrva::installFileManagementOpener({});
    }
    // Returns each action's text in menu order; a separator would appear as an empty string.
    static QStringList texts(const QMenu *menu) {
        QStringList t;
        for (const QAction *a : menu->actions())
            t << a->text();
        return t;
    }
};

TEST_F(FormMainRecordingCommands, MenuTreeInEnglish) {
    FormMain *w = start();
    QStringList top;
    for (const QAction *a : w->menuBar()->actions())
        top << a->text();
    // The order of the top-level menus is compared exactly, so a new or moved menu fails here.
    EXPECT_EQ(top, (QStringList{"Setup", "Tools", "Commands", "?"}));
    EXPECT_EQ(texts(w->mnuTools), (QStringList{"Downhole", "PLOV", "H/V"}));
    EXPECT_EQ(texts(w->mnuDownhole), (QStringList{"New", "Open"}));
    EXPECT_EQ(texts(w->mnuReflection), (QStringList{"New", "Open"}));
    EXPECT_EQ(texts(w->mnuHv), (QStringList{"New"}));
    EXPECT_EQ(texts(w->mnuCommand), (QStringList{"Start", "Stacking", "Seismogram", "Noise Monitor"}));
    // The shortcuts F1 to F3 match the prefixes of the button captions checked at the end.
    EXPECT_EQ(w->mnuCommandStart->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(w->mnuCommandStacking->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(w->mnuCommandSeismogram->shortcut(), QKeySequence(Qt::Key_F3));
    // Both surveys are part of the program.
    for (QAction *a : {w->mnuReflectionNew, w->mnuReflectionOpen, w->mnuDownholeNuovo, w->mnuDownholeApri})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(w->mnuCommandStart->isEnabled());
    EXPECT_TRUE(w->mnuCommandSeismogram->isEnabled());
    EXPECT_TRUE(w->mnuPolling->isEnabled());
    EXPECT_TRUE(w->mnuHvNew->isEnabled());
    EXPECT_TRUE(w->mnuCommandStacking->isEnabled());
    EXPECT_TRUE(w->CmdAutostacking->isEnabled());
    EXPECT_EQ(w->CmdAuto->text(), QStringLiteral("F1 - Start"));
    EXPECT_EQ(w->CmdAutostacking->text(), QStringLiteral("F2 - Stacking"));
    EXPECT_EQ(w->CmdVisual->text(), QStringLiteral("F3 - Seismograms"));
}

// Set before start(), since the fixture's language chooser hands this value to the first-start
// question.
TEST_F(FormMainRecordingCommands, MenuTreeInItalian) {
    chosenLanguage = 1;
    FormMain *w = start();
    QStringList top;
    for (const QAction *a : w->menuBar()->actions())
        top << a->text();
    EXPECT_EQ(top, (QStringList{"Impostazioni", "Strumenti", "Comandi", "?"}));
    EXPECT_EQ(texts(w->mnuTools), (QStringList{"Downhole", "PLOV", "H/V"}));
    EXPECT_EQ(texts(w->mnuDownhole), (QStringList{"Nuovo", "Apri"}));
    EXPECT_EQ(texts(w->mnuReflection), (QStringList{"Nuovo", "Apri"}));
    EXPECT_EQ(texts(w->mnuHv), (QStringList{"Nuovo"}));
    EXPECT_EQ(texts(w->mnuCommand), (QStringList{"Start", "Stacking", "Sismogrammi", "Test rumore"}));
    EXPECT_EQ(w->CmdVisual->text(), QStringLiteral("F3 - Sismogrammi"));
    EXPECT_EQ(w->CmdAuto->text(), QStringLiteral("F1 - Start"));
}

TEST_F(FormMainRecordingCommands, NewReflectionSurveyNamesOnAFixedClock) {
    // One channel per click until 24 exist; the assertion below confirms all 24 are enabled before
    // the names are taken from the configuration.
    FormMain *w = start();
    while (w->configuration().getNumberOfChannels() < 24)
        w->CmdAggiungi->click();
    // MatchStartsWith picks the first item whose text begins with 1000, so the item may carry more
    // text after the number.
    w->CboSps->setCurrentIndex(w->CboSps->findText(QStringLiteral("1000"), Qt::MatchStartsWith));
    w->CboLen->setCurrentIndex(w->CboLen->findText(QStringLiteral("2")));
    ASSERT_EQ(w->configuration().getNumberOfEnabledChannels(), 24);
    const QString folder = w->workFolder() + QStringLiteral("/");
    // The moment is passed in rather than read from the clock, so both names are fixed: the survey
    // and its recording share the folder and the 2024-05-02_10-11-12 prefix.
    const auto names = w->newReflectionSurveyNames(QDateTime(QDate(2024, 5, 2), QTime(10, 11, 12)));
    EXPECT_EQ(names.first, folder + QStringLiteral("2024-05-02_10-11-12.ref"));
    EXPECT_EQ(names.second, folder + QStringLiteral("2024-05-02_10-11-12_01000_00200_024_Acquis_CMPSt .orv"));
    // Only the file name is changed: the dot in the folder a.b is left alone and the suffix goes
    // just before .orv.
    EXPECT_EQ(FormMain::modifyFileNameForCmpStackingFile(QStringLiteral("/w/a.b/x.orv")),
              QStringLiteral("/w/a.b/x_CMPSt .orv"));
}

TEST_F(FormMainRecordingCommands, HvNewOpensANewConfigurationWindowEachTime) {
    FormMain *w = start();
    w->mnuHvNew->trigger();
    // Two triggers give two windows, not one reused.
    w->mnuHvNew->trigger();
    QList<frmConfiguration *> open;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<frmConfiguration *>(top); c && c->isVisible())
            open.append(c);
    EXPECT_EQ(open.size(), 2);
    EXPECT_FALSE(w->isEnabled()); // each window keeps the main window disabled while it is open
    for (frmConfiguration *c : open)
        c->close();
    // Once both are closed the main window is enabled again.
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(FormMainRecordingCommands, StackingOpensTheStackingWindowWithTheLiveObjects) {
    FormMain *w = start();
    QString folder;
    ClassConfiguration *configuration = nullptr;
    ClassSystem *system = nullptr;
    // The hook replaces the stacking window, so nothing opens; comparing pointers shows the live
    // configuration and system are handed over, not copies.
    ModuleOrva::windows().showStacking = [&](QWidget *, const QString &f, ClassConfiguration &c,
                                             ClassSystem *sys, ClassCommunication *, bool, int) {
        folder = f;
        configuration = &c;
        system = sys;
    };
    w->mnuCommandStacking->trigger();
    EXPECT_EQ(folder, w->workFolder());
    EXPECT_EQ(configuration, &w->configuration());
    EXPECT_EQ(system, state.globalSystem);
}

// The chooser answers chosenLanguage: first 0, the language already in use, then 1, which only
// brings the restart note.
TEST_F(FormMainRecordingCommands, LanguageChangeIsAppliedAtTheNextStart) {
    FormMain *w = start();
    w->mnuSetupProgramLanguage->trigger();
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()); // the language in use: nothing to say
    chosenLanguage = 1;
    w->mnuSetupProgramLanguage->trigger();
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{QStringLiteral("The changes will be applied when the program restarts")});
    // The menus keep their English titles until the restart.
    EXPECT_EQ(w->mnuCommand->title(), QStringLiteral("Commands"));
}

TEST_F(FormMainRecordingCommands, SeismogramsWithNothingChosenOpensNothing) {
    FormMain *w = start();
    QString folderOffered;
    bool arrangeMenu = false;
    // The opener returns an empty name, as when no file is picked; it is still offered the work
    // folder with the arrange flag set.
    ModuleOrva::installFileManagementOpener([&](bool arrange, const QString &folder, int) {
        arrangeMenu = arrange;
        folderOffered = folder;
        return QString();
    });
    bool opened = false;
    MDIFrmGraphic::environment().openChildren = [&](const QString &, const QString &, int) { opened = true; };
    w->mnuCommandSeismogram->trigger();
    EXPECT_EQ(folderOffered, w->workFolder());
    EXPECT_TRUE(arrangeMenu);
    EXPECT_FALSE(opened);
    // No workspace is created when nothing was chosen.
    EXPECT_EQ(MDIFrmGraphic::instance(false), nullptr);
}

TEST_F(FormMainRecordingCommands, StartWithoutAutomaticGainOpensTheWorkspaceAtOnce) {
    FormMain *w = start();
    w->show();
    // The counter starts at 5 and two samplings are asked; the hook returns 3 on the first call,
    // so the series stops after index 1 and the counter ends at 1.
    state.acquisitionCounter = 5;
    w->configuration().setSamplingNumber(2);
    std::vector<int> indexes;
    MDIFrmGraphic::environment().acquire = [&](const SeriesAcquisition &r, QString &) {
        EXPECT_EQ(r.configuration, &w->configuration());
        EXPECT_EQ(r.workFolder, w->workFolder());
        EXPECT_FALSE(w->isEnabled()); // the workspace behaves modally
        indexes.push_back(r.index);
        return int32_t(3);
    };
    w->CmdAuto->click();
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());
    ASSERT_NE(MDIFrmGraphic::instance(false), nullptr);
    // The flag asks the workspace to start sampling by itself; it is expected cleared once the
    // workspace is gone.
    EXPECT_TRUE(MDIFrmGraphic::model().autoStartSampling);
    QApplication::processEvents(); // the activation runs the series; code 3 ends it
    EXPECT_EQ(indexes, std::vector<int>{1});
    EXPECT_EQ(state.acquisitionCounter, 1);
    // Flushing deferred deletes lets the closed workspace be destroyed; only then is it gone and
    // the main window enabled again.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(MDIFrmGraphic::instance(false), nullptr);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(MDIFrmGraphic::model().autoStartSampling);
}

// With automatic gain on and nothing connected, the test shot fails: gains set to 7 are expected
// back at 0 on every channel, and the automatic-gain setting stays 1.
TEST_F(FormMainRecordingCommands, FailedTestShotLeavesEveryChannelAtRowZero) {
    FormMain *w = start();
    w->CmdAggiungi->click();
    for (const ChannelPtr &c : w->configuration().channels())
        c->setGain(7);
    w->configuration().setAutomaticGain(1);
    w->CmdAuto->click(); // nothing connected: the sequence ends with code 3
    const QStringList shown = dialogs.messageTexts();
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.first(), QStringLiteral("It will apply the gain automatically"));
    // The failure must not end in advice to turn the automatic gain off.
    for (const QString &t : shown)
        EXPECT_FALSE(t.contains(QStringLiteral("disable the automatic gain")));
    for (const ChannelPtr &c : w->configuration().channels())
        EXPECT_EQ(c->gain(), 0);
    EXPECT_EQ(MDIFrmGraphic::instance(false), nullptr);
    EXPECT_EQ(w->configuration().automaticGain(), 1);
}

} // namespace
