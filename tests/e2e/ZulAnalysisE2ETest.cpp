// The ZUL window in the whole program against the instrument simulator over
// TCP, offscreen: a shot recorded with F1 and opened with F3, "Show ZUL
// elaboration" on it; a zero-phase low-pass filter and an IAGC step applied,
// three picks typed and stored, a constant velocity law, "Depth", and in the
// velocity-depth window "Report to PDF", a three-page report that pdfinfo
// reads; the function list saved. Opened again on the same shot, the saved
// list and the stored picks come back with the same steps, samples and picks.
//
// Every step waits for the window it needs (shown, drawn), so the test holds
// on a loaded machine.
#include "ClassConfiguration.h"
#include "ClassFileOrvano.h"
#include "CurrentReport.h"
#include "FlexGrid.h"
#include "FormDepth.h"
#include "FormFileManagement.h"
#include "FormGraphic.h"
#include "FormMain.h"
#include "FormReportHeader.h"
#include "FormZUL.h"
#include "MDIFrmGraphic.h"
#include "PictureBox.h"
#include "ProgramOnSimulator.h"
#include "ReportHeader.h"
#include "ReportPdf.h"
#include "UserSismogram.h"
#include "Vb.h"
#include "WhenShown.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

namespace {

using testsupport::hasInk;
using testsupport::waitFor;

// What a window's chain and picks came to.
struct Outcome {
    bool seen = false;
    QString lines;
    SampleTable samples;
    std::vector<std::pair<double, bool>> picks;
};

Outcome outcomeOf(const ZulAnalysis &a) {
    Outcome out;
    out.seen = true;
    out.lines = a.appliedFunctions();
    out.samples = a.workingFile().campioni();
    for (const ClassZULPick &p : a.picks())
        out.picks.emplace_back(p.valueOfTime(), p.isPickOnPositiveWaveform());
    return out;
}

class ZulAnalysisE2E : public testsupport::ProgramOnSimulatorTest {
protected:
    void SetUp() override {
        ProgramOnSimulatorTest::SetUp();
        ReportHeader::setPdfOpener([this](const QString &path) {
            pdfs << path;
            return true;
        });
    }
    void TearDown() override {
        ProgramOnSimulatorTest::TearDown();
        ReportHeader::setPdfOpener({});
        CurrentReport::clear();
    }

    // Waits until the window has drawn its original and reflected views.
    static bool drawn(FormZUL *z) {
        return waitFor([z] {
            return hasInk(z->UserSismogramOriginal->tracePicture()) &&
                   hasInk(z->UserSismogramZULPositive->tracePicture());
        });
    }

    // "Show ZUL elaboration" on the viewer; `act` runs in the ZUL window once
    // it shows, which is then closed with Esc. A check that stopped `act`
    // leaves nothing to save, so the window asks nothing and the test goes on
    // to report it.
    void inZulWindow(FormGraphic *viewer, std::function<void(FormZUL *)> act) {
        testsupport::whenShown<FormZUL>(&owner, [act](FormZUL *z) {
            act(z);
            if (::testing::Test::HasFatalFailure())
                z->analysis()->newFunctionsList();
            QTest::keyClick(z, Qt::Key_Escape);
        });
        emit viewer->mnuUtility->aboutToShow();
        ASSERT_TRUE(viewer->mnuShowZULElaboration->isEnabled());
        viewer->mnuShowZULElaboration->trigger();
    }

