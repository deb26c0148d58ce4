/*
 * A real-time H/V window that gathers signal windows into m_analysis, lists them in GrdWindows
 * with a ticked "Use" column, plots the result through m_plot and shows nine SESAME criteria plus
 * an overall mark. The text boxes and check boxes mirror fields of m_analysis.Settings(). A
 * changed parameter runs fullRecomputation (frequency axis, then windows, then averages) or
 * windowRecomputation (windows, then averages). Either one ends with paintSesamePanel and
 * PlotHVGraph, while a change of selection only recomputes the averages. The caller calls
 * initialize and InitializeSettings, then AddSignalWindow for each window. m_populating and
 * m_gridUpdating silence handlers while the code itself changes controls, and m_saveBusy blocks a
 * second save from starting while one runs.
 */
#include "FrmHV.h"

#include "ClassStatusBar.h"
#include "DialogService.h"
#include "FlexGrid.h"
#include "HvFiles.h"
#include "HvValidation.h"
#include "ModDialogs.h"
#include "ModuleError.h"
#include "ModuleHV.h"
#include "ModuleHVWindows.h"
#include "PictureBox.h"
#include "ShapeControl.h"
#include "Vb.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QChildEvent>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

const QString kObject = QStringLiteral("Form - FrmHV");
const QString kTicked = QStringLiteral("\u00FE"); // "þ": a ticked box in the Wingdings font
const QString kEmpty = QStringLiteral("q");       // an empty box in the Wingdings font
const QColor kGreen(0, 255, 0), kRed(255, 0, 0), kMagenta(255, 0, 255);
// Twips per pixel; layout positions, and the size kept for resize deltas, are in twips.
constexpr int kTwips = 15;

void place(QWidget *w, int left, int top, int width, int height) {
    // Integer division: 383 twips become 25 pixels and the remainder is lost.
    w->setGeometry(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

// The "Use" column keeps the two Wingdings characters as its text; a box with
// or without a tick is drawn for them, since that font is not everywhere.
class UseCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The cell is drawn with its text removed, so the Wingdings characters never show. A box is
    // painted over it only for the two known characters; any other text leaves the cell blank.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QString text = plain.text;
        plain.text.clear();
        QStyledItemDelegate::paint(painter, plain, index);
        if (text != kTicked && text != kEmpty)
            return;
        // The box side is the row height less 4, capped at 13. A 17-pixel row gives 13, and a
        // 12-pixel row gives 8.
        const int side = std::min(option.rect.height() - 4, 13);
        const QRect box(option.rect.center().x() - side / 2, option.rect.center().y() - side / 2, side, side);
        painter->save();
        painter->setPen(QPen(Qt::black, 1));
        painter->setBrush(Qt::white);
        painter->drawRect(box);
        if (text == kTicked) {
            painter->setPen(QPen(Qt::black, 2));
            // The tick is two strokes: down from the left middle to near the bottom centre, then
            // up to the top right.
            painter->drawLine(box.left() + 2, box.center().y(), box.center().x() - 1, box.bottom() - 2);
            painter->drawLine(box.center().x() - 1, box.bottom() - 2, box.right() - 2, box.top() + 2);
        }
        painter->restore();
    }
};

// Disables a window for input while a computation runs; an error that leaves
// the computation early still enables it again.
class InputBlocked {
public:
    // Ties enabling to scope: the destructor always re-enables the window, even when the guarded
    // call throws.
    explicit InputBlocked(QWidget *w) : m_w(w) { m_w->setEnabled(false); }
    ~InputBlocked() { m_w->setEnabled(true); }
    InputBlocked(const InputBlocked &) = delete;
    InputBlocked &operator=(const InputBlocked &) = delete;

private:
    QWidget *m_w;
};

// The hourglass for the life of a long step; the first restore gives back both
// pointers, whatever ended the step.
class WaitingPointer {
public:
    // The stored function runs in the destructor. When guards nest, as in fullRecomputation
    // calling windowRecomputation, the inner one already restores the pointers before the outer
    // step is over.
    explicit WaitingPointer(std::function<void()> restore) : m_restore(std::move(restore)) {}
    ~WaitingPointer() { m_restore(); }
    WaitingPointer(const WaitingPointer &) = delete;
    WaitingPointer &operator=(const WaitingPointer &) = delete;

private:
    std::function<void()> m_restore;
};

QString numberText(double v) {
    // Every floating-point setting shown in a box goes through this one formatter, so rewritten
    // boxes look the same after each validation.
    return ModuleHV::DoubleToString(v, 15, false);
}

} // namespace

// --- Construction and life cycle ----------------------------------------------------

FrmHV::FrmHV(QWidget *parent) : QWidget(parent) {
    // An accepted close deletes the form; closeEvent can still refuse the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Real time HVSR"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(palette);
    buildControls();
    // The resize comes before Form_Load, so resizeEvent sees m_loaded false and moves nothing;
    // Form_Load then records this size as the base for later deltas.
    resize(12180 / kTwips, 7455 / kTwips);
    Form_Load();
}

FrmHV::~FrmHV() = default;

