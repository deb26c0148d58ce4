/*
 * Base of the modal step windows: the first show runs the load and step handlers, closing is
 * routed to closeBox, and unload ends the modal loop.
 */
#include "StepDialog.h"

#include "ClassEvents.h"
#include "WaitLoop.h"

#include <QCloseEvent>

StepDialog::StepDialog(QWidget *parent) : QDialog(parent) {
    setModal(true);
}

void StepDialog::showModalWindow() {
    exec();
}

void StepDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // m_firstShow decides whether the show calls Form_Load and Form_Activate.
    m_firstShow.shown(
        this, [this] { Form_Load(); }, [this] { Form_Activate(); });
}

void StepDialog::closeEvent(QCloseEvent *event) {
    // Ignored so the window stays; the subclass decides in closeBox.
    event->ignore();
    closeBox();
}

void StepDialog::waitForClose(const ClassEvents *events) {
    // A null events object returns at once.
    while (events && !events->formClose())
        WaitLoop::pass(true);
}

void StepDialog::unload() {
    // Unsubscribes before done so no link signal reaches a closing window.
    unsubscribe();
    done(QDialog::Accepted);
}
