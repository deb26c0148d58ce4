#include "MDIFrmGraphic.h"

#include "AcquisitionSettings.h"
#include "ClassCommunication.h"
#include "ClassFileOrvano.h"
#include "FormGraphic.h"
#include "ModuleAcquisition.h"
#include "ModuleError.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleStrings.h"
#include "WindowPlacement.h"
#include "WorkspaceLayout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace {

const QString kObject = QStringLiteral("Form - MDIFrmGraphic");

QPointer<MDIFrmGraphic> &current() {
    static QPointer<MDIFrmGraphic> frame;
    return frame;
}

} // namespace

MDIFrmGraphic::Environment &MDIFrmGraphic::environment() {
    static Environment e;
    return e;
}

WorkspaceModel &MDIFrmGraphic::model() {
    static WorkspaceModel m;
    return m;
}

MDIFrmGraphic *MDIFrmGraphic::instance(bool create) {
    if (!current() && create)
        current() = new MDIFrmGraphic();
    return current();
}

MDIFrmGraphic::MDIFrmGraphic(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MDIFrmGraphic"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("mdiArea"));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);
    m_area->installEventFilter(this);
    setWindowTitle(QStringLiteral("Seismograms"));
    connect(m_area, &QMdiArea::subWindowActivated, this, &MDIFrmGraphic::showMenusOf);
    // Another window of the program that becomes active hands the focus back,
    // also when this frame was not the active one just before: the window
    // system may have handed the focus to the window this frame disabled (the
    // owner of a dialog that closed, or the window the user clicked).
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
        if (window && window != windowHandle() && m_loaded && !m_unloaded && model().modale())
            takeFocusBack();
    });
}

void MDIFrmGraphic::initialize(int language) {
    ModuleError::Trace t(kObject, QStringLiteral("initialize"));
    model().language = language;
}

void MDIFrmGraphic::setConfiguration(ClassConfiguration *configuration) {
    ModuleError::Trace t(kObject, QStringLiteral("configuration"));
    model().configuration = configuration;
}

void MDIFrmGraphic::SetLingua() {
    ModuleError::Trace t(kObject, QStringLiteral("SetLingua"));
    setWindowTitle(ModuleStrings::getString3(QStringLiteral("Seismograms"), QStringLiteral("Sismogrammi"),
                                             model().language));
}

// ---- Life cycle ------------------------------------------------------------------------------

void MDIFrmGraphic::MDIForm_Load() {
    ModuleError::Trace t(kObject, QStringLiteral("MDIForm_Load"));
    m_loaded = true;
    SetLingua();
    model().load(*this);
    const int window = environment().windowSetting ? environment().windowSetting() : 1;
    resize(855, 545);
    WindowPlacement::centreOnScreen(this);
    if (window != 0)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MDIFrmGraphic::showEvent(QShowEvent *event) {
    if (!m_loaded)
        MDIForm_Load();
    QMainWindow::showEvent(event);
    // The first show counts as an activation, whether or not the platform
    // reports one; the model ignores a second one.
    QTimer::singleShot(0, this, &MDIFrmGraphic::MDIForm_Activate);
}

void MDIFrmGraphic::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !m_loaded || m_unloaded)
        return;
    if (isActiveWindow())
        QTimer::singleShot(0, this, &MDIFrmGraphic::MDIForm_Activate);
    else
        MDIForm_Deactivate();
}

void MDIFrmGraphic::MDIForm_Activate() {
    ModuleError::Trace t(kObject, QStringLiteral("MDIForm_Activate"));
    if (m_unloaded)
        return;
    // F1 pressed while an exchange with the instrument waited for its answer
    // (the main window's health poll when it was activated) shows this frame
    // inside that wait: the series starts once the exchange is over, not in
    // the middle of it.
    if (const ClassCommunication *link = AcquisitionSettings::globalCommunication();
        link && link->isBusy() && model().autoStartSampling) {
        QTimer::singleShot(50, this, &MDIFrmGraphic::MDIForm_Activate);
        return;
    }
    model().activate(*this);
    if (m_unloaded || !model().modale())
        return;
    // The series' windows have closed meanwhile: the focus may have gone to
    // the window this frame disabled, or have come back to this frame unheard.
    if (std::exchange(m_stepWindowsShown, false))
        takeActivation();
    else
        takeFocusBack();
}

void MDIFrmGraphic::MDIForm_Deactivate() {
    ModuleError::Trace t(kObject, QStringLiteral("MDIForm_Deactivate"));
    if (!model().modale())
        return;
    takeFocusBack();
}

