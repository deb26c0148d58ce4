/*
 * Tests the recording setup dialog against a ClassConfiguration. Each test fills a configuration,
 * opens the dialog on it through Opened, and drives widgets directly with clicks, setText, scroll
 * bar values or a synthetic focus-out. It then presses OK or Cancel and checks both the widgets
 * and what reached the configuration. The filter checkboxes decide which filter texts are enabled.
 * OK writes values back and raises filtersChanged, while Cancel writes nothing. Two parameterised
 * suites pin down how a typed sampling count is stored and how the arrows step it.
 */
#include "FrmRecordingSetup.h"

#include "ClassConfiguration.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// A configuration with every field of the dialog set to a recognisable value.
void fill(ClassConfiguration &c) {
    // Gain 1 is the value the dialog shows by checking OptAutomaticGainRefraction, as
    // ShowsTheConfiguration checks.
    c.setAutomaticGain(1);
    c.setSamplingNumber(5);
    c.setAutomaticOffsetApplied(true);
    c.setDoesFiltersApply(true);
    c.setDoesZeroPhaseFilterApply(false);
    c.setDoesLowFilterApply(true);
    // 125.5 must come back as the text "125.5", while 0.5 below is shown as ".5", with no leading
    // zero.
    c.setValueOfLowFilter(125.5);
    c.setNumberOfLowFilterPoles(4);
    c.setDoesHighFilterApply(false);
    c.setValueOfHighFilter(0.5);
    c.setNumberOfHighFilterPoles(2);
}

// Owns the dialog under test. The dialog is given the address of the caller's configuration, so
// every test declares that configuration before Opened, and the configuration is therefore
// destroyed after the dialog.
struct Opened {
    // initialize runs before show, so captions, checks and enabled states are already set when the
    // widgets first appear. Language 0 gives English captions and 1 gives Italian, per the caption
    // tests.
    explicit Opened(ClassConfiguration &c, int language = 0) {
        dialog.initialize(&c, language);
        dialog.show();
    }
    FrmRecordingSetup dialog;
};

// Sends a FocusOut event straight to the box, so the dialog's leave-the-field handling runs
// without moving real keyboard focus.
void leave(QLineEdit *box) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}

TEST(FrmRecordingSetup, ShowsTheConfiguration) {
    ClassConfiguration c;
    fill(c);
    Opened o(c);
    EXPECT_TRUE(o.dialog.OptAutomaticGainRefraction->isChecked());
    EXPECT_FALSE(o.dialog.OptAutomaticGainNone->isChecked());
    EXPECT_EQ(o.dialog.TxtSamplingNumber->text(), QStringLiteral("5"));
    EXPECT_TRUE(o.dialog.ChkAutoOffset->isChecked());
    EXPECT_TRUE(o.dialog.ChkApplyFilters->isChecked());
    EXPECT_FALSE(o.dialog.ChkZeroPhase->isChecked());
    EXPECT_TRUE(o.dialog.chkPassaBasso->isChecked());
    EXPECT_FALSE(o.dialog.chkPassaAlto->isChecked());
    EXPECT_EQ(o.dialog.TxtLPFilter->text(), QStringLiteral("125.5"));
    EXPECT_EQ(o.dialog.TxtLPOrder->text(), QStringLiteral("4"));
    // 0.5 from fill is shown as ".5".
    EXPECT_EQ(o.dialog.TxtHPFilter->text(), QStringLiteral(".5"));
    EXPECT_EQ(o.dialog.TxtHPOrder->text(), QStringLiteral("2"));
    // Filters on, low pass on, high pass off: only the low-pass texts can be used.
    EXPECT_TRUE(o.dialog.TxtLPFilter->isEnabled());
    EXPECT_TRUE(o.dialog.Label2->isEnabled());
    EXPECT_FALSE(o.dialog.TxtHPFilter->isEnabled());
    EXPECT_FALSE(o.dialog.Label4->isEnabled());
}

