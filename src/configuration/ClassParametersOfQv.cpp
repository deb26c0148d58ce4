/*
 * Turns the single equalization switch into key=value text and back. getKey and getStringValue
 * give the key and value for parameter number 1, toString joins them, and initializeWithArray
 * passes each row to setParameterValue, which matches keys exactly.
 */
#include "ClassParametersOfQv.h"

#include "ModuleError.h"
#include "Vb.h"

#include <QStringList>

namespace {
const QString kObject = QStringLiteral("Class - ClassParametersOfQv");
}

QString ClassParametersOfQv::getKey(int number) {
    // Any number other than 1 gives an empty key.
    return number == 1 ? QStringLiteral("Equalization enabling") : QString();
}

QString ClassParametersOfQv::getStringValue(int number) const {
    if (number == 1)
        return m_doApplyEqualization ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

void ClassParametersOfQv::setParameterValue(const QString &key, const QString &value) {
    for (int number = 1; number <= kNumberOfParameters; ++number) {
        if (key != getKey(number))
            continue;
        if (number == 1)
            m_doApplyEqualization = Vb::val(value) != 0.0;
    }
}

void ClassParametersOfQv::initializeWithArray(const std::vector<ModuleVariable::DictionaryRow> &parameters) {
    ModuleError::Trace t(kObject, QStringLiteral("initializeWithArray"));
    for (const ModuleVariable::DictionaryRow &row : parameters)
        setParameterValue(row[0], row[1]);
}

QString ClassParametersOfQv::toString() const {
    QStringList lines;
    for (int number = 1; number <= kNumberOfParameters; ++number)
        lines << getKey(number) + QLatin1Char('=') + getStringValue(number);
    return lines.join(QStringLiteral("\r\n"));
}
