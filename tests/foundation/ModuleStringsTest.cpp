/*
 * Pins the text builders of the user interface to exact strings. A language code of 0 picks
 * English and 1 picks Italian. Numbers follow fixed rules for rounding, sign and leading zero.
 * Message boxes are checked through scripted dialogs for text, title and buttons. Flags on the
 * builders choose whether the label, the value and the unit appear.
 */
#include "ModuleStrings.h"
#include "ModuleError.h"
#include "TestSupport.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

using namespace ModuleStrings;

TEST(ModuleStrings, GetString3PicksByLanguage) {
    EXPECT_EQ(getString3(QStringLiteral("Save"), QStringLiteral("Salva"), 0), QStringLiteral("Save"));
    EXPECT_EQ(getString3(QStringLiteral("Save"), QStringLiteral("Salva"), 1), QStringLiteral("Salva"));
    // A code other than 0 or 1 gives the empty text.
    EXPECT_EQ(getString3(QStringLiteral("Save"), QStringLiteral("Salva"), 2), QString());
    // A setting that reads any code but 1 as English picks through italianWhenOne.
    for (int code : {0, 2, -1, 255})
        EXPECT_EQ(getString3(QStringLiteral("Save"), QStringLiteral("Salva"), italianWhenOne(code)),
                  QStringLiteral("Save"))
            << code;
    EXPECT_EQ(getString3(QStringLiteral("Save"), QStringLiteral("Salva"), italianWhenOne(1)),
              QStringLiteral("Salva"));
}

TEST(ModuleStrings, UndoMessages) {
    const struct {
        int result;
        int lingua;
        const char *out;
    } cases[] = {{-1, 0, "None to undo"},
                 {-1, 1, "Niente da annullare"},
                 {0, 0, "Reload original data"},
                 {0, 1, "Ricarica i dati originali"},
                 {5, 0, ""},
                 {1, 1, ""}};
    // Only results -1 and 0 have a message; results 5 and 1 give the empty text.
    for (const auto &c : cases)
        EXPECT_EQ(getStringOfUndo(c.result, c.lingua), QString::fromLatin1(c.out)) << c.result;
}

TEST(ModuleStrings, DoSaveAsksYesNoCancel) {
    const QString question = QStringLiteral("The waveform is changed.\r\nDo you want save it?");
    for (int answer : {Dialogs::vbYes, Dialogs::vbNo, Dialogs::vbCancel}) {
        testsupport::ScriptedDialogs dialogs;
        dialogs.answerMessage(answer);
        // Language 1 is used only with No, so both titles are checked. The answer comes back
        // unchanged.
        EXPECT_EQ(doSave(question, answer == Dialogs::vbNo ? 1 : 0), answer);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        const auto &box = dialogs.shown()[0];
        EXPECT_EQ(box.text, question);
        EXPECT_EQ(box.title, answer == Dialogs::vbNo ? QStringLiteral("Salva") : QStringLiteral("Save"));
        EXPECT_EQ(box.buttons, Dialogs::vbYesNoCancel | Dialogs::vbQuestion);
    }
}

TEST(ModuleStrings, HistoryFullMessage) {
    testsupport::ScriptedDialogs dialogs;
    showMessageHistoryFull(0);
    showMessageHistoryFull(1);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("I can't apply new functions."));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Elaboration"));
    // The English box has only an OK button and an exclamation icon.
    EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbOKOnly | Dialogs::vbExclamation);
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("Non si possono applicare altre funzioni."));
    EXPECT_EQ(dialogs.shown()[1].title, QStringLiteral("Elaborazioni"));
}

TEST(ModuleStrings, Coordinates) {
    const struct {
        double v;
        bool unit;
        const char *out;
    } cases[] = {{12.345, true, "12.34m"}, {0.5, true, ".5m"},    {-1.005, true, "-1.01m"},
                 {0.29, true, ".28m"},     {100, true, "100m"},   {100, false, "100"},
                 {0, true, "0m"},          {-0.25, false, "-.25"}};
    // The cases fit rounding down to hundredths, so 0.29 gives .28 and -1.005 gives -1.01. A zero
    // before the point and trailing zeros are dropped, and the unit flag adds m.
    for (const auto &c : cases)
        EXPECT_EQ(getStringOfCoordinate2(c.v, c.unit), QString::fromLatin1(c.out)) << c.v;
}

