/*
 * Tests the correlation dialog that comes before deconvolution. The fixture builds a three-channel
 * recording, derives its per-channel autocorrelations and their one stacked trace, and hands both
 * to the dialog, which shows them in two panels. The dialog checks its boxes when Continue is
 * pressed. A pick on the stacked trace sets the lag. The getters give the box values in seconds.
 * DeconvolutionCommand::run reads those values to deconvolve the recording, and Break leaves the
 * recording as it was.
 */
#include "FormCorrelation.h"

#include "ClassOrvanoGraphic.h"
#include "CorrelationDialogModel.h"
#include "DeconvolutionCommand.h"
#include "ModuleElaborazioniFormeDOnda.h"
#include "PictureBox.h"
#include "PictureInk.h"
#include "UserSismogram.h"
#include "Vb.h"
#include "ViewerToolsFixture.h"
#include "WhenShown.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using testsupport::hasInk;

class FormCorrelationTest : public ViewerToolsFixture {
protected:
    void SetUp() override {
        ViewerToolsFixture::SetUp();
        makeRecording(working, 3, 200);
        // The references are computed after the samples are made and before the autocorrelations
        // are derived from them.
        working.calcola_riferimenti();
        // Fills autocorrelation with one trace per channel of working and stacked with their
        // single sum; the first test checks these counts.
        DeconvolutionCommand::prepareAutocorrelations(working, autocorrelation, stacked);
    }
    void open(int language = 0) {
        // The form keeps pointers to the fixture's traces, so a later setPeak on stacked shows up
        // in the lag label once updateLagLabel runs.
        form.initialize(&autocorrelation, view, &stacked, language);
        form.show();
    }
    void spikingPick() {
        const QSize size = form.UserSismogramStacked->tracePicture()->size();
        // Entry 2 of the stacked trace's menu, at the centre of its picture, is the spiking pick:
        // it writes " 1" as the peak, and the label then shows 1.000ms.
        form.UserSismogramStacked_menuClick(2, size.width() / 2.0, size.height() / 2.0, size.width(),
                                            size.height());
    }
    ClassFileOrvano working, autocorrelation, stacked;
    ClassOrvanoGraphic view;
    FormCorrelation form;
};

TEST_F(FormCorrelationTest, AutocorrelationsAndTheirStack) {
    EXPECT_EQ(autocorrelation.numerocanali(), 3);
    EXPECT_EQ(stacked.numerocanali(), 1);
    // Lag 0 of an autocorrelation is its largest value; the stack keeps that.
    const auto s = stacked.getChannelSamples(1);
    // The index of the largest stacked sample must be 0, the zero lag.
    EXPECT_EQ(std::max_element(s.begin(), s.end()) - s.begin(), 0);
    EXPECT_FALSE(stacked.peak(1).trimmed().isEmpty());
}

TEST_F(FormCorrelationTest, BothPanelsAreDrawnWhenTheDialogFirstShows) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        // A fresh form for each language, so each pass sees a first show.
        FormCorrelation shown;
        shown.initialize(&autocorrelation, view, &stacked, language);
        // Shown at the size it was made with: no resize of its own follows.
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        // Each panel gets up to five seconds to put ink on its picture.
        EXPECT_TRUE(QTest::qWaitFor([&] { return hasInk(shown.UserSismogram1->tracePicture()); }, 5000))
            << "the autocorrelations";
        EXPECT_TRUE(QTest::qWaitFor([&] { return hasInk(shown.UserSismogramStacked->tracePicture()); }, 5000))
            << "the stacked trace";
        shown.close();
    }
}

