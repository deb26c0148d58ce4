#pragma once
// The plain configuration record: the fields of a ".gcf" file in a fixed layout,
// read and written field by field. The rest of the program works on
// ClassConfiguration; the configuration module copies between the two.

#include <QString>
#include <array>
#include <cstdint>

struct StructChannel {
    // Module ID as decimal text without blanks.
    QString id;
    QString description;
    int16_t gain = 0;
    // Kept only in the records and the file; the object has no such field.
    QString spacing;
    // "X" enabled, "-" disabled; any other text counts as disabled.
    QString enabled;
    // Firmware version, carried between object and record, never written to a file.
    QString version;
    QString locationX;
    QString locationY;
    QString locationZ;
    // Read from the file, never passed to the object; "0" after a refresh from it.
    QString delay;
};

struct StructConfiguration {
    static constexpr int kMaxChannels = 255;

    QString name;
    // Format version of the file read (0 without a version line, 3 without a file).
    int16_t version = 0;
    int32_t sps = 0;
    // Recording length in seconds, as text.
    QString len;
    int16_t automaticGain = 0;
    int16_t samplingNumber = 0;
    // Kept from the file and written back; nothing else reads it.
    int16_t waveformDisplay = 0;
    int16_t startFromPc = 0;
    int16_t autoOffset = 0;
    int16_t applyFilters = 0;
    int16_t applyHighFilter = 0;
    int16_t applyLowFilter = 0;
    int16_t applyZeroPhaseFilters = 0;
    double lpFilterFrequency = 0.0;
    int16_t lpFilterOrder = 0;
    double hpFilterFrequency = 0.0;
    int16_t hpFilterOrder = 0;
    // Entries 1 to numberOfChannels are in use; entry 0 never is.
    int16_t numberOfChannels = 0;
    std::array<StructChannel, kMaxChannels + 1> channels{};
    QString note;
    QString label;
    int16_t noiseMonitor = 0;
    QString shotX;
    QString shotY;
    QString shotZ;
    double qvOffset = 0.0;
    double qvRadius1 = 0.0;
    double qvRadius2 = 0.0;
    QString qvGeometry;
    QString qvSourceType;
    QString qvGeophoneType;
    double totalRecordingTime = 0.0;
};
