// The velocity-spectrum set-up dialog offscreen: its lists and preselection,
// Apply and its refusal of equal velocities, Cancel, the texts of both
// languages, and openFrmVelocitySpectraSetup around it.

#include "FrmVelocitySpectraSetup.h"
#include "ClassVelocitySpectraParameters.h"
#include "ModuleGraphicDoubleOrvano.h"
#include "TestSupport.h"
#include "WhenShown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Collects each item's text in list order, so a whole combo box can be compared with one expected
// QStringList in a single EXPECT_EQ.
QStringList itemsOf(const QComboBox *list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// Both ends are included: numbers(0, 25) gives the 26 texts "0" to "25", and numbers(1, 10) gives
// ten.
QStringList numbers(int first, int last) {
    QStringList items;
    for (int i = first; i <= last; ++i)
        items << QString::number(i);
    return items;
}

// findText returns -1 when no item has exactly this text. ASSERT_GE then fails the test, naming
// the text. Because the assertion sits in a void helper, it returns only from choose, and the
// caller goes on with the previous selection.
void choose(QComboBox *list, const QString &text) {
    const int i = list->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    list->setCurrentIndex(i);
}

} // namespace

// A dialog built from default parameters in language 0 must offer exactly these fixed lists.
TEST(FrmVelocitySpectraSetup, ListsAndPreselection) {
    ClassVelocitySpectraParameters p;
    FrmVelocitySpectraSetup d;
    d.initialize(p, 0);
    EXPECT_EQ(itemsOf(d.cboMode), QStringList({QStringLiteral("Simply"), QStringLiteral("Normalized")}));
    EXPECT_EQ(itemsOf(d.cboWindowTime), numbers(0, 25));
    EXPECT_EQ(itemsOf(d.cboLowestVelocity), QStringList({"0", "100", "200", "300", "400", "500"}));
    EXPECT_EQ(itemsOf(d.cboHighestVelocity),
              QStringList({"500", "1000", "1500", "2000", "2500", "3000", "3500", "4000", "4500", "5000"}));
    EXPECT_EQ(itemsOf(d.cboStepVelocity), QStringList({"5", "10", "25", "50", "100"}));
    EXPECT_EQ(itemsOf(d.cboTimeStep), numbers(1, 10));
    // None of the lists is editable, so only the listed values can be chosen.
    for (QComboBox *list : {d.cboMode, d.cboWindowTime, d.cboLowestVelocity, d.cboHighestVelocity,
                            d.cboStepVelocity, d.cboTimeStep})
        EXPECT_FALSE(list->isEditable());

    // Each case parses a settings text with initializeWithString. It then checks the mode index
    // and the current text of every other list, where an empty text means no item is selected.
    struct Case {
        const char *name;
        const char *stored; // the settings text
        int mode;
        bool abs;
        const char *window, *lowest, *highest, *step, *timeStep; // "" = no selection
    };
    // Worked cases: "Mode=2" selects index 1. A window time of .025 s shows as "25" and a time
    // step of .005 s as "5", so stored seconds appear as milliseconds. 12.5 ms, 150, 4200, 20 and
    // 1.5 ms are in no list, so every list selects nothing. "Mode=1" leaves the mode at index -1.
    const Case cases[] = {
        {"defaults", "", 0, false, "0", "100", "5000", "100", "1"},
        {"all changed",
         "Mode=2\r\nAbs=1\r\nWindow time=.025\r\nLowest=0\r\nHighest=500\r\nVelocity step=5\r\nTime "
         "step=.005",
         1, true, "25", "0", "500", "5", "5"},
        {"a mode of 1 selects nothing", "Mode=1", -1, false, "0", "100", "5000", "100", "1"},
        {"values outside the lists select nothing",
         "Window time=.0125\r\nLowest=150\r\nHighest=4200\r\nVelocity step=20\r\nTime step=.0015", 0, false,
         "", "", "", "", ""},
    };
    // A new dialog is built for each case, so no selection carries over from one case to the next.
    for (const Case &c : cases) {
        ClassVelocitySpectraParameters stored;
        stored.initializeWithString(QString::fromLatin1(c.stored));
        FrmVelocitySpectraSetup dialog;
        dialog.initialize(stored, 0);
        EXPECT_EQ(dialog.cboMode->currentIndex(), c.mode) << c.name;
        EXPECT_EQ(dialog.chkAbsValue->isChecked(), c.abs) << c.name;
        EXPECT_EQ(dialog.cboWindowTime->currentText(), QString::fromLatin1(c.window)) << c.name;
        EXPECT_EQ(dialog.cboLowestVelocity->currentText(), QString::fromLatin1(c.lowest)) << c.name;
        EXPECT_EQ(dialog.cboHighestVelocity->currentText(), QString::fromLatin1(c.highest)) << c.name;
        EXPECT_EQ(dialog.cboStepVelocity->currentText(), QString::fromLatin1(c.step)) << c.name;
        EXPECT_EQ(dialog.cboTimeStep->currentText(), QString::fromLatin1(c.timeStep)) << c.name;
    }
}

