/*
 * Holds the state and decisions of the save dialog, apart from its widgets. The caller sets
 * lingua, the proposed name through setNomefile, filtro and estensione. The dialog then reads
 * proposedFolder, automaticName and initialPattern, expands pattern text with patternList, and on
 * Ok calls ok, which composes the name and checks it through ClassFile::accesso. nomefile is the
 * proposed name until ok accepts a name or cancel clears it.
 */
#include "SaveDialogModel.h"

#include "ClassFile.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "ModuleStrings.h"
#include "TextFile.h"

#include <algorithm>

namespace {

const QString kObject = QStringLiteral("Form - frmSalva");

// Either separator counts. For example, "C:\data/a.orv" gives 7, and text with neither gives -1.
qsizetype lastSeparator(const QString &name) {
    return std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
}

} // namespace

void SaveDialogModel::setNomefile(const QString &proposedFullName) {
    m_result = proposedFullName;
    const qsizetype p = lastSeparator(proposedFullName);
    if (p < 0) {
        m_folder.clear();
        m_automaticName = proposedFullName;
        return;
    }
    // A name like "/a.orv" keeps "/" as its folder. Otherwise the folder stops before the
    // separator: "C:\data\a.orv" gives "C:\data" and "a.orv", while "C:\a.orv" gives "C:".
    m_folder = p == 0 ? proposedFullName.left(1) : proposedFullName.left(p);
    m_automaticName = proposedFullName.mid(p + 1);
}

QString SaveDialogModel::initialPattern() const {
    return filtro.isEmpty() ? QStringLiteral("*.*") : filtro;
}

QStringList SaveDialogModel::patternList(const QString &pattern) {
    QStringList out;
    // Splits on ';', then drops blank parts and trims the rest. For example, " *.orv ; ;*.dat"
    // gives "*.orv" and "*.dat".
    for (const QString &p : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty())
            out << p.trimmed();
    // "*.*" is every file, also those without a point in their name.
    if (out.isEmpty() || out.contains(QStringLiteral("*.*")))
        return {QStringLiteral("*")};
    return out;
}

QString SaveDialogModel::composeFullName(const QString &listFolder, const QString &typedName,
                                         bool appendExtension) const {
    QString name = typedName;
    // The extension is appended as given. With ".sgy", "shot1" becomes "shot1.sgy", but
    // "shot1.SGY" becomes "shot1.SGY.sgy" because letter case counts.
    if (appendExtension && !estensione.isEmpty() && !name.endsWith(estensione, Qt::CaseSensitive))
        name += estensione;
    return ClassFile().getFullFileName(listFolder, name);
}

bool SaveDialogModel::ok(const QString &listFolder, const QString &typedName, bool appendExtension) {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdOk_Click"));
    // Shows a critical box with the English or Italian text chosen by lingua, under an Error
    // title.
    const auto error = [&](const char *english, const char *italian) {
        Dialogs::msgBox(
            ModuleStrings::getString3(QString::fromUtf8(english), QString::fromUtf8(italian), lingua),
            Dialogs::vbCritical,
            ModuleStrings::getString3(QStringLiteral("Error"), QStringLiteral("Errore"), lingua));
    };
    // The typed text is checked before it is joined to the folder, so a refused name never reaches
    // accesso.
    if (!TextFile::isSafeFileName(typedName)) {
        error("Bad file name", "Nome o numero di file non valido");
        return false;
    }
    const QString full = composeFullName(listFolder, typedName, appendExtension);
    ClassFile file;
    file.setNome(full);
    // Code 3 takes the name at once, 0 asks the overwrite question, and 1 and 2 show their errors.
    // Any other value refuses with no message. m_result changes only on acceptance.
    switch (file.accesso()) {
    case 3:
        m_result = full;
        return true;
    case 0:
        // Any answer but Yes keeps the dialog open with the result unchanged.
        if (Dialogs::msgBox(ModuleStrings::getString3(
                                QStringLiteral("The file already exists. Do you want to overwrite it?"),
                                QStringLiteral("Il file già esiste. Vuoi sovrascriverlo?"), lingua),
                            Dialogs::vbQuestion | Dialogs::vbYesNo,
                            ModuleStrings::getString3(QStringLiteral("Save"), QStringLiteral("Salva"),
                                                      lingua)) != Dialogs::vbYes)
            return false;
        m_result = full;
        return true;
    case 1:
        error("Can not find the path", "Impossibile trovare il perscorso");
        return false;
    case 2:
        error("Bad file name", "Nome o numero di file non valido");
        return false;
    default:
        return false;
    }
}