void FrmHV::buildControls() {
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(9.75);

    Label6 = new QLabel(QStringLiteral("Collected windows"), this);
    Label6->setFont(bold);
    place(Label6, 383, 90, 1935, 255);
    // A four-digit placeholder, matching the "0000" format used by showWindowsCount.
    LblWindows = new QLabel(QStringLiteral("0000"), this);
    LblWindows->setFont(bold);
    LblWindows->setAlignment(Qt::AlignCenter);
    place(LblWindows, 2333, 90, 765, 255);

    GrdWindows = new FlexGrid(this);
    place(GrdWindows, 86, 405, 3195, 2835);
    ChkSingleSel = new QCheckBox(QStringLiteral("Switch one window at a time"), this);
    place(ChkSingleSel, 518, 3270, 2415, 195);
    CmdSelectAll = new QPushButton(QStringLiteral("Select all"), this);
    CmdSelectAll->setToolTip(QStringLiteral("Select all the windows (CTRL+S)"));
    place(CmdSelectAll, 146, 3525, 855, 285);
    CmdClearSel = new QPushButton(QStringLiteral("Clear"), this);
    CmdClearSel->setToolTip(QStringLiteral("Deselect all the windows (CTRL+R)"));
    place(CmdClearSel, 1256, 3525, 855, 285);
    CmdDelete = new QPushButton(QStringLiteral("Delete"), this);
    CmdDelete->setToolTip(QStringLiteral("Delete the selected windows (CTRL+D)"));
    place(CmdDelete, 146, 3855, 855, 285);
    CmdInvertSel = new QPushButton(QStringLiteral("Invert"), this);
    CmdInvertSel->setToolTip(QStringLiteral("Invert the selection of the windows (CTRL+I)"));
    place(CmdInvertSel, 1256, 3855, 855, 285);
    CmdApply = new QPushButton(QStringLiteral("Apply"), this);
    place(CmdApply, 2366, 3525, 855, 615);

    // Processing parameters.
    Frame3 = new QGroupBox(QStringLiteral("FFT and H/V calc"), this);
    place(Frame3, 86, 4290, 3195, 1785);
    const auto label = [](QWidget *parent, const QString &text, int left, int top, int width) {
        auto *l = new QLabel(text, parent);
        // Labels sit 45 twips lower than their boxes, so their text lines up with the box text.
        place(l, left, top + 45, width, 240);
        return l;
    };
    const auto box = [](QWidget *parent, int left, int top, int width) {
        auto *b = new QLineEdit(parent);
        b->setAlignment(Qt::AlignRight);
        place(b, left, top, width, 285);
        return b;
    };
    label(Frame3, QStringLiteral("Frequency"), 120, 240, 900);
    TxtFreqMin = box(Frame3, 1080, 240, 720);
    label(Frame3, QStringLiteral("to"), 1860, 240, 240);
    TxtFreqMax = box(Frame3, 2130, 240, 720);
    label(Frame3, QStringLiteral("Hz"), 2895, 240, 255);
    label(Frame3, QStringLiteral("Number of points"), 120, 555, 1500);
    TxtPoints = box(Frame3, 2130, 555, 720);
    ChkWindow = new QCheckBox(QStringLiteral("Windowing"), Frame3);
    place(ChkWindow, 120, 870, 1080, 285);
    label(Frame3, QStringLiteral("Width"), 1380, 870, 600);
    TxtWindowingWidth = box(Frame3, 2130, 870, 720);
    label(Frame3, QStringLiteral("%"), 2895, 870, 255);
    label(Frame3, QStringLiteral("Smoothing bandwidth"), 120, 1185, 1900);
    TxtSmoothingBandwidth = box(Frame3, 2130, 1185, 720);
    ChkCorrect = new QCheckBox(QStringLiteral("Spectrum correct down to"), Frame3);
    place(ChkCorrect, 120, 1500, 2000, 285);
    TxtFreqCorr = box(Frame3, 2130, 1500, 720);
    LblFreqCorrUnit = label(Frame3, QStringLiteral("Hz"), 2895, 1500, 255);

    // The plot.
    PicHV = new PictureBox(this);
    PicHV->setBackColor(Qt::black);
    PicHV->setCursor(Qt::CrossCursor);
    PicHV->setAutoRedraw(true);
    place(PicHV, 3375, 405, 7815, 5085);

    // Plot options.
    FraVis = new QGroupBox(QStringLiteral("H/V and spectrum plot options"), this);
    place(FraVis, 3375, 5550, 7815, 1470);
    ChkShowHV = new QCheckBox(QStringLiteral("Show ratio (F3)"), FraVis);
    place(ChkShowHV, 120, 240, 1560, 285);
    ChkShowDevs = new QCheckBox(QStringLiteral("Standard deviations (F4)"), FraVis);
    place(ChkShowDevs, 1740, 240, 2160, 285);
    ChkHVMan = new QCheckBox(QStringLiteral("Manual scale"), FraVis);
    place(ChkHVMan, 4380, 240, 1380, 285);
    // The scale boxes are narrower than designed, so that the captions before
    // them and the units after them show whole in the platform's font.
    TxtManHVMin = box(FraVis, 6030, 240, 600);
    label(FraVis, QStringLiteral("to"), 6660, 240, 240);
    TxtManHVMax = box(FraVis, 6930, 240, 600);
    auto *rule1 = new QFrame(FraVis);
    rule1->setFrameShape(QFrame::HLine);
    place(rule1, 60, 555, 7695, 30);
    label(FraVis, QStringLiteral("Absolute averages"), 120, 600, 1560);
    ChkShowH = new QCheckBox(QStringLiteral("Horizontal (F5)"), FraVis);
    place(ChkShowH, 1740, 600, 1500, 240);
    ChkShowV = new QCheckBox(QStringLiteral("Vertical (F6)"), FraVis);
    place(ChkShowV, 1740, 840, 1500, 240);
    LineH = new ShapeControl(FraVis);
    place(LineH, 3300, 705, 285, 30);
    ChkSplit = new QCheckBox(FraVis);
    place(ChkSplit, 3630, 630, 240, 240);
    LineSplitH = new ShapeControl(FraVis);
    place(LineSplitH, 3915, 705, 285, 30);
    LineV = new ShapeControl(FraVis);
    place(LineV, 3300, 945, 285, 30);
    ChkAvgMan = new QCheckBox(QStringLiteral("Manual scale"), FraVis);
    place(ChkAvgMan, 4380, 690, 1380, 285);
    TxtManAvgMin = box(FraVis, 6030, 690, 600);
    label(FraVis, QStringLiteral("to"), 6660, 690, 240);
    TxtManAvgMax = box(FraVis, 6930, 690, 600);
    LblUnit = label(FraVis, QStringLiteral("dB"), 7545, 690, 255);
    auto *rule2 = new QFrame(FraVis);
    rule2->setFrameShape(QFrame::HLine);
    place(rule2, 60, 1080, 7695, 30);
    label(FraVis, QStringLiteral("Other"), 120, 1110, 1560);
    ChkShowRef = new QCheckBox(QStringLiteral("Show loaded HV (F7)"), FraVis);
    place(ChkShowRef, 1740, 1110, 2160, 285);
    ChkFreqMan = new QCheckBox(QStringLiteral("Frequency manual scale"), FraVis);
    place(ChkFreqMan, 3960, 1110, 2040, 285);
    TxtManFreqMin = box(FraVis, 6030, 1110, 600);
    label(FraVis, QStringLiteral("to"), 6660, 1110, 240);
    TxtManFreqMax = box(FraVis, 6930, 1110, 600);
    label(FraVis, QStringLiteral("Hz"), 7545, 1110, 255);
    // The manual scale boxes stay disabled until their check box enables them, in OnChk*Click.
    for (QLineEdit *b : {TxtManHVMin, TxtManHVMax, TxtManAvgMin, TxtManAvgMax, TxtManFreqMin, TxtManFreqMax})
        b->setEnabled(false);

    // The SESAME panel.
    FraSESAME = new QWidget(this);
    place(FraSESAME, 11310, 405, 795, 6705);
    auto *title = new QLabel(QStringLiteral("SESAME criteria"), FraSESAME);
    QFont titleFont = font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    title->setWordWrap(true);
    place(title, 30, 30, 735, 405);
    const auto group = [&](const QString &text, int top) {
        auto *l = new QLabel(text, FraSESAME);
        l->setAlignment(Qt::AlignHCenter);
        place(l, 30, top, 735, 195);
    };
    group(QStringLiteral("Curve"), 510);
    group(QStringLiteral("Peak"), 2190);
    group(QStringLiteral("Overall"), 5400);
    // Nine marks: three under "Curve" for the curve criteria and six under "Peak" for the peak
    // criteria, in the criteria's index order. Each label sits a little below the top of its
    // shape.
    const struct {
        const char *caption;
        int top, labelTop;
    } marks[] = {{"I", 780, 870},    {"II", 1245, 1335}, {"III", 1710, 1800},
                 {"I", 2460, 2535},  {"II", 2925, 3000}, {"III", 3390, 3480},
                 {"IV", 3855, 3945}, {"V", 4320, 4410},  {"VI", 4800, 4875}};
    for (size_t i = 0; i < LblSESAME.size(); ++i) {
        ShpSESAME[i] = new ShapeControl(FraSESAME, false);
        place(ShpSESAME[i], 210, marks[i].top, 360, 360);
        LblSESAME[i] = new QLabel(QString::fromLatin1(marks[i].caption), FraSESAME);
        LblSESAME[i]->setAlignment(Qt::AlignCenter);
        // The label lets the shape's fill show through around the roman numeral.
        LblSESAME[i]->setAttribute(Qt::WA_TranslucentBackground);
        place(LblSESAME[i], 210, marks[i].labelTop, 360, 195);
    }
    // The tenth shape, larger and with a thicker border, is the overall verdict under "Overall".
    ShpSESAME[9] = new ShapeControl(FraSESAME, false);
    ShpSESAME[9]->setBorderWidth(3);
    place(ShpSESAME[9], 180, 5685, 420, 420);
    for (ShapeControl *shape : ShpSESAME)
        shape->setFillColor(kGreen);
    // Raised after every shape exists, so no filled shape can hide a numeral.
    for (QLabel *l : LblSESAME)
        l->raise();
    CmdReport = new QPushButton(QStringLiteral("Report"), FraSESAME);
    place(CmdReport, 53, 6330, 675, 285);

    // Files.
    CmdLoad = new QPushButton(QStringLiteral("Load..."), this);
    place(CmdLoad, 8595, 75, 795, 285);
    CmdSave = new QPushButton(QStringLiteral("Save...  (F12 - All)"), this);
    place(CmdSave, 9622, 75, 1635, 285);
    // These menus are never shown as a bar; the Load and Save buttons and a right click on the
    // plot pop them up.
    MnuLoad = new QMenu(QStringLiteral("MnuLoad"), this);
    MnuLoadWindows = MnuLoad->addAction(QStringLiteral("Windows..."));
    MnuLoadHV = MnuLoad->addAction(QStringLiteral("HV average..."));
    MnuSave = new QMenu(QStringLiteral("MnuSave"), this);
    MnuSaveSpectrums = MnuSave->addAction(QStringLiteral("Windows spectrums and ratios"));
    MnuSaveHV = MnuSave->addAction(QStringLiteral("HV average (Geopsy format)"));
    MnuSaveAll = MnuSave->addAction(QStringLiteral("All data (spectrums + average)"));
    MnuContext = new QMenu(QStringLiteral("MnuContext"), this);
    MnuCopyImage = MnuContext->addAction(QStringLiteral("Copy image"));
    MnuSaveImage = MnuContext->addAction(QStringLiteral("Save as image file..."));

    // Two panels; panel 2 carries the cursor readout from PicHV_MouseMove.
    CorBar = new StatusBarControl(this);
    CorBar->addPanel();
    CorBar->addPanel();
    TmrMouseOut = new QTimer(this);
    // Polled every 50 ms while the mouse is on the plot, to notice when it leaves.
    TmrMouseOut->setInterval(50);

    // Wiring.
    connect(CmdLoad, &QPushButton::clicked, this, &FrmHV::CmdLoad_Click);
    connect(CmdSave, &QPushButton::clicked, this, &FrmHV::CmdSave_Click);
    connect(MnuLoadWindows, &QAction::triggered, this, &FrmHV::MnuLoadWindows_Click);
    connect(MnuLoadHV, &QAction::triggered, this, &FrmHV::MnuLoadHV_Click);
    connect(MnuSaveSpectrums, &QAction::triggered, this, &FrmHV::MnuSaveSpectrums_Click);
    connect(MnuSaveHV, &QAction::triggered, this, &FrmHV::MnuSaveHV_Click);
    connect(MnuSaveAll, &QAction::triggered, this, &FrmHV::MnuSaveAll_Click);
    connect(MnuCopyImage, &QAction::triggered, this, &FrmHV::MnuCopyImage_Click);
    connect(MnuSaveImage, &QAction::triggered, this, &FrmHV::MnuSaveImage_Click);
    connect(TmrMouseOut, &QTimer::timeout, this, &FrmHV::TmrMouseOut_Timer);
    connect(PicHV, &PictureBox::mouseMove, this, &FrmHV::PicHV_MouseMove);
    connect(PicHV, &PictureBox::mouseDown, this, &FrmHV::PicHV_MouseDown);
    connect(PicHV, &PictureBox::keyDown, this, &FrmHV::PicHV_KeyDown);
    connect(GrdWindows, &FlexGrid::enterCell, this, &FrmHV::GrdWindows_RowColChange);
    connect(CmdSelectAll, &QPushButton::clicked, this, [this] { ChangeSelectionComplete(true); });
    connect(CmdClearSel, &QPushButton::clicked, this, [this] { ChangeSelectionComplete(false); });
    connect(CmdInvertSel, &QPushButton::clicked, this, &FrmHV::CmdInvertSel_Click);
    connect(CmdDelete, &QPushButton::clicked, this, &FrmHV::CmdDelete_Click);
    connect(ChkSingleSel, &QCheckBox::clicked, this, &FrmHV::ChkSingleSel_Click);
    connect(ChkWindow, &QCheckBox::clicked, this, &FrmHV::ChkWindow_Click);
    // s refers into m_analysis, a member of this form. The lambdas below use it only through
    // connections whose context is this, so the reference never outlives the form.
    HVSettings &s = m_analysis.Settings();
    connect(ChkShowHV, &QCheckBox::clicked, this,
            [this, &s] { displaySwitchClicked(ChkShowHV, s.ShowHV, QStringLiteral("ChkShowHV_Click")); });
    connect(ChkShowDevs, &QCheckBox::clicked, this, [this, &s] {
        displaySwitchClicked(ChkShowDevs, s.ShowDevs, QStringLiteral("ChkShowDevs_Click"));
    });
    connect(ChkShowH, &QCheckBox::clicked, this,
            [this, &s] { displaySwitchClicked(ChkShowH, s.ShowH, QStringLiteral("ChkShowH_Click")); });
    connect(ChkShowV, &QCheckBox::clicked, this,
            [this, &s] { displaySwitchClicked(ChkShowV, s.ShowV, QStringLiteral("ChkShowV_Click")); });
    connect(ChkSplit, &QCheckBox::clicked, this,
            [this, &s] { displaySwitchClicked(ChkSplit, s.Split, QStringLiteral("ChkSplit_Click")); });
    connect(ChkShowRef, &QCheckBox::clicked, this, &FrmHV::ChkShowRef_Click);
    // Group numbers 0, 1 and 2 stand for frequency, H/V ratio and averages, matching manualGroup.
    connect(ChkFreqMan, &QCheckBox::clicked, this, [this] { manualScaleClicked(0); });
    connect(ChkHVMan, &QCheckBox::clicked, this, [this] { manualScaleClicked(1); });
    connect(ChkAvgMan, &QCheckBox::clicked, this, [this] { manualScaleClicked(2); });

    // Every key reaches the window first (Escape closes it); the number boxes
    // take Enter and their leaving as their validation.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // Presses on grid cells arrive at the viewport, where eventFilter turns them into
    // GrdWindows_MouseDown.
    GrdWindows->viewport()->installEventFilter(this);
}

