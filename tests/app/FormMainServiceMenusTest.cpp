// The main window's entries for the instrument setup, the diagnostic bench and
// the program update.
#include "AppWindows.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassSystem.h"
#include "FormMain.h"
#include "FormMainFixture.h"
#include "FormSetupInstrument.h"
#include "HttpFixture.h"
#include "MinisignKeys.h"
#include "ModuleOrva.h"
#include "ModuleSeriale.h"
#include "ModuleUpdate.h"
#include "StartUp.h"
#include "TestSupport.h"
#include "TextFile.h"
#include "WhenShown.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Resets the update environment after the base cleanup and reads files of the temporary program
// folder.
class FormMainServiceMenus : public FormMainFixture {
protected:
    void TearDown() override {
        FormMainFixture::TearDown();
        ModuleUpdate::environment() = ModuleUpdate::Environment{};
    }
    QString read(const QString &name) {
        QString t;
        // readText's result is not checked, so the comparisons below are what catch a missing or
        // unread file.
        TextFile::readText(home.file(name), t);
        return t;
    }
};

TEST_F(FormMainServiceMenus, EntriesInTheirMenusAndLanguages) {
    FormMain *w = start();
    const QList<QAction *> setup = w->mnuSetup->actions();
    ASSERT_GE(setup.size(), 2);
    // The instrument entry is second in Setup; Update is first and About last of exactly three
    // entries under "?".
    EXPECT_EQ(setup[1], w->mnuSetupInstrument);
    EXPECT_EQ(w->mnuSetupInstrument->text(), QStringLiteral("Instrument"));
    EXPECT_TRUE(w->mnuSetupInstrument->isEnabled());
    const QList<QAction *> about = w->mnuAbout->actions();
    ASSERT_EQ(about.size(), 3);
    EXPECT_EQ(about[0], w->mnuAboutUpload);
    EXPECT_EQ(w->mnuAboutUpload->text(), QStringLiteral("Update"));
    EXPECT_TRUE(w->mnuAboutUpload->isEnabled());
    // The diagnostic entry is hidden in this menu although it can still be triggered, as a later
    // test does.
    EXPECT_FALSE(w->mnuDiagnostic->isVisible());
    EXPECT_EQ(about[2], w->mnuAboutAbout);
}

TEST_F(FormMainServiceMenus, ItalianEntries) {
    chosenLanguage = 1;
    FormMain *w = start();
    EXPECT_EQ(w->mnuSetupInstrument->text(), QStringLiteral("Strumento"));
    EXPECT_EQ(w->mnuAboutUpload->text(), QStringLiteral("Aggiornamento"));
}

