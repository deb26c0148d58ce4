// Opening recordings in viewer windows, and the viewer's shared messages.

#include "ViewerTestSupport.h"

#include "ModuleGraphic2.h"
#include "ViewerWorkspace.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace viewertest;

namespace {

class ModuleGraficaTest : public ViewerFixture {};

class CountingWorkspace : public ViewerWorkspace {
public:
    void showChildForm(FormGraphic *child) override {
        hosted.push_back(child);
        child->show();
    }
    void activateChildForm(FormGraphic *) override {}
    void arrangeChildForms(int mode, bool withLast) override { arranged.push_back({mode, withLast}); }
    void checkForAutomaticFileOpening() override { ++checks; }
    bool modale() const override { return true; }
    void setModale(bool) override {}
    std::vector<FormGraphic *> hosted;
    std::vector<std::pair<int, bool>> arranged;
    int checks = 0;
};

} // namespace

TEST_F(ModuleGraficaTest, AListOpensEachFileOnceInAWorkspaceChild) {
    const QString a = write(QStringLiteral("a.orv"));
    const QString b = write(QStringLiteral("b.orv"));
    const QString upper = write(QStringLiteral("A.orv")); // another file on Linux
    CountingWorkspace workspace;
    ModuleGrafica::environment().workspace = [&workspace](bool) { return &workspace; };

    QList<FormGraphic *> opened =
        ModuleGrafica::openWaveformInChildForm(a + "\r\n" + b + "\r\n\r\n" + a + "\r\n", home.path(), 0);
    settle();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(workspace.hosted.size(), 2u);
    EXPECT_EQ(opened[0]->nomefile(), a);
    EXPECT_EQ(opened[1]->nomefile(), b);
    EXPECT_TRUE(dialogs.shown().empty());

    // The same file by another spelling of its path is already shown; a name
    // that differs in case is another file.
    const QString other = QDir(home.path()).filePath(QStringLiteral("./sub/../a.orv"));
    QDir(home.path()).mkdir(QStringLiteral("sub"));
    opened = ModuleGrafica::openWaveformInChildForm(other + "\r\n" + upper, home.path(), 0);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0]->nomefile(), upper);

    // A file shown only in a stand-alone window opens as a child all the same.
    const QString c = write(QStringLiteral("c.orv"));
    ModuleGrafica::openWaveformInNormalForm(c, false, 0, false, false, false, true, false, false, false,
                                            false, home.path(), std::nullopt, 0, false);
    EXPECT_EQ(ModuleGrafica::openWaveformInChildForm(c, home.path(), 0).size(), 1);

    // A child that ends tells the workspace; a stand-alone window does not.
    workspace.checks = 0;
    opened[0]->unloadWindow();
    settle();
    EXPECT_EQ(workspace.checks, 1);
    for (FormGraphic *w : FormGraphic::openWindows())
        if (!w->isWorkspaceChild())
            w->unloadWindow();
    settle();
    EXPECT_EQ(workspace.checks, 1);
    ModuleGrafica::environment().workspace = nullptr;
}

TEST_F(ModuleGraficaTest, NewRenderersStartFromTheDisplayDefaults) {
    defaults.draw = 0;
    defaults.blackArea = -1;
    defaults.showLabel = 0;
    defaults.channelsOnXAxis = false;
    defaults.cutMode = 0;
    defaults.showPick = 0;
    const QString file = write(QStringLiteral("a.orv"));
    FormGraphic *w = openChild(file);
    ASSERT_NE(w, nullptr);
    ClassGraficaOrvano *r = w->renderer();
    EXPECT_TRUE(r->BandaGlobale());
    EXPECT_EQ(r->blackArea(), -1);
    EXPECT_EQ(r->visualizzaEtichette(), 0);
    EXPECT_FALSE(r->canaliSuAsseX());
    EXPECT_FALSE(r->cutMode());
    EXPECT_EQ(r->visualizzaPrimoArrivo(), 0);
    EXPECT_TRUE(w->mnuBlackNegativo->isChecked());
    EXPECT_TRUE(w->mnuDrawNormal->isChecked());
    // A stand-alone window takes its pick display from its opener.
    ModuleGrafica::openWaveformInNormalForm(file, false, 0, false, false, false, true, false, false, true,
                                            false, home.path(), std::nullopt, 1, false);
    FormGraphic *s = lastWindow();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->renderer()->visualizzaPrimoArrivo(), 1);
    EXPECT_EQ(s->language(), 1);
    // The view commands change the window only, never the defaults.
    s->mnuCutmode->trigger();
    EXPECT_EQ(defaults.cutMode, 0);
}

