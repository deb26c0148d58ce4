/*
 * Shows one seismic recording in a main window, either alone or as a child of the viewer
 * workspace. The constructor builds the controls and menus and adds the window to a shared
 * registry, and initialize() hands over the renderer, options and file name. The first show runs
 * Form_Load, which reads the file into a ClassFileOrvano owned by the ClassGraficaOrvano renderer,
 * then lays out and draws. After that the renderer's signals drive the per-channel controls,
 * status bar and popup menu. Mouse and key handlers store the popup channel and points, which the
 * menu commands read. Closing goes through Form_Unload, which may ask questions and then releases
 * the renderer.
 */
#include "FormGraphic.h"

#include "ClassControls.h"
#include "ClassFileOrvano.h"
#include "ClassGraficaOrvano.h"
#include "ClassLabels.h"
#include "ClassOrvanoGraphic.h"
#include "ClassStatusBar.h"
#include "DialogService.h"
#include "ImageControl.h"
#include "KeyPreview.h"
#include "ModuleClipboard.h"
#include "ModuleElaborazioniFormeDOnda.h"
#include "ModuleError.h"
#include "ModuleFileOrvano.h"
#include "ModuleGrafica.h"
#include "ModuleGraphic2.h"
#include "ModuleStrings.h"
#include "OverlayLine.h"
#include "OverlayShape.h"
#include "PictureBox.h"
#include "TraceOperations.h"
#include "Vb.h"
#include "ViewerFileCommands.h"
#include "ViewerLayout.h"
#include "ViewerWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Name given to every ModuleError::Trace in this file, so that a traced step is reported against
// this window.
const QString kObject = QStringLiteral("Form - FormGraphic");

// The client area above the status bar, at its designed size.
class ViewerCanvas : public QWidget {
public:
    using QWidget::QWidget;
    // The designed client size in twips divided by twipsPerPixel. The constructor's
    // resize(sizeHint()) depends on it: the main window's hint is built from this canvas plus the
    // menu bar and status bar.
    QSize sizeHint() const override {
        return {ViewerLayout::kDesignWidth / PictureBox::twipsPerPixel,
                ViewerLayout::kDesignHeight / PictureBox::twipsPerPixel};
    }
};

// Sets a widget's rectangle in twips through WidgetGeometry, in the order left, top, width,
// height. Every designed place in buildControls and resizeControls goes through here or through
// the Rect overload below.
void place(QWidget *w, double left, double top, double width, double height) {
    WidgetGeometry g(w);
    g.setLeft(left);
    g.setTop(top);
    g.setWidth(width);
    g.setHeight(height);
}

void place(QWidget *w, const ViewerLayout::Rect &r) {
    place(w, r.left, r.top, r.width, r.height);
}

// These four readers return a widget's position and size in twips, the unit that ClassLabels
// scales and the layout rectangles use.
double twipsLeft(QWidget *w) {
    return WidgetGeometry(w).left();
}

double twipsTop(QWidget *w) {
    return WidgetGeometry(w).top();
}

double twipsWidth(QWidget *w) {
    return WidgetGeometry(w).width();
}

double twipsHeight(QWidget *w) {
    return WidgetGeometry(w).height();
}

// A new element of a label array: the template's place, size, alignment and
// hidden state.
QLabel *labelLike(const QLabel *model, QWidget *parent) {
    auto *l = new QLabel(parent);
    // Only the geometry and alignment are copied. The text is set later by initializeLabels,
    // initializeCaptionOfCoordinateLabel or initializeQvLabels, and the placement by the drawLabel
    // handlers.
    l->setGeometry(model->geometry());
    l->setAlignment(model->alignment());
    l->hide();
    return l;
}

// Every first-arrival line, the zoom line and the cursor line come from here with the same border
// width; only the colour differs.
OverlayLine *newLine(PictureBox *picture, const QColor &color) {
    auto *line = new OverlayLine(picture);
    line->setBorderColor(color);
    line->setBorderWidth(2);
    return line;
}

// Rotates the right-pointing arrow picture, the one ImgDestra uses. With -90 it points up for
// ImgSu, and with 90 it points down for ImgGiu.
QPixmap arrow(int degrees) {
    return ImageControl::arrowPicture(true).transformed(QTransform().rotate(degrees));
}

// One function-local static shared by all windows. When setPopupPresenter has installed a
// callable, viewPopupMenu hands it the channel menu instead of running the menu at the cursor.
std::function<void(QMenu *)> &popupPresenter() {
    static std::function<void(QMenu *)> presenter;
    return presenter;
}

// Holds every constructed window: the constructor appends it and the destructor erases it. A
// closed window with WA_DeleteOnClose can stay here until it is deleted, which is why openWindows
// also filters on m_unloaded.
std::vector<FormGraphic *> &registry() {
    static std::vector<FormGraphic *> windows;
    return windows;
}

// Clamps a channel number into the 16-bit range taken by the recording's per-channel calls. For
// example, 40000 becomes 32767 and -40000 becomes -32768.
int16_t ch16(int channel) {
    return static_cast<int16_t>(std::clamp(channel, -32768, 32767));
}

// An amplitude level one step up or down; the levels are 16-bit.
int stepLevel(int level, int step) {
    // Throws instead of returning a value that int16 cannot hold. For example, level 32767 with
    // step +1 gives 32768 and throws, so the caller never reaches setCutZoom for that channel. In
    // the all-channel loops, channels before it have already been stepped.
    const int next = level + step;
    if (next > std::numeric_limits<int16_t>::max() || next < std::numeric_limits<int16_t>::min())
        throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
    return next;
}

} // namespace

// ---- Creation ---------------------------------------------------------------------------

FormGraphic::FormGraphic(QWidget *parent) : FormGraphic(false, parent) {}

FormGraphic::FormGraphic(bool workspaceChild, QWidget *parent) : QMainWindow(parent) {
    // The order matters. buildMenus needs the widgets, resize(sizeHint()) needs the central
    // widget, menu bar and status bar in place, and registration comes last, once the window is
    // whole.
    m_workspaceChild = workspaceChild;
    // When a close is accepted, the window is deleted later. The destructor then removes it from
    // the registry.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Waveform Display"));
    buildControls();
    buildMenus();
    resize(sizeHint());
    registry().push_back(this);
}

FormGraphic::~FormGraphic() {
    // releaseRenderer does nothing here if Form_Unload has already released the renderer, because
    // m_graphicOrvano is then empty.
    auto &r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    releaseRenderer();
}

QList<FormGraphic *> FormGraphic::openWindows() {
    // Lists every registered window that has not passed Form_Unload, whether it sits in the
    // workspace or stands alone.
    QList<FormGraphic *> out;
    for (FormGraphic *w : registry())
        if (!w->m_unloaded)
            out.append(w);
    return out;
}

void FormGraphic::setPopupPresenter(std::function<void(QMenu *)> presenter) {
    // Replaces the presenter for every window, since the slot is shared. An empty function
    // restores the default exec at the cursor.
    popupPresenter() = std::move(presenter);
}

void FormGraphic::buildControls() {
    // The positions are in twips. The main areas take their places from
    // ViewerLayout::designedPlaces, and the small fixed controls use literal rectangles.
    const ViewerLayout::Design d = ViewerLayout::designedPlaces();
    canvas = new ViewerCanvas(this);
    canvas->setFont(PictureBox::defaultFont());
    setCentralWidget(canvas);

    graErrori = new PictureBox(canvas);
    graErrori->setBorderStyle(1);
    graErrori->setScaleMode(PictureBox::vbPixels);
    graErrori->setAutoRedraw(true);
    // The error strip never takes the keyboard focus. Keys stay with graSample, which Form_Load
    // focuses.
    graErrori->setFocusPolicy(Qt::NoFocus);
    place(graErrori, d.errors);

    graSample = new PictureBox(canvas);
    graSample->setBorderStyle(1);
    graSample->setScaleMode(PictureBox::vbPixels);
    graSample->setAutoRedraw(true);
    place(graSample, d.traces);

    // The cursor shows over traces of any colour: its colour is combined with
    // the pixels under it.
    ShpCursore = std::make_unique<OverlayShape>(graSample);
    // The starting place and size are given in twips and converted to pixels. The renderer
    // receives the shape in Form_Load only when showCursorShape is set.
    ShpCursore->setLeft(5130.0 / PictureBox::twipsPerPixel);
    ShpCursore->setTop(3150.0 / PictureBox::twipsPerPixel);
    ShpCursore->setWidth(1335.0 / PictureBox::twipsPerPixel);
    ShpCursore->setHeight(1335.0 / PictureBox::twipsPerPixel);
    ShpCursore->setBorderColor(QColor(128, 0, 0));
    ShpCursore->setFillColor(QColor(128, 0, 0));
    ShpCursore->setBorderWidth(3);
    ShpCursore->setXorPen(true);
    // LineZoom and LineCursore are owned by the window. LinePrimoArrivo[0] is a template whose
    // colour lgraphicorvano_creaOggetti copies into each channel's line.
    LineZoom.reset(newLine(graSample, QColor(0, 128, 0)));
    LineCursore.reset(newLine(graSample, QColor(0, 192, 192)));
    LinePrimoArrivo.clear();
    LinePrimoArrivo.emplace_back(newLine(graSample, QColor(192, 64, 0)));

    // The four arrow images live on the trace picture and are handed to the renderer in Form_Load
    // together with graSample and graErrori.
    ImgSu = new ImageControl(arrow(-90), graSample);
    ImgGiu = new ImageControl(arrow(90), graSample);
    ImgSinistra = new ImageControl(ImageControl::arrowPicture(false), graSample);
    ImgDestra = new ImageControl(ImageControl::arrowPicture(true), graSample);

    pctYLabels = new PictureBox(canvas);
    pctYLabels->setFocusPolicy(Qt::NoFocus);
    place(pctYLabels, 360, 405, 780, 5715);
    // Hidden until Form_Load decides from the file and the axis layout whether it is shown.
    pctYLabels->hide();

    auto label = [this](const QString &text, Qt::Alignment alignment, const ViewerLayout::Rect &r) {
        auto *l = new QLabel(text, canvas);
        // Each label is centred vertically. The caller only chooses the horizontal alignment.
        l->setAlignment(alignment | Qt::AlignVCenter);
        place(l, r);
        return l;
    };
    // Each per-channel array starts with one hidden template at index 0.
    // lgraphicorvano_creaOggetti appends clones so that element i belongs to channel i; for
    // LblTempo, element i is the i-th tenth of the time length.
    LblTempo = {label(QString(), Qt::AlignRight, d.time)};
    LblCanale = {label(QString(), Qt::AlignHCenter, d.channel)};
    lblCoordinate = {label(QString(), Qt::AlignLeft, d.coordinate)};
    lblChannelDeviation = {label(QString(), Qt::AlignLeft, d.deviation)};
    lblChannelDifference = {label(QString(), Qt::AlignLeft, d.difference)};
    for (QLabel *l :
         {LblTempo[0], LblCanale[0], lblCoordinate[0], lblChannelDeviation[0], lblChannelDifference[0]})
        l->hide();
    auto *check = new QCheckBox(QStringLiteral("1"), canvas);
    place(check, 1125, 405, 645, 195);
    check->hide();
    chkChannel = {check};

    // The QV summary labels. visualizzazioneMenu hides them for a recording that is not a QV
    // acquisition.
    Label2 = label(QStringLiteral("Middle"), Qt::AlignHCenter, {90, 45, 735, 195});
    lblMiddle = label(QString(), Qt::AlignHCenter, {90, 315, 735, 195});
    lblDeviation = label(QStringLiteral("Deviation"), Qt::AlignLeft, {90, 675, 735, 195});
    lblDifference = label(QStringLiteral("Difference"), Qt::AlignLeft, {90, 945, 735, 195});

    fraStratigraphy = new QGroupBox(QStringLiteral("Stratigraphy"), canvas);
    place(fraStratigraphy, d.stratigraphy);
    auto frameLabel = [this](const QString &text, double left, double top, double width) {
        auto *l = new QLabel(text, fraStratigraphy);
        place(l, left, top, width, 195);
        return l;
    };
    Label6 = frameLabel(QStringLiteral("Velocity inversion to channel"), 90, 270, 2445);
    lblChannelWithVelocityInversion = frameLabel(QString(), 90, 510, 2445);
    Label3 = frameLabel(QStringLiteral("Depth"), 90, 870, 735);
    Label4 = frameLabel(QStringLiteral("(m)"), 90, 1080, 735);
    Label1 = frameLabel(QStringLiteral("Velocity"), 1800, 870, 735);
    Label5 = frameLabel(QStringLiteral("(m/sec)"), 1800, 1080, 735);
    // The stratigraphy container and image are nested in the frame. initializeControls registers
    // all three with the layout, and the frame starts hidden.
    pctStratigraphyContainer = new PictureBox(fraStratigraphy);
    place(pctStratigraphyContainer, 90, 1395, 2445, 4560);
    pctStratigraphyImage = new PictureBox(pctStratigraphyContainer);
    place(pctStratigraphyImage, 810, 135, 915, 4290);
    fraStratigraphy->hide();

    sbrCanale = new StatusBarControl(this);
    setStatusBar(sbrCanale);
    // Five panels, each at the designed width in twips, numbered from 1. Panel 2 is the pick panel
    // that visualizzazioneMenu shows or hides, and eventFilter narrows all of them in a narrow
    // window.
    for (const char *text : {"Channel:", "Pick:", "Offset:", "Range:", "Peak:"}) {
        const int panel = sbrCanale->addPanel();
        sbrCanale->setPanelWidth(panel, 1800);
        sbrCanale->setPanelText(panel, QString::fromLatin1(text));
    }

    connect(graErrori, &PictureBox::mouseDown, this, &FormGraphic::graErrori_MouseDown);
    connect(graErrori, &PictureBox::mouseMove, this, &FormGraphic::graErrori_MouseMove);
    // Tiling and cascading the workspace resize the strip while the window's
    // layout is still settling: it is drawn again at its new size once the
    // layout has settled, so that the screen shows it whole.
    connect(graErrori, &PictureBox::resized, this, [this] {
        QTimer::singleShot(0, this, [this] {
            // Before Form_Load, or for a file that could not be read, there is no view to draw the
            // strip from.
            if (m_loaded && hasRecording() && m_fileReadable)
                redrawChannelErrors();
        });
    });
    // Canvas resizes drive Form_Resize, and status bar resizes recompute the panel widths; both go
    // through eventFilter.
    canvas->installEventFilter(this);
    sbrCanale->installEventFilter(this);
    // The window sees every key before its controls, once per press.
    new KeyPreview(this, [this](QKeyEvent *key) {
        // After unloading, the window lets every key through untouched.
        if (m_unloaded)
            return false;
        // Enter and Escape are passed on as key codes 13 and 27, and Form_KeyPress's result
        // decides whether the key is consumed. All other keys reach Form_KeyDown and are never
        // consumed, so the focused control still gets them.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return Form_KeyPress(13);
        if (key->key() == Qt::Key_Escape)
            return Form_KeyPress(27);
        Form_KeyDown(PictureBox::vbKeyCode(key->key()), PictureBox::vbShift(key->modifiers()));
        return false;
    });
}