void FrmHV::Form_Load() {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Load"));
    // The spectrum correction row and the file and report buttons are built but stay hidden.
    for (QWidget *w : std::initializer_list<QWidget *>{ChkCorrect, TxtFreqCorr, LblFreqCorrUnit, CmdLoad,
                                                       CmdReport, CmdSave})
        w->hide();
    // The frame ends below its fourth row.
    const int frameHeight = TxtSmoothingBandwidth->y() + TxtSmoothingBandwidth->height() + Frame3->height() -
                            (TxtFreqCorr->y() + TxtFreqCorr->height());
    Frame3->resize(Frame3->width(), frameHeight);
    // The base size, in twips, from which resizeEvent measures its deltas.
    m_lastWidth = width() * kTwips;
    m_lastHeight = height() * kTwips;
    initControls();
    m_loaded = true;
}

void FrmHV::initControls() {
    ModuleError::Trace trace(kObject, QStringLiteral("initControls"));
    PicHV->setScaleMode(PictureBox::vbPixels);
    LineH->setFillColor(kGreen);
    LineSplitH->setFillColor(kGreen);
    LineV->setFillColor(kRed);
    PrepareGrid();
    GrdWindows->setRows(1);
    LblWindows->setText(QStringLiteral("0000"));
}

void FrmHV::initialize(const QString &workFolder, int32_t sps, bool isModal) {
    ModuleError::Trace trace(kObject, QStringLiteral("initialize"));
    // The work folder is where SaveCommon writes, and where MnuSaveImage_Click's dialog opens.
    m_workFolder = workFolder;
    m_analysis.setSamplingRate(sps);
    m_isModal = isModal;
}

