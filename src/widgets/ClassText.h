#pragma once
// The behaviour the windows give their number and name boxes: entering a box
// selects its whole text, and in number boxes every "," becomes "." when the
// box is left (validated). The window keeps the wrappers in a collection for
// as long as it lives.

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include <QLineEdit>

class QPlainTextEdit;

class ClassText : public QObject {
    Q_OBJECT
public:
    explicit ClassText(QObject *parent = nullptr);
    // A wrapper owned by the box itself, for windows that keep no collection.
    static ClassText *wrap(QLineEdit *textBox, bool doReplaceComma);
    void initialize(QLineEdit *textBox, bool doReplaceComma);
    // A multi-line box (a note) behaves the same way.
    void initialize(QPlainTextEdit *textBox, bool doReplaceComma);
    QLineEdit *textBoxControl() const;
    bool replacesComma() const { return m_replaceComma; }

public slots:
    void textBoxControl_GotFocus();
    void textBoxControl_Validate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bind(QObject *textBox, bool doReplaceComma);
    // Held as a plain object: while the box is being destroyed it is no longer a
    // line edit, and the focus-out it still sends must be left alone.
    QPointer<QObject> m_textBox;
    bool m_replaceComma = false;
};

using TextBoxCollection = std::vector<std::unique_ptr<ClassText>>;
