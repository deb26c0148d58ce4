#pragma once
// The behaviour the dialogs give their number and name boxes: the whole text is
// selected when the box gets the focus, and, when asked, every "," typed becomes
// "." as soon as the user leaves the box (a decimal comma typed out of habit).

#include <QObject>

class QLineEdit;

class DialogTextBox : public QObject {
    Q_OBJECT
public:
    // The wrapper lives as long as the box (it is the box's child).
    static DialogTextBox *wrap(QLineEdit *box, bool doReplaceComma);

    // What leaving the box does to its text.
    static QString validated(const QString &text, bool doReplaceComma);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DialogTextBox(QLineEdit *box, bool doReplaceComma);
    QLineEdit *m_box;
    bool m_doReplaceComma;
};
