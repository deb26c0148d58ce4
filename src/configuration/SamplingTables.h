#pragma once
// The fixed tables of selectable sampling rates, their sample periods and the
// recording lengths. They are texts, indexed from 0, and never change once built.

#include <QString>
#include <QStringList>

class SamplingTables {
public:
    // Builds both tables (lengths, then rates).
    SamplingTables();

    void initializeSamplingLen();
    void initializeSamplingRate();

    // frequency + "Hz [" + period + "]".
    static QString getStringOfFrequencyPeriod(const QString &frequency, const QString &period);

    const QStringList &samplingRateTable() const { return m_samplingRateTable; }
    const QStringList &samplingPeriodTable() const { return m_samplingPeriodTable; }
    const QStringList &samplingRatePeriodTable() const { return m_samplingRatePeriodTable; }
    const QStringList &samplingLenTable() const { return m_samplingLenTable; }

    // The tables as built at start-up; shared by readers that need no instance of their own.
    static const SamplingTables &standard();

private:
    QStringList m_samplingRateTable;
    QStringList m_samplingPeriodTable;
    QStringList m_samplingRatePeriodTable;
    QStringList m_samplingLenTable;
};
