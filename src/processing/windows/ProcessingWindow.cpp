/*
 * Implements the base of the processing dialogs. The constructor fixes the title-bar buttons. load
 * runs the window's Form_Load once, from showModal or from the first show event, and every resize
 * (plus one queued call after each show) runs Form_Resize. A close by the title bar, by Escape or
 * through reject asks Form_Unload. m_closing keeps that question from being asked twice when one
 * path leads into the other. The static builders create named widgets placed in twips, and the
 * menu, caption and progress helpers serve both windows.
 */
#include "ProcessingWindow.h"

#include "ClassString.h"
#include "ModuleControls.h"
#include "PictureBox.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using ModuleControls::placeInTwips;

ProcessingWindow::ProcessingWindow(const QString &title, QWidget *parent) : QDialog(parent) {
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) &
                   ~Qt::WindowMinimizeButtonHint & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(title);
}

ProcessingWindow::~ProcessingWindow() = default;

// ---- Showing -----------------------------------------------------------------------------

void ProcessingWindow::load() {
    // Set before Form_Load runs, so a show caused from inside Form_Load does not load a second
    // time; showModal and showEvent both come through here.
    if (m_loaded)
        return;
    m_loaded = true;
    Form_Load();
}

void ProcessingWindow::showModal(QWidget *owner) {
    load();
    // Centred before exec, which blocks until the dialog closes.
    ModuleControls::centreOnOwner(this, owner);
    exec();
}

void ProcessingWindow::showEvent(QShowEvent *event) {
    load();
    QDialog::showEvent(event);
    // The pictures take their sizes when they are first shown, after this
    // event: the first full drawing waits for them.
    QTimer::singleShot(0, this, [this] { Form_Resize(); });
}

void ProcessingWindow::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    // Each size change lays the controls out again, so the placed controls follow the window.
    Form_Resize();
}

void ProcessingWindow::resizeToDesign(int widthTwips, int heightTwips) {
    // Design sizes are in twips of the client area alone: dividing by 15 gives pixels (9000 × 6000
    // twips → 600 × 400), and the menu bar's height is added on top. menuBar must already exist,
    // so call this after buildClientArea.
    resize(widthTwips / 15, heightTwips / 15 + menuBar->sizeHint().height());
}

// ---- Closing -----------------------------------------------------------------------------

void ProcessingWindow::closeEvent(QCloseEvent *event) {
    // Form_Unload is asked only when no earlier step has already agreed to close. A false answer
    // ignores the event and the window stays open.
    if (!m_closing && !Form_Unload()) {
        event->ignore();
        return;
    }
    // Set before QDialog::closeEvent, which goes on to reject a visible dialog. That reject then
    // finds m_closing set and does not ask again.
    m_closing = true;
    QDialog::closeEvent(event);
}

void ProcessingWindow::reject() {
    // Reached by QDialog's own Escape handling or from closeEvent. In the second case the question
    // has already been answered.
    if (!m_closing) {
        if (!Form_Unload())
            return;
        m_closing = true;
    }
    QDialog::reject();
}

bool ProcessingWindow::closeOnEscape(QKeyEvent *event) {
    // close() goes through closeEvent, so Form_Unload still decides. True only means the key was
    // consumed, not that the window closed.
    if (event->key() != Qt::Key_Escape)
        return false;
    close();
    return true;
}

bool ProcessingWindow::runEditShortcut(QKeyEvent *event) {
    // The whole combination, modifiers included, is compared with each action's shortcut. A
    // missing or disabled action is skipped, and the key then goes back to the caller with false.
    const QKeySequence keys(event->keyCombination());
    for (QAction *a : {mnuUndo, mnuRedo})
        if (a && a->isEnabled() && a->shortcut() == keys) {
            a->trigger();
            return true;
        }
    return false;
}

// ---- Builders ----------------------------------------------------------------------------

