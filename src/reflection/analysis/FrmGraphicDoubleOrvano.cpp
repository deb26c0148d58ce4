/*
 * Shows a recorded section beside its processed copy and a stacked trace, with tabs for the
 * original, a velocity spectrum and an FFT, and forwards every setup to a ReflectionAnalysisModel.
 * initialize must run before Form_Load, which builds the controls, connects the model's signals
 * and creates the fixed overlay marks. Model signals drive the redraws: samplesChanged leads
 * through redrawAfterElaboration to stacking, the sections, the spectrum and the FFT. Both
 * sections share lGraphicOrvano2's zoom, group and amplitude settings, and stackedGraphic takes
 * the same zoom. Marks over the pictures live in m_overlays by name and index.
 */
#include "FrmGraphicDoubleOrvano.h"

#include "ChartDrawing.h"
#include "ClassControls.h"
#include "ClassFileOrvano.h"
#include "ClassGraphic.h"
#include "ClassLabels.h"
#include "ClassOrvanoGraphic.h"
#include "ClassStatusBar.h"
#include "DeconvolutionCommand.h"
#include "DialogService.h"
#include "FormDepth.h"
#include "KeyPreview.h"
#include "ModuleControls.h"
#include "ModuleElaborazioniFormeDOnda.h"
#include "ModuleError.h"
#include "ModuleGraphic2.h"
#include "ModuleStrings.h"
#include "ModuleVariable.h"
#include "NmoPickDrawing.h"
#include "PictureBox.h"
#include "SpectrumPlot.h"
#include "Vb.h"
#include "VelocitySpectrumViewModel.h"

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
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTransform>
#include <QVBoxLayout>

namespace {
// Each traced procedure is reported under this window's name; callers keep the returned object in
// a local t until they return.
const QString kObject = QStringLiteral("FrmGraphicDoubleOrvano");
auto trace(const char *procedure) {
    return ModuleError::Trace(kObject, QString::fromLatin1(procedure));
}

// The designed client area, in twips.
constexpr int kDesignWidth = 12330;
// Form_Load resizes the window to this design size, and registerLayout gives it to the layout as
// the reference the controls were placed in.
constexpr int kDesignHeight = 8085;

// Mute squares and segments, and the odd-indexed static-correction lines, use this colour.
const QColor kMuteColour(128, 128, 255);
const QColor kZoomColour(0, 128, 0);

// Reads a number box: "," becomes "." first, then the leading number.
double numberIn(QLineEdit *box) {
    // The box itself is rewritten, so the user sees the dot afterwards: "1,5" becomes "1.5" and
    // reads 1.5.
    if (box->text().contains(QLatin1Char(',')))
        box->setText(box->text().replace(QLatin1Char(','), QLatin1Char('.')));
    return Vb::val(box->text());
}

// Plain number text without its leading blank: 1500, 1500.5, .5.
QString plainText(double v) {
    return Vb::str(v).trimmed();
}

// Pick squares and moveout lines on the processed section use kNmoColour, the first-multiple lines
// kMultipleColour.
const QColor kNmoColour(255, 0, 0);
const QColor kMultipleColour(255, 128, 128);
} // namespace

// The constructor builds nothing; initialize and then Form_Load set the window up.
FrmGraphicDoubleOrvano::FrmGraphicDoubleOrvano(QWidget *parent)
    : ProcessingWindow(QStringLiteral("Elaboration"), parent) {}

FrmGraphicDoubleOrvano::~FrmGraphicDoubleOrvano() = default;

// ---- Set-up ------------------------------------------------------------------------------

void FrmGraphicDoubleOrvano::initialize(ClassFileOrvano *orvanoFile, ClassOrvanoGraphic *orvanoGraphic,
                                        int measureToShow, int language) {
    // Must precede Form_Load: it creates the model that Form_Load connects to and that every
    // handler calls.
    auto t = trace("initialize");
    m_language = language;
    originalFile = orvanoFile;
    lGraphicOrvano2 = orvanoGraphic;
    // numberOfChannels is fixed here and bounds every per-channel loop, such as the mute marks
    // 1..numberOfChannels.
    numberOfChannels = orvanoFile ? orvanoFile->numerocanali() : 0;
    m_model = std::make_unique<ReflectionAnalysisModel>(*orvanoFile, *orvanoGraphic, language);
    // stackedFile points into the model, so it is usable only while m_model holds that model.
    stackedFile = &m_model->stackedFile();
    stackedGraphic = std::make_unique<ClassOrvanoGraphic>();
    // Stacking runs before the stacked graphic's arrays are sized from the stacked file's channel
    // count.
    computeStacking();
    // The stacked graphic starts with the channel-range, clip and fill settings of the sections'
    // graphic.
    stackedGraphic->initializeGlobalParameters(true, true, orvanoGraphic->rangeByChannel(),
                                               orvanoGraphic->cutMode(), orvanoGraphic->blackArea());
    stackedGraphic->initArrays(stackedFile->numerocanali());
    m_measureToShow = measureToShow;
}

void FrmGraphicDoubleOrvano::Form_Load() {
    auto t = trace("Form_Load");
    // The controls are built before the resize and before any connection below refers to them.
    buildControls();
    adjustLoadedControls();
    resizeToDesign(kDesignWidth, kDesignHeight);
    // The model's signals drive the redraws, so the handlers connected here run on every change,
    // whichever control caused it.
    if (m_model) {
        connect(m_model.get(), &ReflectionAnalysisModel::samplesChanged, this,
                &FrmGraphicDoubleOrvano::redrawAfterElaboration);
        connect(m_model.get(), &ReflectionAnalysisModel::functionsChanged, this,
                &FrmGraphicDoubleOrvano::historyOfFunction_numberOfFunctionsChanged);
        connect(m_model.get(), &ReflectionAnalysisModel::currentStepChanged, this,
                &FrmGraphicDoubleOrvano::selectHistoricalFunction);
        connect(m_model.get(), &ReflectionAnalysisModel::nmosChanged, this,
                &FrmGraphicDoubleOrvano::updateNmoList);
        // A muting change redraws the marks with no previewed point.
        connect(m_model.get(), &ReflectionAnalysisModel::mutingChanged, this, [this] { drawMuting(0, 0); });
        connect(m_model.get(), &ReflectionAnalysisModel::startProcess, this,
                &FrmGraphicDoubleOrvano::showProgress);
        connect(m_model.get(), &ReflectionAnalysisModel::processing, this,
                [this](double v, double, double) { setProgress(v); });
        connect(m_model.get(), &ReflectionAnalysisModel::endProcess, this,
                &FrmGraphicDoubleOrvano::hideProgress);
        // The radio buttons follow the model whether the kind changed by a click, by the Q/A/S/D
        // keys or by cmdSetStaticCorrection.
        connect(m_model.get(), &ReflectionAnalysisModel::staticCorrectionChanged, this, [this] {
            const int k = m_model->staticCorrectionIndexOfPoint();
            optStaticCorrectionIndexOfPoint[static_cast<size_t>(k)]->setChecked(true);
        });
    }
    if (lGraphicOrvano2) {
        connect(lGraphicOrvano2, &ClassOrvanoGraphic::propertyChanged, this,
                &FrmGraphicDoubleOrvano::lGraphicOrvano2_propertyChanged);
        connect(lGraphicOrvano2, &ClassOrvanoGraphic::zoom, this,
                &FrmGraphicDoubleOrvano::lGraphicOrvano2_zoom);
        connect(lGraphicOrvano2, &ClassOrvanoGraphic::LineZoom, this,
                &FrmGraphicDoubleOrvano::lGraphicOrvano2_LineZoom);
        // When the graphic reports its per-channel arrays missing, they are sized again to the
        // channel count.
        connect(lGraphicOrvano2, &ClassOrvanoGraphic::numberOfArrayItemsMissing, this, [this] {
            if (originalFile)
                lGraphicOrvano2->initArrays(numberOfChannels);
        });
    }
    // One square and one segment per channel, indices 1..numberOfChannels; segment i joins channel
    // i to channel i+1, so drawMuting keeps the last one hidden.
    for (int i = 1; i <= numberOfChannels; ++i) {
        OverlayShape *mark = m_overlays.shape(QStringLiteral("shpMute"), i, pctSampleProcessed);
        mark->setFillColor(kMuteColour);
        mark->setBorderColor(kMuteColour);
        // A 5 × 5 square, placed by drawMuting at x − 2, y − 2 so that its centre sits on the
        // point.
        mark->setWidth(5);
        mark->setHeight(5);
        OverlayLine *segment = m_overlays.line(QStringLiteral("lneMuting"), i, pctSampleProcessed);
        segment->setBorderColor(kMuteColour);
        segment->setBorderWidth(2);
    }
    // drawStaticCorrection uses index side × 2 + s − 1, giving 0 and 1 to side 0 and 2 and 3 to
    // side 1; even indices, each side's first line, take the pink colour, odd ones the mute
    // colour.
    for (int i = 0; i < 4; ++i) {
        OverlayLine *line = m_overlays.line(QStringLiteral("lneStaticCorrection"), i, pctSampleProcessed);
        line->setBorderColor(i % 2 == 0 ? QColor(255, 128, 128) : kMuteColour);
        line->setBorderWidth(3);
    }
    // One zoom line per picture, each at index 0, where placeZoomLines finds it.
    const std::pair<const char *, PictureBox *> zoomLines[] = {{"lneZoomOriginal", pctSampleOriginal},
                                                               {"lneZoomProcessed", pctSampleProcessed},
                                                               {"lneZoomStacked", pctSampleStacking}};
    for (const auto &[name, picture] : zoomLines) {
        OverlayLine *line = m_overlays.line(QString::fromLatin1(name), 0, picture);
        line->setBorderColor(kZoomColour);
        line->setBorderWidth(2);
    }
    // Captions are translated first so that the fitting below measures the texts actually shown.
    setLanguage();
    // The platform's font is wider than the one the places were designed for;
    // the captions are fitted before the layout takes the places as reference.
    ModuleControls::fitCaptionsToWidth(this);
    // wireVelocitySpectrum adds the spectrum strips to the layout made here, so it must come after
    // registerLayout.
    registerLayout();
    wireVelocitySpectrum();
    updateMenuFlags();
    updateStaticCorrection();
    // Without a model the history grid keeps only its header row.
    historyOfFunction_numberOfFunctionsChanged(m_model ? m_model->storedFunctions() : QStringList());
    selectHistoricalFunction(0);
    new KeyPreview(this, [this](QKeyEvent *event) { return keyPressed(event); });
    controlsLoaded();
}

