#pragma once
// Tests an average H/V curve against the nine reliability criteria of the
// SESAME guideline for H/V measurements at a peak frequency f0 given by the
// caller: three for a reliable curve (indexes 0 to 2) and six for a clear peak
// (indexes 3 to 8). The caller sets the curves and f0, adds the windows that
// took part in the average, runs CheckCriteria and reads one value and one
// verdict per criterion. Every array given is copied.

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

class SESAMEChecker {
public:
    SESAMEChecker();

    void setF0(double frequency);
    void setHVPoints(int32_t count);
    void setHVFrequencies(std::span<const double> frequencies);
    void setHVAverage(std::span<const double> curve);
    void setHVDeviationP(std::span<const double> curveP);
    void setHVDeviationM(std::span<const double> curveM);
    // A window of `length` whole seconds with its own H/V curve on the same axis.
    void AddWindow(int32_t length, std::span<const double> curve);
    void ClearWindows();

    int32_t CriteriaCount() const { return kCriteria; }
    // 0 / False before the first completed check and for an index outside 0..8.
    double CriteriaValue(int32_t index) const;
    bool CriteriaStatus(int32_t index) const;
    bool OverallStatus() const;
    int32_t C3Population() const { return m_c3Population; }
    double C8Threshold() const { return m_c8Threshold; }
    double C9Threshold() const { return m_c9Threshold; }
    // The explanation of a criterion, CR LF between lines; empty outside 0..8.
    QString Description(int32_t index) const;

    // False, changing nothing, when f0 or the point count is not positive, a
    // curve was never set or no window was added.
    bool CheckCriteria();

    static constexpr int32_t kCriteria = 9;

private:
    bool Validate() const;

    struct Window {
        int32_t length = 0;
        std::vector<double> curve;
    };

    double m_f0 = 0.0;
    int32_t m_points = 0;
    std::vector<double> m_frequencies, m_average, m_deviationP, m_deviationM;
    bool m_frequenciesSet = false, m_averageSet = false, m_deviationPSet = false, m_deviationMSet = false;
    std::vector<Window> m_windows;

    std::array<double, kCriteria> m_values{};
    std::array<bool, kCriteria> m_status{};
    bool m_overall = false;
    bool m_ready = false;
    int32_t m_c3Population = 0;
    double m_c8Threshold = 0.0;
    double m_c9Threshold = 0.0;
    std::array<QString, kCriteria> m_descriptions;
};