void ProcessingWindow::buildClientArea() {
    // Zero margins and spacing. setMenuBar puts the bar above the client widget, which takes all
    // the remaining space.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar = named(new QMenuBar(this), "menuBar");
    layout->setMenuBar(menuBar);
    m_client = named(new QWidget(this), "client");
    // The controls are placed at fixed positions rather than by a layout, so without this the
    // client would impose no useful minimum and the dialog can shrink freely.
    m_client->setMinimumSize(0, 0);
    layout->addWidget(m_client);
}

void ProcessingWindow::buildProgressBar(int left, int top, int width, int height) {
    // Built on the client, hidden and without text until showProgress.
    prbProcess = named(placeInTwips(new QProgressBar(m_client), left, top, width, height), "prbProcess");
    prbProcess->setTextVisible(false);
    prbProcess->hide();
}

PictureBox *ProcessingWindow::picture(QWidget *parent, const char *name, int left, int top, int width,
                                      int height) {
    auto *p = named(placeInTwips(new PictureBox(parent), left, top, width, height), name);
    // Pixel scale, kept drawing and a white background for every picture.
    p->setScaleMode(PictureBox::vbPixels);
    p->setAutoRedraw(true);
    p->setBackColor(Qt::white);
    return p;
}

QPushButton *ProcessingWindow::button(QWidget *parent, const char *name, const char *caption, int left,
                                      int top, int width, int height) {
    auto *b = named(
        placeInTwips(new QPushButton(QString::fromUtf8(caption), parent), left, top, width, height), name);
    // Otherwise a focused button could become the dialog's default and be pressed by Enter typed
    // in a number box.
    b->setAutoDefault(false);
    return b;
}

QGroupBox *ProcessingWindow::frame(QWidget *parent, const char *name, const char *caption, int left, int top,
                                   int width, int height) {
    auto *f = named(placeInTwips(new QGroupBox(QString::fromUtf8(caption), parent), left, top, width, height),
                    name);
    // A frame lies over the sections: it hides what is under it.
    f->setAutoFillBackground(true);
    // Frames start hidden; showOnly shows one at a time.
    f->hide();
    return f;
}

QLineEdit *ProcessingWindow::box(QWidget *parent, const char *name, int left, int top, int width,
                                 const QString &text) {
    // Fixed heights in twips: 315 for number boxes, 240 for labels and 285 for check and option
    // buttons.
    return named(placeInTwips(new QLineEdit(text, parent), left, top, width, 315), name);
}

QLabel *ProcessingWindow::label(QWidget *parent, const char *name, const char *caption, int left, int top,
                                int width) {
    return named(placeInTwips(new QLabel(QString::fromUtf8(caption), parent), left, top, width, 240), name);
}

QCheckBox *ProcessingWindow::check(QWidget *parent, const char *name, const char *caption, int left, int top,
                                   int width) {
    return named(placeInTwips(new QCheckBox(QString::fromUtf8(caption), parent), left, top, width, 285),
                 name);
}

QRadioButton *ProcessingWindow::option(QWidget *parent, const char *name, const char *caption, int left,
                                       int top, int width) {
    return named(placeInTwips(new QRadioButton(QString::fromUtf8(caption), parent), left, top, width, 285),
                 name);
}

QAction *ProcessingWindow::action(QMenu *menu, QAction *&slot, const char *name, const char *caption,
                                  const QKeySequence &keys) {
    // The caller's member pointer is filled in place, and the same pointer is returned so the call
    // can be chained.
    slot = menu->addAction(QString::fromUtf8(caption));
    slot->setObjectName(QString::fromLatin1(name));
    if (!keys.isEmpty())
        slot->setShortcut(keys);
    return slot;
}

bool ProcessingWindow::showOnly(QGroupBox *frame, std::initializer_list<QGroupBox *> frames) {
    // The frame to show is skipped while hiding, so it is not hidden and shown again. It may or
    // may not be in the list.
    for (QGroupBox *f : frames)
        if (f != frame)
            f->hide();
    // A null frame leaves every listed frame hidden.
    if (!frame)
        return false;
    frame->show();
    frame->raise();
    return true;
}

