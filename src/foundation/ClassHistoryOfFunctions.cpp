/*
 * Keeps slots 1 to 20 of two parallel arrays, each holding a step's text and the sample table
 * after that step; slot 0 is unused. The applied count marks the current step, and the stored
 * count marks the last step that redo can reach. Adding writes the slot after the current step and
 * cuts the stored count back to it. Undo and redo only move the applied count, and getSamples
 * reads the slot at that count. Each change of the current step is announced by
 * indexOfFunctionChanged, and each change of the stored list by numberOfFunctionsChanged.
 */
#include "ClassHistoryOfFunctions.h"

#include "ModuleError.h"

namespace {
const QString kObject = QStringLiteral("Class - ClassHistoryOfFunctions");
}

ClassHistoryOfFunctions::ClassHistoryOfFunctions(QObject *parent) : QObject(parent) {}

void ClassHistoryOfFunctions::initialize(const SampleTable &originalSamples) {
    ModuleError::Trace t(kObject, QStringLiteral("initialize"));
    m_originalSamples = originalSamples;
}

void ClassHistoryOfFunctions::addFunctionInHistory(const QString &functionDescription,
                                                   const SampleTable &orvanoSamples) {
    ModuleError::Trace t(kObject, QStringLiteral("addFunctionInHistory"));
    t.step(0, [&] {
        // A full history refuses the step and stays as it was.
        if (m_numberOfAppliedFunctions >= kMaxSteps)
            throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
        // Example: with 3 applied and 5 stored, the step goes into slot 4 and both counts become
        // 4, so old slots 4 and 5 can no longer be redone.
        const int16_t n = static_cast<int16_t>(m_numberOfAppliedFunctions + 1);
        m_functionDescriptions[static_cast<size_t>(n)] = functionDescription;
        m_functionSamples[static_cast<size_t>(n)] = orvanoSamples;
        m_numberOfAppliedFunctions = n;
        m_numberOfStoredFunctions = n;
        emit numberOfFunctionsChanged(getCollectionOfFunctions());
        emit indexOfFunctionChanged(n, getDescriptionOfHistoricalFunction(n, 0), true);
    });
}

void ClassHistoryOfFunctions::removeFunctionInHistory(const QString &functionDescription) {
    ModuleError::Trace t(kObject, QStringLiteral("removeFunctionInHistory"));
    const int16_t applied = m_numberOfAppliedFunctions;
    // Only applied steps are searched, compared by their name (the text before the first ";"). A
    // redoable step with that name is left alone, and when nothing matches no slot changes and no
    // signal is sent.
    for (int i = 1; i <= applied; ++i) {
        if (getDescriptionOfHistoricalFunction(i, 0) != functionDescription)
            continue;
        for (int j = i; j < applied; ++j) {
            m_functionDescriptions[static_cast<size_t>(j)] =
                m_functionDescriptions[static_cast<size_t>(j + 1)];
            m_functionSamples[static_cast<size_t>(j)] = m_functionSamples[static_cast<size_t>(j + 1)];
        }
        m_numberOfAppliedFunctions = static_cast<int16_t>(applied - 1);
        // The steps above the removed one have moved down by one, the redoable
        // ones included, so the stored count shrinks with them.
        m_numberOfStoredFunctions = static_cast<int16_t>(m_numberOfStoredFunctions - 1);
        // Example: with applied 3 and stored 5, removing step 2 makes the first loop move slot 3
        // to 2 and this loop move 4 to 3 and 5 to 4, leaving applied 2 and stored 4.
        for (int j = applied; j <= m_numberOfStoredFunctions; ++j) {
            m_functionDescriptions[static_cast<size_t>(j)] =
                m_functionDescriptions[static_cast<size_t>(j + 1)];
            m_functionSamples[static_cast<size_t>(j)] = m_functionSamples[static_cast<size_t>(j + 1)];
        }
        emit numberOfFunctionsChanged(getCollectionOfFunctions());
        // When the only applied step is removed the index is 0, and the description is empty
        // because slot 0 is never given a name.
        emit indexOfFunctionChanged(m_numberOfAppliedFunctions,
                                    getDescriptionOfHistoricalFunction(m_numberOfAppliedFunctions, 0), false);
        return;
    }
}

QString ClassHistoryOfFunctions::getAppliedFunction() const {
    QString text;
    for (int i = 1; i <= m_numberOfAppliedFunctions; ++i)
        text += m_functionDescriptions[static_cast<size_t>(i)] + QStringLiteral("\r\n");
    return text;
}

// The sample tables stay in their slots; they are reached again only after an add overwrites them.
void ClassHistoryOfFunctions::clear() {
    for (QString &d : m_functionDescriptions)
        d.clear();
    m_numberOfAppliedFunctions = 0;
    m_numberOfStoredFunctions = 0;
}

const SampleTable &ClassHistoryOfFunctions::getSamples() const {
    if (m_numberOfAppliedFunctions == 0)
        return m_originalSamples;
    // The reference points into the array, so a later add into this same slot changes what it
    // refers to.
    return m_functionSamples[static_cast<size_t>(m_numberOfAppliedFunctions)];
}

bool ClassHistoryOfFunctions::redo() {
    ModuleError::Trace t(kObject, QStringLiteral("redo"));
    if (m_numberOfAppliedFunctions >= m_numberOfStoredFunctions)
        return false;
    // Redo only moves the count; the slot's samples are still the ones stored when the step was
    // added.
    ++m_numberOfAppliedFunctions;
    emit indexOfFunctionChanged(m_numberOfAppliedFunctions,
                                getDescriptionOfHistoricalFunction(m_numberOfAppliedFunctions, 0), true);
    return true;
}

int16_t ClassHistoryOfFunctions::undo() {
    ModuleError::Trace t(kObject, QStringLiteral("undo"));
    if (m_numberOfAppliedFunctions <= 0)
        return -1;
    // The name is taken before the count drops, so the signal carries the step just undone
    // together with the new, lower index.
    const QString name = getDescriptionOfHistoricalFunction(m_numberOfAppliedFunctions, 0);
    --m_numberOfAppliedFunctions;
    emit indexOfFunctionChanged(m_numberOfAppliedFunctions, name, false);
    return m_numberOfAppliedFunctions;
}

QStringList ClassHistoryOfFunctions::getCollectionOfFunctions() const {
    QStringList names;
    for (int i = 1; i <= m_numberOfStoredFunctions; ++i)
        names << getDescriptionOfHistoricalFunction(i, 0);
    return names;
}

// Field 0 is the name. An index of 0 or above 20, or a field past the last ";", gives an empty
// string.
QString ClassHistoryOfFunctions::getDescriptionOfHistoricalFunction(int index, int field) const {
    if (index < 1 || index > kMaxSteps)
        return QString();
    const QStringList fields = m_functionDescriptions[static_cast<size_t>(index)].split(QLatin1Char(';'));
    if (field < 0 || field >= fields.size())
        return QString();
    return fields.at(field);
}
