#pragma once
// Filling a combo box from a list of texts and finding the item of a number.

#include <QStringList>
#include <cstdint>

class QComboBox;

namespace ModuleCombo {

void populateCombo(const QStringList &items, QComboBox *combo);
// Index of the first text whose leading number equals the number exactly; 0
// when none does (so a value missing from the list selects the first item).
int16_t getIndex(const QStringList &items, double number);

} // namespace ModuleCombo
