/*
 * Shows the velocity-depth window of either twin as a modal dialog over a DepthModel, which holds
 * the data and the zoom logic. The constructor builds the pictures, status bars, grid and menus at
 * their design positions in twips. initializeDepth hands the caller's data to the model and
 * connects the signals of the model's view copy. The first show runs Form_Load (resize factors,
 * model load, table, status bars) and then Form_Resize, which lays out the controls and calls draw
 * to paint every panel. Mouse presses and menu commands go to the model and are followed by
 * updateMenuFlags and a redraw; closing writes the table's notes once through closeWithNotes.
 */
#include "FormDepth.h"

#include "ClassFileOrvano.h"
#include "ClassGraphic.h"
#include "ClassLabels.h"
#include "ClassOrvanoGraphic.h"
#include "ClassReport.h"
#include "CurrentReport.h"
#include "DepthPlots.h"
#include "DialogService.h"
#include "FlexGrid.h"
#include "FormReportHeader.h"
#include "KeyPreview.h"
#include "LayerNotes.h"
#include "ModuleClipboard.h"
#include "ModuleControls.h"
#include "ModuleError.h"
#include "ModuleGraphic2.h"
#include "ModuleGrid.h"
#include "ModuleStrings.h"
#include "OverlayLine.h"
#include "PictureBox.h"
#include "ReportHeader.h"
#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace DepthLayers;

namespace {

// Object name given to every ModuleError trace in this window.
const QString kObject = QStringLiteral("Form - FormDepth");
const QColor kZoomGreen(0, 128, 0);

// The bar under the depth plot is narrow: a caption wider than its panel would
// leave the panel empty until a value came, so the bar's font gets smaller
// (never under 7 points) until the caption fits.
void fitBarToCaption(StatusBarControl *bar, ClassStatusBar &status, const QString &caption) {
    constexpr double kPanelMargin = 250; // twips the bar keeps beside a panel's text
    QFont font = bar->font();
    // A font already at 7 points ends the loop even if the caption is still too wide.
    while (bar->textWidthTwips(caption) > bar->panelWidth(1) - kPanelMargin && font.pointSizeF() > 7) {
        font.setPointSizeF(std::max(7.0, font.pointSizeF() - 0.5));
        bar->setFont(font);
    }
    // Panel 1 is blanked so the caption stands alone until the first readout arrives.
    status.setValue(1, QString());
}

// Returns the widget it was given, so creating, naming and placing a control fit in one
// expression.
template <typename T> T *named(T *widget, const char *name, QRect twips) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(twips);
    return widget;
}

} // namespace