TEST_F(ModuleGraficaTest, ChannelErrorMessages) {
    ClassFileOrvano r;
    r.setTypeAsAcquisition();
    r.setSps(1000);
    r.initialize(3, 400);
    for (int16_t c = 1; c <= 3; ++c) {
        r.setAbilitato(c, c != 3);
        auto s = r.channelSamples(c);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = c == 1 ? 2000 + static_cast<int32_t>(i % 2) : 9000; // 1 offset; 2 and 3 clipped and offset
    }
    r.calcola_riferimenti();
    r.checkChannelsError(std::vector<bool>(4, true));

    ModuleGrafica::showChannelErrorMessage(&r, 2, 0);
    ModuleGrafica::showChannelErrorMessage(&r, 3, 1);
    ModuleGrafica::showChannelErrorMessage(&r, 0, 0);
    ModuleGrafica::showChannelErrorMessage(&r, 4, 0);
    ModuleGrafica::showChannelErrorMessage(nullptr, 1, 0);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Channel:2"));
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Error\r\nClipping\r\nOffset too high"));
    EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbOKOnly | Dialogs::vbCritical);
    EXPECT_EQ(dialogs.shown()[1].title, QStringLiteral("Canale:3"));
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("Disabilitato"));
    EXPECT_EQ(dialogs.shown()[1].buttons, Dialogs::vbOKOnly | Dialogs::vbInformation);
}

namespace {

// A workspace frame as the program's will be: the children in a multiple-document area.
class MdiWorkspace : public ViewerWorkspace {
public:
    MdiWorkspace() {
        area.resize(1200, 800);
        area.show();
    }
    void showChildForm(FormGraphic *child) override { area.addSubWindow(child)->show(); }
    void activateChildForm(FormGraphic *child) override {
        area.setActiveSubWindow(qobject_cast<QMdiSubWindow *>(child->parentWidget()));
    }
    void arrangeChildForms(int mode, bool) override {
        if (mode == 2)
            area.tileSubWindows();
        else
            area.cascadeSubWindows();
    }
    void checkForAutomaticFileOpening() override {}
    bool modale() const override { return true; }
    void setModale(bool) override {}
    QMdiArea area;
};

} // namespace

TEST_F(ModuleGraficaTest, ChildrenInAMultipleDocumentArea) {
    MdiWorkspace workspace;
    ModuleGrafica::environment().workspace = [&workspace](bool) { return &workspace; };
    const QString a = write(QStringLiteral("a.orv"));
    const QString b = write(QStringLiteral("b.orv"));
    const QList<FormGraphic *> opened =
        ModuleGrafica::openWaveformInChildForm(a + "\r\n" + b, home.path(), 0);
    settle();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(workspace.area.subWindowList().size(), 2);
    // Laid out and drawn from the start, and again when the frame arranges them.
    auto drawn = [](FormGraphic *w) {
        const QImage image = w->graSample->image();
        int black = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); ++x)
                black += (image.pixel(x, y) & 0xFFFFFF) == 0;
        return black > 200;
    };
    EXPECT_TRUE(drawn(opened[0]));
    const QSize before = opened[0]->graSample->size();
    workspace.arrangeChildForms(2, false);
    settle();
    EXPECT_NE(opened[0]->graSample->size(), before);
    EXPECT_TRUE(drawn(opened[0]));
    // Esc closes the child and its frame window; Close All the rest.
    QTest::keyClick(opened[0]->graSample, Qt::Key_Escape);
    settle();
    EXPECT_EQ(workspace.area.subWindowList().size(), 1);
    opened[1]->mnuFileCloseall->trigger();
    settle();
    EXPECT_TRUE(workspace.area.subWindowList().isEmpty());
    EXPECT_TRUE(FormGraphic::openWindows().isEmpty());
    ModuleGrafica::environment().workspace = nullptr;
}

TEST_F(ModuleGraficaTest, StandAloneViewersAreFoundByTheirClassNameAndClosed) {
    // A tool that shows its result closes the viewers it opened before, by
    // their class name, then opens a new one with every option off.
    const QString a = write(QStringLiteral("a.orv"));
    const QString b = write(QStringLiteral("b.orv"));
    ModuleGrafica::openWaveformInChildForm(a, home.path(), 0); // no workspace: on its own
    for (const QString &file : {a, b})
        ModuleGrafica::openWaveformInNormalForm(file, false, 0, false, false, false, false, false, false,
                                                false, false, home.path(), std::nullopt, 0, false);
    settle();
    ASSERT_EQ(FormGraphic::openWindows().size(), 3);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (QLatin1String(w->metaObject()->className()) == QLatin1String("FormGraphic"))
            w->close();
    settle();
    const QList<FormGraphic *> left = FormGraphic::openWindows();
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left[0]->isWorkspaceChild());
    EXPECT_TRUE(dialogs.shown().empty());
}
