// Tools > Downhole from the main window: New names the survey after the moment
// in the work folder and opens the classic window on a copy of the
// configuration (Italian in an Italian run); Open gives a classic survey to
// the classic window, a wizard survey to the wizard at the step where the
// survey goes on (or says it cannot be opened without the wizard's windows),
// and does nothing when no file is chosen.
#include "AppWindows.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassSystem.h"
#include "FormDownhole.h"
#include "FormMain.h"
#include "FormMainFixture.h"
#include "ModuleOrva.h"
#include "ModuleSeriale.h"
#include "StartUp.h"
#include "TestSupport.h"
#include "TextFile.h"
#include "WhenShown.h"
#include "frmDownholeWizardShot.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class FormMainDownhole : public FormMainFixture {
protected:
    void TearDown() override {
        FormMainFixture::TearDown();
        window.reset();
    }
    FormMain *start(int language) {
        EXPECT_TRUE(TextFile::writeText(home.file("orvano.ini"),
                                        QStringLiteral("Version=1\r\nLanguage=%1\r\n").arg(language)));
        FormMainFixture::start();
        while (window->configuration().getNumberOfChannels() < 2)
            window->CmdAggiungi->click();
        return window.get();
    }
    // Opens the menu entry and notes what the survey window showed.
    void openWith(QAction *entry) {
        seen = {};
        testsupport::whenShown<FormDownhole>(&owner, [this](FormDownhole *d) {
            seen.file = d->nomefile;
            seen.caption = d->CommandContinua->text();
            seen.items = d->List2->count();
            seen.channels = d->configuration()->getNumberOfChannels();
            seen.sameConfiguration = d->configuration() == &window->configuration();
            d->CommandInterrompi->click();
        });
        entry->trigger();
    }

    testsupport::FakeClock clock{QDateTime(QDate(2024, 5, 2), QTime(10, 11, 12))};
    struct {
        QString file, caption;
        int items = -1, channels = -1;
        bool sameConfiguration = true;
    } seen;
};

TEST_F(FormMainDownhole, NewNamesTheSurveyAfterTheMoment) {
    FormMain *w = start(1);
    ASSERT_TRUE(w->mnuDownholeNuovo->isEnabled());
    openWith(w->mnuDownholeNuovo);
    EXPECT_EQ(seen.file, QDir(w->workFolder()).filePath("2024-05-02_10-11-12.cdh"));
    EXPECT_EQ(seen.caption, "Start");
    EXPECT_EQ(seen.items, 0);
    EXPECT_EQ(seen.channels, 2);
    EXPECT_FALSE(seen.sameConfiguration);
    EXPECT_FALSE(QFile::exists(seen.file)); // the first record creates it
}

TEST_F(FormMainDownhole, OpenTellsAClassicSurveyFromAWizardOne) {
    FormMain *w = start(0);
    const QString classic = home.file("classic è.cdh");
    ASSERT_TRUE(TextFile::writeText(classic, "[INIZIO]\r\nProfondita=05.0\r\nBattuta=P\r\nFile=a.orv\r\n"
                                             "Abilitato=Si\r\nCanale=0\r\n[FINE]\r\n"));
    dialogs.answerFile(classic);
    openWith(w->mnuDownholeApri);
    EXPECT_EQ(seen.file, classic);
    EXPECT_EQ(seen.caption, "Start Work");
    EXPECT_EQ(seen.items, 1);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().front().kind, testsupport::ShownDialog::OpenFile);
    EXPECT_EQ(dialogs.shown().front().title, "Open DownHole");

    const QString wizard = home.file("wizard.cdh");
    ASSERT_TRUE(TextFile::writeText(wizard, "File cdh\r\nVersion=1\r\nMaximum depth=1\r\nStep=1\r\n"));
    dialogs.clear();
    dialogs.answerFile(wizard);
    openWith(w->mnuDownholeApri);
    EXPECT_TRUE(seen.file.isEmpty());
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{"This survey was made with the downhole wizard, which this version cannot open."});

    // With the program's windows, a wizard survey with every shot to do opens at the shot step.
    ModuleOrva::installDefaultWindows(state);
    dialogs.clear();
    dialogs.answerFile(wizard);
    QString shotStep;
    testsupport::whenShown<frmDownholeWizardShot>(&owner, [&](frmDownholeWizardShot *d) {
        shotStep = d->windowTitle();
        d->cmdCancel->click();
    });
    openWith(w->mnuDownholeApri);
    EXPECT_TRUE(seen.file.isEmpty());
    EXPECT_EQ(shotStep, "Downhole: Shot");
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());
    ModuleOrva::windows().openDownholeWizard = {};

    dialogs.clear();
    openWith(w->mnuDownholeApri); // no file chosen
    EXPECT_TRUE(seen.file.isEmpty());
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());
}

} // namespace