TEST_F(FormCorrelationTest, ContinueChecksInOrder) {
    open();
    form.UserSismogramStacked_menuClick(0, 0, 0, 1, 1); // other entries do nothing
    stacked.setPeak(1, QStringLiteral("12"));
    // With the peak at 12 the label reads 12.000ms, which sets the limit that the filter cases
    // below must exceed.
    form.updateLagLabel();
    EXPECT_EQ(form.lblLag->text(), QStringLiteral("12.000ms"));
    struct Case {
        const char *window, *filter, *message;
    } cases[] = {{"", "", "Window length not set"},
                 {"abc", "5", "Window length not set"},
                 {"50", "", "Filter length not set"},
                 {"50", "12", "The filter length must be higher than the lag value"},
                 {"50", "11.9", "The filter length must be higher than the lag value"}};
    for (const Case &c : cases) {
        dialogs.clear();
        form.txtWindowLength->setText(QString::fromLatin1(c.window));
        form.txtFilterLength->setText(QString::fromLatin1(c.filter));
        form.cmdContinue->click();
        ASSERT_EQ(dialogs.shown().size(), 1u) << c.window << "/" << c.filter;
        EXPECT_EQ(dialogs.shown()[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbExclamation);
        EXPECT_TRUE(form.isVisible());
    }
    // The same first check through the model with language 1 gives the Italian text.
    EXPECT_EQ(CorrelationDialogModel::checkContinue(QString(), QString(), QStringLiteral("1.000ms"), 1),
              QStringLiteral("Lunghezza della finestra non impostata"));
}

TEST_F(FormCorrelationTest, PickForSpikingAndTheResults) {
    open();
    EXPECT_EQ(form.cboNoise->count(), 10);
    // As the checks below show, the default 0.1 gives a noise factor of 1.001, index 2 gives 1.003
    // and index 9 gives 1.01.
    EXPECT_EQ(form.cboNoise->currentText(), QStringLiteral("0.1"));
    spikingPick();
    EXPECT_EQ(stacked.peak(1), QStringLiteral(" 1"));
    EXPECT_EQ(form.lblLag->text(), QStringLiteral("1.000ms"));
    form.cboNoise->setCurrentIndex(9);
    form.txtWindowLength->setText(QStringLiteral("150"));
    form.txtFilterLength->setText(QStringLiteral("12,5"));
    // Leaving the box validates it: the comma becomes a point.
    form.activateWindow();
    // Focus moves only reach the box once the window is active, so the test waits for that before
    // moving focus away from the filter box.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.txtFilterLength->setFocus();
    form.cmdContinue->setFocus();
    EXPECT_EQ(form.txtFilterLength->text(), QStringLiteral("12.5"));
    form.cmdContinue->click();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(form.doContinue());
    EXPECT_FALSE(form.isVisible());
    EXPECT_DOUBLE_EQ(form.noise(), 1.01);
    // The boxes are in milliseconds: 12.5 becomes 0.0125 s, 150 becomes 0.150 s, and the 1.000ms
    // lag becomes 0.001 s.
    EXPECT_DOUBLE_EQ(form.filterLength(), 0.0125);
    EXPECT_DOUBLE_EQ(form.windowLength(), 0.150);
    EXPECT_DOUBLE_EQ(form.lag(), 0.001);
}

TEST_F(FormCorrelationTest, BreakKeepsTheBoxesButDoesNotContinue) {
    open(1);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Correlazione"));
    EXPECT_EQ(form.cmdBreak->text(), QStringLiteral("Annulla"));
    form.txtWindowLength->setText(QStringLiteral("80"));
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.doContinue());
    // Escape hides the form without continuing, yet the 80 typed stays readable as 0.080 s.
    EXPECT_DOUBLE_EQ(form.windowLength(), 0.080);
    EXPECT_DOUBLE_EQ(form.noise(), 1.001);
}

TEST_F(FormCorrelationTest, DeconvolutionRunsWithTheDialogsValuesInSamples) {
    ClassFileOrvano expected;
    expected.copy(working);
    const double lag = Vb::val(stacked.peak(1));
    // The reference result calls deconvolution directly with the values the script below enters:
    // filter 20, noise 1.003 from index 2, window 50, and the lag read from the stacked peak.
    ModuleElaborazioniFormeDOnda::deconvolution(expected, 20.0, lag, 1.003, 50);

    QWidget owner;
    // The script runs when a FormCorrelation appears under owner; Return accepts it as Continue
    // would.
    testsupport::whenShown<FormCorrelation>(&owner, [](FormCorrelation *d) {
        d->cboNoise->setCurrentIndex(2);
        d->txtWindowLength->setText(QStringLiteral("50"));
        d->txtFilterLength->setText(QStringLiteral("20"));
        QTest::keyClick(d, Qt::Key_Return);
    });
    DeconvolutionCommand::Parameters used;
    ASSERT_TRUE(
        DeconvolutionCommand::run(working, view, 0, DeconvolutionCommand::correlationDialog(nullptr), &used));
    EXPECT_DOUBLE_EQ(used.filterLength, 20.0);
    EXPECT_DOUBLE_EQ(used.lag, lag);
    EXPECT_DOUBLE_EQ(used.noiseFactor, 1.003);
    EXPECT_EQ(used.windowLength, 50);
    for (int16_t c = 1; c <= 3; ++c)
        EXPECT_EQ(working.getChannelSamples(c), expected.getChannelSamples(c)) << c;

    // Break leaves the recording as it was.
    const SampleTable before = working.campioni();
    testsupport::whenShown<FormCorrelation>(&owner, [](FormCorrelation *d) { d->cmdBreak->click(); });
    EXPECT_FALSE(
        DeconvolutionCommand::run(working, view, 0, DeconvolutionCommand::correlationDialog(nullptr)));
    EXPECT_TRUE(working.campioni() == before);
}

} // namespace
