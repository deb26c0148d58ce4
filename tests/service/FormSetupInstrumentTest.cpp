/*
 * Tests the instrument setup dialog: how it loads the link and sound settings into its controls
 * and applies them on OK, the commands it runs against the instrument (channel and booster ID
 * programming, auto offset calibration), and the module ID change and help windows it opens. Bench
 * gives the dialog an InstrumentSetupContext whose saveSettings and calibrateOffset callbacks
 * record or run what the dialog asks for. ScriptedDialogs answers each message, input and file box
 * in order and records what was shown. Tests against the simulator run in runUntilNotHeldUp
 * passes, with timing checks kept apart from what holds in every pass.
 */
#include "FormSetupInstrument.h"

#include "ClassCommunication.h"
#include "DialogService.h"
#include "FormHelpCommport.h"
#include "FormModificaId.h"
#include "HeldUpPasses.h"
#include "LinkBench.h"
#include "ModuleAcquisition.h"
#include "SoundPlayer.h"
#include "TestSupport.h"
#include "WhenShown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <gtest/gtest.h>
#include <optional>

namespace {

struct Bench : LinkBench {
    Bench() {
        // Installs the recording sound player for the bench's lifetime; the destructor removes it
        // before the player is destroyed with the bench.
        SoundPlayer::install(&player);
        // Starting settings: arm buzzer on, PC sound index 2 (shown as File), an audio file, and
        // automatic COM search off; the load test checks each control against these.
        settings.headUnitArmBuzzer = 1;
        settings.soundOfThePc = 2;
        settings.audioFile = QStringLiteral("/sounds/arm.wav");
        settings.automaticComSearch = 0;
    }
    ~Bench() { SoundPlayer::install(nullptr); }
    void open(int language = 0) {
        InstrumentSetupContext context;
        context.communication = &link;
        context.system = &system;
        context.settings = settings;
        context.serialControl = &serial;
        // Keeps what OK saves and the link's port type at that moment, which shows the link
        // changed before the save; it returns unwritten as the files the save could not write.
        context.saveSettings = [this](const InstrumentSettings &s) {
            saved = s;
            savedLinkPortType = link.communicationPortType();
            return unwritten;
        };
        // Runs the module offset calibration over this bench's link and system.
        context.calibrateOffset = [this] {
            return ModuleAcquisition::calibrateChannelsOffset(link, system, false);
        };
        dialog.initialize(language, std::move(context));
        dialog.show();
    }
    // Makes the system look recognised: a head unit version and one module, ID 1, whose version is
    // also the first channel version; auto offset refuses without this.
    void recognised(const QString &firstModuleVersion) {
        system.setMasterVersion(QStringLiteral("02.20"));
        auto module = std::make_shared<classChannelOrvano>();
        module->setId(1);
        module->setChannelVersion(firstModuleVersion);
        system.channels().push_back(module);
        system.setFirstChannelVersion(firstModuleVersion);
    }
    const testsupport::ShownDialog &lastBox() const { return dialogs.shown().back(); }

