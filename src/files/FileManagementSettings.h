#pragma once
// The program-wide values that the file-management windows read and write. The
// application copies its settings in before it opens the file-management window
// and reads the preview switch and the last chosen recording back afterwards;
// until then they hold the defaults of the main settings file.

#include <QString>
#include <cstdint>
#include <functional>

namespace FileManagementSettings {

struct Values {
    // "Show preview": 1 draws the traces of the previewed recording.
    int16_t showPreview = 0;
    // "Draw": 0 one amplitude range for all traces, otherwise one per trace.
    int16_t draw = 1;
    // "Canali su asse X".
    bool channelsOnXAxis = true;
    // "Cut mode" not 0: traces clipped at their lane.
    bool cutMode = false;
    // "Black area": 0 no fill, 1 positive, -1 negative half-waves.
    int16_t blackArea = 0;
    // "Booster enabled".
    bool boostersEnabled = false;
    // "SEG2 Extension File" and "SEGY Extension File", without the point.
    QString seg2Extension = QStringLiteral("dat");
    QString segyExtension = QStringLiteral("sgy");
    // Full path of the last recording chosen with Open or a double click; empty
    // at start. The next file-management window selects it again.
    QString lastSelectedFile;
    // The text of a gain-table row, for the conversion of older recordings (the
    // gain table belongs to the application).
    std::function<QString(int16_t row)> gainText;
};

Values &values();

} // namespace FileManagementSettings
