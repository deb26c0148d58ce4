#pragma once
// The records shared by the H/V analysis: the settings in force, one collected
// signal window with its spectra, and the extremes of a curve.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// Every on/off field is a 32-bit integer holding 0 or 1, as the settings record
// has always stored them.
struct HVSettings {
    double FreqMin = 0.0;
    double FreqMax = 0.0;
    int32_t Points = 0;
    int32_t Windowing = 0;
    int32_t WindowingWidth = 0; // percent
    double SmoothingBandwidth = 0.0;
    int32_t Correct = 0;
    double FreqCorr = 0.0;
    int32_t ShowHV = 0;
    int32_t ShowDevs = 0;
    int32_t ShowH = 0;
    int32_t ShowV = 0;
    int32_t Split = 0;
    int32_t FreqMan = 0;
    double ManFreqMin = 0.0;
    double ManFreqMax = 0.0;
    int32_t HVMan = 0;
    double ManHVMin = 0.0;
    double ManHVMax = 0.0;
    int32_t AvgMan = 0;
    double ManAvgMin = 0.0;
    double ManAvgMax = 0.0;

    friend bool operator==(const HVSettings &, const HVSettings &) = default;
};

// One three-component window. Signal[0] is the vertical component, Signal[1]
// and Signal[2] the two horizontals. The five spectra hold one value per
// frequency of the output axis.
struct SignalWindow {
    int32_t SamplesCount = 0;
    int32_t Sps = 0;
    QString StartTime; // "YYYY/MM/DD HH:MM:SS"
    std::array<std::vector<double>, 3> Signal;
    std::vector<double> SpectrumH;
    std::vector<double> SpectrumH1;
    std::vector<double> SpectrumH2;
    std::vector<double> SpectrumV;
    std::vector<double> HVRatio;
    bool Selected = false;
};

// What the spectra and the ratio of a window hold: each value is 0, "none", or
// lies within these bounds. Beyond them the deviation curves of the average
// (from the logarithms of the ratios) and the plot's scales overflow. The
// computation stores what falls outside as none and the windows file refuses
// it, so that a file the window saves reads back.
namespace HvLimits {
// Samples come from recordings: 32 bits.
constexpr double kLargestSample = 2147483648.0;
// The one-sided amplitude of a signal reaches at most twice its largest sample;
// below -400 dB, the plot's level of none, there is none.
constexpr double kSmallestAmplitude = 1e-20;
constexpr double kLargestAmplitude = 2.0 * kLargestSample;
constexpr double kSmallestRatio = 1e-6;
constexpr double kLargestRatio = 1e6;
} // namespace HvLimits

struct CurveLimits {
    double Min = 0.0;
    double Max = 0.0;
};
