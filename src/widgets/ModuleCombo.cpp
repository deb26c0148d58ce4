/*
 * Fills combo boxes from text lists and finds the list position of a number by reading each text's
 * leading numeric value.
 */
#include "ModuleCombo.h"

#include "ModuleError.h"
#include "Vb.h"

#include <QComboBox>

namespace ModuleCombo {

namespace {
const QString kObject = QStringLiteral("Module - ModuleCombo");
}

void populateCombo(const QStringList &items, QComboBox *combo) {
    ModuleError::Trace t(kObject, QStringLiteral("populateCombo"));
    if (!combo)
        return;
    combo->clear();
    combo->addItems(items);
}

int16_t getIndex(const QStringList &items, double number) {
    ModuleError::Trace t(kObject, QStringLiteral("getIndex"));
    for (int i = 0; i < items.size(); ++i)
        if (Vb::val(items[i]) == number)
            return static_cast<int16_t>(i);
    return 0;
}

} // namespace ModuleCombo
