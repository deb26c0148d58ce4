#pragma once
// What the program's save dialog decides: the folder and file name split from
// the proposed full name, the pattern of its file list, and the check of the
// chosen name when the user presses Ok (the overwrite question, a missing
// folder, a bad name). The dialog itself writes nothing; the caller reads the
// chosen full name, or empty text when the user cancelled.
//
// Folders are the folder list's; a typed name is a file name only (no folder,
// no ".."), so nothing typed leaves the folder the lists show.

#include <QString>
#include <QStringList>
#include <cstdint>

class SaveDialogModel {
public:
    // Set by the caller, in this order, before the dialog is shown.
    int16_t lingua = 0;
    // Sets the proposed full name (and the result, until Ok or Cancel).
    void setNomefile(const QString &proposedFullName);
    // The pattern of the file list; empty means every file.
    QString filtro;
    // Appended by Ok when the name does not already end with it (letter case
    // counts); empty for none.
    QString estensione;
    // Only the file name may be chosen: the folder list, the root list and the
    // pattern are not offered.
    bool selectOnlyFileName = false;

    // The result: the chosen full name, "" after Cancel, the proposed name
    // before either.
    QString nomefile() const { return m_result; }

    // The folder and the file name of the proposed name; the file name is also
    // the automatic name that the restore button puts back.
    QString proposedFolder() const { return m_folder; }
    QString automaticName() const { return m_automaticName; }
    // The pattern box's text at load: the caller's pattern, "*.*" when empty.
    QString initialPattern() const;
    // The patterns of a pattern text ("*.orv;*.dat"); every file for an empty text.
    static QStringList patternList(const QString &pattern);

    // Ok with the folder of the folder list, the typed name and the state of the
    // automatic-extension box: true when the dialog closes with the name chosen.
    // Refusals and the overwrite question go through the dialog service.
    bool ok(const QString &listFolder, const QString &typedName, bool appendExtension);
    // The full name that Ok would check.
    QString composeFullName(const QString &listFolder, const QString &typedName, bool appendExtension) const;
    // Cancel, Escape and the window's close box.
    void cancel() { m_result.clear(); }

private:
    QString m_folder;
    QString m_automaticName;
    QString m_result;
};
