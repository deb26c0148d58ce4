// The velocity-depth windows on a real desktop, both twins in both languages:
// each opens framed in the middle of the screen, shows its captions whole, leaves a
// screenshot, copies its table to the system clipboard (read back by xclip,
// another X client, with "." and with the Italian decimal comma) and closes
// with Esc. With two picks close together, each draws "0m" and the label of the
// whole length at the ends of its scales and keeps the layer numbers apart.
#include "DesktopFixture.h"

#include "ClassOrvanoGraphic.h"
#include "FlexGrid.h"
#include "FormDepth.h"
#include "LayerModel.h"
#include "PictureBox.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QStatusBar>
#include <cmath>

using namespace desktop;

namespace {

// What another program reads from the clipboard. Our own event loop must run
// meanwhile: the text is served from this process.
QString clipboardSeenByXclip() {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    if (!xclip.waitForStarted(10000))
        return QStringLiteral("<xclip did not start>");
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 20000))
        return QStringLiteral("<xclip did not finish>");
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

void expectCaptionsFit(QWidget *window) {
    // The window's own captions; the status bars fit their texts themselves.
    for (auto *l : window->findChildren<QLabel *>()) {
        if (!l->isVisible() || l->text().isEmpty() || qobject_cast<QStatusBar *>(l->parentWidget()) ||
            (l->parentWidget() && qobject_cast<QStatusBar *>(l->parentWidget()->parentWidget())))
            continue;
        const QRect room = l->contentsRect();
        const QRect needed = l->fontMetrics().boundingRect(
            room, Qt::AlignCenter | (l->wordWrap() ? Qt::TextWordWrap : 0), l->text());
        EXPECT_LE(needed.width(), room.width()) << l->text().toStdString();
        EXPECT_LE(needed.height(), room.height()) << l->text().toStdString();
    }
    // The table's column titles, each whole in its section.
    for (auto *grid : window->findChildren<FlexGrid *>()) {
        const QHeaderView *header = grid->horizontalHeader();
        if (!grid->isVisible() || !header->isVisible())
            continue;
        const QFontMetrics fm(header->font());
        for (int c = 0; c < grid->cols(); ++c) {
            const QString title = grid->textMatrix(0, c);
            EXPECT_LE(fm.horizontalAdvance(title) + grid->titleTextMargin(), header->sectionSize(c))
                << title.toStdString();
            EXPECT_LE(fm.height(), header->height()) << title.toStdString();
            // Each cell's text, the layers' notes among them, whole too.
            for (int r = 1; r < grid->rows(); ++r) {
                const QString text = grid->textMatrix(r, c);
                EXPECT_LE(QFontMetrics(grid->font()).horizontalAdvance(text) + grid->cellTextMargin(),
                          header->sectionSize(c))
                    << text.toStdString();
            }
        }
    }
    auto *bar = window->findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    for (QAction *a : bar->actions())
        EXPECT_TRUE(bar->actionGeometry(a).isValid() && window->rect().contains(bar->actionGeometry(a)))
            << a->text().toStdString();
}

} // namespace

namespace {

// The depth window of a twin over `stacked` with the picks `nmos`, set up as
// its owner does; null when it refuses them.
std::unique_ptr<FormDepth> depthWindow(QWidget *owner, DepthTwin twin,
                                       const std::shared_ptr<std::vector<ClassNormalMoveOut>> &nmos,
                                       ClassFileOrvano &stacked, ClassOrvanoGraphic &view,
                                       const QString &folder, int16_t language) {
    const bool plov = twin == DepthTwin::Plov;
    const std::vector<int32_t> bins = ModuleReflection::getDepths(stacked, *nmos, plov);
    const std::vector<double> trace(bins.begin(), bins.end());
    if (plov) {
        auto f = std::make_unique<FormPLOVDepth>(owner);
        return f->initialize(trace, nmos, 1.0, stacked, view, folder, language) ? std::move(f) : nullptr;
    }
    auto f = std::make_unique<FormZULDepth>(owner);
    return f->initialize(trace, nmos, 1.0, stacked, view, folder, language, 1) ? std::move(f) : nullptr;
}

} // namespace

