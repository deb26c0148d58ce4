/*
 * Drives frmConfiguration as openHvConfiguration opens it, over a FakeRunPort, a temporary program
 * folder and work folder, and scripted dialog answers. Opened builds that fixture. Its destructor
 * puts the configuration's own time back in txtTime before closing, then closes any FrmHV and lets
 * deferred deletions run. The tests cover captions, a start that records and fills the H/V window,
 * saving changed values, the prompt on closing with changes, a rate outside the list, and a
 * two-channel run.
 */
#include "frmConfiguration.h"

#include "ClassConfiguration.h"
#include "FlexGrid.h"
#include "FrmHV.h"
#include "HvRunFakes.h"
#include "ModuleHVWindows.h"
#include "TestSupport.h"
#include "Vb.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using hvtest::configurationWith;
using hvtest::FakeRunPort;

namespace {

void settle() {
    QApplication::processEvents();
    // Deferred deletions are flushed so that closed windows are really destroyed, and QPointer
    // checks then see null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window opened by the main window's menu, over a configuration of three
// channels at 500 samples per second and three minutes.
struct Opened {
    explicit Opened(int channels = 3, int sps = 500, double minutes = 3, int language = 0)
        : configuration(configurationWith(channels, sps, minutes)) {
        configuration->setName(QStringLiteral("HvTest"));
        sender.show();
        window = openHvConfiguration(&port, configuration.get(), work.path(), nullptr, &sender, language);
        settle();
    }
    ~Opened() {
        if (window) {
            // The time text is reset to the configuration's value so that closing after an edit
            // does not raise the save prompt.
            window->txtTime->setText(Vb::cstr(configuration->totalRecordingTime()));
            window->close();
        }
        ModuleHV::closeForm(QStringLiteral("FrmHV"));
        settle();
    }
    testsupport::TempProgramFolder program;
    testsupport::ScriptedDialogs dialogs;
    QTemporaryDir work;
    FakeRunPort port;
    QWidget sender;
    std::unique_ptr<ClassConfiguration> configuration;
    QPointer<frmConfiguration> window;
};

} // namespace

TEST(frmConfiguration, OpensOnTheConfigurationAndDisablesItsSender) {
    Opened o(3, 500, 0.5);
    EXPECT_EQ(o.window->windowTitle(), QStringLiteral("HV configuration"));
    EXPECT_EQ(o.window->cboSps->count(), 18);
    EXPECT_TRUE(o.window->cboSps->currentText().startsWith(QStringLiteral("500")));
    // Half a minute shows with no leading zero.
    EXPECT_EQ(o.window->txtTime->text(), QStringLiteral(".5"));
    EXPECT_FALSE(o.sender.isEnabled());
    EXPECT_EQ(o.window->cmdOk->text(), QStringLiteral("Start"));
    // Closing unchanged asks nothing and gives the sender back.
    o.window->cmdCancel->click();
    settle();
    EXPECT_TRUE(o.window.isNull());
    EXPECT_TRUE(o.sender.isEnabled());
    EXPECT_TRUE(o.dialogs.shown().empty());
}

TEST(frmConfiguration, ItalianCaptions) {
    Opened o(3, 500, 1, 1);
    EXPECT_EQ(o.window->windowTitle(), QStringLiteral("HV configuration"));
    EXPECT_EQ(o.window->label2->text(), QStringLiteral("Frequenza / Passo"));
    EXPECT_EQ(o.window->Label15->text(), QStringLiteral("Durata totale (min)"));
    EXPECT_EQ(o.window->cmdOk->text(), QStringLiteral("Inizia"));
    EXPECT_EQ(o.window->cmdCancel->text(), QStringLiteral("Chiudi"));
}

TEST(frmConfiguration, StartRecordsTheMeasurementIntoTheHVWindow) {
    Opened o(3, 500, 1);
    o.window->cmdOk->click();
    const HvAcquisitionRun::Result &r = o.window->lastRun();
    // One minute at 500 sps is split under the port's memory limit: 500 × 40 × 3 / 2 = 30000 words
    // fits, so the pieces are 40 s and the remaining 20 s.
    ASSERT_EQ(r.recordings.size(), 2); // 40 s and 20 s
    EXPECT_TRUE(o.window->isEnabled());
    EXPECT_FALSE(o.window->isRunning());
    // The real-time window holds both windows.
    FrmHV *hv = ModuleHV::openFormHv();
    ASSERT_NE(hv, nullptr);
    EXPECT_TRUE(hv->isVisible());
    // The window count is shown with four digits.
    EXPECT_EQ(hv->LblWindows->text(), QStringLiteral("0002"));
    EXPECT_EQ(hv->analysis().SamplingRate(), 500);
    EXPECT_EQ(hv->GrdWindows->textMatrix(2, 1), QStringLiteral("20"));
    EXPECT_EQ(o.port.shown.size(), 3);
    EXPECT_TRUE(QFile::exists(r.joined.left(r.joined.size() - 4) + QStringLiteral(".saf")));
    // Unchanged values: the configuration file was not written.
    EXPECT_FALSE(QFile::exists(o.program.file(QStringLiteral("configs/HvTest.gcf"))));

    // A second start closes the first H/V window and fills a new one.
    QPointer<FrmHV> first = hv;
    // The second start closes the first FrmHV, which disappears only once settle has run the
    // deferred deletion.
    o.window->cmdOk->click();
    settle();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(ModuleHV::openFormHv(), nullptr);
    EXPECT_EQ(ModuleHV::openFormHv()->analysis().WindowsCount(), 2);
}

TEST(frmConfiguration, ChangedValuesAreSavedIntoTheConfigurationAtStart) {
    Opened o(3, 500, 3);
    o.window->cboSps->setCurrentIndex(0); // 200
    o.window->txtTime->setText(QStringLiteral("1,6"));
    QTest::keyClick(o.window->txtTime, Qt::Key_Return);
    // Pressing Return turns the typed comma into a point.
    EXPECT_EQ(o.window->txtTime->text(), QStringLiteral("1.6"));
    o.window->cmdOk->click();
    EXPECT_EQ(o.configuration->sps(), 200);
    EXPECT_DOUBLE_EQ(o.configuration->totalRecordingTime(), 1.6);
    EXPECT_TRUE(QFile::exists(o.program.file(QStringLiteral("configs/HvTest.gcf"))));
    // 1.6 minutes at 200 samples per second: 90 s and 6 s.
    const HvAcquisitionRun::Result &r = o.window->lastRun();
    ASSERT_EQ(r.lengths.size(), 2u);
    EXPECT_EQ(r.lengths[0], 90);
    ASSERT_EQ(o.port.recorded.size(), 2u);
    EXPECT_EQ(o.port.recorded[0], std::make_pair(200, 90.0));
    EXPECT_NEAR(o.port.recorded[1].second, 6, 1e-9);
}

TEST(frmConfiguration, ClosingWithChangesAsks) {
    Opened o;
    o.window->txtTime->setText(QStringLiteral("7"));
    o.dialogs.answerMessage(2); // Cancel
    // Escape with a change pending asks once. The Cancel answer keeps the window open and the
    // sender disabled.
    QTest::keyClick(o.window, Qt::Key_Escape);
    settle();
    ASSERT_FALSE(o.window.isNull());
    ASSERT_EQ(o.dialogs.shown().size(), 1u);
    EXPECT_EQ(o.dialogs.shown()[0].text,
              QStringLiteral("The configuration is changed.\r\nDo you want save it?"));
    EXPECT_FALSE(o.sender.isEnabled());
    o.dialogs.answerMessage(7); // No: nothing saved
    o.window->cmdCancel->click();
    settle();
    EXPECT_TRUE(o.window.isNull());
    EXPECT_DOUBLE_EQ(o.configuration->totalRecordingTime(), 3);
    EXPECT_TRUE(o.sender.isEnabled());
}

TEST(frmConfiguration, ARateOutsideTheTableShowsTheFirstOneAsAChange) {
    Opened o(3, 750, 1);
    // 750 is not in the rate list, so the combo falls back to index 0. That differs from the
    // configuration, so closing asks once.
    EXPECT_EQ(o.window->cboSps->currentIndex(), 0);
    o.dialogs.answerMessage(7);
    o.window->close();
    settle();
    EXPECT_EQ(o.dialogs.shown().size(), 1u);
}

TEST(frmConfiguration, TwoChannelsRecordWithoutTheHVWindow) {
    Opened o(2, 500, 1);
    // With two components per recording, the run ends with one export of the joined file and no
    // H/V window.
    o.port.channels = 2;
    o.window->cmdOk->click();
    EXPECT_EQ(o.window->lastRun().recordings.size(), 2);
    EXPECT_EQ(ModuleHV::openFormHv(), nullptr);
    EXPECT_EQ(o.port.exported.size(), 1);
}
