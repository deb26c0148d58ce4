/*
 * Builds and runs the window of the single-recording ZUL velocity analysis. initialize creates the
 * ZulAnalysis from the recording and graphic, and Form_Load then builds the controls, layout and
 * grids and connects the analysis' signals. Buttons, menus and view menus pass user actions to the
 * analysis, which answers through signals that refill the history and picks grids, redraw the
 * three seismogram views and the spectrum, and show the velocity law. A redraw or zoom on one view
 * is repeated on the other two. On resize, only views on chosen tabs are redrawn; the others are
 * flagged and drawn when their tab is picked.
 */
#include "FormZUL.h"

#include "ChartDrawing.h"
#include "ClassControls.h"
#include "ClassFileOrvano.h"
#include "ClassGraphic.h"
#include "ClassGrid.h"
#include "ClassOrvanoGraphic.h"
#include "ClassStatusBar.h"
#include "DialogService.h"
#include "FlexGrid.h"
#include "KeyPreview.h"
#include "ModuleControls.h"
#include "ModuleElaborazioniFormeDOnda.h"
#include "ModuleError.h"
#include "ModuleGraphicObject.h"
#include "ModuleStrings.h"
#include "PictureBox.h"
#include "SpectrumPlot.h"
#include "UserSismogram.h"
#include "Vb.h"
#include "VbColor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kObject = QStringLiteral("Form - FormZUL");
// Returns a ModuleError::Trace for this window's name and the given procedure; callers keep it in
// a local, t, for the whole body of the method.
auto trace(const char *procedure) {
    return ModuleError::Trace(kObject, QString::fromLatin1(procedure));
}

// The tab bar takes this much of a tab control's designed height: the
// controls of a page are placed below it.
constexpr int kTabBarTwips = 360;

// These values index viewAt and the m_viewDraws, m_viewZoomDraws and m_viewsLeftByResize arrays,
// so they must stay 0, 1 and 2.
enum View { kOriginal = 0, kPositive = 1, kNegative = 2 };

// Reads a number box as the Apply buttons do: "," becomes "." first.
double numberIn(QLineEdit *box) {
    ModuleControls::replaceCommaOnTextBox(box);
    return Vb::val(box->text());
}
} // namespace

FormZUL::FormZUL(QWidget *parent) : ProcessingWindow(QStringLiteral("ZUL"), parent) {}

FormZUL::~FormZUL() = default;

// ---- Opening --------------------------------------------------------------------------------

void FormZUL::initialize(ClassFileOrvano *fileOrvano, ClassOrvanoGraphic *graphicOrvano, int language) {
    // Must run before Form_Load: without the analysis created here, Form_Load stops after building
    // the controls and leaves views, grids and signals unset.
    auto t = trace("initialize");
    fileOrvanoOriginal = fileOrvano;
    m_language = language;
    numberOfChannels = fileOrvano->numerocanali();
    m_analysis = std::make_unique<ZulAnalysis>(*fileOrvano, *graphicOrvano, language);
    // The shared view's per-channel arrays are grown to the recording's channel count; a view
    // already sized for at least that many is left as it is.
    if (m_analysis->view().getNumberOfChannels() < numberOfChannels)
        m_analysis->view().initArrays(numberOfChannels);
    // One spectrum graphic per channel. Clearing first keeps the count equal to numberOfChannels
    // if initialize runs a second time.
    m_fft.graphics.clear();
    for (int c = 1; c <= numberOfChannels; ++c)
        m_fft.graphics.push_back(std::make_unique<ClassGraphic>());
}

