#include "ModuleFileOrvano.h"

#include "DialogService.h"
#include "ModuleError.h"
#include "RecordingSettings.h"
#include "Vb.h"

#include <QFileInfo>

namespace ModuleFileOrvano {

namespace {

QString joinFolder(const QString &folder, const QString &name) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// The save dialog, preset to the proposed path; the extension is added when the
// chosen name lacks it.
QString selectFileNameToSave(const QString &proposed, int16_t language) {
    Dialogs::FileDialogRequest request;
    request.title = language == 1 ? QStringLiteral("Salva") : QStringLiteral("Save");
    const QFileInfo info(proposed);
    request.folder = info.path();
    request.fileName = proposed;
    request.filter =
        language == 1 ? QStringLiteral("Registrazioni (*.orv)") : QStringLiteral("Recordings (*.orv)");
    QString chosen = Dialogs::service().saveFile(request);
    if (chosen.isEmpty())
        return QString();
    if (!chosen.endsWith(QLatin1String(".orv"), Qt::CaseInsensitive))
        chosen += QStringLiteral(".orv");
    return chosen;
}

} // namespace

QString getFileNameToSave(int16_t channels, const QString &tag, int32_t sps, double length,
                          const QString &folder, bool askUser, int16_t language, const QDateTime &dateTime) {
    ModuleError::Trace t(QStringLiteral("Module - ModuleFileOrvano"), QStringLiteral("getFileNameToSave"));
    QString result;
    t.step(0, [&] {
        const QString name = dateTime.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + QLatin1Char('_') +
                             Vb::format(sps, QStringLiteral("00000")) + QLatin1Char('_') +
                             Vb::format(Vb::round(length * 100), QStringLiteral("00000")) + QLatin1Char('_') +
                             Vb::format(channels, QStringLiteral("000")) + QLatin1Char('_') + tag +
                             QStringLiteral(".orv");
        result = joinFolder(folder, name);
        if (askUser && RecordingSettings::fileNameRequired() != 0)
            result = selectFileNameToSave(result, language);
    });
    return result;
}

} // namespace ModuleFileOrvano