TEST(FrmRecordingSetup, OkWritesEverySettingBack) {
    ClassConfiguration c;
    fill(c);
    Opened o(c);
    // The Masw option is stored as gain 2 on OK, as checked below.
    o.dialog.OptAutomaticGainMasw->click();
    o.dialog.TxtSamplingNumber->setText(QStringLiteral("7"));
    o.dialog.ChkAutoOffset->click();
    o.dialog.ChkZeroPhase->click();
    o.dialog.chkPassaAlto->click();
    o.dialog.TxtHPFilter->setText(QStringLiteral("4.5"));
    o.dialog.TxtHPOrder->setText(QStringLiteral("6"));
    o.dialog.TxtLPFilter->setText(QStringLiteral("250"));
    o.dialog.TxtLPOrder->setText(QStringLiteral("8"));
    // The spy is created after all edits and just before OK, so it counts only what OK emits.
    QSignalSpy filters(&c, &ClassConfiguration::filtersChanged);
    o.dialog.cmdOk->click();
    EXPECT_EQ(o.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(c.automaticGain(), 2);
    EXPECT_EQ(c.samplingNumber(), 7);
    EXPECT_FALSE(c.automaticOffsetApplied());
    EXPECT_TRUE(c.doesZeroPhaseFilterApply());
    EXPECT_TRUE(c.doesHighFilterApply());
    EXPECT_DOUBLE_EQ(c.valueOfHighFilter(), 4.5);
    EXPECT_EQ(c.numberOfHighFilterPoles(), 6);
    EXPECT_DOUBLE_EQ(c.valueOfLowFilter(), 250.0);
    EXPECT_EQ(c.numberOfLowFilterPoles(), 8);
    // One event for each of the three filter switches.
    EXPECT_EQ(filters.count(), 3);
    // OK leaves the dialog's own option state as the user set it.
    EXPECT_TRUE(o.dialog.OptAutomaticGainMasw->isChecked());
    EXPECT_FALSE(o.dialog.OptAutomaticGainRefraction->isChecked());
}

// Gain 3 matches none of the three options. Nothing is checked, and OK keeps the 3 instead of
// overwriting it with an option's value.
TEST(FrmRecordingSetup, UnknownAutomaticGainSelectsNothingAndIsKept) {
    ClassConfiguration c;
    fill(c);
    c.setAutomaticGain(3);
    Opened o(c);
    EXPECT_FALSE(o.dialog.OptAutomaticGainNone->isChecked());
    EXPECT_FALSE(o.dialog.OptAutomaticGainRefraction->isChecked());
    EXPECT_FALSE(o.dialog.OptAutomaticGainMasw->isChecked());
    o.dialog.cmdOk->click();
    EXPECT_EQ(c.automaticGain(), 3);
}

// A fresh configuration has count 0, which is shown as "0". OK raises it to the minimum of 1.
TEST(FrmRecordingSetup, NewConfigurationCountShowsZeroAndStoresOne) {
    ClassConfiguration c;
    Opened o(c);
    EXPECT_EQ(o.dialog.TxtSamplingNumber->text(), QStringLiteral("0"));
    o.dialog.cmdOk->click();
    EXPECT_EQ(c.samplingNumber(), 1);
}

// One row of the count table: the text typed into TxtSamplingNumber and the value OK must store.
struct CountCase {
    const char *typed;
    int16_t stored;
};

// gtest uses this to print a case readably in test names and failure messages.
void PrintTo(const CountCase &c, std::ostream *os) {
    *os << '"' << c.typed << "\" -> " << c.stored;
}

class FrmRecordingSetupCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(FrmRecordingSetupCount, TypedCountIsStoredAtLeastOne) {
    ClassConfiguration c;
    fill(c);
    Opened o(c);
    o.dialog.TxtSamplingNumber->setText(QString::fromUtf8(GetParam().typed));
    o.dialog.cmdOk->click();
    EXPECT_EQ(c.samplingNumber(), GetParam().stored);
}

// Zero, negative and empty input all store 1. "2.5" stores 2 and "3.5" stores 4, which fits
// rounding halves to the even neighbour. The comma is not read as a decimal point, so "12,7"
// stores 12, not 13.
INSTANTIATE_TEST_SUITE_P(Cases, FrmRecordingSetupCount,
                         ::testing::Values(CountCase{"0", 1}, CountCase{"-5", 1}, CountCase{"", 1},
                                           CountCase{"250", 250}, CountCase{"2.5", 2}, CountCase{"3.5", 4},
                                           CountCase{"12,7", 12}));

// arrow is the value written to the scroll bar: +1 is a right step and -1 a left step. after is
// the expected text.
struct SpinCase {
    const char *text;
    int arrow;
    const char *after;
};

void PrintTo(const SpinCase &c, std::ostream *os) {
    *os << '"' << c.text << "\" " << (c.arrow > 0 ? "right" : "left") << " -> \"" << c.after << '"';
}

class FrmRecordingSetupSpin : public ::testing::TestWithParam<SpinCase> {};

// Each move steps the text by one, clamped to 1..100. The bar is set back to 0 afterwards, so the
// next arrow press again changes its value.
TEST_P(FrmRecordingSetupSpin, ArrowsStepWithinOneToHundred) {
    ClassConfiguration c;
    Opened o(c);
    o.dialog.TxtSamplingNumber->setText(QString::fromUtf8(GetParam().text));
    o.dialog.HScrollSamplingNumber->setValue(GetParam().arrow);
    EXPECT_EQ(o.dialog.TxtSamplingNumber->text(), QString::fromUtf8(GetParam().after));
    EXPECT_EQ(o.dialog.HScrollSamplingNumber->value(), 0);
}

// Empty text stepped left becomes "1". "2.5" stepped right becomes "3.5", so stepping keeps the
// fractional part.
INSTANTIATE_TEST_SUITE_P(Cases, FrmRecordingSetupSpin,
                         ::testing::Values(SpinCase{"100", 1, "100"}, SpinCase{"1", -1, "1"},
                                           SpinCase{"", -1, "1"}, SpinCase{"5", 1, "6"},
                                           SpinCase{"5", -1, "4"}, SpinCase{"2.5", 1, "3.5"}));

// Turning the filters off disables both pass checkboxes and all four filter texts, but not zero
// phase or offset. OK stores only the master switch; the pass flags and values stay as they were.
TEST(FrmRecordingSetup, FiltersOffDisablesButKeepsValues) {
    ClassConfiguration c;
    fill(c);
    c.setDoesHighFilterApply(true);
    Opened o(c);
    o.dialog.ChkApplyFilters->click();
    EXPECT_FALSE(o.dialog.chkPassaAlto->isEnabled());
    EXPECT_FALSE(o.dialog.chkPassaBasso->isEnabled());
    for (QLineEdit *box :
         {o.dialog.TxtLPFilter, o.dialog.TxtLPOrder, o.dialog.TxtHPFilter, o.dialog.TxtHPOrder})
        EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(o.dialog.ChkZeroPhase->isEnabled());
    EXPECT_TRUE(o.dialog.ChkAutoOffset->isEnabled());
    o.dialog.cmdOk->click();
    EXPECT_FALSE(c.doesFiltersApply());
    EXPECT_TRUE(c.doesHighFilterApply());
    EXPECT_TRUE(c.doesLowFilterApply());
    EXPECT_DOUBLE_EQ(c.valueOfLowFilter(), 125.5);
    EXPECT_EQ(c.numberOfHighFilterPoles(), 2);
}

// A filter text is enabled only when both the master switch and its own pass switch are on. The
// high-pass text therefore starts disabled, and turning high pass off disables it again.
TEST(FrmRecordingSetup, FiltersOnWithHighPassOnlyEnablesHighPassTexts) {
    ClassConfiguration c;
    fill(c);
    c.setDoesFiltersApply(false);
    c.setDoesHighFilterApply(true);
    c.setDoesLowFilterApply(false);
    Opened o(c);
    EXPECT_FALSE(o.dialog.TxtHPFilter->isEnabled());
    o.dialog.ChkApplyFilters->click();
    EXPECT_TRUE(o.dialog.TxtHPFilter->isEnabled());
    EXPECT_TRUE(o.dialog.TxtHPOrder->isEnabled());
    EXPECT_TRUE(o.dialog.Label3->isEnabled());
    EXPECT_FALSE(o.dialog.TxtLPFilter->isEnabled());
    EXPECT_FALSE(o.dialog.TxtLPOrder->isEnabled());
    o.dialog.chkPassaAlto->click();
    EXPECT_FALSE(o.dialog.TxtHPFilter->isEnabled());
}

// On focus-out a comma becomes a point in the filter boxes, including the order box, but not in
// the sampling count. "3,9" there is kept as typed and stores 3.
TEST(FrmRecordingSetup, CommaBecomesPointInFilterBoxesOnly) {
    ClassConfiguration c;
    fill(c);
    Opened o(c);
    o.dialog.TxtLPFilter->setText(QStringLiteral("12,5"));
    leave(o.dialog.TxtLPFilter);
    o.dialog.TxtHPOrder->setText(QStringLiteral("3,0"));
    leave(o.dialog.TxtHPOrder);
    o.dialog.TxtSamplingNumber->setText(QStringLiteral("3,9"));
    leave(o.dialog.TxtSamplingNumber);
    EXPECT_EQ(o.dialog.TxtLPFilter->text(), QStringLiteral("12.5"));
    EXPECT_EQ(o.dialog.TxtHPOrder->text(), QStringLiteral("3.0"));
    EXPECT_EQ(o.dialog.TxtSamplingNumber->text(), QStringLiteral("3,9"));
    o.dialog.cmdOk->click();
    EXPECT_DOUBLE_EQ(c.valueOfLowFilter(), 12.5);
    EXPECT_EQ(c.samplingNumber(), 3);
}

// Edits are made before Cancel and the spy is created just before it. Nothing reaches the
// configuration and no filtersChanged is raised.
TEST(FrmRecordingSetup, CancelChangesNothingAndRaisesNothing) {
    ClassConfiguration c;
    fill(c);
    Opened o(c);
    o.dialog.OptAutomaticGainNone->click();
    o.dialog.TxtSamplingNumber->setText(QStringLiteral("9"));
    o.dialog.ChkApplyFilters->click();
    o.dialog.TxtLPFilter->setText(QStringLiteral("1"));
    QSignalSpy filters(&c, &ClassConfiguration::filtersChanged);
    o.dialog.cmdCancel->click();
    EXPECT_EQ(o.dialog.result(), QDialog::Rejected);
    EXPECT_EQ(filters.count(), 0);
    EXPECT_EQ(c.automaticGain(), 1);
    EXPECT_EQ(c.samplingNumber(), 5);
    EXPECT_TRUE(c.doesFiltersApply());
    EXPECT_DOUBLE_EQ(c.valueOfLowFilter(), 125.5);
}

// Script support answers the error message with Ignore. The empty low-pass text is not a number
// and is reported once. After Ignore the old 125.5 stays, yet the high-pass 30 is still stored, so
// OK carries on past the failed field.
TEST(FrmRecordingSetup, FilterTextThatIsNoNumberIsReportedAndIgnoreKeepsTheField) {
    testsupport::ScriptedDialogs dialogs;
    dialogs.answerMessage(Dialogs::vbIgnore);
    ClassConfiguration c;
    fill(c);
    Opened o(c);
    o.dialog.TxtLPFilter->setText(QString());
    o.dialog.TxtHPFilter->setText(QStringLiteral("30"));
    o.dialog.cmdOk->click();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("There was a runtime error.")));
    EXPECT_DOUBLE_EQ(c.valueOfLowFilter(), 125.5);
    EXPECT_DOUBLE_EQ(c.valueOfHighFilter(), 30.0);
}

