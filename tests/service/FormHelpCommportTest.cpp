/*
 * Tests the six-page help window for changing the instrument's COM port: one picture and one text
 * per page, a back button disabled on page 1, a forward button disabled on page 6, a page counter,
 * and texts in English (0) and Italian (1). pageText is static, so texts are compared without a
 * window; shownText turns the label's line breaks into CRLF to match it.
 */
#include "FormHelpCommport.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Returns the 1-based number of the only visible picture, 0 when none is visible and -1 when more
// than one is; for example, only Image[2] visible gives 3.
int visiblePicture(const FormHelpCommport &w) {
    int shown = 0;
    for (int i = 0; i < 6; ++i)
        if (w.Image[i]->isVisible())
            shown = shown == 0 ? i + 1 : -1;
    return shown;
}

// The label holds plain LF breaks, while pageText joins lines with CRLF.
QString shownText(const FormHelpCommport &w) {
    return w.LblIstruzioni->text().replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

TEST(FormHelpCommport, PagesOneToSixWithTheirPicturesButtonsAndCounter) {
    FormHelpCommport w;
    w.initialize(0);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Help for the instrument setup"));
    // Checks each page from 1 to 6 and then clicks forward, except on page 6, where forward is
    // disabled.
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(w.page(), page);
        EXPECT_EQ(visiblePicture(w), page);
        EXPECT_FALSE(w.Image[page - 1]->pixmap().isNull());
        EXPECT_EQ(w.LblSchermata->text(), QString::number(page) + QStringLiteral(" / 6"));
        EXPECT_EQ(w.CmdIndietro->isEnabled(), page > 1);
        EXPECT_EQ(w.CmdAvanti->isEnabled(), page < 6);
        EXPECT_EQ(shownText(w), FormHelpCommport::pageText(page, 0));
        if (page < 6)
            w.CmdAvanti->click();
    }
    // Five back clicks from page 6 return to page 1.
    for (int page = 5; page >= 1; --page)
        w.CmdIndietro->click();
    EXPECT_EQ(w.page(), 1);
    EXPECT_FALSE(w.CmdIndietro->isEnabled());
    // Fine closes the window.
    w.CmdFine->click();
    EXPECT_FALSE(w.isVisible());
}

TEST(FormHelpCommport, TextsInBothLanguages) {
    const QString crlf = QStringLiteral("\r\n");
    // Page 1 has four instruction lines and a closing sentence, joined by CRLF.
    EXPECT_EQ(FormHelpCommport::pageText(1, 0),
              QStringLiteral("To Change COM Port:\r\nClick Start and Run.\r\nType devmgmt.msc.\r\n"
                             "Click the ok botton.\r\nYou will see this window."));
    EXPECT_EQ(
        FormHelpCommport::pageText(1, 1),
        QStringLiteral("Per cambiare la porta di comunicazione:\r\nClick Start e Esegui.\r\nScrivi "
                       "devmgmt.msc.\r\nClick il bottone OK.\r\nSi dovrebbe vedere la finestra mostrata "
                       "sotto."));
    // Pages 2 to 5 share one pattern: an instruction, CRLF, then the closing sentence of the
    // language.
    const struct {
        int page;
        const char *english;
        const char *italian;
    } pairs[] = {
        {2, "Doubly click the item: Porte (COM e LPT).", "Fare doppio click sulla voce: Porte (COM e LPT)."},
        {3, "Doubly click on USB Serial Port ...", "Fare doppio click sulla voce USB Serial Port ..."},
        {4, "Click on Impostazioni della porta.", "Click su Impostazioni della porta."},
        {5, "Click on Advanced.", "Click su Avanzate."},
    };
    // Each page is checked in both languages against that pattern.
    for (const auto &p : pairs) {
        EXPECT_EQ(FormHelpCommport::pageText(p.page, 0),
                  QString::fromUtf8(p.english) + crlf + QStringLiteral("You will see this window."));
        EXPECT_EQ(FormHelpCommport::pageText(p.page, 1),
                  QString::fromUtf8(p.italian) + crlf +
                      QStringLiteral("Si dovrebbe vedere la finestra mostrata sotto."));
    }
    // Page 6 has no closing sentence; an empty line separates the note.
    EXPECT_EQ(FormHelpCommport::pageText(6, 0),
              QStringLiteral(
                  "Now click on item Numero porta COM.\r\nSelect a COM number from 1 to 16 that, if it "
                  "is possible, not is (in uso).\r\nClose all windows Gestione periferiche.\r\n\r\nNote: "
                  "when changing the port, the peripheral equipment could not shift to the new port, and "
                  "run smoothly. Under this situation, please kindly unload the equipment and install "
                  "again."));
    EXPECT_EQ(
        FormHelpCommport::pageText(6, 1),
        QString::fromUtf8("Ora click su Numero porta COM.\r\nSeleziona un numbero di COM compreso tra 1 e 16 "
                          "che, se possibile, non sia (in uso).\r\nChiudere tutte le finestre Gestione "
                          "periferiche.\r\n\r\nNota: quando si cambia porta assegnando una (in uso), la "
                          "periferica che la stava usando potrebbe non funzionare più. In questo caso, è "
                          "necessario installare nuovamente la periferica."));
}

TEST(FormHelpCommport, ItalianWindow) {
    FormHelpCommport w;
    w.initialize(1);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Aiuto per le impostazioni dello strumento"));
    EXPECT_EQ(w.CmdIndietro->text(), QStringLiteral("Indietro"));
    EXPECT_EQ(w.CmdAvanti->text(), QStringLiteral("Avanti"));
    EXPECT_EQ(w.CmdFine->text(), QStringLiteral("Fine"));
    EXPECT_EQ(shownText(w), FormHelpCommport::pageText(1, 1));
    w.done(QDialog::Accepted);
}

} // namespace