    testsupport::ScriptedDialogs dialogs;
    testsupport::TempProgramFolder folder;
    NullSoundPlayer player;
    QSerialPort serial;
    InstrumentSettings settings;
    std::optional<InstrumentSettings> saved;
    int savedLinkPortType = 0;
    QStringList unwritten; // what the save reports as not written
    // Parent object for the whenShown hooks that handle sub-windows.
    QObject owner;
    // Declared last, so it is destroyed first, before the members its context points to.
    FormSetupInstrument dialog;
};

TEST(FormSetupInstrument, LoadShowsTheLinkAndTheSettings) {
    Bench b;
    b.link.setCommunicationPortType(ClassCommunication::portSerial);
    b.link.setSerialPortNumber(12);
    b.link.setWinsockRemoteHost(QStringLiteral("10.0.0.7"));
    b.link.setWinsockRemotePort(QStringLiteral("4001"));
    b.open();
    EXPECT_EQ(b.dialog.windowTitle(), QStringLiteral("Instrument setup"));
    // Sixteen serial entries, Com1 to Com16, then TCP/IP at index 16.
    ASSERT_EQ(b.dialog.CboSerial->count(), 17);
    EXPECT_EQ(b.dialog.CboSerial->itemText(0), QStringLiteral("Com1"));
    EXPECT_EQ(b.dialog.CboSerial->itemText(15), QStringLiteral("Com16"));
    EXPECT_EQ(b.dialog.CboSerial->itemText(16), QStringLiteral("TCP/IP"));
    // Port number 12 selects the entry at index 11.
    EXPECT_EQ(b.dialog.CboSerial->currentText(), QStringLiteral("Com12"));
    // With a serial port selected, the TCP/IP frame, the address field and the default button are
    // disabled, yet the stored address and port still show.
    EXPECT_FALSE(b.dialog.FrameTcpIp->isEnabled());
    EXPECT_FALSE(b.dialog.TxtIp->isEnabled());
    EXPECT_FALSE(b.dialog.CmdDefault->isEnabled());
    EXPECT_EQ(b.dialog.TxtIp->text(), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(b.dialog.TxtPort->text(), QStringLiteral("4001"));
    EXPECT_EQ(b.dialog.CboSuono->count(), 3);
    EXPECT_EQ(b.dialog.CboSuono->itemText(0), QStringLiteral("None"));
    EXPECT_EQ(b.dialog.CboSuono->itemText(1), QStringLiteral("Beep"));
    EXPECT_EQ(b.dialog.CboSuono->currentText(), QStringLiteral("File"));
    EXPECT_TRUE(b.dialog.ChkBeepEnabled->isChecked());
    EXPECT_FALSE(b.dialog.ChkRicercaAutomatica->isChecked());
    EXPECT_EQ(b.dialog.waveFile(), QStringLiteral("/sounds/arm.wav"));

    // Choosing index 16 enables the TCP/IP controls at once.
    b.dialog.CboSerial->setCurrentIndex(16);
    EXPECT_TRUE(b.dialog.FrameTcpIp->isEnabled());
    EXPECT_TRUE(b.dialog.TxtPort->isEnabled());
    EXPECT_TRUE(b.dialog.Label2->isEnabled());
    b.dialog.done(QDialog::Rejected);
}

TEST(FormSetupInstrument, ItalianCaptions) {
    Bench b;
    b.open(1);
    EXPECT_EQ(b.dialog.windowTitle(), QStringLiteral("Impostazioni strumento"));
    EXPECT_EQ(b.dialog.Frame1->title(), QStringLiteral("Impostazioni comunicazione"));
    EXPECT_EQ(
        b.dialog.Label1->text(),
        QStringLiteral("Attenzione! Usare questa funzione quando è connesso un solo modulo alla volta"));
    EXPECT_EQ(
        b.dialog.ChkBeepEnabled->text().replace(QLatin1Char('\n'),
                                                QLatin1Char(' ')), // two lines where it wraps
        QStringLiteral("Abilta la segnalazione sonora sull'unità di testa quando i canali sono armati"));
    EXPECT_EQ(b.dialog.CmdHelp->text(), QStringLiteral("Problemi di connessione?"));
    EXPECT_EQ(b.dialog.CmdAnnulla->text(), QStringLiteral("Annulla"));
    EXPECT_EQ(b.dialog.CboSuono->itemText(1), QStringLiteral("Sistema"));
    b.dialog.done(QDialog::Rejected);
}

TEST(FormSetupInstrument, TheRedWarningsShowTheirWholeSentences) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        Bench b;
        b.open(language);
        // Each warning is checked against the button placed below it.
        for (auto [warning, button] : {std::pair{b.dialog.Label1, b.dialog.CmdSetID},
                                       std::pair{b.dialog.Label6, b.dialog.cmdSetBoosterId}}) {
            SCOPED_TRACE(warning->text().toStdString());
            EXPECT_TRUE(warning->text().endsWith(language == 1 ? QStringLiteral(" alla volta")
                                                               : QStringLiteral(" at a time")));
            // heightForWidth gives the height the wrapped text needs at the label's width, which
            // must fit the label.
            EXPECT_LE(warning->heightForWidth(warning->width()), warning->height())
                << "more lines than the label is high";
            // No single word is wider than the label's contents, so wrapping never splits a word.
            for (const QString &word : warning->text().split(QLatin1Char(' ')))
                EXPECT_LE(warning->fontMetrics().horizontalAdvance(word), warning->contentsRect().width());
            EXPECT_LT(warning->geometry().bottom(), button->y()) << "over the button below it";
            // The font may not shrink below 7 points to make the text fit.
            EXPECT_GE(warning->font().pointSizeF(), 7.0);
        }
        b.dialog.done(QDialog::Rejected);
    }
}