void FrmGraphicDoubleOrvano::buildControls() {
    using ModuleControls::placeInTwips;
    buildClientArea();
    // Makes a status bar with one panel per given text, in order.
    auto statusBar = [](QWidget *parent, const char *name, int l, int tp, int w, int h,
                        std::initializer_list<const char *> panels) {
        auto *s = named(placeInTwips(new StatusBarControl(parent), l, tp, w, h), name);
        for (const char *text : panels)
            s->setPanelText(s->addPanel(), QString::fromLatin1(text));
        return s;
    };

    // Positions and sizes are in twips, within the client area built by buildClientArea.
    SSTabView = named(placeInTwips(new QTabWidget(m_client), 90, 1080, 4470, 6900), "SSTabView");
    // The pages' controls are placed in the tab's own coordinates, less the bar.
    auto *original = new QWidget;
    auto *velocity = new QWidget;
    auto *fft = new QWidget;
    SSTabView->addTab(original, QStringLiteral("Original"));
    SSTabView->addTab(velocity, QStringLiteral("Velocity"));
    SSTabView->addTab(fft, QStringLiteral("FFT"));
    pctOriginalChannelLabel = picture(original, "pctOriginalChannelLabel", 990, 90, 3345, 285);
    pctOriginalCoordinateLabel = picture(original, "pctOriginalCoordinateLabel", 990, 405, 3345, 285);
    pctOriginalYLabel = picture(original, "pctOriginalYLabel", 90, 720, 870, 5370);
    pctSampleOriginal = picture(original, "pctSampleOriginal", 990, 720, 3345, 5370);
    sbrChannelOriginal = statusBar(original, "sbrChannelOriginal", 990, 6120, 3345, 300,
                                   {"Channel:", "Pick:", "Offset:", "Range:", "Peak:"});
    // pctVelocity must exist before buildVelocitySpectrumTab sets its cursor and mouse tracking.
    pctVelocity = picture(velocity, "pctVelocity", 990, 720, 3345, 5370);
    buildVelocitySpectrumTab(velocity);
    pctFFTXLabel = picture(fft, "pctFFTXLabel", 630, 360, 3705, 285);
    pctFFTYLabel = picture(fft, "pctFFTYLabel", 90, 720, 465, 5370);
    pctFFT = picture(fft, "pctFFT", 630, 720, 3705, 5370);
    sbrFFT = statusBar(fft, "sbrFFT", 630, 6120, 3705, 285, {"Channel:", "Frequency: ", "Module: "});

    fraProcessed =
        named(placeInTwips(new QGroupBox(QStringLiteral("Processed"), m_client), 6750, 1080, 5460, 6900),
              "fraProcessed");
    pctProcessedChannelLabel = picture(fraProcessed, "pctProcessedChannelLabel", 180, 450, 3345, 285);
    pctProcessedCoordinateLabel = picture(fraProcessed, "pctProcessedCoordinateLabel", 180, 765, 3345, 285);
    pctSampleProcessed = picture(fraProcessed, "pctSampleProcessed", 180, 1080, 3345, 5370);
    sbrChannelProcessed = statusBar(fraProcessed, "sbrChannelProcessed", 180, 6480, 3345, 300,
                                    {"Channel:", "Pick:", "Offset:", "Range:", "Peak:"});
    // Group-scroll arrows: shown by a pointer near a section's edge while a
    // channel group is set, hidden by every redraw.
    auto arrow = [](PictureBox *picture, const char *name, bool pointsRight) {
        // Each arrow is a hidden 32 × 32 child of its section's picture.
        auto *image = named(new ImageControl(ImageControl::arrowPicture(pointsRight), picture), name);
        image->resize(32, 32);
        image->hide();
        return image;
    };
    imgLeftOriginal = arrow(pctSampleOriginal, "imgLeftOriginal", false);
    imgRightOriginal = arrow(pctSampleOriginal, "imgRightOriginal", true);
    imgLeftProcessed = arrow(pctSampleProcessed, "imgLeftProcessed", false);
    imgRightProcessed = arrow(pctSampleProcessed, "imgRightProcessed", true);
    connect(pctFFT, &PictureBox::mouseMove, this, &FrmGraphicDoubleOrvano::pctFFT_MouseMove);
    // The arrows of both sections scroll the one shared graphic, so both sections move to the same
    // group.
    for (ImageControl *left : {imgLeftOriginal, imgLeftProcessed})
        connect(left, &ImageControl::clicked, this, [this] {
            if (lGraphicOrvano2)
                lGraphicOrvano2->scrollLeftGroup();
        });
    for (ImageControl *right : {imgRightOriginal, imgRightProcessed})
        connect(right, &ImageControl::clicked, this, [this] {
            if (lGraphicOrvano2)
                lGraphicOrvano2->scrollRightGroup();
        });
    // Each section's status bar gets its own readouts object, which showChannelReadouts fills as
    // the pointer moves.
    fftStatusBar = std::make_unique<ClassStatusBar>(
        ModuleGraphic2::getInitializedFFTStatusBar(sbrFFT, this, m_language));
    originalStatusBar = std::make_unique<ClassStatusBar>();
    ModuleGraphic2::initializeChannelReadouts(*originalStatusBar, sbrChannelOriginal, this,
                                              static_cast<int16_t>(m_language));
    processedStatusBar = std::make_unique<ClassStatusBar>();
    ModuleGraphic2::initializeChannelReadouts(*processedStatusBar, sbrChannelProcessed, this,
                                              static_cast<int16_t>(m_language));
    lblStacked =
        named(placeInTwips(new QLabel(QStringLiteral("Stacked"), fraProcessed), 3870, 585, 1500, 195),
              "lblStacked");
    // The label grows downward with the window, under the stacked trace's
    // picture: its caption keeps to the top, where the picture leaves it room.
    lblStacked->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pctSampleStacking = picture(fraProcessed, "pctSampleStacking", 3870, 1080, 1500, 5370);

    // Set buttons are 1410 twips wide, in two rows at top 90 and 585 of the client area.
    auto setButton = [this](const char *name, const char *caption, int l, int tp) {
        return button(m_client, name, caption, l, tp, 1410);
    };
    cmdSetFilters = setButton("cmdSetFilters", "&Filters", 2655, 90);
    cmdSetIagc = setButton("cmdSetIagc", "&IAGC", 4185, 90);
    cmdSetNMO = setButton("cmdSetNMO", "&NMO", 5715, 90);
    cmdSetMuting = setButton("cmdSetMuting", "&Muting", 7245, 90);
    cmdSetDetrending = setButton("cmdSetDetrending", "&Detrending", 2655, 585);
    cmdSetDeconvolution = setButton("cmdSetDeconvolution", "De&convolution", 4185, 585);
    cmdSetStaticCorrection = setButton("cmdSetStaticCorrection", "&Static correction", 5715, 585);
    // buildPickControls, run at the end of this method, enables it again and connects its click.
    cmdCalcDepth = button(m_client, "cmdCalcDepth", "Depth", 10440, 90, 1770);
    // The depth window comes with the velocity analysis.
    cmdCalcDepth->setEnabled(false);

    buildProgressBar(4680, 1080, 1950, 240);
    // One column; historyOfFunction_numberOfFunctionsChanged sets the rows, the first being the
    // header.
    grdHistory = named(placeInTwips(new QTableWidget(1, 1, m_client), 4680, 6300, 1950, 1680), "grdHistory");
    grdHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    grdHistory->verticalHeader()->hide();
    grdHistory->horizontalHeader()->hide();
    grdHistory->horizontalHeader()->setStretchLastSection(true);
    grdHistory->setFocusPolicy(Qt::NoFocus);

    // The frames and menus exist before the connections below and before registerLayout lists
    // them.
    buildFrames();
    buildMenus();

    // Each set button shows its own frame and hides the other setup frames.
    connect(cmdSetFilters, &QPushButton::clicked, this, [this] { showFunctionFrame(FraFilters); });
    connect(cmdSetIagc, &QPushButton::clicked, this, [this] { showFunctionFrame(fraIAGC); });
    connect(cmdSetNMO, &QPushButton::clicked, this, [this] { showFunctionFrame(fraNormalmoveout); });
    connect(cmdSetMuting, &QPushButton::clicked, this, [this] { showFunctionFrame(fraMuting); });
    connect(cmdSetDetrending, &QPushButton::clicked, this, [this] { showFunctionFrame(fraDetrending); });
    connect(cmdSetDeconvolution, &QPushButton::clicked, this,
            &FrmGraphicDoubleOrvano::cmdSetDeconvolution_Click);
    connect(cmdSetStaticCorrection, &QPushButton::clicked, this,
            &FrmGraphicDoubleOrvano::cmdSetStaticCorrection_Click);
    // Connected before buildPickControls adds its own currentChanged handler, so SSTabView_Click
    // runs first on each tab change.
    connect(SSTabView, &QTabWidget::currentChanged, this, &FrmGraphicDoubleOrvano::SSTabView_Click);
    connect(pctSampleOriginal, &PictureBox::mouseDown, this,
            &FrmGraphicDoubleOrvano::pctSampleOriginal_MouseDown);
    connect(pctSampleOriginal, &PictureBox::mouseMove, this,
            &FrmGraphicDoubleOrvano::pctSampleOriginal_MouseMove);
    connect(pctSampleProcessed, &PictureBox::mouseDown, this,
            &FrmGraphicDoubleOrvano::pctSampleProcessed_MouseDown);
    connect(pctSampleProcessed, &PictureBox::mouseMove, this,
            &FrmGraphicDoubleOrvano::pctSampleProcessed_MouseMove);
    connect(pctSampleStacking, &PictureBox::mouseDown, this,
            &FrmGraphicDoubleOrvano::pctSampleStacking_MouseDown);
    // Comes last because it uses the pictures, SSTabView and cmdCalcDepth created above.
    buildPickControls();
}

void FrmGraphicDoubleOrvano::buildFrames() {
    using ModuleControls::placeInTwips;
    // The narrow frames open in the middle column, at the static frame's top.
    constexpr int left = 4680, top = 1440, width = 1950;
    FraFilters = frame(m_client, "FraFilters", "Digital Filters setup", left, top, width, 3600);
    chkPassaBasso = check(FraFilters, "chkPassaBasso", "Low Pass", 90, 270);
    TxtLPFilter = box(FraFilters, "TxtLPFilter", 90, 585);
    label(FraFilters, "Label12", "Hz", 950, 615, 400);
    label(FraFilters, "Label2", "Filter Order", 90, 930);
    TxtLPOrder = box(FraFilters, "TxtLPOrder", 90, 1170);
    chkPassaAlto = check(FraFilters, "chkPassaAlto", "High Pass", 90, 1575);
    TxtHPFilter = box(FraFilters, "TxtHPFilter", 90, 1890);
    label(FraFilters, "Label3", "Hz", 950, 1920, 400);
    label(FraFilters, "Label4", "Filter Order", 90, 2235);
    TxtHPOrder = box(FraFilters, "TxtHPOrder", 90, 2475);
    ChkZeroPhase = check(FraFilters, "ChkZeroPhase", "Zero Phase Filter", 90, 2835);
    cmdApplyFilters = button(FraFilters, "cmdApplyFilters", "Apply", 960, 3150);

    fraIAGC = frame(m_client, "fraIAGC", "IAGC setup", left, top, width, 1500);
    fraIAGC->setToolTip(QStringLiteral("Instantaneous Automatic Gain Control"));
    label(fraIAGC, "Label14", "Time window (ms):", 90, 300);
    txtTimeWindow = box(fraIAGC, "txtTimeWindow", 90, 585);
    cmdApplyIagc = button(fraIAGC, "cmdApplyIagc", "Apply", 960, 1020);

    fraDetrending = frame(m_client, "fraDetrending", "Detrending setup", left, top, width, 1500);
    label(fraDetrending, "Label7", "Degree:", 90, 300);
    txtDetrendingDegree = box(fraDetrending, "txtDetrendingDegree", 90, 585);
    cmdApplyDetrending = button(fraDetrending, "cmdApplyDetrending", "Apply", 960, 1020);

    fraMuting = frame(m_client, "fraMuting", "Muting setup", left, top, width, 1100);
    cmdResetMute = button(fraMuting, "cmdResetMute", "Reset", 90, 360);
    cmdApplyMuting = button(fraMuting, "cmdApplyMuting", "Apply", 960, 360);

    fraNormalmoveout = frame(m_client, "fraNormalmoveout", "Normal move out setup", left, top, width, 4700);
    // The captions take the room a number of five digits leaves them: the
    // designed width cuts "Velocity (m/s):" in the platform's font.
    label(fraNormalmoveout, "Label5", "T0 (ms):", 90, 270, 1170);
    txtTime = box(fraNormalmoveout, "txtTime", 1260, 240, 600);
    label(fraNormalmoveout, "Label6", "Velocity (m/s):", 90, 630, 1170);
    txtVelocity = box(fraNormalmoveout, "txtVelocity", 1260, 600, 600);
    cmdAddNmo = button(fraNormalmoveout, "cmdAddNmo", "Add", 90, 990, 570);
    cmdModifyNmo = button(fraNormalmoveout, "cmdModifyNmo", "Modify", 675, 990, 570);
    cmdRemoveNmo = button(fraNormalmoveout, "cmdRemoveNmo", "Remove", 1260, 990, 600);
    cmdRecallNmos = button(fraNormalmoveout, "cmdRecallNmos", "Recall", 90, 1410, 850);
    cmdStoreNmos = button(fraNormalmoveout, "cmdStoreNmos", "Store", 1000, 1410, 850);
    // Starts empty; updateNmoList fills one row per pick, T0 in ms and velocity.
    grdNMO = named(placeInTwips(new QTableWidget(0, 2, fraNormalmoveout), 90, 1830, 1770, 2280), "grdNMO");
    grdNMO->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdNMO->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdNMO->verticalHeader()->hide();
    grdNMO->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    cmdApplyNmo = button(fraNormalmoveout, "cmdApplyNmo", "Apply", 960, 4200);

    // The static frame is wider and starts further left, over part of the tab view, at the same
    // top.
    FraStaticCorrection =
        frame(m_client, "FraStaticCorrection", "Static correction setup", 2790, top, 3840, 4770);
    // Each value row has its label across the frame and a box per side under it.
    label(FraStaticCorrection, "Label9", "Datum", 90, 270, 1800);
    txtDatum = box(FraStaticCorrection, "txtDatum", 1950, 240, 900, QStringLiteral("0"));
    label(FraStaticCorrection, "Label19", "Shot depth", 90, 600, 1800);
    txtShotDepth = box(FraStaticCorrection, "txtShotDepth", 1950, 570, 900, QStringLiteral("0"));
    // The letters in parentheses are the keys keyPressed maps to the same indices: Q 0, A 1, S 2,
    // D 3.
    const char *kinds[] = {"(Q) None", "(A) Direct first break", "(S) Cross-over distance",
                           "(D) Refracted first break"};
    for (int k = 0; k < 4; ++k) {
        // One row per kind, 270 twips apart from top 900.
        auto *o = placeInTwips(new QRadioButton(QString::fromUtf8(kinds[k]), FraStaticCorrection), 90,
                               900 + 270 * k, 3600, 270);
        o->setObjectName(QStringLiteral("optStaticCorrectionIndexOfPoint%1").arg(k));
        optStaticCorrectionIndexOfPoint[static_cast<size_t>(k)] = o;
        // The model's staticCorrectionChanged signal then checks the matching button.
        connect(o, &QRadioButton::clicked, this, [this, k] { m_model->setStaticCorrectionIndexOfPoint(k); });
    }
    label(FraStaticCorrection, "Label13", "Right", 90, 2010, 1700);
    label(FraStaticCorrection, "Label11", "Left", 1950, 2010, 1700);
    label(FraStaticCorrection, "Label1", "Direct velocity (m/s)", 90, 2250, 3600);
    label(FraStaticCorrection, "Label8", "First refraction velocity (m/s)", 90, 2820, 3600);
    label(FraStaticCorrection, "Label10", "Intercept time (ms)", 90, 3390, 3600);
    // Side 0 fills the column at left 90 under the "Right" caption, side 1 the column at 1950
    // under "Left".
    for (int side = 0; side < 2; ++side) {
        const int l = 90 + 1860 * side;
        auto sideBox = [&](const char *name, int tp) {
            auto *b = placeInTwips(new QLineEdit(FraStaticCorrection), l, tp, 1700, 300);
            // Names carry the side: txtDirect0, txtDirect1 and so on.
            b->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(side));
            return b;
        };
        txtDirect[static_cast<size_t>(side)] = sideBox("txtDirect", 2490);
        txtRefractor[static_cast<size_t>(side)] = sideBox("txtRefractor", 3060);
        txtIntercetTime[static_cast<size_t>(side)] = sideBox("txtIntercetTime", 3630);
        auto *c = placeInTwips(new QCheckBox(QStringLiteral("Set manually"), FraStaticCorrection), l, 3960,
                               1700, 285);
        c->setObjectName(QStringLiteral("chkManual%1").arg(side));
        chkManual[static_cast<size_t>(side)] = c;
        // chkManual_Click reads the box's state after the click has changed it.
        connect(c, &QCheckBox::clicked, this, [this, side] { chkManual_Click(side); });
    }
    cmdApplyStaticCorrection = button(FraStaticCorrection, "cmdApplyStaticCorrection", "Apply", 2850, 4290);

    connect(cmdApplyFilters, &QPushButton::clicked, this, &FrmGraphicDoubleOrvano::cmdApplyFilters_Click);
    connect(cmdApplyIagc, &QPushButton::clicked, this, &FrmGraphicDoubleOrvano::cmdApplyIagc_Click);
    connect(cmdApplyDetrending, &QPushButton::clicked, this,
            &FrmGraphicDoubleOrvano::cmdApplyDetrending_Click);
    connect(cmdApplyMuting, &QPushButton::clicked, this, [this] { m_model->applyMuting(); });
    // The marks are redrawn at once after the reset.
    connect(cmdResetMute, &QPushButton::clicked, this, [this] {
        m_model->resetMute();
        drawMuting(0, 0);
    });
    connect(cmdApplyNmo, &QPushButton::clicked, this, [this] { m_model->applyNmoCorrection(); });
    connect(cmdAddNmo, &QPushButton::clicked, this, &FrmGraphicDoubleOrvano::cmdAddNmo_Click);
    connect(cmdModifyNmo, &QPushButton::clicked, this, &FrmGraphicDoubleOrvano::cmdModifyNmo_Click);
    connect(cmdRemoveNmo, &QPushButton::clicked, this, &FrmGraphicDoubleOrvano::cmdRemoveNmo_Click);
    // Both signals refill the boxes, so a click on the row already current still replaces any
    // edited values.
    connect(grdNMO, &QTableWidget::cellClicked, this, [this] { selectNmo(); });
    connect(grdNMO, &QTableWidget::currentCellChanged, this, [this] { selectNmo(); });
    connect(cmdStoreNmos, &QPushButton::clicked, this, [this] { m_model->storeNmos(); });
    connect(cmdRecallNmos, &QPushButton::clicked, this, [this] { m_model->recallNmos(); });
    connect(cmdApplyStaticCorrection, &QPushButton::clicked, this,
            &FrmGraphicDoubleOrvano::cmdApplyStaticCorrection_Click);
}

