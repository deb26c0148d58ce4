// The whole program against the instrument simulator over TCP, offscreen: F1
// with the automatic gain of a test shot and a series of three recordings in
// the seismogram workspace; a series refused by the instrument; F3 opening
// recordings chosen in the file-management window. A screenshot of the main
// window and of the workspace with three children goes to the build's
// artefacts.
#include "AppWindows.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassFileOrvano.h"
#include "ClassSystem.h"
#include "FormCommunication.h"
#include "FormFileManagement.h"
#include "FormGraphic.h"
#include "FormMain.h"
#include "FormSystem.h"
#include "MDIFrmGraphic.h"
#include "ModuleOrva.h"
#include "PictureBox.h"
#include "ProgramOnSimulator.h"
#include "SimulatorLauncher.h"
#include "StartUp.h"
#include "TestSupport.h"
#include "TextFile.h"
#include "Vb.h"
#include "WhenShown.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testsupport::waitFor;

// The dark pixels of a picture: the traces drawn on its white background.
int darkPixels(const QImage &image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++n;
    return n;
}

class WorkspaceSimulatorTest : public testsupport::ProgramOnSimulatorTest {
protected:
    void start() { startProgram({"--samples-out", sim.workFolder()}); }
    void closeOwnWindows() override { MDIFrmGraphic::environment().acquire = nullptr; }

