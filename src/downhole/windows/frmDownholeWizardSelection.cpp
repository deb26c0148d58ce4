/*
 * Lets the user review, depth by depth, which horizontal channel is taken. It shows a grid of
 * depths and a picture of the two shots that DownholeSelection holds for one depth, drawn one over
 * the other. Form_Load builds a DownholeSelection from the survey and fills the grid; afterLoading
 * then reads indexSelectionToDo, highlights that row and redraws. It enables Apply while an index
 * above 0 is pending, and Next otherwise. Apply, a double-click on a row and the channel menus
 * change the selection through m_selection, and the grid and picture are refreshed from it. View
 * settings live in m_graphic, whose signals update the menu checks and trigger redraws.
 */
#include "frmDownholeWizardSelection.h"

#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "ClassStatusBar.h"
#include "FlexGrid.h"
#include "ModuleDownhole.h"
#include "ModuleError.h"
#include "ModuleGrafica.h"
#include "ModuleGraphic2.h"
#include "ModuleStrings.h"
#include "OverlayLine.h"
#include "OverlayShape.h"
#include "PictureBox.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Object name given to every ModuleError::Trace in this file, together with the method's name.
const QString kObject = QStringLiteral("Form - frmDownholeWizardSelection");
// The depth grid's designed width, in pixels.
constexpr int kGridWidth = 2760 / 15;
} // namespace

