/*
 * Checks that installing language 1 puts Italian texts into Qt's own button context and that
 * installing language 0 brings back the English source texts.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// Qt's standard buttons take their texts from this context.
static QString yesButton() {
    return QCoreApplication::translate("QPlatformTheme", "&Yes");
}

TEST(QtTranslationsTest, ItalianGivesQtsItalianButtonsAndEnglishTakesThemBack) {
    ASSERT_TRUE(QtTranslations::install(1));
    // Built with fromUtf8 because the expected text has a letter outside ASCII.
    EXPECT_EQ(yesButton(), QString::fromUtf8("&Sì"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annulla"));
    EXPECT_TRUE(QtTranslations::install(0));
    EXPECT_EQ(yesButton(), QStringLiteral("&Yes"));
}
