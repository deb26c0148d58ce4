#pragma once
// The Quarvel acquisition mode: the channel mask of its channel check and the
// reading of its parameters file "qv.ini".

#include "ClassParametersOfQv.h"
#include "ModuleVariable.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace ModuleQuarvel {

// Entries 0 to n: channels 2 and 3 (and the spare entry 0) False, every other True.
std::vector<bool> getChannelsToCheckForQV(int16_t numberOfChannels);

// A new parameters object in `parameters`, filled from "qv.ini" in the program
// folder; a missing or empty file leaves the defaults.
void initializeQvParametersFromFile(std::unique_ptr<ClassParametersOfQv> &parameters);

// The key=value table of a file's text (a missing file reads as empty text).
std::vector<ModuleVariable::DictionaryRow> getDictionaryFromFile(const QString &fullFileName);

} // namespace ModuleQuarvel