bool FrmHV::InitializeSettings(const HVSettings &record) {
    ModuleError::Trace trace(kObject, QStringLiteral("InitializeSettings"));
    // On failure nothing is shown or replotted, so the controls keep their old values.
    if (!m_analysis.InitializeSettings(record))
        return false;
    PopulateControls();
    PlotHVGraph();
    return true;
}

void FrmHV::closeEvent(QCloseEvent *event) {
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Unload"));
    // Closing is refused while the analysis is processing or refreshing; the window stays open and
    // the user is told to wait.
    if (m_analysis.Busy() || m_analysis.Refreshing()) {
        Dialogs::msgBox(QStringLiteral("Please wait for HV window processing to finish."),
                        Dialogs::vbInformation);
        event->ignore();
        return;
    }
    m_closing = true;
    TmrMouseOut->stop();
    event->accept();
}

void FrmHV::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // A modal window cannot stay minimized. It is restored on the next pass of the event loop
    // rather than inside this state change.
    if (event->type() == QEvent::WindowStateChange && m_isModal && isMinimized())
        QTimer::singleShot(0, this, [this] { showNormal(); });
}

void FrmHV::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    CorBar->setGeometry(0, height() - CorBar->sizeHint().height(), width(), CorBar->sizeHint().height());
    // The cursor readout is long: its panel takes the bar's width beside the first one.
    CorBar->setPanelWidth(2, std::max(0.0, (CorBar->width() - 6 * 3) * 15.0 - CorBar->panelWidth(1)));
    // Skipped before loading and while minimized, so a minimized size never shrinks the plot or
    // shifts the panels.
    if (!m_loaded || isMinimized())
        return;
    ModuleError::Trace trace(kObject, QStringLiteral("Form_Resize"));
    // Only the plot grows or shrinks. The options frame moves down by the height change and the
    // SESAME panel moves right by the width change. A growth of 30 pixels gives 450 twips, which
    // goes back to 30 pixels; the plot keeps at least 1 pixel.
    const int dW = width() * kTwips - m_lastWidth, dH = height() * kTwips - m_lastHeight;
    PicHV->resize(std::max(PicHV->width() + dW / kTwips, 1), std::max(PicHV->height() + dH / kTwips, 1));
    FraVis->move(FraVis->x(), FraVis->y() + dH / kTwips);
    FraSESAME->move(FraSESAME->x() + dW / kTwips, FraSESAME->y());
    PlotHVGraph();
    m_lastWidth = width() * kTwips;
    m_lastHeight = height() * kTwips;
}

// Escape closes the window from any watched widget except a menu. Enter on one of the number boxes
// runs that box's validation and is consumed. Losing focus also validates but lets the event go
// on. Grid presses are forwarded, and new children get this filter too, so later widgets follow
// the same rules.
bool FrmHV::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // An open menu keeps Escape for itself.
        if (key->key() == Qt::Key_Escape && !qobject_cast<QMenu *>(watched)) {
            close();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The map is built again for each Enter press; a widget missing from it lets the key
            // go on to the base filter.
            const std::map<QObject *, std::function<void()>> boxes = {
                {TxtFreqMin, [this] { ValidateTxtFreqMin(); }},
                {TxtFreqMax, [this] { ValidateTxtFreqMax(); }},
                {TxtPoints, [this] { ValidateTxtPoints(); }},
                {TxtWindowingWidth, [this] { ValidateTxtWindowingWidth(); }},
                {TxtSmoothingBandwidth, [this] { ValidateTxtSmoothingBandwidth(); }},
                {TxtManFreqMin, [this] { validateManualBox(0, true); }},
                {TxtManFreqMax, [this] { validateManualBox(0, false); }},
                {TxtManHVMin, [this] { validateManualBox(1, true); }},
                {TxtManHVMax, [this] { validateManualBox(1, false); }},
                {TxtManAvgMin, [this] { validateManualBox(2, true); }},
                {TxtManAvgMax, [this] { validateManualBox(2, false); }}};
            if (const auto it = boxes.find(watched); it != boxes.end()) {
                it->second();
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == TxtFreqMin)
            ValidateTxtFreqMin();
        else if (watched == TxtFreqMax)
            ValidateTxtFreqMax();
        else if (watched == TxtPoints)
            ValidateTxtPoints();
        else if (watched == TxtWindowingWidth)
            ValidateTxtWindowingWidth();
        else if (watched == TxtSmoothingBandwidth)
            ValidateTxtSmoothingBandwidth();
        else if (watched == TxtManFreqMin || watched == TxtManFreqMax)
            validateManualBox(0, watched == TxtManFreqMin);
        else if (watched == TxtManHVMin || watched == TxtManHVMax)
            validateManualBox(1, watched == TxtManHVMin);
        else if (watched == TxtManAvgMin || watched == TxtManAvgMax)
            validateManualBox(2, watched == TxtManAvgMin);
    } else if (event->type() == QEvent::MouseButtonPress && watched == GrdWindows->viewport()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        GrdWindows_MouseDown(mouse->button(), mouse->position().x(), mouse->position().y());
    } else if (event->type() == QEvent::ChildAdded) {
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->installEventFilter(this);
    }
    return QWidget::eventFilter(watched, event);
}

// --- Windows ---------------------------------------------------------------------------

bool FrmHV::AddSignalWindow(SignalWindow window) {
    ModuleError::Trace trace(kObject, QStringLiteral("AddSignalWindow"));
    InputBlocked blocked(this);
    // Read before the move, since the window is handed over. The length is in whole seconds by
    // integer division: 3000 samples at 100 sps give 30, and a zero rate gives 0.
    const int32_t samples = window.SamplesCount, sps = window.Sps;
    if (!m_analysis.AddSignalWindow(std::move(window)))
        return false;
    // The new row's number is the count after adding, so numbering is 1-based.
    AddWindowsRow(m_analysis.WindowsCount(), sps > 0 ? samples / sps : 0);
    showWindowsCount();
    recomputeAndRedraw();
    return true;
}

void FrmHV::ClearHVBuffers() {
    ModuleError::Trace trace(kObject, QStringLiteral("ClearHVBuffers"));
    m_analysis.ClearHVBuffers();
    // One row left is the header, so the list is empty.
    GrdWindows->setRows(1);
    showWindowsCount();
    PlotHVGraph();
}

// False when the path already exists, even as a folder. Otherwise only its last level is created,
// so the parent must already exist.
bool FrmHV::TryMakeFolder(const QString &folder) {
    const QFileInfo info(folder);
    if (info.exists())
        return false;
    return QDir(info.absolutePath()).mkdir(info.fileName());
}

void FrmHV::showWindowsCount() {
    // Zero-padded to four digits: 7 windows show as "0007".
    LblWindows->setText(Vb::format(m_analysis.WindowsCount(), QStringLiteral("0000")));
}

void FrmHV::SetWaitingPointer() {
    setCursor(Qt::WaitCursor);
    PicHV->setCursor(Qt::WaitCursor);
}

void FrmHV::SetDefaultPointer() {
    setCursor(Qt::ArrowCursor);
    PicHV->setCursor(Qt::CrossCursor);
}

// Only the averages are refreshed; the windows' own spectra are left as they are, which is enough
// when only the selection changed.
void FrmHV::recomputeAndRedraw() {
    SetWaitingPointer();
    const WaitingPointer restore([this] { SetDefaultPointer(); });
    m_analysis.RefreshHVAverages();
    paintSesamePanel();
    PlotHVGraph();
}

void FrmHV::PlotHVGraph() {
    m_plot.PlotHVGraph(*PicHV, m_analysis, ChkShowRef->isChecked());
}

void FrmHV::CheckSESAMECriteria(double f0) {
    m_analysis.CheckSESAMECriteria(f0);
    paintSesamePanel();
}

