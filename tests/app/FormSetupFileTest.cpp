/*
 * Drives the file-settings dialog through its buttons and checks what reaches the shared program
 * state and the two settings files in a temporary program folder. Each test builds an Opened
 * fixture, which seeds the state, opens the dialog on the folder and reads files back. Message
 * boxes are captured instead of shown, so refusals and write errors are checked by their text and
 * buttons. Every test follows the same order: seed the state, open, edit the widgets, click, then
 * inspect the state, the files and the captured messages.
 */
#include "FormSetupFile.h"

#include "ClassCommunication.h"
#include "ModuleOrva.h"
#include "TestSupport.h"
#include "TextFile.h"
#include "WriteTargets.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Fixture shared by every test below. The constructor gives the state known values, so a test can
// tell whether OK copied the widgets back and whether Cancel or a refusal left the state alone.
// Members are destroyed in reverse order, so the dialog, which writes into the state on OK, goes
// before the state and the folder.
struct Opened {
    Opened() {
        state.settingSeg2Extension = QStringLiteral("dat");
        state.settingSegyExtension = QStringLiteral("sgy");
        state.settingSeg2AutomaticConversion = 1;
        state.settingSegyAutomaticConversion = 0;
        state.settingFileNameRequired = 1;
    }
    void open(int language = 0) {
        // Language 0 gives English captions and messages and 1 gives Italian ones, as the caption
        // and refusal tests show. The configuration name contains a comma, which the work file is
        // expected to hold as '^'.
        dialog.initialize(language, state, folder.path(), 1, QStringLiteral("Line, north"));
        dialog.show();
    }
    QString file(const QString &name) const {
        QString text;
        TextFile::readText(folder.file(name), text);
        return text;
    }
    testsupport::TempProgramFolder folder;
    // Records every message box the dialog raises; shown() lists them in order with their text and
    // buttons.
    testsupport::ScriptedDialogs dialogs;
    ModuleOrva::State state;
    FormSetupFile dialog;
};

TEST(FormSetupFile, ShowsTheSettings) {
    Opened s;
    s.open();
    EXPECT_EQ(s.dialog.TxtSeg2->text(), QStringLiteral("dat"));
    EXPECT_EQ(s.dialog.TxtSegy->text(), QStringLiteral("sgy"));
    // The integer flags set in the constructor map to check states, 1 to checked and 0 to
    // unchecked.
    EXPECT_TRUE(s.dialog.ChkAutomaticConversionSeg2->isChecked());
    EXPECT_FALSE(s.dialog.ChkAutomaticConversionSegY->isChecked());
    EXPECT_TRUE(s.dialog.chkFileNameRequired->isChecked());
}