// The object name tells the twins apart. The client holds the controls at twips positions, and its
// size is the design size divided by 15 twips per pixel. The menu bar's height is added to the
// window height at the end.
FormDepth::FormDepth(DepthTwin twin, QWidget *parent) : QDialog(parent), m_model(twin) {
    setObjectName(twin == DepthTwin::Plov ? QStringLiteral("FormPLOVDepth") : QStringLiteral("FormZULDepth"));
    setWindowTitle(QStringLiteral("Depth"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar = new QMenuBar(this);
    menuBar->setNativeMenuBar(false);
    layout->setMenuBar(menuBar);
    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setMinimumSize(1, 1);
    layout->addWidget(client, 1);
    client->resize(designWidth / 15, designHeight / 15);
    buildControls();
    buildMenus();
    m_gridReport = new ClassGrid(this);
    connect(m_gridReport, &ClassGrid::modifyCell, this, &FormDepth::gridReport_modifyCell);
    // Escape closes the window through close(), so it takes the same unload path as the close
    // button; any other key is left unconsumed.
    m_keyPreview = new KeyPreview(this, [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Escape)
            return false;
        close();
        return true;
    });
    // Client resizes reach eventFilter, which passes them on to Form_Resize once the window is
    // loaded.
    client->installEventFilter(this);
    resize(designWidth / 15, designHeight / 15 + menuBar->sizeHint().height());
}

FormDepth::~FormDepth() {
    // The zoom lines are not Qt objects: their pictures do not take them with them.
    delete LineZoom;
    delete lneZoomLayerByTime;
    for (OverlayLine *line : lneZoomDepth)
        delete line;
    delete lneZoomVelocity;
}

void FormDepth::buildControls() {
    using ModuleControls::twipsRect;
    // The single-recording twin has a shorter grid, which leaves room for lblNote beneath it; the
    // reflection twin never creates lblNote, so it stays null there.
    const bool zul = m_model.twin() == DepthTwin::Zul;
    // Pictures draw in pixels and keep their drawing between repaints.
    auto picture = [this](const char *name, QRect r) {
        auto *p = named(new PictureBox(client), name, r);
        p->setScaleMode(PictureBox::vbPixels);
        p->setAutoRedraw(true);
        p->setBackColor(Qt::white);
        p->setForeColor(Qt::black);
        return p;
    };
    pctTimeLabel = picture("pctTimeLabel", twipsRect(90, 450, 870, 3840));
    Label1 = named(new QLabel(QStringLiteral("Stacked waveform"), client), "Label1",
                   twipsRect(945, 135, 1770, 195));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Picture1 = picture("Picture1", twipsRect(1035, 450, 1590, 3840));
    sbrStacked = named(new StatusBarControl(client), "sbrStacked", twipsRect(1035, 4365, 1590, 285));
    pctVelocityByTimeLabel = picture("pctVelocityByTimeLabel", twipsRect(2745, 90, 1590, 285));
    pctLayerByTime = picture("pctLayerByTime", twipsRect(2745, 450, 1590, 3840));
    sbrLayerByTime = named(new StatusBarControl(client), "sbrLayerByTime", twipsRect(2745, 4365, 1590, 285));
    pctLines = picture("pctLines", twipsRect(4365, 450, 870, 3840));
    Label2 = named(new QLabel(QStringLiteral("Depth"), client), "Label2", twipsRect(5265, 135, 1590, 195));
    Label2->setAlignment(Qt::AlignCenter);
    Picture2 = picture("Picture2", twipsRect(5265, 450, 1590, 3840));
    sbrDepth = named(new StatusBarControl(client), "sbrDepth", twipsRect(5265, 4365, 1590, 285));
    pctVelocityByDepthLabel = picture("pctVelocityByDepthLabel", twipsRect(6975, 90, 1590, 285));
    pctLayer = picture("pctLayer", twipsRect(6975, 450, 1590, 3840));
    sbrLayer = named(new StatusBarControl(client), "sbrLayer", twipsRect(6975, 4365, 1590, 285));
    pctDepthLabel = picture("pctDepthLabel", twipsRect(8640, 450, 645, 3840));
    grdReport = named(new FlexGrid(client), "grdReport", twipsRect(90, 4770, 9195, zul ? 1815 : 2130));
    if (zul) {
        lblNote = named(new QLabel(client), "lblNote", twipsRect(90, 6705, 9195, 195));
        lblNote->setAlignment(Qt::AlignCenter);
    }
    QFont captionFont(PictureBox::mapFontFamily(QStringLiteral("MS Sans Serif")));
    captionFont.setPointSizeF(8.25);
    // lblNote is null in the reflection twin, hence the check.
    for (QLabel *l : {Label1, Label2, lblNote})
        if (l)
            l->setFont(captionFont);
    grdReport->setFont(captionFont);
    // The Italian caption of the stacked waveform needs the second line its word
    // wrap asks for: the label takes the room above the picture for it.
    Label1->setGeometry(twipsRect(945, 60, 1770, 390));
    // The label strips take the window's colours, so they read as part of the frame rather than as
    // white plot areas.
    for (PictureBox *strip : {pctTimeLabel, pctVelocityByTimeLabel, pctVelocityByDepthLabel, pctDepthLabel}) {
        strip->setBackColor(palette().color(QPalette::Window));
        strip->setForeColor(palette().color(QPalette::WindowText));
    }
    // Each zoom line is a two-pixel green overlay with a tag; it stays hidden until drawLine
    // places it.
    auto zoomLine = [](PictureBox *p, const char *tag) {
        auto *line = new OverlayLine(p);
        line->setBorderColor(kZoomGreen);
        line->setBorderWidth(2);
        line->setTag(QString::fromLatin1(tag));
        return line;
    };
    LineZoom = zoomLine(Picture1, "LineZoom");
    lneZoomLayerByTime = zoomLine(pctLayerByTime, "lneZoomLayerByTime");
    // Every depth line sits on Picture2, the picture that the depth charts share, each chart side
    // by side in its own quarter.
    for (size_t i = 0; i < lneZoomDepth.size(); ++i)
        lneZoomDepth[i] = zoomLine(Picture2, "lneZoomDepth");
    lneZoomVelocity = zoomLine(pctLayer, "lneZoomVelocity");

    // Presses and moves on the four data pictures go to the handlers here; the label strips take
    // no mouse input.
    connect(Picture1, &PictureBox::mouseDown, this, &FormDepth::Picture1_MouseDown);
    connect(pctLayerByTime, &PictureBox::mouseDown, this, &FormDepth::pctLayerByTime_MouseDown);
    connect(Picture2, &PictureBox::mouseDown, this, &FormDepth::Picture2_MouseDown);
    connect(pctLayer, &PictureBox::mouseDown, this, &FormDepth::pctLayer_MouseDown);
    connect(Picture1, &PictureBox::mouseMove, this, &FormDepth::Picture1_MouseMove);
    connect(pctLayerByTime, &PictureBox::mouseMove, this, &FormDepth::pctLayerByTime_MouseMove);
    connect(Picture2, &PictureBox::mouseMove, this, &FormDepth::Picture2_MouseMove);
    connect(pctLayer, &PictureBox::mouseMove, this, &FormDepth::pctLayer_MouseMove);
}

void FormDepth::buildMenus() {
    // Creates a named action, makes it checkable when asked and connects it to its slot.
    auto action = [this](QMenu *menu, const char *name, const char *caption, bool checkable,
                         void (FormDepth::*slot)(), QKeySequence shortcut = {}) {
        QAction *a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(checkable);
        if (!shortcut.isEmpty()) {
            a->setShortcut(shortcut);
            addAction(a); // shortcuts work while the menu is closed
        }
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    mnuWaveformsZoom = menuBar->addMenu(QStringLiteral("&Amplitude zoom Waveforms"));
    mnuWaveformsZoom->setObjectName(QStringLiteral("mnuWaveformsZoom"));
    mnuZoomOnTrace = action(mnuWaveformsZoom, "mnuZoomOnTrace", "Trace maximum", true,
                            &FormDepth::mnuZoomOnTrace_Click, QKeySequence(Qt::CTRL | Qt::Key_E));
    mnuZoomOnGlobal = action(mnuWaveformsZoom, "mnuZoomOnGlobal", "Global maximum", true,
                             &FormDepth::mnuZoomOnGlobal_Click, QKeySequence(Qt::CTRL | Qt::Key_D));
    mnuWaveformsCutZoomPlus =
        action(mnuWaveformsZoom, "mnuWaveformsCutZoomPlus", "Amplitudes zoom +", false,
               &FormDepth::mnuWaveformsCutZoomPlus_Click, QKeySequence(Qt::CTRL | Qt::Key_R));
    mnuWaveformCutZoomMinus =
        action(mnuWaveformsZoom, "mnuWaveformCutZoomMinus", "Amplitudes zoom -", false,
               &FormDepth::mnuWaveformCutZoomMinus_Click, QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuWaveformsCutMode = action(mnuWaveformsZoom, "mnuWaveformsCutMode", "Clip mode", true,
                                 &FormDepth::mnuWaveformsCutMode_Click);
    mnuPositiveWiggle = action(mnuWaveformsZoom, "mnuPositiveWiggle", "Wiggle with positive fill", true,
                               &FormDepth::mnuPositiveWiggle_Click);
    mnuNegativeWiggle = action(mnuWaveformsZoom, "mnuNegativeWiggle", "Wiggle with negative fill", true,
                               &FormDepth::mnuNegativeWiggle_Click);
    mnuUtility = menuBar->addMenu(QStringLiteral("Utility"));
    mnuUtility->setObjectName(QStringLiteral("mnuUtility"));
    mnuCopyOnClipboard = action(mnuUtility, "mnuCopyOnClipboard", "Copy the table on clipboard", false,
                                &FormDepth::mnuCopyOnClipboard_Click);
    // The report command is an action placed directly on the menu bar, not a menu.
    mnuExportToPdf = menuBar->addAction(QStringLiteral("Report to PDF"));
    mnuExportToPdf->setObjectName(QStringLiteral("mnuExportToPdf"));
    connect(mnuExportToPdf, &QAction::triggered, this, &FormDepth::mnuExportToPdf_Click);

    // The popups are owned by the dialog and opened by openPopup at the press position.
    auto popup = [this](const char *name) {
        auto *m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    const char *fromStart = "Time zoom from start to here";
    mnuStackedZoom = popup("mnuStackedZoom");
    mnuStackedZoomFromStart = action(mnuStackedZoom, "mnuStackedZoomFromStart", fromStart, false,
                                     &FormDepth::mnuStackedZoomFromStart_Click);
    mnuDepthZoom = popup("mnuDepthZoom");
    mnuDepthZoomFromStart = action(mnuDepthZoom, "mnuDepthZoomFromStart", fromStart, false,
                                   &FormDepth::mnuDepthZoomFromStart_Click);
    mnuDepthZoomOnGlobal = action(mnuDepthZoom, "mnuDepthZoomOnGlobal", "Global maximum", true,
                                  &FormDepth::mnuDepthZoomOnGlobal_Click);
    mnuDepthCutZoomPlus = action(mnuDepthZoom, "mnuDepthCutZoomPlus", "Amplitude zoom +", false,
                                 &FormDepth::mnuDepthCutZoomPlus_Click);
    mnuDepthCutZoomMinus = action(mnuDepthZoom, "mnuDepthCutZoomMinus", "Amplitude zoom -", false,
                                  &FormDepth::mnuDepthCutZoomMinus_Click);
    mnuDepthCutMode =
        action(mnuDepthZoom, "mnuDepthCutMode", "Clip mode", true, &FormDepth::mnuDepthCutMode_Click);
    mnuVelocityZoom = popup("mnuVelocityZoom");
    mnuVelocityZoomFromStart = action(mnuVelocityZoom, "mnuVelocityZoomFromStart", fromStart, false,
                                      &FormDepth::mnuVelocityZoomFromStart_Click);
    mnuZoomLayerByTime = popup("mnuZoomLayerByTime");
    mnuZoomFromStartLayerByTime = action(mnuZoomLayerByTime, "mnuZoomFromStartLayerByTime", fromStart, false,
                                         &FormDepth::mnuZoomFromStartLayerByTime_Click);
}

bool FormDepth::initializeDepth(const std::vector<double> &graphicDepth,
                                std::shared_ptr<const DepthLayers::Picks> nmos, double samplingTimeLen,
                                const ClassFileOrvano &fileOrvano, const ClassOrvanoGraphic &graphicOrvano,
                                const QString &workFolder, int16_t language, int16_t velocityType) {
    ModuleError::Trace trace(kObject, QStringLiteral("initialize"));
    // A refused preparation returns before any connection is made, so the window stays
    // uninitialized, and draw and the mouse handlers do nothing.
    if (!m_model.initialize(graphicDepth, std::move(nmos), samplingTimeLen, fileOrvano, graphicOrvano,
                            workFolder, language, velocityType))
        return false;
    // The connections go to the model's own copy of the view; the caller's view is never
    // connected.
    ClassOrvanoGraphic *view = m_model.graphicOrvano().get();
    connect(view, &ClassOrvanoGraphic::LineZoom, this, &FormDepth::lGraphicOrvano_LineZoom);
    connect(view, &ClassOrvanoGraphic::propertyChanged, this, &FormDepth::lGraphicOrvano_propertyChanged);
    connect(view, &ClassOrvanoGraphic::zoom, this, &FormDepth::lGraphicOrvano_zoom);
    // When the view reports missing array items, they are rebuilt for the copied recording's
    // channel count.
    connect(view, &ClassOrvanoGraphic::numberOfArrayItemsMissing, this,
            [this] { m_model.graphicOrvano()->initArrays(m_model.fileOrvano()->numerocanali()); });
    return true;
}

// Loading waits for the first show, when the widgets have their real sizes. m_loaded is set before
// Form_Load, so draw (which refuses before loading) works inside the Form_Resize that follows, and
// later shows do nothing.
void FormDepth::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
        Form_Resize();
    }
}

bool FormDepth::eventFilter(QObject *watched, QEvent *event) {
    // Only client resizes after loading trigger a relayout; the event then goes on to the base
    // class and is not consumed.
    if (watched == client && event->type() == QEvent::Resize && m_loaded)
        Form_Resize();
    return QDialog::eventFilter(watched, event);
}

void FormDepth::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    // Without a current report, the report command stays disabled for the life of the window.
    if (!CurrentReport::get())
        mnuExportToPdf->setEnabled(false);
    setLanguage();
    m_layout = ClassControls();
    // The layout's reference is the client's design size, so that the factors
    // apply to the window's growth from its design.
    m_layout.setParentFormDimensions(designWidth, designHeight);
    const bool zul = m_model.twin() == DepthTwin::Zul;
    // Each control takes these shares of the client's growth for its left, width, top and height.
    // For example, the four data columns each take a quarter of any extra width and shift by 0,
    // 0.25, 0.5 and 0.75 of it. The status bars and the grid move down by the whole extra height,
    // while the pictures grow by all of it.
    struct Factors {
        QWidget *w;
        double l, wd, t, h;
    };
    std::vector<Factors> factors = {
        {pctTimeLabel, 0, 0, 0, 1},
        {Label1, 0, 0.25, 0, 0},
        {Picture1, 0, 0.25, 0, 1},
        {sbrStacked, 0, 0.25, 1, 0},
        {pctVelocityByTimeLabel, 0.25, 0.25, 0, 0},
        {pctLayerByTime, 0.25, 0.25, 0, 1},
        {sbrLayerByTime, 0.25, 0.25, 1, 0},
        {pctLines, 0.5, 0, 0, 1},
        {Label2, 0.5, 0.25, 0, 0},
        {Picture2, 0.5, 0.25, 0, 1},
        {sbrDepth, 0.5, 0.25, 1, 0},
        {pctVelocityByDepthLabel, 0.75, 0.25, 0, 0},
        {pctLayer, 0.75, 0.25, 0, 1},
        {sbrLayer, 0.75, 0.25, 1, 0},
        {pctDepthLabel, 1, 0, 0, 1},
        {grdReport, 0, 1, 1, 0},
    };
    if (zul)
        factors.push_back({lblNote, 0, 1, 1, 0});
    for (const Factors &f : factors)
        m_layout.add2(f.w, f.l, f.wd, f.t, f.h);

    // An uninitialized model leaves the charts empty and the table without rows.
    if (m_model.isInitialized())
        m_model.load();

    const int16_t language = m_model.language();
    // The column count matches columnHeaders: six in the reflection twin, with both velocities,
    // and five otherwise.
    const int columns = zul ? 5 : 6;
    m_gridReport->initialize(grdReport, 1, 1, static_cast<int16_t>(columns), 0, false, false, false, true,
                             true);
    const QStringList headers = m_model.columnHeaders();
    // The designed widths, widened where a caption would be clipped in the
    // grid's font (the longer Italian ones above all); the note column gives up
    // what the others took, down to its own caption's width.
    std::vector<int32_t> widths = columnWidths(m_model.twin(), m_gridReport->getGridWidth());
    // For example, a column designed at 800 twips whose caption needs 950 grows to 950 and adds
    // 150 to taken. The note column then gives up those 150, unless that would take it below its
    // own minimum.
    const size_t note = static_cast<size_t>(noteColumn(m_model.twin()));
    int32_t taken = 0;
    for (size_t c = 0; c < widths.size(); ++c) {
        const int32_t need = grdReport->columnWidthForTexts(headers.value(static_cast<int>(c)), {});
        if (c != note && need > widths[c]) {
            taken += need - widths[c];
            widths[c] = need;
        }
    }
    // The note column keeps room for its own caption and for the note a layer
    // may carry, whole in either language; one pixel more, since the note is
    // laid out up to half a pixel wider than its whole-pixel width and would
    // be cut short ("Dato non ...") in a column of exactly that width.
    if (note < widths.size())
        widths[note] = std::max(
            widths[note] - taken,
            grdReport->columnWidthForTexts(
                headers.value(static_cast<int>(note)),
                {ModuleStrings::getString3("Data not reliable.", "Dato non affidabile.", language)}) +
                FlexGrid::twipsPerPixel);
    // headers.value gives an empty caption for an index past the list rather than failing.
    for (int c = 0; c < columns; ++c)
        m_gridReport->initializeColumn(static_cast<int16_t>(c), headers.value(c), 0,
                                       widths[static_cast<size_t>(c)]);
    // The rows are printed only after the columns exist, and the menu flags then reflect the
    // loaded view.
    updateReport();
    if (lblNote)
        lblNote->setText(formulaNote(m_model.twin(), m_model.velocityType(), language));
    updateMenuFlags();

    // Panels are numbered from 1 in the order they are added. The depth bar has one (depth), each
    // layer bar has two (velocity, then depth or time) and the stacked bar has one (time),
    // matching the setReadout indexes in the mouse handlers.
    m_statusBarDepth.initialize(sbrDepth, this);
    m_statusBarDepth.initializePanel(ModuleStrings::getString3("Depth (m): ", "Profondità (m): ", language));
    fitBarToCaption(sbrDepth, m_statusBarDepth,
                    ModuleStrings::getString3("Depth (m): ", "Profondità (m): ", language));
    m_statusBarLayer.initialize(sbrLayer, this);
    m_statusBarLayer.initializePanel(
        ModuleStrings::getString3("Velocity (m/s): ", "Velocità (m/s): ", language));
    m_statusBarLayer.initializePanel(ModuleStrings::getString3("Depth (m): ", "Profondità (m): ", language));
    m_statusBarLayerByTime.initialize(sbrLayerByTime, this);
    m_statusBarLayerByTime.initializePanel(
        ModuleStrings::getString3("Velocity (m/s): ", "Velocità (m/s): ", language));
    m_statusBarLayerByTime.initializePanel(
        ModuleStrings::getString3("Time (ms): ", "Tempo (ms): ", language));
    m_statusBarStacked.initialize(sbrStacked, this);
    m_statusBarStacked.initializePanel(ModuleStrings::getString3("Time (ms): ", "Tempo (ms): ", language));
    // Centred on the screen at the size it is shown with, its frame included:
    // placed here, before the window has laid itself out, it would open off
    // centre.
    WindowPlacement::centreOnScreen(this);
}

void FormDepth::setLanguage() {
    // Only language 1 replaces the captions; any other value keeps the English ones set at
    // construction.
    if (m_model.language() != 1)
        return;
    setWindowTitle(QStringLiteral("Profondità"));
    Label1->setText(QStringLiteral("Stack delle forme d'onda"));
    Label2->setText(QStringLiteral("Profondità"));
    mnuWaveformsZoom->setTitle(QStringLiteral("Vista"));
    mnuZoomOnTrace->setText(QStringLiteral("Massimo su canale"));
    mnuZoomOnGlobal->setText(QStringLiteral("Massimo su globale"));
    mnuWaveformsCutZoomPlus->setText(QStringLiteral("Amplifica ampiezze"));
    mnuWaveformCutZoomMinus->setText(QStringLiteral("Attenua ampiezze"));
    mnuWaveformsCutMode->setText(QStringLiteral("Modalità clip"));
    mnuPositiveWiggle->setText(QStringLiteral("Semionda nera +"));
    mnuNegativeWiggle->setText(QStringLiteral("Semionda nera -"));
    mnuUtility->setTitle(QStringLiteral("Strumenti"));
    mnuCopyOnClipboard->setText(QStringLiteral("Copia la tabella negli appunti"));
    mnuExportToPdf->setText(QStringLiteral("Report"));
    for (QAction *a : {mnuStackedZoomFromStart, mnuDepthZoomFromStart, mnuVelocityZoomFromStart,
                       mnuZoomFromStartLayerByTime})
        a->setText(QStringLiteral("Zoom da <t0> a qui"));
    mnuDepthZoomOnGlobal->setText(QStringLiteral("Massimo su globale"));
    mnuDepthCutZoomPlus->setText(QStringLiteral("Amplifica ampiezze"));
    mnuDepthCutZoomMinus->setText(QStringLiteral("Attenua ampiezze"));
    mnuDepthCutMode->setText(QStringLiteral("Modalità clip"));
}

void FormDepth::Form_Resize() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Resize"));
    // The layout works in twips of the client, scaled from the design size given in Form_Load.
    m_layout.resize2(ClassControls::twipsWidth(client), ClassControls::twipsHeight(client));
    if (!m_model.isInitialized())
        return;
    const double w = Picture2->scaleWidth(), h = Picture2->scaleHeight();
    // Each depth chart gets a quarter of Picture2's width: a 400-pixel picture gives 0..100,
    // 100..200, 200..300 and 300..400.
    for (int i = 0; i < 4; ++i)
        m_model.graphicsDepth(i)->setGraphicRanges2(w / 4 * i, w / 4 * (i + 1), 0, h, true);
    m_model.graphicLayer()->setGraphicRanges2(0, pctLayer->scaleWidth(), 0, pctLayer->scaleHeight(), true);
    draw();
    // All four bars go through the same helper, each bar passed in turn.
    for (StatusBarControl *bar : {sbrLayer, sbrLayerByTime, sbrDepth, sbrStacked})
        m_statusBarLayer.resizePanelsOfStatusBar(bar);
}

