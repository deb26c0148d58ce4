/*
 * Checks the graphic-settings dialog. When it opens, integer and boolean display settings in the
 * shared state map to radio buttons and check boxes. OK writes the choices back to the state only,
 * and Cancel changes nothing. Each test seeds the state of a fresh Opened fixture before opening
 * it, and the temporary folder lets a test confirm that no file is written. Captions are checked
 * in English (language 0) and Italian (language 1).
 */
#include "FrmGraphicSetup.h"

#include "ModuleOrva.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// This dialog is given only the language and the state; it gets no folder.
struct Opened {
    void open(int language = 0) {
        dialog.initialize(language, state);
        dialog.show();
    }
    // Not passed to the dialog; kept so a test can check that the folder stays empty.
    testsupport::TempProgramFolder folder;
    ModuleOrva::State state;
    FrmGraphicSetup dialog;
};

// The first seven fields seed the state; the last five are the expected checks of the window, draw
// and three fill options.
struct LoadCase {
    int window, draw, blackArea, cut, pick, label;
    bool onX;
    bool maximized, traceMaximum, none, positive, negative;
};

// Lets gtest print a failing case by its window, draw and fill values.
void PrintTo(const LoadCase &c, std::ostream *os) {
    *os << "window " << c.window << " draw " << c.draw << " fill " << c.blackArea;
}

class FrmGraphicSetupLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(FrmGraphicSetupLoad, ShowsTheSettings) {
    const LoadCase &c = GetParam();
    Opened s;
    s.state.settingWindow = c.window;
    s.state.settingDraw = c.draw;
    s.state.settingBlackArea = c.blackArea;
    s.state.settingCutMode = c.cut;
    s.state.settingShowPick = c.pick;
    s.state.settingShowLabel = c.label;
    s.state.settingChannelsOnXAxis = c.onX;
    s.open();
    EXPECT_EQ(s.dialog.OptWindowmaximized->isChecked(), c.maximized);
    // Each pair of options is exclusive, so the normal one is checked exactly when the maximized
    // one is not.
    EXPECT_EQ(s.dialog.OptWindownormal->isChecked(), !c.maximized);
    EXPECT_EQ(s.dialog.OptDrawmaximized->isChecked(), c.traceMaximum);
    EXPECT_EQ(s.dialog.OptDrawnormal->isChecked(), !c.traceMaximum);
    EXPECT_EQ(s.dialog.OptBlackareanone->isChecked(), c.none);
    EXPECT_EQ(s.dialog.OptBlackareapositive->isChecked(), c.positive);
    EXPECT_EQ(s.dialog.OptBlackareanegative->isChecked(), c.negative);
    // Each box is checked for any nonzero value, not only for 1.
    EXPECT_EQ(s.dialog.ChkCutmode->isChecked(), c.cut != 0);
    EXPECT_EQ(s.dialog.ChkShowPick->isChecked(), c.pick != 0);
    EXPECT_EQ(s.dialog.ChkEtichette->isChecked(), c.label != 0);
    EXPECT_EQ(s.dialog.ChkCanaliSuAsseX->isChecked(), c.onX);
}

// The third row shows that window 2 and draw 7 both select maximized and that -1 selects negative
// fill. The last row shows that a fill of 5 checks none of the three fill options.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrmGraphicSetupLoad,
    ::testing::Values(LoadCase{0, 0, 0, 0, 0, 0, false, false, false, true, false, false},
                      LoadCase{1, 1, 1, 1, 1, 1, true, true, true, false, true, false},
                      LoadCase{2, 7, -1, 0, 1, 0, false, true, true, false, false, true},
                      LoadCase{0, 0, 5, 1, 0, 1, true, false, false, false, false, false}));

TEST(FrmGraphicSetup, OkStoresInMemoryOnly) {
    Opened s;
    s.open();
    s.dialog.OptWindowmaximized->click();
    s.dialog.OptDrawmaximized->click();
    s.dialog.OptBlackareanegative->click();
    s.dialog.ChkCutmode->click();
    s.dialog.ChkShowPick->click();
    s.dialog.ChkEtichette->click();
    s.dialog.ChkCanaliSuAsseX->click();
    // CmdOk stores maximized as 1, negative fill as -1 and each checked box as 1.
    s.dialog.CmdOk->click();
    EXPECT_EQ(s.state.settingWindow, 1);
    EXPECT_EQ(s.state.settingDraw, 1);
    EXPECT_EQ(s.state.settingBlackArea, -1);
    EXPECT_EQ(s.state.settingCutMode, 1);
    EXPECT_EQ(s.state.settingShowPick, 1);
    EXPECT_EQ(s.state.settingShowLabel, 1);
    EXPECT_TRUE(s.state.settingChannelsOnXAxis);
    // Picking negative unchecks none, so the fill options stay exclusive.
    EXPECT_FALSE(s.dialog.OptBlackareanone->isChecked());
    // OK writes no file to the program folder.
    EXPECT_TRUE(QDir(s.folder.path()).entryList(QDir::Files).isEmpty());
}