void MDIFrmGraphic::takeFocusBack() {
    // Behaves as a modal window: another window of the program that becomes
    // active hands the focus back, unless a modal dialog is up.
    QTimer::singleShot(0, this, [this] {
        if (m_unloaded || !model().modale() || QApplication::activeModalWidget() || !isVisible())
            return;
        QWidget *active = QApplication::activeWindow();
        if (!active || active == this)
            return;
        const Qt::WindowType type = active->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip)
            return;
        raise();
        activateWindow();
    });
}

// The steps of each shot run in windows of their own that block this frame
// while they are up. When one closes, the window system hands the focus back
// to this frame, at times while the next one is already up: the toolkit then
// passes it on to that window, which may close before it gets it, and this
// frame is left holding the keyboard focus without being the active window
// (its shortcuts dead until the user clicks it). Once the series is over, this
// frame is made the active window whatever the window system did meanwhile.
void MDIFrmGraphic::takeActivation() {
    QTimer::singleShot(0, this, [this] {
        if (m_unloaded || !isVisible() || !isEnabled() || QApplication::activeModalWidget())
            return;
        QWidget *active = QApplication::activeWindow();
        if (active == this)
            return;
        if (active && (active->windowType() == Qt::Popup || active->windowType() == Qt::ToolTip))
            return;
        raise();
        activateWindow();
        // The window system answers the request only when the focus moves: a
        // frame that holds it already would hear nothing back.
        if (!QApplication::activeWindow())
            QApplication::setActiveWindow(this);
    });
}

void MDIFrmGraphic::closeEvent(QCloseEvent *event) {
    ModuleError::Trace t(kObject, QStringLiteral("MDIForm_QueryUnload"));
    if (m_unloaded) {
        event->accept();
        return;
    }
    model().queryUnload(event->spontaneous());
    // Each child closes with its own save question; a Cancel stops the closing.
    for (QMdiSubWindow *sub : openSubWindows()) {
        sub->close();
        if (!sub->isHidden()) {
            event->ignore();
            return;
        }
    }
    m_unloaded = true;
    model().unload(*this);
    event->accept();
}

