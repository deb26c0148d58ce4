// The printer dialog through the printer seam: the list of installed printers
// and the proposed current printer, the checks of Ok as a table (messages in
// both languages, the dialog staying open), and what Ok sets on the printer:
// the chosen printer (the later one of two of one name), copies and colour.
#include "PrintFixture.h"

#include "FormSetupPrinter.h"
#include "PrinterSelection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace printtest;

namespace {

class PrinterDialogTest : public PrintTest {
protected:
    std::unique_ptr<FormSetupPrinter> open(int language) {
        auto d = std::make_unique<FormSetupPrinter>();
        d->initialize(language);
        d->show();
        return d;
    }
};

} // namespace

// Each text is typed into a new dialog and Ok is clicked. An accepted text must close the dialog
// and set the rounded count on the selected printer. A refused text must raise one exclamation box
// with the text for that language and leave the dialog open with nothing selected.
TEST_F(PrinterDialogTest, CopiesChecks) {
    InstalledPrinters printers(home.path(), {QStringLiteral("Laser"), QStringLiteral("Plotter")});
    struct Case {
        const char *copies;
        const char *english, *italian; // nullptr: accepted
        int expectedCopies;
    };
    // Accepted texts are trimmed and rounded with halves going to the even neighbour: 2.5 gives 2
    // and 3.5 gives 4. A comma works as a decimal point, and 1e1 gives 10. 0.5 rounds to 0 and is
    // refused as not positive, and 32767 is the largest count accepted. In Italian, non-positive
    // numbers get one message and unreadable or too large texts get another; in English both get
    // the same message.
    const Case cases[] = {
        {"1", nullptr, nullptr, 1},
        {" 3 ", nullptr, nullptr, 3},
        {"2.5", nullptr, nullptr, 2},
        {"3.5", nullptr, nullptr, 4},
        {"3,5", nullptr, nullptr, 4},
        {"1e1", nullptr, nullptr, 10},
        {"32767", nullptr, nullptr, 32767},
        {"0", "Set number of copies.", "Il numero di copie deve essere positivo.", 0},
        {"-2", "Set number of copies.", "Il numero di copie deve essere positivo.", 0},
        {"0.4", "Set number of copies.", "Il numero di copie deve essere positivo.", 0},
        {"0.5", "Set number of copies.", "Il numero di copie deve essere positivo.", 0},
        {"32768", "Set number of copies.", "Indicare il numero di copie.", 0},
        {"1e9", "Set number of copies.", "Indicare il numero di copie.", 0},
        {"abc", "Set number of copies.", "Indicare il numero di copie.", 0},
        {"", "Set number of copies.", "Indicare il numero di copie.", 0},
        {"2 copies", "Set number of copies.", "Indicare il numero di copie.", 0},
    };
    // Language 0 is checked against the English column and 1 against the Italian one.
    for (const int language : {0, 1}) {
        for (const Case &c : cases) {
            // Cleared before each opening so that shown() holds only the boxes raised by this
            // click.
            dialogs.clear();
            auto d = open(language);
            d->TxtCopie->setText(QString::fromUtf8(c.copies));
            d->cmdOk->click();
            if (!c.english) {
                EXPECT_TRUE(dialogs.shown().empty()) << c.copies;
                EXPECT_FALSE(d->isVisible()) << c.copies;
                // Asserted rather than expected, because the next line dereferences the pointer.
                ASSERT_NE(d->selectedPrinter, nullptr) << c.copies;
                EXPECT_EQ(d->selectedPrinter->copyCount(), c.expectedCopies) << c.copies;
                continue;
            }
            ASSERT_EQ(dialogs.shown().size(), 1u) << c.copies;
            EXPECT_EQ(dialogs.shown()[0].text, QString::fromUtf8(language == 0 ? c.english : c.italian))
                << c.copies;
            EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbExclamation);
            EXPECT_TRUE(d->isVisible()) << c.copies << ": a refused choice closed the dialog";
            EXPECT_EQ(d->selectedPrinter, nullptr);
        }
    }
}

TEST_F(PrinterDialogTest, NoPrinterChosen) {
    // With -1 as the last argument no printer is proposed, as the combo's index of -1 below shows.
    InstalledPrinters printers(home.path(), {QStringLiteral("Laser")}, -1);
    auto d = open(1);
    EXPECT_EQ(d->CmbStampanti->currentIndex(), -1);
    d->cmdOk->click();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Selezionare una stampante."));
    EXPECT_TRUE(d->isVisible());
    // The same refusal is checked on PrinterSelection directly, with an empty name and a valid
    // count of copies.
    EXPECT_TRUE(PrinterSelection::check(QString(), QStringLiteral("1")).refusal ==
                PrinterSelection::Refusal::NoPrinter);
}

