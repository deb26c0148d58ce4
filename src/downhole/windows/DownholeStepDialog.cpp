#include "DownholeStepDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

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