void FormDepth::closeEvent(QCloseEvent *event) {
    // The close button and Escape arrive here; accept and reject arrive through done. The unload
    // flag makes whichever path comes first write the notes, and only that one.
    Form_Unload();
    QDialog::closeEvent(event);
}

void FormDepth::done(int result) {
    Form_Unload();
    QDialog::done(result);
}

std::vector<QString> FormDepth::tableNotes() const {
    // Element 0 stands for the header row and stays empty. Element r takes row r's note cell, the
    // same indexing that tableRows and closeWithNotes use. A grid with no rows still gives one
    // element.
    std::vector<QString> notes(static_cast<size_t>(std::max(grdReport->rows(), 1)));
    const int column = noteColumn(m_model.twin());
    for (int r = 1; r < grdReport->rows(); ++r)
        notes[static_cast<size_t>(r)] = grdReport->textMatrix(r, column);
    return notes;
}

void FormDepth::Form_Unload() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Unload"));
    // A window closed before its first show never filled its table, so nothing is written.
    if (m_unloaded || !m_loaded)
        return;
    m_unloaded = true;
    m_model.closeWithNotes(tableNotes());
}

// ---- Table, clipboard, report ----------------------------------------------------------

void FormDepth::updateReport() {
    ModuleError::Trace trace(kObject, QStringLiteral("updateReport"));
    const std::vector<QStringList> rows = m_model.tableRows();
    // One extra row holds the header; data rows start at grid row 1, with their cells in header
    // order.
    m_gridReport->setNumberOfRows(static_cast<int16_t>(rows.size() + 1));
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            m_gridReport->printOnCell(static_cast<int16_t>(r + 1), static_cast<int16_t>(c), rows[r][c]);
}

