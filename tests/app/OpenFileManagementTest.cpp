// The application's entry to the file-management window: the program-wide
// settings go in and the preview switch and the last chosen recording come back.

#include "AppWindows.h"
#include "ClassFileOrvano.h"
#include "FormFileManagement.h"
#include "ModuleOrva.h"
#include "ModuleOrvaUtilities.h"
#include "TestSupport.h"
#include "WhenShown.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Writes a small acquisition recording into the program folder and returns its full path; EXPECT
// rather than ASSERT because the helper returns a value.
QString writeRecording(const testsupport::TempProgramFolder &home, const QString &name) {
    ClassFileOrvano r;
    r.setTypeAsAcquisition();
    r.setSps(1000);
    r.setData(QStringLiteral("01/02/2020"));
    r.setOra(QStringLiteral("10:00:00"));
    r.initialize(1, 10);
    r.setNome(home.file(name));
    EXPECT_TRUE(r.crea() && r.Scrivi());
    return home.file(name);
}

} // namespace

TEST(OpenFileManagement, SettingsGoInAndComeBack) {
    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    const QString a = writeRecording(home, QStringLiteral("a.orv"));
    const QString b = writeRecording(home, QStringLiteral("b.orv"));
    ModuleOrva::State &s = ModuleOrva::state();
    // The program-wide state is shared with other tests; the copy lets the end restore the two
    // fields changed here.
    const ModuleOrva::State saved = s;
    ModuleOrva::installDefaultWindows(s);
    s.settingShowPreview = 1;
    s.lastSelectedFileName = b;

    bool checkedAtLoad = false;
    int selectedAtLoad = -1;
    QObject owner;
    // Runs once the window is shown. It records what loading set, switches the preview off,
    // selects only row 0 (a.orv) and presses OK.
    testsupport::whenShown<FormFileManagement>(&owner, [&](FormFileManagement *w) {
        checkedAtLoad = w->chkVisualizzaAnteprima->isChecked();
        selectedAtLoad = w->FilEvent->currentRow();
        w->chkVisualizzaAnteprima->click();
        w->FilEvent->clearSelection();
        w->FilEvent->setCurrentRow(0, QItemSelectionModel::Select);
        w->CmdOk->click();
    });
    QString chosen;
    ModuleOrva::openFrmFileManagement(true, home.path(), chosen, 0);
    EXPECT_TRUE(checkedAtLoad);
    // Row 1 is b.orv, the lastSelectedFileName given before opening.
    EXPECT_EQ(selectedAtLoad, 1);
    EXPECT_EQ(chosen, a);
    EXPECT_EQ(s.settingShowPreview, 0);
    EXPECT_EQ(s.lastSelectedFileName, a);
    // Drops the installed windows so no later test reuses them.
    ModuleOrva::windows() = ModuleOrva::Windows{};
    s.settingShowPreview = saved.settingShowPreview;
    s.lastSelectedFileName = saved.lastSelectedFileName;
}
