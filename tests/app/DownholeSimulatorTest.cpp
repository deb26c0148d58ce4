// The classic downhole survey in the whole program against the instrument
// simulator over TCP, offscreen: Tools > Downhole > New, three depths recorded
// by Start Work and Next Depth (every channel's Z is minus the depth), a
// repeated P shot, Process with scripted channel choices (the sum and the
// results checked by numpy against the shot recordings named in the survey),
// P and the combined recording side by side in the workspace, and the survey
// window back once the workspace closes. A shot the instrument cannot record
// appends nothing.
#include "AppWindows.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassFileOrvano.h"
#include "ClassSystem.h"
#include "ClassicSurvey.h"
#include "FormCommunication.h"
#include "FormDownhole.h"
#include "FormMain.h"
#include "FormSystem.h"
#include "MDIFrmGraphic.h"
#include "ModuleOrva.h"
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
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testsupport::waitFor;

class DownholeSimulatorTest : public testsupport::ProgramOnSimulatorTest {
protected:
    void SetUp() override {
        ProgramOnSimulatorTest::SetUp();
        FormDownhole::hooks().viewer = [this](const QString &file, int channel, bool choose, const QString &,
                                              int) {
            viewed << QStringLiteral("%1 %2 %3").arg(QFileInfo(file).fileName()).arg(channel).arg(choose);
            // Channel 3 is chosen as the horizontal one of every shear shot.
            return choose ? 3 : 0;
        };
    }
    void start() {
        ASSERT_NO_FATAL_FAILURE(startProgram());
        if (IsSkipped())
            return;
        window->configuration().setSps(1000);
        window->configuration().setSamplingLen(0.25);
    }
    void TearDown() override {
        FormDownhole::hooks() = {};
        ProgramOnSimulatorTest::TearDown();
    }
    void closeOwnWindows() override {
        if (FormDownhole::instance().isVisible())
            FormDownhole::instance().CommandInterrompi->click();
    }
    QString surveyFile() const {
        const QStringList found = QDir(work).entryList({QStringLiteral("*.cdh")});
        return found.isEmpty() ? QString() : QDir(work).filePath(found.first());
    }

    QStringList viewed;
};

TEST_F(DownholeSimulatorTest, ASurveyRecordedDepthByDepthAndProcessed) {
    start();
    if (IsSkipped())
        return;
    bool processed = false;
    testsupport::whenShown<FormDownhole>(&owner, [&](FormDownhole *d) {
        d->OptionTopDown->setChecked(true);
        d->TxtPasso->setText(QStringLiteral("1"));
        d->TxtMassima->setText(QStringLiteral("2"));
        // A shot that failed while the machine held things up is taken again
        // with Start Work, at the depth and of the kind Next Depth chose.
        const auto again = [d] { d->CommandContinua->click(); };
        bool taken = takeStep(again); // P at 0 m
        for (int i = 0; i < 8 && taken; ++i)
            taken = takeStep([d] { d->CommandNext->click(); },
                             again); // S-right, S-left, then P, S-right, S-left at 1 and 2 m
        d->OptionP->setChecked(true);
        if (!taken || !takeStep(again)) { // P at 2 m again
            d->CommandInterrompi->click();
            return;
        }
        viewed.clear();
        d->CommandElabora->click();
        processed = true;
    });
    window->mnuDownholeNuovo->trigger();
    if (IsSkipped())
        return;
    ASSERT_TRUE(processed);
    EXPECT_TRUE(failedSteps.isEmpty()) << failedSteps.join(QStringLiteral(" | ")).toStdString();
    const QString survey = surveyFile();
    ASSERT_FALSE(survey.isEmpty());
    EXPECT_TRUE(QFileInfo(survey).fileName().contains(
        QRegularExpression("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.cdh$")));
    const auto records = ClassicSurvey::readRecords(survey);
    ASSERT_EQ(records.size(), 11u) << dialogs.messageTexts().join(" | ").toStdString();
    QStringList summary;
    for (const ShotRecord &r : records)
        summary << r.depth + r.shot + r.enabled;
    EXPECT_EQ(summary, (QStringList{"00.0PSi", "00.0DSi", "00.0SSi", "01.0PSi", "01.0DSi", "01.0SSi",
                                    "02.0PNo", "02.0DSi", "02.0SSi", "02.0PNo", "02.0PSi"}));
    // Every channel of every shot lies at minus its depth.
    for (size_t i = 0; i < 10; ++i) {
        ClassFileOrvano r;
        r.setNome(QDir(work).filePath(records[i].file));
        ASSERT_TRUE(r.LeggiHeader()) << records[i].file.toStdString();
        for (int16_t c = 1; c <= kModules; ++c)
            EXPECT_EQ(Vb::val(r.CoordinataZ(c)), -Vb::val(records[i].depth)) << i << " " << c;
    }
    EXPECT_EQ(viewed,
              (QStringList{records[1].file + " 0 1", records[2].file + " 0 1", records[4].file + " 0 1",
                           records[5].file + " 0 1", records[7].file + " 0 1", records[8].file + " 0 1"}));
    // The sum and the results, against numpy.
    QProcess numpy;
    numpy.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(ORVANO_DOWNHOLE_CHECK), survey, QString::number(kModules)});
    ASSERT_TRUE(numpy.waitForFinished(120000));
    EXPECT_EQ(numpy.exitCode(), 0) << numpy.readAllStandardOutput().toStdString()
                                   << numpy.readAllStandardError().toStdString();

    // P and the combined recording side by side; the survey window hidden.
    FormDownhole &form = FormDownhole::instance();
    EXPECT_FALSE(form.isVisible());
    MDIFrmGraphic *frame = MDIFrmGraphic::instance(false);
    ASSERT_NE(frame, nullptr);
    QApplication::processEvents();
    const QString base = QFileInfo(survey).absolutePath() + "/" + QFileInfo(survey).completeBaseName();
    EXPECT_EQ(frame->childFileNames(), (QStringList{base + "_DH P  .orv", base + "_DH_El .orv"}));
    const auto subs = frame->area()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(subs.size(), 2);
    EXPECT_LT(subs[0]->geometry().right(), subs[1]->geometry().left());
    EXPECT_EQ(subs[0]->geometry().height(), subs[1]->geometry().height());
    frame->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(waitFor([&] { return form.isVisible(); }));
    EXPECT_EQ(form.List2->count(), 11);
    form.CommandInterrompi->click();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(DownholeSimulatorTest, AShotTheInstrumentCannotRecordAppendsNothing) {
    start();
    if (IsSkipped())
        return;
    testsupport::whenShown<FormDownhole>(&owner, [&](FormDownhole *d) {
        sim.stop();
        d->CommandContinua->click();
        d->CommandInterrompi->click();
    });
    window->mnuDownholeNuovo->trigger();
    EXPECT_TRUE(surveyFile().isEmpty());
    EXPECT_TRUE(QDir(work).entryList({QStringLiteral("*.orv")}).isEmpty());
}

} // namespace