void FrmGraphicDoubleOrvano::buildMenus() {
    buildChainMenus();
    mnuProcessed = named(mnuFile->addMenu(QStringLiteral("Processed")), "mnuProcessed");
    action(mnuProcessed, mnuSaveProcessed, "mnuSaveProcessed", "Save");
    mnuZoom = named(menuBar->addMenu(QStringLiteral("Amplitude &zoom")), "mnuZoom");
    action(mnuZoom, mnuDrawZoom, "mnuDrawZoom", "Trace maximum", QKeySequence(QStringLiteral("Ctrl+E")));
    action(mnuZoom, mnuDrawNormal, "mnuDrawNormal", "Global maximum", QKeySequence(QStringLiteral("Ctrl+D")));
    action(mnuZoom, mnuCutZoomPlus, "mnuCutZoomPlus", "Amplitudes zoom +",
           QKeySequence(QStringLiteral("Ctrl+R")));
    action(mnuZoom, mnuCutZoomMinus, "mnuCutZoomMinus", "Amplitudes zoom -",
           QKeySequence(QStringLiteral("Ctrl+F")));
    action(mnuZoom, mnuCutmode, "mnuCutmode", "Clip mode");
    action(mnuZoom, mnuBlackPositivo, "mnuBlackPositivo", "Wiggle with positive fill");
    action(mnuZoom, mnuBlackNegativo, "mnuBlackNegativo", "Wiggle with negative fill");
    action(mnuZoom, mnuAll, "mnuAll", "All channels", QKeySequence(QStringLiteral("Ctrl+A")));
    mnuMeasureToShow = named(mnuZoom->addMenu(QStringLiteral("Measure to show")), "mnuMeasureToShow");
    action(mnuMeasureToShow, mnuShowXCoordinate, "mnuShowXCoordinate", "Coordinate X");
    action(mnuMeasureToShow, mnuShowYCoordinate, "mnuShowYCoordinate", "Coordinate Y");
    action(mnuMeasureToShow, mnuShowZCoordinate, "mnuShowZCoordinate", "Coordinate Z");
    action(mnuMeasureToShow, mnuShowDistance, "mnuShowDistance", "Distance from shot");
    action(mnuZoom, mnuShowFirstMultiple, "mnuShowFirstMultiple", "Show multiple");
    action(mnuZoom, mnuHideFirstMultiple, "mnuHideFirstMultiple", "Hide multiple");
    mnuSetup = named(menuBar->addMenu(QStringLiteral("Setup")), "mnuSetup");
    action(mnuSetup, mnuSpectraSetup, "mnuSpectraSetup", "Velocity spectrum");
    // A popup, opened by a right click on a section, not part of the menu bar.
    mnuGraphic = named(new QMenu(this), "mnuGraphic");
    action(mnuGraphic, mnuZoomfromstart, "mnuZoomfromstart", "Time zoom from start to here");
    action(mnuGraphic, mnuRaggruppa, "mnuRaggruppa", "Group");
    action(mnuGraphic, mnuCanaleIngrandisci, "mnuCanaleIngrandisci", "Amplitude zoom +");
    action(mnuGraphic, mnuCanaleRiduci, "mnuCanaleRiduci", "Amplitude zoom -");
    // Checkable so that updateMenuFlags can show their state.
    for (QAction *a :
         {mnuCutmode, mnuBlackPositivo, mnuBlackNegativo, mnuDrawZoom, mnuDrawNormal, mnuAll,
          mnuShowXCoordinate, mnuShowYCoordinate, mnuShowZCoordinate, mnuShowDistance, mnuRaggruppa})
        a->setCheckable(true);
    // Menu shortcuts reach the window's own actions even with the bar hidden.
    addActions(menuBar->actions());

    connect(mnuNewFunctionsList, &QAction::triggered, this, [this] { m_model->newFunctionsList(); });
    connect(mnuOpenFunctionsList, &QAction::triggered, this, [this] { m_model->openFunctionsList(); });
    connect(mnuSaveFunctionsList, &QAction::triggered, this,
            &FrmGraphicDoubleOrvano::mnuSaveFunctionsList_Click);
    connect(mnuSaveProcessed, &QAction::triggered, this, [this] { m_model->saveProcessed(); });
    connect(mnuUndo, &QAction::triggered, this, &FrmGraphicDoubleOrvano::mnuUndo_Click);
    connect(mnuRedo, &QAction::triggered, this, &FrmGraphicDoubleOrvano::mnuRedo_Click);
    connect(mnuRevert, &QAction::triggered, this, [this] { m_model->initializeAppliedFunctions(); });
    // Every amplitude and clip action goes to the stacked graphic and to the sections' graphic, so
    // the stacked trace keeps the sections' display.
    auto both = [this](auto operation) {
        operation(*stackedGraphic);
        operation(*lGraphicOrvano2);
    };
    connect(mnuDrawZoom, &QAction::triggered, this,
            [=] { both([](ClassOrvanoGraphic &g) { g.setRangesByChannel(); }); });
    connect(mnuDrawNormal, &QAction::triggered, this,
            [=] { both([](ClassOrvanoGraphic &g) { g.setRangesByGlobal(); }); });
    connect(mnuCutZoomPlus, &QAction::triggered, this,
            [=] { both([](ClassOrvanoGraphic &g) { g.increaseCutZooms(); }); });
    connect(mnuCutZoomMinus, &QAction::triggered, this,
            [=] { both([](ClassOrvanoGraphic &g) { g.decreaseCutZooms(); }); });
    connect(mnuCutmode, &QAction::triggered, this,
            [=] { both([](ClassOrvanoGraphic &g) { g.changeCutMode(); }); });
    // 1 asks for the positive fill, −1 for the negative one.
    connect(mnuBlackPositivo, &QAction::triggered, this,
            [=] { both([](ClassOrvanoGraphic &g) { g.changeBlackArea(1); }); });
    connect(mnuBlackNegativo, &QAction::triggered, this,
            [=] { both([](ClassOrvanoGraphic &g) { g.changeBlackArea(-1); }); });
    // With a group set the menu returns to all channels; with all channels already shown only the
    // check marks refresh.
    connect(mnuAll, &QAction::triggered, this, [this] {
        if (!lGraphicOrvano2->doesDrawAllChannels())
            lGraphicOrvano2->resetGroup();
        updateMenuFlags();
    });
    // Measures 0 to 3 are X, Y, Z and distance from the shot, as in the menu texts.
    connect(mnuShowXCoordinate, &QAction::triggered, this, [this] { setMeasureToShow(0); });
    connect(mnuShowYCoordinate, &QAction::triggered, this, [this] { setMeasureToShow(1); });
    connect(mnuShowZCoordinate, &QAction::triggered, this, [this] { setMeasureToShow(2); });
    connect(mnuShowDistance, &QAction::triggered, this, [this] { setMeasureToShow(3); });
    // The flag decides which of the two entries shows and whether drawNmoOnSection draws the
    // first-multiple lines.
    connect(mnuShowFirstMultiple, &QAction::triggered, this, [this] {
        isFirstMultipleShown = true;
        updateMenuFlags();
        updateNmoGraphic();
    });
    connect(mnuHideFirstMultiple, &QAction::triggered, this, [this] {
        isFirstMultipleShown = false;
        updateMenuFlags();
        updateNmoGraphic();
    });
    // The popup point is in pctSampleOriginal's scale even when the menu opened on the processed
    // section, because that section's handler converts it.
    connect(mnuZoomfromstart, &QAction::triggered, this, [this] {
        setZoom(sampleUnder(pctSampleOriginal, originalFile->NumeroCampioni(), popupPointX, popupPointY));
    });
    // Toggles grouping: with all channels shown it sets the group of the channel under the popup
    // point, otherwise it returns to all channels.
    connect(mnuRaggruppa, &QAction::triggered, this, [this] {
        if (lGraphicOrvano2->doesDrawAllChannels())
            lGraphicOrvano2->setGroup(channelUnder(pctSampleOriginal, popupPointX, popupPointY));
        else
            lGraphicOrvano2->resetGroup();
    });
    connect(mnuCanaleIngrandisci, &QAction::triggered, this, [this] {
        lGraphicOrvano2->increaseCutZoom(channelUnder(pctSampleOriginal, popupPointX, popupPointY));
    });
    connect(mnuCanaleRiduci, &QAction::triggered, this, [this] {
        lGraphicOrvano2->decreaseCutZoom(channelUnder(pctSampleOriginal, popupPointX, popupPointY));
    });
}