void FormDepth::gridReport_modifyCell(int fromRow, int toRow, int column) {
    ModuleError::Trace trace(kObject, QStringLiteral("gridReport_modifyCell"));
    // Only a single note cell of a data row opens the input box; row 0 is the header.
    if (column != noteColumn(m_model.twin()) || fromRow != toRow || fromRow < 1)
        return;
    const std::optional<QString> answer =
        Dialogs::inputBox(QString(), QStringLiteral("Note"), grdReport->textMatrix(fromRow, column));
    // Cancel or an empty answer keeps the old text, so a note cannot be emptied through this box.
    if (!answer || answer->isEmpty())
        return;
    // The note is cleaned before it reaches the grid, like the notes read from storage.
    m_gridReport->printOnCell(static_cast<int16_t>(fromRow), static_cast<int16_t>(column),
                              LayerNotes::cleanNote(*answer));
}

void FormDepth::mnuCopyOnClipboard_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("mnuCopyOnClipboard_Click"));
    // The grid's text, captions included, goes to the clipboard as CSV.
    ModuleClipboard::copyOnClipboard(ModuleGrid::toCsvString(grdReport), m_model.language());
}

void FormDepth::mnuExportToPdf_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("mnuExportToPdf_Click"));
    const std::shared_ptr<ClassReport> report = CurrentReport::get();
    if (!report)
        return;
    // The report gets its own copy of the view, so nothing it does to the view reaches this
    // window; the charts are shared as they are.
    std::shared_ptr<ClassOrvanoGraphic> view(m_model.graphicOrvano()->copy().release());
    report->initializeDepth(m_model.fileOrvano(), view, m_model.graphicLayerByTime(),
                            m_model.graphicsDepth(0), m_model.graphicLayer(),
                            ModuleGrid::toArrayString(grdReport), lblNote ? lblNote->text() : QString());
    showReportHeader(m_model.twin() == DepthTwin::Plov ? ReportHeader::Kind::Plov : ReportHeader::Kind::Zul,
                     m_model.language(), m_model.workFolder(), this);
}