TEST(FormSetupInstrument, OkAppliesTheLinkAndSavesTheSettings) {
    Bench b;
    b.link.setCommunicationPortType(ClassCommunication::portSerial);
    b.link.setSerialPortNumber(17); // no entry carries it: "Com1"
    b.open();
    EXPECT_EQ(b.dialog.CboSerial->currentText(), QStringLiteral("Com1"));
    b.dialog.CboSerial->setCurrentIndex(16);
    b.dialog.TxtIp->setText(QStringLiteral("192.168.0.50"));
    b.dialog.TxtPort->setText(QStringLiteral("10002"));
    b.dialog.ChkBeepEnabled->setChecked(false);
    // Index 1 is Beep, saved as soundOfThePc 1.
    b.dialog.CboSuono->setCurrentIndex(1);
    b.dialog.ChkRicercaAutomatica->setChecked(true);
    b.dialog.CmdOk->click();
    EXPECT_EQ(b.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(b.link.communicationPortType(), ClassCommunication::portTcpIp);
    EXPECT_EQ(b.link.winsockRemoteHost(), QStringLiteral("192.168.0.50"));
    EXPECT_EQ(b.link.winsockRemotePort(), QStringLiteral("10002"));
    ASSERT_TRUE(b.saved.has_value());
    // The link already used TCP/IP when the save ran.
    EXPECT_EQ(b.savedLinkPortType, ClassCommunication::portTcpIp);
    EXPECT_EQ(b.saved->headUnitArmBuzzer, 0);
    EXPECT_EQ(b.saved->soundOfThePc, 1);
    // The audio file is saved unchanged because none was chosen.
    EXPECT_EQ(b.saved->audioFile, QStringLiteral("/sounds/arm.wav"));
    EXPECT_EQ(b.saved->automaticComSearch, 1);
    // No box is shown because the save reported nothing unwritten.
    EXPECT_TRUE(b.dialogs.shown().empty());
}

TEST(FormSetupInstrument, OkNamesTheSettingsFilesThatCouldNotBeWritten) {
    for (int language : {0, 1}) {
        Bench b;
        b.unwritten = {b.folder.file(QStringLiteral("orvano.ini")),
                       b.folder.file(QStringLiteral("work.ini"))};
        b.open(language);
        b.dialog.TxtIp->setText(QStringLiteral("192.168.0.50"));
        b.dialog.TxtPort->setText(QStringLiteral("10002"));
        b.dialog.CmdOk->click();
        // OK still accepts when files were not written.
        EXPECT_EQ(b.dialog.result(), QDialog::Accepted);
        ASSERT_TRUE(b.saved.has_value()) << "the settings stay for this run";
        ASSERT_EQ(b.dialogs.shown().size(), 1u) << b.dialogs.messageTexts().join(" | ").toStdString();
        // The box gives the sentence and then each unwritten file with native separators, with
        // CRLF between lines.
        EXPECT_EQ(b.lastBox().text,
                  (language == 1 ? QStringLiteral("Impossibile scrivere il file delle impostazioni.")
                                 : QStringLiteral("The settings file could not be written.")) +
                      QStringLiteral("\r\n") + QDir::toNativeSeparators(b.unwritten[0]) +
                      QStringLiteral("\r\n") + QDir::toNativeSeparators(b.unwritten[1]));
    }
}

TEST(FormSetupInstrument, SerialPortChoiceAndABadRemotePort) {
    Bench b;
    b.open();
    // Index 4 is Com5, applied as serial port number 5.
    b.dialog.CboSerial->setCurrentIndex(4);
    // The texts reach the link for a serial port too; letters are no port.
    b.dialog.TxtIp->setText(QStringLiteral("instrument.local"));
    b.dialog.TxtPort->setText(QStringLiteral("abc"));
    b.dialog.CmdOk->click();
    ASSERT_EQ(b.dialogs.shown().size(), 1u);
    // A port that is not a number brings this box and sets the remote port to 10001, while the
    // host is taken as typed.
    EXPECT_EQ(b.lastBox().text, QStringLiteral("Remote Port error. It'll set to default."));
    EXPECT_EQ(b.lastBox().title, QStringLiteral("Error"));
    EXPECT_EQ(b.lastBox().buttons, Dialogs::vbExclamation);
    EXPECT_EQ(b.link.communicationPortType(), ClassCommunication::portSerial);
    EXPECT_EQ(b.link.serialPortNumber(), 5);
    EXPECT_EQ(b.link.winsockRemotePort(), QStringLiteral("10001"));
    EXPECT_EQ(b.link.winsockRemoteHost(), QStringLiteral("instrument.local"));
    EXPECT_TRUE(b.saved.has_value());
}

TEST(FormSetupInstrument, DefaultStaysInTheLinkAfterCancel) {
    Bench b;
    b.open();
    b.dialog.CboSerial->setCurrentIndex(16);
    // Default writes the default host and port 10001 into the fields and, as the checks after
    // Cancel show, into the link too.
    b.dialog.CmdDefault->click();
    EXPECT_EQ(b.dialog.TxtIp->text(), ClassCommunication::defaultRemoteHost());
    EXPECT_EQ(b.dialog.TxtPort->text(), QStringLiteral("10001"));
    b.dialog.CmdAnnulla->click();
    EXPECT_EQ(b.dialog.result(), QDialog::Rejected);
    EXPECT_EQ(b.link.winsockRemoteHost(), ClassCommunication::defaultRemoteHost());
    EXPECT_EQ(b.link.winsockRemotePort(), QStringLiteral("10001"));
    EXPECT_FALSE(b.saved.has_value());
}

TEST(FormSetupInstrument, WaveFileChooserPlayAndStop) {
    Bench b;
    b.open();
    b.dialogs.answerFile(QString()); // cancelled: the old file stays
    b.dialog.CmdSelezioneFile->click();
    EXPECT_EQ(b.dialog.waveFile(), QStringLiteral("/sounds/arm.wav"));
    const testsupport::ShownDialog &chooser = b.lastBox();
    EXPECT_EQ(chooser.kind, testsupport::ShownDialog::OpenFile);
    EXPECT_EQ(chooser.title, QStringLiteral("Select a file"));
    b.dialogs.answerFile(QStringLiteral("/sounds/new.wav"));
    b.dialog.CmdSelezioneFile->click();
    EXPECT_EQ(b.dialog.waveFile(), QStringLiteral("/sounds/new.wav"));

    // Test plays the chosen file while the sound index is File.
    b.dialog.CmdProva->click();
    EXPECT_TRUE(b.player.isPlaying());
    EXPECT_EQ(b.player.file(), QStringLiteral("/sounds/new.wav"));
    b.dialog.CmdStop->click();
    EXPECT_FALSE(b.player.isPlaying());
    // With Beep selected, Test gives one beep.
    b.dialog.CboSuono->setCurrentIndex(1);
    b.dialog.CmdProva->click();
    EXPECT_EQ(b.player.beeps(), 1);
    // With None selected, Test neither plays nor beeps: plays stays 1 from the file and beeps
    // stays 1.
    b.dialog.CboSuono->setCurrentIndex(0);
    b.dialog.CmdProva->click();
    EXPECT_EQ(b.player.plays(), 1);
    EXPECT_EQ(b.player.beeps(), 1);

    // The new file reaches the settings only on OK.
    b.dialog.CmdAnnulla->click();
    EXPECT_FALSE(b.saved.has_value());
    // The dialog's settings still hold the first file after Cancel.
    EXPECT_EQ(b.dialog.settings().audioFile, QStringLiteral("/sounds/arm.wav"));
}

// The frame of the command `letters` among those the simulator logged; empty when none came.
QByteArray loggedFrame(const testsupport::SimulatorLauncher &sim, const char *letters) {
    // One character comes before the two command letters, so mid(1, 2) picks out the letters.
    for (const QByteArray &frame : sim.loggedFrames())
        if (frame.mid(1, 2) == letters)
            return frame;
    return {};
}

// Which boxes come, and in which order, depends on the head unit answering in
// time (a prompt comes again after an exchange that timed out): checks on that
// are timing checks. What each box says, and the bytes of each frame sent, hold
// in every pass.
TEST(FormSetupInstrument, ChannelIdLoopProgramsEachModuleAndRefusesIdsBeyondOneByte) {
    testsupport::runUntilNotHeldUp(kAnswersInTimeMs, [] {
        Bench b;
        ASSERT_TRUE(b.startSimulator(simulatorArguments({"--modules", "9:03.10"})))
            << b.sim.errorText().toStdString();
        b.open();
        // Answers in the order the boxes come; the queue of messages is shared.
        b.dialogs.answerInput(QStringLiteral("5"));
        b.dialogs.answerMessage(Dialogs::vbOK); // confirmation
        b.dialogs.answerMessage(Dialogs::vbOK); // "Ok"
        b.dialogs.answerInput(QStringLiteral("300"));
        b.dialogs.answerMessage(Dialogs::vbOK); // range
        b.dialogs.answerInput(QStringLiteral("0"));
        b.dialogs.answerMessage(Dialogs::vbOK); // range
        b.dialogs.answerInput(QStringLiteral("6.7"));
        b.dialogs.answerMessage(Dialogs::vbCancel); // not confirmed: the loop ends
        // Should an exchange fail and the boxes come otherwise, the prompt is
        // cancelled once the answers above are used up: the loop never runs on
        // the boxes' default answers.
        b.dialogs.answerInput(std::nullopt);
        b.dialog.CmdSetID->click();

        const auto &shown = b.dialogs.shown();
        // The first two boxes come before anything is sent.
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown[0].kind, testsupport::ShownDialog::Input);
        EXPECT_EQ(shown[0].text, QStringLiteral("Insert channel identifier:"));
        EXPECT_EQ(shown[0].title, QStringLiteral("Setup ID"));
        EXPECT_EQ(shown[0].defaultText, QStringLiteral("1"));
        EXPECT_EQ(shown[1].text, QStringLiteral("Connect to serial port only the channel 5"));
        EXPECT_EQ(shown[1].title, QStringLiteral("Channel ID Setup"));
        EXPECT_EQ(shown[1].buttons, Dialogs::vbOKCancel | Dialogs::vbExclamation);
        // Every box says what it says whatever the timing.
        for (const testsupport::ShownDialog &box : shown) {
            if (box.kind == testsupport::ShownDialog::Input) {
                EXPECT_EQ(box.text, QStringLiteral("Insert channel identifier:"));
                EXPECT_EQ(box.title, QStringLiteral("Setup ID"));
            } else if (box.text.startsWith(QStringLiteral("ID number"))) {
                EXPECT_EQ(box.text, QStringLiteral("ID number error.\r\nThe range must be 1-255."));
                EXPECT_EQ(box.title, QStringLiteral("Channel ID Setup"));
                EXPECT_EQ(box.buttons, Dialogs::vbExclamation);
            } else if (box.text == QStringLiteral("Ok")) {
                EXPECT_EQ(box.title, QStringLiteral("Channel ID Setup"));
                EXPECT_EQ(box.buttons, Dialogs::vbInformation);
            }
        }
        // An ID goes out as one byte, with the command's fixed bytes; only IDs
        // typed and in range are sent (which of them depends on the boxes' order).
        for (const QByteArray &frame : b.sim.loggedFrames()) {
            if (frame.mid(1, 2) != "ID")
                continue;
            // Byte 3 holds the ID; the rest must match the fixed frame.
            EXPECT_EQ(frame.left(3) + frame.mid(4), QByteArray("$ID\x0B\x16\x21\r", 7));
            EXPECT_TRUE(frame.at(3) == 5 || frame.at(3) == 6) << int(frame.at(3));
        }

        testsupport::TimingChecks timing;
        // Nine boxes in a pass on time: input 5, confirmation, Ok, input 300, range error, input
        // 0, range error, input 6.7, confirmation for 6.
        ASSERT_EQ(shown.size(), 9u);
        EXPECT_EQ(shown[2].text, QStringLiteral("Ok"));
        // After a success the prompt proposes the ID just set.
        EXPECT_EQ(shown[3].defaultText, QStringLiteral("5"));
        for (int i : {4, 6})
            EXPECT_TRUE(shown[i].text.startsWith(QStringLiteral("ID number"))) << i;
        // A refused ID keeps the last proposal.
        EXPECT_EQ(shown[5].defaultText, QStringLiteral("5"));
        EXPECT_EQ(shown[8].text, QStringLiteral("Connect to serial port only the channel 6"));
        // Nothing beyond the first ID reached the wire.
        EXPECT_EQ(b.sim.loggedCommands(), (QStringList{"MV", "ON", "ID"}));
        EXPECT_EQ(loggedFrame(b.sim, "ID"), QByteArray("$ID\x05\x0B\x16\x21\r", 8));
        QString version;
        bool beginning = false;
        // Module 9 now answers at ID 5.
        EXPECT_EQ(b.link.getChannelVersion(5, version, beginning), 0);
        b.dialog.done(QDialog::Rejected);
    });
}

