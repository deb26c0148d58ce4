// What the acquisition windows show of the link's events. The link's signals
// are raised here directly; the windows get no system, so no step runs.
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassEvents.h"
#include "CommandFrames.h"
#include "FormCommunication.h"
#include "FrmAcquisitionReport.h"
#include "FrmBars2.h"
#include "ModuleError.h"
#include "PictureBox.h"
#include "TestSupport.h"
#include "frmTimeLeft.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Builds a configuration that the window tests share: channels with IDs 1, 2, 7, 7 and 12, of
// which three are enabled.
class AcquisitionWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ModuleError::resetForTests();
        for (int id : {1, 2, 7, 7, 12}) {
            auto c = std::make_shared<classChannelOrvano>();
            c->setId(static_cast<int16_t>(id));
            // seven++ is reached only for ID 7. For the first channel 7 it reads 0, so that
            // channel stays enabled; for the second it reads 1, so that one is disabled. Channel
            // 12 is always disabled.
            c->setEnabling(id != 12 && !(id == 7 && seven++ == 1));
            configuration.addChannel(c);
        }
        configuration.setSamplingLen(2.5);
    }
    // The member initializer runs before SetUp, so the count starts at 0 for each test.
    int seven = 0;
    ClassCommunication link;
    ClassConfiguration configuration;
    ClassEvents events;
};

TEST_F(AcquisitionWindows, CommunicationWindowCellsAndCounters) {
    FormCommunication w;
    // With 5 to do and 2 done, the window shows 3 still to do (5 - 2) and 2 done, in English
    // because the language is 0.
    w.initializeForSampling(nullptr, &configuration, &link, QString(), 0, nullptr, &events, 5, 2, false);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.lblRegistrazioniDaFare->text(), QStringLiteral("Recordings to do 3"));
    EXPECT_EQ(w.lblRegistrazioniFatte->text(), QStringLiteral("Recordings done 2"));
    // Cells of enabled channels are white. Disabled IDs, and ID 3, which no channel has, are grey.
    EXPECT_EQ(w.cellColor(1), QColor(255, 255, 255));
    EXPECT_EQ(w.cellColor(7), QColor(255, 255, 255)); // the first channel with ID 7 is enabled
    EXPECT_EQ(w.cellColor(12), QColor(128, 128, 128));
    EXPECT_EQ(w.cellColor(3), QColor(128, 128, 128));
    emit link.channelHealthChanged(0, 1, QString(), QStringLiteral("12.1"));
    emit link.channelHealthChanged(5, 2, QString(), QString());
    emit link.sendCommand(CommandFrames::opSetChannelGain, 7);
    EXPECT_EQ(w.LblOperation->text(), QStringLiteral("Set gain"));
    // A zero result for channel 7's gain command marks its cell Ok, which is checked below.
    emit link.channelGainSet(0, 7);
    emit link.sendCommand(CommandFrames::opGetChannelSamples, 1);
    EXPECT_EQ(w.LblOperation->text(), QStringLiteral("Download"));
    EXPECT_EQ(w.cellText(1), QString());          // emptied for the download
    emit link.channelSamplesReceived(9, 2, 2, 3); // a partial download is a failure here
    EXPECT_EQ(w.cellText(2), QStringLiteral("Err"));
    EXPECT_EQ(w.cellText(7), QStringLiteral("Ok"));
    // Break disables itself at once; Esc then closes like Exit.
    EXPECT_TRUE(w.cmdCancel->isEnabled());
    EXPECT_FALSE(w.cmdEsci->isEnabled());
    w.cmdCancel->click();
    EXPECT_TRUE(events.isBreak());
    EXPECT_FALSE(events.formClose());
    EXPECT_FALSE(w.cmdCancel->isEnabled());
    EXPECT_TRUE(w.cmdEsci->isEnabled());
    // reject(), the path Esc takes on a dialog, now reports a form close to the events object.
    w.reject();
    EXPECT_TRUE(events.formClose());
}