// ---- Menus and captions ------------------------------------------------------------------

void ProcessingWindow::buildChainMenus() {
    // Relies on menuBar from buildClientArea. File and Edit come first; the windows add their own
    // menus after them.
    mnuFile = named(menuBar->addMenu(QStringLiteral("File")), "mnuFile");
    mnuFunctionsList = named(mnuFile->addMenu(QStringLiteral("Functions list")), "mnuFunctionsList");
    action(mnuFunctionsList, mnuNewFunctionsList, "mnuNewFunctionsList", "New");
    action(mnuFunctionsList, mnuOpenFunctionsList, "mnuOpenFunctionsList", "Open");
    action(mnuFunctionsList, mnuSaveFunctionsList, "mnuSaveFunctionsList", "Save");
    mnuEdit = named(menuBar->addMenu(QStringLiteral("Edit")), "mnuEdit");
    action(mnuEdit, mnuUndo, "mnuUndo", "Undo", QKeySequence(QStringLiteral("Ctrl+Z")));
    action(mnuEdit, mnuRedo, "mnuRedo", "Redo", QKeySequence(QStringLiteral("Ctrl+Y")));
    action(mnuEdit, mnuRevert, "mnuRevert", "Revert to original");
}

void ProcessingWindow::setChainMenusLanguage(int language) {
    // Only language 1 changes anything. Any other value keeps the English texts from
    // buildChainMenus, and the File menu's own title is never retitled.
    if (language != 1)
        return;
    mnuFunctionsList->setTitle(QStringLiteral("Funzioni"));
    mnuEdit->setTitle(QStringLiteral("Modifica"));
    setActionTexts({{mnuNewFunctionsList, "Nuove"},
                    {mnuOpenFunctionsList, "Carica"},
                    {mnuSaveFunctionsList, "Salva"},
                    {mnuUndo, "Annulla"},
                    {mnuRedo, "Ripeti"},
                    {mnuRevert, "Ricarica"}});
}

void ProcessingWindow::setCaptions(std::initializer_list<std::pair<QObject *, const char *>> captions) {
    // A ClassString set to language 1 applies each caption.
    ClassString italian;
    italian.setLingua(1);
    // Null objects are skipped, so a list may name controls a window does not build.
    for (const auto &[object, text] : captions)
        if (object)
            italian.setCaption(object, QString::fromUtf8(text));
}

void ProcessingWindow::setActionTexts(std::initializer_list<std::pair<QAction *, const char *>> texts) {
    ClassString italian;
    italian.setLingua(1);
    for (const auto &[a, text] : texts)
        italian.setCaption(a, QString::fromUtf8(text));
}

// ---- Progress ----------------------------------------------------------------------------

void ProcessingWindow::showProgress(double minimum, double maximum) {
    // The limits are truncated to int (99.9 → 99). The timer starts here, so a setProgress within
    // 40 ms of showing is dropped.
    prbProcess->setRange(static_cast<int>(minimum), static_cast<int>(maximum));
    prbProcess->show();
    m_progressShown.start();
}

void ProcessingWindow::setProgress(double value) {
    // The bar paints each new value at once (the step holds the event loop),
    // which costs more than a channel's arithmetic: it takes a value at most
    // every 40 ms, enough for a step long enough to be watched, and none at
    // all in a shorter one.
    if (m_progressShown.isValid() && m_progressShown.elapsed() < 40)
        return;
    // Restarted only when a value is taken, so the 40 ms count from the last painted value.
    m_progressShown.start();
    // Truncated like the range limits.
    prbProcess->setValue(static_cast<int>(value));
}

void ProcessingWindow::hideProgress() {
    // The timer is left running; the next showProgress restarts it.
    prbProcess->hide();
}