void FrmGraphicDoubleOrvano::registerLayout() {
    // Form_Resize does nothing until this layout exists, then resizes through it with the client
    // size in twips.
    controlsLayout = std::make_unique<ClassControls>();
    ClassControls &c = *controlsLayout;
    c.setParentFormDimensions(kDesignWidth, kDesignHeight);
    for (QWidget *w : std::initializer_list<QWidget *>{
             FraFilters, fraIAGC, fraDetrending, fraMuting, fraNormalmoveout, FraStaticCorrection, prbProcess,
             cmdSetFilters, cmdSetIagc, cmdSetNMO, cmdSetMuting, cmdSetDetrending, cmdSetDeconvolution,
             cmdSetStaticCorrection})
        c.add2(w, 0.5, 0, 0, 0);
    for (QWidget *w : std::initializer_list<QWidget *>{SSTabView, pctVelocity, pctFFT, pctSampleOriginal,
                                                       pctSampleProcessed})
        c.add2(w, 0, 0.5, 0, 1);
    c.add2(fraProcessed, 0.5, 0.5, 0, 1);
    for (QWidget *w :
         std::initializer_list<QWidget *>{pctFFTXLabel, pctOriginalChannelLabel, pctOriginalCoordinateLabel,
                                          pctProcessedChannelLabel, pctProcessedCoordinateLabel})
        c.add2(w, 0, 0.5, 0, 0);
    for (QWidget *w : std::initializer_list<QWidget *>{pctFFTYLabel, pctOriginalYLabel})
        c.add2(w, 0, 0, 0, 1);
    for (QWidget *w : std::initializer_list<QWidget *>{sbrFFT, sbrChannelOriginal, sbrChannelProcessed})
        c.add2(w, 0, 0.5, 1, 0);
    for (QWidget *w : std::initializer_list<QWidget *>{grdHistory, pctSampleStacking, lblStacked})
        c.add2(w, 0.5, 0, 0, 1);
    c.add2(cmdCalcDepth, 1, 0, 0, 0);
}

void FrmGraphicDoubleOrvano::setLanguage() {
    // Language 1 selects the Italian texts; any other value keeps the English captions given when
    // the controls were built.
    const bool it = m_language == 1;
    setWindowTitle(ModuleStrings::getString3("Elaboration", "Elaborazioni", m_language));
    SSTabView->setTabText(0, ModuleStrings::getString3("Original", "Originale", m_language));
    SSTabView->setTabText(1, ModuleStrings::getString3("Velocity", "Velocità", m_language));
    SSTabView->setTabText(2, QStringLiteral("FFT"));
    grdNMO->setHorizontalHeaderLabels({ModuleStrings::getString3("Time 0", "T0", m_language),
                                       ModuleStrings::getString3("Velocity", "Vel", m_language)});
    // English captions were set when the controls were built, so only Italian needs the list
    // below.
    if (!it)
        return;
    setCaptions({
        {cmdSetFilters, "Filtri"},
        {cmdSetIagc, "IAGC"},
        {cmdSetNMO, "NMO"},
        {cmdSetMuting, "Muting"},
        {cmdSetDetrending, "Detrending"},
        {cmdSetDeconvolution, "Deconvoluzione"},
        {cmdSetStaticCorrection, "Correzione statica"},
        {cmdCalcDepth, "Converti in profondità"},
        {FraFilters, "Filtri digitali"},
        {fraIAGC, "IAGC"},
        {fraNormalmoveout, "Normal Move Out"},
        {fraMuting, "Muting"},
        {fraDetrending, "Detrending"},
        {FraStaticCorrection, "Correzione statica"},
        {fraProcessed, "Elaborato"},
        {lblStacked, "Stacked"},
        {cmdApplyFilters, "Applica"},
        {cmdApplyIagc, "Applica"},
        {cmdApplyNmo, "Applica"},
        {cmdApplyMuting, "Applica"},
        {cmdApplyDetrending, "Applica"},
        {cmdApplyStaticCorrection, "Applica"},
        {ChkZeroPhase, "Fase zero"},
        {chkPassaBasso, "Passa basso"},
        {chkPassaAlto, "Passa alto"},
        {cmdResetMute, "Azzera"},
        {cmdAddNmo, "Aggiungi"},
        {cmdModifyNmo, "Modifica"},
        {cmdRemoveNmo, "Elimina"},
        {cmdRecallNmos, "Carica"},
        {cmdStoreNmos, "Salva"},
        {chkManual[0], "Manuale"},
        {chkManual[1], "Manuale"},
        {optStaticCorrectionIndexOfPoint[0], "(Q) Nessuno"},
        {optStaticCorrectionIndexOfPoint[1], "(A) Primo punto della diretta"},
        {optStaticCorrectionIndexOfPoint[2], "(S) Punto di sorpasso"},
        {optStaticCorrectionIndexOfPoint[3], "(D) Secondo punto di rifrazione"},
        {findChild<QLabel *>(QStringLiteral("Label2")), "Ordine del filtro"},
        {findChild<QLabel *>(QStringLiteral("Label4")), "Ordine del filtro"},
        {findChild<QLabel *>(QStringLiteral("Label14")), "Lunghezza finestra (ms):"},
        {findChild<QLabel *>(QStringLiteral("Label7")), "Grado:"},
        {findChild<QLabel *>(QStringLiteral("Label6")), "Velocità (m/s):"},
        {findChild<QLabel *>(QStringLiteral("Label19")), "Profondità scoppio"},
        {findChild<QLabel *>(QStringLiteral("Label13")), "Destra"},
        {findChild<QLabel *>(QStringLiteral("Label11")), "Sinistra"},
        {findChild<QLabel *>(QStringLiteral("Label1")), "Velocità diretta (m/s)"},
        {findChild<QLabel *>(QStringLiteral("Label8")), "Velocità prima rifrazione (m/s)"},
        {findChild<QLabel *>(QStringLiteral("Label10")), "Tempo intercetto (ms)"},
    });
    setChainMenusLanguage(m_language);
    const std::pair<QMenu *, const char *> menus[] = {{mnuZoom, "Vista"},
                                                      {mnuSetup, "Impostazioni"},
                                                      {mnuProcessed, "Elaborato"},
                                                      {mnuMeasureToShow, "Misura da visualizzare"}};
    for (const auto &[menu, text] : menus)
        menu->setTitle(QString::fromUtf8(text));
    setActionTexts({
        {mnuSaveProcessed, "Salva"},
        {mnuDrawZoom, "Massimo su canale"},
        {mnuDrawNormal, "Massimo su globale"},
        {mnuCutZoomPlus, "Amplifica ampiezze"},
        {mnuCutZoomMinus, "Attenua ampiezze"},
        {mnuCutmode, "Modalità clip"},
        {mnuBlackPositivo, "Semionda nera +"},
        {mnuBlackNegativo, "Semionda nera -"},
        {mnuAll, "Tutti i canali"},
        {mnuShowXCoordinate, "Coordinata X"},
        {mnuShowYCoordinate, "Coordinata Y"},
        {mnuShowZCoordinate, "Coordinata Z"},
        {mnuShowDistance, "Distanza dalla battuta"},
        {mnuShowFirstMultiple, "Mostra le prime multiple"},
        {mnuHideFirstMultiple, "Nascondi multiple"},
        {mnuSpectraSetup, "Impostazione spettro di velocità"},
        {mnuZoomfromstart, "Zoom da <t0> a qui"},
        {mnuRaggruppa, "Raggruppa"},
        {mnuCanaleIngrandisci, "Amplifica ampiezza"},
        {mnuCanaleRiduci, "Attenua ampiezza"},
        {mnuPickVelocity, "Seleziona la velocità"},
        {mnuStackedZoomTo, "Zoom da <t0> a qui"},
        {mnuStackedSave, "Salva"},
    });
}

void FrmGraphicDoubleOrvano::updateMenuFlags() {
    // Returns quietly until both the graphic and the menus exist.
    if (!lGraphicOrvano2 || !mnuCutmode)
        return;
    ModuleGraphic2::updateMenuFlags(lGraphicOrvano2, numberOfChannels, mnuCutmode, mnuBlackPositivo,
                                    mnuBlackNegativo, mnuDrawNormal, mnuDrawZoom, mnuAll, mnuShowXCoordinate,
                                    mnuShowYCoordinate, mnuShowZCoordinate, mnuShowDistance,
                                    static_cast<int16_t>(m_measureToShow));
    // Exactly one of the two multiple entries is visible.
    mnuShowFirstMultiple->setVisible(!isFirstMultipleShown);
    mnuHideFirstMultiple->setVisible(isFirstMultipleShown);
}

void FrmGraphicDoubleOrvano::setMeasureToShow(int measure) {
    // Choosing the measure already shown redraws nothing.
    if (measure == m_measureToShow)
        return;
    m_measureToShow = measure;
    drawLabels();
    updateMenuFlags();
}

// ---- Layout and drawing ---------------------------------------------------------------------

void FrmGraphicDoubleOrvano::Form_Resize() {
    auto t = trace("Form_Resize");
    // Resize events that arrive before Form_Load has built the client area and the layout are
    // ignored.
    if (!controlsLayout || !m_client)
        return;
    controlsLayout->resize2(ClassControls::twipsWidth(m_client), ClassControls::twipsHeight(m_client));
    // Each bar shares its new width among its panels. A panel shows its label
    // only when label and value fit, and shortens a value too long for it: the
    // sections' readouts are fitted again to their new widths.
    ClassStatusBar().resizePanelsOfStatusBar(sbrFFT);
    for (StatusBarControl *bar : {sbrChannelOriginal, sbrChannelProcessed})
        ClassStatusBar().resizePanelsOfStatusBar(bar);
    for (ClassStatusBar *bar : {originalStatusBar.get(), processedStatusBar.get()})
        if (bar)
            bar->showReadouts();
    // Forces the FFT to redraw at the new size; updateFFT acts only while the FFT tab is current.
    m_fft.toDraw = true;
    updateFFT();
    picture_draw();
    if (m_spectrumView)
        m_spectrumView->redraw();
}

void FrmGraphicDoubleOrvano::computeStacking() {
    if (!originalFile || !stackedFile)
        return;
    m_model->computeStacking();
}

void FrmGraphicDoubleOrvano::picture_draw() {
    auto t = trace("picture_draw");
    if (!originalFile || !pctSampleOriginal || !m_model)
        return;
    ClassFileOrvano &processed = m_model->processedFile();
    // The processed file's references are computed again before its ranges are set and it is
    // drawn.
    processed.calcola_riferimenti();
    // A redraw may change the group: the arrows come back with the pointer.
    hideArrows();
    ModuleGraphic2::setRange(originalFile, lGraphicOrvano2, &processed);
    // Snapshot of what the original section is drawn from: file, picture size and the graphic's
    // state.
    OriginalDrawing drawing{originalFile, pctSampleOriginal->scaleWidth(), pctSampleOriginal->scaleHeight(),
                            lGraphicOrvano2->drawingState()};
    // The labels follow the time window and the channels shown, not the ranges.
    bool sameView = false;
    // Only a redraw from redrawAfterElaboration, on an unchanged file and picture size, can keep
    // the view; the states are then compared with their ranges made equal.
    if (m_onlyProcessedChanged && m_originalDrawing && m_originalDrawing->file == drawing.file &&
        m_originalDrawing->width == drawing.width && m_originalDrawing->height == drawing.height) {
        ClassOrvanoGraphic::DrawingState before = m_originalDrawing->state;
        before.ranges = drawing.state.ranges;
        sameView = before == drawing.state;
    }
    // The original section is redrawn unless both the view and its ranges are unchanged: after an
    // elaboration with the same zoom and ranges only the processed and stacked pictures are drawn
    // again.
    if (!sameView || m_originalDrawing->state.ranges != drawing.state.ranges)
        ModuleGraphic2::drawWaveform2(originalFile, lGraphicOrvano2, pctSampleOriginal);
    ModuleGraphic2::drawWaveform2(&processed, lGraphicOrvano2, pctSampleProcessed);
    ModuleGraphic2::setRange(stackedFile, stackedGraphic.get());
    ModuleGraphic2::drawWaveform2(stackedFile, stackedGraphic.get(), pctSampleStacking);
    // Time, channel and coordinate labels change only with the view.
    if (!sameView)
        drawLabels();
    // Kept for the next redraw's comparison.
    m_originalDrawing = std::move(drawing);
    // Overlays are placed after the sections are drawn, from the same graphic state.
    placeZoomLines();
    drawMuting(0, 0);
    if (m_spectrumView)
        m_spectrumView->hideCursor();
    drawStaticCorrection(m_model->staticCorrectionPoints());
    updateNmoGraphic();
}