TEST_F(FormMainServiceMenus, InstrumentSetupOkWritesTheSettingsFile) {
    FormMain *w = start();
    ModuleOrva::installDefaultWindows(state);
    testsupport::whenShown<FormSetupInstrument>(&owner, [](FormSetupInstrument *d) {
        // Choosing the last entry of the serial list is expected to select TCP/IP, as the port
        // type checked below shows.
        d->CboSerial->setCurrentIndex(d->CboSerial->count() - 1);
        d->TxtIp->setText(QStringLiteral("192.168.5.6"));
        d->TxtPort->setText(QStringLiteral("10009"));
        d->ChkBeepEnabled->setChecked(false);
        d->ChkRicercaAutomatica->setChecked(false);
        d->CmdOk->click();
    });
    w->mnuSetupInstrument->trigger();
    EXPECT_EQ(state.globalCommunication->communicationPortType(), ClassCommunication::portTcpIp);
    EXPECT_EQ(state.settingHeadUnitArmBuzzer, 0);
    const QString ini = read(QStringLiteral("orvano.ini"));
    // Each key is matched with CRLF on both sides so that only a whole line counts.
    EXPECT_TRUE(ini.contains(QStringLiteral("\r\nCommunication port=TCP/IP\r\n"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("\r\nHead Unit Arm Buzzer=0\r\n")));
    EXPECT_TRUE(ini.contains(QStringLiteral("\r\nRicerca automatica porta com=0\r\n")));
    EXPECT_TRUE(ini.contains(QStringLiteral("\r\nRemote Host=192.168.5.6\r\n")));
    EXPECT_TRUE(ini.contains(QStringLiteral("\r\nRemote Port=10009\r\n")));
    // work.ini is compared in full: OK also writes it with just the version and the Default
    // configuration.
    EXPECT_EQ(read(QStringLiteral("work.ini")), QStringLiteral("Version=1.0\r\nConfiguration=Default\r\n"));
}

TEST_F(FormMainServiceMenus, DiagnosticGetsTheEnabledChannels) {
    FormMain *w = start();
    // One channel at start plus two clicks give channels 1 to 3; disabling 2 leaves {1, 3}, the
    // ids the diagnostic hook expects.
    w->CmdAggiungi->click();
    w->CmdAggiungi->click();
    w->configuration().getChannelById(2)->setEnabling(false);
    std::vector<int> offered;
    QString port;
    ModuleOrva::windows().showDiagnostic = [&](int, const std::vector<int> &ids, QTcpSocket *socket,
                                               QSerialPort *serial, ClassCommunication *, ClassSystem *,
                                               const QString &p) {
        offered = ids;
        port = p;
        EXPECT_NE(socket, nullptr);
        EXPECT_NE(serial, nullptr);
    };
    w->mnuDiagnostic->trigger();
    EXPECT_EQ(offered, (std::vector<int>{1, 3}));
    EXPECT_EQ(port, QStringLiteral("Com1"));
}

// A fake update site: the environment points the update module at the local HTTP fixture, at a
// small shell script posing as the program, at version 1.3.66 and at the test key pair's public
// key.
struct UpdateServer {
    explicit UpdateServer(const QString &folder) {
        ModuleUpdate::Environment &e = ModuleUpdate::environment();
        e.baseAddress = server.url(QStringLiteral("/SOFTWARE/ORVANO/"));
        e.executablePath = folder + QStringLiteral("/orvano");
        e.currentVersion = ModuleUpdate::ProgramVersion{1, 3, 66};
        e.publicKey = keys.publicKey();
        TextFile::writeBytes(e.executablePath, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(e.executablePath, QFile::permissions(e.executablePath) | QFile::ExeOwner);
    }
    void offer(const QByteArray &version, const QByteArray &program) {
        // The listing holds the offered version and the SHA-256 hex of the program, each on a CRLF
        // line; the program and its minisign signature are served next to it.
        server.serve(QStringLiteral("/SOFTWARE/ORVANO/UPDATES1.TXT"),
                     version + "\r\n" +
                         QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex() + "\r\n");
        server.serve(QStringLiteral("/SOFTWARE/ORVANO/ORVANO1.DAT"), program);
        server.serve(QStringLiteral("/SOFTWARE/ORVANO/ORVANO1.DAT.minisig"), keys.sign(program));
    }
    testsupport::MinisignKeys keys;
    testsupport::HttpFixture server;
};

// Offering 1.3.66, the running version, gives only the up-to-date message and leaves the window
// open.
TEST_F(FormMainServiceMenus, UpdateSaysUpToDate) {
    FormMain *w = start();
    UpdateServer update(home.path());
    update.offer("1.3.66", "#!/bin/sh\nexit 0\n");
    w->mnuAboutUpload->trigger();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Your software is up-to-date"});
    EXPECT_TRUE(w->isVisible());
}

// Offering 1.3.67 with a signed program: no dialog appears, the file is replaced by the served
// bytes, the old one is kept as orvano.old, settings and configuration are saved, and the window
// closes.
TEST_F(FormMainServiceMenus, UpdateReplacesTheProgramSavesAndCloses) {
    FormMain *w = start();
    UpdateServer update(home.path());
    const QByteArray program("#!/bin/sh\n# version 1.3.67\nexit 0\n");
    update.offer("1.3.67", program);
    // The label text serves as a marker found later in the saved Default.gcf configuration.
    w->TxtLabel->setText(QStringLiteral("after update"));
    w->mnuAboutUpload->trigger();
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
    QByteArray installed;
    TextFile::readBytes(home.file(QStringLiteral("orvano")), installed);
    EXPECT_EQ(installed, program);
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("orvano.old"))));
    EXPECT_TRUE(read(QStringLiteral("orvano.ini")).startsWith(QStringLiteral("Version=1\r\n")));
    EXPECT_TRUE(read(QStringLiteral("configs/Default.gcf")).contains(QStringLiteral("after update")));
    EXPECT_FALSE(w->isVisible());
}

} // namespace