    // The gain row the test shot's samples call for on channel `id`: the
    // recording's samples are the 16-bit module's with the mean taken off.
    int expectedRow(int id) const {
        QString text;
        EXPECT_TRUE(
            TextFile::readText(QDir(sim.workFolder()).filePath(QStringLiteral("%1.txt").arg(id)), text));
        std::vector<double> v;
        for (const QString &line : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            v.push_back(line.toDouble());
        double mean = 0;
        for (double x : v)
            mean += x / static_cast<double>(v.size());
        double low = 0, high = 0;
        for (double x : v) {
            const double c = Vb::clng(x - mean);
            low = std::min(low, c);
            high = std::max(high, c);
        }
        const double f0 = s.gainTable.row(0).linearFactor;
        const double ratio =
            std::abs(low) < std::abs(high) ? 32767 * f0 / std::abs(high) : 32768 * f0 / std::abs(low);
        for (int k = 1; k <= 18; ++k)
            if (s.gainTable.row(k).linearFactor > ratio)
                return k - 1;
        return 18;
    }

    void saveScreenshot(QWidget *w, const QString &name) {
        const QString folder = QStringLiteral(ORVANO_SCREENSHOTS_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    }
};

TEST_F(WorkspaceSimulatorTest, StartSetsTheGainsThenRecordsASeriesShowingEachRecording) {
    ASSERT_NO_FATAL_FAILURE(start());
    if (IsSkipped())
        return;
    FormMain *w = window.get();
    w->configuration().setAutomaticGain(1);
    w->configuration().setSamplingNumber(3);
    dialogs.answerMessage(Dialogs::vbOK); // "It will apply the gain automatically"
    dialogs.answerMessage(Dialogs::vbNo); // keep the automatic gain on

    // Each acquisition of the series: what the workspace shows when it starts.
    std::vector<QStringList> shownBefore;
    QStringList recorded;
    MDIFrmGraphic::environment().acquire = [&](const SeriesAcquisition &r, QString &name) {
        shownBefore.push_back(MDIFrmGraphic::instance(false)->childFileNames());
        const int32_t code = MDIFrmGraphic::callAcquisition(r, name);
        recorded << name;
        return code;
    };
    const auto from = testsupport::TimerLateness::now();
    const int line = int(sim.outputLines().size());
    w->CmdAuto->click();

    // The test shot's rows, before the series runs.
    if (failedHeldUp(from, line))
        return;
    EXPECT_TRUE(failedSteps.isEmpty()) << failedSteps.join(QStringLiteral(" | ")).toStdString();
    ASSERT_GE(dialogs.messageTexts().size(), 2);
    EXPECT_EQ(dialogs.messageTexts().first(), QStringLiteral("It will apply the gain automatically"));
    EXPECT_EQ(dialogs.messageTexts().last(), QStringLiteral("Do you want disable the automatic gain?"));
    for (int id = 1; id <= kModules; ++id)
        EXPECT_EQ(w->configuration().getChannelById(static_cast<int16_t>(id))->gain(), expectedRow(id)) << id;
    EXPECT_EQ(w->configuration().automaticGain(), 1);
    EXPECT_TRUE(QDir(work).entryList({QStringLiteral("*.orv")}).isEmpty()); // the test shot is never written

    MDIFrmGraphic *frame = MDIFrmGraphic::instance(false);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(waitFor([&] {
        return s.acquisitionCounter == 3 && !MDIFrmGraphic::model().samplingInProgress();
    })) << s.acquisitionCounter
        << " " << MDIFrmGraphic::model().samplingInProgress() << " "
        << dialogs.messageTexts().join(QStringLiteral(" | ")).toStdString() << " / "
        << failedSteps.join(QStringLiteral(" | ")).toStdString() << " / " << recorded.size();
    if (failedHeldUp(from, line))
        return;
    ASSERT_EQ(recorded.size(), 3);
    EXPECT_TRUE(shownBefore[0].isEmpty());
    EXPECT_EQ(shownBefore[1], QStringList{recorded[0]});
    EXPECT_EQ(shownBefore[2], QStringList{recorded[1]});
    for (const QString &name : recorded)
        EXPECT_TRUE(QFileInfo::exists(name)) << name.toStdString();
    EXPECT_TRUE(recorded[2].endsWith(QStringLiteral("_0303.orv"))) << recorded[2].toStdString();
    QApplication::processEvents();
    ASSERT_EQ(frame->childFileNames(), QStringList{recorded[2]});
    EXPECT_EQ(MDIFrmGraphic::model().lastArrangementMode(), 2);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(frame->modale());
    // One child tiled vertically fills the area.
    const QMdiSubWindow *sub = frame->area()->subWindowList().first();
    EXPECT_EQ(sub->geometry(), QRect(QPoint(0, 0), frame->area()->contentsRect().size()));
    auto *child = qobject_cast<FormGraphic *>(sub->widget());
    ASSERT_NE(child, nullptr);
    EXPECT_GT(darkPixels(child->graSample->composedImage()), 100);

    // "Cascade" in the child becomes the remembered arrangement, kept by a resize.
    child->mnuArrangeCascade->trigger();
    EXPECT_EQ(MDIFrmGraphic::model().lastArrangementMode(), 0);
    frame->resize(frame->size() + QSize(20, 10));
    QApplication::processEvents();
    EXPECT_EQ(MDIFrmGraphic::model().lastArrangementMode(), 0);

    // Closing the frame enables the main window again; a new F1 starts afresh.
    frame->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(MDIFrmGraphic::model().autoStartSampling);
}

TEST_F(WorkspaceSimulatorTest, ChannelsThatDoNotMatchUseEveryStepAndCloseTheWorkspace) {
    ASSERT_NO_FATAL_FAILURE(start());
    if (IsSkipped())
        return;
    FormMain *w = window.get();
    w->CmdAggiungi->click(); // channel 4, which the instrument does not have
    w->configuration().setSamplingNumber(3);
    w->CmdAuto->click();
    ASSERT_TRUE(waitFor([&] { return MDIFrmGraphic::instance(false) == nullptr; }));
    EXPECT_EQ(s.acquisitionCounter, 3);
    EXPECT_EQ(dialogs.messageTexts().size(), 3);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(QDir(work).entryList({QStringLiteral("*.orv")}).isEmpty());
}

TEST_F(WorkspaceSimulatorTest, SeismogramsOpensTheChosenRecordingsSideBySide) {
    ASSERT_NO_FATAL_FAILURE(start());
    if (IsSkipped())
        return;
    FormMain *w = window.get();
    w->configuration().setSamplingNumber(3);
    const auto from = testsupport::TimerLateness::now();
    const int line = int(sim.outputLines().size());
    w->CmdAuto->click();
    ASSERT_TRUE(
        waitFor([&] { return s.acquisitionCounter == 3 && !MDIFrmGraphic::model().samplingInProgress(); }));
    if (failedHeldUp(from, line))
        return;
    MDIFrmGraphic::instance(false)->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList files = QDir(work).entryList({QStringLiteral("*.orv")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 3);

    // Everything in the folder is chosen; the first file is chosen twice.
    testsupport::whenShown<FormFileManagement>(&owner, [](FormFileManagement *m) {
        m->FilEvent->selectAll();
        m->CmdOk->click();
    });
    w->CmdVisual->click();
    QApplication::processEvents();
    MDIFrmGraphic *frame = MDIFrmGraphic::instance(false);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->countOpenedChildren(), 3);
    EXPECT_FALSE(w->isEnabled());
    const QString first = QDir(work).filePath(files[0]);
    MDIFrmGraphic::environment().openChildren(first, work, 0);
    EXPECT_EQ(frame->countOpenedChildren(), 3);

    // Tiled vertically: three columns side by side, each as tall as the area.
    const QRect area(QPoint(0, 0), frame->area()->contentsRect().size());
    int left = area.left();
    for (QMdiSubWindow *sub : frame->area()->subWindowList(QMdiArea::CreationOrder)) {
        EXPECT_EQ(sub->geometry().left(), left);
        EXPECT_EQ(sub->geometry().height(), area.height());
        left += sub->geometry().width();
        auto *child = qobject_cast<FormGraphic *>(sub->widget());
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->windowTitle(), child->nomefile());
        EXPECT_GT(darkPixels(child->graSample->composedImage()), 100) << child->nomefile().toStdString();
    }
    EXPECT_EQ(left, area.right() + 1);
    saveScreenshot(w, QStringLiteral("main-window"));
    saveScreenshot(frame, QStringLiteral("workspace-three-children"));

    // The Window menu's captions, "Icons", and "Close All".
    auto *active = qobject_cast<FormGraphic *>(frame->area()->subWindowList().first()->widget());
    QStringList entries;
    for (QAction *a : active->mnuWindow->actions())
        if (!a->isSeparator() && a->isVisible())
            entries << a->text();
    EXPECT_EQ(entries.mid(0, 4), (QStringList{"Cascade", "Horizontal", "Vertical", "Icons"}));
    active->mnuArrangeIcon->trigger();
    for (QMdiSubWindow *sub : frame->area()->subWindowList())
        EXPECT_TRUE(sub->isMinimized());
    EXPECT_EQ(MDIFrmGraphic::model().lastArrangementMode(), 3);

    // "Close All" leaves no child: the file chooser comes back, and choosing
    // nothing closes the workspace.
    testsupport::whenShown<FormFileManagement>(&owner, [](FormFileManagement *m) { m->close(); });
    active->mnuFileCloseall->trigger();
    ASSERT_TRUE(waitFor([&] { return MDIFrmGraphic::instance(false) == nullptr; }));
    EXPECT_TRUE(w->isEnabled());
}

} // namespace