void FrmGraphicDoubleOrvano::drawLabels() {
    if (!originalFile || !pctOriginalYLabel)
        return;
    const int32_t n = originalFile->NumeroCampioni();
    const double length = originalFile->getTimeLen();
    // Times of the first and last sample of the current zoom.
    const double first = originalFile->getSampleTime(lGraphicOrvano2->getFirstSample());
    const double last = originalFile->getSampleTime(lGraphicOrvano2->getLastSample(n));
    ModuleGraphic2::drawLabelsOfTime(pctOriginalYLabel, length, first, last,
                                     static_cast<int16_t>(m_language));
    // The channel span shown, used for both sections' labels since they share the graphic.
    const double firstChannel = lGraphicOrvano2->getFirstChannel();
    const double lastChannel = lGraphicOrvano2->getLastChannel(numberOfChannels);
    for (PictureBox *p : {pctOriginalChannelLabel, pctProcessedChannelLabel})
        ModuleGraphic2::drawLabelsOfChannels(p, numberOfChannels, firstChannel, lastChannel,
                                             static_cast<int16_t>(m_language));
    for (PictureBox *p : {pctOriginalCoordinateLabel, pctProcessedCoordinateLabel}) {
        ClassLabels labels;
        labels.initialize(p, true);
        for (int c = 1; c <= numberOfChannels; ++c)
            labels.addOnPicturebox(c,
                                   ModuleGraphic2::getCaptionOfCoordinateLabel(
                                       originalFile, c, static_cast<int16_t>(m_measureToShow)),
                                   true, false, false, true, false, false);
        labels.setGraphicScale(0, p->scaleWidth());
        // The range is widened by half a channel at each end: channels 1..4 give 0.5..4.5.
        labels.setValueScale(firstChannel - 0.5, lastChannel + 0.5);
        labels.drawOnPicturebox(false);
    }
}

void FrmGraphicDoubleOrvano::placeZoomLines() {
    if (!originalFile)
        return;
    const int32_t n = originalFile->NumeroCampioni();
    // Both sections use the shared graphic and the original file's sample count; the stacked
    // picture uses its own graphic and count.
    for (auto [name, picture] :
         {std::pair{"lneZoomOriginal", pctSampleOriginal}, std::pair{"lneZoomProcessed", pctSampleProcessed}})
        ModuleGraphic2::placeLineZoom2(m_overlays.findLine(QString::fromLatin1(name)), lGraphicOrvano2, n,
                                       picture->scaleWidth(), picture->scaleHeight());
    ModuleGraphic2::placeLineZoom2(m_overlays.findLine(QStringLiteral("lneZoomStacked")),
                                   stackedGraphic.get(), stackedFile->NumeroCampioni(),
                                   pctSampleStacking->scaleWidth(), pctSampleStacking->scaleHeight());
}

void FrmGraphicDoubleOrvano::drawMuting(int channel, int32_t sample) {
    if (!m_model || !pctSampleProcessed)
        return;
    const int n = numberOfChannels;
    const int32_t samples = m_model->numberOfSamples();
    // A copy: a previewed sample goes only into it, so the stored muting is not changed by a
    // preview.
    std::vector<int32_t> w = m_model->mutingSamples();
    // Channel 0, or any channel outside 1..n, previews nothing.
    if (channel >= 1 && channel <= n)
        w[static_cast<size_t>(channel)] = sample;
    // Segments follow the line computed through the points; squares mark only stored points.
    w = ReflectionAnalysisModel::computeMuting(w, samples);
    const double sw = pctSampleProcessed->scaleWidth(), sh = pctSampleProcessed->scaleHeight();
    const auto &stored = m_model->mutingSamples();
    for (int i = 1; i <= n; ++i) {
        double x = 0, y = 0;
        // A square shows for a stored sample above 0 whose point the graphic can place; a
        // previewed point gets no square.
        const bool shown = stored[static_cast<size_t>(i)] > 0 &&
                           lGraphicOrvano2->getPointFromChannelAndSample(i, stored[static_cast<size_t>(i)], n,
                                                                         samples, sw, sh, x, y);
        ModuleGraphic2::placeShape(m_overlays.findShape(QStringLiteral("shpMute"), i), shown, x - 2, y - 2);
    }
    for (int i = 1; i <= n; ++i) {
        OverlayLine *segment = m_overlays.findLine(QStringLiteral("lneMuting"), i);
        // The last channel has no neighbour, so its segment is hidden.
        if (i == n) {
            ModuleGraphic2::placeLine(segment, false, 0, 0, 0, 0);
            continue;
        }
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        const bool a = lGraphicOrvano2->getPointFromChannelAndSample(i, w[static_cast<size_t>(i)], n, samples,
                                                                     sw, sh, x1, y1);
        const bool b = lGraphicOrvano2->getPointFromChannelAndSample(i + 1, w[static_cast<size_t>(i + 1)], n,
                                                                     samples, sw, sh, x2, y2);
        // A segment is drawn when either of its ends can be placed.
        ModuleGraphic2::placeLine(segment, a || b, x1, y1, x2, y2);
    }
}

void FrmGraphicDoubleOrvano::drawStaticCorrection(const ReflectionAnalysisModel::StaticPoints &points) {
    if (!m_model || !pctSampleProcessed)
        return;
    const int32_t samples = m_model->numberOfSamples();
    const double sw = pctSampleProcessed->scaleWidth(), sh = pctSampleProcessed->scaleHeight();
    for (int side = 0; side < 2; ++side) {
        // A side set manually shows no lines.
        bool visible = !m_model->isStaticCorrectionManual(side);
        const auto &p = points[static_cast<size_t>(side)];
        // Line s of a side joins its points s and s + 1, so points 1..3 give two lines.
        for (int s = 1; s <= 2; ++s) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            bool shown = false;
            if (p[static_cast<size_t>(s)].channel > 0) {
                const bool a = lGraphicOrvano2->getPointFromChannelAndSample(
                    p[static_cast<size_t>(s)].channel, p[static_cast<size_t>(s)].sample, numberOfChannels,
                    samples, sw, sh, x1, y1);
                const bool b =
                    p[static_cast<size_t>(s + 1)].channel > 0 &&
                    lGraphicOrvano2->getPointFromChannelAndSample(p[static_cast<size_t>(s + 1)].channel,
                                                                  p[static_cast<size_t>(s + 1)].sample,
                                                                  numberOfChannels, samples, sw, sh, x2, y2);
                shown = a && b;
            } else {
                visible = false;
            }
            // Indices 0 and 1 for side 0, 2 and 3 for side 1, as created in Form_Load.
            ModuleGraphic2::placeLine(
                m_overlays.findLine(QStringLiteral("lneStaticCorrection"), side * 2 + s - 1),
                visible && shown, x1, y1, x2, y2);
        }
    }
}

void FrmGraphicDoubleOrvano::updateStaticCorrection() {
    if (!m_model || !txtDirect[0])
        return;
    // Sides at or beyond the model's count are hidden; with one side, side 1's boxes and check box
    // disappear.
    const int sides = m_model->numberOfStaticSides();
    for (int i = 0; i < 2; ++i) {
        const auto s = static_cast<size_t>(i);
        if (i >= sides) {
            for (QWidget *w : std::initializer_list<QWidget *>{txtDirect[s], txtRefractor[s],
                                                               txtIntercetTime[s], chkManual[s]})
                w->hide();
            continue;
        }
        // Boxes are enabled only for a manual side, which keeps the typed text; any other side is
        // refilled from the model.
        const bool manual = m_model->isStaticCorrectionManual(i);
        for (QLineEdit *b : {txtDirect[s], txtRefractor[s], txtIntercetTime[s]})
            b->setEnabled(manual);
        chkManual[s]->setChecked(manual);
        if (manual)
            continue;
        const auto values = m_model->staticCorrectionValues(i);
        txtDirect[s]->setText(values[0]);
        txtRefractor[s]->setText(values[1]);
        txtIntercetTime[s]->setText(values[2]);
    }
}

void FrmGraphicDoubleOrvano::redrawAfterElaboration() {
    computeStacking();
    // The flag lives only for this redraw, letting picture_draw skip the original section; other
    // callers always redraw it.
    m_onlyProcessedChanged = true;
    picture_draw();
    m_onlyProcessedChanged = false;
    // The spectrum and then the FFT follow the new samples.
    if (m_spectrumView)
        m_spectrumView->updateVelocitySpectra(false);
    updateFFT();
}

void FrmGraphicDoubleOrvano::updateFFT() {
    if (!SSTabView || SSTabView->currentIndex() != 2 || !m_model)
        return;
    // The model's compute flag is cleared after the update, so later updates are told not to
    // compute until the model sets it again.
    m_fft.update(m_model->processedFile(), m_model->isFFTToCompute(), pctFFT, pctFFTXLabel, pctFFTYLabel,
                 m_language);
    m_model->setFFTToCompute(false);
}

void FrmGraphicDoubleOrvano::pctFFT_MouseMove(int, int, double x, double y) {
    if (fftStatusBar)
        ModuleGraphic2::FFTPictureMouseMove(x, y, m_language, m_fft.graphics, *fftStatusBar);
}

void FrmGraphicDoubleOrvano::hideArrows() {
    for (ImageControl *image : {imgLeftOriginal, imgRightOriginal, imgLeftProcessed, imgRightProcessed})
        if (image)
            image->hide();
}

void FrmGraphicDoubleOrvano::setZoom(int32_t sample) {
    // Zero and then the sample, as two left clicks would give, so the zoom runs from the first
    // sample to this one; the stacked graphic takes the same window.
    stackedGraphic->setZoom(0);
    stackedGraphic->setZoom(sample);
    lGraphicOrvano2->setZoom(0);
    lGraphicOrvano2->setZoom(sample);
}

// ---- Events ---------------------------------------------------------------------------------

int32_t FrmGraphicDoubleOrvano::sampleUnder(const PictureBox *picture, int32_t numberOfSamples, double x,
                                            double y) const {
    // Uses the sections' graphic, so it serves the original and processed pictures only.
    return lGraphicOrvano2->getSample(numberOfSamples, static_cast<float>(x), static_cast<float>(y),
                                      picture->scaleWidth(), picture->scaleHeight());
}

int FrmGraphicDoubleOrvano::channelUnder(const PictureBox *picture, double x, double y) const {
    const int c = lGraphicOrvano2->getChannel(numberOfChannels, static_cast<float>(x), static_cast<float>(y),
                                              picture->scaleWidth(), picture->scaleHeight());
    // The top pixel row can give the channel after the last one.
    return std::clamp(c, 1, std::max(numberOfChannels, 1));
}

void FrmGraphicDoubleOrvano::pctSampleOriginal_MouseDown(int button, int, double x, double y) {
    if (!originalFile)
        return;
    if (button == Qt::LeftButton) {
        // The sample under the pointer goes to setZoom on both graphics.
        const int32_t sample = sampleUnder(pctSampleOriginal, originalFile->NumeroCampioni(), x, y);
        stackedGraphic->setZoom(sample);
        lGraphicOrvano2->setZoom(sample);
    } else if (button == Qt::RightButton) {
        // The point is kept for the popup actions, which read it after the menu closes.
        popupPointX = x;
        popupPointY = y;
        // The popup's zoom and group entries are set for the graphic's current state.
        ModuleGraphic2::setPopupMenuFlags(lGraphicOrvano2, mnuZoomfromstart, mnuRaggruppa);
        mnuGraphic->popup(pctSampleOriginal->mapToGlobal(QPoint(static_cast<int>(x), static_cast<int>(y))));
    }
}

void FrmGraphicDoubleOrvano::pctSampleOriginal_MouseMove(int, int, double x, double y) {
    ModuleGraphic2::samplePictureMousemove(pctSampleOriginal, x, y, lGraphicOrvano2, originalFile,
                                           static_cast<int16_t>(m_language), nullptr, imgLeftOriginal,
                                           imgRightOriginal, nullptr, nullptr);
    showChannelReadouts(pctSampleOriginal, originalFile, originalStatusBar.get(), x, y);
}