    QStringList pdfs;
};

TEST_F(ZulAnalysisE2E, ChainPicksLawDepthAndReportOnAViewedShotThenTheListReopened) {
    ASSERT_NO_FATAL_FAILURE(startProgram());
    if (IsSkipped())
        return;
    FormMain *w = window.get();
    ClassConfiguration &c = w->configuration();
    c.setSamplingLen(0.5);
    c.setSamplingNumber(1);
    for (int id = 1; id <= kModules; ++id)
        c.getChannelById(static_cast<int16_t>(id))->setCoordinateX(Vb::str(5.0 * id));
    c.setShotCoordinateX(QStringLiteral("0"));

    // One shot with F1; its workspace closed, F3 shows it again.
    QString shot;
    ASSERT_NO_FATAL_FAILURE(recordShot(shot));
    if (IsSkipped())
        return;
    QByteArray shotBytes;
    ASSERT_TRUE(TextFile::readBytes(shot, shotBytes));
    FormGraphic *viewer = nullptr;
    ASSERT_NO_FATAL_FAILURE(viewShot(shot, viewer));

    const QString list = home.file(QStringLiteral("chain.ZULfun"));
    const QStringList pickTimes{QStringLiteral("50"), QStringLiteral("150"), QStringLiteral("300")};
    Outcome typed;
    int depthRows = 0;
    QString depthWorkFolder;
    ASSERT_NO_FATAL_FAILURE(inZulWindow(viewer, [&](FormZUL *z) {
        ASSERT_TRUE(drawn(z));
        ZulAnalysis &a = *z->analysis();
        ASSERT_EQ(a.numberOfChannels(), kModules);

        // A zero-phase low-pass filter typed and applied with Enter.
        z->cmdFilters->click();
        ASSERT_TRUE(waitFor([z] { return z->FraProcess->isVisible(); }));
        z->ChkZeroPhase->setChecked(true);
        z->chkPassaBasso->setChecked(true);
        z->TxtLPFilter->setText(QStringLiteral("80"));
        z->TxtLPOrder->setText(QStringLiteral("4"));
        QTest::keyClick(z, Qt::Key_Return);
        ASSERT_EQ(a.currentStep(), 1) << dialogs.messageTexts().join(" | ").toStdString();

        // IAGC over 100 ms, with a comma in the box.
        z->cmdIagc->click();
        ASSERT_TRUE(waitFor([z] { return z->fraIAGC->isVisible(); }));
        z->txtTimeWindow->setText(QStringLiteral("100,0"));
        z->cmdApplyIagc->click();
        ASSERT_EQ(a.currentStep(), 2) << dialogs.messageTexts().join(" | ").toStdString();

        // Three picks typed, stored for the next window.
        z->cmdPicks->click();
        ASSERT_TRUE(waitFor([z] { return z->fraPicks->isVisible(); }));
        for (const QString &ms : pickTimes) {
            z->txtTime->setText(ms);
            z->cmdAddPick->click();
        }
        ASSERT_EQ(a.picks().size(), 3u) << dialogs.messageTexts().join(" | ").toStdString();
        EXPECT_EQ(z->grdPicks->rows(), 4);
        dialogs.clear();
        z->cmdStorePicks->click();
        EXPECT_TRUE(QFile::exists(ZulAnalysis::picksFileName()));

        // A constant law of 1500 m/s.
        z->cmdVelocity->click();
        ASSERT_TRUE(waitFor([z] { return z->fraVelocity->isVisible(); }));
        z->optConstant->click();
        z->txtConstant->setText(QStringLiteral("1500"));

        // "Depth", and in the velocity-depth window "Report to PDF" through the header dialog.
        bool depthShown = false;
        testsupport::whenShown<FormZULDepth>(z, [&](FormZULDepth *d) {
            depthShown = true;
            depthRows = static_cast<int>(d->model().tableRows().size());
            depthWorkFolder = d->model().workFolder();
            EXPECT_TRUE(d->mnuExportToPdf->isEnabled());
            testsupport::whenShown<FormZULHeader>(d, [](FormZULHeader *h) {
                h->cmdContinue->click();
                h->reject();
            });
            d->mnuExportToPdf->trigger();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        z->cmdDepth->click();
        ASSERT_TRUE(depthShown) << dialogs.messageTexts().join(" | ").toStdString();

        dialogs.answerFile(list);
        z->mnuSaveFunctionsList->trigger();
        typed = outcomeOf(a);
    }));
    ASSERT_TRUE(typed.seen);
    ASSERT_EQ(typed.lines.count(QStringLiteral("\r\n")), 4) << typed.lines.toStdString();
    const QStringList steps = typed.lines.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_TRUE(steps[0].startsWith(QStringLiteral("Filters;"))) << typed.lines.toStdString();
    EXPECT_TRUE(steps[1].startsWith(QStringLiteral("IAGC;"))) << typed.lines.toStdString();
    EXPECT_TRUE(steps[2].startsWith(QStringLiteral("Picks;"))) << typed.lines.toStdString();
    EXPECT_TRUE(steps[3].startsWith(QStringLiteral("Velocity; 1; 1500"))) << typed.lines.toStdString();
    EXPECT_EQ(depthRows, 4) << "three layers and the half-space below";
    EXPECT_EQ(QDir(depthWorkFolder).canonicalPath(), QDir(work).canonicalPath());
    QByteArray saved;
    ASSERT_TRUE(TextFile::readBytes(list, saved));
    EXPECT_EQ(QString::fromLatin1(saved), typed.lines);

    // The report: three pages that pdfinfo reads.
    ASSERT_EQ(pdfs.size(), 1) << dialogs.messageTexts().join(" | ").toStdString();
    ASSERT_NO_FATAL_FAILURE(expectPdfOfPages(pdfs[0], 3));

    // The window worked on copies: the recording on disk is as the instrument gave it.
    QByteArray after;
    ASSERT_TRUE(TextFile::readBytes(shot, after));
    EXPECT_EQ(after, shotBytes);

    // Opened again: the saved list replays to the same steps and samples, and
    // the stored picks come back.
    Outcome recalled, reopened;
    ASSERT_NO_FATAL_FAILURE(inZulWindow(viewer, [&](FormZUL *z) {
        ASSERT_TRUE(drawn(z));
        ZulAnalysis &a = *z->analysis();
        EXPECT_EQ(a.currentStep(), 0);
        ASSERT_TRUE(a.picks().empty());
        z->cmdPicks->click();
        z->cmdRecallPicks->click();
        recalled = outcomeOf(a);
        EXPECT_EQ(z->grdPicks->rows(), 4);
        dialogs.answerFile(list);
        z->mnuOpenFunctionsList->trigger();
        EXPECT_EQ(a.functionsListFileName(), list);
        reopened = outcomeOf(a);
    }));
    EXPECT_EQ(recalled.picks, typed.picks);
    ASSERT_TRUE(reopened.seen);
    EXPECT_EQ(reopened.lines, typed.lines);
    EXPECT_EQ(reopened.samples, typed.samples);
    EXPECT_EQ(reopened.picks, typed.picks);
    ASSERT_EQ(typed.picks.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(typed.picks[i].first, pickTimes[static_cast<int>(i)].toDouble() / 1000, 1e-9) << i;
}

} // namespace