TEST(FormSetupInstrument, ChannelIdWithASilentHeadUnitGoesBackToThePrompt) {
    Bench b;
    b.pointAtNothing();
    b.open();
    // ID 3 is confirmed but the head unit never answers, so the prompt comes back proposing 3, and
    // the empty answer ends the loop.
    b.dialogs.answerInput(QStringLiteral("3"));
    b.dialogs.answerMessage(Dialogs::vbOK);
    b.dialogs.answerInput(QString());
    b.dialog.CmdSetID->click();
    // Three boxes: the prompt, the confirmation and the prompt again.
    ASSERT_EQ(b.dialogs.shown().size(), 3u);
    EXPECT_EQ(b.dialogs.shown()[2].kind, testsupport::ShownDialog::Input);
    EXPECT_EQ(b.dialogs.shown()[2].defaultText, QStringLiteral("3"));
    b.dialog.done(QDialog::Rejected);
}

TEST(FormSetupInstrument, ChannelIdNotAcknowledgedShowsError) {
    // Whether the error box comes depends on the head unit's power-on answer
    // coming in time (else the prompt comes again); what it says does not.
    testsupport::runUntilNotHeldUp(kAnswersInTimeMs, [] {
        Bench b;
        // The simulator alters its answer to ID, so the dialog gets no valid acknowledgement.
        ASSERT_TRUE(b.startSimulator(simulatorArguments({"--modules", "2:03.10", "--fault", "corrupt@ID"})))
            << b.sim.errorText().toStdString();
        // The head unit version is set before opening; the check that no MV was sent relies on it.
        b.system.setMasterVersion(QStringLiteral("02.20"));
        b.open(1);
        b.dialogs.answerInput(QStringLiteral("4"));
        b.dialogs.answerMessage(Dialogs::vbOK);
        b.dialogs.answerInput(std::nullopt);
        b.dialog.CmdSetID->click();
        const auto &shown = b.dialogs.shown();
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown[1].text, QStringLiteral("Connettere alla porta seriale solo il canale 4"));
        // Connected already: no version question.
        EXPECT_FALSE(b.sim.loggedCommands().contains(QStringLiteral("MV")));
        // Four boxes on time: input 4, the confirmation, the error and the cancelled prompt.
        if (shown.size() == 4u) {
            EXPECT_EQ(shown[2].text, QStringLiteral("Errore"));
            EXPECT_EQ(shown[2].title, QStringLiteral("Impostazione identificativo canale"));
            EXPECT_EQ(shown[2].buttons, Dialogs::vbExclamation);
        }
        TIMING_CHECK(EXPECT_EQ(shown.size(), 4u));
        TIMING_CHECK(EXPECT_EQ(b.sim.loggedCommands(), (QStringList{"ON", "ID"})));
        b.dialog.done(QDialog::Rejected);
    });
}