void FormZUL::Form_Load() {
    auto t = trace("Form_Load");
    buildControls();
    // Controls are placed in design twips, so the window takes the design size before the captions
    // are set and fitted.
    resizeToDesign(kDesignWidth, kDesignHeight);
    setLanguage();
    // The captions are fitted before the layout takes the places as reference.
    ModuleControls::fitCaptionsToWidth(this);
    // Until this runs, controlsLayout is null and Form_Resize does nothing.
    registerLayout();
    for (QLineEdit *box : {TxtLPFilter, TxtLPOrder, TxtHPFilter, TxtHPOrder, txtTimeWindow, txtTime,
                           txtVelocity, txtConstant, txtMinimum, txtMaximum})
        ModuleControls::addTextboxToCollection(&textBoxes, box, true);
    // With no analysis, the controls exist but nothing below is set up.
    if (!m_analysis)
        return;
    connectViews();
    fftStatusBar = ModuleGraphic2::getInitializedFFTStatusBar(sbrFFT, this, m_language);

    historyGrid = new ClassGrid(this);
    historyGrid->initialize(grdHistory, 1, 1, 1, 0, true, true, false, true, false);
    // The single column takes the whole grid width.
    historyGrid->initializeColumn(
        0, ModuleStrings::getString3("Function applied", "Funzioni applicate", m_language), 0,
        Vb::clng(historyGrid->getGridWidth()));
    // A negative row highlights whichever row grdHistory already has current.
    selectHistoricalFunction(-1);

    picksGrid = new ClassGrid(this);
    picksGrid->initialize(grdPicks, 1, 1, 2, 0, true, true, false, true, true);
    // The two columns take half the grid width each; for example, a width of 1770 gives 885 per
    // column.
    const int32_t half = Vb::clng(picksGrid->getGridWidth() / 2);
    picksGrid->initializeColumn(0, ModuleStrings::getString3("Time", "Tempo", m_language), 0, half);
    picksGrid->initializeColumn(1, ModuleStrings::getString3("Velocity", "Vel", m_language), 0, half);
    // The columns share the grid's inside: once rows bring the vertical scroll
    // bar, columns measured on the whole grid would scroll the titles sideways
    // and cut their first letters.
    for (FlexGrid *grid : {grdHistory, grdPicks})
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    ZulAnalysis &c = *m_analysis;
    connect(&c, &ZulAnalysis::functionsChanged, this, &FormZUL::historyOfFunction_numberOfFunctionsChanged);
    connect(&c, &ZulAnalysis::currentStepChanged, this, &FormZUL::historyOfFunction_indexOfFunctionChanged);
    // A step raises both history events; the views are drawn once, when the samples change.
    connect(&c, &ZulAnalysis::samplesChanged, this, &FormZUL::redrawAfterElaboration);
    // The analysis' start, progress and end events drive the window's progress bar. Only the first
    // value of processing is used.
    connect(&c, &ZulAnalysis::startProcess, this, &FormZUL::showProgress);
    connect(&c, &ZulAnalysis::processing, this, [this](double value, double, double) { setProgress(value); });
    connect(&c, &ZulAnalysis::endProcess, this, &FormZUL::hideProgress);
    connect(&c, &ZulAnalysis::picksChanged, this, &FormZUL::updatePicks);
    connect(&c, &ZulAnalysis::velocityLawChanged, this, &FormZUL::showVelocityLaw);
    // Row 0 is the title row. The grid and pick marks are filled from the analysis' current list
    // before any step is applied.
    updatePicks(0);
    // This is the same call that the Revert menu makes. Because the signals are already connected,
    // whatever it emits reaches the grids and views.
    c.initializeAppliedFunctions();
    // The spectrum is marked as needing computation; updateFFT clears the flag after each drawing.
    c.setFFTToCompute(true);
    showVelocityLaw();
    // The window's key presses are offered to Form_KeyPress through this KeyPreview, which is
    // parented to the window.
    new KeyPreview(this, [this](QKeyEvent *event) { return Form_KeyPress(event); });
}

void FormZUL::buildControls() {
    using ModuleControls::placeInTwips;
    buildClientArea();
    // Positions are left, top and width in design twips; the four function buttons sit 1530 twips
    // apart (1170, 2700, 4230, 5760).
    cmdFilters = button(m_client, "cmdFilters", "&Filters", 1170, 90, 1410);
    cmdIagc = button(m_client, "cmdIagc", "&IAGC", 2700, 90, 1410);
    cmdPicks = button(m_client, "cmdPicks", "&Picks", 4230, 90, 1410);
    cmdVelocity = button(m_client, "cmdVelocity", "&Velocity", 5760, 90, 1410);
    cmdDepth = button(m_client, "cmdDepth", "Depth", 8010, 90, 1770);

    // The tab controls are 3750 twips wide at lefts 90 and 6030. That leaves 3960 to 5910 for the
    // middle column shared by the progress bar, the frames and the history grid.
    SSTabOriginal = named(placeInTwips(new QTabWidget(m_client), 90, 585, 3750, 6630), "SSTabOriginal");
    auto *original = new QWidget;
    auto *fft = new QWidget;
    SSTabOriginal->addTab(original, QStringLiteral("Original"));
    SSTabOriginal->addTab(fft, QStringLiteral("FFT"));
    // Page controls are placed relative to their page, so kTabBarTwips comes off each designed
    // top: the view's 495 becomes 135.
    UserSismogramOriginal =
        named(placeInTwips(new UserSismogram(original), 90, 495 - kTabBarTwips, 3570, 6000),
              "UserSismogramOriginal");
    pctFFTXLabel = picture(fft, "pctFFTXLabel", 630, 450 - kTabBarTwips, 3030, 285);
    pctFFTYLabel = picture(fft, "pctFFTYLabel", 90, 810 - kTabBarTwips, 465, 5085);
    pctFFT = picture(fft, "pctFFT", 630, 810 - kTabBarTwips, 3030, 5085);
    sbrFFT = named(placeInTwips(new StatusBarControl(fft), 675, 5895 - kTabBarTwips, 2940, 285), "sbrFFT");

    SSTabProcessed = named(placeInTwips(new QTabWidget(m_client), 6030, 585, 3750, 6630), "SSTabProcessed");
    auto *positive = new QWidget;
    auto *negative = new QWidget;
    SSTabProcessed->addTab(positive, QStringLiteral("Positive"));
    SSTabProcessed->addTab(negative, QStringLiteral("Negative"));
    UserSismogramZULPositive =
        named(placeInTwips(new UserSismogram(positive), 90, 495 - kTabBarTwips, 3570, 6000),
              "UserSismogramZULPositive");
    UserSismogramZULNegative =
        named(placeInTwips(new UserSismogram(negative), 90, 495 - kTabBarTwips, 3570, 6000),
              "UserSismogramZULNegative");

    // In the middle column, the progress bar sits at the top (585), the frames start at 945 and
    // the history grid starts at 5265. The tallest frame, at 4200, ends at 5145, just above the
    // grid.
    buildProgressBar(3960, 585, 1950, 240);
    grdHistory = named(new FlexGrid(m_client), "grdHistory");
    placeInTwips(grdHistory, 3960, 5265, 1950, 1950);

    buildFrames();
    buildMenus();

    // Each function button only shows its frame; cmdDepth, connected in buildFrames, calls the
    // analysis directly.
    connect(cmdFilters, &QPushButton::clicked, this, [this] { showFunctionFrame(FraProcess); });
    connect(cmdIagc, &QPushButton::clicked, this, [this] { showFunctionFrame(fraIAGC); });
    connect(cmdPicks, &QPushButton::clicked, this, [this] { showFunctionFrame(fraPicks); });
    connect(cmdVelocity, &QPushButton::clicked, this, [this] { showFunctionFrame(fraVelocity); });
    connect(SSTabOriginal, &QTabWidget::currentChanged, this, &FormZUL::SSTabOriginal_Click);
    connect(SSTabProcessed, &QTabWidget::currentChanged, this, &FormZUL::SSTabProcessed_Click);
    // Only the graphic coordinates of the move are used; the two integer arguments are dropped.
    connect(pctFFT, &PictureBox::mouseMove, this,
            [this](int, int, double x, double y) { pctFFT_MouseMove(x, y); });
}

