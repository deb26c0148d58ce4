/*
 * Gives a line edit or plain text edit two behaviours through an event filter installed by bind:
 * entering selects the whole text, and leaving runs the validation that turns commas into points
 * when comma replacement is on. A line edit is also validated on editingFinished, so a second pass
 * finds no comma left.
 */
#include "ClassText.h"

#include "ModuleControls.h"
#include "ModuleError.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace {
const QString kObject = QStringLiteral("Class - ClassText");
}

ClassText::ClassText(QObject *parent) : QObject(parent) {}

// The wrapper is parented to the box, so Qt deletes it together with the box.
ClassText *ClassText::wrap(QLineEdit *textBox, bool doReplaceComma) {
    auto *wrapper = new ClassText(textBox);
    wrapper->initialize(textBox, doReplaceComma);
    return wrapper;
}

void ClassText::initialize(QLineEdit *textBox, bool doReplaceComma) {
    ModuleError::Trace t(kObject, QStringLiteral("initialize"));
    bind(textBox, doReplaceComma);
    if (textBox)
        connect(textBox, &QLineEdit::editingFinished, this, &ClassText::textBoxControl_Validate);
}

void ClassText::initialize(QPlainTextEdit *textBox, bool doReplaceComma) {
    ModuleError::Trace t(kObject, QStringLiteral("initialize"));
    bind(textBox, doReplaceComma);
}

// The filter is removed from the previous box first, so a rebound wrapper never reacts to two
// boxes.
void ClassText::bind(QObject *textBox, bool doReplaceComma) {
    if (m_textBox)
        m_textBox->removeEventFilter(this);
    m_textBox = textBox;
    m_replaceComma = doReplaceComma;
    if (textBox)
        textBox->installEventFilter(this);
}

QLineEdit *ClassText::textBoxControl() const {
    return qobject_cast<QLineEdit *>(m_textBox.data());
}

bool ClassText::eventFilter(QObject *watched, QEvent *event) {
    // Events from any other watched object pass through untouched.
    if (watched == m_textBox &&
        (qobject_cast<QLineEdit *>(watched) || qobject_cast<QPlainTextEdit *>(watched))) {
        if (event->type() == QEvent::FocusIn) {
            textBoxControl_GotFocus();
            // A mouse click places the cursor after the focus arrives: select again then.
            QPointer<ClassText> self(this);
            // The call is tied to this wrapper's lifetime, and self is checked again before
            // selecting.
            QTimer::singleShot(0, this, [self] {
                if (self)
                    self->textBoxControl_GotFocus();
            });
        } else if (event->type() == QEvent::FocusOut) {
            textBoxControl_Validate();
        }
    }
    // The base result lets the box still receive its focus events itself.
    return QObject::eventFilter(watched, event);
}

void ClassText::textBoxControl_GotFocus() {
    ModuleError::Trace t(kObject, QStringLiteral("textBoxControl_GotFocus"));
    if (QLineEdit *box = textBoxControl())
        ModuleControls::selectTextOnTextBox(box);
    else if (auto *note = qobject_cast<QPlainTextEdit *>(m_textBox.data()))
        note->selectAll();
}

void ClassText::textBoxControl_Validate() {
    ModuleError::Trace t(kObject, QStringLiteral("textBoxControl_Validate"));
    QLineEdit *box = textBoxControl();
    // Only a text holding a comma is rewritten, so a box without one is left untouched.
    if (box && m_replaceComma && box->text().contains(QLatin1Char(',')))
        ModuleControls::replaceCommaOnTextBox(box);
    auto *note = qobject_cast<QPlainTextEdit *>(m_textBox.data());
    if (note && m_replaceComma && note->toPlainText().contains(QLatin1Char(',')))
        note->setPlainText(note->toPlainText().replace(QLatin1Char(','), QLatin1Char('.')));
}