TEST(FormSetupInstrument, BoosterIdRangeAndProgramming) {
    // The refusals come before anything is sent: the first seven boxes hold in
    // every pass. The programming's box comes only when the head unit's
    // preparation answered in time (a late one ends the command without a
    // message): that box, what it says and the commands sent are timing checks.
    testsupport::runUntilNotHeldUp(kAnswersInTimeMs, [] {
        Bench b;
        ASSERT_TRUE(b.startSimulator(simulatorArguments({"--boosters", "1"})))
            << b.sim.errorText().toStdString();
        b.open();
        // An empty answer shows only the prompt and sends nothing; clear then empties the record
        // of shown boxes.
        b.dialogs.answerInput(QString()); // empty: nothing sent
        b.dialog.cmdSetBoosterId->click();
        EXPECT_EQ(b.dialogs.shown().size(), 1u);
        EXPECT_TRUE(b.sim.loggedCommands().isEmpty());
        b.dialogs.clear();

        // 0 and 9 lie outside 1-8 and x is no number; each brings the range box and a new prompt.
        for (const char *bad : {"0", "9", "x"})
            b.dialogs.answerInput(QString::fromLatin1(bad));
        // 2.9 is taken as booster ID 2, which the BD frame and the version question below use.
        b.dialogs.answerInput(QStringLiteral("2.9"));
        b.dialog.cmdSetBoosterId->click();
        const auto &shown = b.dialogs.shown();
        ASSERT_GE(shown.size(), 7u);
        EXPECT_LE(shown.size(), 8u);
        EXPECT_EQ(shown[0].text, QStringLiteral("Set the new ID:"));
        EXPECT_EQ(shown[0].title, QStringLiteral("Booster"));
        // The booster prompt proposes nothing.
        EXPECT_EQ(shown[0].defaultText, QString());
        for (int i : {1, 3, 5}) {
            EXPECT_EQ(shown[i].text, QStringLiteral("ID number error.\r\nThe range must be 1-8.")) << i;
            EXPECT_EQ(shown[i].title, QStringLiteral("Set booster ID"));
        }
        for (int i : {2, 4, 6}) {
            EXPECT_EQ(shown[i].kind, testsupport::ShownDialog::Input) << i;
            EXPECT_EQ(shown[i].text, QStringLiteral("Set the new ID:")) << i;
        }
        if (shown.size() > 7u)
            EXPECT_EQ(shown[7].title, QStringLiteral("Set booster ID"));
        const QByteArray bdFrame = loggedFrame(b.sim, "BD");
        // An empty frame means no BD reached the simulator in this pass.
        if (!bdFrame.isEmpty())
            EXPECT_EQ(bdFrame, QByteArray("$BD\x00\x02\x00\x00\r", 8));
        testsupport::TimingChecks timing;
        ASSERT_EQ(shown.size(), 8u);
        EXPECT_EQ(shown[7].text, QStringLiteral("Ok"));
        EXPECT_EQ(b.sim.loggedCommands(), (QStringList{"MV", "ON", "BD"}));
        QString version;
        // A booster now answers at ID 2.
        EXPECT_EQ(b.link.getBoosterVersion(2, version), 0);
        b.dialog.done(QDialog::Rejected);
    });
}