// m_graphic is created in the initializer list because the menu lambdas and the signal connections
// below use it.
frmDownholeWizardSelection::frmDownholeWizardSelection(QWidget *parent)
    : DownholeStepDialog(parent), m_graphic(std::make_unique<ClassOrvanoGraphic>()) {
    setObjectName(QStringLiteral("frmDownholeWizardSelection"));
    // A plain window with a close box (closing answers 0) and no minimise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    // The grid starts at its designed width; updateGridFiles widens it when its columns need more
    // room.
    grdFiles = new FlexGrid(this);
    grdFiles->setFixedWidth(kGridWidth);
    graSample = new PictureBox(this);
    graSample->setScaleMode(3);
    graSample->setAutoRedraw(true);
    graSample->setMinimumSize(7530 / 15, 4635 / 15);
    graSample->setBackColor(Qt::white);
    // The channel cursor is a dark red rectangle drawn with an XOR pen over the picture. It stays
    // hidden until placeChannelCursor finds a selected channel to frame.
    ShpCursore = new OverlayShape(graSample);
    ShpCursore->setBorderColor(QColor(128, 0, 0));
    ShpCursore->setFillColor(QColor(128, 0, 0));
    ShpCursore->setBorderWidth(3);
    ShpCursore->setXorPen(true);
    ShpCursore->setVisible(false);
    // The zoom line starts hidden. showWaveforms hides it when nothing is loaded and otherwise
    // hands it to placeLineZoom2.
    lneZoom = new OverlayLine(graSample);
    lneZoom->setBorderColor(QColor(0, 128, 0));
    lneZoom->setBorderWidth(2);
    lneZoom->setVisible(false);
    sbrCanale = new StatusBarControl(this);
    sbrCanale->setSizeGripEnabled(false);
    // Five panels are added in this order, with fixed English captions.
    for (const char *panel : {"Channel:", "Pick:", "Offset:", "Range:", "Peak:"})
        sbrCanale->setPanelText(sbrCanale->addPanel(), QString::fromUtf8(panel));
    cmdApply = new QPushButton(QStringLiteral("Apply"), this);
    cmdForward = new QPushButton(QStringLiteral("Next"), this);
    // Both buttons stay disabled until afterLoading calls setCmdProperty, which enables exactly
    // one of them.
    cmdApply->setEnabled(false);
    cmdForward->setEnabled(false);
    for (QPushButton *b : {cmdApply, cmdForward})
        b->setAutoDefault(false);
    // The layout holds these highlight frames, each wrapping its button; setCmdProperty shows the
    // frame of whichever button is enabled.
    shpApply = new HighlightFrame(cmdApply, this);
    shpForward = new HighlightFrame(cmdForward, this);

    menuBar = new QMenuBar(this);
    // Menu and action texts start empty and are filled by SetLingua in Form_Load.
    mnuZoom = menuBar->addMenu(QString());
    // The view actions only change m_graphic. Its propertyChanged and zoom signals then refresh
    // the menu checks and redraw the picture.
    mnuDrawZoom = mnuZoom->addAction(QString(), QKeySequence(Qt::CTRL | Qt::Key_E),
                                     [this] { m_graphic->setRangesByChannel(); });
    mnuDrawNormal = mnuZoom->addAction(QString(), QKeySequence(Qt::CTRL | Qt::Key_D),
                                       [this] { m_graphic->setRangesByGlobal(); });
    mnuCutZoomPlus = mnuZoom->addAction(QString(), QKeySequence(Qt::CTRL | Qt::Key_R),
                                        [this] { m_graphic->increaseCutZooms(); });
    mnuCutZoomMinus = mnuZoom->addAction(QString(), QKeySequence(Qt::CTRL | Qt::Key_F),
                                         [this] { m_graphic->decreaseCutZooms(); });
    mnuCutmode = mnuZoom->addAction(QString(), [this] { m_graphic->changeCutMode(); });
    mnuPositiveBlack = mnuZoom->addAction(QString(), [this] { m_graphic->changeBlackArea(1); });
    mnuNegativeBlack = mnuZoom->addAction(QString(), [this] { m_graphic->changeBlackArea(-1); });
    // After each change, updateMenuFlags overwrites the checks of these entries from m_graphic's
    // state, so the toggle from a click does not decide them.
    for (QAction *a : {mnuDrawZoom, mnuDrawNormal, mnuCutmode, mnuPositiveBlack, mnuNegativeBlack})
        a->setCheckable(true);
    mnuSeparatore2 = mnuZoom->addSeparator();
    mnuSetup = mnuZoom->addAction(QString(), this, &frmDownholeWizardSelection::mnuSetup_Click);
    mnuCalcolaCanale =
        menuBar->addAction(QString(), this, &frmDownholeWizardSelection::mnuCalcolaCanale_Click);
    // The picture's right-click menu. Its actions work on the point that graSample_MouseDown
    // stored in m_popupX and m_popupY.
    mnuGraphic = new QMenu(this);
    mnuZoomfromstart = mnuGraphic->addAction(QString(), [this] {
        if (!m_selection || !m_selection->isLoaded())
            return;
        const int32_t sample =
            m_graphic->getSample(m_selection->left()->NumeroCampioni(), float(m_popupX), float(m_popupY),
                                 graSample->scaleWidth(), graSample->scaleHeight());
        // The zoom is set twice, first to 0 and then to the sample under the click, which gives a
        // time zoom from the start to that point. updateMenuFlags enables this entry only when
        // allSamples2() holds and pointZoom1() is -1.
        m_graphic->setZoom(0);
        m_graphic->setZoom(sample);
    });
    // channelAtPopup dereferences m_selection without a check, so each caller tests isLoaded
    // first.
    auto channelAtPopup = [this] {
        return m_graphic->getChannel(m_selection->left()->numerocanali(), float(m_popupX), float(m_popupY),
                                     graSample->scaleWidth(), graSample->scaleHeight());
    };
    mnuCanaleIngrandisci = mnuGraphic->addAction(QString(), [this, channelAtPopup] {
        if (m_selection && m_selection->isLoaded())
            m_graphic->increaseCutZoom(channelAtPopup());
    });
    mnuCanaleRiduci = mnuGraphic->addAction(QString(), [this, channelAtPopup] {
        if (m_selection && m_selection->isLoaded())
            m_graphic->decreaseCutZoom(channelAtPopup());
    });
    mnuScegliCanale =
        mnuGraphic->addAction(QString(), this, &frmDownholeWizardSelection::mnuScegliCanale_Click);

    // The fixed 16-pixel row above the picture and the 54-pixel column at its left hold nothing.
    // They reserve room for the channel and time labels that placeLabels moves there.
    auto *right = new QVBoxLayout;
    auto *channelRow = new QWidget(this);
    channelRow->setObjectName(QStringLiteral("channelRow"));
    channelRow->setFixedHeight(16);
    right->addWidget(channelRow);
    right->addWidget(graSample, 1);
    right->addWidget(sbrCanale);
    auto *top = new QHBoxLayout;
    top->addWidget(grdFiles);
    auto *timeColumn = new QWidget(this);
    timeColumn->setObjectName(QStringLiteral("timeColumn"));
    timeColumn->setFixedWidth(54);
    top->addWidget(timeColumn);
    top->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(shpApply);
    buttons->addStretch();
    buttons->addWidget(shpForward);
    auto *all = new QVBoxLayout(this);
    all->setMenuBar(menuBar);
    all->addLayout(top, 1);
    all->addLayout(buttons);
    // The label rows are children of the window so that they can stand beside the picture.
    for (int i = 0; i <= 10; ++i) {
        // Eleven time labels, indices 0 to 10. placeLabels uses 1 to 10, one for each tenth of the
        // trace length, and leaves index 0 unused.
        auto *l = new QLabel(this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->hide();
        LblTempo.push_back(l);
    }
    resize(11475 / 15, 6525 / 15);

    connect(cmdApply, &QPushButton::clicked, this, &frmDownholeWizardSelection::cmdApply_Click);
    connect(cmdForward, &QPushButton::clicked, this, &frmDownholeWizardSelection::cmdForward_Click);
    connect(grdFiles, &FlexGrid::dblClick, this, &frmDownholeWizardSelection::grdFiles_DblClick);
    connect(graSample, &PictureBox::mouseDown, this, &frmDownholeWizardSelection::graSample_MouseDown);
    connect(graSample, &PictureBox::mouseMove, this, &frmDownholeWizardSelection::graSample_MouseMove);
    // A resize of the picture redraws everything, since every position depends on its scale.
    connect(graSample, &PictureBox::resized, this, [this] { showWaveforms(); });
    // The menu checks follow every property change, but the picture is redrawn only when the
    // signal asks for it.
    connect(m_graphic.get(), &ClassOrvanoGraphic::propertyChanged, this, [this](bool, bool redraw) {
        updateMenuFlags();
        if (redraw)
            showWaveforms();
    });
    connect(m_graphic.get(), &ClassOrvanoGraphic::zoom, this, [this](qint32, qint32) {
        updateMenuFlags();
        showWaveforms();
    });
    // A zoom-line change moves only the green line, without a full redraw.
    connect(m_graphic.get(), &ClassOrvanoGraphic::LineZoom, this, [this] {
        if (m_selection && m_selection->isLoaded())
            ModuleGraphic2::placeLineZoom2(lneZoom, m_graphic.get(), m_selection->left()->NumeroCampioni(),
                                           graSample->scaleWidth(), graSample->scaleHeight());
        updateMenuFlags();
    });
    connect(m_graphic.get(), &ClassOrvanoGraphic::channelsShownChanged, this,
            &frmDownholeWizardSelection::lGraphicOrvano2_channelsShownChanged);
    // When the graphic reports missing array items, its arrays are rebuilt for the loaded channel
    // count, or for 0 channels when nothing is loaded.
    connect(m_graphic.get(), &ClassOrvanoGraphic::numberOfArrayItemsMissing, this, [this] {
        m_graphic->initArrays(m_selection && m_selection->isLoaded() ? m_selection->left()->numerocanali()
                                                                     : 0);
    });
}

frmDownholeWizardSelection::~frmDownholeWizardSelection() {
    // The overlays are not Qt objects: the picture does not take them with it.
    delete ShpCursore;
    delete lneZoom;
}

void frmDownholeWizardSelection::showEvent(QShowEvent *event) {
    // Form_Load runs only while m_selection is null, so showing the window again keeps the
    // selection and the view. Without a survey m_selection stays null, and Form_Load runs on every
    // show.
    if (!m_selection)
        Form_Load();
    DownholeStepDialog::showEvent(event);
}

void frmDownholeWizardSelection::closeEvent(QCloseEvent *event) {
    // The close box: the step ends without a choice of its own; what was applied stays.
    if (isVisible())
        leave(0);
    event->accept();
}

// Sets the title and every menu text; the buttons and status panels keep their fixed English
// captions. It runs only from Form_Load, so the language must be set before the first show.
void frmDownholeWizardSelection::SetLingua() {
    setWindowTitle(
        ModuleStrings::getString3("Downhole: Horizontal channel selection", "Sismogrammi", m_language));
    mnuPositiveBlack->setText(
        ModuleStrings::getString3("Wiggle with positive fill", "Semionda nera +", m_language));
    mnuNegativeBlack->setText(
        ModuleStrings::getString3("Wiggle with negative fill", "Semionda nera -", m_language));
    mnuCalcolaCanale->setText(ModuleStrings::getString3(
        "&Reset the best horizontal channel", "Selezione automatica del canale orizzontale", m_language));
    mnuCanaleIngrandisci->setText(
        ModuleStrings::getString3("Amplitude zoom +", "Amplifica ampiezza", m_language));
    mnuCanaleRiduci->setText(ModuleStrings::getString3("Amplitude zoom -", "Attenua ampiezza", m_language));
    mnuCutmode->setText(ModuleStrings::getString3("Clip Mode", "Modalità clip", m_language));
    mnuCutZoomMinus->setText(ModuleStrings::getString3("Amplitudes zoom -", "Attenua ampiezze", m_language));
    mnuCutZoomPlus->setText(ModuleStrings::getString3("Amplitudes zoom +", "Amplifica ampiezze", m_language));
    mnuDrawNormal->setText(ModuleStrings::getString3("Global maximum", "Massimo su globale", m_language));
    mnuDrawZoom->setText(ModuleStrings::getString3("Trace maximum", "Massimo su canale", m_language));
    mnuScegliCanale->setText(ModuleStrings::getString3("Select the horizontal channel",
                                                       "Seleziona il canale orizzontale", m_language));
    mnuSetup->setText(ModuleStrings::getString3("Graphic", "Impostazioni", m_language));
    mnuZoom->setTitle(ModuleStrings::getString3("Amplitude &zoom", "Vista", m_language));
    mnuZoomfromstart->setText(
        ModuleStrings::getString3("Time zoom from start to here", "Zoom da <t0> a qui", m_language));
}

void frmDownholeWizardSelection::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    SetLingua();
    // The view starts from m_view, with the channel axis taken as X for any nonzero
    // channelsOnXAxis.
    m_graphic->initializeGlobalParameters(true, m_view.channelsOnXAxis != 0, m_view.rangeByChannel,
                                          m_view.cutMode, m_view.blackArea);
    // A fresh grid object is used each time, so a repeated Form_Load does not add the columns
    // twice.
    m_grid = ClassGrid1();
    m_grid.initControlProperty(grdFiles);
    // Each column is at least as wide as designed, and wide enough for its title
    // (and the answers it shows) in the grid's font: "Canale selezionato" is
    // wider than its designed column.
    const auto column = [this](const QString &title, int32_t designed, const QStringList &texts) {
        m_grid.addColumn(title, FlexGrid::flexAlignCenterCenter,
                         std::max(designed, grdFiles->columnWidthForTexts(title, texts)));
    };
    column(ModuleStrings::getString3("Depth", "Profondità", m_language), 1000, {});
    column(ModuleStrings::getString3("Channel selected", "Canale selezionato", m_language), 1500,
           {ModuleStrings::getString3("Yes", "Si", m_language), QStringLiteral("No")});
    // Two of the five status panels are hidden by index.
    sbrCanale->setPanelVisible(3, false);
    sbrCanale->setPanelVisible(2, false);
    // With no survey the window stays empty: nothing is loaded, both buttons stay disabled, and
    // only the close box can answer, with 0.
    if (!m_survey)
        return;
    m_selection = std::make_unique<DownholeSelection>(*m_survey, m_language);
    updateGridFiles();
    prepareSelection();
}

