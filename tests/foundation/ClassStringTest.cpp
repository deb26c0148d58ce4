/*
 * Checks ClassString against language numbers, in which 0 gives the English text, 1 gives the
 * Italian text and any other number gives empty text. setCaption leaves a widget's text alone for
 * language 0, sets it for 1 and empties it for other numbers. getFormatInUsa writes numbers with a
 * point as the decimal sign, whatever the default locale is.
 */
#include "ClassString.h"
#include "ModuleError.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

TEST(ClassString, PicksTheTextOfTheLanguage) {
    ClassString s;
    EXPECT_EQ(s.lingua(), 0);
    EXPECT_EQ(s.versione(), QStringLiteral("classstring v.01.00 (26-05-2011)"));
    const struct {
        int lingua;
        const char *out;
    } cases[] = {{0, "Yes"}, {1, "Sì"}, {2, ""}, {-1, ""}};
    for (const auto &c : cases) {
        s.setLingua(c.lingua);
        EXPECT_EQ(s.seleziona(QStringLiteral("Yes"), QStringLiteral("Sì")), QString::fromUtf8(c.out))
            << c.lingua;
    }
    // seleziona leaves no entry on the error module's call stack.
    EXPECT_EQ(ModuleError::callStackDepth(), 0);
}

TEST(ClassString, SetCaptionKeepsTheDesignedTextInEnglish) {
    QLabel label(QStringLiteral("Channel"));
    QPushButton button(QStringLiteral("Close"));
    QGroupBox box(QStringLiteral("Filters"));
    QAction action(QStringLiteral("Open"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Settings"));

    ClassString english;
    english.setCaption(&label, QStringLiteral("Canale"));
    EXPECT_EQ(label.text(), QStringLiteral("Channel"));

    ClassString italian;
    italian.setLingua(1);
    italian.setCaption(&label, QStringLiteral("Canale"));
    italian.setCaption(&button, QStringLiteral("Chiudi"));
    italian.setCaption(&box, QStringLiteral("Filtri"));
    italian.setCaption(&action, QStringLiteral("Apri"));
    italian.setCaption(&window, QStringLiteral("Impostazioni"));
    EXPECT_EQ(label.text(), QStringLiteral("Canale"));
    EXPECT_EQ(button.text(), QStringLiteral("Chiudi"));
    EXPECT_EQ(box.title(), QStringLiteral("Filtri"));
    EXPECT_EQ(action.text(), QStringLiteral("Apri"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Impostazioni"));

    ClassString other;
    other.setLingua(3);
    other.setCaption(&button, QStringLiteral("Chiudi"));
    // With language 3, setCaption empties the button text instead of keeping the designed English.
    EXPECT_EQ(button.text(), QString());
}

TEST(ClassString, FormatInUsaUsesThePointInEveryLocale) {
    const struct {
        double v;
        const char *pat;
        const char *out;
    } cases[] = {{3.14159, "0.00", "3.14"},   {-1.25, "00.0", "-01.3"}, {7, " 0", " 7"},
                 {12.34, "00.0 V", "12.3 V"}, {5, "#0.######", "5."},   {1234567, "#,##0", "1.234.567"}};
    // Saves the default locale so it can be restored, and later tests do not run under it_IT.
    const QLocale previous;
    for (const auto &name : {QStringLiteral("it_IT"), QStringLiteral("en_US")}) {
        QLocale::setDefault(QLocale(name));
        ClassString s;
        for (const auto &c : cases)
            EXPECT_EQ(s.getFormatInUsa(c.v, QString::fromLatin1(c.pat)), QString::fromLatin1(c.out))
                << c.v << " \"" << c.pat << "\" " << name.toStdString();
    }
    QLocale::setDefault(previous);
}
