#include "StepDialog.h"

#include "ClassEvents.h"
#include "WaitLoop.h"

#include <QCloseEvent>
#include <QTimer>

StepDialog::StepDialog(QWidget *parent) : QDialog(parent) {
    setModal(true);
}

void StepDialog::showModalWindow() {
    exec();
}

void StepDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    if (!m_activated) {
        m_activated = true;
        // The step runs once the window is on screen, inside its own event handling.
        QTimer::singleShot(0, this, [this] {
            repaint();
            Form_Activate();
        });
    }
}

void StepDialog::closeEvent(QCloseEvent *event) {
    event->ignore();
    closeBox();
}

void StepDialog::waitForClose(const ClassEvents *events) {
    while (events && !events->formClose())
        WaitLoop::pass(true);
}

void StepDialog::unload() {
    unsubscribe();
    done(QDialog::Accepted);
}