// ---- Menus and zoom ---------------------------------------------------------------------

void FormDepth::updateMenuFlags() {
    // Before initialization the menus keep their defaults.
    if (!m_model.isInitialized())
        return;
    const DepthMenuFlags f = m_model.menuFlags();
    mnuWaveformsCutMode->setChecked(f.waveformsCutModeChecked);
    mnuPositiveWiggle->setChecked(f.positiveWiggleChecked);
    mnuNegativeWiggle->setChecked(f.negativeWiggleChecked);
    mnuZoomOnTrace->setChecked(f.zoomOnTraceChecked);
    mnuZoomOnGlobal->setChecked(f.zoomOnGlobalChecked);
    mnuStackedZoomFromStart->setEnabled(f.stackedZoomFromStartEnabled);
    mnuZoomFromStartLayerByTime->setEnabled(f.zoomFromStartLayerByTimeEnabled);
    mnuDepthZoomFromStart->setEnabled(f.depthZoomFromStartEnabled);
    mnuVelocityZoomFromStart->setEnabled(f.velocityZoomFromStartEnabled);
    mnuDepthZoomOnGlobal->setChecked(f.depthZoomOnGlobalChecked);
    mnuDepthCutMode->setChecked(f.depthCutModeChecked);
}

// These commands change only the view copy. The redraw and the menu update come from the
// propertyChanged and zoom handlers connected in initializeDepth, when the view emits those
// signals.
void FormDepth::mnuZoomOnTrace_Click() {
    m_model.graphicOrvano()->setRangesByChannel();
}
void FormDepth::mnuZoomOnGlobal_Click() {
    m_model.graphicOrvano()->setRangesByGlobal();
}
void FormDepth::mnuWaveformsCutZoomPlus_Click() {
    m_model.graphicOrvano()->increaseCutZooms();
}
void FormDepth::mnuWaveformCutZoomMinus_Click() {
    m_model.graphicOrvano()->decreaseCutZooms();
}
void FormDepth::mnuWaveformsCutMode_Click() {
    m_model.graphicOrvano()->changeCutMode();
}
void FormDepth::mnuPositiveWiggle_Click() {
    m_model.graphicOrvano()->changeBlackArea(1);
}
void FormDepth::mnuNegativeWiggle_Click() {
    m_model.graphicOrvano()->changeBlackArea(-1);
}

void FormDepth::mnuStackedZoomFromStart_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("mnuStackedZoomFromStart_Click"));
    // The popup was opened at the press stored by openPopup. That pixel row is read as a sample of
    // Picture1, and as a time on the layer-by-time chart, which has the same top and height.
    const int32_t s = m_model.graphicOrvano()->getSample(
        m_model.fileOrvano()->NumeroCampioni(), static_cast<float>(m_mouseDownX),
        static_cast<float>(m_mouseDownY), Picture1->scaleWidth(), Picture1->scaleHeight());
    m_model.stackedZoomFromStart(s, m_model.graphicLayerByTime()->getYValue(m_mouseDownY));
    updateMenuFlags();
}