void frmDownholeWizardSelection::updateGridFiles() {
    // One row per depth: its depth string, then Yes when horizontalChannel() is above 0 and No
    // otherwise. Channel 2 gives Yes; channel 0 gives No.
    const DownholeList depths = m_selection->depthList();
    std::vector<std::vector<QString>> rows;
    for (const DownholeEntry &d : depths)
        rows.push_back({ModuleDownhole::getDepthString(d->depth),
                        d->horizontalChannel() > 0 ? ModuleStrings::getString3("Yes", "Si", m_language)
                                                   : QStringLiteral("No")});
    m_grid.populate(grdFiles, static_cast<int16_t>(rows.size()), rows);
    // The grid widens with its columns, so that each shows whole beside the
    // vertical scroll bar.
    grdFiles->setFixedWidth(std::max(kGridWidth, grdFiles->widthForEveryColumn()));
}

void frmDownholeWizardSelection::prepareSelection() {
    // prepareSelection sets up the selection to be done first, and afterLoading then shows the
    // result.
    m_selection->prepareSelection();
    afterLoading();
}

void frmDownholeWizardSelection::afterLoading() {
    // The pending index is read once and used for both the highlight and the buttons. initArrays
    // sizes the graphic's arrays to the channel count before anything is drawn.
    const int index = m_selection->indexSelectionToDo();
    if (m_selection->isLoaded())
        m_graphic->initArrays(m_selection->left()->numerocanali());
    highlightSelectionToDo(true, index);
    showWaveforms();
    setCmdProperty(index);
    updateMenuFlags();
}

