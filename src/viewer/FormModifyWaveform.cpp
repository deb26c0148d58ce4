/*
 * Edits the order of a recording's traces in a modal dialog, working only on its TraceEditorModel
 * and never on the charts' recording. The constructor builds the frame and menus, wires them up
 * and installs the default popup and trashed-window presenters. initialize stores the chart
 * pointers, resets the model and rebuilds the strip. Every command then changes m_model and calls
 * draw(), which redraws the strip from model.channels(). Closing asks whether changes are kept or
 * discarded.
 */
#include "FormModifyWaveform.h"

#include "ClassGraphic.h"
#include "DialogService.h"
#include "FormTrashedWaveform.h"
#include "ModuleError.h"
#include "ModuleStrings.h"
#include "PictureBox.h"
#include "TraceStrip.h"
#include "WindowOwner.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace {
const QString kObject = QStringLiteral("Form - FormModifyWaveform");
} // namespace

// With no parent given, the dialog belongs to the window that WindowOwner reports as current.
FormModifyWaveform::FormModifyWaveform(QWidget *parent) : QDialog(parent ? parent : WindowOwner::current()) {
    // menuBar is used right after this call, so frameWindow must set it before any menu is added.
    m_client = TraceStrip::frameWindow(this, QStringLiteral("FormModifyWaveform"),
                                       QStringLiteral("Modify waveform"), menuBar);

    mnuEdit = menuBar->addMenu(QStringLiteral("Edit"));
    mnuUndo = mnuEdit->addAction(QStringLiteral("Undo"));
    mnuUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuReplace = mnuEdit->addAction(QStringLiteral("Replace trashed"));
    mnuTool = menuBar->addMenu(QStringLiteral("Tool"));
    mnuInvert = mnuTool->addAction(QStringLiteral("Invert"));
    // The trace menu is not on the menu bar; it appears only as a popup over a trace.
    mnuWaveform = new QMenu(this);
    mnuKill = mnuWaveform->addAction(QStringLiteral("Kill"));
    // Replace is enabled or disabled each time the Edit menu opens, from the model's current
    // state.
    connect(mnuEdit, &QMenu::aboutToShow, this, &FormModifyWaveform::mnuEdit_Click);
    connect(mnuUndo, &QAction::triggered, this, &FormModifyWaveform::mnuUndo_Click);
    connect(mnuReplace, &QAction::triggered, this, &FormModifyWaveform::mnuReplace_Click);
    connect(mnuInvert, &QAction::triggered, this, &FormModifyWaveform::mnuInvert_Click);
    connect(mnuKill, &QAction::triggered, this, &FormModifyWaveform::mnuKill_Click);

    m_popup = [](QMenu *menu) { menu->exec(QCursor::pos()); };
    // The default trashed window runs modally and gives back the traces chosen; an empty list
    // means none came back.
    m_trashedWindow = [this](const std::vector<ClassGraphic *> &graphic,
                             const TraceEditorModel::TraceList &listed, int language) {
        FormTrashedWaveform window(this);
        window.initialize(graphic, listed, language);
        window.exec();
        return window.replaced();
    };
}

FormModifyWaveform::~FormModifyWaveform() = default;

void FormModifyWaveform::initialize(const std::vector<ClassGraphic *> &graphic, int language) {
    ModuleError::Trace t(kObject, QStringLiteral("initialize"));
    m_graphic = graphic;
    // Null chart entries are skipped, but they still count in the size given to the model.
    for (ClassGraphic *chart : m_graphic)
        if (chart)
            chart->setValueRangesToHighest2(true, false);
    m_model.initialize(static_cast<int>(m_graphic.size()));
    m_language.setLingua(language);
    buildStrip();
    setLanguage();
}

// The old strip is deleted first, so it has left the client's children when the remaining direct
// children are deleted. Calling initialize again therefore never stacks strips.
void FormModifyWaveform::buildStrip() {
    delete m_strip;
    const auto children = m_client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    qDeleteAll(children);
    m_strip = new TraceStrip(m_client, m_graphic, true);
    // The strip's two coordinates are dropped; only the trace and the button are used.
    connect(m_strip, &TraceStrip::mouseDown, this,
            [this](int trace, Qt::MouseButton button, double, double) { pctTrace_MouseDown(trace, button); });
    connect(m_strip, &TraceStrip::dropped, this, &FormModifyWaveform::pctTrace_DragDrop);
}

