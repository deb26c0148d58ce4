#include "DownholeStepDialog.h"

#include "WindowPlacement.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

HighlightFrame::HighlightFrame(QPushButton *button, QWidget *parent) : QWidget(parent) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    button->setParent(this);
    layout->addWidget(button);
}

void HighlightFrame::setShown(bool shown) {
    m_shown = shown;
    update();
}

void HighlightFrame::paintEvent(QPaintEvent *) {
    if (!m_shown)
        return;
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Highlight));
}

DownholeStepDialog::DownholeStepDialog(QWidget *parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    WindowPlacement::centreOnOwner(this, parent);
}

void DownholeStepDialog::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    keepWhollyOnScreen();
}

void DownholeStepDialog::moveEvent(QMoveEvent *event) {
    QDialog::moveEvent(event);
    keepWhollyOnScreen();
}

void DownholeStepDialog::keepWhollyOnScreen() {
    // A step that grows while it is open (its texts set as it shows, a panel
    // shown on request) would push its buttons and title bar off a small
    // screen: it gives up what its layout can spare beyond the screen, and
    // moves back inside, as far as it must.
    // A maximised step lies where its state puts it: moved or resized while
    // the window manager frames it anew, it would leave that state. Restored,
    // it goes back where the window manager puts it, which is where it was,
    // wholly on the screen: corrected while the window manager is still
    // restoring it, it would keep the correction as its new normal place and
    // size. Its geometry is the one Qt has told the window of so far, which
    // the size and the place judged here are.
    if (!m_restore.mayCorrect(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen), geometry()))
        return;
    const QMargins margins = WindowPlacement::frameMargins(this);
    if (!isVisible() || margins.isNull() || !screen())
        return;
    const QRect screenArea = screen()->availableGeometry();
    const QSize room = screenArea.size().shrunkBy(margins);
    const QSize fitting = size().boundedTo(room).expandedTo(minimumSize());
    if (fitting != size()) {
        resize(fitting); // comes back here at the new size
        return;
    }
    const QRect frame = WindowPlacement::outerFrame(this);
    const QRect inside = WindowPlacement::insideScreen(frame, screenArea);
    if (inside.topLeft() != frame.topLeft())
        move(pos() + (inside.topLeft() - frame.topLeft()));
}

void DownholeStepDialog::leave(int16_t escValue) {
    m_escValue = escValue;
    m_leaving = true;
    done(escValue == 1 ? QDialog::Accepted : QDialog::Rejected);
    m_leaving = false;
}

void DownholeStepDialog::reject() {
    // Esc, or the window system closing the window: as Cancel where there is one.
    if (m_leaving) {
        QDialog::reject();
        return;
    }
    if (m_escape && m_escape->isVisible() && m_escape->isEnabled())
        m_escape->click();
}

void DownholeStepDialog::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && !m_escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
