// The survey window offscreen: its caller, its own geometry, the file list
// commands, the shot, the CMP list and the gathering, "Open" through the
// analysis hook, closing and saving, the map's keys, mouse and pixels, and the
// Italian captions.
#include "FormReflection.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassLabels.h"
#include "ClassOrvanoGraphic.h"
#include "ClassSystem.h"
#include "FlexGrid.h"
#include "FormListCmp.h"
#include "ModuleReflection.h"
#include "PictureBox.h"
#include "ReflectionFixture.h"
#include "Vb.h"
#include "WhenShown.h"
#include "classChannelOrvano.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace {

using namespace ReflectionSurveyHooks;

// Builds a spread of `channels` receivers: channel k+1 sits at first + step*k and is enabled
// unless its 1-based id is in `disabled`, the shot sits at `shot`, and the rate and length are
// fixed at 1000 and 0.008. The default spread(24, 0, 5, -5) puts receivers at 0, 5, ..., 115 and
// the shot at -5, which is why the view of an untouched window runs from -5 to 115.
std::unique_ptr<ClassConfiguration> spread(int channels, double first, double step, double shot,
                                           const std::vector<int> &disabled = {}) {
    auto c = std::make_unique<ClassConfiguration>();
    for (int k = 0; k < channels; ++k) {
        auto ch = std::make_shared<classChannelOrvano>();
        ch->setId(static_cast<int16_t>(k + 1));
        ch->setCoordinateX(Vb::str(first + step * k));
        // The ids in `disabled` are 1-based, so {2} turns off the second receiver, the one at
        // first + step.
        ch->setEnabling(std::find(disabled.begin(), disabled.end(), k + 1) == disabled.end());
        c->addChannel(ch);
    }
    c->setShotCoordinateX(Vb::str(shot));
    c->setSps(1000);
    c->setSamplingLen(0.008);
    return c;
}

// Opens a FormReflection over a survey and a configuration, with `sender` as its caller, and keeps
// the recorded dialogs and hook calls for the tests to check.
class FormReflectionTest : public ReflectionFixture {
protected:
    // A window still shown gets a queued No before it is closed, so that any save question the
    // close asks is answered rather than left waiting.
    void TearDown() override {
        if (window && window->isVisible()) {
            dialogs.answerMessage(Dialogs::vbNo);
            window->close();
        }
        window.reset();
        // Hooks set by a test (file chooser, acquisition, analysis, remove dialog) are cleared.
        // The viewer is then replaced by one that does nothing, so that no later call reaches this
        // fixture's `viewed`.
        hooks() = Hooks{};
        hooks().viewer = [](const QString &, const QString &, int) {};
        ReflectionFixture::TearDown();
    }
    void SetUp() override {
        ReflectionFixture::SetUp();
        // Each name the window hands to the viewer is recorded, so a test can see which file it
        // showed after a shot.
        hooks().viewer = [this](const QString &name, const QString &, int) { viewed << name; };
    }

    // With no survey given, an empty one named survey.ref in the home folder is used. With no
    // configuration, spread(24, 0, 5, -5) is used. A `language` of 1 gives the Italian captions
    // that ItalianCaptions checks.
    void open(std::unique_ptr<classReflection> survey = nullptr, int language = 0,
              std::unique_ptr<ClassConfiguration> configuration = nullptr) {
        if (!survey) {
            survey = std::make_unique<classReflection>();
            survey->setName(path("survey.ref"));
        }
        if (!configuration)
            configuration = spread(24, 0, 5, -5);
        // The window is given the configuration by reference, so `callerHolder` keeps it alive
        // past this call and `caller` lets tests read it afterwards.
        caller = configuration.get();
        callerHolder = std::move(configuration);
        window = std::make_unique<FormReflection>();
        window->initialize(home.path(), *caller, language, false, &communication, &system, std::move(survey),
                           &sender);
        // The window disables `sender` while it is open, so `sender` is shown here to make that
        // state something a test can observe.
        sender.show();
        window->show();
        // Events queued by showing are run before the test starts looking at the window.
        QApplication::processEvents();
    }

    // The file list as the window shows it: bare file names in list order, without their folders.
    QStringList listed() const {
        QStringList out;
        for (int k = 0; k < window->lstFile->count(); ++k)
            out << window->lstFile->item(k)->text();
        return out;
    }