void FormZUL::buildFrames() {
    using ModuleControls::placeInTwips;
    // The four frames share one place in the middle column, the place of the
    // IAGC frame.
    constexpr int left = 3960, top = 945, width = 1950;
    // Every frame gets the same left, top and width. Only the height differs, fitted to the last
    // control; for example, the Picks frame's Store button at 3720 sits in a 4200-high frame.
    auto frame = [this](const char *name, const char *caption, int height) {
        return ProcessingWindow::frame(m_client, name, caption, left, top, width, height);
    };

    fraIAGC = frame("fraIAGC", "IAGC setup", 1500);
    fraIAGC->setToolTip(QStringLiteral("Instantaneous Automatic Gain Control"));
    label(fraIAGC, "Label14", "Time window (ms):", 90, 300);
    txtTimeWindow = box(fraIAGC, "txtTimeWindow", 90, 585);
    cmdApplyIagc = button(fraIAGC, "cmdApplyIagc", "Apply", 960, 1020);

    FraProcess = frame("FraProcess", "Digital Filters setup", 3555);
    ChkZeroPhase = check(FraProcess, "ChkZeroPhase", "Zero Phase Filter", 90, 270, 1770);
    chkPassaBasso = check(FraProcess, "chkPassaBasso", "Low Pass", 90, 630, 1770);
    TxtLPFilter = box(FraProcess, "TxtLPFilter", 90, 945);
    label(FraProcess, "Label12", "Hz", 950, 975, 400);
    label(FraProcess, "Label2", "Filter Order", 90, 1290);
    TxtLPOrder = box(FraProcess, "TxtLPOrder", 90, 1530);
    chkPassaAlto = check(FraProcess, "chkPassaAlto", "High Pass", 90, 1935, 1770);
    TxtHPFilter = box(FraProcess, "TxtHPFilter", 90, 2250);
    label(FraProcess, "Label3", "Hz", 950, 2280, 400);
    label(FraProcess, "Label4", "Filter Order", 90, 2595);
    TxtHPOrder = box(FraProcess, "TxtHPOrder", 90, 2835);
    cmdApplyFilters = button(FraProcess, "cmdApplyFilters", "Apply", 960, 3150);

    fraPicks = frame("fraPicks", "Picks", 4200);
    // The captions take the room a number of five digits leaves them: the
    // designed width cuts "Velocity (m/s):" in the platform's font.
    label(fraPicks, "Label5", "Time (ms):", 90, 300, 1170);
    txtTime = box(fraPicks, "txtTime", 1260, 270, 600);
    label(fraPicks, "Label10", "Velocity (m/s):", 90, 660, 1170);
    txtVelocity = box(fraPicks, "txtVelocity", 1260, 630, 600);
    lblVelocityType = label(fraPicks, "lblVelocityType", "Velocity type", 90, 1020, 1770);
    cmdAddPick = button(fraPicks, "cmdAddPick", "Add", 90, 1320, 570);
    cmdModifyPick = button(fraPicks, "cmdModifyPick", "Modify", 690, 1320, 570);
    cmdRemovePick = button(fraPicks, "cmdRemovePick", "Remove", 1290, 1320, 570);
    grdPicks = named(new FlexGrid(fraPicks), "grdPicks");
    placeInTwips(grdPicks, 90, 1770, 1770, 1860);
    cmdRecallPicks = button(fraPicks, "cmdRecallPicks", "Recall", 90, 3720, 850);
    cmdStorePicks = button(fraPicks, "cmdStorePicks", "Store", 1000, 3720, 850);

    fraVelocity = frame("fraVelocity", "Velocity", 2760);
    // The options stand for velocity types 1, 2 and 3 in this order, the same order
    // showVelocityLaw checks them in.
    optConstant = option(fraVelocity, "optConstant", "Constant", 90, 300, 1000);
    txtConstant = box(fraVelocity, "txtConstant", 1100, 285, 500);
    label(fraVelocity, "Label7", "m/s", 1620, 315, 300);
    optLinear = option(fraVelocity, "optLinear", "Linear", 90, 750, 1770);
    label(fraVelocity, "Label1", "Min.", 90, 1140, 500);
    txtMinimum = box(fraVelocity, "txtMinimum", 650, 1110, 900);
    label(fraVelocity, "Label8", "m/s", 1580, 1140, 300);
    label(fraVelocity, "Label6", "Max.", 90, 1530, 500);
    txtMaximum = box(fraVelocity, "txtMaximum", 650, 1500, 900);
    label(fraVelocity, "Label9", "m/s", 1580, 1530, 300);
    optByPick = option(fraVelocity, "optByPick", "By pick", 90, 1980, 1770);

    // Each frame's first control follows it in the tab order.
    setTabOrder(ChkZeroPhase, chkPassaBasso);
    setTabOrder(chkPassaBasso, TxtLPFilter);
    setTabOrder(TxtLPFilter, TxtLPOrder);
    setTabOrder(txtTime, txtVelocity);

    connect(cmdApplyFilters, &QPushButton::clicked, this, &FormZUL::cmdApplyFilters_Click);
    connect(cmdApplyIagc, &QPushButton::clicked, this, &FormZUL::cmdApplyIagc_Click);
    connect(cmdAddPick, &QPushButton::clicked, this, &FormZUL::cmdAddPick_Click);
    connect(cmdModifyPick, &QPushButton::clicked, this, &FormZUL::cmdModifyPick_Click);
    connect(cmdRemovePick, &QPushButton::clicked, this, &FormZUL::cmdRemovePick_Click);
    // Store and Recall go straight to the analysis; a changed list reaches the grid only through
    // picksChanged.
    connect(cmdStorePicks, &QPushButton::clicked, this, [this] {
        if (m_analysis)
            m_analysis->storePicks();
    });
    connect(cmdRecallPicks, &QPushButton::clicked, this, [this] {
        if (m_analysis)
            m_analysis->recallPicks();
    });
    // Both a click and moving between cells copy the current pick into the time and velocity
    // boxes.
    connect(grdPicks, &FlexGrid::click, this, &FormZUL::selectPicks);
    connect(grdPicks, &FlexGrid::enterCell, this, &FormZUL::selectPicks);
    connect(optConstant, &QRadioButton::clicked, this, [this] { updateVelocityType(1); });
    connect(optLinear, &QRadioButton::clicked, this, [this] { updateVelocityType(2); });
    connect(optByPick, &QRadioButton::clicked, this, [this] { updateVelocityType(3); });
    // Each edit of the three velocity boxes is passed to the analysis at once, except while
    // showVelocityLaw is filling them.
    for (QLineEdit *box : {txtConstant, txtMinimum, txtMaximum})
        connect(box, &QLineEdit::textChanged, this, &FormZUL::velocityBox_Changed);
    connect(cmdDepth, &QPushButton::clicked, this, [this] {
        if (m_analysis)
            m_analysis->depth(this);
    });
}

