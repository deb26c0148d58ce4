#pragma once
// Acts on a modal window of the program once it is shown: the test schedules
// the answer, then runs the command that opens the window.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `act` on the first visible top-level window of type T once it is shown.
template <class T> void whenShown(QObject *owner, std::function<void(T *)> act) {
    auto *timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, act] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<T *>(top); w && w->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(w);
                return;
            }
    });
    timer->start(5);
}