void FrmHV::paintSesamePanel() {
    const SesamePanelState &panel = m_analysis.sesamePanel();
    for (size_t i = 0; i < ShpSESAME.size(); ++i) {
        // An unfilled shape keeps its last colour, which shows again the next time it is filled.
        ShpSESAME[i]->setFilled(panel.filled[i]);
        if (panel.filled[i])
            ShpSESAME[i]->setFillColor(panel.green[i] ? kGreen : kRed);
    }
    // Tooltips go only to the nine criterion labels; the overall mark has none.
    for (size_t i = 0; i < LblSESAME.size(); ++i)
        LblSESAME[i]->setToolTip(panel.tooltips[i]);
}

// --- Processing parameters ---------------------------------------------------------------

void FrmHV::PopulateControls() {
    // Box texts are written without triggering validation, since validation runs only on Enter or
    // leaving a box.
    ModuleError::Trace trace(kObject, QStringLiteral("PopulateControls"));
    const HVSettings &s = m_analysis.Settings();
    TxtFreqMin->setText(numberText(s.FreqMin));
    TxtFreqMax->setText(numberText(s.FreqMax));
    TxtPoints->setText(QString::number(s.Points));
    TxtWindowingWidth->setText(QString::number(s.WindowingWidth));
    TxtSmoothingBandwidth->setText(numberText(s.SmoothingBandwidth));
    TxtFreqCorr->setText(numberText(s.FreqCorr));
    // While this is set, the click handlers return early, so checking boxes here writes nothing
    // back and recomputes nothing.
    m_populating = true;
    ChkWindow->setChecked(s.Windowing == 1);
    ChkCorrect->setChecked(s.Correct == 1);
    ChkShowHV->setChecked(s.ShowHV == 1);
    ChkShowDevs->setChecked(s.ShowDevs == 1);
    ChkShowH->setChecked(s.ShowH == 1);
    ChkShowV->setChecked(s.ShowV == 1);
    ChkSplit->setChecked(s.Split == 1);
    ChkFreqMan->setChecked(s.FreqMan == 1);
    OnChkFreqManClick();
    ChkHVMan->setChecked(s.HVMan == 1);
    OnChkHVManClick();
    ChkAvgMan->setChecked(s.AvgMan == 1);
    OnChkAvgManClick();
    m_populating = false;
    // Only the groups whose manual flag is on get their boxes filled. The others keep their text,
    // and an empty minimum box is what makes manualScaleClicked take its bounds from the plot.
    for (int group = 0; group < 3; ++group) {
        const int32_t flag = group == 0 ? s.FreqMan : group == 1 ? s.HVMan : s.AvgMan;
        if (flag == 1)
            writeManualBoxes(group);
    }
}

// The box goes into field, which is FreqMin or FreqMax. The validators may correct it and the
// pair, and both boxes are rewritten. The comparison is exact: only a real change to either bound
// starts the full recomputation, so Enter on an unchanged value costs nothing.
void FrmHV::validateFrequencyBox(QLineEdit *box, double &field) {
    HVSettings &s = m_analysis.Settings();
    const double min = s.FreqMin, max = s.FreqMax;
    field = ModuleHV::StringToDouble(box->text());
    HvValidation::ValidateHVFrequency(field);
    HvValidation::ValidateHVMinMaxFrequencies(s.FreqMin, s.FreqMax);
    TxtFreqMin->setText(numberText(s.FreqMin));
    TxtFreqMax->setText(numberText(s.FreqMax));
    if (s.FreqMin != min || s.FreqMax != max)
        fullRecomputation();
}

void FrmHV::ValidateTxtFreqMin() {
    ModuleError::Trace trace(kObject, QStringLiteral("ValidateTxtFreqMin"));
    validateFrequencyBox(TxtFreqMin, m_analysis.Settings().FreqMin);
}

void FrmHV::ValidateTxtFreqMax() {
    ModuleError::Trace trace(kObject, QStringLiteral("ValidateTxtFreqMax"));
    validateFrequencyBox(TxtFreqMax, m_analysis.Settings().FreqMax);
}

void FrmHV::ValidateTxtPoints() {
    ModuleError::Trace trace(kObject, QStringLiteral("ValidateTxtPoints"));
    int32_t &points = m_analysis.Settings().Points;
    const int32_t before = points;
    // Same pattern: parse, correct, write back, then recompute only when the value differs from
    // before.
    points = ModuleHV::StringToLong(TxtPoints->text());
    HvValidation::ValidateHVPointsCount(points);
    TxtPoints->setText(QString::number(points));
    if (points != before)
        fullRecomputation();
}

void FrmHV::ValidateTxtWindowingWidth() {
    ModuleError::Trace trace(kObject, QStringLiteral("ValidateTxtWindowingWidth"));
    int32_t &width = m_analysis.Settings().WindowingWidth;
    const int32_t before = width;
    width = ModuleHV::StringToLong(TxtWindowingWidth->text());
    HvValidation::ValidateHVWindowingWidth(width);
    TxtWindowingWidth->setText(QString::number(width));
    // The windowing width changes the window spectra, not the frequency axis, so only the window
    // step is redone.
    if (width != before)
        windowRecomputation();
}

void FrmHV::ValidateTxtSmoothingBandwidth() {
    ModuleError::Trace trace(kObject, QStringLiteral("ValidateTxtSmoothingBandwidth"));
    double &bandwidth = m_analysis.Settings().SmoothingBandwidth;
    const double before = bandwidth;
    bandwidth = ModuleHV::StringToDouble(TxtSmoothingBandwidth->text());
    HvValidation::ValidateHVSmoothingBandwidth(bandwidth);
    TxtSmoothingBandwidth->setText(numberText(bandwidth));
    if (bandwidth != before)
        windowRecomputation();
}

void FrmHV::ChkWindow_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("ChkWindow_Click"));
    if (m_populating)
        return;
    // Stored as 1 or 0, the convention used by every flag in the settings.
    m_analysis.Settings().Windowing = ChkWindow->isChecked() ? 1 : 0;
    windowRecomputation();
}

void FrmHV::fullRecomputation() {
    SetWaitingPointer();
    const WaitingPointer restore([this] { SetDefaultPointer(); });
    // The frequencies are refreshed before the window step, which then recomputes the windows and
    // averages.
    m_analysis.RefreshHVFrequencies();
    windowRecomputation();
}

void FrmHV::windowRecomputation() {
    SetWaitingPointer();
    const WaitingPointer restore([this] { SetDefaultPointer(); });
    {
        InputBlocked blocked(this);
        m_analysis.RefreshWindows();
    }
    m_analysis.RefreshHVAverages();
    paintSesamePanel();
    PlotHVGraph();
}

// --- Plot options ---------------------------------------------------------------------------

void FrmHV::displaySwitchClicked(QCheckBox *box, int32_t &flag, const QString &handler) {
    // flag refers into the settings, so writing it changes m_analysis directly.
    ModuleError::Trace trace(kObject, handler);
    if (m_populating)
        return;
    flag = box->isChecked() ? 1 : 0;
    // The split switch also recolours its sample line: magenta when on, green when off.
    if (box == ChkSplit)
        LineSplitH->setFillColor(flag == 1 ? kMagenta : kGreen);
    PlotHVGraph();
}

void FrmHV::ChkShowRef_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("ChkShowRef_Click"));
    PlotHVGraph();
}

void FrmHV::OnChkFreqManClick() {
    TxtManFreqMin->setEnabled(ChkFreqMan->isChecked());
    TxtManFreqMax->setEnabled(ChkFreqMan->isChecked());
}

void FrmHV::OnChkHVManClick() {
    TxtManHVMin->setEnabled(ChkHVMan->isChecked());
    TxtManHVMax->setEnabled(ChkHVMan->isChecked());
}

