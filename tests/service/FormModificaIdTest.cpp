#include "FormModificaId.h"

#include "ClassCommunication.h"
#include "DialogService.h"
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

TEST(FormModificaId, ChangeRenumbersTheModuleAndStaysOpen) {
    Bench b;
    ASSERT_TRUE(b.startSimulator({"--modules", "7:03.10"})) << b.sim.errorText().toStdString();
    b.open();
    b.choose(7, 12);
    b.dialog.CommandModifica->click();
    ASSERT_EQ(b.dialogs.shown().size(), 1u);
    EXPECT_EQ(b.dialogs.shown()[0].text, QStringLiteral("New identifier 12 assigned"));
    EXPECT_EQ(b.dialogs.shown()[0].title, QStringLiteral("Change ID"));
    EXPECT_EQ(b.dialogs.shown()[0].buttons, Dialogs::vbInformation);
    EXPECT_TRUE(b.dialog.isVisible());
    EXPECT_EQ(b.dialog.ComboDa->currentText(), QStringLiteral("7"));
    EXPECT_EQ(b.dialog.ComboA->currentText(), QStringLiteral("12"));
    // The head unit was read (the system is now connected), powered on, then the change sent.
    EXPECT_TRUE(b.system.connected());
    EXPECT_EQ(b.sim.loggedCommands(), (QStringList{"MV", "ON", "MD"}));
    const QByteArray md = b.sim.loggedFrames().at(2);
    EXPECT_EQ(md, QByteArray("$MD\x07\x0C\x2C\x37\r", 8));
    // The module now answers to its new ID only.
    QString version;
    bool beginning = false;
    EXPECT_EQ(b.link.getChannelVersion(12, version, beginning), 0);
    EXPECT_EQ(b.link.getChannelVersion(7, version, beginning), ClassCommunication::resultTimeout);

    // A second change goes straight to the module: the head unit is known.
    b.choose(12, 12);
    b.dialog.CommandModifica->click();
    EXPECT_EQ(b.sim.loggedCommands().mid(5), (QStringList{"ON", "MD"}));
    b.dialog.done(QDialog::Rejected);
}

TEST(FormModificaId, ItalianTextsAndTheCommunicationError) {
    Bench b;
    ASSERT_TRUE(b.startSimulator({"--modules", "3:03.10", "--fault", "silence@MD"}))
        << b.sim.errorText().toStdString();
    b.open(1);
    EXPECT_EQ(b.dialog.windowTitle(), QStringLiteral("Modifica ID"));
    EXPECT_EQ(b.dialog.Label1->text(), QStringLiteral("ID attuale"));
    EXPECT_EQ(b.dialog.Label2->text(), QStringLiteral("Nuovo ID"));
    EXPECT_EQ(b.dialog.CommandModifica->text(), QStringLiteral("Modifica"));
    EXPECT_EQ(b.dialog.CommandAnnulla->text(), QStringLiteral("Annulla"));
    b.choose(3, 4);
    b.dialog.CommandModifica->click();
    ASSERT_EQ(b.dialogs.shown().size(), 1u);
    EXPECT_EQ(b.dialogs.shown()[0].text, QStringLiteral("Errore nella comunicazione con il modulo"));
    EXPECT_EQ(b.dialogs.shown()[0].title, Dialogs::applicationTitle());
    EXPECT_EQ(b.dialogs.shown()[0].buttons, Dialogs::vbCritical);
    b.dialog.done(QDialog::Rejected);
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