void FormDepth::mnuZoomFromStartLayerByTime_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("mnuZoomFromStartLayerByTime_Click"));
    const double t = m_model.graphicLayerByTime()->getYValue(m_mouseDownY);
    // The sample uses the view's mapping with the layer-by-time picture's size; the two pictures
    // share their height, so the row maps to the same sample.
    const int32_t s = m_model.graphicOrvano()->getSample(
        m_model.fileOrvano()->NumeroCampioni(), static_cast<float>(m_mouseDownX),
        static_cast<float>(m_mouseDownY), pctLayerByTime->scaleWidth(), pctLayerByTime->scaleHeight());
    m_model.layerByTimeZoomFromStart(t, s);
    updateMenuFlags();
    draw();
    // The model has just cleared the start mark, so this hides the line.
    drawLine(m_model.timeZoomStart(), lneZoomLayerByTime, *m_model.graphicLayerByTime());
}

void FormDepth::setZoomOfLayers(double top, double bottom) {
    // Every depth zoom made here also refreshes the menus and then the panels.
    m_model.setZoomOfLayers(top, bottom);
    updateMenuFlags();
    draw();
}

void FormDepth::mnuDepthZoomFromStart_Click() {
    const ClassGraphic &chart = *m_model.graphicsDepth(0);
    // The panels are redrawn only when depthZoomFromStart reports a change.
    if (m_model.depthZoomFromStart(chart, chart.getYValue(m_mouseDownY))) {
        updateMenuFlags();
        draw();
    }
}

void FormDepth::mnuVelocityZoomFromStart_Click() {
    const ClassGraphic &chart = *m_model.graphicLayer();
    // The same command from the velocity-by-depth chart, with the depth read on that chart's own
    // scale.
    if (m_model.depthZoomFromStart(chart, chart.getYValue(m_mouseDownY))) {
        updateMenuFlags();
        draw();
    }
}

void FormDepth::mnuDepthZoomOnGlobal_Click() {
    // The depth amplitude commands act on all four depth charts through the model, redraw, and
    // then refresh the check marks.
    m_model.depthAmplitudeGlobal();
    draw();
    updateMenuFlags();
}
void FormDepth::mnuDepthCutZoomPlus_Click() {
    m_model.depthAmplitudeZoomPlus();
    draw();
    updateMenuFlags();
}
void FormDepth::mnuDepthCutZoomMinus_Click() {
    m_model.depthAmplitudeZoomMinus();
    draw();
    updateMenuFlags();
}
void FormDepth::mnuDepthCutMode_Click() {
    m_model.depthToggleCutMode();
    draw();
    updateMenuFlags();
}

void FormDepth::lGraphicOrvano_LineZoom() {
    // The green line follows the view's zoom mark; only the stacked picture is touched, without a
    // full redraw.
    ModuleGraphic2::placeLineZoom2(LineZoom, m_model.graphicOrvano().get(),
                                   m_model.fileOrvano()->NumeroCampioni(), Picture1->scaleWidth(),
                                   Picture1->scaleHeight());
    updateMenuFlags();
}

void FormDepth::lGraphicOrvano_propertyChanged(bool, bool redraw) {
    // The first flag is not used. Signals can come after initializeDepth but before the first
    // show; the m_loaded check keeps them from drawing then.
    updateMenuFlags();
    if (redraw && m_loaded)
        draw();
}

void FormDepth::lGraphicOrvano_zoom(qint32, qint32) {
    // Every time panel follows the view's window, so any zoom redraws the whole window.
    if (m_loaded)
        draw();
}

// ---- Mouse -------------------------------------------------------------------------------

void FormDepth::openPopup(QMenu *menu, PictureBox *picture, double x, double y) {
    // The press is stored because popup() returns at once and the chosen command runs later,
    // reading the position back.
    m_mouseDownX = x;
    m_mouseDownY = y;
    menu->popup(picture->mapToGlobal(QPoint(static_cast<int>(x), static_cast<int>(y))));
}

void FormDepth::Picture1_MouseDown(int button, int, double x, double y) {
    // Button 2 opens the popup; only button 1 goes on to the zoom step, and other buttons are
    // ignored.
    if (button == 2)
        return openPopup(mnuStackedZoom, Picture1, x, y);
    if (button != 1)
        return;
    const int32_t s = m_model.graphicOrvano()->getSample(m_model.fileOrvano()->NumeroCampioni(),
                                                         static_cast<float>(x), static_cast<float>(y),
                                                         Picture1->scaleWidth(), Picture1->scaleHeight());
    m_model.stackedClick(s);
    // The model may have set or cleared the start mark, so the layer-by-time line is placed again
    // from it.
    drawLine(m_model.timeZoomStart(), lneZoomLayerByTime, *m_model.graphicLayerByTime());
}

void FormDepth::pctLayerByTime_MouseDown(int button, int, double x, double y) {
    if (button == 2)
        return openPopup(mnuZoomLayerByTime, pctLayerByTime, x, y);
    if (button != 1)
        return;
    // The pixel row becomes a time in seconds on the chart's current scale.
    m_model.layerByTimeClick(m_model.graphicLayerByTime()->getYValue(y));
    drawLine(m_model.timeZoomStart(), lneZoomLayerByTime, *m_model.graphicLayerByTime());
}

void FormDepth::depthPress(const ClassGraphic &chart, double y) {
    const auto range = [this] {
        return std::make_pair(m_model.graphicsDepth(0)->getValueRangeY1(),
                              m_model.graphicsDepth(0)->getValueRangeY2());
    };
    // Comparing chart 0's Y range before and after the click tells whether a zoom happened. For
    // example, with the view unzoomed, a first press only sets the mark and shows the lines; a
    // deeper second press zooms, clears the mark, redraws and hides them.
    const auto before = range();
    m_model.depthClick(chart.getYValue(y));
    // Every change of the depth range goes through setZoomOfLayers: menus, then a redraw.
    if (range() != before) {
        updateMenuFlags();
        draw();
    }
    // The lines are placed in every case, because the click may have set or cleared the mark
    // without changing the range.
    for (int i = 0; i < 4; ++i)
        drawLine(m_model.depthZoomStart(), lneZoomDepth[static_cast<size_t>(i)], *m_model.graphicsDepth(i));
    drawLine(m_model.depthZoomStart(), lneZoomVelocity, *m_model.graphicLayer());
}

