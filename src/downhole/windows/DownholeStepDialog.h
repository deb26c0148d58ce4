#pragma once
// What every step window of the downhole wizard shares: a fixed modal dialog
// without a close box, centred on its owner and wholly on the screen, that
// hands back its answer in escValue (1 Next, -1 Backward, 0 Cancel), Esc
// pressing its Cancel button, and the highlight frame that marks the button
// to press next.

#include "WindowRestore.h"

#include <QDialog>
#include <QPushButton>
#include <QWidget>
#include <cstdint>

// A button on a rectangle of the system highlight colour, a few pixels larger
// on every side; hidden, the rectangle is transparent.
class HighlightFrame : public QWidget {
    Q_OBJECT
public:
    HighlightFrame(QPushButton *button, QWidget *parent);
    void setShown(bool shown);
    bool isShown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_shown = false;
};

class DownholeStepDialog : public QDialog {
    Q_OBJECT
public:
    explicit DownholeStepDialog(QWidget *parent = nullptr);

    int16_t escValue() const { return m_escValue; }

protected:
    // Sets the answer and closes the window.
    void leave(int16_t escValue);
    // Esc presses this button (Cancel); without one, Esc does nothing.
    void setEscapeButton(QPushButton *button) { m_escape = button; }
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void keepWhollyOnScreen();

    int16_t m_escValue = 0;
    QPushButton *m_escape = nullptr;
    bool m_leaving = false;
    WindowRestore m_restore;
};