    // Stands in for the window that opened the survey window;
    // DisablesItsCallerAndKeepsOnlyEnabledChannels checks that it is disabled while the survey is
    // open and enabled again after Escape.
    QWidget sender;
    ClassSystem system;
    ClassCommunication communication;
    // Points into `callerHolder`; read by tests to show that the window's changes to its geometry
    // leave the caller's configuration as it was.
    ClassConfiguration *caller = nullptr;
    std::unique_ptr<ClassConfiguration> callerHolder;
    std::unique_ptr<FormReflection> window;
    // Filled by the viewer hook set in SetUp.
    QStringList viewed;
};

// Receivers at 0, 5, 10 and 15, with the second one off. The window's geometry keeps only the
// three enabled receivers, while the caller still counts all four.
TEST_F(FormReflectionTest, DisablesItsCallerAndKeepsOnlyEnabledChannels) {
    open(nullptr, 0, spread(4, 0, 5, 0, {2}));
    EXPECT_FALSE(sender.isEnabled());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Reflection"));
    EXPECT_EQ(window->model().geometry().current().getNumberOfChannels(), 3);
    EXPECT_EQ(caller->getNumberOfChannels(), 4);
    EXPECT_FALSE(window->cmdShot->isEnabled()); // no instrument when it opened
    EXPECT_EQ(window->txtMoveShot->text(), QStringLiteral("7.5"));
    EXPECT_FALSE(window->mnuView->menuAction()->isVisible());
    // Escape closes the window without a question, since nothing has changed, and gives control
    // back to the caller.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(sender.isEnabled());
    EXPECT_TRUE(dialogs.shown().empty());
}

// Three shots sit outside the survey folder, and b differs from the others in its last value. The
// two that fit are copied into the home folder, and both the list and the survey's used files name
// those copies. b is refused with a single message box.
TEST_F(FormReflectionTest, AddCopiesFittingFilesAndRefusesOthersOneBoxEach) {
    const QString other = home.path() + "/elsewhere";
    QDir().mkpath(other);
    const QString a = writeShot("a.orv", {0, {2, 4}, {}, 1000, 1000}, other);
    const QString b = writeShot("b.orv", {0, {2, 4}, {}, 1000, 2000}, other);
    const QString c = writeShot("c.orv", {0, {2, 4}, {}, 1000, 1000}, other);
    QString chosenFolder;
    // The chooser gets the survey's folder with a trailing slash, and returns its picks as one
    // string joined by CRLF.
    hooks().fileChooser = [&](const QString &folder, int) {
        chosenFolder = folder;
        return QStringList({a, b, c}).join("\r\n");
    };
    open();
    window->cmdAdd->click();
    EXPECT_EQ(chosenFolder, home.path() + "/");
    EXPECT_EQ(listed(), QStringList({"a.orv", "c.orv"}));
    EXPECT_EQ(window->model().survey().filesUsed(), QStringList({path("a.orv"), path("c.orv")}));
    EXPECT_TRUE(QFileInfo::exists(path("a.orv")));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("The settings are not compatible.\r\nSPS or time are different."));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("PLOV"));
}

// a lies in a subfolder and b and c in the home folder. Remove with no selection asks nothing.
// With two rows selected, No leaves all three files listed.
TEST_F(FormReflectionTest, RemoveNamesTheStoredFiles) {
    auto survey = std::make_unique<classReflection>();
    survey->setName(path("survey.ref"));
    const QString sub = home.path() + "/sub";
    QDir().mkpath(sub);
    survey->addFileToUse(writeShot("a.orv", {0, {2}}, sub));
    survey->addFileToUse(writeShot("b.orv", {0, {2}}));
    survey->addFileToUse(writeShot("c.orv", {0, {2}}));
    QStringList asked;
    // The hook is called once for each removed file. It receives the stored full path, the number
    // of selected files and a zero-based counter, and its return value is what the test sets.
    hooks().removedFileDialog = [&](const QString &name, int, int16_t files, int16_t repeat) {
        asked << QStringLiteral("%1 %2 %3").arg(name).arg(files).arg(repeat);
        return int16_t(1);
    };
    open(std::move(survey));
    window->cmdRemove->click(); // nothing selected: no question
    EXPECT_TRUE(dialogs.shown().empty());
    window->lstFile->item(0)->setSelected(true);
    window->lstFile->item(2)->setSelected(true);
    dialogs.answerMessage(Dialogs::vbNo);
    window->cmdRemove->click();
    EXPECT_EQ(listed().size(), 3);
    dialogs.answerMessage(Dialogs::vbYes);
    window->cmdRemove->click();
    EXPECT_EQ(dialogs.shown().back().text, QStringLiteral("Are you sure?"));
    EXPECT_EQ(dialogs.shown().back().title, QStringLiteral("Remove shot"));
    // The files go from the last selected row to the first: c comes first with "2 0", then a,
    // under its subfolder path, with "2 1".
    EXPECT_EQ(asked, QStringList({path("c.orv") + " 2 0", sub + "/a.orv 2 1"}));
    EXPECT_EQ(listed(), QStringList({"b.orv"}));
    EXPECT_TRUE(window->model().survey().changed());
}