void FormGraphic::buildMenus() {
    // Creates the action, names it and stores it in the member passed by reference, so that later
    // code and SetLingua reach it through that member. A null handler leaves the entry
    // unconnected, as with mnuShowHv.
    auto add = [this](QMenu *menu, QAction *&slot, const char *name, const char *text,
                      void (FormGraphic::*handler)(), const QKeySequence &shortcut = QKeySequence(),
                      bool checkable = false) {
        slot = menu->addAction(QString::fromUtf8(text));
        slot->setObjectName(QString::fromLatin1(name));
        slot->setCheckable(checkable);
        if (handler)
            connect(slot, &QAction::triggered, this, handler);
        if (!shortcut.isEmpty()) {
            slot->setShortcut(shortcut);
            // The window's own shortcuts: also for a window inside the workspace
            // frame, where several windows share one top-level window.
            slot->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // Adding the action to the window itself keeps its shortcut live while no menu is
            // open. The context limits it to focus inside this window, so windows sharing a frame
            // do not steal each other's keys.
            addAction(slot);
        }
        return slot;
    };
    auto submenu = [](QMenu *parent, const char *name, const char *title) {
        QMenu *m = parent->addMenu(QString::fromUtf8(title));
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto topMenu = [this](const char *name, const char *title) {
        QMenu *m = menuBar()->addMenu(QString::fromUtf8(title));
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    using F = FormGraphic;

    // The channel popup menu: not part of the menu bar.
    mnuGraphic = new QMenu(this);
    mnuGraphic->setObjectName(QStringLiteral("mnuGraphic"));
    add(mnuGraphic, mnuZoomfromstart, "mnuZoomfromstart", "Time zoom from start to here",
        &F::mnuZoomfromstart_Click);
    add(mnuGraphic, mnuPick, "mnuPick", "Pick select", &F::mnuPick_Click);
    add(mnuGraphic, mnuOffsetReset, "mnuOffsetReset", "Auto offset", &F::mnuOffsetReset_Click);
    add(mnuGraphic, mnuOffsetSetnew, "mnuOffsetSetnew", "Set offset", &F::mnuOffsetSetnew_Click);
    // These two checkable entries get their check state from viewPopupMenu before every showing,
    // so a click toggles only that shown state.
    add(mnuGraphic, mnuInvert, "mnuInvert", "Invert", &F::mnuInvert_Click, {}, true);
    add(mnuGraphic, mnuRaggruppa, "mnuRaggruppa", "Group", &F::mnuRaggruppa_Click, {}, true);
    add(mnuGraphic, mnuCanaleIngrandisci, "mnuCanaleIngrandisci", "Amplitude zoom +",
        &F::mnuCanaleIngrandisci_Click);
    add(mnuGraphic, mnuCanaleRiduci, "mnuCanaleRiduci", "Amplitude zoom -", &F::mnuCanaleRiduci_Click);
    add(mnuGraphic, mnuScegliCanale, "mnuScegliCanale", "Select the horizontal channel",
        &F::mnuScegliCanale_Click);
    mnuChannelTime = submenu(mnuGraphic, "mnuChannelTime", "Time");
    add(mnuChannelTime, mnuTimeShiftUpNormalChannel, "mnuTimeShiftUpNormalChannel",
        "Shift + of channel waveform", &F::mnuTimeShiftUpNormalChannel_Click);
    add(mnuChannelTime, mnuTimeShiftDownNormalChannel, "mnuTimeShiftDownNormalChannel",
        "Shift - of channel waveform", &F::mnuTimeShiftDownNormalChannel_Click);
    add(mnuChannelTime, mnuTimeShiftUpOverlappedChannel, "mnuTimeShiftUpOverlappedChannel",
        "Shift + of channel overlapped waveform", &F::mnuTimeShiftUpOverlappedChannel_Click);
    add(mnuChannelTime, mnuTimeShiftDownOverlappedChannel, "mnuTimeShiftDownOverlappedChannel",
        "Shift - of channel overlapped waveform", &F::mnuTimeShiftDownOverlappedChannel_Click);
    add(mnuChannelTime, mnuResetChannelTime, "mnuResetChannelTime", "Reset", &F::mnuResetChannelTime_Click);
    // These four keys act through the window's key handler alone: the entries
    // only show them, and take them only while the popup itself has the focus.
    const std::pair<QAction *, Qt::Key> keys[] = {{mnuTimeShiftUpNormalChannel, Qt::Key_I},
                                                  {mnuTimeShiftDownNormalChannel, Qt::Key_J},
                                                  {mnuTimeShiftUpOverlappedChannel, Qt::Key_U},
                                                  {mnuTimeShiftDownOverlappedChannel, Qt::Key_H}};
    for (const auto &[entry, key] : keys) {
        entry->setShortcut(QKeySequence(Qt::CTRL | key));
        entry->setShortcutContext(Qt::WidgetShortcut);
    }
    // Shown only by visualizzazioneMenu, and only for an overlapped recording when time shifts are
    // allowed.
    mnuTimeShiftUpOverlappedChannel->setVisible(false);
    mnuTimeShiftDownOverlappedChannel->setVisible(false);

    mnuFile = topMenu("mnuFile", "&File");
    add(mnuFile, mnuOpen, "mnuOpen", "Open", &F::mnuOpen_Click);
    add(mnuFile, mnuFileSalvaOrvano, "mnuFileSalvaOrvano", "Save", &F::mnuFileSalvaOrvano_Click);
    mnuFileSalva = submenu(mnuFile, "mnuFileSalva", "Save how...");
    add(mnuFileSalva, mnuFileSalvaCsv, "mnuFileSalvaCsv", "... CSV", &F::mnuFileSalvaCsv_Click);
    add(mnuFileSalva, mnuSaveAsSaf, "mnuSaveAsSaf", "... SAF", &F::mnuSaveAsSaf_Click);
    add(mnuFileSalva, mnuFileSalvaSeg2, "mnuFileSalvaSeg2", "... SEG-2", &F::mnuFileSalvaSeg2_Click);
    add(mnuFileSalva, mnuFileSalvaSegy, "mnuFileSalvaSegy", "... SEG-Y", &F::mnuFileSalvaSegy_Click);
    add(mnuFileSalva, mnuFileSalvaProcessato, "mnuFileSalvaProcessato", "... Orvano processed",
        &F::mnuFileSalvaProcessato_Click);
    add(mnuFileSalva, mnuFileSaveReflected, "mnuFileSaveReflected", "... Reflected",
        &F::mnuFileSaveReflected_Click);
    add(mnuFile, mnuFileClose, "mnuFileClose", "Close", &F::mnuFileClose_Click);
    add(mnuFile, mnuFileCloseall, "mnuFileCloseall", "Close All", &F::mnuFileCloseall_Click);
    add(mnuFile, mnuFileRicarica, "mnuFileRicarica", "Reload", &F::mnuFileRicarica_Click);
    mnuSeparatore1 = mnuFile->addSeparator();
    mnuSeparatore1->setObjectName(QStringLiteral("mnuSeparatore1"));
    add(mnuFile, mnuFilePrint, "mnuFilePrint", "Print", &F::mnuFilePrint_Click);
    add(mnuFile, mnuSetupHeader, "mnuSetupHeader", "Properties", &F::mnuSetupHeader_Click);
    // Printing comes with the print road the application installs.
    mnuFilePrint->setEnabled(static_cast<bool>(ModuleGrafica::environment().printSeismogram));

    mnuWindow = topMenu("mnuWindow", "&Window");
    add(mnuWindow, mnuArrangeCascade, "mnuArrangeCascade", "Cascade", &F::mnuArrangeCascade_Click);
    add(mnuWindow, mnuArrangeHorizontal, "mnuArrangeHorizontal", "Horizontal",
        &F::mnuArrangeHorizontal_Click);
    add(mnuWindow, mnuArrangeVertical, "mnuArrangeVertical", "Vertical", &F::mnuArrangeVertical_Click);
    add(mnuWindow, mnuArrangeIcon, "mnuArrangeIcon", "Icons", &F::mnuArrangeIcon_Click);
    // Below the four entries, the workspace's open windows.
    connect(mnuWindow, &QMenu::aboutToShow, this, [this] {
        // Each opening first removes the window entries and the separator added last time; the
        // four arrange entries have no separator and stay. Then the current workspace children are
        // listed, with this window's entry checked.
        for (QAction *a : mnuWindow->actions()) {
            if (a->property("windowEntry").toBool() || a->isSeparator()) {
                mnuWindow->removeAction(a);
                a->deleteLater();
            }
        }
        const QList<FormGraphic *> children = [] {
            QList<FormGraphic *> out;
            for (FormGraphic *w : openWindows())
                if (w->isWorkspaceChild())
                    out.append(w);
            return out;
        }();
        if (children.isEmpty())
            return;
        mnuWindow->addSeparator();
        for (FormGraphic *w : children) {
            QAction *a = mnuWindow->addAction(w->windowTitle());
            a->setProperty("windowEntry", true);
            a->setCheckable(true);
            a->setChecked(w == this);
            // The guarded pointer becomes null if that window is destroyed before its entry is
            // chosen, and the entry then does nothing.
            QPointer<FormGraphic> target = w;
            connect(a, &QAction::triggered, this, [target] {
                if (!target)
                    return;
                if (ViewerWorkspace *ws = ModuleGrafica::workspace(false))
                    ws->activateChildForm(target);
                else
                    target->activateWindow();
            });
        }
    });

    mnuZoom = topMenu("mnuZoom", "Amplitude &zoom");
    // Trace maximum and Global maximum are checkable, but picture_draw sets their checks after
    // every drawing, so Qt's own toggle on a click is overwritten.
    add(mnuZoom, mnuDrawZoom, "mnuDrawZoom", "Trace maximum", &F::mnuDrawZoom_Click,
        QKeySequence(Qt::CTRL | Qt::Key_E), true);
    add(mnuZoom, mnuDrawNormal, "mnuDrawNormal", "Global maximum", &F::mnuDrawNormal_Click,
        QKeySequence(Qt::CTRL | Qt::Key_D), true);
    add(mnuZoom, mnuCutZoomPlus, "mnuCutZoomPlus", "Amplitudes zoom +", &F::mnuCutZoomPlus_Click,
        QKeySequence(Qt::CTRL | Qt::Key_R));
    add(mnuZoom, mnuCutZoomMinus, "mnuCutZoomMinus", "Amplitudes zoom -", &F::mnuCutZoomMinus_Click,
        QKeySequence(Qt::CTRL | Qt::Key_F));
    add(mnuZoom, mnuCutmode, "mnuCutmode", "Clip Mode", &F::mnuCutmode_Click, {}, true);
    add(mnuZoom, mnuBlackPositivo, "mnuBlackPositivo", "Wiggle with positive fill",
        &F::mnuBlackPositivo_Click, {}, true);
    add(mnuZoom, mnuBlackNegativo, "mnuBlackNegativo", "Wiggle with negative fill",
        &F::mnuBlackNegativo_Click, {}, true);
    add(mnuZoom, mnuAll, "mnuAll", "All channels", &F::mnuAll_Click, QKeySequence(Qt::CTRL | Qt::Key_A),
        true);
    // Checked at start; updateMenuFlags later derives it from whether every channel is shown.
    mnuAll->setChecked(true);
    add(mnuZoom, mnuVistaAutooffset, "mnuVistaAutooffset", "Auto offset", &F::mnuVistaAutooffset_Click);
    add(mnuZoom, mnuImpostazioniMostrapuntodinizio, "mnuImpostazioniMostrapuntodinizio", "Show pick",
        &F::mnuImpostazioniMostrapuntodinizio_Click, {}, true);
    add(mnuZoom, mnuVistaMostraEtichette, "mnuVistaMostraEtichette", "Show label",
        &F::mnuVistaMostraEtichette_Click, {}, true);
    add(mnuZoom, mnuShowStratigraphy, "mnuShowStratigraphy", "Show stratigraphy",
        &F::mnuShowStratigraphy_Click, {}, true);
    add(mnuZoom, mnuShowHv, "mnuShowHv", "Show HV", nullptr);
    mnuShowHv->setVisible(false);
    add(mnuZoom, mnuCanaliSuAsseX, "mnuCanaliSuAsseX", "Channels on the X axis", &F::mnuCanaliSuAsseX_Click,
        {}, true);
    // The four measure entries, in order X, Y, Z and distance, match measure indices 0 to 3 in
    // setMeasureToShow and in the measures array of updateMenuFlags.
    mnuMeasureToShow = submenu(mnuZoom, "mnuMeasureToShow", "Measure to show");
    add(mnuMeasureToShow, mnuShowXCoordinate, "mnuShowXCoordinate", "Coordinate X",
        &F::mnuShowXCoordinate_Click, {}, true);
    add(mnuMeasureToShow, mnuShowYCoordinate, "mnuShowYCoordinate", "Coordinate Y",
        &F::mnuShowYCoordinate_Click, {}, true);
    add(mnuMeasureToShow, mnuShowZCoordinate, "mnuShowZCoordinate", "Coordinate Z",
        &F::mnuShowZCoordinate_Click, {}, true);
    add(mnuMeasureToShow, mnuShowDistance, "mnuShowDistance", "Distance from shot", &F::mnuShowDistance_Click,
        {}, true);
    mnuSeparatore2 = mnuZoom->addSeparator();
    mnuSeparatore2->setObjectName(QStringLiteral("mnuSeparatore2"));
    add(mnuZoom, mnuSetup, "mnuSetup", "Graphic", &F::mnuSetup_Click);

    mnuTime = topMenu("mnuTime", "Time");
    add(mnuTime, mnuTime1ShiftPlus, "mnuTime1ShiftPlus", "Shift + of waveform", &F::mnuTime1ShiftPlus_Click,
        QKeySequence(Qt::CTRL | Qt::Key_P));
    add(mnuTime, mnuTime1ShiftMinus, "mnuTime1ShiftMinus", "Shift - of waveform",
        &F::mnuTime1ShiftMinus_Click, QKeySequence(Qt::CTRL | Qt::Key_L));
    add(mnuTime, mnuTime2ShiftPlus, "mnuTime2ShiftPlus", "Shift + of waveform overlapped",
        &F::mnuTime2ShiftPlus_Click, QKeySequence(Qt::CTRL | Qt::Key_O));
    add(mnuTime, mnuTime2ShiftMinus, "mnuTime2ShiftMinus", "Shift - of waveform overlapped",
        &F::mnuTime2ShiftMinus_Click, QKeySequence(Qt::CTRL | Qt::Key_K));
    add(mnuTime, mnuTimeShiftReset, "mnuTimeShiftReset", "Reset", &F::mnuTimeShiftReset_Click);
    // Hidden like the overlapped channel entries, until visualizzazioneMenu finds an overlapped
    // recording.
    mnuTime2ShiftPlus->setVisible(false);
    mnuTime2ShiftMinus->setVisible(false);

    mnuCopia = topMenu("mnuCopia", "&Copy");
    add(mnuCopia, mnuClipboard, "mnuClipboard", "on Clipboard", &F::mnuClipboard_Click);

    // A plain action placed straight on the menu bar, so it runs its command when clicked, with no
    // submenu.
    mnuCalcolaCanale = menuBar()->addAction(QStringLiteral("&Reset the best horizontal channel"));
    mnuCalcolaCanale->setObjectName(QStringLiteral("mnuCalcolaCanale"));
    connect(mnuCalcolaCanale, &QAction::triggered, this, &F::mnuCalcolaCanale_Click);

    mnuUtility = topMenu("mnuUtility", "Utility");
    add(mnuUtility, mnuModifyWaveform, "mnuModifyWaveform", "Modify waveform", &F::mnuModifyWaveform_Click);
    add(mnuUtility, mnuShowCommonShotGather, "mnuShowCommonShotGather", "Show elaboration window",
        &F::mnuShowCommonShotGather_Click);
    add(mnuUtility, mnuShowZULSimply, "mnuShowZULSimply", "Show ZUL", &F::mnuShowZULSimply_Click);
    add(mnuUtility, mnuShowZULElaboration, "mnuShowZULElaboration", "Show ZUL elaboration",
        &F::mnuShowZULElaboration_Click);
    // The ZUL entries take their state when the menu opens.
    for (QAction *a : {mnuShowZULSimply, mnuShowZULElaboration})
        a->setEnabled(false);
    connect(mnuUtility, &QMenu::aboutToShow, this, &F::mnuUtility_Click);
    // Enabled only when the environment provides openElaboration.
    mnuShowCommonShotGather->setEnabled(static_cast<bool>(ModuleGrafica::environment().openElaboration));
}

void FormGraphic::initialize(int language, std::shared_ptr<ClassGraficaOrvano> graphicOrvano,
                             const QString &workFolder, const ViewerFlags &flags, const QString &fileName,
                             std::optional<std::vector<int>> channelsForQvTest, bool isModal) {
    // Must run before the window is first shown, because Form_Load reads the renderer, the flags
    // and the file name stored here. A null renderer is accepted; Form_Load then stops right after
    // setting the language.
    ModuleError::Trace t(kObject, QStringLiteral("initialize"));
    languageTexts.setLingua(language);
    // Drops any earlier renderer first, so that its signals stop reaching this window before the
    // new one is connected.
    releaseRenderer();
    m_graphicOrvano = std::move(graphicOrvano);
    if (ClassGraficaOrvano *r = m_graphicOrvano.get()) {
        connect(r, &ClassGraficaOrvano::aggiornaCanale, this, &FormGraphic::lgraphicorvano_aggiornaCanale);
        connect(r, &ClassGraficaOrvano::creaOggetti, this, &FormGraphic::lgraphicorvano_creaOggetti);
        connect(r, &ClassGraficaOrvano::pictureMouseDown, this,
                &FormGraphic::lgraphicorvano_pictureMouseDown);
        connect(r, &ClassGraficaOrvano::pictureMouseMove, this,
                &FormGraphic::lgraphicorvano_pictureMouseMove);
        connect(r, &ClassGraficaOrvano::pictureRedrawnByInternal, this,
                &FormGraphic::lgraphicorvano_pictureRedrawnByInternal);
    }
    m_workFolder = workFolder;
    m_flags = flags;
    m_nomefile = fileName;
    m_channelsForQvTest = std::move(channelsForQvTest);
    m_isModal = isModal;
}

ClassFileOrvano *FormGraphic::recording() const {
    // The recording belongs to the renderer. Without a renderer there is none.
    return m_graphicOrvano ? m_graphicOrvano->fileOrvano() : nullptr;
}

bool FormGraphic::hasRecording() const {
    // Becomes false once the window has unloaded, so every command that checks it does nothing
    // afterwards.
    return !m_unloaded && recording() != nullptr;
}

int FormGraphic::channelCount() const {
    return hasRecording() ? recording()->numerocanali() : 0;
}

void FormGraphic::run(const char *procedure, const std::function<void()> &body) {
    // Runs the body as step 0 of a trace named after the procedure. Most menu handlers go through
    // here.
    ModuleError::Trace t(kObject, QString::fromLatin1(procedure));
    t.step(0, body);
}

// ---- Loading ------------------------------------------------------------------------------

void FormGraphic::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // Loading and the first layout happen only on the first show; later shows, such as a restore,
    // do nothing more. m_loaded is set before Form_Load, so resizes during loading already pass
    // Form_Resize's first test.
    if (m_loaded)
        return;
    m_loaded = true;
    Form_Load();
    Form_Resize();
    // A window whose file could not be read closes on its first activation;
    // the first turn of the event loop stands for it.
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void FormGraphic::Form_Load() {
    ModuleError::Trace t(kObject, QStringLiteral("Form_Load"));
    // m_askToSaveOnUnload starts true here. Form_Activate and mnuInvert clear it before they close
    // the window, so no save question follows.
    mnuModifyWaveform->setVisible(false);
    t.step(1, [&] { SetLingua(); });
    m_stratigraphyShown = false;
    m_askToSaveOnUnload = true;
    ClassGraficaOrvano *r = m_graphicOrvano.get();
    if (!r)
        return;
    // The renderer draws on these controls until releaseRenderer hands it nulls.
    r->initGraphicControls(graSample, graErrori, LineZoom.get(), ImgSu, ImgDestra, ImgGiu, ImgSinistra);
    r->setShpCursore(m_flags.showCursorShape ? ShpCursore.get() : nullptr);

    // Every set made here redraws itself with draw2(false) when its scale changes. m_yLabels is
    // built apart because it draws onto pctYLabels, through yLabels_scaleChanged.
    auto newSet = [this](std::unique_ptr<ClassLabels> &set) {
        set = std::make_unique<ClassLabels>();
        // The raw pointer is the sender of this connection, so Qt removes the connection when that
        // set is destroyed.
        connect(set.get(), &ClassLabels::scaleChanged, this, [raw = set.get()] { raw->draw2(false); });
    };
    newSet(m_timeXLabels);
    newSet(m_timeYLabels);
    newSet(m_channelXLabels);
    newSet(m_coordinateXLabels);
    newSet(m_qvLabels);
    m_yLabels = std::make_unique<ClassLabels>();
    connect(m_timeXLabels.get(), &ClassLabels::drawLabel, this, &FormGraphic::timeXLabels_drawLabel);
    connect(m_timeYLabels.get(), &ClassLabels::drawLabel, this, &FormGraphic::timeYLabels_drawLabel);
    connect(m_channelXLabels.get(), &ClassLabels::drawLabel, this, &FormGraphic::channelXLabels_drawLabel);
    connect(m_coordinateXLabels.get(), &ClassLabels::drawLabel, this,
            &FormGraphic::coordinateXLabels_drawLabel);
    connect(m_qvLabels.get(), &ClassLabels::drawLabel, this, &FormGraphic::qvLabels_drawLabel);
    connect(m_yLabels.get(), &ClassLabels::scaleChanged, this, &FormGraphic::yLabels_scaleChanged);

    // The layout and m_yLabels must be ready before initializeWithNewFile: it fills m_yLabels
    // through initializeCaptionOfCoordinateLabel, and a successful read lets resizes lay out the
    // controls.
    initializeControls();
    m_yLabels->initialize(pctYLabels, false);
    initializeWithNewFile(m_nomefile);
    // Channels down the vertical axis show their numbers and coordinates on the
    // picture beside the traces from the start.
    pctYLabels->setVisible(m_fileReadable && !r->canaliSuAsseX());
    graSample->setFocus();
}

void FormGraphic::SetLingua() {
    ModuleError::Trace t(kObject, QStringLiteral("SetLingua"));
    // seleziona picks the English or the Italian text for the language set in initialize.
    // initializeWithNewFile, called later in Form_Load, replaces this title with the file name.
    setWindowTitle(languageTexts.seleziona(windowTitle(), QStringLiteral("Sismogrammi")));
    const std::pair<QObject *, const char *> captions[] = {
        {Label3, "Profondità"},
        {Label1, "Velocità"},
        {Label6, "Canale con inversione di velocità"},
        {fraStratigraphy, "Stratigrafia"},
        {mnuAll, "Tutti i canali"},
        {mnuArrangeCascade, "Sovrapponi"},
        {mnuArrangeHorizontal, "Orizzontalmente"},
        {mnuArrangeIcon, "Icone"},
        {mnuArrangeVertical, "Verticalmente"},
        {mnuBlackNegativo, "Semionda nera -"},
        {mnuBlackPositivo, "Semionda nera +"},
        {mnuCalcolaCanale, "Selezione automatica del canale orizzontale"},
        {mnuCanaleIngrandisci, "Amplifica ampiezza"},
        {mnuCanaleRiduci, "Attenua ampiezza"},
        {mnuCanaliSuAsseX, "Canali su asse X"},
        {mnuChannelTime, "Tempo del canale"},
        {mnuClipboard, "su Clipboard"},
        {mnuCopia, "Copia"},
        {mnuCutmode, "Modalità clip"},
        {mnuCutZoomMinus, "Attenua ampiezze"},
        {mnuCutZoomPlus, "Amplifica ampiezze"},
        {mnuDrawNormal, "Massimo su globale"},
        {mnuDrawZoom, "Massimo su canale"},
        {mnuFile, "File"},
        {mnuFileClose, "Chiudi"},
        {mnuFileCloseall, "Chiudi tutti"},
        {mnuFilePrint, "Stampa"},
        {mnuFileRicarica, "Ricarica"},
        {mnuFileSalva, "Salva come..."},
        {mnuFileSalvaOrvano, "Salva"},
        {mnuFileSalvaProcessato, "... Orvano processato"},
        {mnuFileSaveReflected, "... Orvano riflesso"},
        {mnuImpostazioniMostrapuntodinizio, "Mostra picking"},
        {mnuInvert, "Inverte"},
        {mnuOffsetReset, "Auto zero"},
        {mnuOffsetSetnew, "Corregge zero"},
        {mnuOpen, "Apri"},
        {mnuPick, "Seleziona il pick"},
        {mnuRaggruppa, "Raggruppa"},
        {mnuResetChannelTime, "Azzera il tempo dal trigger del canale"},
        {mnuScegliCanale, "Seleziona il canale orizzontale"},
        {mnuSetup, "Impostazioni"},
        {mnuSetupHeader, "Proprietà"},
        {mnuShowHv, "Mostra spettro HV"},
        {mnuTime, "Tempo"},
        {mnuTime1ShiftPlus, "Aumenta il tempo dal trigger"},
        {mnuTime1ShiftMinus, "Diminuisce il tempo dal trigger"},
        {mnuTime2ShiftPlus, "Aumenta il tempo dal trigger della forma d'onda sovrapposta"},
        {mnuTime2ShiftMinus, "Diminuisce il tempo dal trigger della forma d'onda sovrapposta"},
        {mnuTimeShiftReset, "Azzera il tempo dal trigger"},
        {mnuTimeShiftDownNormalChannel, "Diminuisce il tempo dal trigger del canale"},
        {mnuTimeShiftDownOverlappedChannel,
         "Diminuisce il tempo dal trigger del canale della forma d'onda sovrapposta"},
        {mnuTimeShiftUpNormalChannel, "Aumenta il tempo dal trigger del canale"},
        {mnuTimeShiftUpOverlappedChannel,
         "Aumenta il tempo dal trigger del canale della forma d'onda sovrapposta"},
        {mnuVistaAutooffset, "Auto zero"},
        {mnuVistaMostraEtichette, "Mostra etichette"},
        {mnuShowStratigraphy, "Mostra stratigrafia"},
        {mnuWindow, "Finestra"},
        {mnuZoom, "Vista"},
        {mnuZoomfromstart, "Zoom da <t0> a qui"},
        {mnuMeasureToShow, "Misura da visualizzare"},
        {mnuShowDistance, "Distanza dalla battuta"},
        {mnuShowXCoordinate, "Coordinata X"},
        {mnuShowYCoordinate, "Coordinata Y"},
        {mnuShowZCoordinate, "Coordinata Z"},
        {mnuUtility, "Strumenti"},
        {mnuShowCommonShotGather, "Mostra la finestra di elaborazione"},
        {mnuModifyWaveform, "Modifica sismogramma"},
        {mnuShowZULElaboration, "Elabora come indagine ZUL"},
        {mnuShowZULSimply, "Mostra come ZUL"},
    };
    // Each control is paired with its Italian caption; setCaption applies it according to the
    // language.
    for (const auto &[control, italian] : captions)
        languageTexts.setCaption(control, QString::fromUtf8(italian));
}

void FormGraphic::initializeControls() {
    ModuleError::Trace t(kObject, QStringLiteral("initializeControls"));
    // A fresh layout each call. The rectangles registered here are the ones resizeControls later
    // copies by index onto the controls.
    m_controlsLayout = std::make_unique<ClassControls>();
    // The rectangles come from the designed places, so the reference is the
    // client area they were designed for, for either kind of window.
    m_controlsLayout->setParentFormDimensions(ViewerLayout::kDesignWidth, ViewerLayout::kDesignHeight);
    ViewerLayout::registerRectangles(*m_controlsLayout, ViewerLayout::designedPlaces());
    m_controlsLayout->add2(fraStratigraphy, 1, 0, 0, 1);
    m_controlsLayout->add2(pctStratigraphyContainer, 0, 0, 0, 1);
    m_controlsLayout->add2(pctStratigraphyImage, 0, 0, 0, 1);
    m_controlsLayout->add2(pctYLabels, 0, 0, 0, 1);
}

void FormGraphic::buildQvMask() {
    // Built from the channel count and the optional list from initialize. showQvResult and
    // chkChannel_Click index it by channel number.
    m_qvCheckedChannels = TraceOperations::qvChannelMask(recording()->numerocanali(), m_channelsForQvTest);
}

void FormGraphic::initializeWithNewFile(const QString &fileName) {
    ModuleError::Trace t(kObject, QStringLiteral("initializeWithNewFile"));
    ClassGraficaOrvano *r = m_graphicOrvano.get();
    // The title and name change before the read, so a damaged file also shows its own name.
    m_nomefile = fileName;
    setWindowTitle(fileName);
    m_fileReadable = false;
    // The recording belongs to the renderer.
    if (ClassFileOrvano *old = r->fileOrvano())
        old->deleteLater();
    // Parented to the renderer, so Qt deletes the recording together with the renderer.
    auto *rec = new ClassFileOrvano(r);
    r->setFileOrvano(rec);
    rec->setNome(fileName);
    bool readable = rec->LeggiHeader();
    // The menus and labels need only the header (the channel count and time length), so they are
    // set before the samples are read. A header that reads but samples that do not still ends in
    // the damaged-file branch below.
    if (readable) {
        t.step(1, [&] {
            visualizzazioneMenu();
            initializeLabels();
        });
        // Samples that cannot be read whole are as bad as a bad header: nothing
        // is shown, and nothing can be written back over the file.
        readable = rec->readWholeSamples();
    }
    if (readable) {
        t.step(2, [&] {
            // The view starts at channel 1 with every channel shown.
            r->setPrimoCanale(1);
            r->setCanaliVisualizzati(rec->numerocanali());
            // The reflection is computed before the QV mask, the references and the error check,
            // so all of them see the reflected traces.
            if (m_flags.computeReflection)
                ModuleElaborazioniFormeDOnda::calcola_riflessione2(*rec);
            buildQvMask();
            rec->calcola_riferimenti();
            rec->checkChannelsError(m_qvCheckedChannels);
            initializeQvLabels();
            showQvResult();
            // A negative stored horizontal channel becomes 0 and starts as the selected channel. A
            // selection of 0 is then replaced by the channel with the greatest amplitude; for
            // example, stored -1 becomes 0, and that becomes the loudest channel.
            if (m_flags.computeHorizontalChannel) {
                if (r->horizontalChannelSelected() < 0)
                    r->setHorizontalChannelSelected(0);
                r->setSelectedPoint(r->horizontalChannelSelected());
                if (r->SelectedPoint() == 0)
                    r->setSelectedPoint(ModuleFileOrvano::getChannelWithGreaterAmplitude(*rec));
            }
        });
        // Set only after the whole step, so a file that failed at any point leaves m_fileReadable
        // false. Form_Activate then closes the window, and askToSave writes nothing.
        m_fileReadable = true;
    } else {
        ModuleFileOrvano::messaggioFiledanneggiato(language());
    }
    // Runs on both paths, so the menu checks always match the renderer.
    updateMenuFlags();
}

void FormGraphic::Form_Activate() {
    ModuleError::Trace t(kObject, QStringLiteral("Form_Activate"));
    // Runs on the deferred call from showEvent and on every activation, but does anything only for
    // a loaded window whose file could not be read. That window closes without a save question.
    if (!m_loaded || m_unloaded || m_fileReadable)
        return;
    m_askToSaveOnUnload = false;
    unloadWindow();
}

// ---- Layout and menus ----------------------------------------------------------------------

bool FormGraphic::eventFilter(QObject *watched, QEvent *event) {
    // Laying out is left to Form_Resize, which ignores resizes before loading or without a
    // readable file. The event is never consumed.
    if (watched == canvas && event->type() == QEvent::Resize) {
        Form_Resize();
        return false;
    }
    if (watched == sbrCanale && event->type() == QEvent::Resize) {
        // A narrow window (tiled in the workspace) shares its status bar among
        // the panels it shows, each at most as wide as designed, so that no
        // panel lies over the next one.
        int shown = 0;
        for (int i = 1; i <= sbrCanale->panelCount(); ++i)
            shown += sbrCanale->panelVisible(i) ? 1 : 0;
        if (shown > 0) {
            // The pixel width, less 6 per gap between and around the shown panels, times 15,
            // shared among them. For example, 500 pixels and 5 panels give (500 - 36) * 15 / 5 =
            // 1392, so each panel gets 1392; at 900 pixels the share is 2592 and each panel stops
            // at 1800. Hidden panels get the width too.
            const double share = (sbrCanale->width() - 6 * (shown + 1)) * 15.0 / shown;
            for (int i = 1; i <= sbrCanale->panelCount(); ++i)
                sbrCanale->setPanelWidth(i, std::min(1800.0, share));
        }
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

void FormGraphic::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    // A modal window that gets minimized is restored on the next turn of the event loop.
    if (event->type() == QEvent::WindowStateChange && m_isModal && isMinimized())
        QTimer::singleShot(0, this, [this] { showNormal(); });
    // Each time the window becomes active, Form_Activate gets the chance to close an unreadable
    // one.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void FormGraphic::Form_Resize() {
    ModuleError::Trace t(kObject, QStringLiteral("Form_Resize"));
    // Every window, a workspace child too, lays itself out as soon as it has
    // loaded: a frame that never resizes a new child must not leave it undrawn.
    if (!m_loaded || !hasRecording() || !m_fileReadable)
        return;
    resizeControls();
}

void FormGraphic::resizeControls() {
    ModuleError::Trace t(kObject, QStringLiteral("resizeControls"));
    // Nothing is laid out or drawn while the window or its workspace frame is minimized.
    if (!hasRecording() || !m_controlsLayout)
        return;
    const auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (window()->isMinimized() || (sub && sub->isMinimized()))
        return;
    ClassGraficaOrvano *r = m_graphicOrvano.get();
    // Recomputes the registered rectangles for the canvas's current size in twips. placement then
    // picks which of them the errors, traces and labels take in the current layout.
    m_controlsLayout->resize2(ClassControls::twipsWidth(canvas), ClassControls::twipsHeight(canvas));
    const ViewerLayout::Placement p =
        ViewerLayout::placement(r->canaliSuAsseX(), recording()->isQvAcquisitionType(),
                                r->visualizzaEtichette() == 1, m_stratigraphyShown);
    m_controlsLayout->copyPosition(static_cast<int16_t>(p.errors), graErrori);
    m_controlsLayout->copyPosition(static_cast<int16_t>(p.traces), graSample);
    // A layout without a channel label returns a negative index for it, and the label keeps its
    // old place.
    if (p.channelLabel >= 0)
        m_controlsLayout->copyPosition(static_cast<int16_t>(p.channelLabel), LblCanale[0]);
    m_controlsLayout->copyPosition(static_cast<int16_t>(p.coordinateLabel), lblCoordinate[0]);
    m_controlsLayout->copyPosition(static_cast<int16_t>(p.timeLabel), LblTempo[0]);
    // The printed channel labels beside traces along the vertical axis keep
    // their own column: the traces start right of it in every layout, also
    // where the layout's rectangle would reach under it.
    if (pctYLabels->isVisibleTo(canvas)) {
        auto twipsRect = [](QWidget *w) {
            // Rounds each side to whole twips, so that the comparison with rightOfStrip's result
            // does not move the traces over rounding noise.
            auto whole = [](double twips) { return static_cast<int32_t>(std::lround(twips)); };
            return ViewerLayout::Rect{whole(twipsLeft(w)), whole(twipsTop(w)), whole(twipsWidth(w)),
                                      whole(twipsHeight(w))};
        };
        const ViewerLayout::Rect traces = twipsRect(graSample);
        const ViewerLayout::Rect clear = ViewerLayout::rightOfStrip(traces, twipsRect(pctYLabels));
        if (!(clear == traces))
            place(graSample, clear);
    }
    const double left = twipsLeft(graSample), top = twipsTop(graSample);
    const double right = left + twipsWidth(graSample), bottom = top + twipsHeight(graSample);
    // The label scales take graSample's final place. Time down the vertical axis spans top to
    // bottom, and every scale along the horizontal axis spans left to right, so the labels line up
    // with the drawn traces.
    m_timeYLabels->setGraphicScale(top, bottom);
    m_channelXLabels->setGraphicScale(left, right);
    m_coordinateXLabels->setGraphicScale(left, right);
    m_timeXLabels->setGraphicScale(left, right);
    m_qvLabels->setGraphicScale(left, right);
    picture_draw();
    // The stratigraphy is drawn again after the traces, at the new size.
    if (m_stratigraphyShown)
        showStratigraphy(false);
}

void FormGraphic::visualizzazioneMenu() {
    ModuleError::Trace t(kObject, QStringLiteral("visualizzazioneMenu"));
    // Turns the flags and the recording's type into the visibility of the menu entries and of the
    // pick panel. Hiding here is one-way for the overlapped entries: they are only ever made
    // visible.
    const ViewerFlags &f = m_flags;
    ClassFileOrvano *rec = recording();
    mnuCalcolaCanale->setVisible(f.showCursorShape);
    mnuTime->menuAction()->setVisible(f.letTimeShift);
    mnuWindow->menuAction()->setVisible(m_workspaceChild);

    mnuFileCloseall->setVisible(m_workspaceChild);
    mnuOpen->setVisible(f.showMenuFileOpen);
    mnuFilePrint->setVisible(f.showMenuFilePrint);
    mnuFilePrint->setEnabled(static_cast<bool>(ModuleGrafica::environment().printSeismogram));
    mnuFileRicarica->setVisible(f.showMenuFileReload);
    mnuFileSalvaOrvano->setVisible(f.showMenuFileSaveOrvano);
    mnuSetupHeader->setVisible(f.showMenuHeaderSetup);
    mnuFileSalva->menuAction()->setVisible(f.showMenuFileSaveConversions || f.showMenuFileSaveReflected);
    mnuSeparatore1->setVisible(f.showMenuFilePrint || f.showMenuHeaderSetup);

    mnuInvert->setVisible(f.letChannelInversion);
    mnuOffsetReset->setVisible(f.letSetOffset);
    mnuOffsetSetnew->setVisible(f.letSetOffset);
    mnuPick->setVisible(f.showMenuViewPick);
    mnuScegliCanale->setVisible(f.showCursorShape);
    mnuChannelTime->menuAction()->setVisible(f.letTimeShift);

    if (f.letTimeShift && rec->isOverlappedType())
        for (QAction *a : {mnuTime2ShiftPlus, mnuTime2ShiftMinus, mnuTimeShiftDownOverlappedChannel,
                           mnuTimeShiftUpOverlappedChannel})
            a->setVisible(true);

    mnuImpostazioniMostrapuntodinizio->setVisible(f.showMenuViewPick);
    mnuShowStratigraphy->setVisible(f.showMenuShowStratigraphy);
    mnuVistaAutooffset->setVisible(f.letSetOffset);
    // The second separator follows mnuSetup's visibility.
    mnuSeparatore2->setVisible(mnuSetup->isVisible());

    // The conversion and reflected entries are set only when the Save how... submenu is itself
    // visible.
    if (mnuFileSalva->menuAction()->isVisible()) {
        for (QAction *a : {mnuFileSalvaCsv, mnuFileSalvaProcessato, mnuFileSalvaSeg2, mnuFileSalvaSegy})
            a->setVisible(f.showMenuFileSaveConversions);
        mnuFileSaveReflected->setVisible(f.showMenuFileSaveReflected);
    }

    sbrCanale->setPanelVisible(2, f.showMenuViewPick);

    // A QV acquisition keeps its fixed layout, so the axis swap, stratigraphy and label switches
    // are disabled. Every other recording hides the four QV summary labels instead.
    if (rec->isQvAcquisitionType()) {
        mnuCanaliSuAsseX->setEnabled(false);
        mnuShowStratigraphy->setEnabled(false);
        mnuVistaMostraEtichette->setEnabled(false);
    } else {
        for (QLabel *l : {Label2, lblMiddle, lblDeviation, lblDifference})
            l->setVisible(false);
    }
}

void FormGraphic::updateMenuFlags() {
    ModuleError::Trace t(kObject, QStringLiteral("updateMenuFlags"));
    ClassGraficaOrvano *r = m_graphicOrvano.get();
    if (!r)
        return;
    // blackArea 1 checks positive fill, -1 checks negative fill and 0 clears both. Any other value
    // leaves both checks as they were.
    switch (r->blackArea()) {
    case 0:
        mnuBlackPositivo->setChecked(false);
        mnuBlackNegativo->setChecked(false);
        break;
    case 1:
        mnuBlackPositivo->setChecked(true);
        mnuBlackNegativo->setChecked(false);
        break;
    case -1:
        mnuBlackPositivo->setChecked(false);
        mnuBlackNegativo->setChecked(true);
        break;
    default:
        break;
    }
    mnuCutmode->setChecked(r->cutMode());
    // All channels is checked only when the renderer shows exactly the recording's channel count.
    mnuAll->setChecked(r->canaliVisualizzati() == channelCount());
    mnuVistaMostraEtichette->setChecked(r->visualizzaEtichette() == 1);
    mnuCanaliSuAsseX->setChecked(r->canaliSuAsseX());
    mnuImpostazioniMostrapuntodinizio->setChecked(r->visualizzaPrimoArrivo() == 1);
    QAction *measures[] = {mnuShowXCoordinate, mnuShowYCoordinate, mnuShowZCoordinate, mnuShowDistance};
    for (QAction *a : measures)
        a->setChecked(false);
    // Only indices 0 to 3 check an entry. Any other measure leaves all four unchecked.
    if (m_measureToShow >= 0 && m_measureToShow <= 3)
        measures[m_measureToShow]->setChecked(true);
}

// ---- Per-channel controls and labels -------------------------------------------------------

void FormGraphic::unloadChannelControls() {
    // Element 0 of each array stays as the template. Labels and check boxes are deleted here,
    // while the unique_ptr lines are destroyed by pop_back. Running this first keeps repeated
    // creaOggetti calls from piling up controls.
    auto unload = [](auto &array) {
        while (array.size() > 1) {
            delete array.back();
            array.pop_back();
        }
    };
    while (LinePrimoArrivo.size() > 1)
        LinePrimoArrivo.pop_back();
    unload(LblCanale);
    unload(lblCoordinate);
    unload(LblTempo);
    unload(chkChannel);
    unload(lblChannelDeviation);
    unload(lblChannelDifference);
}

void FormGraphic::lgraphicorvano_creaOggetti() {
    ModuleError::Trace t(kObject, QStringLiteral("lgraphicorvano_creaOggetti"));
    ClassGraficaOrvano *r = m_graphicOrvano.get();
    if (!r)
        return;
    // Each call builds, for channels 1 to n, a first-arrival line, a channel label, a coordinate
    // label, a QV check box and two QV labels, all cloned from element 0. With n = 3,
    // LinePrimoArrivo ends with 4 lines and LblTempo with 11 labels.
    unloadChannelControls();
    const int n = channelCount();
    for (int i = 1; i <= n; ++i) {
        LinePrimoArrivo.emplace_back(newLine(graSample, LinePrimoArrivo[0]->borderColor()));
        LblCanale.push_back(labelLike(LblCanale[0], canvas));
        lblCoordinate.push_back(labelLike(lblCoordinate[0], canvas));
        auto *check = new QCheckBox(chkChannel[0]->text(), canvas);
        check->setGeometry(chkChannel[0]->geometry());
        check->hide();
        // The captured i tells chkChannel_Click which channel's box was clicked.
        connect(check, &QCheckBox::clicked, this, [this, i] { chkChannel_Click(i); });
        chkChannel.push_back(check);
        lblChannelDeviation.push_back(labelLike(lblChannelDeviation[0], canvas));
        lblChannelDifference.push_back(labelLike(lblChannelDifference[0], canvas));
        // The renderer's slot i gets channel i's line, and slot 0 gets the cursor line below.
        r->setLineaPrimoArrivo(i, LinePrimoArrivo.back().get());
    }
    for (int i = 1; i <= 10; ++i)
        LblTempo.push_back(labelLike(LblTempo[0], canvas));
    r->setLineaPrimoArrivo(0, LineCursore.get());
}

void FormGraphic::placeLabel(QLabel *label, int alignment, double left, double top, bool visible) {
    // Alignment code 1 means right, 2 means centred and any other value means left. The position
    // is in twips, and a null label is ignored.
    if (!label)
        return;
    const Qt::Alignment horizontal =
        alignment == 1 ? Qt::AlignRight : (alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
    label->setAlignment(horizontal | Qt::AlignVCenter);
    ClassLabels::setLabelLeft(label, left);
    ClassLabels::setLabelTop(label, top);
    label->setVisible(visible);
}

void FormGraphic::initializeLabels() {
    ModuleError::Trace t(kObject, QStringLiteral("initializeLabels"));
    ClassFileOrvano *rec = recording();
    const int n = rec->numerocanali();
    const double length = rec->getTimeLen();
    m_timeXLabels->clear();
    m_timeYLabels->clear();
    // Ten time labels at tenths of the length, with label values in milliseconds. For a 2 s
    // recording, label i sits at 0.2 * i s, that is 200 * i ms, on a 0 to 2000 ms scale. The size
    // check skips labels that creaOggetti has not built yet.
    for (int i = 1; i <= 10 && static_cast<size_t>(i) < LblTempo.size(); ++i) {
        const double time = length / 10 * i;
        LblTempo[static_cast<size_t>(i)]->setText(ModuleStrings::getStringOfTime(language(), false, time, 0));
        m_timeXLabels->add(i, time * 1000, twipsWidth(LblTempo[static_cast<size_t>(i)]));
        m_timeYLabels->add(i, time * 1000, twipsHeight(LblTempo[static_cast<size_t>(i)]));
    }
    m_timeXLabels->setValueScale(0, length * 1000);
    m_timeYLabels->setValueScale(0, length * 1000);
    m_channelXLabels->clear();
    for (int i = 1; i <= n && static_cast<size_t>(i) < LblCanale.size(); ++i) {
        QString caption = ModuleStrings::getChannelString(i, language(), false, true);
        // A QV acquisition shows the channel's description when it has one, instead of the channel
        // string.
        if (rec->isQvAcquisitionType() && !rec->Descrizione(ch16(i)).isEmpty())
            caption = rec->Descrizione(ch16(i));
        LblCanale[static_cast<size_t>(i)]->setText(caption);
        m_channelXLabels->add(i, i, twipsWidth(LblCanale[static_cast<size_t>(i)]));
    }
    initializeCaptionOfCoordinateLabel(m_measureToShow);
    // Each channel's own value is its number, and the scale runs half a channel beyond both ends
    // so that channel i is centred. With n = 4 it runs from 0.5 to 4.5.
    m_channelXLabels->setValueScale(0.5, n + 0.5);
    m_coordinateXLabels->setValueScale(0.5, n + 0.5);
    m_yLabels->setValueScale(0.5, n + 0.5);
}

void FormGraphic::initializeCaptionOfCoordinateLabel(int measureToShow) {
    ModuleError::Trace t(kObject, QStringLiteral("initializeCaptionOfCoordinateLabel"));
    ClassFileOrvano *rec = recording();
    const int n = rec->numerocanali();
    // Each channel adds two entries to m_yLabels: its coordinate caption in the first loop and its
    // channel name in the second. The second loop is not bounded by lblCoordinate, so names reach
    // pctYLabels even before the per-channel labels exist.
    m_yLabels->clear();
    m_coordinateXLabels->clear();
    for (int i = 1; i <= n && static_cast<size_t>(i) < lblCoordinate.size(); ++i) {
        const QString caption =
            ModuleGraphic2::getCaptionOfCoordinateLabel(rec, i, static_cast<int16_t>(measureToShow));
        lblCoordinate[static_cast<size_t>(i)]->setText(caption);
        m_coordinateXLabels->add(i, i, twipsWidth(lblCoordinate[static_cast<size_t>(i)]));
        m_yLabels->addOnPicturebox(i, caption, false, false, true, false, true, false);
    }
    for (int i = 1; i <= n; ++i)
        m_yLabels->addOnPicturebox(i, ModuleStrings::getChannelString(i, language(), false, true), false,
                                   false, true, false, false, true);
}

void FormGraphic::channelXLabels_drawLabel(int labelIndex, bool isVisibled, float graphicPosition) {
    // Placed only when labels are shown, channels lie along X and the recording is not a QV
    // acquisition. With channels down the vertical axis, the label is left as it is.
    if (!hasRecording() || labelIndex < 1 || static_cast<size_t>(labelIndex) >= LblCanale.size())
        return;
    QLabel *l = LblCanale[static_cast<size_t>(labelIndex)];
    ClassGraficaOrvano *r = m_graphicOrvano.get();
    if (r->visualizzaEtichette() != 1) {
        l->setVisible(false);
        return;
    }
    if (!r->canaliSuAsseX())
        return;
    if (recording()->isQvAcquisitionType())
        l->setVisible(false);
    else
        placeLabel(l, 2, graphicPosition, twipsTop(LblCanale[0]), isVisibled);
}

void FormGraphic::coordinateXLabels_drawLabel(int labelIndex, bool isVisibled, float graphicPosition) {
    if (!hasRecording() || labelIndex < 1 || static_cast<size_t>(labelIndex) >= lblCoordinate.size())
        return;
    QLabel *l = lblCoordinate[static_cast<size_t>(labelIndex)];
    ClassGraficaOrvano *r = m_graphicOrvano.get();
    // Like the channel labels, but a QV acquisition also shows its coordinates.
    if (r->visualizzaEtichette() != 1)
        l->setVisible(false);
    else if (r->canaliSuAsseX())
        placeLabel(l, 2, graphicPosition, twipsTop(lblCoordinate[0]), isVisibled);
}

void FormGraphic::timeXLabels_drawLabel(int labelIndex, bool isVisibled, float graphicPosition) {
    // LblTempo serves two sets. This one places the labels along X when channels run down the
    // vertical axis; timeYLabels places them down the side when channels lie along X.
    if (!hasRecording() || labelIndex < 1 || static_cast<size_t>(labelIndex) >= LblTempo.size())
        return;
    QLabel *l = LblTempo[static_cast<size_t>(labelIndex)];
    ClassGraficaOrvano *r = m_graphicOrvano.get();
    if (r->visualizzaEtichette() != 1)
        l->setVisible(false);
    else if (!r->canaliSuAsseX())
        placeLabel(l, 2, graphicPosition, twipsTop(LblTempo[0]), isVisibled);
}

void FormGraphic::timeYLabels_drawLabel(int labelIndex, bool isVisibled, float graphicPosition) {
    if (!hasRecording() || labelIndex < 1 || static_cast<size_t>(labelIndex) >= LblTempo.size())
        return;
    QLabel *l = LblTempo[static_cast<size_t>(labelIndex)];
    ClassGraficaOrvano *r = m_graphicOrvano.get();
    if (r->visualizzaEtichette() != 1)
        l->setVisible(false);
    else if (r->canaliSuAsseX())
        placeLabel(l, 1, twipsLeft(LblTempo[0]), graphicPosition, isVisibled);
}

void FormGraphic::yLabels_scaleChanged() {
    // Whenever the channel scale changes, the channel names and coordinates beside the traces are
    // drawn again.
    if (m_yLabels)
        m_yLabels->drawOnPicturebox(true);
}

// ---- QV check -------------------------------------------------------------------------------

void FormGraphic::initializeQvLabels() {
    ModuleError::Trace t(kObject, QStringLiteral("initializeQvLabels"));
    ClassFileOrvano *rec = recording();
    const int n = rec->numerocanali();
    m_qvLabels->clear();
    for (int i = 1; i <= n && static_cast<size_t>(i) < chkChannel.size(); ++i) {
        // The check box caption is the channel's description, or the channel string when that is
        // empty.
        QString caption = rec->Descrizione(ch16(i));
        if (caption.isEmpty())
            caption = ModuleStrings::getChannelString(i, language(), false, true);
        chkChannel[static_cast<size_t>(i)]->setText(caption);
        m_qvLabels->add(i, i, twipsWidth(chkChannel[static_cast<size_t>(i)]));
    }
    m_qvLabels->setValueScale(0.5, n + 0.5);
}

void FormGraphic::qvLabels_drawLabel(int labelIndex, bool isVisibled, float graphicPosition) {
    if (!hasRecording() || labelIndex < 1 || static_cast<size_t>(labelIndex) >= chkChannel.size())
        return;
    const auto i = static_cast<size_t>(labelIndex);
    // A check box is placed through WidgetGeometry, not through placeLabel, because it is not a
    // QLabel. Its two result labels are centred on it at their templates' heights.
    if (recording()->isQvAcquisitionType()) {
        WidgetGeometry g(chkChannel[i]);
        g.setLeft(graphicPosition);
        g.setTop(twipsTop(chkChannel[0]));
        chkChannel[i]->setVisible(isVisibled);
        placeLabel(lblChannelDeviation[i], 2, graphicPosition, twipsTop(lblChannelDeviation[0]), isVisibled);
        placeLabel(lblChannelDifference[i], 2, graphicPosition, twipsTop(lblChannelDifference[0]),
                   isVisibled);
    } else {
        // A recording that is not a QV acquisition never shows these controls, whatever the scale
        // says.
        chkChannel[i]->setVisible(false);
        lblChannelDeviation[i]->setVisible(false);
        lblChannelDifference[i]->setVisible(false);
    }
}

void FormGraphic::showQvResult() {
    ModuleError::Trace t(kObject, QStringLiteral("showQvResult"));
    if (!hasRecording())
        return;
    ClassFileOrvano *rec = recording();
    const int n = rec->numerocanali();
    // Each getQvResult call overwrites middle, so lblMiddle shows the value from the last channel,
    // or 0 when there are no channels.
    double middle = 0;
    for (int i = 1; i <= n && static_cast<size_t>(i) < chkChannel.size(); ++i) {
        double difference = 0, deviation = 0;
        rec->getQvResult(ch16(i), middle, difference, deviation);
        const auto k = static_cast<size_t>(i);
        const bool checked = k < m_qvCheckedChannels.size() && m_qvCheckedChannels[k];
        chkChannel[k]->setChecked(checked);
        // The difference is shown only for channels in the check mask, while the deviation is
        // shown for every channel.
        lblChannelDifference[k]->setText(checked ? Vb::cstr(difference) : QString());
        lblChannelDeviation[k]->setText(Vb::cstr(Vb::vbInt(deviation)));
    }
    lblMiddle->setText(Vb::cstr(Vb::vbInt(middle)));
}

void FormGraphic::chkChannel_Click(int Index) {
    run("chkChannel_Click", [&] {
        // The mask must cover the clicked channel. The new state then flows on to the error check,
        // the error strip and the QV labels, in that order.
        if (!hasRecording() || Index < 1 || static_cast<size_t>(Index) >= m_qvCheckedChannels.size() ||
            static_cast<size_t>(Index) >= chkChannel.size())
            return;
        m_qvCheckedChannels[static_cast<size_t>(Index)] = chkChannel[static_cast<size_t>(Index)]->isChecked();
        recording()->checkChannelsError(m_qvCheckedChannels);
        redrawChannelErrors();
        showQvResult();
    });
}

// ---- Drawing and readouts ---------------------------------------------------------------------

void FormGraphic::redrawChannelErrors() {
    // Copies the renderer's current view into a temporary view on each call and draws the channel
    // errors from it. It needs m_graphicOrvano, and its callers check hasRecording first.
    ClassOrvanoGraphic view;
    ModuleGraphic2::copyClassGraficaOrvano2ClassOrvanoGraphic(*m_graphicOrvano, &view);
    ModuleGraphic2::drawChannelsError(recording(), &view, graErrori);
}

void FormGraphic::picture_draw() {
    run("picture_draw", [&] {
        if (!hasRecording() || !m_fileReadable)
            return;
        ClassGraficaOrvano *r = m_graphicOrvano.get();
        ClassFileOrvano *rec = recording();
        // Draws the traces, then the error strip, then the first arrivals over the traces.
        rec->disegna();
        redrawChannelErrors();
        rec->disegnaPrimoArrivo();
        // Both zoom entries are checked only when no channel has its own amplitude level. After
        // Amplitudes zoom + has set every channel to 1, neither is checked.
        bool allZero = true;
        for (int i = 1; i <= rec->numerocanali(); ++i)
            if (r->cutZoom(i) != 0)
                allZero = false;
        mnuDrawNormal->setChecked(allZero && r->BandaGlobale());
        mnuDrawZoom->setChecked(allZero && !r->BandaGlobale());
    });
}

void FormGraphic::ScriveStartpoint(int channel) {
    run("ScriveStartpoint", [&] {
        // Only a channel of the recording has values to show.
        if (!hasRecording() || channel < 0 || channel > channelCount())
            return;
        ClassFileOrvano *rec = recording();
        const auto c = ch16(channel);
        // The pick is stored as text. It is turned into a sample number here and shown as that
        // sample's time.
        const int32_t pick = Vb::clng(Vb::val(rec->peak(c)));
        ModuleGraphic2::updatePanels2(sbrCanale, static_cast<int16_t>(language()), channel, rec->picco(c),
                                      rec->ValoreMedio(c), m_graphicOrvano->bandarappresentata(channel),
                                      rec->getSampleTime(pick));
    });
}

void FormGraphic::viewPopupMenu(bool isFromKeyboard) {
    ModuleError::Trace t(kObject, QStringLiteral("viewPopupMenu"));
    if (!hasRecording())
        return;
    ClassGraficaOrvano *r = m_graphicOrvano.get();
    ClassFileOrvano *rec = recording();
    // A popup opened from the keyboard has no mouse point, so the entries that use one are
    // disabled. Zoom from start is enabled only when pointZoom1 is not below pointZoom2, that is,
    // when no time zoom is active.
    mnuOffsetSetnew->setEnabled(!isFromKeyboard);
    mnuPick->setEnabled(!isFromKeyboard && r->visualizzaPrimoArrivo() == 1);
    mnuZoomfromstart->setEnabled(!isFromKeyboard && !(r->pointZoom1() < r->pointZoom2()));
    mnuInvert->setChecked(rec->invertito(ch16(m_popupChannel)) == QLatin1String("Si"));
    mnuRaggruppa->setChecked(r->canaliVisualizzati() != rec->numerocanali());
    // Channel 1 cannot be chosen as the horizontal channel.
    mnuScegliCanale->setEnabled(m_popupChannel != 1);
    if (popupPresenter())
        popupPresenter()(mnuGraphic);
    else
        mnuGraphic->exec(QCursor::pos());
}

void FormGraphic::lgraphicorvano_aggiornaCanale() {
    if (!m_graphicOrvano)
        return;
    // Refreshes the status bar for the selected channel, and the stratigraphy when it is shown.
    ScriveStartpoint(m_graphicOrvano->SelectedPoint());
    if (m_stratigraphyShown)
        showStratigraphy(true);
}

void FormGraphic::lgraphicorvano_pictureMouseDown(int Button, int, float, float, int canale,
                                                  double puntoPicking, qint32 puntoZoom, double puntoOffset) {
    // Only button 2 opens the popup. The channel and the points under the mouse are kept for
    // whichever entry is chosen.
    if (Button != 2)
        return;
    m_popupChannel = canale;
    m_popupPickPoint = puntoPicking;
    m_popupZoomSample = puntoZoom;
    m_popupOffsetValue = puntoOffset;
    viewPopupMenu(false);
}

void FormGraphic::lgraphicorvano_pictureMouseMove(int, int, float, float, int canale) {
    // The status bar follows the channel under the pointer.
    ScriveStartpoint(canale);
}

void FormGraphic::setTimeValueScale(double first, double last) {
    // Both time sets share the range in milliseconds; only one of them is drawn in each axis
    // layout.
    m_timeXLabels->setValueScale(first, last);
    m_timeYLabels->setValueScale(first, last);
}

void FormGraphic::setChannelValueScale(double first, double last) {
    // All four channel sets move together, so the labels, coordinates, QV boxes and side names
    // stay in line.
    m_channelXLabels->setValueScale(first, last);
    m_coordinateXLabels->setValueScale(first, last);
    m_qvLabels->setValueScale(first, last);
    m_yLabels->setValueScale(first, last);
}

void FormGraphic::lgraphicorvano_pictureRedrawnByInternal() {
    run("lgraphicorvano_pictureRedrawnByInternal", [&] {
        if (!hasRecording())
            return;
        ClassGraficaOrvano *r = m_graphicOrvano.get();
        ClassFileOrvano *rec = recording();
        // A pointZoom2 of -1 means no zoom and the whole length is shown; otherwise the scale
        // spans the two zoom samples' times in milliseconds.
        if (r->pointZoom2() == -1)
            setTimeValueScale(0, rec->getTimeLen() * 1000);
        else
            setTimeValueScale(rec->getSampleTime(r->pointZoom1()) * 1000,
                              rec->getSampleTime(r->pointZoom2()) * 1000);
        // Only a subset of channels changes the scale. With first channel 3 and 4 channels shown,
        // it runs from 2.5 to 6.5; when all are shown the scale is left as it is.
        if (r->canaliVisualizzati() != rec->numerocanali())
            setChannelValueScale(r->primoCanale() - 0.5,
                                 r->primoCanale() + r->canaliVisualizzati() - 1 + 0.5);
        redrawChannelErrors();
    });
}

void FormGraphic::graErrori_MouseDown(int Button, int, double x, double y) {
    run("graErrori_MouseDown", [&] {
        // A left click on the strip explains the error of the channel under the point.
        if (Button != 1 || !hasRecording())
            return;
        const int channel =
            m_graphicOrvano->calcChannelNumber(graErrori, static_cast<float>(x), static_cast<float>(y));
        ModuleGrafica::showChannelErrorMessage(recording(), channel, language());
    });
}

void FormGraphic::graErrori_MouseMove(int, int, double x, double y) {
    run("graErrori_MouseMove", [&] {
        // The tooltip follows the pointer for as long as the window has a renderer.
        if (m_graphicOrvano && !m_unloaded)
            ModuleGrafica::showChannelErrorToolTip(m_graphicOrvano.get(), graErrori, x, y, language());
    });
}

// ---- Keys -----------------------------------------------------------------------------------

bool FormGraphic::Form_KeyPress(int keyAscii) {
    ModuleError::Trace t(kObject, QStringLiteral("Form_KeyPress"));
    // Enter opens the popup for the selected channel, as if from the keyboard. Escape closes the
    // window, and the true result consumes the key.
    if (keyAscii == 13) {
        if (!hasRecording() || !m_fileReadable)
            return false;
        m_popupChannel = m_graphicOrvano->SelectedPoint();
        viewPopupMenu(true);
        return true;
    }
    if (keyAscii == 27) {
        unloadWindow();
        return true;
    }
    return false;
}

void FormGraphic::Form_KeyDown(int keyCode, int shift) {
    // Acts only when time shifts are allowed, the modifier value is exactly 2 and the file was
    // read. Each key sets the popup channel to the selected channel and calls the popup entry's
    // own handler.
    if (!m_flags.letTimeShift || shift != 2 || !hasRecording() || !m_fileReadable)
        return;
    const bool overlapped = recording()->isOverlappedType();
    switch (keyCode) {
    case 'I':
        m_popupChannel = m_graphicOrvano->SelectedPoint();
        mnuTimeShiftUpNormalChannel_Click();
        break;
    case 'J':
        m_popupChannel = m_graphicOrvano->SelectedPoint();
        mnuTimeShiftDownNormalChannel_Click();
        break;
    case 'U':
        if (overlapped) {
            m_popupChannel = m_graphicOrvano->SelectedPoint();
            mnuTimeShiftUpOverlappedChannel_Click();
        }
        break;
    case 'H':
        if (overlapped) {
            m_popupChannel = m_graphicOrvano->SelectedPoint();
            mnuTimeShiftDownOverlappedChannel_Click();
        }
        break;
    default:
        break;
    }
}

// ---- Closing ----------------------------------------------------------------------------------

bool FormGraphic::unloadWindow() {
    // Inside the workspace the subwindow frame is closed; otherwise the window itself is closed.
    // Both end in closeEvent. The result is false when Form_Unload refused the close.
    if (m_unloaded)
        return true;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
    return m_unloaded;
}

void FormGraphic::closeEvent(QCloseEvent *event) {
    // A window that has already unloaded accepts any later close at once.
    if (m_unloaded || Form_Unload()) {
        event->accept();
        return;
    }
    event->ignore();
}

bool FormGraphic::Form_Unload() {
    ModuleError::Trace t(kObject, QStringLiteral("Form_Unload"));
    bool cancel = false;
    ClassGraficaOrvano *r = m_graphicOrvano.get();
    if (r) {
        const int n = channelCount();
        // With more than one channel and a horizontal channel to compute, a selection of 2 or
        // higher is stored. Otherwise the user is asked: Retry keeps the window, and Cancel asks
        // again, where No keeps the window and Yes stores 0. For example, 3 channels with channel
        // 1 selected gives the questions.
        if (m_flags.computeHorizontalChannel && n > 1) {
            if (r->SelectedPoint() >= 2) {
                r->setHorizontalChannelSelected(r->SelectedPoint());
            } else {
                const int answer = Dialogs::msgBox(
                    languageTexts.seleziona(QStringLiteral("Horizontal channel not set."),
                                            QStringLiteral("Devi selezionare il canale orizzontale")),
                    Dialogs::vbRetryCancel | Dialogs::vbInformation,
                    languageTexts.seleziona(QStringLiteral("DownHole processing"),
                                            QStringLiteral("Elaborazione DownHole")));
                if (answer == Dialogs::vbRetry) {
                    cancel = true;
                } else {
                    const int sure = Dialogs::msgBox(
                        languageTexts.seleziona(
                            QStringLiteral("The horizontal channel of this waveform will be null. Do you "
                                           "want to continue?"),
                            QStringLiteral("Il canale orizzontale di questo sismogramma sarà nullo. Vuoi "
                                           "continuare?")),
                        Dialogs::vbYesNo | Dialogs::vbQuestion, QStringLiteral("DownHole"));
                    if (sure == Dialogs::vbNo)
                        cancel = true;
                    else
                        r->setHorizontalChannelSelected(0);
                }
            }
        } else {
            r->setHorizontalChannelSelected(0);
        }
    }
    // The save question comes only after the horizontal channel step, and only when that step did
    // not already keep the window.
    if (!cancel && m_askToSaveOnUnload && askToSave() == 1)
        cancel = true;
    if (cancel)
        return false;
    // The order matters: the renderer goes first, then m_unloaded hides the window from
    // openWindows, and only then do listeners hear unloaded.
    releaseRenderer();
    m_unloaded = true;
    emit unloaded();
    Form_Terminate();
    return true;
}

void FormGraphic::Form_Terminate() {
    if (!m_flags.doCheckAutomaticOpening)
        return;
    // After the window has gone, so that the workspace no longer counts it.
    QTimer::singleShot(0, qApp, [] {
        if (ViewerWorkspace *ws = ModuleGrafica::workspace(false))
            ws->checkForAutomaticFileOpening();
    });
}

void FormGraphic::releaseRenderer() {
    if (!m_graphicOrvano)
        return;
    ClassGraficaOrvano *r = m_graphicOrvano.get();
    // Removes every renderer-to-window connection, so no signal reaches a window that is closing.
    disconnect(r, nullptr, this, nullptr);
    // The window's controls die with it: the renderer keeps none of them (an
    // opener may keep the renderer longer, to read its result).
    r->initGraphicControls(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    r->setShpCursore(nullptr);
    // Clears each line slot from 0 upward. The renderer's error on an index it does not hold ends
    // the loop.
    for (size_t i = 0; i < LinePrimoArrivo.size(); ++i) {
        try {
            r->setLineaPrimoArrivo(static_cast<int>(i), nullptr);
        } catch (const ModuleError::RuntimeError &) {
            break; // the renderer holds no more lines
        }
    }
    // A command of the renderer's own event (a popup entry chosen on a right
    // click) may close the window: the renderer goes once that event is over.
    QTimer::singleShot(0, qApp, [keep = std::move(m_graphicOrvano)] {});
    m_graphicOrvano.reset();
}

int FormGraphic::askToSave() {
    ModuleError::Trace t(kObject, QStringLiteral("askToSave"));
    // A recording that was not read whole is never written back.
    if (!hasRecording() || !m_fileReadable)
        return 0;
    ClassFileOrvano *rec = recording();
    if (rec->waveformModified()) {
        const int answer = ModuleStrings::doSave(
            languageTexts.seleziona(QStringLiteral("The waveform is changed.\r\nDo you want save it?"),
                                    QStringLiteral("Il sismogramma è cambiato.\r\nVuoi salvarlo?")),
            language());
        // A Yes returns at once, so the header question is not asked after the waveform was
        // written. Any answer other than Yes or Cancel goes on to the header question.
        if (answer == Dialogs::vbYes)
            return saveShownRecording(false) ? 0 : 1; // a failed write keeps the window and its changes
        if (answer == Dialogs::vbCancel)
            return 1;
    }
    if (rec->headerModificato()) {
        const int answer = ModuleStrings::doSave(
            languageTexts.seleziona(QStringLiteral("The header is changed.\r\nDo you want save it?"),
                                    QStringLiteral("Le proprietà sono cambiate.\r\nVuoi salvarle?")),
            language());
        if (answer == Dialogs::vbYes)
            return saveShownRecording(true) ? 0 : 1;
        if (answer == Dialogs::vbCancel)
            return 1;
    }
    return 0;
}

bool FormGraphic::saveShownRecording(bool headerOnly) {
    // A write that renamed the recording moves the window's file name and title along with it.
    ClassFileOrvano *rec = recording();
    const bool written = ViewerFileCommands::saveRecording(*rec, headerOnly, language());
    if (written && rec->Nome() != m_nomefile) {
        m_nomefile = rec->Nome();
        setWindowTitle(m_nomefile);
    }
    return written;
}

void FormGraphic::RiapriFile(const QString &fileName) {
    ModuleError::Trace t(kObject, QStringLiteral("RiapriFile"));
    // The folder and language are taken before closing. The return value of unloadWindow is not
    // checked, so the new child window opens and the workspace is arranged whatever the close did.
    const QString workFolder = m_workFolder;
    const int lang = language();
    unloadWindow();
    ModuleGrafica::openWaveformInChildForm(fileName, workFolder, lang);
    if (ViewerWorkspace *ws = ModuleGrafica::workspace(false))
        ws->arrangeChildForms(0, true);
}

// ---- Window and view commands ---------------------------------------------------------------

void FormGraphic::mnuArrangeCascade_Click() {
    run("mnuArrangeCascade_Click", [] {
        // The arrange codes used by these four handlers are 0 cascade, 1 horizontal, 2 vertical
        // and 3 icons.
        if (ViewerWorkspace *ws = ModuleGrafica::workspace(false))
            ws->arrangeChildForms(0, false);
    });
}

void FormGraphic::mnuArrangeHorizontal_Click() {
    run("mnuArrangeHorizontal_Click", [] {
        if (ViewerWorkspace *ws = ModuleGrafica::workspace(false))
            ws->arrangeChildForms(1, false);
    });
}

void FormGraphic::mnuArrangeVertical_Click() {
    run("mnuArrangeVertical_Click", [] {
        if (ViewerWorkspace *ws = ModuleGrafica::workspace(false))
            ws->arrangeChildForms(2, false);
    });
}

void FormGraphic::mnuArrangeIcon_Click() {
    run("mnuArrangeIcon_Click", [] {
        // Every workspace child is minimized, through its frame where it has one, before the icons
        // are arranged.
        for (FormGraphic *w : openWindows()) {
            if (!w->isWorkspaceChild())
                continue;
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
                sub->showMinimized();
            else
                w->showMinimized();
        }
        if (ViewerWorkspace *ws = ModuleGrafica::workspace(false))
            ws->arrangeChildForms(3, false);
    });
}

void FormGraphic::mnuDrawZoom_Click() {
    // Clears every channel's own amplitude level and scales each trace to its own maximum.
    // picture_draw then checks this entry.
    run("mnuDrawZoom_Click", [&] {
        if (!hasRecording())
            return;
        for (int i = 1; i <= channelCount(); ++i)
            m_graphicOrvano->setCutZoom(i, 0);
        m_graphicOrvano->setBandaGlobale(false);
        picture_draw();
    });
}

void FormGraphic::mnuDrawNormal_Click() {
    // The same reset, but every trace is scaled to the global maximum.
    run("mnuDrawNormal_Click", [&] {
        if (!hasRecording())
            return;
        for (int i = 1; i <= channelCount(); ++i)
            m_graphicOrvano->setCutZoom(i, 0);
        m_graphicOrvano->setBandaGlobale(true);
        picture_draw();
    });
}

void FormGraphic::mnuCutZoomPlus_Click() {
    // Raises every channel's level by one. stepLevel throws at 32767, leaving that channel and the
    // later ones unchanged.
    run("mnuCutZoomPlus_Click", [&] {
        if (!hasRecording())
            return;
        for (int i = 1; i <= channelCount(); ++i)
            m_graphicOrvano->setCutZoom(i, stepLevel(m_graphicOrvano->cutZoom(i), 1));
        picture_draw();
    });
}

void FormGraphic::mnuCutZoomMinus_Click() {
    run("mnuCutZoomMinus_Click", [&] {
        if (!hasRecording())
            return;
        for (int i = 1; i <= channelCount(); ++i)
            m_graphicOrvano->setCutZoom(i, stepLevel(m_graphicOrvano->cutZoom(i), -1));
        picture_draw();
    });
}

void FormGraphic::mnuCutmode_Click() {
    run("mnuCutmode_Click", [&] {
        if (!hasRecording())
            return;
        m_graphicOrvano->setCutMode(!m_graphicOrvano->cutMode());
        updateMenuFlags();
        picture_draw();
    });
}

void FormGraphic::mnuBlackPositivo_Click() {
    run("mnuBlackPositivo_Click", [&] {
        if (!hasRecording())
            return;
        // Toggles positive fill. From -1 it switches straight to positive, and from 1 it switches
        // to none.
        m_graphicOrvano->setBlackArea(m_graphicOrvano->blackArea() == 1 ? 0 : 1);
        updateMenuFlags();
        picture_draw();
    });
}

void FormGraphic::mnuBlackNegativo_Click() {
    run("mnuBlackNegativo_Click", [&] {
        if (!hasRecording())
            return;
        m_graphicOrvano->setBlackArea(m_graphicOrvano->blackArea() == -1 ? 0 : -1);
        updateMenuFlags();
        picture_draw();
    });
}

void FormGraphic::mnuAll_Click() {
    run("mnuAll_Click", [&] {
        // Shows every channel from channel 1, then resets the channel scale to 0.5 to n + 0.5.
        if (!hasRecording())
            return;
        const int n = channelCount();
        m_graphicOrvano->setCanaliVisualizzati(n);
        m_graphicOrvano->setPrimoCanale(1);
        updateMenuFlags();
        picture_draw();
        setChannelValueScale(0.5, n + 0.5);
    });
}

void FormGraphic::mnuImpostazioniMostrapuntodinizio_Click() {
    run("mnuImpostazioniMostrapuntodinizio_Click", [&] {
        if (!hasRecording())
            return;
        // Turns 0 into 1 and any other value into 0. Only the first arrivals are drawn again.
        m_graphicOrvano->setVisualizzaPrimoArrivo(m_graphicOrvano->visualizzaPrimoArrivo() == 0 ? 1 : 0);
        updateMenuFlags();
        recording()->disegnaPrimoArrivo();
    });
}

void FormGraphic::mnuVistaMostraEtichette_Click() {
    run("mnuVistaMostraEtichette_Click", [&] {
        if (!hasRecording())
            return;
        m_graphicOrvano->setVisualizzaEtichette(m_graphicOrvano->visualizzaEtichette() == 0 ? 1 : 0);
        updateMenuFlags();
        // The placement depends on whether labels are shown, so a full layout follows.
        resizeControls();
    });
}

void FormGraphic::mnuCanaliSuAsseX_Click() {
    run("mnuCanaliSuAsseX_Click", [&] {
        if (!hasRecording())
            return;
        // The side picture of channel names is shown only with channels down the vertical axis,
        // and the layout is redone for the new axis.
        const bool alongX = !m_graphicOrvano->canaliSuAsseX();
        m_graphicOrvano->setCanaliSuAsseX(alongX);
        pctYLabels->setVisible(!alongX);
        updateMenuFlags();
        resizeControls();
    });
}

void FormGraphic::setMeasureToShow(int measure) {
    run("setMeasureToShow", [&] {
        // Choosing the current measure only refreshes the checks. This re-checks the entry that Qt
        // unchecked on the click.
        if (!hasRecording() || m_measureToShow == measure) {
            updateMenuFlags();
            return;
        }
        m_measureToShow = measure;
        initializeCaptionOfCoordinateLabel(m_measureToShow);
        resizeControls();
        updateMenuFlags();
    });
}

void FormGraphic::mnuShowXCoordinate_Click() {
    setMeasureToShow(0);
}

void FormGraphic::mnuShowYCoordinate_Click() {
    setMeasureToShow(1);
}

void FormGraphic::mnuShowZCoordinate_Click() {
    setMeasureToShow(2);
}

void FormGraphic::mnuShowDistance_Click() {
    setMeasureToShow(3);
}

void FormGraphic::mnuSetup_Click() {
    run("mnuSetup_Click", [&] {
        // Only a workspace child drops the workspace's modal state while the setup dialog runs,
        // and sets it again afterwards.
        ViewerWorkspace *ws = m_workspaceChild ? ModuleGrafica::workspace(false) : nullptr;
        if (ws)
            ws->setModale(false);
        if (ModuleGrafica::environment().showGraphicSetup)
            ModuleGrafica::environment().showGraphicSetup(this, language());
        if (ws)
            ws->setModale(true);
    });
}

void FormGraphic::mnuClipboard_Click() {
    run("mnuClipboard_Click", [&] {
        // What the client area shows: everything below the menu bar.
        const int top = centralWidget()->y();
        const QImage picture = grab(QRect(0, top, width(), height() - top)).toImage();
        ModuleClipboard::copyImageOnClipboard(picture, static_cast<int16_t>(language()));
    });
}

void FormGraphic::mnuFileClose_Click() {
    unloadWindow();
}

void FormGraphic::mnuFileCloseall_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("mnuFileCloseall_Click"));
    // Closing a window changes the list: each pass starts again from the first.
    for (;;) {
        FormGraphic *other = nullptr;
        for (FormGraphic *w : openWindows())
            if (w != this && w->isWorkspaceChild()) {
                other = w;
                break;
            }
        if (!other)
            break;
        other->unloadWindow();
    }
    // The window that gave the command closes last, after every other workspace child.
    unloadWindow();
}

void FormGraphic::mnuZoomfromstart_Click() {
    run("mnuZoomfromstart_Click", [&] {
        if (!hasRecording())
            return;
        // Zooms to samples 0 through the sample under the right click, and sets the time scale to
        // that span in milliseconds.
        m_graphicOrvano->setPointZoom1(0);
        m_graphicOrvano->setPointZoom2(m_popupZoomSample);
        picture_draw();
        setTimeValueScale(0, recording()->getSampleTime(m_popupZoomSample) * 1000);
    });
}

void FormGraphic::mnuCanaleIngrandisci_Click() {
    run("mnuCanaleIngrandisci_Click", [&] {
        if (!hasRecording())
            return;
        // Steps only the right-clicked channel's level. stepLevel throws at the 16-bit limit.
        m_graphicOrvano->setCutZoom(m_popupChannel, stepLevel(m_graphicOrvano->cutZoom(m_popupChannel), 1));
        picture_draw();
    });
}

void FormGraphic::mnuCanaleRiduci_Click() {
    run("mnuCanaleRiduci_Click", [&] {
        if (!hasRecording())
            return;
        m_graphicOrvano->setCutZoom(m_popupChannel, stepLevel(m_graphicOrvano->cutZoom(m_popupChannel), -1));
        picture_draw();
    });
}

void FormGraphic::mnuRaggruppa_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("mnuRaggruppa_Click"));
    if (!hasRecording())
        return;
    const int n = channelCount();
    // When a group is shown, the command restores all channels. Otherwise it shows channels 1 to
    // the clicked one and selects channel 1; a click on channel 5 of 12 shows 1 to 5 with a scale
    // of 0.5 to 5.5.
    if (m_graphicOrvano->canaliVisualizzati() != n) {
        mnuAll_Click();
        return;
    }
    // A group needs at least one channel to show.
    if (m_popupChannel < 1 || m_popupChannel > n)
        return;
    t.step(1, [&] {
        m_graphicOrvano->setCanaliVisualizzati(m_popupChannel);
        m_graphicOrvano->setPrimoCanale(1);
        m_graphicOrvano->setSelectedPoint(1);
        updateMenuFlags();
        picture_draw();
        setChannelValueScale(0.5, m_graphicOrvano->canaliVisualizzati() + 0.5);
    });
}

// ---- Trace commands ---------------------------------------------------------------------------

void FormGraphic::mnuPick_Click() {
    run("mnuPick_Click", [&] {
        // Selects the clicked channel, turns the pick point into a sample within the current zoom
        // and stores it as the channel's pick text.
        if (!hasRecording())
            return;
        ClassGraficaOrvano *r = m_graphicOrvano.get();
        if (r->SelectedPoint() != m_popupChannel)
            r->setSelectedPoint(m_popupChannel);
        const int32_t s = TraceOperations::pickSample(recording()->NumeroCampioni(), r->pointZoom1(),
                                                      r->pointZoom2(), m_popupPickPoint);
        recording()->setPeak(ch16(m_popupChannel), TraceOperations::pickText(s));
    });
}

void FormGraphic::offsetChanged() {
    // The references, the error check, the drawing and the QV labels, in the same order as a fresh
    // load.
    ClassFileOrvano *rec = recording();
    rec->calcola_riferimenti();
    rec->checkChannelsError(m_qvCheckedChannels);
    picture_draw();
    showQvResult();
}

void FormGraphic::mnuOffsetReset_Click() {
    run("mnuOffsetReset_Click", [&] {
        if (!hasRecording())
            return;
        // An empty offset text is what both Auto offset commands write.
        recording()->setOffset(ch16(m_popupChannel), QString());
        offsetChanged();
    });
}

void FormGraphic::mnuVistaAutooffset_Click() {
    run("mnuVistaAutooffset_Click", [&] {
        if (!hasRecording())
            return;
        for (int c = 1; c <= channelCount(); ++c)
            recording()->setOffset(ch16(c), QString());
        offsetChanged();
    });
}

void FormGraphic::mnuOffsetSetnew_Click() {
    run("mnuOffsetSetnew_Click", [&] {
        if (!hasRecording())
            return;
        // The new offset comes from the value under the right click, and is turned into text
        // first.
        recording()->setOffset(ch16(m_popupChannel), TraceOperations::offsetText(m_popupOffsetValue));
        offsetChanged();
    });
}

void FormGraphic::mnuInvert_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("mnuInvert_Click"));
    // The inverted channel is written to the file at once. When the write succeeds, the window
    // reopens from the file with no save question; when it fails, the inversion is undone in
    // memory.
    if (!hasRecording() || !m_fileReadable)
        return;
    ClassFileOrvano *rec = recording();
    bool written = false;
    t.step(1, [&] {
        const TraceOperations::Inversion before = TraceOperations::invertChannel(*rec, ch16(m_popupChannel));
        written = saveShownRecording(false);
        // The file keeps its old content when it cannot be written, and so does the window.
        if (!written)
            TraceOperations::undoInversion(*rec, before);
    });
    if (!written)
        return;
    m_askToSaveOnUnload = false;
    RiapriFile(m_nomefile);
}

