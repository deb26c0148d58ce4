// The reflection survey in the whole program against the instrument simulator
// over TCP, offscreen, from Tools > PLOV > New: three shots with the shot and
// the streamer moved between them, each written with its channels in order of
// distance; a shot refused when the survey's first recording has another
// sampling rate; the CMP of highest fold gathered; the survey moved to another
// folder, opened there, one more shot recorded, and everything found again when
// it is opened once more.
#include "AppWindows.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassFileOrvano.h"
#include "ClassSystem.h"
#include "FlexGrid.h"
#include "FormCommunication.h"
#include "FormGraphic.h"
#include "FormListCmp.h"
#include "FormMain.h"
#include "FormReflection.h"
#include "FormSystem.h"
#include "ModuleOrva.h"
#include "ProgramOnSimulator.h"
#include "ReflectionSurvey.h"
#include "SimulatorLauncher.h"
#include "StartUp.h"
#include "TestSupport.h"
#include "TextFile.h"
#include "Vb.h"
#include "WhenShown.h"
#include "classChannelOrvano.h"
#include "classReflection.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testsupport::waitFor;

FormReflection *surveyWindow() {
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<FormReflection *>(top); r && r->isVisible())
            return r;
    return nullptr;
}

class ReflectionSurveySimulatorTest : public testsupport::ProgramOnSimulatorTest {
protected:
    // The viewer that shows each shot waits for the user: closed as it comes.
    void closeWaitingWindow(QWidget *top) override {
        if (auto *g = qobject_cast<FormGraphic *>(top); g && g->isVisible()) {
            shown << g->nomefile();
            g->close();
        }
    }
    void start() {
        ASSERT_NO_FATAL_FAILURE(startProgram({"--samples-out", sim.workFolder()}));
        if (IsSkipped())
            return;
        ClassConfiguration &c = window->configuration();
        c.setSamplingLen(0.25);
        // Listed from the highest X down: the shots must come out the other way round.
        for (int id = 1; id <= kModules; ++id)
            c.getChannelById(static_cast<int16_t>(id))->setCoordinateX(Vb::str(10.0 * (kModules - id)));
        c.setShotCoordinateX(QStringLiteral("-10"));
    }
    void closeOwnWindows() override {
        if (FormReflection *r = surveyWindow()) {
            dialogs.answerMessage(Dialogs::vbNo);
            r->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void TearDown() override {
        ProgramOnSimulatorTest::TearDown();
        ReflectionSurveyHooks::hooks() = ReflectionSurveyHooks::Hooks{};
    }

    // One shot through the window; the new recording's name (empty when the case
    // was skipped: every attempt failed while the machine held things up). The simulator's
    // samples of the shot are checked at once (the next shot replaces them).
    QString shoot(FormReflection *r) {
        const int before = r->lstFile->count();
        if (!takeStep([r] { r->cmdShot->click(); }))
            return QString();
        EXPECT_TRUE(failedSteps.isEmpty()) << failedSteps.join(" | ").toStdString();
        EXPECT_EQ(r->lstFile->count(), before + 1) << dialogs.messageTexts().join(" | ").toStdString();
        const QString name = r->model().survey().getFile(r->lstFile->count());
        expectInDistanceOrder(name);
        return name;
    }

    // The shot's channels run by increasing X, and each holds the samples of the
    // module placed there.
    void expectInDistanceOrder(const QString &name) {
        ClassFileOrvano rec;
        rec.setNome(name);
        ASSERT_TRUE(rec.leggi()) << name.toStdString();
        ASSERT_EQ(rec.numerocanali(), kModules);
        for (int16_t ch = 2; ch <= rec.numerocanali(); ++ch)
            EXPECT_LT(Vb::val(rec.CoordinataX(ch - 1)), Vb::val(rec.CoordinataX(ch))) << ch;
        const double shotX = Vb::val(rec.shotX());
        for (int16_t ch = 1; ch <= rec.numerocanali(); ++ch) {
            // Module id sat at 10 (kModules - id) m from the first channel's place.
            const double offset = Vb::val(rec.CoordinataX(ch)) - Vb::val(rec.CoordinataX(1));
            const int id = kModules - static_cast<int>(std::lround(offset / 10));
            QString text;
            ASSERT_TRUE(
                TextFile::readText(QDir(sim.workFolder()).filePath(QStringLiteral("%1.txt").arg(id)), text));
            std::vector<double> v;
            for (const QString &line : text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                v.push_back(line.toDouble());
            ASSERT_GE(v.size(), static_cast<size_t>(rec.NumeroCampioni()));
            // The module's samples up to a constant (the recording takes the mean off).
            const std::vector<int32_t> got = rec.getChannelSamples(ch);
            const double shift = got[0] - v[0];
            int differ = 0;
            for (size_t k = 0; k < got.size(); ++k)
                differ += std::abs(got[k] - v[k] - shift) > 1.5;
            EXPECT_EQ(differ, 0) << "channel " << ch << " module " << id << " shot " << shotX;
        }
    }

    QStringList shown;
};

TEST_F(ReflectionSurveySimulatorTest, ShootsALineGathersItsBestCmpAndFindsEverythingAgain) {
    start();
    if (IsSkipped())
        return;
    FormMain *w = window.get();
    w->mnuReflectionNew->trigger();
    FormReflection *r = surveyWindow();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(w->isEnabled());
    ASSERT_TRUE(r->cmdShot->isEnabled());
    QStringList shots;
    shots << shoot(r);
    if (IsSkipped())
        return;
    r->txtMoveShot->setText(QStringLiteral("10"));
    r->cmdMoveForwardShot->click();
    r->cmdMoveChannels->click();
    shots << shoot(r);
    if (IsSkipped())
        return;
    r->cmdMoveForwardShot->click();
    r->cmdMoveStreamer->click();
    shots << shoot(r);
    if (IsSkipped())
        return;
    ASSERT_EQ(shots.size(), 3);
    EXPECT_EQ(shots.removeDuplicates(), 0);
    for (const QString &name : shots)
        EXPECT_EQ(QFileInfo(name).absolutePath(), QDir(work).absolutePath());
    EXPECT_EQ(shown, shots);

    // The CMP of highest fold.
    testsupport::whenShown<FormListCmp>(&owner, [](FormListCmp *d) {
        int best = 1;
        for (int row = 1; row < d->grdCmp->rows(); ++row)
            if (Vb::val(d->grdCmp->textMatrix(row, 1)) > Vb::val(d->grdCmp->textMatrix(best, 1)))
                best = row;
        d->grdCmp->setRow(best);
        d->cmdOk->click();
    });
    r->cmdCreateCmpGathering->click();
    ASSERT_EQ(r->model().survey().getFileNumberOfGatheringCmp(), 1);
    const QString gather = r->model().survey().getFileNameOfGatheringCmp(1);
    ClassFileOrvano g;
    g.setNome(gather);
    ASSERT_TRUE(g.leggi());
    EXPECT_GE(g.numerocanali(), 2);
    EXPECT_EQ(r->lblCmpGatheringFileName->text(), QFileInfo(gather).fileName());

    // Closing saves the survey under its name in the work folder.
    dialogs.answerMessage(Dialogs::vbYes);
    r->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->isEnabled());
    const QStringList refs = QDir(work).entryList({QStringLiteral("*.ref")});
    ASSERT_EQ(refs.size(), 1);
    const QString ref = QDir(work).filePath(refs[0]);

    // Another sampling rate: the shot is refused before anything is recorded.
    const int32_t sps = w->configuration().sps();
    w->configuration().setSps(sps == 1000 ? 2000 : 1000);
    dialogs.answerFile(ref);
    w->mnuReflectionOpen->trigger();
    r = surveyWindow();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->lstFile->count(), 3);
    dialogs.clear();
    r->cmdShot->click();
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{"The settings are not compatible.\r\nSPS or time are different."});
    EXPECT_EQ(r->lstFile->count(), 3);
    r->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w->configuration().setSps(sps);

    // The survey moved to another folder: a new shot goes there, and opened
    // once more every shot and the gather are found.
    const QString moved = home.file(QStringLiteral("moved"));
    QDir().mkpath(moved);
    for (const QString &f : QDir(work).entryList({QStringLiteral("*.orv"), QStringLiteral("*.ref")}))
        ASSERT_TRUE(QFile::rename(QDir(work).filePath(f), QDir(moved).filePath(f)));
    const QString movedRef = QDir(moved).filePath(refs[0]);
    dialogs.answerFile(movedRef);
    w->mnuReflectionOpen->trigger();
    r = surveyWindow();
    ASSERT_NE(r, nullptr);
    const QString fourth = shoot(r);
    if (IsSkipped())
        return;
    EXPECT_EQ(QFileInfo(fourth).absolutePath(), QDir(moved).absolutePath());
    dialogs.answerMessage(Dialogs::vbYes);
    r->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    classReflection back;
    ASSERT_EQ(back.initWithFile(movedRef), 0);
    ASSERT_EQ(back.getFileNumber(), 4);
    for (const QString &f : back.filesUsed() + back.gatheringCmpFiles())
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_EQ(back.getFileNumberOfGatheringCmp(), 1);
}

} // namespace