// The shot sits at 300 and its receivers at 310 and 320, away from the configured line that runs
// from -5 to 115. The view and the scale first show only the configured line. Clicking the file's
// row widens the view to 320 and adds three coordinate labels, the shot's "300" first and in bold.
TEST_F(FormReflectionTest, AClickShowsTheFileGeometry) {
    auto survey = std::make_unique<classReflection>();
    survey->setName(path("survey.ref"));
    survey->addFileToUse(writeShot("a.orv", {300, {310, 320}}));
    open(std::move(survey));
    EXPECT_DOUBLE_EQ(window->viewLowestCoordinate(), -5);
    EXPECT_DOUBLE_EQ(window->viewHighestCoordinate(), 115);
    EXPECT_DOUBLE_EQ(window->scaleLowestValue(), -13);
    EXPECT_DOUBLE_EQ(window->scaleHighestValue(), 117);
    EXPECT_TRUE(window->fileCoordinateLabels().empty());
    window->lstFile->setCurrentRow(0);
    window->lstFile_Click();
    EXPECT_DOUBLE_EQ(window->viewHighestCoordinate(), 320);
    ASSERT_EQ(window->fileCoordinateLabels().size(), 3u);
    EXPECT_EQ(window->fileCoordinateLabels()[0]->text(), QStringLiteral("300"));
    EXPECT_TRUE(window->fileCoordinateLabels()[0]->font().bold());
    // A file whose header cannot be read takes the file geometry away.
    QFile::remove(path("a.orv"));
    window->lstFile_Click();
    EXPECT_TRUE(window->fileCoordinateLabels().empty());
    EXPECT_DOUBLE_EQ(window->viewHighestCoordinate(), 115);
}

// Setting a master version before opening is what leaves cmdShot enabled here;
// DisablesItsCallerAndKeepsOnlyEnabledChannels sets none, and there the button is disabled.
TEST_F(FormReflectionTest, ShotRecordsInDistanceOrderIntoTheSurveyFolder) {
    const QString folder = home.path() + "/line";
    QDir().mkpath(folder);
    auto survey = std::make_unique<classReflection>();
    survey->setName(folder + "/survey.ref");
    system.setMasterVersion(QStringLiteral("1.0"));
    QString usedFolder;
    // The hook checks the arguments the window passes for a shot: the survey's folder, asking on,
    // index and count -1, saving off and no name. It then returns a recording in which every
    // sample of a channel equals that channel's number, so each trace in the stored file shows
    // which channel it came from.
    hooks().acquisition = [&](ClassSystem &, ClassConfiguration &c, ClassCommunication &, const QString &f,
                              int, bool ask, int16_t index, int16_t count, bool save, bool,
                              const QString &name, std::unique_ptr<ClassFileOrvano> &out, bool,
                              const std::vector<double> *, bool) {
        usedFolder = f;
        EXPECT_TRUE(ask);
        EXPECT_EQ(index, -1);
        EXPECT_EQ(count, -1);
        EXPECT_FALSE(save);
        EXPECT_TRUE(name.isEmpty());
        out = std::make_unique<ClassFileOrvano>();
        out->setTypeAsAcquisition();
        out->setData(QStringLiteral("01/02/2024"));
        out->setOra(QStringLiteral("10:00:00"));
        out->setSps(c.sps());
        out->initialize(c.getNumberOfChannels(), 8);
        out->setShotX(c.shotCoordinateX());
        for (int16_t ch = 1; ch <= c.getNumberOfChannels(); ++ch) {
            out->setCoordinataX(ch, c.getChannel(ch)->coordinateX());
            out->setChannelSamples(ch, std::vector<int32_t>(8, ch));
        }
        out->setNome(f + "shot.orv");
        return int32_t(0);
    };
    // Channels 1 to 4 sit at 15, 10, 5 and 0.
    open(std::move(survey), 0, spread(4, 15, -5, -5)); // listed from the highest X down
    EXPECT_TRUE(window->cmdShot->isEnabled());
    window->cmdShot->click();
    EXPECT_EQ(usedFolder, folder + "/");
    EXPECT_EQ(listed(), QStringList{"shot.orv"});
    EXPECT_EQ(viewed, QStringList{folder + "/shot.orv"});
    // The stored file holds its channels in rising X. " 0:4" means the trace at X 0 carries
    // channel 4's samples, so the order was reversed before writing. The stored file is also the
    // one passed to the viewer.
    auto shot = read(folder + "/shot.orv");
    QStringList xsRead;
    for (int16_t ch = 1; ch <= shot->numerocanali(); ++ch)
        xsRead << shot->CoordinataX(ch) + ":" + QString::number(shot->campione(ch, 0));
    EXPECT_EQ(xsRead, QStringList({" 0:4", " 5:3", " 10:2", " 15:1"}));
}