bool MDIFrmGraphic::eventFilter(QObject *watched, QEvent *event) {
    // The client area's size is what the children are arranged in: it also
    // changes when the menu bar of the first child appears.
    if (watched == m_area && event->type() == QEvent::Resize && m_loaded && !m_arranging && !m_unloaded) {
        ModuleError::Trace t(kObject, QStringLiteral("MDIForm_Resize"));
        arrangeChildForms(0, true);
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Children --------------------------------------------------------------------------------

QList<QMdiSubWindow *> MDIFrmGraphic::openSubWindows() const {
    QList<QMdiSubWindow *> open;
    for (QMdiSubWindow *sub : m_area->subWindowList(QMdiArea::CreationOrder))
        if (sub->widget() && !sub->isHidden())
            open.append(sub);
    return open;
}

QList<QWidget *> MDIFrmGraphic::children() const {
    QList<QWidget *> list;
    for (QMdiSubWindow *sub : openSubWindows())
        list.append(sub->widget());
    return list;
}

int MDIFrmGraphic::countOpenedChildren() const {
    ModuleError::Trace t(kObject, QStringLiteral("countOpenedChildren"));
    return static_cast<int>(openSubWindows().size());
}

QString MDIFrmGraphic::fileNameOf(const QWidget *child) {
    if (const auto *window = qobject_cast<const FormGraphic *>(child))
        return window->nomefile();
    return child->windowTitle();
}

void MDIFrmGraphic::showChildForm(FormGraphic *child) {
    addChild(child);
}

void MDIFrmGraphic::activateChildForm(FormGraphic *child) {
    activateChild(child);
}

QMdiSubWindow *MDIFrmGraphic::addChild(QWidget *child) {
    QMdiSubWindow *sub = m_area->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (!isVisible())
        show();
    child->show();
    sub->show();
    showMenusOf(m_area->activeSubWindow());
    return sub;
}

void MDIFrmGraphic::activateChild(QWidget *child) {
    for (QMdiSubWindow *sub : openSubWindows())
        if (sub->widget() == child) {
            if (sub->isMinimized())
                sub->showNormal();
            m_area->setActiveSubWindow(sub);
        }
}

void MDIFrmGraphic::showMenusOf(QMdiSubWindow *sub) {
    // The active child's menu bar is the frame's; each child keeps its own
    // hidden, so that its actions (and their shortcuts) stay its own.
    menuBar()->clear();
    if (!sub)
        return;
    auto *childWindow = qobject_cast<QMainWindow *>(sub->widget());
    if (!childWindow || !childWindow->menuWidget())
        return;
    QMenuBar *childBar = childWindow->menuBar();
    childBar->hide();
    for (QAction *a : childBar->actions())
        menuBar()->addAction(a);
}

void MDIFrmGraphic::arrangeChildForms(int arrangementMode, bool doArrangeWithLastMode) {
    model().arrangeChildForms(*this, arrangementMode, doArrangeWithLastMode);
}

void MDIFrmGraphic::checkForAutomaticFileOpening() {
    if (m_unloaded)
        return;
    model().checkForAutomaticFileOpening(*this);
}

// ---- What the model asks of the frame --------------------------------------------------------

QStringList MDIFrmGraphic::childFileNames() const {
    QStringList names;
    for (QWidget *child : children())
        names.append(fileNameOf(child));
    return names;
}

void MDIFrmGraphic::closeChild(const QString &fileName) {
    for (QMdiSubWindow *sub : openSubWindows())
        if (fileNameOf(sub->widget()) == fileName) {
            sub->close();
            return;
        }
}

void MDIFrmGraphic::openChildren(const QString &fileNames, const QString &workFolder, int language) {
    if (environment().openChildren)
        environment().openChildren(fileNames, workFolder, language);
}

void MDIFrmGraphic::arrange(int mode) {
    m_arranging = true;
    const QList<QMdiSubWindow *> subs = openSubWindows();
    // The whole area: once tiled, the children need no scroll bars.
    const QRect area(QPoint(0, 0), m_area->contentsRect().size());
    if (mode == WorkspaceLayout::Cascade) {
        m_area->cascadeSubWindows();
    } else if (mode == WorkspaceLayout::ArrangeIcons) {
        QList<QMdiSubWindow *> minimized;
        for (QMdiSubWindow *sub : subs)
            if (sub->isMinimized())
                minimized.append(sub);
        if (!minimized.isEmpty()) {
            const QList<QRect> places =
                WorkspaceLayout::icons(static_cast<int>(minimized.size()), minimized.first()->size(), area);
            for (qsizetype i = 0; i < minimized.size(); ++i)
                minimized[i]->move(places[i].topLeft());
        }
    } else {
        QList<QMdiSubWindow *> shown;
        for (QMdiSubWindow *sub : subs)
            if (!sub->isMinimized())
                shown.append(sub);
        const QList<QRect> places = WorkspaceLayout::tile(mode, static_cast<int>(shown.size()), area);
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (shown[i]->isMaximized())
                shown[i]->showNormal();
            shown[i]->setGeometry(places[i]);
        }
    }
    m_arranging = false;
}

QString MDIFrmGraphic::chooseFiles(const QString &workFolder, int language) {
    QString chosen;
    ModuleOrva::openFrmFileManagement(true, workFolder, chosen, language);
    return chosen;
}

int32_t MDIFrmGraphic::acquire(const SeriesAcquisition &r, QString &newFileName) {
    const int32_t code =
        environment().acquire ? environment().acquire(r, newFileName) : callAcquisition(r, newFileName);
    m_stepWindowsShown = true;
    return code;
}

int32_t MDIFrmGraphic::callAcquisition(const SeriesAcquisition &r, QString &newFileName) {
    ClassSystem *system = AcquisitionSettings::globalSystem();
    ClassCommunication *link = AcquisitionSettings::globalCommunication();
    if (!system || !link || !r.configuration)
        return ModuleAcquisition::resultNotConnected;
    std::unique_ptr<ClassFileOrvano> recording;
    const int32_t code = ModuleAcquisition::callAcquisition(
        *system, *r.configuration, *link, r.workFolder, r.language, r.askFileName, r.index, r.count, true,
        AcquisitionSettings::boosterEnabled(), r.previousFileName, recording, false, nullptr, true);
    if (code == 0 && recording)
        newFileName = recording->Nome();
    return code;
}

void MDIFrmGraphic::closeFrame() {
    close();
}

void MDIFrmGraphic::setOpenerEnabled(const QString &sender, bool enabled, bool focus) {
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != this &&
            (QLatin1String(top->metaObject()->className()) == sender || top->objectName() == sender)) {
            top->setEnabled(enabled);
            if (focus && top->isVisible()) {
                top->raise();
                top->activateWindow();
            }
        }
}