// ScriptedDialogs records every message box; the final check requires that a valid Apply shows
// none.
TEST(FrmVelocitySpectraSetup, ApplyStoresTheChoices) {
    testsupport::ScriptedDialogs dialogs;
    ClassVelocitySpectraParameters p;
    FrmVelocitySpectraSetup d;
    d.initialize(p, 0);
    d.cboMode->setCurrentIndex(1);
    d.chkAbsValue->setChecked(true);
    choose(d.cboWindowTime, QStringLiteral("10"));
    choose(d.cboLowestVelocity, QStringLiteral("0"));
    choose(d.cboHighestVelocity, QStringLiteral("2500"));
    choose(d.cboStepVelocity, QStringLiteral("25"));
    choose(d.cboTimeStep, QStringLiteral("2"));
    d.cmdApply->click();
    // doApply reports whether the last Apply went through; the click alone does not say.
    EXPECT_TRUE(d.doApply());
    // Index 1 is stored as mode 2. The window "10" becomes 0.01 s and the time step "2" becomes
    // 0.002 s, so the milliseconds are divided by 1000 on the way in.
    EXPECT_EQ(p.mode(), 2);
    EXPECT_TRUE(p.doUseAbsValue());
    EXPECT_DOUBLE_EQ(p.windowTime(), 0.01);
    EXPECT_EQ(p.velocityLowestRange(), 0);
    EXPECT_EQ(p.velocityHighestRange(), 2500);
    EXPECT_EQ(p.velocityStepRange(), 25);
    EXPECT_DOUBLE_EQ(p.timeStep(), 0.002);
    EXPECT_TRUE(dialogs.shown().empty());

    // A stored mode of 1, nothing chosen: Apply stores "Simply"; lists without a
    // selection keep their stored values.
    ClassVelocitySpectraParameters odd;
    // Mode 1, a step of 20 and a highest of 4200 match no list item, so those lists start with no
    // selection.
    odd.initializeWithString(QStringLiteral("Mode=1\r\nVelocity step=20\r\nHighest=4200"));
    FrmVelocitySpectraSetup d2;
    d2.initialize(odd, 0);
    d2.cmdApply->click();
    EXPECT_TRUE(d2.doApply());
    // With the mode list showing nothing, Apply stores 0; the step and highest lists, also empty,
    // keep 20 and 4200.
    EXPECT_EQ(odd.mode(), 0);
    EXPECT_EQ(odd.velocityStepRange(), 20);
    EXPECT_EQ(odd.velocityHighestRange(), 4200);
}