// Each `order` is 1-based, with slot 0 unused: order[p] is the channel that ends up at position p.
// For {0, 2, 4, 1, 3}, positions 1 to 4 receive channels 2, 4, 1 and 3, and every channel's only
// sample equals its number, so the samples read back give {2, 4, 1, 3}.
TEST_F(FormReflectionTest, ReorderingBySwaps) {
    struct Case {
        std::vector<int16_t> order;
        std::vector<int32_t> result; // the channel found at each position
    } cases[] = {{{0, 2, 4, 1, 3}, {2, 4, 1, 3}}, {{0, 3, 1, 2}, {3, 1, 2}}, {{0, 1, 2, 3}, {1, 2, 3}}};
    for (const Case &c : cases) {
        ClassFileOrvano r;
        const auto n = static_cast<int16_t>(c.order.size() - 1);
        r.initialize(n, 1);
        for (int16_t ch = 1; ch <= n; ++ch)
            r.setChannelSamples(ch, std::vector<int32_t>{ch});
        ReflectionSurvey::reorderChannels(r, c.order);
        std::vector<int32_t> got;
        for (int16_t ch = 1; ch <= n; ++ch)
            got.push_back(r.campione(ch, 0));
        EXPECT_EQ(got, c.result);
    }
}

// The survey already holds a file that differs from the configuration (2000 where the others use
// 1000). The shot is refused with one message before the acquisition hook is ever called.
TEST_F(FormReflectionTest, ShotOfAnotherRateIsRefused) {
    auto survey = std::make_unique<classReflection>();
    survey->setName(path("survey.ref"));
    survey->addFileToUse(writeShot("a.orv", {0, {2}, {}, 2000, 16}));
    system.setMasterVersion(QStringLiteral("1.0"));
    bool recorded = false;
    hooks().acquisition = [&](auto &&...) {
        recorded = true;
        return int32_t(6);
    };
    open(std::move(survey));
    window->cmdShot->click();
    EXPECT_FALSE(recorded);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("The settings are not compatible.\r\nSPS or time are different."));
}

// The stored path contains a character outside a single-byte code page. Saving and reopening the
// survey must give back the same path, which still names an existing file.
TEST_F(FormReflectionTest, ANameOutsideTheSingleByteCodePageSurvivesSaveAndReopen) {
    const QString shot = writeShot("tiro_ж.orv", {0, {2, 4}, {}, 1000, 1000});
    hooks().fileChooser = [&](const QString &, int) { return shot; };
    open();
    window->cmdAdd->click();
    EXPECT_EQ(listed(), QStringList{"tiro_ж.orv"});
    ASSERT_EQ(window->model().survey().save(path("survey.ref")), 0);
    classReflection back;
    ASSERT_EQ(back.initWithFile(path("survey.ref")), 0);
    EXPECT_EQ(back.filesUsed(), QStringList{shot});
    EXPECT_TRUE(QFileInfo::exists(back.filesUsed().value(0)));
    // The shot is found again: its two traces make their points.
    EXPECT_EQ(ModuleReflection::getCmps2(back.filesUsed(), nullptr).size(), 2u);
    EXPECT_TRUE(dialogs.shown().empty());
}