void FormDepth::Picture2_MouseDown(int button, int, double x, double y) {
    if (button == 2)
        return openPopup(mnuDepthZoom, Picture2, x, y);
    if (button == 1)
        depthPress(*m_model.graphicsDepth(0), y);
}

void FormDepth::pctLayer_MouseDown(int button, int, double x, double y) {
    if (button == 2)
        return openPopup(mnuVelocityZoom, pctLayer, x, y);
    if (button == 1)
        depthPress(*m_model.graphicLayer(), y);
}

namespace {

// The chart values at a picture point; false outside the picture (its edges
// count as inside).
bool valuesAt(const PictureBox *picture, const ClassGraphic *chart, double x, double y, double &vx,
              double &vy) {
    if (!chart)
        return false;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // The negated test also refuses NaN coordinates.
    if (!(fx >= 0 && fx <= static_cast<float>(picture->scaleWidth()) && fy >= 0 &&
          fy <= static_cast<float>(picture->scaleHeight())))
        return false;
    vx = chart->getXValue(x);
    vy = chart->getYValue(y);
    return true;
}

} // namespace

void FormDepth::Picture1_MouseMove(int, int, double x, double y) {
    if (!m_model.isInitialized())
        return;
    // Unlike valuesAt, a point on the edges gives no readout here.
    if (!(x > 0 && x < Picture1->scaleWidth() && y > 0 && y < Picture1->scaleHeight()))
        return;
    const int32_t s = m_model.graphicOrvano()->getSample(m_model.fileOrvano()->NumeroCampioni(),
                                                         static_cast<float>(x), static_cast<float>(y),
                                                         Picture1->scaleWidth(), Picture1->scaleHeight());
    // Shows the time of the sample under the cursor, floored to whole milliseconds by readoutText.
    m_statusBarStacked.setReadout(1, readoutText(m_model.fileOrvano()->getSampleTime(s) * 1000.0));
}

void FormDepth::pctLayerByTime_MouseMove(int, int, double x, double y) {
    double v = 0, t = 0;
    if (!m_model.isInitialized() || !valuesAt(pctLayerByTime, m_model.graphicLayerByTime().get(), x, y, v, t))
        return;
    // Panel 1 shows the velocity, and panel 2 the time in milliseconds.
    m_statusBarLayerByTime.setReadout(1, readoutText(v));
    m_statusBarLayerByTime.setReadout(2, readoutText(t * 1000.0));
}

void FormDepth::Picture2_MouseMove(int, int, double x, double y) {
    double a = 0, d = 0;
    if (!m_model.isInitialized() || !valuesAt(Picture2, m_model.graphicsDepth(0).get(), x, y, a, d))
        return;
    m_statusBarDepth.setReadout(1, readoutText(d));
}

void FormDepth::pctLayer_MouseMove(int, int, double x, double y) {
    double v = 0, d = 0;
    if (!m_model.isInitialized() || !valuesAt(pctLayer, m_model.graphicLayer().get(), x, y, v, d))
        return;
    m_statusBarLayer.setReadout(1, readoutText(v));
    m_statusBarLayer.setReadout(2, readoutText(d));
}

// ---- Drawing -------------------------------------------------------------------------------

void FormDepth::drawLine(const std::optional<ClassPoint> &point, OverlayLine *line,
                         const ClassGraphic &chart) {
    // Without a mark the line is hidden. Otherwise it spans the chart's current X range at the
    // mark's value, so it stays right after a zoom or a resize.
    if (!point) {
        line->setVisible(false);
        return;
    }
    const double y = chart.getGraphicY(point->yValue());
    line->setX1(chart.getGraphicX(chart.getValueRangeX1()));
    line->setX2(chart.getGraphicX(chart.getValueRangeX2()));
    line->setY1(y);
    line->setY2(y);
    line->setVisible(true);
}

// Puts a label every 250 m/s up to labelsEnd, on a scale from 0 to valueEnd across the strip. For
// example, a valueEnd of 2000 across 400 pixels puts the 1000 m/s label at pixel 200. The
// layer-by-time strip is scaled to its own axis end, but its labels are counted up to the
// velocity-by-depth chart's axis end.
void FormDepth::drawVelocityLabels(PictureBox *strip, double valueEnd, double labelsEnd) {
    ClassLabels labels;
    labels.initialize(strip, true);
    for (double v = 250; v <= labelsEnd; v += 250)
        labels.addOnPicturebox(v, QString::number(static_cast<qlonglong>(v)) + QStringLiteral("m/s"), true,
                               false, false, true, false, false);
    labels.setGraphicScale(0, strip->scaleWidth());
    labels.setValueScale(0, valueEnd);
    labels.drawOnPicturebox(false);
}

void FormDepth::drawDepthLabels() {
    const ClassGraphic &depth = *m_model.graphicsDepth(0);
    ClassLabels labels;
    labels.initialize(pctDepthLabel, false);
    labels.setEndLabelsInside(true);
    // Puts a label every 10 m from 0 down to the deepest point; the value scale below follows the
    // current depth zoom.
    for (double d = 0; d <= depth.getHighestValueY(); d += 10)
        labels.addOnPicturebox(d, QString::number(static_cast<qlonglong>(d)) + QStringLiteral("m"), false,
                               false, true, true, false, false);
    labels.setGraphicScale(0, pctDepthLabel->scaleHeight());
    labels.setValueScale(depth.getValueRangeY1(), depth.getValueRangeY2());
    labels.drawOnPicturebox(false);
}