void FormZUL::buildMenus() {
    buildChainMenus();
    // Menu shortcuts reach the window's own actions even with the bar hidden.
    addActions(menuBar->actions());

    // Every menu action does nothing when there is no analysis.
    connect(mnuNewFunctionsList, &QAction::triggered, this, [this] {
        if (m_analysis)
            m_analysis->newFunctionsList();
    });
    connect(mnuOpenFunctionsList, &QAction::triggered, this, [this] {
        if (m_analysis)
            m_analysis->openFunctionsList();
    });
    connect(mnuSaveFunctionsList, &QAction::triggered, this, [this] {
        if (m_analysis)
            m_analysis->saveFunctionsListFile();
    });
    connect(mnuUndo, &QAction::triggered, this, [this] {
        if (m_analysis)
            m_analysis->undo();
    });
    connect(mnuRedo, &QAction::triggered, this, [this] {
        if (m_analysis)
            m_analysis->redo();
    });
    // Revert resets the applied functions as Form_Load does, rather than stepping back one
    // function.
    connect(mnuRevert, &QAction::triggered, this, [this] {
        if (m_analysis)
            m_analysis->initializeAppliedFunctions();
    });
}

void FormZUL::registerLayout() {
    // A new ClassControls is made at each call, and the design size set here is the reference for
    // later resize2 calls.
    controlsLayout = std::make_unique<ClassControls>();
    ClassControls &c = *controlsLayout;
    c.setParentFormDimensions(kDesignWidth, kDesignHeight);
    for (QWidget *w : std::initializer_list<QWidget *>{cmdFilters, cmdIagc, cmdPicks, cmdVelocity})
        c.add2(w, 0.5, 0, 0, 0);
    c.add2(cmdDepth, 1, 0, 0, 0);
    for (QWidget *w :
         std::initializer_list<QWidget *>{FraProcess, fraIAGC, fraPicks, fraVelocity, prbProcess})
        c.add2(w, 0.5, 0, 0, 0);
    c.add2(SSTabOriginal, 0, 0.5, 0, 1);
    c.add2(SSTabProcessed, 0.5, 0.5, 0, 1);
    for (QWidget *w : std::initializer_list<QWidget *>{UserSismogramOriginal, UserSismogramZULPositive,
                                                       UserSismogramZULNegative, pctFFT})
        c.add2(w, 0, 0.5, 0, 1);
    c.add2(pctFFTXLabel, 0, 0.5, 0, 0);
    c.add2(pctFFTYLabel, 0, 0, 0, 1);
    c.add2(sbrFFT, 0, 0.5, 1, 0);
    c.add2(grdHistory, 0.5, 0, 0, 1);
}

