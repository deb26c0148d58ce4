// The workspace's decisions against a host that records what it was asked:
// the series of "F1 - Start" with its result codes, the file chooser of
// "F3 - Seismograms", the end of the last child and the remembered arrangement.
#include "WorkspaceModel.h"
#include "ClassConfiguration.h"

#include <deque>
#include <gtest/gtest.h>

namespace {

// What the host was asked for at each acquisition, kept so the tests can check the series.
struct Acquired {
    bool askFileName;
    int index;
    int count;
    QString previous;
};

// Keeps children in a list. A close is ignored for names in refuseClose, and openings split on
// CRLF, skipping empty names and names already open in any letter case. Choices and result codes
// are given out in queue order, and acquire returns 0 once its queue is empty.
class FakeHost : public WorkspaceHost {
public:
    explicit FakeHost(WorkspaceModel &m) : model(m) {}

    QStringList childFileNames() const override { return children; }
    void closeChild(const QString &fileName) override {
        if (!refuseClose.contains(fileName))
            children.removeOne(fileName);
    }
    void openChildren(const QString &fileNames, const QString &, int) override {
        for (const QString &name : fileNames.split(QStringLiteral("\r\n")))
            if (!name.isEmpty() && !children.contains(name, Qt::CaseInsensitive))
                children.append(name);
    }
    void arrange(int mode) override { arrangements.append(mode); }
    QString chooseFiles(const QString &, int) override {
        ++chooserShown;
        if (choices.empty())
            return QString();
        const QString c = choices.front();
        choices.pop_front();
        return c;
    }
    int32_t acquire(const SeriesAcquisition &r, QString &newFileName) override {
        // While an acquisition runs, the workspace is not modal and sampling is in progress.
        EXPECT_FALSE(model.modale());
        EXPECT_TRUE(model.samplingInProgress());
        acquired.push_back({r.askFileName, r.index, r.count, r.previousFileName});
        const int32_t code = codes.empty() ? 0 : codes.front();
        if (!codes.empty())
            codes.pop_front();
        // Only a success gives a file name, shot_<index>.orv, so each success can be traced to its
        // request.
        if (code == 0)
            newFileName = QStringLiteral("/w/shot_%1.orv").arg(r.index);
        return code;
    }
    void closeFrame() override {
        closed = true;
        // Closing the frame calls the model's unload, as the window's own close would.
        model.unload(*this);
    }
    void setOpenerEnabled(const QString &sender, bool enabled, bool focus) override {
        openerEnabled = enabled;
        openerFocused = focus;
        lastSender = sender;
    }

    WorkspaceModel &model;
    QStringList children;
    QStringList refuseClose;
    QList<int> arrangements;
    std::deque<QString> choices;
    std::deque<int32_t> codes;
    std::vector<Acquired> acquired;
    int chooserShown = 0;
    bool closed = false;
    bool openerEnabled = true;
    bool openerFocused = false;
    QString lastSender;
};

class WorkspaceModelTest : public ::testing::Test {
protected:
    // "F1 - Start": counter 0, the series flag, the configuration, the opener.
    void startSeries(int recordings) {
        configuration.setSamplingNumber(static_cast<int16_t>(recordings));
        counter = 0;
        // The model counts through this pointer, so the test can read how many acquisitions were
        // counted.
        model.acquisitionCounter = &counter;
        model.autoStartSampling = true;
        model.configuration = &configuration;
        model.workFolder = QStringLiteral("/w");
        model.sender2 = QStringLiteral("FormMain");
        model.load(host);
        model.activate(host);
    }

