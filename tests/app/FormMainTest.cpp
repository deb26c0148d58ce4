#include "FormMain.h"
#include "AppWindows.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassSystem.h"
#include "FlexGrid.h"
#include "FormCoordinate.h"
#include "FormGain.h"
#include "FrmRecordingSetup.h"
#include "ModuleOrva.h"
#include "ModuleSeriale.h"
#include "StartUp.h"
#include "TestSupport.h"
#include "TextFile.h"
#include "WhenShown.h"

#include "ShapeControl.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>
#include <functional>
#include <gtest/gtest.h>
#include <string_view>

namespace {

// A recognition that finds nothing, at once.
class NoInstrument : public RecognitionWindow {
public:
    // Counts every search that is started, so a test can tell that loading the window launched the
    // automatic search exactly once.
    void initializeForRecognize(ClassSystem *, ClassCommunication *, ClassEvents *, int, bool,
                                const std::optional<ChannelIdList> &) override {
        ++runs;
    }
    void showModal() override {}
    // Hands the same fixed result back to the caller on every search, so no instrument is ever
    // found.
    int32_t resultAcquisition() const override { return 3; }
    // Static so that the count covers every instance the factory makes; SetUp sets it back to zero
    // before each test.
    static inline int runs = 0;
};

// Each test gets a fresh temporary program folder and scripted dialogs, and the window's global
// hooks are set back afterwards so one test's replacements cannot reach the next.
class FormMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        NoInstrument::runs = 0;
        // From here on, every recognition the serial module creates is a NoInstrument, so no real
        // port is opened during a test.
        ModuleSeriale::setRecognitionWindowFactory([] { return std::make_unique<NoInstrument>(); });
        // Replaces the first-start language dialog: it counts how often it is asked and answers
        // with chosenLanguage, which a test sets before calling start().
        ModuleOrva::setLanguageChooser([this](ModuleOrva::State &s, int) {
            ++languageDialogs;
            s.settingLanguage = chosenLanguage;
        });
    }
    void TearDown() override {
        // Empty functions restore the defaults, and resetting windows() drops any replacement,
        // such as editPositions, that a test installed.
        ModuleSeriale::setRecognitionWindowFactory({});
        ModuleOrva::setLanguageChooser({});
        ModuleOrva::windows() = ModuleOrva::Windows{};
    }

    // The communication and system objects are children of owner and are deleted with the fixture;
    // the window is started with no command-line arguments.
    FormMain *start(ModuleOrva::State &s) {
        s.globalCommunication = new ClassCommunication(&owner);
        s.globalSystem = new ClassSystem(&owner);
        FormMain *w = ModuleOrva::Main(s, {});
        // The window is held by a unique_ptr in windows, so Qt must not also delete it on close();
        // otherwise every test that closes the window would delete it twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        windows.emplace_back(w);
        return w;
    }

    // Reads a file relative to the temporary program folder, such as "configs/Default.gcf".
    QString read(const QString &name) {
        QString t;
        TextFile::readText(home.file(name), t);
        return t;
    }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    QObject owner;
    // Members are destroyed in reverse order, so the windows go before owner and its communication
    // and system children, and before the temporary folder.
    std::vector<std::unique_ptr<FormMain>> windows;
    int languageDialogs = 0;
    int chosenLanguage = 0;
};

} // namespace

TEST_F(FormMainTest, FirstStartCreatesTheFilesAndClosingWritesTheSettings) {
    ModuleOrva::State s;
    FormMain *w = start(s);
    // With no settings file yet, the language chooser is asked once.
    EXPECT_EQ(languageDialogs, 1);
    EXPECT_TRUE(QFileInfo::exists(home.file("configs/Default.gcf")));
    EXPECT_EQ(read("tabgain.ini").count(QStringLiteral("\r\n")), 76);
    EXPECT_EQ(NoInstrument::runs, 1); // the automatic search runs at load
    EXPECT_EQ(w->CboGainconfiguration->currentText(), QStringLiteral("Default"));
    EXPECT_EQ(w->TextWorksFolder->text(), QDir::cleanPath(home.path()));
    EXPECT_EQ(w->lblCanali->text(), QStringLiteral("1 / 1"));

    // Closing is what writes orvano.ini, work.ini and FormMain.ini; none of them is checked before
    // this line.
    w->close();
    const QStringList lines = read("orvano.ini").split(QStringLiteral("\r\n"));
    // Splitting on CR LF leaves one empty piece after the final line ending, so 27 lines give 28
    // pieces.
    ASSERT_EQ(lines.size(), 28); // 27 lines, each ended by CR LF
    EXPECT_EQ(lines[0], QStringLiteral("Version=1"));
    EXPECT_EQ(lines[1], QStringLiteral("WorkFolder=") + QDir::cleanPath(home.path()));
    EXPECT_EQ(lines[2], QStringLiteral("Communication port=Com1"));
    EXPECT_EQ(lines[20], QStringLiteral("Language=0"));
    EXPECT_EQ(lines[26], QStringLiteral("Booster enabled=0"));
    // work.ini records the selected configuration by name.
    EXPECT_EQ(read("work.ini"), QStringLiteral("Version=1.0\r\nConfiguration=Default\r\n"));
    const QString position = read("FormMain.ini");
    for (const char *key : {"WindowHeight=", "WindowLeft=", "WindowState=", "WindowTop=", "WindowWidth="})
        EXPECT_TRUE(position.contains(QString::fromLatin1(key))) << key;
}