void FormZUL::setLanguage() {
    setWindowTitle(QStringLiteral("ZUL"));
    SSTabOriginal->setTabText(0, ModuleStrings::getString3("Original", "Originale", m_language));
    SSTabOriginal->setTabText(1, QStringLiteral("FFT"));
    SSTabProcessed->setTabText(0, ModuleStrings::getString3("Positive", "Positivo", m_language));
    SSTabProcessed->setTabText(1, ModuleStrings::getString3("Negative", "Negativo", m_language));
    // Only language 1 gets translated captions. Any other value keeps the designed English
    // captions, although the tab texts above follow getString3 for every language.
    if (m_language != 1)
        return;
    // Labels without member pointers are found by object name, so the names given in buildFrames
    // must match these.
    auto labelNamed = [this](const char *name) { return findChild<QLabel *>(QString::fromLatin1(name)); };
    const std::initializer_list<std::pair<QObject *, const char *>> texts = {
        {cmdFilters, "Filtri"},
        {cmdIagc, "IAGC"},
        {cmdPicks, "Picks"},
        {cmdVelocity, "Velocità"},
        {cmdDepth, "Converti in profondità"},
        {fraIAGC, "IAGC"},
        {fraPicks, "Picks"},
        {FraProcess, "Filtri digitali"},
        {fraVelocity, "Velocità"},
        {ChkZeroPhase, "Fase zero"},
        {chkPassaBasso, "Passa basso"},
        {chkPassaAlto, "Passa alto"},
        {cmdApplyFilters, "Applica"},
        {cmdApplyIagc, "Applica"},
        {cmdAddPick, "Aggiungi"},
        {cmdModifyPick, "Modifica"},
        {cmdRemovePick, "Elimina"},
        {cmdRecallPicks, "Carica"},
        {cmdStorePicks, "Salva"},
        {optConstant, "Costante"},
        {optLinear, "Lineare"},
        {optByPick, "Singola"},
        {labelNamed("Label10"), "Velocità (m/s):"},
        {labelNamed("Label2"), "Ordine del filtro"},
        {labelNamed("Label4"), "Ordine del filtro"},
        {labelNamed("Label14"), "Lunghezza finestra (ms):"},
        {labelNamed("Label5"), "Tempo (ms):"},
    };
    setCaptions(texts);
    // The chain menus are translated separately from the captions above.
    setChainMenusLanguage(m_language);
}

// ---- Views ------------------------------------------------------------------------------------

void FormZUL::connectViews() {
    // The reflected views get one extra context-menu item; reflectedView_menuClick acts only on
    // menu index 1.
    const QStringList hostItems{ModuleStrings::getString3("Add pick", "Aggiungi un pick", m_language)};
    const auto language = static_cast<int16_t>(m_language);
    ClassOrvanoGraphic *view = &m_analysis->view();
    UserSismogramOriginal->initialize(fileOrvanoOriginal, view, language);
    // All three views draw through the same ClassOrvanoGraphic, the analysis' view, while each
    // shows its own recording: the original, the negative or the positive.
    UserSismogramZULNegative->initialize(&m_analysis->negativeFile(), view, language, nullptr, hostItems);
    UserSismogramZULPositive->initialize(&m_analysis->positiveFile(), view, language, nullptr, hostItems);
    // A view changed through its own commands repaints itself; the window
    // repaints the two others, silently, so that nothing comes back.
    const std::array<std::pair<int, std::array<int, 2>>, 3> others{{{kOriginal, {kNegative, kPositive}},
                                                                    {kNegative, {kOriginal, kPositive}},
                                                                    {kPositive, {kOriginal, kNegative}}}};
    for (const auto &[source, others2] : others) {
        // The pair is copied so that each lambda holds its own two targets by value.
        const std::array<int, 2> targets = others2;
        UserSismogram *v = viewAt(source);
        connect(v, &UserSismogram::redrawn, this, [this, targets] {
            for (int target : targets)
                drawView(target);
        });
        connect(v, &UserSismogram::zoomPlaced, this, [this, targets] {
            for (int target : targets)
                drawZoomOn(target);
        });
    }
    connect(UserSismogramZULPositive, &UserSismogram::menuClick, this,
            [this](int index, double x, double y, double w, double h) {
                reflectedView_menuClick(true, index, x, y, w, h);
            });
    connect(UserSismogramZULNegative, &UserSismogram::menuClick, this,
            [this](int index, double x, double y, double w, double h) {
                reflectedView_menuClick(false, index, x, y, w, h);
            });
}