// Runs once per language: 0 for the English texts, 1 for the Italian ones.
TEST(FrmVelocitySpectraSetup, EqualVelocitiesAreRefusedInBothLanguages) {
    struct Case {
        int language;
        const char *text, *title;
    };
    for (const Case &c :
         {Case{0, "The lowest and highest velocity can't have the same value.", "Velocity setup"},
          Case{1, "La velocità minima e massima non possono avere lo stesso valore",
               "Impostazione velocità"}}) {
        testsupport::ScriptedDialogs dialogs;
        ClassVelocitySpectraParameters p;
        // A copy taken before the dialog runs, so the refusal can be shown to leave the parameters
        // untouched.
        const ClassVelocitySpectraParameters before = p;
        FrmVelocitySpectraSetup d;
        d.initialize(p, c.language);
        // The dialog is shown so that isVisible can later tell whether Apply kept it open or
        // closed it.
        d.show();
        choose(d.cboLowestVelocity, QStringLiteral("500"));
        choose(d.cboHighestVelocity, QStringLiteral("500"));
        d.cmdApply->click();
        // Exactly one message box, with the exclamation style, is shown for the equal pair
        // 500/500.
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(dialogs.shown()[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbExclamation);
        EXPECT_FALSE(d.doApply());
        EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
        // A refused Apply writes nothing into the parameters.
        EXPECT_EQ(p, before);
        // Lowest 0 with highest 500 is accepted.
        choose(d.cboLowestVelocity, QStringLiteral("0"));
        d.cmdApply->click();
        EXPECT_TRUE(d.doApply());
        // A successful Apply closes the dialog, and the chosen values reach the parameters.
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(p.velocityHighestRange(), 500);
        EXPECT_EQ(p.velocityLowestRange(), 0);
    }
}

TEST(FrmVelocitySpectraSetup, ItalianTexts) {
    ClassVelocitySpectraParameters p;
    FrmVelocitySpectraSetup d;
    d.initialize(p, 1);
    // property("text") reads the text of labels, the check box and the buttons alike, so one table
    // covers several widget types.
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Impostazioni spettro di velocità"));
    const std::pair<QWidget *, const char *> texts[] = {
        {d.lblMode, "Modalità"},
        {d.chkAbsValue, "Valore assoluto"},
        {d.lblWindowTime, "Finestra del tempo (ms)"},
        {d.lblLowestVelocity, "Velocità minima da disegnare (m/s)"},
        {d.lblHighestVelocity, "Velocità massima da disegnare (m/s)"},
        {d.lblStepVelocity, "Intervallo di velocità del calcolo (m/s)"},
        {d.Label1, "Intervallo di tempo del calcolo (ms)"},
        {d.cmdApply, "Applica"},
        {d.cmdCancel, "Annulla"},
    };
    for (const auto &[w, text] : texts)
        EXPECT_EQ(w->property("text").toString(), QString::fromUtf8(text));
    EXPECT_EQ(itemsOf(d.cboMode), QStringList({QStringLiteral("Semplice"), QStringLiteral("Normalizzata")}));
    // An English dialog on the same parameters shows that language 0 gives the other texts.
    FrmVelocitySpectraSetup english;
    english.initialize(p, 0);
    EXPECT_EQ(english.windowTitle(), QStringLiteral("Setup of velocity spectra"));
    EXPECT_EQ(english.Label1->text(), QStringLiteral("Time step to compute (ms)"));
}

// Checks the open call's return value and whether the highest velocity reaches the parameters for
// each way of closing the dialog.
TEST(FrmVelocitySpectraSetup, OpenReturnsWhetherApplied) {
    testsupport::ScriptedDialogs dialogs;
    QWidget owner;
    struct Case {
        const char *name;
        std::function<void(FrmVelocitySpectraSetup *)> act;
        bool applied;
        int highest;
    };
    const Case cases[] = {
        {"cancel",
         [](FrmVelocitySpectraSetup *d) {
             // Index 0 of the highest list is "500". Every closing path except Enter must leave
             // the default 5000 in place.
             d->cboHighestVelocity->setCurrentIndex(0);
             d->cmdCancel->click();
         },
         false, 5000},
        {"escape",
         [](FrmVelocitySpectraSetup *d) {
             d->cboHighestVelocity->setCurrentIndex(0);
             QTest::keyClick(d, Qt::Key_Escape);
         },
         false, 5000},
        {"close box",
         [](FrmVelocitySpectraSetup *d) {
             d->cboHighestVelocity->setCurrentIndex(0);
             d->close();
         },
         false, 5000},
        {"enter applies",
         [](FrmVelocitySpectraSetup *d) {
             // Index 3 of the highest list is "2000", the fourth item after 500, 1000 and 1500.
             // Enter then applies it, so the call returns true and stores 2000.
             d->cboHighestVelocity->setCurrentIndex(3);
             QTest::keyClick(d, Qt::Key_Return);
         },
         true, 2000},
    };
    for (const Case &c : cases) {
        // Fresh parameters in each case, so the expected 5000 is always the default and never a
        // value left by an earlier case.
        ClassVelocitySpectraParameters p;
        // The case's action is registered before the open call so that it can drive the dialog the
        // call shows.
        testsupport::whenShown<FrmVelocitySpectraSetup>(&owner, c.act);
        EXPECT_EQ(ModuleGraphicDoubleOrvano::openFrmVelocitySpectraSetup(p, 0, &owner), c.applied) << c.name;
        EXPECT_EQ(p.velocityHighestRange(), c.highest) << c.name;
    }
}