// Shot a at 0 and shot b at 1, each with receivers at 20, 21 and 22. Their midpoints are 10, 10.5,
// 11 and 10.5, 11, 11.5, so the list shows a header row and four points, and 10.5 and 11 each have
// two traces. The gather list starts as the survey's old.orv.
TEST_F(FormReflectionTest, CmpListChoosesWhatIsGathered) {
    auto survey = std::make_unique<classReflection>();
    survey->setName(path("survey.ref"));
    survey->addFileToUse(writeShot("a.orv", {0, {20, 21, 22}}));
    survey->addFileToUse(writeShot("b.orv", {1, {20, 21, 22}}));
    survey->initCollectionOfGatheringCmp({path("old.orv")});
    open(std::move(survey));
    EXPECT_EQ(window->lblCmpGatheringFileName->text(), QStringLiteral("old.orv"));
    // OK on the header row, then Cancel: nothing changes.
    testsupport::whenShown<FormListCmp>(window.get(), [this](FormListCmp *d) {
        EXPECT_EQ(d->grdCmp->rows(), 5); // the header and midpoints 10 .. 11.5 step .5
        EXPECT_EQ(d->grdCmp->textMatrix(0, 0), QStringLiteral("Coordinate"));
        EXPECT_EQ(d->grdCmp->textMatrix(2, 0), QStringLiteral(" 10.5"));
        EXPECT_EQ(d->grdCmp->textMatrix(2, 1), QStringLiteral(" 2"));
        EXPECT_EQ(d->grdCmp->row(), 0);
        dialogs.answerMessage(Dialogs::vbOK);
        d->cmdOk->click();
        EXPECT_TRUE(d->isVisible());
        d->cmdCancel->click();
    });
    window->cmdCreateCmpGathering->click();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"None CMP selected"});
    EXPECT_EQ(window->lblCmpGatheringFileName->text(), QStringLiteral("old.orv"));
    EXPECT_EQ(window->model().survey().gatheringCmpFiles(), QStringList{path("old.orv")});
    // A row writes its gather.
    testsupport::whenShown<FormListCmp>(window.get(), [](FormListCmp *d) {
        d->grdCmp->setRow(2);
        d->cmdOk->click();
    });
    window->cmdCreateCmpGathering->click();
    EXPECT_EQ(window->lblCmpGatheringFileName->text(), QStringLiteral("CMPStacking_010.500.orv"));
    EXPECT_EQ(window->model().survey().stackingFiles(), QStringList{path("CMPStacking_010.500.orv")});
    EXPECT_EQ(read(path("CMPStacking_010.500.orv"))->numerocanali(), 2);
}

// A survey with no shot files refuses to gather and shows one message box.
TEST_F(FormReflectionTest, NoShotNoGathering) {
    open();
    window->cmdCreateCmpGathering->click();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("There is no shot"));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("CMP Stacking"));
}

// Shot at 0 with receivers at 20 and 22 gives midpoints 10 and 11, so the first gather written is
// CMPStacking_010.000.orv.
TEST_F(FormReflectionTest, OpenHandsTheFirstGatherToTheAnalysis) {
    auto survey = std::make_unique<classReflection>();
    survey->setName(path("survey.ref"));
    survey->addFileToUse(writeShot("a.orv", {0, {20, 22}}));
    const QStringList shots = survey->filesUsed();
    const auto written = ModuleReflection::createCMPWaveform3(
        shots, ModuleReflection::getCmps2(shots, nullptr), true, nullptr);
    survey->initCollectionOfGatheringCmp(written.names);
    open(std::move(survey));
    // Without an analysis hook, Open only shows a message.
    window->cmdOpen->click(); // no analysis window yet
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("The reflection analysis window is not available."));
    QString gatherName;
    bool channelsOnX = false;
    // Once the hook is set, Open hands it the first gather and a view whose channels lie along the
    // X axis.
    hooks().openAnalysis = [&](QWidget *, std::unique_ptr<ClassFileOrvano> gather, ClassOrvanoGraphic &view,
                               int) {
        gatherName = gather->Nome();
        channelsOnX = view.channelsOnXAxis();
    };
    window->cmdOpen->click();
    EXPECT_EQ(gatherName, path("CMPStacking_010.000.orv"));
    EXPECT_TRUE(channelsOnX);
}