UserSismogram *FormZUL::viewAt(int view) const {
    // Any value other than 0 or 1 gives the negative view.
    return view == kOriginal ? UserSismogramOriginal
                             : (view == kPositive ? UserSismogramZULPositive : UserSismogramZULNegative);
}

bool FormZUL::isViewOnChosenTab(int view) const {
    // The original view is tab 0 of the left control; the positive and negative views are tabs 0
    // and 1 of the right control.
    return view == kOriginal ? SSTabOriginal->currentIndex() == 0
                             : SSTabProcessed->currentIndex() == (view == kPositive ? 0 : 1);
}

void FormZUL::drawView(int view) {
    if (UserSismogram *v = viewAt(view)) {
        // Each draw is counted per view and clears the view's resize flag, so a later tab click
        // does not draw it again.
        v->draw();
        ++m_viewDraws[static_cast<size_t>(view)];
        m_viewsLeftByResize[static_cast<size_t>(view)] = false;
    }
}

void FormZUL::drawViewLeftByResize(int view) {
    // Draws only a view that a resize skipped because its tab was not chosen.
    if (m_viewsLeftByResize[static_cast<size_t>(view)])
        drawView(view);
}

void FormZUL::drawZoomOn(int view) {
    if (UserSismogram *v = viewAt(view)) {
        v->drawZoom();
        ++m_viewZoomDraws[static_cast<size_t>(view)];
    }
}

void FormZUL::picture_draw() {
    auto t = trace("picture_draw");
    // The analysis refills the reflected recordings whenever the working
    // samples change, so a drawing only draws.
    if (!UserSismogramOriginal)
        return;
    drawView(kOriginal);
    drawView(kPositive);
    drawView(kNegative);
}

void FormZUL::redrawAfterElaboration() {
    picture_draw();
    // updateFFT does nothing unless the FFT tab is current; otherwise SSTabOriginal_Click draws
    // the spectrum when that tab is chosen.
    updateFFT();
}

void FormZUL::reflectedView_menuClick(bool isOnPositive, int menuIndex, double graphicX, double graphicY,
                                      double pictureWidth, double pictureHeight) {
    auto t = trace("UserSismogramZUL_menuClick");
    if (menuIndex != 1)
        return;
    ClassFileOrvano &recording = isOnPositive ? m_analysis->positiveFile() : m_analysis->negativeFile();
    // getSample turns the click's graphic coordinates into a sample index within the reflected
    // recording. Dividing by its sample rate gives seconds: for example, sample 500 at 1000 sps is
    // 0.5 s.
    const int32_t sample =
        m_analysis->view().getSample(recording.NumeroCampioni(), static_cast<float>(graphicX),
                                     static_cast<float>(graphicY), pictureWidth, pictureHeight);
    const double time = static_cast<double>(sample) / recording.sps();
    // The pick starts with empty velocity text, on the side that was clicked, with that reflected
    // recording's time length.
    m_analysis->addNewPick(time, QString(), isOnPositive, recording.getTimeLen());
    // The Picks frame is brought up with focus in the time box.
    showFunctionFrame(fraPicks);
}

// ---- Picks ------------------------------------------------------------------------------------

void FormZUL::updatePicks(int row) {
    if (!picksGrid || !m_analysis)
        return;
    const std::vector<ClassZULPick> &picks = m_analysis->picks();
    const int n = static_cast<int>(picks.size());
    // Row 0 is the title row, so n picks need n+1 rows, and pick i-1 goes on row i.
    picksGrid->setNumberOfRows(static_cast<int16_t>(n + 1));
    for (int i = 1; i <= n; ++i) {
        const ClassZULPick &pick = picks[static_cast<size_t>(i - 1)];
        picksGrid->printOnCell(static_cast<int16_t>(i), 0, ZulAnalysis::pickTimeText(pick));
        picksGrid->printOnCell(static_cast<int16_t>(i), 1, pick.velocity());
    }
    // The requested row is clamped to 0..n: for example, row 7 with 5 picks highlights row 5, and
    // a negative row highlights the title row.
    picksGrid->hightlightRow(static_cast<int16_t>(std::clamp(row, 0, n)));
    picksGrid->showRow();
    // selectPicks then copies the grid's current row into the boxes, and the marks are laid again.
    selectPicks();
    updatePickGraphic();
}