TEST(FormSetupInstrument, AutoOffsetMessages) {
    // The calibration's outcome depends on the answers coming in time; the
    // refusal, the box's title and the port closed on OK do not.
    testsupport::runUntilNotHeldUp(kAnswersInTimeMs, [] {
        Bench b;
        ASSERT_TRUE(b.startSimulator(simulatorArguments({"--modules", "1:03.10", "--pty"})))
            << b.sim.errorText().toStdString();
        // The main window's serial port, open: OK closes it.
        b.serial.setPortName(b.sim.ptyPath());
        ASSERT_TRUE(b.serial.open(QIODevice::ReadWrite));
        b.open();

        // No recognised instrument: refused, nothing sent.
        b.dialog.cmdAutoOffset->click();
        EXPECT_EQ(b.lastBox().text, QStringLiteral("Function not supported."));
        EXPECT_EQ(b.lastBox().title, Dialogs::applicationTitle());
        EXPECT_EQ(b.lastBox().buttons, Dialogs::vbExclamation);
        EXPECT_TRUE(b.sim.loggedCommands().isEmpty());

        // Once recognised, with a module at 03.10, the calibration runs.
        b.recognised(QStringLiteral("03.10"));
        b.dialog.cmdAutoOffset->click();
        EXPECT_EQ(b.lastBox().title, QStringLiteral("Auto offset calibration"));
        EXPECT_TRUE(b.dialog.isVisible());
        {
            testsupport::TimingChecks timing;
            EXPECT_EQ(b.lastBox().text, QStringLiteral("Ok."));
            EXPECT_EQ(b.lastBox().buttons, Dialogs::vbInformation);
            // The calibration sends these seven commands, in this order.
            EXPECT_EQ(b.sim.loggedCommands(), (QStringList{"ON", "AO", "VE", "SM", "RS", "BO", "OF"}));
        }

        b.dialog.CmdOk->click();
        // OK closes the serial port given as serialControl.
        EXPECT_FALSE(b.serial.isOpen());
    });
}