    WorkspaceModel model;
    FakeHost host{model};
    ClassConfiguration configuration;
    int counter = 0;
};

TEST_F(WorkspaceModelTest, SeriesShowsOnlyTheNewestRecordingAndTilesVerticallyFirst) {
    startSeries(3);
    // Only the first request asks for a file name. Each later one carries the file name of the
    // success before it, and each success tiles the children vertically with code 2.
    ASSERT_EQ(host.acquired.size(), 3u);
    EXPECT_TRUE(host.acquired[0].askFileName);
    EXPECT_FALSE(host.acquired[1].askFileName);
    EXPECT_EQ(host.acquired[0].previous, QString());
    EXPECT_EQ(host.acquired[1].previous, QStringLiteral("/w/shot_1.orv"));
    EXPECT_EQ(host.acquired[2].previous, QStringLiteral("/w/shot_2.orv"));
    EXPECT_EQ(host.acquired[2].index, 3);
    EXPECT_EQ(host.acquired[2].count, 3);
    EXPECT_EQ(host.children, QStringList{QStringLiteral("/w/shot_3.orv")});
    EXPECT_EQ(host.arrangements, (QList<int>{2, 2, 2}));
    EXPECT_EQ(counter, 3);
    EXPECT_TRUE(model.modale());
    EXPECT_FALSE(model.samplingInProgress());
    EXPECT_FALSE(host.closed);
    EXPECT_FALSE(host.openerEnabled); // disabled until the user closes the frame
}

TEST_F(WorkspaceModelTest, LaterRecordingsTakeTheRememberedArrangement) {
    // The false flag applies mode 0 and remembers it.
    model.arrangeChildForms(host, 0, false); // "Cascade" chosen in an earlier viewing
    host.arrangements.clear();
    startSeries(2);
    // The first recording replaces the remembered cascade with vertical tiling.
    EXPECT_EQ(host.arrangements, (QList<int>{2, 2}));
    // The series leaves vertical tiling remembered in place of the cascade.
    EXPECT_EQ(model.lastArrangementMode(), 2);
}

struct CodeCase {
    const char *name;
    std::vector<int32_t> codes;
    size_t acquisitions;
    int counter;
    QStringList children;
    bool closed;
};

class SeriesCodes : public WorkspaceModelTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(SeriesCodes, EndOrContinueByTheResult) {
    const CodeCase &c = GetParam();
    host.codes.assign(c.codes.begin(), c.codes.end());
    startSeries(3);
    EXPECT_EQ(host.acquired.size(), c.acquisitions);
    EXPECT_EQ(counter, c.counter);
    EXPECT_EQ(host.children, c.children);
    EXPECT_EQ(host.closed, c.closed);
    EXPECT_TRUE(model.modale());
    // When the series closes the frame, the opener is enabled and focused again, and automatic
    // start is cleared.
    if (c.closed) {
        EXPECT_TRUE(host.openerEnabled);
        EXPECT_TRUE(host.openerFocused);
        EXPECT_FALSE(model.autoStartSampling);
    }
}

// Codes 3, 4 and 6 end the series at once. The frame closes if nothing was recorded, and otherwise
// it keeps the recordings made. Codes 7, 9 and 12 let the series go on, and when all three fail
// the frame closes after the third.
INSTANTIATE_TEST_SUITE_P(
    Codes, SeriesCodes,
    ::testing::Values(
        CodeCase{"BrokenSecondKeepsTheFirst", {0, 6}, 2, 2, {QStringLiteral("/w/shot_1.orv")}, false},
        CodeCase{"AllMismatchedCloseAfterTheThird", {7, 7, 7}, 3, 3, {}, true},
        CodeCase{"ConnectionFailedEndsAtOnce", {3}, 1, 1, {}, true},
        CodeCase{"UnsupportedRateUsesAStep", {0, 9, 0}, 3, 3, {QStringLiteral("/w/shot_3.orv")}, false},
        CodeCase{"OtherCodeCountsLikeSeven", {12, 0, 0}, 3, 3, {QStringLiteral("/w/shot_3.orv")}, false},
        CodeCase{"EachOfOneToSixEnds", {4}, 1, 1, {}, true},
        CodeCase{"NoFileNameAfterASuccess", {0, 4}, 2, 2, {QStringLiteral("/w/shot_1.orv")}, false}),
    [](const auto &info) { return std::string(info.param.name); });

// With no recordings asked for, nothing is acquired and the frame closes, enabling the opener
// again.
TEST_F(WorkspaceModelTest, NoRecordingsClosesTheFrameAtOnce) {
    startSeries(0);
    EXPECT_TRUE(host.acquired.empty());
    EXPECT_TRUE(host.closed);
    EXPECT_TRUE(host.openerEnabled);
}

// Activating again after a series asks for no new acquisition and shows no chooser.
TEST_F(WorkspaceModelTest, ActivatingAgainStartsNoNewSeries) {
    startSeries(1);
    model.activate(host);
    model.activate(host);
    EXPECT_EQ(host.acquired.size(), 1u);
    EXPECT_EQ(host.chooserShown, 0);
}

// Codes 0, 7, 0: the failed second request gives no name, so the third still carries shot_1.
TEST_F(WorkspaceModelTest, SecondPreviousNameIsTheLastSuccess) {
    host.codes = {0, 7, 0};
    startSeries(3);
    ASSERT_EQ(host.acquired.size(), 3u);
    EXPECT_EQ(host.acquired[2].previous, QStringLiteral("/w/shot_1.orv"));
}

// "F3 - Seismograms": the frame is opened by its first child.
class ViewingTest : public WorkspaceModelTest {
protected:
    // Two children are opened straight through the host and tiled with code 2, which is
    // remembered. Activating a frame that has children shows no chooser.
    void openViewing(const QString &sender = QStringLiteral("FormMain")) {
        model.sender2 = sender;
        model.workFolder = QStringLiteral("/w");
        model.load(host);
        host.openChildren(QStringLiteral("/w/a.orv\r\n/w/b.orv"), model.workFolder, 0);
        model.arrangeChildForms(host, 2, false);
        model.activate(host);
    }
};

// Closing the last child offers the chooser, and the chosen file is opened with the remembered
// tiling. An empty choice closes the frame.
TEST_F(ViewingTest, LastChildClosedOffersTheChooserAgain) {
    openViewing();
    EXPECT_EQ(host.chooserShown, 0);
    host.children.clear();
    host.choices = {QStringLiteral("/w/c.orv")};
    model.checkForAutomaticFileOpening(host);
    EXPECT_EQ(host.chooserShown, 1);
    EXPECT_EQ(host.children, QStringList{QStringLiteral("/w/c.orv")});
    EXPECT_EQ(host.arrangements.last(), 2); // the remembered vertical tiling
    EXPECT_TRUE(model.modale());

    host.children.clear();
    model.checkForAutomaticFileOpening(host); // nothing chosen: the frame closes
    EXPECT_EQ(host.chooserShown, 2);
    EXPECT_TRUE(host.closed);
    EXPECT_TRUE(host.openerEnabled);
    EXPECT_TRUE(host.openerFocused);
}

TEST_F(ViewingTest, ClosingAChildThatIsNotTheLastDoesNothing) {
    openViewing();
    // One child remains, so nothing is offered and the frame stays open.
    host.children.removeFirst();
    model.checkForAutomaticFileOpening(host);
    EXPECT_EQ(host.chooserShown, 0);
    EXPECT_FALSE(host.closed);
}

// Opened by the downhole form, the frame does not disable its opener. When its last child closes,
// it closes without a chooser, and the opener's name reaches setOpenerEnabled.
TEST_F(ViewingTest, DownholeFrameClosesWithItsLastChild) {
    openViewing(QStringLiteral("FormDownhole"));
    EXPECT_TRUE(host.openerEnabled); // only the main window is disabled
    host.children.clear();
    model.checkForAutomaticFileOpening(host);
    EXPECT_EQ(host.chooserShown, 0);
    EXPECT_TRUE(host.closed);
    EXPECT_EQ(host.lastSender, QStringLiteral("FormDownhole"));
    EXPECT_TRUE(host.openerFocused);
}

TEST_F(ViewingTest, UserCloseSurvivesACancelAndClosesWithTheLastChild) {
    openViewing();
    // A close asked for by the user and then refused leaves a pending close, so the last child's
    // close ends the frame without a chooser.
    model.queryUnload(true);
    // A child refused: the frame stayed open. Its last child closes later.
    host.children.clear();
    model.checkForAutomaticFileOpening(host);
    EXPECT_EQ(host.chooserShown, 0);
    EXPECT_TRUE(host.closed);
}

// A frame loaded and activated with no children shows the chooser once, and the empty choice
// closes it.
TEST_F(WorkspaceModelTest, EmptyFrameOffersTheChooserAndClosesOnNothing) {
    model.sender2 = QStringLiteral("FormMain");
    model.load(host);
    model.activate(host);
    EXPECT_EQ(host.chooserShown, 1);
    EXPECT_TRUE(host.closed);
}

TEST_F(WorkspaceModelTest, ArrangementIsRememberedOnlyWhenAsked) {
    // The true flag applies the remembered mode in place of the one given. With nothing remembered
    // yet, that is 0.
    model.arrangeChildForms(host, 0, true);
    EXPECT_EQ(host.arrangements.last(), 0); // nothing chosen yet: cascade
    model.arrangeChildForms(host, 3, false);
    model.arrangeChildForms(host, 1, true);
    // 3 with false is applied and remembered, so the call with 1 and true applies 3.
    EXPECT_EQ(host.arrangements, (QList<int>{0, 3, 3}));
    EXPECT_EQ(model.lastArrangementMode(), 3);
    // A new opening loads again but keeps the remembered code.
    model.sender2 = QStringLiteral("FormMain");
    // Loading again keeps the remembered code.
    model.load(host);
    EXPECT_EQ(model.lastArrangementMode(), 3);
}

} // namespace