void FormZUL::selectPicks() {
    if (!m_analysis || !grdPicks)
        return;
    const int row = grdPicks->row();
    const std::vector<ClassZULPick> &picks = m_analysis->picks();
    if (row > 0 && row <= static_cast<int>(picks.size())) {
        const ClassZULPick &pick = picks[static_cast<size_t>(row - 1)];
        txtTime->setText(ZulAnalysis::pickTimeText(pick));
        txtVelocity->setText(pick.velocity());
    } else {
        txtTime->clear();
        txtVelocity->clear();
    }
}

void FormZUL::updatePickGraphic() {
    if (!UserSismogramZULPositive || !m_analysis || !fileOrvanoOriginal)
        return;
    // Marks are laid again from the list: two picks may share a sample line,
    // so every mark laid before is taken away one by one.
    for (const QString &code : std::as_const(m_markCodes)) {
        UserSismogramZULPositive->removeFromCollectionGraphicObject(code);
        UserSismogramZULNegative->removeFromCollectionGraphicObject(code);
    }
    m_markCodes.clear();
    // Codes are recorded only on the positive pass; the removal loop above takes each recorded
    // code off both views.
    for (const bool positive : {true, false}) {
        UserSismogram *view = positive ? UserSismogramZULPositive : UserSismogramZULNegative;
        for (const ZulAnalysis::PickMark &mark : m_analysis->pickMarks(positive)) {
            // Each mark is a segment with both ends on mark.sampleLine, running from firstChannel
            // to lastChannel in the mark's width and colour.
            ModuleGraphicObject::addGraphicObjectToUsersismogram(
                view, 1, mark.firstChannel, mark.sampleLine, mark.lastChannel, mark.sampleLine,
                static_cast<int16_t>(mark.width), VbColor::toVb(mark.color), true, 0, 0, mark.code);
            view->drawGraphicObject(mark.code);
            if (positive)
                m_markCodes.push_back(mark.code);
        }
    }
}

void FormZUL::cmdAddPick_Click() {
    // The pick goes to the side whose tab is current (tab 0 positive, tab 1 negative). The box is
    // in milliseconds, so 250 becomes 0.25 s. The time length passed is the original recording's.
    const bool positive = SSTabProcessed->currentIndex() == 0;
    m_analysis->addNewPick(numberIn(txtTime) / 1000.0, txtVelocity->text(), positive,
                           fileOrvanoOriginal->getTimeLen());
}

void FormZUL::cmdModifyPick_Click() {
    const int row = grdPicks->row();
    // Nothing changes while the title row is current; the grid row is passed as is, so picks count
    // from 1.
    if (row > 0)
        m_analysis->modifyPick(row, numberIn(txtTime) / 1000.0, txtVelocity->text());
}

void FormZUL::cmdRemovePick_Click() {
    const int row = grdPicks->row();
    // Only the current pick row is passed; with the title row current, nothing is removed.
    if (row > 0)
        m_analysis->removePicks(row);
}

// ---- Velocity law ---------------------------------------------------------------------------------

void FormZUL::updateVelocityType(int type) {
    if (!m_analysis)
        return;
    m_analysis->setVelocityType(type);
    const QString label = ZulAnalysis::velocityTypeLabel(type, m_language);
    // An empty label from velocityTypeLabel leaves the previous caption in place.
    if (!label.isEmpty())
        lblVelocityType->setText(label);
}

void FormZUL::showVelocityLaw() {
    if (!m_analysis || !optConstant)
        return;
    const ZulAnalysis::VelocityLaw law = m_analysis->velocityLaw();
    // m_showingLaw keeps velocityBox_Changed from writing half-set boxes back into the law while
    // the three texts are filled.
    m_showingLaw = true;
    const std::array<QRadioButton *, 3> options{optConstant, optLinear, optByPick};
    for (size_t i = 0; i < options.size(); ++i) {
        // No option is selected for type 0: the buttons leave their group a moment.
        options[i]->setAutoExclusive(false);
        // Option i+1 is checked when law.type equals it: type 2 checks only Linear, and type 0
        // checks none.
        options[i]->setChecked(law.type == static_cast<int>(i) + 1);
        options[i]->setAutoExclusive(true);
    }
    txtConstant->setText(law.constant);
    txtMinimum->setText(law.minimum);
    txtMaximum->setText(law.maximum);
    m_showingLaw = false;
    const QString label = ZulAnalysis::velocityTypeLabel(law.type, m_language);
    if (!label.isEmpty())
        lblVelocityType->setText(label);
}

void FormZUL::velocityBox_Changed() {
    if (m_showingLaw || !m_analysis)
        return;
    // The current law is read first so that its type is kept. Only the three texts are replaced,
    // as typed, with no comma conversion.
    ZulAnalysis::VelocityLaw law = m_analysis->velocityLaw();
    law.constant = txtConstant->text();
    law.minimum = txtMinimum->text();
    law.maximum = txtMaximum->text();
    m_analysis->setVelocityLaw(law);
}

// ---- Spectrum ------------------------------------------------------------------------------

void FormZUL::SSTabOriginal_Click() {
    // Tab 1 is the spectrum. Returning to tab 0 redraws the original view only if a resize skipped
    // it.
    if (SSTabOriginal->currentIndex() == 1)
        updateFFT();
    else
        drawViewLeftByResize(kOriginal);
}

