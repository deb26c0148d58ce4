// The dialog service's collection of message boxes: while a collection is
// open, boxes with the OK button alone are kept instead of shown; questions
// are still asked.

#include "DialogService.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(CollectedMessages, KeepsTheOkBoxesAndLetsTheQuestionsThrough) {
    testsupport::ScriptedDialogs dialogs;
    dialogs.answerMessage(Dialogs::vbNo);
    QStringList kept;
    {
        Dialogs::CollectedMessages collected;
        EXPECT_EQ(Dialogs::msgBox(QStringLiteral("first"), Dialogs::vbOKOnly | Dialogs::vbExclamation,
                                  QStringLiteral("Title")),
                  Dialogs::vbOK);
        EXPECT_EQ(Dialogs::msgBox(QStringLiteral("second")), Dialogs::vbOK);
        EXPECT_EQ(Dialogs::msgBox(QStringLiteral("Go on?"), Dialogs::vbYesNo | Dialogs::vbQuestion),
                  Dialogs::vbNo);
        kept = collected.take();
        EXPECT_TRUE(collected.take().isEmpty());
        Dialogs::msgBox(QStringLiteral("third"), Dialogs::vbOKOnly | Dialogs::vbCritical);
        {
            // The innermost collection keeps what is said inside it.
            Dialogs::CollectedMessages inner;
            Dialogs::msgBox(QStringLiteral("inner"));
            EXPECT_EQ(inner.take(), QStringList{QStringLiteral("inner")});
        }
        EXPECT_EQ(collected.take(), QStringList{QStringLiteral("third")});
    }
    EXPECT_EQ(kept, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Go on?")});

    // Once the collection is closed, boxes are shown again.
    Dialogs::msgBox(QStringLiteral("shown"));
    EXPECT_EQ(dialogs.messageTexts(), (QStringList{QStringLiteral("Go on?"), QStringLiteral("shown")}));
}

} // namespace