TEST_F(AcquisitionWindows, CountersHiddenOutsideASeries) {
    for (const auto &[todo, done, todoShown, doneShown] :
         {std::tuple{-1, -2, false, false}, std::tuple{-1, 2, false, true}}) {
        FormCommunication w;
        // Language 1 gives the Italian texts checked below.
        w.initializeForDownload(nullptr, &configuration, &link, QString(), 1, nullptr, &events,
                                static_cast<int16_t>(todo), static_cast<int16_t>(done));
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(w.lblRegistrazioniDaFare->isVisible(), todoShown);
        EXPECT_EQ(w.lblRegistrazioniFatte->isVisible(), doneShown);
        if (doneShown)
            EXPECT_EQ(w.lblRegistrazioniFatte->text(), QStringLiteral("Registrazioni fatte 2"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Comunicazione con i moduli"));
        EXPECT_EQ(w.cmdCancel->text(), QStringLiteral("Annulla"));
    }
}

TEST_F(AcquisitionWindows, DownloadBarsAndPercentages) {
    FrmBars2 w;
    w.initializeForDownload(nullptr, &configuration, &link, QString(), 0, nullptr, &events);
    for (int k = 1; k <= 3; ++k) {
        emit link.sendCommand(CommandFrames::opGetChannelSamples, k);
        // Each new channel download resets the data bar and its label to zero.
        EXPECT_EQ(w.LblDataprogress->text(), QStringLiteral("0 %"));
        EXPECT_EQ(w.dataFill(), 0);
        // 1002 of 2004 gives 50 % and a fill of 0.5.
        emit link.progressOfReception(1002, 2004);
        EXPECT_EQ(w.LblDataprogress->text(), QStringLiteral("50 %"));
        EXPECT_DOUBLE_EQ(w.dataFill(), 0.5);
        // The board bar moves with every channel, whether or not its download failed, reaching 100
        // % at position 3 of 3.
        emit link.channelSamplesReceived(k == 2 ? 5 : 0, k, k, 3); // a failed channel moves the bar too
    }
    EXPECT_EQ(w.LblBoardprogress->text(), QStringLiteral("100 %"));
    EXPECT_DOUBLE_EQ(w.boardFill(), 1.0);
    // The board bar follows the reported position rather than a running total: position 1 of 3
    // gives 33 % and position 2 gives 66 %, with the fraction dropped.
    emit link.channelSamplesReceived(0, 1, 1, 3);
    EXPECT_EQ(w.LblBoardprogress->text(), QStringLiteral("33 %"));
    emit link.channelSamplesReceived(0, 2, 2, 3);
    EXPECT_EQ(w.LblBoardprogress->text(), QStringLiteral("66 %"));
    w.cmdCancel->click();
    EXPECT_TRUE(events.isBreak());
}

TEST_F(AcquisitionWindows, ShotWaitBarBeforeAndAfterTheShot) {
    frmTimeLeft w;
    w.initializeForTriggering(nullptr, &configuration, &link, 1, &events);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.ProgressBar->maximum(), 3);
    EXPECT_EQ(w.Label2->text(), QStringLiteral("2"));
    // The bar stays hidden until the wait for the shot begins.
    EXPECT_FALSE(w.ProgressBar->isVisible());
    emit link.sendCommand(CommandFrames::opPretrigger, 0);
    EXPECT_EQ(w.LblOperation->text(), QStringLiteral("Canali armati"));
    // An old head unit: the end-of-sampling poll without a known shot cycles the bar.
    emit link.sendCommand(CommandFrames::opIsEndedSampling, 1);
    EXPECT_EQ(w.LblOperation->text(), QStringLiteral("Sto aspettando la battuta e il campionamento..."));
    EXPECT_TRUE(w.ProgressBar->isVisible());
    EXPECT_FALSE(w.Label2->isVisible());
    EXPECT_TRUE(w.tmrSampling.isActive());
    // Each tick steps the bar down by one and wraps from 0 to the maximum 3, giving 1, 0, 3, 2.
    const int values[] = {1, 0, 3, 2};
    for (int v : values) {
        QMetaObject::invokeMethod(&w.tmrSampling, "timeout", Qt::DirectConnection);
        EXPECT_EQ(w.ProgressBar->value(), v);
    }
    emit link.sendCommand(CommandFrames::opShotFromPC, 0);
    EXPECT_EQ(w.LblOperation->text(), QStringLiteral("Battuta!"));
    EXPECT_TRUE(w.Label2->isVisible());
    EXPECT_TRUE(w.shotSeen());
    w.cmdCancel->click();
    // On this window, Cancel reports a form close.
    EXPECT_TRUE(events.formClose());
}

TEST_F(AcquisitionWindows, MonitorListsNewestFirstAndCountsDownASeries) {
    FrmAcquisitionReport w;
    const std::vector<double> times{30, 60, 90};
    // The series times 30, 60 and 90 add up to the total bar's maximum of 180, and the recording
    // time of 60 is the maximum of the per-recording bar.
    w.initialize(0, &link, &events, 60, &times, 2);
    w.showNonModal();
    EXPECT_EQ(w.prbTotalTime->maximum(), 180);
    EXPECT_EQ(w.prbTotalTime->value(), 150);
    EXPECT_EQ(w.ProgressBar->maximum(), 60);
    for (int i = 1; i <= 15; ++i)
        w.showMessage(QStringLiteral("message %1").arg(i), false);
    // All fifteen messages are kept, with the newest at the top and in the last-event label.
    ASSERT_EQ(w.eventLines().size(), 15);
    EXPECT_EQ(w.eventLines().first(), QStringLiteral("message 15"));
    EXPECT_EQ(w.lblLastEvent->text(), QStringLiteral("message 15"));
    EXPECT_FALSE(w.Timer1.isActive());
    emit link.sendCommand(CommandFrames::opShotFromPC, 0);
    emit link.sendCommand(CommandFrames::opShotFromPC, 0);
    // A repeated shot command adds the Shot! line only once, and the first one starts the sampling
    // countdown.
    EXPECT_EQ(w.eventLines().count(QStringLiteral("Shot!")), 1);
    EXPECT_TRUE(w.tmrSampling.isActive());
    QMetaObject::invokeMethod(&w.tmrSampling, "timeout", Qt::DirectConnection);
    // One tick takes half a unit off the recording time of 60, leaving 59.5.
    EXPECT_DOUBLE_EQ(w.samplingLen(), 59.5);
    emit link.sendCommand(CommandFrames::opGetChannelSamples, 3);
    // Starting a download stops the countdown and moves the total bar to 90.
    EXPECT_EQ(w.prbTotalTime->value(), 90);
    EXPECT_FALSE(w.tmrSampling.isActive());
    // Result 0 for channel 3 marks its cell Ok, and position 1 of 2 gives 50 % on the board bar.
    emit link.channelSamplesReceived(0, 3, 1, 2);
    EXPECT_EQ(w.cellText(3), QStringLiteral("Ok"));
    EXPECT_EQ(w.LblBoardprogress->text(), QStringLiteral("50 %"));
    // A nonzero result marks channel 64's cell Err.
    emit link.channelSamplesReceived(9, 64, 2, 2);
    EXPECT_EQ(w.cellText(64), QStringLiteral("Err"));
    emit link.channelGainSet(0, 65); // no cell: nothing written anywhere
    EXPECT_EQ(w.cellText(1), QString());
    // A new series empties the cells it had filled.
    emit link.beginNewSeries();
    EXPECT_EQ(w.cellText(3), QString());
    // The close box hides the window; the caller can still use it.
    QCloseEvent close;
    QApplication::sendEvent(&w, &close);
    EXPECT_FALSE(w.isVisible());
    w.showMessage(QStringLiteral("still here"), true);
    EXPECT_EQ(w.eventLines().first(), QStringLiteral("still here"));
    // Break reaches the caller until dealloc, then nothing.
    w.dealloc();
    w.cmdBreak->click();
    EXPECT_FALSE(events.isBreak());
}

TEST_F(AcquisitionWindows, MonitorWithoutRecordingTimeOrSeries) {
    FrmAcquisitionReport w;
    // Without a recording time or series times, both time bars stay hidden while the board graph
    // and Break stay visible.
    w.initialize(1, &link, &events, 0, nullptr, 0);
    w.showNonModal();
    EXPECT_FALSE(w.ProgressBar->isVisible());
    EXPECT_FALSE(w.prbTotalTime->isVisible());
    EXPECT_TRUE(w.graBoard->isVisible());
    EXPECT_TRUE(w.cmdBreak->isVisible());
    emit link.sendCommand(CommandFrames::opGetMasterVersion, 0);
    emit link.masterVersionChanged(0, QStringLiteral("02.20"));
    // The version query and its answer add these two lines, in this order.
    EXPECT_EQ(w.eventLines(), (QStringList{"Head unit: Ok", "Controlla l'unità di testa"}));
    w.cmdBreak->click();
    EXPECT_TRUE(events.isBreak());
}

} // namespace
