/*
 * Fills the fixed text tables for recording lengths, sampling rates, their sample periods, and the
 * combined rate-and-period labels shown for selection. The constructor builds all of them once,
 * and standard() keeps one shared instance. The rate, period and label lists are parallel: entry i
 * of each belongs to the same rate.
 */
#include "SamplingTables.h"

SamplingTables::SamplingTables() {
    initializeSamplingLen();
    initializeSamplingRate();
}

void SamplingTables::initializeSamplingLen() {
    m_samplingLenTable = QStringList{
        QStringLiteral("0.1"), QStringLiteral("0.15"), QStringLiteral("0.2"), QStringLiteral("0.25"),
        QStringLiteral("0.3"), QStringLiteral("0.4"),  QStringLiteral("0.5"), QStringLiteral("1"),
        QStringLiteral("1.5"), QStringLiteral("2"),    QStringLiteral("3"),   QStringLiteral("4"),
        QStringLiteral("5"),   QStringLiteral("6"),    QStringLiteral("10"),  QStringLiteral("15"),
        QStringLiteral("20"),  QStringLiteral("30"),   QStringLiteral("40"),  QStringLiteral("50"),
        QStringLiteral("60"),  QStringLiteral("90"),   QStringLiteral("120"), QStringLiteral("150")};
}

void SamplingTables::initializeSamplingRate() {
    m_samplingRateTable = QStringList{
        QStringLiteral("200"),   QStringLiteral("300"),   QStringLiteral("400"),   QStringLiteral("500"),
        QStringLiteral("1000"),  QStringLiteral("1500"),  QStringLiteral("2000"),  QStringLiteral("3000"),
        QStringLiteral("4000"),  QStringLiteral("5000"),  QStringLiteral("6000"),  QStringLiteral("8000"),
        QStringLiteral("10000"), QStringLiteral("20000"), QStringLiteral("25000"), QStringLiteral("30000"),
        QStringLiteral("40000"), QStringLiteral("50000")};
    // This list must match the rate table in count and order, 18 entries each, because entry i is
    // one over rate i: for example, 300 Hz gives 3.33 ms and 8000 Hz gives 125 us.
    m_samplingPeriodTable =
        QStringList{QStringLiteral("5 ms"),     QStringLiteral("3.33 ms"), QStringLiteral("2.5 ms"),
                    QStringLiteral("2 ms"),     QStringLiteral("1 ms"),    QStringLiteral("667 us"),
                    QStringLiteral("500 us"),   QStringLiteral("333 us"),  QStringLiteral("250 us"),
                    QStringLiteral("200 us"),   QStringLiteral("167 us"),  QStringLiteral("125 us"),
                    QStringLiteral("100 us"),   QStringLiteral("50 us"),   QStringLiteral("40 us"),
                    QStringLiteral("33.33 us"), QStringLiteral("25 us"),   QStringLiteral("20 us")};
    // Cleared first so that calling initializeSamplingRate again does not append a second set of
    // labels; the other two lists are assigned, not appended.
    m_samplingRatePeriodTable.clear();
    // Uses at(i) on both lists, so the period list needs at least as many entries as the rate
    // list.
    for (qsizetype i = 0; i < m_samplingRateTable.size(); ++i)
        m_samplingRatePeriodTable.append(
            getStringOfFrequencyPeriod(m_samplingRateTable.at(i), m_samplingPeriodTable.at(i)));
}

QString SamplingTables::getStringOfFrequencyPeriod(const QString &frequency, const QString &period) {
    // For example, "1000" and "1 ms" give "1000Hz [1 ms]", with no blank before "Hz".
    return frequency + QStringLiteral("Hz [") + period + QStringLiteral("]");
}

const SamplingTables &SamplingTables::standard() {
    // A function-local static: it is built on the first call, its initialization is thread-safe
    // under C++11 rules, and every later call returns the same object.
    static const SamplingTables tables;
    return tables;
}