TEST(FormSetupFile, OkStoresAndSavesBothFiles) {
    Opened s;
    s.open();
    s.dialog.TxtSeg2->setText(QStringLiteral("sg2"));
    s.dialog.TxtSegy->setText(QStringLiteral("segy"));
    s.dialog.ChkAutomaticConversionSeg2->setChecked(false);
    s.dialog.ChkAutomaticConversionSegY->setChecked(true);
    s.dialog.chkFileNameRequired->setChecked(false);
    // Command1 is the OK button: it stores the widgets into the state as text and 1/0 flags and
    // writes both settings files.
    s.dialog.Command1->click();
    EXPECT_EQ(s.dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(s.dialog.saved());
    EXPECT_EQ(s.state.settingSeg2Extension, QStringLiteral("sg2"));
    EXPECT_EQ(s.state.settingSegyExtension, QStringLiteral("segy"));
    EXPECT_EQ(s.state.settingSeg2AutomaticConversion, 0);
    EXPECT_EQ(s.state.settingSegyAutomaticConversion, 1);
    EXPECT_EQ(s.state.settingFileNameRequired, 0);
    const QString ini = s.file(QStringLiteral("orvano.ini"));
    // Each key is matched between CRLFs, so a partial line or a different line end fails the
    // check. The hide-disabled-channels line is not edited by this dialog but still appears, so
    // the whole settings file is written, not only the changed keys.
    EXPECT_TRUE(ini.contains(QStringLiteral("\r\nSEG2 Extension File=sg2\r\n")));
    EXPECT_TRUE(ini.contains(QStringLiteral("\r\nSEGY Automatic Conversion=1\r\n")));
    EXPECT_TRUE(ini.contains(QStringLiteral("\r\nFile name required=0\r\n")));
    EXPECT_TRUE(ini.contains(QStringLiteral("\r\nHide disabled channels=1\r\n")));
    // The name "Line, north" passed to initialize is written as "Line^ north": its comma becomes
    // '^'.
    EXPECT_EQ(s.file(QStringLiteral("work.ini")),
              QStringLiteral("Version=1.0\r\nConfiguration=Line^ north\r\n"));
    // A successful save raises no message box.
    EXPECT_TRUE(s.dialogs.shown().empty());
}

TEST(FormSetupFile, OkWithoutChangesStillWritesTheWorkFile) {
    Opened s;
    s.open();
    s.dialog.Command1->click();
    EXPECT_TRUE(QFile::exists(s.folder.file(QStringLiteral("work.ini"))));
    // Even with nothing changed, OK writes both files, and orvano.ini opens with its own version
    // line "1", unlike the "1.0" of work.ini.
    EXPECT_TRUE(s.file(QStringLiteral("orvano.ini")).startsWith(QStringLiteral("Version=1\r\n")));
}

TEST(FormSetupFile, EmptyExtensionsAreStoredEmpty) {
    Opened s;
    s.open();
    s.dialog.TxtSeg2->clear();
    s.dialog.TxtSegy->clear();
    // An empty extension is not refused; only the characters in the refused cases below are.
    s.dialog.Command1->click();
    EXPECT_EQ(s.state.settingSeg2Extension, QString());
    EXPECT_EQ(s.state.settingSegyExtension, QString());
}

// One refused input: the two extension texts, the language and the exact message expected in that
// language.
struct RefusedCase {
    const char *seg2;
    const char *segy;
    int language;
    const char *message;
};

// Lets gtest print a parameter in a failure message as the two texts and the language.
void PrintTo(const RefusedCase &c, std::ostream *os) {
    *os << '"' << c.seg2 << "\" \"" << c.segy << "\" language " << c.language;
}

class FormSetupFileRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(FormSetupFileRefused, NothingIsStoredAndTheDialogStaysOpen) {
    const RefusedCase &c = GetParam();
    Opened s;
    s.open(c.language);
    s.dialog.TxtSeg2->setText(QString::fromUtf8(c.seg2));
    s.dialog.TxtSegy->setText(QString::fromUtf8(c.segy));
    // These two changes let the test show that a refusal stores nothing at all, not just the
    // extensions.
    s.dialog.ChkAutomaticConversionSegY->setChecked(true);
    s.dialog.chkFileNameRequired->setChecked(false);
    s.dialog.Command1->click();
    // Exactly one critical message is shown, and the dialog stays visible so the text can be
    // corrected.
    ASSERT_EQ(s.dialogs.shown().size(), 1u);
    EXPECT_EQ(s.dialogs.shown()[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(s.dialogs.shown()[0].buttons, Dialogs::vbCritical);
    EXPECT_TRUE(s.dialog.isVisible());
    EXPECT_EQ(s.state.settingSeg2Extension, QStringLiteral("dat"));
    EXPECT_EQ(s.state.settingSegyExtension, QStringLiteral("sgy"));
    EXPECT_EQ(s.state.settingSegyAutomaticConversion, 0);
    EXPECT_EQ(s.state.settingFileNameRequired, 1);
    // No settings file exists, so the refusal comes before any write.
    EXPECT_FALSE(QFile::exists(s.folder.file(QStringLiteral("orvano.ini"))));
}

// A comma is refused in either field, even when the other field is empty; '/', '\' and '..' are
// refused in either field too. Language 1 gives the Italian text of the same message.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormSetupFileRefused,
    ::testing::Values(RefusedCase{"d,at", "sgy", 0, "The character ',' not allowed"},
                      RefusedCase{"dat", "sg,", 1, "Il carattere ',' non è permesso"},
                      RefusedCase{"", ",", 0, "The character ',' not allowed"},
                      RefusedCase{"../x", "sgy", 0, "The extension cannot contain '/', '\\' or '..'"},
                      RefusedCase{"dat", "a\\b", 1, "L'estensione non può contenere '/', '\\' o '..'"}));

TEST(FormSetupFile, AFileThatCannotBeWrittenIsReported) {
    Opened s;
    // A folder where the settings file should be: nothing can be written over it.
    ASSERT_TRUE(QDir(s.folder.path()).mkdir(QStringLiteral("orvano.ini")));
    s.open();
    s.dialog.TxtSeg2->setText(QStringLiteral("sg2"));
    s.dialog.Command1->click();
    // The directory in the file's place makes the write fail: saved() is false and the message
    // names the path with native separators. The state already holds sg2, so it is updated before
    // the write.
    EXPECT_FALSE(s.dialog.saved());
    ASSERT_EQ(s.dialogs.shown().size(), 1u);
    EXPECT_EQ(s.dialogs.shown()[0].text,
              QStringLiteral("The settings file could not be written.\r\n") +
                  QDir::toNativeSeparators(s.folder.file(QStringLiteral("orvano.ini"))));
    EXPECT_EQ(s.state.settingSeg2Extension, QStringLiteral("sg2"));
}

TEST(FormSetupFile, AReadOnlyWorkFileIsNamedAndKept) {
    Opened s;
    const QString work = s.folder.file(QStringLiteral("work.ini"));
    ASSERT_TRUE(TextFile::writeText(work, QStringLiteral("Version=1.0\r\nConfiguration=Old\r\n")));
    // A read-only work file, with the dialog then opened in Italian.
    ASSERT_TRUE(testsupport::WriteTargets::makeReadOnly(work));
    s.open(1);
    s.dialog.TxtSeg2->setText(QStringLiteral("sg2"));
    s.dialog.Command1->click();
    EXPECT_FALSE(s.dialog.saved());
    ASSERT_EQ(s.dialogs.shown().size(), 1u);
    EXPECT_EQ(s.dialogs.shown()[0].text,
              QStringLiteral("Impossibile scrivere il file delle impostazioni.\r\n") +
                  QDir::toNativeSeparators(work));
    // The read-only file keeps its old content while orvano.ini is still written, so one failed
    // write does not stop the other.
    EXPECT_EQ(s.file(QStringLiteral("work.ini")), QStringLiteral("Version=1.0\r\nConfiguration=Old\r\n"));
    EXPECT_TRUE(s.file(QStringLiteral("orvano.ini")).contains(QStringLiteral("SEG2 Extension File=sg2\r\n")))
        << "the other file is written";
    // Restores write access, so no read-only file is left in the temporary folder.
    testsupport::WriteTargets::makeWritable(work);
}

TEST(FormSetupFile, CancelChangesNothing) {
    Opened s;
    s.open();
    s.dialog.TxtSeg2->setText(QStringLiteral("xyz"));
    s.dialog.chkFileNameRequired->setChecked(false);
    // Command2 is Cancel: the dialog is rejected, the edits are dropped and no settings file is
    // created.
    s.dialog.Command2->click();
    EXPECT_EQ(s.dialog.result(), QDialog::Rejected);
    EXPECT_EQ(s.state.settingSeg2Extension, QStringLiteral("dat"));
    EXPECT_EQ(s.state.settingFileNameRequired, 1);
    EXPECT_FALSE(QFile::exists(s.folder.file(QStringLiteral("orvano.ini"))));
}

TEST(FormSetupFile, Captions) {
    {
        // Inner scope, so the English dialog and its folder are gone before the Italian one opens.
        Opened s;
        s.open(0);
        EXPECT_EQ(s.dialog.windowTitle(), QStringLiteral("Setup File"));
        EXPECT_EQ(s.dialog.ChkAutomaticConversionSegY->text(), QStringLiteral("Automatic Conversion"));
    }
    Opened s;
    s.open(1);
    EXPECT_EQ(s.dialog.windowTitle(), QStringLiteral("Impostazioni file"));
    EXPECT_EQ(s.dialog.chkFileNameRequired->text(), QStringLiteral("Chiedi il nome del file da salvare"));
    EXPECT_EQ(s.dialog.Frame1->title(), QStringLiteral("File SEG2"));
    EXPECT_EQ(s.dialog.Frame2->title(), QStringLiteral("File SEGY"));
    EXPECT_EQ(s.dialog.Label6->text(), QStringLiteral("Estensione:"));
    EXPECT_EQ(s.dialog.Label7->text(), QStringLiteral("Estensione:"));
    EXPECT_EQ(s.dialog.ChkAutomaticConversionSeg2->text(), QStringLiteral("Conversione automatica"));
    EXPECT_EQ(s.dialog.ChkAutomaticConversionSegY->text(), QStringLiteral("Conversione automatica"));
    EXPECT_EQ(s.dialog.Command2->text(), QStringLiteral("Annulla"));
}

} // namespace

// The state's stored link says serial port 2, while the communication object in use has been
// switched to TCP/IP. The written file must follow the object.
TEST(FormSetupFile, OkSavesTheLinkInUseNotTheOneOfTheStart) {
    Opened s;
    ClassCommunication link;
    s.state.globalCommunication = &link;
    s.state.link.communicationPortType = 0; // the start used the serial port
    s.state.link.serialPortNumber = 2;
    link.setCommunicationPortType(1); // the instrument setup has switched to the network since
    link.setWinsockRemoteHost(QStringLiteral("10.0.0.7"));
    link.setWinsockRemotePort(QStringLiteral("10001"));
    s.open();
    s.dialog.Command1->click();
    const QString ini = s.file(QStringLiteral("orvano.ini"));
    EXPECT_TRUE(ini.contains(QStringLiteral("Communication port=TCP/IP\r\n"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("Remote Host=10.0.0.7\r\n")));
    // Cleared because link, declared after s, is destroyed first; otherwise the state would point
    // at a destroyed object while s is torn down.
    s.state.globalCommunication = nullptr;
}