void FrmHV::OnChkAvgManClick() {
    TxtManAvgMin->setEnabled(ChkAvgMan->isChecked());
    TxtManAvgMax->setEnabled(ChkAvgMan->isChecked());
}

namespace {

// One manual scale: its flag, its bounds and the checks of its values.
struct ManualGroup {
    // Pointers into the HVSettings object given to manualGroup; they are used only within the call
    // that made them.
    int32_t *flag;
    double *minimum;
    double *maximum;
    void (*single)(double &);
    void (*pair)(double &, double &);
};

// Any group other than 0 or 1 is taken as the averages scale.
ManualGroup manualGroup(HVSettings &s, int group) {
    switch (group) {
    case 0:
        return {&s.FreqMan, &s.ManFreqMin, &s.ManFreqMax, HvValidation::ValidateHVFrequency,
                HvValidation::ValidateHVMinMaxFrequencies};
    case 1:
        return {&s.HVMan, &s.ManHVMin, &s.ManHVMax, HvValidation::ValidateHVScale,
                HvValidation::ValidateHVMinMaxScales};
    default:
        return {&s.AvgMan, &s.ManAvgMin, &s.ManAvgMax, HvValidation::ValidateHVScale,
                HvValidation::ValidateHVMinMaxScales};
    }
}

} // namespace

void FrmHV::writeManualBoxes(int group) {
    const ManualGroup g = manualGroup(m_analysis.Settings(), group);
    QLineEdit *min = group == 0 ? TxtManFreqMin : group == 1 ? TxtManHVMin : TxtManAvgMin;
    QLineEdit *max = group == 0 ? TxtManFreqMax : group == 1 ? TxtManHVMax : TxtManAvgMax;
    min->setText(numberText(*g.minimum));
    max->setText(numberText(*g.maximum));
}

// Sets the group's flag and enables its boxes. Switching on with an empty minimum box fills both
// bounds from the current plot, checks them singly and as a pair, and writes them back. The plot
// is redrawn in every case.
void FrmHV::manualScaleClicked(int group) {
    ModuleError::Trace trace(kObject, QStringLiteral("ChkManualScale_Click"));
    if (m_populating)
        return;
    const ManualGroup g = manualGroup(m_analysis.Settings(), group);
    QCheckBox *check = group == 0 ? ChkFreqMan : group == 1 ? ChkHVMan : ChkAvgMan;
    QLineEdit *min = group == 0 ? TxtManFreqMin : group == 1 ? TxtManHVMin : TxtManAvgMin;
    *g.flag = check->isChecked() ? 1 : 0;
    if (group == 0)
        OnChkFreqManClick();
    else if (group == 1)
        OnChkHVManClick();
    else
        OnChkAvgManClick();
    if (*g.flag == 1 && min->text().isEmpty()) {
        // The first time, the bounds come from the plot as it stands.
        const HvPlotState &p = m_plot.state();
        if (group == 0) {
            *g.minimum = std::pow(10.0, p.PlotLogFreqMin);
            *g.maximum = std::pow(10.0, p.PlotLogFreqMax);
        } else if (group == 1) {
            *g.minimum = p.PlotHVMin;
            *g.maximum = p.PlotHVMax;
        } else {
            *g.minimum = p.PlotAvgMin;
            *g.maximum = p.PlotAvgMax;
        }
        g.single(*g.minimum);
        g.single(*g.maximum);
        g.pair(*g.minimum, *g.maximum);
        writeManualBoxes(group);
    }
    PlotHVGraph();
}

// Unlike the parameter boxes, this has no change check: the bound is corrected, both boxes are
// rewritten and the plot is redrawn on every Enter or focus loss.
void FrmHV::validateManualBox(int group, bool minimum) {
    ModuleError::Trace trace(kObject, QStringLiteral("ValidateTxtManualScale"));
    const ManualGroup g = manualGroup(m_analysis.Settings(), group);
    QLineEdit *box = group == 0   ? (minimum ? TxtManFreqMin : TxtManFreqMax)
                     : group == 1 ? (minimum ? TxtManHVMin : TxtManHVMax)
                                  : (minimum ? TxtManAvgMin : TxtManAvgMax);
    double &bound = minimum ? *g.minimum : *g.maximum;
    bound = ModuleHV::StringToDouble(box->text());
    g.single(bound);
    g.pair(*g.minimum, *g.maximum);
    writeManualBoxes(group);
    PlotHVGraph();
}

// --- The plot -----------------------------------------------------------------------------

void FrmHV::PicHV_MouseMove(int, int, double x, double y) {
    // The first movement over the plot starts the timer that notices the mouse leaving.
    if (!m_mouseOnPlot) {
        m_mouseOnPlot = true;
        TmrMouseOut->start();
    }
    const HvPlotState &p = m_plot.state();
    const HVSettings &s = m_analysis.Settings();
    QString text;
    // With no selected window or an empty plot, the text stays empty and clears the readout.
    if (m_analysis.SelectedCount() > 0 && !p.PlotEmpty) {
        text = QStringLiteral("Frequency: ") +
               ModuleHV::DoubleToString(HvPlotScale::frequencyAt(p, x), 5, false) + QStringLiteral(" Hz");
        if (s.ShowHV == 1)
            text +=
                QStringLiteral(" - HV ratio: ") + ModuleHV::DoubleToString(HvPlotScale::hvAt(p, y), 3, false);
        if (s.ShowH == 1 || s.ShowV == 1)
            text += QStringLiteral(" - H & V: ") +
                    ModuleHV::DoubleToString(HvPlotScale::avgAt(p, y), 2, false) +
                    QStringLiteral(" dB wrt 1 count");
    }
    CorBar->setPanelText(2, text);
}

// Button 2 is the right button. A left click picks the peak nearest the frequency under x,
// replots, and checks the criteria at the new peak.
void FrmHV::PicHV_MouseDown(int button, int, double x, double) {
    ModuleError::Trace trace(kObject, QStringLiteral("PicHV_MouseDown"));
    if (button == 2) {
        // The image commands are offered on the plot's own menu.
        MnuContext->popup(QCursor::pos());
        return;
    }
    if (m_analysis.SelectedCount() <= 0 || m_plot.state().PlotEmpty)
        return;
    m_analysis.choosePeak(HvPlotScale::frequencyAt(m_plot.state(), x));
    PlotHVGraph();
    CheckSESAMECriteria(m_analysis.PeakFrequency());
}

void FrmHV::PicHV_KeyDown(int keyCode, int) {
    ModuleError::Trace trace(kObject, QStringLiteral("PicHV_KeyDown"));
    // Written as a negated comparison, so a zero, negative or NaN peak frequency all return.
    if (!(m_analysis.PeakFrequency() > 0))
        return;
    // 37 and 39 are the Left and Right arrow key codes; the peak moves one step down or up.
    if (keyCode != 37 && keyCode != 39)
        return;
    if (!m_analysis.movePeak(keyCode == 37 ? -1 : 1))
        return;
    PlotHVGraph();
    CheckSESAMECriteria(m_analysis.PeakFrequency());
}

void FrmHV::TmrMouseOut_Timer() {
    // Both conditions must hold, so a stray tick after the timer stops does nothing.
    if (!ModuleHV::IsMouseOnControl(PicHV) && m_mouseOnPlot) {
        m_mouseOnPlot = false;
        TmrMouseOut->stop();
        PicHV_MouseOut();
    }
}

void FrmHV::PicHV_MouseOut() {
    CorBar->setPanelText(2, QString());
}

void FrmHV::MnuCopyImage_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("MnuCopyImage_Click"));
    // A colour-inverted copy: white background, for pasting into documents.
    QImage image = PicHV->image().copy();
    image.invertPixels();
    QGuiApplication::clipboard()->setImage(image);
}