void frmDownholeWizardSelection::highlightSelectionToDo(bool isHighlighted, int row) {
    // A row of 0 or less means nothing is pending, so no row is touched.
    if (row <= 0)
        return;
    if (isHighlighted)
        m_grid.setRowHighlighted(grdFiles, static_cast<int16_t>(row), false);
    else
        m_grid.resetRowHighlighted(grdFiles, static_cast<int16_t>(row));
}

void frmDownholeWizardSelection::setCmdProperty(int index) {
    // Exactly one button is live: index 3 enables Apply and shows its frame, while index 0 or -1
    // enables Next.
    cmdApply->setEnabled(index > 0);
    shpApply->setShown(index > 0);
    cmdForward->setEnabled(index <= 0);
    shpForward->setShown(index <= 0);
}

void frmDownholeWizardSelection::showWaveforms() {
    // m_drawing turns away any call that arrives while a paint is under way, such as one from a
    // signal raised during drawing, so a paint never starts inside another.
    if (m_drawing)
        return;
    m_drawing = true;
    graSample->cls();
    // Without a loaded selection the picture is cleared, the status bar, cursor and zoom line are
    // hidden, and placeLabels hides every label.
    const bool loaded = m_selection && m_selection->isLoaded();
    sbrCanale->setVisible(loaded);
    if (!loaded) {
        ShpCursore->setVisible(false);
        lneZoom->setVisible(false);
        placeLabels();
        m_drawing = false;
        return;
    }
    const ClassFileOrvano *left = m_selection->left();
    const ClassFileOrvano *right = m_selection->right();
    // The range is set from both shots, so they are drawn on one scale.
    ModuleGraphic2::setRange(left, m_graphic.get(), right);
    // Both shots in one paint: the right one over the left without clearing.
    ModuleGraphic2::drawWaveform2(left, m_graphic.get(), graSample);
    ModuleGraphic2::drawWaveform2(right, m_graphic.get(), graSample, {}, false);
    placeChannelCursor();
    ModuleGraphic2::placeLineZoom2(lneZoom, m_graphic.get(), left->NumeroCampioni(), graSample->scaleWidth(),
                                   graSample->scaleHeight());
    placeLabels();
    m_drawing = false;
}