void FormGraphic::mnuScegliCanale_Click() {
    run("mnuScegliCanale_Click", [&] {
        // The right-clicked channel becomes the selected horizontal channel.
        if (hasRecording())
            m_graphicOrvano->setSelectedPoint(m_popupChannel);
    });
}

void FormGraphic::mnuCalcolaCanale_Click() {
    run("mnuCalcolaCanale_Click", [&] {
        if (!hasRecording())
            return;
        // No channel to choose leaves the selection where it is.
        const int channel = ModuleFileOrvano::getChannelWithGreaterAmplitude(*recording());
        if (channel != 0)
            m_graphicOrvano->setSelectedPoint(channel);
    });
}

void FormGraphic::channelShift(bool later, bool overlappedWaveform) {
    // One step per call: later calls shiftDownChannel and earlier calls shiftUpChannel.
    // overlappedWaveform chooses which waveform of the channel moves.
    if (!hasRecording() || !m_fileReadable)
        return;
    if (later)
        recording()->shiftDownChannel(ch16(m_popupChannel), 1, overlappedWaveform, true);
    else
        recording()->shiftUpChannel(ch16(m_popupChannel), 1, overlappedWaveform, true);
    picture_draw();
}

// The Up entry moves the channel earlier; the keyboard reaches it through Form_KeyDown.
void FormGraphic::mnuTimeShiftUpNormalChannel_Click() {
    run("mnuTimeShiftUpNormalChannel_Click", [&] { channelShift(false, false); });
}

