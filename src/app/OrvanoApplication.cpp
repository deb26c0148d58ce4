/*
 * Every event dispatch runs inside the central error guard, labelled with the receiving object's
 * class, so unhandled run-time errors reach the error box.
 */
#include "OrvanoApplication.h"

#include "ModuleError.h"

OrvanoApplication::OrvanoApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool OrvanoApplication::notify(QObject *receiver, QEvent *event) {
    const QString where =
        QStringLiteral("Class - ") + QString::fromLatin1(receiver->metaObject()->className());
    return ModuleError::dispatchGuarded([&] { return QApplication::notify(receiver, event); }, where);
}