TEST(ModuleStrings, LabelledValues) {
    const struct {
        QString got;
        const char *out;
    } cases[] = {{getChannelString(12, 0, true, true), "Channel:12"},
                 {getChannelString(12, 1, true, true), "Canale:12"},
                 {getChannelString(12, 0, true, false), "Channel:"},
                 {getChannelString(12, 0, false, true), "12"},
                 {getChannelString(12, 0, false, false), ""},
                 {infoOffset(2.25, 0, true, true), "Offset: 2.3"},
                 {infoOffset(-2.25, 1, true, true), "Offset:- 2.3"},
                 {infoOffset(2.25, 0, false, true), " 2.3"},
                 {infoPicco(12.7, 0, true, true), "Peak: 12"},
                 {infoPicco(-3.2, 0, true, true), "Peak:-4"},
                 {infoPicco(0.5, 1, true, true), "Picco: 0"},
                 {infoPicco(12.7, 0, true, false), "Peak:"},
                 {infoRange(15.4, 0, true, true), "Range: 15"},
                 {infoRange(15.5, 1, true, true), "Range: 16"},
                 {infoRange(15.4, 0, false, false), ""},
                 {getStringOfPick(0.0123456, 0, true, true, true), "Pick: 12.35 ms"},
                 {getStringOfPick(0.0123456, 1, false, true, false), "12.35"},
                 {getStringOfPick(0.5, 0, false, true, true), "500.00 ms"},
                 {getStringOfPick(0.5, 0, false, false, false), ""}};
    // Offset rounds 2.25 to 2.3 and puts a space before the digits, after any minus sign. Peak
    // rounds down, so -3.2 gives -4. Range rounds to the nearest whole number. Pick turns seconds
    // into milliseconds with two decimals. The label and value flags each drop their own part.
    for (const auto &c : cases)
        EXPECT_EQ(c.got, QString::fromLatin1(c.out));
}

TEST(ModuleStrings, TimesInEveryMode) {
    const struct {
        double time;
        int mode;
        const char *out;
    } cases[] = {{0.25, 0, "250ms"},  {2.5, 0, "2.5s"},     {125, 0, "2m5s"},
                 {1, 0, "1s"},        {60, 0, "1m0s"},      {0, 0, "0ms"},
                 {-0.5, 0, "-500ms"}, {0.9995, 0, "999ms"}, {1.2345, 1, "1.234s"},
                 {5, 1, "5s"},        {1.2, 1, "1.199s"},   {0.0125, 2, "12.500ms"},
                 {125, 3, "2m5s"},    {60, 3, "1m0s"},      {119.6, 3, "1m59s"},
                 {3600, 3, "60m0s"},  {0.0125, 4, "12ms"},  {-0.0125, 4, "-13ms"},
                 {0.0125, 5, "12.5"}, {0.0005, 5, ".5"},    {1, 5, "1000"},
                 {1, 7, ""}};
    // Mode 0 gives milliseconds below 1 s, seconds below a minute and minutes above. 0.9995 gives
    // 999ms because the milliseconds are cut. Mode 1 cuts seconds to three decimals (1.2 gives
    // 1.199). Mode 3 never goes to hours (3600 gives 60m0s). Mode 4 rounds down (-0.0125 gives
    // -13ms). Mode 5 drops the unit and the leading zero, and mode 7 gives nothing.
    for (const auto &c : cases)
        EXPECT_EQ(getStringOfTime(0, false, c.time, c.mode), QString::fromLatin1(c.out))
            << c.time << " mode " << c.mode;
    // The first argument picks the language of the label.
    EXPECT_EQ(getStringOfTime(0, true, 2.5, 0), QStringLiteral("Time: 2.5s"));
    EXPECT_EQ(getStringOfTime(1, true, 0.25, 0), QStringLiteral("Tempo: 250ms"));
}

TEST(ModuleStrings, DateTimeStampForFileNames) {
    // Every field is zero-padded and joined by hyphens, with an underscore between the date and
    // the time, so the stamp fits in a file name.
    EXPECT_EQ(getDateTimeString(QDateTime(QDate(2013, 1, 7), QTime(9, 5, 3))),
              QStringLiteral("2013-01-07_09-05-03"));
    EXPECT_EQ(getDateTimeString(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))),
              QStringLiteral("2026-12-31_23-59-59"));
    EXPECT_EQ(getDateTimeString(QDateTime(QDate(2020, 2, 29), QTime(0, 0))),
              QStringLiteral("2020-02-29_00-00-00"));
    // The routine leaves nothing on the error call stack.
    EXPECT_EQ(ModuleError::callStackDepth(), 0);
}