void FormDepth::draw() {
    ModuleError::Trace trace(kObject, QStringLiteral("draw"));
    // Nothing is drawn before initialization or before the first show.
    if (!m_model.isInitialized() || !m_loaded)
        return;
    // The window is painted once, when every panel is drawn: the seismogram asks
    // for a repaint of its own on the way, which would paint the whole window
    // (after a resize) with most panels still old, only to paint them again.
    struct PaintOnceAtTheEnd {
        FormDepth *form;
        // form is declared before enabled, so this default initializer reads a form pointer the
        // constructor has already set.
        bool enabled = form->updatesEnabled();
        explicit PaintOnceAtTheEnd(FormDepth *f) : form(f) {
            if (enabled)
                form->setUpdatesEnabled(false);
        }
        ~PaintOnceAtTheEnd() {
            // If updates were already off at entry, they stay off and nothing is repainted.
            if (!enabled)
                return;
            form->setUpdatesEnabled(true);
            if (form->isVisible())
                form->repaint();
        }
    } paintOnce(this);
    const ClassFileOrvano &file = *m_model.fileOrvano();
    ClassOrvanoGraphic *view = m_model.graphicOrvano().get();
    const DepthLayers::Picks &nmos = m_model.nmos();
    const bool interval = m_model.twin() == DepthTwin::Plov;
    // The drawing helpers get the view's sample-to-line mapping as a callback.
    const ModuleGraphic2::SampleLine sampleLine = [view](int32_t s, int32_t n, double w, double h, double &x1,
                                                         double &y1, double &x2, double &y2) {
        return view->sample2GraphicLine(s, n, w, h, x1, y1, x2, y2);
    };

    // 1. Layer velocities by time, over the time window of the stacked trace.
    ClassGraphic &byTime = *m_model.graphicLayerByTime();
    byTime.setGraphicRanges2(0, pctLayerByTime->scaleWidth(), 0, pctLayerByTime->scaleHeight(), true);
    // The time axis is reset to the view's shown window at every draw, replacing any range set
    // earlier.
    m_model.setLayerByTimeRanges();
    pctLayerByTime->cls();
    {
        std::vector<double> gx, gy;
        int n = 0;
        byTime.draw(gx, gy, n);
        pctLayerByTime->setFillStyle(PictureBox::vbFSSolid);
        pctLayerByTime->setFillColor(QColor(128, 128, 128));
        // The first and third points of each group of four are opposite corners of a layer's grey
        // box; the guard skips an incomplete group.
        for (int k = 0; k + 2 < n; k += 4)
            pctLayerByTime->box(gx[static_cast<size_t>(k)], gy[static_cast<size_t>(k)],
                                gx[static_cast<size_t>(k + 2)], gy[static_cast<size_t>(k + 2)], false);
        pctLayerByTime->setFillStyle(PictureBox::vbFSTransparent);
        pctLayerByTime->setDrawStyle(PictureBox::vbDot);
        double x1, y1, x2, y2;
        // Dotted lines every 250 m/s across the chart's current velocity range.
        for (double v = 0; v <= byTime.getValueRangeX2(); v += 250) {
            byTime.drawGridX(v, x1, y1, x2, y2);
            pctLayerByTime->line(x1, y1, x2, y2);
        }
        // A recording of no length has no tenths to mark.
        const double length = file.getTimeLen();
        if (length > 0)
            for (int j = 0; j <= 10; ++j) {
                byTime.drawGridY(length / 10 * j, x1, y1, x2, y2);
                pctLayerByTime->line(x1, y1, x2, y2);
            }
        pctLayerByTime->setDrawStyle(PictureBox::vbSolid);
    }
    // 2. Stacked waveform.
    ModuleGraphic2::setRange(&file, view);
    ModuleGraphic2::drawWaveform2(&file, view, Picture1);
    // 3. Depth columns.
    Picture2->cls();
    // The depth columns share Picture2, side by side after a single clear, each filled on the side
    // the view's wiggle setting chooses.
    for (int i = 0; i < 4; ++i)
        ModuleGraphic2::drawDepth(Picture2, *m_model.graphicsDepth(i), view->blackArea());
    // 4. Velocity by depth.
    ModuleGraphic2::drawLayers(pctLayer, *m_model.graphicLayer(),
                               m_model.graphicsDepth(0)->getHighestValueY());
    // 5-7. Pick times, reflectors and the lines that join them.
    ModuleGraphic2::drawTimeLayers(nmos, file, Picture1, sampleLine);
    for (int i = 0; i < 4; ++i)
        ModuleGraphic2::drawReflectors(nmos, *m_model.graphicsDepth(i), Picture2, interval);
    ModuleGraphic2::drawTimeDepthConnection(nmos, file, sampleLine, *m_model.graphicsDepth(0), pctLines, true,
                                            interval);
    // 8-11. Scales.
    drawVelocityLabels(pctVelocityByTimeLabel, velocityAxisEnd(byTime.getHighestValueX(false)),
                       m_model.graphicLayer()->getValueRangeX2());
    drawVelocityLabels(pctVelocityByDepthLabel, m_model.graphicLayer()->getValueRangeX2(),
                       m_model.graphicLayer()->getValueRangeX2());
    // The labels of both ends of the time and depth axes stay, moved inside their strips.
    ModuleGraphic2::drawLabelsOfTime(pctTimeLabel, m_model.samplingTimeLen(), m_model.firstShownTime(),
                                     m_model.lastShownTime(), m_model.language(), true);
    drawDepthLabels();
    // 12-13. Zoom marks.
    ModuleGraphic2::placeLineZoom2(LineZoom, view, file.NumeroCampioni(), Picture1->scaleWidth(),
                                   Picture1->scaleHeight());
    for (int i = 0; i < 4; ++i)
        drawLine(m_model.depthZoomStart(), lneZoomDepth[static_cast<size_t>(i)], *m_model.graphicsDepth(i));
    drawLine(m_model.depthZoomStart(), lneZoomVelocity, *m_model.graphicLayer());
    // Every panel is refreshed by the one repaint of the window as drawing ends.
}

// ---- The twins ------------------------------------------------------------------------------

FormPLOVDepth::FormPLOVDepth(QWidget *parent) : FormDepth(DepthTwin::Plov, parent) {}

bool FormPLOVDepth::initialize(const std::vector<double> &graphicDepth,
                               std::shared_ptr<const DepthLayers::Picks> nmos, double samplingTimeLen,
                               const ClassFileOrvano &fileOrvano, const ClassOrvanoGraphic &graphicOrvano,
                               const QString &workFolder, int16_t language) {
    // The reflection twin always uses velocity type 1.
    return initializeDepth(graphicDepth, std::move(nmos), samplingTimeLen, fileOrvano, graphicOrvano,
                           workFolder, language, 1);
}

FormZULDepth::FormZULDepth(QWidget *parent) : FormDepth(DepthTwin::Zul, parent) {}

bool FormZULDepth::initialize(const std::vector<double> &graphicDepth,
                              std::shared_ptr<const DepthLayers::Picks> nmos, double samplingTimeLen,
                              const ClassFileOrvano &fileOrvano, const ClassOrvanoGraphic &graphicOrvano,
                              const QString &workFolder, int16_t language, int16_t velocityType) {
    // The single-recording twin passes on the caller's velocity type; type 2 switches its table to
    // interval velocities and shows the formula note.
    return initializeDepth(graphicDepth, std::move(nmos), samplingTimeLen, fileOrvano, graphicOrvano,
                           workFolder, language, velocityType);
}
