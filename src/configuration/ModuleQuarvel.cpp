/*
 * Builds the channel mask for the Quarvel channel check and reads the Quarvel parameters from a
 * key=value file in the program folder. initializeQvParametersFromFile first makes a new
 * parameters object, takes the file name from it, and passes it the rows that
 * getDictionaryFromFile parses.
 */
#include "ModuleQuarvel.h"

#include "ClassFile.h"
#include "ModuleError.h"
#include "ProgramFolder.h"

#include <algorithm>

namespace {
const QString kObject = QStringLiteral("Module - ModuleQuarvel");
}

namespace ModuleQuarvel {

std::vector<bool> getChannelsToCheckForQV(int16_t numberOfChannels) {
    ModuleError::Trace t(kObject, QStringLiteral("getChannelsToCheckForQV"));
    // A negative count is clamped to zero, so the mask then holds only the unused entry 0.
    const int n = std::max<int>(numberOfChannels, 0);
    std::vector<bool> mask(static_cast<size_t>(n) + 1, false);
    // Entry i is channel i: with 5 channels the mask reads F, T, F, F, T, T.
    for (int i = 1; i <= n; ++i)
        mask[static_cast<size_t>(i)] = i != 2 && i != 3;
    return mask;
}

std::vector<ModuleVariable::DictionaryRow> getDictionaryFromFile(const QString &fullFileName) {
    ModuleError::Trace t(kObject, QStringLiteral("getDictionaryFromFile"));
    ClassFile file;
    return ModuleVariable::getDictionary(file.readFile(fullFileName));
}

void initializeQvParametersFromFile(std::unique_ptr<ClassParametersOfQv> &parameters) {
    ModuleError::Trace t(kObject, QStringLiteral("initializeQvParametersFromFile"));
    parameters = std::make_unique<ClassParametersOfQv>();
    ClassFile file;
    const QString fullName = file.getFullFileName(programFolder(), parameters->fileName());
    parameters->initializeWithArray(getDictionaryFromFile(fullName));
}

} // namespace ModuleQuarvel
