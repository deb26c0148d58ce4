/*
 * Runs the stacking window over a StackingList. The window builds its controls and menus in code
 * on every load and shows the recordings in a grid with "Used" and "Shown" columns. It draws the
 * shown recording and the stacked result side by side in two StackingViews, which share one
 * ClassOrvanoGraphic view model whose signals drive rescaling and redrawing. A single instance is
 * opened modally: initialize resets the list and loads the controls, Form_Unload (reached through
 * done) offers to save a changed result and destroys the controls, and the instance keeps its
 * fields for the next opening. Most list actions end in elaborateAndShow, which restacks, marks
 * the shown entry, redraws and refreshes the grid. Hooks can replace the acquisition, the file
 * chooser and the removal dialog.
 */
#include "FrmStacking.h"

#include "ClassConfiguration.h"
#include "ClassControls.h"
#include "ClassFileOrvano.h"
#include "ClassGrid.h"
#include "ClassLabels.h"
#include "ClassOrvanoGraphic.h"
#include "ClassStatusBar.h"
#include "DialogService.h"
#include "FlexGrid.h"
#include "ImageControl.h"
#include "ModuleAcquisition.h"
#include "ModuleControls.h"
#include "ModuleError.h"
#include "ModuleGraphic2.h"
#include "ModuleQuarvel.h"
#include "ModuleStrings.h"
#include "OverlayLine.h"
#include "PictureBox.h"
#include "StackingView.h"
#include "Vb.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kObject = QStringLiteral("Form - FrmStacking");
// Every pixel-to-twips conversion in this window multiplies by this fixed factor, so a widget at x
// = 6 pixels sits at 90 twips.
constexpr double kTwips = 15.0;
// The client area as designed, in twips.
constexpr int kDesignWidth = 13050;
// buildControls turns this design size into 870 x 539 pixels (13050 / 15, 8085 / 15) and adds the
// menu bar's height.
constexpr int kDesignHeight = 8085;

// Each handler keeps the returned Trace alive for its whole scope. The procedure name is taken as
// Latin-1 text.
ModuleError::Trace trace(const char *procedure) {
    return ModuleError::Trace(kObject, QString::fromLatin1(procedure));
}

// A hook set by the caller takes the place of the real acquisition; without one,
// ModuleAcquisition::callAcquisition runs.
ModuleAcquisition::Acquisition acquisition() {
    if (FrmStacking::hooks().acquisition)
        return FrmStacking::hooks().acquisition;
    return &ModuleAcquisition::callAcquisition;
}

// The QPointer becomes null when the window is deleted, so instance() builds a fresh window after
// destroyInstance has run.
QPointer<FrmStacking> &theInstance() {
    static QPointer<FrmStacking> window;
    return window;
}

// Deleting a null pointer does nothing, so this has no effect when the window is already gone.
void destroyInstance() {
    delete theInstance().data();
}

// The stand-in of the file-management window: the Open dialog over the folder.
QString chooseRecordings(const QString &folder, int16_t language) {
    // The chosen paths come back joined with CR LF, the separator that addStackingFiles splits on.
    // An empty selection gives an empty string, which addStackingFiles ignores.
    Dialogs::FileDialogRequest request;
    request.title = ModuleStrings::getString3(QStringLiteral("Add"), QStringLiteral("Aggiungi"), language);
    request.folder = folder;
    request.filter = ModuleStrings::getString3(QStringLiteral("Recordings (*.orv)"),
                                               QStringLiteral("Registrazioni (*.orv)"), language);
    return Dialogs::service().openFiles(request).join(QStringLiteral("\r\n"));
}

// The error text of a channel in a box titled with the channel, its icon by the
// channel's state.
void showChannelErrorMessage(const ClassFileOrvano *recording, int channel, int16_t language) {
    // Channels are numbered from 1 to numerocanali; any other number, or no recording, shows no
    // box.
    if (!recording || channel < 1 || channel > recording->numerocanali())
        return;
    const auto c = static_cast<int16_t>(channel);
    // A channel that is not enabled always gets the information icon. An enabled one gets the
    // critical icon when it has a critical error, else the exclamation icon for a warning.
    int icon = Dialogs::vbInformation;
    if (recording->abilitato(c)) {
        if (recording->hasCriticalErrorChannel(c))
            icon = Dialogs::vbCritical;
        else if (recording->hasWarningErrorChannel(c))
            icon = Dialogs::vbExclamation;
    }
    Dialogs::msgBox(ModuleGraphic2::getChannelErrorMessage2(recording, channel, language, true),
                    Dialogs::vbOKOnly | icon, ModuleStrings::getChannelString(channel, language, true, true));
}

double twipsLeft(const QWidget *w) {
    return w->x() * kTwips;
}
double twipsTop(const QWidget *w) {
    return w->y() * kTwips;
}
double twipsWidth(const QWidget *w) {
    return w->width() * kTwips;
}
double twipsHeight(const QWidget *w) {
    return w->height() * kTwips;
}

} // namespace