void FrmHV::MnuSaveImage_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("MnuSaveImage_Click"));
    Dialogs::FileDialogRequest request;
    request.title = QStringLiteral("Save as image file");
    request.folder = m_workFolder;
    request.filter = QStringLiteral("PNG images (*.png)");
    QString path = Dialogs::service().saveFile(request);
    if (path.isEmpty())
        return;
    // A suffix is added only when there is none; a name with another suffix keeps it, but the data
    // is still written as PNG.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    // Inverted as for the clipboard, so the saved file also has a white background.
    QImage image = PicHV->image().copy();
    image.invertPixels();
    if (!image.save(path, "PNG"))
        Dialogs::msgBox(QStringLiteral("Save failed."), Dialogs::vbExclamation);
}

// --- Windows list ----------------------------------------------------------------------------

void FrmHV::PrepareGrid() {
    ModuleError::Trace trace(kObject, QStringLiteral("PrepareGrid"));
    // Three grid columns: a fixed numbering column and two data columns, under a fixed header row.
    // Widths are in twips.
    GrdWindows->setCols(3);
    GrdWindows->setFixedRows(1);
    GrdWindows->setFixedCols(1);
    GrdWindows->setRows(1);
    // Moving the current cell would fire enterCell; the flag keeps GrdWindows_RowColChange out.
    m_gridUpdating = true;
    GrdWindows->setRow(0);
    GrdWindows->setCol(0);
    GrdWindows->setColSel(GrdWindows->cols() - 1);
    m_gridUpdating = false;
    const struct {
        const char *header;
        int width;
    } columns[] = {{"Number", 750}, {"Length [s]", 1050}, {"Use", 900}};
    for (int c = 0; c < 3; ++c) {
        GrdWindows->setColWidth(c, columns[c].width);
        GrdWindows->setTextMatrix(0, c, QString::fromLatin1(columns[c].header));
        GrdWindows->setColAlignment(c, FlexGrid::flexAlignCenterCenter);
    }
    // The model's columns start after the fixed one, so model column 1 is the grid's "Use" column,
    // as GrdWindows_MouseDown assumes too.
    GrdWindows->setItemDelegateForColumn(1, new UseCellDelegate(GrdWindows));
}

void FrmHV::setUseCell(int row, bool selected) {
    GrdWindows->setTextMatrix(row, 2, selected ? kTicked : kEmpty);
}

void FrmHV::AddWindowsRow(int32_t number, int32_t length) {
    ModuleError::Trace trace(kObject, QStringLiteral("AddWindowsRow"));
    // Row and column changes here would otherwise reach GrdWindows_RowColChange as if the user had
    // picked the row.
    m_gridUpdating = true;
    GrdWindows->setRedraw(false);
    const int row = GrdWindows->rows();
    GrdWindows->setRows(row + 1);
    GrdWindows->setRow(row);
    // The new row is scrolled into view and selected across all columns, and its window starts
    // ticked.
    if (!GrdWindows->rowIsVisible(row))
        GrdWindows->setTopRow(row);
    GrdWindows->setCol(0);
    GrdWindows->setColSel(GrdWindows->cols() - 1);
    GrdWindows->setTextMatrix(row, 0, QString::number(number));
    GrdWindows->setTextMatrix(row, 1, QString::number(length));
    setUseCell(row, true);
    GrdWindows->setRedraw(true);
    m_gridUpdating = false;
}

void FrmHV::GrdWindows_MouseDown(Qt::MouseButton button, double x, double y) {
    ModuleError::Trace trace(kObject, QStringLiteral("GrdWindows_MouseDown"));
    // Toggling by click applies only outside single-window mode; in that mode the row change
    // handles selection.
    if (m_analysis.WindowsCount() <= 0 || button != Qt::LeftButton || ChkSingleSel->isChecked())
        return;
    if (ModuleHV::GridMouseOnBackground(GrdWindows, x, y))
        return;
    const QModelIndex index = GrdWindows->indexAt(QPoint(static_cast<int>(x), static_cast<int>(y)));
    // Data columns of the table start after the fixed "Number" column.
    if (!index.isValid() || index.column() + 1 != 2)
        return;
    // The model row is the window's 0-based index; its grid row is one more, as passed to
    // setUseCell.
    const int window = index.row();
    if (window >= m_analysis.WindowsCount())
        return;
    const bool selected = !m_analysis.Windows()[static_cast<size_t>(window)].Selected;
    m_analysis.setSelected(window, selected);
    setUseCell(window + 1, selected);
    recomputeAndRedraw();
}

void FrmHV::GrdWindows_RowColChange() {
    ModuleError::Trace trace(kObject, QStringLiteral("GrdWindows_RowColChange"));
    if (m_gridUpdating)
        return;
    // Runs on every current-cell change, keyboard moves included; the row is first scrolled into
    // view.
    const int row = GrdWindows->row();
    if (!GrdWindows->rowIsVisible(row))
        GrdWindows->setTopRow(row);
    if (m_analysis.WindowsCount() <= 0 || !ChkSingleSel->isChecked())
        return;
    // Only a row whose "Use" is empty does anything. A ticked row, or the header, whose text is
    // the column title, changes nothing.
    if (GrdWindows->textMatrix(row, 2) != kEmpty)
        return;
    // Clears every selection, and recomputes once on its way, before selecting the single window
    // under the current row.
    ChangeSelectionComplete(false);
    GrdWindows->setFocus();
    m_analysis.setSelected(row - 1, true);
    setUseCell(row, true);
    recomputeAndRedraw();
}

void FrmHV::ChangeSelectionComplete(bool value) {
    ModuleError::Trace trace(kObject, QStringLiteral("ChangeSelectionComplete"));
    GrdWindows->setRedraw(false);
    // Every window is set and its cell rewritten with redraw off, then one recomputation covers
    // them all.
    for (int32_t i = 0; i < m_analysis.WindowsCount(); ++i) {
        m_analysis.setSelected(i, value);
        setUseCell(i + 1, value);
    }
    GrdWindows->setRedraw(true);
    recomputeAndRedraw();
}

void FrmHV::CmdInvertSel_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("CmdInvertSel_Click"));
    GrdWindows->setRedraw(false);
    for (int32_t i = 0; i < m_analysis.WindowsCount(); ++i) {
        const bool selected = !m_analysis.Windows()[static_cast<size_t>(i)].Selected;
        m_analysis.setSelected(i, selected);
        setUseCell(i + 1, selected);
    }
    GrdWindows->setRedraw(true);
    recomputeAndRedraw();
}

void FrmHV::CmdDelete_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("CmdDelete_Click"));
    // Rows removed here must not select anything in the single-window mode.
    m_gridUpdating = true;
    // i advances only past kept windows; after a delete, the next window moves into index i and is
    // checked in turn.
    for (int32_t i = 0; i < m_analysis.WindowsCount();) {
        if (!m_analysis.Windows()[static_cast<size_t>(i)].Selected) {
            ++i;
            continue;
        }
        m_analysis.DeleteWindow(i);
        // Removing the last data row goes through setRows(1), leaving just the header.
        if (GrdWindows->rows() == 2)
            GrdWindows->setRows(1);
        else
            GrdWindows->removeRow(i);
    }
    GrdWindows->setRedraw(false);
    // Windows are renumbered 1 to n after deletion, so numbers stay consecutive.
    for (int r = 1; r < GrdWindows->rows(); ++r)
        GrdWindows->setTextMatrix(r, 0, QString::number(r));
    // The current row is kept within the shortened grid and scrolled into view.
    GrdWindows->setRow(std::min(GrdWindows->row(), GrdWindows->rows() - 1));
    GrdWindows->setCol(0);
    GrdWindows->setColSel(GrdWindows->cols() - 1);
    if (!GrdWindows->rowIsVisible(GrdWindows->row()))
        GrdWindows->setTopRow(GrdWindows->row());
    GrdWindows->setRedraw(true);
    m_gridUpdating = false;
    showWindowsCount();
    recomputeAndRedraw();
}