void FrmGraphicDoubleOrvano::showChannelReadouts(const PictureBox *picture, const ClassFileOrvano *file,
                                                 ClassStatusBar *bar, double x, double y) {
    if (!picture || !file || !bar || !lGraphicOrvano2)
        return;
    if (!(x > 0 && x < picture->scaleWidth() && y > 0 && y < picture->scaleHeight()))
        return;
    ModuleGraphic2::writeChannelReadouts(*bar, file, lGraphicOrvano2, channelUnder(picture, x, y),
                                         static_cast<int16_t>(m_language));
}

void FrmGraphicDoubleOrvano::pctSampleProcessed_MouseDown(int button, int shift, double x, double y) {
    if (!m_model)
        return;
    if (button == Qt::LeftButton) {
        const int32_t sample = sampleUnder(pctSampleProcessed, m_model->numberOfSamples(), x, y);
        // Bit 1 of shift is Shift: a shift-click picks a muting or static point instead of
        // zooming.
        if (shift & 1) {
            processedShiftClick(channelUnder(pctSampleProcessed, x, y), sample);
        } else {
            stackedGraphic->setZoom(sample);
            lGraphicOrvano2->setZoom(sample);
        }
    } else if (button == Qt::RightButton) {
        // The popup actions compute on pctSampleOriginal, so the point is rescaled to it: with
        // widths 3000 and 2000, x = 1000 becomes 1500; the max guards a zero width.
        popupPointX = x * pctSampleOriginal->scaleWidth() / std::max(1.0, pctSampleProcessed->scaleWidth());
        popupPointY = y * pctSampleOriginal->scaleHeight() / std::max(1.0, pctSampleProcessed->scaleHeight());
        ModuleGraphic2::setPopupMenuFlags(lGraphicOrvano2, mnuZoomfromstart, mnuRaggruppa);
        mnuGraphic->popup(pctSampleProcessed->mapToGlobal(QPoint(static_cast<int>(x), static_cast<int>(y))));
    }
}

void FrmGraphicDoubleOrvano::pctSampleProcessed_MouseMove(int, int shift, double x, double y) {
    if (!m_model)
        return;
    ModuleGraphic2::samplePictureMousemove(pctSampleProcessed, x, y, lGraphicOrvano2,
                                           &m_model->processedFile(), static_cast<int16_t>(m_language),
                                           nullptr, imgLeftProcessed, imgRightProcessed, nullptr, nullptr);
    showChannelReadouts(pctSampleProcessed, &m_model->processedFile(), processedStatusBar.get(), x, y);
    // The previews run only strictly inside the picture.
    if (!(x > 0 && x < pctSampleProcessed->scaleWidth() && y > 0 && y < pctSampleProcessed->scaleHeight()))
        return;
    processedPointerMoved(channelUnder(pctSampleProcessed, x, y),
                          sampleUnder(pctSampleProcessed, m_model->numberOfSamples(), x, y), shift);
}

void FrmGraphicDoubleOrvano::processedShiftClick(int channel, int32_t sample) {
    // Acts on whichever setup frame is shown; with neither shown a shift-click does nothing.
    if (fraMuting->isVisible()) {
        m_model->setMutingSample(channel, sample);
        drawMuting(0, 0);
    }
    // The static marks and boxes are redrawn only when the model accepted the pick.
    if (FraStaticCorrection->isVisible() && m_model->pickStaticCorrectionPoint(channel, sample)) {
        drawStaticCorrection(m_model->staticCorrectionPoints());
        updateStaticCorrection();
    }
}

void FrmGraphicDoubleOrvano::processedPointerMoved(int channel, int32_t sample, int shift) {
    // With Shift held the mute line is previewed through the pointer; without it the stored line
    // is drawn again.
    if (fraMuting->isVisible()) {
        if (shift & 1)
            drawMuting(channel, sample);
        else
            drawMuting(0, 0);
    }
    if (FraStaticCorrection->isVisible()) {
        // The pointer becomes a candidate point on a copy, which is drawn but not stored.
        ReflectionAnalysisModel::StaticPoints copy = m_model->staticCorrectionPoints();
        m_model->setStaticCorrectionPoint(copy, channel, sample);
        drawStaticCorrection(copy);
    }
}

void FrmGraphicDoubleOrvano::pctSampleStacking_MouseDown(int button, int, double x, double y) {
    if (!stackedFile || !stackedGraphic)
        return;
    if (button == Qt::RightButton) {
        popupPointX = x;
        popupPointY = y;
        // The stacked popup has no group entry, hence the null.
        ModuleGraphic2::setPopupMenuFlags(stackedGraphic.get(), mnuStackedZoomTo, nullptr);
        mnuGraphicStacked->popup(
            pctSampleStacking->mapToGlobal(QPoint(static_cast<int>(x), static_cast<int>(y))));
        return;
    }
    if (button != Qt::LeftButton)
        return;
    // The sample comes from the stacked graphic and then zooms both graphics.
    const int32_t sample =
        stackedGraphic->getSample(stackedFile->NumeroCampioni(), static_cast<float>(x), static_cast<float>(y),
                                  pctSampleStacking->scaleWidth(), pctSampleStacking->scaleHeight());
    stackedGraphic->setZoom(sample);
    lGraphicOrvano2->setZoom(sample);
}

void FrmGraphicDoubleOrvano::SSTabView_Click(int index) {
    // When the spectrum refuses the tab, the previous tab is restored with signals blocked, so
    // this handler does not run again.
    if (m_spectrumView && !m_spectrumView->tabChanged(index)) {
        // The spectrum cannot be computed: back to the tab the user left.
        const QSignalBlocker block(SSTabView);
        SSTabView->setCurrentIndex(m_spectrumView->currentTab());
        return;
    }
    // The FFT is brought up to date on entering its tab.
    if (index == 2)
        updateFFT();
}

void FrmGraphicDoubleOrvano::lGraphicOrvano2_propertyChanged(bool, bool redraw) {
    updateMenuFlags();
    // Only a change that asks for a redraw repaints the sections and the spectrum.
    if (redraw) {
        picture_draw();
        if (m_spectrumView)
            m_spectrumView->redraw();
    }
}

void FrmGraphicDoubleOrvano::lGraphicOrvano2_zoom(qint32, qint32) {
    updateMenuFlags();
    picture_draw();
    // The spectrum follows the time window of the sections.
    if (m_spectrumView)
        m_spectrumView->redraw();
}

void FrmGraphicDoubleOrvano::lGraphicOrvano2_LineZoom() {
    // Only the zoom lines move; nothing is redrawn.
    placeZoomLines();
    updateMenuFlags();
}

void FrmGraphicDoubleOrvano::historyOfFunction_numberOfFunctionsChanged(const QStringList &functions) {
    if (!grdHistory)
        return;
    // One row more than the functions: row 0 is the header and function i sits in row i + 1.
    grdHistory->setRowCount(static_cast<int>(functions.size()) + 1);
    grdHistory->setItem(0, 0,
                        new QTableWidgetItem(
                            ModuleStrings::getString3("Function applied", "Funzioni applicate", m_language)));
    for (int i = 0; i < functions.size(); ++i)
        grdHistory->setItem(i + 1, 0, new QTableWidgetItem(functions[i]));
    // Selecting the current step's row selects the header at step 0.
    selectHistoricalFunction(m_model ? m_model->currentStep() : 0);
}

void FrmGraphicDoubleOrvano::selectHistoricalFunction(int row) {
    // Out-of-range rows are ignored.
    if (!grdHistory || row < 0 || row >= grdHistory->rowCount())
        return;
    grdHistory->selectRow(row);
    grdHistory->scrollToItem(grdHistory->item(row, 0));
}

void FrmGraphicDoubleOrvano::showFunctionFrame(QGroupBox *frame) {
    // When showOnly returns false, focus is left alone; otherwise the first child in findChildren
    // order that takes Tab focus gets it.
    if (!showOnly(frame,
                  {FraFilters, fraIAGC, fraNormalmoveout, fraMuting, fraDetrending, FraStaticCorrection}))
        return;
    for (QWidget *w : frame->findChildren<QWidget *>())
        if (w->focusPolicy() & Qt::TabFocus) {
            w->setFocus();
            break;
        }
}

void FrmGraphicDoubleOrvano::cmdApplyFilters_Click() {
    // Orders are converted to integers with Vb::cint; the cut-offs are passed in Hz as typed.
    m_model->applyFilters(chkPassaBasso->isChecked(), chkPassaAlto->isChecked(), ChkZeroPhase->isChecked(),
                          numberIn(TxtLPFilter), Vb::cint(numberIn(TxtLPOrder)), numberIn(TxtHPFilter),
                          Vb::cint(numberIn(TxtHPOrder)));
}

void FrmGraphicDoubleOrvano::cmdApplyIagc_Click() {
    m_model->applyIagc(numberIn(txtTimeWindow));
}

void FrmGraphicDoubleOrvano::cmdApplyDetrending_Click() {
    m_model->applyDetrending(numberIn(txtDetrendingDegree));
}

void FrmGraphicDoubleOrvano::cmdApplyStaticCorrection_Click() {
    // Side 0's boxes go first, then side 1's; intercept times are typed in ms and passed in
    // seconds, so 25 becomes 0.025.
    m_model->applyStaticCorrection(numberIn(txtDatum), numberIn(txtDirect[0]), numberIn(txtRefractor[0]),
                                   numberIn(txtIntercetTime[0]) / 1000.0, numberIn(txtShotDepth),
                                   numberIn(txtDirect[1]), numberIn(txtRefractor[1]),
                                   numberIn(txtIntercetTime[1]) / 1000.0);
}

void FrmGraphicDoubleOrvano::cmdSetDeconvolution_Click() {
    showFunctionFrame(nullptr);
    // The correlation dialog's result is handed to the model as returned.
    m_model->deconvolve(DeconvolutionCommand::correlationDialog(this));
}

void FrmGraphicDoubleOrvano::cmdSetStaticCorrection_Click() {
    showFunctionFrame(FraStaticCorrection);
    // Each opening of the frame starts at point kind 0, the "(Q)" entry.
    m_model->setStaticCorrectionIndexOfPoint(0);
}

void FrmGraphicDoubleOrvano::chkManual_Click(int side) {
    // The lines and boxes are redrawn for the new manual state.
    m_model->setStaticCorrectionManual(side, chkManual[static_cast<size_t>(side)]->isChecked());
    drawStaticCorrection(m_model->staticCorrectionPoints());
    updateStaticCorrection();
}

void FrmGraphicDoubleOrvano::applyShownFrame() {
    // Return applies the first shown frame in this order; with none shown it does nothing.
    if (fraDetrending->isVisible())
        cmdApplyDetrending_Click();
    else if (fraIAGC->isVisible())
        cmdApplyIagc_Click();
    else if (fraMuting->isVisible())
        m_model->applyMuting();
    else if (fraNormalmoveout->isVisible())
        m_model->applyNmoCorrection();
    else if (FraFilters->isVisible())
        cmdApplyFilters_Click();
    else if (FraStaticCorrection->isVisible())
        cmdApplyStaticCorrection_Click();
}

void FrmGraphicDoubleOrvano::mnuSaveFunctionsList_Click() {
    m_model->saveFunctionsListFile();
}

void FrmGraphicDoubleOrvano::mnuUndo_Click() {
    m_model->undo();
}

void FrmGraphicDoubleOrvano::mnuRedo_Click() {
    m_model->redo();
}

void FrmGraphicDoubleOrvano::updateNmoList() {
    if (!grdNMO || !m_model)
        return;
    const auto &picks = m_model->nmoCollection();
    // Signals are blocked while rows are rebuilt, so selectNmo runs once at the end rather than
    // once per row.
    const QSignalBlocker quiet(grdNMO);
    grdNMO->setRowCount(static_cast<int>(picks.size()));
    for (size_t i = 0; i < picks.size(); ++i) {
        grdNMO->setItem(static_cast<int>(i), 0, new QTableWidgetItem(plainText(picks[i].time0() * 1000.0)));
        grdNMO->setItem(static_cast<int>(i), 1, new QTableWidgetItem(plainText(picks[i].velocity())));
    }
    // The row the change leaves selected, lowered to the last row.
    const int row = std::min(m_model->nmoRowToSelect(), static_cast<int>(picks.size()));
    // nmoRowToSelect is 1-based and 0 selects nothing; with 3 picks, a request for row 5 selects
    // grid row 2, the last.
    if (row > 0) {
        grdNMO->setCurrentCell(row - 1, 0);
        grdNMO->selectRow(row - 1);
        grdNMO->scrollToItem(grdNMO->item(row - 1, 0));
    } else {
        grdNMO->setCurrentCell(-1, -1);
        grdNMO->clearSelection();
    }
    selectNmo();
    updateNmoGraphic();
}

