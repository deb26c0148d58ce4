#pragma once
// Acts on a modal window once it is shown: a timer looks every 10 ms for the
// first visible window of type T and runs `act` on it once.
//
//   testsupport::whenShown<FormModificaId>(&owner, [](FormModificaId *d) { d->CommandAnnulla->click(); });
//   setup.CmdChangeID->click();   // returns once the dialog has closed

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testsupport {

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
    timer->start(10);
}

} // namespace testsupport
