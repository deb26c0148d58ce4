#include "ClassText.h"

#include "ModuleControls.h"
#include "ModuleError.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace {
const QString kObject = QStringLiteral("Class - ClassText");
}

ClassText::ClassText(QObject *parent) : QObject(parent) {}

ClassText *ClassText::wrap(QLineEdit *textBox, bool doReplaceComma) {
    auto *wrapper = new ClassText(textBox);
    wrapper->initialize(textBox, doReplaceComma);
    return wrapper;
}

void ClassText::initialize(QLineEdit *textBox, bool doReplaceComma) {
    ModuleError::Trace t(kObject, QStringLiteral("initialize"));
    if (m_textBox)
        m_textBox->removeEventFilter(this);
    m_textBox = textBox;
    m_replaceComma = doReplaceComma;
    if (textBox) {
        textBox->installEventFilter(this);
        connect(textBox, &QLineEdit::editingFinished, this, &ClassText::textBoxControl_Validate);
    }
}

QLineEdit *ClassText::textBoxControl() const {
    return qobject_cast<QLineEdit *>(m_textBox.data());
}

bool ClassText::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_textBox && qobject_cast<QLineEdit *>(watched)) {
        if (event->type() == QEvent::FocusIn) {
            textBoxControl_GotFocus();
            // A mouse click places the cursor after the focus arrives: select again then.
            QPointer<ClassText> self(this);
            QTimer::singleShot(0, this, [self] {
                if (self)
                    self->textBoxControl_GotFocus();
            });
        } else if (event->type() == QEvent::FocusOut) {
            textBoxControl_Validate();
        }
    }
    return QObject::eventFilter(watched, event);
}

void ClassText::textBoxControl_GotFocus() {
    ModuleError::Trace t(kObject, QStringLiteral("textBoxControl_GotFocus"));
    if (QLineEdit *box = textBoxControl())
        ModuleControls::selectTextOnTextBox(box);
}

void ClassText::textBoxControl_Validate() {
    ModuleError::Trace t(kObject, QStringLiteral("textBoxControl_Validate"));
    QLineEdit *box = textBoxControl();
    if (box && m_replaceComma && box->text().contains(QLatin1Char(',')))
        ModuleControls::replaceCommaOnTextBox(box);
}