TEST_F(PrinterDialogTest, OkSetsPrinterCopiesAndColourOnTheCurrentPrinter) {
    // Three printers, two of them with one name, and index 1 (Plotter) proposed as the default.
    InstalledPrinters printers(
        home.path(), {QStringLiteral("Laser"), QStringLiteral("Plotter"), QStringLiteral("Laser")}, 1);
    auto d = open(0);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Select a printer"));
    ASSERT_EQ(d->CmbStampanti->count(), 3);
    EXPECT_EQ(d->CmbStampanti->currentText(), QStringLiteral("Plotter")) << "the default printer is proposed";
    EXPECT_EQ(d->TxtCopie->text(), QStringLiteral("1"));
    EXPECT_FALSE(d->ChkColore->isChecked());
    // Choosing the first Laser at index 0 must end with index 2, the later printer of that name,
    // as the current printer.
    d->CmbStampanti->setCurrentIndex(0);
    d->TxtCopie->setText(QStringLiteral("2"));
    d->ChkColore->setChecked(true);
    d->cmdOk->click();
    ASSERT_NE(d->selectedPrinter, nullptr);
    // Ok hands out the current printer itself, not another printer object.
    EXPECT_EQ(d->selectedPrinter, &Printers::currentPrinter());
    // Of two printers of one name the later one wins.
    EXPECT_EQ(Printers::currentPrinterIndex(), 2);
    EXPECT_EQ(d->selectedPrinter->outputFileName(), printers.fake().outputOf(2));
    EXPECT_EQ(d->selectedPrinter->copyCount(), 2);
    EXPECT_EQ(d->selectedPrinter->colorMode(), QPrinter::Color);
    // Printers::colorMode reports 2 for the colour setting here and 1 for grayscale further down.
    EXPECT_EQ(Printers::colorMode(*d->selectedPrinter), 2);

    // A second opening proposes the last choice with copies 1 and no colour;
    // monochrome is then set as such.
    auto again = open(0);
    // The second dialog proposes index 2, the printer the first dialog made current, but resets
    // copies and colour.
    EXPECT_EQ(again->CmbStampanti->currentIndex(), 2);
    EXPECT_EQ(again->TxtCopie->text(), QStringLiteral("1"));
    EXPECT_FALSE(again->ChkColore->isChecked());
    again->cmdOk->click();
    EXPECT_EQ(Printers::colorMode(*again->selectedPrinter), 1);
    EXPECT_EQ(again->selectedPrinter->colorMode(), QPrinter::GrayScale);
    EXPECT_EQ(again->selectedPrinter->copyCount(), 1);
}

TEST_F(PrinterDialogTest, CancelAndEscChooseNothingAndChangeNothing) {
    // Runs twice, once for the Cancel button and once for the Esc key, with index 0 as the current
    // printer.
    InstalledPrinters printers(home.path(), {QStringLiteral("Laser"), QStringLiteral("Plotter")}, 0);
    for (const bool esc : {false, true}) {
        auto d = open(1);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Impostazione stampanti"));
        EXPECT_EQ(d->CmdEsci->text(), QStringLiteral("Annulla"));
        EXPECT_EQ(d->ChkColore->text(), QStringLiteral("Colore"));
        EXPECT_EQ(d->Label1->text(), QStringLiteral("Stampante"));
        EXPECT_EQ(d->Label2->text(), QStringLiteral("Copie"));
        d->CmbStampanti->setCurrentIndex(1);
        d->TxtCopie->setText(QStringLiteral("5"));
        // Set by hand so the test proves that Cancel and Esc reset the pointer to null, not merely
        // leave it unset.
        d->selectedPrinter = &Printers::currentPrinter();
        if (esc)
            QTest::keyClick(d.get(), Qt::Key_Escape);
        else
            d->CmdEsci->click();
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->selectedPrinter, nullptr);
        // The combo was moved to index 1 and copies to 5, yet the current printer and its count
        // stay as they were.
        EXPECT_EQ(Printers::currentPrinterIndex(), 0);
        EXPECT_EQ(Printers::currentPrinter().copyCount(), 1);
    }
}
