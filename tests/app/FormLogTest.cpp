/*
 * Checks the log window against a temporary program folder: it shows system.log with CRLF line
 * ends read as LF, stays empty when the file is absent, keeps its text box covering the whole
 * window through resizes, and hides on Esc pressed inside the text box.
 */
#include "FormLog.h"

#include "TestSupport.h"
#include "TextFile.h"

#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(FormLog, ShowsTheLogOfTheProgramFolder) {
    testsupport::TempProgramFolder folder;
    ASSERT_TRUE(TextFile::writeText(folder.file(QStringLiteral("system.log")),
                                    QStringLiteral("Counter=2\r\nRec=1;è\r\nRec=2\r\n")));
    FormLog window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Log"));
    EXPECT_EQ(window.txtTesto->toPlainText(), QStringLiteral("Counter=2\nRec=1;è\nRec=2\n"));
}

TEST(FormLog, MissingLogGivesAnEmptyBox) {
    testsupport::TempProgramFolder folder;
    FormLog window;
    window.show();
    EXPECT_TRUE(window.txtTesto->toPlainText().isEmpty());
}

TEST(FormLog, TextBoxFollowsTheWindowSize) {
    testsupport::TempProgramFolder folder;
    FormLog window;
    window.show();
    // The small 120x60 size between two larger ones checks that the box shrinks with the window as
    // well as grows.
    for (const QSize size : {QSize(700, 400), QSize(120, 60), QSize(300, 200)}) {
        window.resize(size);
        EXPECT_EQ(window.txtTesto->geometry(), QRect(QPoint(0, 0), window.size()));
    }
}

TEST(FormLog, EscClosesWhileTheTextHasTheFocus) {
    testsupport::TempProgramFolder folder;
    FormLog window;
    window.show();
    window.txtTesto->setFocus();
    QTest::keyClick(window.txtTesto, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
