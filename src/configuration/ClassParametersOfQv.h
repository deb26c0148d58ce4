#pragma once
// The parameters of the Quarvel acquisition mode, read from "qv.ini" in the
// program folder. There is one parameter: the equalization switch.

#include "ModuleVariable.h"

#include <QString>
#include <vector>

class ClassParametersOfQv {
public:
    ClassParametersOfQv() = default;

    QString fileName() const { return QStringLiteral("qv.ini"); }
    bool doApplyEqualization() const { return m_doApplyEqualization; }
    void setDoApplyEqualization(bool v) { m_doApplyEqualization = v; }

    // Every row of a key=value table (as getDictionary gives it) sets the
    // parameter whose key it names; other keys are ignored.
    void initializeWithArray(const std::vector<ModuleVariable::DictionaryRow> &parameters);
    // "Equalization enabling=1" (or 0); lines separated by CR LF, none after the last.
    QString toString() const;

    static constexpr int kNumberOfParameters = 1;

private:
    void setParameterValue(const QString &key, const QString &value);
    QString getStringValue(int number) const;
    static QString getKey(int number);

    bool m_doApplyEqualization = true;
};