// Only the title, the flags and an empty zero-margin layout are set here. The controls are created
// by Form_Load, so they can be built again after each unload.
FrmStacking::FrmStacking(QWidget *parent) : QDialog(parent) {
    auto t = trace("Form_Initialize");
    setObjectName(QStringLiteral("FrmStacking"));
    setWindowTitle(QStringLiteral("Stacking"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

// Cuts every signal from the view model to this window, so the model never calls into a destroyed
// window.
FrmStacking::~FrmStacking() {
    if (lGraphicOrvano2)
        disconnect(lGraphicOrvano2, nullptr, this, nullptr);
}

FrmStacking &FrmStacking::instance() {
    QPointer<FrmStacking> &window = theInstance();
    if (!window) {
        // Built on first use. After destroyInstance the QPointer is null again, and the next call
        // creates a new window.
        window = new FrmStacking();
        // Destroyed while the application still stands, before its widgets go.
        qAddPostRoutine(destroyInstance);
    }
    return *window;
}

FrmStacking::Hooks &FrmStacking::hooks() {
    // A function-local static that starts with every hook empty. Unset acquisition and fileChooser
    // hooks fall back to the real behaviour, and an unset removedFileDialog is simply skipped.
    static Hooks h;
    return h;
}

void FrmStacking::openFromMainWindow(QWidget *owner, const DisplaySettings &display,
                                     const QString &workFolder, ClassConfiguration &configuration,
                                     ClassSystem &system, ClassCommunication &communication,
                                     bool areBoostersEnabled, int16_t language) {
    auto t = trace("openFromMainWindow");
    // The view model is local to this call. It lives through the whole session because showModal
    // blocks in exec until the window closes, and the display settings are applied before
    // initialize connects to it.
    ClassOrvanoGraphic view;
    view.initializeGlobalParameters(true, display.channelsOnXAxis, display.rangeByChannel, display.cutMode,
                                    display.blackArea);
    FrmStacking &window = instance();
    // No files are preloaded here. Configuration, system and communication are all given, so
    // "Start recording" can record.
    window.initialize(&view, workFolder, &configuration, &system, &communication, QString(),
                      areBoostersEnabled, language);
    window.showModal(owner);
}

QString FrmStacking::openFromFileManager(QWidget *owner, const DisplaySettings &display,
                                         const QString &folder, const QString &filesToAdd,
                                         bool areBoostersEnabled, int16_t language) {
    auto t = trace("openFromFileManager");
    ClassOrvanoGraphic view;
    view.initializeGlobalParameters(true, display.channelsOnXAxis, display.rangeByChannel, display.cutMode,
                                    display.blackArea);
    FrmStacking &window = instance();
    // Configuration, system and communication are null here. Form_Load therefore disables the
    // recording button, and cmdResumeStacking_Click returns at once.
    window.initialize(&view, folder, nullptr, nullptr, nullptr, filesToAdd, areBoostersEnabled, language);
    window.showModal(owner);
    // Returns the full names of the results saved while the window was open, joined by CR LF;
    // Form_Load empties this at each load.
    return window.newFile();
}

QString FrmStacking::openFromFileManager(QWidget *owner, const QString &folder, const QString &filesToAdd,
                                         const FileManagementSettings::Values &settings, int16_t language) {
    DisplaySettings display;
    display.channelsOnXAxis = settings.channelsOnXAxis;
    // A non-zero draw setting selects ranges by channel rather than the global range.
    display.rangeByChannel = settings.draw != 0;
    display.cutMode = settings.cutMode;
    display.blackArea = settings.blackArea;
    return openFromFileManager(owner, display, folder, filesToAdd, settings.boostersEnabled, language);
}

// ---------------------------------------------------------------------------
// Life cycle

void FrmStacking::initialize(ClassOrvanoGraphic *graphicOrvano, const QString &folder,
                             ClassConfiguration *configuration, ClassSystem *system,
                             ClassCommunication *communication, const QString &filesToAdd,
                             bool areBoostersEnabled, int16_t language) {
    auto t = trace("initialize");
    // The string helper is reset before its language is set, and the list gets the same language
    // so its messages match the window's captions.
    m_language = ClassString();
    m_language.setLingua(language);
    m_list.setLanguage(language);
    // The previous view model is disconnected before the new one is connected, so a reopened
    // window does not keep the old model's connections alongside the new ones.
    if (lGraphicOrvano2)
        disconnect(lGraphicOrvano2, nullptr, this, nullptr);
    lGraphicOrvano2 = graphicOrvano;
    if (graphicOrvano) {
        connect(graphicOrvano, &ClassOrvanoGraphic::propertyChanged, this,
                &FrmStacking::lGraphicOrvano2_propertyChanged);
        connect(graphicOrvano, &ClassOrvanoGraphic::zoom, this, &FrmStacking::lGraphicOrvano2_zoom);
        connect(graphicOrvano, &ClassOrvanoGraphic::LineZoom, this, &FrmStacking::lGraphicOrvano2_LineZoom);
        connect(graphicOrvano, &ClassOrvanoGraphic::numberOfArrayItemsMissing, this,
                &FrmStacking::lGraphicOrvano2_numberOfArrayItemsMissing);
        connect(graphicOrvano, &ClassOrvanoGraphic::channelsShownChanged, this,
                &FrmStacking::lGraphicOrvano2_channelsShownChanged);
    }
    m_list.setWorkFolder(folder);
    lConfiguration = configuration;
    lSystem = system;
    lCommunication = communication;
    // The list is emptied before Form_Load and addStackingFiles. The files given for this opening
    // then start a new list, whose first stacking draws into controls that already exist.
    m_list.clear();
    // Loading has to come before addStackingFiles, because elaborateAndShow draws into the views
    // and the grid that Form_Load builds; unloaded, showFileToStacking would return without
    // drawing.
    if (!isLoaded())
        Form_Load();
    addStackingFiles(filesToAdd);
    m_areBoostersEnabled = areBoostersEnabled;
}

void FrmStacking::showModal(QWidget *owner) {
    auto t = trace("showModal");
    // Loads the controls again when a previous close destroyed them, then blocks in exec until
    // done accepts the close.
    if (!isLoaded())
        Form_Load();
    ModuleControls::centreOnOwner(this, owner);
    exec();
}

void FrmStacking::Form_Load() {
    auto t = trace("Form_Load");
    // initControlsPosition, called further down, reads the designed geometry of the controls that
    // buildControls creates, so the build must come first.
    buildControls();
    // Cleared so that the next showEvent runs one Form_Resize even when the client keeps its built
    // size.
    m_firstResizeDone = false;
    for (StackingView *view : {m_original, m_processed})
        view->sbrChannel->setPanelVisible(2, false);
    isOptionEventsEnabled = true;
    controlsLayout = std::make_unique<ClassControls>();
    gridFiles = std::make_unique<ClassGrid>();
    connect(gridFiles.get(), &ClassGrid::modifyCell, this, &FrmStacking::gridFiles_modifyCell);
    gridFiles->initialize(grdStackingFiles, 1, 1, 3, 0, true, false, true, true, true);
    initializeFilesGrid();
    // Each load starts in sum mode. updateTypeOptions(false) checks "Sum" with the option handlers
    // silenced, so nothing is stacked here.
    m_list.setAverage(false);
    updateTypeOptions(false);
    initControlsPosition();
    // Without a communication object the window cannot record.
    if (!lCommunication)
        cmdResumeStacking->setEnabled(false);
    // newFile reports only the results saved since this load.
    m_list.clearNewFile();
    SetLingua();
    updateMenuFlags();
    updateGridFiles();
    // The session starts with nothing to save; stacking sets the flag again, for example when
    // initialize adds files right after this.
    m_list.setProcessedChanged(false);
}

void FrmStacking::buildControls() {
    using ModuleControls::placeInTwips;
    // Every control hangs under m_body, so Form_Unload can remove them all by deleting this single
    // widget.
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("body"));
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    menuBar = new QMenuBar(m_body);
    bodyLayout->setMenuBar(menuBar);
    m_client = new QWidget(m_body);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setMinimumSize(0, 0);
    bodyLayout->addWidget(m_client);
    layout()->addWidget(m_body);

    // placeInTwips takes left, top, width, height in twips. The two frames further down fill the
    // design width exactly: 90 + 6360 + 120 + 6360 + 120 = 13050.
    pctStacking = placeInTwips(new QFrame(m_client), 90, 90, 12855, 2580);
    pctStacking->setObjectName(QStringLiteral("pctStacking"));
    static_cast<QFrame *>(pctStacking)->setFrameShape(QFrame::StyledPanel);
    // The lambda takes top before left, while placeInTwips takes left first. setAutoDefault(false)
    // keeps Enter from pressing whichever button has focus in the dialog.
    auto button = [this](const char *name, const char *caption, int top, int left) {
        auto *b =
            placeInTwips(new QPushButton(QString::fromLatin1(caption), pctStacking), left, top, 1500, 510);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    cmdAddStackingFile = button("cmdAddStackingFile", "Add", 90, 90);
    cmdRemoveStackingFile = button("cmdRemoveStackingFile", "Remove", 675, 90);
    cmdResumeStacking = button("cmdResumeStacking", "Start recording", 90, 11205);
    cmdSave = button("cmdSave", "Save processed", 675, 11205);
    optAverage = placeInTwips(new QRadioButton(QStringLiteral("Average"), pctStacking), 315, 1800, 1005, 195);
    optAverage->setObjectName(QStringLiteral("optAverage"));
    optSum = placeInTwips(new QRadioButton(QStringLiteral("Sum"), pctStacking), 315, 2115, 1005, 195);
    optSum->setObjectName(QStringLiteral("optSum"));
    // "Sum" is checked before the toggled connections below are made, so no handler runs for it.
    optSum->setChecked(true);
    grdStackingFiles = placeInTwips(new FlexGrid(pctStacking), 1755, 90, 9330, 2310);
    grdStackingFiles->setObjectName(QStringLiteral("grdStackingFiles"));

    fraOriginal = placeInTwips(new QGroupBox(QStringLiteral("Original"), m_client), 90, 2790, 6360, 5190);
    fraOriginal->setObjectName(QStringLiteral("fraOriginal"));
    fraProcessed = placeInTwips(new QGroupBox(QStringLiteral("Processed"), m_client), 6570, 2790, 6360, 5190);
    fraProcessed->setObjectName(QStringLiteral("fraProcessed"));
    // The lambdas read the fields each time they are called, so the views follow later changes of
    // the labels flag and of the axis. Without a view model, channels count as being on the X
    // axis.
    auto labelsViewing = [this] { return m_labelsViewing; };
    auto channelsOnX = [this] { return !lGraphicOrvano2 || lGraphicOrvano2->channelsOnXAxis(); };
    m_original = new StackingView(fraOriginal, true, labelsViewing, channelsOnX);
    m_processed = new StackingView(fraProcessed, false, labelsViewing, channelsOnX);
    buildMenus();

    connect(cmdAddStackingFile, &QPushButton::clicked, this, &FrmStacking::cmdAddStackingFile_Click);
    connect(cmdRemoveStackingFile, &QPushButton::clicked, this, &FrmStacking::cmdRemoveStackingFile_Click);
    connect(cmdResumeStacking, &QPushButton::clicked, this, &FrmStacking::cmdResumeStacking_Click);
    connect(cmdSave, &QPushButton::clicked, this, &FrmStacking::cmdSave_Click);
    // The options act when they become selected, by the user or by the code
    // (updateTypeOptions silences them).
    connect(optAverage, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optAverage_Click();
    });
    connect(optSum, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optSum_Click();
    });
    // The view is captured with each connection, so a single handler serves both Original and
    // Processed.
    for (StackingView *view : {m_original, m_processed}) {
        connect(view->pctSample, &PictureBox::mouseDown, this,
                [this, view](int button, int, double x, double y) { pictureMouseDown(view, button, x, y); });
        connect(view->pctSample, &PictureBox::mouseMove, this,
                [this, view](int, int, double x, double y) { pictureMouseMove(view, x, y); });
        connect(view->pctError, &PictureBox::mouseDown, this,
                [this, view](int button, int, double x, double y) { errorMouseDown(view, button, x, y); });
        connect(view->pctError, &PictureBox::mouseMove, this,
                [this, view](int, int, double x, double y) { errorMouseMove(view, x, y); });
        const auto scrollLeft = [this] {
            // Scrolling left happens only while the first channel drawn is above 1; the Down arrow
            // shares this action.
            viewCommand("imgLeft_Click", [](ClassOrvanoGraphic &v) {
                if (v.getFirstChannel() > 1)
                    v.scrollLeftGroup();
            });
        };
        const auto scrollRight = [this] {
            viewCommand("imgRight_Click", [this](ClassOrvanoGraphic &v) {
                // The channel count comes from the shown original recording, or 0 when none is
                // loaded. Scrolling right happens only while the last channel drawn is below that
                // count; the Up arrow shares this action.
                const int n = lFileOrvanoOriginal ? lFileOrvanoOriginal->numerocanali() : 0;
                if (v.getLastChannel(n) < n)
                    v.scrollRightGroup();
            });
        };
        connect(view->imgLeft, &ImageControl::clicked, this, scrollLeft);
        connect(view->imgDown, &ImageControl::clicked, this, scrollLeft);
        connect(view->imgRight, &ImageControl::clicked, this, scrollRight);
        connect(view->imgUp, &ImageControl::clicked, this, scrollRight);
    }
    // Client resizes reach Form_Resize through eventFilter.
    m_client->installEventFilter(this);

    // The window size is the design client area plus the menu bar, because the menu bar takes
    // height from m_body's layout.
    const int menuHeight = menuBar->sizeHint().height();
    resize(static_cast<int>(kDesignWidth / kTwips), static_cast<int>(kDesignHeight / kTwips) + menuHeight);
}

void FrmStacking::buildMenus() {
    // Each entry connects its triggered signal straight to a member handler. A shortcut is added
    // only when one is given.
    auto entry = [this](QMenu *menu, const char *name, const char *caption, bool checkable,
                        void (FrmStacking::*handler)(), const char *shortcut = nullptr) {
        QAction *a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(checkable);
        if (shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    mnuZoom = menuBar->addMenu(QStringLiteral("Amplitude &zoom"));
    mnuZoom->setObjectName(QStringLiteral("mnuZoom"));
    mnuDrawZoom =
        entry(mnuZoom, "mnuDrawZoom", "Trace maximum", true, &FrmStacking::mnuDrawZoom_Click, "Ctrl+E");
    mnuDrawNormal =
        entry(mnuZoom, "mnuDrawNormal", "Global maximum", true, &FrmStacking::mnuDrawNormal_Click, "Ctrl+D");
    mnuCutZoomPlus = entry(mnuZoom, "mnuCutZoomPlus", "Amplitudes zoom +", false,
                           &FrmStacking::mnuCutZoomPlus_Click, "Ctrl+R");
    mnuCutZoomMinus = entry(mnuZoom, "mnuCutZoomMinus", "Amplitudes zoom -", false,
                            &FrmStacking::mnuCutZoomMinus_Click, "Ctrl+F");
    mnuCutmode = entry(mnuZoom, "mnuCutmode", "Clip Mode", true, &FrmStacking::mnuCutmode_Click);
    mnuBlackPositivo = entry(mnuZoom, "mnuBlackPositivo", "Wiggle with positive fill", true,
                             &FrmStacking::mnuBlackPositivo_Click);
    mnuBlackNegativo = entry(mnuZoom, "mnuBlackNegativo", "Wiggle with negative fill", true,
                             &FrmStacking::mnuBlackNegativo_Click);
    mnuAll = entry(mnuZoom, "mnuAll", "All channels", true, &FrmStacking::mnuAll_Click, "Ctrl+A");
    mnuVistaMostraEtichette = entry(mnuZoom, "mnuVistaMostraEtichette", "Show label", true,
                                    &FrmStacking::mnuVistaMostraEtichette_Click);
    mnuCanaliSuAsseX = entry(mnuZoom, "mnuCanaliSuAsseX", "Channels on the X axis", true,
                             &FrmStacking::mnuCanaliSuAsseX_Click);
    mnuMeasureToShow = mnuZoom->addMenu(QStringLiteral("Measure to show"));
    mnuMeasureToShow->setObjectName(QStringLiteral("mnuMeasureToShow"));
    // Measure codes 0 to 3 go to setMeasure. The QAction** member lets the loop store each created
    // action in its field.
    const struct {
        QAction **action;
        const char *name, *caption;
        int16_t measure;
    } measures[] = {{&mnuShowXCoordinate, "mnuShowXCoordinate", "Coordinate X", 0},
                    {&mnuShowYCoordinate, "mnuShowYCoordinate", "Coordinate Y", 1},
                    {&mnuShowZCoordinate, "mnuShowZCoordinate", "Coordinate Z", 2},
                    {&mnuShowDistance, "mnuShowDistance", "Distance from shot", 3}};
    for (const auto &m : measures) {
        *m.action = mnuMeasureToShow->addAction(QString::fromLatin1(m.caption));
        (*m.action)->setObjectName(QString::fromLatin1(m.name));
        (*m.action)->setCheckable(true);
        const int16_t measure = m.measure;
        connect(*m.action, &QAction::triggered, this, [this, measure] { setMeasure(measure); });
    }

    // The popup menu stays out of the menu bar, and its parent m_body makes it go away with the
    // other controls on unload.
    mnuGraphic = new QMenu(m_body);
    mnuGraphic->setObjectName(QStringLiteral("mnuGraphic"));
    mnuZoomfromstart = entry(mnuGraphic, "mnuZoomfromstart", "Time zoom from start to here", false,
                             &FrmStacking::mnuZoomfromstart_Click);
    mnuRaggruppa = entry(mnuGraphic, "mnuRaggruppa", "Group", true, &FrmStacking::mnuRaggruppa_Click);
    mnuCanaleIngrandisci = entry(mnuGraphic, "mnuCanaleIngrandisci", "Amplitude zoom +", false,
                                 &FrmStacking::mnuCanaleIngrandisci_Click);
    mnuCanaleRiduci =
        entry(mnuGraphic, "mnuCanaleRiduci", "Amplitude zoom -", false, &FrmStacking::mnuCanaleRiduci_Click);
    mnuUseChannelToStacking =
        entry(mnuGraphic, "mnuUseChannelToStacking", "Use channel to stacking elaboration", false,
              &FrmStacking::mnuUseChannelToStacking_Click);
    mnuDoNotUseChannelToStacking =
        entry(mnuGraphic, "mnuDoNotUseChannelToStacking", "Don't use channel to stacking elaboration", false,
              &FrmStacking::mnuDoNotUseChannelToStacking_Click);
}

// A window shown without initialize still gets its controls.
void FrmStacking::showEvent(QShowEvent *event) {
    if (!isLoaded())
        Form_Load();
    QDialog::showEvent(event);
    // The first resize applies the arrangement that the view model and the
    // labels flag ask for, even at the loaded size.
    if (!m_firstResizeDone) {
        // Activating the layout first gives m_client its real size before the first Form_Resize
        // measures it.
        if (layout())
            layout()->activate();
        Form_Resize();
    }
}

bool FrmStacking::eventFilter(QObject *watched, QEvent *event) {
    // Resizes that arrive before the window is visible are ignored; the first one comes from
    // showEvent instead.
    if (watched == m_client && event->type() == QEvent::Resize && isVisible())
        Form_Resize();
    return QDialog::eventFilter(watched, event);
}

// Closing through Escape or the title-bar button also reaches this through reject. Returning
// without calling QDialog::done keeps the window open.
void FrmStacking::done(int result) {
    auto t = trace("Form_Unload");
    if (isLoaded() && !Form_Unload())
        return;
    QDialog::done(result);
}

bool FrmStacking::Form_Unload() {
    // The question is asked only when the list is not empty, the result has changed and a result
    // exists. Cancel keeps the window open. So does Yes when the save is cancelled or fails; No
    // discards the result.
    if (!m_list.isEmpty() && m_list.isProcessedChanged() && m_list.processed()) {
        const int answer = ModuleStrings::doSave(
            m_language.seleziona(QStringLiteral("The processed file is changed.\r\nDo you want save it?"),
                                 QStringLiteral("Il file elaborato è cambiato.\r\nVuoi salvarlo?")),
            m_language.lingua());
        if (answer == Dialogs::vbCancel)
            return false;
        if (answer == Dialogs::vbYes && !saveResultingFile())
            return false;
    }
    // The layout helper, the result, the original recording and the view model's connections go
    // before the controls; gridFiles is released before the grid widget goes.
    controlsLayout.reset();
    m_list.releaseResult();
    lFileOrvanoOriginal.reset();
    if (lGraphicOrvano2)
        disconnect(lGraphicOrvano2, nullptr, this, nullptr);
    // The controls go; the window's own fields stay for the next opening.
    gridFiles.reset();
    m_client->removeEventFilter(this);
    m_body->hide();
    // deleteLater defers the deletion to the event loop, so a widget whose signal led here is not
    // destroyed while it is still emitting.
    m_body->deleteLater();
    // Every control pointer is cleared, so no field points at a widget that deleteLater will
    // destroy; the next Form_Load builds them all again.
    m_body = nullptr;
    m_client = nullptr;
    m_original = m_processed = nullptr;
    pctStacking = nullptr;
    cmdAddStackingFile = cmdRemoveStackingFile = cmdResumeStacking = cmdSave = nullptr;
    optAverage = optSum = nullptr;
    grdStackingFiles = nullptr;
    fraOriginal = fraProcessed = nullptr;
    menuBar = nullptr;
    mnuZoom = mnuMeasureToShow = mnuGraphic = nullptr;
    mnuDrawZoom = mnuDrawNormal = mnuCutZoomPlus = mnuCutZoomMinus = mnuCutmode = mnuBlackPositivo =
        mnuBlackNegativo = mnuAll = mnuVistaMostraEtichette = mnuCanaliSuAsseX = nullptr;
    mnuShowXCoordinate = mnuShowYCoordinate = mnuShowZCoordinate = mnuShowDistance = nullptr;
    mnuZoomfromstart = mnuRaggruppa = mnuCanaleIngrandisci = mnuCanaleRiduci = mnuUseChannelToStacking =
        mnuDoNotUseChannelToStacking = nullptr;
    return true;
}

// Each control is paired with its Italian caption for m_language.setCaption; the English captions
// are those set in buildControls and buildMenus. fromUtf8 keeps accented letters such as those in
// "Modalità".
void FrmStacking::SetLingua() {
    auto t = trace("SetLingua");
    setWindowTitle(QStringLiteral("Stacking"));
    const std::pair<QObject *, const char *> captions[] = {
        {cmdAddStackingFile, "Aggiungi"},
        {cmdSave, "Salva il file elaborato"},
        {cmdRemoveStackingFile, "Elimina"},
        {cmdResumeStacking, "Start registrazione"},
        {fraOriginal, "Originale"},
        {fraProcessed, "Elaborato"},
        {optAverage, "Media"},
        {optSum, "Somma"},
        {mnuAll, "Tutti i canali"},
        {mnuBlackNegativo, "Semionda nera -"},
        {mnuBlackPositivo, "Semionda nera +"},
        {mnuCanaleIngrandisci, "Amplifica ampiezza"},
        {mnuCanaleRiduci, "Attenua ampiezza"},
        {mnuCanaliSuAsseX, "Canali su asse X"},
        {mnuCutmode, "Modalità clip"},
        {mnuCutZoomMinus, "Attenua ampiezze"},
        {mnuCutZoomPlus, "Amplifica ampiezze"},
        {mnuDrawNormal, "Massimo su globale"},
        {mnuDrawZoom, "Massimo su canale"},
        {mnuRaggruppa, "Raggruppa"},
        {mnuVistaMostraEtichette, "Mostra etichette"},
        {mnuZoom, "Vista"},
        {mnuZoomfromstart, "Zoom da <t0> a qui"},
        {mnuDoNotUseChannelToStacking, "Non usare il canale per l'elaborazione stacking"},
        {mnuUseChannelToStacking, "Usa il canale per l'elaborazione stacking"},
        {mnuMeasureToShow, "Misura da visualizzare"},
        {mnuShowDistance, "Distanza dalla battuta"},
        {mnuShowXCoordinate, "Coordinata X"},
        {mnuShowYCoordinate, "Coordinata Y"},
        {mnuShowZCoordinate, "Coordinata Z"},
    };
    for (const auto &[control, italian] : captions)
        m_language.setCaption(control, QString::fromUtf8(italian));
}

// The menu check marks follow the view model's state, with the channel count of the shown
// recording, or 0 when none. The measure marks follow m_measureToShow.
void FrmStacking::updateMenuFlags() {
    auto t = trace("updateMenuFlags");
    if (!isLoaded())
        return;
    if (lGraphicOrvano2) {
        const int n = lFileOrvanoOriginal ? lFileOrvanoOriginal->numerocanali() : 0;
        ModuleGraphic2::updateMenuFlags(lGraphicOrvano2, n, mnuCutmode, mnuBlackPositivo, mnuBlackNegativo,
                                        mnuDrawNormal, mnuDrawZoom, mnuAll, mnuShowXCoordinate,
                                        mnuShowYCoordinate, mnuShowZCoordinate, mnuShowDistance,
                                        m_measureToShow);
        ModuleGraphic2::setPopupMenuFlags(lGraphicOrvano2, mnuZoomfromstart, mnuRaggruppa);
        mnuCanaliSuAsseX->setChecked(lGraphicOrvano2->channelsOnXAxis());
    }
    mnuVistaMostraEtichette->setChecked(m_labelsViewing);
}

// ---------------------------------------------------------------------------
// Layout

void FrmStacking::initControlsPosition() {
    auto t = trace("initControlsPosition");
    ClassControls &c = *controlsLayout;
    // Positions are stored relative to the design size, which matches the sizes buildControls
    // places.
    c.setParentFormDimensions(kDesignWidth, kDesignHeight);
    c.add2(pctStacking, 0, 1, 0, 0);
    c.add2(grdStackingFiles, 0, 1, 0, 0);
    c.add2(cmdSave, 1, 0, 0, 0);
    c.add2(cmdResumeStacking, 1, 0, 0, 0);
    c.add2(fraOriginal, 0, 0.5, 0, 1);
    c.add2(fraProcessed, 0.5, 0.5, 0, 1);
    // The four arrangements of each view, worked out from its designed
    // controls: error strip E, trace picture S, status bar B and the label
    // templates T (time), C (channel), K (coordinate).
    const auto registerView = [&c](StackingView *view, int16_t labelCodes, int16_t codes) {
        const QWidget *E = view->pctError;
        const QWidget *S = view->pctSample;
        const QWidget *B = view->sbrChannel;
        const QWidget *T = view->labels(StackingView::timeLabels)[0];
        const QWidget *C = view->labels(StackingView::channelLabels)[0];
        const QWidget *K = view->labels(StackingView::coordinateLabels)[0];
        const auto L = [](const QWidget *w) { return static_cast<float>(twipsLeft(w)); };
        const auto Tp = [](const QWidget *w) { return static_cast<float>(twipsTop(w)); };
        const auto W = [](const QWidget *w) { return static_cast<float>(twipsWidth(w)); };
        const auto H = [](const QWidget *w) { return static_cast<float>(twipsHeight(w)); };
        // x0 is the left edge past a strip of width H(E), which is the error strip turned on its
        // side when channels run on Y. x1 also leaves room for the channel label column.
        const float x0 = L(T) + H(E);
        const float x1 = L(T) + H(E) + W(C);
        // Label anchors: codes 36/37 time, 40/41 channel, 44/45 coordinate of
        // "Original"; 38/39, 42/43, 46/47 of "Processed" (labelCodes adds 0 or 2).
        c.addVirtual(static_cast<int16_t>(36 + labelCodes), 0, Tp(E), W(T), H(T), 0, 0, 0, 0);
        c.addVirtual(static_cast<int16_t>(37 + labelCodes), L(T), 0, W(T), H(T), 0, 0, 0, 0);
        c.addVirtual(static_cast<int16_t>(40 + labelCodes), 0, Tp(C), W(C), H(C), 0, 0, 0, 0);
        c.addVirtual(static_cast<int16_t>(44 + labelCodes), 0, Tp(K), W(K), H(K), 0, 0, 0, 0);
        c.addVirtual(static_cast<int16_t>(41 + labelCodes), x0, 0, W(C), H(C), 0, 0, 0, 0);
        c.addVirtual(static_cast<int16_t>(45 + labelCodes), x0, 0, W(K), H(K), 0, 0, 0, 0);
        // Error strips.
        c.addVirtual(codes, L(E), Tp(E), W(E), H(E), 0, 0.5, 0, 0);
        c.addVirtual(codes + 1, L(T), Tp(E), W(E) + L(E) - L(T), H(E), 0, 0.5, 0, 0);
        c.addVirtual(codes + 2, L(T), Tp(E) + H(T), H(E), Tp(S) + H(S) - (Tp(E) + H(T)), 0, 0, 0, 1);
        c.addVirtual(codes + 3, L(T), Tp(E), H(E), Tp(S) + H(S) - Tp(E), 0, 0, 0, 1);
        // Trace pictures.
        c.addVirtual(codes + 4, L(S), Tp(S), W(S), H(S), 0, 0.5, 0, 1);
        c.addVirtual(codes + 5, L(T), Tp(C), W(S) + L(S) - L(T), H(S) + Tp(S) - Tp(C), 0, 0.5, 0, 1);
        c.addVirtual(codes + 6, x1, Tp(E) + H(T), W(S) + L(S) - x1, H(S) + Tp(S) - (Tp(E) + H(T)), 0, 0.5, 0,
                     1);
        c.addVirtual(codes + 7, x0, Tp(E), W(S) + L(S) - x0, H(S) + Tp(S) - Tp(E), 0, 0.5, 0, 1);
        // Status bars.
        c.addVirtual(codes + 8, L(B), Tp(B), W(B), H(B), 0, 0.5, 1, 0);
        c.addVirtual(codes + 9, L(T), Tp(B), W(B) + L(B) - L(T), H(B), 0, 0.5, 1, 0);
        c.addVirtual(codes + 10, x1, Tp(B), L(B) + W(B) - x1, H(B), 0, 0.5, 1, 0);
        c.addVirtual(codes + 11, x0, Tp(B), L(B) + W(B) - x0, H(B), 0, 0.5, 1, 0);
    };
    // Bases 6 and 24 give codes 6..17 and 24..35, which leaves 36..47 free for the label anchors
    // without overlap.
    registerView(m_original, 0, 6);
    registerView(m_processed, 2, 24);
}

void FrmStacking::Form_Resize() {
    auto t = trace("Form_Resize");
    if (!isLoaded() || !controlsLayout)
        return;
    // Set before resizing, so a later showEvent does not force a second resize.
    m_firstResizeDone = true;
    // Virtual positions are scaled to the client's current size in twips, and resizeControls then
    // copies them onto the widgets.
    controlsLayout->resize2(ClassControls::twipsWidth(m_client), ClassControls::twipsHeight(m_client));
    resizeControls();
}

void FrmStacking::resizeControls() {
    auto t = trace("resizeControls");
    if (!isLoaded() || !controlsLayout)
        return;
    ClassControls &c = *controlsLayout;
    // With no view model, channels count as being on the X axis, as in buildControls.
    const bool onX = !lGraphicOrvano2 || lGraphicOrvano2->channelsOnXAxis();
    const bool labels = m_labelsViewing;
    const auto anchor = [](StackingView *v, StackingView::Kind k) { return v->labels(k)[0]; };
    if (onX) {
        c.copyPosition(37, anchor(m_original, StackingView::timeLabels));
        c.copyPosition(39, anchor(m_processed, StackingView::timeLabels));
        c.copyPosition(40, anchor(m_original, StackingView::channelLabels));
        c.copyPosition(44, anchor(m_original, StackingView::coordinateLabels));
        c.copyPosition(42, anchor(m_processed, StackingView::channelLabels));
        c.copyPosition(46, anchor(m_processed, StackingView::coordinateLabels));
    } else {
        c.copyPosition(36, anchor(m_original, StackingView::timeLabels));
        c.copyPosition(38, anchor(m_processed, StackingView::timeLabels));
        c.copyPosition(41, anchor(m_original, StackingView::channelLabels));
        c.copyPosition(45, anchor(m_original, StackingView::coordinateLabels));
        c.copyPosition(43, anchor(m_processed, StackingView::channelLabels));
        c.copyPosition(47, anchor(m_processed, StackingView::coordinateLabels));
    }
    // Codes of the arrangement: X with labels 6, X without 7, Y with 8, Y
    // without 9 for the error strip; +4 the trace picture, +8 the status bar;
    // +18 for "Processed".
    const int16_t arrangement = static_cast<int16_t>((onX ? 0 : 2) + (labels ? 0 : 1));
    for (const auto &[view, base] : {std::pair{m_original, 6}, std::pair{m_processed, 24}}) {
        c.copyPosition(static_cast<int16_t>(base + arrangement), view->pctError);
        c.copyPosition(static_cast<int16_t>(base + 4 + arrangement), view->pctSample);
        c.copyPosition(static_cast<int16_t>(base + 8 + arrangement), view->sbrChannel);
    }
    // Panel widths are recomputed after the status bars have moved.
    ClassStatusBar resizer;
    resizer.resizePanelsOfStatusBar(m_original->sbrChannel);
    resizer.resizePanelsOfStatusBar(m_processed->sbrChannel);
    // Each label set's graphic scale spans the trace picture in twips along its axis, so label
    // values map onto the picture's new size.
    for (StackingView::Kind kind :
         {StackingView::timeLabels, StackingView::channelLabels, StackingView::coordinateLabels}) {
        for (StackingView *view : {m_original, m_processed}) {
            const QWidget *S = view->pctSample;
            view->xLabels(kind)->setGraphicScale(twipsLeft(S), twipsLeft(S) + twipsWidth(S));
            view->yLabels(kind)->setGraphicScale(twipsTop(S), twipsTop(S) + twipsHeight(S));
        }
    }
    // Redraws with the entry marked as shown, or entry 1 when none is marked.
    picture_draw(m_list.getFileToStackingToShow(1));
}

// ---------------------------------------------------------------------------
// The list

void FrmStacking::addStackingFiles(const QString &fileNames) {
    auto t = trace("addStackingFiles");
    if (fileNames.isEmpty())
        return;
    for (const QString &name : fileNames.split(QStringLiteral("\r\n")))
        addStackingFile(name);
    // Stacking runs once after the whole batch, not after each file. The last entry of the list is
    // shown even when every file of this batch was refused and only earlier entries remain.
    if (m_list.isEmpty())
        return;
    classFileToStacking *last = m_list.lastEntry();
    elaborateAndShow(last);
    highlightEntryRow(last);
}

void FrmStacking::addStackingFile(const QString &fileName) {
    // The caption changes only on an actual addition, because "Start" turns into "Resume" only
    // once the list holds something.
    if (m_list.addStackingFile(fileName))
        setCaptionOfCmdResumeStacking();
}

void FrmStacking::removeFileFromStackingFileList(const QString &fileName) {
    if (m_list.removeFileFromStackingFileList(fileName))
        setCaptionOfCmdResumeStacking();
}

void FrmStacking::setCaptionOfCmdResumeStacking() {
    auto t = trace("setCaptionOfCmdResumeStacking");
    // Between an unload and the next load the button does not exist.
    if (!cmdResumeStacking)
        return;
    cmdResumeStacking->setText(
        m_list.isEmpty() ? m_language.seleziona(QStringLiteral("Start"), QStringLiteral("Inizia"))
                         : m_language.seleziona(QStringLiteral("Resume"), QStringLiteral("Riprendi")));
}

void FrmStacking::highlightEntryRow(const classFileToStacking *entry) {
    if (!entry || !gridFiles)
        return;
    // Grid row i shows entry i, so the entry's position is its row. An entry not in the list
    // leaves -1, and nothing is highlighted.
    int row = -1;
    for (int i = 1; i <= m_list.count(); ++i)
        if (m_list.entry(i) == entry)
            row = i;
    if (row < 1)
        return;
    gridFiles->hightlightRow(row);
    gridFiles->showRow();
}

void FrmStacking::initializeFilesGrid() {
    auto t = trace("initializeFilesGrid");
    // Column widths are in twips: file 6250, and 1000 each for "Used" (column 1) and "Shown"
    // (column 2).
    gridFiles->initializeColumn(0, QStringLiteral("Files"), -1, 6250);
    gridFiles->initializeColumn(
        2, m_language.seleziona(QStringLiteral("Shown"), QStringLiteral("Visualizzato")), 0, 1000);
    gridFiles->initializeColumn(1, m_language.seleziona(QStringLiteral("Used"), QStringLiteral("Usato")), 0,
                                1000);
    // The two narrow columns take the room their longest text needs in the
    // platform's font, out of the file column.
    const QFontMetrics metrics(grdStackingFiles->font());
    const QStringList texts[] = {
        {m_language.seleziona(QStringLiteral("Used"), QStringLiteral("Usato")),
         m_language.seleziona(QStringLiteral("Partly"), QStringLiteral("Parzialmente"))},
        {m_language.seleziona(QStringLiteral("Shown"), QStringLiteral("Visualizzato"))}};
    int taken = 0;
    for (int column : {1, 2}) {
        int need = 0;
        for (const QString &text : texts[column - 1])
            need = std::max(need, (metrics.horizontalAdvance(text) + 16) * 15);
        if (need > grdStackingFiles->colWidth(column)) {
            taken += need - grdStackingFiles->colWidth(column);
            grdStackingFiles->setColWidth(column, need);
        }
    }
    if (taken > 0)
        grdStackingFiles->setColWidth(0, std::max(1500, grdStackingFiles->colWidth(0) - taken));
}

void FrmStacking::updateGridFiles() {
    auto t = trace("updateGridFiles");
    if (!gridFiles)
        return;
    // One row per entry, plus row 0 for the headings.
    gridFiles->setNumberOfRows(static_cast<int16_t>(m_list.count() + 1));
    const QString yes = m_language.seleziona(QStringLiteral("Yes"), QStringLiteral("Si"));
    const QString no = QStringLiteral("No");
    const QString partly = m_language.seleziona(QStringLiteral("Partly"), QStringLiteral("Parzialmente"));
    for (int i = 1; i <= m_list.count(); ++i) {
        const classFileToStacking *e = m_list.entry(i);
        const auto row = static_cast<int16_t>(i);
        // Recordings of one series share their folder: the name tells them
        // apart, the whole path shows under the pointer.
        gridFiles->printOnCell(row, 0, QFileInfo(e->name).fileName());
        grdStackingFiles->setCellToolTip(row, 0, QDir::toNativeSeparators(e->name));
        const int16_t state = e->stateOfUsedChannels();
        // State 1 shows "Yes", 0 "Partly" and -1 "No"; an entry without channels shows "No".
        gridFiles->printOnCell(row, 1, state == 1 ? yes : (state == 0 ? partly : no));
        gridFiles->printOnCell(row, 2, e->shown ? yes : no);
    }
}

void FrmStacking::elaborateAndShow(classFileToStacking *entryToShow) {
    auto t = trace("elaborateAndShow");
    // The stack is rebuilt first, so the result exists before either picture is drawn. The grid is
    // refreshed last, after the shown mark has moved.
    m_list.stack();
    setFileToStackingAsShown(entryToShow);
    updateGridFiles();
}

void FrmStacking::setFileToStackingAsShown(classFileToStacking *entry) {
    m_list.setFileToStackingAsShown(entry);
    showFileToStacking(entry);
}

void FrmStacking::showFileToStacking(classFileToStacking *entry) {
    auto t = trace("showFileToStacking");
    // Without controls there is nothing to draw into; the list has already recorded the mark.
    if (!isLoaded())
        return;
    m_original->unloadLabels();
    m_processed->unloadLabels();
    // The original is read again from its file on every display. A file that no longer reads
    // leaves none, and only the result and the error strips are drawn.
    lFileOrvanoOriginal.reset();
    if (entry) {
        auto recording = std::make_unique<ClassFileOrvano>();
        recording->setNome(entry->name);
        // A file that can no longer be read has been named by the stacking.
        if (recording->leggi())
            lFileOrvanoOriginal = std::move(recording);
    }
    if (!lFileOrvanoOriginal) {
        picture_draw(entry);
        return;
    }
    const ClassFileOrvano &r = *lFileOrvanoOriginal;
    // The view's per-channel levels bound its group scrolling: they follow the
    // recording shown, also when the list was emptied and refilled with
    // recordings of another channel count.
    if (lGraphicOrvano2 && lGraphicOrvano2->getNumberOfChannels() != r.numerocanali())
        lGraphicOrvano2->initArrays(r.numerocanali());
    for (StackingView *view : {m_original, m_processed})
        for (StackingView::Kind kind : {StackingView::timeLabels, StackingView::channelLabels}) {
            view->xLabels(kind)->clear();
            view->yLabels(kind)->clear();
        }
    // Every channel gets a channel label and an empty coordinate label in both views. The
    // coordinate captions are filled in by initializeCaptionOfCoordinateLabel.
    const int n = r.numerocanali();
    const int16_t language = static_cast<int16_t>(m_language.lingua());
    for (int i = 1; i <= n; ++i) {
        const QString caption = ModuleStrings::getChannelString(i, language, false, true);
        for (StackingView *view : {m_original, m_processed}) {
            view->loadLabel(StackingView::channelLabels, caption);
            view->loadLabel(StackingView::coordinateLabels, QString());
            view->addEntry(StackingView::channelLabels, i, i);
        }
    }
    initializeCaptionOfCoordinateLabel(m_measureToShow);
    const double length = r.getTimeLen();
    // Example: 2048 samples at 4000 sps give 512 ms, so the ten time labels sit at 51.2, 102.4 ...
    // 512 ms. Their captions come from getTimeLen. A zero sps gives 0 and avoids the division.
    const double lengthMs = r.sps() != 0 ? static_cast<double>(r.NumeroCampioni()) / r.sps() * 1000.0 : 0.0;
    for (int k = 1; k <= 10; ++k) {
        const QString caption = ModuleStrings::getStringOfTime(language, false, k * length / 10.0, 0);
        for (StackingView *view : {m_original, m_processed}) {
            view->loadLabel(StackingView::timeLabels, caption);
            view->addEntry(StackingView::timeLabels, k, k * lengthMs / 10.0);
        }
    }
    for (StackingView *view : {m_original, m_processed}) {
        view->xLabels(StackingView::timeLabels)->setValueScale(0, lengthMs);
        view->yLabels(StackingView::timeLabels)->setValueScale(0, lengthMs);
    }
    // A channel scale from 0.5 to n + 0.5 centres the label of channel i on i; 24 channels span
    // 0.5 to 24.5.
    setChannelScales(0.5, n + 0.5);
    picture_draw(entry);
}

void FrmStacking::setChannelsUsedToStacking(int16_t firstChannel, int16_t lastChannel, bool use) {
    auto t = trace("setChannelsUsedToStacking");
    // The entry is taken before the change, and the list changes the same entry (the shown one, or
    // entry 1). So the entry whose channels changed stays shown after the restack.
    classFileToStacking *entry = m_list.getFileToStackingToShow(1);
    m_list.setChannelsUsedToStacking(firstChannel, lastChannel, use);
    elaborateAndShow(entry);
}

void FrmStacking::updateTypeOptions(bool isAverageType) {
    auto t = trace("updateTypeOptions");
    // While this is false, the toggled handlers return without restacking.
    isOptionEventsEnabled = false;
    if (isAverageType)
        optAverage->setChecked(true);
    else
        optSum->setChecked(true);
    isOptionEventsEnabled = true;
}

bool FrmStacking::saveResultingFile() {
    auto t = trace("saveResultingFile");
    return m_list.saveResultingFile();
}

void FrmStacking::cmdAddStackingFile_Click() {
    auto t = trace("cmdAddStackingFile_Click");
    const int16_t language = static_cast<int16_t>(m_language.lingua());
    // Either way the result is a CR LF joined string of paths, or an empty string.
    const QString chosen = hooks().fileChooser ? hooks().fileChooser(m_list.workFolder(), language)
                                               : chooseRecordings(m_list.workFolder(), language);
    addStackingFiles(chosen);
}

void FrmStacking::cmdRemoveStackingFile_Click() {
    auto t = trace("cmdRemoveStackingFile_Click");
    // Row 0 holds the headings; a row past the last entry has nothing to remove.
    const int row = grdStackingFiles->row();
    if (m_list.isEmpty() || row <= 0)
        return;
    // Row i shows entry i; its cell holds the file's name without the folder.
    if (row > m_list.count())
        return;
    // Removal goes by name, so when the same file is listed twice, the first of the two is
    // removed.
    const QString name = m_list.entry(row)->name;
    removeFileFromStackingFileList(name);
    if (hooks().removedFileDialog)
        hooks().removedFileDialog(name, static_cast<int16_t>(m_language.lingua()));
    if (!isLoaded())
        return;
    // The grid picks the row to select next. The entry to show is the one marked as shown,
    // otherwise the entry above that row, or entry 1; an emptied list gives null, and the empty
    // stack is still built.
    const int16_t available = gridFiles->getFirstAvailableRow(static_cast<int16_t>(row));
    gridFiles->hightlightRow(available);
    gridFiles->showRow();
    elaborateAndShow(m_list.getFileToStackingToShow(available));
}

void FrmStacking::gridFiles_modifyCell(int fromRow, int toRow, int column) {
    auto t = trace("gridFiles_modifyCell");
    // Only edits that stay within one row act, and only on rows that hold an entry.
    if (fromRow != toRow || !isLoaded())
        return;
    if (fromRow < 1 || fromRow > m_list.count())
        return;
    classFileToStacking *entry = m_list.entry(fromRow);
    if (!entry)
        return;
    if (column == 1) {
        // A fully used entry becomes unused, and a partly used or unused one becomes fully used.
        // The result depends on this, so it is restacked.
        StackingList::toggleUsedChannels(entry);
        elaborateAndShow(m_list.getFileToStackingToShow(fromRow));
    } else if (column == 2 && !entry->shown) {
        setFileToStackingAsShown(entry);
        // No restack here: the result does not depend on which entry is shown, only the Original
        // picture and the "Shown" column change.
        updateGridFiles();
    }
}

void FrmStacking::cmdResumeStacking_Click() {
    auto t = trace("cmdResumeStacking_Click");
    // Recording needs configuration, system and communication, none of which a file-manager
    // opening provides.
    if (!lConfiguration || !lSystem || !lCommunication)
        return;
    const ModuleAcquisition::Acquisition acquire = acquisition();
    ClassConfiguration &configuration = *lConfiguration;
    const int32_t sps = configuration.sps();
    // Samples per shot are sps times the sampling length, rounded by Vb::clng; 4000 sps over 0.5
    // gives 2000 samples.
    const int32_t samples = Vb::clng(static_cast<double>(sps) * configuration.samplingLen());
    const int language = m_language.lingua();
    // Shots continue until the acquisition returns a non-zero code. A configuration that does not
    // fit the list is refused before anything is recorded, and the returned code is not used here.
    m_list.recordAndStack(
        sps, samples, configuration.getNumberOfEnabledChannels(),
        [&](int16_t index, std::unique_ptr<ClassFileOrvano> &recording) {
            return acquire(*lSystem, configuration, *lCommunication, m_list.workFolder(), language, false,
                           index, -1, true, m_areBoostersEnabled, QString(), recording, false, nullptr, true);
        },
        [this](classFileToStacking *last) {
            // After each shot the caption, the stack, the display and the highlight follow the new
            // last entry. All of this is skipped when the controls are not loaded.
            if (!isLoaded())
                return;
            setCaptionOfCmdResumeStacking();
            elaborateAndShow(last);
            highlightEntryRow(last);
        });
}

void FrmStacking::cmdSave_Click() {
    auto t = trace("cmdSave_Click");
    // Any message about a cancelled or failed save comes from the list.
    saveResultingFile();
}

void FrmStacking::optAverage_Click() {
    auto t = trace("optAverage_Click");
    // Set to false while updateTypeOptions checks an option from code.
    if (!isOptionEventsEnabled)
        return;
    m_list.setAverage(true);
    // With an empty list only the mode is stored, for the next stacking.
    if (!m_list.isEmpty())
        elaborateAndShow(m_list.getFileToStackingToShow(grdStackingFiles->row()));
}

void FrmStacking::optSum_Click() {
    auto t = trace("optSum_Click");
    if (!isOptionEventsEnabled)
        return;
    m_list.setAverage(false);
    if (!m_list.isEmpty())
        elaborateAndShow(m_list.getFileToStackingToShow(grdStackingFiles->row()));
}

// ---------------------------------------------------------------------------
// Drawing and the view model's events

std::vector<ClassLabels *> FrmStacking::labelSets() const {
    // Twelve sets, ordered by kind, then view, then x before y; empty when the controls are not
    // loaded.
    std::vector<ClassLabels *> sets;
    if (!isLoaded())
        return sets;
    for (StackingView::Kind kind :
         {StackingView::timeLabels, StackingView::channelLabels, StackingView::coordinateLabels})
        for (StackingView *view : {m_original, m_processed}) {
            sets.push_back(view->xLabels(kind));
            sets.push_back(view->yLabels(kind));
        }
    return sets;
}

ClassFileOrvano *FrmStacking::recordingOf(const StackingView *view) const {
    // Any view other than Original maps to the stacked result.
    return view == m_original ? lFileOrvanoOriginal.get() : m_list.processed();
}

void FrmStacking::picture_draw(classFileToStacking *entry) {
    auto t = trace("picture_draw");
    if (!isLoaded())
        return;
    // Both pictures are cleared. Waveforms are drawn only when an original recording and a view
    // model exist, while the error strips are drawn in every case.
    m_original->pctSample->cls();
    m_processed->pctSample->cls();
    ClassFileOrvano *original = lFileOrvanoOriginal.get();
    ClassFileOrvano *processed = m_list.processed();
    if (original && lGraphicOrvano2) {
        for (ClassFileOrvano *r : {original, processed}) {
            if (!r)
                continue;
            // References and channel error checks are recomputed on each draw, for both
            // recordings.
            r->calcola_riferimenti();
            r->checkChannelsError(ModuleQuarvel::getChannelsToCheckForQV(r->numerocanali()));
        }
        ModuleGraphic2::setRange(original, lGraphicOrvano2, processed);
        std::vector<QColor> colours;
        // One colour per channel of the entry: black for a used channel, grey 0x808080 for an
        // unused one. Only the Original picture gets these colours.
        if (entry)
            for (int k = 1; k <= entry->channelsNumber(); ++k)
                colours.push_back(entry->used(k) ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80));
        ModuleGraphic2::drawWaveform2(original, lGraphicOrvano2, m_original->pctSample, colours);
        ModuleGraphic2::drawWaveform2(processed, lGraphicOrvano2, m_processed->pctSample);
        for (StackingView *view : {m_original, m_processed}) {
            const ClassFileOrvano *r = recordingOf(view);
            ModuleGraphic2::placeLineZoom2(view->lneZoom.get(), lGraphicOrvano2, r ? r->NumeroCampioni() : 0,
                                           view->pctSample->scaleWidth(), view->pctSample->scaleHeight());
        }
        m_original->hideArrows();
        m_processed->hideArrows();
    }
    ModuleGraphic2::drawChannelsError(original, lGraphicOrvano2, m_original->pctError);
    ModuleGraphic2::drawChannelsError(processed, lGraphicOrvano2, m_processed->pctError);
}

// Does nothing when the view has no recording.
void FrmStacking::setTimeScale(StackingView *view, const ClassFileOrvano *recording, double from, double to) {
    if (!recording)
        return;
    view->xLabels(StackingView::timeLabels)->setValueScale(from, to);
    view->yLabels(StackingView::timeLabels)->setValueScale(from, to);
}

void FrmStacking::setChannelScales(double from, double to) {
    for (StackingView::Kind kind : {StackingView::channelLabels, StackingView::coordinateLabels})
        for (StackingView *view : {m_original, m_processed}) {
            view->xLabels(kind)->setValueScale(from, to);
            view->yLabels(kind)->setValueScale(from, to);
        }
}

void FrmStacking::lGraphicOrvano2_propertyChanged(bool repositioning, bool redraw) {
    auto t = trace("lGraphicOrvano2_propertyChanged");
    if (!isLoaded() || !lGraphicOrvano2)
        return;
    // When the model draws all samples, each view's time labels span that view's whole recording
    // in ms (getTimeLen × 1000).
    if (lGraphicOrvano2->allSamples2()) {
        for (StackingView *view : {m_original, m_processed}) {
            const ClassFileOrvano *r = recordingOf(view);
            if (r)
                setTimeScale(view, r, 0, r->getTimeLen() * 1000.0);
        }
    }
    updateMenuFlags();
    // Repositioning runs resizeControls, which also redraws; the redraw flag redraws on its own.
    if (repositioning)
        resizeControls();
    if (redraw)
        picture_draw(m_list.getFileToStackingToShow(1));
}

void FrmStacking::lGraphicOrvano2_zoom(qint32 zoomSample1, qint32 zoomSample2) {
    auto t = trace("lGraphicOrvano2_zoom");
    if (!isLoaded())
        return;
    updateMenuFlags();
    // With -1 as the second sample the time scales stay as they are. Otherwise each view's labels
    // span the times of the two samples in ms, taken from that view's own recording.
    if (zoomSample2 != -1) {
        for (StackingView *view : {m_original, m_processed}) {
            const ClassFileOrvano *r = recordingOf(view);
            if (r)
                setTimeScale(view, r, r->getSampleTime(zoomSample1) * 1000.0,
                             r->getSampleTime(zoomSample2) * 1000.0);
        }
    }
    picture_draw(m_list.getFileToStackingToShow(1));
}

void FrmStacking::lGraphicOrvano2_LineZoom() {
    auto t = trace("lGraphicOrvano2_LineZoom");
    if (!isLoaded())
        return;
    for (StackingView *view : {m_original, m_processed}) {
        const ClassFileOrvano *r = recordingOf(view);
        ModuleGraphic2::placeLineZoom2(view->lneZoom.get(), lGraphicOrvano2, r ? r->NumeroCampioni() : 0,
                                       view->pctSample->scaleWidth(), view->pctSample->scaleHeight());
    }
    updateMenuFlags();
}

void FrmStacking::lGraphicOrvano2_numberOfArrayItemsMissing() {
    auto t = trace("lGraphicOrvano2_numberOfArrayItemsMissing");
    // The view model's per-channel arrays are sized to the channel count of the shown recording.
    if (lFileOrvanoOriginal && lGraphicOrvano2)
        lGraphicOrvano2->initArrays(lFileOrvanoOriginal->numerocanali());
}

void FrmStacking::lGraphicOrvano2_channelsShownChanged(bool doesShowAllChannels, qint16 firstChannel,
                                                       qint16 lastChannel) {
    auto t = trace("lGraphicOrvano2_channelsShownChanged");
    if (!isLoaded())
        return;
    // All channels give 0.5 to n + 0.5. A group gives first - 0.5 to last + 0.5; channels 5 to 8
    // span 4.5 to 8.5.
    if (doesShowAllChannels) {
        // Without a shown recording there is no channel count: the labels are
        // gone with it, and nothing is scaled.
        if (!lFileOrvanoOriginal)
            return;
        setChannelScales(0.5, lFileOrvanoOriginal->numerocanali() + 0.5);
    } else {
        setChannelScales(firstChannel - 0.5, lastChannel + 0.5);
    }
}

void FrmStacking::initializeCaptionOfCoordinateLabel(int16_t measure) {
    auto t = trace("initializeCaptionOfCoordinateLabel");
    // The coordinate label entries are cleared, then rebuilt for each channel with captions for
    // the chosen measure. Without a shown recording they stay empty.
    for (StackingView *view : {m_original, m_processed}) {
        view->xLabels(StackingView::coordinateLabels)->clear();
        view->yLabels(StackingView::coordinateLabels)->clear();
    }
    if (!lFileOrvanoOriginal)
        return;
    const int n = lFileOrvanoOriginal->numerocanali();
    for (int i = 1; i <= n; ++i) {
        const QString caption =
            ModuleGraphic2::getCaptionOfCoordinateLabel(lFileOrvanoOriginal.get(), i, measure);
        for (StackingView *view : {m_original, m_processed}) {
            std::vector<QLabel *> &labels = view->labels(StackingView::coordinateLabels);
            // Label 0 is the template, so channel i's caption goes to label i, and only where that
            // label exists. The entry is added either way.
            if (i < static_cast<int>(labels.size()))
                labels[static_cast<size_t>(i)]->setText(caption);
            view->addEntry(StackingView::coordinateLabels, i, i);
        }
    }
}

// ---------------------------------------------------------------------------
// View commands

void FrmStacking::viewCommand(const char *procedure,
                              const std::function<void(ClassOrvanoGraphic &)> &command) {
    // The procedure is traced under the handler's name; the command runs only when a view model is
    // set.
    auto t = trace(procedure);
    if (lGraphicOrvano2)
        command(*lGraphicOrvano2);
}

void FrmStacking::mnuDrawZoom_Click() {
    viewCommand("mnuDrawZoom_Click", [](ClassOrvanoGraphic &v) { v.setRangesByChannel(); });
}

void FrmStacking::mnuDrawNormal_Click() {
    viewCommand("mnuDrawNormal_Click", [](ClassOrvanoGraphic &v) { v.setRangesByGlobal(); });
}

void FrmStacking::mnuCutZoomPlus_Click() {
    viewCommand("mnuCutZoomPlus_Click", [](ClassOrvanoGraphic &v) { v.increaseCutZooms(); });
}

void FrmStacking::mnuCutZoomMinus_Click() {
    viewCommand("mnuCutZoomMinus_Click", [](ClassOrvanoGraphic &v) { v.decreaseCutZooms(); });
}

void FrmStacking::mnuCutmode_Click() {
    viewCommand("mnuCutmode_Click", [](ClassOrvanoGraphic &v) { v.changeCutMode(); });
}

void FrmStacking::mnuBlackPositivo_Click() {
    viewCommand("mnuBlackPositivo_Click", [](ClassOrvanoGraphic &v) { v.changeBlackArea(1); });
}

void FrmStacking::mnuBlackNegativo_Click() {
    viewCommand("mnuBlackNegativo_Click", [](ClassOrvanoGraphic &v) { v.changeBlackArea(-1); });
}

void FrmStacking::mnuAll_Click() {
    // This only leaves grouped mode; when all channels are already drawn, nothing changes.
    viewCommand("mnuAll_Click", [](ClassOrvanoGraphic &v) {
        if (!v.doesDrawAllChannels())
            v.resetGroup();
    });
}

void FrmStacking::mnuCanaliSuAsseX_Click() {
    viewCommand("mnuCanaliSuAsseX_Click", [](ClassOrvanoGraphic &v) { v.changeChannelsOnXAxis(); });
}

void FrmStacking::mnuVistaMostraEtichette_Click() {
    auto t = trace("mnuVistaMostraEtichette_Click");
    // resizeControls switches to the arrangement with or without labels (+0 or +1).
    m_labelsViewing = !m_labelsViewing;
    updateMenuFlags();
    resizeControls();
}

void FrmStacking::setMeasure(int16_t measure) {
    auto t = trace("mnuShowCoordinate_Click");
    // Triggering a checked, checkable QAction clears its check, so choosing the current measure
    // only restores the marks.
    if (measure == m_measureToShow) {
        updateMenuFlags(); // the entry keeps its check mark
        return;
    }
    m_measureToShow = measure;
    initializeCaptionOfCoordinateLabel(measure);
    resizeControls();
    updateMenuFlags();
}

// Both lGraphicOrvano2 and lFileOrvanoOriginal are dereferenced here, and each caller tests them
// first. The point is measured on the Original picture's scale.
int FrmStacking::channelAtPopupPoint() const {
    const PictureBox *p = m_original->pctSample;
    return lGraphicOrvano2->getChannel(lFileOrvanoOriginal->numerocanali(), popupPointX, popupPointY,
                                       p->scaleWidth(), p->scaleHeight());
}

// Same rule as channelAtPopupPoint: both pointers must be set, and the Original picture's scale is
// used.
int32_t FrmStacking::sampleAtPopupPoint() const {
    const PictureBox *p = m_original->pctSample;
    return lGraphicOrvano2->getSample(lFileOrvanoOriginal->NumeroCampioni(), popupPointX, popupPointY,
                                      p->scaleWidth(), p->scaleHeight());
}

void FrmStacking::mnuZoomfromstart_Click() {
    viewCommand("mnuZoomfromstart_Click", [this](ClassOrvanoGraphic &v) {
        if (!lFileOrvanoOriginal)
            return;
        const int32_t sample = sampleAtPopupPoint();
        // Two setZoom calls, as two left clicks would make, set the zoom from sample 0 to the
        // sample under the popup point.
        v.setZoom(0);
        v.setZoom(sample);
    });
}

void FrmStacking::mnuRaggruppa_Click() {
    viewCommand("mnuRaggruppa_Click", [this](ClassOrvanoGraphic &v) {
        if (!lFileOrvanoOriginal)
            return;
        // From the all-channels view this groups around the channel under the popup point; from a
        // group it goes back to all channels.
        if (v.doesDrawAllChannels())
            v.setGroup(channelAtPopupPoint());
        else
            v.resetGroup();
    });
}

void FrmStacking::mnuCanaleIngrandisci_Click() {
    viewCommand("mnuCanaleIngrandisci_Click", [this](ClassOrvanoGraphic &v) {
        if (lFileOrvanoOriginal)
            v.increaseCutZoom(channelAtPopupPoint());
    });
}

void FrmStacking::mnuCanaleRiduci_Click() {
    viewCommand("mnuCanaleRiduci_Click", [this](ClassOrvanoGraphic &v) {
        if (lFileOrvanoOriginal)
            v.decreaseCutZoom(channelAtPopupPoint());
    });
}

void FrmStacking::mnuUseChannelToStacking_Click() {
    auto t = trace("mnuUseChannelToStacking_Click");
    if (!lGraphicOrvano2 || !lFileOrvanoOriginal)
        return;
    // The change goes to the shown entry (or entry 1), and the list is restacked.
    const auto channel = static_cast<int16_t>(channelAtPopupPoint());
    setChannelsUsedToStacking(channel, channel, true);
}

void FrmStacking::mnuDoNotUseChannelToStacking_Click() {
    auto t = trace("mnuDoNotUseChannelToStacking_Click");
    if (!lGraphicOrvano2 || !lFileOrvanoOriginal)
        return;
    const auto channel = static_cast<int16_t>(channelAtPopupPoint());
    setChannelsUsedToStacking(channel, channel, false);
}

// ---------------------------------------------------------------------------
// Pointer

void FrmStacking::showPopup(QMenu *menu) {
    // The popup hook lets the menu be handled without a blocking exec.
    if (m_popup)
        m_popup(menu);
    else
        menu->exec(QCursor::pos());
}

void FrmStacking::pictureMouseDown(StackingView *view, int button, double x, double y) {
    auto t = trace("pctSample_MouseDown");
    const ClassFileOrvano *recording = recordingOf(view);
    if (!recording || !lGraphicOrvano2)
        return;
    // Button 1 sets a zoom point at the sample under the pointer; button 2 stores the point and
    // opens the popup menu.
    if (button == 1) {
        const int32_t sample = lGraphicOrvano2->getSample(
            recording->NumeroCampioni(), static_cast<float>(x), static_cast<float>(y),
            view->pctSample->scaleWidth(), view->pctSample->scaleHeight());
        lGraphicOrvano2->setZoom(sample);
    } else if (button == 2) {
        popupPointX = static_cast<float>(x);
        popupPointY = static_cast<float>(y);
        const bool onOriginal = view == m_original;
        // The use and don't-use entries appear only over the Original picture, because they change
        // the shown entry's channels.
        mnuUseChannelToStacking->setVisible(onOriginal);
        mnuDoNotUseChannelToStacking->setVisible(onOriginal);
        showPopup(mnuGraphic);
    }
}

void FrmStacking::pictureMouseMove(StackingView *view, double x, double y) {
    auto t = trace("pctSample_MouseMove");
    ModuleGraphic2::samplePictureMousemove(view->pctSample, x, y, lGraphicOrvano2, recordingOf(view),
                                           static_cast<int16_t>(m_language.lingua()), view->sbrChannel,
                                           view->imgLeft, view->imgRight, view->imgUp, view->imgDown);
}

void FrmStacking::errorMouseDown(StackingView *view, int button, double x, double y) {
    auto t = trace("pctError_MouseDown");
    const ClassFileOrvano *recording = recordingOf(view);
    // Only button 1 acts, and only when the view has a recording and a view model exists.
    if (button != 1 || !recording || !lGraphicOrvano2)
        return;
    const int channel =
        lGraphicOrvano2->getChannel(recording->numerocanali(), static_cast<float>(x), static_cast<float>(y),
                                    view->pctError->scaleWidth(), view->pctError->scaleHeight());
    // A channel number outside 1 .. channel count shows no box.
    showChannelErrorMessage(recording, channel, static_cast<int16_t>(m_language.lingua()));
}

void FrmStacking::errorMouseMove(StackingView *view, double x, double y) {
    auto t = trace("pctError_MouseMove");
    ModuleGraphic2::showToolTipTextOnErrorPicture(view->pctError, x, y, lGraphicOrvano2, recordingOf(view),
                                                  static_cast<int16_t>(m_language.lingua()));
}
