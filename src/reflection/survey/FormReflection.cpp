/*
 * Shows a reflection survey window: a map that draws the current streamer geometry, and a selected
 * file's geometry above it, over a numbered scale, together with a file list, CMP gathering
 * commands and streamer tools. Every data or geometry edit goes through m_model; each edit reports
 * whether anything changed, and geometryChanged then rebuilds the labels, recomputes the streamer
 * range and scale, and redraws. Nothing is laid out or drawn until Form_Load runs on the first
 * show, which also disables the sender window. closeEvent asks the model first, then frees the
 * label sets and re-enables the sender. Zoom and scroll move the scale ends by 5 and redraw.
 */
#include "FormReflection.h"

#include "ClassConfiguration.h"
#include "ClassControls.h"
#include "ClassLabels.h"
#include "ClassSystem.h"
#include "FormListCmp.h"
#include "GeometrySymbols.h"
#include "KeyPreview.h"
#include "ModuleError.h"
#include "ModuleGraphic2.h"
#include "ModuleReflection.h"
#include "PictureBox.h"
#include "Vb.h"
#include "WindowPlacement.h"
#include "classChannelOrvano.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QString kObject = QStringLiteral("Form - FormReflection");
constexpr int kMapWidth = 824, kMapHeight = 259;

// A single-precision value as plain number text without its leading blank.
QString singleText(float v) {
    // Rounding to seven significant digits first makes a float such as 12.3f, whose double value
    // is 12.300000190734863, print as 12.3 once Vb::cstr formats the parsed double.
    const QString seven = QString::number(static_cast<double>(v), 'g', 7);
    return Vb::cstr(seven.toDouble());
}

QLabel *caption(QWidget *parent, const QString &text, int x, int y, int w, int h, bool bold = false) {
    auto *l = new QLabel(text, parent);
    l->setGeometry(x, y, w, h);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    // Captions lie on top of the map, so they let mouse events through and the picture box's
    // mouseDown and mouseMove handlers still see every click and move.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

QPushButton *button(QWidget *parent, const QString &text, const char *name, int x, int y, int w, int h) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, h);
    return b;
}

} // namespace

FormReflection::FormReflection(QWidget *parent) : QWidget(parent, Qt::Window) {
    // With delete-on-close off, a close only hides the window and the object stays alive for its
    // owner.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlags((windowFlags() | Qt::Window | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) &
                   ~Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("Reflection"));
    buildControls();
}

FormReflection::~FormReflection() = default;