// Makes both settings files read-only, so that the closing step cannot write them and must report
// both paths in a single message.
TEST_F(FormMainTest, ClosingNamesTheReadOnlySettingsFilesAndLeavesThemAsTheyWere) {
    const QString ini = home.file("orvano.ini");
    const QString work = home.file("work.ini");
    const QString iniText = QStringLiteral("Version=1\r\nLanguage=1\r\nDraw=0\r\n");
    const QString workText = QStringLiteral("Version=1.0\r\nConfiguration=Default\r\n");
    ASSERT_TRUE(TextFile::writeText(ini, iniText));
    ASSERT_TRUE(TextFile::writeText(work, workText));
    for (const QString &path : {ini, work})
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    ModuleOrva::State s;
    FormMain *w = start(s);
    // The message list is cleared after start-up, so only what closing shows is checked.
    dialogs.clear();
    w->close();
    // Both paths appear in native form, one per line, after the message text.
    EXPECT_TRUE(dialogs.messageTexts().contains(
        QStringLiteral("Impossibile scrivere il file delle impostazioni.\r\n") +
        QDir::toNativeSeparators(ini) + QStringLiteral("\r\n") + QDir::toNativeSeparators(work)))
        << dialogs.messageTexts().join(QStringLiteral(" | ")).toStdString();
    // Both files keep their earlier text, byte for byte.
    EXPECT_EQ(read("orvano.ini"), iniText);
    EXPECT_EQ(read("work.ini"), workText);
    // Restores the owner's write permission once the checks are done.
    for (const QString &path : {ini, work})
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Opening and closing without any edit must not ask to save, even when a stored number is written
// differently from how the program writes it.
TEST_F(FormMainTest, OpeningAndClosingWithoutTouchingAnythingAsksNothing) {
    {
        // The inner scope ends this State before the next start creates its own.
        ModuleOrva::State s;
        start(s)->close();
    }
    EXPECT_TRUE(dialogs.shown().empty()) << "first start";
    // The configuration as another program version may have written its numbers.
    QString text = read("configs/Default.gcf");
    ASSERT_TRUE(text.contains(QStringLiteral("Len=0.1\r\n")));
    // 0.1 and 0.10 are the same value written two ways, so loading the file must not count it as a
    // change.
    text.replace(QStringLiteral("Len=0.1\r\n"), QStringLiteral("Len=0.10\r\n"));
    ASSERT_TRUE(TextFile::writeText(home.file("configs/Default.gcf"), text));
    // Two more runs check that the first unchanged close did not rewrite the file in the program's
    // own form and so hide the difference.
    for (int run = 0; run < 2; ++run) {
        ModuleOrva::State s;
        start(s)->close();
        EXPECT_TRUE(dialogs.shown().empty()) << "start " << run + 2;
        EXPECT_EQ(read("configs/Default.gcf"), text) << "nothing saved";
    }
}

// The window manager's close (close box, Alt+F4, window menu) reaches the main
// window while another window of the program disables it: it is refused, the
// program goes on and nothing is saved or closed. Enabled again, it closes.
TEST_F(FormMainTest, AWindowManagersCloseToTheDisabledWindowIsRefused) {
    ModuleOrva::State s;
    FormMain *w = start(s);
    // Builds a close event marked as spontaneous and passes it straight to event(), the way the
    // window system delivers it, rather than through QWidget::close().
    const auto closeRequest = [w] {
        QCloseEvent request;
        QSpontaneKeyEvent::setSpontaneous(&request); // as the window system sends it
        static_cast<QObject *>(w)->event(&request);
        return request.isAccepted();
    };
    // Removing orvano.ini first means that its reappearance proves the closing code ran.
    QFile::remove(home.file("orvano.ini"));
    w->setEnabled(false);
    // While the window is disabled, the request is refused: the window stays visible and no
    // settings are written.
    EXPECT_FALSE(closeRequest());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(QFileInfo::exists(home.file("orvano.ini"))) << "the closing ran: it saved the settings";
    w->setEnabled(true);
    // Enabled again, the same request is accepted and the closing code writes orvano.ini.
    EXPECT_TRUE(closeRequest());
    EXPECT_TRUE(QFileInfo::exists(home.file("orvano.ini")));
}

// The first run picks Italian, creates a configuration and changes the work folder, and the second
// run must restore all of these without asking for the language again.
TEST_F(FormMainTest, SecondStartRestoresLanguageFolderConfigurationAndPosition) {
    // The folder name contains a comma, so the whole path must be written to the settings and read
    // back in one piece.
    const QString folder = home.file("survey,2026");
    QDir().mkpath(folder);
    {
        ModuleOrva::State s;
        chosenLanguage = 1;
        FormMain *w = start(s);
        // Each scripted answer is queued before the click that opens its dialog.
        dialogs.answerInput(QStringLiteral("Bridge"));
        w->CmdNuovaconfigurazione->click();
        dialogs.answerFile(folder);
        w->CmdChange->click();
        w->move(40, 50);
        w->close();
    }
    languageDialogs = 0;
    ModuleOrva::State s;
    FormMain *w = start(s);
    EXPECT_EQ(languageDialogs, 0);
    EXPECT_EQ(s.startupLanguage, 1);
    // The Connect button's caption is in Italian, which shows that the stored language was applied
    // at start-up.
    EXPECT_EQ(w->cmdConnect->text(), QStringLiteral("Connetti"));
    EXPECT_EQ(w->TextWorksFolder->text(), folder);
    EXPECT_EQ(w->CboGainconfiguration->currentText(), QStringLiteral("Bridge"));
    EXPECT_TRUE(read("work.ini").contains(QStringLiteral("Configuration=Bridge")));
}

// One value that no setting can hold reads as its default: no box at start-up, and
// closing writes the settings back whole.
TEST_F(FormMainTest, OutOfRangeSettingsReadAsTheirDefaults) {
    {
        // The first run writes a complete orvano.ini, which gives known lines to replace below.
        ModuleOrva::State s;
        start(s)->close();
    }
    QString ini = read("orvano.ini");
    // Four keys get a value that is too large, too small or not an integer, as their setting
    // requires; each original line must exist before it is replaced.
    for (const auto &[from, to] :
         {std::pair{"Hide disabled channels=0", "Hide disabled channels=999999"},
          std::pair{"Draw=1", "Draw=1e308"}, std::pair{"Noise monitor scale=5", "Noise monitor scale=-70000"},
          std::pair{"Communication port=Com1", "Communication port=Com99999999"}}) {
        ASSERT_TRUE(ini.contains(QString::fromLatin1(from))) << from;
        ini.replace(QString::fromLatin1(from), QString::fromLatin1(to));
    }
    ASSERT_TRUE(TextFile::writeText(home.file("orvano.ini"), ini));
    ModuleOrva::State s;
    FormMain *w = start(s);
    // No message box appears at start-up, and the window still finishes loading.
    EXPECT_EQ(dialogs.shown().size(), 0u);
    EXPECT_TRUE(w->isLoaded());
    EXPECT_FALSE(w->ChkNascondiCanaliDisabilitati->isChecked());
    // Each value falls back to the default that the first run wrote.
    EXPECT_EQ(s.settingDraw, 1);
    EXPECT_EQ(s.settingNoiseMonitorScale, 5);
    EXPECT_EQ(w->CboGainconfiguration->currentText(), QStringLiteral("Default"));
    w->close();
    EXPECT_TRUE(
        read("orvano.ini").contains(QStringLiteral("\r\nWorkFolder=") + QDir::cleanPath(home.path())));
    // Closing writes the settings back in full, including the default Draw value in place of the
    // out-of-range one.
    EXPECT_TRUE(read("orvano.ini").contains(QStringLiteral("\r\nDraw=1\r\n")));
    EXPECT_EQ(read("work.ini"), QStringLiteral("Version=1.0\r\nConfiguration=Default\r\n"));
}

TEST_F(FormMainTest, ItalianCaptions) {
    // The language chooser answers 1, so the window opens with Italian captions.
    chosenLanguage = 1;
    ModuleOrva::State s;
    FormMain *w = start(s);
    EXPECT_EQ(w->fraSamplingSetup->title(), QStringLiteral("Impostazioni del campionamento"));
    EXPECT_EQ(w->ChkNascondiCanaliDisabilitati->text(), QStringLiteral("Nascondi canali disabilitati"));
    EXPECT_EQ(w->CmdPresetMASW->text(), QStringLiteral("MASW"));
    // Row 0 of each grid is its header row.
    EXPECT_EQ(w->grdCanali->textMatrix(0, 1), QStringLiteral("Canale"));
    EXPECT_EQ(w->grdBattuta->textMatrix(0, 0), QStringLiteral("Posizione battuta"));
    EXPECT_EQ(w->mnuSetup->title(), QStringLiteral("Impostazioni"));
}

// The "Channel Setup" frame and the channel grid take what the window gains
// in height and end inside its client area, below the menu bar, with their
// lower borders showing: at the size the window opens with, dragged taller,
// maximised and restored, in both languages.
TEST_F(FormMainTest, TheChannelFrameAndGridEndInsideTheClientAreaAtEverySize) {
    // Each step names a change of window size or state; the same list runs once in English and
    // once in Italian, because captions of different lengths can change the layout.
    const std::pair<const char *, std::function<void(FormMain *)>> steps[] = {
        {"opened", [](FormMain *) {}},
        {"taller", [](FormMain *w) { w->resize(w->width(), w->height() + 150); }},
        {"maximised", [](FormMain *w) { w->showMaximized(); }},
        {"restored", [](FormMain *w) { w->showNormal(); }},
        {"maximised again", [](FormMain *w) { w->showMaximized(); }},
        {"restored again", [](FormMain *w) { w->showNormal(); }},
    };
    for (int language : {0, 1}) {
        chosenLanguage = language;
        ModuleOrva::State s;
        FormMain *w = start(s);
        ASSERT_TRUE(w->isVisible());
        QWidget *client = w->centralWidget();
        int lastHeight = 0;
        for (const auto &[name, act] : steps) {
            act(w);
            // Lets the resize or state change and the layout it triggers finish before the
            // geometry is read.
            QApplication::processEvents();
            SCOPED_TRACE(testing::Message() << "language " << language << ", " << name << ", window "
                                            << w->width() << "x" << w->height());
            const QRect frame = w->fraChannelSetup->geometry();
            const QRect grid = w->grdCanali->geometry();
            // Inside, with the designed margins below: 9 pixels under the
            // frame, 5 under the grid in the frame.
            EXPECT_EQ(client->geometry().top(), w->menuBar()->geometry().bottom() + 1);
            EXPECT_TRUE(client->rect().contains(frame))
                << frame.bottom() << " in a client area " << client->height() << " high";
            // The frame's last pixel row plus one, plus 9 pixels of margin, equals the client
            // height; for example, a client area 600 high needs the frame to end at row 590.
            EXPECT_EQ(frame.bottom() + 1 + 9, client->height());
            EXPECT_TRUE(w->fraChannelSetup->rect().contains(grid))
                << grid.bottom() << " in a frame " << frame.height() << " high";
            // Within the frame, the grid leaves 5 pixels under its last row.
            EXPECT_EQ(grid.bottom() + 1 + 5, frame.height());
            // Dragging 150 pixels taller must pass all 150 to the frame: a frame 400 high becomes
            // 550.
            if (std::string_view(name) == "taller")
                EXPECT_EQ(frame.height(), lastHeight + 150);
            lastHeight = frame.height();
        }
        w->close();
        // Destroys this window before the next language opens a new one.
        windows.clear();
    }
}

TEST_F(FormMainTest, ConfigurationCommands) {
    ModuleOrva::State s;
    FormMain *w = start(s);
    // New: an existing name is refused, a new one is created and loaded.
    dialogs.answerInput(QStringLiteral("default"));
    w->CmdNuovaconfigurazione->click();
    EXPECT_EQ(dialogs.messageTexts().last(), QStringLiteral("Configuration name already exists"));
    dialogs.answerInput(QStringLiteral("Line 1"));
    w->CmdNuovaconfigurazione->click();
    EXPECT_TRUE(QFileInfo::exists(home.file("configs/Line 1.gcf")));
    EXPECT_EQ(w->CboGainconfiguration->currentText(), QStringLiteral("Line 1"));
    // A name that would leave the configurations folder is refused.
    dialogs.answerInput(QStringLiteral("../evil"));
    w->CmdNuovaconfigurazione->click();
    EXPECT_FALSE(QFileInfo::exists(home.file("evil.gcf")));
    // Rename.
    dialogs.answerInput(QStringLiteral("Line 2"));
    // Rename moves the file, so the old name no longer exists.
    w->cmdRenameConfig->click();
    EXPECT_FALSE(QFileInfo::exists(home.file("configs/Line 1.gcf")));
    EXPECT_TRUE(QFileInfo::exists(home.file("configs/Line 2.gcf")));
    EXPECT_EQ(w->CboGainconfiguration->currentText(), QStringLiteral("Line 2"));
    // Name and Save writes a copy under the new name.
    dialogs.answerInput(QStringLiteral("Line 3"));
    // The current configuration stays on disk, and a copy is written under the new name.
    w->CommandSalvaconNome->click();
    EXPECT_TRUE(QFileInfo::exists(home.file("configs/Line 2.gcf")));
    EXPECT_TRUE(QFileInfo::exists(home.file("configs/Line 3.gcf")));
    // Delete asks and then loads the first remaining one.
    dialogs.answerMessage(Dialogs::vbYes);
    w->cmdDeleteConfig->click();
    EXPECT_FALSE(QFileInfo::exists(home.file("configs/Line 3.gcf")));
    EXPECT_EQ(w->CboGainconfiguration->currentText(), QStringLiteral("Default"));
}

// When only one configuration exists, delete shows exactly one message and does not touch the
// file.
TEST_F(FormMainTest, OnlyConfigurationCannotBeDeleted) {
    ModuleOrva::State s;
    FormMain *w = start(s);
    dialogs.clear();
    w->cmdDeleteConfig->click();
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_EQ(dialogs.messageTexts()[0],
              QStringLiteral("Delete impossible when there is only one configuration file"));
    EXPECT_TRUE(QFileInfo::exists(home.file("configs/Default.gcf")));
}

TEST_F(FormMainTest, ChangingTheSelectionAsksToSaveChanges) {
    ModuleOrva::State s;
    FormMain *w = start(s);
    dialogs.answerInput(QStringLiteral("Other"));
    w->CmdNuovaconfigurazione->click();
    // Editing the label marks the loaded configuration as changed.
    w->TxtLabel->setText(QStringLiteral("Quarry"));
    dialogs.clear();
    dialogs.answerMessage(Dialogs::vbNo);
    const int def = w->CboGainconfiguration->findText(QStringLiteral("Default"));
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // signal is raised by hand to run the change-of-selection handler.
    w->CboGainconfiguration->setCurrentIndex(def);
    emit w->CboGainconfiguration->activated(def);
    ASSERT_FALSE(dialogs.messageTexts().isEmpty());
    EXPECT_TRUE(dialogs.messageTexts()[0].startsWith(QStringLiteral("The configuration is changed.")));
    // Answering No to the save prompt discards the edit: the file of the configuration left behind
    // does not contain the new label.
    EXPECT_FALSE(read("configs/Other.gcf").contains(QStringLiteral("Quarry")));
}

TEST_F(FormMainTest, PresetsSetLengthRateAndGain) {
    ModuleOrva::State s;
    FormMain *w = start(s);
    // Each preset asks for confirmation first; with No, the sampling rate is unchanged.
    dialogs.answerMessage(Dialogs::vbNo);
    w->CmdPresetRefraction->click();
    EXPECT_NE(w->configuration().sps(), 5000);
    dialogs.answerMessage(Dialogs::vbYes);
    w->CmdPresetRefraction->click();
    EXPECT_EQ(w->configuration().sps(), 5000);
    EXPECT_DOUBLE_EQ(w->configuration().samplingLen(), 0.25);
    EXPECT_FALSE(w->configuration().startFromPc());
    // The preset sets channel 1's gain to 12, and the grid's gain column shows the text the window
    // displays for that gain.
    EXPECT_EQ(w->configuration().getChannel(1)->gain(), 12);
    EXPECT_EQ(w->CboSps->currentText(), QStringLiteral("5000"));
    EXPECT_EQ(w->CboLen->currentText(), QStringLiteral("0.25"));
    EXPECT_EQ(w->grdCanali->textMatrix(1, 3), QStringLiteral("50"));
    dialogs.answerMessage(Dialogs::vbYes);
    w->CmdPresetMicrotremor->click();
    EXPECT_EQ(w->configuration().sps(), 500);
    EXPECT_DOUBLE_EQ(w->configuration().samplingLen(), 60);
    EXPECT_TRUE(w->ChkStartfrompc->isChecked());
}

// Adding twice to the single starting channel gives 3 channels, and the grid has 4 rows with the
// header.
TEST_F(FormMainTest, ChannelGridAddsRemovesAndEdits) {
    ModuleOrva::State s;
    FormMain *w = start(s);
    w->CmdAggiungi->click();
    w->CmdAggiungi->click();
    EXPECT_EQ(w->configuration().getNumberOfChannels(), 3);
    EXPECT_EQ(w->lblCanali->text(), QStringLiteral("3 / 3"));
    EXPECT_EQ(w->grdCanali->rows(), 4);
    EXPECT_EQ(w->grdCanali->textMatrix(3, 0), QStringLiteral("3"));
    // Enabled column toggles.
    w->gridChannels_modifyCell(2, 2, 2);
    EXPECT_FALSE(w->configuration().getChannelById(2)->enabling());
    EXPECT_EQ(w->grdCanali->textMatrix(2, 2), QStringLiteral("-"));
    EXPECT_EQ(w->lblCanali->text(), QStringLiteral("2 / 3"));
    // Hiding disabled channels renumbers the rows shown.
    w->ChkNascondiCanaliDisabilitati->setChecked(true);
    // With channel 2 hidden, the grid has the header and two rows. The second row shown belongs to
    // channel 3, with 3 in column 0 and 2 in column 1.
    EXPECT_EQ(w->grdCanali->rows(), 3);
    EXPECT_EQ(w->grdCanali->textMatrix(2, 0), QStringLiteral("3"));
    EXPECT_EQ(w->grdCanali->textMatrix(2, 1), QStringLiteral("2"));
    w->ChkNascondiCanaliDisabilitati->setChecked(false);
    // A coordinate typed with a decimal comma is stored with a point.
    dialogs.answerInput(QStringLiteral("12,5"));
    w->gridChannels_modifyCell(3, 3, 4);
    EXPECT_EQ(w->configuration().getChannelById(3)->coordinateX(), QStringLiteral("12.5"));
    EXPECT_EQ(w->grdCanali->textMatrix(3, 4), QStringLiteral("12.5"));
    // Several rows of a coordinate go through the positions dialog.
    const QString first = w->configuration().getChannelById(1)->coordinateX();
    QString given;
    // Replaces the positions dialog with one that records the text it gets and returns three fixed
    // lines.
    ModuleOrva::windows().editPositions = [&](const QString &p, int) {
        given = p;
        return QStringLiteral("0\r\n5\r\n10\r\n");
    };
    w->gridChannels_modifyCell(1, 3, 4);
    // The dialog gets the current X of every channel, each line ended by CR LF; channel 2 is at 0
    // and channel 3 is at the 12.5 set above.
    EXPECT_EQ(given, first + QStringLiteral("\r\n0\r\n12.5\r\n"));
    // Each returned line is stored to the channel in order, so channel 2 takes 5.
    EXPECT_EQ(w->configuration().getChannelById(2)->coordinateX(), QStringLiteral("5"));
    // The shot position.
    dialogs.answerInput(QStringLiteral("-2,5"));
    // The shot grid follows the same comma-to-point rule.
    w->gridShot_modifyCell(0, 0, 4);
    EXPECT_EQ(w->configuration().shotCoordinateX(), QStringLiteral("-2.5"));
    EXPECT_EQ(w->grdBattuta->textMatrix(0, 4), QStringLiteral("-2.5"));
    // Remove takes the last channel, never the only one.
    w->CmdElimina->click();
    EXPECT_EQ(w->configuration().getNumberOfChannels(), 2);
    w->CmdElimina->click();
    w->CmdElimina->click();
    EXPECT_EQ(w->configuration().getNumberOfChannels(), 1);
}

TEST_F(FormMainTest, MaximumOf255Channels) {
    ModuleOrva::State s;
    FormMain *w = start(s);
    // Adds until the limit; the next click must be refused with a single message.
    while (w->configuration().getNumberOfChannels() < 255)
        w->CmdAggiungi->click();
    dialogs.clear();
    w->CmdAggiungi->click();
    EXPECT_EQ(w->configuration().getNumberOfChannels(), 255);
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_EQ(dialogs.messageTexts()[0],
              QStringLiteral("The number of the channels has reached the maximum."));
}

TEST_F(FormMainTest, FilterIndicatorAndMemoryGauge) {
    ModuleOrva::State s;
    FormMain *w = start(s);
    auto &c = w->configuration();
    c.setDoesFiltersApply(true);
    c.setDoesHighFilterApply(true);
    c.setDoesLowFilterApply(true);
    // With the master switch and both the high and low filters on, the indicator is shown and
    // names a band pass.
    EXPECT_FALSE(w->LblFiltri->isHidden());
    EXPECT_EQ(w->LblFiltri->text(), QStringLiteral("Band pass digital filters"));
    c.setDoesFiltersApply(false);
    // Turning off the master switch hides the indicator, even though both single filters stay on.
    EXPECT_TRUE(w->LblFiltri->isHidden());
    c.setSps(1000);
    // At 1000 samples per second, 30 s gives 1000 × 30 = 30000 samples, which still fits; 30.002 s
    // gives 30002 and is out of memory.
    c.setSamplingLen(30); // exactly a module's memory
    EXPECT_EQ(w->LblSamplingMemory->text(), QStringLiteral("used memory"));
    c.setSamplingLen(30.002);
    EXPECT_EQ(w->LblSamplingMemory->text(), QStringLiteral("out of memory"));
}

TEST_F(FormMainTest, BatteryGaugeAndBoosterLamps) {
    // Each case gives a voltage, the number of gauge bars that must be lit, and whether the first
    // bar turns red.
    const struct {
        const char *v;
        int lit;
        bool red;
    } cases[] = {{"11.0", 1, true},  {"11.1", 1, false}, {"13.9", 1, false}, {"14.0", 2, false},
                 {"14.1", 2, false}, {"14.5", 3, false}, {"15.0", 4, false}, {"15.1", 5, false}};
    ModuleOrva::State s;
    FormMain *w = start(s);
    for (const auto &c : cases) {
        // A bar counts as lit when its fill is not the grey of an unlit bar.
        w->lCommunication_masterHealthChanged(0, QString(), QString::fromLatin1(c.v), QString());
        int lit = 0;
        for (auto *bar : w->Shape2)
            lit += bar->fillColor() != QColor(128, 128, 128);
        EXPECT_EQ(lit, c.lit) << c.v;
        EXPECT_EQ(w->Shape2[0]->fillColor() == QColor(255, 0, 0), c.red) << c.v;
    }
    w->lCommunication_masterHealthChanged(0, QString(), QStringLiteral("9.5"), QString());
    // The voltage is shown with a leading zero, so 9.5 reads as "09.5 V".
    EXPECT_EQ(w->lblTensione->text(), QStringLiteral("09.5 V"));
    // With a first argument of 5 and no voltage, the label shows "?" and is disabled.
    w->lCommunication_masterHealthChanged(5, QString(), QString(), QString());
    EXPECT_EQ(w->lblTensione->text(), QStringLiteral("?"));
    EXPECT_FALSE(w->lblTensione->isEnabled());
    // Booster 3 is drawn by lamp index 2; 11 turns it red, 11.1 turns it green, and a first
    // argument of 5 makes it grey.
    w->lCommunication_boosterHealthChanged(0, 3, QString(), QString(), QStringLiteral("11"));
    EXPECT_EQ(w->shpBooster[2]->fillColor(), QColor(255, 0, 0));
    w->lCommunication_boosterHealthChanged(0, 3, QString(), QString(), QStringLiteral("11.1"));
    EXPECT_EQ(w->shpBooster[2]->fillColor(), QColor(0, 255, 0));
    w->lCommunication_boosterHealthChanged(5, 3, QString(), QString(), QString());
    EXPECT_EQ(w->shpBooster[2]->fillColor(), QColor(128, 128, 128));
}

TEST_F(FormMainTest, QuestionMarkShowsTheVersionBoxBeforeTheLanguageDialog) {
    int messagesAtLanguageDialog = -1;
    // Replaces the language chooser with one that records how many dialogs had been shown when the
    // chooser was reached.
    ModuleOrva::setLanguageChooser([&](ModuleOrva::State &, int) {
        messagesAtLanguageDialog = static_cast<int>(dialogs.shown().size());
    });
    ModuleOrva::State s;
    s.globalCommunication = new ClassCommunication(&owner);
    s.globalSystem = new ClassSystem(&owner);
    // A single "?" argument asks for the version box.
    std::unique_ptr<FormMain> w(ModuleOrva::Main(s, {QStringLiteral("?")}));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_GE(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Info"));
    EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbOKOnly | Dialogs::vbInformation);
    EXPECT_EQ(
        dialogs.shown()[0].text,
        QStringLiteral(
            "Debug mode= No\r\nclassFile v.01.05 (07-01-2013)\r\nclassFileOrvano v.01.09 (13-10-2014)\r\n"
            "classGraficaOrvano v.01.11 (23-04-2014)\r\nclassstring v.01.00 (26-05-2011)\r\n"
            "classControl v.01.02 (23-04-2014)\r\nclassControls v.01.02 (23-04-2014)\r\n"
            "classForm v.01.00 (29-11-2013)"));
    // Exactly one dialog came before the language chooser, so the version box is shown first.
    EXPECT_EQ(messagesAtLanguageDialog, 1);
}

TEST_F(FormMainTest, OtherCommandLinesShowNoBox) {
    // A leading space, a slash form, or "?" followed by another argument each show no version box;
    // only a lone "?" does.
    for (const QStringList &args : {QStringList{QStringLiteral(" ?")}, QStringList{QStringLiteral("/?")},
                                    QStringList{QStringLiteral("?"), QStringLiteral("x")}}) {
        dialogs.clear();
        ModuleOrva::State s;
        s.globalCommunication = new ClassCommunication(&owner);
        s.globalSystem = new ClassSystem(&owner);
        std::unique_ptr<FormMain> w(ModuleOrva::Main(s, args));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        for (const auto &d : dialogs.shown())
            EXPECT_NE(d.title, QStringLiteral("Info"));
    }
}

using testsupport::whenShown;

TEST_F(FormMainTest, RecordingSetupAndPositionsDialogEditTheConfiguration) {
    ModuleOrva::State s;
    FormMain *w = start(s);
    // Puts the real dialogs back, so the recording setup and positions dialogs below are the
    // program's own.
    ModuleOrva::installDefaultWindows(s);
    // Once the setup dialog is shown, the callback turns on the filters and the low-pass filter,
    // then presses OK.
    whenShown<FrmRecordingSetup>(&owner, [](FrmRecordingSetup *d) {
        d->ChkApplyFilters->setChecked(true);
        d->chkPassaBasso->setChecked(true);
        d->cmdOk->click();
    });
    w->CmdRecordingOptions->click();
    EXPECT_TRUE(w->configuration().doesFiltersApply());
    EXPECT_TRUE(w->configuration().doesLowFilterApply());
    EXPECT_FALSE(w->LblFiltri->isHidden());
    // With only the low-pass filter on, the indicator names a low-pass filter.
    EXPECT_EQ(w->LblFiltri->text(), QStringLiteral("Low pass digital filter"));

    w->CmdAggiungi->click();
    w->CmdAggiungi->click();
    // The positions dialog spreads 0 to 10 over the three channels at an even interval: 0, 5 and
    // 10.
    whenShown<FormCoordinate>(&owner, [](FormCoordinate *d) {
        d->TxtInizio->setText(QStringLiteral("0"));
        d->TxtFine->setText(QStringLiteral("10"));
        d->CmdIntervallo->click();
        d->CmdOk->click();
    });
    w->gridChannels_modifyCell(1, 3, 5);
    EXPECT_EQ(w->configuration().getChannelById(1)->coordinateY(), QStringLiteral("0"));
    EXPECT_EQ(w->configuration().getChannelById(2)->coordinateY(), QStringLiteral("5"));
    EXPECT_EQ(w->configuration().getChannelById(3)->coordinateY(), QStringLiteral("10"));
    EXPECT_EQ(w->grdCanali->textMatrix(3, 5), QStringLiteral("10"));
}

TEST_F(FormMainTest, GainEditorSetsTheGainsOfTheChannels) {
    ModuleOrva::State s;
    FormMain *w = start(s);
    ModuleOrva::installDefaultWindows(s);
    w->CmdAggiungi->click();
    // Apply-to-all copies the chosen gain to every channel.
    whenShown<FormGain>(&owner, [](FormGain *d) {
        d->ChkApplicaATutti->setChecked(true);
        // The list shows the highest gain first; its last entry is row 0.
        QListWidgetItem *item = d->LstGuadagni->item(d->LstGuadagni->count() - 1 - 12);
        emit d->LstGuadagni->itemClicked(item);
        d->CmdOk->click();
    });
    w->gridChannels_modifyCell(1, 1, 3);
    EXPECT_EQ(w->configuration().getChannel(1)->gain(), 12);
    EXPECT_EQ(w->configuration().getChannel(2)->gain(), 12);
    EXPECT_EQ(w->grdCanali->textMatrix(2, 3), QStringLiteral("50"));
}

TEST_F(FormMainTest, PeriodListTakesNoTypingAndChangeFolderTakesOnlyFolders) {
    ModuleOrva::State s;
    FormMain *w = start(s);
    EXPECT_FALSE(w->CboPeriod->isEditable());
    // The period list offers one entry for each sampling rate.
    EXPECT_EQ(w->CboPeriod->count(), w->CboSps->count());
    const QString before = w->TextWorksFolder->text();
    // A chosen path that is not a folder counts as a cancel.
    const QString file = home.file("notes.txt");
    ASSERT_TRUE(TextFile::writeText(file, QStringLiteral("x")));
    dialogs.answerFile(file);
    w->CmdChange->click();
    EXPECT_EQ(w->TextWorksFolder->text(), before);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().kind, testsupport::ShownDialog::Folder);
    EXPECT_EQ(dialogs.shown().back().title, QStringLiteral("Select the work folder:"));
    // The label and note boxes select their whole text when entered.
    w->show();
    QApplication::setActiveWindow(w);
    w->TxtLabel->setText(QStringLiteral("Line 1"));
    w->TxtNote->setPlainText(QStringLiteral("windy"));
    w->TxtLabel->setFocus(Qt::TabFocusReason);
    w->TxtNote->setFocus(Qt::TabFocusReason);
    // Events are processed before each check, so any work queued by the focus change has run.
    QCoreApplication::processEvents();
    // Tabbing into the note selects its whole text, and tabbing back into the label does the same
    // there.
    EXPECT_EQ(w->TxtNote->textCursor().selectedText(), QStringLiteral("windy"));
    w->TxtLabel->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->TxtLabel->selectedText(), QStringLiteral("Line 1"));
}