void frmDownholeWizardSelection::placeChannelCursor() {
    if (!m_selection || !m_selection->isLoaded()) {
        ShpCursore->setVisible(false);
        return;
    }
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The cursor shows only for a selected channel above 0 whose rectangle
    // channel2GraphicRectangle can place. Otherwise it is hidden and keeps its old geometry.
    const bool shown = m_selection->selectedChannel() > 0 &&
                       m_graphic->channel2GraphicRectangle(
                           m_selection->selectedChannel(), m_selection->left()->numerocanali(),
                           graSample->scaleWidth(), graSample->scaleHeight(), x1, y1, x2, y2);
    if (shown) {
        ShpCursore->setLeft(x1);
        ShpCursore->setTop(y1);
        ShpCursore->setWidth(x2 - x1);
        ShpCursore->setHeight(y2 - y1);
    }
    ShpCursore->setVisible(shown);
}

void frmDownholeWizardSelection::placeLabels() {
    const bool loaded = m_selection && m_selection->isLoaded();
    const int n = loaded ? m_selection->left()->numerocanali() : 0;
    // LblCanale holds n + 1 labels, with index 0 unused: 3 channels give 4 labels, of which 1 to 3
    // are shown. Extra labels are deleted and missing ones are created.
    while (static_cast<int>(LblCanale.size()) > n + 1) {
        delete LblCanale.back();
        LblCanale.pop_back();
    }
    while (static_cast<int>(LblCanale.size()) < n + 1) {
        auto *l = new QLabel(this);
        l->setAlignment(Qt::AlignCenter);
        l->hide();
        LblCanale.push_back(l);
    }
    // The labels are children of the window, so the picture's top-left corner is mapped into
    // window coordinates and each label is placed from there.
    const QPoint origin = graSample->mapTo(this, QPoint(0, 0));
    const double w = graSample->scaleWidth(), h = graSample->scaleHeight();
    // Channel labels follow the channel axis: above the picture when channels lie
    // along X, at its left otherwise (time labels then go above).
    const bool alongX = m_graphic->channelsOnXAxis();
    for (int i = 1; i <= n; ++i) {
        QLabel *l = LblCanale[static_cast<size_t>(i)];
        l->setText(ModuleStrings::getChannelString(i, m_language, false, true));
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        const bool shown = m_graphic->channel2GraphicRectangle(i, n, w, h, x1, y1, x2, y2);
        // Each channel label is 33 by 13 pixels. Subtracting 16 and 6 centres it on the middle of
        // its channel, 15 puts it just above the picture, and 52 puts it to the left.
        l->resize(33, 13);
        if (alongX)
            l->move(origin.x() + int((x1 + x2) / 2) - 16, origin.y() - 15);
        else
            l->move(origin.x() - 52, origin.y() + int((y1 + y2) / 2) - 6);
        l->setVisible(shown);
    }
    // The trace length in seconds, or 0 when sps is not above 0. For example, 2000 samples at 1000
    // sps give 2 s, so the ten time labels read 0.2 s to 2 s.
    const double seconds = loaded && m_selection->left()->sps() > 0
                               ? double(m_selection->left()->NumeroCampioni()) / m_selection->left()->sps()
                               : 0.0;
    const int32_t samples = loaded ? m_selection->left()->NumeroCampioni() : 0;
    for (int i = 1; i <= 10; ++i) {
        QLabel *l = LblTempo[static_cast<size_t>(i)];
        if (!loaded) {
            l->hide();
            continue;
        }
        l->setText(ModuleStrings::getStringOfTime(m_language, false, seconds * i / 10.0, 4));
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // The sample for each tenth is capped at the last index: with 2000 samples, i = 10 gives
        // 2000, which is clamped to 1999.
        const int32_t sample = std::min<int32_t>(samples - 1, int32_t(double(samples) * i / 10.0));
        const bool shown = m_graphic->sample2GraphicLine(sample, samples, w, h, x1, y1, x2, y2);
        // Time labels are 51 by 13 pixels. They sit at the left of the picture when channels lie
        // along X, and above it otherwise.
        l->resize(51, 13);
        if (alongX)
            l->move(origin.x() - 53, origin.y() + int(y1) - 6);
        else
            l->move(origin.x() + int(x1) - 25, origin.y() - 15);
        l->setVisible(shown);
    }
}