bool FrmGraphicDoubleOrvano::keyPressed(QKeyEvent *event) {
    // Edit shortcuts are tried first and consume their keys.
    if (runEditShortcut(event))
        return true;
    const int key = event->key();
    // Only without Ctrl, so Ctrl+A and Ctrl+D keep their menu meaning; the letters choose the
    // point kind but are not consumed.
    if (FraStaticCorrection && FraStaticCorrection->isVisible() &&
        !(event->modifiers() & Qt::ControlModifier)) {
        const int kind = key == Qt::Key_Q   ? 0
                         : key == Qt::Key_A ? 1
                         : key == Qt::Key_S ? 2
                         : key == Qt::Key_D ? 3
                                            : -1;
        if (kind >= 0)
            m_model->setStaticCorrectionIndexOfPoint(kind);
    }
    // Return and Enter apply the shown frame and go no further.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        applyShownFrame();
        return true;
    }
    // Any other key goes on to closeOnEscape.
    return closeOnEscape(event);
}

// ---- Closing --------------------------------------------------------------------------------

bool FrmGraphicDoubleOrvano::Form_Unload() {
    // True lets the window close; without a model nothing blocks it.
    return !m_model || m_model->queryClose();
}

// ---- NMO picks ------------------------------------------------------------------------------

// The controls of picking, of the stacked trace's popup and of "Depth".
void FrmGraphicDoubleOrvano::buildPickControls() {
    mnuVelocity = named(new QMenu(this), "mnuVelocity");
    action(mnuVelocity, mnuPickVelocity, "mnuPickVelocity", "Pick");
    mnuGraphicStacked = named(new QMenu(this), "mnuGraphicStacked");
    action(mnuGraphicStacked, mnuStackedZoomTo, "mnuStackedZoomTo", "Time zoom from start to here");
    mnuGraphicStacked->addSeparator();
    action(mnuGraphicStacked, mnuStackedSave, "mnuStackedSave", "Save");
    connect(mnuPickVelocity, &QAction::triggered, this, &FrmGraphicDoubleOrvano::mnuPickVelocity_Click);
    connect(mnuStackedZoomTo, &QAction::triggered, this, &FrmGraphicDoubleOrvano::mnuStackedZoomTo_Click);
    connect(mnuStackedSave, &QAction::triggered, this, [this] { m_model->saveStackedFile(); });

    imgDelete = named(new QLabel(pctVelocity), "imgDelete");
    // A trash icon, shown only while a pick is dragged over the spectrum.
    imgDelete->setPixmap(style()->standardIcon(QStyle::SP_TrashIcon).pixmap(32, 32));
    imgDelete->setFixedSize(32, 32);
    // The press and the drop reach the spectrum underneath.
    imgDelete->setAttribute(Qt::WA_TransparentForMouseEvents);
    imgDelete->hide();

    connect(pctSampleStacking, &PictureBox::mouseMove, this,
            &FrmGraphicDoubleOrvano::pctSampleStacking_MouseMove);
    connect(pctVelocity, &PictureBox::mouseDown, this, &FrmGraphicDoubleOrvano::pctVelocity_MouseDown);
    connect(pctVelocity, &PictureBox::mouseMove, this, &FrmGraphicDoubleOrvano::pctVelocity_DragOver);
    connect(pctVelocity, &PictureBox::mouseUp, this, &FrmGraphicDoubleOrvano::pctVelocity_DragDrop);
    // The spectrum's marks take the picture's size when its tab shows.
    connect(SSTabView, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            updateNmoGraphic();
    });
    cmdCalcDepth->setEnabled(true);
    connect(cmdCalcDepth, &QPushButton::clicked, this, &FrmGraphicDoubleOrvano::cmdCalcDepth_Click);
}

void FrmGraphicDoubleOrvano::selectNmo() {
    if (!txtTime || !m_model)
        return;
    const auto &picks = m_model->nmoCollection();
    // Grid rows are 0-based and picks 1-based; no current row gives 0 and clears the boxes.
    const int row = grdNMO->currentRow() + 1;
    if (row >= 1 && row <= static_cast<int>(picks.size())) {
        // T0 is shown in ms.
        txtTime->setText(plainText(picks[static_cast<size_t>(row - 1)].time0() * 1000.0));
        txtVelocity->setText(plainText(picks[static_cast<size_t>(row - 1)].velocity()));
    } else {
        txtTime->clear();
        txtVelocity->clear();
    }
}

void FrmGraphicDoubleOrvano::cmdAddNmo_Click() {
    // T0 is typed in ms and stored in seconds: 250 becomes 0.25.
    m_model->addNewNmo(numberIn(txtTime) / 1000.0, numberIn(txtVelocity));
}

void FrmGraphicDoubleOrvano::cmdModifyNmo_Click() {
    const int row = grdNMO->currentRow() + 1;
    // Without a current row nothing changes.
    if (row < 1)
        return;
    m_model->modifyNmo(row, numberIn(txtTime) / 1000.0, numberIn(txtVelocity));
}

void FrmGraphicDoubleOrvano::cmdRemoveNmo_Click() {
    const int row = grdNMO->currentRow() + 1;
    if (row >= 1)
        m_model->removeNmo(row);
}

double FrmGraphicDoubleOrvano::getNmoTime(double x, double y) const {
    // Map coordinates are converted by the model with the map picture's size.
    return m_model->getNmoTime(x, y, pctVelocity->scaleWidth(), pctVelocity->scaleHeight());
}

double FrmGraphicDoubleOrvano::getNmoVelocity(double x) const {
    return m_model->getNmoVelocity(x, pctVelocity->scaleWidth());
}

// An element is styled once, when it is loaded; later passes only move it.
OverlayShape *FrmGraphicDoubleOrvano::overlayShape(const QString &name, int index, PictureBox *picture,
                                                   const QColor &fill, const QColor &border, int size) {
    // Only a missing element is created and styled; an invalid fill colour leaves the fill unset,
    // as for the drag handles.
    OverlayShape *shape = m_overlays.findShape(name, index);
    if (!shape) {
        shape = m_overlays.shape(name, index, picture);
        if (fill.isValid())
            shape->setFillColor(fill);
        shape->setBorderColor(border);
        shape->setWidth(size);
        shape->setHeight(size);
    }
    return shape;
}

OverlayLine *FrmGraphicDoubleOrvano::overlayLine(const QString &name, int index, PictureBox *picture,
                                                 const QColor &colour, int width, Qt::PenStyle style) {
    // Lines follow the same rule: they are styled only when created.
    OverlayLine *line = m_overlays.findLine(name, index);
    if (!line) {
        line = m_overlays.line(name, index, picture);
        line->setBorderColor(colour);
        line->setBorderWidth(width);
        line->setBorderStyle(style);
    }
    return line;
}

// Every mark of the picks is placed again from the list, the flags and the
// current view; marks of picks no longer listed are unloaded.
void FrmGraphicDoubleOrvano::drawNmoOnSection() {
    const auto &picks = m_model->nmoCollection();
    const int n = static_cast<int>(picks.size());
    const int c = numberOfChannels;
    // Sample count and rate come from the original file.
    const int32_t samples = originalFile->NumeroCampioni();
    const double sps = originalFile->sps();
    std::vector<double> distances;
    // The distance of channel ch is stored at index ch − 1.
    for (int ch = 1; ch <= c; ++ch)
        distances.push_back(originalFile->moveoutDistance(static_cast<int16_t>(ch)));
    const double sw = pctSampleProcessed->scaleWidth(), sh = pctSampleProcessed->scaleHeight();
    const NmoPickDrawing::SectionMarks section = NmoPickDrawing::sectionMarks(
        picks, distances, sps, m_model->isNmoApplied(), isFirstMultipleShown,
        [&](int channel, int32_t sample, double &x, double &y) {
            return lGraphicOrvano2->getPointFromChannelAndSample(channel, sample, c, samples, sw, sh, x, y);
        });
    // One square and two lines per pick and channel, indices 1..n × c: 3 picks on 24 channels give
    // 72 of each.
    for (int k = 1; k <= n * c; ++k) {
        const auto i = static_cast<size_t>(k - 1);
        OverlayShape *square = overlayShape(QStringLiteral("shpNormalmoveout"), k, pctSampleProcessed,
                                            kNmoColour, kNmoColour, 5);
        // The −2 offset centres the 5-pixel square.
        ModuleGraphic2::placeShape(square, section.squares[i].visible, section.squares[i].x - 2,
                                   section.squares[i].y - 2);
        const std::pair<const char *, const NmoPickDrawing::Segment *> lines[] = {
            {"lneNormalmoveout", &section.lines[i]}, {"lneNmoFirstMultiple", &section.multiples[i]}};
        for (const auto &[name, segment] : lines) {
            // The colour is red for moveout lines and pink for multiples, and applies only when
            // the line is created.
            OverlayLine *line =
                overlayLine(QString::fromLatin1(name), k, pctSampleProcessed,
                            segment == &section.lines[i] ? kNmoColour : kMultipleColour, 2, Qt::SolidLine);
            ModuleGraphic2::placeLine(line, segment->visible, segment->x1, segment->y1, segment->x2,
                                      segment->y2);
        }
    }
    // Marks above n × c belong to removed picks: after one of 3 picks on 24 channels is deleted,
    // indices 49..72 are unloaded.
    for (const char *name : {"shpNormalmoveout", "lneNormalmoveout", "lneNmoFirstMultiple"})
        m_overlays.unloadAbove(QString::fromLatin1(name), n * c);
}

void FrmGraphicDoubleOrvano::updateNmoGraphic() {
    if (!m_model || !pctSampleProcessed || !originalFile)
        return;
    // The section marks come first, so they are placed even without a spectrum picture.
    drawNmoOnSection();
    const auto &picks = m_model->nmoCollection();
    const int n = static_cast<int>(picks.size());
    const int32_t samples = originalFile->NumeroCampioni();
    const double sps = originalFile->sps();

    // The spectrum.
    if (!pctVelocity)
        return;
    const double vw = pctVelocity->scaleWidth(), vh = pctVelocity->scaleHeight();
    // Keeps the delete image 2 pixels from the picture's lower right corner, or at 0 when the
    // picture is smaller.
    imgDelete->move(std::max(0, pctVelocity->width() - imgDelete->width() - 2),
                    std::max(0, pctVelocity->height() - imgDelete->height() - 2));
    const auto &parameters = m_model->spectrumParameters();
    // The callback gives the map y of a sample through the sections' graphic, so the marks follow
    // the sections' time zoom.
    const NmoPickDrawing::SpectrumMarks spectrum = NmoPickDrawing::spectrumMarks(
        picks, sps, parameters.velocityLowestRange(), parameters.velocityHighestRange(), vw, vh,
        [&](int32_t sample, double &y) {
            double x1 = 0, x2 = 0, y2 = 0;
            y = 0;
            return lGraphicOrvano2->sample2GraphicLine(sample, samples, vw, vh, x1, y, x2, y2);
        });
    // Marks take the palette's text colour when created.
    const QColor text = palette().color(QPalette::WindowText);
    auto spectrumLine = [&](const char *name, int index, const NmoPickDrawing::Segment &segment, int width,
                            Qt::PenStyle style) {
        OverlayLine *line = overlayLine(QString::fromLatin1(name), index, pctVelocity, text, width, style);
        ModuleGraphic2::placeLine(line, segment.visible, segment.x1, segment.y1, segment.x2, segment.y2);
    };
    for (int i = 1; i <= n; ++i) {
        const auto k = static_cast<size_t>(i - 1);
        const NmoPickDrawing::Point &mark = spectrum.picks[k];
        // A filled 6-pixel dot at the pick; the offset of 3 centres it.
        OverlayShape *dot = overlayShape(QStringLiteral("shpNmoOnSpectra"), i, pctVelocity, text, text, 6);
        ModuleGraphic2::placeShape(dot, mark.visible, mark.x - 3, mark.y - 3);
        // The handle has the same size and no fill, and lies over the dot; nmoHandleAt tests it
        // for presses.
        OverlayShape *handle = overlayShape(QStringLiteral("imgDrag"), i, pctVelocity, QColor(), text, 6);
        // The handle stays where the drag left it until the drop.
        if (i != m_draggedNmo)
            ModuleGraphic2::placeShape(handle, mark.visible, mark.x - 3, mark.y - 3);
        // Per pick, a stacking-velocity line and three interval-velocity lines; index 0 holds the
        // tails after the last pick.
        spectrumLine("lneNmoOnSpectra", i, spectrum.stacking[k], 2, Qt::SolidLine);
        spectrumLine("lneIntervalVelocity1", i, spectrum.interval1[k], 1, Qt::DashDotLine);
        spectrumLine("lneIntervalVelocity12", i, spectrum.interval12[k], 1, Qt::DashDotLine);
        spectrumLine("lneIntervalVelocity2", i, spectrum.interval2[k], 1, Qt::DashDotLine);
    }
    spectrumLine("lneNmoOnSpectra", 0, spectrum.stackingTail, 2, Qt::SolidLine);
    spectrumLine("lneIntervalVelocity1", 0, spectrum.intervalTail, 1, Qt::DashDotLine);
    // unloadAbove keeps indices 0..n, so the tails at 0 stay.
    for (const char *name : {"shpNmoOnSpectra", "imgDrag", "lneNmoOnSpectra", "lneIntervalVelocity1",
                             "lneIntervalVelocity12", "lneIntervalVelocity2"})
        m_overlays.unloadAbove(QString::fromLatin1(name), n);
}