void FormGraphic::mnuTimeShiftDownNormalChannel_Click() {
    run("mnuTimeShiftDownNormalChannel_Click", [&] { channelShift(true, false); });
}

void FormGraphic::mnuTimeShiftUpOverlappedChannel_Click() {
    run("mnuTimeShiftUpOverlappedChannel_Click", [&] { channelShift(false, true); });
}

void FormGraphic::mnuTimeShiftDownOverlappedChannel_Click() {
    run("mnuTimeShiftDownOverlappedChannel_Click", [&] { channelShift(true, true); });
}

void FormGraphic::mnuResetChannelTime_Click() {
    run("mnuResetChannelTime_Click", [&] {
        if (!hasRecording() || !m_fileReadable)
            return;
        // Clears only this channel's shift; the whole-recording shift is kept.
        recording()->resetShiftChannel(ch16(m_popupChannel), false);
        picture_draw();
    });
}

void FormGraphic::mnuTime1ShiftPlus_Click() {
    run("mnuTime1ShiftPlus_Click", [&] {
        if (!hasRecording() || !m_fileReadable)
            return;
        // Shifts the main waveform of every channel at once, then redraws.
        recording()->shiftUp(false);
        picture_draw();
    });
}

void FormGraphic::mnuTime1ShiftMinus_Click() {
    run("mnuTime1ShiftMinus_Click", [&] {
        if (!hasRecording() || !m_fileReadable)
            return;
        recording()->shiftDown(false);
        picture_draw();
    });
}

void FormGraphic::mnuTime2ShiftPlus_Click() {
    run("mnuTime2ShiftPlus_Click", [&] {
        // Overlapped shifts work only on an overlapped recording, even if the entry was reached.
        if (!hasRecording() || !m_fileReadable || !recording()->isOverlappedType())
            return;
        recording()->shiftUp(true);
        picture_draw();
    });
}

void FormGraphic::mnuTime2ShiftMinus_Click() {
    run("mnuTime2ShiftMinus_Click", [&] {
        if (!hasRecording() || !m_fileReadable || !recording()->isOverlappedType())
            return;
        recording()->shiftDown(true);
        picture_draw();
    });
}

void FormGraphic::mnuTimeShiftReset_Click() {
    run("mnuTimeShiftReset_Click", [&] {
        if (!hasRecording() || !m_fileReadable)
            return;
        // Clears the whole-recording shift and redraws.
        recording()->resetShift();
        picture_draw();
    });
}
