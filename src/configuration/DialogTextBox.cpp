/*
 * An event filter parented to its QLineEdit, so it is deleted together with the box. On focus-in
 * it selects the whole text once the event loop comes back round; on focus-out it can replace
 * every comma with a dot.
 */
#include "DialogTextBox.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

DialogTextBox::DialogTextBox(QLineEdit *box, bool doReplaceComma)
    : QObject(box), m_box(box), m_doReplaceComma(doReplaceComma) {
    box->installEventFilter(this);
}

DialogTextBox *DialogTextBox::wrap(QLineEdit *box, bool doReplaceComma) {
    return new DialogTextBox(box, doReplaceComma);
}

QString DialogTextBox::validated(const QString &text, bool doReplaceComma) {
    if (!doReplaceComma)
        return text;
    QString out = text;
    out.replace(QLatin1Char(','), QLatin1Char('.'));
    return out;
}

bool DialogTextBox::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_box) {
        if (event->type() == QEvent::FocusIn) {
            // Selecting inside the focus event is undone by the click that gave the focus.
            QTimer::singleShot(0, m_box, [box = m_box] { box->selectAll(); });
        } else if (event->type() == QEvent::FocusOut && m_doReplaceComma) {
            const QString text = validated(m_box->text(), true);
            // The text is written back only when a comma was actually replaced.
            if (text != m_box->text())
                m_box->setText(text);
        }
    }
    // The base filter returns false, so the box still handles every event itself.
    return QObject::eventFilter(watched, event);
}