// Language 1 is expected to give the Italian captions.
TEST(FrmRecordingSetup, ItalianCaptions) {
    ClassConfiguration c;
    Opened o(c, 1);
    EXPECT_EQ(o.dialog.windowTitle(), QStringLiteral("Impostazioni di registrazione"));
    EXPECT_EQ(o.dialog.FrameAutomaticGain->title(), QStringLiteral("Guadagno automatico"));
    EXPECT_EQ(o.dialog.OptAutomaticGainNone->text(), QStringLiteral("No"));
    EXPECT_EQ(o.dialog.OptAutomaticGainRefraction->text(), QStringLiteral("per Rifrazione"));
    EXPECT_EQ(o.dialog.OptAutomaticGainMasw->text(), QStringLiteral("per MASW"));
    EXPECT_EQ(o.dialog.LabelSamplingNumber->text(), QStringLiteral("Numero di registrazioni consecutive"));
    EXPECT_EQ(o.dialog.FrameFilters->title(), QStringLiteral("Impostazione dei filtri digitali"));
    EXPECT_EQ(o.dialog.ChkAutoOffset->text(), QStringLiteral("Rimuovi la componente continua"));
    EXPECT_EQ(o.dialog.ChkApplyFilters->text(), QStringLiteral("Applica i filtri digitali"));
    EXPECT_EQ(o.dialog.ChkZeroPhase->text(), QStringLiteral("Applica il filtro a fase zero"));
    EXPECT_EQ(o.dialog.chkPassaBasso->text(), QStringLiteral("Passa basso"));
    EXPECT_EQ(o.dialog.chkPassaAlto->text(), QStringLiteral("Passa alto"));
    EXPECT_EQ(o.dialog.Label->text(), QStringLiteral("Frequenza di taglio"));
    EXPECT_EQ(o.dialog.Label4->text(), QStringLiteral("Ordine del filtro"));
    EXPECT_EQ(o.dialog.cmdCancel->text(), QStringLiteral("Annulla"));
}

// Language 0 is expected to give the English captions.
TEST(FrmRecordingSetup, EnglishCaptions) {
    ClassConfiguration c;
    Opened o(c, 0);
    EXPECT_EQ(o.dialog.windowTitle(), QStringLiteral("Recording Setup"));
    EXPECT_EQ(o.dialog.FrameFilters->title(), QStringLiteral("Digital Filters Setup"));
    EXPECT_EQ(o.dialog.LabelSamplingNumber->text(), QStringLiteral("Number of sequential recording"));
    EXPECT_EQ(o.dialog.Label2->text(), QStringLiteral("Filter Order"));
}

} // namespace
