#include "KeyPreview.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

KeyPreview::KeyPreview(QWidget *window, Handler handler)
    : QObject(window), m_window(window), m_handler(std::move(handler)) {
    QCoreApplication::instance()->installEventFilter(this);
}

KeyPreview::~KeyPreview() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress || !m_window || !m_handler)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // The window may itself sit inside another one (a document in a workspace
    // frame): its own controls count, the frame's do not.
    if (!widget || (widget != m_window && !m_window->isAncestorOf(widget)))
        return false;
    // The same event handed on from the control to its parent is not a new press.
    const bool handedOn = event == m_lastEvent && m_lastReceiver && m_lastReceiver->parent() == watched;
    m_lastEvent = event;
    m_lastReceiver = watched;
    if (handedOn)
        return false;
    return m_handler(static_cast<QKeyEvent *>(event));
}
