#pragma once
// The seismogram workspace as the downhole surveys show their results in it:
// the result recordings side by side, with the survey window as the opener, so
// that closing the workspace goes back to it.

#include <QPointer>
#include <QString>
#include <QStringList>

class MDIFrmGraphic;

namespace DownholeWorkspace {

// Opens the workspace in the language with `opener` as its sender, opens the
// recordings (full names) in child windows and tiles them vertically. The
// workspace frame, or null when there is none (or it has gone meanwhile).
QPointer<MDIFrmGraphic> showResults(const QStringList &names, const QString &workFolder, int language,
                                    const QString &opener);

} // namespace DownholeWorkspace
