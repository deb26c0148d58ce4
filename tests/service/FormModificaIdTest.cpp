#include "FormModificaId.h"

#include "ClassCommunication.h"
#include "DialogService.h"
#include "HeldUpPasses.h"
#include "LinkBench.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

struct Bench : LinkBench {
    void open(int language = 0) {
        dialog.initialize(language, &link, &system);
        dialog.show();
    }
    void choose(int current, int next) {
        dialog.ComboDa->setCurrentIndex(current - 1);
        dialog.ComboA->setCurrentIndex(next - 1);
    }
    testsupport::ScriptedDialogs dialogs;
    FormModificaId dialog;
};

TEST(FormModificaId, BothListsHoldOneTo255AndShowOne) {
    Bench b;
    b.open();
    EXPECT_EQ(b.dialog.windowTitle(), QStringLiteral("Change ID"));
    for (QComboBox *list : {b.dialog.ComboDa, b.dialog.ComboA}) {
        ASSERT_EQ(list->count(), 255);
        EXPECT_EQ(list->itemText(0), QStringLiteral("1"));
        EXPECT_EQ(list->itemText(254), QStringLiteral("255"));
        EXPECT_EQ(list->currentText(), QStringLiteral("1"));
    }
    b.dialog.done(QDialog::Rejected);
}

// Whether the change is made and a box comes depends on the head unit and the
// module answering in time (a late head unit ends the change without a message):
// timing checks, made again in a pass the machine did not hold up. What the box
// says, the frame's bytes and the window left open hold in every pass.
TEST(FormModificaId, ChangeRenumbersTheModuleAndStaysOpen) {
    testsupport::runUntilNotHeldUp(kAnswersInTimeMs, [] {
        Bench b;
        ASSERT_TRUE(b.startSimulator(simulatorArguments({"--modules", "7:03.10"})))
            << b.sim.errorText().toStdString();
        b.open();
        b.choose(7, 12);
        b.dialog.CommandModifica->click();
        const auto &shown = b.dialogs.shown();
        EXPECT_LE(shown.size(), 1u);
        QString version;
        bool beginning = false;
        if (!shown.empty() && shown[0].text.startsWith(QStringLiteral("New identifier"))) {
            EXPECT_EQ(shown[0].text, QStringLiteral("New identifier 12 assigned"));
            EXPECT_EQ(shown[0].title, QStringLiteral("Change ID"));
            EXPECT_EQ(shown[0].buttons, Dialogs::vbInformation);
            // Renumbered, the module never answers at its old ID.
            EXPECT_EQ(b.link.getChannelVersion(7, version, beginning), ClassCommunication::resultTimeout);
        }
        EXPECT_TRUE(b.dialog.isVisible());
        EXPECT_EQ(b.dialog.ComboDa->currentText(), QStringLiteral("7"));
        EXPECT_EQ(b.dialog.ComboA->currentText(), QStringLiteral("12"));
        const QList<QByteArray> frames = b.sim.loggedFrames();
        for (const QByteArray &frame : frames)
            if (frame.mid(1, 2) == "MD")
                EXPECT_EQ(frame, QByteArray("$MD\x07\x0C\x2C\x37\r", 8));
        {
            testsupport::TimingChecks timing;
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, QStringLiteral("New identifier 12 assigned"));
            // The head unit was read (the system is now connected), powered on, then the change sent.
            EXPECT_TRUE(b.system.connected());
            EXPECT_EQ(b.sim.loggedCommands().mid(0, 3), (QStringList{"MV", "ON", "MD"}));
            // The module now answers to its new ID only.
            EXPECT_EQ(b.link.getChannelVersion(12, version, beginning), 0);
        }

        // A second change goes straight to the module: the head unit is known.
        b.choose(12, 12);
        b.dialog.CommandModifica->click();
        TIMING_CHECK(EXPECT_EQ(b.sim.loggedCommands().mid(5), (QStringList{"ON", "MD"})));
        b.dialog.done(QDialog::Rejected);
    });
}

// The error box comes only when the head unit answered in time (a timing check);
// what it says holds in every pass, as do the window's texts.
TEST(FormModificaId, ItalianTextsAndTheCommunicationError) {
    testsupport::runUntilNotHeldUp(kAnswersInTimeMs, [] {
        Bench b;
        ASSERT_TRUE(b.startSimulator(simulatorArguments({"--modules", "3:03.10", "--fault", "silence@MD"})))
            << b.sim.errorText().toStdString();
        b.open(1);
        EXPECT_EQ(b.dialog.windowTitle(), QStringLiteral("Modifica ID"));
        EXPECT_EQ(b.dialog.Label1->text(), QStringLiteral("ID attuale"));
        EXPECT_EQ(b.dialog.Label2->text(), QStringLiteral("Nuovo ID"));
        EXPECT_EQ(b.dialog.CommandModifica->text(), QStringLiteral("Modifica"));
        EXPECT_EQ(b.dialog.CommandAnnulla->text(), QStringLiteral("Annulla"));
        b.choose(3, 4);
        b.dialog.CommandModifica->click();
        const auto &shown = b.dialogs.shown();
        EXPECT_LE(shown.size(), 1u);
        for (const testsupport::ShownDialog &box : shown) {
            EXPECT_EQ(box.text, QStringLiteral("Errore nella comunicazione con il modulo"));
            EXPECT_EQ(box.title, Dialogs::applicationTitle());
            EXPECT_EQ(box.buttons, Dialogs::vbCritical);
        }
        TIMING_CHECK(EXPECT_EQ(shown.size(), 1u));
        b.dialog.done(QDialog::Rejected);
    });
}

TEST(FormModificaId, SilentHeadUnitShowsNothingAndSendsNoChange) {
    Bench b;
    b.pointAtNothing();
    b.open();
    b.choose(5, 6);
    b.dialog.CommandModifica->click();
    EXPECT_TRUE(b.dialogs.shown().empty());
    EXPECT_FALSE(b.system.connected());
    EXPECT_TRUE(b.dialog.isVisible());
    b.dialog.done(QDialog::Rejected);
}

} // namespace
