/*
 * Picks the program folder by preference: ORVANO_HOME, then a writable executable folder, then the
 * per-user data location. The chosen folder is created whenever it comes from the environment or
 * the data location, and the result is always a cleaned path.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString programFolder() {
    const QString home = qEnvironmentVariable("ORVANO_HOME");
    if (!home.isEmpty()) {
        QDir().mkpath(home);
        return QDir::cleanPath(QFileInfo(home).absoluteFilePath());
    }
    // Without a QCoreApplication the executable folder is unknown, so the choice falls through to
    // the data folder.
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!exeDir.isEmpty() && QFileInfo(exeDir).isWritable())
        return QDir::cleanPath(exeDir);
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.orvano");
    QDir().mkpath(data);
    return QDir::cleanPath(data);
}