TEST_F(DesktopTest, VelocityDepthWindowsInBothLanguages) {
    struct Case {
        DepthTwin twin;
        int16_t language;
        const char *name, *title, *label1, *localeName, *depthCaption;
        double firstTime;
        QString clipboard;
    };
    const Case cases[] = {
        {DepthTwin::Plov, 0, "depth-plov-en", "Depth", "Stacked waveform", "C", "Depth (m):", 0.125,
         QStringLiteral("N.;Time 0 (ms);Stacking velocity (m/s);Interval velocity (m/s);Depth (m);Note\r\n"
                        "1;125;1600;1600;100;\r\n"
                        "2;250;2000;2332;245;\r\n"
                        "3;1000;2000;2332;1120;Data not reliable.")},
        {DepthTwin::Zul, 0, "depth-zul-en", "Depth", "Stacked waveform", "C", "Depth (m):", 0.125,
         QStringLiteral("N.;Time 0 (ms);Stacking velocity (m/s);Depth (m);Note\r\n"
                        "1;125;1600;100;\r\n"
                        "2;250;2000;225;\r\n"
                        "3;1000;2000;975;Data not reliable.")},
        {DepthTwin::Plov, 1, "depth-plov-it", "Profondità", "Stack delle forme d'onda", "it_IT",
         "Profondità (m):", 0.1255,
         QString::fromUtf8("N.;Tempo 0 (ms);Velocità di Stack (m/s);Velocità intervallare (m/s);"
                           "Profondità (m);Note\r\n"
                           "1;125,5;1600;1600;100;\r\n"
                           "2;250;2000;2334;245;\r\n"
                           "3;1000;2000;2334;1121;Dato non affidabile.")},
        {DepthTwin::Zul, 1, "depth-zul-it", "Profondità", "Stack delle forme d'onda", "it_IT",
         "Profondità (m):", 0.1255,
         QString::fromUtf8("N.;Tempo 0 (ms);Velocità di Stack (m/s);Profondità (m);Note\r\n"
                           "1;125,5;1600;100;\r\n"
                           "2;250;2000;224;\r\n"
                           "3;1000;2000;974;Dato non affidabile.")},
    };
    settings(0);
    ModuleOrva::State s;
    FormMain *w = start(s);
    ClassFileOrvano stacked;
    stacked.setSps(1000);
    stacked.initialize(1, 1000);
    ClassOrvanoGraphic view;
    view.initArrays(1);
    const QLocale previous;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.localeName)));
        auto nmos = std::make_shared<std::vector<ClassNormalMoveOut>>(2);
        (*nmos)[0].initialize(c.firstTime, 1600);
        (*nmos)[1].initialize(0.25, 2000);
        std::unique_ptr<FormDepth> window =
            depthWindow(w, c.twin, nmos, stacked, view, home.path(), c.language);
        ASSERT_NE(window, nullptr);
        QPointer<FormDepth> shown;
        bool checked = false;
        Script script({{[&] { return (shown = framedModal<FormDepth>()) != nullptr; },
                        [&] {
                            waitForFrame(shown);
                            // The depth window opens centred on the screen, wherever its
                            // owner is.
                            expectCentred(shown);
                            EXPECT_EQ(shown->windowTitle(), QString::fromUtf8(c.title));
                            EXPECT_EQ(shown->Label1->text(), QString::fromUtf8(c.label1));
                            EXPECT_FALSE(shown->windowFlags() & Qt::WindowMinimizeButtonHint);
                            expectCaptionsFit(shown);
                            expectGridTextsWhole(shown->grdReport, QString::fromUtf8(c.name));
                            // The caption under the depth plot shows before any value.
                            EXPECT_EQ(shown->sbrDepth->panelText(1).trimmed(),
                                      QString::fromUtf8(c.depthCaption));
                            screenshot(shown, QString::fromUtf8(c.name));
                            shown->mnuCopyOnClipboard->trigger();
                            EXPECT_EQ(clipboardSeenByXclip(), c.clipboard);
                            checked = true;
                            QTest::keyClick(shown->grdReport, Qt::Key_Escape);
                        }}});
        window->exec();
        EXPECT_TRUE(script.finished());
        EXPECT_TRUE(checked);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("LayerNote.ini"))));
    }
    QLocale::setDefault(previous);
}

namespace {

// Whether any pixel of the rows [first, last) of a picture is dark and not the
// red of the layer lines, between the columns given.
bool inkInRows(const PictureBox *p, int first, int last, int left = 0, int right = -1) {
    const QImage &image = p->image();
    if (right < 0)
        right = image.width();
    for (int y = std::max(0, first); y < std::min(image.height(), last); ++y)
        for (int x = std::max(0, left); x < std::min(image.width(), right); ++x)
            if (qGray(image.pixel(x, y)) < 100 && (image.pixel(x, y) & 0xFFFFFF) != 0xFF0000)
                return true;
    return false;
}

// The height and width in pixels of a text in a picture's current font.
int textRows(const PictureBox *p, const QString &text) {
    return static_cast<int>(std::ceil(p->toPixelY(p->textHeight(text)) - p->toPixelY(0)));
}
int textColumns(const PictureBox *p, const QString &text) {
    return static_cast<int>(std::ceil(p->toPixelX(p->textWidth(text)) - p->toPixelX(0)));
}

// The ink of the topmost label of a scale strip: its rows from the strip's top
// edge and its width. A label cut by the edge keeps about half its rows.
struct LabelInk {
    int first = -1, rows = 0, columns = 0;
};
LabelInk topLabelInk(const PictureBox *p) {
    const QImage &image = p->image();
    LabelInk ink;
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        bool any = false;
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                any = true;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        if (any && ink.first < 0)
            ink.first = y;
        if (any)
            ++ink.rows;
        else if (ink.first >= 0)
            break;
    }
    ink.columns = right >= left ? right - left + 1 : 0;
    return ink;
}

} // namespace