TEST(FormSetupInstrument, AutoOffsetFailureCodes) {
    Bench b;
    b.pointAtNothing();
    b.recognised(QStringLiteral("03.10"));
    b.open(1);
    b.dialog.cmdAutoOffset->click();
    // With nothing answering, the calibration reports code 1, shown in Italian in a critical box.
    EXPECT_EQ(b.lastBox().text, QStringLiteral("Errore: Codice 1"));
    EXPECT_EQ(b.lastBox().title, QStringLiteral("Calibrazione auto offset"));
    EXPECT_EQ(b.lastBox().buttons, Dialogs::vbCritical);
    b.dialog.done(QDialog::Rejected);
}

TEST(FormSetupInstrument, OpensTheModuleIdChangeAndTheHelpInItsLanguage) {
    Bench b;
    b.open(1);
    QString changeTitle;
    // The handler runs when a FormModificaId appears; it reads the title and cancels, so the modal
    // call returns.
    testsupport::whenShown<FormModificaId>(&b.owner, [&](FormModificaId *d) {
        changeTitle = d->windowTitle();
        d->CommandAnnulla->click();
    });
    b.dialog.CmdChangeID->click();
    EXPECT_EQ(changeTitle, QStringLiteral("Modifica ID"));
    QString helpTitle;
    // Likewise for the help window, closed with its Fine button.
    testsupport::whenShown<FormHelpCommport>(&b.owner, [&](FormHelpCommport *d) {
        helpTitle = d->windowTitle();
        d->CmdFine->click();
    });
    b.dialog.CmdHelp->click();
    EXPECT_EQ(helpTitle, QStringLiteral("Aiuto per le impostazioni dello strumento"));
    b.dialog.done(QDialog::Rejected);
}

} // namespace