void FormZUL::SSTabProcessed_Click() {
    drawViewLeftByResize(SSTabProcessed->currentIndex() == 0 ? kPositive : kNegative);
}

void FormZUL::updateFFT() {
    if (!SSTabOriginal || SSTabOriginal->currentIndex() != 1 || !m_analysis)
        return;
    // isFFTToCompute tells m_fft whether to compute the spectrum again. The flag is then cleared,
    // so later visits pass false until it is set again.
    m_fft.update(m_analysis->workingFile(), m_analysis->isFFTToCompute(), pctFFT, pctFFTXLabel, pctFFTYLabel,
                 m_language);
    m_analysis->setFFTToCompute(false);
}

void FormZUL::pctFFT_MouseMove(double x, double y) {
    // The per-channel graphics made in initialize are handed over together with the status bar
    // built in Form_Load.
    ModuleGraphic2::FFTPictureMouseMove(x, y, m_language, m_fft.graphics, fftStatusBar);
}

// ---- The chain --------------------------------------------------------------------------------

void FormZUL::cmdApplyFilters_Click() {
    // All four numbers are read even when their filter is unchecked. The orders are converted to
    // integers with Vb::cint.
    m_analysis->applyFilters(chkPassaBasso->isChecked(), chkPassaAlto->isChecked(), ChkZeroPhase->isChecked(),
                             numberIn(TxtLPFilter), Vb::cint(numberIn(TxtLPOrder)), numberIn(TxtHPFilter),
                             Vb::cint(numberIn(TxtHPOrder)));
}

void FormZUL::cmdApplyIagc_Click() {
    m_analysis->applyIagc(numberIn(txtTimeWindow));
}

void FormZUL::historyOfFunction_numberOfFunctionsChanged(const QStringList &functions) {
    if (historyGrid) {
        // The rows are rebuilt from the whole list: the title row plus one per function, so three
        // functions give four rows.
        historyGrid->setNumberOfRows(static_cast<int16_t>(functions.size() + 1));
        for (int i = 1; i <= functions.size(); ++i)
            historyGrid->printOnCell(static_cast<int16_t>(i), 0, functions[i - 1]);
    }
}

void FormZUL::historyOfFunction_indexOfFunctionChanged(int indexOfFunction) {
    selectHistoricalFunction(indexOfFunction);
}

void FormZUL::selectHistoricalFunction(int row) {
    if (!historyGrid)
        return;
    // A negative row keeps grdHistory's current row highlighted.
    historyGrid->hightlightRow(static_cast<int16_t>(row < 0 ? grdHistory->row() : row));
    historyGrid->showRow();
}

// ---- Frames, keys, layout ---------------------------------------------------------------------------

void FormZUL::showFunctionFrame(QGroupBox *frame) {
    // No focus moves when showOnly returns false.
    if (!showOnly(frame, {FraProcess, fraIAGC, fraPicks, fraVelocity}))
        return;
    // Focus goes to the frame's first input; any frame other than the first three falls through to
    // txtConstant.
    QWidget *first = frame == FraProcess ? static_cast<QWidget *>(ChkZeroPhase)
                     : frame == fraIAGC  ? static_cast<QWidget *>(txtTimeWindow)
                     : frame == fraPicks ? static_cast<QWidget *>(txtTime)
                                         : static_cast<QWidget *>(txtConstant);
    first->setFocus();
}

bool FormZUL::Form_KeyPress(QKeyEvent *event) {
    const int key = event->key();
    // Return or Enter applies the visible filters or IAGC frame and returns false; every other key
    // goes to closeOnEscape.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (FraProcess->isVisible())
            cmdApplyFilters_Click();
        if (fraIAGC->isVisible())
            cmdApplyIagc_Click();
        return false;
    }
    return closeOnEscape(event);
}

void FormZUL::Form_Resize() {
    auto t = trace("Form_Resize");
    if (!controlsLayout || !m_client)
        return;
    // The layout is scaled to the client area's current size in twips.
    controlsLayout->resize2(ClassControls::twipsWidth(m_client), ClassControls::twipsHeight(m_client));
    // m_fft.toDraw asks for the spectrum to be drawn again at the new size: now if its tab is
    // current, otherwise on the next tab click.
    m_fft.toDraw = true;
    updateFFT();
    // The views shown are drawn again at their new size. A view on a tab not
    // chosen is drawn when its tab is, as the spectra are: drawn at every step
    // of a drag, it would cost as much as a shown one for a drawing nobody sees.
    for (int view : {kOriginal, kPositive, kNegative}) {
        if (isViewOnChosenTab(view))
            drawView(view);
        else
            m_viewsLeftByResize[static_cast<size_t>(view)] = true;
    }
    // The status bar's panels are refitted after the layout has moved it.
    fftStatusBar.resizePanelsOfStatusBar(sbrFFT);
}

// ---- Closing -----------------------------------------------------------------------------------------

bool FormZUL::Form_Unload() {
    // The save question, the list and the law are the analysis' own closing.
    return !m_analysis || m_analysis->queryClose();
}