void frmDownholeWizardSelection::updateMenuFlags() {
    // n is 0 when nothing is loaded, so the loop below is skipped and allZero stays true.
    const int n = m_selection && m_selection->isLoaded() ? m_selection->left()->numerocanali() : 0;
    mnuCutmode->setChecked(m_graphic->cutMode());
    mnuPositiveBlack->setChecked(m_graphic->blackArea() == 1);
    mnuNegativeBlack->setChecked(m_graphic->blackArea() == -1);
    bool allZero = true;
    for (int c = 1; c <= n; ++c)
        allZero = allZero && m_graphic->getCutZoomOfChannel(c) == 0;
    // Trace maximum and Global maximum show as checked only while no channel has a cut zoom of its
    // own; any channel zoom clears both checks.
    mnuDrawZoom->setChecked(allZero && m_graphic->rangeByChannel());
    mnuDrawNormal->setChecked(allZero && !m_graphic->rangeByChannel());
    mnuZoomfromstart->setEnabled(m_graphic->allSamples2() && m_graphic->pointZoom1() == -1);
}

void frmDownholeWizardSelection::cmdApply_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdApply_Click"));
    if (!m_selection)
        return;
    // The applied row loses its highlight before apply moves the selection on. The grid is then
    // refilled to show its new Yes or No, and afterLoading highlights the next pending row.
    highlightSelectionToDo(false, m_selection->indexSelectionToDo());
    m_selection->apply();
    updateGridFiles();
    afterLoading();
}