TEST_F(DesktopTest, DepthWindowsDrawBothScaleEndsAndKeepNearLayerNumbersApart) {
    // Two picks 30 ms apart: their lines' middles in the strip between the
    // stacked waveform and the depth columns lie closer than a number's height.
    // Each number keeps rows of its own (or is left out), and "0m" and the label
    // of the whole length are drawn at the ends of their scales.
    struct Case {
        DepthTwin twin;
        int16_t language;
        const char *name;
    };
    const Case cases[] = {{DepthTwin::Plov, 0, "depth-near-picks-plov-en"},
                          {DepthTwin::Zul, 0, "depth-near-picks-zul-en"},
                          {DepthTwin::Plov, 1, "depth-near-picks-plov-it"},
                          {DepthTwin::Zul, 1, "depth-near-picks-zul-it"}};
    settings(0);
    ModuleOrva::State s;
    FormMain *w = start(s);
    ClassFileOrvano stacked;
    stacked.setSps(1000);
    stacked.initialize(1, 1000);
    ClassOrvanoGraphic view;
    view.initArrays(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto nmos = std::make_shared<std::vector<ClassNormalMoveOut>>(3);
        (*nmos)[0].initialize(0.125, 1600);
        (*nmos)[1].initialize(0.155, 1700);
        (*nmos)[2].initialize(0.25, 2000);
        std::unique_ptr<FormDepth> window =
            depthWindow(w, c.twin, nmos, stacked, view, home.path(), c.language);
        ASSERT_NE(window, nullptr);
        QPointer<FormDepth> shown;
        bool checked = false;
        Script script({{[&] { return (shown = framedModal<FormDepth>()) != nullptr; },
                        [&] {
                            waitForFrame(shown);
                            const PictureBox *depthLabels = shown->pctDepthLabel;
                            const PictureBox *timeLabels = shown->pctTimeLabel;
                            const int depthRows = textRows(depthLabels, QStringLiteral("0m"));
                            const int timeRows = textRows(timeLabels, QStringLiteral("1s"));
                            // "0m" whole at the top, not the next label ("50m", "100m")
                            // nor a "0m" cut in half by the edge.
                            const LabelInk top = topLabelInk(depthLabels);
                            EXPECT_GE(top.first, 0) << "no depth label";
                            EXPECT_LE(top.first, 2) << "no 0m label at the top";
                            EXPECT_GE(2 * top.rows, depthRows) << "the 0m label is cut";
                            EXPECT_LT(2 * top.columns, textColumns(depthLabels, QStringLiteral("0m")) +
                                                           textColumns(depthLabels, QStringLiteral("50m")))
                                << "the top label is wider than 0m";
                            const int timeHeight = timeLabels->image().height();
                            EXPECT_TRUE(inkInRows(timeLabels, timeHeight - timeRows, timeHeight))
                                << "no label at the end of the time scale";
                            // The numbers' ink in the middle third of the strip, as runs of rows.
                            PictureBox *strip = shown->pctLines;
                            strip->setFontBold(true);
                            const int numberRows = textRows(strip, QStringLiteral("2"));
                            strip->setFontBold(false);
                            const int width = strip->image().width();
                            std::vector<std::pair<int, int>> runs;
                            for (int y = 0; y < strip->image().height(); ++y) {
                                if (!inkInRows(strip, y, y + 1, width / 3, 2 * width / 3))
                                    continue;
                                if (!runs.empty() && runs.back().second == y - 1)
                                    runs.back().second = y;
                                else
                                    runs.emplace_back(y, y);
                            }
                            EXPECT_GE(runs.size(), 2u);
                            for (const auto &[top, bottom] : runs)
                                EXPECT_LE(bottom - top + 1, numberRows)
                                    << "layer numbers overlap in rows " << top << ".." << bottom;
                            screenshot(shown, QString::fromUtf8(c.name));
                            checked = true;
                            QTest::keyClick(shown->grdReport, Qt::Key_Escape);
                        }}});
        window->exec();
        EXPECT_TRUE(script.finished());
        EXPECT_TRUE(checked);
        EXPECT_FALSE(window->isVisible());
    }
}
