// The wizard's result display through the real workspace, offscreen: the two
// results open side by side with the wizard as their opener, in both
// languages; closing the last of them, or the workspace itself, ends the
// wizard without the workspace's own file chooser.
#include "DownholeFixture.h"

#include "DownholeWizard.h"
#include "DownholeWizardWindows.h"
#include "MDIFrmGraphic.h"
#include "ModuleGrafica.h"
#include "ModuleOrvaUtilities.h"
#include "WhenShown.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

using namespace ModuleDownhole;

// Polls the condition, letting Qt handle events for up to 20 ms between checks. It returns true as
// soon as the condition holds, or false once more than 60000 ms have passed, so a result that
// never appears fails the check instead of hanging the run.
template <class F> bool waitFor(F condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 60000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Sets the real workspace up around the fixture; TearDown undoes every hook that SetUp installs.
class DownholeWizardResultsWorkspaceTest : public DownholeFixture {
protected:
    void SetUp() override {
        DownholeFixture::SetUp();
        installDownholeWizardWindows();
        // The program's workspace: its children are seismogram windows; its file
        // chooser is only noted.
        ModuleGrafica::environment().workspace = [](bool load) -> ViewerWorkspace * {
            return MDIFrmGraphic::instance(load);
        };
        MDIFrmGraphic::environment().openChildren = [](const QString &names, const QString &folder,
                                                       int language) {
            ModuleGrafica::openWaveformInChildForm(names, folder, language);
        };
        // The installed chooser only counts its calls and returns an empty name, so each case can
        // check that closing the results never reached it.
        ModuleOrva::installFileManagementOpener([this](bool, const QString &, int) {
            ++fileChoosers;
            return QString();
        });
    }
    void TearDown() override {
        // A frame left open by a failed case is closed, and its deferred deletion is run at once
        // so that instance(false) finds no frame in the next test.
        if (MDIFrmGraphic *frame = MDIFrmGraphic::instance(false)) {
            frame->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        downholeWizardSteps() = DownholeWizardSteps{};
        ModuleOrva::installFileManagementOpener(nullptr);
        MDIFrmGraphic::environment() = MDIFrmGraphic::Environment{};
        ModuleGrafica::environment().workspace = nullptr;
        DownholeFixture::TearDown();
    }
    // Counts calls to the file chooser hook and is reset to zero at the start of each case.
    int fileChoosers = 0;
};

TEST_F(DownholeWizardResultsWorkspaceTest, TheResultsOpenWithTheWizardAsOpenerAndClosingThemEndsIt) {
    const QString v = write(in(QStringLiteral("verticale.orv")), {.channels = 4, .samples = 200});
    const QString h =
        write(in(QStringLiteral("orizzontale.orv")), {.channels = 4, .samples = 200, .base = 7});
    const struct {
        int language;
        bool closeTheWorkspace; // else each result, as the user closes them
    } cases[] = {{0, false}, {1, false}, {0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        SCOPED_TRACE(c.closeTheWorkspace);
        dialogs.clear();
        fileChoosers = 0;
        QStringList shown;
        QString opener;
        bool sideBySide = false;
        bool seen = false;
        // owner is handed to whenShown and is destroyed at the end of each pass.
        QObject owner;
        // The callback runs while downholeWizard has not yet returned. QPointer guards every use,
        // because the frame may be deleted while waitFor processes events.
        testsupport::whenShown<MDIFrmGraphic>(&owner, [&](MDIFrmGraphic *frame) {
            QPointer<MDIFrmGraphic> f = frame;
            EXPECT_TRUE(waitFor([&] { return !f || f->childFileNames().size() == 2; }));
            if (!f)
                return;
            seen = true;
            shown = f->childFileNames();
            opener = MDIFrmGraphic::model().sender2;
            // In creation order, the first result must lie wholly to the left of the second and
            // have the same height.
            const auto subs = f->area()->subWindowList(QMdiArea::CreationOrder);
            sideBySide = subs.size() == 2 && subs[0]->geometry().right() < subs[1]->geometry().left() &&
                         subs[0]->geometry().height() == subs[1]->geometry().height();
            // If the two windows did not open, the frame is closed anyway so the wizard can return
            // and the assertions below report what was seen.
            if (c.closeTheWorkspace || subs.size() != 2) {
                f->close();
            } else {
                for (QMdiSubWindow *sub : subs)
                    sub->close();
            }
        });
        // The survey reports a finished elaboration and names the two files written above in the
        // work folder, so starting at the results step shows them directly.
        DownholeSurvey s;
        s.workFolder = survey() + QLatin1Char('/');
        s.fileName = QStringLiteral("survey.cdh");
        s.fileNameV = QStringLiteral("verticale.orv");
        s.fileNameH = QStringLiteral("orizzontale.orv");
        s.elaborationDone = true;
        downholeWizard(kStepResults, c.language, s, {});

        // seen is set only inside the callback, so this proves the wizard did not return before
        // the results appeared.
        ASSERT_TRUE(seen) << "the wizard returned before its results were shown";
        EXPECT_EQ(shown, (QStringList{v, h}));
        EXPECT_EQ(opener, QStringLiteral("frmDownholeWizard"));
        EXPECT_TRUE(sideBySide);
        // After the last result or the workspace is closed, the frame must be destroyed within the
        // waiting limit.
        EXPECT_TRUE(waitFor([] { return MDIFrmGraphic::instance(false) == nullptr; }));
        EXPECT_EQ(fileChoosers, 0) << "no file chooser once the results are closed";
        EXPECT_TRUE(dialogs.shown().empty());
    }
}

} // namespace