void frmDownholeWizardSelection::cmdForward_Click() {
    leave(1);
}

void frmDownholeWizardSelection::grdFiles_DblClick() {
    // A double-click at row 0 or below does nothing. Otherwise the pending row loses its highlight
    // and the waveforms of the clicked row are loaded.
    if (!m_selection || grdFiles->row() <= 0)
        return;
    highlightSelectionToDo(false, m_selection->indexSelectionToDo());
    m_selection->loadWaveforms(grdFiles->row());
    afterLoading();
}

// Nothing happens when the environment provides no showGraphicSetup.
void frmDownholeWizardSelection::mnuSetup_Click() {
    // The program's display set-up; what it stores is for the next windows,
    // this one keeps its own view.
    if (ModuleGrafica::environment().showGraphicSetup)
        ModuleGrafica::environment().showGraphicSetup(this, m_language);
}

void frmDownholeWizardSelection::lGraphicOrvano2_channelsShownChanged(bool, qint16, qint16) {
    // The channel labels follow the group shown: only its channels keep a label.
    placeLabels();
}

void frmDownholeWizardSelection::mnuCalcolaCanale_Click() {
    if (!m_selection || !m_selection->isLoaded())
        return;
    // Only the cursor moves here. The grid's Yes/No column is refilled only by updateGridFiles, on
    // Apply.
    m_selection->resetToAutomatic();
    placeChannelCursor();
}

void frmDownholeWizardSelection::mnuScegliCanale_Click() {
    if (!m_selection || !m_selection->isLoaded())
        return;
    // The channel is the one under the right-click point stored by graSample_MouseDown.
    const int channel =
        m_graphic->getChannel(m_selection->left()->numerocanali(), float(m_popupX), float(m_popupY),
                              graSample->scaleWidth(), graSample->scaleHeight());
    m_selection->chooseChannel(channel);
    placeChannelCursor();
}

void frmDownholeWizardSelection::graSample_MouseDown(int button, int, double x, double y) {
    if (!m_selection || !m_selection->isLoaded())
        return;
    // Button 1 sets a zoom point at the sample under the pointer. Button 2 stores the point for
    // the popup actions and opens the popup there.
    if (button == 1) {
        m_graphic->setZoom(m_graphic->getSample(m_selection->left()->NumeroCampioni(), float(x), float(y),
                                                graSample->scaleWidth(), graSample->scaleHeight()));
    } else if (button == 2) {
        m_popupX = x;
        m_popupY = y;
        mnuGraphic->popup(graSample->mapToGlobal(QPoint(int(x), int(y))));
    }
}

void frmDownholeWizardSelection::graSample_MouseMove(int, int, double x, double y) {
    // Moves are ignored while nothing is loaded, and also outside the picture's scale area, edges
    // included.
    if (!m_selection || !m_selection->isLoaded() || !(x > 0 && x < graSample->scaleWidth()) ||
        !(y > 0 && y < graSample->scaleHeight()))
        return;
    const ClassFileOrvano *left = m_selection->left();
    const ClassFileOrvano *right = m_selection->right();
    const int32_t sample = m_graphic->getSample(left->NumeroCampioni(), float(x), float(y),
                                                graSample->scaleWidth(), graSample->scaleHeight());
    // The tooltip shows the time under the pointer; it is left unchanged when sps is not above 0.
    if (left->sps() > 0)
        graSample->setToolTip(
            ModuleStrings::getStringOfTime(m_language, true, double(sample) / left->sps(), 2));
    const int channel = m_graphic->getChannel(left->numerocanali(), float(x), float(y),
                                              graSample->scaleWidth(), graSample->scaleHeight());
    // Outside channels 1 to numerocanali, the status bar keeps its last values.
    if (channel < 1 || channel > left->numerocanali())
        return;
    const auto c = static_cast<int16_t>(channel);
    // The peak shown is the larger of the two shots' peaks for this channel.
    const double peak = left->picco(c) > right->picco(c) ? left->picco(c) : right->picco(c);
    ModuleGraphic2::updatePanels2(sbrCanale, static_cast<int16_t>(m_language), channel, peak, 0,
                                  m_graphic->range(channel), 0);
}