void FormReflection::buildControls() {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setMinimumSize(836, 534);
    layout->addWidget(client);

    mnuSurvej = menuBar->addMenu(QStringLiteral("Survej"));
    mnuOpen = mnuSurvej->addAction(QStringLiteral("Open"));
    mnuSurvej->menuAction()->setVisible(false);
    mnuEdit = menuBar->addMenu(QStringLiteral("Edit"));
    mnuUndo = mnuEdit->addAction(QStringLiteral("Undo"));
    mnuUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuView = menuBar->addMenu(QStringLiteral("View"));
    mnuViewAll = mnuView->addAction(QStringLiteral("All (CTRL+0)"), this, &FormReflection::viewAll);
    mnuZoomIn = mnuView->addAction(QStringLiteral("Zoom in (CTRL+PgUP)"), this, &FormReflection::zoomIn);
    mnuZoomOut = mnuView->addAction(QStringLiteral("Zoom out (CTRL+PgDown)"), this, &FormReflection::zoomOut);
    mnuScrollLeft =
        mnuView->addAction(QStringLiteral("Scroll left (CTRL+Left)"), this, &FormReflection::scrollLeft);
    mnuScrollRight =
        mnuView->addAction(QStringLiteral("Scroll right (CTRL+Right)"), this, &FormReflection::scrollRight);
    mnuFunction = menuBar->addMenu(QStringLiteral("Function"));
    mnuComputeInterval = mnuFunction->addAction(QStringLiteral("Compute the space between the channels "));
    // Undo and every streamer tool return whether the geometry changed; geometryChanged redraws
    // the map only in that case.
    connect(mnuUndo, &QAction::triggered, this, [this] { geometryChanged(m_model.geometry().undo()); });
    connect(mnuComputeInterval, &QAction::triggered, this, [this] { m_model.geometry().showInterval(); });

    pctMap = new PictureBox(client);
    pctMap->setObjectName(QStringLiteral("pctMap"));
    pctMap->setGeometry(6, 6, kMapWidth, kMapHeight);
    pctMap->setAutoRedraw(true);
    pctMap->setBackColor(Qt::white);
    pctMap->setForeColor(Qt::black);
    pctMap->setMouseTracking(true);
    Label1 = caption(pctMap, QStringLiteral("ID"), 6, 12, 80, 16);
    Label2 = caption(pctMap, QStringLiteral("Coordinate"), 6, 36, 80, 16);
    Label3 = caption(pctMap, QStringLiteral("Current geometry"), 6, 60, 80, 30, true);
    lblStreamer = caption(pctMap, QStringLiteral("Streamer"), 6, 120, 80, 30, true);
    Label4 = caption(pctMap, QStringLiteral("File geometry"), 6, 168, 80, 46, true);
    Label6 = caption(pctMap, QStringLiteral("Coordinate"), 6, 222, 80, 16);
    // Eleven scale labels, one per tick 0..10, start hidden; drawAll sets their text and
    // iLabelsScale_drawLabel places and shows them.
    for (int i = 0; i <= 10; ++i) {
        auto *l = new QLabel(pctMap);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->hide();
        lblScale.push_back(l);
    }
    connect(pctMap, &PictureBox::mouseDown, this, &FormReflection::pctMap_MouseDown);
    connect(pctMap, &PictureBox::mouseMove, this, &FormReflection::pctMap_MouseMove);

    lstFile = new QListWidget(client);
    lstFile->setObjectName(QStringLiteral("lstFile"));
    lstFile->setGeometry(6, 272, 230, 256);
    lstFile->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(lstFile, &QListWidget::itemClicked, this, &FormReflection::lstFile_Click);
    connect(lstFile, &QListWidget::itemDoubleClicked, this, &FormReflection::lstFile_DblClick);

    cmdAdd = button(client, QStringLiteral("Add file"), "cmdAdd", 242, 272, 160, 26);
    cmdRemove = button(client, QStringLiteral("Remove file"), "cmdRemove", 242, 302, 160, 26);
    cmdShot = button(client, QStringLiteral("Shot"), "cmdShot", 242, 342, 160, 40);
    Label5 = caption(client, QStringLiteral("CMP Gathering file name"), 408, 272, 154, 46);
    lblCmpGatheringFileName = caption(client, QString(), 408, 322, 154, 44);
    lblCmpGatheringFileName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblCmpGatheringFileName->setObjectName(QStringLiteral("lblCmpGatheringFileName"));
    cmdCreateCmpGathering =
        button(client, QStringLiteral("Create CMP Gathering"), "cmdCreateCmpGathering", 408, 372, 154, 26);
    cmdOpen = button(client, QStringLiteral("Open"), "cmdOpen", 408, 404, 154, 26);
    Label7 = caption(client, QStringLiteral("CMP Stacking file name:"), 408, 436, 154, 30);
    lblCmpStackingFileName = caption(client, QString(), 408, 468, 154, 30);
    Label7->hide();
    lblCmpStackingFileName->hide();
    cmdClose = button(client, QStringLiteral("Close"), "cmdClose", 242, 502, 160, 26);

    fraStreamerCommands = new QGroupBox(QStringLiteral("Acquisition tools"), client);
    fraStreamerCommands->setGeometry(568, 268, 262, 262);
    lblMoveShot = caption(fraStreamerCommands, QStringLiteral("Move the shot"), 8, 20, 246, 18);
    cmdMoveBackwardShot =
        button(fraStreamerCommands, QStringLiteral("<<"), "cmdMoveBackwardShot", 8, 40, 40, 24);
    txtMoveShot = new QLineEdit(fraStreamerCommands);
    txtMoveShot->setObjectName(QStringLiteral("txtMoveShot"));
    txtMoveShot->setGeometry(54, 40, 80, 24);
    cmdMoveForwardShot =
        button(fraStreamerCommands, QStringLiteral(">>"), "cmdMoveForwardShot", 140, 40, 40, 24);
    const struct {
        QPushButton **target;
        const char *text;
        const char *name;
    } rows[] = {{&cmdMoveStreamer, "Move the streamer", "cmdMoveStreamer"},
                {&cmdMoveFirstChannel, "Move the first channel", "cmdMoveFirstChannel"},
                {&cmdSwitchEnable, "Switch enabled", "cmdSwitchEnable"},
                {&cmdMoveChannels, "Move channels", "cmdMoveChannels"},
                {&cmdCopyFromFile, "Copy geometry from selected file", "cmdCopyFromFile"},
                {&cmdMoveDisabled, "Move the disabled channels", "cmdMoveDisabled"}};
    // The six tool buttons are stacked 31 pixels apart from y = 72: the last starts at 72 + 5·31 =
    // 227 and ends at 255, inside the 262-pixel frame.
    int y = 72;
    for (const auto &r : rows) {
        *r.target = button(fraStreamerCommands, QString::fromLatin1(r.text), r.name, 8, y, 246, 28);
        y += 31;
    }
    // A typed "," is the decimal point the user meant.
    connect(txtMoveShot, &QLineEdit::editingFinished, this, [this] {
        txtMoveShot->setText(txtMoveShot->text().replace(QLatin1Char(','), QLatin1Char('.')));
    });
    connect(cmdMoveBackwardShot, &QPushButton::clicked, this, [this] {
        // The comma is replaced again when the value is read, so the model never receives ','
        // whether or not editingFinished has already rewritten the box.
        geometryChanged(m_model.geometry().moveShot(txtMoveShot->text().replace(',', '.'), false));
    });
    connect(cmdMoveForwardShot, &QPushButton::clicked, this, [this] {
        geometryChanged(m_model.geometry().moveShot(txtMoveShot->text().replace(',', '.'), true));
    });
    connect(cmdMoveStreamer, &QPushButton::clicked, this,
            [this] { geometryChanged(m_model.geometry().moveStreamer()); });
    connect(cmdMoveFirstChannel, &QPushButton::clicked, this,
            [this] { geometryChanged(m_model.geometry().moveFirstChannel()); });
    connect(cmdSwitchEnable, &QPushButton::clicked, this,
            [this] { geometryChanged(m_model.geometry().switchEnable()); });
    connect(cmdMoveChannels, &QPushButton::clicked, this,
            [this] { geometryChanged(m_model.geometry().moveChannels()); });
    connect(cmdCopyFromFile, &QPushButton::clicked, this,
            [this] { geometryChanged(m_model.geometry().copyFromFile()); });
    connect(cmdMoveDisabled, &QPushButton::clicked, this,
            [this] { geometryChanged(m_model.geometry().moveDisabledChannels()); });
    connect(cmdAdd, &QPushButton::clicked, this, &FormReflection::cmdAdd_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &FormReflection::cmdRemove_Click);
    connect(cmdShot, &QPushButton::clicked, this, &FormReflection::cmdShot_Click);
    connect(cmdCreateCmpGathering, &QPushButton::clicked, this, &FormReflection::cmdCreateCmpGathering_Click);
    connect(cmdOpen, &QPushButton::clicked, this, &FormReflection::cmdOpen_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    // With Ctrl held (bit 2 of the shift state), every key goes to Form_KeyDown, which consumes
    // it; Escape closes the window; any other key is passed on to its control.
    m_keys = std::make_unique<KeyPreview>(this, [this](QKeyEvent *e) {
        const int shift = PictureBox::vbShift(e->modifiers());
        if (shift & 2)
            return Form_KeyDown(PictureBox::vbKeyCode(e->key()), shift);
        if (e->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        return false;
    });
    resize(sizeHint());
}

void FormReflection::initialize(const QString &workFolder, const ClassConfiguration &configuration,
                                int language, bool areBoostersEnabled, ClassCommunication *communication,
                                ClassSystem *system, std::unique_ptr<classReflection> reflectionDataSet,
                                QWidget *sender) {
    // The model takes ownership of the reflection data set; every later file, geometry and CMP
    // action of this form goes through it.
    m_model.initialize(workFolder, configuration, language, areBoostersEnabled, communication, system,
                       std::move(reflectionDataSet));
    languageStrings.setLingua(language);
    m_sender = sender;
    WindowPlacement::centreOnOwner(this, sender);
    // The main window it disables stays behind it, even when clicked.
    WindowPlacement::stayAbove(this, sender);
}

void FormReflection::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Form_Load runs only once, on the first show. m_loaded gates redrawPicture, drawAll,
    // resizeEvent and the close query, so nothing touches the layout or the labels before they
    // exist.
    if (!m_loaded)
        Form_Load();
}

void FormReflection::Form_Load() {
    ModuleError::Trace t(kObject, QStringLiteral("Form_Load"));
    m_loaded = true;
    // The sender stays disabled until closeEvent enables it again.
    if (m_sender)
        m_sender->setEnabled(false);
    // ClassControls records the client's size in twips and each control's factors; resizeEvent
    // later calls resize2 with the new size to move and stretch these eight controls.
    controlsLayout = std::make_unique<ClassControls>();
    QWidget *client = pctMap->parentWidget();
    controlsLayout->setParentFormDimensions(ClassControls::twipsWidth(client),
                                            ClassControls::twipsHeight(client));
    controlsLayout->add2(pctMap, 0, 1, 0, 0);
    controlsLayout->add2(lstFile, 0, 0.5, 0, 1);
    controlsLayout->add2(cmdShot, 0.25, 0, 0, 0);
    controlsLayout->add2(fraStreamerCommands, 1, 0, 0, 0);
    controlsLayout->add2(cmdCreateCmpGathering, 0.5, 0, 0.5, 0);
    controlsLayout->add2(lblCmpGatheringFileName, 0.5, 0, 0.5, 0);
    controlsLayout->add2(Label5, 0.5, 0, 0.5, 0);
    controlsLayout->add2(cmdOpen, 0.5, 0, 0.5, 0);
    // Order matters: the label sets are built from the current geometry, then the streamer's range
    // is taken and widened into scale ends by optimizeToScale, and drawAll relies on all of these.
    initLabelsChannelId();
    initLabelsChannelCoordinate();
    calcStreamerMinMax();
    ModuleReflection::optimizeToScale(m_viewLowest, m_viewHighest, m_scaleLowest, m_scaleHighest);
    SetLanguage();
    updateListFile();
    updateListFileGathering();
    updateListFileToStacking();
    // Shot is enabled only when a system exists and reports itself connected.
    cmdShot->setEnabled(m_model.system() && m_model.system()->connected());
    txtMoveShot->setText(m_model.geometry().intervalText());
    // The View menu is hidden, but its zoom, scroll and view-all commands stay reachable through
    // the Ctrl keys in Form_KeyDown.
    mnuView->menuAction()->setVisible(false);
    drawAll();
}

void FormReflection::SetLanguage() {
    // Only language 1 changes the captions; any other value keeps the English texts set in
    // buildControls.
    if (languageStrings.lingua() != 1)
        return;
    setWindowTitle(QStringLiteral("PLOV"));
    const std::pair<QObject *, const char *> captions[] = {
        {cmdAdd, "Aggiunge file"},
        {cmdCopyFromFile, "Copia la geometria del file selezionato"},
        {cmdClose, "Chiudi"},
        {cmdMoveChannels, "Muove i canali"},
        {cmdMoveDisabled, "Muove i canali disabilitati"},
        {cmdMoveFirstChannel, "Muove il primo canale"},
        {Label2, "Posizione"},
        {Label3, "Geometria corrente"},
        {Label4, "Geometria del file selezionato"},
        {Label5, "Nome del sismogramma CMP Gathering:"},
        {Label6, "Posizione"},
        {lblMoveShot, "Muove la battuta"},
        {cmdMoveStreamer, "Muove lo stendimento"},
        {cmdRemove, "Elimina il file"},
        {cmdShot, "Esegue un'acquisizione"},
        {cmdSwitchEnable, "Scambia l'abilitazione dei canali"},
        {lblStreamer, "Stendimento"},
        {cmdCreateCmpGathering, "Crea il CMP Gathering"},
        {fraStreamerCommands, "Comandi per modificare lo stendimento"},
        {Label7, "Nome del sismogramma CMP Stacking:"},
        {mnuEdit, "Modifica"},
        {mnuUndo, "Annulla"},
        {cmdOpen, "Apri"},
        {mnuFunction, "Funzioni"},
        {mnuComputeInterval, "Calcola spazio intergeofonico"},
        {mnuSurvej, "Indagine"},
        {mnuOpen, "Apri"},
        {mnuView, "Visualizzazione"},
        {mnuViewAll, "Tutto (CTRL+0)"},
        {mnuZoomIn, "Zoom avanti + (CTRL+Pg Su)"},
        {mnuZoomOut, "Zoom indietro - (CTRL+Pg Giu)"},
        {mnuScrollLeft, "Scorri a sinistra (CTRL+Freccia sinistra)"},
        {mnuScrollRight, "Scorri a destra (CTRL+Freccia destra)"}};
    for (const auto &[control, italian] : captions)
        languageStrings.setCaption(control, QString::fromUtf8(italian));
}

// The codes are Visual Basic key codes: 33 and 34 are Page Up and Page Down, 37 and 39 are Left
// and Right, 48 is the digit 0 and 90 is Z. Any Ctrl combination returns true, so even an unlisted
// one is consumed.
bool FormReflection::Form_KeyDown(int keyCode, int shift) {
    if (!(shift & 2))
        return false;
    switch (keyCode) {
    case 33:
        zoomIn();
        break;
    case 34:
        zoomOut();
        break;
    case 37:
        scrollLeft();
        break;
    case 39:
        scrollRight();
        break;
    case 48:
        viewAll();
        break;
    case 90: // Ctrl+Z belongs to the Edit menu
        geometryChanged(m_model.geometry().undo());
        break;
    default:
        break;
    }
    return true;
}

void FormReflection::closeEvent(QCloseEvent *event) {
    // Before the first show, a close is accepted without asking the model; after it, a refusal
    // from queryClose keeps the window open.
    if (m_loaded && !m_model.queryClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // The label sets and the model's link to the file configuration are let go on every accepted
    // close.
    channelIdLabels_.reset();
    currentCoordinateLabels_.reset();
    fileCoordinateLabels_.reset();
    iLabelsScale.reset();
    m_model.geometry().setFileConfiguration(nullptr);
    // The sender disabled by Form_Load is enabled again and given focus, because the window it was
    // kept behind is going away.
    if (m_sender) {
        m_sender->setEnabled(true);
        m_sender->activateWindow();
        m_sender->setFocus();
    }
}

void FormReflection::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Resizes that come before Form_Load, while controlsLayout is still empty, are ignored.
    if (!m_loaded || !controlsLayout)
        return;
    QWidget *client = pctMap->parentWidget();
    controlsLayout->resize2(ClassControls::twipsWidth(client), ClassControls::twipsHeight(client));
    drawAll();
}

// ---- File list and commands -----------------------------------------------------

void FormReflection::updateListFile() {
    lstFile->clear();
    lstFile->addItems(m_model.listedFiles());
}

void FormReflection::updateListFileGathering() {
    // A file name has no blank to wrap at: the label's font gets smaller
    // (never under 7 points) until the name fits on one line, and the whole
    // name is its tool tip.
    const QString name = m_model.firstGatherName();
    QFont font = lblCmpGatheringFileName->parentWidget()->font();
    const int room = lblCmpGatheringFileName->contentsRect().width();
    // For example, a 9-point font that is too wide steps to 8.5, 8, 7.5 and then 7 points, and
    // stops at 7 even if the name still does not fit.
    while (QFontMetrics(font).horizontalAdvance(name) > room && font.pointSizeF() > 7)
        font.setPointSizeF(std::max(7.0, font.pointSizeF() - 0.5));
    lblCmpGatheringFileName->setFont(font);
    lblCmpGatheringFileName->setText(name);
    lblCmpGatheringFileName->setToolTip(name);
}

void FormReflection::updateListFileToStacking() {
    lblCmpStackingFileName->setText(m_model.getFileNameOfCmpStacking());
}

void FormReflection::cmdAdd_Click() {
    m_model.addFiles();
    updateListFile();
}

void FormReflection::cmdRemove_Click() {
    // Every selected row is collected in ascending order; the list is rebuilt only when the model
    // reports that it removed something.
    std::vector<int> rows;
    for (int k = 0; k < lstFile->count(); ++k)
        if (lstFile->item(k)->isSelected())
            rows.push_back(k);
    if (m_model.removeFiles(rows))
        updateListFile();
}

void FormReflection::cmdShot_Click() {
    m_model.shot();
    updateListFile();
}

void FormReflection::cmdCreateCmpGathering_Click() {
    // A chooser stored in m_cmpChooser is used instead of the FormListCmp dialog; otherwise the
    // dialog opens modally over this window.
    const ReflectionSurvey::CmpChooser chooser =
        m_cmpChooser ? m_cmpChooser : [this](const CmpPoints &points, int language) {
            return FormListCmp::choose(points, language, this);
        };
    m_model.createCmpGathering(chooser, this);
    // Both file-name labels are refreshed whatever the outcome, so they always show the model's
    // current names.
    updateListFileGathering();
    updateListFileToStacking();
}

void FormReflection::cmdOpen_Click() {
    // Open does nothing while no gather name is shown.
    if (lblCmpGatheringFileName->text().isEmpty())
        return;
    m_model.openFirstGather(this);
}

void FormReflection::lstFile_Click() {
    // A single click selects the file in the model and redraws the map, whose upper row shows that
    // file's geometry.
    m_model.selectFile(lstFile->currentRow());
    redrawPicture();
}

void FormReflection::lstFile_DblClick() {
    m_model.showFile(lstFile->currentRow());
}

void FormReflection::geometryChanged(bool changed) {
    if (changed)
        redrawPicture();
}

// ---- The map ------------------------------------------------------------------------

// The scale's ends lie inside the streamer box by kScaleEndMargin: a receiver
// at either end keeps its whole symbol, and the end values their whole labels.
double FormReflection::boxLeft() const {
    return kStreamerLeft;
}

double FormReflection::boxRight() const {
    // The box keeps its design margin on the right as the picture widens.
    return pctMap->width() * PictureBox::twipsPerPixel - 135.0;
}

double FormReflection::graphicLeft() const {
    return boxLeft() + kScaleEndMargin;
}

double FormReflection::graphicRight() const {
    return boxRight() - kScaleEndMargin;
}

// Linear map from [m_scaleLowest, m_scaleHighest] onto [L, R]. For example, with a scale of
// 0..100, L = 1000 and R = 11000, x = 25 gives 3500, while x = -5 falls left of L and returns
// -10000, which drawAll's test rejects.
double FormReflection::coordinateXToGraphicX(double x) const {
    const double L = graphicLeft(), R = graphicRight();
    const double gx = (R - L) * (x - m_scaleLowest) / (m_scaleHighest - m_scaleLowest) + L;
    if (gx < L || gx > R)
        return -10000;
    return gx;
}

double FormReflection::graphicXToCoordinateX(double gx) const {
    const double L = graphicLeft(), R = graphicRight();
    // The inverse map has no clamping, so a mouse position outside [L, R] gives a coordinate
    // outside the scale; nearestChannel receives it as it is.
    return (m_scaleHighest - m_scaleLowest) * (gx - L) / (R - L) + m_scaleLowest;
}

QLabel *FormReflection::newMapLabel(bool bold) {
    auto *l = new QLabel(pctMap);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    l->hide();
    return l;
}

void FormReflection::initLabelsChannelId() {
    // The old id labels are deleted before new ones are made, so a redraw does not pile up
    // widgets; each new label carries the channel's id as text and its coordinate as value.
    for (QLabel *l : lblChannelIdMiddle)
        delete l;
    lblChannelIdMiddle.clear();
    channelIdLabels_ = std::make_unique<ClassLabels>();
    const ClassConfiguration &c = m_model.geometry().current();
    for (int p = 1; p <= c.getNumberOfChannels(); ++p) {
        QLabel *l = newMapLabel(false);
        channelIdLabels_->addLabelWithData(l, QString::number(c.getChannel(p)->id()),
                                           c.getChannel(p)->coordinateX());
        l->adjustSize();
        lblChannelIdMiddle.push_back(l);
    }
}

void FormReflection::initLabelsChannelCoordinate() {
    for (QLabel *l : lblChannelCoordinateMiddle)
        delete l;
    for (QLabel *l : lblChannelCoordinateTop)
        delete l;
    lblChannelCoordinateMiddle.clear();
    lblChannelCoordinateTop.clear();
    // Each coordinate set holds the shot's label first and then one label per channel, one
    // position ahead of the id set; this is why the mouse-move handler passes p+1 to the
    // coordinate labels and p to the id labels.
    const auto build = [this](const ClassConfiguration &c, ClassLabels &set, std::vector<QLabel *> &labels) {
        QLabel *shot = newMapLabel(true);
        set.addLabelWithData(shot, c.shotCoordinateX().trimmed(), c.shotCoordinateX());
        shot->adjustSize();
        labels.push_back(shot);
        for (int p = 1; p <= c.getNumberOfChannels(); ++p) {
            QLabel *l = newMapLabel(false);
            set.addLabelWithData(l, c.getChannel(p)->coordinateX().trimmed(), c.getChannel(p)->coordinateX());
            l->adjustSize();
            labels.push_back(l);
        }
    };
    currentCoordinateLabels_ = std::make_unique<ClassLabels>();
    build(m_model.geometry().current(), *currentCoordinateLabels_, lblChannelCoordinateMiddle);
    // A file coordinate set exists only while the model has a file configuration; drawAll checks
    // for it.
    fileCoordinateLabels_.reset();
    if (const ClassConfiguration *file = m_model.geometry().fileConfiguration()) {
        fileCoordinateLabels_ = std::make_unique<ClassLabels>();
        build(*file, *fileCoordinateLabels_, lblChannelCoordinateTop);
    }
}

void FormReflection::calcStreamerMinMax() {
    m_model.geometry().calcStreamerMinMax(m_viewLowest, m_viewHighest);
}

void FormReflection::redrawPicture() {
    if (!m_loaded)
        return;
    // The labels are rebuilt before the range and scale are recomputed, so that a geometry change,
    // such as a moved streamer, updates both its texts and its extent.
    initLabelsChannelId();
    initLabelsChannelCoordinate();
    calcStreamerMinMax();
    ModuleReflection::optimizeToScale(m_viewLowest, m_viewHighest, m_scaleLowest, m_scaleHighest);
    drawAll();
}

void FormReflection::drawAll() {
    if (!m_loaded)
        return;
    // A fresh scale label set is made and connected on every draw; resetting the pointer destroys
    // the previous set, and its connection goes with it.
    iLabelsScale = std::make_unique<ClassLabels>();
    connect(iLabelsScale.get(), &ClassLabels::drawLabel, this, &FormReflection::iLabelsScale_drawLabel);
    pctMap->cls();
    const double L = graphicLeft(), R = graphicRight(), boxL = boxLeft(), boxR = boxRight();
    pctMap->box(boxL, kStreamerTop, boxR, kStreamerTop + kStreamerHeight, QColor(192, 192, 192), true);
    for (int i = 0; i <= 10; ++i) {
        // Tick i lies at lowest + span/10·i: a 0..100 scale gives 0, 10, …, 100. The value is cast
        // to float so that the value and the label text both come from the same float.
        const float v = static_cast<float>(m_scaleLowest + (m_scaleHighest - m_scaleLowest) / 10 * i);
        const double gx = coordinateXToGraphicX(v);
        // A tick line is drawn only strictly inside the box; any value off the scale maps to
        // -10000 and fails this test.
        if (boxL < gx && gx < boxR) {
            pctMap->line(gx, kScaleTopY1, gx, kScaleTopY2);
            pctMap->line(gx, kScaleBottomY1, gx, kScaleBottomY2);
        }
        QLabel *l = lblScale[static_cast<size_t>(i)];
        l->setText(singleText(v));
        l->adjustSize();
        ClassLabels::setLabelTop(l, kScaleLabelTop);
        // The scale set receives each label's value and pixel width, and reports back through
        // drawLabel where each label goes and whether it is visible.
        iLabelsScale->add(i, Vb::val(l->text()), ClassLabels::labelWidth(l));
    }
    // The label rows may use the whole box: their value range grows by what
    // the margins stand for, so that each label stays centred on its value.
    const double extra = (m_scaleHighest - m_scaleLowest) * kScaleEndMargin / (R - L);
    const double lowest = m_scaleLowest - extra, highest = m_scaleHighest + extra;
    iLabelsScale->setValueScale(lowest, highest);
    iLabelsScale->setGraphicScale(boxL, boxR);
    iLabelsScale->draw2(false);
    // The current geometry is drawn in the middle band; a selected file's geometry, when there is
    // one, is drawn in the band above it.
    drawGeometry(m_model.geometry().current(), kMarkMiddleY1, kMarkMiddleY2, kObjectMiddleTop);
    if (const ClassConfiguration *file = m_model.geometry().fileConfiguration())
        drawGeometry(*file, kMarkTopY1, kMarkTopY2, kObjectTopTop);
    channelIdLabels_->setScale(lowest, highest, boxL, boxR, kIdTop);
    channelIdLabels_->draw(false);
    currentCoordinateLabels_->setScale(lowest, highest, boxL, boxR, kCoordinateMiddleTop);
    currentCoordinateLabels_->draw(false);
    if (fileCoordinateLabels_) {
        fileCoordinateLabels_->setScale(lowest, highest, boxL, boxR, kCoordinateTopTop);
        fileCoordinateLabels_->draw(false);
    }
    pctMap->refresh();
}

void FormReflection::drawGeometry(const ClassConfiguration &c, double markY1, double markY2,
                                  double objectTop) {
    // Shot and receiver symbols are centred vertically in their object row, kObjectSize high.
    const double centre = objectTop + kObjectSize / 2;
    double gx = coordinateXToGraphicX(Vb::val(c.shotCoordinateX()));
    // The shot gets a mark two units wide and drawObject kind 1; each channel gets a thin mark and
    // kind 2.
    ModuleGraphic2::graphicLineWithWidth(pctMap, gx, markY1, gx, markY2, 2);
    ModuleReflection::drawObject(1, *pctMap, gx, centre, kObjectSize, kObjectSize);
    for (int p = 1; p <= c.getNumberOfChannels(); ++p) {
        const auto channel = c.getChannel(p);
        gx = coordinateXToGraphicX(Vb::val(channel->coordinateX()));
        // A disabled channel's mark is dotted; the style is set back to solid after each channel
        // so that the next one, and later drawing, start solid.
        if (!channel->enabling())
            pctMap->setDrawStyle(PictureBox::vbDot);
        pctMap->line(gx, markY1, gx, markY2);
        ModuleReflection::drawObject(2, *pctMap, gx, centre, kObjectSize, kObjectSize);
        pctMap->setDrawStyle(PictureBox::vbSolid);
    }
}

void FormReflection::iLabelsScale_drawLabel(int index, bool isVisibled, float graphicPosition) {
    // The index has to fit the eleven scale labels made in buildControls.
    if (index < 0 || index > 10)
        return;
    QLabel *l = lblScale[static_cast<size_t>(index)];
    ClassLabels::setLabelLeft(l, graphicPosition);
    l->setVisible(isVisibled);
}

void FormReflection::zoomIn() {
    // Zoom in only while the span is over 10, so the span stays positive: 15 shrinks to 5, and
    // then zooming stops.
    if (!(m_scaleHighest - m_scaleLowest > 10))
        return;
    m_scaleLowest += 5;
    m_scaleHighest -= 5;
    drawAll();
}

void FormReflection::zoomOut() {
    // Zoom out has no limit; each step widens the span by 10.
    m_scaleLowest -= 5;
    m_scaleHighest += 5;
    drawAll();
}

void FormReflection::scrollLeft() {
    m_scaleLowest -= 5;
    m_scaleHighest -= 5;
    drawAll();
}

void FormReflection::scrollRight() {
    m_scaleLowest += 5;
    m_scaleHighest += 5;
    drawAll();
}

void FormReflection::viewAll() {
    // View all recomputes the scale ends from the streamer range last found, without reading the
    // geometry again.
    ModuleReflection::optimizeToScale(m_viewLowest, m_viewHighest, m_scaleLowest, m_scaleHighest);
    drawAll();
}

void FormReflection::pctMap_MouseDown(int button, int, double x, double y) {
    // Only clicks in the middle band, where the current geometry is drawn, act; the clicked x is
    // turned into a coordinate, and the channel nearest to it is switched according to the mouse
    // button.
    if (!(kMarkMiddleY1 <= y && y <= kMarkMiddleY2))
        return;
    const int p = m_model.geometry().nearestChannel(graphicXToCoordinateX(x));
    geometryChanged(m_model.geometry().switchChannelEnable(button, p));
}

void FormReflection::pctMap_MouseMove(int button, int, double x, double y) {
    // p stays 0 outside the band, so both label cursors move to their position for "no channel".
    int p = 0;
    if (kMarkMiddleY1 <= y && y <= kMarkMiddleY2) {
        p = m_model.geometry().nearestChannel(graphicXToCoordinateX(x));
        pctMap->setToolTip(languageStrings.seleziona(
            QStringLiteral("Click left/right to set/reset the channel enable as YES"),
            QStringLiteral("Tasto sinistro/destro per abilitare/disabilitare il canale")));
        // Moving with a button held switches every channel the pointer passes over, redrawing
        // after each change.
        if (button != 0)
            geometryChanged(m_model.geometry().switchChannelEnable(button, p));
    } else {
        pctMap->setToolTip(QString());
    }
    if (currentCoordinateLabels_)
        currentCoordinateLabels_->setCursor(p + 1);
    if (channelIdLabels_)
        channelIdLabels_->setCursor(p);
}