TEST(FrmGraphicSetup, OkBackToNormalAndUnchecked) {
    Opened s;
    s.state.settingWindow = 1;
    s.state.settingDraw = 1;
    s.state.settingCutMode = 1;
    s.state.settingChannelsOnXAxis = true;
    s.open();
    s.dialog.OptWindownormal->click();
    s.dialog.OptDrawnormal->click();
    s.dialog.ChkCutmode->click();
    s.dialog.ChkCanaliSuAsseX->click();
    s.dialog.CmdOk->click();
    // Going back to normal and unchecking the boxes store 0 and false.
    EXPECT_EQ(s.state.settingWindow, 0);
    EXPECT_EQ(s.state.settingDraw, 0);
    EXPECT_EQ(s.state.settingCutMode, 0);
    EXPECT_FALSE(s.state.settingChannelsOnXAxis);
}

// With fill 5 no option is checked, so OK keeps 5; picking positive replaces it with 1.
TEST(FrmGraphicSetup, UnknownFillIsKeptUnlessPicked) {
    Opened s;
    s.state.settingBlackArea = 5;
    s.open();
    s.dialog.CmdOk->click();
    EXPECT_EQ(s.state.settingBlackArea, 5);
    Opened t;
    t.state.settingBlackArea = 5;
    t.open();
    t.dialog.OptBlackareapositive->click();
    t.dialog.CmdOk->click();
    EXPECT_EQ(t.state.settingBlackArea, 1);
}

TEST(FrmGraphicSetup, CancelChangesNothing) {
    Opened s;
    s.state.settingBlackArea = 1;
    s.open();
    s.dialog.OptBlackareanone->click();
    s.dialog.OptWindowmaximized->click();
    s.dialog.ChkShowPick->click();
    // CmdAnnulla is Cancel: the dialog is rejected and none of the clicks reach the state.
    s.dialog.CmdAnnulla->click();
    EXPECT_EQ(s.dialog.result(), QDialog::Rejected);
    EXPECT_EQ(s.state.settingBlackArea, 1);
    EXPECT_EQ(s.state.settingWindow, 0);
    EXPECT_EQ(s.state.settingShowPick, 0);
}

TEST(FrmGraphicSetup, Captions) {
    {
        // Inner scope, so the English dialog is gone before the Italian one opens.
        Opened s;
        s.open(0);
        EXPECT_EQ(s.dialog.windowTitle(), QStringLiteral("Graphic Setup"));
        EXPECT_EQ(s.dialog.Frame1->title(), QStringLiteral("Wiggle"));
        EXPECT_EQ(s.dialog.OptDrawnormal->text(), QStringLiteral("Global maximum"));
    }
    Opened s;
    s.open(1);
    EXPECT_EQ(s.dialog.windowTitle(), QStringLiteral("Impostazioni di visualizzazione"));
    EXPECT_EQ(s.dialog.Frame2->title(), QStringLiteral("Finestra"));
    EXPECT_EQ(s.dialog.OptWindowmaximized->text(), QStringLiteral("Ingrandita"));
    EXPECT_EQ(s.dialog.OptWindownormal->text(), QStringLiteral("Normale"));
    EXPECT_EQ(s.dialog.Frame1->title(), QStringLiteral("Semionda nera"));
    EXPECT_EQ(s.dialog.OptBlackareanone->text(), QStringLiteral("Nessuna"));
    EXPECT_EQ(s.dialog.OptBlackareapositive->text(), QStringLiteral("Positiva"));
    EXPECT_EQ(s.dialog.OptBlackareanegative->text(), QStringLiteral("Negativa"));
    EXPECT_EQ(s.dialog.Frame3->title(), QStringLiteral("Sismogramma"));
    EXPECT_EQ(s.dialog.ChkCutmode->text(), QStringLiteral("Modalità clip"));
    EXPECT_EQ(s.dialog.ChkShowPick->text(), QStringLiteral("Mostra picking"));
    EXPECT_EQ(s.dialog.ChkEtichette->text(), QStringLiteral("Mostra etichette"));
    EXPECT_EQ(s.dialog.OptDrawmaximized->text(), QStringLiteral("Massimo su canale"));
    EXPECT_EQ(s.dialog.OptDrawnormal->text(), QStringLiteral("Massimo su globale"));
    EXPECT_EQ(s.dialog.ChkCanaliSuAsseX->text(), QStringLiteral("Canali su asse X"));
    EXPECT_EQ(s.dialog.CmdAnnulla->text(), QStringLiteral("Annulla"));
}

} // namespace