void FormModifyWaveform::setLanguage() {
    // Only language 1 changes the captions; any other value keeps the English ones set in the
    // constructor.
    if (m_language.lingua() != 1)
        return;
    m_language.setCaption(this, QStringLiteral("Modifica sismogramma"));
    m_language.setCaption(mnuEdit, QStringLiteral("Modifica"));
    m_language.setCaption(mnuUndo, QStringLiteral("Annulla"));
    m_language.setCaption(mnuReplace, QStringLiteral("Ripristina tracce rimosse"));
    m_language.setCaption(mnuTool, QStringLiteral("Strumenti"));
    m_language.setCaption(mnuInvert, QStringLiteral("Inverti"));
    m_language.setCaption(mnuKill, QStringLiteral("Rimuovi"));
}

void FormModifyWaveform::draw() {
    ModuleError::Trace t(kObject, QStringLiteral("draw"));
    if (m_strip)
        m_strip->draw(m_model.channels());
}

void FormModifyWaveform::mnuEdit_Click() {
    mnuReplace->setEnabled(m_model.canReplaceTrashed());
}

void FormModifyWaveform::mnuUndo_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("mnuUndo_Click"));
    // One entry or none means there is nothing to undo (notice -1). With exactly two entries,
    // notice 0 is shown before the undo still goes through.
    if (m_model.history().size() <= 1) {
        Dialogs::msgBox(ModuleStrings::getStringOfUndo(-1, m_language.lingua()), Dialogs::vbOKOnly);
        return;
    }
    if (m_model.history().size() == 2)
        Dialogs::msgBox(ModuleStrings::getStringOfUndo(0, m_language.lingua()), Dialogs::vbOKOnly);
    m_model.undo();
    draw();
}

void FormModifyWaveform::mnuReplace_Click() {
    ModuleError::Trace t(kObject, QStringLiteral("mnuReplace_Click"));
    const TraceEditorModel::TraceList replaced =
        m_trashedWindow(m_graphic, m_model.trashed(), m_language.lingua());
    // An empty answer leaves the model and the strip as they were.
    if (replaced.empty())
        return;
    m_model.appendReplaced(replaced);
    draw();
}

void FormModifyWaveform::mnuInvert_Click() {
    m_model.invert();
    draw();
}

void FormModifyWaveform::mnuKill_Click() {
    // Acts on the trace of the last non-left click; m_selected is 0 until a click happens.
    m_model.kill(m_selected);
    draw();
}

void FormModifyWaveform::pctTrace_MouseDown(int trace, Qt::MouseButton button) {
    // A left press neither selects a trace nor opens the menu; any other button does both.
    if (button == Qt::LeftButton)
        return;
    m_selected = trace;
    m_popup(mnuWaveform);
}

void FormModifyWaveform::pctTrace_DragDrop(int dragged, int target, double x) {
    ModuleError::Trace t(kObject, QStringLiteral("pctTrace_DragDrop"));
    const PictureBox *picture = m_strip ? m_strip->picture(target) : nullptr;
    // The drop is ignored without a picture for the target, or when dragged is outside
    // 1..traceCount.
    if (!picture || m_strip->traceCount() < dragged || dragged < 1)
        return;
    // The drop x goes to the model together with the target picture's width.
    m_model.drop(dragged, target, x, picture->width());
    draw();
}

void FormModifyWaveform::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    draw();
}

void FormModifyWaveform::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    draw();
}

void FormModifyWaveform::closeEvent(QCloseEvent *event) {
    ModuleError::Trace t(kObject, QStringLiteral("Form_QueryUnload"));
    // Cancel keeps the dialog open; No discards the changes before closing; Yes keeps them. An
    // unchanged model closes without asking.
    if (m_model.isChanged()) {
        const int answer = Dialogs::msgBox(
            m_language.seleziona(QStringLiteral("Do you want confirm the sismogram modifies?"),
                                 QStringLiteral("Confermi le modifiche al sismogramma?")),
            Dialogs::vbYesNoCancel | Dialogs::vbQuestion, windowTitle());
        if (answer == Dialogs::vbCancel) {
            event->ignore();
            return;
        }
        if (answer == Dialogs::vbNo)
            m_model.discardChanges();
    }
    event->accept();
    QDialog::closeEvent(event);
}

void FormModifyWaveform::keyPressEvent(QKeyEvent *event) {
    // Esc closes through the closing question, as the close box does.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