int FrmGraphicDoubleOrvano::nmoHandleAt(double x, double y) const {
    if (!m_model)
        return 0;
    // The last placed handle lies on top.
    for (int i = static_cast<int>(m_model->nmoCollection().size()); i >= 1; --i) {
        const OverlayShape *h = m_overlays.findShape(QStringLiteral("imgDrag"), i);
        // A 1-pixel margin around the handle counts: a handle at left 10 and width 6 takes x from
        // 9 to 17.
        if (h && h->isVisible() && x >= h->left() - 1 && x <= h->left() + h->width() + 1 &&
            y >= h->top() - 1 && y <= h->top() + h->height() + 1)
            return i;
    }
    // 0 means no handle is under the point.
    return 0;
}

void FrmGraphicDoubleOrvano::pctVelocity_MouseDown(int button, int, double x, double y) {
    if (!originalFile || !m_model)
        return;
    // Presses outside the map are ignored.
    if (!(x > 0 && x < pctVelocity->scaleWidth() && y > 0 && y < pctVelocity->scaleHeight()))
        return;
    if (button == Qt::RightButton) {
        // The point is kept for the Pick action.
        popupPointX = x;
        popupPointY = y;
        mnuVelocity->popup(pctVelocity->mapToGlobal(QPoint(static_cast<int>(x), static_cast<int>(y))));
    } else if (button == Qt::LeftButton) {
        // A press on a pick's handle starts dragging it; elsewhere nothing happens.
        m_draggedNmo = nmoHandleAt(x, y);
    }
}

void FrmGraphicDoubleOrvano::pctVelocity_DragOver(int, int, double x, double y) {
    // Nothing happens unless a press started on a handle.
    if (m_draggedNmo < 1)
        return;
    // The handle follows the pointer as the drag outline; the delete image shows
    // while the drag is over the spectrum.
    if (OverlayShape *h = m_overlays.findShape(QStringLiteral("imgDrag"), m_draggedNmo))
        ModuleGraphic2::placeShape(h, true, x - h->width() / 2, y - h->height() / 2);
    // The delete image shows while the pointer is within the map and hides when it leaves.
    const bool over = x >= 0 && x <= pctVelocity->width() && y >= 0 && y <= pctVelocity->height();
    imgDelete->setVisible(over);
}

void FrmGraphicDoubleOrvano::pctVelocity_DragDrop(int button, int, double x, double y) {
    if (button != Qt::LeftButton || m_draggedNmo < 1)
        return;
    const int k = m_draggedNmo;
    // Cleared before the model is called, so the redraw that its nmosChanged signal brings places
    // this handle back at its pick.
    m_draggedNmo = 0;
    // The drop is compared with the delete image's rectangle in pctVelocity's coordinates, its
    // parent's; a drop on it removes the pick even inside the map.
    const bool onDelete = imgDelete->isVisible() &&
                          imgDelete->geometry().contains(QPoint(static_cast<int>(x), static_cast<int>(y)));
    imgDelete->hide();
    // Within the map the pick moves to the time and velocity under the drop point.
    const bool onSpectrum =
        x >= 0 && x < pctVelocity->scaleWidth() && y >= 0 && y < pctVelocity->scaleHeight();
    if (onDelete)
        m_model->removeNmo(k);
    else if (onSpectrum)
        m_model->modifyNmo(k, getNmoTime(x, y), getNmoVelocity(x));
    else
        updateNmoGraphic(); // a drop anywhere else changes nothing: the handle goes back
}

void FrmGraphicDoubleOrvano::mnuPickVelocity_Click() {
    if (!originalFile || !m_model)
        return;
    // The pick is made at the right-click point, then the NMO frame shows with the list.
    m_model->addNewNmo(getNmoTime(popupPointX, popupPointY), getNmoVelocity(popupPointX));
    showFunctionFrame(fraNormalmoveout);
}

// ---- Stacked trace and depth ------------------------------------------------------------------

void FrmGraphicDoubleOrvano::pctSampleStacking_MouseMove(int, int, double x, double y) {
    if (!stackedFile || !stackedGraphic)
        return;
    ModuleGraphic2::samplePictureMousemove(pctSampleStacking, x, y, stackedGraphic.get(), stackedFile,
                                           static_cast<int16_t>(m_language), nullptr, nullptr, nullptr,
                                           nullptr, nullptr);
    // The tooltip shows the time of the sample under the pointer, only inside the picture.
    if (!(x > 0 && x < pctSampleStacking->scaleWidth() && y > 0 && y < pctSampleStacking->scaleHeight()))
        return;
    const int32_t sample =
        stackedGraphic->getSample(stackedFile->NumeroCampioni(), static_cast<float>(x), static_cast<float>(y),
                                  pctSampleStacking->scaleWidth(), pctSampleStacking->scaleHeight());
    pctSampleStacking->setToolTip(
        ModuleStrings::getStringOfTime(m_language, true, stackedFile->getSampleTime(sample), 0));
}

void FrmGraphicDoubleOrvano::mnuStackedZoomTo_Click() {
    if (!stackedGraphic)
        return;
    // The stacked picture's popup point is converted by the stacked graphic, then both graphics
    // zoom.
    setZoom(stackedGraphic->getSample(stackedFile->NumeroCampioni(), static_cast<float>(popupPointX),
                                      static_cast<float>(popupPointY), pctSampleStacking->scaleWidth(),
                                      pctSampleStacking->scaleHeight()));
}

void FrmGraphicDoubleOrvano::cmdCalcDepth_Click() {
    auto t = trace("cmdCalcDepth_Click");
    if (!m_model || !originalFile)
        return;
    // The report shows the last spectrum with the colour bounds the user chose.
    ReflectionAnalysisModel::SpectrumForReport spectrum;
    // Without a computed spectrum the report gets an empty SpectrumForReport.
    if (m_spectrumView && m_spectrumView->hasSpectrum()) {
        spectrum.spectrum = &m_spectrumView->velocitySpectrum();
        spectrum.lowestEnergyShown = m_spectrumView->lowestEnergyShown();
        spectrum.highestEnergy = m_spectrumView->highestEnergy();
    }
    const std::optional<std::vector<double>> depths = m_model->prepareDepth(spectrum);
    // When the model prepares no depths the window does not open.
    if (!depths)
        return;
    FormPLOVDepth depth(this);
    // The depth window opens modally only when it initialises.
    if (!depth.initialize(*depths, m_model->sharedNmos(), stackedFile->getTimeLen(), *stackedFile,
                          *stackedGraphic, m_model->recordingFolder(), static_cast<int16_t>(m_language)))
        return;
    depth.exec();
}

// ---- Velocity spectrum tab ------------------------------------------------------------------

namespace {
// Runs a call when the pointer leaves a widget.
class LeaveWatcher : public QObject {
public:
    // The watcher is a child of the watched widget and goes away with it.
    LeaveWatcher(QWidget *watched, std::function<void()> onLeave)
        : QObject(watched), m_onLeave(std::move(onLeave)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Leave)
            m_onLeave();
        // Returning false lets the Leave event reach the widget too.
        return false;
    }

private:
    std::function<void()> m_onLeave;
};
} // namespace

void FrmGraphicDoubleOrvano::buildVelocitySpectrumTab(QWidget *page) {
    using ModuleControls::placeInTwips;
    auto strip = [page](const char *name, int l, int tp, int w, int h) {
        return picture(page, name, l, tp, w, h);
    };
    // The map starts under the strip and the velocity labels.
    pctVelocityScale = strip("pctVelocityScale", 990, 90, 3345, 285);
    pctVelocityLabel = strip("pctVelocityLabel", 990, 405, 3345, 285);
    pctVelocityTime = strip("pctVelocityTime", 90, 720, 870, 5370);
    // Mouse tracking delivers moves without a button held, which the cursor readout and the scale
    // tooltip need.
    pctVelocity->setCursor(Qt::CrossCursor);
    pctVelocity->setMouseTracking(true);
    pctVelocityScale->setMouseTracking(true);
    sbrSpectra = named(placeInTwips(new StatusBarControl(page), 990, 6120, 3345, 300), "sbrSpectra");
    // These become panels 1 and 2, translated in wireVelocitySpectrum.
    for (const char *text : {"Time:", "Velocity:"})
        sbrSpectra->setPanelText(sbrSpectra->addPanel(), QString::fromLatin1(text));
}

void FrmGraphicDoubleOrvano::wireVelocitySpectrum() {
    // Runs after registerLayout, which made the layout.
    if (controlsLayout) {
        controlsLayout->add2(pctVelocityLabel, 0, 0.5, 0, 0);
        controlsLayout->add2(pctVelocityScale, 0, 0.5, 0, 0);
        controlsLayout->add2(pctVelocityTime, 0, 0, 0, 1);
        controlsLayout->add2(sbrSpectra, 0, 0.5, 1, 0);
    }
    sbrSpectra->setPanelText(1, ModuleStrings::getString3("Time:", "Tempo:", m_language));
    sbrSpectra->setPanelText(2, ModuleStrings::getString3("Velocity:", "Velocità:", m_language));
    // The setup menu is connected even without a model; its handler checks for the view.
    connect(mnuSpectraSetup, &QAction::triggered, this, &FrmGraphicDoubleOrvano::mnuSpectraSetup_Click);
    if (!m_model)
        return;
    // Only with a model is there a spectrum view; the handlers test m_spectrumView before use.
    m_spectrumView = std::make_unique<VelocitySpectrumViewModel>(*m_model);
    // The view draws on these pictures and keeps its marks in the shared overlays.
    m_spectrumView->attach(
        {pctVelocity, pctVelocityLabel, pctVelocityTime, pctVelocityScale, pctSampleProcessed}, m_overlays);
    VelocitySpectrumViewModel *view = m_spectrumView.get();
    connect(view, &VelocitySpectrumViewModel::tabAvailableChanged, this, [this](bool available) {
        SSTabView->setTabEnabled(VelocitySpectrumViewModel::kSpectrumTab, available);
    });
    connect(view, &VelocitySpectrumViewModel::readOutChanged, this,
            [this](const QString &time, const QString &velocity) {
                sbrSpectra->setPanelText(1, time);
                sbrSpectra->setPanelText(2, velocity);
            });
    // The picks' marks on the map follow every drawing of it and a new velocity range.
    connect(view, &VelocitySpectrumViewModel::spectrumDrawn, this, &FrmGraphicDoubleOrvano::updateNmoGraphic);
    connect(view, &VelocitySpectrumViewModel::settingsAdopted, this,
            &FrmGraphicDoubleOrvano::updateNmoGraphic);
    // The spectrum is refreshed before the model applies the NMO correction.
    connect(m_model.get(), &ReflectionAnalysisModel::nmoCorrectionAboutToApply, view,
            [view] { view->updateVelocitySpectra(true); });
    connect(pctVelocity, &PictureBox::mouseMove, view,
            [view](int, int, double x, double y) { view->mapMouseMove(x, y); });
    // The map's cursor is hidden when the pointer leaves it.
    new LeaveWatcher(pctVelocity, [view] { view->hideCursor(); });
    connect(pctVelocityScale, &PictureBox::mouseDown, view,
            [view](int button, int, double x, double y) { view->scaleMouseDown(button, x, y); });
    connect(pctVelocityScale, &PictureBox::mouseMove, this, [this](int, int, double x, double y) {
        const QString tip = m_spectrumView->scaleToolTip(x, y);
        // An empty tip leaves the previous one in place.
        if (!tip.isEmpty())
            pctVelocityScale->setToolTip(tip);
    });
}

void FrmGraphicDoubleOrvano::mnuSpectraSetup_Click() {
    // Without a model there is no view and the menu does nothing.
    if (m_spectrumView)
        m_spectrumView->setupSpectrum(this);
}