// The survey's name points into a folder that does not exist. Removing a file marks the survey as
// changed, so closing asks whether to save.
TEST_F(FormReflectionTest, ClosingAsksAndSavesUntilAFileIsWritten) {
    auto survey = std::make_unique<classReflection>();
    survey->setName(path("missing/survey.ref"));
    survey->addFileToUse(writeShot("a.orv", {0, {2}}));
    survey->addFileToUse(writeShot("b.orv", {0, {2}}));
    hooks().fileNameRequired = [] { return false; };
    open(std::move(survey));
    window->lstFile->item(0)->setSelected(true);
    hooks().removedFileDialog = [](auto &&...) { return int16_t(0); };
    dialogs.answerMessage(Dialogs::vbYes);
    window->cmdRemove->click();
    dialogs.clear();
    // Yes: the name fails, its message, then the save dialog, here cancelled.
    dialogs.answerMessage(Dialogs::vbYes);
    dialogs.answerMessage(Dialogs::vbOK);
    dialogs.answerFile(QString());
    window->close();
    EXPECT_TRUE(window->isVisible());
    ASSERT_GE(dialogs.shown().size(), 3u);
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("The PLOV data set is changed.\r\nDo you want save it?"));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Save"));
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("Can not find the path"));
    EXPECT_EQ(dialogs.shown()[2].kind, testsupport::ShownDialog::SaveFile);
    // Cancel at the question keeps it open too; then Yes with a good name closes.
    dialogs.answerMessage(Dialogs::vbCancel);
    window->close();
    EXPECT_TRUE(window->isVisible());
    dialogs.answerMessage(Dialogs::vbYes);
    dialogs.answerMessage(Dialogs::vbOK);
    dialogs.answerFile(path("saved.ref"));
    window->close();
    EXPECT_FALSE(window->isVisible());
    QString text;
    classReflection back;
    ASSERT_EQ(back.initWithFile(path("saved.ref")), 0);
    EXPECT_EQ(back.filesUsed(), QStringList{path("b.orv")});
}

