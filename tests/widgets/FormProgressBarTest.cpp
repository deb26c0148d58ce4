/*
 * Checks the progress window that ClassElaborationProgress drives through its startProcess,
 * processing and endProcess signals. While a run is loaded the window disables the widget that
 * opened it, and endProcess hides it and enables that widget again. The third argument of
 * initialize picks the captions: 0 gives English and 1 gives Italian. The fifth argument decides
 * whether Break is shown. A later startProcess loads the form again without showing it.
 */
#include "FormProgressBar.h"
#include "ClassElaborationProgress.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// Language 0 with Break off: the sender is disabled as soon as the form shows, and Break stays
// hidden.
TEST(FormProgressBarTest, SenderDisabledWhileLoadedAndEnabledAtTheEnd) {
    QWidget sender;
    sender.resize(400, 300);
    sender.show();
    ClassElaborationProgress progress;
    FormProgressBar form(&sender);
    form.initialize(&sender, QStringLiteral("Find and Sort the CMPs"), 0, &progress, false);
    form.show();
    EXPECT_FALSE(sender.isEnabled());
    EXPECT_TRUE(form.cmdBreak->isHidden());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Process"));
    EXPECT_EQ(form.lblProcess->text(), QStringLiteral("Find and Sort the CMPs"));
    EXPECT_EQ(form.cmdBreak->text(), QStringLiteral("Break"));
    emit progress.startProcess(0, 10);
    emit progress.processing(5, 0, 10);
    // Value 5 in the range 0 to 10 gives a fraction of 0.5.
    EXPECT_DOUBLE_EQ(form.progressFraction(), 0.5);
    emit progress.endProcess();
    EXPECT_FALSE(form.isLoaded());
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(sender.isEnabled());
}

// Language 1 with Break on: clicking Break only sets the progress object's doBreak flag.
TEST(FormProgressBarTest, ItalianCaptionsAndBreak) {
    QWidget sender;
    ClassElaborationProgress progress;
    FormProgressBar form;
    form.initialize(&sender, QStringLiteral("Crea la forma d'onda CMP"), 1, &progress, true);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Elaborazione"));
    EXPECT_EQ(form.cmdBreak->text(), QStringLiteral("Interrompi"));
    EXPECT_FALSE(form.cmdBreak->isHidden());
    EXPECT_FALSE(progress.doBreak());
    QTest::mouseClick(form.cmdBreak, Qt::LeftButton);
    EXPECT_TRUE(progress.doBreak());
    EXPECT_TRUE(form.isLoaded()); // stays open until the end of the run
    emit progress.endProcess();
}

TEST(FormProgressBarTest, SecondPhaseLoadsAgainWithoutShowing) {
    QWidget sender;
    ClassElaborationProgress progress;
    FormProgressBar form;
    form.initialize(&sender, QStringLiteral("x"), 0, &progress, false);
    form.show();
    emit progress.startProcess(0, 4);
    emit progress.endProcess();
    EXPECT_TRUE(sender.isEnabled());
    // After the first endProcess, a second startProcess disables the sender again but leaves the
    // form hidden.
    emit progress.startProcess(0, 4);
    EXPECT_FALSE(sender.isEnabled());
    EXPECT_FALSE(form.isVisible());
    emit progress.processing(4, 0, 4);
    // Value 4 in the range 0 to 4 is the whole bar, 1.0.
    EXPECT_DOUBLE_EQ(form.progressFraction(), 1.0);
    emit progress.endProcess();
    EXPECT_TRUE(sender.isEnabled());
}

TEST(FormProgressBarTest, WithoutInitializeTheWindowIsEnglishAndHasNoSender) {
    FormProgressBar form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Process"));
    EXPECT_TRUE(form.cmdBreak->isHidden());
    QTest::mouseClick(form.cmdBreak, Qt::LeftButton); // no progress object: nothing happens
}

// With no form listening, the signals change nothing and the break flag stays false.
TEST(FormProgressBarTest, ProgressWithoutListenersDoesNothing) {
    ClassElaborationProgress progress;
    emit progress.startProcess(0, 1);
    emit progress.processing(1, 0, 1);
    emit progress.endProcess();
    EXPECT_FALSE(progress.doBreak());
}