void FrmHV::ChkSingleSel_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("ChkSingleSel_Click"));
    // Only switching the mode on does anything, and only when at least one window exists.
    if (!ChkSingleSel->isChecked() || m_analysis.WindowsCount() < 1)
        return;
    GrdWindows->setRedraw(false);
    // With nothing selected, the first window becomes the one in use; otherwise only the first
    // selected window is kept.
    if (m_analysis.SelectedCount() == 0) {
        m_analysis.setSelected(0, true);
        setUseCell(1, true);
    } else {
        bool kept = false;
        for (int32_t i = 0; i < m_analysis.WindowsCount(); ++i) {
            if (!m_analysis.Windows()[static_cast<size_t>(i)].Selected)
                continue;
            if (kept) {
                m_analysis.setSelected(i, false);
                setUseCell(i + 1, false);
            }
            kept = true;
        }
    }
    GrdWindows->setRedraw(true);
    // The mode guarantees one selected window, and the count is set to match.
    m_analysis.setSelectedCount(1);
    recomputeAndRedraw();
}

// --- Load and save ----------------------------------------------------------------------------

void FrmHV::CmdLoad_Click() {
    // The load menu opens under the button's left edge.
    MnuLoad->popup(mapToGlobal(QPoint(CmdLoad->x(), CmdLoad->y() + CmdLoad->height())));
}

void FrmHV::CmdSave_Click() {
    const QPoint corner(CmdSave->x() + CmdSave->width(), CmdSave->y() + CmdSave->height());
    // The save menu's right edge lines up with the button's right edge.
    MnuSave->popup(mapToGlobal(corner) - QPoint(MnuSave->sizeHint().width(), 0));
}

void FrmHV::MnuLoadWindows_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("MnuLoadWindows_Click"));
    const QString path = ModDialogs::OpenHVWindowsFileDialog(this);
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        Dialogs::msgBox(QStringLiteral("The select file doesn't exists."), Dialogs::vbExclamation);
        return;
    }
    const HvFiles::WindowsLoad load = HvFiles::ReadHVWindowsFile(m_analysis, path);
    if (!load.ok) {
        Dialogs::msgBox(QStringLiteral("Load failed."), Dialogs::vbExclamation);
        return;
    }
    // New parameters clear the list and rewrite the frequency and point boxes; the other boxes are
    // left as they were.
    if (load.parametersChanged) {
        GrdWindows->setRows(1);
        const HVSettings &s = m_analysis.Settings();
        TxtFreqMin->setText(numberText(s.FreqMin));
        TxtFreqMax->setText(numberText(s.FreqMax));
        TxtPoints->setText(QString::number(s.Points));
    }
    showWindowsCount();
    // Rows are added for the windows from firstAdded on. Their lengths are rounded with Vb::clng,
    // unlike the truncation in AddSignalWindow, and each "Use" cell shows the window's own
    // selection.
    for (int32_t i = load.firstAdded; i < m_analysis.WindowsCount(); ++i) {
        const SignalWindow &w = m_analysis.Windows()[static_cast<size_t>(i)];
        const int32_t rate = m_analysis.SamplingRate();
        AddWindowsRow(i + 1, rate > 0 ? Vb::clng(static_cast<double>(w.SamplesCount) / rate) : 0);
        setUseCell(i + 1, w.Selected);
    }
    m_analysis.RefreshHVAverages();
    paintSesamePanel();
    PlotHVGraph();
}

void FrmHV::MnuLoadHV_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("MnuLoadHV_Click"));
    const QString path = ModDialogs::OpenHVFileDialog(this);
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        Dialogs::msgBox(QStringLiteral("The select file doesn't exists."), Dialogs::vbExclamation);
        return;
    }
    SetWaitingPointer();
    const bool read = HvFiles::ReadHVFile(m_analysis, path);
    SetDefaultPointer();
    if (!read) {
        Dialogs::msgBox(QStringLiteral("Load failed."), Dialogs::vbExclamation);
        return;
    }
    // The loaded curve is marked before the refresh so it can be taken into account when shown.
    m_analysis.setReferenceLoaded(true);
    m_analysis.RefreshHVAverages();
    paintSesamePanel();
    // setChecked does not emit clicked, so the handler is called directly to replot with the
    // reference shown.
    if (ChkShowRef->isChecked()) {
        PlotHVGraph();
    } else {
        ChkShowRef->setChecked(true);
        ChkShowRef_Click();
    }
}

// Returns the work folder when at least one window is selected and the folder exists or can be
// created. Otherwise it explains why and returns an empty string, which callers take as "do not
// save".
QString FrmHV::SaveCommon() {
    ModuleError::Trace trace(kObject, QStringLiteral("SaveCommon"));
    if (m_analysis.SelectedCount() > 0) {
        if (QFileInfo(m_workFolder).isDir())
            return m_workFolder;
        if (TryMakeFolder(m_workFolder))
            return m_workFolder;
        Dialogs::msgBox(QStringLiteral("Save folder creation failed. Please check the survey name field."),
                        Dialogs::vbExclamation);
        return QString();
    }
    if (m_analysis.WindowsCount() > 0)
        Dialogs::msgBox(QStringLiteral("Select at least one window."), Dialogs::vbInformation);
    else
        Dialogs::msgBox(QStringLiteral("There isn't any collected window."), Dialogs::vbInformation);
    return QString();
}

void FrmHV::saveOne(bool windowsFile) {
    // The message boxes run an event loop, so a second save could start in the middle of this one;
    // the flag turns it away.
    if (m_saveBusy)
        return;
    m_saveBusy = true;
    const QString folder = SaveCommon();
    if (!folder.isEmpty()) {
        SetWaitingPointer();
        // true writes the windows' spectra and ratios, false writes the H/V average.
        const bool written = windowsFile ? HvFiles::WriteHVWindowsFile(m_analysis, folder)
                                         : HvFiles::WriteHVFile(m_analysis, folder);
        if (!written)
            Dialogs::msgBox(QStringLiteral("Save failed."), Dialogs::vbExclamation);
        SetDefaultPointer();
    }
    m_saveBusy = false;
}

void FrmHV::MnuSaveSpectrums_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("MnuSaveSpectrums_Click"));
    saveOne(true);
}

void FrmHV::MnuSaveHV_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("MnuSaveHV_Click"));
    saveOne(false);
}

void FrmHV::MnuSaveAll_Click() {
    ModuleError::Trace trace(kObject, QStringLiteral("MnuSaveAll_Click"));
    SaveAllActions();
}

bool FrmHV::SaveAllActions() {
    ModuleError::Trace trace(kObject, QStringLiteral("SaveAllActions"));
    // The same guard as saveOne; a refused call returns false.
    if (m_saveBusy)
        return false;
    m_saveBusy = true;
    bool result = false;
    const QString folder = SaveCommon();
    if (!folder.isEmpty()) {
        SetWaitingPointer();
        // The H/V file is written only after the windows file succeeded, and the result is true
        // only when both are written.
        if (!HvFiles::WriteHVWindowsFile(m_analysis, folder))
            Dialogs::msgBox(QStringLiteral("Spectrum save failed."), Dialogs::vbExclamation);
        else if (!HvFiles::WriteHVFile(m_analysis, folder))
            Dialogs::msgBox(QStringLiteral("HV average save failed."), Dialogs::vbExclamation);
        else
            result = true;
        SetDefaultPointer();
    }
    m_saveBusy = false;
    return result;
}