// On the default 24-receiver line the scale runs from -13 to 117. Ctrl+PageUp narrows it by 5 at
// each end to -8 to 112, and Ctrl+PageDown brings back -13 to 117. Ctrl+0 returns the whole view
// after a scroll.
TEST_F(FormReflectionTest, KeysZoomScrollAndViewAll) {
    open();
    const auto press = [this](Qt::Key key) { QTest::keyClick(window->lstFile, key, Qt::ControlModifier); };
    press(Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(window->scaleLowestValue(), -8);
    EXPECT_DOUBLE_EQ(window->scaleHighestValue(), 112);
    press(Qt::Key_Left);
    EXPECT_DOUBLE_EQ(window->scaleLowestValue(), -13);
    press(Qt::Key_Right);
    press(Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(window->scaleLowestValue(), -13);
    EXPECT_DOUBLE_EQ(window->scaleHighestValue(), 117);
    press(Qt::Key_Right);
    press(Qt::Key_0);
    EXPECT_DOUBLE_EQ(window->scaleLowestValue(), -13);
    EXPECT_DOUBLE_EQ(window->scaleHighestValue(), 117);
    // A 10 m scale zooms no further.
    open(nullptr, 0, spread(2, 0, 2, 0));
    EXPECT_DOUBLE_EQ(window->scaleHighestValue() - window->scaleLowestValue(), 10);
    press(Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(window->scaleHighestValue() - window->scaleLowestValue(), 10);
}

// Button 2 is the right button. Positions are in graphic units, and dividing them by 15 gives the
// map's pixels, as done throughout these tests. On the default line, channel n sits at X 5*(n-1).
TEST_F(FormReflectionTest, MouseSwitchesChannelsWithUndoAndTheMapShowsIt) {
    open();
    PictureBox *map = window->pctMap;
    const double band = (FormReflection::kMarkMiddleY1 + FormReflection::kMarkMiddleY2) / 2;
    const auto gx = [this](double x) { return window->coordinateXToGraphicX(x); };
    // A right click on channel 3 (x 10) disables it: dotted mark.
    window->pctMap_MouseDown(2, 0, gx(10), band);
    EXPECT_FALSE(window->model().geometry().current().getChannel(3)->enabling());
    const int px = static_cast<int>(std::lround(gx(10) / 15));
    int white = 0, dark = 0;
    // A disabled channel's mark mixes light and dark pixels over rows 85 to 95, while every pixel
    // of an enabled channel's mark is dark.
    for (int y = 85; y <= 95; ++y)
        (qGray(map->image().pixel(px, y)) > 200 ? white : dark)++;
    EXPECT_GT(white, 0);
    EXPECT_GT(dark, 0);
    // An enabled channel's mark is solid.
    const int px2 = static_cast<int>(std::lround(gx(20) / 15));
    for (int y = 85; y <= 95; ++y)
        EXPECT_LT(qGray(map->image().pixel(px2, y)), 128) << y;
    // Dragging with the right button disables every channel passed over.
    for (double x : {30.0, 35.0, 40.0})
        window->pctMap_MouseMove(2, 0, gx(x), band);
    for (int p : {7, 8, 9})
        EXPECT_FALSE(window->model().geometry().current().getChannel(p)->enabling()) << p;
    EXPECT_FALSE(map->toolTip().isEmpty());
    window->pctMap_MouseMove(0, 0, gx(30), 10);
    EXPECT_TRUE(map->toolTip().isEmpty());
    // Outside the band, or the middle button: nothing.
    window->pctMap_MouseDown(1, 0, gx(10), 10);
    window->pctMap_MouseDown(4, 0, gx(10), band);
    EXPECT_FALSE(window->model().geometry().current().getChannel(3)->enabling());
    // One Ctrl+Z restores only channel 9, the last one disabled, so channel 8 stays off.
    QTest::keyClick(window->lstFile, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(window->model().geometry().current().getChannel(9)->enabling());
    EXPECT_FALSE(window->model().geometry().current().getChannel(8)->enabling());
}

// The shot at -5 is drawn as a filled star, dark at its centre row. A receiver at 50 is hollow at
// the centre and dark 7 pixels above it, along the triangle's flat top.
TEST_F(FormReflectionTest, MapSymbolsAndScaleLabels) {
    open();
    const QImage image = window->pctMap->image();
    const double centre = (FormReflection::kObjectMiddleTop + FormReflection::kObjectSize / 2) / 15;
    // The shot's star is filled; a receiver's triangle is not.
    const int shot = static_cast<int>(std::lround(window->coordinateXToGraphicX(-5) / 15));
    EXPECT_LT(qGray(image.pixel(shot, static_cast<int>(centre))), 64);
    const int receiver = static_cast<int>(std::lround(window->coordinateXToGraphicX(50) / 15));
    EXPECT_GT(qGray(image.pixel(receiver, static_cast<int>(centre))), 200);
    EXPECT_LT(qGray(image.pixel(receiver, static_cast<int>(centre) - 7)), 64); // its flat side on top
    // The scale: -13, 0, 13, ... 117; the ends' ticks are not drawn.
    QStringList texts;
    for (QLabel *l : window->scaleLabels())
        texts << l->text();
    // The scale spans -13 to 117, 130 in all, and is labelled every 13. The tick at 0 is black at
    // row 100, while 3 pixels inside the right edge the box's grey (192) shows, because the end
    // ticks are not drawn.
    EXPECT_EQ(texts, QStringList({"-13", "0", "13", "26", "39", "52", "65", "78", "91", "104", "117"}));
    const int tick = static_cast<int>(std::lround(window->coordinateXToGraphicX(0) / 15));
    EXPECT_LT(qGray(image.pixel(tick, 100)), 64); // upper tick, black on the grey box
    const int right = static_cast<int>(window->graphicRight() / 15) - 3;
    EXPECT_EQ(image.pixelColor(right, 100), QColor(192, 192, 192));
}

// A streamer whose last receiver lies on the scale's end: every receiver's
// triangle and both end labels of the scale are whole inside the map.
TEST_F(FormReflectionTest, TheEndsOfTheScaleShowWhole) {
    // Twelve receivers every 10 m, from 0 to 110. Each visible scale label has to lie inside the
    // map's width, and the first and last must read "0" and "110".
    open(nullptr, 0, spread(12, 0, 10, 0));
    QStringList shown;
    for (QLabel *l : window->scaleLabels())
        if (l->isVisible()) {
            shown << l->text();
            EXPECT_GE(l->x(), 0) << l->text().toStdString();
            EXPECT_LE(l->x() + l->width(), window->pctMap->width()) << l->text().toStdString();
        }
    EXPECT_EQ(shown.value(0), QStringLiteral("0"));
    EXPECT_EQ(shown.value(shown.size() - 1), QStringLiteral("110"));
    const double half = FormReflection::kObjectSize / 2;
    // Half an object's width on each side of the first and last receiver must fall inside the
    // streamer box and the map.
    for (double x : {0.0, 110.0}) {
        const double gx = window->coordinateXToGraphicX(x);
        EXPECT_GE(gx - half, FormReflection::kStreamerLeft) << x;
        EXPECT_LE((gx + half) / 15, window->pctMap->width() - 1) << x;
    }
}

// With language 1 the captions, the frame and the menu are in Italian. Computing the spacing of
// the default line reports "5m".
TEST_F(FormReflectionTest, ItalianCaptions) {
    open(nullptr, 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("PLOV"));
    EXPECT_EQ(window->cmdShot->text(), QStringLiteral("Esegue un'acquisizione"));
    EXPECT_EQ(window->fraStreamerCommands->title(), QStringLiteral("Comandi per modificare lo stendimento"));
    EXPECT_EQ(window->cmdMoveBackwardShot->text(), QStringLiteral("<<"));
    EXPECT_EQ(window->Label4->text(), QStringLiteral("Geometria del file selezionato"));
    EXPECT_EQ(window->mnuEdit->title(), QStringLiteral("Modifica"));
    EXPECT_EQ(window->mnuComputeInterval->text(), QStringLiteral("Calcola spazio intergeofonico"));
    window->mnuComputeInterval->trigger();
    EXPECT_EQ(dialogs.shown().back().text, QStringLiteral("5m"));
}

} // namespace

// The demo's geometry (shot at -1, receivers at 0, 2 and 4): the shot at the
// scale's first end keeps its whole star clear of the streamer box's edge, its
// coordinate and its scale number, as the last receiver does at the other end.
TEST_F(FormReflectionTest, TheDemoShotAtTheScalesFirstEndKeepsItsStarAndNumbers) {
    // Shot at -1 and receivers at 0, 2 and 4. The star's left half must clear kStreamerLeft, and
    // its centre pixel must be dark.
    open(nullptr, 0, spread(3, 0, 2, -1));
    const QImage image = window->pctMap->image();
    const double half = FormReflection::kObjectSize / 2;
    const double shot = window->coordinateXToGraphicX(-1);
    EXPECT_GT(shot - half, FormReflection::kStreamerLeft);
    const int centre = static_cast<int>((FormReflection::kObjectMiddleTop + half) / 15);
    EXPECT_LT(qGray(image.pixel(static_cast<int>(std::lround(shot / 15)), centre)), 64);
    // True only for a visible label with this text at this top row that lies entirely inside the
    // map; with no match it gives false.
    const auto shownAt = [this](const QString &text, int top) {
        for (QLabel *l : window->pctMap->findChildren<QLabel *>())
            if (l->text() == text && l->y() == top && l->isVisible())
                return l->x() >= 0 && l->x() + l->width() <= window->pctMap->width();
        return false;
    };
    const int coordinateTop = static_cast<int>(FormReflection::kCoordinateMiddleTop / 15);
    const int scaleTop = static_cast<int>(FormReflection::kScaleLabelTop / 15);
    // Every coordinate label, the shot's included, must be shown whole on the coordinate row, and
    // "-1" must also be shown whole on the scale row.
    for (const char *x : {"-1", "0", "2", "4"})
        EXPECT_TRUE(shownAt(QString::fromLatin1(x), coordinateTop)) << x;
    EXPECT_TRUE(shownAt(QStringLiteral("-1"), scaleTop));
    const double last = window->coordinateXToGraphicX(4);
    EXPECT_LE((last + half) / 15, window->pctMap->width() - 1);
}
