#pragma once
// Undo and redo history of the processing functions applied to one recording:
// up to 20 steps, each with its text line (name, then ";" and each parameter)
// and a whole copy of the sample table after the step.

#include "SampleTable.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class ClassHistoryOfFunctions : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxSteps = 20;

    explicit ClassHistoryOfFunctions(QObject *parent = nullptr);

    // Stores a copy of the samples before any step; steps and counters stay.
    void initialize(const SampleTable &originalSamples);
    // No step applied or stored any more. The room of the stored samples is
    // kept: the next steps copy into it rather than into fresh memory.
    void clear();
    bool canAddFunction() const { return m_numberOfAppliedFunctions < kMaxSteps; }
    // Appends a step after the current one and drops the steps that could be redone.
    // A 21st step is refused through the central error handler.
    void addFunctionInHistory(const QString &functionDescription, const SampleTable &orvanoSamples);
    // Removes the first applied step whose name is exactly the text.
    void removeFunctionInHistory(const QString &functionDescription);
    // The applied step texts, each followed by CR LF.
    QString getAppliedFunction() const;
    // The samples of the current step (the original ones at step 0), until the
    // history next changes.
    const SampleTable &getSamples() const;
    bool redo();
    // The new current index, or -1 with nothing to undo.
    int16_t undo();

    int16_t numberOfAppliedFunctions() const { return m_numberOfAppliedFunctions; }
    int16_t numberOfStoredFunctions() const { return m_numberOfStoredFunctions; }
    // The names of the stored steps (applied and redoable).
    QStringList getCollectionOfFunctions() const;

signals:
    void indexOfFunctionChanged(qint16 indexOfFunction, const QString &Description, bool isApplied);
    void numberOfFunctionsChanged(const QStringList &functions);

private:
    QString getDescriptionOfHistoricalFunction(int index, int field) const;

    SampleTable m_originalSamples;
    std::array<QString, kMaxSteps + 1> m_functionDescriptions;
    std::array<SampleTable, kMaxSteps + 1> m_functionSamples;
    int16_t m_numberOfAppliedFunctions = 0;
    int16_t m_numberOfStoredFunctions = 0;
};
