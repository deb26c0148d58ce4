#pragma once
// The file name for saving. The program's own save dialog lives with the file
// management windows, which install it here at start; until then the dialog
// service's save dialog stands in.

#include <QString>
#include <cstdint>
#include <functional>

namespace ModuleFormSave {

struct SaveDialogRequest {
    int16_t language = 0; // lingua
    QString fileName;     // nomefile: the proposed full name
    QString pattern;      // filtro: "*.orv"; empty means "*.*"
    QString extension;    // estensione: ".orv"
    bool selectOnlyFileName = false;
};

// With show True, asks through the save dialog and returns the chosen full name
// (empty when cancelled); otherwise returns the proposed name unchanged.
QString selectFileNameToSave(const QString &proposedFileName, const QString &filePattern,
                             const QString &extension, bool onlyFileName, int16_t language, bool show);

// Installs the program's save dialog; nullptr restores the stand-in.
void setSaveDialog(std::function<QString(const SaveDialogRequest &)> dialog);

} // namespace ModuleFormSave
