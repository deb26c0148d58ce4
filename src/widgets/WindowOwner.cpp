#include "WindowOwner.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace WindowOwner {

namespace {
QPointer<QWidget> &mainWindow() {
    static QPointer<QWidget> w;
    return w;
}
} // namespace

void setMainWindow(QWidget *window) {
    mainWindow() = window;
}

QWidget *current() {
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return mainWindow();
}

} // namespace WindowOwner
