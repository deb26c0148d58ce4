/*
 * Shows the traces removed in the trace editor and lets the user bring them back, one at a time or
 * all together. initialize keeps a chart only for each listed trace, seeds TrashedTracesModel with
 * the list and builds the strip. A click with any button selects a trace and opens the Replace
 * popup. Each action changes the model, and draw() redraws from model.listed().
 */
#include "FormTrashedWaveform.h"

#include "ClassGraphic.h"
#include "ModuleError.h"
#include "TraceStrip.h"
#include "WindowOwner.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace {
const QString kObject = QStringLiteral("Form - FormTrashedWaveform");
} // namespace

FormTrashedWaveform::FormTrashedWaveform(QWidget *parent)
    : QDialog(parent ? parent : WindowOwner::current()) {
    m_client = TraceStrip::frameWindow(this, QStringLiteral("FormTrashedWaveform"),
                                       QStringLiteral("Trashed waveform"), menuBar);

    mnuEdit = menuBar->addMenu(QStringLiteral("Edit"));
    mnuReplaceAll = mnuEdit->addAction(QStringLiteral("Replace all"));
    mnuWaveform = new QMenu(this);
    mnuReplace = mnuWaveform->addAction(QStringLiteral("Replace"));
    connect(mnuEdit, &QMenu::aboutToShow, this, &FormTrashedWaveform::mnuEdit_Click);
    connect(mnuReplaceAll, &QAction::triggered, this, &FormTrashedWaveform::mnuReplaceAll_Click);
    connect(mnuReplace, &QAction::triggered, this, &FormTrashedWaveform::mnuReplace_Click);

    m_popup = [](QMenu *menu) { menu->exec(QCursor::pos()); };
}

FormTrashedWaveform::~FormTrashedWaveform() = default;

void FormTrashedWaveform::initialize(const std::vector<ClassGraphic *> &graphic,
                                     const TrashedTracesModel::TraceList &graphicsToShow, int language) {
    ModuleError::Trace t(kObject, QStringLiteral("initialize"));
    // Only the listed traces take part; the others keep no chart here.
    m_graphic.assign(graphic.size(), nullptr);
    for (const int16_t n : graphicsToShow)
        if (n >= 1 && static_cast<size_t>(n) <= graphic.size() && graphic[static_cast<size_t>(n - 1)]) {
            m_graphic[static_cast<size_t>(n - 1)] = graphic[static_cast<size_t>(n - 1)];
            m_graphic[static_cast<size_t>(n - 1)]->setValueRangesToHighest2(true, false);
        }
    m_model.initialize(graphicsToShow);
    m_language.setLingua(language);
    // A second initialize replaces the strip instead of adding one.
    delete m_strip;
    m_strip = new TraceStrip(m_client, m_graphic, false);
    connect(m_strip, &TraceStrip::mouseDown, this,
            [this](int trace, Qt::MouseButton button, double, double) { pctTrace_MouseDown(trace, button); });
    // Only language 1 changes the captions; any other value leaves the English text.
    if (language == 1) {
        m_language.setCaption(this, QStringLiteral("Tracce rimosse"));
        m_language.setCaption(mnuEdit, QStringLiteral("Modifica"));
        m_language.setCaption(mnuReplaceAll, QStringLiteral("Ripristina tutte"));
        m_language.setCaption(mnuReplace, QStringLiteral("Ripristina"));
    }
}

void FormTrashedWaveform::draw() {
    if (m_strip)
        m_strip->draw(m_model.listed());
}

void FormTrashedWaveform::mnuEdit_Click() {
    mnuReplaceAll->setEnabled(m_model.canReplaceAll());
}

void FormTrashedWaveform::mnuReplace_Click() {
    m_model.replace(m_selected);
    draw();
}

void FormTrashedWaveform::mnuReplaceAll_Click() {
    m_model.replaceAll();
    draw();
}

// Unlike the editor, every button opens the popup.
void FormTrashedWaveform::pctTrace_MouseDown(int trace, Qt::MouseButton) {
    m_selected = trace;
    m_popup(mnuWaveform);
}

void FormTrashedWaveform::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    draw();
}

void FormTrashedWaveform::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    draw();
}

void FormTrashedWaveform::keyPressEvent(QKeyEvent *event) {
    // Esc closes the window without a question, because this window has no closing check.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
