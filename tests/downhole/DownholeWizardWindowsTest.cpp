// The wizard's step windows offscreen: captions in both languages, Enter and
// Esc, the parameters step's refusals, "Change" with "File name required" on
// and off, the shot step's buttons, manual shots with the duplicate question's
// three answers, Remove, and the survey file after every attempt.
#include "DownholeFixture.h"

#include "ClassConfiguration.h"
#include "DownholeWizard.h"
#include "DownholeWizardWindows.h"
#include "FlexGrid.h"
#include "GainTable.h"
#include "ModuleDownhole.h"
#include "WhenShown.h"
#include "frmDownholeWizardConfiguration.h"
#include "frmDownholeWizardDoubleFile.h"
#include "frmDownholeWizardElaboration.h"
#include "frmDownholeWizardFile.h"
#include "frmDownholeWizardParameters.h"
#include "frmDownholeWizardShot.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

namespace {

using namespace ModuleDownhole;

// The survey has two channels, 7 disabled and 8 enabled, and depths 0 and 1 at step 1, so six
// shots are missing at the start.
class DownholeWizardWindowsTest : public DownholeFixture {
protected:
    void SetUp() override {
        DownholeFixture::SetUp();
        s.configuration = std::make_shared<ClassConfiguration>();
        s.configuration->setSps(2000);
        s.configuration->setSamplingLen(0.5);
        for (int16_t id : {7, 8}) {
            auto c = std::make_shared<classChannelOrvano>();
            c->setId(id);
            c->setGain(0);
            c->setEnabling(id == 8); // the first channel is the vertical one even when disabled
            s.configuration->addChannel(c);
        }
        s.workFolder = survey() + QLatin1Char('/');
        s.fileName = QStringLiteral("survey.cdh");
        s.maximumDepth = 1;
        s.step = 1;
        gains.setDefaults();
    }
    // Shows a step window and waits until it is on the screen.
    template <class W> void show(W &window) {
        // A failed ASSERT here returns only from show; the calling test goes on.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // acquire names recordings rec1.orv, rec2.orv and so on in the given folder, or returns an
    // empty name once when failNext is set. showRecording logs the names it is given, and stack
    // always returns "stacked.orv".
    DownholeShotStep::Services services() {
        DownholeShotStep::Services sv;
        sv.acquire = [this](ClassConfiguration &, const QString &folder, int) -> QString {
            if (failNext) {
                failNext = false;
                return {};
            }
            return folder + QStringLiteral("rec%1.orv").arg(++made);
        };
        sv.showRecording = [this](const QString &name, const QString &, int) { viewed << name; };
        // Runs the real duplicate question and clicks Keep for 1, Replace for -1 and Not add for
        // any other value, then answers with the window's escValue.
        sv.askDuplicate = [this] {
            frmDownholeWizardDoubleFile question;
            testsupport::whenShown<frmDownholeWizardDoubleFile>(
                &question, [this](frmDownholeWizardDoubleFile *d) {
                    (duplicate == 1 ? d->cmdKeep : duplicate == -1 ? d->cmdReplace : d->cmdNotAdd)->click();
                });
            question.exec();
            return static_cast<int>(question.escValue());
        };
        sv.stack = [](const QString &, const QString &, int) { return QStringLiteral("stacked.orv"); };
        return sv;
    }
    // Row 0 is the header, so data rows start at 1.
    QStringList column(FlexGrid *grid, int col) {
        QStringList c;
        for (int r = 1; r < grid->rows(); ++r)
            c << grid->textMatrix(r, col);
        return c;
    }
    // Reads the survey back from disk, so the checks see what was saved rather than the window's
    // survey in memory.
    DownholeList fileList() {
        DownholeSurvey back;
        EXPECT_EQ(loadDownholeList(surveyFile(), back), SurveyLoad::Ok);
        return back.listFiles;
    }

    DownholeSurvey s;
    GainTable gains;
    // Counts successful acquisitions and numbers the recording names.
    int made = 0;
    bool failNext = false;
    int duplicate = 0;
    QStringList viewed;
};

// Return accepts with escValue 1 in the language 0 pass; Escape cancels with 0 in the language 1
// pass.
TEST_F(DownholeWizardWindowsTest, TheConfigurationStepShowsTheSurveysSettings) {
    for (int language : {0, 1}) {
        frmDownholeWizardConfiguration w;
        w.setConfiguration(s.configuration);
        w.setLanguage(language);
        w.setGainTable(&gains);
        show(w);
        EXPECT_EQ(w.windowTitle(), language ? QStringLiteral("Downhole: Configurazione")
                                            : QStringLiteral("Downhole: Configuration"));
        EXPECT_EQ(w.grdChannels->textMatrix(0, 1),
                  language ? QStringLiteral("Guadagno (db)") : QStringLiteral("Gain (db)"));
        EXPECT_EQ(w.lblSps->text(), QStringLiteral(" 2000"));
        EXPECT_EQ(w.lblTime->text(), QStringLiteral(" .5"));
        EXPECT_EQ(w.lblChannels->text(), QStringLiteral(" 2"));
        EXPECT_EQ(w.lblVertical->text(), QStringLiteral(" 7"));
        EXPECT_EQ(column(w.grdChannels, 0), (QStringList{QStringLiteral(" 7"), QStringLiteral(" 8")}));
        EXPECT_EQ(w.grdChannels->textMatrix(1, 1), QStringLiteral("27 (00022.39)"));
        // Without a close button, the window can only be left through its keys and buttons.
        EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
        QTest::keyClick(&w, language ? Qt::Key_Escape : Qt::Key_Return);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.escValue(), language ? 0 : 1);
    }
    // An empty configuration shows vertical channel 0 and a grid with only its header row.
    frmDownholeWizardConfiguration empty;
    empty.setConfiguration(std::make_shared<ClassConfiguration>());
    show(empty);
    EXPECT_EQ(empty.lblVertical->text(), QStringLiteral(" 0"));
    EXPECT_EQ(empty.grdChannels->rows(), 1);
}

// "Change" opens the save dialog only when "File name required" is on. The window keeps just the
// file part of the answer, so "/elsewhere/other.cdh" becomes "other.cdh"; an empty answer keeps
// the old name.
TEST_F(DownholeWizardWindowsTest, TheFileStepChangesTheNameOnlyThroughTheSaveDialog) {
    const struct {
        int16_t required;
        QString answer; // of the save dialog
        QString name;
        int dialogs;
    } cases[] = {
        {0, {}, QStringLiteral("survey.cdh"), 0},
        {1, QStringLiteral("/elsewhere/other.cdh"), QStringLiteral("other.cdh"), 1},
        {1, QString(), QStringLiteral("survey.cdh"), 1},
    };
    for (const auto &c : cases) {
        RecordingSettings::setFileNameRequired(c.required);
        dialogs.clear();
        if (c.required)
            dialogs.answerFile(c.answer);
        frmDownholeWizardFile w;
        w.setFileName(QStringLiteral("survey.cdh"));
        w.setWorkFolder(s.workFolder);
        w.setLanguage(1);
        show(w);
        EXPECT_EQ(w.Label2->text(), QStringLiteral("Cartella di lavoro"));
        EXPECT_EQ(w.Label1->text(), QStringLiteral("Nome del file"));
        w.cmdFileName->click();
        EXPECT_EQ(w.fileName(), c.name);
        EXPECT_EQ(w.lblFileName->text(), c.name);
        EXPECT_EQ(static_cast<int>(dialogs.shown().size()), c.dialogs);
        // Backward answers -1 in every case.
        w.cmdBackward->click();
        EXPECT_EQ(w.escValue(), -1);
    }
    // A cancelled folder picker keeps the folder; Esc is Cancel.
    dialogs.clear();
    dialogs.answerFile(QString());
    frmDownholeWizardFile w;
    w.setWorkFolder(s.workFolder);
    show(w);
    w.cmdFolder->click();
    EXPECT_EQ(w.workFolder(), s.workFolder);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(w.escValue(), 0);
}

// A refused step leaves the window open, shows one "Error: bad value" box and keeps step 1. "2,5"
// with a comma and " .5" are accepted and close the window with 1. "0.00001" is refused just as
// zero is.
TEST_F(DownholeWizardWindowsTest, TheParametersStepRefusesAStepThatListsNoDepths) {
    const struct {
        const char *step;
        bool accepted;
        double value;
    } cases[] = {
        {"0", false, 0},    {"-1", false, 0},   {"", false, 0},        {"abc", false, 0},
        {"2,5", true, 2.5}, {" .5", true, 0.5}, {"0.00001", false, 0},
    };
    for (const auto &c : cases) {
        dialogs.clear();
        frmDownholeWizardParameters w;
        w.setDepth(30);
        w.setStep(1);
        w.setOrderDownTop(true);
        w.setLanguage(0);
        show(w);
        EXPECT_EQ(w.txtDepth->text(), QStringLiteral(" 30"));
        EXPECT_TRUE(w.OptionDownTop->isChecked());
        w.txtStep->setText(QString::fromUtf8(c.step));
        // The step box holds focus, so Return is taken from it.
        w.txtStep->setFocus();
        QTest::keyClick(w.txtStep, Qt::Key_Return);
        EXPECT_EQ(w.isVisible(), !c.accepted) << c.step;
        EXPECT_EQ(dialogs.shown().size(), c.accepted ? 0u : 1u) << c.step;
        if (c.accepted) {
            EXPECT_EQ(w.step(), c.value);
            EXPECT_EQ(w.escValue(), 1);
        } else {
            EXPECT_EQ(w.step(), 1.0) << c.step;
            EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Error: bad value"));
        }
    }
    // Enter in the depth box takes the typed depth; Backward hands back depth and order, not the step.
    frmDownholeWizardParameters w;
    w.setDepth(30);
    w.setStep(1);
    w.setLanguage(1);
    show(w);
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Massima profondità"));
    EXPECT_TRUE(w.OptionTopDown->isChecked());
    w.txtDepth->setText(QStringLiteral("12,5"));
    w.txtStep->setText(QStringLiteral("3"));
    w.OptionDownTop->click();
    w.txtDepth->setFocus();
    // Backward gives -1 and keeps the chosen order, but the typed step of 3 is not taken and the
    // step stays 1.
    w.cmdBackward->click();
    EXPECT_EQ(w.escValue(), -1);
    EXPECT_TRUE(w.orderDownTop());
    EXPECT_EQ(w.step(), 1.0);
    // Enter in the depth box accepts and turns "12,5" into 12.5.
    frmDownholeWizardParameters enter;
    enter.setDepth(30);
    enter.setStep(1);
    show(enter);
    enter.txtDepth->setFocus();
    enter.txtDepth->setText(QStringLiteral("12,5"));
    QTest::keyClick(enter.txtDepth, Qt::Key_Return);
    EXPECT_EQ(enter.depth(), 12.5);
    EXPECT_EQ(enter.escValue(), 1);
}

TEST_F(DownholeWizardWindowsTest, TheShotStepOffersTheButtonsOfItsState) {
    frmDownholeWizardShot w;
    w.setSurvey(&s);
    w.setLanguage(0);
    w.setServices(services());
    show(w);
    // Two depths with P, S-Left and S-Right each give six missing shots.
    EXPECT_EQ(column(w.grdMissingShots, 0).size(), 6);
    EXPECT_EQ(column(w.grdMissingShots, 1).mid(0, 3),
              (QStringList{QStringLiteral("P"), QStringLiteral("S-Left"), QStringLiteral("S-Right")}));
    // Reports Backward, Cancel and Exit visibility, then Shot enabled and its marker shown, then
    // Forward enabled and the select-channels marker shown, each as 1 or 0.
    auto state = [&] {
        return QStringLiteral("%1%2%3 shot%4%5 next%6%7")
            .arg(w.cmdBackward->isVisible())
            .arg(w.cmdCancel->isVisible())
            .arg(w.cmdExit->isVisible())
            .arg(w.cmdShot->isEnabled())
            .arg(w.shpShot->isShown())
            .arg(w.cmdForward->isEnabled())
            .arg(w.shpSelectChannels->isShown());
    };
    EXPECT_EQ(state(), QStringLiteral("110 shot11 next00"));
    // Every shot saves at once, so the saved list grows by one per click. After the first shot,
    // Backward and Cancel hide and Exit shows.
    for (int i = 1; i <= 6; ++i) {
        w.cmdShot->click();
        EXPECT_EQ(fileList().size(), static_cast<size_t>(i));
        if (i == 1)
            EXPECT_EQ(state(), QStringLiteral("001 shot11 next00"));
    }
    // With all six recorded, Shot is disabled, Forward is enabled and the missing grid keeps only
    // its header.
    EXPECT_EQ(state(), QStringLiteral("001 shot00 next11"));
    EXPECT_EQ(column(w.grdFiles, 2).first(), QStringLiteral("rec1.orv"));
    EXPECT_EQ(w.grdMissingShots->rows(), 1);
    // A failed shot keeps the list and still saves.
    QFile::remove(surveyFile());
    frmDownholeWizardShot again;
    DownholeSurvey fresh = s;
    fresh.listFiles.clear();
    again.setSurvey(&fresh);
    again.setServices(services());
    show(again);
    // acquire returns an empty name once. The survey file reappears with an empty list, Shot stays
    // enabled and Backward stays visible.
    failNext = true;
    again.cmdShot->click();
    EXPECT_TRUE(fileList().empty());
    EXPECT_TRUE(again.cmdShot->isEnabled());
    EXPECT_TRUE(again.cmdBackward->isVisible());
    again.cmdExit->click(); // hidden: does nothing
    // Escape answers 0 and hides the window.
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_EQ(again.escValue(), 0);
    EXPECT_FALSE(again.isVisible());
}

TEST_F(DownholeWizardWindowsTest, ManualShotsAskAboutASecondRecordingAndRemoveAsks) {
    frmDownholeWizardShot w;
    w.setSurvey(&s);
    w.setLanguage(1);
    w.setServices(services());
    show(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Downhole: Acquisizioni"));
    // The manual frame stays hidden until Manual shot is clicked; the depth combo then offers the
    // two depths.
    EXPECT_FALSE(w.fraShot->isVisible());
    w.cmdManualShot->click();
    ASSERT_TRUE(w.fraShot->isVisible());
    EXPECT_EQ(w.cboDepth->count(), 2);
    EXPECT_EQ(w.cboType->itemText(2), QStringLiteral("S-Destra"));
    // Index 1 picks the second depth offered.
    w.cboDepth->setCurrentIndex(1);
    w.cmdStartManualShot->click();
    EXPECT_FALSE(w.fraShot->isVisible());
    EXPECT_EQ(fileList().size(), 1u);
    // The same shot again: "Keep both", "Replace", "Not add"; the file is written every time.
    const struct {
        int answer;
        const char *file;
    } cases[] = {{1, "stacked.orv"}, {-1, "rec3.orv"}, {0, "rec3.orv"}};
    // The first manual shot made rec1. Keep both acquires rec2 and ends with "stacked.orv";
    // Replace acquires rec3 and puts it in place; Not add acquires rec4 and leaves rec3. The list
    // holds one entry each time.
    for (const auto &c : cases) {
        duplicate = c.answer;
        dialogs.answerMessage(Dialogs::vbYes); // "Do you want continue?"
        dialogs.answerMessage(Dialogs::vbOK);  // the shot's box
        // The survey file is removed before each attempt, so reading it back proves that attempt
        // wrote it.
        QFile::remove(surveyFile());
        w.cmdManualShot->click();
        w.cboDepth->setCurrentIndex(1);
        w.cmdStartManualShot->click();
        const DownholeList list = fileList();
        ASSERT_EQ(list.size(), 1u) << c.answer;
        EXPECT_EQ(list[0]->fileName, QString::fromUtf8(c.file)) << c.answer;
    }
    // Remove: a right click on a recording's row, then the menu's Remove.
    const QRect row = w.grdFiles->visualItemRect(w.grdFiles->item(0, 0));
    QTest::mouseClick(w.grdFiles->viewport(), Qt::RightButton, {}, row.center());
    // The row is 1 because row 0 is the header.
    EXPECT_EQ(w.selectedRow(), 1);
    // The menu shown by the right click is hidden and its Remove action is triggered directly; the
    // queued Yes answers the removal question.
    w.mnuRecording->hide();
    dialogs.answerMessage(Dialogs::vbYes);
    w.mnuRemoveRecording->trigger();
    EXPECT_TRUE(fileList().empty());
    // With no recordings left, Backward shows again, as it did before the first shot.
    EXPECT_TRUE(w.cmdBackward->isVisible());
    EXPECT_EQ(dialogs.shown().back().title, QStringLiteral("Elimina acquisizione dalla lista"));
}

// The only source, missing.orv, does not exist. Return reports one fault naming it, leaves the
// window open and keeps elaborationDone false. Choosing invert-and-sum writes straight into the
// survey.
TEST_F(DownholeWizardWindowsTest, TheProcessingStepStaysOpenUntilTheResultsAreBuilt) {
    s.elaborationInvertAndSum = false;
    s.fileNameV = QStringLiteral("V.orv");
    s.fileNameH = QStringLiteral("H.orv");
    auto p = std::make_shared<ClassFileDownhole>();
    p->fileName = QStringLiteral("missing.orv");
    s.listFiles = {p};
    ASSERT_TRUE(saveDownholeList(s, surveyFile()));
    for (int language : {0, 1}) {
        frmDownholeWizardElaboration w;
        w.setSurvey(&s);
        w.setLanguage(language);
        show(w);
        EXPECT_EQ(w.windowTitle(), language ? QStringLiteral("Downhole: Elaborazione")
                                            : QStringLiteral("Downhole: Elaboration"));
        EXPECT_TRUE(w.OptionElaborazioneSovrapposti->isChecked());
        RecordingSettings::setFileNameRequired(0);
        w.cmdFileNameV->click(); // no dialog: the name stays
        EXPECT_EQ(w.lblFileNameV->text(), QStringLiteral("V.orv"));
        dialogs.clear();
        QTest::keyClick(&w, Qt::Key_Return); // a source is missing: a fault, the window stays
        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("missing.orv")));
        EXPECT_FALSE(s.elaborationDone);
        w.OptionElaborazioneInverteSomma->click();
        EXPECT_TRUE(s.elaborationInvertAndSum);
        w.cmdBackward->click();
        EXPECT_EQ(w.escValue(), -1);
        // Resets the flag so the next language starts on the overlapped option again.
        s.elaborationInvertAndSum = false;
    }
}

// Return and Escape leave the question open; only its buttons close it, Keep giving 1, Replace -1
// and Not add 0.
TEST_F(DownholeWizardWindowsTest, TheDuplicateQuestionAnswersByItsButtonsOnly) {
    const struct {
        int button;
        int16_t escValue;
    } cases[] = {{0, 1}, {1, -1}, {2, 0}};
    for (const auto &c : cases) {
        frmDownholeWizardDoubleFile d;
        show(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Downhole"));
        EXPECT_EQ(d.Label1->text(), QStringLiteral("Two files exist with the same parameters."));
        QTest::keyClick(&d, Qt::Key_Return);
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        QPushButton *buttons[] = {d.cmdKeep, d.cmdReplace, d.cmdNotAdd};
        buttons[c.button]->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.escValue(), c.escValue);
    }
}

} // namespace
